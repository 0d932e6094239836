/*
 * Checks that an MDI main frame passes commands to its active document frame, keeps the Window
 * menu's list of documents current and ends the application when closed. Document frames log their
 * own title when the command reaches them, so the log shows which one was active. Messages are
 * first drained by a hand-written loop, because Run would not return before the main window
 * closes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/MdiFrame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"

namespace {

constexpr UINT ID_DOC_COMMAND = 33201;
// Shared by the document frames and kept between tests, so it is cleared at the start.
std::vector<CString> ran;

class CDocFrame : public CMDIChildWnd {
protected:
    afx_msg void OnDocCommand()
    {
        CString t;
        GetWindowText(t);
        ran.push_back(t);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDocFrame, CMDIChildWnd)
    ON_COMMAND(ID_DOC_COMMAND, OnDocCommand)
END_MESSAGE_MAP()

class MdiFrame : public WindowSystemTest {};

}  // namespace

TEST_F(MdiFrame, DocumentFramesGetCommandsWhileActiveAndCloseWithCtrlF4)
{
    ran.clear();
    CWinApp app;
    CMenu window, bar;
    window.CreatePopupMenu();
    window.AppendMenu(MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
    bar.CreateMenu();
    // Detach passes the popup to the bar, which destroys it along with itself. Otherwise the CMenu
    // destructor would destroy a menu still in use.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(window.Detach()), "&Window");
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "Workbook"));
    ::SetMenu(main->m_hWnd, bar.Detach());
    // The client was made without a Window menu: hand it the one the bar has now.
    main->MDISetMenu(nullptr, CMenu::FromHandle(CMDIFrameWnd::GetWindowMenuPopup(::GetMenu(main->m_hWnd))));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);

    auto* one = new CDocFrame;
    auto* two = new CDocFrame;
    ASSERT_TRUE(one->Create(nullptr, "One", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, main));
    ASSERT_TRUE(two->Create(nullptr, "Two", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, main));
    // The frame created last is the active one.
    EXPECT_EQ(main->MDIGetActive(), two);
    // Sent to the main frame, which has no handler for it; the active document frame gets it
    // through command routing.
    main->SendMessage(WM_COMMAND, ID_DOC_COMMAND);
    main->MDIActivate(one);
    main->SendMessage(WM_COMMAND, ID_DOC_COMMAND);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_STREQ(ran[0], "Two");
    EXPECT_STREQ(ran[1], "One");
    main->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    HMENU windowMenu = CMDIFrameWnd::GetWindowMenuPopup(::GetMenu(main->m_hWnd));
    EXPECT_EQ(::GetMenuItemCount(windowMenu), 4);  // Cascade, separator, "&1 One", "&2 Two"

    user::TypeKey(VK_F4, false, true);  // closes the active "One"
    // PreTranslateMessage comes first because Ctrl+F4 is recognised there as a command to close
    // the active child. Dispatching the key directly would skip that step.
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!app.PreTranslateMessage(&m)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
    EXPECT_EQ(main->MDIGetActive(), two);
    EXPECT_EQ(::GetMenuItemCount(windowMenu), 3);
    // Posted, not sent, so the close is waiting in the queue when Run starts its loop.
    main->PostMessage(WM_CLOSE);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}
