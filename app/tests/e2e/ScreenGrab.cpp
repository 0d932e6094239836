// The journeys' screen grab: the X screen written as a PNG, or one pixel of it printed, in a few
// milliseconds; ImageMagick's import spends most of a second of CPU on each, and journeys poll.
//   qvx_screen_grab <file.png>   the whole screen
//   qvx_screen_grab --pixel X Y  "R,G,B #RRGGBB" of the pixel at X, Y

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

struct Rgb {
    unsigned r = 0, g = 0, b = 0;
};

// The channel a mask selects, scaled to 0..255.
unsigned Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
}

// Read straight from the data for the usual 32-bit layout; XGetPixel for any other.
unsigned long RawPixel(XImage& image, int x, int y)
{
    if (image.bits_per_pixel != 32 || image.byte_order != LSBFirst)
        return XGetPixel(&image, x, y);
    const auto* p = reinterpret_cast<const unsigned char*>(image.data) + static_cast<size_t>(y) * image.bytes_per_line +
                    static_cast<size_t>(x) * 4;
    return static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
           static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
}

Rgb PixelAt(XImage& image, int x, int y)
{
    const unsigned long pixel = RawPixel(image, x, y);
    return {Channel(pixel, image.red_mask), Channel(pixel, image.green_mask), Channel(pixel, image.blue_mask)};
}

ImagePtr Grab(Display* display, int x, int y, unsigned width, unsigned height)
{
    const Window root = DefaultRootWindow(display);
    return ImagePtr(XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap));
}

std::vector<png_byte> RgbRows(XImage& image)
{
    std::vector<png_byte> pixels(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    size_t at = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = PixelAt(image, x, y);
            pixels[at++] = static_cast<png_byte>(c.r);
            pixels[at++] = static_cast<png_byte>(c.g);
            pixels[at++] = static_cast<png_byte>(c.b);
        }
    }
    return pixels;
}

// Fast compression and no filters: the shot is read once or twice and thrown away.
int WritePng(XImage& image, const char* path)
{
    const std::vector<png_byte> pixels = RgbRows(image);
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(pixels.data() + y * static_cast<size_t>(image.width) * 3);
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::perror(path);
        return 1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Everything with a destructor exists before this point: libpng's errors jump back here.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: qvx_screen_grab <file.png> | --pixel X Y\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const bool pixel = argc == 4 && std::string(argv[1]) == "--pixel";
    if (argc != 2 && !pixel)
        return Usage();
    DisplayPtr display(XOpenDisplay(nullptr));
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    Screen* screen = DefaultScreenOfDisplay(display.get());
    if (!pixel) {
        ImagePtr image = Grab(display.get(), 0, 0, static_cast<unsigned>(WidthOfScreen(screen)),
                              static_cast<unsigned>(HeightOfScreen(screen)));
        return image != nullptr ? WritePng(*image, argv[1]) : 1;
    }
    char* end = nullptr;
    const long x = std::strtol(argv[2], &end, 10);
    const long y = *end == '\0' ? std::strtol(argv[3], &end, 10) : -1;
    if (*end != '\0' || x < 0 || y < 0 || x >= WidthOfScreen(screen) || y >= HeightOfScreen(screen))
        return Usage();
    ImagePtr image = Grab(display.get(), static_cast<int>(x), static_cast<int>(y), 1, 1);
    if (image == nullptr)
        return 1;
    const Rgb c = PixelAt(*image, 0, 0);
    std::printf("%u,%u,%u #%02X%02X%02X\n", c.r, c.g, c.b, c.r, c.g, c.b);
    return 0;
}
