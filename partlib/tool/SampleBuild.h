#pragma once
// The sample plans that ship: built from plain track pieces, terrain and scenery, and the shipped
// structures and rolling-stock libraries.

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"

#include <string>

namespace qvx::content {

// A sample in the making: the shipped library it takes its parts from, and a new plan at that
// library's scale.
class SamplePlan {
public:
    // False (reason on stderr) when the library cannot be read or the plan not made.
    bool Start(const std::string& libraryPath);
    // Reads a further library beside the first; false (reason on stderr) when it cannot be read.
    bool OpenLibrary(CQvxDoc& library, const std::string& libraryPath);
    // False (reason on stderr) when the plan cannot be written.
    bool Save(const std::string& path);
    CQvxDoc& Library() { return mLibrary; }
    CQvxDoc& Plan() { return mPlan; }

private:
    NullProgramServices mServices;
    CQvxDoc mLibrary;
    CQvxDoc mPlan;
};

// A small H0 oval (two straights, two half circles of 480 mm) with a platform and a station building
// from the structures library beside its upper straight. False (reason on stderr) when it cannot be
// made.
bool BuildOvalSample(const std::string& path, const std::string& structuresLibrary);

// The same oval in terrain: its east curve runs through a hill in a tunnel with the structures
// library's portal at both ends, a pond and trees lie inside it, and an engine with three cars from
// the rolling-stock library stands on its south straight; the plan's script starts the engine when
// the plan opens. False (reason on stderr) when it cannot be made.
bool BuildHillSample(const std::string& path, const std::string& rollingStockLibrary,
                     const std::string& structuresLibrary);

} // namespace qvx::content
