// Build step: turns the button pictures rendered from icons/*.svg into a C++ source of pixel tables.
// Arguments: the picture list (pictures.txt), the folder of <name>-16.png and <name>-24.png, the
// source to write. Any fault names the file and fails the build.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 24};

struct Entry {
    unsigned commandId = 0;
    std::string name;
};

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

// The picture as 0xAARRGGBB pixels, top row first; it must be size x size.
std::vector<uint32_t> ReadPng(const std::string& path, int size)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error(path + ": " + image.message);
    std::unique_ptr<png_image, void (*)(png_imagep)> guard(&image, png_image_free);
    if (image.width != static_cast<png_uint_32>(size) || image.height != static_cast<png_uint_32>(size))
        throw std::runtime_error(path + ": not " + std::to_string(size) + " pixels square");
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        throw std::runtime_error(path + ": " + image.message);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const png_byte* p = &bytes[i * 4];
        pixels[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
                    static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
    return pixels;
}

void WriteTable(std::ostream& out, const std::string& symbol, const std::vector<uint32_t>& pixels)
{
    out << "const uint32_t " << symbol << "[] = {";
    char word[16];
    for (size_t i = 0; i < pixels.size(); ++i) {
        std::snprintf(word, sizeof word, "0x%08Xu,", static_cast<unsigned>(pixels[i]));
        out << (i % 8 == 0 ? "\n    " : " ") << word;
    }
    out << "\n};\n";
}

void Write(const std::vector<Entry>& entries, const std::string& folder, std::ostream& out)
{
    out << "// Made by the build from app/frame/icons; edit the pictures there.\n"
           "#include \"app/frame/ButtonPictures.h\"\n\nnamespace frameres {\nnamespace {\n\n";
    std::map<std::string, int> symbols;
    for (const Entry& e : entries) {
        if (symbols.count(e.name))
            continue;
        const int n = static_cast<int>(symbols.size());
        symbols[e.name] = n;
        for (int size : kSizes) {
            const std::string file = folder + "/" + e.name + "-" + std::to_string(size) + ".png";
            WriteTable(out, "kPicture" + std::to_string(n) + "x" + std::to_string(size), ReadPng(file, size));
        }
    }
    out << "\n} // namespace\n\nconst ButtonPicture kButtonPictures[] = {\n";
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
        std::fprintf(stderr, "usage: %s pictures.txt png-folder output.cpp\n", argv[0]);
        return 2;
    }
    try {
        const std::vector<Entry> entries = ReadList(argv[1]);
        std::ostringstream text;
        Write(entries, argv[2], text);
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << text.str();
        if (!out.flush())
            throw std::runtime_error(std::string(argv[3]) + ": cannot be written");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
