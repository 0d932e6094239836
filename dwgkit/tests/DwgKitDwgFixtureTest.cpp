// Every DWG file the tests hold loads with nothing dropped, saves as its own version, as R12 and R14
// DWG and as DXF, and loads again with the same entities in the same blocks; what R12 cannot hold is
// left out with a warning for each. Two outside readers find our layers and entities in the DWG files.
#include "DwgKitEzdxf.h"
#include "DwgKitTestSupport.h"
#include "ScriptServer.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

namespace {

std::string FixtureReaderDir() { return std::string(DWGKIT_TEST_DIR) + "/libredwg"; }

bool FixtureReaderInstalled(const char* package)
{
    return std::filesystem::exists(kNodePath) &&
        std::filesystem::exists(FixtureReaderDir() + "/node_modules/@mlightcad/" + package + "/package.json");
}

// The DWG files of the tests: the fixtures of data/ and the files our writer made as fuzz seeds.
std::vector<std::string> DwgFixtureFiles()
{
    std::vector<std::string> files;
    const std::string dirs[] = {std::string(DWGKIT_TEST_DIR) + "/data",
        std::string(DWGKIT_TEST_DIR) + "/regressions/dwg_fuzz"};
    for (const std::string& dir : dirs)
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".dwg")
                files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// A block by what survives every version: the space, a named block's name, an anonymous block's kind.
std::string BlockKey(const std::string& name)
{
    if (DwgKitCompareNoCase(name.c_str(), "*MODEL_SPACE") == 0)
        return "model";
    if (DwgKitCompareNoCase(name.c_str(), "*PAPER_SPACE") == 0)
        return "paper";
    return name[0] == '*' ? name.substr(0, 2) : name;
}

// Entities by block and kind. A polyline counts once whatever its form (3D ones apart); BLOCK and
// ENDBLK are left out.
using KindCounts = std::map<std::string, int>;

void CountBlock(DwgKitDrawing* d, DwgKitRecordList* list, const std::string& where, int version, KindCounts& counts)
{
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    const int16_t lw = DwgKitLwPolylineTypeCode(d);
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        if (!DwgKitUnpackEntity(n, &c, &data) || c.type == kDwgKitVertex || c.type == kDwgKitSeqend ||
            c.type == kDwgKitBlock || c.type == kDwgKitEndblk)
            continue;
        if (version >= 0 && !DwgKitEntityFitsVersion(&c, &data, d, version))
            continue;
        const bool polyline = c.type == kDwgKitPolyline || (lw != 0 && c.type == lw);
        const bool polyline3d = c.type == kDwgKitPolyline && (data.polyline.flags & 8);
        ++counts[where + " " +
            (polyline3d        ? "polyline3d"
                    : polyline ? std::string("polyline")
                               : std::to_string(c.type))];
    }
}

// What a file of `version` keeps of the drawing (-1: everything). Files before AC1006 have no paper
// space, nor DWG files before AC1009: its entities come back in model space.
KindCounts CountByBlock(DwgKitDrawing* d, int version, bool dwg = true)
{
    KindCounts counts;
    const bool noPaper = version >= 0 && (version < kDwgKitAC1006 || (dwg && version < kDwgKitAC1009));
    CountBlock(d, d->modelSpace, "model", version, counts);
    CountBlock(d, d->paperSpace, noPaper ? "model" : "paper", version, counts);
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next) {
        const auto& b = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        if (b.entities != d->modelSpace && b.entities != d->paperSpace)
            CountBlock(d, b.entities, "block " + BlockKey(b.name), version, counts);
    }
    return counts;
}

// Entities of every list that a version cannot hold.
uint32_t NotInVersion(DwgKitDrawing* d, int version)
{
    uint32_t n = 0;
    KindCounts all = CountByBlock(d, -1), kept = CountByBlock(d, version);
    for (const auto& [key, count] : all)
        n += static_cast<uint32_t>(count - kept[key]);
    return n;
}

std::string Show(const KindCounts& counts)
{
    std::string s;
    for (const auto& [key, n] : counts)
        s += key + "=" + std::to_string(n) + "; ";
    return s;
}

std::set<std::string> LayerNames(DwgKitDrawing* d)
{
    std::set<std::string> out;
    for (DwgKitListNode* n = d->layers->first; n; n = n->next)
        out.insert(DwgKitNodeRecord<DwgKitLayerRecord>(n).name);
    return out;
}

// Runs an outside reader's script on a file; its output lines, none when it did not exit cleanly.
// The outside readers' type names as our kinds.
std::string KindOfTypeName(const std::string& name)
{
    static const std::map<std::string, std::string> kinds = {{"LINE", "1"}, {"POINT", "2"}, {"CIRCLE", "3"},
        {"SHAPE", "4"}, {"ELLIPSE", "5"}, {"SPLINE", "6"}, {"TEXT", "7"}, {"ARC", "8"}, {"TRACE", "9"}, {"SOLID", "11"},
        {"INSERT", "14"}, {"ATTDEF", "15"}, {"ATTRIB", "16"}, {"3DFACE", "22"}, {"E3DFACE", "22"}, {"DIMENSION", "23"},
        {"VIEWPORT", "24"}, {"RAY", "26"}, {"XLINE", "27"}, {"MTEXT", "28"}, {"LEADER", "29"}, {"TOLERANCE", "30"},
        {"MLINE", "31"}, {"POLYLINE3D", "polyline3d"}};
    auto it = kinds.find(name);
    return it == kinds.end() ? std::string() : it->second;
}

// Our counts of the kinds that an outside reader names, blocks keyed as `key` maps them.
KindCounts Comparable(const KindCounts& ours, const std::set<std::string>& kinds)
{
    KindCounts out;
    for (const auto& [key, n] : ours)
        if (kinds.count(key.substr(key.rfind(' ') + 1)))
            out[key] += n;
    return out;
}


// Groups that hold a handle in a DXF file: the record's own, owners, pointers and extended data.
bool IsHandleGroup(int code)
{
    return code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
           code == 480 || code == 481 || code == 1005;
}

// An ASCII DXF file's groups after its HEADER section (which holds the seed and the dates).
std::vector<std::pair<int, std::string>> GroupsAfterHeader(const std::string& path)
{
    std::vector<std::pair<int, std::string>> groups;
    std::ifstream in(path, std::ios::binary);
    std::string code, value;
    bool pastHeader = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        const int c = std::stoi(code);
        if (c == 0 && value == "ENDSEC")
            pastHeader = true;
        if (pastHeader)
            groups.emplace_back(c, value);
    }
    return groups;
}

// Two DXF files hold the same drawing when their groups match one for one, handles through one
// renumbering: a handle of the first always stands for the same handle of the second and no other.
void ExpectSameUpToHandles(const std::string& first, const std::string& second)
{
    const auto a = GroupsAfterHeader(first), b = GroupsAfterHeader(second);
    ASSERT_EQ(a.size(), b.size());
    std::map<std::string, std::string> forward, backward;
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].first, b[i].first) << "group " << i;
        if (!IsHandleGroup(a[i].first)) {
            ASSERT_EQ(a[i].second, b[i].second) << "group " << i << " code " << a[i].first;
            continue;
        }
        ASSERT_EQ(forward.emplace(a[i].second, b[i].second).first->second, b[i].second) << "group " << i;
        ASSERT_EQ(backward.emplace(b[i].second, a[i].second).first->second, a[i].second) << "group " << i;
    }
}

uint64_t HighestHandle(const DwgKitDrawing* d)
{
    uint64_t top = 0;
    d->index.ForEachKey([&](uint64_t key) { top = std::max(top, key); });
    return top;
}

} // namespace

class DwgKitDwgFixtures : public DwgKitTest {
protected:
    // LibreDWG's reader: our layers, and per block the entities of every kind it names.
    void CheckWithLibreDwg(const std::string& path, DwgKitDrawing* ours)
    {
        std::vector<std::string> lines = RunDwgReader("read_dwg.mjs", path, "counts");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "error 0");
        std::set<std::string> layers, kinds;
        KindCounts theirs;
        for (const std::string& l : lines) {
            if (l.rfind("LAYER ", 0) == 0)
                layers.insert(l.substr(6));
            if (l.rfind("ENTITY ", 0) != 0)
                continue;
            const size_t space = l.rfind(' ');
            const std::string kind = KindOfTypeName(l.substr(space + 1));
            const std::string key = BlockKey(l.substr(7, space - 7));
            if (kind.empty())
                continue;
            kinds.insert(kind);
            ++theirs[(key == "model" || key == "paper" ? key : "block " + key) + " " + kind];
        }
        EXPECT_EQ(layers, LayerNames(ours));
        EXPECT_EQ(Show(theirs), Show(Comparable(CountByBlock(ours, -1), kinds)));
    }

    // The second reader (R14 files): our layers and the lines, points, texts, inserts and dimensions
    // of model and paper space. Other kinds it places in other blocks than we and LibreDWG do.
    void CheckWithDxfrw(const std::string& path, DwgKitDrawing* ours)
    {
        std::vector<std::string> lines = RunDwgReader("read_dxfrw.mjs", path, "counts");
        ASSERT_NE(std::find(lines.begin(), lines.end(), "ok"), lines.end());
        const std::set<std::string> kinds = {"1", "2", "7", "14", "23"};
        std::set<std::string> layers;
        KindCounts theirs, spaces;
        for (const std::string& l : lines) {
            if (l.rfind("LAYER ", 0) == 0)
                layers.insert(l.substr(6));
            const std::string kind = l.rfind("ENTITY ", 0) == 0 ? KindOfTypeName(l.substr(7)) : std::string();
            if (kinds.count(kind))
                ++theirs["space " + kind];
        }
        for (const auto& [key, n] : Comparable(CountByBlock(ours, -1), kinds))
            if (key.rfind("model ", 0) == 0 || key.rfind("paper ", 0) == 0)
                spaces["space " + key.substr(6)] += n;
        EXPECT_EQ(layers, LayerNames(ours));
        EXPECT_EQ(Show(theirs), Show(spaces));
    }
};

TEST_F(DwgKitDwgFixtures, EveryDwgFileLoadsAndSavesInEveryFormWithItsEntities)
{
    const bool libreDwg = FixtureReaderInstalled("libredwg-web"), dxfrw = FixtureReaderInstalled("libdxfrw-web");
    const std::vector<std::string> files = DwgFixtureFiles();
    ASSERT_GE(files.size(), 3u);
    for (const std::string& file : files) {
        const std::string name = std::filesystem::path(file).stem().string();
        SCOPED_TRACE(name);
        DrawingPtr d(DwgKitLoadDrawing(file.c_str(), 1));
        ASSERT_NE(d, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
        EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnEntitiesDropped), 0u);
        const int version = d->version;
        struct Target {
            int form, version;
        };
        for (const Target t : {Target{kDwgKitDwg, version}, Target{kDwgKitDwg, kDwgKitAC1009},
                 Target{kDwgKitDwg, kDwgKitAC1014}, Target{kDwgKitAsciiDxf, version},
                 Target{kDwgKitAsciiDxf, kDwgKitAC1009}, Target{kDwgKitAsciiDxf, kDwgKitAC1014}}) {
            const bool dwg = t.form == kDwgKitDwg;
            SCOPED_TRACE(std::string(DwgKitVersionTag(t.version)) + (dwg ? " dwg" : " dxf"));
            const std::string out = Path(name + "_" + std::to_string(t.version) + (dwg ? ".dwg" : ".dxf"));
            ASSERT_EQ(DwgKitSaveDrawing(d.get(), out.c_str(), t.form, t.version, 0, 6, 1, 1), 1)
                << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
            EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnEntitiesNotInVersion), NotInVersion(d.get(), t.version));
            // DXF names a shape: one whose shape file is not at hand is named by its number, not left out.
            EXPECT_EQ(DwgKitWarningCount(95), 0u);
            const KindCounts expected = CountByBlock(d.get(), t.version, dwg);
            DrawingPtr back(DwgKitLoadDrawing(out.c_str(), 1));
            ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
            EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnEntitiesDropped), 0u);
            EXPECT_EQ(Show(CountByBlock(back.get(), -1)), Show(expected));
            if (dwg && t.version >= kDwgKitAC1012 && libreDwg)
                CheckWithLibreDwg(out, back.get());
            // Older files: LibreDWG reads them without a complaint (their handles within its reach).
            if (dwg && t.version < kDwgKitAC1012 && libreDwg) {
                EXPECT_EQ(RunDwgReader("read_dwg.mjs", out, "counts").front(), "error 0");
            }
            if (dwg && t.version == kDwgKitAC1014 && dxfrw)
                CheckWithDxfrw(out, back.get());
        }
    }
    if (!libreDwg || !dxfrw)
        GTEST_SKIP() << "the outside DWG readers are not installed (scripts/install-deps); our own checks ran";
}

// A drawing whose own records were numbered above what DWG readers hold (from 30000000 on) goes out
// as DWG with them renumbered below: the outside reader finds every entity, each reference (owners,
// reactors, dictionaries, groups, layers, styles, extended data, extended records) follows its
// record, and the drawing keeps its own handles.
TEST_F(DwgKitDwgFixtures, DwgSavesRenumberHandlesAboveTheLimit)
{
    const bool libreDwg = FixtureReaderInstalled("libredwg-web"), ezdxf = EzdxfAvailable();
    const std::string source = std::string(DWGKIT_TEST_DIR) + "/data/high_handles_ac1014.dxf";
    DrawingPtr d(DwgKitLoadDrawing(source.c_str(), 1));
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    ASSERT_GT(HighestHandle(d.get()), kDwgKitHandleLimit);
    // The same drawing with the handles as they come, for what the references should be.
    const std::string low = Path("low.dxf"), high = Path("high.dxf");
    if (ezdxf) {
        ASSERT_EQ(RunEzdxfScript("handles 0 " + low, nullptr), 0);
        ASSERT_EQ(RunEzdxfScript("handles 30000000 " + high, nullptr), 0);
    }
    const std::string before = Path("before.dxf"), after = Path("after.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), before.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1);
    for (const int version : {kDwgKitAC1009, kDwgKitAC1012, kDwgKitAC1014}) {
        SCOPED_TRACE(DwgKitVersionTag(version));
        const std::string out = Path("renumbered_" + std::to_string(version) + ".dwg");
        ASSERT_EQ(DwgKitSaveDrawing(d.get(), out.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1)
            << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
        DrawingPtr back(DwgKitLoadDrawing(out.c_str(), 1));
        ASSERT_NE(back, nullptr) << DwgKitLastError();
        EXPECT_LT(HighestHandle(back.get()), kDwgKitHandleLimit);
        EXPECT_GT(back->header->HANDSEED.Value(), HighestHandle(back.get()));
        EXPECT_EQ(Show(CountByBlock(back.get(), -1)), Show(CountByBlock(d.get(), version)));
        if (libreDwg && version == kDwgKitAC1014)
            CheckWithLibreDwg(out, back.get());
        if (!ezdxf)
            continue;
        std::string roundTrip[2];
        for (int i = 0; i < 2; ++i) {
            const std::string stem = Path((i ? "high_" : "low_") + std::to_string(version));
            DrawingPtr twin(DwgKitLoadDrawing((i ? high : low).c_str(), 1));
            ASSERT_NE(twin, nullptr);
            ASSERT_EQ(DwgKitSaveDrawing(twin.get(), (stem + ".dwg").c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1);
            DrawingPtr read(DwgKitLoadDrawing((stem + ".dwg").c_str(), 1));
            ASSERT_NE(read, nullptr);
            roundTrip[i] = stem + ".dxf";
            ASSERT_EQ(DwgKitSaveDrawing(read.get(), roundTrip[i].c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1);
        }
        ExpectSameUpToHandles(roundTrip[0], roundTrip[1]);
        // The outside reader finds the same in both files, whatever it makes of the version.
        if (libreDwg) {
            EXPECT_EQ(RunDwgReader("read_dwg.mjs", Path("high_" + std::to_string(version) + ".dwg"), "counts"),
                      RunDwgReader("read_dwg.mjs", Path("low_" + std::to_string(version) + ".dwg"), "counts"));
        }
    }
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), after.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1);
    EXPECT_EQ(GroupsAfterHeader(before), GroupsAfterHeader(after));
    if (!libreDwg || !ezdxf)
        GTEST_SKIP() << "an outside reader is not installed; our own checks ran";
}
