#pragma once
// Opens a web page or a file with the desktop's own program (xdg-open), by an argument vector.

#include <string>

// What may be opened: an https address without blanks or control characters, or an existing
// regular file (given back as an absolute path). False for anything else.
bool ShellOpenTarget(const std::string& target, std::string& argument);
// A section of an existing local page as a file address ("file:///.../page.html#section"); the
// section may hold letters, digits, '-' and '_' only. False for anything else.
bool ShellSectionTarget(const std::string& file, const std::string& section, std::string& argument);
// Starts xdg-open for the target; false when the target is refused or xdg-open cannot start.
bool ShellOpen(const std::string& target);
// Starts xdg-open for a section of a local page (the page alone when the section is empty).
bool ShellOpenSection(const std::string& file, const std::string& section);
