#pragma once
// A started program on the memory desktop with its own registry and documents folder, message boxes
// answered by the test, for checks of the main frame and the application's commands.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "foundation/ZelThread.h"
#include "platform/backend/Backends.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/user/Desktop.h"
#include "testsupport/TempFolder.h"

namespace qvx::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", folder.File("docs").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
        user::SetBackend(&desktop);
        // An earlier program of this process left its exit flags set.
        ClearShuttingDown();
        SetProgramExiting(false);
        SetPreference("StartupWizard1", 0);
        SetPreference("EnableTip", 0);
        previousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return answer;
        });
    }
    void TearDown() override
    {
        qvx::SetMessageBoxHook(previousHook);
        if (app.mMainFrame && app.mMainFrame->m_hWnd)
            app.mMainFrame->DestroyWindow();
        if (started)
            app.ExitInstance();
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
        for (const char* name : {"QVX_REGISTRY", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"})
            unsetenv(name);
    }
    // Starts the program and runs its messages and idle calls until start-up is done.
    bool Start()
    {
        static char name[] = "qvx";
        static char* argv[] = {name};
        app.SetCommandLine(1, argv);
        started = true;
        if (!app.InitInstance())
            return false;
        for (int round = 0; round < 2000 && !app.mStartupDone; ++round) {
            Pump();
            app.OnIdle(round);
            if (round % 10 == 9)
                usleep(2000);
        }
        return app.mMainFrame != nullptr;
    }
    static void Pump()
    {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    static void SetPreference(const char* name, DWORD value)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Preferences", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(h);
    }
    CMainFrame& Main() { return *app.mMainFrame; }
    // The documents folder the program uses (made at start-up).
    std::string DocumentsFolder() const { return folder.File("docs") + "/Quorvantis/"; }

    qvx::test::TempFolder folder{"qvx-shell-"};
    backend::HeadlessBackend desktop;
    CQvxApp app;
    bool started = false;
    std::vector<std::string> boxes;
    int answer = IDOK;

private:
    qvx::MessageBoxHook previousHook;
};

} // namespace qvx::test
