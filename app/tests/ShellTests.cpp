// The main frame's pictures, popups, hand cursor, plan tick and the revert command, on the memory
// desktop.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/AppMessages.h"
#include "app/frame/WZStatusBar.h"
#include "app/tests/ShellFixture.h"
#include "document/Housekeeping.h"
#include "document/QvxDoc.h"
#include "document/ToolCommands.h"
#include "foundation/LogFile.h"
#include "foundation/ProgramName.h"
#include "foundation/TimedMsg.h"
#include "objects/ScriptManager.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/mfc/View.h"
#include "uikit/toolbars/SECToolBar.h"

namespace qvx::test {
namespace {

// Adds nothing to ShellTest; it gives the tests below their suite name.
class Shell : public ShellTest {};

// A 24-bit picture strip of `count` pictures of 16 x 17, each filled with one colour.
void WriteStrip(const std::string& path, int count)
{
    // Bitmap rows are padded to a multiple of four bytes. Three pictures give a width of 48 and a
    // row of 144 bytes, so the file has 54 + 144 * 17 = 2502 bytes.
    const int width = 16 * count, height = 17, row = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> file(54 + static_cast<size_t>(row) * height);
    // Writes a value low byte first, as bitmap headers store numbers: put(10, 54, 4) sets byte 10
    // to 54 and bytes 11 to 13 to 0.
    auto put = [&file](size_t at, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    // Header fields not set here stay 0 from the vector's construction, which for the compression
    // field means plain, uncompressed pixels.
    put(2, static_cast<unsigned>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<unsigned>(width), 4);
    put(22, static_cast<unsigned>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t i = 54; i < file.size(); ++i)
        file[i] = 0x40;
    // An output stream does not create folders, so the parent has to exist before the file is
    // opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // strip is complete on disk before the caller loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
}

// A file that cannot be opened gives an empty string. A check that some text is absent would then
// pass by itself, so pair it with a check for text that must be there.
std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without a document folder the log is <program>.log in a folder of the program's name under the
// common documents; with one, it is named after that folder's leaf and lies in it. Each start
// begins a new log.
TEST_F(Shell, LogLiesUnderTheCommonDocumentsInAFolderOfTheProgramsName)
{
    const std::string program = ProgramBaseName();
    const std::string path = folder.File("docs") + "/" + program + "/" + program + ".log";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The old log has to exist before Start, or the last check could not tell a new log from one
    // that was appended to.
    std::ofstream(path) << "a line of the last start\n";
    ASSERT_TRUE(Start());
    ASSERT_NE(TheLog(), nullptr);
    EXPECT_EQ(TheLog()->GetFullPath(), path);
    const std::string text = FileText(path);
    EXPECT_NE(text.find("Quorvantis version "), std::string::npos);
    EXPECT_EQ(text.find("the last start"), std::string::npos);
}

TEST_F(Shell, LogLiesInTheBranchsDocumentFolderNamedAfterIt)
{
    const std::string layouts = folder.File("Plans/Layouts");
    // Set before Start, because the log's place is settled during the start. The value ends in a
    // slash, yet the expected leaf is still "Layouts".
    SetText("Software\\Zeltor\\Quorvantis", "DocumentFolder", layouts + "/");
    ASSERT_TRUE(Start());
    ASSERT_NE(TheLog(), nullptr);
    EXPECT_EQ(TheLog()->GetFullPath(), layouts + "/Layouts.log");
    EXPECT_NE(FileText(layouts + "/Layouts.log").find("Quorvantis version "), std::string::npos);
}

TEST_F(Shell, PicturesComeFromTheDocumentsFolderElseTheProgramsOwn)
{
    ASSERT_TRUE(Start());
    int cx = 0, cy = 0;
    ImageList_GetIconSize(Main().mImages, &cx, &cy);
    EXPECT_EQ(CSize(cx, cy), CSize(16, 17));
    EXPECT_EQ(Main().mImages.GetImageCount(), 24);

    // Three pictures instead of the program's 24, so the count alone tells which strip was loaded.
    // DocumentsFolder() is joined without a separator and so must end in one.
    WriteStrip(DocumentsFolder() + "bmp/MainFrm1.bmp", 3);
    // Emptied first, so that the count read next can come only from this CreateImages call.
    Main().mImages.DeleteImageList();
    Main().CreateImages();
    EXPECT_EQ(Main().mImages.GetImageCount(), 3) << "the user's strip replaces ours";

    // The ten bytes left begin with a bitmap's signature but are shorter than its 54 bytes of
    // headers, so the file is found and opened, and must then be rejected.
    std::ofstream(DocumentsFolder() + "bmp/MainFrm1.bmp", std::ios::trunc) << "BM damaged";
    Main().mImages.DeleteImageList();
    Main().CreateImages();
    EXPECT_EQ(Main().mImages.GetImageCount(), 24) << "a damaged file leaves our own pictures";
}

TEST_F(Shell, PopupsKeepTheirRowsWhenTheyFloat)
{
    ASSERT_TRUE(Start());
    SECToolBar& lineStyles = *Main().mLineStylePopup;
    EXPECT_EQ(lineStyles.SendMessage(TB_GETROWS), 2);
    EXPECT_EQ(Main().mSpiralLengthPopup->SendMessage(TB_GETROWS), 1);
    Main().FloatControlBar(&lineStyles, 100, 100, CBRS_ALIGN_TOP);
    Main().ShowControlBar(&lineStyles, TRUE, FALSE);
    Main().RecalcLayout();
    CRect client;
    lineStyles.GetClientRect(&client);
    EXPECT_GE(client.Height(), 2 * lineStyles.m_sizeButton.cy) << "two rows of the 35 styles";
    // 35 styles in two rows need 18 columns (18 + 17), which is less than 19 button widths; a
    // single row would need 35.
    EXPECT_LT(client.Width(), 19 * lineStyles.m_sizeButton.cx);
}

TEST_F(Shell, HandCursorIsTakenOnceAndTheThreeDButtonShowsOne)
{
    ASSERT_TRUE(Start());
    const SECPaneCustomInfo* pane =
        Main().mStatusBar->GetPaneCustomInfo(Main().mStatusBar->CommandToIndex(CWZStatusBar::kViewButton));
    ASSERT_NE(pane, nullptr);
    // Asks for both the mask bit and the handle, as the bit marks the cursor as one of the pane's
    // own settings.
    EXPECT_TRUE(pane->active & SECPaneInfoEx::kMaskCursor);
    EXPECT_NE(pane->cursor, nullptr);

    EXPECT_EQ(Main().HandCursor(), nullptr) << "nothing asked for it during this start";
    Main().SendMessage(appmsg::kHandCursor);
    HCURSOR taken = Main().HandCursor();
    ASSERT_NE(taken, nullptr);
    // The second request must find the cursor already there and keep the same handle instead of
    // replacing it.
    Main().SendMessage(appmsg::kHandCursor);
    EXPECT_EQ(Main().HandCursor(), taken) << "taken once";
}

// Notes how far the document's script clock was moved.
class ClockRecorder : public IScriptManager {
public:
    // One entry per Update call, in call order and in seconds; the size therefore counts the ticks
    // that reached the scripts.
    std::vector<double> updates;
    // The script calls are stubs: no script is ever made, and RunText reports 1 without running
    // its text.
    CLuaScript* CreateScript() override { return nullptr; }
    int RunText(CLuaScript*, const char*, const char*) override { return 1; }
    void RemoveScript(CLuaScript*) override {}
    void DestroyScript(CLuaScript*) override {}
    void Update(double seconds) override { updates.push_back(seconds); }
};

TEST_F(Shell, PlanTickGivesTheScriptsTheProgramClockIn2DOnly)
{
    ASSERT_TRUE(Start());
    CDocInfo* doc = app.GetActiveDocInfo();
    ASSERT_NE(doc, nullptr);
    auto recorder = std::make_unique<ClockRecorder>();
    // The reference is taken before ownership moves to the document. It stays good until the
    // manager is reset at the end of the test.
    ClockRecorder& clock = *recorder;
    doc->mScriptManager = std::move(recorder);
    // The frame's own timer is stopped, so that the ticks counted below are just the messages this
    // test sends.
    Main().KillTimer(CMainFrame::kTimerId);
    Main().mLastTickTime = 0;

    Main().SendMessage(WM_TIMER, CMainFrame::kTimerId);
    // sleep_for waits at least the time given, which is what lets the two clock values be required
    // to lie 0.005 seconds or more apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Main().SendMessage(WM_TIMER, CMainFrame::kTimerId);
    ASSERT_EQ(clock.updates.size(), 2u);
    EXPECT_GE(clock.updates[1] - clock.updates[0], 0.005);
    // The tick time is in milliseconds and the scripts get seconds: 2500 would arrive as 2.5.
    EXPECT_DOUBLE_EQ(clock.updates[1], GetTickTime() * 0.001);

    Main().SendMessage(appmsg::kFramePlanTick);
    EXPECT_EQ(clock.updates.size(), 3u) << "the tick message runs the same tick";

    // Only the flag is set and no 3D view is opened: the tick has to decide by the document's
    // mode. Both ways of asking for a tick must leave the count at 3.
    doc->mIn3DMode = true;
    Main().SendMessage(WM_TIMER, CMainFrame::kTimerId);
    Main().SendMessage(appmsg::kFramePlanTick);
    EXPECT_EQ(clock.updates.size(), 3u) << "the 3D view keeps its own clock";
    doc->mIn3DMode = false;
    // Destroys the recorder, so clock must not be used after this line.
    doc->mScriptManager.reset();
}

TEST_F(Shell, ARecoveredUntitledPlanKeepsItsNumberAndNewPlansAreNumberedPastIt)
{
    ASSERT_TRUE(Start());
    // Each call makes another plan, which becomes the active one, so the adoptions further down
    // act on the plan made just before them.
    const auto newPlanTitle = [this] {
        Main().SendMessage(WM_COMMAND, ID_FILE_NEW);
        Pump();
        return std::string(app.GetActiveDocument()->GetTitle().GetString());
    };
    CQvxDoc* recovered = app.GetActiveDocument();
    ASSERT_NE(recovered, nullptr);
    // The number is read from the title. Adopting 7 makes the next plan 8; adopting 3 then leaves
    // the count at 8, so 9 follows; "yard.qvx" leaves it at 9, so 10 follows.
    app.AdoptRecoveredPlan(*recovered, "Plan7");
    EXPECT_STREQ(recovered->GetTitle().GetString(), "Plan7");
    EXPECT_EQ(newPlanTitle(), "Plan8");
    // A lower number, or a plan that had a file, moves the numbers on no further.
    app.AdoptRecoveredPlan(*app.GetActiveDocument(), "Plan3");
    EXPECT_EQ(newPlanTitle(), "Plan9");
    app.AdoptRecoveredPlan(*app.GetActiveDocument(), "yard.qvx");
    EXPECT_EQ(newPlanTitle(), "Plan10");
}

TEST_F(Shell, RevertPutsTheToolKitAwayFirstAndNeedsASavedFile)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Main().IsToolKitVisible());
    // The start may have left timed messages waiting, so the test compares against this count
    // instead of expecting exactly one.
    const std::size_t queued = app.mTimedMessages.Size();
    app.OnFileRevert();
    EXPECT_FALSE(Main().IsToolKitVisible());
    EXPECT_TRUE(boxes.empty()) << "the question waits for the timed message";
    EXPECT_EQ(app.mTimedMessages.Size(), queued + 1);

    // Sent directly instead of waiting for the queued message to fall due. The plan has no file,
    // so the one box is the refusal and no question is asked.
    Main().SendMessage(appmsg::kRevertToSaved);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The document has never been saved.");
}

TEST_F(Shell, RevertReadsTheFileAgainOnlyWhenAnsweredYesAndTheFileIsThere)
{
    ASSERT_TRUE(Start());
    // With the Tool Kit already away, OnFileRevert asks at once instead of queuing a timed
    // message, so the boxes can be read right after each call.
    Main().HideToolKit(true);
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    const std::string path = folder.File("plan.qvx");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str())) << (boxes.empty() ? "" : boxes.back());
    // OnSaveDocument is called directly, so the path is set here; revert needs it to know the
    // file. FALSE keeps it out of the recent file list.
    doc->SetPathName(path.c_str(), FALSE);
    // Marked as edited after the save, so that a lost edit would show as a cleared flag.
    doc->SetModifiedFlag(TRUE);

    // The answer given to the next box; it must be set before the command, which shows the box and
    // returns only once it is answered.
    answer = IDNO;
    app.OnFileRevert();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(path + " which is stored on disk?"), std::string::npos) << boxes[0];
    EXPECT_TRUE(app.GetActiveDocument()->IsModified()) << "No keeps the edits";

    // A file gone from the disk: the document stays as it is.
    std::filesystem::rename(path, path + ".away");
    answer = IDYES;
    app.OnFileRevert();
    // Box 0 was the question answered No. This run adds the question again as box 1 and the read
    // failure as box 2.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[2].find("cannot be read"), std::string::npos) << boxes[2];
    ASSERT_NE(app.GetActiveDocument(), nullptr);
    EXPECT_TRUE(app.GetActiveDocument()->IsModified());

    std::filesystem::rename(path + ".away", path);
    // The answer is still Yes and the file is back under its name, so this call goes all the way
    // through.
    app.OnFileRevert();
    Pump();
    // Asked for anew: reverting may put another document object in place, so the earlier pointer
    // is not used again.
    CQvxDoc* reverted = app.GetActiveDocument();
    ASSERT_NE(reverted, nullptr);
    EXPECT_FALSE(reverted->IsModified());
    EXPECT_EQ(std::string(reverted->GetPathName().GetString()), path);
}

// The file dialogs never start in the program's folder (the current directory): a new plan and File
// Open start in the documents folder, a saved plan's Save As in the plan's own folder.
TEST_F(Shell, FileDialogsStartInTheDocumentsFolderOrTheSavedPlansOwn)
{
    ASSERT_TRUE(Start());
    namespace fs = std::filesystem;
    // Returns the folder and the file name a dialog shows. The handler is registered first because
    // the dialog is modal: SendMessage comes back only after Cancel has closed it.
    const auto dialogFor = [&](UINT command) {
        std::pair<std::string, std::string> seen;
        InNextDialog([&](HWND dlg) {
            char text[1024] = "";
            GetDlgItemText(dlg, 1120, text, sizeof text);
            seen.first = text;
            GetDlgItemText(dlg, 1152, text, sizeof text);
            seen.second = text;
            // Cancelling leaves the document without a path, so the later cases still start from
            // the same plan.
            PressButton(dlg, IDCANCEL);
        });
        Main().SendMessage(WM_COMMAND, command);
        return seen;
    };
    // Brought to the resolved form, since the pairs are compared as plain text and two spellings
    // of one folder would differ.
    const std::string documents = fs::weakly_canonical(DocumentsFolder()).string();
    EXPECT_EQ(dialogFor(ID_FILE_SAVE_AS), std::pair(documents, std::string("Plan1.qvx")));
    EXPECT_EQ(dialogFor(ID_FILE_OPEN), std::pair(documents, std::string()));

    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    fs::create_directories(folder.File("plans"));
    const std::string path = folder.File("plans/track.qvx");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str())) << (boxes.empty() ? "" : boxes.back());
    // From here the plan counts as saved, and Save As takes both its folder and its proposed name
    // from this path.
    doc->SetPathName(path.c_str(), FALSE);
    EXPECT_EQ(dialogFor(ID_FILE_SAVE_AS),
              std::pair(fs::weakly_canonical(folder.File("plans")).string(), std::string("track.qvx")));
}

// The File menu's shortcuts work while the plan has the focus, as the program's loop hands keys on.
TEST_F(Shell, FileShortcutsWorkWithThePlanFocused)
{
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    // The focus decides which window gets the typed key, and the shortcut has to work from the
    // plan itself.
    doc->GetNextView(pos)->SetFocus();
    const auto typeAndRun = [&](int key) {
        // The last argument holds Ctrl down. The key is then taken by the program's own loop,
        // where shortcuts are turned into commands; a message sent straight to the view would
        // bypass that.
        user::TypeKey(key, false, true);
        RunAsTheProgram();
    };
    typeAndRun('N');
    // The plan from the start and the new one.
    EXPECT_EQ(app.GetOpenDocumentCount(), 2) << "Ctrl+N";
    bool asked = false;
    InNextDialog([&](HWND dlg) {
        // Looks for the file name field, so that some other box popping up would not pass as the
        // file dialog.
        asked = ::GetDlgItem(dlg, 1152) != nullptr;
        PressButton(dlg, IDCANCEL);
    });
    typeAndRun('O');
    EXPECT_TRUE(asked) << "Ctrl+O shows the file dialog";
}

// Every tool command stands in the plan's menu as its row gives it, and a letter its text names
// chooses the row's method and sub-item when typed in the plan, as the Tool Kit's buttons do.
TEST_F(Shell, ToolCommandsStandInThePlanMenuAndTheirLettersChooseThem)
{
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    doc->GetNextView(pos)->SetFocus();
    // Loaded afresh from the resources, so it belongs to this test and is destroyed after the
    // loop.
    HMENU menu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(7063));
    ASSERT_NE(menu, nullptr);
    int letters = 0;
    for (const ToolCommand& row : ToolCommands()) {
        if (*row.menuText == '\0')
            continue;
        SCOPED_TRACE(row.commandId);
        char text[128] = {};
        ::GetMenuString(menu, static_cast<UINT>(row.commandId), text, sizeof(text), MF_BYCOMMAND);
        EXPECT_STREQ(text, row.menuText);
        const char* tab = std::strchr(row.menuText, '\t');
        // Tab and one character make length 2, so "\tL" is typed below while "\tCtrl+N", with
        // length 7, is passed over.
        if (tab == nullptr || std::strlen(tab) != 2)
            continue;
        ++letters;
        user::TypeKey(tab[1]);
        RunAsTheProgram();
        const WZTool* tool = doc->Tools().CurrentTool();
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetKind(), row.toolKind);
        const WZPrototypeObject* entry = tool->GetCurrentPrototype();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetMethodId(), row.methodId);
        // A subCommand of 0 means the row names no sub-item, so there is nothing to compare.
        if (row.subCommand != 0) {
            EXPECT_EQ(entry->CommandForKey(entry->GetSubItem()), row.subCommand);
        }
    }
    ::DestroyMenu(menu);
    // Guards the loop itself: if the rows lost their letters, every typed check would be skipped
    // and the test would otherwise still pass.
    EXPECT_EQ(letters, 11) << "L, Q, D, O, P, A, I, U, W, C and E";
}

} // namespace
} // namespace qvx::test
