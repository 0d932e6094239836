// The journeys' screen grab: the X screen or a part of it written as a PNG, its pixels listed, or one
// pixel printed, in a few milliseconds; ImageMagick's import spends most of a second of CPU on each,
// and journeys poll. A region reads WxH+X+Y and must lie on the screen.
//   qvx_screen_grab <file.png>               the whole screen
//   qvx_screen_grab --region R <file.png>    the region R (cut to the screen, as below)
//   qvx_screen_grab --txt R                  a header line, then "x,y: (R,G,B)  #RRGGBB  srgb(R,G,B)"
//                                            for each pixel of R, row by row, from R's corner: the text
//                                            form ImageMagick writes
//   qvx_screen_grab --bbox RRGGBB R          "X Y W H": the smallest box around R's pixels of that
//                                            colour, from R's corner; nothing found is exit code 1
//   qvx_screen_grab --pixel X Y              "R,G,B #RRGGBB" of the pixel at X, Y
//   qvx_screen_grab --count RULE R [file.png] the number of R's pixels for which RULE (PixelRule.h)
//                                            holds; with a file, the whole screen is written there too
//   qvx_screen_grab --kit R                  the Tool Kit's buttons in R (ToolKitButtons.h), one
//                                            "group X Y checked" line each; no kit is exit code 1
//   qvx_screen_grab --differs PICTURE R FUZZ NOW.png
//                                            the number of R's pixels that differ from PICTURE's, a
//                                            channel by more than FUZZ percent, as ImageMagick's
//                                            compare -metric AE -fuzz counts them; R is kept as
//                                            NOW.png. Pictures of another size are exit code 1
//   qvx_screen_grab --serve                  any of the above, one a line of standard input with its
//                                            words split by tabs; each answer ends in "@@end <code>".
//                                            Starting a program costs a journey more than the grab.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include "app/tests/e2e/PixelRule.h"
#include "app/tests/e2e/ToolKitButtons.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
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

struct Region {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

std::optional<long> ParseNumber(const char*& at)
{
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    if (end == at || value < 0)
        return std::nullopt;
    at = end;
    return value;
}

// WxH+X+Y with a width and height of at least one and its corner on the screen; the part off the
// screen is cut off, as ImageMagick's crop does.
std::optional<Region> ParseRegion(const char* text, Screen* screen)
{
    const char* at = text;
    const auto width = ParseNumber(at);
    if (!width || *at++ != 'x')
        return std::nullopt;
    const auto height = ParseNumber(at);
    if (!height || *at++ != '+')
        return std::nullopt;
    const auto x = ParseNumber(at);
    if (!x || *at++ != '+')
        return std::nullopt;
    const auto y = ParseNumber(at);
    if (!y || *at != '\0' || *width == 0 || *height == 0)
        return std::nullopt;
    const long screenWidth = WidthOfScreen(screen), screenHeight = HeightOfScreen(screen);
    if (*x >= screenWidth || *y >= screenHeight)
        return std::nullopt;
    return Region{static_cast<int>(*x), static_cast<int>(*y), static_cast<unsigned>(std::min(*width, screenWidth - *x)),
                  static_cast<unsigned>(std::min(*height, screenHeight - *y))};
}

ImagePtr Grab(Display* display, const Region& region)
{
    return Grab(display, region.x, region.y, region.width, region.height);
}

int PrintPixels(XImage& image)
{
    std::printf("# pixel enumeration: %d,%d\n", image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = PixelAt(image, x, y);
            std::printf("%d,%d: (%u,%u,%u)  #%02X%02X%02X  srgb(%u,%u,%u)\n", x, y, c.r, c.g, c.b, c.r, c.g, c.b, c.r,
                        c.g, c.b);
        }
    }
    return 0;
}

int PrintBox(XImage& image, const char* colour)
{
    char* end = nullptr;
    const unsigned long wanted = std::strtoul(colour, &end, 16);
    if (std::string(colour).size() != 6 || *end != '\0')
        return 2;
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = PixelAt(image, x, y);
            if ((c.r << 16 | c.g << 8 | c.b) != wanted)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return 1;
    std::printf("%d %d %d %d\n", left, top, right - left + 1, bottom - top + 1);
    return 0;
}

int PrintCount(XImage& image, const Region& part, const PixelRule& rule)
{
    long count = 0;
    for (unsigned y = 0; y < part.height; ++y) {
        for (unsigned x = 0; x < part.width; ++x) {
            const Rgb c = PixelAt(image, part.x + static_cast<int>(x), part.y + static_cast<int>(y));
            count += rule.Holds(c.r, c.g, c.b) ? 1 : 0;
        }
    }
    std::printf("%ld\n", count);
    return 0;
}

// A picture of any PNG kind as 8-bit RGB rows.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};
std::optional<RgbPicture> ReadPng(const char* path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path) == 0)
        return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    RgbPicture picture{static_cast<int>(png.width), static_cast<int>(png.height),
                    std::vector<unsigned char>(PNG_IMAGE_SIZE(png))};
    if (png_image_finish_read(&png, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    return picture;
}

int PrintDiffering(XImage& image, const RgbPicture& before, double fuzzPercent)
{
    if (before.width != image.width || before.height != image.height)
        return 1;
    const double fuzz = fuzzPercent * 255.0 / 100.0;
    long count = 0;
    const unsigned char* b = before.rgb.data();
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x, b += 3) {
            const Rgb c = PixelAt(image, x, y);
            const unsigned channels[3] = {c.r, c.g, c.b};
            bool differs = false;
            for (int i = 0; i < 3; ++i)
                differs = differs || std::abs(static_cast<int>(channels[i]) - static_cast<int>(b[i])) > fuzz;
            count += differs ? 1 : 0;
        }
    }
    std::printf("%ld\n", count);
    return 0;
}

int PrintToolKit(XImage& image, const Region& region)
{
    std::vector<std::string> rows(static_cast<size_t>(image.height), std::string(static_cast<size_t>(image.width), ' '));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = PixelAt(image, x, y);
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = ToolKitPixelClass(c.r, c.g, c.b);
        }
    }
    const auto buttons = ReadToolKit(rows);
    if (!buttons)
        return 1;
    for (const ToolKitButton& button : *buttons)
        std::printf("%d %d %d %d\n", button.group, region.x + button.x, region.y + button.y, button.checked ? 1 : 0);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: qvx_screen_grab <file.png> | --region WxH+X+Y <file.png> | --txt WxH+X+Y |\n"
                         "       --bbox RRGGBB WxH+X+Y | --pixel X Y | --count RULE WxH+X+Y [file.png] |\n"
                         "       --kit WxH+X+Y | --differs PICTURE WxH+X+Y FUZZ NOW.png | --serve\n");
    return 2;
}

int PrintPixel(Display* display, Screen* screen, const char* xText, const char* yText)
{
    char* end = nullptr;
    const long x = std::strtol(xText, &end, 10);
    const long y = *end == '\0' ? std::strtol(yText, &end, 10) : -1;
    if (*end != '\0' || x < 0 || y < 0 || x >= WidthOfScreen(screen) || y >= HeightOfScreen(screen))
        return Usage();
    ImagePtr image = Grab(display, static_cast<int>(x), static_cast<int>(y), 1, 1);
    if (image == nullptr)
        return 1;
    const Rgb c = PixelAt(*image, 0, 0);
    std::printf("%u,%u,%u #%02X%02X%02X\n", c.r, c.g, c.b, c.r, c.g, c.b);
    return 0;
}

int Differs(Display* display, Screen* screen, char** argv)
{
    const auto region = ParseRegion(argv[3], screen);
    char* end = nullptr;
    const double fuzz = std::strtod(argv[4], &end);
    if (!region || end == argv[4] || (*end != '\0' && std::string(end) != "%") || fuzz < 0)
        return Usage();
    const auto before = ReadPng(argv[2]);
    ImagePtr image = Grab(display, *region);
    if (!before || image == nullptr || WritePng(*image, argv[5]) != 0)
        return 1;
    return PrintDiffering(*image, *before, fuzz);
}

// The mode's work on a region given as its argument at `at`.
int OnRegion(Display* display, Screen* screen, const std::string& mode, char** argv, int at)
{
    const auto region = ParseRegion(argv[at], screen);
    if (!region)
        return Usage();
    ImagePtr image = Grab(display, *region);
    if (image == nullptr)
        return 1;
    if (mode == "--region")
        return WritePng(*image, argv[at + 1]);
    if (mode == "--txt")
        return PrintPixels(*image);
    if (mode == "--kit")
        return PrintToolKit(*image, *region);
    const int result = PrintBox(*image, argv[2]);
    return result == 2 ? Usage() : result;
}

// The whole screen is grabbed only when it is to be kept as well.
int Count(Display* display, Screen* screen, int argc, char** argv)
{
    const auto rule = PixelRule::Parse(argv[2]);
    const auto region = ParseRegion(argv[3], screen);
    if (!rule || !region)
        return Usage();
    if (argc == 4) {
        ImagePtr image = Grab(display, *region);
        return image != nullptr ? PrintCount(*image, {0, 0, region->width, region->height}, *rule) : 1;
    }
    ImagePtr image = Grab(display, 0, 0, static_cast<unsigned>(WidthOfScreen(screen)),
                          static_cast<unsigned>(HeightOfScreen(screen)));
    if (image == nullptr || WritePng(*image, argv[4]) != 0)
        return 1;
    return PrintCount(*image, *region, *rule);
}

bool Known(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    return (argc == 2 && mode.rfind("--", 0) != 0) || (argc == 3 && (mode == "--txt" || mode == "--kit")) ||
           (argc == 4 && (mode == "--region" || mode == "--bbox" || mode == "--pixel")) ||
           ((argc == 4 || argc == 5) && mode == "--count") || (argc == 6 && mode == "--differs");
}

int Run(Display* display, int argc, char** argv)
{
    if (!Known(argc, argv))
        return Usage();
    Screen* screen = DefaultScreenOfDisplay(display);
    const std::string mode = argv[1];
    if (mode == "--pixel")
        return PrintPixel(display, screen, argv[2], argv[3]);
    if (mode == "--region" || mode == "--txt" || mode == "--kit")
        return OnRegion(display, screen, mode, argv, 2);
    if (mode == "--count")
        return Count(display, screen, argc, argv);
    if (mode == "--bbox")
        return OnRegion(display, screen, mode, argv, 3);
    if (mode == "--differs")
        return Differs(display, screen, argv);
    ImagePtr image = Grab(display, 0, 0, static_cast<unsigned>(WidthOfScreen(screen)),
                          static_cast<unsigned>(HeightOfScreen(screen)));
    return image != nullptr ? WritePng(*image, argv[1]) : 1;
}

// A failed request (a window gone, a region refused) fails that grab; Xlib's own handler would end
// the server and every grab after it.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The display going away ends the journey, and the server with it, without a word.
int QuietExit(Display*)
{
    std::_Exit(0);
}

int Serve(Display* display)
{
    XSetErrorHandler(IgnoreXError);
    XSetIOErrorHandler(QuietExit);
    std::string line;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        std::vector<std::string> words{"qvx_screen_grab"};
        for (size_t at = 0;;) {
            const size_t tab = line.find('\t', at);
            words.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const int result = Run(display, static_cast<int>(words.size()), argv.data());
        std::printf("@@end %d\n", result);
        std::fflush(stdout);
        line.clear();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool serve = argc == 2 && std::string(argv[1]) == "--serve";
    if (!serve && !Known(argc, argv))
        return Usage();
    DisplayPtr display(XOpenDisplay(nullptr));
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    return serve ? Serve(display.get()) : Run(display.get(), argc, argv);
}
