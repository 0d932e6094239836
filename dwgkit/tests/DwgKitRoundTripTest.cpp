#include "DwgKitDrawingBuilder.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"

class DwgKitRoundTrip : public DwgKitTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(DwgKitRoundTrip, SaveAndLoadKeepTablesAndEntities)
{
    auto [version, form] = GetParam();
    DwgKitDrawing* d = BuildSampleDrawing();
    ASSERT_NE(d, nullptr);
    std::vector<std::string> tables = DescribeTables(d);
    std::vector<std::string> entities = DescribeEntities(d, d->modelSpace);
    ASSERT_EQ(entities.size(), 12u);
    std::string path = Path("roundtrip.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);

    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(back->version, version);
    EXPECT_EQ(back->fileKind, form);
    EXPECT_EQ(DescribeTables(back), tables);
    EXPECT_EQ(DescribeEntities(back, back->modelSpace), ExpectedForVersion(entities, version));
    DwgKitFreeDrawing(back);
}

INSTANTIATE_TEST_SUITE_P(AllVersions, DwgKitRoundTrip,
                         ::testing::Combine(::testing::Range(0, 7), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(DwgKitVersionTag(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) == 1 ? "_ascii" : "_binary");
                         });
