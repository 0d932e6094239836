#pragma once
// Text cuts for the list and tree: every cut keeps whole UTF-8 characters, so a label shortened for a
// caller's buffer, a tip or a display limit never ends in half a character. Bytes that are not UTF-8
// (Windows-1252 texts from old files) are cut at any byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace treelist {

// The largest prefix length of `text` not above `max` bytes that ends on a character boundary.
size_t CutLength(std::string_view text, size_t max);

// Copies `text` into `buffer` of `capacity` bytes: at most capacity - 1 bytes of whole characters and
// always a terminator; answers the bytes copied (0 and nothing written for no buffer or capacity).
int CopyText(std::string_view text, char* buffer, int capacity);

// The first line of `text` (up to the first line feed), at most `maxChars` characters.
std::string FirstLine(std::string_view text, size_t maxChars);

// ASCII case folding, for type-ahead and label comparison.
std::string FoldCase(std::string_view text);
// Whether `text` starts with `prefix`, which is already folded, ignoring ASCII case.
bool StartsWithFolded(std::string_view text, std::string_view prefix);

}  // namespace treelist
