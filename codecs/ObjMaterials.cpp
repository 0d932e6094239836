// Material libraries and their raw PPM pictures. Names read from a file are looked up only inside
// the model's own folder, also after links.

#include "codecs/ModelFile.h"
#include "codecs/ObjModel.h"
#include "codecs/ObjText.h"

#include "foundation/LogFile.h"

#include <algorithm>
#include <filesystem>

namespace qvx {

namespace {

using objtext::NextLine;
using objtext::NextWord;

// The largest picture side taken from a PPM header.
constexpr int kLargestPictureSide = 16384;
// Header lines are read up to this many characters.
constexpr std::size_t kHeaderLine = 69;

// The path of a file a model names, in the model's folder; empty when the name leaves the folder.
std::string PathBeside(const ObjModel& model, std::string name)
{
    // Backslashes are turned before the check, so a name written tex\wood.ppm is judged and opened
    // as tex/wood.ppm.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!IsNameInsideFolder(name)) {
        LogPrintf("glm: \"%s\" named by \"%s\" lies outside its folder; not read.\n", name.c_str(),
                  model.path.c_str());
        return {};
    }
    const std::string own = FolderOf(model.path);
    const std::string path = own + name;
    // A link may lead out of the folder: the file it reaches must still lie inside.
    std::error_code error;
    // canonical() follows links and fails when the file does not exist. The joined path is then
    // returned as it is, and the failure shows up when the caller tries to read it.
    const std::filesystem::path reached = std::filesystem::canonical(path, error);
    if (error)
        return path;
    std::string folder = std::filesystem::canonical(own.empty() ? std::string(".") : own, error).string();
    // The closing slash makes the prefix test end at a whole folder name: /m/car2/a.ppm starts
    // with /m/car but not with /m/car/.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (error || reached.string().compare(0, folder.size(), folder) != 0) {
        LogPrintf("glm: \"%s\" named by \"%s\" leads outside its folder; not read.\n", name.c_str(),
                  model.path.c_str());
        return {};
    }
    return path;
}

// Fills the first three entries of out and stops at the first word that is not a finite number,
// keeping what was stored before it: "Kd 0.5 x 1" changes red alone. The fourth entry, a colour's
// alpha, is never touched.
void ReadThree(std::string_view rest, float* out)
{
    for (int i = 0; i < 3; ++i) {
        float value = 0.0f;
        // NextFloat may store an infinite value before it returns false, so the number passes
        // through a local and reaches out only once accepted.
        if (!objtext::NextFloat(rest, value))
            return;
        out[i] = value;
    }
}

void LoadTexture(const ObjModel& model, ObjMaterial& material, const std::string& name)
{
    material.texturePath = PathBeside(model, name);
    // The old picture goes first, so a failed read leaves no pixels and sizes of 0 instead of the
    // picture of an earlier line.
    material.texturePixels.clear();
    material.textureWidth = material.textureHeight = 0;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    if (!material.texturePath.empty() && glmReadPPM(material.texturePath, pixels, width, height)) {
        // Pictures are stored top row first; textures start at the bottom.
        const std::size_t row = static_cast<std::size_t>(width) * 3;
        // Rows are packed without padding. With a height of 4, row 0 is copied to row 3, row 1 to
        // row 2, and so on.
        material.texturePixels.resize(pixels.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                        material.texturePixels.begin() +
                            static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
        material.textureWidth = width;
        material.textureHeight = height;
    }
    // Set even when no picture could be read; sizes of 0 tell that case apart.
    material.hasTexture = true;
}

// Applies one line of a library to the material at current. An index is used because the list
// grows while lines are read, which may move its elements.
void MaterialLine(ObjModel& model, std::size_t& current, std::string_view line)
{
    std::string_view rest = line;
    const std::string_view token = NextWord(rest);
    if (token.empty())
        return;
    ObjMaterial& material = model.materials[current];
    float value = 0.0f;
    switch (token.front()) {
    case 'n':
        // Growing the list can leave the reference material dangling, so the new entry is reached
        // through its index and the case returns at once.
        model.materials.emplace_back();
        current = model.materials.size() - 1;
        model.materials[current].name = objtext::FirstName(rest);
        return;
    case 'N':
        if (objtext::NextFloat(rest, value))
            material.shininess = value / 1000.0f * 128.0f;
        return;
    case 'K':
        if (token.size() < 2)
            return;
        if (token[1] == 'd')
            ReadThree(rest, material.diffuse);
        else if (token[1] == 's')
            ReadThree(rest, material.specular);
        else if (token[1] == 'a')
            ReadThree(rest, material.ambient);
        return;
    case 'd':
        // Alpha lives in the fourth diffuse entry, which a later Kd line leaves alone. One value
        // below 1 marks the whole model, and no later line takes the mark back.
        if (objtext::NextFloat(rest, value)) {
            material.diffuse[3] = value;
            if (value < 1.0f)
                model.translucent = true;
        }
        return;
    case 'm':
        LoadTexture(model, material, objtext::FirstName(rest));
        return;
    default:
        return;
    }
}

// The next number of a PPM header, reading further lines as needed; false when the header ends.
bool NextHeaderNumber(std::string_view bytes, std::size_t& pos, std::string_view& line, long& out)
{
    // Words left in line are used up before another line is fetched, so "640 480" on one line and
    // the two numbers on separate lines read alike. A word with anything but digits after its
    // optional minus fails the header.
    for (;;) {
        const std::string_view word = NextWord(line);
        if (!word.empty()) {
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
            return ec == std::errc() && end == word.data() + word.size();
        }
        if (pos >= bytes.size())
            return false;
        // Only the view is cut; pos has already moved past the whole line, so after the last
        // number it stands at the first pixel byte.
        line = NextLine(bytes, pos).substr(0, kHeaderLine);
        if (!line.empty() && line.front() == '#')
            line = {};
    }
}

} // namespace

void glmReadMTL(ObjModel& model, const std::string& name)
{
    // Cleared before the file is opened: after a failed read the list is empty, without even the
    // default entry.
    model.materials.clear();
    const std::string path = PathBeside(model, name);
    std::string text;
    std::string problem;
    if (path.empty() || !ReadModelFile(path, text, problem)) {
        LogPrintf("glmReadMTL() failed: can't open material file \"%s\".\n", path.c_str());
        return;
    }
    // Lines that come before the first new material change this default entry.
    model.materials.emplace_back();
    model.materials[0].name = "default";
    std::size_t current = 0;
    std::size_t pos = 0;
    while (pos < text.size())
        MaterialLine(model, current, NextLine(text, pos));
}

// Writes pixels, width and height only once the header and the amount of data have been accepted;
// on false they keep their old values.
bool glmParsePPM(const std::string& bytes, std::vector<std::uint8_t>& pixels, int& width, int& height)
{
    std::size_t pos = 0;
    const std::string_view all = bytes;
    const std::string_view first = NextLine(all, pos).substr(0, kHeaderLine);
    if (first.substr(0, 2) != "P6")
        return false;
    // The rest of the first line may already hold numbers, as in "P6 640 480 255".
    std::string_view line = first.substr(2);
    long w = 0, h = 0, maximum = 0;
    if (!NextHeaderNumber(all, pos, line, w) || !NextHeaderNumber(all, pos, line, h) ||
        !NextHeaderNumber(all, pos, line, maximum))
        return false;
    if (w < 1 || h < 1 || w > kLargestPictureSide || h > kLargestPictureSide || maximum < 1 || maximum > 255)
        return false;
    // With both sides at most 16384 the product is at most 805306368, so it also fits a 32-bit
    // size_t.
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3;
    // pos never passes the end of bytes, so the subtraction cannot wrap. Bytes after the picture
    // are ignored.
    if (bytes.size() - pos < size)
        return false;
    pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                  bytes.begin() + static_cast<std::ptrdiff_t>(pos + size));
    if (maximum != 255) {
        // Samples above the maximum are held to it, which keeps the result within a byte. With a
        // maximum of 15, a 7 becomes 7 * 255 / 15 = 119.
        for (std::uint8_t& p : pixels)
            p = static_cast<std::uint8_t>(std::min<long>(p, maximum) * 255 / maximum);
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool glmReadPPM(const std::string& path, std::vector<std::uint8_t>& pixels, int& width, int& height)
{
    std::string bytes;
    std::string problem;
    if (!ReadModelFile(path, bytes, problem)) {
        LogPrintf("%s\n", problem.c_str());
        return false;
    }
    if (!glmParsePPM(bytes, pixels, width, height)) {
        LogPrintf("%s: Not a raw PPM file\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace qvx
