#pragma once
// The document file version this program writes (readers use it when no file is being read), and the
// versions of the older releases a document can be exported as.

namespace qvx {

constexpr int kCurrentFileVersion = 231;
constexpr int kExportVersion225 = 225;
constexpr int kExportVersion191 = 191;
constexpr int kExportVersion119 = 119;

} // namespace qvx
