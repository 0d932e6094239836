// What the exports for older releases change in the document header and in layers, each row
// checked against the record the current version writes.

#include "document/tests/QvxTestFolder.h"
#include "objects/WZLayer.h"
#include "objects/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using qvx::test::QvxTestFolder;

class ExportRowsTest : public QvxTestFolder {};

TEST_F(ExportRowsTest, HeaderLeavesOutWhatEachReleaseLacks)
{
    CQvxDoc writer;
    ASSERT_TRUE(writer.OnNewDocument());
    CDocInfo& info = writer.mDocInfo;
    // Bit 2 only: reading sets bits 0 and 1 of older files itself.
    info.mSwitchWord = 0x4;
    info.mBackground2D = 0x123456;
    info.mSettingAngles[2] = 0.5;
    info.mExportFolder = "pictures";
    const struct {
        const char* what;
        bool* flag;
        int version;
        bool switchWord;
        bool newerSettings;
    } rows[] = {
        {"current", nullptr, 231, true, true},
        {"V9", &info.mExport225, 225, false, true},
        {"V8", &info.mExport191, 191, false, false},
    };
    // The flags are never cleared between rows, so the order counts: the current version has to be
    // stored before any export flag is set.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.flag != nullptr)
            *row.flag = true;
        // The V8 export is stored with both flags on, whether or not the V9 row ran before it.
        if (row.flag == &info.mExport191)
            info.mExport225 = true;
        const std::string bytes = qvx::test::Store(writer);
        // A fresh document for every row keeps values read earlier from hiding one that was left
        // out.
        CQvxDoc read;
        ASSERT_EQ(qvx::test::Load(bytes, read), "");
        const CDocInfo& back = read.mDocInfo;
        EXPECT_EQ(back.mFileVersion, row.version);
        EXPECT_EQ((back.mSwitchWord & 0x4) != 0, row.switchWord) << "the three switches 225 lacks are written as 0";
        EXPECT_EQ(back.mBackground2D == 0x123456, row.newerSettings) << "read from 221 on";
        EXPECT_EQ(back.mSettingAngles[2] == 0.5, row.newerSettings) << "read from 199 on";
        EXPECT_EQ(back.mExportFolder == "pictures", row.newerSettings) << "read from 201 on";
    }
}

TEST(ExportRows, LayerWritesTheCouplerDefaultForV8AndEndsEarlyForV7)
{
    CDocInfo doc;
    WZLayer layer(&doc);
    layer.mName = "Main";
    layer.mCouplerTolerance = 3.0;
    layer.mCheckHorizontalClearance = false;
    layer.mSuperelevate = true;
    qvx::TransferContext transfer(&doc);
    // An export version of 0 gives the current record, which the other versions are compared with.
    const auto store = [&](int version) {
        transfer.mExportVersion = version;
        return qvx::test::WriteBytes(transfer, layer);
    };
    const std::string current = store(0);
    EXPECT_EQ(store(225), current);

    const std::string v191 = store(191);
    // The last eight bytes hold the coupler tolerance. V8 keeps the size but gets 47.25 there in
    // place of the 3.0 set above; everything before it is unchanged.
    ASSERT_EQ(v191.size(), current.size());
    EXPECT_EQ(v191.substr(0, v191.size() - 8), current.substr(0, current.size() - 8));
    double last = 0.0;
    std::memcpy(&last, v191.data() + v191.size() - 8, 8);
    EXPECT_EQ(last, 47.25);

    // Two doubles, the packed word, the rail colour, three floats, an int and the coupler value fewer.
    const std::string v119 = store(119);
    // In bytes: 16 + 4 + 4 + 12 + 4 + 8 = 48.
    ASSERT_EQ(v119.size(), current.size() - 48);
    std::size_t differ = 0;
    // Finds the first switch byte as the first difference. This works only while the layer has a
    // switch above bit 0 turned on; otherwise the shorter record would simply be a prefix of the
    // current one.
    while (differ < v119.size() && v119[differ] == current[differ])
        ++differ;
    ASSERT_LT(differ, v119.size()) << "the first switch byte differs";
    EXPECT_EQ(static_cast<BYTE>(v119[differ]), static_cast<BYTE>(current[differ]) & 1) << "only the ballast bit";
    EXPECT_EQ(v119.substr(differ + 1), current.substr(differ + 1, v119.size() - differ - 1));

    qvx::TransferContext old(&doc);
    old.mFileVersion = 119;
    WZLayer read(&doc);
    // Starts at 1 so that the 0 checked below proves the reader set it and used up the whole
    // record.
    std::size_t unread = 1;
    EXPECT_EQ(qvx::test::ReadBytes(old, v119, read, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(read.mName, "Main");
}

} // namespace
