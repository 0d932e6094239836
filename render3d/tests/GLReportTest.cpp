/*
 * Checks the OpenGL report at two levels. FormatGLReport turns a GLReportData filled in by hand
 * into text without any GL context, so columns, line breaks and the order of the format table can
 * be compared exactly. Writing the file is tested in an offscreen context and goes by a request
 * that lives outside the test: RequestGLReport sets or clears it, and a successful
 * WriteRequestedGLReport clears it.
 */
#include "render3d/GLReport.h"

#include "platform/gl/OffscreenGLContext.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using qvx::view3d::FormatGLReport;
using qvx::view3d::GLReportData;
using qvx::view3d::GLVersionLine;

namespace {

// Blank lines stay as empty strings, while a newline at the very end of the text adds no entry.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

namespace {

// Channels lie as 0xAARRGGBB; blueShift keeps its default, which the expected report shows as 0.
// The 24 colour bits leave out alpha, so a caller can drop alpha through alphaBits and alphaShift
// alone.
PixelFormatDescription Rgba8(int index, std::uint32_t flags, int depth, int stencil)
{
    PixelFormatDescription f;
    f.index = index;
    f.flags = flags;
    f.colourBits = 24;
    f.redBits = f.greenBits = f.blueBits = f.alphaBits = 8;
    f.redShift = 16;
    f.greenShift = 8;
    f.alphaShift = 24;
    f.depthBits = depth;
    f.stencilBits = stencil;
    return f;
}

} // namespace

TEST(GLReportTest, TheChosenFormatTheStringsAndTheTableInTheirColumns)
{
    GLReportData data;
    data.vendor = "Mesa";
    data.renderer = "llvmpipe";
    data.version = "4.5 (Compatibility Profile) Mesa 22.3.6";
    data.extensions = {"GL_ARB_one", "GL_ARB_two", ""};
    data.chosenFormat = 3;
    PixelFormatDescription noAlpha = Rgba8(1, PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT, 0, 0);
    noAlpha.alphaBits = 0;
    noAlpha.alphaShift = 0;
    // Given in the order 3, 1, 2, so the table has to sort by index. The flags of format 3 add up
    // to 0x22d: 0x1 double buffer, 0x4 window, 0x8 bitmap, 0x20 OpenGL and 0x200 swap exchange.
    data.formats = {
        Rgba8(3, PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE, 24, 8),
        noAlpha,
        Rgba8(2, PFD_DRAW_TO_WINDOW, 16, 0),  // no OpenGL: not listed
    };
    const std::vector<std::string> lines = Lines(FormatGLReport(data));
    // In the table 8>16 means 8 bits shifted by 16, a dot marks something the format lacks, such
    // as alpha or depth, and the star marks chosenFormat. The empty extension name must leave no
    // trailing comma.
    const std::vector<std::string> expected = {
        "Format index      3",
        "Flags             0x0000022d  Device driver, no acceleration",
        "Pixel type        RGBA",
        "Color bits        24   (8:8:8)   >>(16:8:0)",
        "Alpha bits        8    >>24",
        "Stencil bits      8  ",
        "Accumulator       0    (0:0:0 A0)",
        "",
        "Z buffer width    24",
        "Aux buffers       0",
        "Visible mask      0",
        "",
        "m_eCurrentDriver  2",
        "m_pVendor         Mesa",
        "m_pRenderer       llvmpipe",
        "m_pVersion        4.5 (Compatibility Profile) Mesa 22.3.6",
        "",
        "GL_ARB_one, GL_ARB_two",
        "",
        "",
        "   1: .  Bitmap     RGBA   .  .  24  8>16  8>8   8>0   .     . .      .  .   0  0  0  0  .  .   sw",
        "*  3: .  Both       RGBA  db  .  24  8>16  8>8   8>0   8>24  . Exch  24  8   0  0  0  0  .  .   dd",
    };
    EXPECT_EQ(lines, expected);
}

TEST(GLReportTest, NamesRunOnWithCommasAndALineNeverPassesColumn80UnlessOneNameDoes)
{
    GLReportData data;
    for (int i = 0; i < 30; ++i)
        data.extensions.push_back("GL_EXT_name_" + std::to_string(i));
    data.extensions.push_back(std::string(95, 'L'));
    data.extensions.push_back("GL_last");
    const std::vector<std::string> lines = Lines(FormatGLReport(data));
    // With no version set, the label line ends in its padding. The names begin two lines further
    // on, past a blank one.
    const auto first = std::find(lines.begin(), lines.end(), "m_pVersion        ") + 2;
    ASSERT_LT(first - lines.begin(), static_cast<long>(lines.size()));
    std::string joined;
    int longLines = 0;
    for (auto line = first; line != lines.end() && !line->empty(); ++line) {
        // The ", " ending a line counts: it stands where the next name's column began.
        if (line->size() > 82) {
            ++longLines;
            EXPECT_EQ(line->substr(0, 95), std::string(95, 'L'));
        }
        // A broken line keeps its ", " at the end, so plain joining gives back the whole list and
        // shows a name lost, doubled or moved.
        joined += *line;
    }
    EXPECT_EQ(longLines, 1);
    std::string expected;
    for (const std::string& name : data.extensions)
        expected += (expected.empty() ? "" : ", ") + name;
    EXPECT_EQ(joined, expected);
    // 30 short names, the one of 95 characters and GL_last make 32; the version was never set.
    EXPECT_EQ(GLVersionLine(data), "OpenGL version 0.0, 32 extensions");
}

TEST(GLReportTest, WrittenOnceForEachRequestAndNeverWithoutAFolder)
{
    COffscreenGLContext context;
    if (!context.Create(4, 4))
        GTEST_SKIP() << context.LastError();
    qvx::test::TempFolder folder;
    std::string error;
    // The request outlives a single call, so it is cleared explicitly rather than taken as unset.
    qvx::view3d::RequestGLReport(false);
    EXPECT_FALSE(qvx::view3d::WriteRequestedGLReport(folder.File(""), error)) << "not asked for";
    EXPECT_FALSE(std::filesystem::exists(folder.File("OpenGL.txt")));

    qvx::view3d::RequestGLReport(true);
    EXPECT_FALSE(qvx::view3d::WriteRequestedGLReport("", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(qvx::view3d::GLReportRequested()) << "a report not written stays asked for";

    ASSERT_TRUE(qvx::view3d::WriteRequestedGLReport(folder.File(""), error)) << error;
    std::ifstream in(folder.File("OpenGL.txt"));
    std::string head;
    std::getline(in, head);
    EXPECT_EQ(head.rfind("Format index      ", 0), 0u) << head;
    EXPECT_FALSE(qvx::view3d::GLReportRequested());
    // Removed so that the last check can tell a second report from this one.
    std::filesystem::remove(folder.File("OpenGL.txt"));
    EXPECT_FALSE(qvx::view3d::WriteRequestedGLReport(folder.File(""), error)) << "one report per request";
    EXPECT_FALSE(std::filesystem::exists(folder.File("OpenGL.txt")));
}
