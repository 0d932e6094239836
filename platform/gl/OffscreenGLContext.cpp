/*
 * Renders OpenGL without a window: an EGL context without surfaces draws into a framebuffer
 * object, whose pixels can be read back into memory. Create goes through display, configuration,
 * context, entry points and target in that order, and a failing step undoes the earlier ones
 * through Destroy. Resizing and reading make the context current first, because GL calls act on
 * whatever context the calling thread has. All contexts share one display, which a locked count
 * ends together with the last of them.
 */
#include "platform/gl/OffscreenGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The framebuffer entry points, looked up at run time. They stay null until Load runs, which is
// how DeleteTarget recognises a context that never got as far as a target.
struct FboProcs {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // One missing function fails the whole set, as the target code calls them without further
    // checks.
    bool Load()
    {
        genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(eglGetProcAddress("glGenFramebuffers"));
        deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(eglGetProcAddress("glDeleteFramebuffers"));
        bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(eglGetProcAddress("glBindFramebuffer"));
        genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(eglGetProcAddress("glGenRenderbuffers"));
        deleteRenderbuffers =
            reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(eglGetProcAddress("glDeleteRenderbuffers"));
        bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(eglGetProcAddress("glBindRenderbuffer"));
        renderbufferStorage =
            reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(eglGetProcAddress("glRenderbufferStorage"));
        framebufferRenderbuffer =
            reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(eglGetProcAddress("glFramebufferRenderbuffer"));
        checkFramebufferStatus =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(eglGetProcAddress("glCheckFramebufferStatus"));
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers &&
               deleteRenderbuffers && bindRenderbuffer && renderbufferStorage && framebufferRenderbuffer &&
               checkFramebufferStatus;
    }
};

EGLDisplay OpenSurfacelessDisplay()
{
    // The function belongs to an extension and is itself looked up at run time; without it the
    // result is the same as having no display.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    // EGL returns the same handle for the same arguments, so all contexts end up on one display
    // and need a common count.
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// The first configs offered may be 10-bit; ask for exactly 8 bits a channel.
EGLConfig ChooseConfig(EGLDisplay display)
{
    // Depth and stencil live in the framebuffer object, not in the config.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_NONE};
    // The first call passes no array and only asks how many configurations match.
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, nullptr, 0, &count) || count <= 0)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(display, attributes, configs.data(), count, &count);
    // The requested sizes are minimums and EGL sorts deeper colour first, so a 16-bit
    // configuration may precede the 8-bit ones. The sizes are therefore compared exactly.
    for (EGLConfig config : configs) {
        EGLint r = 0, g = 0, b = 0, a = 0;
        eglGetConfigAttrib(display, config, EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, config, EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, config, EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(display, config, EGL_ALPHA_SIZE, &a);
        if (r == 8 && g == 8 && b == 8 && a == 8)
            return config;
    }
    return nullptr;
}

// The software rasterizer takes scratch memory of a few hundred kilobytes for every draw and frees
// it at once; at the allocator's default the top of the heap is handed back to the system after
// each free and faulted in again page by page on the next draw, which made a frame of 1,000 track
// pieces eight times slower. Keeping up to 64 MB of free heap top avoids that.
void KeepRasterizerScratch()
{
    static std::once_flag once;
    // The setting applies to the whole process, so it is made once however many contexts are
    // created.
    std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, 64 << 20); });
}

// Incremented before use, so the first context gets 1 and 0 is left to mean that none is current.
// A new context gets a new number, even when it lands at the address of a destroyed one.
std::atomic<std::uint64_t> gLastSerial{0};
// Per thread, because EGL also tracks the current context separately for each thread.
thread_local std::uint64_t tCurrentSerial = 0;

// The driver behind the display runs threads of its own. The display is ended with the last of our
// contexts, so those threads are joined then and not left running into the process's exit.
std::mutex gDisplayLock;
// Guarded by gDisplayLock; counts the contexts whose display initialization succeeded and has not
// been released yet.
int gContextsOnDisplay = 0;

// Ending the display unloads the driver it loaded. The driver stays loaded instead: the next display
// does not load it again, and what the driver keeps until the process ends still has a module name
// in leak reports.
void KeepDriversLoaded()
{
    // The names are only collected during the walk; dlopen runs after it, so the loader's module
    // list is not touched from inside the callback.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* module, size_t, void* found) {
            if (std::string_view(module->dlpi_name).ends_with("_dri.so"))
                static_cast<std::vector<std::string>*>(found)->emplace_back(module->dlpi_name);
            // Zero continues with the next module; any other value would stop the walk.
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Each success must be paired with one ReleaseDisplay. The lock covers both the initialization and
// the count, so no other thread can end the display between the two.
bool InitializeDisplay(EGLDisplay display)
{
    std::lock_guard guard(gDisplayLock);
    if (!eglInitialize(display, nullptr, nullptr))
        return false;
    // Done when the count leaves zero, after eglInitialize, since the driver has to be loaded
    // before it can be found and pinned.
    if (gContextsOnDisplay++ == 0)
        KeepDriversLoaded();
    return true;
}

void ReleaseDisplay(EGLDisplay display)
{
    std::lock_guard guard(gDisplayLock);
    // eglTerminate acts on the display as a whole and would take the other contexts with it, so
    // only the last release calls it.
    if (--gContextsOnDisplay == 0)
        eglTerminate(display);
}

} // namespace

// The defaults mean "not made yet", which lets Destroy clean up after a Create that stopped at any
// step.
struct COffscreenGLContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool initialized = false;
    EGLContext context = EGL_NO_CONTEXT;
    FboProcs procs;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depthStencil = 0;
    std::uint64_t serial = 0;
};

COffscreenGLContext::COffscreenGLContext() = default;

COffscreenGLContext::~COffscreenGLContext()
{
    Destroy();
}

// Destroy leaves the failure code and the message alone, so the caller can still read them
// afterwards. The constant false lets Create return this call directly.
bool COffscreenGLContext::Fail(Failure step, const std::string& what)
{
    mFailure = step;
    mError = what;
    Destroy();
    return false;
}

bool COffscreenGLContext::Create(int width, int height)
{
    // The old context goes first, so a failed Create leaves the object without any context, not
    // with the previous one.
    Destroy();
    mFailure = Failure::None;
    // 16384 itself is accepted, 16385 is not; Resize applies the same limits.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return Fail(Failure::Device, "invalid size for an off-screen context");
    KeepRasterizerScratch();
    mImpl = std::make_unique<Impl>();
    mImpl->serial = ++gLastSerial;
    mImpl->display = OpenSurfacelessDisplay();
    if (mImpl->display == EGL_NO_DISPLAY)
        return Fail(Failure::Device, "no surfaceless EGL display");
    if (!InitializeDisplay(mImpl->display))
        return Fail(Failure::Device, "eglInitialize failed");
    // Set only once the display has been counted, so that Destroy gives back exactly what was
    // taken.
    mImpl->initialized = true;
    // The binding is per thread and decides which kind of context eglCreateContext makes; EGL's
    // default is OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API))
        return Fail(Failure::PixelFormat, "desktop OpenGL is not available through EGL");
    EGLConfig config = ChooseConfig(mImpl->display);
    if (!config)
        return Fail(Failure::PixelFormat, "no 8-bit RGBA configuration");
    mImpl->context = eglCreateContext(mImpl->display, config, EGL_NO_CONTEXT, nullptr);
    if (mImpl->context == EGL_NO_CONTEXT)
        return Fail(Failure::Context, "eglCreateContext failed");
    // No surface is attached, since drawing goes to the framebuffer object. The error code is read
    // while the message is built, before the EGL calls in Destroy can replace it.
    if (!eglMakeCurrent(mImpl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, mImpl->context))
        return Fail(Failure::MakeCurrent, "eglMakeCurrent failed (EGL error " + std::to_string(eglGetError()) + ")");
    tCurrentSerial = mImpl->serial;
    if (!mImpl->procs.Load())
        return Fail(Failure::Device, "framebuffer objects are not supported");
    // CreateTarget takes its size from these members, so they are set before it; on failure
    // Destroy resets them to zero.
    mWidth = width;
    mHeight = height;
    if (!CreateTarget())
        return Fail(Failure::Device, "framebuffer object is incomplete");
    return true;
}

// Needs this context to be current and the size members to be set. The new framebuffer stays bound
// for the drawing that follows.
bool COffscreenGLContext::CreateTarget()
{
    const FboProcs& p = mImpl->procs;
    p.genFramebuffers(1, &mImpl->framebuffer);
    p.bindFramebuffer(GL_FRAMEBUFFER, mImpl->framebuffer);
    p.genRenderbuffers(1, &mImpl->colour);
    p.bindRenderbuffer(GL_RENDERBUFFER, mImpl->colour);
    p.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, mWidth, mHeight);
    p.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mImpl->colour);
    // One packed buffer holds 24 bits of depth and 8 of stencil and is attached for both at once.
    p.genRenderbuffers(1, &mImpl->depthStencil);
    p.bindRenderbuffer(GL_RENDERBUFFER, mImpl->depthStencil);
    p.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mWidth, mHeight);
    p.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mImpl->depthStencil);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The viewport does not follow the target by itself; without this, drawing after a Resize
    // would keep the old extent.
    glViewport(0, 0, mWidth, mHeight);
    return p.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Needs this context to be current, as the names would otherwise be looked up in another context.
void COffscreenGLContext::DeleteTarget()
{
    const FboProcs& p = mImpl->procs;
    // Null when Create failed before loading the entry points; no target exists then.
    if (!p.deleteFramebuffers)
        return;
    p.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (mImpl->colour)
        p.deleteRenderbuffers(1, &mImpl->colour);
    if (mImpl->depthStencil)
        p.deleteRenderbuffers(1, &mImpl->depthStencil);
    if (mImpl->framebuffer)
        p.deleteFramebuffers(1, &mImpl->framebuffer);
    // Zero names keep a second call from deleting again and make IsValid false until a new target
    // exists.
    mImpl->colour = mImpl->depthStencil = mImpl->framebuffer = 0;
}

// Replaces only the target: the context and its serial stay, and so do the textures and other
// objects made in it. Invalid sizes are refused before anything is deleted.
bool COffscreenGLContext::Resize(int width, int height)
{
    if (!IsValid() || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    if (!MakeCurrent())
        return false;
    DeleteTarget();
    mWidth = width;
    mHeight = height;
    return CreateTarget();
}

bool COffscreenGLContext::MakeCurrent()
{
    if (!IsValid())
        return false;
    if (!eglMakeCurrent(mImpl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, mImpl->context))
        return false;
    tCurrentSerial = mImpl->serial;
    // The binding is part of the context's state and may have been changed since, so it is set
    // again for drawing and reading.
    mImpl->procs.bindFramebuffer(GL_FRAMEBUFFER, mImpl->framebuffer);
    return true;
}

// Asks EGL for the thread's current display, so it works without knowing which object made its
// context current.
void COffscreenGLContext::ReleaseCurrent()
{
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    tCurrentSerial = 0;
}

std::uint64_t COffscreenGLContext::CurrentSerial()
{
    return tCurrentSerial;
}

void COffscreenGLContext::Destroy()
{
    if (!mImpl)
        return;
    if (mImpl->context != EGL_NO_CONTEXT) {
        // Deleting the target needs the context current; if that fails, its objects are left to go
        // with the context.
        if (eglMakeCurrent(mImpl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, mImpl->context))
            DeleteTarget();
        // EGL only marks a context for deletion while it is current, so it is released first.
        // Afterwards the calling thread has no current context, even if another one was current
        // before.
        eglMakeCurrent(mImpl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(mImpl->display, mImpl->context);
        tCurrentSerial = 0;
    }
    // Comes after the context is destroyed, since this may be the last release and end the
    // display.
    if (mImpl->initialized)
        ReleaseDisplay(mImpl->display);
    mImpl.reset();
    mWidth = mHeight = 0;
}

bool COffscreenGLContext::IsValid() const
{
    return mImpl && mImpl->context != EGL_NO_CONTEXT && mImpl->framebuffer != 0;
}

// Returns top-down rows of 0xAARRGGBB words, or an empty vector if the context cannot be made
// current.
std::vector<std::uint32_t> COffscreenGLContext::ReadPixels()
{
    std::vector<std::uint32_t> pixels;
    if (!MakeCurrent())
        return pixels;
    const size_t w = static_cast<size_t>(mWidth);
    const size_t h = static_cast<size_t>(mHeight);
    std::vector<std::uint8_t> rgba(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    pixels.resize(w * h);
    // OpenGL rows run bottom-up; windows keep theirs top-down.
    for (size_t y = 0; y < h; ++y) {
        // With h = 3, output row 0 reads GL row 2 and output row 2 reads GL row 0.
        const std::uint8_t* src = &rgba[(h - 1 - y) * w * 4];
        // The bytes arrive as R, G, B, A: 10 20 30 FF in hex becomes the word 0xFF102030.
        for (size_t x = 0; x < w; ++x, src += 4)
            pixels[y * w + x] = (std::uint32_t(src[3]) << 24) | (std::uint32_t(src[0]) << 16) |
                                (std::uint32_t(src[1]) << 8) | std::uint32_t(src[2]);
    }
    return pixels;
}

// Fills the caller's vector, so repeated reads at one size can reuse its storage. On failure the
// vector keeps its old contents.
bool COffscreenGLContext::ReadPixelsBottomUp(std::vector<std::uint32_t>& out)
{
    if (!MakeCurrent())
        return false;
    out.resize(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
    // Each pixel is one 4-byte word, so rows are aligned already and no padding comes between
    // them.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA as 8-8-8-8 reversed is one 0xAARRGGBB word a pixel: no conversion, rows as GL keeps them.
    glReadPixels(0, 0, mWidth, mHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
    // Clears the alpha byte: 0xFF102030 becomes 0x00102030.
    for (std::uint32_t& pixel : out)
        pixel &= 0x00FFFFFFu;
    return true;
}
