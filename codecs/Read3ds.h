#pragma once
// Reading 3DS files (little-endian chunks: a 2-byte id and a 4-byte length counting the header)
// into the plain model record: named mesh objects and the diffuse colours of their materials.

#include "codecs/LoadedModel.h"

#include <string>
#include <string_view>

namespace qvx {

// What a read tells the user: the error that stopped it, or a warning that it went on after.
struct ModelReadReport {
    std::string error;
    std::string warning;
};

// Reads the file into model (which should be empty). False with report.error when the file cannot
// be read or does not begin with the main chunk. Vertices (x, y, z) are stored as (x, z, -y).
bool Read3dsFile(LoadedModel& model, const std::string& path, ModelReadReport& report);
bool Read3dsBytes(LoadedModel& model, std::string_view bytes, const std::string& path, ModelReadReport& report);

} // namespace qvx
