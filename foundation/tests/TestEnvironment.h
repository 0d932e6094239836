#pragma once

#include <filesystem>
#include <string>

// Points QVX_REGISTRY and XDG_DOCUMENTS_DIR back at the run's temporary folder.
void RestoreTestSettings();
// An emptied folder of the running test's own in the system's temporary folder: <prefix><pid>_<test name>.
std::filesystem::path FreshTestFolder(const std::string& prefix);
// The whole content of a file, empty when it cannot be read.
std::string ReadAll(const std::string& path);
