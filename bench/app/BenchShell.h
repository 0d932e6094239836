// What the shell benchmarks share: a temporary registry and documents folder on the memory desktop,
// a message pump, and a started program with its first document's plan view.

#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/planview/QvxView.h"
#include "document/CDocInfo.h"
#include "foundation/ZelThread.h"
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

// The program started on the memory desktop until its start-up steps are done, with the plan view of
// its first document; ended again at the close.
class StartedProgram {
public:
    StartedProgram()
    {
        char name[] = "qvx";
        char* argv[] = {name};
        mApp.SetCommandLine(1, argv);
        mApp.InitInstance();
        for (long round = 0; !mApp.mStartupDone && round < 100000; ++round) {
            Pump();
            mApp.OnIdle(round);
        }
        doc = mApp.GetActiveDocInfo();
        view = doc != nullptr ? dynamic_cast<CQvxView*>(doc->mPlanViewWindow) : nullptr;
    }
    ~StartedProgram()
    {
        if (mApp.mMainFrame)
            mApp.mMainFrame->DestroyWindow();
        mApp.ExitInstance();
        ClearShuttingDown();
        SetProgramExiting(false);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Ready() const { return doc != nullptr && view != nullptr; }

    CDocInfo* doc = nullptr;
    CQvxView* view = nullptr;

private:
    Environment mEnvironment;
    CQvxApp mApp;
};

} // namespace qvx::bench
