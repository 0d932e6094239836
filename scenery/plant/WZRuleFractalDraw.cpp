// A plant in the plan (its skeleton as lines) and in 3D (lines of the branch width with leaves and
// flowers by the season of the document's landscape day), its bounds and its placement by mouse.

#include "scenery/plant/WZRuleFractal.h"

#include "document/CDocInfo.h"
#include "foundation/RandomMT.h"
#include "objects/DrawContext.h"
#include "objects/ProgramServices.h"
#include "platform/gdi/AfxGdi.h"
#include "preferences/CWZPreferences.h"
#include "scenery/BoxRows.h"
#include "track/TrackDisplayList.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Turns a day of the year into the half-month units the season fields use: spring at 4 starts on
// day 61 (4 * 15.25), and day 180 is season 11.8.
constexpr double kDaysPerHalfMonth = 15.25;
constexpr int kLastDay = 365;
constexpr int kDefaultDay = 180;
constexpr LONG kMinMargin = 22;
// Seeds the screen rectangle inside out, so that the first projected corner replaces all four
// sides.
constexpr LONG kNoExtent = 999999999;
constexpr LONG kBottomMargin = 12;
constexpr float kMaxLineWidth = 10.0f;
// A plant thinner than this along a side is not scaled to a size fixed for it.
constexpr double kSmallestFixedExtent = 1e-9;

// Both ends are reachable: the generator's largest value, 4294967295, gives exactly 1.0.
double Unit(std::mt19937& random)
{
    return random() / 4294967295.0;
}

// max(u x, x / 1000) with a fresh draw.
double Scaled(std::mt19937& random, double x)
{
    // The floor keeps the result above zero for a positive x: with x = 1, a draw of 0.0002 comes
    // back as 0.001.
    return std::max(Unit(random) * x, x / 1000.0);
}

// A count in min..max - 1, the minimum when the range is empty.
int CountBetween(std::mt19937& random, int least, int most)
{
    // Drawn before the range is tested, so an empty range uses up one number too and the foliage
    // after it stays where it was. With 4 and 7, a draw of 10 gives 4 + 10 % 3 = 5.
    const std::uint32_t draw = random();
    if (most <= least)
        return least;
    return least + static_cast<int>(draw % static_cast<std::uint32_t>(most - least));
}

// Answers the place of a leaf or flower as a fraction of its segment, 0 at the start and 1 at the
// end. The modes take different numbers of draws (one, two, one, none), so changing the clustering
// also shifts the random values of the foliage that follows.
double AlongSegment(std::mt19937& random, int clustering, bool flower)
{
    switch (clustering) {
    case 0: return Scaled(random, 1.0);
    // About one in ten lands anywhere on the segment; the others fall in its outer half.
    case 1: return Scaled(random, 1.0) < 0.1 ? Scaled(random, 1.0) : Scaled(random, 0.5) + 0.5;
    case 2: return flower ? Unit(random) * 0.25 + 0.75 : Scaled(random, 0.25) + 0.75;
    default: return 1.0;
    }
}

// Foliage corners gathered while the generator runs, sent to the GL as one block per primitive.
struct FoliageBlocks {
    struct Corner {
        COLORREF colour;
        WZVector3 normal;
        WZVector3 at;
    };
    // A leaf or flower: from its base, out by half its width, to its tip and back by the other half.
    void AddQuad(COLORREF colour, const WZVector3& normal, const WZVector3& base, const WZVector3& half,
                 const WZVector3& tip)
    {
        // The four corners form a parallelogram with base and tip as opposite corners. With base
        // (0,0), tip (10,0) and half (0,2) they are (0,0), (0,2), (10,0) and (10,-2). GL_QUADS
        // needs them in this order around the outline, or the quad would cross itself.
        quads.push_back({colour, normal, base});
        quads.push_back({colour, normal, base + half});
        quads.push_back({colour, normal, tip});
        quads.push_back({colour, normal, tip - half});
    }
    void Emit(GLenum mode, const std::vector<Corner>& corners);
    void Clear()
    {
        quads.clear();
        lines.clear();
    }

    std::vector<Corner> quads;
    std::vector<Corner> lines;
    // The arrays handed to the GL, kept with the corners.
    std::vector<GLubyte> colours;
    std::vector<GLfloat> normals;
    std::vector<GLfloat> points;
};

// One set of blocks per drawing thread, reused plant after plant: a grove's lists are compiled
// without taking and giving back (and faulting in) fresh memory for every plant.
FoliageBlocks& SharedBlocks()
{
    // A second call on the same thread empties what the first one gathered, so a plant has to emit
    // its blocks before another asks for them. Clearing a vector keeps its capacity, which is what
    // makes the reuse pay.
    thread_local FoliageBlocks blocks;
    blocks.Clear();
    return blocks;
}

void GlColour(COLORREF c)
{
    glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
}

void FoliageBlocks::Emit(GLenum mode, const std::vector<Corner>& corners)
{
    // Needle plants may have no quads and broadleaved ones no lines, so an empty block is normal.
    if (corners.empty())
        return;
    // Arrays rather than a call per corner: a list takes them in one piece.
    colours.clear();
    normals.clear();
    points.clear();
    colours.reserve(corners.size() * 3);
    normals.reserve(corners.size() * 3);
    points.reserve(corners.size() * 3);
    for (const Corner& c : corners) {
        colours.insert(colours.end(), {GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour)});
        normals.insert(normals.end(), {static_cast<GLfloat>(c.normal.x), static_cast<GLfloat>(c.normal.y),
                                       static_cast<GLfloat>(c.normal.z)});
        points.insert(points.end(),
                      {static_cast<GLfloat>(c.at.x), static_cast<GLfloat>(c.at.y), static_cast<GLfloat>(c.at.z)});
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The GL reads these arrays during glDrawArrays, also while a list is being compiled, and the
    // list keeps its own copy. The vectors must therefore stay unchanged up to that call and may
    // be refilled after it.
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, colours.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glVertexPointer(3, GL_FLOAT, 0, points.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(corners.size()));
    // Switched off again, or later array drawing would still read colours and normals through
    // these pointers.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

WZVector3 Cross(const WZVector3& a, const WZVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

WZVector3 Unit(const WZVector3& v)
{
    // A zero vector stays zero instead of being divided by its length, so a segment without length
    // gives a zero axis and not NaN.
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : WZVector3();
}

// A leaf's tip turned twice at random about its base: about the x axis, then about the z axis.
WZVector3 TurnedTip(const WZVector3& base, const WZVector3& tip, std::mt19937& random)
{
    // Both angles are drawn up front, a1 before a2; swapping them would change the look of
    // existing plants. The turns act on the offset from the base, so the leaf keeps its length.
    const double a1 = Unit(random) * 2.0 * std::numbers::pi;
    const double a2 = Unit(random) * 2.0 * std::numbers::pi;
    WZVector3 d = tip - base;
    // Held in a local because the next line still needs the old d.y; x is treated the same way
    // below.
    const double y = d.y * std::cos(a1) + d.z * std::sin(a1);
    d.z = d.z * std::cos(a1) - d.y * std::sin(a1);
    d.y = y;
    const double x = d.x * std::cos(a2) - d.y * std::sin(a2);
    d.y = d.x * std::sin(a2) + d.y * std::cos(a2);
    d.x = x;
    return base + d;
}

// A missing document, or one that is not a CDocInfo, gives day 180. Later days than 365 are cut to
// 365.
int LandscapeDay(const IDocumentModel* doc)
{
    const auto* info = dynamic_cast<const CDocInfo*>(doc);
    const int day = info != nullptr ? info->mFractalSetting : kDefaultDay;
    return std::min(day, kLastDay);
}

// Without preferences the foliage is shown. The answer governs flowers and needles as well as
// leaves, since Draw3D skips the whole foliage pass on it.
bool LeavesShown()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs == nullptr || prefs->mShowLeaves != 0;
}

} // namespace

// Works out the leaves first and the flowers second, and draws both counts even when the season
// hides them. The young-leaf draws are the exception: they happen only in the first weeks, so the
// random sequence there differs from that of other days. A segment index past the end returns
// zeros and draws nothing.
WZRuleFractal::Foliage WZRuleFractal::FoliageOn(size_t segment, int day, std::mt19937& random) const
{
    Foliage f;
    if (segment >= mSegments.size())
        return f;
    day = std::clamp(day, 0, kLastDay);
    const double w0 = mStartWidths[segment];
    // Leaves and flowers grow on segments whose start width is strictly below this. With
    // mMaxWidthForLeaves at 4 it is 96% of the widest branch, which keeps the widest ones bare.
    const double threshold = mMaxBranchWidth * (1.0 - mMaxWidthForLeaves / 100.0);
    const double season = day / kDaysPerHalfMonth;
    int leaves = CountBetween(random, mMinLeavesPerBranch, mMaxLeavesPerBranch);
    double size = 1.0;
    bool leavesShow = threshold > w0;
    if (leavesShow && mIsDeciduous) {
        // With spring 4 and winter 22 the leaves show from day 61 to day 346 (22.75 * 15.25 =
        // 346.9). Plants that are not deciduous skip this block and keep full-size leaves all
        // year.
        leavesShow = mSpring <= season && season <= mWinter + 0.75;
        if (leavesShow && season < mSpring + 4) {
            // Leaves reach full size 30 days after spring begins: with spring at 4, day 76 gives
            // (76 - 61) / 30 = 0.5.
            size = std::min((day - kDaysPerHalfMonth * mSpring) / 30.0, 1.0);
            const double young = 1.0 - size;
            // Two chances to halve the count while the leaves are young. At size 0.5 the first is
            // all but certain and the second about even, so 6 leaves become 3 and perhaps 1. At
            // full size young is 0 and neither can happen.
            if (leaves != 0 && Scaled(random, 0.5) < young)
                leaves /= 2;
            if (leaves != 0 && Scaled(random, 1.0) < young)
                leaves /= 2;
            // Raised to 0.3 only now, because the thinning above needs the unraised size.
            size = std::max(size, 0.3);
        }
    }
    if (leavesShow) {
        f.leaves = leaves;
        f.leafSize = size;
    }
    const int flowers = CountBetween(random, mMinFlowersPerBranch, mMaxFlowersPerBranch);
    // A bloom at 4 lasting 21 days runs from day 61 to about day 82.
    const bool blooming = mBloom <= season && season <= mBloom + mBloomLength / kDaysPerHalfMonth;
    if (threshold > w0 && mHasFlowers && blooming) {
        // Days since the bloom began. Flowers open over the first half of it: of 21 days, day 2
        // gives 4/21, raised to 0.4, day 5 gives 10/21 = 0.48, and from day 11 they are full size.
        // The divisor of at least 1 covers a bloom length of 0.
        const int q = day - static_cast<int>(mBloom * kDaysPerHalfMonth);
        f.flowers = flowers;
        f.flowerSize = q > mBloomLength / 2 ? 1.0 : std::max(2.0 * q / std::max<int>(mBloomLength, 1), 0.4);
    }
    return f;
}

int WZRuleFractal::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mPreviewA || view.mPreviewB || mSegments.empty())
        return 0;
    // Declared outside the selection so that it outlives it: the previous pen goes back into the
    // dc before this one is destroyed on return.
    CPen own;
    CPen* used = pen != nullptr ? pen : GetPen(view, nullptr, &own);
    CPen* previous = used != nullptr ? dc->SelectObject(used) : nullptr;
    for (const Segment& s : mSegments) {
        POINT ends[2] = {view.WorldToPlan(s.start), view.WorldToPlan(s.end)};
        view.LogicalToScrolledPoints(ends, 2);
        dc->MoveTo(ends[0].x, ends[0].y);
        dc->LineTo(ends[1].x, ends[1].y);
    }
    if (previous != nullptr)
        dc->SelectObject(previous);
    return 1;
}

void WZRuleFractal::GetBounds(const CDrawContext& view)
{
    // While the 3D bounds are frozen, the rectangles, centre and radius keep their last values.
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    RefreshBox();
    mScreenRect = RECT{kNoExtent, kNoExtent, -kNoExtent, -kNoExtent};
    // The three bits of the counter pick minimum or maximum for x, y and z: corner 5 is max x, min
    // y, max z. Projecting all eight avoids assuming which one lands outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const WZVector3 p((corner & 1) ? mBoxMax.x : mBoxMin.x, (corner & 2) ? mBoxMax.y : mBoxMin.y,
                          (corner & 4) ? mBoxMax.z : mBoxMin.z);
        const POINT q = view.WorldToPlan(p);
        mScreenRect.left = std::min(mScreenRect.left, q.x);
        mScreenRect.right = std::max(mScreenRect.right, q.x);
        mScreenRect.top = std::min(mScreenRect.top, q.y);
        mScreenRect.bottom = std::max(mScreenRect.bottom, q.y);
    }
    const double zoom = view.Zoom();
    // The margin grows with the drawn line width but is at least 22; styles from 10 up use the
    // width of entry 0.
    const LONG margin = std::max(kMinMargin, ToLogical(LineStyleEntry(mStyle < 10 ? mStyle : 0).width * zoom *
                                                        view.mLineWidthFactor + 0.1));
    mScreenRect = RECT{mScreenRect.left - margin, mScreenRect.top - margin, mScreenRect.right + margin,
                       mScreenRect.bottom + margin + kBottomMargin};
    mPaintRect = mScreenRect;
    mCenter = (mBoxMin + mBoxMax) * 0.5;
    // Half the box diagonal, so the sphere about mCenter encloses the whole box: a box of 6 x 6 x
    // 7 has diagonal 11 and radius 5.5.
    mRadius = (mBoxMax - mBoxMin).Length() * 0.5;
    mRadiusSq = mRadius * mRadius;
}

// Replays the plant's display list if there is one; otherwise draws branches and then foliage,
// recording them when a list could be begun. The pick name is pushed before the recording starts
// and popped after it ends, so it does not become part of the list.
void WZRuleFractal::Draw3D(CDrawContext& view, int /*mode*/, COLORREF /*colour*/)
{
    if (qvx::track::CallDisplayList(*this, view))
        return;
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    const bool compiling = qvx::track::BeginDisplayList(*this, view);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const int day = LandscapeDay(mDoc);
    const bool foliage = LeavesShown();
    // Foliage from the plant's own numbers: every rebuild of the list scatters the leaves alike.
    std::mt19937 random = OwnGenerator();
    // Foliage starts at the second number of the plant's own generator. Branches draw no numbers,
    // so the leaves do not depend on them.
    random.discard(1);
    DrawBranches(view);
    if (foliage)
        DrawFoliage(view, day, random);
    if (compiling)
        glEndList();
    if (view.mPicking)
        glPopName();
}

void WZRuleFractal::DrawBranches(const CDrawContext& view) const
{
    // One run of lines per line width: a list of thousands of one-line blocks costs the GL far more
    // to build and replay than a few long ones.
    GlColour(AdjustColor(view, mColor));
    // Negative means that no run is open. Real widths are at least 1, so the first segment starts
    // a run.
    float runWidth = -1.0f;
    for (size_t i = 0; i < mSegments.size(); ++i) {
        const Segment& s = mSegments[i];
        const WZVector3 axis = Unit(s.end - s.start);
        WZVector3 toEye = view.mEyePoint - s.start;
        // Taking away the part along the axis leaves a normal at right angles to the branch and
        // turned to the eye, so the line is lit like the visible side of a round stem.
        toEye = Unit(toEye - axis * (toEye.x * axis.x + toEye.y * axis.y + toEye.z * axis.z));
        const float width =
            std::clamp(static_cast<float>(view.Zoom() * mStartWidths[i] * view.mLineWidthFactor), 1.0f, kMaxLineWidth);
        // The GL accepts no width change between glBegin and glEnd, so the open run is closed
        // first. Widths cut to the same limit, 1 or 10, share a run.
        if (width != runWidth) {
            if (runWidth > 0.0f)
                glEnd();
            glLineWidth(width);
            glBegin(GL_LINES);
            runWidth = width;
        }
        glNormal3d(toEye.x, toEye.y, toEye.z);
        glVertex3d(s.start.x, s.start.y, s.start.z);
        glVertex3d(s.end.x, s.end.y, s.end.z);
    }
    if (runWidth > 0.0f)
        glEnd();
    glLineWidth(1.0f);
}

// Leaf and flower sizes are thousandths of the box's x extent: a box 5 wide with leaf length 40
// gives leaves of 0.2 at full size. The box must therefore be current. An added, removed or
// reordered draw in these loops changes all foliage after it.
void WZRuleFractal::DrawFoliage(const CDrawContext& view, int day, std::mt19937& random) const
{
    const double boxWidth = mBoxMax.x - mBoxMin.x;
    const double season = day / kDaysPerHalfMonth;
    // Segment by segment as the generator runs, gathered into one block of quads (leaves and
    // flowers) and one of lines (needles).
    FoliageBlocks& blocks = SharedBlocks();
    for (size_t i = 0; i < mSegments.size(); ++i) {
        const Segment& s = mSegments[i];
        const WZVector3 axis = Unit(s.end - s.start);
        const Foliage f = FoliageOn(i, day, random);
        const double length = (s.end - s.start).Length();
        // Colour band of the season: three colours, two near the ends of the leafy months.
        int band = 0;
        // Counts the autumn steps already passed: with autumn at 16, season 17.5 has passed 16 and
        // 17, so the leaves take colours 2 to 4.
        for (int k = 0; k < 3; ++k)
            band += mAutumn + k < season ? 1 : 0;
        int bandWidth = 3;
        // Early spring keeps to colours 0 and 1. Near winter the band moves one further: with
        // autumn 16 and winter 22, season 21 gives band 4 and colours 4 and 5.
        if (season - mSpring < 2 || season > mWinter - 2) {
            bandWidth = 2;
            band += season > mWinter - 2 ? 1 : 0;
        }
        for (int leaf = 0; leaf < f.leaves; ++leaf) {
            const COLORREF colour = mLeafColor[std::min(band + static_cast<int>(random() % bandWidth), 5)];
            const double t = AlongSegment(random, mLeafClustering, false);
            WZVector3 base = s.start + axis * (t * length);
            // Fallen leaves lie at the lowest height of the box. With autumn at 16 the fall begins
            // after day 274.5; on day 290 the chance is 15.5 / 30, about half, and 30 days after
            // the start practically every leaf is down. The number is drawn only within that
            // season.
            if (mIsDeciduous && season > mAutumn + 2 &&
                std::max(Unit(random), 0.001) < (day - kDaysPerHalfMonth * (mAutumn + 2)) / 30.0)
                base.z = mBoxMin.z;
            const double size = boxWidth * f.leafSize;
            WZVector3 tip = TurnedTip(base, base + axis * (size * mLeafLength / 1000.0), random);
            const WZVector3 n = Unit(Cross(tip, axis));
            const double offset = (mEndWidths[i] - mStartWidths[i]) * t * 0.5 + mStartWidths[i];
            // Base and tip move by the same offset, which lifts the leaf off the branch axis
            // without changing its length.
            base = base + n * offset;
            tip = tip + n * offset;
            const COLORREF shown = AdjustColor(view, colour);
            // A needle is a single line from base to tip, so the leaf width is not used for it.
            if (mHasNeedles) {
                blocks.lines.push_back({shown, n, base});
                blocks.lines.push_back({shown, n, tip});
                continue;
            }
            const WZVector3 h = Unit(Cross(axis, tip)) * (mLeafWidth * size / 1000.0);
            blocks.AddQuad(shown, n, base, h, tip);
        }
        for (int flower = 0; flower < f.flowers; ++flower) {
            const COLORREF colour = mFlowerColor[random() & 1u];
            const double t = AlongSegment(random, mFlowerClustering, true);
            WZVector3 base = s.start + axis * (t * length);
            const double size = boxWidth * f.flowerSize;
            WZVector3 tip = TurnedTip(base, base + axis * (size * mFlowerLength / 1000.0), random);
            const WZVector3 n = Unit(Cross(tip, axis));
            const double offset = (mEndWidths[i] - mStartWidths[i]) * t * 0.5 + mStartWidths[i];
            base = base + n * offset;
            tip = tip + n * offset;
            const WZVector3 h = Unit(Cross(axis, tip)) * (mFlowerWidth * size / 1000.0);
            blocks.AddQuad(AdjustColor(view, colour), n, base, h, tip);
        }
    }
    // Sent after the loops, so the whole plant costs at most one draw call for quads and one for
    // lines.
    blocks.Emit(GL_QUADS, blocks.quads);
    blocks.Emit(GL_LINES, blocks.lines);
}

// The square's diagonal runs from upper left to lower right about the base. A height of 10 with a
// draw of 0.5 gives 9, and at scale 2 a side of 4.5. Corners and base must be set before
// RegrowAndFit, which grows from them and fits to them.
void WZRuleFractal::PlaceAt(const WZVector3& base, int speciesCode, double scaleFactor)
{
    const double height = ApplySpecies(speciesCode);
    // A zero, negative or non-finite scale counts as 1, which keeps the division below finite.
    const double scale = scaleFactor > 0.0 && std::isfinite(scaleFactor) ? scaleFactor : 1.0;
    const double side = (height - RandomUnit() * 0.2 * height) / scale;
    mBase = base;
    mStart = WZVector3(base.x - side / 2.0, base.y + side / 2.0, base.z);
    mEnd = WZVector3(base.x + side / 2.0, base.y - side / 2.0, base.z);
    RegrowAndFit();
}

int WZRuleFractal::OnPlanButton(const CDrawContext& view, int /*code*/, CDC* /*dc*/, UINT /*flags*/, int x, int y)
{
    mFlags &= ~0x10;
    Randomize();
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
    WZVector3 base = view.ToolPointToWorld(x, y);
    base.z = 0.0;
    // Holding Shift or Alt suspends the grid, here and while dragging.
    if (mDoc != nullptr && !mDoc->Services().IsShiftHeld() && !mDoc->Services().IsAltHeld())
        mDoc->SnapToGrid(base);
    const int species = mDoc != nullptr ? mDoc->Services().CurrentSubItem(*mDoc) : 0;
    PlaceAt(base, species, mDoc != nullptr ? mDoc->mModelScale : 1.0);
    // After the placement, because the fit in PlaceAt would otherwise replace the fixed sizes.
    KeepFixedSizes();
    GetBounds(view);
    return 1;
}

void WZRuleFractal::KeepFixedSizes()
{
    using namespace qvx::scenery;
    for (const int row : {kBoxRowWidth, kBoxRowLength, kBoxRowHeight}) {
        double fixed = 0.0;
        // Measured anew for each row, as the scaling before it changed the whole box. A 2 x 2 x 4
        // plant with width fixed at 4 becomes 4 x 4 x 8; a height fixed at 6 then makes it 3 x 3 x
        // 6.
        const WZVector3 extent = mBoxMax - mBoxMin;
        const double now = row == kBoxRowWidth ? extent.x : row == kBoxRowLength ? extent.y : extent.z;
        if (FixedBoxValue(*this, row, fixed) && fixed > 0.0 && now > kSmallestFixedExtent)
            ScaleAbout(fixed / now, &mBase);
    }
}

int WZRuleFractal::OnPlanDrag(const CDrawContext& view, int /*code*/, CDC* /*dc*/, UINT /*flags*/, int x, int y)
{
    WZVector3 base = view.ToolPointToWorld(x, y);
    if (mDoc != nullptr && !mDoc->Services().IsShiftHeld() && !mDoc->Services().IsAltHeld())
        mDoc->SnapToGrid(base);
    // The shift is taken from the current base, which Translate moves along, so repeated drags do
    // not add up errors. The height stays as it is.
    Translate2D(base.x - mBase.x, base.y - mBase.y);
    GetBounds(view);
    return 1;
}

void WZRuleFractal::OnPlanRelease(const CDrawContext& view, int /*code*/, CDC* /*dc*/, UINT /*flags*/, int, int)
{
    const int species = mDoc != nullptr ? mDoc->Services().CurrentSubItem(*mDoc) : 0;
    if (species == kLastSpecies) {
        // The last species draws its own ranges: once more, now that its preset holds them.
        Randomize();
        // New parameters show only after a regrowth, and the fit in it undoes the fixed sizes, so
        // these are applied once more.
        RegrowAndFit();
        KeepFixedSizes();
    }
    GetBounds(view);
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, 72);
}
