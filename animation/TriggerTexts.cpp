#include "animation/TriggerTexts.h"

#include "document/CDocInfo.h"
#include "objects/SceneryInterfaces.h"
#include "objects/WZGroup.h"
#include "scenery/text/WZText.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

// A text is within reach of a point passed at this distance (squared, in plan) at least.
constexpr double kLeastReachSq = 0.0001;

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
    CObList texts;
    for (POSITION pos = mDoc.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mDoc.mObjects.GetNext(pos));
        if (auto* contents = dynamic_cast<ISceneryContents*>(object))
            contents->CollectTexts(texts, TRUE);
    }
    for (POSITION pos = texts.GetHeadPosition(); pos != nullptr;) {
        auto* text = dynamic_cast<WZText*>(static_cast<CObject*>(texts.GetNext(pos)));
        // A trigger whose object is gone keeps its chunk but never fires.
        if (text == nullptr || !text->mScript || text->FindReferenced() == nullptr)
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
    bool inReach = false;
    for (WZText* text : mTexts) {
        const WZVector3 p = WatchedPoint(*text, points);
        if (!(WZVector3::PlanDistanceSq(p, text->mAttachPoint) < reachSq) ||
            !(std::fabs(p.z - text->mAttachPoint.z) < points.heightTolerance))
            continue;
        inReach = true;
        if (text->GetNumber() == lastTrigger)
            continue;
        lastTrigger = text->GetNumber();
        text->RunScript(&car);
        // The chunk may have changed the document, texts included.
        Forget();
        return true;
    }
    if (!inReach)
        lastTrigger = 0;
    return false;
}

} // namespace qvx
