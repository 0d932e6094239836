#include "DwgKitDrawingBuilder.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgR12Reader.h"

#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

class DwgKitDwgRoundTrip : public DwgKitTest, public ::testing::WithParamInterface<int> {};

TEST_P(DwgKitDwgRoundTrip, SampleDrawingKeepsTablesAndEntities)
{
    int version = GetParam();
    DwgKitDrawing* d = BuildSampleDrawing();
    ASSERT_NE(d, nullptr);
    std::vector<std::string> tables = DescribeTables(d);
    std::vector<std::string> entities = DescribeEntities(d, d->modelSpace);
    std::string path = Path("roundtrip.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);

    std::vector<uint8_t> bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), DwgKitVersionTag(version));
    if (version == kDwgKitAC1009) {
        EXPECT_EQ(DwgKitAuditDwg(bytes.data(), bytes.size(), kDwgKitAuditFull), 0) << DwgKitLastError();
    }

    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(back->version, version);
    EXPECT_EQ(back->fileKind, kDwgKitDwg);
    EXPECT_EQ(DescribeTables(back), tables);
    EXPECT_EQ(DescribeEntities(back, back->modelSpace), ExpectedForVersion(entities, version));
    DwgKitFreeDrawing(back);
}

INSTANTIATE_TEST_SUITE_P(R12Versions, DwgKitDwgRoundTrip, ::testing::Range(0, 5),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });
