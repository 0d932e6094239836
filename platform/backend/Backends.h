#pragma once
// The two desktops the window system can run on: an SDL2 window, or memory.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/MessageBox.h"
#include "platform/user/Backend.h"

namespace backend {

// Memory desktop for tests and for running without a display.
class HeadlessBackend : public user::Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    void WaitForEvents(int timeoutMs) override;
    void Wake() override;
    void Present(const RECT& dirty) override;
    bool SetClipboardText(const std::string& text) override;
    bool GetClipboardText(std::string& text) override;
    bool PlayWave(const std::string& path, bool async) override;

    // Message boxes are answered by `answer` (default: the box's default button), and recorded.
    void AnswerMessageBoxes(qvx::MessageBoxHook answer);
    const std::vector<qvx::MessageBoxRequest>& MessageBoxes() const { return boxes_; }
    int PresentCount() const { return presents_; }
    const std::string& LastSound() const { return lastSound_; }

private:
    struct Waiter;
    std::unique_ptr<Waiter> waiter_;
    std::string clipboard_;
    std::vector<qvx::MessageBoxRequest> boxes_;
    qvx::MessageBoxHook previousHook_;
    int presents_ = 0;
    std::string lastSound_;
};

// One SDL window is the desktop: its size is the desktop's, its input becomes window messages.
class SdlBackend : public user::Backend {
public:
    // Null when SDL cannot open a window with the current video driver; error says why.
    static std::unique_ptr<SdlBackend> Create(const std::string& title, int width, int height, std::string* error);
    ~SdlBackend() override;

    void WaitForEvents(int timeoutMs) override;
    void Wake() override;
    void Present(const RECT& dirty) override;
    void SetCursorShape(HCURSOR cursor) override;
    bool SetClipboardText(const std::string& text) override;
    bool GetClipboardText(std::string& text) override;
    bool PlayWave(const std::string& path, bool async) override;
    bool GetPlacement(RECT& normal, bool& maximized) override;
    bool SetPlacement(const RECT& normal, bool maximized) override;

    // Called when the user closes the desktop window (default: WM_CLOSE to the top-level windows).
    std::function<void()> onQuit;
    // Called when the process is asked to stop (SIGTERM, SIGINT; default: user::EndSession).
    std::function<void()> onSessionEnd;

private:
    SdlBackend() = default;
    bool handleEvent(const void* event);
    void resizeDesktop(int width, int height);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Saves pictures of the desktop or of one window (client or whole) as PNG files.
bool SaveDesktopPng(const std::string& path);
bool SaveWindowPng(HWND hwnd, const std::string& path, bool clientOnly = false);

// True when a display is there to open a window on (X11 or Wayland, or an SDL driver chosen).
bool DisplayAvailable();

}  // namespace backend
