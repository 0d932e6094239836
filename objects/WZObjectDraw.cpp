// Pens, colours, OpenGL display lists, the track-body strips and the end markers of drawing objects.

#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>

namespace {

// Indexed by style number. Entries 1 to 4 are solid with widths 2 to 5, and entries 5 to 8 are the
// broken patterns, kept at width 0 because GDI draws a dashed or dotted CreatePen pen only at a
// width of one device unit or less.
constexpr WZLineStyle kStyles[qvx::kMaxStyle + 1] = {{PS_SOLID, 0}, {PS_SOLID, 2}, {PS_SOLID, 3}, {PS_SOLID, 4},
    {PS_SOLID, 5}, {PS_DASH, 0}, {PS_DOT, 0}, {PS_DASHDOT, 0}, {PS_DASHDOTDOT, 0}, {PS_SOLID, 0}, {PS_SOLID, 0},
    {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0},
    {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0},
    {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0},
    {PS_SOLID, 0}, {PS_SOLID, 0}, {PS_SOLID, 0}};

// Indexed by the result of GetStatusColorIndex. The values are COLORREFs, with red in the low
// byte, so entry 1 (0x0000FF) is red and entry 14 (0xFF0000) is blue.
constexpr COLORREF kStatusColours[17] = {0x000000, 0x0000FF, 0xFFD200, 0x0000FF, 0xFFC814, 0xFFFFFF, 0xFFFFFF,
    0x00FFFF, 0xF000F0, 0x00FF00, 0x404040, 0x1EFF32, 0xBEBEBE, 0x64C8F0, 0xFF0000, 0x40FF00, 0xB4B4B4};

// Indexed by marker kind. Entry 0 is a placeholder, since both marker functions reject kinds below
// 1.
constexpr int kMarkerSizes[13] = {0, 50, 80, 80, 80, 120, 80, 120, 35, 45, 45, 55, 45};

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Negative input is
// mirrored first, because floor(v + 0.5) alone would turn -2.5 into -2.
int RoundHalfAway(double v)
{
    return static_cast<int>(v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Unpacks the COLORREF from its low byte upwards into OpenGL's red, green, blue order. The top
// byte is dropped, and glColor3ub sets alpha to full.
void GlColour(COLORREF c)
{
    glColor3ub(static_cast<GLubyte>(c & 0xFF), static_cast<GLubyte>((c >> 8) & 0xFF),
               static_cast<GLubyte>((c >> 16) & 0xFF));
}

} // namespace

// A style outside 0 to kMaxStyle falls back to entry 0, so the returned reference is valid for any
// input.
const WZLineStyle& LineStyleEntry(int style)
{
    return kStyles[style < 0 || style > qvx::kMaxStyle ? 0 : style];
}

// Rounds each weighted channel before adding, then writes the sum to all three channels and keeps
// the top byte. For example, red 200, green 100, blue 50 gives 60 + 30 + 15 = 105, which is
// 0x696969.
COLORREF GreyOf(COLORREF c)
{
    const int r = static_cast<int>(c & 0xFF);
    const int g = static_cast<int>((c >> 8) & 0xFF);
    const int b = static_cast<int>((c >> 16) & 0xFF);
    int grey = RoundHalfAway(0.3 * r) + RoundHalfAway(0.3 * g) + RoundHalfAway(0.3 * b);
    grey = std::clamp(grey, 0, 255);
    const COLORREF gb = static_cast<COLORREF>(grey);
    return (c & 0xFF000000u) | gb | (gb << 8) | (gb << 16);
}

// ------------------------------------------------------------------------------------------- colours

COLORREF WZObject::AdjustColor(const CDrawContext& view, COLORREF colour) const
{
    // Colour mode 0 is the greyscale mode; in every other mode the colour passes through
    // unchanged.
    if (view.mColorMode != 0)
        return colour;
    return GreyOf(colour);
}

// The result points into a single slot held by the view, so the next call with the same view
// overwrites it. Read the value at once, as the callers here do, and don't keep the pointer.
COLORREF* WZObject::AdjustColorInto(const CDrawContext& view, COLORREF colour) const
{
    view.mColorSlot = AdjustColor(view, colour);
    return &view.mColorSlot;
}

COLORREF WZObject::SetGlColorForEdge(const CDrawContext& view, COLORREF colour, int ignored)
{
    return SetGlColor(view, colour);
}

// Resolves the colour, makes it current in OpenGL and returns what was really set, which can
// differ from the argument after the greyscale or document-colour rules.
COLORREF WZObject::SetGlColor(const CDrawContext& view, COLORREF colour)
{
    const COLORREF used = SetGlColorOrPick(view, colour);
    GlColour(used);
    return used;
}

// Only picks a colour and makes no OpenGL call; SetGlColor does that. An explicit colour wins even
// over selection. For kDocumentColour the order is selection colour, then layer colour in mode 1,
// then the object's own colour.
COLORREF WZObject::SetGlColorOrPick(const CDrawContext& view, COLORREF colour)
{
    if (colour != qvx::kDocumentColour)
        return AdjustColor(view, colour);
    // The selection colour is returned without AdjustColor, so a selected object keeps its
    // highlight in greyscale mode.
    if (IsSelected() && mDoc != nullptr)
        return mDoc->mSelectionColour;
    if (view.mColorMode == 1 && mLayer != nullptr)
        return AdjustColor(view, mLayer->mColor);
    return AdjustColor(view, mColor);
}

// Returns the first matching condition, so the order of the tests is the priority when several
// apply. 16 means nothing to report and 6 means not a track. With collect set, only the grade and
// radius findings add the object to the document's problem list, and only while mCollectProblems
// is on.
int WZObject::GetStatusColorIndex(BOOL collect)
{
    if (mKind >= qvx::kKindAny)
        return 16;
    if (!IsTrack())
        return 6;
    // A gap between two ends also leaves them too close side by side: the gap is what to mend.
    if (mFlags4 & qvx::kFlag4OpenJoint)
        return 8;
    if (mFlags & qvx::kFlagClearanceConflict)
        return 15;
    if (mFlags & qvx::kFlagVerticalConflict)
        return 14;
    const double grade = GetGradePercent();
    // Grades of 999999.9 or more in size are left out of the check. The limit itself is allowed:
    // with a maximum of 3, a grade of -3.0 passes and -3.1 is reported, because the sign is
    // ignored.
    if (mLayer != nullptr && mLayer->mCheckMaxGrade && std::fabs(grade) < 999999.9 &&
        std::fabs(grade) > mLayer->mMaxGrade) {
        if (collect && mDoc != nullptr && mDoc->mCollectProblems)
            mDoc->mProblemList.AddTail(this);
        return 13;
    }
    // The minimum radius is tested just for these four kinds; other tracks skip the GetRadius call
    // altogether.
    const bool curved = mKind == qvx::kKindCircle || mKind == qvx::kKindSpiral || mKind == qvx::kKindHelix ||
                        mKind == qvx::kKindClothoid;
    if (curved && mDoc != nullptr && !mDoc->mSkipRadiusCheck && mLayer != nullptr && GetRadius() < mLayer->mMinRadius) {
        if (collect && mDoc->mCollectProblems)
            mDoc->mProblemList.AddTail(this);
        return 1;
    }
    return 16;
}

COLORREF WZObject::GetStatusColor(const CDrawContext& view)
{
    // Passes FALSE so that asking for a colour while drawing never adds to the problem list.
    return *AdjustColorInto(view, kStatusColours[GetStatusColorIndex(FALSE)]);
}

// ------------------------------------------------------------------------------------------- pens

LOGPEN WZObject::PenRecord(const CDrawContext& view, COLORREF colour, int s, int entryStyle, int entryWidth)
{
    const double zoom = view.Zoom();
    int style = entryStyle;
    int width = 0;
    // In mode 5 objects with a finding get width 20 so that they stand out, while status 16
    // (nothing found) and 6 (not a track) start at 0.
    if (view.mColorMode == 5) {
        style = PS_SOLID;
        const int status = GetStatusColorIndex(FALSE);
        width = status == 16 || status == 6 ? 0 : 20;
    } else if (IsTrack() && view.mTrackProfileWidth) {
        style = PS_SOLID;
        width = ToLogical(zoom * mWidth + 0.5);
    } else if (view.mTrueWidth && s <= 4) {
        style = PS_SOLID;
        width = view.mObjectWidth && s != 0 ? ToLogical(zoom * mWidth) : 0;
    } else {
        width = view.mDevicePixels ? entryWidth : ToLogical(zoom * entryWidth * view.mLineWidthFactor + 0.1);
    }
    // The printing minimum and the plan-scale minimum are alternatives: a width just raised to
    // mPrintMinPenWidth is not then compared with the plan scale. A printed line already wide
    // enough does go on to the second test.
    if (view.mPrinting && width < view.mPrintMinPenWidth) {
        width = view.mPrintMinPenWidth;
    } else if ((mDoc == nullptr || !mDoc->mIn3DMode) && !view.mDevicePixels) {
        width = std::max(width, static_cast<int>(view.mPlanScaleRounded));
    }
    // Styles above 4 include the broken patterns, which GDI would draw solid at larger widths, so
    // this must come after the minimum widths. Width 0 gives a one-pixel line at any mapping.
    if (view.mOutputOrigin.x != 0 || view.mOutputOrigin.y != 0 || s > 4)
        width = 0;
    return LOGPEN{static_cast<UINT>(style), POINT{std::clamp(width, 0, 10000), 0}, colour};
}

// Refills the caller's pen and returns the same pointer, so ownership stays with the caller. The
// old GDI handle has to be deleted first, because an MFC pen object can't take a new handle while
// it holds one. The pen must not be selected into a device context at that moment.
CPen* WZObject::CreatePen(const CDrawContext& view, COLORREF colour, CPen* pen, int s, int entryStyle, int entryWidth)
{
    const LOGPEN record = PenRecord(view, colour, s, entryStyle, entryWidth);
    pen->DeleteObject();
    pen->CreatePen(static_cast<int>(record.lopnStyle), record.lopnWidth.x, record.lopnColor);
    return pen;
}

// Picks the plan colour from the view's colour mode, with two overrides: a section line that is
// not under the cursor is forced to mode 3, its own colour, and a supplied record replaces the
// colour unless that forcing applied.
COLORREF WZObject::PlanPenColour(const CDrawContext& view, const LOGPEN* record)
{
    int mode = view.mColorMode;
    bool forced = false;
    if ((mFlags & qvx::kFlagSectionLine) && sHoverObject != this) {
        mode = 3;
        forced = true;
    }
    COLORREF colour = mColor;
    switch (mode) {
    case 0: colour = *AdjustColorInto(view, mColor); break;
    case 1: colour = mLayer ? mLayer->PenColour() : mColor; break;
    case 2: {
        const CWZPreferences* prefs = CWZPreferences::Instance();
        colour = prefs ? prefs->GetObjectTypeColor(mKind) : CWZPreferences::DefaultObjectTypeColor(mKind);
        break;
    }
    case 4: colour = IsTrack() && mLayer ? mLayer->TrackColour() : mColor; break;
    case 5: colour = kStatusColours[GetStatusColorIndex(FALSE)]; break;
    default: colour = mColor; break;
    }
    // The mode can be 3 while the view is in mode 0 only through the section-line override. That
    // path skipped the greyscale step of case 0, so it is done here.
    if (view.mColorMode == 0 && mode >= 3)
        colour = GreyOf(colour);
    if (record != nullptr && !forced)
        colour = record->lopnColor;
    return colour;
}

// Yields the same style, width and colour as GetPen without a record, but as plain data with no
// GDI object created. As a side effect, an object without a layer is assigned the document's
// current layer, which the colour lookup then uses.
LOGPEN WZObject::PlanPenRecord(const CDrawContext& view)
{
    if (mLayer == nullptr && mDoc != nullptr)
        mLayer = mDoc->mCurrentLayer;
    const bool plain = view.mPlainDrawingA || view.mPlainDrawingB;
    // Styles of 10 and above, and both plain drawing modes, are drawn as style 0.
    const int s = mStyle < 10 && !plain ? mStyle : 0;
    const WZLineStyle& entry = LineStyleEntry(s);
    return PenRecord(view, PlanPenColour(view, nullptr), s, entry.penStyle, entry.width);
}

// Of the optional record only the colour is used; style and width still come from the object and
// the view.
CPen* WZObject::GetPen(const CDrawContext& view, const LOGPEN* record, CPen* pen)
{
    if (mLayer == nullptr && mDoc != nullptr)
        mLayer = mDoc->mCurrentLayer;
    const bool plain = view.mPlainDrawingA || view.mPlainDrawingB;
    const int s = mStyle < 10 && !plain ? mStyle : 0;
    const WZLineStyle& entry = LineStyleEntry(s);
    return CreatePen(view, PlanPenColour(view, record), pen, s, entry.penStyle, entry.width);
}

// The return value depends on the colour mode. Modes 0 and 1 build the pen here and return its
// width before the cap of 10000. Modes 2 to 5 hand over to GetPen and return 0, whatever width
// that pen got. Any other mode returns the track width and leaves the pen untouched.
int WZObject::GetDrawPen(const CDrawContext& view, int ignored, CPen* pen)
{
    if (mLayer == nullptr && mDoc != nullptr)
        mLayer = mDoc->mCurrentLayer;
    const bool plain = view.mPlainDrawingA || view.mPlainDrawingB;
    const int s = mStyle < 10 && !plain ? mStyle : 0;
    const WZLineStyle& entry = LineStyleEntry(s);
    const double z = view.Zoom();
    const int standard = mLayer ? mLayer->mTrackStandard : 0;
    const int trackWidth = ToLogical(z * (mDoc ? mDoc->ScaledTrackWidth(standard) : 0.0) + 0.5);
    int mode = view.mColorMode;
    // Unless the cursor is on it, a section line takes mode 3 and so goes through GetPen, which
    // applies the same override to its colour.
    if ((mFlags & qvx::kFlagSectionLine) && sHoverObject != this)
        mode = 3;
    if (mode != 0 && mode != 1) {
        if (mode >= 2 && mode <= 5) {
            GetPen(view, nullptr, pen);
            return 0;
        }
        return trackWidth;
    }
    const double planScale = view.mPlanScaleRounded;
    int width = 0;
    if (IsTrack() || (view.mTrueWidth && s < 4)) {
        width = IsTrack() && view.mTrackProfileWidth ? trackWidth : ToLogical(z * mWidth);
        width = std::max(width, static_cast<int>(planScale));
        if (view.mPrinting)
            width = std::max(width, view.mPrintMinPenWidth);
    } else {
        width = std::max(ToLogical(z * entry.width * view.mLineWidthFactor + 0.1), static_cast<int>(planScale));
    }
    const COLORREF colour = mode == 0 ? *AdjustColorInto(view, mColor) : (mLayer ? mLayer->PenColour() : mColor);
    pen->DeleteObject();
    pen->CreatePen(entry.penStyle, std::clamp(width, 0, 10000), colour);
    return width;
}

// ------------------------------------------------------------------------------------------- OpenGL

int WZObject::BuildDisplayList(CDrawContext& view, int mode, BOOL rebuild)
{
    const int word = view.mCurrentListWord;
    if ((word == 0 && !rebuild && mDisplayList != 0) || (word == -4 && mDisplayList != 0) || mKind == qvx::kKindMath)
        return 0;
    if (mDisplayList != 0) {
        if (!rebuild)
            return 0;
        // The existing list name is reused, and glNewList replaces its old contents. mDisplayList
        // reads 0 while Draw3D runs and is restored only after glEndList. GL_COMPILE_AND_EXECUTE
        // also draws the object during the rebuild.
        const unsigned int list = mDisplayList;
        mDisplayList = 0;
        glNewList(list, GL_COMPILE_AND_EXECUTE);
        view.mCompiling = true;
        Draw3D(view, mode, qvx::kDocumentColour);
        glEndList();
        view.mCompiling = false;
        mDisplayList = list;
        return 0;
    }
    // OpenGL can't nest glNewList calls, so with a list already open the object's commands are
    // simply issued into that one and no list of its own is made.
    if (word != 0) {
        Draw3D(view, mode, qvx::kDocumentColour);
        return 0;
    }
    const GLuint list = glGenLists(1);
    // glGenLists returns 0 on failure. Nothing is drawn then, and mDisplayList stays 0, so a later
    // call tries again.
    if (list == 0)
        return 0;
    // Marks the list as open, so that an object built from within Draw3D with this view draws into
    // it instead of opening a second one. It goes back to 0 after glEndList.
    view.mCurrentListWord = static_cast<int>(list);
    glNewList(list, GL_COMPILE_AND_EXECUTE);
    view.mCompiling = true;
    Draw3D(view, mode, qvx::kDocumentColour);
    glEndList();
    view.mCompiling = false;
    view.mCurrentListWord = 0;
    mDisplayList = list;
    mFlags3 &= static_cast<BYTE>(~qvx::kFlag3ListStale);
    return 1;
}

// Needs the OpenGL context that owns the list, or one sharing lists with it, to be current.
// Clearing the name makes a second call harmless and lets BuildDisplayList create a new list.
void WZObject::DeleteDisplayList()
{
    if (mDisplayList != 0)
        glDeleteLists(mDisplayList, 1);
    mDisplayList = 0;
}

// Returns 1 for each track, even one that had no list, so the result tells the kind of object and
// not whether something was freed.
int WZObject::DeleteTrackDisplayList()
{
    if (!IsTrack())
        return 0;
    DeleteDisplayList();
    return 1;
}

// Turns a drawing made in the XY plane to face the viewing direction. OpenGL applies the last
// rotation issued first: for 0 and 3 the drawing is stood up about X and then turned about Z, so
// its Y axis points along world Z and its X axis along world -Y. Directions 2 and 5 need no turn.
// The current matrix is changed, so the caller has to save and restore it.
void WZObject::ApplyViewRotation(const CDrawContext& view) const
{
    const int direction = view.mViewDirection;
    if (direction == 0 || direction == 3) {
        glRotated(-90.0, 0.0, 0.0, 1.0);
        glRotated(90.0, 1.0, 0.0, 0.0);
    } else if (direction == 1 || direction == 4) {
        glRotated(90.0, 1.0, 0.0, 0.0);
    }
}

// Changes just the coordinate along the viewing direction, placing it 0.1 inside the drawing's
// bounds: with x from 10 to 50, direction 0 gives 10.1 and direction 3 gives 49.9. Without a
// document it returns null and leaves out as it was.
IDocumentModel* WZObject::PlaceAtViewFront(const CDrawContext& view, WZVector3& out) const
{
    if (mDoc == nullptr)
        return nullptr;
    const WZVector3& lo = mDoc->mDrawingMin;
    const WZVector3& hi = mDoc->mDrawingMax;
    switch (view.mViewDirection) {
    case 0: out.x = lo.x + 0.1; break;
    case 1: out.y = lo.y + 0.1; break;
    case 2: out.z = lo.z + 0.1; break;
    case 3: out.x = hi.x - 0.1; break;
    case 4: out.y = hi.y - 0.1; break;
    case 5: out.z = hi.z - 0.1; break;
    default: break;
    }
    return mDoc;
}

// ------------------------------------------------------------------------------------------- strips

void CQuadStrip::Reset()
{
    mCount = 0;
    mCapacity = 256;
    mVertices = std::make_unique<float[]>(3 * 256);
    mNormals = std::make_unique<float[]>(3 * 256);
}

void CQuadStrip::AddVertex(const WZVector3f& p, const WZVector3f& n)
{
    if (mCount == mCapacity) {
        // Capacity doubles from 256 up to 32768, and the next step is cut to 65535 because 65536
        // would wrap to 0 in an unsigned short. Once the size can't grow, further vertices are
        // dropped silently.
        const unsigned short grown = static_cast<unsigned short>(std::min(0xFFFF, mCapacity * 2));
        if (grown == mCapacity)
            return;
        auto v = std::make_unique<float[]>(3u * grown);
        auto nn = std::make_unique<float[]>(3u * grown);
        // Both arrays are copied before either is replaced, so vertex i and normal i stay paired
        // at the same offset 3 * i.
        std::copy(mVertices.get(), mVertices.get() + 3 * mCount, v.get());
        std::copy(mNormals.get(), mNormals.get() + 3 * mCount, nn.get());
        mVertices = std::move(v);
        mNormals = std::move(nn);
        mCapacity = grown;
    }
    float* vp = mVertices.get() + 3 * mCount;
    float* np = mNormals.get() + 3 * mCount;
    vp[0] = p.x, vp[1] = p.y, vp[2] = p.z;
    np[0] = n.x, np[1] = n.y, np[2] = n.z;
    ++mCount;
}

void CQuadStrip::Draw(COLORREF colour)
{
    // A triangle strip of n vertices makes n - 2 triangles, so fewer than three would draw
    // nothing.
    if (mCount < 3)
        return;
    mColor = colour;
    GlColour(colour);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < mCount; ++i) {
        glNormal3fv(mNormals.get() + 3 * i);
        glVertex3fv(mVertices.get() + 3 * i);
    }
    glEnd();
}

// Allocates the strips on first use; later calls only zero the counts, so the buffers are reused.
// Every call empties the strips, so call it once before filling them and not between filling and
// DrawTrackStrips. The object keeps ownership.
CQuadStrip* WZObject::GetStrips()
{
    if (!mStrips) {
        mStrips = std::make_unique<CQuadStrip[]>(kStripCount);
        return mStrips.get();
    }
    for (int i = 0; i < kStripCount; ++i)
        mStrips[i].mCount = 0;
    return mStrips.get();
}

// Expects strips already filled through GetStrips. They are laid out as three sets of four:
// ballast, lower ballast and rail, each with its layer colour or a fixed default when there is no
// layer.
void WZObject::DrawTrackStrips(const CDrawContext& view)
{
    if (mDoc == nullptr || !view.mTrackBody || !mStrips)
        return;
    const COLORREF setColours[3] = {mLayer ? mLayer->mBallastColor : 0xC0C0C0,
                                    mLayer ? mLayer->mLowerBallastColor : 0xA0A0A0,
                                    mLayer ? mLayer->mRailColor : 0x1D1E29};
    for (int set = 0; set < 3; ++set) {
        CQuadStrip* strips = mStrips.get() + 4 * set;
        if (strips[0].mCount == 0 && strips[1].mCount == 0 && strips[2].mCount == 0 && strips[3].mCount == 0)
            continue;
        const COLORREF c = setColours[set];
        const bool lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
        // With lighting on, the normals produce the shading, so all strips of a set share one
        // colour. The rail set is drawn this way in either case.
        if (lighting || set == 2) {
            for (int i = 0; i < 4; ++i)
                strips[i].Draw(c);
            continue;
        }
        const int r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
                  b = static_cast<int>((c >> 16) & 0xFF);
        // Without lighting, strips 1 and 2 are darkened by about a 24th so that the faces can be
        // told apart. Integer division keeps each channel in range: 192 becomes 192 - 8 = 184, and
        // values below 24 stay the same.
        const COLORREF darker = static_cast<COLORREF>((r - r / 24) | ((g - g / 24) << 8) | ((b - b / 24) << 16));
        strips[0].Draw(c);
        strips[1].Draw(darker);
        strips[2].Draw(darker);
    }
}

// ------------------------------------------------------------------------------------------- end markers

void WZObject::DrawEndMarker3D(const CDrawContext& view, COLORREF colour, int whichEnd, int kind, double angle)
{
    if (mDoc == nullptr || view.mPlainDrawingA || view.mPlainDrawingB || view.mViewDirection != 2)
        return;
    if (kind < 1 || kind > qvx::kMaxMarker)
        return;
    const double zoom = view.Zoom();
    // The switch to kind 9 comes after the range test, so an end without a valid marker kind shows
    // nothing even when the object is secondarily selected.
    if (IsSecondarySelected())
        kind = 9;
    const float markerZoom = whichEnd == 0 ? mStartMarkerZoom : mEndMarkerZoom;
    double w = kMarkerSizes[kind];
    // A positive marker zoom fixes the size in the drawing, since the division by zoom below
    // cancels out: size 120 with marker zoom 4 gives length 30 at any zoom. Without it the size is
    // fixed on screen: 120 gives 60 at zoom 2 and 30 at zoom 4.
    if (markerZoom > 0.0f)
        w *= zoom / markerZoom;
    if (view.mDevicePixels)
        w /= 10.0;
    const WZVector3 p = whichEnd == 0 ? GetStartPoint() : GetEndPoint();
    const double len = w / zoom;
    // A fifth of pi, or 36 degrees to each side, so the arrow opens by 72 degrees with its tip on
    // the end point.
    const double wing = 0.6283185307179586;
    auto at = [&](double a, double l) { return WZVector3(p.x + std::cos(a) * l, p.y + std::sin(a) * l, p.z); };
    const WZVector3 w1 = at(angle + wing, len);
    const WZVector3 w2 = at(angle - wing, len);
    switch (kind) {
    case 1:
    case 8: {
        const WZVector3 a = at(angle + qvx::kPi / 2, len);
        const WZVector3 b = at(angle - qvx::kPi / 2, len);
        glBegin(GL_LINES);
        glVertex3d(a.x, a.y, a.z);
        glVertex3d(b.x, b.y, b.z);
        glEnd();
        break;
    }
    case 2:
    case 3:
        glBegin(GL_LINES);
        glVertex3d(p.x, p.y, p.z);
        glVertex3d(w1.x, w1.y, w1.z);
        glVertex3d(p.x, p.y, p.z);
        glVertex3d(w2.x, w2.y, w2.z);
        glEnd();
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        // Kinds 4 and 5 are filled white, so the object's colour has to be set again before the
        // outline. Kinds 6 and 7 fill and outline in whatever colour is already current.
        if (kind == 4 || kind == 5)
            glColor3ub(255, 255, 255);
        glNormal3d(0.0, 0.0, 1.0);
        glBegin(GL_POLYGON);
        glVertex3d(w1.x, w1.y, w1.z);
        glVertex3d(p.x, p.y, p.z);
        glVertex3d(w2.x, w2.y, w2.z);
        glEnd();
        if (kind == 4 || kind == 5)
            GlColour(GetAdjustedColor(view));
        glBegin(GL_LINE_LOOP);
        glVertex3d(w1.x, w1.y, w1.z);
        glVertex3d(p.x, p.y, p.z);
        glVertex3d(w2.x, w2.y, w2.z);
        glEnd();
        break;
    default: {
        // Kinds 10 and 11 take their radius from the model scale and ignore the marker zoom; the
        // other round kinds use 0.6 of the marker length.
        const double radius = kind == 10 ? 0.075 / mDoc->mModelScale : (kind == 11 ? 0.1 / mDoc->mModelScale : len * 0.6);
        if (kind == 9)
            glColor3ub(whichEnd == 0 ? 0 : 255, whichEnd == 0 ? 255 : 0, 0);
        else if (kind == 12)
            glColor3ub(255, 0, 0);
        glBegin(kind == 10 || kind == 11 ? GL_LINE_STRIP : GL_TRIANGLE_FAN);
        // A triangle fan needs its centre as the first vertex; the line strips of kinds 10 and 11
        // must not have it, or a spoke would appear.
        if (kind == 9 || kind == 12)
            glVertex3d(p.x, p.y, p.z);
        const int slices = 36;
        const double sweep = kind == 11 ? -255.0 * qvx::kPi / 180.0 : qvx::kTwoPi;
        // Reduces to the angle minus 90 degrees. For angle 0 the arc starts at -450, the same as
        // 270 degrees, and runs 255 degrees clockwise to 15 degrees, leaving a gap of 105.
        const double a0 = kind == 11 ? -((qvx::kTwoPi - angle) * 180.0 / qvx::kPi + 90.0) * qvx::kPi / 180.0 : 0.0;
        // Runs to slices inclusive, giving 37 points, so that a full circle ends on its starting
        // point and closes.
        for (int i = 0; i <= slices; ++i) {
            const double a = a0 + sweep * i / slices;
            glVertex3d(p.x + radius * std::cos(a), p.y + radius * std::sin(a), p.z);
        }
        glEnd();
        break;
    }
    }
    (void)colour;
}

// Draws with the pen and brush already selected in the device context. Lengths are in plan units,
// so unlike the 3D version there is no division by zoom: size 120 with marker zoom 4 becomes 240
// at zoom 8, and stays 120 when no marker zoom is set.
void WZObject::DrawEndMarker2D(const CDrawContext& view, CDC* dc, int whichEnd, int kind, double angle)
{
    if (dc == nullptr || mDoc == nullptr || kind < 1 || kind > 13)
        return;
    const double zoom = view.Zoom();
    const float markerZoom = whichEnd == 0 ? mStartMarkerZoom : mEndMarkerZoom;
    double w = kind <= qvx::kMaxMarker ? kMarkerSizes[kind] : 45;
    if (markerZoom > 0.0f)
        w *= zoom / markerZoom;
    if (view.mDevicePixels)
        w /= 10.0;
    const POINT p = view.WorldToPlan(whichEnd == 0 ? GetStartPoint() : GetEndPoint());
    auto at = [&](double a, double l) {
        return POINT{ToLogical(p.x + std::cos(a) * l), ToLogical(p.y + std::sin(a) * l)};
    };
    const double wing = 0.6283185307179586;
    if (kind == 1 || kind == 8) {
        const POINT a = at(angle + qvx::kPi / 2, w);
        const POINT b = at(angle - qvx::kPi / 2, w);
        dc->MoveTo(a.x, a.y);
        dc->LineTo(b.x, b.y);
        return;
    }
    // Kinds 2 and 3 are open arrows drawn as two lines meeting at the end point; kinds 4 to 7 use
    // the same three points as a closed shape filled with the current brush.
    if (kind >= 2 && kind <= 7) {
        const POINT tri[3] = {at(angle + wing, w), p, at(angle - wing, w)};
        if (kind >= 4)
            dc->Polygon(tri, 3);
        else
            dc->Polyline(tri, 3);
        return;
    }
    const int radius = kind == 10   ? ToLogical(0.12 / mDoc->mModelScale * zoom)
                       : kind == 11 ? ToLogical(0.2 / mDoc->mModelScale * zoom)
                                    : ToLogical(w * 0.6);
    dc->Ellipse(p.x - radius, p.y - radius, p.x + radius, p.y + radius);
}

// Puts the object off for later drawing and returns true, or returns false with nothing stored
// when there is no document or the list is full. The culling flag, texture and model-view matrix
// are saved now because the view and OpenGL state may have changed by the time the list is drawn.
bool WZObject::QueueTransparent(CDrawContext& view)
{
    if (mDoc == nullptr || view.mTransparentList.GetCount() >= kMaxTransparent)
        return false;
    SetBit(mFlags3, qvx::kFlag3CullFace, view.mCullFace);
    mDeferredRef = view.mAlphaTexture;
    glGetFloatv(GL_MODELVIEW_MATRIX, mModelView);
    // Measures to the near edge of the bounding radius instead of the centre: a distance of 50
    // with radius 8 gives 42. The key is negative when the eye is within the radius.
    mDepthKey = static_cast<float>(std::sqrt(WZVector3::PlanDistanceSq(view.mEyePoint, mCenter)) - mRadius);
    view.mTransparentList.AddTail(this);
    return true;
}

// Finds the entry with the smallest squared RGB distance. The palette must hold 256 entries. Index
// 0 is never chosen as a match and is returned only for a null palette.
int NearestPaletteIndex(COLORREF colour, const BYTE (*palette)[3])
{
    static thread_local COLORREF lastColour = 0xFFFFFFFFu;
    static thread_local const BYTE(*lastPalette)[3] = nullptr;
    static thread_local int lastIndex = 0;
    if (palette == nullptr)
        return 0;
    // Remembers one result per thread, which helps when the same colour is asked for repeatedly.
    // The key is the palette's address and not its contents, so the entries must stay unchanged
    // for the remembered index to hold.
    if (palette == lastPalette && colour == lastColour)
        return lastIndex;
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i < 256; ++i) {
        const long dr = r - palette[i][0];
        const long dg = g - palette[i][1];
        const long db = b - palette[i][2];
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when two entries are equally near, and -1
        // marks that nothing has been measured yet.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    lastColour = colour;
    lastPalette = palette;
    lastIndex = best;
    return best;
}
