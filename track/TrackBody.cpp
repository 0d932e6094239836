/*
 * Draws stretches of track between two points, as OpenGL geometry in 3D and through a device
 * context in plan. Both paths reduce a stretch to a Segment of directions and normals, from which
 * ballast, roadbed, ties and rails are offset. In 3D the courses are appended to the caller's
 * strips while ties, rails and end faces are issued at once; in plan each drawing pass handles its
 * own part. The view's TrackDrawState supplies the tie spacing and keeps cached pens and flags,
 * and the caller's carry links the tie placement of successive segments, so segments must come in
 * order along the piece.
 */
#include "track/TrackBody.h"

#include "track/TrackTies.h"

#include "objects/DocumentModel.h"
#include "objects/TrackDrawState.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"
#include "track/GlCalls.h"
#include "track/TrackCodes.h"

#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The frame of one stretch: d is the unit direction in space and t its plan counterpart, n points
// left of travel in plan, and nS and nE are the left normals used at the start and end. The length
// is measured in space, slope included.
struct Segment {
    WZVector3 p0, p1, d, n, nS, nE, t;
    double length = 0.0;
};

WZVector3 Normalised(const WZVector3& v)
{
    double l = 0.0;
    return v.NormalizeWithLength(l);
}

// Rotates about the z axis, counterclockwise for a positive angle, and keeps z.
WZVector3 Turned(const WZVector3& v, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return WZVector3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

Segment MakeSegment(const WZVector3& p0, const WZVector3& p1, const double* mitre)
{
    Segment g;
    g.p0 = p0;
    g.p1 = p1;
    g.d = (p1 - p0).NormalizeWithLength(g.length);
    g.n = Normalised(WZVector3(-(p1.y - p0.y), p1.x - p0.x, 0.0));
    g.t = Normalised(WZVector3(p1.x - p0.x, p1.y - p0.y, 0.0));
    g.nS = g.nE = g.n;
    // The ends turn by opposite angles. For a segment along +x with n = (0, 1) and a mitre of 0.1,
    // nS is about (0.1, 0.995) and nE about (-0.1, 0.995), so both lean towards the centre of a
    // left-hand curve. When the mitre is half the chord's angle, neighbouring chords get the same
    // normal at their joint and their offset edges meet. A missing or non-finite mitre leaves
    // square ends.
    if (mitre != nullptr && std::isfinite(*mitre)) {
        g.nS = Turned(g.n, -*mitre);
        g.nE = Turned(g.n, *mitre);
    }
    return g;
}

WZVector3 Lowered(const WZVector3& p, double by)
{
    return WZVector3(p.x, p.y, p.z - by);
}

using qvx::track::GlColour;
using qvx::track::GlVertex;
using qvx::track::GlNormal;

// Colour mode 0 shows greys; the colours drawn through this helper follow it without their callers
// testing the mode.
COLORREF ForDisplay(const CDrawContext& view, COLORREF c)
{
    return view.mColorMode == 0 ? GreyOf(c) : c;
}

COLORREF TieColour(const CDrawContext& view)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return ForDisplay(view, prefs != nullptr ? prefs->mRailroadTieColor : RGB(119, 61, 2));
}

// Appends the start pair of an empty strip and the end pair.
void AppendPairs(CQuadStrip& strip, const WZVector3& s0, const WZVector3& s1, const WZVector3& e0,
                 const WZVector3& e1, const WZVector3& normal)
{
    const WZVector3f nf(static_cast<float>(normal.x), static_cast<float>(normal.y), static_cast<float>(normal.z));
    auto f = [](const WZVector3& p) {
        return WZVector3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    };
    // Later segments add only their end pair and join on to the pair already there, so s0 and s1
    // are ignored then. Three segments make four pairs, or 8 vertices. Stretches that do not run
    // end to end therefore need separate strips.
    if (strip.mCount == 0) {
        strip.AddVertex(f(s0), nf);
        strip.AddVertex(f(s1), nf);
    }
    strip.AddVertex(f(e0), nf);
    strip.AddVertex(f(e1), nf);
}

// The faces closing a course at both ends of the segment, drawn at once: a piece asks for them on its
// outer segments only.
void DrawEndFaces(const Segment& g, COLORREF colour, const WZVector3& tls, const WZVector3& trs,
                  const WZVector3& bls, const WZVector3& brs, const WZVector3& tle, const WZVector3& tre,
                  const WZVector3& ble, const WZVector3& bre)
{
    GlColour(colour);
    // Opens its own glBegin, so a course with end faces must not be built while another primitive
    // is open. Each face runs counterclockwise seen from outside, in agreement with its normal.
    glBegin(GL_QUADS);
    GlNormal(g.d * -1.0);
    for (const WZVector3* p : {&tls, &bls, &brs, &trs})
        GlVertex(*p);
    GlNormal(g.d);
    for (const WZVector3* p : {&tre, &bre, &ble, &tle})
        GlVertex(*p);
    glEnd();
}

// One sloped course (ballast): top at depth, bottom at depth + height, into four strips, and its end
// faces in the colour given when endFaces is set.
void BuildCourse(const Segment& g, double depth, double innerHalf, double outerHalf, double height, bool bottom,
                 CQuadStrip* strips, const COLORREF* endFaces)
{
    // The letters of each corner read top or bottom, left or right, start or end. Left lies on the
    // side of the positive normal.
    const WZVector3 tls = Lowered(g.p0 + g.nS * innerHalf, depth), trs = Lowered(g.p0 - g.nS * innerHalf, depth);
    const WZVector3 tle = Lowered(g.p1 + g.nE * innerHalf, depth), tre = Lowered(g.p1 - g.nE * innerHalf, depth);
    const double low = depth + height;
    const WZVector3 bls = Lowered(g.p0 + g.nS * outerHalf, low), brs = Lowered(g.p0 - g.nS * outerHalf, low);
    const WZVector3 ble = Lowered(g.p1 + g.nE * outerHalf, low), bre = Lowered(g.p1 - g.nE * outerHalf, low);
    // The sides slope, so their normals come from the corners. The operands are ordered to make
    // both point outwards and, where the course widens downwards, upwards too.
    const WZVector3 left = Normalised(WZVector3::Cross(tls - bls, tle - tls));
    const WZVector3 right = Normalised(WZVector3::Cross(brs - trs, bre - brs));
    AppendPairs(strips[0], tls, trs, tle, tre, WZVector3(0.0, 0.0, 1.0));
    AppendPairs(strips[1], bls, tls, ble, tle, left);
    AppendPairs(strips[2], trs, brs, tre, bre, right);
    if (bottom)
        AppendPairs(strips[3], brs, bls, bre, ble, WZVector3(0.0, 0.0, -1.0));
    if (endFaces != nullptr)
        DrawEndFaces(g, *endFaces, tls, trs, bls, brs, tle, tre, ble, bre);
}

// Like BuildCourse, but with equal widths at top and bottom. The sides are then vertical, and the
// segment's plan normals serve instead of cross products.
void BuildRoadbed(const Segment& g, double depth, double half, double height, bool bottom, CQuadStrip* strips,
                  const COLORREF* endFaces)
{
    const WZVector3 tls = Lowered(g.p0 + g.nS * half, depth), trs = Lowered(g.p0 - g.nS * half, depth);
    const WZVector3 tle = Lowered(g.p1 + g.nE * half, depth), tre = Lowered(g.p1 - g.nE * half, depth);
    const WZVector3 bls = Lowered(tls, height), brs = Lowered(trs, height);
    const WZVector3 ble = Lowered(tle, height), bre = Lowered(tre, height);
    AppendPairs(strips[0], tls, trs, tle, tre, WZVector3(0.0, 0.0, 1.0));
    AppendPairs(strips[1], bls, tls, ble, tle, g.nS);
    AppendPairs(strips[2], trs, brs, tre, bre, g.n * -1.0);
    if (bottom)
        AppendPairs(strips[3], brs, bls, bre, ble, WZVector3(0.0, 0.0, -1.0));
    if (endFaces != nullptr)
        DrawEndFaces(g, *endFaces, tls, trs, bls, brs, tle, tre, ble, bre);
}

// Draws a tie whose top face is centred on m; w and l are half sizes along and across the track,
// and h is the full depth below the top. It opens its own primitives, so the caller must have none
// open.
void DrawTieBox(const WZVector3& m, const Segment& g, double w, double l, double h, bool sides)
{
    const WZVector3 t1 = m - g.t * w + g.n * l, t2 = m - g.t * w - g.n * l;
    const WZVector3 t3 = m + g.t * w + g.n * l, t4 = m + g.t * w - g.n * l;
    if (sides) {
        glBegin(GL_TRIANGLE_STRIP);
        const WZVector3 corners[5] = {t2, t1, t3, t4, t2};
        // Each normal belongs to the side that ends at the corner of the same index. The first
        // corner is repeated at the end to close the fourth side.
        const WZVector3 normals[5] = {g.d * -1.0, g.d * -1.0, g.n, g.d, g.n * -1.0};
        for (int i = 0; i < 5; ++i) {
            GlNormal(normals[i]);
            GlVertex(Lowered(corners[i], h));
            GlVertex(corners[i]);
        }
        glEnd();
    }
    glBegin(GL_QUADS);
    GlNormal(WZVector3(0.0, 0.0, 1.0));
    for (const WZVector3& p : {t2, t4, t3, t1})
        GlVertex(p);
    glEnd();
}

// A point in the plan mapping DrawQuad uses (logical y up, less the scroll origin).
POINT PlanPoint(const CDrawContext& view, const WZVector3& p)
{
    const POINT q = view.WorldToPlan(p);
    return POINT{q.x - view.mScrollOrigin.x, q.y - view.mScrollOrigin.y};
}

// A world segment in the plan mapping.
void PlanLine(const CDrawContext& view, CDC* dc, const WZVector3& a, const WZVector3& b)
{
    const POINT pa = PlanPoint(view, a), pb = PlanPoint(view, b);
    dc->MoveTo(pa.x, pa.y);
    dc->LineTo(pb.x, pb.y);
}

// World segments gathered and drawn in one call with the selected pen: the cost of a call to the
// device is paid once for all of them, and the pixels are those of one line after the other.
class PlanLines {
public:
    // The view and device context are only referred to and must outlive the object. Nothing is
    // drawn on destruction, so the user has to call Draw after the last Add.
    PlanLines(const CDrawContext& view, CDC* dc) : mView(view), mDc(dc) {}
    PlanLines(const PlanLines&) = delete;
    PlanLines& operator=(const PlanLines&) = delete;

    void Add(const WZVector3& a, const WZVector3& b) { AddPlan(PlanPoint(mView, a), PlanPoint(mView, b)); }
    // A segment already in the plan mapping.
    void AddPlan(const POINT& a, const POINT& b)
    {
        // A full batch is drawn before the next line is stored, which keeps the index inside
        // mEnds. A run of 100 lines goes out as 64 and then 36.
        if (mCount == kBatch)
            Draw();
        mEnds[2 * mCount] = a;
        mEnds[2 * mCount + 1] = b;
        ++mCount;
    }
    void Draw()
    {
        if (mCount > 0)
            mDc->PolyPolyline(mEnds, Twos().data(), mCount);
        // This must follow the main call, because DrawLastPixels overwrites mEnds with its own
        // short lines.
        if (mWithLastPixels && mCount > 0)
            DrawLastPixels();
        mCount = 0;
    }
    // A line leaves out its last pixel: where two pieces of track both start at one joint, neither
    // would draw it. Not while drawing by XOR, where a pixel drawn twice is erased.
    void IncludeLastPixels() { mWithLastPixels = mDc->GetROP2() != R2_XORPEN; }

private:
    // Each line's last pixel, as a line of one step on from it.
    void DrawLastPixels()
    {
        int n = 0;
        for (int i = 0; i < mCount; ++i) {
            // Both ends are copied before anything is written. As n never passes i, the short
            // lines can be packed into the front of the same array without destroying lines still
            // to be read.
            const POINT from = mEnds[2 * i], to = mEnds[2 * i + 1];
            const int dx = to.x - from.x, dy = to.y - from.y;
            // A line without length has no direction to step in, so it gets no extra pixel.
            if (dx == 0 && dy == 0)
                continue;
            // The step follows the longer axis. A line from (0, 0) to (10, 3) gets the extra line
            // (10, 3) to (11, 3), which paints (10, 3) and leaves out its own last pixel.
            const bool across = std::abs(dx) >= std::abs(dy);
            const POINT step{across ? (dx > 0 ? 1 : -1) : 0, across ? 0 : (dy > 0 ? 1 : -1)};
            mEnds[2 * n] = to;
            mEnds[2 * n + 1] = POINT{to.x + step.x, to.y + step.y};
            ++n;
        }
        if (n > 0)
            mDc->PolyPolyline(mEnds, Twos().data(), n);
    }

    static constexpr int kBatch = 64;
    // Every figure is one line of two points.
    static const std::array<DWORD, kBatch>& Twos()
    {
        // Built on first use and shared by all batches; the count passed with it says how many of
        // the entries are read.
        static const std::array<DWORD, kBatch> twos = [] {
            std::array<DWORD, kBatch> a{};
            a.fill(2);
            return a;
        }();
        return twos;
    }
    const CDrawContext& mView;
    CDC* mDc;
    POINT mEnds[2 * kBatch];
    int mCount = 0;
    bool mWithLastPixels = false;
};

// A rail's web: a vertical face at offset from the centre line, one rail height deep, facing along n
// or against it.
void RailWeb(const Segment& g, double offset, double height, bool facingN)
{
    const WZVector3 startTop = g.p0 + g.nS * offset, endTop = g.p1 + g.nE * offset;
    const WZVector3 startBottom = Lowered(startTop, height), endBottom = Lowered(endTop, height);
    GlNormal(facingN ? g.n : g.n * -1.0);
    // The two vertex orders are reversed so that the winding agrees with the normal. The caller
    // must already have GL_QUADS open.
    if (facingN) {
        for (const WZVector3* p : {&startTop, &endTop, &endBottom, &startBottom})
            GlVertex(*p);
    } else {
        for (const WZVector3* p : {&startBottom, &endBottom, &endTop, &startTop})
            GlVertex(*p);
    }
}

// Adds a horizontal strip of rail, centred at offset and lowered by depth: offset 8.5 with
// halfWidth 0.5 covers 8 to 9. It emits vertices only, so GL_QUADS must be open and the normal set
// beforehand.
void RailQuads(const Segment& g, double offset, double halfWidth, double depth)
{
    const WZVector3 a = g.p0 + g.n * (offset + halfWidth), b = g.p1 + g.n * (offset + halfWidth);
    const WZVector3 c = g.p1 + g.n * (offset - halfWidth), e = g.p0 + g.n * (offset - halfWidth);
    for (const WZVector3& p : {a, b, c, e})
        GlVertex(Lowered(p, depth));
}

// The ties of one plan segment, with the view's tie pen (and, for rectangles, its brush).
void DrawTies2D(const CDrawContext& view, CDC* dc, const Segment& g, const qvx::TieRun& run,
                bool wide, double hl, double hw, CPen& pen, CBrush& brush)
{
    const HGDIOBJ oldPen = dc->SelectObject(pen.GetSafeHandle());
    if (wide) {
        const HGDIOBJ oldBrush = dc->SelectObject(brush.GetSafeHandle());
        // Index 0 is skipped when the run says its first tie is not to be drawn, but positions
        // still count from it. With first 2, spacing 5 and count 3 the centres lie at 2, 7 and 12,
        // or only at 7 and 12 when the first is left out.
        for (int i = run.firstDrawn ? 0 : 1; i < run.count; ++i) {
            const WZVector3 m = g.p0 + g.d * (run.first + i * run.spacing);
            const WZVector3 q[4] = {m - g.t * hw + g.n * hl, m + g.t * hw + g.n * hl, m + g.t * hw - g.n * hl,
                                    m - g.t * hw - g.n * hl};
            view.DrawQuad(dc, q);
        }
        dc->SelectObject(oldBrush);
    } else {
        PlanLines ties(view, dc);
        for (int i = run.firstDrawn ? 0 : 1; i < run.count; ++i) {
            const WZVector3 m = g.p0 + g.d * (run.first + i * run.spacing);
            ties.Add(m + g.n * hl, m - g.n * hl);
        }
        // The lines are only gathered until this call, so it has to come before the old pen is
        // selected again.
        ties.Draw();
    }
    dc->SelectObject(oldPen);
}

// Beyond this many logical units past an edge of the client area a segment is not drawn.
constexpr int kOffScreenMargin = 400;

// Both ends beyond the same edge of the client area, by more than the margin. The plan mapping has
// logical y up, so the area runs from 0 to width in x and from -height to 0 in y.
bool WhollyOffScreen(const CDrawContext& view, const WZVector3& p0, const WZVector3& p1)
{
    const int width = std::abs(view.mClientSize.cx), height = std::abs(view.mClientSize.cy);
    // Without a known client size nothing can be ruled out, so the segment counts as visible.
    if (width == 0 || height == 0)
        return false;
    const POINT a = view.WorldToPlan(p0), b = view.WorldToPlan(p1);
    // Widened before the subtraction, so that far-off plan coordinates cannot overflow.
    const long long ax = static_cast<long long>(a.x) - view.mScrollOrigin.x;
    const long long bx = static_cast<long long>(b.x) - view.mScrollOrigin.x;
    const long long ay = static_cast<long long>(a.y) - view.mScrollOrigin.y;
    const long long by = static_cast<long long>(b.y) - view.mScrollOrigin.y;
    const long long m = kOffScreenMargin;
    // Both ends must be past the same edge, since a segment with ends past different edges may
    // still cross the area. With a width of 1000, both x values have to exceed 1400 to be dropped
    // on the right.
    return (ax < -m && bx < -m) || (ay > m && by > m) || (ax > width + m && bx > width + m) ||
           (ay < -height - m && by < -height - m);
}

} // namespace

namespace qvx::track {

// ------------------------------------------------------------------------------------------- 3D

void BuildTrack3D(const IDocumentModel& doc, const CDrawContext& view, const WZVector3& p0, const double* mitre,
                  COLORREF colour, const WZVector3& p1, WZObject* object, CQuadStrip* strips, double* carry)
{
    if (object == nullptr)
        return;
    const WZLayer* layer = object->GetLayer();
    auto dim = [&](IDocumentModel::TrackRow row) { return doc.TrackDimension(layer, row); };
    const qvx::TrackLook look = doc.TrackDrawing().value_or(qvx::TrackLook());
    TrackDrawState& state = view.TrackState();
    // The limit is on the square, so it means a plan length of 1e-4. Shorter or vertical stretches
    // have no dependable left normal; they leave the strips and the carry untouched.
    if ((p1 - p0).PlanLengthSq() < 1e-8)
        return;
    const Segment g = MakeSegment(p0, p1, mitre);
    // Distance from the centre line to the middle of a rail. A gauge of 16.5 and a rail width of
    // 0.9 give 8.7.
    const double halfRail = (dim(IDocumentModel::kRailGauge) + dim(IDocumentModel::kRailWidth)) / 2.0;
    const bool thirdRail = object->HasThirdRail() || (layer != nullptr && layer->mThirdRail);
    const bool hasBody = layer != nullptr && (layer->mBallast || layer->mRoadbed);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // A piece being edited is built without its ballast and roadbed.
    if (strips != nullptr && layer != nullptr &&
        ((doc.mShowBallast && hasBody && !object->IsEditHighlighted()) || view.mPicking)) {
        // Depths count downwards from the segment's own height, which is the top of the rails. The
        // first course starts below the rail and the part of the tie that stands above the
        // ballast.
        double depth = dim(IDocumentModel::kRailHeight) + dim(IDocumentModel::kTieAboveBallast);
        // The end-face bit of the piece closes the courses at this segment's ends.
        const bool faces = object->GetFlagBit14() != FALSE;
        // These colours are used for the end faces only; the strips receive positions and normals
        // but no colour here.
        const COLORREF ballast = ForDisplay(view, layer->mBallastColor);
        const COLORREF lower = ForDisplay(view, layer->mLowerBallastColor);
        const COLORREF roadbed = ForDisplay(view, layer->mRoadbedColor);
        if (layer->mBallast || view.mPicking) {
            // While picking, the top of the ballast is half as wide: an inner width of 20 gives a
            // half width of 5 instead of 10.
            const double inner = layer->mBallastInnerWidth / (view.mPicking ? 4.0 : 2.0);
            BuildCourse(g, depth, inner, layer->mBallastOuterWidth / 2.0, layer->mBallastHeight,
                        layer->mBottomSurface && !layer->mRoadbed && !layer->mSecondBallast, strips,
                        faces ? &ballast : nullptr);
            // The next course starts at the bottom of this one, so the depth must grow in the
            // order the courses are built.
            depth += layer->mBallastHeight;
            if (layer->mSecondBallast) {
                // Each course has its own four strips: 0 to 3 for the ballast, 4 to 7 for the
                // lower ballast and 8 to 11 for the roadbed. The caller's array therefore needs 12
                // entries.
                BuildCourse(g, depth, layer->mLowerBallastInnerWidth / 2.0, layer->mLowerBallastOuterWidth / 2.0,
                            layer->mLowerBallastHeight, layer->mBottomSurface && !layer->mRoadbed, strips + 4,
                            faces ? &lower : nullptr);
                depth += layer->mLowerBallastHeight;
            }
        }
        if (layer->mRoadbed && (prefs == nullptr || prefs->mAutoRoadbed))
            BuildRoadbed(g, depth, layer->mRoadbedWidth / 2.0, layer->mRoadbedHeight, layer->mBottomSurface != 0,
                         strips + 8, faces ? &roadbed : nullptr);
    }
    // Level 0 gives a centre line and level 1 adds rails as lines. Level 2 adds ties as lines,
    // level 3 ties as flat tops, and level 4 ties as boxes with solid rails. Values outside the
    // range are brought to the nearest end.
    const int level = std::clamp(look.tieMode, 0, 4);
    const bool detail = look.showDetail;
    const bool hidden = layer != nullptr && layer->mHideRailsAndTies;
    const COLORREF ties = TieColour(view);
    if (level >= 2 && !hidden && !(layer != nullptr && layer->mHideTies) && detail && !view.mPicking &&
        view.mColorMode != 5) {
        // Passing the carry along lets the spacing continue from the segment before instead of
        // starting afresh at each joint.
        const qvx::TieRun run = qvx::PlaceTies3D(g.length, state.segmentTieSpacing, carry, kMaxTies);
        const double l = dim(IDocumentModel::kTieLength) / 2.0, w = dim(IDocumentModel::kTieWidth) / 2.0;
        if (run.count > 0 && !state.tiesAsLines) {
            GlColour(ties);
            // The same condition guards the glEnd after the loop, and the two must stay alike. It
            // holds exactly when the loop emits at least one tie, and levels 3 and 4 open their
            // primitives in DrawTieBox instead.
            if (level == 2 && (run.count > 1 || run.firstDrawn)) {
                glBegin(GL_LINES);
                GlNormal(WZVector3(0.0, 0.0, 1.0));
            }
            for (int i = run.firstDrawn ? 0 : 1; i < run.count; ++i) {
                // The top of a tie lies one rail height below the rail tops.
                const WZVector3 m =
                    Lowered(g.p0 + g.d * (run.first + i * run.spacing), dim(IDocumentModel::kRailHeight));
                const WZVector3 level0(m.x, m.y, m.z);
                if (level == 2) {
                    GlVertex(level0 + g.n * l);
                    GlVertex(level0 - g.n * l);
                } else {
                    DrawTieBox(level0, g, w, l, dim(IDocumentModel::kTieAboveBallast), level == 4);
                }
            }
            if (level == 2 && (run.count > 1 || run.firstDrawn))
                glEnd();
        }
    }
    // A caller that wants no rails still gets the courses and ties above. The test has to come
    // before the next lines, which overwrite this field with the colour of the rails.
    if (state.railDrawColour == kNoRails)
        return;
    // One special colour value stands for the object's own colour; anything else is used as given.
    const COLORREF rails = colour == kTrackObjectColour ? object->GetColor() : colour;
    state.railDrawColour = rails;
    GlColour(ForDisplay(view, rails));
    // The centre line stands in for the rails at level 0 or when detail is off. A layer that hides
    // its rails gets it only at level 0.
    if (level == 0 || (!detail && !hidden)) {
        glBegin(GL_LINES);
        GlNormal(WZVector3(0.0, 0.0, 1.0));
        GlVertex(g.p0);
        GlVertex(g.p1);
        glEnd();
    }
    if (!detail || view.mPicking || hidden || level < 1)
        return;
    // Levels 1 to 3 draw each rail as a single line, offset along the mitred normals so that the
    // chords of a curve meet.
    if (level < 4) {
        glBegin(GL_LINES);
        GlNormal(WZVector3(0.0, 0.0, 1.0));
        GlVertex(g.p0 + g.nS * halfRail);
        GlVertex(g.p1 + g.nE * halfRail);
        GlVertex(g.p0 - g.nS * halfRail);
        GlVertex(g.p1 - g.nE * halfRail);
        if (thirdRail) {
            GlVertex(g.p0);
            GlVertex(g.p1);
        }
        glEnd();
        return;
    }
    // Solid rails: the webs, then feet and heads as horizontal quads.
    const double width = dim(IDocumentModel::kRailWidth);
    const double railHeight = dim(IDocumentModel::kRailHeight);
    const double q = width / 4.0;
    // One primitive spans all the webs, feet and heads, so the helpers called up to glEnd must
    // only emit vertices and normals.
    glBegin(GL_QUADS);
    // Each rail gets one face looking away from the centre line and one looking towards it. With
    // halfRail 8.7 and a width of 0.8 they stand at 8.7 and 8.5 on the left, mirrored on the
    // right.
    RailWeb(g, halfRail, railHeight, true);
    RailWeb(g, halfRail - q, railHeight, false);
    RailWeb(g, -(halfRail - q), railHeight, true);
    RailWeb(g, -halfRail, railHeight, false);
    if (thirdRail) {
        RailWeb(g, q, railHeight, true);
        RailWeb(g, -q, railHeight, false);
    }
    GlNormal(WZVector3(0.0, 0.0, 1.0));
    for (double offset : {halfRail, -halfRail}) {
        // The foot is the full rail width, at nine tenths of the rail height down; the head is
        // half that width, at the top.
        RailQuads(g, offset, width / 2.0, 0.9 * dim(IDocumentModel::kRailHeight));
        RailQuads(g, offset, width / 4.0, 0.0);
    }
    if (thirdRail) {
        RailQuads(g, 0.0, width / 2.0, 0.9 * dim(IDocumentModel::kRailHeight));
        RailQuads(g, 0.0, width / 4.0, 0.0);
    }
    glEnd();
}

void DrawTrackLine3D(const IDocumentModel& doc, const CDrawContext& view, WZObject* object, const WZVector3& a,
                     const WZVector3& b)
{
    if (object == nullptr)
        return;
    const int style = object->GetStyleIndex();
    const bool wide = doc.TrackDrawing().value_or(qvx::TrackLook()).nativeLineWidths3D && style >= 1 && style <= 4 &&
                      object->GetWidth() > 1e-5;
    // The line width must be set before glBegin, as OpenGL does not accept the change inside a
    // primitive. It goes back to 1 afterwards so that later lines do not inherit it.
    if (wide)
        glLineWidth(static_cast<GLfloat>(object->GetWidth() * view.mLineWidthFactor));
    GlColour(ForDisplay(view, object->GetColor()));
    glBegin(GL_LINES);
    GlNormal(WZVector3(0.0, 0.0, 1.0));
    const int type = object->GetTrackDrawMode();
    // Mode 0 draws the centre line alone and mode 2 the centre line with both edges; other modes
    // draw the edges alone.
    if (type == 0 || type == 2) {
        GlVertex(b);
        GlVertex(a);
    }
    if (type != 0) {
        const WZVector3 n = Normalised(WZVector3(-(b.y - a.y), b.x - a.x, 0.0)) * (object->GetWidth() / 2.0);
        for (double side : {1.0, -1.0}) {
            GlVertex(b + n * side);
            GlVertex(a + n * side);
        }
    }
    glEnd();
    if (wide)
        glLineWidth(1.0f);
}

// Answers whether ties are to be drawn as plain lines, which is the case only in tie mode 2. A
// missing layer gives false.
bool TieLinesShown(const IDocumentModel& doc, const CDrawContext& view, const WZLayer* layer)
{
    const qvx::TrackLook look = doc.TrackDrawing().value_or(qvx::TrackLook());
    return layer != nullptr && !layer->mHideTies && !layer->mHideRailsAndTies && look.showDetail &&
           look.tieMode == 2 && !view.mPicking && view.mViewMode != kTrackOnlyMode;
}

// Leaves a GL_LINES primitive open for EmitTieVertices and EmitTieAcross to fill. The caller has
// to end it with glEnd, and may change no state in between that OpenGL forbids there.
void BeginTieLines()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const COLORREF colour = prefs != nullptr ? prefs->mRailroadTieColor : RGB(119, 61, 2);
    glColor3ub(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    glBegin(GL_LINES);
    glNormal3d(0.0, 0.0, 1.0);
}

// Adds the two ends of one tie to the open lines. The across vector must be a unit vector, because
// it is scaled by half the tie length as it stands; for a tie length of 30 the ends lie 15 to
// either side.
void EmitTieVertices(const IDocumentModel& doc, const WZVector3& centre, WZObject* object, const WZVector3& across)
{
    if (doc.TrackDrawing().value_or(qvx::TrackLook()).tieMode != 2)
        return;
    const double half =
        doc.TrackDimension(object != nullptr ? object->GetLayer() : nullptr, IDocumentModel::kTieLength) / 2.0;
    GlVertex(centre + across * half);
    GlVertex(centre - across * half);
}

void EmitTieAcross(const IDocumentModel& doc, WZVector3 centre, WZObject* object, const WZVector3& direction,
                   double depth)
{
    // The plan direction turned a quarter to the left. A direction of (3, 4) gives (-4, 3) with a
    // squared length of 25, scaled below to (-0.8, 0.6). A vertical direction has no such normal
    // and adds no tie.
    const WZVector3 across(-direction.y, direction.x, 0.0);
    const double sq = across.PlanLengthSq();
    if (sq < 1e-32)
        return;
    centre.z -= depth;
    EmitTieVertices(doc, centre, object, across * (1.0 / std::sqrt(sq)));
}

// ------------------------------------------------------------------------------------------- plan

bool DrawsCourses(const IDocumentModel& doc, const CDrawContext& view, const WZLayer* layer)
{
    const int pass = view.mDrawingPass;
    // Besides the passes in which DrawTrack2D paints a course, this also accepts pass 0, so true
    // does not mean that the current pass paints one.
    return layer != nullptr && (layer->mRoadbed || layer->mBallast) && doc.mShowBallast &&
           (pass == 0 || pass == 2 || pass == 3 || pass == 5) && (view.mViewDirection == 2 || view.mViewDirection == 5);
}

bool DrawsTrackDetail(const IDocumentModel& doc, const CDrawContext& view, const WZLayer* layer)
{
    const double gauge = doc.TrackDimension(layer, IDocumentModel::kRailGauge);
    const double halfRail = (gauge + doc.TrackDimension(layer, IDocumentModel::kRailWidth)) / 2.0;
    // Detail depends on how large half the rail spacing comes out in logical units, so zooming out
    // falls back to a centre line. Either preview flag bypasses that test.
    const int halfRailUnits = WZObject::ToLogical(halfRail * view.Zoom());
    const qvx::TrackLook look = doc.TrackDrawing().value_or(qvx::TrackLook());
    return (look.showDetail && halfRailUnits >= look.detailThresholds[0]) || view.mPreviewA || view.mPreviewB;
}

void DrawTrackCentreLine2D(const CDrawContext& view, CDC* dc, const WZVector3* points, int count)
{
    // Passes from 2 upwards belong to the courses, so a line drawn there would be repeated over
    // them.
    if (dc == nullptr || count < 2 || view.mDrawingPass >= 2)
        return;
    view.TrackState().trackDetailDrawn = false;
    std::vector<POINT> plan(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const POINT p = view.WorldToPlan(points[i]);
        plan[static_cast<size_t>(i)] = POINT{p.x - view.mScrollOrigin.x, p.y - view.mScrollOrigin.y};
    }
    dc->Polyline(plan.data(), count);
}

// Draws the part of one segment that belongs to the current pass: roadbed in pass 5, lower ballast
// in 3, ballast in 2, and ties and rails or a centre line in the passes below 2. Courses are
// tested first, since those passes have nothing else to draw.
void DrawTrack2D(const IDocumentModel& doc, const CDrawContext& view, CDC* dc, const WZVector3& p0,
                 const WZVector3& p1, WZObject* object, double* carry, const double* mitre)
{
    if (dc == nullptr || object == nullptr || (p1 - p0).PlanLengthSq() < 1e-24)
        return;
    const WZLayer* layer = object->GetLayer();
    auto dim = [&](IDocumentModel::TrackRow row) { return doc.TrackDimension(layer, row); };
    const qvx::TrackLook look = doc.TrackDrawing().value_or(qvx::TrackLook());
    const int* thresholds = look.detailThresholds;
    TrackDrawState& state = view.TrackState();
    const double halfRail = (dim(IDocumentModel::kRailGauge) + dim(IDocumentModel::kRailWidth)) / 2.0;
    const int halfRailUnits = WZObject::ToLogical(halfRail * view.Zoom());
    const double hl = dim(IDocumentModel::kTieLength) / 2.0, hw = dim(IDocumentModel::kTieWidth) / 2.0;
    const bool preview = view.mPreviewA || view.mPreviewB;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Culling compares against the client area, so it is left out for printing, previews, 3D mode
    // and a shifted output origin, where that area is not the measure.
    const bool cullable = !view.mPrinting && !doc.mIn3DMode && !preview && view.mOutputOrigin.x == 0 &&
                          view.mOutputOrigin.y == 0;
    if (cullable && WhollyOffScreen(view, p0, p1)) {
        // Only the ties run on, so that those of the following on-screen segments keep their places.
        if (carry != nullptr && halfRailUnits >= thresholds[1])
            qvx::PlaceTies2D((p1 - p0).Length(), state.segmentTieSpacing, carry, kMaxTies);
        return;
    }

    const int pass = view.mDrawingPass;
    // The course this pass draws, if any.
    const bool courses = DrawsCourses(doc, view, layer);
    // The roadbed is skipped when a ballast course of the layer is at least as wide and would
    // cover it in plan.
    const bool roadbedShown = courses && pass == 5 && layer->mRoadbed && (prefs == nullptr || prefs->mAutoRoadbed) &&
                              !(layer->mBallast && layer->mBallastOuterWidth >= layer->mRoadbedWidth) &&
                              !(layer->mSecondBallast && layer->mLowerBallastOuterWidth >= layer->mRoadbedWidth);
    const bool topView = courses && view.mViewDirection == 2;
    const bool lowerShown = topView && pass == 3 && layer->mSecondBallast;
    const bool upperShown = topView && pass == 2 && layer->mBallast;
    const bool detail = pass < 2 && DrawsTrackDetail(doc, view, layer);
    // A centre line needs no cross-section: the chords of curves at plan zoom mostly end here.
    if (!roadbedShown && !lowerShown && !upperShown && !detail) {
        // The course passes also get here when they have nothing to draw; only passes below 2 may
        // add the centre line.
        if (pass < 2) {
            state.trackDetailDrawn = false;
            PlanLine(view, dc, p1, p0);
        }
        return;
    }
    const Segment g = MakeSegment(p0, p1, mitre);
    if (roadbedShown || lowerShown || upperShown) {
        auto course = [&](TrackDrawState::CourseTools& tools, double half, COLORREF colour, int minWidth) {
            const WZVector3 q[4] = {g.p0 + g.nS * half, g.p1 + g.nE * half, g.p1 - g.nE * half, g.p0 - g.nS * half};
            const COLORREF shown = ForDisplay(view, colour);
            const int width = std::max(minWidth, 1);
            // The tools are kept in the view's state and remade only when colour or width changes,
            // which spares creating GDI objects for every chord. The old pair can be replaced here
            // because the previous call put the device's own pen and brush back.
            if (!tools.pen || tools.colour != shown || tools.width != width) {
                tools.pen = std::make_unique<CPen>(PS_SOLID, width, shown);
                tools.brush = std::make_unique<CBrush>(shown);
                tools.colour = shown;
                tools.width = width;
            }
            const HGDIOBJ oldPen = dc->SelectObject(tools.pen->GetSafeHandle());
            const HGDIOBJ oldBrush = dc->SelectObject(tools.brush->GetSafeHandle());
            view.DrawQuad(dc, q);
            dc->SelectObject(oldBrush);
            dc->SelectObject(oldPen);
        };
        if (roadbedShown)
            course(state.courseTools[0], layer->mRoadbedWidth / 2.0, layer->mRoadbedColor, 1);
        if (lowerShown)
            course(state.courseTools[1], layer->mLowerBallastOuterWidth / 2.0, layer->mLowerBallastColor, 30);
        if (upperShown)
            course(state.courseTools[2], layer->mBallastOuterWidth / 2.0, layer->mBallastColor, 30);
    }
    if (pass >= 2)
        return;
    if (!detail) {
        state.trackDetailDrawn = false;
        PlanLine(view, dc, p1, p0);
        return;
    }
    // Tells later readers of the view's state that this piece was drawn with detail; the
    // centre-line branches set it to false.
    state.trackDetailDrawn = true;
    const bool hidden = layer != nullptr && layer->mHideRailsAndTies;
    if (!hidden && !(layer != nullptr && layer->mHideTies) && !object->IsEditHighlighted() &&
        (halfRailUnits >= thresholds[1] || preview)) {
        // The length here equals the one used in the off-screen branch, so the carry advances
        // alike whether or not a segment is drawn.
        const qvx::TieRun run = qvx::PlaceTies2D(g.length, state.segmentTieSpacing, carry, kMaxTies);
        // True when at least one tie is to be drawn: a run of one whose first tie is left out
        // needs no pen.
        if ((run.firstDrawn ? 0 : 1) < run.count) {
            const COLORREF colour = TieColour(view);
            if (!state.tiePen || colour != state.tiePenColour) {
                state.tiePen = std::make_unique<CPen>(PS_SOLID, 1, colour);
                state.tieBrush = std::make_unique<CBrush>(colour);
                state.tiePenColour = colour;
            }
            // Ties become filled rectangles once half the rail spacing reaches twice the third
            // threshold; below that they are single lines.
            DrawTies2D(view, dc, g, run, halfRailUnits >= 2 * thresholds[2], hl, hw, *state.tiePen, *state.tieBrush);
        }
    }
    // Hidden rails and ties still leave a centre line, so the track stays visible in plan.
    if (hidden) {
        PlanLine(view, dc, p1, p0);
        return;
    }
    // Offset along the mitred normals, as in 3D: the rails of two chords of a curve end at one point.
    PlanLines rails(view, dc);
    // Has to precede Draw, which reads the setting; it also looks at the device's drawing mode at
    // this moment.
    rails.IncludeLastPixels();
    rails.Add(p1 + g.nE * halfRail, p0 + g.nS * halfRail);
    rails.Add(p1 - g.nE * halfRail, p0 - g.nS * halfRail);
    if (object->HasThirdRail() || (layer != nullptr && layer->mThirdRail))
        rails.Add(p1, p0);
    rails.Draw();
}

void DrawTrackEdges2D(const CDrawContext& view, WZObject* object, const WZVector3& a, const WZVector3& b, CDC* dc)
{
    if (object == nullptr || dc == nullptr)
        return;
    const int type = object->GetTrackDrawMode();
    if (type == 0 || type == 2)
        PlanLine(view, dc, b, a);
    if (type == 0)
        return;
    const double angle = std::atan2(b.y - a.y, b.x - a.x);
    const double half = object->GetWidth() / 2.0;
    for (double side : {qvx::kPi / 2.0, -qvx::kPi / 2.0}) {
        // The edge offset is half the width at a right angle to the segment. For a segment along
        // +x with a width of 4 it is (0, 2) for one side and (0, -2) for the other.
        const WZVector3 o(std::cos(angle + side) * half, std::sin(angle + side) * half, 0.0);
        PlanLine(view, dc, b + o, a + o);
    }
}

void DrawTrackEdgesChain2D(const CDrawContext& view, WZObject* object, const std::vector<WZVector3>& points, CDC* dc)
{
    if (object == nullptr || dc == nullptr || points.size() < 2)
        return;
    // Modes with edges need offsets for each segment, so only the bare centre line of mode 0 takes
    // the batched path.
    if (object->GetTrackDrawMode() != 0) {
        for (size_t i = 1; i < points.size(); ++i)
            DrawTrackEdges2D(view, object, points[i - 1], points[i], dc);
        return;
    }
    // Each segment backwards, as DrawTrackEdges2D draws it; the position ends where the last ended.
    // Each point is mapped once; a segment between two equal points draws nothing and is left out.
    PlanLines lines(view, dc);
    POINT previous = PlanPoint(view, points[0]);
    POINT last = previous;
    for (size_t i = 1; i < points.size(); ++i) {
        const POINT next = PlanPoint(view, points[i]);
        if (next.x != previous.x || next.y != previous.y)
            lines.AddPlan(next, previous);
        // Updated even for a segment that is left out, so last ends as the start of the final
        // segment.
        last = previous;
        previous = next;
    }
    lines.Draw();
    // The batched call does not go through the current position, so it is set by hand to where
    // separate backward lines would have left it.
    dc->MoveTo(last.x, last.y);
}

} // namespace qvx::track
