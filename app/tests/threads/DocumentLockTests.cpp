// One lock guards a document: commands, the calc thread's step and the plan's drawing run on three
// threads over one document. Under ThreadSanitizer (`make tsan`) any access outside the lock is a report.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "app/CalcThread.h"
#include "app/planview/QvxView.h"
#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "foundation/ZelThread.h"
#include "objects/DrawContext.h"
#include "objects/tests/WhiteSurface.h"

namespace {

constexpr int kPoints = 20;
constexpr int kMoves = 150;
constexpr int kSteps = 150;
constexpr int kDraws = 60;
// A quarter is exact in binary, so repeated moves add up without rounding: 150 * 0.25 = 37.5.
constexpr double kStep = 0.25;

class DocumentLock : public qvx::test::QvxTestFolder {
protected:
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        ClearShuttingDown();
        SetProgramExiting(false);
        Set3DSwitching(false);
        doc->mDocInfo.SetServices(&mServices);
        ASSERT_TRUE(doc->OnNewDocument());
        CDocInfo& info = doc->Info();
        for (int i = 0; i < kPoints; ++i) {
            WZPoint* point = qvx::test::NumberedPoint(info, i);
            info.AddObject(point, TRUE, TRUE);
            // The moves act on the selection, so every point has to be in it.
            info.SelectObject(point, TRUE, FALSE, TRUE);
        }
        // The calc thread counts steps only in 3D. The mode is set before the thread starts, so
        // this write needs no lock.
        info.mIn3DMode = true;
        ASSERT_NE(StartCalcThread(info), nullptr);
    }
    void TearDown() override
    {
        doc.reset();
        CZelThread::StopAllAndWait();
        QvxTestFolder::TearDown();
    }
    // Takes no lock itself, so call it only once the threads that move the points have been
    // joined.
    std::vector<double> SelectedX()
    {
        std::vector<double> xs;
        CObList& selection = doc->Info().mSelection;
        for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;)
            xs.push_back(static_cast<WZObject*>(selection.GetNext(pos))->mStart.x);
        return xs;
    }
    std::unique_ptr<CQvxDoc> doc = std::make_unique<CQvxDoc>();
};

TEST_F(DocumentLock, CommandsStepAndDrawingShareOneDocument)
{
    CDocInfo& info = doc->Info();
    std::thread commands([this] {
        for (int i = 0; i < kMoves; ++i)
            doc->MoveSelectionBy(kStep, 0.0);
    });
    std::thread steps([&info] {
        for (int i = 0; i < kSteps; ++i) {
            info.mStepRequest.Set();
            // Waiting for each answer before the next request gives one step per request, which
            // the exact step count below relies on. A failed ASSERT leaves only this lambda, so
            // the joins still run.
            ASSERT_TRUE(info.mStepDone.Wait(5000)) << i;
        }
    });
    std::thread drawing([&info] {
        for (int i = 0; i < kDraws; ++i) {
            // Context and surface belong to this thread alone; only the document is shared.
            CDrawContext context;
            context.mZoom = 100.0;
            context.mViewDirection = 2;
            context.mOffScreen = true;
            qvx::test::WhiteSurface surface;
            DrawPlan(&surface.dc, info, context, nullptr, false, false);
        }
    });
    commands.join();
    steps.join();
    drawing.join();

    EXPECT_EQ(info.mAnimationSteps, kSteps);
    EXPECT_FALSE(info.mPlanPainting);
    // Every move replaced every point by a moved copy: none was lost or moved twice.
    std::vector<double> xs = SelectedX();
    // Compares positions whatever order the selection ends in. The points start 1 apart and all
    // shift by 37.5, so the sorted list runs from 37.5 to 56.5; a point that missed one move would
    // be 0.25 short.
    std::sort(xs.begin(), xs.end());
    // Stops here on a wrong count, so the loop cannot index past the end.
    ASSERT_EQ(xs.size(), static_cast<size_t>(kPoints));
    for (int i = 0; i < kPoints; ++i)
        EXPECT_DOUBLE_EQ(xs[i], i + kMoves * kStep) << i;
}

} // namespace
