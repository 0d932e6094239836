#pragma once
// Editing a text with the user's own editor command. The command is split into words as typed
// (double quotes group a word) and started without a shell; the word "%1" becomes the path of a
// private temporary file holding the text (appended when the command names no "%1"). The edited file
// is read back once the editor ends.

#include "platform/core/CString.h"

#include <string>
#include <vector>

namespace qvx::ui {

// The words of the command; an unmatched quote runs to the end.
std::vector<std::string> SplitEditCommand(const std::string& command);

enum class ExternalEditResult {
    kEdited,       // the text holds the file as the editor left it
    kNotStarted,   // the command is empty or could not start: the caller edits another way
    kUnreadable,   // the editor ran but its file could not be read back: the text is unchanged
};

ExternalEditResult EditTextExternally(const CString& command, CString& text, std::string& error);

} // namespace qvx::ui
