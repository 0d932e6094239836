#pragma once
// The texts that reading and writing documents show.

namespace qvx {

// Enters the texts of document files into the string table where they are missing.
void EnsureDocumentFileStrings();

} // namespace qvx
