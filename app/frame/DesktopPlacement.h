#pragma once
// The program's own window on the screen (the desktop the frames live on): its place, size and
// maximised state are kept in the profile at close and put back at the next start.

#include "platform/core/CString.h"
#include "platform/user/WinUser.h"

class CWinApp;

struct DesktopPlacement {
    RECT normal{};
    bool maximized = false;
};

bool ParseDesktopPlacement(const CString& text, DesktopPlacement& placement);
CString FormatDesktopPlacement(const DesktopPlacement& placement);

// From the window system's backend to the profile; nothing where the desktop has no window.
void SaveDesktopPlacement(CWinApp& app);
// From the profile to the backend, before the main frame is placed on the desktop.
void RestoreDesktopPlacement(CWinApp& app);
