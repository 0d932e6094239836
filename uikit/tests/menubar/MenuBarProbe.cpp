// A library frame with a menu bar of three menus on the SDL desktop, for driving from outside with real
// keys. It prints, in desktop coordinates (the SDL window's client coordinates):
//   probe: ready <first button left> <second button left> <third button left> <bar bottom>
//   probe: menumode <0 or 1> hot <index or -1>     whenever either changes
//   probe: popup <index>                            when the popup of that menu opens

#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend/Backends.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/Menu.h"
#include "platform/user/Paint.h"
#include "platform/user/Resources.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/toolbars/SECMenuBar.h"

namespace {

constexpr char kTitle[] = "Quorvantis menu bar probe";
constexpr int kWidth = 800, kHeight = 600;
// Must equal the number that opens kScript, or LoadMenu finds no menu.
constexpr UINT kMenu = 24601;

const char kScript[] = R"(24601 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New", 101
        MENUITEM "&Open", 102
    END
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Undo", 103
        MENUITEM "&Redo", 104
        MENUITEM "Cu&t", 105
    END
    POPUP "&View"
    BEGIN
        MENUITEM "&Grid", 106
    END
END
)";

class ProbeFrame : public SECFrameWnd {
public:
    SECMenuBar bar;

    BOOL Build()
    {
        bar.m_bAutoDelete = FALSE;  // a member of the frame
        // The menu members are filled before Create, so whatever the base class does while making
        // the window already sees them.
        m_pMenuBar = &bar;
        m_nMenuID = kMenu;
        m_hMenuBarMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(kMenu));
        if (!Create(nullptr, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, kWidth, kHeight)))
            return FALSE;
        // The frame has to allow docking before DockControlBar can place the bar on one of its
        // sides.
        EnableDocking(CBRS_ALIGN_ANY);
        if (!bar.CreateEx(BAREX_FLAT_BORDERS, this))
            return FALSE;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&bar);
        // SwitchMenu is tried only after the bar has accepted the menu list; failure of either
        // makes InitInstance discard the frame.
        return bar.SetMenuInfo({kMenu}) && bar.SwitchMenu(kMenu);
    }

    std::string State() const
    {
        // Stays -1 when no button is hot; if several were, the last would win.
        int hot = -1;
        for (int i = 0; i < bar.GetBtnCount(); ++i) {
            if (bar.GetButton(i)->GetStyle() & SEC_TBBS_HOT)
                hot = i;
        }
        return "probe: menumode " + std::to_string(bar.IsInMenuMode() ? 1 : 0) + " hot " + std::to_string(hot);
    }

    std::string Ready() const
    {
        std::string line = "probe: ready";
        // The count matches the three popups in kScript. GetItemRect answers in the bar's client
        // coordinates, so each rectangle is converted before its left edge is reported.
        for (int i = 0; i < 3; ++i) {
            CRect r;
            bar.GetItemRect(i, &r);
            bar.ClientToScreen(&r);
            line += " " + std::to_string(r.left);
        }
        CRect window;
        bar.GetWindowRect(&window);
        return line + " " + std::to_string(window.bottom);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class runs first, so the popup line appears after the frame's own handling of
        // the message.
        const LRESULT result = SECFrameWnd::WindowProc(message, wParam, lParam);
        if (message != WM_INITMENUPOPUP)
            return result;
        // For this message wParam is the popup's handle. Comparing it with the submenus of the
        // loaded menu gives the index, 1 for Edit, and popups from elsewhere print nothing.
        for (int i = 0; i < 3; ++i) {
            if (::GetSubMenu(m_hMenuBarMenu, i) == reinterpret_cast<HMENU>(wParam)) {
                std::printf("probe: popup %d\n", i);
                std::fflush(stdout);
            }
        }
        return result;
    }

protected:
    afx_msg void OnPaint()
    {
        // Constructing the paint DC also validates the window; without it WM_PAINT would keep
        // coming.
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
    ProbeApp() : CWinApp("QuorvantisMenuBarProbe") {}

    BOOL InitInstance() override
    {
        std::string error;
        // The script has to be loaded before Build, which fetches the menu from it with LoadMenu.
        if (!user::LoadResourceScript(kScript, &error)) {
            std::fprintf(stderr, "probe: %s\n", error.c_str());
            return FALSE;
        }
        auto* frame = new ProbeFrame;
        if (!frame->Build()) {
            std::fputs("probe: the frame could not be made\n", stderr);
            // A frame with a window deletes itself once that window is destroyed, so plain delete
            // is only for a frame that never got one.
            if (frame->m_hWnd)
                frame->DestroyWindow();
            else
                delete frame;
            return FALSE;
        }
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        // Maximizing changes the client area, so the bar is laid out again before its position is
        // reported.
        frame->RecalcLayout();
        frame->UpdateWindow();
        return TRUE;
    }

    BOOL OnIdle(LONG lCount) override
    {
        BOOL more = CWinApp::OnIdle(lCount);
        // Reported once painted, so a screenshot taken after the line shows the same state.
        if (auto* frame = dynamic_cast<ProbeFrame*>(m_pMainWnd); frame && frame->m_hWnd && !more) {
            user::PaintAll();
            // Printed once and ahead of the first state line, so a driver knows the button
            // positions before it acts.
            if (!ready_) {
                ready_ = true;
                std::printf("%s\n", frame->Ready().c_str());
            }
            // last_ starts empty and State never returns an empty string, so the first pass always
            // prints a state.
            if (std::string state = frame->State(); state != last_) {
                last_ = state;
                std::printf("%s\n", state.c_str());
            }
            // Output to a pipe is block-buffered, so without the flush a waiting driver would not
            // see the lines in time.
            std::fflush(stdout);
        }
        return more;
    }

private:
    bool ready_ = false;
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
    // The inner scope destroys the app before the window system is reset and the backend detached;
    // the backend object itself goes last, when main returns.
    int code;
    {
        ProbeApp app;
        code = AfxWinMain(argc, argv);
    }
    user::ResetWindowSystem();
    user::SetBackend(nullptr);
    return code;
}
