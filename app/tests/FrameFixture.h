/*
 * Gives each test a whole application in surroundings of its own. SetUp redirects the registry and
 * folders into a temporary directory and sets two preferences before anything reads them, Start
 * brings the application up, and TearDown takes it down in the reverse order. A test calls Start
 * itself and checks its result before using Main, which dereferences the frame pointer. After
 * that, messages are handled when the test calls Pump.
 */
#pragma once
// The program started on the memory desktop with a temporary registry and folders, run until its
// start-up steps are done.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "foundation/ZelThread.h"
#include "platform/backend/Backends.h"
#include "platform/core/Registry.h"
#include "platform/user/Desktop.h"
#include "testsupport/TempFolder.h"

class StartedProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", folder.File("docs").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
        user::SetBackend(&desktop);
        // An earlier program of this process stopped its workers for good.
        ClearShuttingDown();
        SetValue(kPrefs, "StartupWizard1", 0);
        SetValue(kPrefs, "EnableTip", 0);
    }
    void TearDown() override
    {
        if (app.mMainFrame && app.mMainFrame->m_hWnd)
            app.mMainFrame->DestroyWindow();
        if (started)
            app.ExitInstance();
        // The window system is reset after the program has ended, because ending it still needs
        // windows and the backend.
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
        for (const char* name : {"QVX_REGISTRY", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"})
            unsetenv(name);
    }
    bool Start()
    {
        static char program[] = "qvx";
        static char* argv[] = {program, nullptr};
        app.SetCommandLine(1, argv);
        // Set before InitInstance, so that TearDown also ends a program whose start failed.
        started = true;
        if (!app.InitInstance())
            return false;
        // Ends after 2000 rounds at the latest; every tenth one sleeps 2 ms to give worker threads
        // time.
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
    static void SetValue(const char* key, const char* name, DWORD value)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(h);
    }
    CMainFrame& Main() { return *app.mMainFrame; }

    static constexpr const char* kPrefs = "Software\\Zeltor\\Quorvantis\\Preferences";
    // Declared before app, so the folder and the desktop outlive it when the members are
    // destroyed.
    qvx::test::TempFolder folder{"qvx-shell-"};
    backend::HeadlessBackend desktop;
    CQvxApp app;
    bool started = false;
};
