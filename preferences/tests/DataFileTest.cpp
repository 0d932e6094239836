/*
 * Pins the text of the preference dump and the file names built for recorded frames. No registry
 * is involved: each test sets members of a CWZPreferences directly and never calls Load. The dump
 * is cut into lines that are compared by index, so a member added, removed or moved shifts the
 * lines after it. The built frame names serve as printf patterns, so two tests pass them through
 * CString::Format and compare what comes out.
 */
#include "preferences/CWZPreferences.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// getline drops the line ends and adds no entry after a final newline, so the entry count equals
// the number of terminated lines. A name with an empty value still counts, as its padding is
// there.
std::vector<std::string> Lines(const CString& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text.str());
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(PreferenceDump, ListsEveryMemberInItsFixedOrder)
{
    CWZPreferences prefs;
    prefs.mIsWinNT = 2; // any non-zero flag reads as True
    prefs.mIsWinXP = 0;
    prefs.mPaintColorFile = "";
    prefs.mExtrudeCopies = 24;
    prefs.mAspectRatioCorrection = "1.25";
    prefs.mResizeFactor = 1.0;
    prefs.mCabOverRailheadHeight = 0.0635;
    prefs.mObjectTypeColor[2] = 0x0B00DD;
    prefs.mObjectTypeColor[59] = 0x123456;

    const std::vector<std::string> lines = Lines(prefs.FormatDataFile());
    // Must stop the test on failure: the fixed indexes below would read past the end of a shorter
    // dump.
    ASSERT_EQ(lines.size(), static_cast<size_t>(CWZPreferences::kDataFileLines));
    // Names are padded to 30 characters and a space follows, so values start at column 31.
    EXPECT_EQ(lines[0], "mIsWinNT                       True");
    EXPECT_EQ(lines[2], "mIsWinXP                       False");
    EXPECT_EQ(lines[121], "mIsVSyncEnabled                False");
    EXPECT_EQ(lines[122], "mPaintColorFile                ");
    EXPECT_EQ(lines[137], "mExtrudeCopies                 24");
    EXPECT_EQ(lines[138].substr(0, 11), "mModuleName");
    EXPECT_EQ(lines[154].substr(0, 13), "mSpaceBasedOn");
    EXPECT_EQ(lines[187], "mAspectRatioCorrection         1.25");
    EXPECT_EQ(lines[207].substr(0, 13), "mNumberFormat");
    EXPECT_EQ(lines[208].substr(0, 14), "mResetMenuBars");
    EXPECT_EQ(lines[209], "mResizeFactor                  1");
    EXPECT_EQ(lines[219], "mCabOverRailheadHeight         0.0635");
    EXPECT_EQ(lines[220], "ObjectTypeColorPrevious4       R 00  G 00  B 00");
    EXPECT_EQ(lines[222], "ObjectTypeColorCircle5         R DD  G 00  B 0B");
    // A name longer than the column is not cut.
    EXPECT_EQ(lines[279], "ObjectTypeColorConnectVindralFixed R 56  G 34  B 12");
    EXPECT_EQ(lines[281], "ObjectTypeColorGrid            R 00  G 00  B 00");
}

TEST(FrameFileNames, FollowFolderPrefixAndPictureType)
{
    CWZPreferences prefs;
    prefs.mRecordFilePrefix = "Frame";
    struct Case {
        const char* folder;
        int bmp;
        const char* text;
        const char* mask;
    };
    // The mask narrows with the digits typed so far. One digit leaves %1d for the next and a star
    // for the rest; after four, the fifth is the last, so the star goes. A folder already ending
    // in a slash or backslash gets no second separator.
    const Case cases[] = {
        {"/data/Frames", 0, "", "/data/Frames/Frame*.jpg"},
        {"/data/Frames", 0, "0", "/data/Frames/Frame0%1d*.jpg"},
        {"/data/Frames", 0, "000", "/data/Frames/Frame000%1d*.jpg"},
        {"/data/Frames", 0, "0000", "/data/Frames/Frame0000%1d.jpg"},
        {"/data/Frames/", 1, "", "/data/Frames/Frame*.bmp"},
        {"D:\\Frames\\", 0, "", "D:\\Frames\\Frame*.jpg"},
    };
    for (const Case& c : cases) {
        prefs.mRecordPath = c.folder;
        prefs.mRecordFileAsBMP = c.bmp;
        EXPECT_EQ(prefs.MakeFrameFileMask(c.text), c.mask) << c.folder << " " << c.text;
    }

    prefs.mRecordPath = "/data/Frames";
    prefs.mRecordFileAsBMP = 0;
    EXPECT_EQ(prefs.MakeFrameFileFormat(), "/data/Frames/Frame%05d.jpg");
    CString name;
    name.Format(prefs.MakeFrameFileFormat().GetString(), 17);
    EXPECT_EQ(name, "/data/Frames/Frame00017.jpg");
}

TEST(FrameFileNames, PercentSignsInFolderOrPrefixStayLiteral)
{
    CWZPreferences prefs;
    prefs.mRecordPath = "/data/100%s";
    prefs.mRecordFilePrefix = "Take%n";
    prefs.mRecordFileAsBMP = 0;
    CString name;
    name.Format(prefs.MakeFrameFileFormat().GetString(), 3);
    EXPECT_EQ(name, "/data/100%s/Take%n00003.jpg");
    // The typed text is four characters long, so the mask ends in a single digit without a star,
    // and the 4 lands there while the typed %d stays text.
    name.Format(prefs.MakeFrameFileMask("12%d").GetString(), 4);
    EXPECT_EQ(name, "/data/100%s/Take%n12%d4.jpg");
}

TEST(FrameFileNames, WithoutRecordFolderNothingIsBuilt)
{
    CWZPreferences prefs;
    prefs.mRecordFilePrefix = "Frame";
    EXPECT_TRUE(prefs.MakeFrameFileFormat().IsEmpty());
    EXPECT_TRUE(prefs.MakeFrameFileMask("0").IsEmpty());
}
