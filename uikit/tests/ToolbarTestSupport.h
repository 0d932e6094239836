/*
 * Gives each toolbar test a fresh headless desktop of 1024 by 768 with a visible frame, a manager
 * and a loaded toolbar resource. The frame notes messages as they pass through its window
 * procedure, and tests read those lists after clicking or dragging. Bar creates docked toolbars
 * whose layout is settled on return, and Ids turns a toolbar back into a list that can be compared
 * with the one it was made from. Set-up and tear-down keep a strict order, because toolbars refer
 * to the manager and the manager to the frame.
 */
#pragma once
// Fixtures for the toolbar library: a library frame on the headless desktop that records the
// commands, notifications and prompts its toolbars send, a toolbar manager bound to it, and a
// toolbar resource of five 16 x 15 images (commands 101 to 105).

#include <string>
#include <vector>

#include "uikit/tests/DockingTestSupport.h"
#include "uikit/toolbars/SECBmpMgr.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECToolBarManager.h"
#include "uikit/toolbars/ToolBarResources.h"

class ToolbarFrame : public SECFrameWnd {
public:
    // Records first and then passes the message on unchanged, so listening does not alter what the
    // frame does. Commands outside 101 to 199 are not recorded, which leaves the frame's own ones
    // out.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) >= 101 && LOWORD(wParam) <= 199)
            commands.push_back(LOWORD(wParam));
        // For WM_NOTIFY, lParam points to the header, of which only the code is kept.
        if (message == WM_NOTIFY)
            notifications.push_back(static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code));
        if (message == WM_SETMESSAGESTRING)
            prompts.push_back(static_cast<UINT>(wParam));
        return SECFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
    std::vector<int> notifications;
    std::vector<UINT> prompts;
};

// Each of the 15 bitmap rows has 80 characters, 16 for each of the five images, and each image has
// its own letter. Width and height must agree with the 16, 15 of the TOOLBAR entry.
inline const char kToolbarScript[] = R"(9101 TOOLBAR 16, 15
BEGIN
    BUTTON 101
    BUTTON 102
    BUTTON 103
    BUTTON 104
    BUTTON 105
END
9101 BITMAP 80, 15
BEGIN
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyycccccccccccccccc"
END
)";

// The frame owns the manager through this test; toolbars are deleted with their windows.
class ToolbarTest : public TempRegistry {
protected:
    void SetUp() override
    {
        TempRegistry::SetUp();
        // The reset precedes the clock, the desktop size and the resources, so that these belong
        // to the new state.
        user::ResetWindowSystem();
        user::UseVirtualClock(true);
        user::SetDesktopSize(1024, 768);
        std::string error;
        ASSERT_TRUE(user::LoadResourceScript(kToolbarScript, &error)) << error;
        ASSERT_TRUE(uikit::LoadToolBarResources());
        app = std::make_unique<DockTestApp>();
        // There is no matching delete, because an MFC frame window deletes itself when its window
        // is destroyed.
        frame = new ToolbarFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(100, 50, 900, 650)));
        app->m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        // The test commands have no handlers; they stay enabled.
        frame->m_bAutoMenuEnable = FALSE;
        // The manager needs the frame, and the frame must know its manager before toolbars are
        // added.
        mgr = std::make_unique<SECToolBarManager>(frame);
        frame->SetToolBarManager(mgr.get());
        ASSERT_TRUE(mgr->LoadToolBarResource(9101u, 0u));
    }
    void TearDown() override
    {
        // The frame goes first and takes its toolbars with it, while the manager they point to
        // still exists. The manager, the application and the window system follow.
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        mgr.reset();
        app.reset();
        user::ResetWindowSystem();
        user::UseVirtualClock(false);
        CWnd::DeleteTempMap();
        TempRegistry::TearDown();
    }
    // A docked toolbar of the manager with the given buttons (0 a separator).
    SECCustomToolBar* Bar(UINT id, std::vector<UINT> ids, UINT dockBar = AFX_IDW_DOCKBAR_TOP)
    {
        auto* bar = new SECCustomToolBar;
        bar->SetManager(mgr.get());
        // Makes the window's destruction delete the object, so tests do not delete the bars
        // themselves.
        bar->m_bAutoDelete = TRUE;
        EXPECT_TRUE(bar->CreateEx(BAREX_FLAT_BORDERS, frame, mgr->ToolBarStyle(), id, "Test"));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        bar->SetButtons(ids.data(), static_cast<int>(ids.size()));
        frame->DockControlBar(bar, dockBar);
        frame->RecalcLayout();
        // Handles the messages left by the layout, so button positions can be read at once.
        user::PumpPending();
        return bar;
    }
    // Separators come out as 0, in the same form that Bar takes.
    static std::vector<UINT> Ids(const SECCustomToolBar& bar)
    {
        std::vector<UINT> out;
        for (int i = 0; i < bar.GetBtnCount(); ++i)
            out.push_back(bar.GetButtonID(i));
        return out;
    }

    std::unique_ptr<DockTestApp> app;
    ToolbarFrame* frame = nullptr;
    std::unique_ptr<SECToolBarManager> mgr;
};
