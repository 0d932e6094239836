/*
 * Checks the two kinds of file output: a surface saved as PNG, and a printer DC that writes a PDF.
 * The printer tests follow the required order of document, page, drawing, end of page and end of
 * document, or break it on purpose. Each works in its own temporary folder, so leftover files can
 * be found by looking at the folder's contents.
 */
#include "GdiTestUtil.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Surface.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The folder must be declared before path, because members are initialised in that order and path
// refers to what the folder returns.
struct TempDir {
    qvx::test::TempFolder folder{"qvx-gdi-"};
    const fs::path& path = folder.Path();
};

// Collects what a shell command prints on standard output; error text comes along only if the
// command redirects it. The result is empty when the pipe cannot be opened, and the exit status is
// not reported.
std::string run(const std::string& command)
{
    std::string out;
    // pclose as the deleter closes the pipe on each way out; the smart pointer does not call it
    // for null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get()))
        out += buf.data();
    return out;
}

TEST(Output, SurfaceSavesAsPng)
{
    TempDir dir;
    TestSurface s(7, 5, RGB(10, 200, 30));
    const std::string file = (dir.path / "picture.png").string();
    ASSERT_TRUE(GdiSaveDCPng(s.dc, file.c_str()));
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // The first signature byte is not a letter; the three after it spell the name.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // A file that cannot be written leaves nothing behind and reports failure.
    EXPECT_FALSE(GdiSaveDCPng(s.dc, (dir.path / "missing" / "x.png").string().c_str()));
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
}

TEST(Output, PrinterWritesAPdfPageForEachPage)
{
    TempDir dir;
    const std::string file = (dir.path / "plan.pdf").string();
    CDC dc;
    // Letter paper at 300 dots per inch.
    ASSERT_TRUE(dc.CreatePdfPrinterDC(file.c_str(), 8500, 11000, 300));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 2550);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 3300);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    ASSERT_GT(dc.StartDoc("Layout"), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        // From here on coordinates are thousandths of an inch with y upwards, so positions on the
        // page have a negative y.
        dc.SetMapMode(MM_HIENGLISH);
        CPen pen(PS_DOT, 1, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(500, -500);
        dc.LineTo(8000, -10500);
        // Pen, brush, font and bitmap are locals of the loop body, so each is selected out before
        // its destructor deletes it.
        dc.SelectObject(old);
        CBrush hatch(HS_DIAGCROSS, RGB(0, 128, 0));
        CBrush* oldBrush = dc.SelectObject(&hatch);
        const POINT poly[] = {{1000, -1000}, {3000, -1000}, {2000, -3000}};
        dc.Polygon(poly, 3);
        dc.SelectObject(oldBrush);
        CFont font;
        // Passing the printer DC sizes the font for its resolution and mapping rather than for the
        // screen's.
        font.CreatePointFont(100, "Arial", &dc);
        CFont* oldFont = dc.SelectObject(&font);
        dc.TextOut(1000, -5000, CString("1, 2"));
        dc.SelectObject(oldFont);
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap bm;
        CDC screen;
        screen.Attach(CreateScreenIC());
        bm.CreateCompatibleBitmap(&screen, 4, 4);
        CBitmap* oldBm = mem.SelectObject(&bm);
        mem.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 0));
        // The negative height makes the picture extend down the page from y = -4000.
        dc.BitBlt(4000, -4000, 1000, -1000, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(oldBm);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    ASSERT_TRUE(fs::exists(file));
    // The finished PDF has to be the only entry in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), {}), 1) << "no temporary is left";
    const std::string info = run("/usr/bin/pdfinfo '" + file + "' 2>&1");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The number follows the six characters of the label; stoi skips the blanks between them.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 2) << info;
    // PDF points are 1/72 inch, so 8.5 by 11 inches is 612 by 792.
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
}

TEST(Output, PrinterTransparentBltOfAHugeSourceRectangleDrawsOnlyTheSource)
{
    TempDir dir;
    const std::string file = (dir.path / "key.pdf").string();
    HDC dc = GdiCreatePdfPrinterDC(file.c_str(), 8500, 11000, 300);
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    ASSERT_GT(StartPage(dc), 0);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bm);
    // Only 4 by 4 pixels of the two-billion-wide source rectangle exist. The call must cut the
    // rectangle down to them rather than allocate or walk its full size, and still report success.
    EXPECT_TRUE(TransparentBlt(dc, 0, 0, 100, 100, mem, -1000000, -1000000, 2000000000, 2000000000, RGB(0, 0, 0)));
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(fs::exists(file));
    DeleteDC(dc);
}

TEST(Output, PrinterRefusesBadCallsAndAbortLeavesNoFile)
{
    TempDir dir;
    const std::string file = (dir.path / "none.pdf").string();
    // A page without width is refused before any DC exists.
    EXPECT_EQ(GdiCreatePdfPrinterDC(file.c_str(), 0, 11000, 300), nullptr);
    HDC dc = GdiCreatePdfPrinterDC(file.c_str(), 8500, 11000, 300);
    ASSERT_NE(dc, nullptr);
    EXPECT_LT(StartPage(dc), 0); // no document yet
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    ASSERT_GT(StartPage(dc), 0);
    // The abort comes while a page is still open, so both the unfinished page and the document
    // have to be dropped.
    AbortDoc(dc);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::is_empty(dir.path)) << "no temporary is left";
    DeleteDC(dc);
}

} // namespace
