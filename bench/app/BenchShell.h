// What the shell benchmarks share: a temporary registry and documents folder on the memory desktop,
// and a message pump.

#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/backend/Backends.h"
#include "platform/core/Registry.h"
#include "platform/user/Desktop.h"

namespace qvx::bench {

// A temporary registry and documents folder with the start-up dialogs switched off.
class Environment {
public:
    Environment()
    {
        char pattern[] = "/tmp/qvx-bench-XXXXXX";
        mFolder = ::mkdtemp(pattern);
        setenv("QVX_REGISTRY", (mFolder + "/registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (mFolder + "/docs").c_str(), 1);
        for (const char* name : {"StartupWizard1", "EnableTip"}) {
            HKEY key = nullptr;
            RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Preferences", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
            const DWORD off = 0;
            RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off));
            RegCloseKey(key);
        }
        user::SetBackend(&mDesktop);
    }
    ~Environment()
    {
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

private:
    std::string mFolder;
    backend::HeadlessBackend mDesktop;
};

inline void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

} // namespace qvx::bench
