/*
 * Translates the EGL configurations of the current display into window-system style pixel format
 * descriptions, and tells which of them the current context uses. DescribePixelFormats lists the
 * configurations, asks once whether the renderer is a software one, and has Describe fill a record
 * for each. Both public functions rely on the context current on the calling thread, so one has to
 * be made current first. Both number formats by EGL_CONFIG_ID, so the result of CurrentPixelFormat
 * can be looked up in the index fields of the list; it is not a position in the vector.
 */
#include "platform/gl/PixelFormats.h"

#include <EGL/egl.h>
#include <GL/gl.h>

#include <string_view>

namespace {

// Mesa's software rasterisers stand where the system's generic implementation would.
bool SoftwareRenderer()
{
    // glGetString answers null when no context is current; the empty text then matches none of the
    // names.
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view renderer = text != nullptr ? text : "";
    for (const std::string_view name : {"llvmpipe", "softpipe", "swrast"}) {
        if (renderer.find(name) != std::string_view::npos)
            return true;
    }
    return false;
}

EGLint Attribute(EGLDisplay display, EGLConfig config, EGLint name)
{
    // A failed query reads as 0, so Describe sees an attribute it cannot get as no bits and no
    // flag.
    EGLint value = 0;
    return eglGetConfigAttrib(display, config, name, &value) ? value : 0;
}

PixelFormatDescription Describe(EGLDisplay display, EGLConfig config, bool software)
{
    PixelFormatDescription d;
    d.index = Attribute(display, config, EGL_CONFIG_ID);
    const EGLint surfaces = Attribute(display, config, EGL_SURFACE_TYPE);
    if (Attribute(display, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT)
        d.flags |= PFD_SUPPORT_OPENGL;
    if (surfaces & EGL_WINDOW_BIT)
        d.flags |= PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
    if (surfaces & (EGL_PIXMAP_BIT | EGL_PBUFFER_BIT))
        d.flags |= PFD_DRAW_TO_BITMAP;
    // The two swap flags exclude each other: preserved swaps win, and exchange is assumed only for
    // a configuration that reaches a window.
    if (surfaces & EGL_SWAP_BEHAVIOR_PRESERVED_BIT)
        d.flags |= PFD_SWAP_COPY;
    else if (surfaces & EGL_WINDOW_BIT)
        d.flags |= PFD_SWAP_EXCHANGE;
    if (Attribute(display, config, EGL_NATIVE_RENDERABLE) == EGL_TRUE)
        d.flags |= PFD_SUPPORT_GDI;
    if (software || Attribute(display, config, EGL_CONFIG_CAVEAT) == EGL_SLOW_CONFIG)
        d.flags |= PFD_GENERIC_FORMAT;
    d.colourIndex = Attribute(display, config, EGL_COLOR_BUFFER_TYPE) == EGL_LUMINANCE_BUFFER;
    d.redBits = Attribute(display, config, EGL_RED_SIZE);
    d.greenBits = Attribute(display, config, EGL_GREEN_SIZE);
    d.blueBits = Attribute(display, config, EGL_BLUE_SIZE);
    d.alphaBits = Attribute(display, config, EGL_ALPHA_SIZE);
    // Packed as the window system packs true colour: blue lowest, alpha highest.
    d.blueShift = 0;
    // With 8 bits a channel the shifts are blue 0, green 8, red 16, alpha 24; with 5-6-5 and no
    // alpha they are 0, 5, 11, and alpha stays 0.
    d.greenShift = d.blueBits;
    d.redShift = d.greenShift + d.greenBits;
    d.alphaShift = d.alphaBits != 0 ? d.redShift + d.redBits : 0;
    d.colourBits = d.redBits + d.greenBits + d.blueBits;
    // A luminance configuration has no red, green or blue bits, so the sum above would be 0.
    if (d.colourIndex)
        d.colourBits = Attribute(display, config, EGL_LUMINANCE_SIZE);
    d.depthBits = Attribute(display, config, EGL_DEPTH_SIZE);
    d.stencilBits = Attribute(display, config, EGL_STENCIL_SIZE);
    return d;
}

} // namespace

std::vector<PixelFormatDescription> DescribePixelFormats()
{
    std::vector<PixelFormatDescription> formats;
    const EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY)
        return formats;
    EGLint count = 0;
    // With a null array the call only reports how many configurations there are.
    if (!eglGetConfigs(display, nullptr, 0, &count) || count <= 0)
        return formats;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (!eglGetConfigs(display, configs.data(), count, &count))
        return formats;
    // The second call stores the number it really wrote in count, so unfilled handles are cut off
    // here.
    configs.resize(static_cast<size_t>(count));
    const bool software = SoftwareRenderer();
    for (EGLConfig config : configs)
        formats.push_back(Describe(display, config, software));
    return formats;
}

int CurrentPixelFormat()
{
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext context = eglGetCurrentContext();
    EGLint id = 0;
    if (display == EGL_NO_DISPLAY || context == EGL_NO_CONTEXT ||
        !eglQueryContext(display, context, EGL_CONFIG_ID, &id))
        return 0;
    return id;
}
