// Where a recording of numbered frames goes on: past the highest frame of its prefix and picture
// kind already in the folder.
#include "render3d/FrameSeries.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The temporary stream closes at the end of the statement, so the file is on disk when this
// returns.
void Touch(const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << "x"; }

// Pads the number to five digits, so 7 gives "Frame00007.jpg". A name over 63 characters would be
// cut short by snprintf.
std::string FrameName(const char* prefix, int n, const char* extension)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s%05d.%s", prefix, n, extension);
    return name;
}

} // namespace

TEST(FrameSeriesTest, GoesOnPastTheHighestFrameOfItsPrefixAndKind)
{
    qvx::test::TempFolder folder{"qvx-frames-"};
    // The series is given as folder and prefix in one string, without digits or extension.
    const std::string base = (folder / "Frame").string();
    EXPECT_EQ(qvx::view3d::NextFrameNumber(base, "jpg"), 0) << "no frame yet";
    for (int n = 0; n <= 123; ++n)
        Touch(folder / FrameName("Frame", n, "jpg"));
    EXPECT_EQ(qvx::view3d::NextFrameNumber(base, "jpg"), 124);
    // Neither another kind, another prefix nor a folder named like a frame counts.
    Touch(folder / FrameName("Frame", 900, "bmp"));
    Touch(folder / FrameName("Other", 5000, "jpg"));
    // If the folder counted, the next number would be 100000.
    std::filesystem::create_directory(folder / FrameName("Frame", 99999, "jpg"));
    EXPECT_EQ(qvx::view3d::NextFrameNumber(base, "jpg"), 124);
    // The bmp frame 900 skipped above counts here, as each extension has its own highest number.
    EXPECT_EQ(qvx::view3d::NextFrameNumber(base, "bmp"), 901);
}

TEST(FrameSeriesTest, APrefixWithPatternCharactersIsTakenLiterally)
{
    qvx::test::TempFolder folder{"qvx-frames-"};
    // An asterisk is an ordinary character in a Linux file name. Read as a pattern, "Take*1" would
    // also match Take21 and give 41 instead of 8.
    Touch(folder / FrameName("Take*1", 7, "jpg"));
    Touch(folder / FrameName("Take21", 40, "jpg"));
    EXPECT_EQ(qvx::view3d::NextFrameNumber((folder / "Take*1").string(), "jpg"), 8);
    // As a pattern this would match both files; taken literally it matches none, so numbering
    // starts at 0.
    EXPECT_EQ(qvx::view3d::NextFrameNumber((folder / "Take?1").string(), "jpg"), 0);
}

TEST(FrameSeriesTest, ClearingASeriesDeletesOnlyItsOwnFrameFiles)
{
    qvx::test::TempFolder folder{"qvx-frames-"};
    qvx::test::TempFolder elsewhere{"qvx-frames-kept-"};
    // Only the first two names are five digits plus jpg or bmp. The others differ by a prefix,
    // another extension, no digits, four or six digits, or a second extension.
    for (const char* name : {"00000.jpg", "00001.bmp", "Take00002.jpg", "00003.png", "holiday.jpg", "0001.jpg",
                             "000001.jpg", "00004.jpg.txt"})
        Touch(folder / name);
    Touch(elsewhere / "00009.jpg");
    // The link and the folder below have fitting frame names, so only their file type can spare
    // them.
    std::filesystem::create_symlink(elsewhere / "00009.jpg", folder / "00005.jpg");
    std::filesystem::create_directory(folder / "00006.jpg");
    // An empty prefix: only the five-digit frames go, not every picture of the folder.
    EXPECT_EQ(qvx::view3d::DeleteFrameFiles((folder / "").string()), 2);
    for (const char* kept : {"Take00002.jpg", "00003.png", "holiday.jpg", "0001.jpg", "000001.jpg", "00004.jpg.txt",
                             "00006.jpg"})
        EXPECT_TRUE(std::filesystem::exists(folder / kept)) << kept;
    // is_symlink looks at the link itself, whereas exists would follow it to the target.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "00005.jpg")) << "a link is never followed nor deleted";
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "00009.jpg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "00000.jpg"));

    // Take00002.jpg, spared under the empty prefix, goes once its own prefix is given.
    EXPECT_EQ(qvx::view3d::DeleteFrameFiles((folder / "Take").string()), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "Take00002.jpg"));
    EXPECT_EQ(qvx::view3d::DeleteFrameFiles((folder / "missing" / "Take").string()), 0) << "no folder, nothing to do";
}
