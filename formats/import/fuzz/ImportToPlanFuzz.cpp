// Outside files imported into a plan as the File > Import commands do it, from arbitrary bytes: the
// first byte picks the reader (CadRail, CSV points, CSV contours, GPS track, OBJ or 3DS model as a
// group), the second its setting (scale, or the GPS separator and position column), the rest is the
// file. Every file gives plan objects or a message, never a crash, a leak or a hang.

#include "document/CDocInfo.h"
#include "formats/import/CadRailReader.h"
#include "formats/import/CsvImport.h"
#include "formats/import/GpsImport.h"
#include "objects/WZLayer.h"
#include "platform/core/MessageBox.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

enum Reader { kCadRail, kCsvPoints, kCsvContours, kGps, kObjModel, k3dsModel, kReaders };

constexpr const char* kExtensions[kReaders] = {".crw", ".csv", ".csv", ".txt", ".obj", ".3ds"};
// The columns the GPS import dialog offers.
constexpr int kGpsColumns = 10;

std::string ImportPath(int reader)
{
    return (std::filesystem::temp_directory_path() /
            ("qvx-import-fuzz-" + std::to_string(::getpid()) + kExtensions[reader]))
        .string();
}

void Import(CDocInfo& doc, int reader, std::uint8_t setting, const std::string& path)
{
    const double scale = setting & 1 ? 0.3048 : 0.001;
    switch (reader) {
    case kCadRail:
        qvx::CadRailReader(scale, path, doc);
        break;
    case kCsvPoints:
        qvx::ImportCsvPoints(doc, path, scale);
        break;
    case kCsvContours:
        qvx::ReadCsvContourLines(path, doc, scale);
        break;
    case kGps: {
        qvx::GpsSettings settings;
        settings.tabs = (setting & 1) != 0;
        settings.positionColumn = (setting >> 1) % kGpsColumns;
        qvx::ImportGpsTrack(doc, path, settings);
        break;
    }
    default:
        doc.ImportModelAsGroup(path.c_str());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One registry a process: regression runs of several builds share the machine.
    const std::string registry = "/tmp/qvx_import_to_plan_fuzz-" + std::to_string(::getpid()) + ".registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDOK; });
    qvx::test::RegisterKindsForTests();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int reader = data[0] % kReaders;
    const std::string path = ImportPath(reader);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    Import(doc, reader, data[1], path);
    return 0;
}
