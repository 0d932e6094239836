// Workspace layouts from arbitrary bytes, opened into a main frame on the headless desktop. The first
// byte picks the form: a workspace file, or the settings store whose "Primary" workspace the program
// opens at start. Every layout opens or is refused; the frame stays on the desktop either way.

#include "platform/core/MessageBox.h"
#include "platform/core/RegistryStore.h"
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
#include <string_view>
#include <unistd.h>

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("qvx-workspace-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void Write(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The store as another process would leave it: a new file, so the next key opened reads it. Only
// what parses is written: a store that does not would be kept aside, a file each time.
bool ReplaceStore(std::string_view bytes)
{
    qvx::registry::Tree tree;
    qvx::registry::ParseError error;
    if (!qvx::registry::Parse(bytes, tree, error))
        return false;
    Write(Folder() / "registry.next", qvx::registry::Format(tree));
    std::filesystem::rename(Folder() / "registry.next", Folder() / "registry");
    return true;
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
    ::setenv("QVX_REGISTRY", (Folder() / "registry").c_str(), 1);
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    Session& session = Start();
    const std::string_view layout(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        if (!ReplaceStore(layout))
            return 0;
        session.manager.SetStorageMode(TRUE, FALSE);
        session.manager.OpenWorkspace("Primary", TRUE);
    } else {
        const std::filesystem::path file = Folder() / "layout.wsp";
        Write(file, layout);
        session.manager.SetStorageMode(FALSE, FALSE);
        session.manager.OpenWorkspace(file.c_str(), TRUE);
    }
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    CRect rect;
    session.frame->GetWindowRect(&rect);
    if (rect.right <= desktop.left || rect.left >= desktop.right || rect.bottom <= desktop.top ||
        rect.top >= desktop.bottom)
        std::abort();
    return 0;
}
