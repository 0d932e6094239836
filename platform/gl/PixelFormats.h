#pragma once
// The frame-buffer configurations the display offers, described as the window system's pixel
// formats are: flag bits with their numeric values, bit counts and shifts of each channel.

#include <cstdint>
#include <vector>

constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x00000001;
constexpr std::uint32_t PFD_STEREO = 0x00000002;
constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr std::uint32_t PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr std::uint32_t PFD_SUPPORT_GDI = 0x00000010;
constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
constexpr std::uint32_t PFD_GENERIC_FORMAT = 0x00000040;
constexpr std::uint32_t PFD_NEED_PALETTE = 0x00000080;
constexpr std::uint32_t PFD_NEED_SYSTEM_PALETTE = 0x00000100;
constexpr std::uint32_t PFD_SWAP_EXCHANGE = 0x00000200;
constexpr std::uint32_t PFD_SWAP_COPY = 0x00000400;
constexpr std::uint32_t PFD_GENERIC_ACCELERATED = 0x00001000;

struct PixelFormatDescription {
    int index = 0;
    std::uint32_t flags = 0;
    bool colourIndex = false;
    int colourBits = 0;
    int redBits = 0, redShift = 0;
    int greenBits = 0, greenShift = 0;
    int blueBits = 0, blueShift = 0;
    int alphaBits = 0, alphaShift = 0;
    int accumBits = 0, accumRed = 0, accumGreen = 0, accumBlue = 0, accumAlpha = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int auxBuffers = 0;
    std::uint32_t visibleMask = 0;
};

// Every configuration of the display of the context current on this thread, by index (the
// display's configuration number); empty without a current context. A configuration is drawn to
// a window or a bitmap (an off-screen buffer) as it allows, double-buffered when it reaches a
// window, and a software rasteriser's are generic formats.
std::vector<PixelFormatDescription> DescribePixelFormats();
// The index of the configuration the current context was made with; 0 without one.
int CurrentPixelFormat();
