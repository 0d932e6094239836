// Workspace layout files from arbitrary bytes, opened as the Workspace menu opens one: into a main frame
// on the headless desktop. Every file opens or is refused; the frame stays on the desktop either way.

#include "platform/core/MessageBox.h"
#include "platform/mfc/AfxWin.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::string& WorkspacePath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("qvx-workspace-fuzz-" + std::to_string(::getpid()) + ".wsp"))
            .string();
    return path;
}

struct Session {
    ~Session()
    {
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
    }
    qvx::test::HeadlessDesktop desktop;
    CFrameWnd* frame = new CFrameWnd;
    SECWorkspaceManagerEx manager;
};

Session& Start()
{
    static const std::unique_ptr<Session> session = [] {
        auto started = std::make_unique<Session>();
        if (!started->frame->Create(nullptr, "Quorvantis", WS_OVERLAPPEDWINDOW, CRect(40, 30, 640, 480)))
            std::abort();
        started->manager.Initialize(WorkspaceRegistryKey("Software\\Zeltor\\Quorvantis", false), FALSE,
                                    HKEY_CURRENT_USER, FALSE);
        if (!started->manager.PlugInTo(started->frame))
            std::abort();
        return started;
    }();
    return *session;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One registry a process: regression runs of several builds share the machine.
    const std::string registry = "/tmp/qvx_workspace_fuzz-" + std::to_string(::getpid()) + ".registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Session& session = Start();
    std::ofstream(WorkspacePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    session.manager.OpenWorkspace(WorkspacePath().c_str(), TRUE);
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    CRect rect;
    session.frame->GetWindowRect(&rect);
    if (rect.right <= desktop.left || rect.left >= desktop.right || rect.bottom <= desktop.top ||
        rect.top >= desktop.bottom)
        std::abort();
    return 0;
}
