#pragma once
// The tips file: one tip per line, long lines read as several tips of at most kTipLength bytes.

#include <string>

namespace uikit {

inline constexpr int kTipLength = 511;

// The number of tips in the file; -1 when it cannot be opened.
int CountTips(const std::string& path);
// Tip n (from 1) without its line break; false when the file cannot be opened. Past the end the
// last tip read stays in `tip` (an empty file gives an empty tip).
bool ReadTip(const std::string& path, int n, std::string& tip);

}  // namespace uikit
