#pragma once
// What the GL device offered when the first 3D view made its context: the largest texture and the
// depth buffer's width. The Options dialog shows them; zeros until a context was made.

struct GLDeviceLimits {
    int maxTextureSize = 0;
    int depthBits = 0;
};

// Reads the limits from the current context and keeps them for the process.
void RecordGLDeviceLimits();
GLDeviceLimits RecordedGLDeviceLimits();
