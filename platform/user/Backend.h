#pragma once
// The seam between the window system and the screen it shows on. platform/backend implements it
// for SDL and for memory; with none installed the window system behaves as a headless desktop.

#include <cstddef>
#include <string>

#include "platform/user/WinUser.h"

namespace user {

class Backend {
public:
    virtual ~Backend() = default;
    // Blocks until input arrives, Wake() is called or the timeout (ms, -1 forever) passes.
    // Input is handed to the window system through the Inject functions of Input.h.
    virtual void WaitForEvents(int timeoutMs) = 0;
    // Any thread: ends a WaitForEvents early.
    virtual void Wake() = 0;
    // The desktop pixels inside `dirty` (desktop coordinates) changed.
    virtual void Present(const RECT& dirty) = 0;
    virtual void SetCursorShape(HCURSOR cursor) { (void)cursor; }
    virtual bool SetClipboardText(const std::string& text) { (void)text; return false; }
    virtual bool GetClipboardText(std::string& text) { (void)text; return false; }
    // A picture for other programs to paste: a packed 32-bit device-independent bitmap.
    virtual bool SetClipboardPicture(const BYTE* dib, std::size_t size) { (void)dib; (void)size; return false; }
    virtual bool PlayWave(const std::string& path, bool async) { (void)path; (void)async; return false; }
    // A whole WAV file held in memory, played without waiting; false where there is no sound device.
    virtual bool PlayWaveData(const BYTE* wave, std::size_t size) { (void)wave; (void)size; return false; }
    virtual void StopSound() {}
    // The desktop's own window on the screen, for keeping it over a restart: its normal (restored)
    // place and size in screen pixels and whether it is maximised. False where the desktop has no
    // window on a screen.
    virtual bool GetPlacement(RECT& normal, bool& maximized) { (void)normal; (void)maximized; return false; }
    // Puts that window back; a place off every screen or a size out of reason is refused.
    virtual bool SetPlacement(const RECT& normal, bool maximized) { (void)normal; (void)maximized; return false; }
    // The refresh rate in hertz of the screen that shows the desktop; 0 where it is not known.
    virtual int RefreshRate() { return 0; }
};

// Installs the backend (not owned); nullptr returns to the built-in memory desktop.
void SetBackend(Backend* backend);
Backend* GetBackend();

}  // namespace user
