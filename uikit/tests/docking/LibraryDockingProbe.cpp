// A library frame with one library bar docked on the left, on the SDL desktop, for driving from
// outside with real input. Whenever the bar has settled somewhere new it prints one line:
//   probe: docked <dock bar id> <left> <top> <right> <bottom>   (the bar's rectangle)
//   probe: floating <left> <top> <right> <bottom>                (its floating frame's rectangle)
// in desktop coordinates, which are the SDL window's client coordinates.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend/Backends.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECFrameWnd.h"

namespace {

constexpr char kTitle[] = "Quorvantis library docking probe";
constexpr int kWidth = 800, kHeight = 600;

class ProbeFrame : public SECFrameWnd {
public:
    SECControlBar bar;
    CWnd content;

    BOOL Build()
    {
        if (!Create(nullptr, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, kWidth, kHeight)))
            return FALSE;
        if (!bar.Create(this, "Layers", WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_SIZE_DYNAMIC,
                        BAREX_FILL_CHILD | BAREX_FLAT_BORDERS | BAREX_GRIPPER, 8000))
            return FALSE;
        LPCTSTR cls = AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_WINDOW));
        if (!content.Create(cls, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar, 1))
            return FALSE;
        EnableDocking(CBRS_ALIGN_ANY);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBarEx(&bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 200);
        return TRUE;
    }

    std::string Where()
    {
        CRect r;
        char line[128];
        if (bar.IsFloating()) {
            bar.GetParentFrame()->GetWindowRect(&r);
            std::snprintf(line, sizeof line, "probe: floating %d %d %d %d", static_cast<int>(r.left),
                          static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
        } else {
            bar.GetWindowRect(&r);
            int dock = bar.m_pDockBar ? bar.m_pDockBar->GetDlgCtrlID() : 0;
            std::snprintf(line, sizeof line, "probe: docked %d %d %d %d %d", dock, static_cast<int>(r.left),
                          static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
        }
        return line;
    }

protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(r, GetSysColor(COLOR_APPWORKSPACE));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeFrame, SECFrameWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class ProbeApp : public CWinApp {
public:
    ProbeApp() : CWinApp("QuorvantisLibraryDockingProbe") {}

    BOOL InitInstance() override
    {
        auto* frame = new ProbeFrame;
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
        if (auto* frame = dynamic_cast<ProbeFrame*>(m_pMainWnd); frame && frame->m_hWnd && !more) {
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
        ProbeApp app;
        code = AfxWinMain(argc, argv);
    }
    user::ResetWindowSystem();
    user::SetBackend(nullptr);
    return code;
}
