/*
 * Checks the smooth shading pass over a document: when a progress dialog is worth showing, in
 * which order objects are shaded, and how progress and cancelling travel. Fake objects append
 * their calls to one shared log, so its sequence shows that preparation is finished for the whole
 * list before computing starts. The objects also raise the document's progress counter while
 * computing, and a fake dialog records the last step it was told.
 */
#include "document/SmoothShadingPass.h"

#include "document/CDocInfo.h"
#include "foundation/Progress.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the shading calls of every such object into one log, as "P<name>" and "C<name>".
class ShadedObject : public WZObject, public qvx::ISmoothShading {
public:
    ShadedObject(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}
    void PrepareSmoothShading(int) override { mLog.push_back("P" + mName); }
    void ComputeShading(int) override
    {
        mLog.push_back("C" + mName);
        // The object counts its own step on the document; the expected total of 2 comes from here.
        // The pointer is used unchecked, so mDoc2 must be set before the pass runs.
        ++mDoc2->mProgressCount;
    }
    CDocInfo* mDoc2 = nullptr;

private:
    std::string mName;
    // A reference, so the log has to outlive the objects; the test declares it ahead of them.
    std::vector<std::string>& mLog;
};

class RecordingProgress : public qvx::IProgress {
public:
    void SetMessage(const CString&) override {}
    void SetSubMessage(const CString&) override {}
    void SetTotal(int) override {}
    void Update(int steps) override { last = steps; }
    bool IsCancelled() const override { return cancelled; }
    int last = -1;
    bool cancelled = false;
};

TEST(SmoothShadingPassTest, DialogOnlyAboveAThousandObjects)
{
    // The limit is exclusive: 1000 objects still give 0, meaning no dialog. Above it the steps are
    // half the count, rounded down, so 1001 gives 500.
    const std::pair<int, int> cases[] = {{0, 0}, {1000, 0}, {1001, 500}, {5000, 2500}};
    for (const auto& [count, steps] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(qvx::ShadingDialogSteps(count), steps);
    }
}

TEST(SmoothShadingPassTest, AllPrepareThenAllComputeSkippingHiddenLayers)
{
    CDocInfo doc;
    WZLayer shown(&doc), hidden(&doc), forced(&doc);
    hidden.mVisible = 0;
    forced.mVisible = 0;
    // This layer is switched off like hidden, but the extra flag brings its objects back into the
    // pass.
    forced.mAlwaysVisible3D = 1;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<ShadedObject>> objects;
    const std::pair<const char*, WZLayer*> made[] = {{"a", &shown}, {"h", &hidden}, {"f", &forced}};
    for (const auto& [name, layer] : made) {
        objects.push_back(std::make_unique<ShadedObject>(name, log));
        objects.back()->mLayer = layer;
        objects.back()->mDoc2 = &doc;
        doc.mObjects.AddTail(objects.back().get());
    }
    RecordingProgress progress;
    // Leftovers as from an earlier, cancelled pass. The pass must clear both, or the count would
    // end at 9 and the cancel flag would stay set.
    doc.mProgressCount = 7;
    doc.mCancelRequested = true;
    qvx::ComputeSmoothShading(doc, &progress);
    EXPECT_EQ(log, (std::vector<std::string>{"Pa", "Pf", "Ca", "Cf"}));
    EXPECT_EQ(doc.mProgressCount, 2) << "counted afresh";
    EXPECT_EQ(progress.last, 2);
    EXPECT_FALSE(doc.mCancelRequested);
    // The caller's dialog is attached for the duration of the pass and released afterwards, so the
    // document keeps no pointer to it.
    EXPECT_EQ(doc.mProgressWindow, nullptr);

    // A cancelled dialog reaches the objects through the document's flag.
    progress.cancelled = true;
    qvx::ComputeSmoothShading(doc, &progress);
    EXPECT_TRUE(doc.mCancelRequested);
    // Without a dialog the passes run as well.
    log.clear();
    qvx::ComputeSmoothShading(doc, nullptr);
    // Two visible objects with a prepare and a compute call each.
    EXPECT_EQ(log.size(), 4u);
    doc.mObjects.RemoveAll();
}

} // namespace
