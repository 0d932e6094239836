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
// Opens a page of the manual ("scripts.html#units"); says why when the manual is missing or no
// browser could be started.
bool OpenManualPage(const std::string& page);
