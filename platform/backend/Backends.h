#pragma once
// The two desktops the window system can run on: an SDL2 window, or memory.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/user/Backend.h"

struct SDL_RWops;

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
    bool SetClipboardPicture(const BYTE* dib, std::size_t size) override;
    bool PlayWave(const std::string& path, bool async) override;
    bool PlayWaveData(const BYTE* wave, std::size_t size) override;
    void StopSound() override;

    // The last picture put on the clipboard, as handed over.
    const std::vector<BYTE>& ClipboardPicture() const { return picture_; }
    // Message boxes are answered by `answer` (default: the box's default button), and recorded.
    void AnswerMessageBoxes(qvx::MessageBoxHook answer);
    const std::vector<qvx::MessageBoxRequest>& MessageBoxes() const { return boxes_; }
    int PresentCount() const { return presents_; }
    // The last file played, "memory:<bytes>" for a sound played from memory, empty after a stop.
    const std::string& LastSound() const { return lastSound_; }

private:
    struct Waiter;
    std::unique_ptr<Waiter> waiter_;
    std::string clipboard_;
    std::vector<BYTE> picture_;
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
    // On an X server the picture is offered as PNG and BMP on the CLIPBOARD selection.
    bool SetClipboardPicture(const BYTE* dib, std::size_t size) override;
    // Without a sound device these fail at once: the device is looked for once.
    bool PlayWave(const std::string& path, bool async) override;
    bool PlayWaveData(const BYTE* wave, std::size_t size) override;
    void StopSound() override;
    bool GetPlacement(RECT& normal, bool& maximized) override;
    bool SetPlacement(const RECT& normal, bool maximized) override;
    int RefreshRate() override;

    // Called when the user closes the desktop window (default: WM_CLOSE to the top-level windows).
    std::function<void()> onQuit;
    // Called when the process is asked to stop (SIGTERM, SIGINT; default: user::EndSession).
    std::function<void()> onSessionEnd;

private:
    SdlBackend() = default;
    bool handleEvent(const void* event);
    bool playWave(SDL_RWops* stream, bool wait);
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
