#include "animation/DocumentAnimation.h"

#include "animation/CarSpeed.h"
#include "animation/GroupPhases.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"

#include <cmath>

namespace qvx {

namespace {

double NominalFrameInterval()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int rate = prefs != nullptr ? prefs->mRefreshRate : 60;
    return 1000.0 / (rate > 0 ? rate : 60);
}

template <class Visit> void ForEachTopGroup(CDocInfo& doc, Visit visit)
{
    if (doc.mCurrentList == nullptr)
        return;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (object != nullptr && object->GetKind() == kKindGroup)
            if (auto* group = dynamic_cast<WZGroup*>(object))
                visit(*group);
    }
}

void StepSpeeds(CDocInfo& doc, WZGroup& group, double frameInterval)
{
    auto* car = group.IsRollingStock() ? dynamic_cast<WZRollingStockData*>(group.GetRollingStockData()) : nullptr;
    if (car == nullptr)
        return;
    SpeedStepSettings settings;
    settings.momentum = doc.mThrottleMomentum;
    settings.frameInterval = frameInterval;
    settings.braking = group.GetFlag2Bit10() != 0;
    StepCarSpeed(*car, settings);
}

} // namespace

void DocumentAnimationEvents::RefillAnimationBar()
{
    mDoc.Services().PostToMainFrame(kMsgRefillAnimationBar, 0, reinterpret_cast<LPARAM>(&mDoc), 0.0);
}

bool DocumentAnimationEvents::RunRecordScript(const CString& text, WZAnimation&, WZGroup*, WZObject*, double&,
                                              bool& stepSet)
{
    stepSet = false;
    if (text.IsEmpty() || !mDoc.ScriptsCanRun() || mDoc.mScriptManager == nullptr)
        return false;
    CLuaScript* console = mDoc.mConsoleScript != nullptr ? mDoc.mConsoleScript : mDoc.RunConsoleScript(mDoc.mAnimationScript);
    if (console == nullptr)
        return false;
    return mDoc.mScriptManager->RunText(console, text, "Console") == 0;
}

void DocumentAnimation::Step(CDocInfo& doc, int frames)
{
    AnimationTick tick;
    tick.frameInterval = NominalFrameInterval();
    tick.events = &mEvents;
    const double elapsed = tick.frameInterval * frames;
    ForEachTopGroup(doc, [&](WZGroup& group) {
        tick.motionGroup = &group;
        StepSpeeds(doc, group, tick.frameInterval);
        AdvanceAnimations(group, elapsed, group, tick);
    });
}

void DocumentAnimation::Reset(CDocInfo& doc)
{
    ForEachTopGroup(doc, [](WZGroup& group) { ResetAnimations(group); });
}

std::unique_ptr<IDocumentAnimation> CreateDocumentAnimation(CDocInfo& doc)
{
    return std::make_unique<DocumentAnimation>(doc);
}

} // namespace qvx
