// The text in the plan and in 3D, its box and bounds.

#include "scenery/text/WZText.h"

#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/SysColors.h"
#include "preferences/CWZPreferences.h"
#include "render3d/CFontData.h"
#include "render3d/OutlineFontCache.h"
#include "scenery/text/TextLayout.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Draws a text in the plan and in 3D and keeps its box, pick rectangle, paint rectangle and
// bounding radius up to date. The box hangs from mStart, with its width along the text and its
// height towards smaller y, and both drawing paths and the bounds work from it. Draw2D paints
// leader, background and border, then hands the words to DrawLetters, which gets its lines from
// PlanLines. Draw3D moves the matrix into the text's frame, picks a font by the size on screen and
// leaves the rest to Draw3DText. FitBoxToText measures the words, sets the box and ends with
// GetBounds.
constexpr double kCornerLimit = 9999999999.9;
constexpr int kPaintMargin = 100;
constexpr COLORREF kTooSmallGrey = RGB(220, 220, 220);
// The plan measures at most this much of a text when it fits the box.
constexpr int kMeasuredBytes = 1999;

// Limits a coordinate to plus or minus kCornerLimit, so a huge or infinite box size still gives
// finite corners.
double Held(double v)
{
    return std::clamp(v, -kCornerLimit, kCornerLimit);
}

// How many pixels a metre of the text's plane spans on screen at the nearest of the given points (x, y
// in the text's frame), through the current matrices and viewport: the most along either screen axis.
// Infinite where a point lies at or behind the eye.
double PixelsPerMetre(std::initializer_list<std::array<double, 2>> points)
{
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The longest a metre of the text's frame gets in the eye's.
    double stretch = 0.0;
    // OpenGL stores matrices by columns, so the length of a column is how far one unit along that
    // axis reaches in eye space.
    for (int column = 0; column < 3; ++column)
        stretch = std::max(stretch, std::hypot(model[4 * column], model[4 * column + 1], model[4 * column + 2]));
    // Clip space runs from -1 to 1 over the viewport, hence the half: a projection factor of 1.5
    // on 1000 pixels gives 750 pixels per unit at w = 1, and 75 at w = 10.
    const double across = std::max(std::abs(projection[0]) * viewport[2], std::abs(projection[5]) * viewport[3]) / 2;
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& [x, y] : points) {
        double w = projection[15];
        // This is the clip w of the point. In a usual perspective view it is the distance ahead of
        // the eye, in a parallel one it stays 1.
        for (int row = 0; row < 3; ++row)
            w += projection[4 * row + 3] * (model[row] * x + model[4 + row] * y + model[12 + row]);
        nearest = std::min(nearest, w);
    }
    // An infinite result makes the letters count as large, so Draw3D keeps the fine lists for a
    // text that reaches behind the eye.
    if (!(nearest > 0.0))
        return std::numeric_limits<double>::infinity();
    return stretch * across / nearest;
}

COLORREF BackgroundOf(const WZText& t)
{
    return t.mUseWindowColor ? static_cast<COLORREF>(GetSysColor(COLOR_WINDOW)) : t.mFillColor;
}

// The plan font of a text at a height in logical units, turned by an angle in device degrees.
bool MakePlanFont(const WZText& t, long height, double deviceDegrees, CFont& font)
{
    LOGFONT lf{};
    // A negative height asks Windows for the character height instead of the cell height. Zero
    // would select a default size, so the least is 1.
    lf.lfHeight = -std::clamp(height, 1L, 32000L);
    // Windows counts tenths of a degree here, so a quarter turn is 900.
    lf.lfEscapement = lf.lfOrientation = std::lround(deviceDegrees * 10.0);
    lf.lfWeight = t.mBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = t.mItalic ? 1 : 0;
    // At most LF_FACESIZE - 1 bytes are copied into the zeroed structure, so a long name is cut
    // but still ends in a zero.
    std::strncpy(lf.lfFaceName, t.mFontName.GetString(), LF_FACESIZE - 1);
    return font.CreateFontIndirect(&lf) != FALSE;
}

// The width of each byte's glyph on the DC, measured for the bytes the text uses.
void MeasureAdvances(CDC& dc, const CString& text, double scale, double (&advances)[256])
{
    // Bytes that do not occur in the text leave their entry as the caller set it, so the caller
    // clears the array first.
    bool measured[256] = {};
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (measured[c])
            continue;
        const char one = static_cast<char>(c);
        advances[c] = dc.GetTextExtent(&one, 1).cx * scale;
        measured[c] = true;
    }
}

} // namespace

void WZText::BoxCorners(WZVector3 corners[4]) const
{
    // A box size below 1e-9 counts as not set, and the distance between start and end takes its
    // place.
    const double w = mBoxWidth >= 1e-9 ? mBoxWidth : std::fabs(mEnd.x - mStart.x);
    const double h = mBoxHeight >= 1e-9 ? mBoxHeight : std::fabs(mEnd.y - mStart.y);
    const double c = mSingleLine ? std::cos(mAngle) : 1.0;
    const double s = mSingleLine ? std::sin(mAngle) : 0.0;
    // The order is top left, top right, bottom left, bottom right, which is not a walk round the
    // box. With the start at (10, 5), a 4 by 2 box and a single line turned 90 degrees, the top
    // right corner lands at (10, 9) and the bottom left at (12, 5).
    const double along[4][2] = {{0.0, 0.0}, {w, 0.0}, {0.0, -h}, {w, -h}};
    for (int i = 0; i < 4; ++i) {
        const double x = along[i][0], y = along[i][1];
        corners[i] = WZVector3(Held(mStart.x + c * x - s * y), Held(mStart.y + s * x + c * y), mStart.z);
    }
}

void WZText::GetBounds(const CDrawContext& view)
{
    // While the document holds its 3D bounds frozen, a text already prepared for 3D keeps the
    // values it has.
    if ((mFlags & qvx::kFlagPrepared3D) && mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    if (mAttached && !view.mOffScreen)
        UpdateDynamicText();
    WZVector3 corners[4];
    BoxCorners(corners);
    WZVector3 low = corners[0], high = corners[0];
    // The rectangle starts inside out, so the first corner replaces all four sides.
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const WZVector3& p : corners) {
        low = WZVector3(std::min(low.x, p.x), std::min(low.y, p.y), p.z);
        high = WZVector3(std::max(high.x, p.x), std::max(high.y, p.y), p.z);
        const POINT q = view.WorldToPlan(p);
        r = RECT{std::min(r.left, q.x), std::min(r.top, q.y), std::max(r.right, q.x), std::max(r.bottom, q.y)};
    }
    r = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    if (mBorder)
        r = RECT{r.left + 2, r.top + 2, r.right + 1, r.bottom + 1};
    // A click within the pick tolerance of the box reaches it, as a click beside a line reaches the line.
    const double reach = PixelPickTolerance(view.Zoom(), false) * view.Zoom();
    // The tolerance times the zoom is in pixels, rounded up and held to 0..1000, so 3.2 becomes 4.
    // A value that is not finite adds nothing.
    const LONG grown = std::isfinite(reach) ? static_cast<LONG>(std::ceil(std::clamp(reach, 0.0, 1000.0))) : 0;
    mScreenRect = RECT{r.left - grown, r.top - grown, r.right + grown, r.bottom + grown};
    mCenter = (low + high) * 0.5;
    mCenter.z = mStart.z;
    // The paint rectangle starts from the box without the pick tolerance, as it only has to cover
    // what is drawn.
    RECT paint = r;
    // The leader runs from the centre to mLeaderEnd and may leave the box, so both ends must lie
    // in the repainted area. mCenter has to be set before this.
    if (IsMarker()) {
        for (const WZVector3& p : {mCenter, mLeaderEnd}) {
            const POINT q = view.WorldToPlan(p);
            paint = RECT{std::min(paint.left, q.x), std::min(paint.top, q.y), std::max(paint.right, q.x),
                         std::max(paint.bottom, q.y)};
        }
    }
    mPaintRect = RECT{paint.left - kPaintMargin, paint.top - kPaintMargin, paint.right + kPaintMargin,
                      paint.bottom + kPaintMargin};
    // Half the diagonal of the upright rectangle round the corners: 6 by 8 gives a radius of 5.
    const double dx = high.x - low.x, dy = high.y - low.y;
    mRadius = 0.5 * std::sqrt(dx * dx + dy * dy);
    mRadiusSq = mRadius * mRadius;
    mMid = mCenter;
}

void WZText::FitBoxToText(const CDrawContext& view, CDC& dc)
{
    const double zoom = view.Zoom();
    CFont font;
    // The font is made without a turn, so the extents are those of the unturned text. When it
    // can't be made, the box stays as it was.
    if (!MakePlanFont(*this, std::lround(std::min(mWidth * zoom, 32000.0)), 0.0, font))
        return;
    CFont* previous = dc.SelectObject(&font);
    const CString measured = mText.Left(kMeasuredBytes);
    double width = 0.0, height = 0.0;
    int start = 0;
    // The comparison includes the end, so an empty text still counts as one line and a closing
    // line break adds an empty one.
    while (start <= measured.GetLength()) {
        int stop = measured.Find('\n', start);
        if (stop < 0)
            stop = measured.GetLength();
        CString line = measured.Mid(start, stop - start);
        line.Remove('\r');
        // An empty line is measured as a space, which gives it the height of a line.
        const CSize size = dc.GetTabbedTextExtent(line.IsEmpty() ? CString(" ") : line, 0, nullptr);
        width = std::max(width, static_cast<double>(size.cx));
        height += size.cy;
        start = stop + 1;
    }
    dc.SelectObject(previous);
    const double pad = mBorder ? 2.0 : 1.0;
    mBoxWidth = (width + pad + 6.0) / zoom;
    mBoxHeight = (height + pad) / zoom;
    mEnd = WZVector3(mStart.x + mBoxWidth, mStart.y - mBoxHeight, mStart.z);
    GetBounds(view);
}

void WZText::DrawLeader(const CDrawContext& view, CDC* dc, COLORREF colour)
{
    const POINT from = view.WorldToPlan(mCenter);
    const POINT to = view.WorldToPlan(mLeaderEnd);
    CPen dotted;
    // Width 0 gives a pen one pixel wide under any mapping, which a dotted pen needs.
    dotted.CreatePen(PS_DOT, 0, colour);
    CPen* previous = dc->SelectObject(&dotted);
    view.DrawLine2D(dc, from.x, from.y, to.x, to.y);
    // The old pen goes back before dotted is destroyed, as a pen must not be deleted while a DC
    // has it selected.
    dc->SelectObject(previous);
}

double WZText::SizeOnDevice(const CDrawContext& view, CDC& dc) const
{
    // Two points one text size apart are taken through the view and the DC's mapping, so a printer
    // or a scaled DC is judged by its own pixels. At 80 pixels per metre a size of 0.1 gives 8,
    // too small for letters.
    POINT probe[2] = {view.WorldToPlan(mStart), view.WorldToPlan(mStart + WZVector3(0.0, mWidth, 0.0))};
    dc.LPtoDP(probe, 2);
    return std::hypot(probe[1].x - probe[0].x, probe[1].y - probe[0].y);
}

int WZText::Draw2D(const CDrawContext& view, CPen* /*pen*/, CDC* dc)
{
    if (dc == nullptr || view.mViewDirection != 2)
        return 0;
    // Brings the angle into -pi..pi and stores it: 7 radians become about 0.717. An angle that is
    // not finite becomes 0.
    mAngle = std::isfinite(mAngle) ? std::remainder(mAngle, 2.0 * std::numbers::pi) : 0.0;
    const COLORREF colour = AdjustColor(view, mColor);
    // The leader starts at the box's centre, so it is drawn first and a filled box then covers its
    // inner part.
    if (IsMarker() && !view.mOffScreen)
        DrawLeader(view, dc, colour);
    WZVector3 corners[4];
    BoxCorners(corners);
    POINT box[5];
    // Swaps the last two corners so that the points go round the box; otherwise the polygon would
    // cross itself.
    const int order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
        box[i] = view.WorldToPlan(corners[order[i]]);
    view.LogicalToScrolledPoints(box, 4);
    // The first point is repeated after the conversion to scrolled points, so the polyline closes
    // exactly.
    box[4] = box[0];
    // The font's size on the device decides whether letters are worth drawing.
    const double devicePixels = SizeOnDevice(view, *dc);
    CPen outline;
    outline.CreatePen(PS_SOLID, 0, colour);
    CPen* previousPen = dc->SelectObject(&outline);
    if (devicePixels < kSmallestFontPixels || !std::isfinite(devicePixels)) {
        CBrush grey(kTooSmallGrey);
        CBrush* previousBrush = dc->SelectObject(&grey);
        dc->Polygon(box, 4);
        dc->SelectObject(previousBrush);
        dc->SelectObject(previousPen);
        return 1;
    }
    if (mOpaque) {
        CBrush back(BackgroundOf(*this));
        CBrush* previousBrush = dc->SelectObject(&back);
        CPen edge;
        // Polygon always draws its edge with the selected pen, so without a border the edge takes
        // the fill colour and vanishes.
        edge.CreatePen(PS_SOLID, 0, mBorder ? colour : BackgroundOf(*this));
        dc->SelectObject(&edge);
        dc->Polygon(box, 4);
        // Takes edge out of the DC before it goes out of scope at the end of this block.
        dc->SelectObject(&outline);
        dc->SelectObject(previousBrush);
    } else if (mBorder) {
        // Only the frame is drawn here, so the plan stays visible behind the letters.
        dc->Polyline(box, 5);
    }
    dc->SelectObject(previousPen);
    return DrawLetters(view, *dc, colour) ? 1 : 0;
}

bool WZText::DrawLetters(const CDrawContext& view, CDC& dc, COLORREF colour) const
{
    const double zoom = view.Zoom();
    // The text's heading on the device, whatever the DC's mapping does to y.
    POINT ends[2] = {view.WorldToPlan(mStart),
                     view.WorldToPlan(mStart + WZVector3(std::cos(mAngle), std::sin(mAngle), 0.0))};
    dc.LPtoDP(ends, 2);
    // Device y grows downwards while the font's angle counts counterclockwise, hence the minus.
    // Ends that differ by (0, -50) point up the screen and give 90 degrees.
    const double deviceTurn = std::atan2(-(ends[1].y - ends[0].y), static_cast<double>(ends[1].x - ends[0].x));
    CFont font;
    if (!MakePlanFont(*this, std::lround(std::min(mWidth * zoom, 32000.0)), deviceTurn * 180.0 / std::numbers::pi,
                      font))
        return false;
    CFont* previousFont = dc.SelectObject(&font);
    const COLORREF previousColour = dc.SetTextColor(colour);
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    const UINT previousAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const double box = mBoxWidth >= 1e-9 ? mBoxWidth : std::fabs(mEnd.x - mStart.x);
    const bool wrap = !mSingleLine && (mFormat & 0x10) != 0;
    // A box of 0 tells PlanLines not to wrap, so single-line texts and formats without the 0x10
    // bit break only at their own line breaks.
    const auto lines = PlanLines(dc, zoom, wrap ? box : 0.0);
    const double lineHeight = dc.GetTextExtent("Ag", 2).cy / zoom;
    const double c = std::cos(mAngle), s = std::sin(mAngle);
    // Inside the box's border: three pixels from the side, one from the top.
    const double inset = 3.0 / zoom;
    double down = 1.0 / zoom;
    for (const std::string& line : lines) {
        const double width = dc.GetTextExtent(line.c_str(), static_cast<int>(line.size())).cx / zoom;
        double along = inset;
        // With a box of 2, a line of 1.2 and an inset of 0.03, right alignment starts at 0.77 and
        // centring at 0.4.
        if ((mFormat & qvx::text::kAlignMask) == qvx::text::kAlignRight)
            along = box - inset - width;
        else if ((mFormat & qvx::text::kAlignMask) == qvx::text::kAlignCentre)
            along = (box - width) / 2.0;
        // Along the text is (c, s) and down the lines is (s, -c). At 90 degrees the next line
        // therefore lies further to the right in the plan.
        const WZVector3 at(mStart.x + c * along + s * down, mStart.y + s * along - c * down, mStart.z);
        POINT q = view.WorldToPlan(at);
        view.LogicalToScrolledPoints(&q, 1);
        dc.TextOut(q.x, q.y, line.c_str(), static_cast<int>(line.size()));
        down += lineHeight;
    }
    // The DC belongs to the caller, so its settings are put back, and the font is deselected
    // before it is destroyed.
    dc.SetTextAlign(previousAlign);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectObject(previousFont);
    return true;
}

// Lines that fit the box are measured once; only a line that overflows is measured letter by letter.
std::vector<std::string> WZText::PlanLines(CDC& dc, double zoom, double box) const
{
    const std::string text(mText.GetString(), static_cast<std::size_t>(std::min(mText.GetLength(), 65536)));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos)
            stop = text.size();
        std::string line = text.substr(start, stop - start);
        std::erase(line, '\r');
        start = stop + 1;
        const bool overflows =
            box > 0.0 && dc.GetTextExtent(line.c_str(), static_cast<int>(line.size())).cx / zoom > box;
        if (!overflows) {
            lines.push_back(std::move(line));
            continue;
        }
        double advances[256] = {};
        // Dividing by the zoom puts the advances in metres, the unit of box and mWidth.
        MeasureAdvances(dc, CString(line.c_str()), 1.0 / zoom, advances);
        for (std::string& wrapped : qvx::text::LayoutLines(line, advances, box, mWidth))
            lines.push_back(std::move(wrapped));
    }
    return lines;
}

void WZText::Draw3D(CDrawContext& view, int /*mode*/, COLORREF colour)
{
    if (!mShowIn3D)
        return;
    // While picking, the object's number goes on the name stack so that a hit can be traced to it;
    // the matching pop is at the end.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    glPushMatrix();
    glTranslated(mStart.x, mStart.y, mStart.z);
    glRotated(mAngle * 180.0 / std::numbers::pi, 0.0, 0.0, 1.0);
    // Letters small on screen are drawn from the coarse lists, the same to the eye with fewer corners;
    // a list being compiled may be replayed from nearer, so it keeps the fine ones.
    const double dx = mEnd.x - mStart.x, dy = mEnd.y - mStart.y;
    const double c = std::cos(mAngle), s = std::sin(mAngle);
    // Turns the vector from start to end back by the angle, which gives the box's far corner in
    // the text's frame. An end 4 metres up from the start at 90 degrees gives X = 4, Y = 0.
    const double X = c * dx + s * dy, Y = c * dy - s * dx;
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    // The matrix must already hold the move and turn above, as these points are in the text's
    // frame. The last two points cover the first line's depth even when the box is flatter than
    // that.
    const double high = mWidth * PixelsPerMetre({{0.0, 0.0}, {X, 0.0}, {0.0, Y}, {X, Y}, {0.0, -mWidth}, {X, -mWidth}});
    const bool coarse = compiling == 0 && high < qvx::view3d::kCoarseBelowPixels;
    // Letters without thickness need no sides: the flat lists draw the same picture with less. No font can
    // be built while a list is compiled: the coarse one, where it is there, is better than no letters.
    const bool flat = mThickness == 0.0f;
    const CFontData* font = qvx::view3d::SharedOutlineFont(mFontName, mBold, mItalic, flat, coarse);
    if (font == nullptr && compiling != 0)
        font = qvx::view3d::SharedOutlineFont(mFontName, mBold, mItalic, flat, true);
    if (font != nullptr)
        Draw3DText(view, *font, colour);
    glPopMatrix();
    if (view.mPicking)
        glPopName();
}

void WZText::Draw3DText(const CDrawContext& view, const CFontData& font, COLORREF colour)
{
    const double size = mWidth;
    // The background and border lie this far behind the origin plane. Flat letters use a hundredth
    // of the size, 0.005 for a size of 0.5, so the two surfaces don't coincide.
    const double depth = mThickness > 0.0f ? mThickness : 0.01 * size;
    const double dx = mEnd.x - mStart.x, dy = mEnd.y - mStart.y;
    const double c = std::cos(mAngle), s = std::sin(mAngle);
    const double X = c * dx + s * dy, Y = c * dy - s * dx;
    if (mOpaque) {
        const COLORREF back = BackgroundOf(*this);
        glColor3ub(GetRValue(back), GetGValue(back), GetBValue(back));
        glNormal3d(0.0, 0.0, 1.0);
        glBegin(GL_POLYGON);
        glVertex3d(0.0, Y, -depth);
        glVertex3d(X, Y, -depth);
        glVertex3d(X, 0.0, -depth);
        glVertex3d(0.0, 0.0, -depth);
        glEnd();
    }
    SetGlColor(view, colour);
    if (mBorder) {
        glBegin(GL_LINE_LOOP);
        glVertex3d(0.0, 0.0, -depth);
        glVertex3d(X, 0.0, -depth);
        glVertex3d(X, Y, -depth);
        glVertex3d(0.0, Y, -depth);
        glEnd();
    }
    const double scale = size * font.mHeightScale;
    // The scale is a divisor further down, so zero, negative and non-finite values end here with
    // only the box drawn.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return;
    double advances[256];
    for (int i = 0; i < 256; ++i)
        advances[i] = font.mGlyphs[i].gmfCellIncX * scale;
    const std::string text(mText.GetString(), static_cast<std::size_t>(mText.GetLength()));
    const auto lines = qvx::text::LayoutLines(text, advances, mBoxWidth, size);
    // Moves from the top edge to the first baseline: a size of 1 with a descent fraction of 0.2
    // goes down 0.8.
    glTranslated(0.0, font.mDescentFraction * size - size, 0.0);
    glScaled(scale, scale, mThickness);
    glListBase(static_cast<GLuint>(font.mListBase));
    // The scaling above also changes the length of the normals, which would falsify the lighting.
    glEnable(GL_NORMALIZE);
    for (const std::string& line : lines) {
        double width = 0.0;
        for (unsigned char ch : line)
            width += advances[ch];
        double shift = 0.0;
        // The shift is applied inside the scaled frame, so metres are divided by the scale.
        if ((mFormat & qvx::text::kAlignMask) == qvx::text::kAlignRight)
            shift = (dx - width) / scale;
        else if ((mFormat & qvx::text::kAlignMask) == qvx::text::kAlignCentre)
            shift = (dx - width) / scale / 2.0;
        // Keeps the shift, and whatever movement the glyph lists make, within this line.
        glPushMatrix();
        glTranslated(shift, 0.0, 0.0);
        // A list for the whole line is used where there is one; otherwise each byte calls its
        // glyph's list, counted from the list base.
        if (const GLuint list = qvx::view3d::SharedLineList(font, line); list != 0)
            glCallList(list);
        else
            glCallLists(static_cast<GLsizei>(line.size()), GL_UNSIGNED_BYTE, line.data());
        glPopMatrix();
        // One line down: the size, in the glyphs' frame.
        glTranslated(0.0, -size / scale, 0.0);
    }
    glListBase(0);
    glFrontFace(GL_CCW);
    glDisable(GL_NORMALIZE);
}
