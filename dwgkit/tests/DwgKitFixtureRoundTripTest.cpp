// Every drawing the tests hold (the fixture files, the built sample and ezdxf's samples) saves in every
// version and form, loads again with the same entities, and passes ezdxf's strict read and audit.
#include "DwgKitDrawingBuilder.h"
#include "DwgKitEzdxf.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

namespace {

std::string DataDir() { return std::string(DWGKIT_TEST_DIR) + "/data"; }

// Entities by kind in model space, paper space and the user blocks. A polyline counts once whatever
// its form (its vertices and end marker are part of it).
using Counts = std::map<std::string, int>;

std::string Kind(DwgKitDrawing* d, const DwgKitEntityRecord& c)
{
    if (c.type == kDwgKitPolyline || (c.type != 0 && c.type == DwgKitLwPolylineTypeCode(d)))
        return "polyline";
    return std::to_string(c.type);
}

void CountList(DwgKitDrawing* d, DwgKitRecordList* list, const std::string& where, int version, Counts& counts)
{
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        if (!DwgKitUnpackEntity(n, &c, &data) || c.type == kDwgKitVertex || c.type == kDwgKitSeqend)
            continue;
        if (version >= 0 && !DwgKitEntityFitsVersion(&c, &data, d, version))
            continue;
        // Older versions keep blocks without their BLOCK and ENDBLK records.
        if (c.type == kDwgKitBlock || c.type == kDwgKitEndblk)
            continue;
        ++counts[where + " " + Kind(d, c)];
    }
}

// What a file of `version` keeps of the drawing (-1: everything).
Counts CountEntities(DwgKitDrawing* d, int version, bool dwg = false)
{
    Counts counts;
    CountList(d, d->modelSpace, "model", version, counts);
    // Files before AC1006 have no paper space, nor DWG files before AC1009: its entities come back in
    // model space.
    bool noPaper = version >= 0 && (version < kDwgKitAC1006 || (dwg && version < kDwgKitAC1009));
    CountList(d, d->paperSpace, noPaper ? "model" : "paper", version, counts);
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next) {
        const auto& b = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        if (b.handle != d->modelSpaceBlock && b.handle != d->paperSpaceBlock)
            CountList(d, b.entities, "block", version, counts);
    }
    return counts;
}

std::vector<std::string> FixtureFiles()
{
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(DataDir()))
        if (e.path().extension() == ".dxf")
            files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The handles an ASCII file gives its records (groups 5 and 105; group 5 of a DIMSTYLE is its arrow
// block) and its $HANDSEED.
struct FileHandles {
    std::vector<uint64_t> handles;
    uint64_t seed = 0;
};

FileHandles ReadHandles(const std::string& path)
{
    FileHandles out;
    std::ifstream in(path, std::ios::binary);
    std::string code, value, record, variable;
    auto trim = [](std::string& s) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' '))
            s.pop_back();
        s.erase(0, s.find_first_not_of(' '));
    };
    while (std::getline(in, code) && std::getline(in, value)) {
        trim(code);
        trim(value);
        if (code == "0")
            record = value;
        else if (code == "9")
            variable = value;
        else if (code == "5" && record == "SECTION" && variable == "$HANDSEED")
            out.seed = std::stoull(value, nullptr, 16);
        else if ((code == "5" && record != "SECTION" && record != "DIMSTYLE") || code == "105")
            out.handles.push_back(std::stoull(value, nullptr, 16));
    }
    return out;
}

std::string Describe(const Counts& counts)
{
    std::string s;
    for (const auto& [kind, n] : counts)
        s += kind + "=" + std::to_string(n) + " ";
    return s;
}

} // namespace

class DwgKitEveryDrawing : public DwgKitTest {
protected:
    // Saves `d` in every version and form, DWG included; each output must load with the entities the
    // version keeps.
    void SaveEveryWay(DwgKitDrawing* d, const std::string& name)
    {
        for (int version = 0; version <= 6; ++version) {
            for (int form : {0, 1, 2}) {
                Counts expected = CountEntities(d, version, form == 0);
                SCOPED_TRACE(name + " " + DwgKitVersionTag(version) + (form == 0 ? " dwg" : form == 1 ? " ascii" : " binary"));
                std::string path = Path(name + "_" + std::to_string(version) + "_" + std::to_string(form) +
                                        (form == 0 ? ".dwg" : ".dxf"));
                ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, version, 0, 6, 1, 1), 1)
                    << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
                DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
                ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
                EXPECT_EQ(Describe(CountEntities(back, -1)), Describe(expected));
                DwgKitFreeDrawing(back);
                if (form == 1)
                    CheckHandles(path);
                if (form != 0)
                    outputs.push_back(path);
                if (form == 1 && version == kDwgKitAC1014)
                    r14Outputs.push_back(path);
            }
        }
    }

    // Every handle in the file is unique and below the seed it declares.
    static void CheckHandles(const std::string& path)
    {
        FileHandles f = ReadHandles(path);
        std::sort(f.handles.begin(), f.handles.end());
        EXPECT_EQ(std::adjacent_find(f.handles.begin(), f.handles.end()), f.handles.end()) << "a handle repeats";
        if (!f.handles.empty()) {
            EXPECT_GT(f.seed, f.handles.back());
        }
    }

    void CheckWithEzdxf()
    {
        if (!EzdxfAvailable())
            GTEST_SKIP() << "ezdxf is not installed";
        std::string args = "readall";
        for (const std::string& p : outputs)
            args += " " + p;
        std::vector<std::string> report;
        EXPECT_EQ(RunEzdxfScript(args, &report), 0) << ::testing::PrintToString(report);
        // R14 files carry every object we keep: the audit has nothing to mend in them.
        for (const std::string& p : r14Outputs) {
            std::vector<std::string> fixes;
            EXPECT_EQ(RunEzdxfScript("fixes " + p, &fixes), 0) << p;
            EXPECT_EQ(::testing::PrintToString(fixes), "{}") << p;
        }
    }

    std::vector<std::string> outputs, r14Outputs;
};

TEST_F(DwgKitEveryDrawing, FixtureFilesSaveAndLoadAgainInEveryVersion)
{
    for (const std::string& file : FixtureFiles()) {
        DwgKitDrawing* d = DwgKitLoadDrawing((DataDir() + "/" + file).c_str(), 1);
        ASSERT_NE(d, nullptr) << file << " " << DwgKitLastError();
        SaveEveryWay(d, file.substr(0, file.size() - 4));
        DwgKitFreeDrawing(d);
    }
    CheckWithEzdxf();
}

TEST_F(DwgKitEveryDrawing, SampleDrawingsSaveAndLoadAgainInEveryVersion)
{
    DwgKitDrawing* built = BuildSampleDrawing();
    SaveEveryWay(built, "built");
    DwgKitFreeDrawing(built);
    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    for (const char* version : {"R12", "R2000", "R2010", "R2018"}) {
        for (const char* fmt : {"asc", "bin"}) {
            std::string name = std::string("ezdxf_") + version + "_" + fmt;
            std::string path = Path(name + ".dxf");
            ASSERT_EQ(RunEzdxfScript(std::string("write ") + version + " " + fmt + " " + path, nullptr), 0);
            DwgKitDrawing* d = DwgKitLoadDrawing(path.c_str(), 1);
            ASSERT_NE(d, nullptr) << name << " " << DwgKitLastError();
            SaveEveryWay(d, name);
            DwgKitFreeDrawing(d);
        }
    }
    CheckWithEzdxf();
}
