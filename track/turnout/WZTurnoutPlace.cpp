// Placing a turnout with the mouse: a press makes it from the document's remembered design for the
// chosen type and may latch it onto the straight under the cursor; dragging slides it along that
// track and picks its hand from the cursor's side; a flip turns it end for end; the release fits it
// into the track.

#include "foundation/Angles.h"
#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/tools/ToolHost.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/gdi/CDC.h"
#include "track/TrackDocument.h"
#include "track/TrackJoin.h"
#include "track/turnout/WZTurnout.h"

#include <cmath>

namespace {

using qvx::kPi;
constexpr unsigned short kPlacing = 0x0002; // second flag word: being placed

// The drawing methods of the turnout types, in type order; Curved and Offset never latch.
constexpr int kTypeMethods[9] = {12, 51, 13, 52, 14, 15, 29, 30, 31};

double Wrap(double a)
{
    while (a > 3.141592653689793)
        a -= 2.0 * kPi;
    while (a < -3.141592653489793)
        a += 2.0 * kPi;
    return a;
}

} // namespace

// ------------------------------------------------------------------------------------------- templates

void WZTurnout::BuildFromData()
{
    Rebuild();
}

void WZTurnout::TakeTurnoutData(const CObject* record)
{
    if (const auto* d = dynamic_cast<const WZTurnoutData*>(record))
        Rebuild(d);
}

// ------------------------------------------------------------------------------------------- placing

WZObject* WZTurnout::SnapTarget() const
{
    // Held by number: a target that left the document is simply gone.
    if (mSnapTargetNumber == 0 || mDoc == nullptr)
        return nullptr;
    WZObject* target = mDoc->FindObjectByNumber(mSnapTargetNumber);
    return target != nullptr && (target->GetKind() == qvx::kKindLine || target->GetKind() == qvx::kKindSpline)
               ? target
               : nullptr;
}

WZObject* WZTurnout::AttachObject() const
{
    if (mAttachNumber == 0 || mDoc == nullptr)
        return nullptr;
    WZObject* object = mDoc->FindObjectByNumber(mAttachNumber);
    return object != nullptr && object != this && object->IsTrack() ? object : nullptr;
}

void WZTurnout::DrawBand(const CDrawContext& view, int colour, CDC* dc)
{
    if (dc == nullptr)
        return;
    const int previous = dc->SetROP2(R2_XORPEN);
    DrawFeedback(view, static_cast<COLORREF>(colour), dc);
    dc->SetROP2(previous != 0 ? previous : R2_COPYPEN);
}

void WZTurnout::EraseBand(const CDrawContext& view, int colour, CDC* dc, UINT flags)
{
    if (IsFeedbackDrawn() && (flags & qvx::kFlagRedrawBand) == 0)
        DrawBand(view, colour, dc);
    SetFeedbackDrawn(FALSE);
}

void WZTurnout::TurnAbout(const WZVector3& centre, double angle)
{
    RotateZ(WZRotation::FromAngle(angle, centre));
    mRotation = MainHeading();
}

int WZTurnout::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    const WZVector3 q = view.ToolPointToWorld(x, y);
    mSnapTargetNumber = 0;
    mAttachNumber = 0;
    if (mDoc == nullptr)
        return 0;
    // The track under the press, or the free end of track the press lands near: a press on or near a
    // free end continues from that end, though the pick aperture reaches the piece; latched there,
    // the turnout would be centred on the end, half off the track.
    WZObject* under = mDoc->FindObjectAt(view, q);
    if (under != nullptr && !under->IsTrack())
        under = nullptr;
    const auto end = qvx::track::FreeTrackEndNear(*mDoc, q, qvx::track::EndCaptureReach(view));
    if (end)
        under = nullptr;
    if (under != nullptr)
        mAttachNumber = under->GetNumber();
    else if (end)
        mAttachNumber = end->piece->GetNumber();
    const int method = mDoc->Services().CurrentSubItem(*mDoc);
    // Made from the entry's template, it carries the template's part numbers: it and its parts take
    // fresh ones, or every new turnout would repeat the numbers of the one before.
    TakeNewNumbers(*mDoc);
    mFlags |= kPlacing;
    mPlacementFlip = false;
    mRotation = 0.0;
    const double z = mLayer != nullptr ? mLayer->mDefaultElevation : 0.0;
    mStart = WZVector3(q.x, q.y, z);
    mEnd = mStart;
    if (GetPropertyFlag(7))
        mStart.z = mEnd.z = GetKindPropertyValue(7);
    if (GetPropertyFlag(10))
        mEnd.z = GetKindPropertyValue(10);
    mDoc->SetCurrentObject(this, mKind);
    int type = -1;
    for (int i = 0; i < 9; ++i) {
        if (kTypeMethods[i] == method)
            type = i;
    }
    if (type >= 0) {
        const WZToolSet* tools = mDoc->Tools();
        const CObject* remembered = tools != nullptr ? tools->Host().RememberedTurnoutData(type) : nullptr;
        WZTurnoutData d = mData;
        if (const auto* record = dynamic_cast<const WZTurnoutData*>(remembered))
            d = *record;
        d.type = type;
        Rebuild(&d);
        if (type != WZTurnoutData::Curved && type != WZTurnoutData::Offset)
            LatchOnto(under, q);
    }
    SetFeedbackDrawn(FALSE);
    return OnPlanDrag(view, code, dc, flags, x, y);
}

void WZTurnout::LatchOnto(WZObject* target, const WZVector3& q)
{
    if (target == nullptr || (target->GetKind() != qvx::kKindLine && target->GetKind() != qvx::kKindSpline))
        return;
    mSnapTargetNumber = target->GetNumber();
    WZVector3 onTrack;
    target->NearestPointOnObject(onTrack, q);
    const double a = Wrap(target->AngleAtPoint(onTrack));
    const double d = Wrap(mRotation - a);
    const double d2 = Wrap(d + kPi);
    const double turn = std::fabs(d2 - a) < std::fabs(d - a) ? d2 : d;
    TurnAbout(mStart, -turn);
    Rebuild();
}

int WZTurnout::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    const WZVector3 q = view.ToolPointToWorld(x, y);
    const double layerZ = mLayer != nullptr ? mLayer->mDefaultElevation : 0.0;
    const bool alt = mDoc != nullptr && mDoc->Services().IsAltHeld();
    const bool bandShown = IsFeedbackDrawn() != FALSE;
    EraseBand(view, code, dc, flags);
    if (WZObject* target = SnapTarget()) {
        WZVector3 t;
        if (alt)
            t = target->NearestVertexPixels(view, view.ToolPointToPlan(x, y));
        else
            target->NearestPointOnObjectPixels(view, t, view.ToolPointToPlan(x, y));
        WZVector3 start = t;
        if (!alt) {
            const double half = Part(kMainLine) != nullptr ? Part(kMainLine)->Length2D() / 2.0 : 0.0;
            start.x -= half * std::cos(mRotation);
            start.y -= half * std::sin(mRotation);
        }
        PlaceAt(start, start.z);
        if (alt && !bandShown) {
            WZVector3 middle;
            target->GetMidPoint(middle);
            if (WZVector3::PlanDistanceSq(mEnd, middle) < WZVector3::PlanDistanceSq(mStart, middle)) {
                mRotation += kPi;
                Rebuild();
            }
        }
        // The hand follows the side of the track the cursor is on.
        const double w = mRotation + kPi / 2.0 - (mLeftHand ? kPi : 0.0);
        const WZVector3 probe(t.x + 0.001 * std::cos(w), t.y + 0.001 * std::sin(w), t.z);
        if (WZVector3::PlanDistanceSq(q, probe) < WZVector3::PlanDistanceSq(q, t) && mData.type <= 5) {
            SetLeftHand(!mLeftHand);
            Rebuild();
        }
        WZVector3 below;
        target->NearestPointOnObject(below, mEnd);
        if (std::fabs(below.z - mEnd.z) > 0.0) {
            mEnd.z = below.z;
            Rebuild();
        }
    } else {
        WZVector3 start(q.x, q.y, layerZ);
        if (!alt)
            start = qvx::track::SnappedToGrid(mDoc, start);
        const WZObject* attach = AttachObject();
        if (attach != nullptr) {
            start = attach->NearestVertex(start);
            mRotation = attach->AngleAtPoint(start) + (mPlacementFlip ? kPi : 0.0);
        }
        PlaceAt(start, mEnd.z);
        // Run on from a free end, the hand follows the side of the track's line the cursor is on.
        const double across = std::cos(mRotation) * (q.y - start.y) - std::sin(mRotation) * (q.x - start.x);
        if (attach != nullptr && !mPlacementFlip && mData.type <= 5 && across != 0.0 && (across > 0.0) != mLeftHand) {
            SetLeftHand(across > 0.0);
            Rebuild();
        }
        if (mPlacementFlip) {
            Translate(mStart - mEnd);
            RefreshPlanBounds();
        }
    }
    ApplyGradeLock();
    GetBounds(view);
    DrawBand(view, code, dc);
    SetFeedbackDrawn(TRUE);
    return 0;
}

void WZTurnout::PlaceAt(const WZVector3& start, double endHeight)
{
    const WZVector3 move(start.x - mStart.x, start.y - mStart.y, 0.0);
    mStart = WZVector3(start.x, start.y, start.z);
    mEnd = WZVector3(mEnd.x + move.x, mEnd.y + move.y, endHeight);
    Rebuild();
}

void WZTurnout::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    mFlags &= static_cast<unsigned short>(~kPlacing);
    GetBounds(view);
    WZObject* target = SnapTarget();
    WZObject* attach = AttachObject();
    mSnapTargetNumber = 0;
    mAttachNumber = 0;
    if (target != nullptr) {
        // The pieces the track is cut into meet the turnout's ends: each names it, and it them.
        // The draw tool records the turnout itself next, closing the one undo step.
        target->InsertTurnout(*this, mStart, TRUE);
        if (mDoc != nullptr)
            qvx::track::JoinTouchingEnds(*this, *mDoc);
    } else if (attach != nullptr)
        LinkNeighbour(attach);
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(nullptr, 70);
}

void WZTurnout::FlipInPlace()
{
    WZVector3 centre;
    if (Part(kMainLine) != nullptr)
        Part(kMainLine)->GetCenter(centre);
    TurnAbout(centre, kPi);
    SetLeftHand(!mLeftHand);
    Rebuild();
}

void WZTurnout::TurnOntoLine(double heading, const WZVector3& cursor)
{
    TurnAbout(NearestVertex(cursor), -LineAngleDifference(mRotation, heading));
}

void WZTurnout::OnPlanFlip(const CDrawContext& view, int colour, CDC* dc, UINT flags)
{
    EraseBand(view, colour, dc, flags & 0xFFFF);
    FlipInPlace();
    GetBounds(view);
    mPlacementFlip = !mPlacementFlip;
    DrawBand(view, colour, dc);
    SetFeedbackDrawn(TRUE);
}

void WZTurnout::OnPlanAlternate(const CDrawContext& view, int colour, CDC* dc, unsigned flags, int x, int y)
{
    if ((mFlags & kPlacing) != 0)
        OnPlanFlip(view, colour, dc, flags);
}

// ------------------------------------------------------------------------------------------- fitting into track

WZObject* WZTurnout::MainLeg()
{
    return Part(kMainLine);
}

WZObject* WZTurnout::DivergingLeg()
{
    return Part(kDivergingLeg);
}

WZVector3 WZTurnout::FirstConnection() const
{
    return GetRouteEndPoint(0);
}

void WZTurnout::RotateAboutStart(double angle)
{
    TurnAbout(mStart, angle);
}

void WZTurnout::TranslatePlan(double dx, double dy)
{
    Translate2D(dx, dy);
}

// Levelled in place, not rebuilt: the track fitting the turnout in holds its legs meanwhile.
void WZTurnout::MatchHeightsAndRefit(const WZVector3& p)
{
    SetElevation(p.z);
    ConformToPlaneOf(Part(kMainLine), true);
}
