// qvx: the program. It opens on the display when there is one and runs on the memory desktop
// otherwise (or with QVX_HEADLESS=1), where nobody can use it: there, and with
// QVX_CLOSE_WHEN_IDLE=1, it closes once start-up is done.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/QvxApp.h"
#include "platform/backend/Backends.h"
#include "platform/user/Desktop.h"

namespace {

bool EnvFlag(const char* name)
{
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

// The application that closes its frame as soon as start-up has finished.
class CClosingApp : public CQvxApp {
public:
    bool closeWhenIdle = false;

    BOOL OnIdle(LONG lCount) override
    {
        BOOL more = CQvxApp::OnIdle(lCount);
        if (closeWhenIdle && mStartupDone && m_pMainWnd && m_pMainWnd->m_hWnd) {
            closeWhenIdle = false;
            m_pMainWnd->PostMessage(WM_CLOSE);
        }
        return more || closeWhenIdle;
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<user::Backend> desktop;
    bool headless = EnvFlag("QVX_HEADLESS") || !backend::DisplayAvailable();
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

    int code = 0;
    {
        CClosingApp app;
        app.closeWhenIdle = headless || EnvFlag("QVX_CLOSE_WHEN_IDLE");
        app.mUnattended = headless;
        code = AfxWinMain(argc, argv);
    }
    user::ResetWindowSystem();
    user::SetBackend(nullptr);
    return code;
}
