/*
 * Keeps the texture size and depth bits read from the current OpenGL context in process-wide
 * atomics, for later reading from any thread.
 */
#include "platform/gl/DeviceLimits.h"

#include <GL/gl.h>

#include <atomic>

namespace {

std::atomic<int> gMaxTextureSize{0};
std::atomic<int> gDepthBits{0};

} // namespace

void RecordGLDeviceLimits()
{
    GLint size = 0;
    GLint depth = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    gMaxTextureSize = size;
    gDepthBits = depth;
}

GLDeviceLimits RecordedGLDeviceLimits()
{
    return {gMaxTextureSize.load(), gDepthBits.load()};
}
