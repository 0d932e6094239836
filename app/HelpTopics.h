#pragma once
// The user manual: which of its pages answers a help context, and opening it in the user's browser.

#include <string>

#include "platform/core/Types.h"

// The manual's installed folder, with a trailing slash.
std::string ManualFolder();
// The page (and section) for a help context: a menu command's line in the command reference, a
// dialog's or page's chapter by its template, else the start page.
std::string ManualPageFor(DWORD_PTR context);
// Opens a page of the manual ("scripts.html#units"); says why when the manual is missing or no
// browser could be started.
bool OpenManualPage(const std::string& page);
