#pragma once
// Limits and helpers of the document file's body (the reader and writer are CQvxDoc::Serialize).

class CDocInfo;

namespace qvx {

// Layer and cut-and-fill records a file may hold. Files of older programs never held more than 500;
// this program lets the user add more, so its own files (known by the writer version in the header)
// may hold as many as the 16-bit record numbers allow.
constexpr int kMaxLayersOlderFiles = 500;
constexpr int kMaxLayersOwnFiles = 32767;
int MaxLayerCount(const CDocInfo& doc);
// A count of saved meshes at or above this in a file of an older program leaves them unread.
constexpr unsigned kSavedMeshLimitOlderFiles = 100;

} // namespace qvx
