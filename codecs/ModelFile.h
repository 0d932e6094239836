#pragma once
// Reading a model file whole into memory: regular files only, sized by the file itself.

#include <cstddef>
#include <string>

namespace qvx {

// The largest model file read (bytes); larger ones are refused rather than allocated.
constexpr std::size_t kLargestModelFile = std::size_t{1} << 30;

// Reads the regular file at path into data; false with a sentence naming the path otherwise.
bool ReadModelFile(const std::string& path, std::string& data, std::string& error);

// The folder part of path, up to and including its last "/" (empty without one).
std::string FolderOf(const std::string& path);

// Whether a file name read from a model (with "/" separators) stays inside the model's folder: not
// empty, not absolute, no drive letter, no ".." component.
bool IsNameInsideFolder(const std::string& name);

} // namespace qvx
