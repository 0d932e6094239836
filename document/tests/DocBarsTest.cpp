// The document's record of the main frame's bars per 2D/3D mode, its sounds and the author's warning.

#include "document/CDocInfo.h"
#include "document/DocBars.h"
#include "document/tests/QvxTestFolder.h"
#include "platform/core/StringTable.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Backend.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qvx::test {
namespace {

// Shows and hides bars as the main frame would, and answers one active document.
class BarServices : public RecordingProgramServices {
public:
    void ShowControlBar(CWnd* bar, bool show) override { bar->ShowWindow(show ? SW_SHOW : SW_HIDE); }
    CDocInfo* ActiveDocInfo() override { return active; }
    // Null until a test sets it, which stands for a program without an open document.
    CDocInfo* active = nullptr;
};

// Notes the sounds the window system is asked to play.
class SoundRecorder : public user::Backend {
public:
    void WaitForEvents(int) override {}
    void Wake() override {}
    void Present(const RECT&) override {}
    // Reports success without playing anything, so the length of played counts the sounds that got
    // past the document's own checks.
    bool PlayWave(const std::string& path, bool) override
    {
        played.push_back(path);
        return true;
    }
    std::vector<std::string> played;
};

class DocBarsTest : public QvxTestFolder {
protected:
    // The recorder and the preferences are in place before the document gets its services, so each
    // test starts with both ready.
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        user::SetBackend(&sound);
        UsePreferences(1, 10);
        doc.SetServices(&services);
    }
    // The bars go while the window system still stands. The backend is then set to null because it
    // points at the sound member, which dies with the fixture.
    void TearDown() override
    {
        for (auto& bar : bars)
            bar->DestroyWindow();
        bars.clear();
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
        QvxTestFolder::TearDown();
    }
    // Makes a parentless popup whose caption serves as the bar's name in the saved settings. The
    // answered pointer stays valid while bars grows, since the vector moves only the owning
    // pointers; the fixture destroys the window.
    CWnd* MakeBar(const char* caption, bool visible)
    {
        auto bar = std::make_unique<CWnd>();
        EXPECT_TRUE(bar->CreateEx(0, AfxRegisterWndClass(0), caption, WS_POPUP | (visible ? WS_VISIBLE : 0), CRect(0, 0, 10, 10),
                                  nullptr, 0));
        bars.push_back(std::move(bar));
        return bars.back().get();
    }

    SoundRecorder sound;
    BarServices services;
    CDocInfo doc;
    std::vector<std::unique_ptr<CWnd>> bars;
};

TEST_F(DocBarsTest, TableHoldsTwelveBarsAndAnswersTheLastWhenFull)
{
    std::vector<CWnd*> made;
    for (int i = 0; i < 13; ++i)
        made.push_back(MakeBar(("Bar " + std::to_string(i)).c_str(), true));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(doc.RegisterBarWindow(made[i]), i);
    // The thirteenth bar finds the table full: it gets 11, the same index as the twelfth, and the
    // count stays at 12.
    EXPECT_EQ(doc.RegisterBarWindow(made[12]), 11);
    EXPECT_EQ(doc.mBarCount, 12);
    // Asked after the table has filled up, so a known bar must be found before the full table is
    // considered.
    EXPECT_EQ(doc.RegisterBarWindow(made[3]), 3) << "a known bar keeps its index";
}

TEST_F(DocBarsTest, ToggleShowAndRestorePerMode)
{
    CWnd* bar = MakeBar("Document", true);
    // Saved in 2D: hidden; in 3D: nothing saved (a missing 3D value reads as hidden).
    mPreferences->WriteSettingInt("Document", 0, 0);
    // -1 toggles, 0 hides and 1 shows. Each call answers the state it found, so the three calls
    // answer 1, 0 and 0 while the bar ends up hidden, hidden and shown.
    EXPECT_EQ(doc.SetBarVisible(bar, -1), 1) << "answers the visibility before the call";
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(doc.SetBarVisible(bar, 0), 0);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(doc.SetBarVisible(bar, 1), 0);
    EXPECT_TRUE(bar->IsWindowVisible());

    // The record of the mode (hidden, as seen by the last call) is applied again.
    doc.mWorkIntB = 0;
    // The previous call left the bar visible, so only the restore can have hidden it.
    EXPECT_EQ(doc.RestoreBarVisibility(bar), 0);
    EXPECT_FALSE(bar->IsWindowVisible());

    // In 3D the saved 3D value counts; saving writes the bar's actual state for that mode.
    doc.mIn3DMode = true;
    // Shown directly, past the document, so the 1 read back below must come from the window's real
    // state.
    bar->ShowWindow(SW_SHOW);
    // Saving takes a string id, and the text under that id is the name the setting is stored by.
    // The entry is removed at the end because the table outlives the test.
    StringTable::Set(61001, "Document");
    services.barWindow = bar;
    doc.SaveBarVisibility(61001);
    EXPECT_EQ(mPreferences->ReadSettingInt("Document", 1), 1);
    EXPECT_EQ(mPreferences->ReadSettingInt("Document", 0), 0) << "the 2D value is left alone";
    StringTable::Remove(61001);
}

TEST_F(DocBarsTest, ActiveDocumentCallsAnswerOneWithoutADocument)
{
    CWnd* bar = MakeBar("File", true);
    // The 1 is a fixed answer here, while the same call below answers 1 as the bar's earlier
    // visibility; only the window's state tells the two cases apart.
    EXPECT_EQ(SetActiveBarVisible(services, bar, 0), 1);
    EXPECT_TRUE(bar->IsWindowVisible()) << "nothing happens without a document";
    EXPECT_EQ(RestoreActiveBarVisibility(services, bar), 1);
    services.active = &doc;
    EXPECT_EQ(SetActiveBarVisible(services, bar, 0), 1);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(FindBarByCaption(services, 61999), nullptr) << "no caption, no bar";
}

TEST_F(DocBarsTest, SoundsPlayFromTheSoundFolderAndMissingOnesAreNotTriedAgain)
{
    const std::string folder = mFolder.string();
    // Four bytes are enough: the recorder never opens the file, it only has to exist.
    std::ofstream(folder + "/couple.wav") << "RIFF";
    std::ofstream(folder + "/newton.wav") << "RIFF";
    // The path ends in a slash, and the expected path below has just one between folder and file
    // name.
    mPreferences->mSoundPath = (folder + "/").c_str();

    mPreferences->mSoundsOn = 1;
    EXPECT_EQ(doc.PlaySoundFile("couple.wav", false), 1);
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(sound.played.back(), folder + "/couple.wav");

    EXPECT_EQ(doc.PlaySoundFile("gone.wav", false), 0);
    EXPECT_EQ(doc.mMissingSounds.GetCount(), 1);
    // The second request fails as well but adds no entry to mMissingSounds.
    EXPECT_EQ(doc.PlaySoundFile("gone.wav", false), 0);
    EXPECT_EQ(doc.mMissingSounds.GetCount(), 1) << "reported once";

    mPreferences->mSoundsOn = 0;
    EXPECT_EQ(doc.PlaySoundFile("couple.wav", false), 0);
    EXPECT_EQ(doc.PlaySoundFile("newton.wav", false), 1) << "the collision sound plays with sounds off";
    // One play of each file so far; the refused request for couple.wav left no trace.
    EXPECT_EQ(sound.played.size(), 2u);

    // Nothing plays while the document silences itself or its group editor is open.
    doc.mSoundsSuppressed = true;
    EXPECT_EQ(doc.PlaySoundFile("newton.wav", false), 0);
    doc.mSoundsSuppressed = false;
    // Never created as a window: a non-null mGroupEditor is enough to silence the document. It is
    // reset below, before the document could play again.
    CWnd editor;
    doc.mGroupEditor = &editor;
    EXPECT_EQ(doc.PlaySoundFile("newton.wav", false), 0);
    doc.mGroupEditor = nullptr;
    EXPECT_EQ(doc.PlaySoundFile("newton.wav", false), 1);
    // Of the last four requests only the final one reached the backend, taking the count from 2 to
    // 3.
    EXPECT_EQ(sound.played.size(), 3u);
}

TEST_F(DocBarsTest, AuthorWarningAsksOnlyWhenTheFileCarriesOne)
{
    // False means carry on. Without the flag there is no question, hence no message is counted.
    EXPECT_FALSE(doc.ConfirmAuthorWarning());
    EXPECT_EQ(MessageCount(), 0);
    doc.mOwnerFlags |= 0x02;
    doc.mOwnerAuthor = "A. Builder";
    AnswerWith(IDCANCEL);
    // True means that the user cancelled, so a caller has to stop; the OK answer below gives
    // false, just as a file without a warning does.
    EXPECT_TRUE(doc.ConfirmAuthorWarning());
    EXPECT_NE(LastMessage().find("The author of this file (A. Builder)"), std::string::npos) << LastMessage();
    AnswerWith(IDOK);
    EXPECT_FALSE(doc.ConfirmAuthorWarning());
}

} // namespace
} // namespace qvx::test
