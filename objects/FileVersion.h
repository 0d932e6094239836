#pragma once
// The document file version this program writes; readers use it when no file is being read.

namespace qvx {

constexpr int kCurrentFileVersion = 231;

} // namespace qvx
