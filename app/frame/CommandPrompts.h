#pragma once
// The status-bar prompts and tool tips of the toolbar and Tool Kit buttons: each command's string is a
// prompt, a line break and the tip.

namespace frameres {

// Adds the strings to the string table; a string already there (a command's own) is kept.
void RegisterCommandPrompts();

} // namespace frameres
