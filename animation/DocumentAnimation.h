#pragma once
// The document's animation step: every top-level group advances its records, every car under a
// throttle runs its speed toward its target. Records report to the program through the document.

#include "animation/AnimationTick.h"
#include "animation/TrainMotion.h"
#include "objects/DocumentAnimation.h"

#include <memory>

class IDocumentModel;

namespace qvx {

// What the records ask of the program, through the document: the animation bar's refill is posted
// to the main frame; record scripts run only in the document's script manager while its scripts are
// allowed.
class DocumentAnimationEvents : public IAnimationEvents {
public:
    explicit DocumentAnimationEvents(CDocInfo& doc) : mDoc(doc) {}
    void RefillAnimationBar() override;
    bool RunRecordScript(const CString& text, WZAnimation& record, WZGroup* group, WZObject* motion,
                         double& stepValue, bool& stepSet) override;
    // Record scripts run so far: each may have changed the document.
    int ScriptsRun() const { return mScriptsRun; }
    // The step under way, whose record factor a script action reads; null between steps.
    AnimationTick* mTick = nullptr;

private:
    CDocInfo& mDoc;
    int mScriptsRun = 0;
};

class DocumentAnimation : public IDocumentAnimation {
public:
    explicit DocumentAnimation(CDocInfo& doc) : mEvents(doc), mTrains(doc) {}
    void Step(CDocInfo& doc, int frames) override;
    void Reset(CDocInfo& doc) override;
    Trains& TrainsOnTrack() { return mTrains; }

private:
    DocumentAnimationEvents mEvents;
    Trains mTrains;
};

std::unique_ptr<IDocumentAnimation> CreateDocumentAnimation(CDocInfo& doc);

// The animation bar's refill message.
constexpr UINT kMsgRefillAnimationBar = 0x8870;

} // namespace qvx
