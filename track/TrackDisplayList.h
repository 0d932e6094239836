#pragma once
// A track piece records its 3D drawing into its own display list and replays it until a change
// marks it stale. Picking, printing, immediate drawing and a list being compiled around the piece
// draw it directly instead.

class CDrawContext;
class WZObject;

namespace qvx::track {

// Replays the piece's list when it is current (under its pick name while picking); true when it did.
bool CallDisplayList(WZObject& piece, const CDrawContext& view);
// Starts compiling and executing the piece's list where the pass allows one; the caller ends it
// with glEndList when this answers true.
bool BeginDisplayList(WZObject& piece, const CDrawContext& view);

} // namespace qvx::track
