// Tilting a group about one of its lines or polygon edges: move the line's start to the origin, turn
// the line onto the x axis, roll about x, turn back and move back.

#include "objects/EditInterfaces.h"
#include "objects/WZGroup.h"

#include "foundation/ErrorCodes.h"

#include <cmath>

namespace {

constexpr int kNotALine = 5109;
constexpr int kUseOriginalLine = 5110;
// Compared with a squared length: 1e-16 corresponds to a plan length of 1e-8.
constexpr double kVerticalPlanLengthSq = 1e-16;
constexpr double kNoSegmentDistance = 9999999999999.0;

// Holds copies of the end points, so a line read before the group moves keeps its old position.
struct TiltLine {
    WZVector3 start;
    WZVector3 end;
};

bool IsPlanVertical(const TiltLine& line)
{
    return WZVector3::PlanDistanceSq(line.end, line.start) < kVerticalPlanLengthSq;
}

double Heading(const TiltLine& line)
{
    return std::atan2(line.end.y - line.start.y, line.end.x - line.start.x);
}

// The result lies between -pi/2 and pi/2 because the plan length is never negative. A rise of 1
// over a plan length of 1 gives pi/4.
double Pitch(const TiltLine& line)
{
    return std::atan2(line.end.z - line.start.z, std::sqrt(WZVector3::PlanDistanceSq(line.end, line.start)));
}

IProgramServices& ProgramServicesOf(const IDocumentModel* doc)
{
    return doc != nullptr ? doc->Services() : NullServices();
}

int Ask(const IDocumentModel* doc, UINT id, UINT type)
{
    // Both texts are registered when the requested one is absent, so the box has a text to show.
    if (!StringTable::Contains(id)) {
        StringTable::Set({{kNotALine, "Please select a line in the group to be tilted.\nThe selected object was not a line."},
                          {kUseOriginalLine, "You have selected a different line for tilting this group.\nDo you wish "
                                             "to tilt using the original line instead?"}});
    }
    return ProgramServicesOf(doc).MessageBoxOf(id, type);
}

double RollOf(const WZObject& reference)
{
    // Measures the turn about the x axis from +y towards +z, so it tells the roll only while the
    // tilt line lies on that axis. A start point with y = 1 and z = 1 gives pi/4.
    const WZVector3& p = reference.GetStartPoint();
    return std::atan2(p.z, p.y);
}

// The segment reached by advancing n times from the first, or the last one when the walk ends.
bool WalkToSegment(const qvx::IPolygonEdges& edges, int n, TiltLine& out)
{
    const int count = edges.SegmentCount();
    if (count <= 0)
        return false;
    // Out-of-range values are clamped: with 4 segments, n = 7 gives 3 and n = -2 gives 0.
    const int index = n < 0 ? 0 : (n < count ? n : count - 1);
    edges.GetSegment(index, out.start, out.end);
    return true;
}

// Squared plan distance of p to the segment as the edge search measures it.
double SegmentDistanceSq(const TiltLine& s, const WZVector3& p)
{
    const double ux = s.end.x - s.start.x, uy = s.end.y - s.start.y;
    const double dx = p.x - s.start.x, dy = p.y - s.start.y;
    const double uu = ux * ux + uy * uy;
    const double dd = dx * dx + dy * dy;
    if (uu < 1e-15)
        return dd;
    const double t = (dx * ux + dy * uy) / uu;
    if (t >= 0.0 && t <= 1.0) {
        // The foot of the perpendicular lies on the segment, so Pythagoras gives the distance. For
        // a segment from (0,0) to (4,0) and p at (1,2): uu = 16, dd = 5, du = 4, and 5 - 16/16 =
        // 4.
        const double du = dx * ux + dy * uy;
        const double d = dd - du * du / uu;
        // Rounding can push the difference just below 0 when p lies on the line.
        return d < 0.0 ? 0.0 : d;
    }
    const double toEnd = WZVector3::PlanDistanceSq(s.end, p);
    return dd < toEnd ? dd : toEnd;
}

// The first of the nearest edges to p; -1 when the polygon has none.
int NearestSegment(const qvx::IPolygonEdges& edges, const WZVector3& p)
{
    double best = kNoSegmentDistance;
    int found = -1;
    for (int i = 0; i < edges.SegmentCount(); ++i) {
        TiltLine s;
        edges.GetSegment(i, s.start, s.end);
        const double d = SegmentDistanceSq(s, p);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

} // namespace

int WZGroup::TiltAboutLine(double angle, WZObject* line)
{
    if (line == nullptr || line->GetKind() != qvx::kKindLine) {
        Ask(mDoc, kNotALine, MB_OK);
        return qvx::kErrInvalidArgument;
    }
    const TiltLine before{line->GetStartPoint(), line->GetEndPoint()};
    const bool vertical = IsPlanVertical(before);
    const WZVector3 offset = before.start;
    const WZVector3 origin;
    Translate(offset * -1.0);
    RefreshPlanBounds();
    // The line must belong to this group: its points are read again here and must have moved with
    // it, so that the line now starts at the origin.
    const TiltLine moved{line->GetStartPoint(), line->GetEndPoint()};
    const double h = Heading(moved);
    // Both angles can be taken before the first turn, since a turn about z changes neither the
    // rise nor the plan length.
    const double p = Pitch(moved);
    // A vertical line has no usable heading, as atan2 would work on differences close to 0. The
    // pitch turn alone lays it on the x axis.
    if (!vertical)
        RotateZByAngle(-h, origin);
    RotateYByAngle(-p, origin);
    RefreshPlanBounds();
    RotateXByAngle(angle, origin);
    // The steps are undone in reverse order: pitch, heading, then the move. In another order the
    // group would not come back to its place even for an angle of 0.
    RotateYByAngle(p, origin);
    RefreshPlanBounds();
    if (!vertical)
        RotateZByAngle(h, origin);
    Translate(offset);
    RefreshPlanBounds();
    return 0;
}

int WZGroup::TiltAboutPickedLine(double angle, const WZVector3& p, const WZObject* reference, double* rollAfter,
                                 double* rollBefore)
{
    // When this is false, the remembered line does not replace the picked object and its number is
    // not updated at the end.
    const bool remembers = !GetReflectsWater();
    WZObject* object = HitTest(p, nullptr, FALSE);
    if (object == nullptr && GetTiltLineNumber() == 0)
        return qvx::kErrInvalidArgument;
    if (remembers && GetTiltLineNumber() != 0) {
        // The remembered object takes precedence over the one under p. If its number is not found,
        // the picked object stays, which may be null and is checked next.
        if (WZObject* remembered = FindByNumber(GetTiltLineNumber()))
            object = remembered;
    }
    if (object == nullptr)
        return qvx::kErrInvalidArgument;

    const auto* edges = object->GetKind() == qvx::kKindPolygon ? dynamic_cast<const qvx::IPolygonEdges*>(object)
                                                                : nullptr;
    TiltLine line;
    if (object->GetKind() == qvx::kKindPolygon) {
        if (edges == nullptr)
            return qvx::kErrInvalidArgument;
        // A tilt segment of 0 starts the nearest-edge search from p; for other values the stored
        // index is used and p has no say in the edge.
        if (GetTiltSegment() == 0) {
            const int nearest = NearestSegment(*edges, p);
            if (nearest < 0)
                return qvx::kErrInvalidArgument;
            mEndLink = nearest;
        }
        if (!WalkToSegment(*edges, GetTiltSegment(), line))
            return qvx::kErrInvalidArgument;
    } else if (object->GetKind() == qvx::kKindLine) {
        line = {object->GetStartPoint(), object->GetEndPoint()};
    } else {
        Ask(mDoc, kNotALine, MB_OK);
        return qvx::kErrInvalidArgument;
    }

    if (remembers && GetTiltLineNumber() != 0 && GetTiltLineNumber() != object->GetNumber() &&
        Ask(mDoc, kUseOriginalLine, MB_YESNO) == IDYES) {
        for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
            auto* member = static_cast<WZObject*>(mMembers.GetNext(pos));
            if (member->GetNumber() != GetTiltLineNumber())
                continue;
            object = member;
            if (edges == nullptr || object->GetKind() == qvx::kKindLine)
                line = {object->GetStartPoint(), object->GetEndPoint()};
            break;
        }
    }
    // Written after the last error return, so a rejected pick does not change the remembered
    // number.
    if (remembers)
        mStartLink = object->GetNumber();

    const bool vertical = IsPlanVertical(line);
    const WZVector3 offset = line.start;
    const WZVector3 origin;
    Translate(offset * -1.0);
    RefreshPlanBounds();
    // The line as it lies after the move: the same vector from the origin.
    const TiltLine moved{origin, line.end - line.start};
    const double h = Heading(moved);
    const double pitch = Pitch(moved);
    if (!vertical)
        RotateZByAngle(-h, origin);
    RotateYByAngle(-pitch, origin);
    RefreshPlanBounds();
    // Read while the line lies on the x axis and before the roll, the only stage where RollOf can
    // give the starting value. Without a reference the caller gets the tilt angle itself. The
    // reference has to turn with the group for the two readings to show the roll.
    if (rollBefore != nullptr)
        *rollBefore = reference != nullptr ? RollOf(*reference) : angle;
    RotateXByAngle(angle, origin);
    // Without a reference, rollAfter is left untouched, so the caller should set it beforehand.
    if (rollAfter != nullptr && reference != nullptr)
        *rollAfter = RollOf(*reference);
    RotateYByAngle(pitch, origin);
    RefreshPlanBounds();
    if (!vertical)
        RotateZByAngle(h, origin);
    Translate(offset);
    RefreshPlanBounds();
    return 0;
}
