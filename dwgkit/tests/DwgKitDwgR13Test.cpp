#include "DwgKitDrawingBuilder.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitReader.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"
#include "dwgkit/dwg/DwgR12Reader.h"
#include "dwgkit/dwg/DwgR13Writer.h"

#include <fstream>
#include <iterator>
#include <random>

namespace {

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

class DwgKitDwgR13RoundTrip : public DwgKitTest, public ::testing::WithParamInterface<int> {};

TEST_P(DwgKitDwgR13RoundTrip, SampleDrawingKeepsTablesAndEntities)
{
    int version = GetParam();
    DrawingPtr d(BuildSampleDrawing());
    ASSERT_NE(d, nullptr);
    std::vector<std::string> tables = DescribeTables(d.get());
    std::vector<std::string> entities = DescribeEntities(d.get(), d->modelSpace);
    std::string path = Path("roundtrip.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();

    std::vector<uint8_t> bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), DwgKitVersionTag(version));
    EXPECT_EQ(DwgKitAuditDwg(bytes.data(), bytes.size(), kDwgKitAuditFull), 0) << DwgKitLastError();

    DrawingPtr back(DwgKitLoadDrawing(path.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(back->version, version);
    EXPECT_EQ(DescribeTables(back.get()), tables);
    EXPECT_EQ(DescribeEntities(back.get(), back->modelSpace), ExpectedForVersion(entities, version));
}

INSTANTIATE_TEST_SUITE_P(R13Versions, DwgKitDwgR13RoundTrip, ::testing::Values(5, 6),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });
