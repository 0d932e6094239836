// The connection tool's arcs between two straights and from a straight to a point.

#include "track/circle/CircleConnection.h"

#include "foundation/Angles.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "platform/core/StringTable.h"
#include "track/TrackDocument.h"
#include "track/circle/ReverseCurve.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/path/WZTrackPath.h"
#include "track/spiral/WZSpiral.h"
#include "track/spline/WZSpline.h"
#include "track/PlanMath.h"
#include "platform/user/WinMessages.h"
#include "track/TrackCodes.h"
#include "track/KindChecks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace qvx::track {

namespace {

// Set in the arc's mFlags2 by ReplaceTurnouts when a pick was swapped for a continuation piece.
// The release reads them to choose between the two refusal messages and to leave the picked
// original in the document.
constexpr WORD kFirstIsContinuation = 0x0080;
constexpr WORD kSecondIsContinuation = 0x0100;
// The searches below end through their tolerances; these counts only bound damaged input.
constexpr int kMaxSearchSteps = 10000;

// Where a reverse curve goes: the picked ends of the two straights and their far ends, the way the
// first runs into its picked end, the side the second lies on, and the middle between the ends.
struct ReverseFrame {
    WZVector3 end1;
    WZVector3 far1;
    WZVector3 end2;
    WZVector3 far2;
    WZVector3 along;
    WZVector3 toward;
    WZVector3 middle;
    // Half the sideways distance between the straights, measured along toward and never negative:
    // straights 4 apart give 2.
    double halfOffset = 0.0;
};

// What one connection keeps between its press, drags and release.
struct ConnectionState {
    // Read once at the press and kept, so drag and release follow the same family even if the
    // entry method changes meanwhile.
    int family = kConnectDirect;
    std::unique_ptr<WZLine> bisector;
    // Between two straights this is where they meet. In a connection to a point it is a spot 10000
    // along the straight, which serves to tell its two directions apart.
    WZVector3 corner;
    // The point on a straight from which the drag builds the arc; the drag sets it anew and the
    // release to a point reads it back.
    WZVector3 rim;
    WZVector3 target;
    // Not owned: one of the two picked straights, namely the one that carries the rim. Cleared at
    // the press and again after the release.
    WZObject* nearStraight = nullptr;
    bool betweenStraights = false;
    // The two easements make the whole turn without an arc between them. The release then drops
    // the arc and clears this again.
    bool spiralsOnly = false;
    // A picked turnout is replaced by a short continuation piece of its straight part, owned here.
    std::unique_ptr<WZObject> continuation[2];
    // The originals behind the continuation pieces, not owned. They are needed because the picks
    // themselves point to the pieces from then on.
    const WZObject* turnout[2] = {};
    bool fromTurnout = false;
    // Two straights side by side running the same way take a reverse curve; the second half's arc
    // and easements are held here (the first half's easements are scratch objects 3 and 4).
    bool reverse = false;
    ReverseFrame frame;
    std::unique_ptr<WZCircle> secondArc;
    // The easements that meet in the middle: at the first arc, at the second.
    std::unique_ptr<WZSpiral> innerSpiral[2];
    COLORREF reverseColour = 0;
    // Each straight keeps a piece: the curve leaves it beyond its far end otherwise.
    bool keeps[2] = {};
};

// One state serves the whole program, so a single connection can be under way at a time.
// ConnectionPress resets the parts it depends on instead of making a new state, so a new field
// that must not carry over needs its own reset there or in the Forget functions.
ConnectionState& TheConnection()
{
    static ConnectionState state;
    return state;
}

using qvx::track::PlanDistance;

// The kind is tested before the static cast, so null and other kinds both come back as null. The
// press relies on this to tell a connection between two straights from one that runs to a point.
WZLine* AsLine(WZObject* object)
{
    return object != nullptr && object->GetKind() == qvx::kKindLine ? static_cast<WZLine*>(object) : nullptr;
}

bool IsEasementFamily(int family)
{
    switch (family) {
    case kConnectEasements:
    case kConnectFixedEasements:
    case kConnectQuintic:
    case kConnectQuinticFixed:
    case kConnectQuinticSingle: return true;
    default: return false;
    }
}

bool IsQuinticFamily(int family)
{
    return family == kConnectQuintic || family == kConnectQuinticFixed || family == kConnectQuinticSingle;
}

// The single quintic makes one spline of the whole connection where the straights' arms meet at
// the corner at 135 degrees or more (a gentle turn).
bool OneSplineForAll(int family, const WZObject& copy1, const WZObject& copy2, const WZVector3& corner)
{
    if (family != kConnectQuinticSingle)
        return false;
    // Both vectors run from a straight's near end to the corner, so the angle between them is the
    // angle of the arms. A turn of 30 degrees leaves arms at 150 and gets one spline; a turn of 60
    // leaves 120 and does not.
    WZVector3 a = corner - copy1.NearestVertex(corner);
    WZVector3 b = corner - copy2.NearestVertex(corner);
    a.z = b.z = 0.0;
    const double la = a.Length();
    const double lb = b.Length();
    // A copy that ends on the corner has no direction to measure. Written as a negated test, it
    // turns away NaN lengths too.
    if (!(la > 1e-12 && lb > 1e-12))
        return false;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    const double cosine = std::clamp(WZVector3::Dot(a, b) / (la * lb), -1.0, 1.0);
    return std::acos(cosine) * 180.0 / M_PI >= 135.0;
}

bool IsFixedFamily(int family)
{
    return family == kConnectFixed || family == kConnectFixedEasements || family == kConnectQuinticFixed;
}

using qvx::track::NearestOn;

BOOL SideBit(const WZCircle& arc)
{
    return (arc.mFlags2 & WZCircle::kSideBit) != 0;
}

// Marks the arc as degenerate instead of deleting it, since callers go on using the arc after
// this. It serves refusals as well as connections in which the easements or a spline replace the
// arc.
void Drop(WZCircle& arc)
{
    arc.mFlags4 |= qvx::kFlag4Degenerate;
}

// The easement objects live in the arc creation's scratch slots 0..3: copies of the two straights
// and the spirals at them.
WZObject*& Scratch(int i)
{
    return TheCircleCreation().scratch[i];
}

// Slot i holds a flat copy of the straight, made the first time and refreshed after.
void FlatCopyInScratch(int i, WZLine& straight)
{
    if (Scratch(i) == nullptr)
        Scratch(i) = straight.CreateSame();
    else
        Scratch(i)->CopyFrom(&straight);
    Scratch(i)->Flatten();
}

WZSpiral* SpiralAt(int i)
{
    return dynamic_cast<WZSpiral*>(Scratch(i));
}

// Makes an easement that looks like the straight it joins: style and width are copied, with style
// indexes above 4 falling back to 0. The tool feedback bit comes from the arc, and the number and
// layer from the document if there is one.
WZSpiral* NewSpiral(WZCircle& arc, const WZObject* straight)
{
    IDocumentModel* doc = arc.GetDocument();
    auto* spiral = new WZSpiral(doc);
    spiral->mFlags2 |= arc.mFlags2 & qvx::kFlag2ToolFeedback;
    if (doc != nullptr) {
        doc->AssignObjectNumber(spiral, FALSE, nullptr);
        spiral->mLayer = doc->mCurrentLayer;
    }
    if (straight != nullptr) {
        spiral->mStyle = static_cast<BYTE>(straight->GetStyleIndex() > 4 ? 0 : straight->GetStyleIndex());
        spiral->mWidth = static_cast<float>(straight->GetWidth());
    }
    // The easement is track as the track it joins is, whatever the current layer makes.
    spiral->SetTrack((straight != nullptr ? straight : &arc)->IsTrack(), FALSE);
    return spiral;
}

// An existing spiral is reused from drag to drag, so its number, style and width are those of the
// first call that filled the slot.
void MakeSpiral(WZCircle& arc, int slot, const WZObject* straight)
{
    if (Scratch(slot) == nullptr)
        Scratch(slot) = NewSpiral(arc, straight);
}

// Whether the piece that meets the trimmed copy y of straight o would turn o round (see the
// connection's direction rule): its end at y, a ray out of it and o's end that ray reaches.
bool Reverses(const WZObject& o, const WZObject& y, const WZObject& piece, bool isArc, BOOL side,
              const WZVector3& corner, const WZVector3* end = nullptr)
{
    // The ray leaves the joining end e at the piece's angle there, and v is the end of the
    // original straight nearest to the ray's tip. For a straight from x=0 to 10 with e at 8 and a
    // ray towards smaller x, v is 0. A copy covering 0..8 has its far end there too and passes;
    // one covering 8..10 has its far end at 10 and counts as reversed.
    WZVector3 e;
    if (end != nullptr) {
        e = *end;
    } else if (isArc) {
        WZVector3 centre;
        piece.GetMidPoint(centre);
        e = piece.NearestVertex(y.NearestVertex(centre));
    } else {
        e = piece.GetStartPoint();
    }
    const double a = piece.AngleAtPoint(e);
    const double reach = isArc ? 10000.0 : 1000.0;
    const WZVector3 ray(e.x + reach * std::cos(a), e.y + reach * std::sin(a), e.z);
    const WZVector3 v = o.NearestVertex(ray);
    // Without the side bit the copy's far end must coincide with v. The limit is squared, so 1e-16
    // means a plan distance of 1e-8.
    if (!side)
        return WZVector3::PlanDistanceSq(y.FarthestVertex(e), v) >= 1e-16;
    // With the side bit the distances from the corner decide: the joining end must not lie farther
    // out than the end the ray reaches.
    return isArc ? WZVector3::Distance(e, corner) > WZVector3::Distance(v, corner)
                 : PlanDistance(e, corner) > PlanDistance(v, corner);
}

void EnsureConnectionStrings()
{
    // The initialiser of a local static runs once, at the first call. Texts already in the table
    // win, since an id is filled in only when the table lacks it. Call this before showing one of
    // these codes in a message box.
    static const bool once = [] {
        const char* const tail = "\n\nMake sure your \"Click\" the first object, then point to the second object and "
                                 "Press And Hold\nthe Left Mouse Button. While holding the button, adjust the curve.";
        const std::pair<UINT, CString> texts[] = {
            {kErrReversesObject,
             CString("The connection cannot be made because it would reverse the direction of an existing object.") + tail},
            {kErrInsideTurnout, CString("The connection cannot be made because the connection point is within the turnout.") + tail},
            {kErrBelowMinimumRadius, CString("The resulting radius is smaller than the minimum radius for this layer.")},
        };
        for (const auto& [id, text] : texts) {
            if (!StringTable::Contains(id))
                StringTable::Set(id, text);
        }
        return true;
    }();
    (void)once;
}

// The common way out for a connection that is not made: the arc is dropped, the views are redrawn
// and the code is returned for the caller to pass on. kQuietRelease suppresses the message, not
// the refusal. Callers still hold their copies and spirals in unique_ptrs at this point, so
// returning frees them.
int Refuse(WZCircle& arc, UINT flags, int code)
{
    EnsureConnectionStrings();
    Drop(arc);
    IDocumentModel* doc = arc.GetDocument();
    if (doc == nullptr)
        return code;
    // The refused pieces were only feedback: the plan is drawn again without them.
    doc->UpdateAllViews(1, &arc);
    if (!(flags & kQuietRelease))
        doc->Services().MessageBoxOf(static_cast<UINT>(code), MB_OK);
    return code;
}

// The copy takes the straight's place in the document, recorded so that undo brings the straight back.
// A ladder keeps its first straight (the ladder's stem) beside the copy; a turnout's continuation
// piece was never in the document.
void ReplaceStraight(IDocumentModel* doc, WZObject* straight, WZObject* copy, bool keepStraight = false)
{
    // The copy went through the drag as feedback; these states must be cleared before it enters
    // the plan as an ordinary object.
    copy->SetToolFeedback(FALSE);
    copy->SetSimpleDrawing(FALSE);
    copy->SetDragging(FALSE);
    copy->RefreshPlanBounds();
    if (doc == nullptr)
        return;
    doc->AddObject(copy, FALSE, TRUE);
    // A straight that stays needs a copy with a number of its own, recorded as a new object with
    // nothing before it. Otherwise the straight is removed and the pair is recorded as one change.
    if (keepStraight) {
        doc->AssignObjectNumber(copy, FALSE, nullptr);
        doc->RecordChange(nullptr, copy, TRUE);
    } else {
        doc->RemoveObject(straight, FALSE, TRUE);
        doc->RecordChange(straight, copy, TRUE);
    }
    doc->UpdateAllViews(1, copy);
}

void AddPiece(IDocumentModel* doc, WZObject* piece)
{
    // The drag showed it plainly and marked it as dragged (which hides its ties); in the plan it is
    // drawn in full.
    piece->SetToolFeedback(FALSE);
    piece->SetSimpleDrawing(FALSE);
    piece->SetDragging(FALSE);
    piece->RefreshPlanBounds();
    if (doc == nullptr)
        return;
    // Spirals made with a document were numbered in NewSpiral and keep that number; 0 means that
    // none was given yet.
    if (piece->GetNumber() == 0)
        doc->AssignObjectNumber(piece, FALSE, nullptr);
    doc->AddObject(piece, FALSE, TRUE);
    doc->RecordChange(nullptr, piece, TRUE);
    doc->UpdateAllViews(1, piece);
}

// ------------------------------------------------------------------------------------------- turnouts

// A picked object with parts whose part at the pick is a straight is replaced by a continuation
// piece of that part (the first at its point nearest the press, the second at the press).
void ReplaceTurnouts(WZCircle& arc, const WZVector3& p)
{
    // Whatever an earlier connection left, both the flags and the pieces, is cleared before the
    // picks are looked at. A pick that turns out to be an ordinary straight therefore ends up
    // without a continuation bit.
    ConnectionState& s = TheConnection();
    CircleCreation& c = TheCircleCreation();
    s.fromTurnout = false;
    arc.mFlags2 &= static_cast<unsigned short>(~(kFirstIsContinuation | kSecondIsContinuation));
    for (int i = 0; i < 2; ++i) {
        s.continuation[i].reset();
        s.turnout[i] = nullptr;
        // A reference to the pick itself, because the piece made below takes its place and the
        // rest of the tool then sees a plain straight.
        WZObject*& picked = i == 0 ? c.firstPicked : c.secondPicked;
        if (picked == nullptr)
            continue;
        const WZVector3 at = i == 0 ? NearestOn(*picked, p) : p;
        WZObject* part = picked->HitTest(at, nullptr, TRUE);
        // A plain straight is its own part and stays as picked. So does an object whose part at
        // this point is not a straight, or which has no part there.
        if (part == nullptr || part == picked || part->GetKind() != qvx::kKindLine)
            continue;
        WZObject* piece = picked;
        if (!WZCircle::StartContinuationPiece(piece, at) || piece == picked)
            continue;
        // The original must be noted before picked is overwritten. Objects of other kinds get a
        // continuation piece too, but fromTurnout, which turns on the special rim rules, is set
        // for turnouts alone.
        s.turnout[i] = picked;
        s.fromTurnout = s.fromTurnout || picked->GetKind() == qvx::kKindTurnout;
        s.continuation[i].reset(piece);
        picked = piece;
        arc.mFlags2 |= i == 0 ? kFirstIsContinuation : kSecondIsContinuation;
    }
}

// The continuation pieces die with the connection; the picks no longer refer to them.
void ForgetContinuations()
{
    // The picks are compared and cleared before the piece is destroyed, as they would dangle
    // otherwise. An empty slot matches only a pick that is already null, so real picks are left
    // alone.
    CircleCreation& c = TheCircleCreation();
    for (auto& piece : TheConnection().continuation) {
        if (c.firstPicked == piece.get())
            c.firstPicked = nullptr;
        if (c.secondPicked == piece.get())
            c.secondPicked = nullptr;
        piece.reset();
    }
}

void ForgetReverse()
{
    // Called at the press and after the release. Without it the second arc and inner easements of
    // one reverse curve would be reused by the next, with the old numbers and styles.
    ConnectionState& s = TheConnection();
    s.reverse = false;
    s.secondArc.reset();
    for (auto& spiral : s.innerSpiral)
        spiral.reset();
}

// Close to a turnout the rim would fall inside it: the other straight's pick is mirrored through the
// corner and the bisector made again from the picks. The new rim point on the first straight.
WZVector3 AwayFromTurnout(WZCircle& arc, WZLine& first, WZLine& second, const WZVector3& p, const WZVector3& r)
{
    ConnectionState& s = TheConnection();
    const WZLayer* layer = arc.GetDocument() != nullptr ? arc.GetDocument()->mCurrentLayer : nullptr;
    const WZVector3 onSecond = NearestOn(second, r);
    // The rim moves only when it lies within a quarter of the layer's minimum radius of the second
    // straight. With a minimum of 0.8 that is any distance below 0.2. Without a current layer
    // there is no measure, and r is returned unchanged.
    if (layer == nullptr || !(PlanDistance(r, onSecond) < 0.25 * layer->mMinRadius))
        return r;
    WZLine& mirrored = (arc.mFlags2 & kFirstIsContinuation) ? second : first;
    const WZVector3 pick = mirrored.GetThirdPoint();
    // The pick is reflected through the corner: corner (5, 0) and pick (3, 1) give (7, -1). The
    // bisector must be remade afterwards, because it is to follow the new pick, and the returned
    // rim is taken from it.
    mirrored.SetMidPoint(WZVector3(2.0 * s.corner.x - pick.x, 2.0 * s.corner.y - pick.y, pick.z));
    s.bisector->SetToBisector(&first, &second, TRUE, &s.corner);
    return NearestOn(first, NearestOn(*s.bisector, p));
}

// The turnout rule of the drag holds only while the turnout reaches the corner.
void KeepTurnoutRuleWhileItReaches(WZCircle& arc)
{
    ConnectionState& s = TheConnection();
    if (!s.fromTurnout)
        return;
    // If both picks were replaced, the first one decides.
    const int i = (arc.mFlags2 & kFirstIsContinuation) ? 0 : 1;
    if (s.turnout[i] == nullptr || s.continuation[i] == nullptr)
        return;
    const double toPiece = PlanDistance(s.corner, s.continuation[i]->NearestVertex(s.corner));
    // A turnout 0.3 long with its piece 0.5 from the corner loses the rule; with the piece 0.2
    // away it keeps it.
    if (s.turnout[i]->Length3D() < toPiece)
        s.fromTurnout = false;
}

// Near a turnout the rim goes to the straight whose side of the corner the mouse is on.
WZLine* NearStraightByTurnout(WZCircle& arc, WZLine* first, WZLine* second, WZLine* near, const WZVector3& mouse,
                              WZVector3& rim)
{
    const ConnectionState& s = TheConnection();
    if (!s.fromTurnout)
        return near;
    WZLine* piece = (arc.mFlags2 & kFirstIsContinuation) ? first : second;
    WZLine* other = piece == first ? second : first;
    // Distances are measured from the start of the continuation piece. With the corner 0.5 away, a
    // pointer whose foot lies at 0.3 puts the rim on the piece itself, and one at 0.7 puts it on
    // the other straight. Exactly at the corner, the caller's choice and rim stay as they are.
    const WZVector3 k = piece->GetStartPoint();
    const WZVector3 onPiece = NearestOn(*piece, mouse);
    const double toMouse = PlanDistance(k, onPiece);
    const double toCorner = PlanDistance(k, s.corner);
    if (toMouse < toCorner) {
        rim = onPiece;
        return piece;
    }
    if (toMouse > toCorner) {
        rim = NearestOn(*other, mouse);
        return other;
    }
    return near;
}

// ------------------------------------------------------------------------------------------- between straights

// Spirals only: the radius at which an easement from the first straight turns through the whole
// angle of the connection by itself (its length equals the arc length radius x turn).
double SpiralsOnlyRadius(WZCircle& arc, WZLine& straight, double radius, double turn)
{
    // Starts at zero so that the first pass measures the given radius unchanged. After that m is
    // the arc length minus the spiral length, and the radius moves against it by a small share: m
    // = 0.5 lowers it by 0.0005, while m = 2 takes the larger factor and lowers it by 0.02.
    double m = 0.0;
    for (int i = 0; i < kMaxSearchSteps; ++i) {
        radius -= m * (std::fabs(m) > 1.0 ? 0.01 : 0.001);
        // The fit below works on the arc object, so each trial radius has to be stored there
        // first.
        arc.mArcRadius = radius;
        arc.RefreshPlanBounds();
        double length = 0.0;
        straight.FitSpiralToCircle(&arc, length);
        m = radius * std::fabs(turn) - length;
        // Stops on a match, and also once the radius is no longer positive, where the fit would
        // have no meaning.
        if (std::fabs(m) <= 1e-12 || !(radius > 0.0))
            break;
    }
    return radius;
}

// Each spiral fit joins one end of the full circle and the next fit starts from the full circle again:
// the arc is spanned afterwards, counterclockwise when the first spiral runs onto it that way.
void SpanBetweenSpirals(WZCircle& arc, WZSpiral& first, WZSpiral& second)
{
    const WZVector3 a = first.GetEndPoint();
    const WZVector3 b = second.GetEndPoint();
    const double wa = std::atan2(a.y - arc.mArcCenter.y, a.x - arc.mArcCenter.x);
    const double wb = std::atan2(b.y - arc.mArcCenter.y, b.x - arc.mArcCenter.x);
    const double h = first.AngleAtPoint(a);
    // This is the cross product of the radius to the join and the spiral's heading. With the
    // centre at the origin, a join at (1, 0) and a heading of 90 degrees it is 1, so the travel is
    // counterclockwise. Since an arc spans counterclockwise from start to end angle, the two
    // angles swap places in the other case.
    const bool counterclockwise = (a.x - arc.mArcCenter.x) * std::sin(h) - (a.y - arc.mArcCenter.y) * std::cos(h) > 0.0;
    arc.mStartAngle = counterclockwise ? wa : wb;
    arc.mEndAngle = counterclockwise ? wb : wa;
    arc.RefreshPlanBounds();
    // Linked after the span is set, because before that the arc has no ends at the spirals.
    arc.LinkEnds(&first);
    arc.LinkEnds(&second);
}

void EasementDrag(WZCircle& arc, CDC* dc, const CDrawContext& view, WZLine& first, WZLine& second,
                  const WZVector3& mouse, bool spiralsOnly, COLORREF& colour)
{
    // Finds the arc radius that leaves room for the easements, fits a spiral at either end of the
    // arc, grades the chain and draws it. Everything is done on the scratch copies, so the picked
    // straights stay untouched until the release. How the radius is found depends on whether the
    // straights are parallel, the radius is fixed, or the pointer sets it.
    ConnectionState& s = TheConnection();
    IDocumentModel* doc = arc.GetDocument();
    const ConnectionSettings settings = ConnectionSettingsOf(doc);
    for (int i = 0; i < 2; ++i) {
        WZLine& straight = i == 0 ? first : second;
        FlatCopyInScratch(i, straight);
        MakeSpiral(arc, 2 + i, &straight);
        // A spiral still on screen is drawn again while it has its old shape; after the refit this
        // would land in the wrong place.
        if (dc != nullptr && Scratch(2 + i)->IsFeedbackDrawn())
            Scratch(2 + i)->DrawFeedback(view, colour, dc);
    }
    auto* copy1 = static_cast<WZLine*>(Scratch(0));
    auto* copy2 = static_cast<WZLine*>(Scratch(1));
    WZSpiral* spiral1 = SpiralAt(2);
    WZSpiral* spiral2 = SpiralAt(3);
    const BOOL side = SideBit(arc);
    const double w = s.bisector->GetHeading();
    const WZVector3 along(std::cos(w), std::sin(w), 0.0);
    // The lower limit keeps the radius positive when the centre falls on the straight.
    double radius = std::max(PlanDistance(arc.mArcCenter, NearestOn(*s.nearStraight, arc.mArcCenter)), 1e-10);
    s.spiralsOnly = false;
    if (copy1->IsParallel(*copy2)) {
        WZVector3 middle;
        copy1->GetMidPoint(middle);
        // Half the distance between the parallel straights, which the radius and the easement
        // shift must fill together.
        const double h = PlanDistance(NearestOn(*copy2, middle), NearestOn(*copy1, NearestOn(*copy2, middle))) / 2.0;
        const double turn = M_PI + std::fabs(LineAngleDifference(copy1->GetHeading(), copy2->GetHeading()));
        double length = settings.percentage / 100.0 * turn * radius;
        arc.mArcRadius = radius;
        // The error is the part of h not yet filled, and the loop adds it to the radius. With h =
        // 1, a radius of 0.9 and a shift of 0.02, e is 0.08 and the next radius 0.98. The easement
        // length depends on the radius, so the shift is worked out again in each pass.
        double e = h - radius - arc.GetEasementShift(length);
        for (int i = 0; i < kMaxSearchSteps && std::fabs(e) > 1e-14; ++i) {
            radius += e;
            arc.mArcRadius = radius;
            length = settings.percentage / 100.0 * turn * radius;
            e = h - radius - arc.GetEasementShift(length);
        }
        radius = spiral1->FitToOffset(h, length);
        arc.mArcRadius = radius;
    } else if (IsFixedFamily(s.family)) {
        // The fillet may settle the arc itself, so the radius is read back from it instead of from
        // the settings.
        arc.MakeFillet(settings.fixedRadius, copy1, copy2, mouse, s.bisector.get());
        radius = arc.mArcRadius;
    } else {
        const double toCentre = std::atan2(arc.mArcCenter.y - s.corner.y, arc.mArcCenter.x - s.corner.x);
        // The arc begins with no span, in the direction from the corner to the centre, and the two
        // trims open it towards the straights.
        arc.mStartAngle = arc.mEndAngle = toCentre;
        arc.TrimEndToObject(&first, s.corner, side);
        arc.TrimEndToObject(&second, s.corner, side);
        WZVector3 d1;
        WZVector3 d2;
        copy1->UnitDirection2D(d1);
        copy2->UnitDirection2D(d2);
        // One direction is made to run against the bisector and the other along it, as a train
        // would pass through. Two arms 120 degrees apart then give directions 60 degrees apart,
        // which is the turn the curve has to make.
        if (WZVector3::Dot(d1, along) >= 0.0)
            d1 = d1 * -1.0;
        if (WZVector3::Dot(d2, along) < 0.0)
            d2 = d2 * -1.0;
        const double phi = std::acos(std::clamp(WZVector3::Dot(d1, d2), -1.0, 1.0));
        if (spiralsOnly) {
            radius = SpiralsOnlyRadius(arc, *copy1, radius / 1.25, phi);
            s.spiralsOnly = true;
        } else {
            // The easements push the arc away from the straight, so radius plus shift must equal
            // the rim's distance from the centre. The search varies k, the amount per radian of
            // turn by which the radius falls short of reach, until the shift fills exactly that
            // gap.
            const double reach = PlanDistance(s.rim, arc.mArcCenter);
            double k = 0.01;
            for (int i = 0; i < kMaxSearchSteps; ++i) {
                radius = reach - std::fabs(k * phi);
                arc.mArcRadius = radius;
                const double length = arc.LimitEasementLength(radius * std::fabs(phi));
                arc.RefreshPlanBounds();
                const double e = arc.GetEasementShift(length) + radius - reach;
                k += 0.01 * e;
                if (std::fabs(e) <= 1e-13)
                    break;
            }
            // At full percentage nothing of the turn is left for the arc, unless the easement
            // length is fixed by the settings.
            s.spiralsOnly = side && settings.percentage >= 99.99999999 && settings.spiralMode != kSpiralLengthFixed;
        }
    }
    // Both spirals fitted to the arc's full circle, the arc then spanning between them.
    for (int i = 0; i < 2; ++i) {
        WZLine* copy = i == 0 ? copy1 : copy2;
        WZSpiral* spiral = i == 0 ? spiral1 : spiral2;
        // The arc is made a full circle again for both passes, since the previous fit has joined
        // one end of it. The straight's copy is aimed at the circle before the spiral is fitted
        // between the two.
        arc.mStartAngle = arc.mEndAngle = 0.0;
        arc.Flatten();
        copy->AimAtObject(&arc, s.corner, side);
        spiral->Flatten();
        double length = arc.mArcRadius;
        copy->FitSpiralToCircle(&arc, length);
        spiral->FitBetweenLineAndArc(arc, *copy, length);
        if (s.spiralsOnly)
            arc.mStartAngle = arc.mEndAngle = 0.0;
    }
    if (!s.spiralsOnly)
        SpanBetweenSpirals(arc, *spiral1, *spiral2);
    // Without the arc the two spirals meet directly.
    CObList list;
    for (WZObject* piece : {static_cast<WZObject*>(copy1), static_cast<WZObject*>(spiral1), static_cast<WZObject*>(&arc),
                            static_cast<WZObject*>(spiral2), static_cast<WZObject*>(copy2)}) {
        if (piece != &arc || !spiralsOnly)
            list.AddTail(piece);
    }
    // The chain is listed in the order of travel, from straight to straight, so that the grade can
    // be spread evenly over all of it.
    WZTrackPath path;
    path.InitFromList(list);
    path.SetEvenGrade();
    // A spiral whose start lies outside its straight's span does not fit.
    bool valid = true;
    for (int i = 0; i < 2; ++i) {
        WZLine& straight = i == 0 ? first : second;
        const bool farEnd = i == 0 ? (side != 0) != ((arc.mFlags2 & kFirstIsContinuation) != 0)
                                   : side && !(arc.mFlags2 & kSecondIsContinuation);
        const WZVector3 a = farEnd ? straight.FarthestVertex(s.corner) : straight.NearestVertex(s.corner);
        const WZVector3 u = WZVector3::PlanUnitDirection(s.corner, a);
        const WZVector3 q = side ? s.corner : a + u * arc.mArcRadius;
        const WZVector3 start = (i == 0 ? spiral1 : spiral2)->GetStartPoint();
        const double span = (a - q).PlanLengthSq();
        // Places the spiral's start on the line from q to the straight's end a. With q at 0 and a
        // at 10, a start at 4 gives 0.4 and fits, while one at 12 gives 1.2 and does not. A span
        // of no length gives -1, which fails too.
        const double t = span > 0.0 ? ((start.x - q.x) * (a.x - q.x) + (start.y - q.y) * (a.y - q.y)) / span : -1.0;
        valid = valid && t > 0.0 && t < 1.0;
    }
    const WZLayer* layer = doc != nullptr ? doc->mCurrentLayer : nullptr;
    // The drag shows trouble by colour alone; whether the connection is refused is decided at the
    // release.
    if (!valid || (layer != nullptr && layer->mMinRadius > arc.mArcRadius))
        colour = kWarningColour;
    for (WZSpiral* spiral : {spiral1, spiral2}) {
        spiral->RefreshPlanBounds();
        if (dc != nullptr) {
            spiral->DrawFeedback(view, colour, dc);
            spiral->SetFeedbackDrawn(TRUE);
        }
    }
    if (doc != nullptr)
        doc->SetCurrentObject(spiral1, 3);
}

// ------------------------------------------------------------------------------------------- reverse curve

// Two straights picked near the ends that face each other, running the same way side by side.
bool ReverseFrameOf(const WZLine& first, const WZLine& second, ReverseFrame& f)
{
    if (!first.IsParallel(second))
        return false;
    // The third point of a straight is where it was picked, so the nearest vertex is the end meant
    // to be joined and the other one the far end.
    f.end1 = first.NearestVertex(first.GetThirdPoint());
    f.far1 = first.FarthestVertex(first.GetThirdPoint());
    f.end2 = second.NearestVertex(second.GetThirdPoint());
    f.far2 = second.FarthestVertex(second.GetThirdPoint());
    f.along = WZVector3::PlanUnitDirection(f.end1, f.far1);
    // The second straight must lead away from its picked end in the direction in which the first
    // one arrives. Parallel straights that fail this call for a U-turn, which EasementDrag makes.
    if (WZVector3::Dot(f.along, WZVector3::PlanUnitDirection(f.far2, f.end2)) <= 0.0)
        return false;
    f.toward = WZVector3(-f.along.y, f.along.x, 0.0);
    // With along (1, 0) and end2 - end1 = (3, -4) the offset is -4, so toward turns to (0, -1) and
    // halfOffset becomes 2.
    const double offset = WZVector3::Dot(f.end2 - f.end1, f.toward);
    if (offset < 0.0)
        f.toward = f.toward * -1.0;
    f.halfOffset = std::fabs(offset) / 2.0;
    f.middle = Flat((f.end1 + f.end2) * 0.5);
    // Straights in one line need no reverse curve and would leave no width to build it in.
    return f.halfOffset > 1e-6;
}

// The reverse curve's pieces besides the tool's arc, in the order of travel.
std::vector<WZObject*> ReversePieces()
{
    // The pointers are borrowed and may be null until ReverseDrag has made the pieces.
    ConnectionState& s = TheConnection();
    return {Scratch(2), s.innerSpiral[0].get(), s.innerSpiral[1].get(), s.secondArc.get(), Scratch(3)};
}

// The halves of a reverse curve meet in the middle between the picked ends. The pointer's point on
// the nearer straight is where the curve leaves it. (Fixed-radius families never get here: the tool
// refuses parallel straights for them.)
void ReverseDrag(WZCircle& arc, CDC* dc, const CDrawContext& view, WZLine& first, WZLine& second,
                 const WZVector3& mouse, COLORREF& colour)
{
    // The curve is point-symmetric about the frame's middle. One half is solved, the other is its
    // mirror image through that point, and easements then join the two arcs to the straights and
    // to each other.
    ConnectionState& s = TheConnection();
    const ReverseFrame& f = s.frame;
    IDocumentModel* doc = arc.GetDocument();
    // The pieces are drawn once more in the colour of the last drag, before their shapes change.
    // In the first drag some of them do not exist yet.
    for (WZObject* piece : ReversePieces()) {
        if (dc != nullptr && piece != nullptr && piece->IsFeedbackDrawn())
            piece->DrawFeedback(view, s.reverseColour, dc);
    }
    for (int i = 0; i < 2; ++i) {
        WZLine& straight = i == 0 ? first : second;
        FlatCopyInScratch(i, straight);
        MakeSpiral(arc, 2 + i, &straight);
        if (s.innerSpiral[i] == nullptr)
            s.innerSpiral[i].reset(NewSpiral(arc, &straight));
    }
    if (s.secondArc == nullptr) {
        // Made once from the tool's arc and reused for the following drags; the release takes it
        // over.
        s.secondArc.reset(static_cast<WZCircle*>(arc.CreateSame()));
        if (doc != nullptr)
            doc->AssignObjectNumber(s.secondArc.get(), FALSE, nullptr);
    }
    const WZVector3 onFirst = NearestOn(first, mouse);
    const WZVector3 onSecond = NearestOn(second, mouse);
    // The signed distance along the track between the pointer's foot and the middle, taken on
    // whichever straight is nearer. It turns negative when the pointer passes the middle, so the
    // call below raises it to a tiny positive length.
    const double span = PlanDistance(onFirst, mouse) < PlanDistance(onSecond, mouse)
                            ? WZVector3::Dot(f.middle - onFirst, f.along)
                            : WZVector3::Dot(onSecond - f.middle, f.along);
    const ReverseHalf half = ReverseHalfThrough(arc, std::max(span, 1e-6 * f.halfOffset), f.halfOffset);
    // The half's coordinates count from its start: x along the track, y towards the other
    // straight. With the middle at (5, 1), along (1, 0), toward (0, 1) and end (4, 1), the curve
    // starts at (1, 0) and, mirrored through the middle, finishes at (9, 2).
    const WZVector3 start = f.middle - f.along * half.end.x - f.toward * half.end.y;
    const WZVector3 finish = f.middle * 2.0 - start;
    auto* copy1 = static_cast<WZLine*>(Scratch(0));
    auto* copy2 = static_cast<WZLine*>(Scratch(1));
    copy1->SetStartPoint(Flat(f.far1));
    copy1->SetEndPoint(start);
    copy2->SetStartPoint(Flat(f.far2));
    copy2->SetEndPoint(finish);
    // A straight keeps a piece if the curve leaves it before its far end. With far1 at x = 2 and a
    // start at x = 1 the difference is -1, so nothing is left; the drag warns and the release
    // refuses.
    s.keeps[0] = WZVector3::Dot(start - Flat(f.far1), f.along) > 1e-9;
    s.keeps[1] = WZVector3::Dot(Flat(f.far2) - finish, f.along) > 1e-9;
    WZCircle& second2 = *s.secondArc;
    arc.mArcCenter = start + f.along * half.centre.x + f.toward * half.centre.y;
    second2.mArcCenter = f.middle * 2.0 - arc.mArcCenter;
    arc.mArcRadius = second2.mArcRadius = half.radius;
    // Each easement in the middle leaves the common tangent there for its own arc.
    const WZVector3 tangent = f.along * std::cos(half.turn) + f.toward * std::sin(half.turn);
    // Two short lines that run into the middle from opposite sides along the common tangent. They
    // exist to give the inner easements a straight to leave from and never reach the document.
    WZLine intoFirst(f.middle + tangent, f.middle, doc);
    WZLine intoSecond(f.middle - tangent, f.middle, doc);
    // Fits one easement to a full circle; its partner at the same arc starts again from the full
    // circle. That is why both easements of an arc are fitted before SpanBetweenSpirals cuts it to
    // its real span.
    const auto fit = [&](WZObject* spiral, WZCircle& onto, WZLine& from) {
        onto.mStartAngle = onto.mEndAngle = 0.0;
        onto.Flatten();
        spiral->Flatten();
        static_cast<WZSpiral*>(spiral)->FitBetweenLineAndArc(onto, from, half.easement);
    };
    fit(Scratch(2), arc, *copy1);
    fit(s.innerSpiral[0].get(), arc, intoFirst);
    SpanBetweenSpirals(arc, *SpiralAt(2), *s.innerSpiral[0]);
    fit(s.innerSpiral[1].get(), second2, intoSecond);
    fit(Scratch(3), second2, *copy2);
    SpanBetweenSpirals(second2, *s.innerSpiral[1], *SpiralAt(3));
    CObList list;
    list.AddTail(copy1);
    list.AddTail(Scratch(2));
    list.AddTail(&arc);
    for (WZObject* piece : {static_cast<WZObject*>(s.innerSpiral[0].get()), static_cast<WZObject*>(s.innerSpiral[1].get()),
                            static_cast<WZObject*>(&second2), Scratch(3), static_cast<WZObject*>(copy2)})
        list.AddTail(piece);
    WZTrackPath path;
    path.InitFromList(list);
    path.SetEvenGrade();
    const WZLayer* layer = doc != nullptr ? doc->mCurrentLayer : nullptr;
    if (!s.keeps[0] || !s.keeps[1] || (layer != nullptr && layer->mMinRadius > half.radius))
        colour = kWarningColour;
    // Remembered for the next drag, which has to redraw these pieces in the colour they have now.
    s.reverseColour = colour;
    for (WZObject* piece : ReversePieces()) {
        piece->RefreshPlanBounds();
        if (dc != nullptr) {
            piece->DrawFeedback(view, colour, dc);
            piece->SetFeedbackDrawn(TRUE);
        }
    }
    if (doc != nullptr)
        doc->SetCurrentObject(SpiralAt(2), 3);
}

// The reverse curve replaces both straights by their copies up to it; a straight it would leave
// behind its far end refuses the connection.
int ReleaseReverse(WZCircle& arc, UINT flags)
{
    ConnectionState& s = TheConnection();
    CircleCreation& c = TheCircleCreation();
    IDocumentModel* doc = arc.GetDocument();
    // Ownership of all the pieces moves here first, so every early return below frees them and
    // leaves the scratch slots empty.
    std::unique_ptr<WZObject> copy1(std::exchange(Scratch(0), nullptr));
    std::unique_ptr<WZObject> copy2(std::exchange(Scratch(1), nullptr));
    std::unique_ptr<WZObject> pieces[] = {std::unique_ptr<WZObject>(std::exchange(Scratch(2), nullptr)),
                                          std::move(s.innerSpiral[0]), std::move(s.innerSpiral[1]),
                                          std::move(s.secondArc), std::unique_ptr<WZObject>(std::exchange(Scratch(3), nullptr))};
    // Pieces are missing when no drag has built the curve. The arc is then dropped without a
    // message, and 0 is returned.
    if (copy1 == nullptr || copy2 == nullptr || std::ranges::any_of(pieces, [](const auto& p) { return p == nullptr; })) {
        Drop(arc);
        return 0;
    }
    for (int i = 0; i < 2; ++i) {
        if (!s.keeps[i]) {
            const WORD continuation = i == 0 ? kFirstIsContinuation : kSecondIsContinuation;
            return Refuse(arc, flags, (arc.mFlags2 & continuation) ? kErrInsideTurnout : kErrReversesObject);
        }
    }
    // The list borrows the pieces, so the heights must be set before they are released to the
    // document. They run from the far end of the first straight to that of the second, which keep
    // their own elevations.
    CObList list;
    list.AddTail(copy1.get());
    list.AddTail(pieces[0].get());
    list.AddTail(&arc);
    for (int i = 1; i < 5; ++i)
        list.AddTail(pieces[i].get());
    list.AddTail(copy2.get());
    WZTrackPath path;
    path.InitFromList(list);
    path.SetElevations(s.frame.far1.z, s.frame.far2.z);
    for (auto& piece : pieces)
        AddPiece(doc, piece.release());
    ReplaceStraight(doc, c.firstPicked, copy1.release(), (arc.mFlags2 & kFirstIsContinuation) != 0);
    ReplaceStraight(doc, c.secondPicked, copy2.release(), (arc.mFlags2 & kSecondIsContinuation) != 0);
    // The picks have been replaced, so they are cleared before the clean-up in ConnectionRelease.
    c.firstPicked = c.secondPicked = nullptr;
    return 0;
}

void DragBetweenStraights(WZCircle& arc, const CDrawContext& view, CDC* dc, const WZVector3& mouse, bool shift,
                          COLORREF& colour)
{
    ConnectionState& s = TheConnection();
    CircleCreation& c = TheCircleCreation();
    WZLine* first = AsLine(c.firstPicked);
    WZLine* second = AsLine(c.secondPicked);
    if (s.reverse) {
        ReverseDrag(arc, dc, view, *first, *second, mouse, colour);
        return;
    }
    const WZVector3 x1 = NearestOn(*first, mouse);
    const WZVector3 x2 = NearestOn(*second, mouse);
    const bool firstNear = PlanDistance(x1, mouse) < PlanDistance(x2, mouse);
    // The rim is the pointer's foot on the nearer straight; near a turnout the next call can move
    // it to the other one.
    s.rim = firstNear ? x1 : x2;
    WZLine* nearStraight = NearStraightByTurnout(arc, first, second, firstNear ? first : second, mouse, s.rim);
    WZLine* other = nearStraight == first ? second : first;
    s.nearStraight = nearStraight;
    WZLine normal(arc.GetDocument());
    // A circle touches the straight at the rim if its centre lies on the perpendicular there.
    // Taking that centre on the bisector makes it equally far from the other straight, so it
    // touches both.
    normal.SetPerpendicularThrough(nearStraight, s.rim);
    WZVector3 centre = s.rim;
    // Without a crossing there is no centre, and the arc stays as the last drag left it.
    if (normal.Intersect(centre, s.bisector.get(), FALSE) != 0)
        return;
    arc.mArcCenter = WZVector3(centre.x, centre.y, arc.mArcCenter.z);
    arc.mArcRadius = PlanDistance(s.rim, centre);
    c.pressPoint = s.rim;
    const BOOL side = SideBit(arc);
    const bool toggle = (arc.mFlags2 & WZCircle::kToggleRequest) != 0;
    if (IsEasementFamily(s.family)) {
        EasementDrag(arc, dc, view, *first, *second, mouse, shift, colour);
        return;
    }
    if (s.family == kConnectFixed || s.family == kConnectLadder) {
        // The ladder keeps the radius the mouse gives; both put the centre on the bisector.
        const double radius =
            s.family == kConnectFixed ? ConnectionSettingsOf(arc.GetDocument()).fixedRadius : arc.mArcRadius;
        arc.mArcRadius = radius;
        const double q = s.bisector->GetHeading();
        const double sine = std::sin(std::fabs(nearStraight->GetHeading() - q));
        // The distance from the corner to the centre along the bisector. A radius of 1 and an
        // angle of 30 degrees between straight and bisector give 2. For a sine near zero the
        // centre falls back to the corner instead of going far off.
        const double t = std::fabs(sine) > 1e-7 ? std::fabs(radius / sine) : 0.0;
        const WZVector3 plus(s.corner.x + t * std::cos(q), s.corner.y + t * std::sin(q), arc.mArcCenter.z);
        const WZVector3 minus(s.corner.x - t * std::cos(q), s.corner.y - t * std::sin(q), arc.mArcCenter.z);
        // Both sides of the corner offer such a centre, and the pointer picks the nearer one.
        arc.mArcCenter = WZVector3::PlanDistanceSq(plus, mouse) < WZVector3::PlanDistanceSq(minus, mouse) ? plus : minus;
        arc.TrimEndToObject(first, s.corner, side);
        arc.TrimEndToObject(second, s.corner, side);
    } else {
        arc.TrimEndToObject(nearStraight, s.corner, side);
        arc.TrimEndToObject(other, s.corner, side);
    }
    // On a toggle request the near straight's end is trimmed once more after both ends have been
    // set.
    if (toggle)
        arc.TrimEndToObject(nearStraight, s.corner, side);
    const WZLayer* layer = arc.GetDocument() != nullptr ? arc.GetDocument()->mCurrentLayer : nullptr;
    // If the arc's farthest point is farther from the corner than a straight's far end, the curve
    // reaches past that straight.
    const double arcReach = WZVector3::Distance(s.corner, arc.FarthestVertex(s.corner));
    if ((layer != nullptr && layer->mMinRadius > arc.mArcRadius) ||
        WZVector3::Distance(s.corner, first->FarthestVertex(s.corner)) < arcReach ||
        WZVector3::Distance(s.corner, second->FarthestVertex(s.corner)) < arcReach)
        colour = kWarningColour;
}

// Heights of a direct connection: the joins take the grade from the first straight's far end to the
// second's in proportion to the plan lengths.
void GradeDirect(WZCircle& arc, WZLine& c1, WZLine& c2, const WZObject& first, const WZObject& second)
{
    const ConnectionState& s = TheConnection();
    const double l1 = c1.Length2D();
    const double ln = arc.Length2D();
    const double l2 = c2.Length2D();
    const double total = l1 + ln + l2;
    // Without any length there is nothing to divide by, and the heights stay as they are.
    if (!(total > 0.0))
        return;
    const double z1 = first.FarthestVertex(s.corner).z;
    const double z2 = second.FarthestVertex(s.corner).z;
    // With plan lengths 2, 1 and 1 and heights from 0 to 0.4, the joins lie at 0.2 and 0.3.
    const double joinA = z1 + (z2 - z1) * l1 / total;
    const double joinB = z1 + (z2 - z1) * (l1 + ln) / total;
    WZVector3 centre;
    arc.GetMidPoint(centre);
    const WZVector3 endA = c1.NearestVertex(centre);
    const WZVector3 endB = c2.NearestVertex(centre);
    c1.SetElevationAtEnd(WZVector3(endA.x, endA.y, joinA));
    c2.SetElevationAtEnd(WZVector3(endB.x, endB.y, joinB));
    // The arc may run from either straight, so the end nearer to the first join takes its height
    // and the other end takes the second.
    const bool startAtA = WZVector3::PlanDistanceSq(arc.mStart, endA) <= WZVector3::PlanDistanceSq(arc.mEnd, endA);
    (startAtA ? arc.mStart : arc.mEnd).z = joinA;
    (startAtA ? arc.mEnd : arc.mStart).z = joinB;
    arc.mArcCenter.z = (joinA + joinB) / 2.0;
}

int ReleaseBetweenStraights(WZCircle& arc, UINT flags)
{
    ConnectionState& s = TheConnection();
    if (s.reverse)
        return ReleaseReverse(arc, flags);
    CircleCreation& c = TheCircleCreation();
    IDocumentModel* doc = arc.GetDocument();
    WZLine* first = AsLine(c.firstPicked);
    WZLine* second = AsLine(c.secondPicked);
    const BOOL side = SideBit(arc);
    // Both refusals mean that a straight would be reversed; for a continuation piece this shows as
    // a connection point inside the turnout.
    const auto refusal = [&](bool firstFails) {
        const bool continuation = (arc.mFlags2 & (firstFails ? kFirstIsContinuation : kSecondIsContinuation)) != 0;
        return continuation ? kErrInsideTurnout : kErrReversesObject;
    };
    std::unique_ptr<WZObject> copy1;
    std::unique_ptr<WZObject> copy2;
    std::unique_ptr<WZObject> spiral1;
    std::unique_ptr<WZObject> spiral2;
    // If the drag has not left all four scratch objects, an easement family goes through the
    // direct branch below.
    const bool easements = IsEasementFamily(s.family) && Scratch(0) != nullptr && Scratch(1) != nullptr &&
                           SpiralAt(2) != nullptr && SpiralAt(3) != nullptr;
    if (easements) {
        // Taken out of the slots so that a refusal frees them and the scratch clean-up does not
        // touch what goes into the document.
        copy1.reset(std::exchange(Scratch(0), nullptr));
        copy2.reset(std::exchange(Scratch(1), nullptr));
        spiral1.reset(std::exchange(Scratch(2), nullptr));
        spiral2.reset(std::exchange(Scratch(3), nullptr));
        if (Reverses(*first, *copy1, *spiral1, false, side, s.corner))
            return Refuse(arc, flags, refusal(true));
        if (Reverses(*second, *copy2, *spiral2, false, side, s.corner))
            return Refuse(arc, flags, refusal(false));
        CObList list;
        for (WZObject* piece : {copy1.get(), spiral1.get(), static_cast<WZObject*>(&arc), spiral2.get(), copy2.get()}) {
            piece->RefreshPlanBounds();
            list.AddTail(piece);
        }
        WZTrackPath path;
        path.InitFromList(list);
        // Done while all five pieces still exist, so a spline made from the spirals below starts
        // from graded ends.
        path.SetElevations(first->FarthestVertex(s.corner).z, second->FarthestVertex(s.corner).z);
        if (OneSplineForAll(s.family, *copy1, *copy2, s.corner)) {
            // One spline from straight to straight: the arc and the spirals go.
            WZSpline* spline = WZSpline::MakeQuinticBetween(*spiral1, spiral1->GetStartPoint(), copy1.get(),
                                                            spiral2->GetStartPoint(), copy2.get(), spiral1->GetNumber());
            if (spline != nullptr) {
                AddPiece(doc, spline);
                if (doc != nullptr)
                    doc->SelectObject(spline, TRUE, FALSE, TRUE);
                // Here it means that the arc is not needed: the spline covers the whole turn, and
                // the end of this function drops the arc.
                s.spiralsOnly = true;
            }
        } else {
            WZObject* ease1 = spiral1.release();
            WZObject* ease2 = spiral2.release();
            if (IsQuinticFamily(s.family)) {
                // Each spiral makes way for a quintic spline between the same ends.
                if (WZObject* spline = WZSpline::MakeQuinticConnection(ease1, copy1.get(), &arc))
                    ease1 = spline;
                if (WZObject* spline = WZSpline::MakeQuinticConnection(ease2, copy2.get(), &arc))
                    ease2 = spline;
            }
            AddPiece(doc, ease1);
            AddPiece(doc, ease2);
        }
    } else {
        auto* c1 = static_cast<WZLine*>(first->CreateSame());
        auto* c2 = static_cast<WZLine*>(second->CreateSame());
        copy1.reset(c1);
        copy2.reset(c2);
        // The copies are cut to the arc first, and the arc is then trimmed to the cut copies, so
        // both sides share their join points.
        c1->AimAtObject(&arc, s.corner, side);
        c2->AimAtObject(&arc, s.corner, side);
        arc.TrimEndToObject(c1, s.corner, side);
        arc.TrimEndToObject(c2, s.corner, side);
        if (Reverses(*first, *c1, arc, true, side, s.corner))
            return Refuse(arc, flags, refusal(true));
        if (Reverses(*second, *c2, arc, true, side, s.corner))
            return Refuse(arc, flags, refusal(false));
        GradeDirect(arc, *c1, *c2, *first, *second);
    }
    // In a ladder the first straight is the stem and must survive beside its copy. The second is
    // kept only when it came from a continuation piece.
    ReplaceStraight(doc, first, copy1.release(), s.family == kConnectLadder || (arc.mFlags2 & kFirstIsContinuation));
    ReplaceStraight(doc, second, copy2.release(), (arc.mFlags2 & kSecondIsContinuation) != 0);
    c.firstPicked = c.secondPicked = nullptr;
    if (s.spiralsOnly) {
        s.spiralsOnly = false;
        // Dropped last, because the heights and splines above still needed the arc.
        Drop(arc);
    }
    return 0;
}

// ------------------------------------------------------------------------------------------- straight to a point

void DragToPoint(WZCircle& arc, CDC* dc, const CDrawContext& view, const WZVector3& mouse, COLORREF& colour)
{
    ConnectionState& s = TheConnection();
    CircleCreation& c = TheCircleCreation();
    IDocumentModel* doc = arc.GetDocument();
    WZLine* straight = AsLine(c.firstPicked);
    const ConnectionSettings settings = ConnectionSettingsOf(doc);
    const WZLayer* layer = doc != nullptr ? doc->mCurrentLayer : nullptr;
    // A picked second object offers its start point. Otherwise the target follows the pointer, at
    // the layer's default elevation or at 0 without a layer.
    s.target = c.secondPicked != nullptr ? c.secondPicked->GetStartPoint()
                                         : WZVector3(mouse.x, mouse.y, layer != nullptr ? layer->mDefaultElevation : 0.0);
    const WZVector3 f = NearestOn(*straight, s.target);
    const double d = PlanDistance(f, s.target);
    WZVector3 arm = NearestOn(*straight, straight->GetThirdPoint());
    // If the pick lies right at the target's foot it gives no direction, and the farther end of
    // the straight is used instead.
    if (PlanDistance(arm, f) < 1e-12)
        arm = straight->FarthestVertex(f);
    const double a = std::atan2(arm.y - f.y, arm.x - f.x);
    const WZVector3 dir(std::cos(a), std::sin(a), 0.0);
    s.corner = f + dir * 10000.0;
    double radius = arc.mArcRadius;
    double shift = 0.0;
    // The pointer's distance from the foot widens the curve by its square: with d = 0.4 and the
    // pointer 0.3 from the foot, the radius is 0.2 + 0.09 = 0.29.
    const double open = 0.5 * d + WZVector3::PlanDistanceSq(mouse, f);
    switch (s.family) {
    case kConnectDirect: radius = open; break;
    case kConnectEasements:
    case kConnectQuintic:
    case kConnectQuinticSingle: radius = open; break;
    case kConnectFixed:
    case kConnectFixedEasements:
    case kConnectQuinticFixed: radius = settings.fixedRadius; break;
    default: break;
    }
    // A circle touching the straight reaches at most twice its radius away from it, so a target at
    // distance d needs at least d / 2.
    radius = std::max(radius, 0.5 * d);
    // Sets the arc's radius as a side effect, because the easement functions are asked through the
    // arc. Families without easements get no shift.
    const auto shiftFor = [&](double r) {
        arc.mArcRadius = r;
        return IsEasementFamily(s.family) ? arc.GetEasementShift(arc.LimitEasementLength(r * settings.maxFactor)) : 0.0;
    };
    shift = shiftFor(radius);
    // The rim point slides along the straight until the arc passes through the target.
    double offset = radius;
    // Walks towards the foot and turns back with half the step whenever the error grows. From
    // radius 1 the offsets are 1, 0.5 and 0; if 0 is worse than 0.5, the step becomes +0.25 and
    // 0.25 is tried next. The large first value of previous keeps the first pass from turning
    // back.
    double step = -0.5 * radius;
    double previous = 9999999.9;
    for (int i = 0; i < kMaxSearchSteps; ++i) {
        s.rim = NearestOn(*straight, f + dir * offset);
        WZVector3 n(-dir.y, dir.x, 0.0);
        // The centre has to lie on the target's side of the straight.
        if (WZVector3::Dot(s.target - s.rim, n) < 0.0)
            n = n * -1.0;
        arc.mArcCenter = WZVector3(s.rim.x + (radius + shift) * n.x, s.rim.y + (radius + shift) * n.y, s.rim.z);
        arc.mArcRadius = radius;
        const double signedError = PlanDistance(arc.mArcCenter, s.target) - radius;
        const double e = std::fabs(signedError);
        if (e > std::fabs(previous))
            step = -step / 2.0;
        previous = signedError;
        if (e <= 1e-6 || std::fabs(step) <= 1e-7)
            break;
        offset += step;
        // The rim may not slip past the foot to the other side, so a negative offset is replaced
        // by one step's length.
        if (offset < 0.0)
            offset = std::fabs(step);
    }
    c.pressPoint = s.rim;
    // The arc starts without span at the rim. The first trim joins it to the straight and the
    // second opens it up to the target.
    arc.mStartAngle = arc.mEndAngle = std::atan2(s.rim.y - arc.mArcCenter.y, s.rim.x - arc.mArcCenter.x);
    WZPoint point(doc);
    point.mStart = point.mEnd = s.target;
    arc.TrimEndToObject(straight, s.corner, FALSE);
    arc.TrimEndToObject(c.secondPicked != nullptr ? c.secondPicked : &point, s.rim, TRUE);
    if (layer != nullptr && layer->mMinRadius > arc.mArcRadius)
        colour = kWarningColour;
}

int ReleaseToPoint(WZCircle& arc, UINT flags)
{
    ConnectionState& s = TheConnection();
    CircleCreation& c = TheCircleCreation();
    IDocumentModel* doc = arc.GetDocument();
    WZLine* straight = AsLine(c.firstPicked);
    std::unique_ptr<WZLine> c1(static_cast<WZLine*>(straight->CreateSame()));
    c1->AimAtObject(&arc, s.corner, FALSE);
    // The rim found by the drag is handed to Reverses as the joining end, so that it need not be
    // derived from the arc.
    const WZVector3 rim = s.rim;
    const int refusal = (arc.mFlags2 & kFirstIsContinuation) ? kErrInsideTurnout : kErrReversesObject;
    if (Reverses(*straight, *c1, arc, true, FALSE, s.corner, &rim))
        return Refuse(arc, flags, refusal);
    WZLine* kept = c1.release();
    // The straight is exchanged before the arc is trimmed again, and the arc then meets the copy
    // that stays in the plan.
    ReplaceStraight(doc, straight, kept, (arc.mFlags2 & kFirstIsContinuation) != 0);
    c.firstPicked = nullptr;
    WZPoint point(doc);
    point.mStart = point.mEnd = s.target;
    arc.TrimEndToObject(kept, s.corner, FALSE);
    arc.TrimEndToObject(c.secondPicked != nullptr ? c.secondPicked : &point, rim, TRUE);
    if (IsEasementFamily(s.family)) {
        MakeSpiral(arc, 2, kept);
        std::unique_ptr<WZObject> spiral(std::exchange(Scratch(2), nullptr));
        // The same factor and limit as in the drag, which already moved the arc off the straight
        // by the matching shift; another length here would not fit that gap.
        const double length = arc.LimitEasementLength(ConnectionSettingsOf(doc).maxFactor * arc.mArcRadius);
        static_cast<WZSpiral*>(spiral.get())->FitBetweenLineAndArc(arc, *kept, length);
        AddPiece(doc, spiral.release());
    }
    return 0;
}

// Parallel straights meet at a corner far along them, put on one side by the bisector alone: a U-turn
// belongs at the ends the user presses by.
void TurnCornerTowardsPress(const WZLine& first, const WZLine& second, const WZVector3& p)
{
    ConnectionState& s = TheConnection();
    const WZVector3 from = s.bisector->GetStartPoint();
    const WZVector3 away = s.corner - from;
    const WZVector3 middle = (first.GetStartPoint() + first.GetEndPoint() + second.GetStartPoint() + second.GetEndPoint()) * 0.25;
    // The press is compared with the mean of the four ends. With that mean and the bisector's
    // start at (0, 0) and the corner at (100, 0), a press at (-5, 1) gives -500, so the corner
    // moves to (-100, 0).
    if ((p.x - middle.x) * away.x + (p.y - middle.y) * away.y < 0.0)
        s.corner = from - away;
}

} // namespace

bool IsConnectionMethod(int method)
{
    return method == kConnectMethod || method == kConnectFromObjectMethod;
}

int CurrentConnectionFamily(const IDocumentModel* doc)
{
    // Without a document the code 0 goes through the same switch. Codes not listed there come out
    // as a direct connection.
    const int family = doc != nullptr ? doc->Services().CurrentEntryMethod(*doc) : 0;
    switch (family) {
    case kConnectEasements:
    case kConnectFixed:
    case kConnectFixedEasements:
    case kConnectLadder:
    case kConnectQuintic:
    case kConnectQuinticFixed:
    case kConnectQuinticSingle: return family;
    default: return kConnectDirect;
    }
}

// Settles what the following drags work on: the family, the straights, and the corner and bisector
// or the reverse frame. The arc gets no radius until the first drag.
void ConnectionPress(WZCircle& arc, const CDrawContext& view, int method, const WZVector3& p)
{
    ConnectionState& s = TheConnection();
    CircleCreation& c = TheCircleCreation();
    s.family = CurrentConnectionFamily(arc.GetDocument());
    s.spiralsOnly = false;
    s.nearStraight = nullptr;
    // Must come before the picks are read as lines, since it turns a turnout pick into a straight.
    if (method == kConnectMethod)
        ReplaceTurnouts(arc, p);
    WZLine* first = AsLine(c.firstPicked);
    WZLine* second = AsLine(c.secondPicked);
    s.betweenStraights = method == kConnectMethod && first != nullptr && second != nullptr;
    // Clears the reverse flag and its pieces, so it has to run before the flag is decided anew.
    ForgetReverse();
    s.reverse = s.betweenStraights && IsEasementFamily(s.family) && ReverseFrameOf(*first, *second, s.frame);
    if (s.betweenStraights) {
        s.bisector = std::make_unique<WZLine>(arc.GetDocument());
        // Parallel straights give no true crossing, and the corner's side must then be chosen from
        // the press.
        if (s.bisector->SetToBisector(first, second, FALSE, &s.corner) == qvx::kErrNotFound)
            TurnCornerTowardsPress(*first, *second, p);
        WZVector3 r = NearestOn(*first, NearestOn(*s.bisector, p));
        if (s.fromTurnout)
            r = AwayFromTurnout(arc, *first, *second, p, r);
        s.bisector->SetMidPoint(r);
        s.bisector->RefreshPlanBounds();
        c.anchor = s.corner;
        KeepTurnoutRuleWhileItReaches(arc);
    } else if (first != nullptr) {
        const WZVector3 q = NearestOn(*first, p);
        arc.mArcCenter = arc.mStart = q;
    }
    c.pressPoint = arc.mArcCenter;
    arc.mArcRadius = 0.0;
}

void ConnectionDrag(WZCircle& arc, const CDrawContext& view, CDC* dc, UINT flags, const WZVector3& mouse,
                    COLORREF& colour)
{
    const CircleCreation& c = TheCircleCreation();
    if (AsLine(c.firstPicked) == nullptr)
        return;
    // Holding Shift during the drag asks for easements alone, without an arc between them.
    if (TheConnection().betweenStraights)
        DragBetweenStraights(arc, view, dc, mouse, (flags & MK_SHIFT) != 0, colour);
    else
        DragToPoint(arc, dc, view, mouse, colour);
}

int ConnectionRelease(WZCircle& arc, const CDrawContext& view, UINT flags)
{
    CircleCreation& c = TheCircleCreation();
    // Without a first straight nothing can be joined. The bisector and the continuation pieces are
    // still given up, so that they do not outlive the attempt.
    if (AsLine(c.firstPicked) == nullptr) {
        TheConnection().bisector.reset();
        ForgetContinuations();
        Drop(arc);
        return 0;
    }
    const int result = TheConnection().betweenStraights ? ReleaseBetweenStraights(arc, flags) : ReleaseToPoint(arc, flags);
    IDocumentModel* doc = arc.GetDocument();
    const WZLayer* layer = doc != nullptr ? doc->mCurrentLayer : nullptr;
    // This is a notice after the fact: the connection is already in the document and the result
    // stays 0. It appears only for layers with mFlagBit31 set and not in a quiet release.
    if (result == 0 && !(flags & kQuietRelease) && layer != nullptr && layer->mFlagBit31 != 0 &&
        layer->mMinRadius > arc.mArcRadius) {
        EnsureConnectionStrings();
        doc->Services().MessageBoxOf(static_cast<UINT>(kErrBelowMinimumRadius), MB_OK);
    }
    // Runs for refused connections as well, so the next press finds no scratch objects, pieces or
    // reverse curve from this one.
    WZCircle::FreeDragScratchObjects();
    TheConnection().bisector.reset();
    TheConnection().nearStraight = nullptr;
    ForgetContinuations();
    ForgetReverse();
    if (doc != nullptr)
        doc->SetCurrentObject(&arc, 72);
    return result;
}

} // namespace qvx::track
