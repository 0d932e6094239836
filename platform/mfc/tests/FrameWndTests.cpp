/*
 * Checks a frame window loaded from a resource script: its title, menu, accelerator, command
 * routing, help contexts and status line prompts. The script's ids tie the parts together, as
 * LoadFrame takes one id for the menu, the accelerator table and the title string. Commands go
 * from the frame to the active pane or the application, whose handlers log to a shared vector. The
 * help and prompt tests send WM_MENUSELECT directly instead of opening a menu. LoadResourceScript
 * has to come before LoadFrame in each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/StringTable.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/StatusBar.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"
#include "platform/user/Resources.h"

namespace {

// These three values are repeated as plain numbers in the script below, so a change here needs the
// same change there.
constexpr UINT IDR_TEST_FRAME = 210;
constexpr UINT ID_TEST_NEW = 33101;
constexpr UINT ID_TEST_PANE = 33102;

// A newline splits the strings: the title comes first in 210, and the status prompt comes before
// the tool tip in 33101. Item 33102 has no string, which the prompt test relies on.
const char* kFrameScript = R"(
210 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New\tCtrl+N", 33101
        MENUITEM "&Pane command", 33102
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 0xE141
    END
END
210 ACCELERATORS
BEGIN
    "N", 33101, VIRTKEY, CONTROL
END
STRINGTABLE
BEGIN
    210 "Test Frame\nDocument"
    33101 "Create a new document\nNew"
    57345 "Ready"
END
)";

// Shared by the handlers of the application and the pane, so its order shows who ran first. It
// outlives a test and must be cleared before use.
std::vector<const char*> handled;

class CTestApp : public CWinApp {
protected:
    afx_msg void OnNew() { handled.push_back("app new"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_TEST_NEW, OnNew)
END_MESSAGE_MAP()

class CPane : public CWnd {
protected:
    afx_msg void OnPaneCommand() { handled.push_back("pane"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPane, CWnd)
    ON_COMMAND(ID_TEST_PANE, OnPaneCommand)
END_MESSAGE_MAP()

class FrameWnd : public WindowSystemTest {};

}  // namespace

TEST_F(FrameWnd, LoadsItsResourcesRoutesCommandsAndEndsTheApplication)
{
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(kFrameScript, &error)) << error;
    handled.clear();
    CTestApp app;
    // Allocated with new and not deleted here, because MFC frame windows delete themselves when
    // their window is destroyed.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_TEST_FRAME));
    app.m_pMainWnd = frame;
    CPane pane;
    // RecalcLayout gives the space left in the client area to the child with this id, so the 10 by
    // 10 start size does not matter.
    ASSERT_TRUE(pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    frame->SetActivePane(&pane);
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    CString title;
    frame->GetWindowText(title);
    EXPECT_STREQ(title, "Test Frame");
    CRect client, paneRect;
    frame->GetClientRect(&client);
    pane.GetClientRect(&paneRect);
    EXPECT_EQ(paneRect.Size(), client.Size());  // the pane fills the frame

    // The accelerator is translated in the application's message loop, so the effects of these
    // keys are checked after Run. The letters typed after Alt+F are the mnemonics of the items in
    // the File menu.
    user::TypeKey('N', false, true);           // the accelerator, handled by the application
    user::TypeKey('F', false, false, true);    // File
    user::TypeKey('P');                        // a command the active pane handles
    user::TypeKey('F', false, false, true);
    user::TypeKey('X');                        // Exit: the main window closes, the loop ends
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(handled, (std::vector<const char*>{"app new", "pane"}));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

namespace {

// Records help requests instead of opening a help viewer, so the context numbers can be compared.
class HelpApp : public CWinApp {
public:
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { contexts.push_back({dwData, nCmd}); }
    std::vector<std::pair<DWORD_PTR, UINT>> contexts;
};

}  // namespace

TEST_F(FrameWnd, HelpNamesTheMenuItemUnderTheMouseElseTheFrame)
{
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(kFrameScript, &error)) << error;
    HelpApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_TEST_FRAME));
    app.m_pMainWnd = frame;
    // The low word carries the item's id and the high word its flags, as when the mouse highlights
    // the item.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_NEW, MF_STRING), 0);
    EXPECT_EQ(frame->m_nIDTracking, ID_TEST_NEW);
    EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP, 0, 0));
    // A pop-up or the menu closing tracks nothing: the frame's own context.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), 0);
    EXPECT_EQ(frame->m_nIDTracking, 0u);
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_NEW, MF_STRING), 0);
    // Flags of 0xFFFF with no menu handle are the signal that the menu has closed.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(frame->m_nIDTracking, 0u);
    EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP, 0, 0));
    // WM_COMMANDHELP is sent twice, so there are two entries. The second is the frame's own
    // context, 0x20000 + 210 = 131282.
    EXPECT_EQ(app.contexts, (std::vector<std::pair<DWORD_PTR, UINT>>{{HID_BASE_COMMAND + ID_TEST_NEW, HELP_CONTEXT},
                                                                     {0x20000 + IDR_TEST_FRAME, HELP_CONTEXT}}));
    // Run is not called in this test, so nothing else closes the frame.
    frame->DestroyWindow();
}

TEST_F(FrameWnd, TheHighlightedMenuItemsPromptStandsOnTheStatusLineUntilTheMenuCloses)
{
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(kFrameScript, &error)) << error;
    CTestApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_TEST_FRAME));
    CStatusBar status;
    ASSERT_TRUE(status.Create(frame));
    // A single pane with id 0, the one that shows the messages.
    const UINT indicators[] = {0};
    ASSERT_TRUE(status.SetIndicators(indicators, 1));
    // This text is overwritten by the prompts and is not restored: closing the menu brings the
    // idle message, string 57345.
    status.SetPaneText(0, "Draw a line");
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_NEW, MF_STRING), 0);
    EXPECT_EQ(status.GetPaneText(0), CString("Create a new document")) << "the prompt, not its tool tip";
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_PANE, MF_STRING), 0);
    EXPECT_EQ(status.GetPaneText(0), CString("")) << "an item without a prompt leaves none of the last one";
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_NEW, MF_STRING), 0);
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(status.GetPaneText(0), CString("Ready")) << "closed, the idle message";
    frame->DestroyWindow();
}
