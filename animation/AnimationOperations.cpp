/*
 * Answers the object code's calls about phases, cars and the camera by handing them to free
 * functions of this namespace, after fetching what those need from the group: its document, its
 * car record or an event sink. Where the document is not a CDocInfo, phases run without events,
 * the speed limit falls back to fixed settings and the two placing calls return false.
 * RegisterAnimationParts publishes one shared instance, which holds no state of its own, together
 * with the camera factory.
 */
#include "animation/AnimationOperations.h"

#include "animation/CarBody.h"
#include "animation/CarDrawing.h"
#include "animation/CarPlacement.h"
#include "animation/CarSpeed.h"
#include "animation/DocumentAnimation.h"
#include "animation/EngineerCamera.h"
#include "animation/GroupPhases.h"
#include "animation/WZCamera.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/ObjectKinds.h"
#include "objects/GroupAnimationOperations.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"

namespace qvx {

namespace {

// A car's record, made with its defaults when the group has none yet (as the setters do).
WZRollingStockData& EnsureCarRecord(WZGroup& group)
{
    // A record of another type counts as none: it is deleted and replaced, so a pointer to the old
    // record must not be kept across this call. The new record belongs to the group.
    if (auto* record = dynamic_cast<WZRollingStockData*>(group.mRollingStock))
        return *record;
    delete group.mRollingStock;
    auto* record = new WZRollingStockData();
    group.mRollingStock = record;
    return *record;
}

// Unlike EnsureCarRecord this creates nothing, so the throttle and stop calls leave a group
// without a car record as it is.
WZRollingStockData* CarRecordOf(WZGroup& group)
{
    return dynamic_cast<WZRollingStockData*>(group.GetRollingStockData());
}

class AnimationOperations : public IGroupAnimationOperations {
public:
    void StartPhase(WZGroup& group, const CString& phase, bool quiet) override
    {
        WithEvents(group, [&](IAnimationEvents* events) { qvx::StartPhase(group, phase, quiet, events); });
    }
    void TogglePhase(WZGroup& group, const CString& phase, bool recurse, bool quiet) override
    {
        WithEvents(group, [&](IAnimationEvents* events) { qvx::TogglePhase(group, phase, recurse, quiet, events); });
    }
    bool IsAnimating(const WZGroup& group, bool* stopping) override { return qvx::IsAnimating(group, stopping); }
    void ResetAnimations(WZGroup& group) override { qvx::ResetAnimations(group); }
    void SetMaximumSpeed(WZGroup& group, double scaleSpeed) override
    {
        // Without a CDocInfo the limit is worked out at scale 87 in metric units. The record is
        // made first, so it exists even if the speed is then refused.
        auto* doc = dynamic_cast<CDocInfo*>(group.GetDocument());
        const double scale = doc != nullptr ? doc->mModelScale : 87.0;
        const bool metric = doc == nullptr || doc->mUnitMode > 5;
        qvx::SetMaximumSpeed(EnsureCarRecord(group), scaleSpeed, scale, metric);
    }
    void SetThrottle(WZGroup& group, double fraction) override
    {
        if (WZRollingStockData* car = CarRecordOf(group))
            qvx::SetThrottle(*car, fraction);
    }
    void StopMotion(WZGroup& group) override
    {
        if (WZRollingStockData* car = CarRecordOf(group))
            qvx::StopMotion(*car);
    }
    void SetDirection(WZGroup& group, bool reversed) override { qvx::SetDirection(group, reversed); }
    bool DrawCarPickBoxes(WZGroup& group) override { return qvx::DrawCarPickBoxes(group); }
    bool CarDetailFor(const WZGroup& group, const CDrawContext& view, CarDetail& detail) override
    {
        // False leaves detail untouched.
        if (!group.IsRollingStock() || group.IsTruck() || group.GetRollingStockData() == nullptr)
            return false;
        const CWZPreferences* prefs = CWZPreferences::Instance();
        // Without preferences column 2 applies, whose truck limit is 2000.
        const CarDetailLimits& limits = CarDetailLimitsFor(prefs != nullptr ? prefs->mTruckVisibility : 2);
        detail = CarDetailAt(group, CarDistanceMeasure(group, view), ProjectionFactor(view), limits);
        return true;
    }
    void DrawCouplerLines(WZGroup& car, const CDrawContext& view) override { qvx::DrawCouplerLines(car, view); }
    bool PutCarOnTrack(WZGroup& car, WZObject& track) override
    {
        auto* doc = dynamic_cast<CDocInfo*>(car.GetDocument());
        return doc != nullptr && qvx::PutCarOnTrack(*doc, car, &track);
    }
    bool PlaceCameraOnTrack(IDocumentModel& doc) override
    {
        auto* info = dynamic_cast<CDocInfo*>(&doc);
        // PlaceCameraOnTrack reports success as 0.
        return info != nullptr && qvx::PlaceCameraOnTrack(*info, nullptr) == 0;
    }

private:
    template <class Run> static void WithEvents(WZGroup& group, Run run)
    {
        auto* doc = dynamic_cast<CDocInfo*>(group.GetDocument());
        if (doc == nullptr) {
            run(nullptr);
            return;
        }
        // The sink lives in this stack frame, so run must finish with it before returning and
        // nothing may keep its address.
        DocumentAnimationEvents events(*doc);
        run(&events);
    }
};

} // namespace

void RegisterAnimationParts()
{
    // A function static lasts until the program ends, so the registered address stays valid and a
    // second call passes the same one.
    static AnimationOperations operations;
    RegisterGroupAnimationOperations(&operations);
    RegisterObjectFactory(kKindCamera, [](IDocumentModel* d) -> WZObject* { return new WZCamera(d); });
}

} // namespace qvx
