// qvx_library_build: turns the shipped part-library definition files into library documents at build
// time, with the same reader the program's import uses. A manifest lists one library per line: the
// model scale (full size over model size) and the definition file, relative to the manifest; its
// texture lines (StructureTextures.h) take their pictures from the folder given after the output. Any
// message of the reader fails the build, so a slip in the shipped sources never ships.
// With --template it writes the template plan instead (TemplateBuild.h), with --oval the sample oval
// and with --hill the terrain sample (SampleBuild.h), with --rolling-stock the rolling-stock
// libraries (RollingStockBuild.h).

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "partlib/BdfReader.h"
#include "partlib/tool/FontBuild.h"
#include "partlib/tool/RollingStockBuild.h"
#include "partlib/tool/SampleBuild.h"
#include "partlib/tool/StructureTextures.h"
#include "partlib/tool/TemplateBuild.h"
#include "scenery/SceneryKinds.h"
#include "track/TrackKinds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ManifestLine {
    double scale = 0.0;
    std::string source;
};

bool ParseManifestLine(const std::string& text, ManifestLine& line)
{
    std::istringstream words(text);
    words.imbue(std::locale::classic());
    if (!(words >> line.scale) || line.scale <= 0.0)
        return false;
    std::getline(words >> std::ws, line.source);
    return !line.source.empty();
}

struct Textures {
    std::vector<qvx::content::TextureRule> rules;
    std::filesystem::path folder;
};

bool BuildLibrary(const ManifestLine& line, const std::filesystem::path& folder, const std::filesystem::path& output,
                  const Textures& textures)
{
    const std::filesystem::path source = folder / line.source;
    const std::filesystem::path target = output / source.filename().replace_extension(".qvx");
    NullProgramServices services;
    qvx::partlib::BdfRun warnings;
    CQvxDoc library;
    library.mAsLibrary = true;
    library.mDocInfo.SetServices(&services);
    if (!library.OnNewDocument())
        return false;
    const auto outcome = qvx::partlib::ReadBdfFile(source.string(), library.mDocInfo, warnings);
    for (const std::string& message : outcome.messages)
        std::fprintf(stderr, "%s: %s\n", source.string().c_str(), message.c_str());
    if (!outcome.opened || outcome.partsPlaced <= 0 || !outcome.messages.empty()) {
        std::fprintf(stderr, "%s: no library made\n", source.string().c_str());
        return false;
    }
    // The header names scales by word only; the table's own factor is the library's scale.
    library.mDocInfo.mModelScale = line.scale;
    library.mDocInfo.ApplyScale();
    if (!qvx::content::DressWithTextures(library.mDocInfo, textures.rules, textures.folder))
        return false;
    // A build output, not a user's file: no numbered backup of the previous build is kept.
    std::error_code error;
    std::filesystem::remove(target, error);
    if (!library.OnSaveDocument(target.string().c_str())) {
        std::fprintf(stderr, "%s: cannot be written\n", target.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool oval = argc == 4 && std::string(argv[1]) == "--oval";
    const bool hill = argc == 5 && std::string(argv[1]) == "--hill";
    const bool rollingStock = argc == 4 && std::string(argv[1]) == "--rolling-stock";
    const bool withTextures = argc == 4 && std::string(argv[1]).rfind("--", 0) != 0;
    if (argc != 3 && !withTextures && !oval && !hill && !rollingStock) {
        std::fprintf(stderr,
                     "usage: %s <manifest> <output folder> [<textures folder>] | --template <file> | "
                     "--oval <file> <structures> | "
                     "--hill <file> <rolling stock> <structures> | "
                     "--rolling-stock <table> <output folder> | --fonts <folder>\n",
                     argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--fonts")
        return qvx::content::BuildOverlayFonts(argv[2]) ? 0 : 1;
    qvx::RegisterTrackKinds();
    qvx::RegisterSceneryKinds();
    if (rollingStock)
        return qvx::content::BuildRollingStock(argv[2], argv[3]) ? 0 : 1;
    if (oval)
        return qvx::content::BuildOvalSample(argv[2], argv[3]) ? 0 : 1;
    if (hill)
        return qvx::content::BuildHillSample(argv[2], argv[3], argv[4]) ? 0 : 1;
    if (std::string(argv[1]) == "--template")
        return qvx::content::BuildTemplate(argv[2]) ? 0 : 1;
    const std::filesystem::path manifest(argv[1]);
    const std::filesystem::path output(argv[2]);
    std::error_code error;
    std::filesystem::create_directories(output, error);
    std::ifstream file(manifest);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    int failures = 0;
    Textures textures;
    if (withTextures)
        textures.folder = argv[3];
    std::vector<ManifestLine> libraries;
    std::string text;
    for (int number = 1; std::getline(file, text); ++number) {
        if (text.empty() || text[0] == '#')
            continue;
        bool bad = false;
        qvx::content::TextureRule rule;
        if (qvx::content::ParseTextureRule(text, rule, bad)) {
            if (!withTextures)
                std::fprintf(stderr, "%s:%d: a texture line, and no textures folder\n", argv[1], number);
            failures += bad || !withTextures ? 1 : 0;
            textures.rules.push_back(rule);
            continue;
        }
        ManifestLine line;
        if (!ParseManifestLine(text, line)) {
            std::fprintf(stderr, "%s:%d: not a scale and a file\n", argv[1], number);
            ++failures;
            continue;
        }
        libraries.push_back(line);
    }
    for (const ManifestLine& line : libraries)
        if (!BuildLibrary(line, manifest.parent_path(), output, textures))
            ++failures;
    return failures == 0 ? 0 : 1;
}
