#include "codecs/StlWriter.h"

#include "platform/core/AtomicFile.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "STL files are little-endian");

namespace qvx {

namespace {

constexpr float kMillimetres = 1000.0f;
constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kLongestHeaderText = 79;

// "%.8e" in the C locale.
void PutNumber(std::string& out, float value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                      std::chars_format::scientific, 8);
    out.append(buffer.data(), result.ptr);
}

void PutTriple(std::string& out, const char* label, const WZVector3f& v, float scale)
{
    out += label;
    PutNumber(out, v.x * scale);
    out += ' ';
    PutNumber(out, v.y * scale);
    out += ' ';
    PutNumber(out, v.z * scale);
    out += '\n';
}

} // namespace

std::string StlHeader(const std::string& name)
{
    std::string header = ("-- Quorvantis STL Export -- " + name).substr(0, kLongestHeaderText);
    // A text of the longest length keeps its terminating NUL as the last byte.
    header.resize(kHeaderSize, header.size() == kLongestHeaderText ? '\0' : ' ');
    return header;
}

std::string StlBinary(const std::string& name, const std::vector<StlTriangle>& triangles)
{
    std::string out = StlHeader(name);
    out.resize(kHeaderSize + 4 + 50 * triangles.size());
    char* at = out.data() + kHeaderSize;
    const auto count = static_cast<std::uint32_t>(triangles.size());
    for (int i = 0; i < 4; ++i)
        *at++ = static_cast<char>(count >> (8 * i) & 0xFF);
    for (const StlTriangle& t : triangles) {
        float record[12] = {t.normal.x, t.normal.y, t.normal.z};
        for (int c = 0; c < 3; ++c) {
            record[3 + 3 * c] = t.corners[c].x * kMillimetres;
            record[4 + 3 * c] = t.corners[c].y * kMillimetres;
            record[5 + 3 * c] = t.corners[c].z * kMillimetres;
        }
        // Little-endian floats, as the file wants them on the machines the program runs on.
        std::memcpy(at, record, sizeof record);
        at += sizeof record + 2;
    }
    return out;
}

std::string StlText(const std::string& name, const std::vector<StlTriangle>& triangles)
{
    std::string out = "solid " + name + "\n";
    out.reserve(out.size() + 260 * triangles.size());
    for (const StlTriangle& t : triangles) {
        PutTriple(out, "facet normal ", t.normal, 1.0f);
        out += "outer loop\n";
        for (const WZVector3f& c : t.corners)
            PutTriple(out, "vertex ", c, kMillimetres);
        out += "endloop\nendfacet\n";
    }
    out += "endsolid " + name + "\n";
    return out;
}

bool WriteStlFile(const std::string& path, const std::string& name, const std::vector<StlTriangle>& triangles,
                  bool binary, std::string& error)
{
    return WriteFileAtomically(path, binary ? StlBinary(name, triangles) : StlText(name, triangles), error);
}

} // namespace qvx
