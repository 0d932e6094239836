#pragma once
// The release check's version file: keyed fields read from plain text, and version numbers
// compared with this program's. The text comes from the network, so every size is bounded.

#include <map>
#include <string>

#include "app/VersionText.h"

namespace versioncheck {

constexpr int kMaxFields = 20;

// The values of the known keys ('R', 'D', 'N', 'B', 'A', 'C'); missing keys are absent.
using Fields = std::map<char, std::string>;

// Reads a version file: each line is cut at every '&' from its end backwards, each piece is
// "&K=value"; at most kMaxFields pieces count for the whole file; the last processed wins.
Fields ParseVersionFile(const std::string& text);
// Stores the value of field into value when field starts with the two characters of key ("&R").
bool ExtractVersionField(const char* key, const std::string& field, std::string& value);
// True when the dotted version in text is strictly newer than numbers.
bool CompareVersionText(const std::string& text, const ProgramVersion& numbers);

} // namespace versioncheck
