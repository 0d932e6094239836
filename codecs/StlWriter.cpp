#include "codecs/StlWriter.h"

#include "platform/core/AtomicFile.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace qvx {

namespace {

constexpr float kMillimetres = 1000.0f;
constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kLongestHeaderText = 79;

void PutFloat(std::string& out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(bits >> (8 * i) & 0xFF));
}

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
    out.reserve(kHeaderSize + 4 + 50 * triangles.size());
    const auto count = static_cast<std::uint32_t>(triangles.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(count >> (8 * i) & 0xFF));
    for (const StlTriangle& t : triangles) {
        PutFloat(out, t.normal.x);
        PutFloat(out, t.normal.y);
        PutFloat(out, t.normal.z);
        for (const WZVector3f& c : t.corners) {
            PutFloat(out, c.x * kMillimetres);
            PutFloat(out, c.y * kMillimetres);
            PutFloat(out, c.z * kMillimetres);
        }
        out.append(2, '\0');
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
