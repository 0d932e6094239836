#pragma once
// Align Vertices within Group: the group's polygon vertices (sub-groups' too) that lie within
// 0.001 mm of each other are moved onto the first of them met, in member order.

class WZGroup;

namespace qvx {

// Answers how many vertices moved.
int AlignVertices(WZGroup& group);

} // namespace qvx
