#pragma once
// An OpenGL context that renders into a framebuffer object with no window and no display.
// It stands where a window's rendering context would, so 3D drawing can run and be read back
// on any machine (Mesa's software rasteriser included).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class COffscreenGLContext {
public:
    // The step of Create that failed, in the order a window's context is made: the device to draw
    // on, its pixel format, the context, making it current.
    enum class Failure { None, Device, PixelFormat, Context, MakeCurrent };

    COffscreenGLContext();
    ~COffscreenGLContext();
    COffscreenGLContext(const COffscreenGLContext&) = delete;
    COffscreenGLContext& operator=(const COffscreenGLContext&) = delete;

    // Creates the context and a colour (RGBA8) + depth/stencil (D24S8) target of the given size.
    // Returns false with LastError() set when no context can be had.
    bool Create(int width, int height);
    bool Resize(int width, int height);
    bool MakeCurrent();
    static void ReleaseCurrent();
    // The number of the context of ours current on this thread (0 when none). Every context gets a
    // new one, never reused in the process, so caches of GL names can tell an ended context's names
    // from those of one made later at the same address.
    static std::uint64_t CurrentSerial();
    void Destroy();

    bool IsValid() const;
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const std::string& LastError() const { return mError; }
    Failure LastFailure() const { return mFailure; }

    // Pixels top row first, each 0xAARRGGBB, as a window's pixels are kept.
    std::vector<std::uint32_t> ReadPixels();
    // Pixels bottom row first, each 0x00RRGGBB, as a bottom-up 32-bit bitmap keeps them; false when
    // the context cannot be made current.
    bool ReadPixelsBottomUp(std::vector<std::uint32_t>& out);

private:
    struct Impl;
    bool Fail(Failure step, const std::string& what);
    bool CreateTarget();
    void DeleteTarget();

    std::unique_ptr<Impl> mImpl;
    int mWidth = 0;
    int mHeight = 0;
    std::string mError;
    Failure mFailure = Failure::None;
};
