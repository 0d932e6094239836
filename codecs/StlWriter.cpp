/*
 * Turns triangles into STL bytes, binary or text, and hands them to a sink piece by piece. The two
 * Put functions do the formatting; the string versions pass a sink that appends, and the file
 * version passes one that writes to an atomic file. A refusing sink ends the work at once, and
 * that false travels up to the caller.
 */
#include "codecs/StlWriter.h"

#include "platform/core/AtomicFile.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

// The records are copied from memory as they stand, so the byte order of the machine becomes that
// of the file.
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
    // A float needs at most 15 characters here, as in -1.23456789e-38, so the buffer cannot run
    // out. A corner at 0.5 is scaled to 500 and reads 5.00000000e+02.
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
    // The fixed text takes 28 characters, which leaves 51 for the name; the rest is cut off.
    std::string header = ("-- Quorvantis STL Export -- " + name).substr(0, kLongestHeaderText);
    // A text of the longest length keeps its terminating NUL as the last byte.
    header.resize(kHeaderSize, header.size() == kLongestHeaderText ? '\0' : ' ');
    return header;
}

bool PutStlBinary(const std::string& name, const std::vector<StlTriangle>& triangles, const StlSink& put)
{
    constexpr std::size_t kRecordBytes = 50;
    std::string piece = StlHeader(name);
    const auto count = static_cast<std::uint32_t>(triangles.size());
    // Lowest byte first: 300 triangles give 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        piece += static_cast<char>(count >> (8 * i) & 0xFF);
    // A piece is below the limit before a record is added, so one record of spare room avoids
    // regrowing.
    piece.reserve(kStlPieceBytes + kRecordBytes);
    for (const StlTriangle& t : triangles) {
        float record[12] = {t.normal.x, t.normal.y, t.normal.z};
        for (int c = 0; c < 3; ++c) {
            record[3 + 3 * c] = t.corners[c].x * kMillimetres;
            record[4 + 3 * c] = t.corners[c].y * kMillimetres;
            record[5 + 3 * c] = t.corners[c].z * kMillimetres;
        }
        // Little-endian floats, as the file wants them on the machines the program runs on, and
        // two bytes of attributes.
        const std::size_t at = piece.size();
        piece.resize(at + kRecordBytes);
        std::memcpy(piece.data() + at, record, sizeof record);
        piece[at + 48] = piece[at + 49] = '\0';
        // The first piece is full after 1310 facets: 84 + 1310 * 50 = 65584 bytes.
        if (piece.size() >= kStlPieceBytes) {
            if (!put(piece))
                return false;
            piece.clear();
        }
    }
    // Without triangles this is just the 84 bytes of header and count; it is empty when the last
    // facet filled a piece.
    return put(piece);
}

bool PutStlText(const std::string& name, const std::vector<StlTriangle>& triangles, const StlSink& put)
{
    std::string piece = "solid " + name + "\n";
    // One facet takes at most 254 characters, so it fits the spare 512.
    piece.reserve(kStlPieceBytes + 512);
    for (const StlTriangle& t : triangles) {
        // The normal is a direction, so it is not scaled to millimetres.
        PutTriple(piece, "facet normal ", t.normal, 1.0f);
        piece += "outer loop\n";
        for (const WZVector3f& c : t.corners)
            PutTriple(piece, "vertex ", c, kMillimetres);
        piece += "endloop\nendfacet\n";
        if (piece.size() >= kStlPieceBytes) {
            if (!put(piece))
                return false;
            piece.clear();
        }
    }
    piece += "endsolid " + name + "\n";
    return put(piece);
}

namespace {

std::string Gathered(bool binary, const std::string& name, const std::vector<StlTriangle>& triangles)
{
    std::string out;
    const StlSink append = [&](std::string_view piece) {
        out += piece;
        return true;
    };
    // The appending sink answers true each time, so the results need no check.
    if (binary)
        PutStlBinary(name, triangles, append);
    else
        PutStlText(name, triangles, append);
    return out;
}

} // namespace

std::string StlBinary(const std::string& name, const std::vector<StlTriangle>& triangles)
{
    return Gathered(true, name, triangles);
}

std::string StlText(const std::string& name, const std::vector<StlTriangle>& triangles)
{
    return Gathered(false, name, triangles);
}

bool WriteStlFile(const std::string& path, const std::string& name, const std::vector<StlTriangle>& triangles,
                  bool binary, std::string& error)
{
    AtomicFile file(path);
    const StlSink write = [&](std::string_view piece) { return file.Write(piece); };
    // The order matters: nothing is written unless the file opened, and Commit is reached only
    // after the last piece was accepted.
    const bool written = file.Open() && (binary ? PutStlBinary(name, triangles, write) : PutStlText(name, triangles, write)) &&
                         file.Commit();
    if (!written)
        error = file.Error();
    return written;
}

} // namespace qvx
