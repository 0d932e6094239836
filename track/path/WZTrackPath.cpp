/*
 * Chains track pieces into one path and converts between points, distances and fractions of its
 * length. Building goes through Reset, Reserve and Append, after which UpdateEnds finds the two
 * free ends; Build also marks exit ends at the joints and spreads an even grade. Fraction queries
 * use PieceAtFraction, nearest-piece queries use NearestPiece, and FractionOnPiece turns a nearest
 * piece back into a fraction. They share the stored segment lengths and their total, and
 * RunsBackwards tells them which way a piece is travelled, so the exit marks must be set before
 * such a query.
 */
#include "track/path/WZTrackPath.h"

#include "objects/DrawContext.h"
#include "platform/core/CObList.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Both limits are squared plan distances: 1e-16 means 1e-8 units for a joint and 1e-14 means 1e-7
// units for a free end.
constexpr double kJointSq = 1e-16;   // two end points coincide
constexpr double kFreeEndSq = 1e-14; // a point lies at a free end of the chain
constexpr double kNoBest = 9999999999.9;

bool Meet(const WZVector3& a, const WZVector3& b)
{
    return WZVector3::PlanDistanceSq(a, b) < kJointSq;
}

bool AtFreeEnd(const WZVector3& a, const WZVector3& b)
{
    return WZVector3::PlanDistanceSq(a, b) < kFreeEndSq;
}

// The cast is unchecked, so the lists given to this class must hold WZObject members.
WZObject* PieceOf(CObject* member)
{
    return static_cast<WZObject*>(member);
}

// The view direction of the piece's document (the plan without one).
int ViewDirectionOf(const WZObject& piece)
{
    const IDocumentModel* doc = piece.GetDocument();
    return doc != nullptr ? doc->PlanContext().mViewDirection : 2;
}

// Squared distance from the sphere centre to p, in the plane of the view direction.
double ProjectedDistanceSq(const WZObject& piece, const WZVector3& p)
{
    const WZVector3 d = p - piece.mCenter;
    // The coordinate along the view is dropped: x for 0 and 3, z for 2 and 5, y otherwise.
    switch (ViewDirectionOf(piece)) {
    case 0:
    case 3:
        return d.y * d.y + d.z * d.z;
    case 2:
    case 5:
        return d.x * d.x + d.y * d.y;
    default:
        return d.x * d.x + d.z * d.z;
    }
}

// 1 when p lies nearer the piece's end point than its start point, else 0.
int NearerEnd(const WZObject& piece, const WZVector3& p)
{
    return WZVector3::PlanDistanceSq(p, piece.GetEndPoint()) < WZVector3::PlanDistanceSq(p, piece.GetStartPoint()) ? 1 : 0;
}

// A NaN component fails its comparison too, so it is refused just like one of 1e10 or more.
bool ReferenceUsable(const WZVector3& v)
{
    constexpr double kLimit = 1e10;
    return std::fabs(v.x) < kLimit && std::fabs(v.y) < kLimit && std::fabs(v.z) < kLimit;
}

} // namespace

WZTrackPath::~WZTrackPath()
{
    if (mOwnsSegments)
        Clear();
}

WZTrackPath& WZTrackPath::InitFromList(const CObList& list)
{
    // The reset must come before ownership is dropped, or pieces owned until now would not be
    // deleted. The new pieces are borrowed from the list, so the second reset inside BuildFromList
    // deletes nothing. The ends are cleared here because an empty list returns before UpdateEnds.
    Reset(true);
    mStartPoint = mEndPoint = WZVector3();
    mOwnsSegments = false;
    BuildFromList(list);
    return *this;
}

void WZTrackPath::Clear()
{
    if (mOwnsSegments) {
        while (mCount > 0) {
            --mCount;
            delete mSegments[mCount];
            mSegments[mCount] = nullptr;
        }
    }
    mCount = 0;
    mLength3D = mLength2D = 0.0;
}

// With deletePieces false, owned pointers are forgotten without being deleted, so the caller must
// hold the pieces elsewhere. The ends and the ownership flag are kept.
void WZTrackPath::Reset(bool deletePieces)
{
    if (mOwnsSegments && deletePieces)
        Clear();
    mLength3D = mLength2D = 0.0;
    mStatus = 0;
    mCount = 0;
    mMinRadius = kNoRadius;
    mSegments.reset();
    mSegmentLengths.reset();
    mCapacity = 0;
}

// Drops the old arrays without deleting the pieces in them; owned pieces have to be released by
// Reset first. A count of zero or less succeeds with no arrays.
int WZTrackPath::Reserve(int n)
{
    mSegments.reset();
    mSegmentLengths.reset();
    mCapacity = 0;
    mCount = 0;
    mLength3D = mLength2D = 0.0;
    if (n <= 0)
        return 0;
    mSegments.reset(new (std::nothrow) WZObject*[n]);
    mSegmentLengths.reset(new (std::nothrow) double[n]);
    // Both arrays exist or neither does, so a failed allocation cannot leave pieces without
    // lengths.
    if (!mSegments || !mSegmentLengths) {
        mSegments.reset();
        mSegmentLengths.reset();
        return qvx::kErrNoMemory;
    }
    mCapacity = n;
    return 0;
}

// Writes without a capacity check: Reserve must have made room for the piece. The length is
// measured once here, and later queries use the stored value and the running total, which
// therefore agree with each other.
void WZTrackPath::Append(WZObject* piece)
{
    const double length = piece->Length3D();
    mSegments[mCount] = piece;
    mSegmentLengths[mCount] = length;
    mLength3D += length;
    mLength2D += piece->Length2D();
    ++mCount;
}

// Takes the members in list order without testing that they touch and without changing their exit
// marks. An empty list is a success here, while Build reports it as not found.
int WZTrackPath::BuildFromList(const CObList& list)
{
    Reset(true);
    const int n = static_cast<int>(list.GetCount());
    if (n == 0)
        return 0;
    if (const int code = Reserve(n); code != 0)
        return code;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        WZObject* piece = PieceOf(list.GetNext(pos));
        mMinRadius = std::min(mMinRadius, piece->GetRadius());
        Append(piece);
    }
    UpdateEnds();
    return 0;
}

int WZTrackPath::Build(const CObList& list)
{
    Reset(true);
    const int n = static_cast<int>(list.GetCount());
    if (n == 0)
        return mStatus = qvx::kErrNotFound;
    if ((mStatus = Reserve(n)) != 0)
        return mStatus;
    // The first pass only checks joints and marks exit ends; pieces are appended in a second pass
    // once the whole list has passed. A list of one has no joint, so its exit mark stays as it
    // was.
    WZObject* prev = nullptr;
    bool firstPair = true;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        WZObject* cur = PieceOf(list.GetNext(pos));
        mMinRadius = std::min(mMinRadius, cur->GetMinRadius());
        if (prev != nullptr) {
            const WZVector3 s = cur->GetStartPoint();
            const WZVector3 e = cur->GetEndPoint();
            // The first piece has no predecessor to fix its direction, so its exit is whichever of
            // its ends the second piece touches. Later pieces got their exit while they were the
            // current piece.
            if (firstPair) {
                firstPair = false;
                if (Meet(s, prev->GetEndPoint()) || Meet(e, prev->GetEndPoint()))
                    prev->SetMidPoint(prev->GetEndPoint());
                else if (Meet(s, prev->GetStartPoint()) || Meet(e, prev->GetStartPoint()))
                    prev->SetMidPoint(prev->GetStartPoint());
                else
                    mStatus = kErrPiecesApart;
            }
            // The current piece enters at the previous exit and leaves by its other end. If the
            // first runs from (0,0) to (10,0) and the second from (20,0) to (10,0), the joint is
            // (10,0), the second's exit becomes its start (20,0), and RunsBackwards is true for
            // it.
            const WZVector3 joint = prev->GetThirdPoint();
            if (Meet(s, joint))
                cur->SetMidPoint(e);
            else if (Meet(e, joint))
                cur->SetMidPoint(s);
            else
                mStatus = kErrPiecesApart;
        }
        prev = cur;
    }
    if (mStatus != 0) {
        // The owner behaves as if it had no chain.
        mCount = 0;
        // The radius was already gathered in the first pass, so it has to be put back. Exit marks
        // set before the failure remain on the pieces.
        mMinRadius = kNoRadius;
        return mStatus;
    }
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        Append(PieceOf(list.GetNext(pos)));
    // The ends must be known first, because the grade is drawn between their heights.
    UpdateEnds();
    SetElevations(mStartPoint.z, mEndPoint.z);
    return mStatus;
}

// Finds the free ends by comparing neighbours instead of reading exit marks, so it also serves a
// chain whose marks were not set by Build.
void WZTrackPath::UpdateEnds()
{
    if (mCount == 0) {
        mMinRadius = kNoRadius;
        mStartPoint = mEndPoint = WZVector3();
        return;
    }
    const WZObject& first = *mSegments[0];
    const WZObject& last = *mSegments[mCount - 1];
    // A single piece has no neighbour to give it a direction, so its own start and end are taken
    // as they are.
    if (mCount == 1) {
        mMinRadius = first.GetMinRadius();
        mStartPoint = first.GetStartPoint();
        mEndPoint = first.GetEndPoint();
        return;
    }
    mMinRadius = kNoRadius;
    for (int i = 0; i < mCount; ++i)
        mMinRadius = std::min(mMinRadius, mSegments[i]->GetMinRadius());
    const WZObject& second = *mSegments[1];
    // If the second piece touches the first one's start, that end is the joint and the path begins
    // at the first one's end.
    const bool firstReversed = AtFreeEnd(second.GetStartPoint(), first.GetStartPoint()) ||
                               AtFreeEnd(second.GetEndPoint(), first.GetStartPoint());
    mStartPoint = firstReversed ? first.GetEndPoint() : first.GetStartPoint();
    const WZObject& beforeLast = *mSegments[mCount - 2];
    const bool lastForward = AtFreeEnd(last.GetStartPoint(), beforeLast.GetStartPoint()) ||
                             AtFreeEnd(last.GetStartPoint(), beforeLast.GetEndPoint());
    mEndPoint = lastForward ? last.GetEndPoint() : last.GetStartPoint();
}

// Spreads the height difference evenly over the plan length; chains of fewer than two pieces are
// left alone. The path's own end points are not rewritten here, so UpdateEnds is what picks up
// changed heights from the pieces.
void WZTrackPath::SetElevations(double startZ, double endZ)
{
    if (mCount < 2)
        return;
    mMinRadius = kNoRadius;
    double planLength = 0.0;
    for (int i = 0; i < mCount; ++i) {
        WZObject& piece = *mSegments[i];
        mMinRadius = std::min(mMinRadius, piece.GetMinRadius());
        piece.RefreshPlanBounds();
        planLength += piece.Length2D();
    }
    // A chain with almost no plan length has no usable grade, and dividing by it would give huge
    // or undefined heights.
    if (planLength < 1e-9)
        return;
    // From 100 to 103 over a plan length of 300 the grade is 0.01, so a first piece 100 long runs
    // from 100 to 101 and the next one starts at 101. Both z and q are carried from piece to piece
    // by GradePiece.
    const double grade = (endZ - startZ) / planLength;
    double z = startZ;
    WZVector3 q = mStartPoint;
    for (int i = 0; i < mCount; ++i) {
        WZObject& piece = *mSegments[i];
        // Such a piece is skipped whole: neither the running height nor the joint point moves past
        // it.
        if (piece.Length2D() < 1e-10)
            continue;
        // The track flag is read before the ends are changed and written back afterwards, so
        // grading does not alter it.
        const BOOL track = piece.IsTrack();
        GradePiece(piece, grade, z, q);
        piece.SetTrack(track, TRUE);
    }
}

// Sets the near end of the piece (seen from q) to z and the far end to z plus its plan length's rise.
void WZTrackPath::GradePiece(WZObject& piece, double grade, double& z, WZVector3& q) const
{
    const bool curve = piece.GetKind() == qvx::kKindCurve;
    if (!curve)
        piece.RaiseBy(mStartPoint.z);
    const WZVector3 s = piece.GetStartPoint();
    const WZVector3 e = piece.GetEndPoint();
    // Chooses the end where the path enters, in plan for a curve and in space for other kinds.
    // Equal distances choose the end point.
    const bool endNear = curve ? WZVector3::PlanDistanceSq(q, e) <= WZVector3::PlanDistanceSq(q, s)
                               : WZVector3::DistanceSq(q, e) <= WZVector3::DistanceSq(q, s);
    const WZVector3 nearPoint = endNear ? e : s;
    const WZVector3 farPoint = endNear ? s : e;
    const auto setEnd = [&](bool atEnd, const WZVector3& p) {
        atEnd ? piece.SetEndPoint(p) : piece.SetStartPoint(p);
        if (!curve)
            piece.RefreshPlanBounds();
    };
    // Only the height changes; x and y are copied from the old end, so the plan position of the
    // joint is kept.
    setEnd(endNear, WZVector3(nearPoint.x, nearPoint.y, z));
    z += piece.Length2D() * grade;
    setEnd(!endNear, WZVector3(farPoint.x, farPoint.y, z));
    // The next piece is matched against the far end as this piece now reports it, new height
    // included.
    q = endNear ? piece.GetStartPoint() : piece.GetEndPoint();
    piece.RefreshPlanBounds();
}

WZObject* WZTrackPath::GetSegment(int index) const
{
    if (mCount <= 0)
        return nullptr;
    // An index of -1 gives the first piece, and one equal to the count gives the last.
    return mSegments[std::clamp(index, 0, mCount - 1)];
}

bool WZTrackPath::RunsBackwards(const WZObject& piece)
{
    return Meet(piece.GetThirdPoint(), piece.GetStartPoint());
}

int WZTrackPath::PieceAtFraction(double f, double& t) const
{
    // Walks along the chain, using up the distance piece by piece. With lengths 100 and 50, a
    // fraction of 0.8 is 120: the first piece takes 100, the remaining 20 give 0.4 on the second,
    // or 0.6 if that one runs backwards. A distance exactly at a joint belongs to the earlier
    // piece.
    double d = std::clamp(f, 0.0, kLastFraction) * mLength3D;
    for (int i = 0; i < mCount; ++i) {
        const double length = mSegmentLengths[i];
        if (d <= length) {
            t = length > 0.0 ? d / length : 0.0;
            if (RunsBackwards(*mSegments[i]))
                t = 1.0 - t;
            t = std::clamp(t, 0.0, 1.0);
            return i;
        }
        d -= length;
    }
    // Reached for an empty chain, a NaN fraction or a remainder lost to rounding; callers must
    // test for -1 before indexing.
    return -1;
}

WZVector3 WZTrackPath::PointAtFraction(double f) const
{
    if (mCount == 0)
        return mStartPoint;
    double t = 0.0;
    const int i = PieceAtFraction(f, t);
    if (i < 0)
        return mEndPoint;
    WZVector3 p;
    mSegments[i]->PointAtParameter(p, t);
    return p;
}

// Returns 0 for an empty chain as well, so the count tells the two cases apart. When no piece is
// found, the last index is returned and point and tangent are not written.
int WZTrackPath::SegmentAtFraction(double f, WZVector3& point, WZVector3& tangent) const
{
    if (mCount == 0)
        return 0;
    double t = 0.0;
    const int i = PieceAtFraction(f, t);
    if (i < 0)
        return mCount - 1;
    WZVector3 p;
    mSegments[i]->PointAtParameter(p, t);
    tangent = WZVector3();
    // The point is projected back onto its piece to obtain the tangent; the tangent was reset just
    // before because it is also read as a reference direction.
    mSegments[i]->NearestPointWithSegment(point, p, &tangent, nullptr);
    return i;
}

WZObject* WZTrackPath::PointAndFrameAtFraction(double f, WZVector3& point, WZVector3* direction, double* curvature,
                                               WZVector3* normal) const
{
    if (mCount == 0)
        return nullptr;
    WZVector3 ownDirection;
    double ownCurvature = 0.0;
    // The references let the piece write to the caller's variables or to local ones, so the rest
    // needs no null tests.
    WZVector3& tangent = direction != nullptr ? *direction : ownDirection;
    double& bend = curvature != nullptr ? *curvature : ownCurvature;
    double t = 0.0;
    const int i = PieceAtFraction(f, t);
    if (i < 0)
        return mSegments[mCount - 1];
    WZObject* piece = mSegments[i];
    piece->PointAtParameter(point, t);
    // A direction the caller left unset or out of range must not steer the sign of the new
    // tangent.
    if (!ReferenceUsable(tangent))
        tangent = WZVector3();
    // A copy is needed because point is the output of the same call that reads the position.
    const WZVector3 at = point;
    piece->NearestPointWithSegment(point, at, &tangent, &bend);
    // This normal lies to the right of the direction: (1,0) gives (0,-1). NormalAt begins with the
    // left one instead.
    if (normal != nullptr)
        *normal = WZVector3(tangent.y, -tangent.x, 0.0);
    return piece;
}

int WZTrackPath::PieceAtDistance(double d, WZObject** piece) const
{
    // Written as a negated test so that NaN is refused along with negative distances. On refusal
    // the piece argument is untouched.
    if (mCount == 0 || !(d >= 0.0) || d > mLength3D)
        return qvx::kErrInvalidArgument;
    WZVector3 point;
    WZObject* found = PointAndFrameAtFraction(mLength3D > 0.0 ? d / mLength3D : 0.0, point);
    if (piece != nullptr)
        *piece = found;
    return 0;
}

// Each entry is the fraction at which a piece ends: lengths 100, 50 and 50 give 0.5, 0.75 and 1. A
// shorter capacity cuts the list off, and a chain of zero length gives zeros.
void WZTrackPath::CumulativeFractions(double* out, int capacity) const
{
    double sum = 0.0;
    for (int i = 0; i < std::min(mCount, capacity); ++i) {
        sum += mSegmentLengths[i];
        out[i] = mLength3D > 0.0 ? sum / mLength3D : 0.0;
    }
}

int WZTrackPath::NearestPiece(const WZVector3& p, Measure measure, WZVector3& nearest, double& lengthBefore) const
{
    double best = kNoBest;
    int found = -1;
    double before = 0.0;
    for (int i = 0; i < mCount; ++i) {
        const WZObject& piece = *mSegments[i];
        const double length = mSegmentLengths[i];
        // A piece is considered only if the point falls inside its bounding sphere as seen in the
        // view, so a point far from the chain finds nothing. Its length must still be added, or
        // later positions would shift.
        if (ProjectedDistanceSq(piece, p) > piece.mRadiusSq) {
            before += length;
            continue;
        }
        const double e = measure == Measure::Piece3D ? piece.Distance3D(p, TRUE)
                                                     : piece.Distance2D(p, measure == Measure::PlanPiece);
        // The best distance is lowered only after the foot point proves to lie on the piece;
        // otherwise a foot on an extension could hide a real hit further on. The strict comparison
        // keeps the earlier piece on a tie, and the outputs are written on a hit only.
        if (e < best) {
            WZVector3 q;
            piece.NearestPointOnObject(q, p);
            // On the piece or at one of its ends.
            if (piece.TouchesPoint(q)) {
                best = e;
                found = i;
                nearest = q;
                lengthBefore = before;
            }
        }
        before += length;
    }
    return found;
}

// On a miss the piece argument keeps its old value, whereas NearestPieceIn3D sets it to null.
int WZTrackPath::NearestPieceInPlan(const WZVector3& p, WZVector3& nearest, double& lengthBefore,
                                    WZObject** piece) const
{
    const int i = NearestPiece(p, Measure::PlanCarrier, nearest, lengthBefore);
    if (piece != nullptr && i >= 0)
        *piece = mSegments[i];
    return i;
}

int WZTrackPath::NearestPieceIn3D(const WZVector3& p, WZVector3& nearest, double& lengthBefore,
                                  WZObject** piece) const
{
    const int i = NearestPiece(p, Measure::Piece3D, nearest, lengthBefore);
    if (piece != nullptr)
        *piece = i >= 0 ? mSegments[i] : nullptr;
    return i;
}

bool WZTrackPath::IsOnAttachedPiece(const WZVector3& p) const
{
    WZVector3 nearest;
    double before = 0.0;
    WZObject* piece = nullptr;
    NearestPieceIn3D(p, nearest, before, &piece);
    return piece != nullptr && piece->TouchesAttachedPiece(nearest);
}

WZObject* WZTrackPath::FindNearestSegmentInView(const WZVector3& p, WZVector3& nearest) const
{
    double before = 0.0;
    const int i = NearestPiece(p, Measure::PlanPiece, nearest, before);
    return i >= 0 ? mSegments[i] : nullptr;
}

WZObject* WZTrackPath::FindNearest(const WZVector3& p, WZVector3& nearest) const
{
    double before = 0.0;
    const int i = NearestPiece(p, Measure::Piece3D, nearest, before);
    return i >= 0 ? mSegments[i] : nullptr;
}

// The inverse of PieceAtFraction: parameter 0.4 on a second piece of 50 after 100 gives (20 + 100)
// / 150 = 0.8. The same flip is applied to pieces that run backwards.
double WZTrackPath::FractionOnPiece(int index, const WZVector3& nearest, double lengthBefore) const
{
    const WZObject& piece = *mSegments[index];
    double t = piece.ParameterOfPoint(nearest);
    if (RunsBackwards(piece))
        t = 1.0 - t;
    return mLength3D > 0.0 ? (t * mSegmentLengths[index] + lengthBefore) / mLength3D : 0.0;
}

// A result of 0 means either the start or no piece found; the piece argument, nulled first, tells
// them apart.
double WZTrackPath::FractionAtPoint(const WZVector3& p, WZObject** piece) const
{
    if (piece != nullptr)
        *piece = nullptr;
    WZVector3 nearest;
    double before = 0.0;
    const int i = NearestPieceInPlan(p, nearest, before, piece);
    return i < 0 ? 0.0 : FractionOnPiece(i, nearest, before);
}

double WZTrackPath::FractionAtPointNoSegment(const WZVector3& p) const
{
    WZVector3 nearest;
    double before = 0.0;
    const int i = NearestPieceIn3D(p, nearest, before);
    return i < 0 ? 0.0 : FractionOnPiece(i, nearest, before);
}

WZVector3 WZTrackPath::NearestPoint(const WZVector3& p, WZVector3* tangent, double* curvature) const
{
    WZObject* piece = nullptr;
    FractionAtPoint(p, &piece);
    // With no piece found, tangent and curvature stay as the caller left them.
    if (piece == nullptr)
        return mStartPoint;
    WZVector3 out;
    piece->NearestPointWithSegment(out, p, tangent, curvature);
    return out;
}

// Snapping goes through the fraction, so a point with no piece near it lands on the start of the
// path.
WZVector3 WZTrackPath::SnapToPathInPlan(const WZVector3& p, double* fraction) const
{
    const double f = FractionAtPoint(p);
    if (fraction != nullptr)
        *fraction = f;
    return PointAtFraction(f);
}

WZVector3 WZTrackPath::SnapToPath(const WZVector3& p) const
{
    return PointAtFraction(FractionAtPointNoSegment(p));
}

// Needs a chain with at least one piece. The start is tested first, so it wins where both ends
// coincide.
bool WZTrackPath::DirectionAtFreeEnd(const WZVector3& p, WZVector3& out) const
{
    if (AtFreeEnd(p, mStartPoint)) {
        const WZObject& first = *mSegments[0];
        // The free end may be either end of the piece, so it is looked up by distance. The tangent
        // there is turned round to point into the chain, whereas at the path's end it is used as
        // it comes.
        first.TangentAtEnd(out, NearerEnd(first, mStartPoint));
        out = out * -1.0;
        return true;
    }
    if (AtFreeEnd(p, mEndPoint)) {
        const WZObject& last = *mSegments[mCount - 1];
        last.TangentAtEnd(out, NearerEnd(last, mEndPoint));
        return true;
    }
    return false;
}

WZVector3 WZTrackPath::DirectionAtPoint(const WZVector3& p) const
{
    const WZVector3 none(1.0, 0.0, 0.0);
    if (mCount == 0)
        return none;
    WZVector3 out;
    if (DirectionAtFreeEnd(p, out))
        return out;
    WZVector3 nearest;
    double before = 0.0;
    const int i = NearestPieceIn3D(p, nearest, before);
    if (i < 0)
        return none;
    mSegments[i]->TangentAtPoint(out, nearest);
    return out;
}

WZVector3 WZTrackPath::PlanDirectionAtPoint(const WZVector3& p) const
{
    WZVector3 d = DirectionAtPoint(p);
    d.z = 0.0;
    double length = 0.0;
    // Dropping z shortens the vector, so it is normalised again: (0.6, 0, 0.8) becomes (1, 0, 0).
    // A vertical direction has no plan part and falls back to the x axis.
    const WZVector3 unit = d.NormalizeWithLength(length);
    return length > 0.0 ? unit : WZVector3(1.0, 0.0, 0.0);
}

// The unit normal towards the centre of curvature (to the left of a straight piece's direction).
WZVector3 WZTrackPath::NormalAt(const WZVector3& p, bool plan) const
{
    const WZVector3 none(1.0, 0.0, 0.0);
    if (mCount == 0)
        return none;
    WZVector3 nearest;
    double before = 0.0;
    const int i = NearestPieceIn3D(p, nearest, before);
    if (i < 0)
        return none;
    WZVector3 tangent;
    double curvature = 0.0;
    WZVector3 at;
    mSegments[i]->NearestPointWithSegment(at, nearest, &tangent, &curvature);
    // A tangent of (1,0,0) gives (0,1,0), and a negative curvature turns that into (0,-1,0).
    WZVector3 normal(-tangent.y, tangent.x, 0.0);
    if (curvature < 0.0)
        normal = normal * -1.0;
    // The double cross product keeps the part of the normal that is perpendicular to the tangent
    // in space.
    if (!plan)
        normal = WZVector3::Cross(tangent, WZVector3::Cross(normal, tangent));
    double length = 0.0;
    const WZVector3 unit = normal.NormalizeWithLength(length);
    return length > 0.0 ? unit : none;
}

WZVector3 WZTrackPath::PlanNormalAtPoint(const WZVector3& p) const
{
    return NormalAt(p, true);
}

WZVector3 WZTrackPath::NormalAtPoint(const WZVector3& p) const
{
    return NormalAt(p, false);
}

// Each circle or spiral counts once whatever its length, so radii 300 and 500 give 400. Without
// such pieces the result is 1, not 0.
double WZTrackPath::AverageCurveRadius() const
{
    double sum = 0.0;
    int n = 0;
    for (int i = 0; i < mCount; ++i) {
        const int kind = mSegments[i]->GetKind();
        if (kind == qvx::kKindCircle || kind == qvx::kKindSpiral) {
            sum += mSegments[i]->GetRadius();
            ++n;
        }
    }
    return n > 0 ? sum / n : 1.0;
}
