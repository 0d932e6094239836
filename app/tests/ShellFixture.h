#pragma once
// A started program on the memory desktop with its own registry and folders, run until its start-up
// steps are done; message boxes are recorded and answered by the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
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

inline void PressButton(HWND dlg, int id)
{
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// App is CQvxApp or a test's own kind of it (one that makes another main frame, say).
template <class App>
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", folder.File("docs").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
        user::SetBackend(&desktop);
        SetValue(kPrefs, "StartupWizard1", 0);
        SetValue(kPrefs, "EnableTip", 0);
        previousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return answer != 0 ? answer : qvx::DefaultMessageBoxButton(r.type);
        });
    }
    void TearDown() override
    {
        if (dialogHook)
            UnhookWindowsHookEx(dialogHook);
        current = nullptr;
        qvx::SetMessageBoxHook(previousHook);
        if (app.mMainFrame && app.mMainFrame->m_hWnd)
            app.mMainFrame->DestroyWindow();
        if (started)
            app.ExitInstance();
        // The program's exit leaves the process-wide flags its workers read set: later tests of
        // this process select, draw and start workers as a running program does.
        ClearShuttingDown();
        SetProgramExiting(false);
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
        for (const char* name : {"QVX_REGISTRY", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"})
            unsetenv(name);
    }
    // Starts the program with these arguments and runs its messages and idle calls until start-up is done.
    bool Start(std::vector<std::string> args = {})
    {
        args.insert(args.begin(), "qvx");
        arguments = std::move(args);
        argv.clear();
        for (std::string& a : arguments)
            argv.push_back(a.data());
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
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
    // Runs the queued messages as the program's loop does, the windows' key translation included.
    void RunAsTheProgram()
    {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (app.PreTranslateMessage(&msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Runs messages as the program's loop does, up to WM_QUIT or until none is left. A window needing
    // paint stays in the queue until it is painted, so a loop that only takes messages never ends;
    // false when `limit` messages did not run the queue dry.
    static bool RunUntilDry(bool* quit = nullptr, int limit = 100000)
    {
        MSG msg;
        for (int taken = 0; taken < limit; ++taken) {
            if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                return true;
            if (msg.message == WM_QUIT) {
                if (quit)
                    *quit = true;
                return true;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        return false;
    }
    static void SetValue(const char* key, const char* name, DWORD value)
    {
        SetRaw(key, name, REG_DWORD, &value, sizeof(value));
    }
    static void SetText(const char* key, const char* name, const std::string& value)
    {
        SetRaw(key, name, REG_SZ, value.c_str(), value.size() + 1);
    }
    static bool KeyExists(const std::string& key)
    {
        HKEY h = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        RegCloseKey(h);
        return true;
    }
    // The steps run once inside the next modal dialog's loop, given that dialog; null drops them.
    void InNextDialog(std::function<void(HWND)> steps)
    {
        dialogSteps = std::move(steps);
        current = this;
        if (!dialogHook)
            dialogHook = SetWindowsHookEx(WH_MSGFILTER, RunDialogSteps, nullptr, 0);
        user::InjectMouseMove(1, 1); // something for the dialog's loop to take
    }
    CMainFrame& Main() { return *app.mMainFrame; }
    // The documents folder the program uses (made at start-up).
    std::string DocumentsFolder() const { return folder.File("docs") + "/Quorvantis/"; }

    static constexpr const char* kPrefs = "Software\\Zeltor\\Quorvantis\\Preferences";
    static constexpr const char* kSettings = "Software\\Zeltor\\Quorvantis\\Settings";
    qvx::test::TempFolder folder{"qvx-shell-"};
    backend::HeadlessBackend desktop;
    App app;
    bool started = false;
    std::vector<std::string> boxes;
    // The button every message box answers; 0 takes the box's default button.
    int answer = 0;

private:
    static LRESULT RunDialogSteps(int code, WPARAM, LPARAM)
    {
        if (code == MSGF_DIALOGBOX && current && current->dialogSteps) {
            auto run = std::move(current->dialogSteps);
            current->dialogSteps = nullptr;
            run(GetActiveWindow());
        }
        return 0;
    }
    static void SetRaw(const char* key, const char* name, DWORD type, const void* data, size_t size)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(h, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
        RegCloseKey(h);
    }

    std::vector<std::string> arguments;
    std::vector<char*> argv;
    qvx::MessageBoxHook previousHook;
    std::function<void(HWND)> dialogSteps;
    HHOOK dialogHook = nullptr;
    static inline ProgramTest* current = nullptr;
};

using ShellTest = ProgramTest<CQvxApp>;

} // namespace qvx::test
