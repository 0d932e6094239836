// The start-up picture's choice by weight, its status rectangle and the dark-picture mark.

#include "ui/textures/SplashPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace qvx::ui;

namespace {

// The 32-bit draw that scales to v of 0..96.
std::uint32_t DrawFor(int v)
{
    return static_cast<std::uint32_t>(std::llround(v / 96.0 * 4294967295.0));
}

} // namespace

TEST(SplashPictureTest, DrawsPickPicturesByWeight)
{
    const std::map<int, int> cases = {{0, 0}, {59, 0}, {60, 1}, {62, 1}, {63, 2}, {69, 4}, {85, 9}, {89, 9},
        {90, 10}, {95, 11}, {96, 0}};
    for (const auto& [v, index] : cases)
        EXPECT_EQ(SplashPictureIndex(DrawFor(v)), index) << "v " << v;
    EXPECT_EQ(SplashPictureIndex(0xFFFFFFFFu), 0);

    std::vector<int> counts(kSplashPictures, 0);
    for (int v = 0; v < 96; ++v)
        ++counts[static_cast<size_t>(SplashPictureIndex(DrawFor(v)))];
    EXPECT_EQ(counts[0], 60);
    EXPECT_EQ(counts[9], 5) << "the most frequent photograph";
    EXPECT_EQ(SplashPictureFile(9), std::string("SplashPlan2.jpg"));
    EXPECT_EQ(SplashPictureFile(0), nullptr);
    EXPECT_EQ(SplashPictureFile(12), nullptr);
}

TEST(SplashPictureTest, StatusRectangleIndentsByPicture)
{
    const CRect client(0, 0, 668, 518);
    EXPECT_EQ(SplashStatusRect(client, 0), CRect(32, 454, 568, 510));
    EXPECT_EQ(SplashStatusRect(client, 9), CRect(32, 454, 568, 510));
    EXPECT_EQ(SplashStatusRect(client, 3), CRect(16, 454, 568, 510));
    const CRect tiny = SplashStatusRect(CRect(0, 0, 50, 20), 1);
    EXPECT_LE(tiny.left, tiny.right);
    EXPECT_LE(tiny.top, tiny.bottom);
}

TEST(SplashPictureTest, DarkMarkCountsSamplesAndStaysInsideThePicture)
{
    const int width = 800;
    const int height = 640; // 128,000 samples of four bytes
    std::vector<BYTE> black(static_cast<size_t>(width) * height, 0);
    EXPECT_TRUE(IsDarkPicture(black.data(), black.size(), width, height, true));
    std::vector<BYTE> grey(black.size(), 70); // brightness about 121: dark only for the built-in picture
    EXPECT_FALSE(IsDarkPicture(grey.data(), grey.size(), width, height, true));
    EXPECT_TRUE(IsDarkPicture(grey.data(), grey.size(), width, height, false));
    // Fewer bytes than width x height: only those are read (the sanitizer checks the rest).
    std::vector<BYTE> cut(1001, 0);
    EXPECT_FALSE(IsDarkPicture(cut.data(), cut.size(), width, height, true));
    EXPECT_FALSE(IsDarkPicture(nullptr, 0, width, height, true));
}
