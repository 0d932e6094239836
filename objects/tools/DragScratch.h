#pragma once
// Object classes whose plan dragging keeps class-wide scratch objects (lines, circles) register how
// to free them; a tool that is cancelled or switched off frees them all, so no scratch object of an
// abandoned drag outlives it.

namespace qvx {

using ScratchRelease = void (*)();

// Registers (or replaces) the release of a kind's scratch objects.
void RegisterDragScratch(int kind, ScratchRelease release);
void FreeDragScratchObjects();

} // namespace qvx
