// Block records that own extension dictionaries keep them through our R14 files, DXF and DWG: the
// record names its dictionary, the dictionary names the record as its owner, and hard-owned items
// stay hard-owned.
#include "DwgKitEzdxf.h"
#include "DwgKitTestSupport.h"
#include "ScriptServer.h"

#include <algorithm>
#include <sstream>

namespace {

struct DxfRecord {
    std::string type;
    std::vector<std::pair<int, std::string>> groups;

    std::string Value(int code) const
    {
        for (const auto& [c, v] : groups)
            if (c == code)
                return v;
        return "";
    }
};

// The records of an ASCII file, each with its groups after group 0.
std::vector<DxfRecord> ReadRecords(const std::string& path)
{
    std::istringstream in(ReadFileText(path));
    std::vector<DxfRecord> records;
    std::string code, value;
    const auto trim = [](std::string& s) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' '))
            s.pop_back();
        s.erase(0, s.find_first_not_of(' '));
    };
    while (std::getline(in, code) && std::getline(in, value)) {
        trim(code);
        trim(value);
        if (code == "0")
            records.push_back({value, {}});
        else if (!records.empty())
            records.back().groups.emplace_back(std::stoi(code), value);
    }
    return records;
}

const DxfRecord* FindRecord(const std::vector<DxfRecord>& records, const std::string& type, int code,
                      const std::string& value)
{
    for (const DxfRecord& r : records)
        if (r.type == type && r.Value(code) == value)
            return &r;
    return nullptr;
}

bool LibreDwgInstalled()
{
    return std::filesystem::exists(kNodePath) &&
           std::filesystem::exists(std::string(DWGKIT_TEST_DIR) +
                                   "/libredwg/node_modules/@mlightcad/libredwg-web/package.json");
}

// The handle in a record's {ACAD_XDICTIONARY group; empty without one.
std::string ExtensionDictionary(const DxfRecord& r)
{
    for (size_t i = 0; i + 2 < r.groups.size(); ++i)
        if (r.groups[i] == std::pair<int, std::string>(102, "{ACAD_XDICTIONARY") && r.groups[i + 1].first == 360)
            return r.groups[i + 1].second;
    return "";
}

} // namespace

TEST_F(DwgKitTest, BlockRecordExtensionDictionariesKeepTheirOwnerInR14Files)
{
    const std::string fixture = std::string(DWGKIT_TEST_DIR) + "/data/block_xdictionary_ac1014.dxf";
    for (const bool throughDwg : {false, true}) {
        SCOPED_TRACE(throughDwg ? "through R14 DWG" : "DXF to DXF");
        DrawingPtr d(DwgKitLoadDrawing(fixture.c_str(), 1));
        ASSERT_NE(d, nullptr) << DwgKitLastError();
        if (throughDwg) {
            const std::string dwg = Path("xdict.dwg");
            ASSERT_EQ(DwgKitSaveDrawing(d.get(), dwg.c_str(), kDwgKitDwg, kDwgKitAC1014, 0, 6, 1, 1), 1)
                << DwgKitLastError();
            if (LibreDwgInstalled()) {
                const std::vector<std::string> owners = RunDwgReader("read_dwg.mjs", dwg, "owners");
                for (const char* line : {"DICTIONARY 40 1F", "DICTIONARY 42 50"})
                    EXPECT_NE(std::find(owners.begin(), owners.end(), line), owners.end()) << line;
            }
            d.reset(DwgKitLoadDrawing(dwg.c_str(), 1));
            ASSERT_NE(d, nullptr) << DwgKitLastError();
        }
        const std::string out = Path(throughDwg ? "from_dwg.dxf" : "from_dxf.dxf");
        ASSERT_EQ(DwgKitSaveDrawing(d.get(), out.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1)
            << DwgKitLastError();
        const std::vector<DxfRecord> records = ReadRecords(out);
        for (const auto& [block, item] : {std::pair<std::string, std::string>("*MODEL_SPACE", "SOURCE"), {"MARK", ""}}) {
            SCOPED_TRACE(block);
            const DxfRecord* record = FindRecord(records, "BLOCK_RECORD", 2, block);
            ASSERT_NE(record, nullptr);
            const std::string xdictionary = ExtensionDictionary(*record);
            ASSERT_NE(xdictionary, "");
            const DxfRecord* dictionary = FindRecord(records, "DICTIONARY", 5, xdictionary);
            ASSERT_NE(dictionary, nullptr);
            EXPECT_EQ(dictionary->Value(330), record->Value(5));
            EXPECT_EQ(dictionary->Value(3), item);
            // A DWG file of R14 holds no hard-owner flag.
            const int itemCode = throughDwg ? 350 : 360;
            EXPECT_EQ(dictionary->Value(280), throughDwg ? "" : "1");
            if (!item.empty()) {
                const DxfRecord* xrecord = FindRecord(records, "XRECORD", 5, dictionary->Value(itemCode));
                ASSERT_NE(xrecord, nullptr);
                EXPECT_EQ(xrecord->Value(330), xdictionary);
            }
        }
        if (!EzdxfAvailable())
            continue;
        std::vector<std::string> fixes;
        EXPECT_EQ(RunEzdxfScript("fixes " + out, &fixes), 0);
        EXPECT_EQ(::testing::PrintToString(fixes), "{}");
    }
}
