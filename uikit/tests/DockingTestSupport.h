#pragma once
// Fixtures for the docking library: a library frame on a 1024 x 768 headless desktop, library bars
// with one child window, and the rows of a dock bar as numbers.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/tests/RegistryTestSupport.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "uikit/docking/SECAutoHideBar.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"

// A library bar with a static child that the bar lays out.
class ChildBar : public SECControlBar {
    DECLARE_DYNCREATE(ChildBar)
public:
    static constexpr DWORD kExStyle = BAREX_FILL_CHILD | BAREX_FLAT_BORDERS | BAREX_GRIPPER;

    BOOL Make(CWnd* parent, UINT id, DWORD exStyle = kExStyle, LPCTSTR title = "Bar")
    {
        if (!Create(parent, title, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC, exStyle, id))
            return FALSE;
        child = std::make_unique<CWnd>();
        if (!child->Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 1))
            return FALSE;
        EnableDocking(CBRS_ALIGN_ANY);
        return TRUE;
    }
    CRect ChildRect() const
    {
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    }
    std::unique_ptr<CWnd> child;
};

// Records the status prompts it is asked to show.
class RecordingFrame : public SECFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETMESSAGESTRING)
            prompts.push_back(static_cast<UINT>(wParam));
        return SECFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> prompts;
};

class DockTestApp : public CWinApp {
public:
    DockTestApp() : CWinApp("QvxDockingTest") {}
    void WinHelp(DWORD_PTR dwData, UINT) override { helpContexts.push_back(dwData); }
    std::vector<DWORD_PTR> helpContexts;
};

// Rows of a dock bar: bars by id, placeholders as id | 0x10000, row ends as 0. The frame's hidden
// auto-hide bars are left out, with the rows they alone fill.
inline std::vector<UINT> Rows(const CDockBar* dock)
{
    std::vector<UINT> out{0};
    std::vector<UINT> row;
    bool rowHadEntries = false;
    for (INT_PTR i = 1; i < dock->m_arrBars.GetSize(); ++i) {
        void* p = dock->m_arrBars[i];
        if (!p) {
            if (!row.empty() || !rowHadEntries) {
                out.insert(out.end(), row.begin(), row.end());
                out.push_back(0);
            }
            row.clear();
            rowHadEntries = false;
            continue;
        }
        rowHadEntries = true;
        if (CDockBar::IsPlaceHolder(p))
            row.push_back(static_cast<UINT>(reinterpret_cast<UINT_PTR>(p)) | 0x10000);
        else if (!dynamic_cast<SECAutoHideBar*>(static_cast<CControlBar*>(p)))
            row.push_back(static_cast<UINT>(static_cast<CControlBar*>(p)->GetDlgCtrlID()));
    }
    return out;
}

// A library frame at (100, 50), 800 x 600, docking on all sides, with the application object a
// stored layout needs.
class DockingTest : public TempRegistry {
protected:
    void SetUp() override
    {
        TempRegistry::SetUp();
        user::ResetWindowSystem();
        user::UseVirtualClock(true);
        user::SetDesktopSize(1024, 768);
        app = std::make_unique<DockTestApp>();
        frame = new RecordingFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(100, 50, 900, 650)));
        app->m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override
    {
        bars.clear();
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.reset();
        user::ResetWindowSystem();
        user::UseVirtualClock(false);
        CWnd::DeleteTempMap();
        TempRegistry::TearDown();
    }
    ChildBar& NewBar(UINT id, DWORD exStyle = ChildBar::kExStyle)
    {
        bars.push_back(std::make_unique<ChildBar>());
        EXPECT_TRUE(bars.back()->Make(frame, id, exStyle));
        return *bars.back();
    }
    SECDockBar* Dock(UINT id) { return dynamic_cast<SECDockBar*>(frame->GetControlBar(id)); }
    CRect ClientOf(CWnd& w)
    {
        CRect r;
        w.GetClientRect(&r);
        return r;
    }
    CRect RectIn(CWnd& w, CWnd& in)
    {
        CRect r;
        w.GetWindowRect(&r);
        in.ScreenToClient(&r);
        return r;
    }

    std::unique_ptr<DockTestApp> app;
    RecordingFrame* frame = nullptr;
    std::vector<std::unique_ptr<ChildBar>> bars;
};
