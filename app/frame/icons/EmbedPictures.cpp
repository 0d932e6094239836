// Build step: renders the button pictures icons/*.svg at 16 and 24 pixels into a C++ source of pixel
// tables. Arguments: the picture list (pictures.txt), the folder of the pictures, the source to
// write. Any fault names the file and fails the build. One process renders them all: a converter
// started for each picture cost most of a minute of a cold build on two cores.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Write spells the suffixes x16 and x24 out in the table rows, so a change here needs the same
// change there.
constexpr int kSizes[] = {16, 24};

struct Entry {
    unsigned commandId = 0;
    std::string name;
};

// Gives the entries in list order. Each needs an id from 1 to 65535 and a name without blanks;
// anything after the name is ignored. Empty lines and lines starting with # are skipped but still
// counted, so the number in a fault message is the line's place in the file.
std::vector<Entry> ReadList(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path + ": cannot be read");
    std::vector<Entry> entries;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Entry e;
        if (!(fields >> e.commandId >> e.name) || e.commandId == 0 || e.commandId > 0xFFFF)
            throw std::runtime_error(path + ":" + std::to_string(number) + ": expected a command id and a name");
        entries.push_back(e);
    }
    return entries;
}

// Cairo keeps colours multiplied by their alpha; the tables hold them as a picture file does, rounded
// as cairo rounds them when it writes one.
uint32_t Unpremultiply(uint32_t p)
{
    const uint32_t alpha = p >> 24;
    // A fully transparent pixel has no colour to recover, and the division below would be by zero.
    if (alpha == 0)
        return 0;
    // Adding alpha / 2 rounds to the nearest value: with alpha 128 a stored 64 gives (16320 + 64)
    // / 128 = 128. Cairo keeps a channel no larger than its alpha, so the result stays within 255
    // and does not spill into the next channel.
    const auto channel = [&](int shift) { return ((p >> shift & 0xFF) * 255 + alpha / 2) / alpha; };
    return alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// These deleters let unique_ptr release the C objects, also when Render leaves by an exception.
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct ObjectFree {
    void operator()(void* o) const { g_object_unref(o); }
};

// Takes over the error and frees it, so the caller must not use it afterwards. Null gives a
// general text.
std::string ErrorText(GError* error)
{
    std::string text = error != nullptr ? error->message : "cannot be drawn";
    if (error != nullptr)
        g_error_free(error);
    return text;
}

// The picture stretched to size x size, as 0xAARRGGBB pixels (not premultiplied), top row first.
std::vector<uint32_t> Render(const std::string& path, int size)
{
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, ObjectFree> svg(rsvg_handle_new_from_file(path.c_str(), &error));
    if (!svg)
        throw std::runtime_error(path + ": " + ErrorText(error));
    double width = 0;
    double height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(svg.get(), &width, &height) || width <= 0 || height <= 0)
        throw std::runtime_error(path + ": no size in pixels");
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
    // Each axis has its own factor: a 32 x 16 picture at size 16 is scaled by 0.5 and 1, so it
    // fills the square and loses its proportions.
    cairo_scale(cr.get(), size / width, size / height);
    const RsvgRectangle viewport{0, 0, width, height};
    if (!rsvg_handle_render_document(svg.get(), cr.get(), &viewport, &error))
        throw std::runtime_error(path + ": " + ErrorText(error));
    // Cairo may still hold drawing back; the pixels may be read directly only after a flush.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint32_t p = 0;
            // Rows lie stride bytes apart, which may be more than size * 4. A pixel is a 32-bit
            // word in the machine's byte order, so copying it whole gives 0xAARRGGBB on any
            // machine.
            std::memcpy(&p, data + y * stride + x * 4, sizeof p);
            pixels.push_back(Unpremultiply(p));
        }
    }
    return pixels;
}

void WriteTable(std::ostream& out, const std::string& symbol, const std::vector<uint32_t>& pixels)
{
    out << "const uint32_t " << symbol << "[] = {";
    char word[16];
    for (size_t i = 0; i < pixels.size(); ++i) {
        // A word takes 12 characters and the closing zero, which fits the 16 of the buffer.
        std::snprintf(word, sizeof word, "0x%08Xu,", static_cast<unsigned>(pixels[i]));
        out << (i % 8 == 0 ? "\n    " : " ") << word;
    }
    out << "\n};\n";
}

void Write(const std::vector<Entry>& entries, const std::string& folder, std::ostream& out)
{
    out << "// Made by the build from app/frame/icons; edit the pictures there.\n"
           "#include \"app/frame/ButtonPictures.h\"\n\nnamespace frameres {\nnamespace {\n\n";
    // Commands may share a picture: a name is rendered once and numbered by its first appearance.
    // Numbers in the symbols also spare the names from having to be valid C++ identifiers.
    std::map<std::string, int> symbols;
    for (const Entry& e : entries) {
        if (symbols.count(e.name))
            continue;
        const int n = static_cast<int>(symbols.size());
        symbols[e.name] = n;
        for (int size : kSizes) {
            WriteTable(out, "kPicture" + std::to_string(n) + "x" + std::to_string(size),
                       Render(folder + "/" + e.name + ".svg", size));
        }
    }
    out << "\n} // namespace\n\nconst ButtonPicture kButtonPictures[] = {\n";
    // The second pass writes one row per list entry, so commands with the same name point to the
    // same tables.
    for (const Entry& e : entries) {
        const std::string n = std::to_string(symbols[e.name]);
        out << "    {" << e.commandId << ", kPicture" << n << "x16, kPicture" << n << "x24},\n";
    }
    out << "};\nconst size_t kButtonPictureCount = " << entries.size() << ";\n\n} // namespace frameres\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s pictures.txt svg-folder output.cpp\n", argv[0]);
        return 2;
    }
    try {
        const std::vector<Entry> entries = ReadList(argv[1]);
        // The text is complete before the output is opened, so a bad list or picture leaves an
        // existing output file untouched.
        std::ostringstream text;
        Write(entries, argv[2], text);
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << text.str();
        // The stream does not throw by itself; this test catches a failed open as well as a failed
        // write.
        if (!out.flush())
            throw std::runtime_error(std::string(argv[3]) + ": cannot be written");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
