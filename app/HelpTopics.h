#pragma once
// The user manual: which of its pages answers a help context, and opening it in the user's browser.

#include <string>

#include "platform/core/Types.h"

// The chapter the start-up wizard's and the Help menu's tutorial opens: the first plan, step by step.
inline constexpr const char* kTutorialPage = "getting-started.html";

// The manual's installed folder, with a trailing slash.
std::string ManualFolder();
// The page (and section) for a help context: a menu command's line in the command reference, a
// dialog's or page's chapter by its template, else the start page.
std::string ManualPageFor(DWORD_PTR context);
// The Tool Kit reference's line of a family or method, by its command; the 3D view's chapter.
std::string ManualPageForTool(int command);
inline constexpr const char* k3DViewPage = "3d-view-and-trains.html";
// Opens a page of the manual ("scripts.html#units"); says why when the manual is missing or no
// browser could be started.
bool OpenManualPage(const std::string& page);
