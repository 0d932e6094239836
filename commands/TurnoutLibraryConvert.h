#pragma once
// Turnout library conversions that the commands run and tests call directly.

#include <string>

class IProgramServices;

namespace qvx {

// The output of a conversion: the path up to the last "." of its file name (the whole path when the name
// has none) with ".qvx" for a part library or ".tdf" for a metre turnout library.
std::string TurnoutLibraryOutputPath(const std::string& path, bool toPartLibrary);

// Writes the turnouts of the library at source as a part library at target, one below the other from
// (0.5, 0, 0). The target is replaced whole; false (old file kept) when the source holds no turnout or
// the write fails.
bool WriteTurnoutPartLibrary(const std::string& source, const std::string& target, IProgramServices& services);

} // namespace qvx
