#pragma once
// Where a model path stored in a document may be opened: only inside allowed folders (the
// document's folder and below, the program's data folder, the folders the "ModelFolders" setting
// names, separated by ';'). A Windows path is looked for by its file name in those folders.

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// The allowed folders for a document at documentPath (may be empty), each canonical and ending
// with '/'; the setting's text is passed in.
std::vector<std::string> AllowedModelFolders(const std::string& documentPath, std::string_view settingFolders);
// The same with the setting read from the program's profile.
std::vector<std::string> AllowedModelFolders(const std::string& documentPath);

// Adds folder to the "ModelFolders" setting unless an allowed folder holds it already: the user
// chose a model there, so documents naming it open it again.
void AllowModelFolder(const std::string& folder, const std::string& documentPath);

// The regular file (links followed) that stored names inside one of folders, or empty.
std::string ResolveModelPath(std::string_view stored, const std::vector<std::string>& folders);

} // namespace qvx
