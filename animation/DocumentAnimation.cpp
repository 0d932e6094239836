#include "animation/DocumentAnimation.h"

#include "animation/GroupPhases.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/ScriptEvents.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"
#include "scenery/water/WZWater.h"

#include <chrono>
#include <cmath>
#include <vector>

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

// A car that runs (or is asked to) moves its consist; a car another one moved this frame waits.
void StepCar(Trains& trains, WZGroup& group, int frames)
{
    auto* car = group.IsRollingStock() ? dynamic_cast<WZRollingStockData*>(group.GetRollingStockData()) : nullptr;
    if (car == nullptr || (car->mSpeed == 0.0 && car->mTargetSpeed == 0.0))
        return;
    trains.StepTrain(group, frames);
}

// The waters the 3D view collected move after the groups, each by one nominal frame period.
void StepWaters(CDocInfo& doc, double dt)
{
    const WZFrameTiming& timing = doc.mFrameTiming;
    WaterSimulation::Clock clock;
    clock.nowMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    clock.framesPerSecond = timing.GetFps() > 0.0 ? timing.GetFps() : 60.0;
    clock.frameRatio = timing.GetScaledFrameTime();
    // Wave trains break only once the view has run a few frames.
    clock.waveTrainRunning = timing.GetFramesSinceReset() > 10;
    for (POSITION pos = doc.mWatersToStep.GetHeadPosition(); pos != nullptr;)
        static_cast<WZWater*>(doc.mWatersToStep.GetNext(pos))->Step(dt, clock);
}

} // namespace

void DocumentAnimationEvents::RefillAnimationBar()
{
    mDoc.Services().PostToMainFrame(kMsgRefillAnimationBar, 0, reinterpret_cast<LPARAM>(&mDoc), 0.0);
}

bool DocumentAnimationEvents::RunRecordScript(const CString& text, WZAnimation& record, WZGroup* group, WZObject*,
                                              double& stepValue, bool& stepSet)
{
    stepSet = false;
    if (text.IsEmpty() || !mDoc.ScriptsCanRun() || mDoc.mScriptManager == nullptr)
        return false;
    CLuaScript* console = mDoc.mConsoleScript != nullptr ? mDoc.mConsoleScript : mDoc.RunConsoleScript(mDoc.mAnimationScript);
    if (console == nullptr)
        return false;
    ++mScriptsRun;
    if (auto* events = dynamic_cast<IScriptEvents*>(mDoc.mScriptManager.get()))
        events->SetAnimationTimeFactor(mTick != nullptr ? mTick->stepFactor : 1.0);
    return mDoc.mScriptManager->RunAction(console, text, record, group, stepValue, stepSet) == 0;
}

void DocumentAnimation::Step(CDocInfo& doc, int frames)
{
    AnimationTick tick;
    tick.frameInterval = NominalFrameInterval();
    tick.events = &mEvents;
    mEvents.mTick = &tick;
    const double elapsed = tick.frameInterval * frames;
    mTrains.BeginFrame(tick.frameInterval);
    // Scripts that run in the step (record actions, trigger texts) may take objects out of the
    // document: the groups are listed first, and once a script ran each is looked for again.
    std::vector<WZGroup*> groups;
    ForEachTopGroup(doc, [&](WZGroup& group) { groups.push_back(&group); });
    const int scriptsBefore = mEvents.ScriptsRun() + mTrains.ScriptsRun();
    for (WZGroup* group : groups) {
        if (mEvents.ScriptsRun() + mTrains.ScriptsRun() != scriptsBefore && doc.mCurrentList->Find(group) == nullptr)
            continue;
        tick.motionGroup = group;
        StepCar(mTrains, *group, frames);
        AdvanceAnimations(*group, elapsed, *group, tick);
    }
    if (elapsed > 0.0)
        StepWaters(doc, tick.frameInterval);
    mEvents.mTick = nullptr;
}

void DocumentAnimation::Reset(CDocInfo& doc)
{
    mTrains.Reset();
    ForEachTopGroup(doc, [](WZGroup& group) { ResetAnimations(group); });
}

std::unique_ptr<IDocumentAnimation> CreateDocumentAnimation(CDocInfo& doc)
{
    return std::make_unique<DocumentAnimation>(doc);
}

} // namespace qvx
