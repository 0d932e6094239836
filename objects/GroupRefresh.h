#pragma once
// What a group's 3D refresh guards: the depth of GL's model-view matrix stack against groups nested
// too deeply to push another matrix.

namespace qvx {

// The model-view stack depth the 3D view's rendering context reports (32 until one does). Each new
// context lets the "stacked too deeply" message show once more.
void SetMatrixStackDepth(int depth);
// The nesting the stack allows: its depth, at most 64.
int RefreshDepthLimit();
// True for the first caller since the rendering context was made.
bool TakeDepthWarning();

// Counts the group refreshes running on this thread (their nesting) while it lives.
class RefreshDepthScope {
public:
    RefreshDepthScope();
    ~RefreshDepthScope();
    RefreshDepthScope(const RefreshDepthScope&) = delete;
    RefreshDepthScope& operator=(const RefreshDepthScope&) = delete;
    // 1 in a top-level group's refresh.
    int Depth() const;
};

} // namespace qvx
