// The document's calc thread: one step per request under the document lock, only in 3D and not
// during a view switch, the step-done answer in every case, and every way to end it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/CalcThread.h"
#include "document/CDocInfo.h"
#include "foundation/Locks.h"
#include "foundation/ZelThread.h"
#include "objects/WZPoint.h"

namespace {

class CalcThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearShuttingDown();
        SetProgramExiting(false);
        Set3DSwitching(false);
        ASSERT_NE(StartCalcThread(*doc), nullptr);
    }
    void TearDown() override
    {
        CZelThread::StopAllAndWait();
        ClearShuttingDown();
        SetProgramExiting(false);
        Set3DSwitching(false);
    }
    // Asks for one step and waits for its answer.
    bool Step()
    {
        doc->mStepRequest.Set();
        return doc->mStepDone.Wait(5000);
    }
    // The thread gives up its table record before it sets the ended flag, so the flag can follow
    // the table's all-ended signal by a moment.
    bool EndedSoon()
    {
        for (int i = 0; i < 500 && !doc->mCalcThreadEnded; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return doc->mCalcThreadEnded;
    }
    std::unique_ptr<CDocInfo> doc = std::make_unique<CDocInfo>();
};

TEST_F(CalcThread, StepsOnlyIn3DAndNotDuringASwitch)
{
    struct Case {
        bool in3D;
        bool switching;
        long steps;
    } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}};
    for (const Case& c : cases) {
        doc->mIn3DMode = c.in3D;
        Set3DSwitching(c.switching);
        const long before = doc->mAnimationSteps;
        ASSERT_TRUE(Step()) << c.in3D << c.switching;
        EXPECT_EQ(doc->mAnimationSteps - before, c.steps) << c.in3D << c.switching;
    }
    doc->StopCalcThread();
    EXPECT_EQ(doc->mCalcThread, nullptr);
}

TEST_F(CalcThread, StepWaitsForTheDocumentLock)
{
    doc->mIn3DMode = true;
    doc->mDocumentMutex.Lock();
    doc->mStepRequest.Set();
    EXPECT_FALSE(doc->mStepDone.Wait(100));
    EXPECT_EQ(doc->mAnimationSteps, 0);
    doc->mDocumentMutex.Unlock();
    EXPECT_TRUE(doc->mStepDone.Wait(5000));
    EXPECT_EQ(doc->mAnimationSteps, 1);
}

TEST_F(CalcThread, StopAllEndsAWaitingThread)
{
    ASSERT_TRUE(Step()); // the thread has registered its wake event
    EXPECT_TRUE(CZelThread::StopAllAndWait());
    EXPECT_TRUE(EndedSoon());
    EXPECT_EQ(GetThreadCount(), 0);
}

TEST_F(CalcThread, ProgramExitEndsItAtTheNextRequest)
{
    ASSERT_TRUE(Step());
    SetProgramExiting(true);
    doc->mStepRequest.Set();
    EXPECT_TRUE(CZelThread::WaitAllEnded());
    EXPECT_TRUE(EndedSoon());
}

TEST_F(CalcThread, StoppingItWhileHoldingTheLockEndsItWithoutAStep)
{
    // Opening a file holds the document lock while emptying the document stops the thread.
    doc->mIn3DMode = true;
    ASSERT_TRUE(Step());
    CInScopeLock guard(&doc->mDocumentMutex);
    doc->mStepRequest.Set();
    // Let the thread take the request and wait for the lock before it is told to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    doc->StopCalcThread();
    EXPECT_EQ(doc->mCalcThread, nullptr);
    EXPECT_TRUE(doc->mCalcThreadEnded);
    EXPECT_EQ(doc->mAnimationSteps, 1);
}

TEST_F(CalcThread, EmptyingWaitsForTheLockPastAnyTimeLimit)
{
    // Whoever holds the document lock (as a step does) keeps it longer than the 5 s the emptying
    // once waited before it freed the objects anyway.
    auto* point = new WZPoint(doc.get());
    doc->AddObject(point, TRUE, TRUE);
    std::atomic<bool> released{false};
    Event held{true, false};
    std::thread holder([this, &held, &released] {
        CInScopeLock guard(&doc->mDocumentMutex);
        held.Set();
        std::this_thread::sleep_for(std::chrono::milliseconds(5500));
        released = true;
    });
    ASSERT_TRUE(held.Wait(5000));
    doc->DeleteContents();
    EXPECT_TRUE(released);
    EXPECT_TRUE(doc->mObjects.IsEmpty());
    EXPECT_EQ(doc->mCalcThread, nullptr);
    holder.join();
}

} // namespace
