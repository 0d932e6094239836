#include "track/TrackJoin.h"

#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Ends meet as the document's track links take them: within 1e-7 m in plan, and turned the same
// way within a thousandth of a radian.
constexpr double kJoinMeetSq = 1e-14;
constexpr double kJoinAngle = 0.001;
constexpr int kEndCapturePixels = 6;

bool JoinableTrackPiece(const WZObject& o)
{
    const int kind = o.GetKind();
    return o.IsTrack() && kind != qvx::kKindGroup && kind != qvx::kKindText &&
           (o.GetLayer() == nullptr || o.GetLayer()->mVisible);
}

bool TrackEndIsFree(const IDocumentModel& doc, const WZObject& o, int end)
{
    const int link = o.GetLink(end);
    return link == 0 || doc.FindObjectByNumber(link) == nullptr;
}

const WZVector3& TrackEndPoint(const WZObject& o, int end)
{
    return end == 1 ? o.GetEndPoint() : o.GetStartPoint();
}

// Two outward directions at a joint continue each other when they are opposite.
bool OutwardOpposed(double a, double b)
{
    return std::fabs(std::remainder(a - b - std::numbers::pi, 2.0 * std::numbers::pi)) < kJoinAngle;
}

bool EndsMeetSmoothly(const WZObject& a, const WZObject& b)
{
    for (int mine = 0; mine < 2; ++mine) {
        for (int theirs = 0; theirs < 2; ++theirs) {
            const WZVector3& p = TrackEndPoint(a, mine);
            const WZVector3& q = TrackEndPoint(b, theirs);
            if (WZVector3::PlanDistanceSq(p, q) < kJoinMeetSq && OutwardOpposed(a.AngleAtPoint(p), b.AngleAtPoint(q)))
                return true;
        }
    }
    return false;
}

} // namespace

namespace qvx::track {

double EndCaptureReach(const CDrawContext& view)
{
    RECT r{};
    const double logical = view.MarkerRectToLogical(POINT{0, 0}, kEndCapturePixels, r)
                               ? std::abs(r.right - r.left) / 2.0
                               : kEndCapturePixels;
    return logical / view.Zoom();
}

std::optional<FreeEnd> FreeTrackEndNear(const IDocumentModel& doc, const WZVector3& p, double reach)
{
    std::optional<FreeEnd> best;
    double bestSq = reach * reach;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (!JoinableTrackPiece(*o))
            continue;
        for (int end = 0; end < 2; ++end) {
            const double d = WZVector3::PlanDistanceSq(p, TrackEndPoint(*o, end));
            if (d <= bestSq && TrackEndIsFree(doc, *o, end)) {
                bestSq = d;
                best = FreeEnd{o, end, TrackEndPoint(*o, end)};
            }
        }
    }
    return best;
}

void JoinTouchingEnds(WZObject& piece, IDocumentModel& doc)
{
    if (!piece.IsTrack())
        return;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (o == &piece || !JoinableTrackPiece(*o))
            continue;
        if (EndsMeetSmoothly(piece, *o))
            piece.LinkNeighbour(o);
    }
}

} // namespace qvx::track
