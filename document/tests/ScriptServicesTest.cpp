// Console scripts and the script clock through a recording script manager.

#include "DocFixture.h"

#include "document/Housekeeping.h"
#include "foundation/Locks.h"
#include "foundation/TimedMsg.h"

#include <string>
#include <thread>
#include <vector>

// The scripts a test manager makes.
class CLuaScript {
public:
    // The manager numbers its scripts from 1, so the log can tell a fresh script from the one it
    // replaced.
    int id = 0;
};

namespace {

// Each call appends one line to a log the test owns, in call order, so a test can compare a whole
// sequence at once. The log has to outlive the manager.
class RecordingManager : public IScriptManager {
public:
    explicit RecordingManager(std::vector<std::string>& log) : mLog(log) {}
    ~RecordingManager() override
    {
        // Frees what was never handed to DestroyScript; that call takes a script out of mLive
        // before deleting it, so none is freed twice.
        for (CLuaScript* script : mLive)
            delete script;
    }
    CLuaScript* CreateScript() override
    {
        // Logged before the refusal, so a refused creation still leaves its line.
        mLog.push_back("create");
        if (refuseCreate)
            return nullptr;
        auto* script = new CLuaScript;
        script->id = ++mMade;
        mLive.push_back(script);
        return script;
    }
    int RunText(CLuaScript* script, const char* text, const char* name) override
    {
        mLog.push_back("run " + std::to_string(script->id) + " " + name + ": " + text);
        // No script engine runs: a text that contains "error" fails with 1, and other text
        // succeeds with 0.
        return std::string(text).find("error") != std::string::npos ? 1 : 0;
    }
    void RemoveScript(CLuaScript* script) override { mLog.push_back("remove " + std::to_string(script->id)); }
    void DestroyScript(CLuaScript* script) override
    {
        mLog.push_back("destroy " + std::to_string(script->id));
        std::erase(mLive, script);
        delete script;
    }
    void Update(double seconds) override
    {
        // Whether another thread finds the watched lock taken while the scripts run.
        bool held = false;
        // The join ends the thread before held is read and before the captured locals go away. A
        // try that succeeds has to be undone at once, or the lock would stay with a finished
        // thread.
        if (watched != nullptr)
            std::thread([&] {
                held = !watched->TryLock(0);
                if (!held)
                    watched->Unlock();
            }).join();
        mLog.push_back("update " + std::to_string(seconds) + (held ? " locked" : ""));
    }

    bool refuseCreate = false;
    Mutex* watched = nullptr;

private:
    std::vector<std::string>& mLog;
    std::vector<CLuaScript*> mLive;
    int mMade = 0;
};

class ScriptServicesTest : public DocTest {
protected:
    void TearDown() override
    {
        // Both are program-wide values handed out by reference, so a value left by one test would
        // reach the next.
        qvx::ThreeDClosing() = false;
        qvx::LastTimeStepMs() = 0.0;
        DocTest::TearDown();
    }
    // The document owns the manager; the raw pointer lets a test set refuseCreate or watched, and
    // is good only while the document keeps that manager.
    RecordingManager* Attach(CDocInfo& doc)
    {
        auto manager = std::make_unique<RecordingManager>(log);
        RecordingManager* raw = manager.get();
        doc.mScriptManager = std::move(manager);
        return raw;
    }
    std::vector<std::string> log;
};

TEST_F(ScriptServicesTest, NothingRunsWithoutAManagerWhileScriptsAreOffOrWhileA3DViewCloses)
{
    auto doc = NewDoc();
    EXPECT_EQ(doc->RunConsoleScript("print(1)"), nullptr);
    Attach(*doc);
    doc->mScriptsOn = false;
    EXPECT_EQ(doc->RunConsoleScript("print(1)"), nullptr);
    doc->ScriptTimerTick();
    doc->mScriptsOn = true;
    qvx::ThreeDClosing() = true;
    EXPECT_EQ(doc->RunConsoleScript("print(1)"), nullptr);
    doc->ScriptTimerTick();
    // One empty log covers the two later refusals and both ticks, as even an attempt to create a
    // script would have left a line.
    EXPECT_TRUE(log.empty());
}

TEST_F(ScriptServicesTest, TheConsoleScriptIsMadeOnceAndDiscardedAfterAnError)
{
    auto doc = NewDoc();
    Attach(*doc);
    CLuaScript* first = doc->RunConsoleScript("a = 1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(doc->RunConsoleScript("b = 2"), first);
    EXPECT_EQ(doc->RunConsoleScript("error('x')"), nullptr);
    EXPECT_EQ(doc->mConsoleScript, nullptr);
    CLuaScript* fresh = doc->RunConsoleScript("c = 3");
    ASSERT_NE(fresh, nullptr);
    // Numbers are not reused, so 2 proves that a second script was made.
    EXPECT_EQ(fresh->id, 2);
    const std::vector<std::string> expected = {
        "create", "run 1 Console: a = 1", "run 1 Console: b = 2", "run 1 Console: error('x')",
        "remove 1", "destroy 1", "create", "run 2 Console: c = 3"};
    EXPECT_EQ(log, expected);
}

TEST_F(ScriptServicesTest, AFailedCreationRunsNothing)
{
    auto doc = NewDoc();
    Attach(*doc)->refuseCreate = true;
    EXPECT_EQ(doc->RunConsoleScript("a = 1"), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"create"});
}

TEST_F(ScriptServicesTest, AFreedScriptAlwaysLeavesTheManagerFirst)
{
    auto doc = NewDoc();
    RecordingManager* manager = Attach(*doc);
    CLuaScript* script = manager->CreateScript();
    // Closing a 3D view keeps scripts from running but must not keep one from being freed.
    qvx::ThreeDClosing() = true;
    doc->FreeScript(script);
    EXPECT_EQ(log, (std::vector<std::string>{"create", "remove 1", "destroy 1"}));
}

TEST_F(ScriptServicesTest, TheTimerTickGivesTheScriptsTheProgramClockInSeconds)
{
    auto doc = NewDoc();
    Attach(*doc)->watched = &doc->mDocumentMutex;
    // A step of 250 ms and a clock of 100250 ms tell the two apart: the scripts must get 100250 /
    // 1000 = 100.25, not 0.25.
    qvx::LastTimeStepMs() = 250.0;
    SetTickTime(100250.0);
    doc->ScriptTimerTick();
    SetTickTime(0.0);
    // The document is held while the scripts run, as the calculation thread holds it for actions.
    EXPECT_EQ(log, std::vector<std::string>{"update " + std::to_string(100.25) + " locked"});
}

TEST_F(ScriptServicesTest, EachAnimationStepResumesWaitingScriptsAsThePlanTickDoes)
{
    auto doc = NewDoc();
    Attach(*doc);
    doc->mIn3DMode = true;
    SetTickTime(2000.0);
    doc->AnimationTick(0);
    doc->AnimationTick(1);
    SetTickTime(0.0);
    // Two ticks give one update: only one of the arguments 0 and 1 reaches the scripts, and 2000
    // ms arrives as 2.0.
    EXPECT_EQ(log, std::vector<std::string>{"update " + std::to_string(2.0)});
}

TEST_F(ScriptServicesTest, EmptyingTheDocumentFreesTheConsoleScriptAndTheManager)
{
    auto doc = NewDoc();
    Attach(*doc);
    doc->RunConsoleScript("a = 1");
    doc->DeleteContents();
    EXPECT_EQ(doc->mScriptManager, nullptr);
    EXPECT_EQ(doc->mConsoleScript, nullptr);
    // The log belongs to the fixture, so it can be read after the manager has gone.
    EXPECT_EQ(log.back(), "destroy 1");
}

} // namespace
