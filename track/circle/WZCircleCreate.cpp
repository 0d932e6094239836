// Drawing a new circle or helix with the mouse: press, drags with an exclusive-or rubber band and
// the release, for the centre-outward (7), toward-the-centre (8), tangent (3) and projecting (49)
// methods.

#include "foundation/Angles.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/PickTarget.h"
#include "track/circle/CircleConnection.h"
#include "track/circle/CircleTransition.h"
#include "track/circle/WZHelix.h"
#include "track/line/WZLine.h"
#include "track/PlanMath.h"
#include "track/KindChecks.h"
#include "platform/user/WinMessages.h"
#include "track/TrackPreferences.h"
#include "track/TrackCodes.h"
#include "track/TrackJoin.h"
#include "objects/tools/WZTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr int kMethodTangent = 3;
constexpr int kMethodFromCentre = 7;
constexpr int kMethodTowardCentre = 8;
constexpr int kMethodProjecting = 49;
constexpr int kVariantTouching = 233;
using qvx::track::kDraggingCode;
using qvx::track::kReleasedCode;
constexpr COLORREF kTooTightColour = RGB(0, 210, 255);
using qvx::track::kPickedColour;
constexpr double kDegreesToRadians = M_PI / 180.0;
using qvx::kTwoPi;

// Preset rows that read differently for the two kinds.
struct PresetRows {
    int startElevation;
    int endElevation;
};

// Any kind but a helix uses rows 10 and 13, so mKind must be set before the elevation presets are
// read.
PresetRows RowsOf(int kind)
{
    return kind == qvx::kKindHelix ? PresetRows{12, 15} : PresetRows{10, 13};
}

using qvx::track::HeadingToRadians;
using qvx::track::PlanAngle;
using qvx::track::PlanDistance;

// The unit plan normal of an object at one of its points.
WZVector3 NormalAt(const WZObject& object, const WZVector3& p)
{
    // The normal is the tangent turned a quarter to the left; a tangent of zero length falls back
    // to the x axis instead of dividing by zero.
    WZVector3 t;
    object.TangentAtPoint(t, p);
    WZVector3 n(-t.y, t.x, 0.0);
    const double len = std::sqrt(n.x * n.x + n.y * n.y);
    return len > 0.0 ? n * (1.0 / len) : WZVector3(1.0, 0.0, 0.0);
}

using qvx::track::IsArcKind;

// How far apart two directions are, in [0, pi].
double AngleGap(double a, double b)
{
    // The remainder folds the difference into half a turn either way, so 350 and 10 degrees are 20
    // apart, not 340.
    return std::fabs(std::remainder(a - b, kTwoPi));
}

bool CanBeProjectedFrom(const WZObject* object)
{
    switch (object->GetKind()) {
    case qvx::kKindLine:
    case qvx::kKindSpiral:
    case qvx::kKindPolygon:
    case qvx::kKindHelix:
    case qvx::kKindCircle: return true;
    default: return false;
    }
}

} // namespace

// One state serves every circle, so just one drawing can be under way at a time. It also carries
// MakeFillet's corner to GetFilletCorner.
CircleCreation& TheCircleCreation()
{
    static CircleCreation state;
    return state;
}

void WZCircle::FreeDragScratchObjects()
{
    // Clearing each slot makes a second call harmless, and an emptied slot protects a lead that
    // KeepLeadIn has handed over.
    for (WZObject*& scratch : TheCircleCreation().scratch) {
        delete scratch;
        scratch = nullptr;
    }
}

WZVector3 WZCircle::PlanPoint(const CDrawContext& view, CDC* dc, int x, int y) const
{
    return qvx::track::DeviceToModel(view, dc, x, y, WZVector3());
}

// The press picks the method, the anchor and the starting radius, then runs one drag step at the
// same point so the band shows at once. A press that finds nothing usable beeps, clears the pick
// and gives up the mouse capture.
int WZCircle::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    CircleCreation& c = TheCircleCreation();
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
    // Scratch objects of an earlier creation that never finished are its own to free.
    FreeDragScratchObjects();
    c.leadIn = false;
    // The side bit starts set and OnPlanToggle flips it; a toggle request left from an earlier
    // drawing must not reach the first drag.
    mFlags2 = static_cast<unsigned short>((mFlags2 & ~(kToggleRequest | 0x0080 | 0x0100)) | kSideBit);
    c.pressScreen = POINT{x, y};
    IProgramServices& services = mDoc != nullptr ? mDoc->Services() : NullServices();
    const bool alt = services.IsAltHeld();
    SetBit(mFlags2, kPickedAtEnd, alt);
    c.method = mDoc != nullptr ? services.CurrentDrawMethod(*mDoc) : kMethodFromCentre;
    c.variant = mDoc != nullptr ? services.CurrentVariant(*mDoc) : 0;
    const WZVector3 p = PlanPoint(view, dc, x, y);
    c.pressPlan = p;
    services.EndHoverHighlight();
    const double elevation = mDoc != nullptr && mDoc->mCurrentLayer != nullptr ? mDoc->mCurrentLayer->mDefaultElevation : 0.0;
    const qvx::track::ConnectionSettings settings = qvx::track::ConnectionSettingsOf(mDoc);

    if (qvx::track::IsConnectionMethod(c.method)) {
        qvx::track::ConnectionPress(*this, view, c.method, p);
        SetFeedbackDrawn(FALSE);
        return OnPlanDrag(view, code, dc, flags, x, y);
    }
    if (c.method == qvx::track::kTransitionMethod) {
        // A group or turnout under the press stands for its piece there.
        WZVector3 at = p;
        WZObject* under = mDoc != nullptr ? mDoc->FindObjectAt(view, p) : nullptr;
        WZObject* picked = qvx::track::PieceUnder(under, at, false).piece;
        if (picked == nullptr || !qvx::track::TransitionPress(*this, *picked, p)) {
            services.Beep();
            services.ReleaseCapture();
            c.firstPicked = nullptr;
            return 0;
        }
        SetBit(mFlags2, kPickedAtEnd, true);
        SetFeedbackDrawn(FALSE);
        return OnPlanDrag(view, code, dc, flags, x, y);
    }
    // A projecting track curve pressed near a free end of track leaves that end, as with Alt held on it.
    const auto freeEnd = c.method == kMethodProjecting && !alt && mDoc != nullptr && IsTrack()
                             ? qvx::track::FreeTrackEndNear(*mDoc, p, qvx::track::EndCaptureReach(view))
                             : std::nullopt;
    if (c.method == kMethodTangent || alt || freeEnd) {
        WZObject* root = freeEnd ? freeEnd->piece : mDoc != nullptr ? mDoc->FindObjectAt(view, p) : nullptr;
        // A turnout or group stands for its piece at the point: a turnout's at its nearest end.
        WZVector3 at = freeEnd ? freeEnd->point : p;
        WZObject* picked = freeEnd ? freeEnd->part : qvx::track::PieceUnder(root, at, true).piece;
        const bool turnoutEnd = root != nullptr && root->GetKind() == qvx::kKindTurnout;
        // Tangent and projecting accept just the kinds CanBeProjectedFrom lists; with Alt held,
        // other methods take whatever was found.
        if (picked == nullptr || ((c.method == kMethodTangent || c.method == kMethodProjecting) &&
                                  !CanBeProjectedFrom(picked))) {
            services.Beep();
            services.ReleaseCapture();
            c.firstPicked = nullptr;
            return 0;
        }
        c.firstPicked = picked;
        // At an end the anchor stays fixed; otherwise a tangent circle may slide along the object,
        // which MethodStep reads from this bit.
        const bool atEnd = alt || c.method == kMethodProjecting || picked->GetKind() == qvx::kKindSpiral;
        SetBit(mFlags2, kPickedAtEnd, atEnd);
        WZVector3 q;
        if (freeEnd || turnoutEnd)
            q = at;
        else if (atEnd)
            q = picked->SnapEnd(p);
        else
            picked->NearestPointOnObjectPixels(view, q, view.ToolPointToPlan(x, y));
        mArcCenter = q;
        mStart = q;
        if (c.method == kMethodProjecting) {
            CopyStyleFrom(picked);
            // A fixed radius row beats the picked object's radius. A spiral radius under 0.0001
            // counts as none, so the document's fixed radius applies there.
            if (GetPropertyFlag(2))
                mArcRadius = GetKindPropertyValue(2);
            else if (IsArcKind(picked))
                mArcRadius = picked->GetRadius();
            else if (picked->GetKind() == qvx::kKindSpiral)
                mArcRadius = picked->GetRadius() < 0.0001 ? settings.fixedRadius : picked->GetRadius();
            else if (picked->GetKind() == qvx::kKindLine)
                mArcRadius = settings.fixedRadius;
        }
        c.anchor = q;
        c.normalEnd = q + NormalAt(*picked, q);
        if (alt && c.method != kMethodProjecting)
            services.ShowShrinkingCircle(q, kPickedColour);
    } else {
        mArcCenter = WZVector3(p.x, p.y, elevation);
        if (c.method == kMethodProjecting) {
            CopyStyleFrom(c.firstPicked);
            c.anchor = mArcCenter;
            mArcRadius = GetPropertyFlag(2) ? GetKindPropertyValue(2) : settings.fixedRadius;
        }
    }
    c.pressPoint = mArcCenter;
    // Projecting needs the radius chosen above; the other methods measure it from the rim in the
    // drag.
    if (c.method != kMethodProjecting)
        mArcRadius = 0.0;
    // The band counts as not drawn, or the first drag would try to erase it and the exclusive-or
    // would paint one instead.
    SetFeedbackDrawn(FALSE);
    return OnPlanDrag(view, code, dc, flags, x, y);
}

// Each step places the centre and the rim point c.pressPoint; OnPlanDrag then takes the distance
// between them as the radius, so both must be set together.
void WZCircle::MethodStep(const CDrawContext& view, int method, const WZVector3& mouse, UINT flags)
{
    CircleCreation& c = TheCircleCreation();
    const bool alt = mDoc != nullptr && mDoc->Services().IsAltHeld();
    const bool radiusFixed = GetPropertyFlag(2) != 0;
    const double fixedRadius = GetKindPropertyValue(2);
    switch (method) {
    case kMethodFromCentre:
        // With the radius fixed the whole circle follows the mouse, unless Alt is held, which
        // leaves the centre where it is.
        if (radiusFixed && !alt)
            Translate2D(mouse.x - mArcCenter.x, mouse.y - mArcCenter.y);
        c.pressPoint = mouse;
        // An arc starts where the drag points (a fixed start azimuth overrides it); its sweep stays.
        if (WZVector3::PlanDistanceSq(c.pressPlan, mouse) >= qvx::kCoincideSq) {
            const double sweep = mEndAngle - mStartAngle;
            mStartAngle = PlanAngle(c.pressPlan, mouse);
            mEndAngle = mStartAngle + sweep;
        }
        if (c.variant == kVariantTouching && mDoc != nullptr) {
            // Moving the rim point onto the object under the mouse makes the circle reach it. The
            // first pick and this circle itself are excluded.
            WZObject* under = mDoc->FindObjectAt(view, mouse);
            if (under != nullptr && under != c.firstPicked && under != this)
                under->NearestPointOnObject(c.pressPoint, mArcCenter);
        }
        break;
    case kMethodTowardCentre: {
        // The rim stays where the press was; the new object's own start is the template's until the
        // first drag shapes it.
        const WZVector3 rim = c.pressPoint;
        if (!radiusFixed) {
            mArcCenter.x = mouse.x;
            mArcCenter.y = mouse.y;
        } else if (!IsFeedbackDrawn()) {
            // A fixed radius places the centre once, before the first band is drawn, and later
            // steps leave it there. It lies along the picked object's angle or, with none, along
            // the x axis.
            const double a = c.firstPicked != nullptr ? c.firstPicked->AngleAtPoint(rim) : 0.0;
            mArcCenter.x = rim.x + fixedRadius * std::cos(a);
            mArcCenter.y = rim.y + fixedRadius * std::sin(a);
        }
        // An arc starts at the rim (a fixed start azimuth overrides it); its sweep stays.
        if (WZVector3::PlanDistanceSq(mArcCenter, rim) >= qvx::kCoincideSq) {
            const double sweep = mEndAngle - mStartAngle;
            mStartAngle = PlanAngle(mArcCenter, rim);
            mEndAngle = mStartAngle + sweep;
        }
        break;
    }
    case kMethodTangent: {
        WZObject* picked = c.firstPicked;
        mArcCenter.x = mouse.x;
        mArcCenter.y = mouse.y;
        if (picked == nullptr)
            break;
        WZVector3 rim = c.pressPoint;
        if (!(mFlags2 & kPickedAtEnd)) {
            // The rim follows the foot of the mouse, but beyond the object's extent it stops at
            // the nearest vertex.
            picked->NearestPointOnObject(rim, mArcCenter);
            if (!picked->IsPointInside(rim))
                rim = picked->NearestVertex(mArcCenter);
        }
        const WZVector3 n = NormalAt(*picked, rim);
        // Only the mouse's distance along the normal counts, so the centre stays on it and the
        // circle touches the object: with normal (0, 1) and rim (10, 0), a mouse at (13, 5) gives
        // centre (10, 5) and radius 5.
        const double along = (mArcCenter.x - rim.x) * n.x + (mArcCenter.y - rim.y) * n.y;
        mArcCenter.x = rim.x + n.x * along;
        mArcCenter.y = rim.y + n.y * along;
        if (radiusFixed) {
            const double b = PlanAngle(rim, mArcCenter);
            mArcCenter.x = rim.x + fixedRadius * std::cos(b);
            mArcCenter.y = rim.y + fixedRadius * std::sin(b);
        }
        c.pressPoint = rim;
        mStartAngle = mEndAngle = PlanAngle(mArcCenter, rim);
        break;
    }
    case kMethodProjecting: ProjectingStep(mouse, flags); break;
    default: break;
    }
}

// The projecting curve: an arc that leaves the picked object tangentially at the anchor, on the
// mouse's side; without an object, an arc of the radius from the anchor to the mouse.
void WZCircle::ProjectingStep(const WZVector3& mouse, UINT flags)
{
    CircleCreation& c = TheCircleCreation();
    // With no picked object this choice selects the side of the chord; with one it asks
    // PlaceLeadIn for a lead.
    if (mFlags2 & kToggleRequest)
        c.leadIn = !c.leadIn;
    const double r = mArcRadius;
    if (c.firstPicked != nullptr) {
        WZVector3 toward = c.normalEnd;
        if (IsArcKind(c.firstPicked)) {
            WZVector3 centre;
            c.firstPicked->GetMidPoint(centre);
            toward = centre;
        }
        WZVector3 u(toward.x - c.anchor.x, toward.y - c.anchor.y, 0.0);
        const double len = std::sqrt(u.x * u.x + u.y * u.y);
        u = len > 0.0 ? u * (1.0 / len) : WZVector3(1.0, 0.0, 0.0);
        // An arc tangent at the anchor has its centre on the normal there, r to one side or the
        // other; the one nearer the mouse is used.
        const WZVector3 plus(c.anchor.x + r * u.x, c.anchor.y + r * u.y, mArcCenter.z);
        const WZVector3 minus(c.anchor.x - r * u.x, c.anchor.y - r * u.y, mArcCenter.z);
        const bool firstSide = WZVector3::PlanDistanceSq(mouse, plus) <= WZVector3::PlanDistanceSq(mouse, minus);
        mArcCenter.x = firstSide ? plus.x : minus.x;
        mArcCenter.y = firstSide ? plus.y : minus.y;
        const double anchorAngle = PlanAngle(mArcCenter, c.anchor);
        const double mouseAngle = PlanAngle(mArcCenter, mouse);
        // Angles run counterclockwise from start to end, so the anchor is the start on one side
        // and the end on the other.
        mStartAngle = firstSide ? anchorAngle : mouseAngle;
        mEndAngle = firstSide ? mouseAngle : anchorAngle;
        // An arc that would double back over the object runs the other way round.
        const double own = firstSide ? mStartAngle - M_PI_2 : mEndAngle + M_PI_2;
        double difference = std::fmod(own - c.firstPicked->AngleAtPoint(c.anchor), kTwoPi);
        if (difference < 0.0)
            difference += kTwoPi;
        // Both tests are needed because equal headings can come out just above 0 or just below a
        // full turn.
        if (difference < 0.01 || difference > kTwoPi - 0.01)
            std::swap(mStartAngle, mEndAngle);
        c.pressPoint = c.anchor;
        return;
    }
    const WZVector3 m((c.anchor.x + mouse.x) * 0.5, (c.anchor.y + mouse.y) * 0.5, 0.0);
    // h is half the chord, so r = 100 and a chord of 120 give 60 and put the centre 80 off it.
    // Beyond a chord of 2r, h stops at r and the centre sits at the midpoint.
    const double h = std::min(PlanDistance(c.anchor, m), r);
    WZVector3 perpendicular(-(mouse.y - c.anchor.y), mouse.x - c.anchor.x, 0.0);
    const double len = std::sqrt(perpendicular.LengthSq());
    perpendicular = len * len >= 1e-16 ? perpendicular * (1.0 / len) : WZVector3(0.0, 1.0, 0.0);
    const double side = c.leadIn ? 1.0 : -1.0;
    const double offset = std::sqrt(std::max(0.0, r * r - h * h)) * side;
    mArcCenter.x = m.x + perpendicular.x * offset;
    mArcCenter.y = m.y + perpendicular.y * offset;
    const double anchorAngle = PlanAngle(mArcCenter, c.anchor);
    const double mouseAngle = PlanAngle(mArcCenter, mouse);
    mStartAngle = c.leadIn ? anchorAngle : mouseAngle;
    mEndAngle = c.leadIn ? mouseAngle : anchorAngle;
    // A tiny sweep keeps the two angles from being equal.
    if (std::fabs(mEndAngle - mStartAngle) < 0.001)
        mEndAngle = mStartAngle + 1e-7;
}

// Fixed values of the data bar's rows shape the new object (only while drawing, never for the
// connection tool's arcs).
void WZCircle::ApplyCreationPresets(int method, bool fixedRadiusMoves)
{
    // The rows are 2 radius, 3 length, 4 sweep in degrees, 5 start heading and 6 end heading.
    // Later steps build on or override earlier ones, so their order matters.
    const auto fixed = [this](int row) { return GetPropertyFlag(row) != 0; };
    const auto value = [this](int row) { return GetKindPropertyValue(row); };
    // Tangent and projecting have already used the fixed radius to place their centre.
    if (fixed(2) && method != kMethodTangent && method != kMethodProjecting)
        mArcRadius = value(2);
    if (!(mArcRadius > 1e-10))
        return;
    if (fixed(5))
        mStartAngle = HeadingToRadians(value(5));
    if (fixed(3)) {
        // Length and sweep together decide the radius: 157.08 over 90 degrees gives 100. A zero
        // sweep is passed over, since it would divide by zero.
        if (fixed(4) && std::fabs(value(4)) > 0.0)
            mArcRadius = value(3) / (value(4) * kDegreesToRadians);
        if (mArcRadius > 1e-10) {
            const double sweep = value(3) / mArcRadius;
            mEndAngle = mStartAngle + sweep;
            if (auto* helix = dynamic_cast<WZHelix*>(this))
                helix->SetTurns(sweep / kTwoPi, true);
        }
    }
    if (fixed(4) && !fixed(3)) {
        mEndAngle = mStartAngle + value(4) * kDegreesToRadians;
        // A helix's swept angle counts its whole turns too.
        if (auto* helix = dynamic_cast<WZHelix*>(this))
            helix->SetTurns(value(4) / 360.0, true);
    }
    if (fixed(6)) {
        mEndAngle = HeadingToRadians(value(6));
        // With the end heading and length both fixed, the start is what gives way, overriding a
        // fixed start heading.
        if (fixed(3) && mArcRadius > 1e-10)
            mStartAngle = mEndAngle - value(3) / mArcRadius;
    }
    if (method == kMethodTowardCentre && fixedRadiusMoves && !fixed(2)) {
        const WZVector3 press = TheCircleCreation().pressPoint;
        // Here the radius came from length and sweep, so the start has left the press point. It is
        // refreshed from the new angles first and then the circle is shifted back.
        RefreshPlanBounds();
        Translate2D(press.x - mStart.x, press.y - mStart.y);
    }
}

void WZCircle::ApplyCreationElevations(int method)
{
    const PresetRows rows = RowsOf(mKind);
    const double layer = mDoc != nullptr && mDoc->mCurrentLayer != nullptr ? mDoc->mCurrentLayer->mDefaultElevation : 0.0;
    mStart.z = mEnd.z = layer;
    if (GetPropertyFlag(rows.startElevation))
        mStart.z = GetKindPropertyValue(rows.startElevation);
    if (GetPropertyFlag(rows.endElevation))
        mEnd.z = GetKindPropertyValue(rows.endElevation);
    if (GetPropertyFlag(7)) {
        // Row 7 is the grade in percent: 2.5 over a plan length of 200 is a rise of 5. A fixed end
        // holds and the start is moved, even if that was fixed too. The length needs the final
        // radius and angles, so the presets come first.
        const double plan = Length2D();
        const bool endFixed = GetPropertyFlag(rows.endElevation) != 0;
        if (plan > 1e-7) {
            const double rise = GetKindPropertyValue(7) / 100.0 * plan;
            if (endFixed)
                mStart.z = mEnd.z - rise;
            else
                mEnd.z = mStart.z + rise;
        } else if (endFixed) {
            mStart.z = mEnd.z;
        } else {
            mEnd.z = mStart.z;
        }
    }
    mArcCenter.z = (mStart.z + mEnd.z) * 0.5;
}

int WZCircle::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    CircleCreation& c = TheCircleCreation();
    // A transition drawn to its own pick would have no radius.
    if (c.method == qvx::track::kTransitionMethod && x == c.pressScreen.x && y == c.pressScreen.y)
        ++x;
    WZVector3 mouse = PlanPoint(view, dc, x, y);
    WZLayer* layer = mDoc != nullptr ? mDoc->mCurrentLayer : nullptr;
    mouse.z = layer != nullptr ? layer->mDefaultElevation : 0.0;
    const bool shift = (flags & MK_SHIFT) != 0;
    int oldRop = 0;
    if (dc != nullptr)
        oldRop = dc->SetROP2(R2_XORPEN);
    // The erase must come before anything changes, because exclusive-or removes a band only if the
    // same shape is drawn again in the same colour, which lastFeedback keeps. Shift leaves the
    // band out, except for a projecting curve.
    if (dc != nullptr && IsFeedbackDrawn() && (!shift || c.method == kMethodProjecting) && !(flags & qvx::kFlagRedrawBand))
        DrawFeedback(view, c.lastFeedback, dc);

    COLORREF colour = static_cast<COLORREF>(code);
    if (qvx::track::IsConnectionMethod(c.method)) {
        qvx::track::ConnectionDrag(*this, view, dc, flags, mouse, colour);
    } else if (c.method == qvx::track::kTransitionMethod) {
        qvx::track::TransitionDrag(*this, view, dc, mouse, colour);
    } else {
        MethodStep(view, c.method, mouse, flags);
        // A projecting arc without a picked object keeps the radius set at the press, since its
        // centre was worked out from that.
        const bool radiusFromRim = c.method == kMethodFromCentre || c.method == kMethodTowardCentre ||
                                   c.method == kMethodTangent || (c.method == kMethodProjecting && c.firstPicked != nullptr);
        if (radiusFromRim)
            mArcRadius = PlanDistance(mArcCenter, c.pressPoint);
        const bool radiusProducing = GetPropertyFlag(2) || (GetPropertyFlag(3) && GetPropertyFlag(4));
        // A projecting curve keeps its end at the anchor whatever sweep or length is fixed.
        const bool fromAnchor = c.method == kMethodProjecting && c.firstPicked != nullptr;
        // Which end sits at the anchor has to be noted before the presets move the angles.
        const double anchorAngle = PlanAngle(mArcCenter, c.anchor);
        const bool anchorAtEnd = AngleGap(mEndAngle, anchorAngle) < AngleGap(mStartAngle, anchorAngle);
        ApplyCreationPresets(c.method, radiusProducing);
        if (fromAnchor) {
            // Both angles turn alike, so the sweep the presets gave is kept: if the anchored start
            // went from 30 to 45 degrees, both go back by 15.
            const double turn = anchorAngle - (anchorAtEnd ? mEndAngle : mStartAngle);
            mStartAngle += turn;
            mEndAngle += turn;
        }
        ApplyCreationElevations(c.method);
        if (c.method == kMethodProjecting)
            PlaceLeadIn(view, dc, static_cast<COLORREF>(code));
    }

    if (layer != nullptr && layer->mMinRadius > mArcRadius)
        colour = kTooTightColour;
    // The rubber band keeps the radius the mouse gives, zero included, so that the release sees it.
    const unsigned short exempt = mFlags2 & kSizeExempt;
    mFlags2 |= kSizeExempt;
    GetBounds(view);
    mFlags2 = static_cast<unsigned short>((mFlags2 & ~kSizeExempt) | exempt);
    if (dc != nullptr && (!shift || c.method == kMethodProjecting))
        DrawFeedback(view, colour, dc);
    c.lastFeedback = colour;
    if (dc != nullptr)
        dc->SetROP2(oldRop != 0 ? oldRop : R2_COPYPEN);
    SetFeedbackDrawn(TRUE);
    // The request lasts for one drag; left set, it would flip the lead on every mouse move.
    mFlags2 &= static_cast<unsigned short>(~kToggleRequest);
    if (mDoc != nullptr) {
        mDoc->SetMovedPoint(c.pressPoint);
        mDoc->SetCurrentObject(this, kDraggingCode);
    }
    return 0;
}

// A straight lead of the document's lead length leaves the picked arc's end outward, and the new arc
// starts at its far end. The lead is feedback until the release keeps it.
void WZCircle::PlaceLeadIn(const CDrawContext& view, CDC* dc, COLORREF colour)
{
    CircleCreation& c = TheCircleCreation();
    WZObject*& lead = c.scratch[0];
    // A lead applies to arcs and to a spiral picked at its end point; other picks start the curve
    // at the anchor.
    const bool leadsOut = c.firstPicked != nullptr && c.leadIn &&
                          (IsArcKind(c.firstPicked) ||
                           (c.firstPicked->GetKind() == qvx::kKindSpiral &&
                            WZVector3::PlanDistanceSq(c.firstPicked->GetEndPoint(), c.anchor) < qvx::kCoincideSq));
    if (lead != nullptr && dc != nullptr && lead->IsFeedbackDrawn()) {
        lead->DrawFeedback(view, colour, dc);
        lead->SetFeedbackDrawn(FALSE);
    }
    if (!leadsOut)
        return;
    // One line is made and reused by later drags; slot 0 owns it until KeepLeadIn or
    // FreeDragScratchObjects takes it.
    if (lead == nullptr) {
        auto line = std::make_unique<WZLine>(mDoc);
        line->mFlags2 |= mFlags2 & qvx::kFlag2ToolFeedback;
        if (mDoc != nullptr) {
            mDoc->AssignObjectNumber(line.get(), FALSE, nullptr);
            line->mLayer = mDoc->mCurrentLayer;
        }
        lead = line.release();
    }
    const double a = c.firstPicked->AngleAtPoint(c.anchor);
    const double length = qvx::track::ConnectionSettingsOf(mDoc).leadLength;
    const WZVector3 step(length * std::cos(a), length * std::sin(a), 0.0);
    lead->SetStartPoint(c.anchor);
    lead->SetEndPoint(c.anchor + step);
    lead->RefreshPlanBounds();
    // The arc shifts by the length of the lead. This does not add up over drags, because
    // ProjectingStep sets the centre afresh from the anchor.
    mArcCenter.x += step.x;
    mArcCenter.y += step.y;
    if (dc != nullptr) {
        lead->DrawFeedback(view, colour, dc);
        lead->SetFeedbackDrawn(TRUE);
    }
}

// The release hands a wanted lead to the document (undoably); an unwanted one is dropped with the
// other scratch objects.
void WZCircle::KeepLeadIn()
{
    CircleCreation& c = TheCircleCreation();
    WZObject*& lead = c.scratch[0];
    if (lead == nullptr || !c.leadIn || mDoc == nullptr)
        return;
    lead->mFlags2 &= static_cast<unsigned short>(~qvx::kFlag2ToolFeedback);
    lead->SetFeedbackDrawn(FALSE);
    // The slot is emptied before the document gets the line, or FreeDragScratchObjects would
    // delete a line in use.
    WZObject* kept = lead;
    lead = nullptr;
    qvx::track::JoinTouchingEnds(*kept, *mDoc);
    mDoc->AddObject(kept, TRUE, TRUE);
    mDoc->RecordChange(nullptr, kept, TRUE);
    mDoc->UpdateAllViews(1, kept);
}

void WZCircle::OnPlanToggle(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    mFlags2 ^= kSideBit;
    // The drag run next consumes this request, so the change shows without waiting for the mouse
    // to move.
    mFlags2 |= kToggleRequest;
    OnPlanDrag(view, code, dc, flags, x, y);
}

void WZCircle::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    CircleCreation& c = TheCircleCreation();
    if (qvx::track::IsConnectionMethod(c.method)) {
        qvx::track::ConnectionRelease(*this, view, flags);
        return;
    }
    if (c.method == qvx::track::kTransitionMethod)
        qvx::track::TransitionRelease(*this);
    // Negated comparisons also catch NaN. An empty arc is only marked; its scratch objects stay
    // until the next press frees them.
    if (!(Length3D() >= 1e-10) || !(mArcRadius >= 1e-7)) {
        // Nothing to keep: the drawing tool drops the object it made.
        mFlags4 |= qvx::kFlag4Degenerate;
        return;
    }
    mFlags4 &= static_cast<BYTE>(~qvx::kFlag4Degenerate);
    GetBounds(view);
    if (mDoc == nullptr)
        return;
    // The lead goes into the document before the arc is joined, so that the arc can find its far
    // end there.
    if (c.method == kMethodProjecting)
        KeepLeadIn();
    qvx::track::JoinTouchingEnds(*this, *mDoc);
    mDoc->UpdateAllViews(1, this);
    if (c.firstPicked != nullptr)
        mDoc->UpdateAllViews(1, c.firstPicked);
    if (c.secondPicked != nullptr)
        mDoc->UpdateAllViews(1, c.secondPicked);
    FreeDragScratchObjects();
    mDoc->SetCurrentObject(this, kReleasedCode);
}
