// The shell without a display: command line, registry branch, version text, compass, placement
// text, and start-up and shut-down on the memory desktop.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "app/AboutDlg.h"
#include "app/AppMessages.h"
#include "app/AppResources.h"
#include "app/HelpTopics.h"
#include "app/ShellOpen.h"
#include "app/CommandLineInfoEx.h"
#include "app/QvxApp.h"
#include "app/VersionText.h"
#include "app/frame/DesktopPlacement.h"
#include "app/frame/MainFrame.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "preferences/CWZPreferences.h"
#include "platform/backend/Backends.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/mfc/View.h"
#include "platform/user/Desktop.h"
#include "testsupport/TempFolder.h"

namespace {

// The first tests check rules that need no running program, mostly as tables of input and expected
// result. The Startup tests then run the whole program on a memory desktop. Their fixture points
// registry and documents at a temporary folder; a test writes its settings there, calls
// InitInstance and pumps messages and idle steps until mStartupDone is set. CRecordingFrame notes
// the start-up messages on the way, and AnswerWizard answers dialogs through the shared gWizard
// record. Settings must be written before InitInstance, and each run ends by destroying the frame
// and then calling ExitInstance.
struct Arg {
    const char* text;
    bool flag;
};

// Feeds the arguments one by one as the framework's parser would; the last flag is true just for
// the final one, and an empty list makes no call.
void Parse(CCommandLineInfoEx& info, const std::vector<Arg>& args)
{
    for (size_t i = 0; i < args.size(); ++i)
        info.ParseParam(args[i].text, args[i].flag, i + 1 == args.size());
}

TEST(CommandLine, SwitchesByKey)
{
    // A plain argument after a switch counts twice: as the file name and as the value of that
    // switch. So "reg" followed by "Acme" gives reg = Acme and the file Acme, while "reg=Acme"
    // followed by "x.qvx" stores x.qvx under the whole text "reg=Acme". A switch with nothing
    // after it reads TRUE, a repeated key keeps its last value, and keys are case-sensitive.
    struct Case {
        std::vector<Arg> args;
        const char* key;
        const char* value; // null: absent
        const char* file;
    } cases[] = {
        {{{"reg=Acme", true}}, "reg", "Acme", ""},
        {{{"reg", true}}, "reg", "TRUE", ""},
        {{{"reg", true}, {"Acme", false}}, "reg", "Acme", "Acme"},
        {{{"reg=Acme", true}, {"x.qvx", false}}, "reg=Acme", "x.qvx", "x.qvx"},
        {{{"=v", true}}, "", "v", ""},
        {{{"k=", true}}, "k", "", ""},
        {{{"k=1", true}, {"k=2", true}}, "k", "2", ""},
        {{{"REG=Acme", true}}, "reg", nullptr, ""},
    };
    for (const Case& c : cases) {
        CCommandLineInfoEx info;
        Parse(info, c.args);
        CString value;
        const bool found = info.GetOption(c.key, value);
        EXPECT_EQ(found, c.value != nullptr) << c.key;
        if (c.value) {
            EXPECT_STREQ(value.GetString(), c.value) << c.key;
        }
        EXPECT_STREQ(info.m_strFileName.GetString(), c.file) << c.key;
    }
}

TEST(CommandLine, HugeSwitchKeyIsCut)
{
    // The key is stored under its first 255 characters and the value survives the cut. A lookup
    // does not cut its own key, so asking with all 5000 characters finds nothing.
    const std::string key(5000, 'k');
    CCommandLineInfoEx info;
    // The joined string is a temporary that lives to the end of this statement, long enough for
    // Parse to read it.
    Parse(info, {{(key + "=v").c_str(), true}});
    CString value;
    EXPECT_FALSE(info.GetOption(key.c_str(), value));
    EXPECT_TRUE(info.GetOption(key.substr(0, 255).c_str(), value));
    EXPECT_STREQ(value.GetString(), "v");
}

TEST(CommandLine, RegistryCompanyMustBeOneKeyName)
{
    // The company becomes one part of the path Software\<company>\Quorvantis, so separators and
    // dot names, which could lead to another branch, are refused along with quotes, line breaks,
    // the empty name and 65 characters.
    for (const char* good : {"Acme", "Acme Ltd.", "a_b-c", "x"})
        EXPECT_TRUE(IsValidRegistryCompany(good)) << good;
    const std::string tooLong(65, 'a');
    for (const char* bad : {"", ".", "..", "a\\b", "a/b", "..\\..\\Other", "a\"b", "TRUE\n", tooLong.c_str()})
        EXPECT_FALSE(IsValidRegistryCompany(bad)) << bad;
}

TEST(VersionText, FourNumbers)
{
    // The second number is padded to two digits and the third to three. The fourth is left out
    // when it is 0 and padded to four digits otherwise, so 3 becomes .0003.
    EXPECT_STREQ(FormatProgramVersion({9, 0, 14, 0}).GetString(), "9.00.014");
    EXPECT_STREQ(FormatProgramVersion({9, 0, 14, 3}).GetString(), "9.00.014.0003");
}

TEST(MainFrame, PlacementTextAndPaneWidth)
{
    WINDOWPLACEMENT p{};
    ASSERT_TRUE(CMainFrame::ParseWindowPlacement("0,1,-1,-1,-1,-1,10,20,810,620", p));
    // The length is not among the ten numbers of the text; the parser fills it in. 44 is three
    // 4-byte fields, two points of 8 bytes and a rectangle of 16.
    EXPECT_EQ(p.length, 44u);
    EXPECT_EQ(p.rcNormalPosition.right, 810);
    EXPECT_STREQ(CMainFrame::FormatWindowPlacement(p).GetString(), "0,1,-1,-1,-1,-1,10,20,810,620");
    // The count must be exactly ten: the first text has nine numbers and the last has eleven.
    for (const char* bad : {"0,1,-1,-1,-1,-1,10,20,810", "", "garbage", "0,1,-1,-1,-1,-1,10,20,810,620,7"})
        EXPECT_FALSE(CMainFrame::ParseWindowPlacement(bad, p)) << bad;
}

TEST(DesktopPlacementText, RoundTripAndRefusals)
{
    DesktopPlacement p;
    // The five numbers are left, top, right, bottom and the maximized flag; a negative left is
    // valid, as on a screen to the left of the main one.
    ASSERT_TRUE(ParseDesktopPlacement("-8,30,1000,700,1", p));
    EXPECT_EQ(p.normal.left, -8);
    EXPECT_EQ(p.normal.bottom, 700);
    EXPECT_TRUE(p.maximized);
    EXPECT_STREQ(FormatDesktopPlacement(p).GetString(), "-8,30,1000,700,1");
    // Besides wrong counts, a flag other than 0 or 1 is refused, and so is a rectangle without
    // area: 800 to 0 is reversed, 600 to 600 has no height. The same p is passed each time, so its
    // left of -8 from the first parse shows whether a refusal wrote anything.
    for (const char* bad : {"", "garbage", "0,0,800,600", "0,0,800,600,1,2", "0,0,800,600,2", "800,0,0,600,0",
                            "0,600,800,600,0"}) {
        EXPECT_FALSE(ParseDesktopPlacement(bad, p)) << bad;
        EXPECT_EQ(p.normal.left, -8) << "a refused text changed the placement: " << bad;
    }
}

TEST(MainFrame, CommandRules)
{
    struct Size {
        // The request is turned to match the view's present orientation: a 500 x 700 view asked
        // for 800 x 600 becomes 600 x 800. A view that already has the turned size gets the
        // request as given, so choosing the same preset again turns the view.
        CSize view, request, result;
    } sizes[] = {
        {{600, 800}, {800, 600}, {800, 600}}, // the view already has the turned size
        {{500, 700}, {800, 600}, {600, 800}}, // kept portrait
        {{700, 500}, {600, 800}, {800, 600}}, // kept landscape
        {{700, 500}, {800, 600}, {800, 600}},
        {{500, 500}, {800, 600}, {800, 600}}, // a square view keeps the request
    };
    for (const Size& c : sizes)
        EXPECT_EQ(CMainFrame::OrientedSize(c.view, c.request), c.result) << c.view.cx << "x" << c.view.cy;
    // The width drops to the next lower multiple of 5, even when it already is one (20 gives 15),
    // and the result is at least 10, so 14 gives 10 and -3 is raised to 10.
    for (auto [from, to] : {std::pair{14, 10}, {20, 15}, {15, 10}, {-3, 10}, {1000, 995}})
        EXPECT_EQ(CMainFrame::DecreasedStatusWidth(from), to) << from;
    EXPECT_EQ(CMainFrame::TimerInterval(false), 30);
    EXPECT_EQ(CMainFrame::TimerInterval(true), 250);
}

TEST(MainFrame, MissingTexturesText)
{
    LoadAppResources();
    EXPECT_STREQ(CMainFrame::TexturesMissingText(1, "/tmp/qvx.log").GetString(),
                 "1 texture file was missing.\n\nPlease review /tmp/qvx.log for details.");
    EXPECT_STREQ(CMainFrame::TexturesMissingText(3, "/tmp/qvx.log").GetString(),
                 "3 texture files were missing.\n\nPlease review /tmp/qvx.log for details.");
}

TEST(AboutBox, VersionLineAndPictures)
{
    // The x.yy.zzz.aaa marker is replaced by the version; a text without the marker is dropped and
    // the version stands alone.
    EXPECT_STREQ(CAboutDlg::VersionLine("Quorvantis version x.yy.zzz.aaa", "9.00.014").GetString(),
                 "Quorvantis version 9.00.014");
    EXPECT_STREQ(CAboutDlg::VersionLine("no marker", "9.00.014").GetString(), "9.00.014");
    // A set drops repeats, so the twelve numbers 0 to 11 must lead to exactly six different
    // pictures.
    std::set<UINT> pictures;
    for (unsigned r = 0; r < 12; ++r)
        pictures.insert(CAboutDlg::PictureFor(r));
    EXPECT_EQ(pictures.size(), 6u);
}

TEST(ShellOpen, OnlyHttpsLinksAndExistingFiles)
{
    qvx::test::TempFolder folder{"qvx-open-"};
    const std::string file = folder.File("manual.pdf");
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the first check.
    std::ofstream(file) << "pdf";
    // A web target needs https and no blanks or line breaks; other targets must name an existing
    // file, which refuses options such as --help, file URLs and folders.
    struct Case {
        std::string target;
        bool allowed;
    } cases[] = {
        {"https://www.quorvantis.example/", true},
        {file, true},
        {"http://www.quorvantis.example/", false},
        {"https://a b", false},
        {"https://x\n--help", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {folder.File("missing.pdf"), false},
        {folder.Path().string(), false}, // a folder is not a file
        {"", false},
    };
    for (const Case& c : cases) {
        std::string argument;
        EXPECT_EQ(ShellOpenTarget(c.target, argument), c.allowed) << c.target;
    }
    std::string argument;
    ASSERT_TRUE(ShellOpenTarget(file, argument));
    // A file comes out as an absolute path, so its first character is a slash and a program given
    // it cannot take it for an option.
    EXPECT_EQ(argument.front(), '/');
}

TEST(ShellOpen, SectionsOfLocalPagesOnly)
{
    // The blank in the folder's prefix is deliberate: it makes the URL escaping below visible.
    qvx::test::TempFolder folder{"qvx open "};
    const std::string page = folder.File("options.html");
    std::ofstream(page) << "<html>";
    std::string argument;
    ASSERT_TRUE(ShellSectionTarget(page, "the-options-pages", argument));
    // Searching backwards from position 0 can match just at the start, so a result of 0 means
    // "begins with".
    EXPECT_EQ(argument.rfind("file:///", 0), 0u) << argument;
    EXPECT_NE(argument.find("qvx%20open%20"), std::string::npos) << "blanks are escaped: " << argument;
    EXPECT_TRUE(argument.ends_with("/options.html#the-options-pages")) << argument;
    // Without a section there is no fragment to carry, so the plain absolute path is returned
    // instead of a file URL.
    ASSERT_TRUE(ShellSectionTarget(page, "", argument));
    EXPECT_EQ(argument, std::filesystem::absolute(page).string());
    // A section is refused when it holds a blank, a quote, a hash or a semicolon, since it becomes
    // the part of the URL after the hash.
    for (const char* section : {"a b", "x\"", "#", "a;rm"})
        EXPECT_FALSE(ShellSectionTarget(page, section, argument)) << section;
    EXPECT_FALSE(ShellSectionTarget(folder.File("missing.html"), "top", argument));
    // ShellOpenTarget accepts this same address; sections, however, are for local pages.
    EXPECT_FALSE(ShellSectionTarget("https://www.quorvantis.example/", "top", argument));
}

TEST(HelpTopics, ContextsFindTheirPages)
{
    // A context is a base plus an id, and the base decides how it is read: as a command, 34217
    // gets an anchor built on its number, while a resource id leads to a named section. Context 0
    // and 0x40000 + 8 still give a page, the index, and not an empty name.
    struct Case {
        DWORD_PTR context;
        const char* page;
    } cases[] = {
        {HID_BASE_COMMAND + 34217, "commands.html#cmd-34217"},
        {HID_BASE_RESOURCE + 184, "options.html#the-options-pages"},
        {HID_BASE_RESOURCE + 7093, "3d-view-and-trains.html#throttles"},
        {HID_BASE_RESOURCE + 7063, "index.html"},
        {0, "index.html"},
        {0x40000 + 8, "index.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManualPageFor(c.context), c.page) << c.context;
}

// Records the start-up messages the frame receives, in order.
class CRecordingFrame : public CMainFrame {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base class handles it, so a message sent from inside a handler is
        // listed after the one that caused it.
        if (message == appmsg::kReloadLibraryBar || message == appmsg::kStartupStep ||
            message == appmsg::kStartupAction || message == appmsg::kHandCursor)
            received.push_back(message);
        return CMainFrame::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> received;
};

class CTestApp : public CQvxApp {
public:
    // Null until the application asks for its frame during InitInstance; the test class does not
    // own it.
    CRecordingFrame* frame = nullptr;

protected:
    // Creates the recording frame in place of the usual one and notes the pointer in the same
    // expression.
    CMainFrame* NewMainFrame() override { return frame = new CRecordingFrame; }
};

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is new for each test, so settings written by one test cannot reach the next.
        // Both variables must be set before an application starts reading.
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", folder.File("docs").c_str(), 1);
        qvx::TakeRegistryProblem();
        user::SetBackend(&desktop);
    }
    void TearDown() override
    {
        // The program's exit leaves the process-wide flags its workers read set: later tests of
        // this process select, draw and start workers as a running program does.
        ClearShuttingDown();
        SetProgramExiting(false);
        // The window system is reset while the backend is still set. The backend is a member of
        // the fixture and dies after TearDown, so the pointer to it is cleared next.
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
        unsetenv("QVX_REGISTRY");
        unsetenv("XDG_DOCUMENTS_DIR");
    }
    // Runs the loop's idle and dispatch steps until start-up is done (or a limit is hit).
    static void RunStartup(CQvxApp& app)
    {
        // Gives up silently after 2000 rounds, so callers that depend on a finished start check
        // mStartupDone themselves. With 2 ms of sleep in every tenth round the limit includes at
        // least 200 x 2 ms = 0.4 s of waiting.
        for (int round = 0; round < 2000 && !app.mStartupDone; ++round) {
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            // Called in every round whatever it returns, since start-up work is done at idle time
            // as well as through messages.
            app.OnIdle(round);
            // The short sleep lets worker threads and timers get on without slowing each round.
            if (round % 10 == 9)
                usleep(2000);
        }
    }
    // Starts the program with a new plan, without the start-up wizard and the tip, and runs start-up.
    static void StartWithNewPlan(CTestApp& app)
    {
        const char* prefs = "Software\\Zeltor\\Quorvantis\\Preferences";
        WriteSetting(prefs, "StartupWizard1", 0);
        WriteSetting(prefs, "EnableTip", 0);
        // Static, so the arguments are still valid while the caller goes on using the application
        // after the return.
        static char name[] = "qvx";
        static char* argv[] = {name};
        app.SetCommandLine(1, argv);
        // A failed ASSERT leaves just this helper, not the test that called it; the caller has to
        // look at HasFatalFailure before it goes on.
        ASSERT_TRUE(app.InitInstance());
        RunStartup(app);
    }
    static void WriteSetting(const char* key, const char* name, DWORD value)
    {
        HKEY h = nullptr;
        // Opens the key or creates it with its parents, so a setting can be written before the
        // program has run for the first time.
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(h);
    }
    static void DeleteSetting(const char* key, const char* name)
    {
        HKEY h = nullptr;
        // A missing key means there is no value to delete, which is the wanted state and no
        // failure.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS)
            return;
        RegDeleteValue(h, name);
        RegCloseKey(h);
    }
    static bool ReadString(const char* key, const char* name, std::string& out)
    {
        HKEY h = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        char buffer[512] = {};
        // One byte less than the zeroed buffer is offered, so the text stays terminated even if
        // the stored value lacks its null. A value longer than 511 bytes makes the query fail and
        // the result false.
        DWORD size = sizeof(buffer) - 1;
        DWORD type = 0;
        const bool ok = RegQueryValueEx(h, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS;
        RegCloseKey(h);
        out = buffer;
        return ok;
    }

    qvx::test::TempFolder folder{"qvx-app-"};
    backend::HeadlessBackend desktop;
};

TEST_F(Startup, MessagesInOrderAndSettingsKeptAtExit)
{
    const char* prefs = "Software\\Zeltor\\Quorvantis\\Preferences";
    WriteSetting(prefs, "StartupWizard1", 0);
    WriteSetting(prefs, "EnableTip", 0);
    WriteSetting(prefs, "RequestRelease", 1);
    CTestApp app;
    char name[] = "qvx";
    char* argv[] = {name};
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.frame);
    EXPECT_STREQ(app.mRegistryPath.GetString(), "Software\\Zeltor\\Quorvantis");
    // Without the wizard and without a file, start-up opens a new document itself.
    RunStartup(app);
    ASSERT_EQ(app.mStartupDone, 1);
    // The library bar is listed at idle time, before the start-up steps, without a message of its own.
    ASSERT_GE(app.frame->received.size(), 3u);
    const std::vector<UINT> first(app.frame->received.begin(), app.frame->received.begin() + 3);
    EXPECT_EQ(first, (std::vector<UINT>{appmsg::kStartupStep, appmsg::kStartupStep, appmsg::kStartupAction}));
    EXPECT_FALSE(app.mLibraryLoading);
    for (UINT m : app.frame->received)
        EXPECT_NE(m, appmsg::kHandCursor);
    EXPECT_EQ(app.mTimedMessages.Size(), 1u); // the version check, queued once

    EXPECT_TRUE(app.SaveAllModified());
    app.mMainFrame->DestroyWindow();
    app.ExitInstance();
    std::string pos;
    EXPECT_TRUE(ReadString("Software\\Zeltor\\Quorvantis\\Settings", "WindowPos", pos));
    // Just the form of the saved text is checked, not the position itself.
    WINDOWPLACEMENT p{};
    EXPECT_TRUE(CMainFrame::ParseWindowPlacement(pos.c_str(), p)) << pos;
}

TEST_F(Startup, RegSwitchChoosesBranchAndOpensFile)
{
    CTestApp app;
    char a0[] = "qvx", a1[] = "/reg=Acme", a2[] = "missing-plan.qvx";
    char* argv[] = {a0, a1, a2};
    app.SetCommandLine(3, argv);
    // The result is not asserted, because the named file does not exist; what matters is the
    // branch, which is chosen either way. For the same reason the frame is tested for null before
    // it is destroyed.
    app.InitInstance();
    EXPECT_STREQ(app.mRegistryPath.GetString(), "Software\\Acme\\Quorvantis");
    EXPECT_TRUE(app.mFirstDocumentSettled || app.GetOpenDocumentCount() == 0);
    if (app.mMainFrame)
        app.mMainFrame->DestroyWindow();
    app.ExitInstance();
}

TEST_F(Startup, BadRegSwitchKeepsDefaultBranch)
{
    // The three fail for different reasons: the switch name is case-sensitive, the company may not
    // contain a path, and it may not be empty. Start-up succeeds regardless and uses the default
    // branch.
    for (const char* arg : {"/REG=Acme", "/reg=..\\..\\Other", "/reg="}) {
        CTestApp app;
        char a0[] = "qvx";
        // The argument array needs writable characters, which a string literal does not offer.
        std::string copy = arg;
        char* argv[] = {a0, copy.data()};
        app.SetCommandLine(2, argv);
        ASSERT_TRUE(app.InitInstance()) << arg;
        EXPECT_STREQ(app.mRegistryPath.GetString(), "Software\\Zeltor\\Quorvantis") << arg;
        app.mMainFrame->DestroyWindow();
        app.ExitInstance();
        // TearDown runs once after the loop, so each pass clears the windows itself before the
        // next application starts.
        user::ResetWindowSystem();
    }
}

// Answers the start-up wizard from inside its modal loop: picks an option (or none) and a button.
// The sectional builder's request for its track library (option 4) is cancelled and counted.
// With untick set the box "Present this screen" is clicked off first, and the explanation line's
// visibility is noted before and after.
struct WizardAnswer {
    // Index into kOptions, 0 to 4; -1 leaves the wizard's own choice as it is.
    int option = -1;
    int button = IDCANCEL;
    // Counts the hook's calls while the wizard is active, not the times it opened; it tells
    // whether the wizard appeared and keeps the answer to the first call.
    int shown = 0;
    int libraryAsked = 0;
    // The dialog answered last. The hook runs for many messages of one dialog, and comparing
    // handles counts and cancels it once.
    HWND libraryDialog = nullptr;
    bool untick = false;
    // Starts as true, the value the test rejects, so a hook that did not run cannot pass for a
    // hidden explanation.
    bool explainedTicked = true;
    bool explainedUnticked = false;
};
// Global because a hook is a plain function that gets no pointer to the test's data.
WizardAnswer gWizard;

// Each path returns 0, which lets the dialog process the message as usual; the hook acts beside
// the message and does not swallow it.
LRESULT AnswerWizard(int code, WPARAM, LPARAM)
{
    HWND active = ::GetActiveWindow();
    char caption[64] = {};
    if (code != MSGF_DIALOGBOX || !active || ::GetWindowText(active, caption, sizeof(caption)) == 0)
        return 0;
    if (std::string(caption) == "Select a Track Library for the Sectional Builder") {
        if (active != gWizard.libraryDialog) {
            gWizard.libraryDialog = active;
            ++gWizard.libraryAsked;
            ::PostMessage(active, WM_COMMAND, IDCANCEL, 0);
        }
        return 0;
    }
    if (std::string(caption) != "Startup Wizard")
        return 0;
    // The count rises before anything is sent, so messages caused by the answer itself do not
    // start a second answer.
    if (gWizard.shown++ == 0) {
        const auto explained = [active] { return ::IsWindowVisible(::GetDlgItem(active, 2968)) != FALSE; };
        gWizard.explainedTicked = explained();
        // Changing the check mark tells the dialog nothing, so the click notification is sent by
        // hand as well.
        if (gWizard.untick) {
            ::CheckDlgButton(active, 2880, BST_UNCHECKED);
            ::SendMessage(active, WM_COMMAND, MAKEWPARAM(2880, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(active, 2880)));
            // The click was sent and not posted, so the dialog has already reacted when visibility
            // is read again.
            gWizard.explainedUnticked = explained();
        }
        // The ids are not consecutive: option 3 is 2884 but option 4 is 2887. The button is posted
        // after the choice is made, so the dialog closes with that option set.
        constexpr int kOptions[] = {2881, 2882, 2883, 2884, 2887};
        if (gWizard.option >= 0)
            ::CheckRadioButton(active, 2881, 2887, kOptions[gWizard.option]);
        ::PostMessage(active, WM_COMMAND, gWizard.button, 0);
    }
    return 0;
}

TEST_F(Startup, WizardComesBeforeAnyDocumentAndCancelStartsANewOne)
{
    const char* prefs = "Software\\Zeltor\\Quorvantis\\Preferences";
    WriteSetting(prefs, "EnableTip", 0);
    // Written beforehand, so that the Cancel row can show an existing mode left unchanged.
    WriteSetting("Software\\Zeltor\\Quorvantis\\Settings", "StartupMode", 3);
    struct Case {
        int option;
        int button;
        bool untick;
        // The registry is kept from row to row, so their order counts. Cancel comes first and
        // expects the mode of 3 written above and no SectionalBuilder value; option 3 comes last
        // because it writes that value.
        DWORD modeAfter;
    } cases[] = {{-1, IDCANCEL, false, 3}, {4, IDOK, false, 4}, {3, IDOK, true, 3}};
    constexpr int kSectionalStart = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Each OK row writes this value, and unticking the box would write 0; deleting it makes
        // the wizard appear again and lets -1 below mean "not written".
        DeleteSetting(prefs, "StartupWizard1");
        // The two explanation fields are not listed and so go back to their defaults for each row.
        gWizard = {c.option, c.button, 0, 0, nullptr, c.untick};
        // Installed before the application starts, since nothing else would close the wizard once
        // its modal loop runs.
        HHOOK hook = ::SetWindowsHookEx(WH_MSGFILTER, AnswerWizard, nullptr, 0);
        CTestApp app;
        char name[] = "qvx";
        char* argv[] = {name};
        app.SetCommandLine(1, argv);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.GetOpenDocumentCount(), 0); // nothing before the wizard has answered
        RunStartup(app);
        EXPECT_EQ(gWizard.shown > 0, true);
        EXPECT_EQ(app.mStartupDone, 1) << "start-up waits for the plan view of the new document";
        EXPECT_EQ(app.GetOpenDocumentCount(), 1);
        EXPECT_EQ(app.Preferences()->mStartupWizard, c.untick ? 0 : 1);
        EXPECT_EQ(app.GetProfileInt("Settings", "StartupMode", 0), c.modeAfter);
        // Traced by row: Cancel leaves the value missing, so the default -1 comes back; OK with
        // the box ticked stores 1, and OK with it clicked off stores 0.
        EXPECT_EQ(app.GetProfileInt("Preferences", "StartupWizard1", -1), c.button == IDOK ? (c.untick ? 0 : 1) : -1)
            << "Cancel writes nothing";
        if (c.option != kSectionalStart) {
            EXPECT_EQ(app.GetProfileInt("Preferences", "SectionalBuilder", -1), c.option == 3 ? 0 : -1)
                << "Flex Track closes the sectional builder for later starts";
        }
        EXPECT_FALSE(gWizard.explainedTicked) << "the explanation shows only without the box";
        EXPECT_EQ(gWizard.explainedUnticked, c.untick);
        // A second start-up action, now that a document exists, only posts the start-up step.
        app.frame->received.clear();
        app.frame->SendMessage(appmsg::kStartupAction);
        MSG msg;
        // The action was sent and is handled at once, but the step it causes is posted, so the
        // queue must be emptied before the list is compared.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        EXPECT_EQ(app.frame->received, (std::vector<UINT>{appmsg::kStartupAction, appmsg::kStartupStep}));
        EXPECT_EQ(app.GetOpenDocumentCount(), 1);
        EXPECT_EQ(gWizard.libraryAsked, c.option == 4 ? 1 : 0) << "start-up mode 4 opens the sectional builder";
        ::UnhookWindowsHookEx(hook);
        app.SaveAllModified();
        app.mMainFrame->DestroyWindow();
        app.ExitInstance();
        // The same clean-up as in TearDown, needed here because the next row starts another
        // application in this process.
        user::ResetWindowSystem();
        ClearShuttingDown();
        SetProgramExiting(false);
    }
}

TEST_F(Startup, UnattendedStartTakesTheWizardsCancel)
{
    CTestApp app;
    // Set before InitInstance. No hook is installed in this test, so a wizard that really opened
    // would have nobody to answer it.
    app.mUnattended = true;
    char name[] = "qvx";
    char* argv[] = {name};
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitInstance());
    RunStartup(app);
    EXPECT_EQ(app.mStartupDone, 1);
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    EXPECT_TRUE(app.frame->mTipShown); // EnableTip is on by default: offered, and skipped
    app.SaveAllModified();
    app.mMainFrame->DestroyWindow();
    app.ExitInstance();
}

TEST_F(Startup, FrameAnswersThreadMessagesAndRunsOneVersionCheck)
{
    const char* prefs = "Software\\Zeltor\\Quorvantis\\Preferences";
    WriteSetting(prefs, "StartupWizard1", 0);
    WriteSetting(prefs, "EnableTip", 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Settings", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Nothing listens there: the check fails at once, without the network.
    const char address[] = "https://127.0.0.1:1/version.txt";
    // WriteSetting stores numbers, so this text is written directly; sizeof of the array includes
    // the terminating null that a string value should carry.
    RegSetValueEx(key, "VersionCheckAddress", 0, REG_SZ, reinterpret_cast<const BYTE*>(address), sizeof(address));
    RegCloseKey(key);
    CTestApp app;
    char name[] = "qvx";
    char* argv[] = {name};
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitInstance());
    RunStartup(app);
    ASSERT_EQ(app.mStartupDone, 1);

    // A status text from a worker thread arrives through the timer; the frame deletes the record.
    app.mTimedMessages.PostThreadMessage(app.frame->m_hWnd, appmsg::kThreadStatusText, "Computing", 5000);
    // The text comes through a timer, so messages are pumped for up to 200 x 5 ms, about a second,
    // and the loop ends as soon as it shows.
    for (int i = 0; i < 200 && app.frame->GetStatusText() != "Computing"; ++i) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        usleep(5000);
    }
    EXPECT_STREQ(app.frame->GetStatusText().GetString(), "Computing");
    // Prompts written over several lines read as one line in the pane.
    app.ShowStatusMessage("Click the tangent track for\nthe other side of the crossover", 0);
    EXPECT_STREQ(app.frame->GetStatusText().GetString(), "Click the tangent track for the other side of the crossover");

    // The plan's periodic work keeps the line: a kept text stays its time and after it, since the draw
    // tool has no prompt to take its place; a prompt the frame wrote itself (a button's) stays.
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    // A negative time marks a text to be kept. The first check falls 100000 after now, inside the
    // 600000 of the loading text; the second falls at 106000, long past the 3000 of "Ready". Both
    // texts must stay.
    const double later = CQvxApp::Now() + 100000;
    app.ShowStatusMessage("Loading \"mytrack.qvx\"...", -600000);
    app.UpdateStatusLine(*doc, later);
    EXPECT_STREQ(app.frame->GetStatusText().GetString(), "Loading \"mytrack.qvx\"...");
    app.ShowStatusMessage("Ready", -3000);
    app.UpdateStatusLine(*doc, later + 6000);
    EXPECT_STREQ(app.frame->GetStatusText().GetString(), "Ready");
    app.frame->SetMessageText("Draw a straight line");
    app.UpdateStatusLine(*doc, later + 9000);
    EXPECT_STREQ(app.frame->GetStatusText().GetString(), "Draw a straight line");

    CWZPreferences* p = app.Preferences();
    // The date is the trace a check leaves behind: still 0 means that none has run. It is put back
    // to 0 after the first run, so that a second run would show.
    ASSERT_EQ(p->mDateOfNextVersionCheck, 0);
    app.frame->SendMessage(appmsg::kVersionCheck); // deferred once more
    EXPECT_EQ(p->mDateOfNextVersionCheck, 0);
    app.frame->SendMessage(appmsg::kVersionCheck); // runs the check
    EXPECT_GT(p->mDateOfNextVersionCheck, 0);
    p->mDateOfNextVersionCheck = 0;
    app.frame->SendMessage(appmsg::kVersionCheck); // never a second one
    EXPECT_EQ(p->mDateOfNextVersionCheck, 0);

    app.SaveAllModified();
    app.mMainFrame->DestroyWindow();
    app.ExitInstance();
}

TEST_F(Startup, ClosingStopsTheCalcThreadsOfOpenDocuments)
{
    const char* prefs = "Software\\Zeltor\\Quorvantis\\Preferences";
    WriteSetting(prefs, "StartupWizard1", 0);
    WriteSetting(prefs, "EnableTip", 0);
    // With this setting on, a new document gets a calculation thread, which the rest of the test
    // is about.
    WriteSetting(prefs, "MultiThreaded", 1);
    CTestApp app;
    char name[] = "qvx";
    char* argv[] = {name};
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitInstance());
    RunStartup(app);
    CDocInfo* doc = app.GetActiveDocInfo();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->mCalcThread, nullptr); // started by the program's services with the new document
    // The calculation thread must be the sole one counted, so that 0 after closing can be put down
    // to its end.
    EXPECT_EQ(GetThreadCount(), 1);
    // One step answered: the thread waits for requests now, where stop-all wakes it.
    doc->mStepRequest.Set();
    ASSERT_TRUE(doc->mStepDone.Wait(5000));
    // Stopping the threads happens here, while the document still exists; its flag is read below,
    // so the frame is destroyed after that.
    EXPECT_TRUE(app.SaveAllModified());
    // The ended flag follows the thread table's release by a moment.
    for (int i = 0; i < 500 && !doc->mCalcThreadEnded; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(doc->mCalcThreadEnded);
    EXPECT_EQ(GetThreadCount(), 0);
    app.mMainFrame->DestroyWindow();
    app.ExitInstance();
}

// Caps Lock left locked in 3D is switched off again at the idle step while the Caps Lock button setting
// is on (the 3D view then flies while the key is held); with the setting off the lock stays.
TEST_F(Startup, CapsLockLeftLockedGoesOffWithTheCapsLockButtonSetting)
{
    CTestApp app;
    StartWithNewPlan(app);
    // Needed because a failed ASSERT in the helper returned to this test without ending it.
    ASSERT_FALSE(HasFatalFailure());
    const auto pump = [] {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    };
    const auto pressCapsLock = [&] {
        // A full press, down and up, toggles the lock once. The key state follows the messages a
        // thread has taken from its queue, so it is read after pumping.
        user::InjectKey(VK_CAPITAL, true);
        user::InjectKey(VK_CAPITAL, false);
        pump();
    };
    // The low bit of the key state is the toggle; the high bit would tell whether the key is held
    // down.
    const auto locked = [] { return (::GetKeyState(VK_CAPITAL) & 1) != 0; };
    pressCapsLock();
    ASSERT_TRUE(locked());
    // Called directly instead of through the idle step, so nothing else done at idle time can
    // affect the result. The pump after it lets the change reach the key state.
    app.SampleCapsLock();
    pump();
    EXPECT_FALSE(locked());
    app.Preferences()->mCapsLockButton = 0;
    pressCapsLock();
    app.SampleCapsLock();
    pump();
    EXPECT_TRUE(locked());
    // The lock was left on by the check above; one more press takes it off before the program
    // closes.
    pressCapsLock();
    app.SaveAllModified();
    app.mMainFrame->DestroyWindow();
    app.ExitInstance();
}

TEST_F(Startup, WindowSizePresetSizesThePlanView)
{
    const char* prefs = "Software\\Zeltor\\Quorvantis\\Preferences";
    WriteSetting(prefs, "StartupWizard1", 0);
    WriteSetting(prefs, "EnableTip", 0);
    std::vector<std::string> boxes;
    // The hook answers OK at once, so no box waits for input, and it collects the texts. It refers
    // to the local list, so the previous hook is put back before the test ends.
    auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    CTestApp app;
    char name[] = "qvx";
    char* argv[] = {name};
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitInstance());
    RunStartup(app);
    CView* view = app.frame->ActivePlanView();
    ASSERT_NE(view, nullptr);
    // Read before the command, because the expected size depends on the orientation the view had
    // until then: 640 x 480, or 480 x 640 if the view was portrait.
    CRect before;
    view->GetClientRect(&before);
    app.frame->SendMessage(WM_COMMAND, 34910); // 640 x 480
    CRect after;
    view->GetClientRect(&after);
    const CSize expected = CMainFrame::OrientedSize(CSize(before.Width(), before.Height()), CSize(640, 480));
    EXPECT_EQ(CSize(after.Width(), after.Height()), expected);
    EXPECT_TRUE(boxes.empty());
    // A size beyond the screen stops with the size reached.
    app.frame->SetPlanViewSize(20000, 15000);
    // Stops the test when no box was shown, since the next line reads the first element.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The viewable area is limited to ", 0), 0u) << boxes[0];
    qvx::SetMessageBoxHook(previous);
    app.SaveAllModified();
    app.mMainFrame->DestroyWindow();
    app.ExitInstance();
}

} // namespace
