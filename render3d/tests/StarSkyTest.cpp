// The star catalogue (which file, which stars, their place, size and colour, the order) and the
// night sky the 3D view draws from it.

#include "foundation/BlackBody.h"
#include "foundation/ErrorCodes.h"
#include "foundation/RecordPool.h"
#include "preferences/CWZPreferences.h"
#include "render3d/StarCatalogue.h"
#include "render3d/tests/TestViewWindow.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Replaces the file's old content; the temporary stream closes at the end of the statement, so a
// load right after sees all of it.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The catalogue is one table shared by the whole process. It is freed before and after each test,
// because a load keeps a table that is already filled and would otherwise see another test's
// stars.
class StarCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { FreeStarCatalogue(); }
    void TearDown() override { FreeStarCatalogue(); }
    qvx::test::TempFolder mFolder{"qvx-stars-"};
};

} // namespace

TEST_F(StarCatalogueTest, ReadsTheFirstFileThatOpensAndKeepsStarsUpToTheLimitBrightestFirst)
{
    // A valid star within the limit. That no star of magnitude 1.0 turns up below shows that
    // stars80.csv is taken before this file.
    WriteFile(mFolder / "stars.csv", "1,2,3,1.0,0\n");
    WriteFile(mFolder / "stars80.csv", "RA,Dec,HR,Mag,B-V\n"
                                       "6,0,17,4.0,0.65\n"
                                       "12,-30,18,4.01,0\n"
                                       "18,45,19,-1.5,0\n"
                                       "x,not,a,star,line\n"
                                       "3,4,5\n"
                                       "7,8,9,nan,0\n"
                                       "0,90,20,2.5,1.2\n");
    // The limit itself is included: 4.0 stays and 4.01 is dropped.
    ASSERT_EQ(qvx::LoadStarCatalogue(mFolder.Path().string(), 4.0), 0);
    const std::vector<StarRecord>& stars = StarCatalogue();
    ASSERT_EQ(stars.size(), 3u) << "headers, short lines, non-numbers and stars past the limit are left out";
    // A lower magnitude is a brighter star, so brightest first means rising numbers.
    EXPECT_FLOAT_EQ(stars[0].magnitude, -1.5f);
    EXPECT_FLOAT_EQ(stars[1].magnitude, 2.5f);
    EXPECT_FLOAT_EQ(stars[2].magnitude, 4.0f);
    EXPECT_NEAR(stars[2].rightAscension, 1.5707963, 1e-6) << "six hours is a quarter turn";
    // The brightest star is the line with declination 45 degrees, an eighth of a turn.
    EXPECT_NEAR(stars[0].declination, 0.7853981, 1e-6);
    EXPECT_FLOAT_EQ(stars[1].third, 20.0f);
}

TEST_F(StarCatalogueTest, SizeAndColourFollowMagnitudeAndColourIndex)
{
    const StarRecord bright = qvx::MakeStarRecord(0.0, 0.0, 0.0, 0.0, 0.0);
    // Magnitude 0 is a flux of 1, so the size is the root of 1 / (1 + 1.25), 0.6667. Its
    // brightness, size to the power 1.25 times 1500, would be about 900 and is held at 255.
    EXPECT_NEAR(bright.size, 0.6667, 1e-4);
    EXPECT_EQ(bright.colour, TemperatureToColour(11000.0, 255)) << "index 0 is 11000 K at the brightness cap";
    const StarRecord faint = qvx::MakeStarRecord(0.0, 0.0, 0.0, 5.0, 1.5);
    // Five magnitudes are a factor of 100 in light, hence flux 0.01. The size comes to about 0.088
    // and the brightness to about 72, well under the cap.
    const double flux = 0.01, size = std::sqrt(flux / (std::pow(flux, 0.75) + 1.25));
    EXPECT_NEAR(faint.size, size, 1e-6);
    EXPECT_EQ(faint.colour, TemperatureToColour(3500.0, std::pow(size, 1.25) * 1500.0));
    EXPECT_LT(GetRValue(faint.colour), 255) << "a faint star is dimmer than the cap";
}

TEST_F(StarCatalogueTest, MissingFilesLoadTwiceReloadAndAnUnclosedQuote)
{
    EXPECT_EQ(qvx::LoadStarCatalogue(mFolder.Path().string(), 6.0), qvx::kErrNotFound);
    EXPECT_TRUE(StarCatalogue().empty());

    // The third line opens a quote that never closes, so the fourth is lost too, although it is
    // well formed and the brightest.
    WriteFile(mFolder / "stars75.csv", "1,0,0,1,0\n2,0,0,2,0\n\"3,0,0,3,0\n4,0,0,0.5,0\n");
    ASSERT_EQ(qvx::LoadStarCatalogue(mFolder.Path().string(), 6.0), 0);
    EXPECT_EQ(StarCatalogue().size(), 2u) << "reading stops at the line with an unclosed quote";

    WriteFile(mFolder / "stars75.csv", "1,0,0,1,0\n");
    // The file now holds one star, but a load does not look at it while a table is there; only the
    // reload below replaces the stars. Note that the reload takes the limit first and the folder
    // second.
    ASSERT_EQ(qvx::LoadStarCatalogue(mFolder.Path().string(), 6.0), 0);
    EXPECT_EQ(StarCatalogue().size(), 2u) << "a loaded table is kept";
    ASSERT_EQ(qvx::ReloadStarCatalogue(6.0, mFolder.Path().string()), 0);
    EXPECT_EQ(StarCatalogue().size(), 1u);
}

namespace {

// Pixels clearly lit on the black night background.
int LitPixels(const std::vector<std::uint32_t>& pixels)
{
    int count = 0;
    // The three channels together must pass 120, an average of 40 each, so faint traces are not
    // counted. 0x282828 adds up to exactly 120 and stays out; the top byte is ignored.
    for (std::uint32_t p : pixels)
        count += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 120 ? 1 : 0;
    return count;
}

} // namespace

TEST_F(StarCatalogueTest, TheViewDrawsTheSkyWhileTheDocumentShowsIt)
{
    // Bright stars all around the horizon and up to the zenith, so some are in any view.
    std::string catalogue;
    // 24 hours by 9 declinations, 0 to 80 in tens, make the 216 stars expected below.
    for (int hour = 0; hour < 24; ++hour)
        for (int dec = 0; dec <= 80; dec += 10)
            catalogue += std::to_string(hour) + "," + std::to_string(dec) + ",0,-1,0.3\n";
    WriteFile(mFolder / "stars.csv", catalogue);
    setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "qvx-render3d-stars-registry").c_str(), 1);
    // Declared before the window so that it is destroyed after it, and the view has its
    // preferences for as long as it lives.
    auto prefs = std::make_unique<CWZPreferences>();
    // The view loads its stars from this folder, so the path has to be set before the window
    // opens.
    prefs->mPaintColorPath = CString(mFolder.Path().string().c_str());
    qvx::test::TestViewWindow window;
    CQvxDoc& doc = window.Doc();
    ASSERT_TRUE(doc.OnNewDocument());
    CDocInfo& info = doc.mDocInfo;
    info.mBackground3D = 0x000000;
    // The eye is just above the ground and looks along x, rising 0.5 for each 1 forward, about 27
    // degrees, so the view takes in a good part of the sky.
    info.mCameraEye = WZVector3(0.0, 0.0, 0.1);
    info.mCameraTarget = WZVector3(1.0, 0.0, 0.6);
    // Set before Open, because the catalogue is loaded as the view enters 3D.
    info.mBlockBits |= CDocInfo::kStarChartBit;
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsReady());
    EXPECT_EQ(StarCatalogue().size(), 216u) << "entering 3D with the sky on loads the catalogue";
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_GT(LitPixels(view->CapturedPixels()), 12) << "a dozen stars at least, a pixel or more each";

    // A reload of as many stars, all far below the horizon: the sky drawn before must not stay.
    std::string below;
    // Nine declinations again, -85 to -45 in fives, so the count stays 216. A view that only
    // compared the number of stars would go on showing the old sky.
    for (int hour = 0; hour < 24; ++hour)
        for (int dec = -85; dec <= -45; dec += 5)
            below += std::to_string(hour) + "," + std::to_string(dec) + ",0,-1,0.3\n";
    WriteFile(mFolder / "stars.csv", below);
    ASSERT_EQ(qvx::ReloadStarCatalogue(6.0, mFolder.Path().string()), 0);
    ASSERT_EQ(StarCatalogue().size(), 216u);
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(LitPixels(view->CapturedPixels()), 0) << "the sky follows the reloaded stars";
    // Bringing the visible stars back makes the last check mean something: the sky then goes dark
    // because of the flag, not for want of stars.
    WriteFile(mFolder / "stars.csv", catalogue);
    ASSERT_EQ(qvx::ReloadStarCatalogue(6.0, mFolder.Path().string()), 0);
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_GT(LitPixels(view->CapturedPixels()), 12);

    // The cast is needed because ~ works on an int; the other bits of mBlockBits stay as they are.
    info.mBlockBits &= static_cast<BYTE>(~CDocInfo::kStarChartBit);
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(LitPixels(view->CapturedPixels()), 0);
}
