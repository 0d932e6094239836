// The picture progress bar on the headless desktop: its range follows the picture, and the picture's
// middle column meets the bar's end.

#include "ui/textures/CImageProgressCtrl.h"

#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Column x of the test picture: red carries x's low byte, green its high bits.
COLORREF ColumnColour(int x)
{
    // Column 199 gives RGB(199, 40, 200) and column 300 gives RGB(44, 41, 200), so a pixel read
    // back tells which column was drawn there.
    return RGB(x & 0xFF, 40 + (x >> 8), 200);
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 24-bit .bmp file of width x height whose columns have ColumnColour.
void WriteColumnsBmp(const std::string& path, int width, int height)
{
    const int stride = (width * 3 + 3) & ~3;
    std::string file = "BM";
    // The pixel data starts at 54, after a 14-byte file header and a 40-byte picture header.
    PutLittleEndian(file, static_cast<std::uint32_t>(54 + stride * height), 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 54, 4);
    for (std::uint32_t value : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        PutLittleEndian(file, value, 4);
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 24, 2);
    // Zeros in the remaining header fields mean uncompressed pixels without a colour table.
    for (int i = 0; i < 6; ++i)
        PutLittleEndian(file, 0, 4);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ColumnColour(x);
            // Bitmap pixels are stored blue first, the reverse of the order in COLORREF.
            row += {static_cast<char>(GetBValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetRValue(c))};
        }
        row.resize(static_cast<size_t>(stride), '\0');
        file += row;
    }
    std::ofstream(path, std::ios::binary) << file;
}

class ImageProgressCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The desktop has to stand before any window is created, and the host before its child
        // bar. TearDown goes the other way, so no window outlives the desktop.
        desktop.emplace();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &host, 100, SECProgressCtrl::kDefaultStyle));
    }
    void TearDown() override
    {
        bar.DestroyWindow();
        host.DestroyWindow();
        CWnd::DeleteTempMap();
        desktop.reset();
    }
    // Forces a full repaint before reading, so the colour reflects the latest position. x and y
    // are client coordinates of the bar.
    COLORREF PixelAt(int x, int y)
    {
        bar.Invalidate();
        user::PaintAll();
        HDC dc = ::GetDC(bar.GetSafeHwnd());
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(bar.GetSafeHwnd(), dc);
        return colour;
    }

    qvx::test::TempFolder folder;
    std::optional<qvx::test::HeadlessDesktop> desktop;
    CWnd host;
    CImageProgressCtrl bar;
};

} // namespace

// The picture is 400 wide, so its middle column 200 sets the range. That column sits at the bar's
// end, which makes the column at x equal to x + 200 - position: at position 100, x 0 shows column
// 100 and x 99 shows column 199.
TEST_F(ImageProgressCtrlTest, APictureSetsTheRangeAndSlidesWithTheBarsEnd)
{
    const std::string path = folder.File("bar.bmp");
    WriteColumnsBmp(path, 400, 20);
    ASSERT_TRUE(bar.LoadBitmapFile(path.c_str()));
    EXPECT_EQ(bar.GetUpper(), 200u);
    EXPECT_EQ(bar.GetOrigin(), CImageProgressCtrl::kFromFile);

    struct Case {
        int position;
        int x;
        int column;
    };
    for (const Case& c : {Case{200, 0, 0}, Case{200, 150, 150}, Case{100, 0, 100}, Case{100, 99, 199}}) {
        SCOPED_TRACE(std::to_string(c.position) + " at " + std::to_string(c.x));
        bar.SetPos(c.position);
        EXPECT_EQ(PixelAt(c.x, 5), ColumnColour(c.column));
    }
}

// After a failed load the range is the 200-pixel client width, so position 50 fills up to x 50: x
// 10 lies in the bar and x 190 in the background.
TEST_F(ImageProgressCtrlTest, WithoutAPictureTheBarIsFlatAndSpansTheClient)
{
    EXPECT_FALSE(bar.LoadBitmapFile(folder.File("missing.bmp").c_str()));
    bar.UpdateBitmapSize();
    EXPECT_EQ(bar.GetUpper(), 200u);
    bar.SetPos(50);
    EXPECT_EQ(PixelAt(10, 5), CImageProgressCtrl::kBarColour);
    EXPECT_EQ(PixelAt(190, 5), CImageProgressCtrl::kBackgroundColour);
}
