// The plan view's periodic work: the onOpen countdown, the earlier-version notice and the rounds of
// automatic saves over all documents, each under its own mutex.
#include "app/planview/PeriodicWork.h"
#include "document/QvxBackup.h"
#include "document/tests/QvxTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using planview::CPeriodicWork;
using planview::TickResult;

// Tick times are in milliseconds, so a minute is 60000.
constexpr double kMinute = 60.0 * 1000.0;

// Runs CPeriodicWork against a made-up clock: each test passes the time in, so ten minutes go by
// without waiting. The tick settings, the list of documents and the time of the last round live
// here and carry over from one tick to the next.
class PeriodicWorkTest : public qvx::test::QvxTestFolder {
protected:
    void SetUp() override
    {
        // The base comes first because Path() below relies on the test folder.
        QvxTestFolder::SetUp();
        input.enableAutoSave = true;
        input.autoSaveMinutes = 10;
        input.unsavedFolder = Path("AutoSave") + "/";
    }
    // The caller owns the document, while input.documents keeps a bare pointer to it. The document
    // must outlive every tick that still has it in the list.
    std::unique_ptr<CQvxDoc> NewDocument()
    {
        auto doc = std::make_unique<CQvxDoc>();
        doc->mDocInfo.SetServices(&mServices);
        EXPECT_TRUE(doc->OnNewDocument());
        input.documents.push_back(doc.get());
        return doc;
    }
    int ScriptCalls(const char* function) const
    {
        return static_cast<int>(std::count(mServices.calls.begin(), mServices.calls.end(), std::string("script ") + function));
    }
    // base goes in by reference and Tick moves it on when it runs a save round, so a later call
    // can count from the last round by using base.
    TickResult TickAt(CQvxDoc& active, double now)
    {
        input.now = now;
        return work.Tick(active, input, base);
    }

    planview::TickInput input;
    CPeriodicWork work;
    double base = 0;
};

// Holds a document's mutex on another thread (the mutex lets its own thread in again).
class HeldElsewhere {
public:
    // Returns only once the other thread has the lock, so a tick that follows is sure to find the
    // mutex taken.
    explicit HeldElsewhere(CQvxDoc& doc)
        : mThread([this, &doc] {
              doc.DocumentMutex().Lock();
              mHeld = true;
              while (!mRelease)
                  std::this_thread::yield();
              doc.DocumentMutex().Unlock();
          })
    {
        while (!mHeld)
            std::this_thread::yield();
    }
    // Waits for the thread to unlock and end, so the mutex is free again as soon as the scope
    // closes.
    ~HeldElsewhere()
    {
        mRelease = true;
        mThread.join();
    }

private:
    std::atomic<bool> mHeld{false};
    std::atomic<bool> mRelease{false};
    // Must stay the last member: members are initialised in the order they are declared, and the
    // thread uses both flags as soon as it starts.
    std::thread mThread;
};

TEST_F(PeriodicWorkTest, OnOpenRunsOnTheThirdTickOnlyThroughTheScriptServicesAndNothingIsSavedMeanwhile)
{
    // Both rounds share the fixture, so the recorded calls and the document list are emptied
    // first. The list would otherwise still point to the document of the first round, destroyed by
    // then.
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "scripts disabled" : "scripts enabled");
        mServices.calls.clear();
        input.documents.clear();
        input.scriptsDisabled = disabled;
        auto doc = NewDocument();
        ASSERT_TRUE(doc->DoSave(Path(disabled ? "off.qvx" : "on.qvx")));
        doc->mDocInfo.MarkModified();
        doc->mOnOpenCountdown = 3;
        base = 0;
        // Eleven minutes after a base of 0, with ten between saves: a round is overdue from the
        // first tick, and only the countdown holds it back.
        const double due = 11 * kMinute;
        EXPECT_EQ(TickAt(*doc, due), TickResult::Countdown);
        EXPECT_EQ(TickAt(*doc, due + 100), TickResult::Countdown);
        EXPECT_EQ(ScriptCalls("onOpen"), 0);
        // The countdown goes from 3 to 0 over three ticks and the script runs on this one. With
        // scripts disabled the ticks are used up just the same, but nothing is called.
        EXPECT_EQ(TickAt(*doc, due + 200), TickResult::Countdown);
        EXPECT_EQ(ScriptCalls("onOpen"), disabled ? 0 : 1);
        EXPECT_FALSE(qvx::FileExists(qvx::AutoSaveName(doc->GetPathName()))) << "no automatic save on those ticks";
        EXPECT_EQ(TickAt(*doc, due + 300), TickResult::SaveRound);
        EXPECT_TRUE(qvx::FileExists(qvx::AutoSaveName(doc->GetPathName())));
        EXPECT_EQ(ScriptCalls("onOpen"), disabled ? 0 : 1);
    }
}

// With base at 1000 the limit is 601000: the tick at 601000 is idle and the one at 601100 saves.
// Counted from the change, made after the tick at 301000, the save would come some five minutes
// later.
TEST_F(PeriodicWorkTest, SavesAtTheFirstTickTenMinutesAfterTheLastRoundNotAfterTheChange)
{
    auto doc = NewDocument();
    ASSERT_TRUE(doc->DoSave(Path("plan.qvx")));
    const CString autoSave = qvx::AutoSaveName(Path("plan.qvx"));
    base = 1000;
    EXPECT_EQ(TickAt(*doc, base + 5 * kMinute), TickResult::Idle);
    doc->mDocInfo.MarkModified();
    EXPECT_EQ(TickAt(*doc, 1000 + 10 * kMinute), TickResult::Idle) << "exactly ten minutes is not yet past";
    EXPECT_FALSE(qvx::FileExists(autoSave));
    EXPECT_EQ(TickAt(*doc, 1000 + 10 * kMinute + 100), TickResult::SaveRound);
    EXPECT_TRUE(qvx::FileExists(autoSave));
    EXPECT_TRUE(work.SavedInLastRound());
    EXPECT_EQ(base, 1000 + 10 * kMinute + 100);
    EXPECT_FALSE(doc->mDocInfo.mChangedSinceAutoSave);

    // Unchanged since: the next round writes nothing but still moves the clock on.
    ::unlink(autoSave);
    // The argument is worked out before Tick changes base: 601100 + 600100 = 1201200, again just
    // past the ten minutes.
    EXPECT_EQ(TickAt(*doc, base + 10 * kMinute + 100), TickResult::SaveRound);
    EXPECT_FALSE(work.SavedInLastRound());
    EXPECT_FALSE(qvx::FileExists(autoSave));
}

// At sixty minutes a round is long overdue, so Idle can only come from the switch or from the
// edited object.
TEST_F(PeriodicWorkTest, NothingIsSavedWhileSwitchedOffOrWhileAnObjectIsEdited)
{
    auto doc = NewDocument();
    ASSERT_TRUE(doc->DoSave(Path("plan.qvx")));
    doc->mDocInfo.MarkModified();
    input.enableAutoSave = false;
    EXPECT_EQ(TickAt(*doc, 60 * kMinute), TickResult::Idle);
    input.enableAutoSave = true;
    WZPoint editing(&doc->mDocInfo);
    doc->Tools().mInput.editedObject = &editing;
    EXPECT_EQ(TickAt(*doc, 60 * kMinute), TickResult::Idle);
    // The object being edited is a local of this test, so the pointer is cleared before it goes
    // out of scope.
    doc->Tools().mInput.editedObject = nullptr;
    EXPECT_FALSE(qvx::FileExists(qvx::AutoSaveName(doc->GetPathName())));
}

TEST_F(PeriodicWorkTest, EachDocumentIsSavedUnderItsOwnMutexAndABusyOneWaitsForTheNextRound)
{
    auto active = NewDocument();
    auto other = NewDocument();
    ASSERT_TRUE(active->DoSave(Path("active.qvx")));
    ASSERT_TRUE(other->DoSave(Path("other.qvx")));
    active->mDocInfo.MarkModified();
    other->mDocInfo.MarkModified();
    {
        // A lock taken on the test's own thread would not keep Tick out, as the mutex lets its
        // owner in again.
        HeldElsewhere busy(*other);
        EXPECT_EQ(TickAt(*active, 11 * kMinute), TickResult::SaveRound);
    }
    EXPECT_TRUE(qvx::FileExists(qvx::AutoSaveName(Path("active.qvx"))));
    EXPECT_FALSE(qvx::FileExists(qvx::AutoSaveName(Path("other.qvx"))));
    EXPECT_TRUE(other->mDocInfo.mChangedSinceAutoSave) << "kept for the next round";

    // The first round moved base to 660000 although one document was passed over, so the next
    // round is due only after 1260000.
    EXPECT_EQ(TickAt(*active, base + 10 * kMinute + 1), TickResult::SaveRound);
    EXPECT_TRUE(qvx::FileExists(qvx::AutoSaveName(Path("other.qvx"))));

    // The active document's own mutex held elsewhere: the whole tick waits.
    active->mOnOpenCountdown = 1;
    {
        HeldElsewhere busy(*active);
        EXPECT_EQ(TickAt(*active, base + 20 * kMinute), TickResult::Skipped);
    }
    EXPECT_EQ(active->mOnOpenCountdown, 1);
}

TEST_F(PeriodicWorkTest, NeverSavedDocumentsGoToTheAutoSaveFolderUntilTheyAreSavedOrClosed)
{
    auto saved = NewDocument();
    auto closed = NewDocument();
    saved->mDocInfo.MarkModified();
    closed->mDocInfo.MarkModified();
    EXPECT_EQ(TickAt(*saved, 11 * kMinute), TickResult::SaveRound);
    const CString first = saved->GetUnsavedAutoSavePath();
    const CString second = closed->GetUnsavedAutoSavePath();
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_NE(first, second);
    // The folder in the settings ends in a slash, so this prefix match cannot be met by a folder
    // whose name merely starts the same way.
    EXPECT_EQ(first.Left(input.unsavedFolder.GetLength()), input.unsavedFolder);
    EXPECT_TRUE(qvx::FileExists(first));
    EXPECT_TRUE(qvx::FileExists(second));

    ASSERT_TRUE(saved->DoSave(Path("named.qvx")));
    // Saving under a name deletes the automatic save made while the document had none. Below,
    // DeleteContents does the same for a document closed without saving.
    EXPECT_FALSE(qvx::FileExists(first));
    closed->DeleteContents();
    EXPECT_FALSE(qvx::FileExists(second));
}

TEST_F(PeriodicWorkTest, AnOlderFileIsAnnouncedOnce)
{
    // Keeps only the notice message, so other posts to the main frame cannot upset the count. It
    // is declared before the document and so outlives it.
    struct NoticeServices : qvx::test::RecordingProgramServices {
        std::vector<LPARAM> notices;
        void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delay) override
        {
            if (message == 0x8864)
                notices.push_back(lParam);
        }
    } services;
    auto doc = NewDocument();
    // Replaces the services NewDocument set, so that the notice reaches the recorder.
    doc->mDocInfo.SetServices(&services);
    doc->mFromOlderVersion = true;
    doc->mDocInfo.mFileVersion = 230;
    TickAt(*doc, 100);
    TickAt(*doc, 200);
    // Two ticks leave one entry: the notice is not posted again.
    EXPECT_EQ(services.notices, std::vector<LPARAM>{1});
}

} // namespace
