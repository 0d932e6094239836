#pragma once
// The kinds of the track folder enter the object, tool, scratch and group-operation tables here. The
// program calls this once at start-up; tests, fuzz targets and benchmarks call it through their
// shared helper. Nothing in the folder registers itself when it is linked.

namespace qvx {

void RegisterTrackKinds();

} // namespace qvx
