#include "animation/TriggerTexts.h"

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectListSerial.h"
#include "objects/WZGroup.h"
#include "scenery/text/WZText.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

// A text is within reach of a point passed at this distance (squared, in plan) at least.
constexpr double kLeastReachSq = 0.0001;

// Texts stand in the document or in groups (members, then attached objects). Every car's members are
// walked whenever the document's objects change: kinds, not casts, pick them out.
void CollectTextsIn(WZObject& object, std::vector<WZText*>& out)
{
    const int kind = object.GetKind();
    if (kind == kKindText) {
        if (auto* text = dynamic_cast<WZText*>(&object))
            out.push_back(text);
        return;
    }
    if (kind != kKindGroup)
        return;
    const auto& group = static_cast<const WZGroup&>(object);
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;)
        CollectTextsIn(*static_cast<WZObject*>(group.Members().GetNext(pos)), out);
    if (group.mAttachedObjects == nullptr)
        return;
    for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;)
        CollectTextsIn(*static_cast<WZObject*>(group.mAttachedObjects->GetNext(pos)), out);
}

} // namespace

WZVector3 WatchedPoint(const WZText& text, const CarPoints& car)
{
    if (text.mTriggerRearPivot)
        return car.rearPivot;
    if (text.mTriggerRearCoupler)
        return car.rearCoupler;
    if (text.mTriggerCenter)
        return (car.leadCoupler + car.rearCoupler) * 0.5;
    if (text.mTriggerLeadPivot)
        return car.leadPivot;
    return car.leadCoupler;
}

void TriggerTexts::List()
{
    mTexts.clear();
    mListed = true;
    // Read before the walk: a change during it shows at the next check.
    const std::uint64_t serial = ObjectListSerial();
    if (!mWalked || serial != mWalkedSerial) {
        mAllTexts.clear();
        for (POSITION pos = mDoc.mObjects.GetHeadPosition(); pos != nullptr;)
            CollectTextsIn(*static_cast<WZObject*>(mDoc.mObjects.GetNext(pos)), mAllTexts);
        mWalkedSerial = serial;
        mWalked = true;
    }
    for (WZText* text : mAllTexts) {
        // A trigger whose object is gone keeps its chunk but never fires.
        if (!text->mScript || text->FindReferenced() == nullptr)
            continue;
        text->UpdateDynamicText();
        mTexts.push_back(text);
    }
}

bool TriggerTexts::Check(WZGroup& car, const CarPoints& points, double distance, int& lastTrigger)
{
    if (!mListed)
        List();
    const double reachSq = std::max(2.0 * distance * distance, kLeastReachSq);
    for (WZText* text : mTexts) {
        const WZVector3 p = WatchedPoint(*text, points);
        if (!(WZVector3::PlanDistanceSq(p, text->mAttachPoint) < reachSq) ||
            !(std::fabs(p.z - text->mAttachPoint.z) < points.heightTolerance))
            continue;
        if (text->GetNumber() == lastTrigger)
            continue;
        lastTrigger = text->GetNumber();
        text->RunScript(&car);
        // The chunk may have changed the document, texts included.
        Forget();
        return true;
    }
    return false;
}

} // namespace qvx
