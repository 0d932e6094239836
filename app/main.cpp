// qvx: until the application shell exists, an empty frame window titled "Quorvantis" with a note
// that the layout editor is not available yet. It opens on the display when there is one (SDL)
// and runs on the memory desktop otherwise, where nobody can use it: there it closes once idle.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend/Backends.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"

namespace {

constexpr char kNote[] = "The layout editor is not available yet in this build.";

struct Options {
    bool exitWhenIdle = false;  // close the frame as soon as it has been shown and painted
    bool traceInput = false;    // report clicks and keys on standard output
    bool headless = false;      // use the memory desktop even when there is a display
    bool help = false;
    std::string error;
};

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--exit-when-idle")
            o.exitWhenIdle = true;
        else if (a == "--trace-input")
            o.traceInput = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else
            o.error = "unknown option: " + a;
    }
    return o;
}

class CPlaceholderFrame : public CFrameWnd {
public:
    bool traceInput = false;

protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(r, GetSysColor(COLOR_APPWORKSPACE));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.DrawText(kNote, static_cast<int>(std::strlen(kNote)), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    afx_msg void OnLButtonDown(UINT, CPoint p)
    {
        if (traceInput) {
            std::printf("qvx: click at %d,%d\n", static_cast<int>(p.x), static_cast<int>(p.y));
            std::fflush(stdout);
        }
    }
    afx_msg void OnChar(UINT ch, UINT, UINT)
    {
        if (traceInput) {
            std::printf("qvx: key %c\n", static_cast<char>(ch));
            std::fflush(stdout);
        }
    }
    afx_msg void OnAbout() { AfxMessageBox(kNote, MB_ICONINFORMATION); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlaceholderFrame, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_CHAR()
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
END_MESSAGE_MAP()

class CPlaceholderApp : public CWinApp {
public:
    Options options;
    bool closeWhenIdle = false;

    CPlaceholderApp() : CWinApp("Quorvantis") {}

    BOOL InitInstance() override
    {
        auto* frame = new CPlaceholderFrame;
        frame->traceInput = options.traceInput;
        CMenu file, help, bar;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
        help.CreatePopupMenu();
        help.AppendMenu(MF_STRING, ID_APP_ABOUT, "&About Quorvantis...");
        bar.CreateMenu();
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(help.Detach()), "&Help");
        if (!frame->Create(nullptr, "Quorvantis")) {
            delete frame;
            return FALSE;
        }
        ::SetMenu(frame->m_hWnd, bar.Detach());
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        frame->UpdateWindow();
        std::puts(kNote);
        std::fflush(stdout);
        return TRUE;
    }

    BOOL OnIdle(LONG lCount) override
    {
        BOOL more = CWinApp::OnIdle(lCount);
        if (closeWhenIdle && lCount >= 1 && m_pMainWnd && m_pMainWnd->m_hWnd) {
            closeWhenIdle = false;
            m_pMainWnd->PostMessage(WM_CLOSE);
        }
        return more || closeWhenIdle;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    Options options = parseOptions(argc, argv);
    if (!options.error.empty() || options.help) {
        if (!options.error.empty())
            std::fprintf(stderr, "qvx: %s\n", options.error.c_str());
        std::puts("usage: qvx [--headless] [--exit-when-idle] [--trace-input]");
        return options.error.empty() ? 0 : 2;
    }

    std::unique_ptr<user::Backend> desktop;
    bool headless = options.headless || !backend::DisplayAvailable();
    if (!headless) {
        std::string error;
        desktop = backend::SdlBackend::Create("Quorvantis", 1280, 800, &error);
        if (!desktop) {
            std::fprintf(stderr, "qvx: no display window (%s); running without one\n", error.c_str());
            headless = true;
        }
    }
    if (headless)
        desktop = std::make_unique<backend::HeadlessBackend>();
    else
        user::InstallMessageBoxDialog();
    user::SetBackend(desktop.get());

    CPlaceholderApp app;
    app.options = options;
    app.closeWhenIdle = options.exitWhenIdle || headless;
    int code = AfxWinMain(argc, argv);
    user::ResetWindowSystem();
    user::SetBackend(nullptr);
    return code;
}
