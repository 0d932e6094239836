// A frame with a docked toolbar and a status bar on the SDL desktop, for driving from outside with
// real input. Whenever the toolbar has settled somewhere new it prints one line on standard output:
//   probe: docked <dock bar id> <left> <top> <right> <bottom>   (the toolbar's rectangle)
//   probe: floating <left> <top> <right> <bottom>                (its floating frame's rectangle)
// in desktop coordinates, which are the SDL window's client coordinates.

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "platform/backend/Backends.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "platform/mfc/StatusBar.h"
#include "platform/mfc/ToolBar.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"

namespace {

constexpr char kTitle[] = "Quorvantis docking probe";
constexpr int kWidth = 800, kHeight = 600;
constexpr UINT kButtons[] = {0x8001, 0x8002, ID_SEPARATOR, 0x8003, 0x8004, 0x8005};
constexpr UINT kPanes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};

class CProbeFrame : public CFrameWnd {
public:
    CToolBar toolBar;
    CStatusBar statusBar;

    BOOL Build()
    {
        if (!Create(nullptr, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, kWidth, kHeight)))
            return FALSE;
        if (!toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC,
                              CRect(0, 0, 0, 0)) ||
            !toolBar.SetButtons(kButtons, static_cast<int>(std::size(kButtons))))
            return FALSE;
        toolBar.SetWindowText("Tools");
        if (!statusBar.Create(this) || !statusBar.SetIndicators(kPanes, static_cast<int>(std::size(kPanes))))
            return FALSE;
        EnableDocking(CBRS_ALIGN_ANY);
        toolBar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&toolBar, AFX_IDW_DOCKBAR_TOP);
        return TRUE;
    }

    // The toolbar's place as a trace line.
    std::string Where()
    {
        CRect r;
        char line[128];
        if (toolBar.IsFloating()) {
            toolBar.GetParentFrame()->GetWindowRect(&r);
            std::snprintf(line, sizeof line, "probe: floating %d %d %d %d", static_cast<int>(r.left),
                          static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
        } else {
            toolBar.GetWindowRect(&r);
            int dock = toolBar.m_pDockBar ? toolBar.m_pDockBar->GetDlgCtrlID() : 0;
            std::snprintf(line, sizeof line, "probe: docked %d %d %d %d %d", dock, static_cast<int>(r.left),
                          static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
        }
        return line;
    }

protected:
    // The client stands in for a view: what the toolbar leaves uncovered is painted afresh.
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(r, GetSysColor(COLOR_APPWORKSPACE));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeFrame, CFrameWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CProbeApp : public CWinApp {
public:
    CProbeApp() : CWinApp("QuorvantisDockingProbe") {}

    BOOL InitInstance() override
    {
        auto* frame = new CProbeFrame;
        if (!frame->Build()) {
            std::fputs("probe: the frame could not be made\n", stderr);
            if (frame->m_hWnd)
                frame->DestroyWindow();
            else
                delete frame;
            return FALSE;
        }
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        frame->UpdateWindow();
        return TRUE;
    }

    BOOL OnIdle(LONG lCount) override
    {
        BOOL more = CWinApp::OnIdle(lCount);
        // Reported once painted, so a screenshot taken after the line shows the same state.
        if (auto* frame = dynamic_cast<CProbeFrame*>(m_pMainWnd); frame && frame->m_hWnd && !more) {
            user::PaintAll();
            if (std::string where = frame->Where(); where != last_) {
                last_ = where;
                std::printf("%s\n", where.c_str());
                std::fflush(stdout);
            }
        }
        return more;
    }

private:
    std::string last_;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    std::unique_ptr<backend::SdlBackend> desktop = backend::SdlBackend::Create(kTitle, kWidth, kHeight, &error);
    if (!desktop) {
        std::fprintf(stderr, "probe: no display window (%s)\n", error.c_str());
        return 1;
    }
    user::SetBackend(desktop.get());
    int code;
    {
        CProbeApp app;
        code = AfxWinMain(argc, argv);
    }
    user::ResetWindowSystem();
    user::SetBackend(nullptr);
    return code;
}
