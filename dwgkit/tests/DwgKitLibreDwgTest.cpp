// Outside check of the DWG files we write: an independent reader (an npm package, installed by
// scripts/install-deps, run offline with Node) reads them without error and finds our lines and layers.
#include "DwgKitDrawingBuilder.h"
#include "DwgKitEzdxf.h"
#include "DwgKitTestSupport.h"
#include "ScriptServer.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/wait.h>

namespace {

std::string HelperDir() { return std::string(DWGKIT_TEST_DIR) + "/libredwg"; }

bool ReaderInstalled()
{
    return std::filesystem::exists(kNodePath) &&
           std::filesystem::exists(HelperDir() + "/node_modules/@mlightcad/libredwg-web/package.json");
}

// Runs a command; returns its output lines, or nothing when it did not exit cleanly.
std::vector<std::string> RunCommand(const std::string& cmd)
{
    FILE* p = ::popen(cmd.c_str(), "r");
    std::vector<std::string> lines;
    if (!p)
        return lines;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    int status = ::pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        lines.clear();
    return lines;
}

std::vector<std::string> RunHelper(const std::string& path, bool flat)
{
    return RunDwgReader("read_dwg.mjs", path, flat ? "flat" : "");
}

// What strict ezdxf reads from a DXF file ("read": the model-space entities, "layers": the layer
// names), sorted; nothing when it fails.
std::vector<std::string> Ezdxf(const std::string& what, const std::string& path)
{
    std::vector<std::string> lines;
    if (RunEzdxfScript(what + " '" + path + "'", &lines) != 0)
        lines.clear();
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string Pt(const DwgKitPoint3& p, bool flat)
{
    return "(" + EzdxfNumber(p.x) + "," + EzdxfNumber(p.y) + "," + (flat ? "0" : EzdxfNumber(p.z)) + ")";
}

void AddLines(DwgKitRecordList* list, bool flat, std::set<std::string>& out)
{
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next)
        if (DwgKitUnpackEntity(n, &c, &data) && c.type == kDwgKitLine)
            out.insert("LINE " + Pt(data.line.start, flat) + Pt(data.line.end, flat));
}

} // namespace

class DwgKitLibreDwg : public DwgKitTest, public ::testing::WithParamInterface<int> {};

TEST_P(DwgKitLibreDwg, OutsideReaderReadsOurFile)
{
    if (!ReaderInstalled())
        GTEST_SKIP() << "the outside DWG reader is not installed (scripts/install-deps)";
    int version = GetParam();
    bool flat = version < kDwgKitAC1006;
    DrawingPtr d(BuildSampleDrawing());
    // R13 and R14 files carry them as preview pictures.
    d->previewBmp.assign(120, 0x11);
    d->previewWmf.assign(64, 0x22);
    std::string path = Path("ours.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DrawingPtr back(DwgKitLoadDrawing(path.c_str(), 1));
    ASSERT_NE(back, nullptr);
    std::set<std::string> modelLines, allLines, layers;
    AddLines(back->modelSpace, flat, modelLines);
    allLines = modelLines;
    for (DwgKitListNode* n = back->blockHeaders->first; n; n = n->next)
        AddLines(DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).entities, flat, allLines);
    for (DwgKitListNode* n = back->layers->first; n; n = n->next)
        layers.insert(std::string("LAYER ") + DwgKitNodeRecord<DwgKitLayerRecord>(n).name);

    std::vector<std::string> lines = RunHelper(path, flat);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "error 0");
    std::set<std::string> theirLines, theirLayers;
    for (const std::string& l : lines) {
        if (l.rfind("LINE ", 0) == 0)
            theirLines.insert(l);
        if (l.rfind("LAYER ", 0) == 0)
            theirLayers.insert(l);
    }
    EXPECT_EQ(theirLayers, layers);
    EXPECT_FALSE(modelLines.empty());
    for (const std::string& l : modelLines)
        EXPECT_TRUE(theirLines.count(l)) << l;
    for (const std::string& l : theirLines)
        EXPECT_TRUE(allLines.count(l)) << l;
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgKitLibreDwg, ::testing::Range(0, 7),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });

// Every entity type of R13 and R14: the outside reader takes the file without error and finds all
// of our layers.
class DwgKitLibreDwgR13 : public DwgKitLibreDwg {};

TEST_P(DwgKitLibreDwgR13, OutsideReaderReadsEveryEntityType)
{
    if (!ReaderInstalled())
        GTEST_SKIP() << "the outside DWG reader is not installed (scripts/install-deps)";
    int version = GetParam();
    DrawingPtr d(BuildEveryR13Entity());
    std::string path = Path("every.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    std::vector<std::string> lines = RunHelper(path, false);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "error 0");
    std::set<std::string> layers, theirLayers;
    for (DwgKitListNode* n = d->layers->first; n; n = n->next)
        layers.insert(std::string("LAYER ") + DwgKitNodeRecord<DwgKitLayerRecord>(n).name);
    for (const std::string& l : lines)
        if (l.rfind("LAYER ", 0) == 0)
            theirLayers.insert(l);
    EXPECT_EQ(theirLayers, layers);
}

INSTANTIATE_TEST_SUITE_P(R13Versions, DwgKitLibreDwgR13, ::testing::Values(5, 6),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });

// The outside reader's DXF of our file passes strict ezdxf, and ezdxf finds there the layers, lines
// and circles that it finds in the DXF that our own reader and writer make of the same file. Its DXF
// of an R12 file has an empty entities section (its reader does list the entities, as tested above).
class DwgKitLibreDwgDxf : public DwgKitLibreDwg {};

TEST_P(DwgKitLibreDwgDxf, ItsDxfOfOurFileReadsInStrictEzdxf)
{
    if (!ReaderInstalled() || !EzdxfAvailable())
        GTEST_SKIP() << "the outside DWG reader or ezdxf is not installed (scripts/install-deps)";
    int version = GetParam();
    DrawingPtr d(BuildSampleDrawing());
    std::string dwg = Path("ours.dwg"), theirs = Path("theirs.dxf"), ours = Path("ours.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), dwg.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    std::vector<std::string> out =
        RunCommand(NodeCommand(HelperDir() + "/dwg_to_dxf.mjs") + " '" + dwg + "' '" + theirs + "'");
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out[0], "error 0");

    DrawingPtr back(DwgKitLoadDrawing(dwg.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    ASSERT_EQ(DwgKitSaveDrawing(back.get(), ours.c_str(), 1, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    auto simple = [](std::vector<std::string> v) {
        std::erase_if(v, [](const std::string& l) {
            return l.find(" LINE ") == std::string::npos && l.find(" CIRCLE ") == std::string::npos;
        });
        return v;
    };
    std::vector<std::string> ourLayers = Ezdxf("layers", ours);
    ASSERT_FALSE(ourLayers.empty());
    EXPECT_EQ(Ezdxf("layers", theirs), ourLayers);
    if (version < kDwgKitAC1012)
        return;
    std::vector<std::string> fromOurs = simple(Ezdxf("read", ours));
    EXPECT_FALSE(fromOurs.empty());
    EXPECT_EQ(simple(Ezdxf("read", theirs)), fromOurs);
}

INSTANTIATE_TEST_SUITE_P(R12AndLater, DwgKitLibreDwgDxf, ::testing::Values(4, 5, 6),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });

// A second outside reader (another npm package of the same harness) reads our R13 and R14 files and
// finds our layers and the lines of model space.
class DwgKitSecondReader : public DwgKitLibreDwg {};

TEST_P(DwgKitSecondReader, ReadsOurFileWithOurLayersAndLines)
{
    if (!std::filesystem::exists(kNodePath) ||
        !std::filesystem::exists(HelperDir() + "/node_modules/@mlightcad/libdxfrw-web/package.json"))
        GTEST_SKIP() << "the second outside DWG reader is not installed (scripts/install-deps)";
    int version = GetParam();
    DrawingPtr d(BuildSampleDrawing());
    std::string path = Path("ours.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    std::set<std::string> ours, layers;
    AddLines(d->modelSpace, false, ours);
    for (DwgKitListNode* n = d->layers->first; n; n = n->next)
        layers.insert(std::string("LAYER ") + DwgKitNodeRecord<DwgKitLayerRecord>(n).name);

    std::vector<std::string> lines = RunDwgReader("read_dxfrw.mjs", path, "");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ok"), lines.end());
    std::set<std::string> theirLines, theirLayers;
    for (const std::string& l : lines) {
        if (l.rfind("LINE ", 0) == 0)
            theirLines.insert(l);
        if (l.rfind("LAYER ", 0) == 0)
            theirLayers.insert(l);
    }
    EXPECT_FALSE(ours.empty());
    EXPECT_EQ(theirLines, ours);
    EXPECT_EQ(theirLayers, layers);
}

INSTANTIATE_TEST_SUITE_P(R13Versions, DwgKitSecondReader, ::testing::Values(5, 6),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });
