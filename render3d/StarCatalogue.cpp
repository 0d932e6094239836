/*
 * Fills one shared star table from a comma-separated file, with angles in radians and a drawing
 * size and colour worked out from magnitude. A load takes the first candidate file that opens,
 * counts its lines to reserve room, rewinds, converts the accepted lines on a second reading and
 * then sorts. A table that already holds stars ends a load at once, so a new magnitude limit takes
 * effect only through a reload, which empties the table first.
 */
#include "render3d/StarCatalogue.h"

#include "foundation/BlackBody.h"
#include "foundation/ErrorCodes.h"
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace qvx {

namespace {

constexpr double kRadiansPerDegree = 0.017453292;
constexpr int kStarFields = 5;
std::uint64_t gStarGeneration = 0;

std::FILE* OpenCatalogue(const std::string& folder)
{
    for (const char* name : kStarCatalogueFiles) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        if (std::FILE* file = std::fopen(path.c_str(), "rb"))
            return file;
    }
    return nullptr;
}

// A star line begins with a digit and has the five values the table needs, all numbers.
bool ReadStar(const CsvLine& line, double (&values)[kStarFields])
{
    const char* first = line.GetField(0);
    if (line.GetCount() < kStarFields || first == nullptr || std::isdigit(static_cast<unsigned char>(first[0])) == 0)
        return false;
    for (int i = 0; i < kStarFields; ++i) {
        values[i] = std::atof(line.GetField(i));
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

} // namespace

StarRecord MakeStarRecord(double rightAscensionHours, double declinationDegrees, double third, double magnitude,
                          double colourIndex)
{
    // Five magnitudes are a factor of 100 in flux: magnitude 0 gives flux 1 and size 0.667,
    // magnitude 5 gives flux 0.01 and size about 0.088.
    const double flux = std::pow(100.0, -magnitude / 5.0);
    const double size = std::sqrt(flux / (std::pow(flux, 0.75) + 1.25));
    StarRecord star;
    // Right ascension runs 24 hours round the sky, so an hour is 15 degrees: 6 hours become 90
    // degrees, about 1.571 radians.
    star.rightAscension = static_cast<float>(rightAscensionHours * 15.0 * kRadiansPerDegree);
    star.declination = static_cast<float>(declinationDegrees * kRadiansPerDegree);
    star.third = static_cast<float>(third);
    star.size = static_cast<float>(size);
    star.magnitude = static_cast<float>(magnitude);
    // The cap gives bright stars one common value: size 0.667 would yield about 903 and gets 255,
    // while size 0.088 yields about 72.
    star.colour = TemperatureToColour(ReciprocalTemperatureScale(static_cast<float>(colourIndex)),
                                      std::min(255.0, std::pow(size, 1.25) * 1500.0));
    return star;
}

namespace {

// Throws std::bad_alloc when memory runs out on the way; the caller empties the table then.
int ReadStarCatalogue(const std::string& folder, double magnitudeLimit, std::vector<StarRecord>& table)
{
    std::FILE* file = OpenCatalogue(folder);
    if (file == nullptr)
        return kErrNotFound;
    TextFile reader;
    reader.Attach(file);
    // Lines are read up to the end or the first that does not split (an unclosed quote).
    std::size_t lines = 0;
    while (reader.ReadLine() == 0)
        ++lines;
    std::rewind(file);
    // Lines rejected below are counted too, so this is an upper bound.
    table.reserve(lines);
    while (reader.ReadLine() == 0) {
        double values[kStarFields] = {};
        if (ReadStar(reader.Line(), values) && values[3] <= magnitudeLimit)
            table.push_back(MakeStarRecord(values[0], values[1], values[2], values[3], values[4]));
    }
    std::sort(table.begin(), table.end(),
              [](const StarRecord& a, const StarRecord& b) { return a.magnitude < b.magnitude; });
    return 0;
}

} // namespace

int LoadStarCatalogue(const std::string& folder, double magnitudeLimit)
{
    std::vector<StarRecord>& table = StarCatalogue();
    if (!table.empty())
        return 0;
    // Counted before the reading, so a load that fails also changes the number.
    ++gStarGeneration;
    try {
        return ReadStarCatalogue(folder, magnitudeLimit, table);
    } catch (const std::bad_alloc&) {
        // A partly filled table would pass for a loaded one at the next call, so it is emptied.
        FreeStarCatalogue();
        return kErrNoMemory;
    }
}

std::uint64_t StarCatalogueGeneration() { return gStarGeneration; }

int ReloadStarCatalogue(double magnitudeLimit, const std::string& folder)
{
    FreeStarCatalogue();
    return LoadStarCatalogue(folder, magnitudeLimit);
}

} // namespace qvx
