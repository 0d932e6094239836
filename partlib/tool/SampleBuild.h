#pragma once
// The sample plans that ship: built from plain track pieces and the shipped structures library.

#include <string>

namespace qvx::content {

// A small H0 oval (two straights, two half circles of 480 mm) with a platform and a station building
// from the structures library beside its upper straight. False (reason on stderr) when it cannot be
// made.
bool BuildOvalSample(const std::string& path, const std::string& structuresLibrary);

} // namespace qvx::content
