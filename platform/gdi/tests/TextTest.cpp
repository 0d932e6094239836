/*
 * Checks text measuring, face substitution, decoding, rotation and DrawText layout by drawing on
 * small in-memory surfaces. Most tests compare the bounds of everything that is not white, or a
 * count of black pixels, so they state relations between two drawings instead of exact glyph
 * shapes. Surfaces are filled with white between drawings because those bounds take in whatever
 * ink is left over. Fonts are selected out of their DC before they are deleted, usually by putting
 * the stock font back.
 */
#include "GdiTestUtil.h"

#include "platform/gdi/internal/Text.h"
#include "testsupport/AllocationFailure.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// A negative height asks for the em size, a positive one for the whole cell. The escapement is
// passed as the orientation too, so the glyphs turn together with their line. Antialiasing is off
// because grey edge pixels would escape the counts of pure black.
HFONT makeFont(const char* face, int height, int escapement = 0, int weight = FW_NORMAL)
{
    return CreateFont(height, 0, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, face);
}

TEST(Text, ExtentsAreStableAndGrowWithTheString)
{
    TestSurface s(10, 10);
    HFONT f = makeFont("Arial", -16);
    SelectObject(s.dc, f);
    SIZE a;
    SIZE b;
    SIZE c;
    ASSERT_TRUE(GetTextExtentPoint32(s.dc, "Track", 5, &a));
    ASSERT_TRUE(GetTextExtentPoint32(s.dc, "Track", 5, &b));
    ASSERT_TRUE(GetTextExtentPoint32(s.dc, "Trackside", 9, &c));
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, b.cy);
    EXPECT_GT(c.cx, a.cx);
    // Loose bounds for five letters at a 16 pixel em: they catch a wrong scale without fixing the
    // exact advance widths.
    EXPECT_GT(a.cx, 20);
    EXPECT_LT(a.cx, 60);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    EXPECT_EQ(a.cy, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // The em is the cell height without the internal leading, so a requested height of -16 has to
    // come back as exactly 16.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
    // Spacing adds per character.
    SetTextCharacterExtra(s.dc, 2);
    SIZE spaced;
    GetTextExtentPoint32(s.dc, "Track", 5, &spaced);
    // Five characters at 2 extra pixels each make 10: the last character gets its spacing as well.
    EXPECT_EQ(spaced.cx, a.cx + 10);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(Text, FacesFallBackByTheSubstitutionTable)
{
    struct Case {
        const char* asked;
        const char* got;
    };
    // The last case is in no table and carries no family bits, so it shows the default, a
    // sans-serif face.
    for (Case c : {Case{"Arial", "Liberation Sans"}, Case{"MS Sans Serif", "Liberation Sans"},
                   Case{"Tahoma", "Liberation Sans"}, Case{"Times New Roman", "Liberation Serif"},
                   Case{"Courier New", "Liberation Mono"}, Case{"Arial Narrow", "DejaVu Sans Condensed"},
                   Case{"No Such Face 12", "Liberation Sans"}}) {
        LOGFONT lf{};
        // The zeroed LOGFONT and the limit of LF_FACESIZE - 1 together keep the name terminated.
        std::strncpy(lf.lfFaceName, c.asked, LF_FACESIZE - 1);
        EXPECT_EQ(gdi::resolveFace(lf).family, c.got) << c.asked;
    }
    // An unknown face asked for with a roman family falls back to a serif face.
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Nowhere Roman");
    lf.lfPitchAndFamily = FF_ROMAN;
    EXPECT_EQ(gdi::resolveFace(lf).family, "Liberation Serif");
    // Courier is monospaced: all characters measure alike.
    TestSurface s(10, 10);
    HFONT mono = makeFont("Courier New", -20);
    SelectObject(s.dc, mono);
    SIZE i;
    SIZE m;
    // The narrowest and the widest letters; in a proportional face these two strings would differ
    // clearly.
    GetTextExtentPoint32(s.dc, "iiii", 4, &i);
    GetTextExtentPoint32(s.dc, "MMMM", 4, &m);
    EXPECT_EQ(i.cx, m.cx);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(mono);
}

TEST(Text, WidthWeightAndUnderlineChangeTheGlyphs)
{
    TestSurface s(200, 40);
    SetBkMode(s.dc, TRANSPARENT);
    // Selects the font only for the measurement and puts the stock font back, so every font passed
    // in can be deleted at the end.
    auto measure = [&](HFONT f, const char* text) {
        SelectObject(s.dc, f);
        SIZE e;
        GetTextExtentPoint32(s.dc, text, static_cast<int>(std::strlen(text)), &e);
        SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
        return e;
    };
    HFONT normal = makeFont("Arial", -16);
    TEXTMETRIC tm;
    SelectObject(s.dc, normal);
    GetTextMetrics(s.dc, &tm);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    // A width of zero keeps the face's own proportions; twice the average width stretches the
    // glyphs sideways and leaves the height alone.
    HFONT wide = CreateFont(-16, tm.tmAveCharWidth * 2, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const SIZE n = measure(normal, "Easement");
    const SIZE w = measure(wide, "Easement");
    // The average width is a rounded integer, so the stretch is only about twofold. With a normal
    // extent of 64, anything from 120 to 136 passes.
    EXPECT_NEAR(w.cx, 2 * n.cx, n.cx / 8);
    EXPECT_EQ(w.cy, n.cy);
    // Underlined text reaches below the baseline where plain text of the same letters does not.
    HFONT under = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, TRUE, 0, 0, 0, 0, NONANTIALIASED_QUALITY, 0, "Arial");
    SelectObject(s.dc, normal);
    TextOut(s.dc, 5, 5, "mmm", 3);
    const RECT plain = s.BoundsNot(kWhite);
    // Without this wipe the second bounds would include the plain text and could never be smaller
    // than the first.
    s.Fill(kWhite);
    SelectObject(s.dc, under);
    TextOut(s.dc, 5, 5, "mmm", 3);
    const RECT lined = s.BoundsNot(kWhite);
    EXPECT_GT(lined.bottom, plain.bottom);
    // Bold ink covers more pixels.
    s.Fill(kWhite);
    HFONT bold = makeFont("Arial", -16, 0, FW_BOLD);
    SelectObject(s.dc, normal);
    TextOut(s.dc, 5, 5, "Wood", 4);
    const int thin = s.Count(RGB(0, 0, 0));
    s.Fill(kWhite);
    SelectObject(s.dc, bold);
    TextOut(s.dc, 5, 5, "Wood", 4);
    // Bold has to add more than a quarter: 100 thin pixels require at least 126 bold ones.
    EXPECT_GT(s.Count(RGB(0, 0, 0)), thin * 5 / 4);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    for (HFONT f : {normal, wide, under, bold})
        DeleteObject(f);
}

TEST(Text, InvalidUtf8IsReadAsWindows1252)
{
    // Three bytes give two characters, since C3 A9 is the UTF-8 form of U+00E9.
    const std::vector<char32_t> good = gdi::decodeText("a\xC3\xA9", 3);
    EXPECT_EQ(good, (std::vector<char32_t>{U'a', U'\u00E9'}));
    // E9 would open a three-byte sequence, but the letter t cannot continue one. Read as
    // Windows-1252, the bytes 80 and 93 become the euro sign and the left double quote, not
    // control characters.
    const std::vector<char32_t> bad = gdi::decodeText("\xE9t\x80\x93", 4);
    EXPECT_EQ(bad, (std::vector<char32_t>{U'\u00E9', U't', U'\u20AC', U'\u201C'}));
    // Truncated and overlong sequences fall back byte by byte.
    EXPECT_EQ(gdi::decodeText("\xE2\x82", 2), (std::vector<char32_t>{U'\u00E2', U'\u201A'}));
    // C0 AF is an overlong spelling of the slash; a lax decoder would return one slash here in
    // place of two characters.
    EXPECT_EQ(gdi::decodeText("\xC0\xAF", 2), (std::vector<char32_t>{U'\u00C0', U'\u00AF'}));

    // Both spellings of the same text draw the same pixels.
    TestSurface a(60, 30);
    TestSurface b(60, 30);
    HFONT f = makeFont("Arial", -20);
    SelectObject(a.dc, f);
    SelectObject(b.dc, f);
    TextOut(a.dc, 2, 2, "\xE9t\xE9", 3);
    // The count is in bytes, not characters: three letters take five bytes in UTF-8 and three in
    // Windows-1252.
    TextOut(b.dc, 2, 2, "\xC3\xA9t\xC3\xA9", 5);
    // Two blank surfaces would also compare equal, so first make sure that there is ink.
    EXPECT_GT(a.Count(RGB(0, 0, 0)), 20);
    EXPECT_EQ(a.Picture(RGB(0, 0, 0)), b.Picture(RGB(0, 0, 0)));
    SelectObject(a.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(b.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(Text, CharWidthsStopAtTheLargestCode)
{
    TestSurface s(10, 10);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    // Starting at -1 shows that both entries were written, as a real width is not negative.
    INT widths[2] = {-1, -1};
    // The range includes its last code, which is the largest unsigned value. A loop running while
    // code <= last would wrap to zero there and never end, writing past the two entries.
    ASSERT_TRUE(GetCharWidth32(s.dc, 0xFFFFFFFEu, 0xFFFFFFFFu, widths));
    EXPECT_GE(widths[0], 0);
    EXPECT_GE(widths[1], 0);
}

TEST(Text, ExtremeSpacingTabStopsAndOriginsDoNotOverflow)
{
    TestSurface s(10, 10);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    SIZE plain;
    ASSERT_TRUE(GetTextExtentPoint32(s.dc, "Wgg", 3, &plain));
    SIZE size;
    // Three characters at either extreme add up to far more than an int holds. Only success is
    // checked, not the resulting extent.
    for (int extra : {INT_MIN, INT_MAX}) {
        SetTextCharacterExtra(s.dc, extra);
        EXPECT_TRUE(GetTextExtentPoint32(s.dc, "Wgg", 3, &size));
        EXPECT_TRUE(TextOut(s.dc, 0, 0, "Wgg", 3));
    }
    SetTextCharacterExtra(s.dc, 0);
    // These distances replace the font's own advances; the first two alone already exceed the
    // range of int when added.
    const INT dx[3] = {INT_MAX, INT_MAX, INT_MIN};
    EXPECT_TRUE(ExtTextOut(s.dc, 0, 0, 0, nullptr, "abc", 3, dx));
    const INT tabs[2] = {INT_MIN, INT_MAX};
    // The results of the tabbed calls are not checked; they are here to run extreme origins and
    // stops through the position arithmetic.
    TabbedTextOut(s.dc, INT_MAX, 0, "a\tb\tc", 5, 2, tabs, INT_MIN);
    // Passing tabs + 1 with a count of one makes INT_MAX the only tab stop.
    TabbedTextOut(s.dc, INT_MIN, 0, "a\tb", 3, 1, tabs + 1, INT_MAX);
    GetTabbedTextExtent(s.dc, "a\tb\tc", 5, 2, tabs);
    // Ordinary text measures as before.
    ASSERT_TRUE(GetTextExtentPoint32(s.dc, "Wgg", 3, &size));
    // The extremes must leave nothing behind in the DC that changes later measurements.
    EXPECT_EQ(size.cx, plain.cx);
}

TEST(Text, AGlyphTallerThanAnyPageTakesNoHugeBitmap)
{
    // The tallest letter, stretched eightfold, was rendered whole into a 60 MB bitmap to draw its corner.
    TestSurface s(40, 40);
    HFONT huge = CreateFont(-30000, 14000, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
    SelectObject(s.dc, huge);
    {
        // The watch lives only in this block, so that creating the surface and the fonts does not
        // count towards the largest allocation.
        const qvx::test::WatchLargestAllocation watch;
        // With the cell starting at -100, the 40 x 40 surface shows only its pixels 100 to 139 in
        // each direction.
        EXPECT_TRUE(TextOut(s.dc, -100, -100, "W", 1));
        // The limit is 32 MB, or 33,554,432 bytes, for any single allocation.
        EXPECT_LE(watch.Largest(), std::size_t{32} << 20);
    }
    HFONT ordinary = makeFont("Arial", -20);
    SelectObject(s.dc, ordinary);
    TextOut(s.dc, 2, 2, "W", 1);
    EXPECT_GT(s.Count(RGB(0, 0, 0)), 20) << "ordinary letters still draw";
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(huge);
    DeleteObject(ordinary);
}

TEST(Text, TextOutHonoursAlignmentAndBackground)
{
    TestSurface s(100, 40);
    HFONT f = makeFont("Arial", -20);
    SelectObject(s.dc, f);
    SetBkMode(s.dc, TRANSPARENT);
    TextOut(s.dc, 10, 5, "Hx", 2);
    const RECT left = s.BoundsNot(kWhite);
    s.Fill(kWhite);
    SIZE ext;
    GetTextExtentPoint32(s.dc, "Hx", 2, &ext);
    SetTextAlign(s.dc, TA_RIGHT | TA_TOP);
    // The reference point moves right by the text's extent, so right alignment has to bring the
    // ink back to where left alignment put it.
    TextOut(s.dc, 10 + ext.cx, 5, "Hx", 2);
    const RECT right = s.BoundsNot(kWhite);
    EXPECT_EQ(left.left, right.left);
    EXPECT_EQ(left.top, right.top);
    // Baseline alignment moves the text up by its ascent.
    s.Fill(kWhite);
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);
    SetTextAlign(s.dc, TA_LEFT | TA_BASELINE);
    // The reference point goes down by the ascent to cancel the upward shift, so the ink starts on
    // the same row as before.
    TextOut(s.dc, 10, 5 + tm.tmAscent, "Hx", 2);
    EXPECT_EQ(s.BoundsNot(kWhite).top, left.top);
    // An opaque background fills the whole cell.
    s.Fill(kWhite);
    // Back to the default alignment, since the expected cell below is computed from its top left
    // corner.
    SetTextAlign(s.dc, TA_LEFT | TA_TOP);
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(0, 0, 255));
    TextOut(s.dc, 10, 5, "Hx", 2);
    const RECT cell = s.BoundsNot(kWhite);
    EXPECT_EQ(cell.left, 10);
    EXPECT_EQ(cell.top, 5);
    // The extent measured earlier still holds because the font has not changed. Right and bottom
    // are exclusive, as usual in a RECT.
    EXPECT_EQ(cell.right, 10 + ext.cx);
    EXPECT_EQ(cell.bottom, 5 + ext.cy);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// Every size of a face shares one open face: a size's glyphs come out the same whatever other sizes
// and turns loaded glyphs in between, and after its instance was dropped and made again.
TEST(Text, SizesOfOneFaceDrawAsEachAlone)
{
    TestSurface s(160, 60);
    SetBkMode(s.dc, TRANSPARENT);
    // Each call creates and deletes its own font, so glyphs kept from one call to the next are not
    // tied to a live handle. Antialiasing is on here, which lets the comparison see grey levels as
    // well as shapes.
    const auto draw = [&](int height, int escapement, const char* text) {
        HFONT f = CreateFont(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
        HGDIOBJ old = SelectObject(s.dc, f);
        TextOut(s.dc, 5, 10, text, static_cast<int>(std::strlen(text)));
        SelectObject(s.dc, old);
        DeleteObject(f);
    };
    const auto picture = [&] {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                pixels.push_back(s.At(x, y));
        return pixels;
    };
    // A size whose glyphs load while other sizes and turns load theirs in between.
    draw(-23, 0, "S");
    draw(-37, 0, "Siding 12");
    draw(-9, 450, "Siding 12");
    s.Fill(kWhite);
    draw(-23, 0, "Siding 12");
    const std::vector<COLORREF> interleaved = picture();
    // Two empty pictures would match and prove nothing.
    ASSERT_NE(s.BoundsNot(kWhite).right, 0) << "the text shows";

    // The same size made again after more sizes than the cache keeps, its glyphs loaded alone.
    for (int i = 0; i < 1100; ++i)
        draw(-(10 + i % 300), 10 * (i / 300), "Si");
    // The 1,100 fonts in the loop are all different: i = 13 is height -23 without a turn, i = 313
    // the same height turned by one degree. After i = 13 another 1,086 follow, which should push
    // the plain -23 out of the cache.
    s.Fill(kWhite);
    draw(-23, 0, "Siding 12");
    EXPECT_TRUE(picture() == interleaved) << "glyphs loaded at another size or turn";
}

TEST(Text, RotatedTextRunsAlongItsEscapement)
{
    TestSurface s(120, 120);
    SetBkMode(s.dc, TRANSPARENT);
    HFONT flat = makeFont("Arial", -16);
    SelectObject(s.dc, flat);
    SIZE ext;
    GetTextExtentPoint32(s.dc, "Ruler 1234", 10, &ext);
    TextOut(s.dc, 10, 50, "Ruler 1234", 10);
    const RECT h = s.BoundsNot(kWhite);
    EXPECT_GT(h.right - h.left, h.bottom - h.top);
    // Escapement 900: the same text reads upwards from the reference point.
    s.Fill(kWhite);
    // Escapement counts tenths of a degree counterclockwise, so 900 is a quarter turn.
    HFONT up = makeFont("Arial", -16, 900);
    SelectObject(s.dc, up);
    TextOut(s.dc, 50, 110, "Ruler 1234", 10);
    const RECT v = s.BoundsNot(kWhite);
    EXPECT_GT(v.bottom - v.top, v.right - v.left);
    // A quarter turn swaps width and height; the slack of 3 allows for outlines being rasterized
    // differently once turned.
    EXPECT_NEAR(v.bottom - v.top, h.right - h.left, 3);
    EXPECT_NEAR(v.right - v.left, h.bottom - h.top, 3);
    // The bottom is exclusive, so 111 means that no ink lies below the reference row 110.
    EXPECT_LE(v.bottom, 111);
    EXPECT_GE(v.left, 50); // with top alignment the glyphs lie right of the upward baseline
    // 45 degrees: a box about as wide as high.
    s.Fill(kWhite);
    HFONT diag = makeFont("Arial", -16, 450);
    SelectObject(s.dc, diag);
    TextOut(s.dc, 10, 100, "Ruler 1234", 10);
    const RECT d = s.BoundsNot(kWhite);
    EXPECT_NEAR(d.right - d.left, d.bottom - d.top, 8);
    // A w x h box turned by 45 degrees spans (w + h) * 0.7071 each way: 70 x 18 would span about
    // 62. The ink is smaller than the cell, hence the wide tolerance.
    EXPECT_NEAR(d.right - d.left, (ext.cx + ext.cy) * 0.7071, 10);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(flat);
    DeleteObject(up);
    DeleteObject(diag);
}

TEST(Text, DrawTextLayoutFlags)
{
    TestSurface s(200, 100);
    HFONT f = makeFont("Arial", -14);
    SelectObject(s.dc, f);
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);
    SIZE word;
    GetTextExtentPoint32(s.dc, "File", 4, &word);

    RECT calc{0, 0, 0, 0};
    // DT_CALCRECT draws nothing; it writes the measured size into the rectangle and returns the
    // text height.
    EXPECT_EQ(DrawText(s.dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(calc.right, word.cx); // the prefix marker takes no room
    RECT keep{0, 0, 0, 0};
    DrawText(s.dc, "&File", -1, &keep, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // With DT_NOPREFIX the ampersand is an ordinary character and takes up width.
    EXPECT_GT(keep.right, word.cx);

    // When wrapping, the given width of 80 is the limit for the lines, and the call extends only
    // the bottom to fit them.
    RECT wrap{0, 0, 80, 0};
    DrawText(s.dc, "one two three four five six", -1, &wrap, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(wrap.bottom, 2 * tm.tmHeight);
    EXPECT_LE(wrap.right, 80);

    RECT lines{0, 0, 0, 0};
    DrawText(s.dc, "a\nbb\nccc", -1, &lines, DT_CALCRECT);
    EXPECT_EQ(lines.bottom, 3 * tm.tmHeight);

    // Centred in both directions.
    SetBkMode(s.dc, TRANSPARENT);
    RECT box{0, 0, 200, 100};
    DrawText(s.dc, "File", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT ink = s.BoundsNot(kWhite);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
    // The line's cell is centred, not its ink, so the vertical tolerance is a little larger.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, 4);

    // Right aligned, and cut with an ellipsis inside a narrow box.
    s.Fill(kWhite);
    RECT right{0, 0, 200, 30};
    DrawText(s.dc, "File", -1, &right, DT_RIGHT | DT_SINGLELINE);
    EXPECT_NEAR(s.BoundsNot(kWhite).right, 200, 2);
    s.Fill(kWhite);
    RECT narrow{0, 0, 40, 30};
    // DT_NOCLIP matters here: clipping at the box would hide the excess even if the text had not
    // been shortened.
    DrawText(s.dc, "A long title that does not fit", -1, &narrow, DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_LE(s.BoundsNot(kWhite).right, 41);

    // The mnemonic is underlined below the baseline.
    s.Fill(kWhite);
    RECT menu{0, 0, 200, 30};
    DrawText(s.dc, "&File", -1, &menu, DT_SINGLELINE);
    const RECT withLine = s.BoundsNot(kWhite);
    s.Fill(kWhite);
    // The word has no descenders, so the underline alone accounts for a lower bottom edge in the
    // first drawing.
    DrawText(s.dc, "File", -1, &menu, DT_SINGLELINE);
    EXPECT_GT(withLine.bottom, s.BoundsNot(kWhite).bottom);

    // Tabs expand to tab stops.
    const DWORD tabbed = GetTabbedTextExtent(s.dc, "a\tb", 3, 0, nullptr);
    // Without a stop array the stops lie eight average widths apart. At an average of 6, the b
    // starts at 48, so the low word, the width, is at least that.
    EXPECT_GE(LOWORD(tabbed), 8 * tm.tmAveCharWidth);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(Text, FamiliesIncludeTheSubstitutedFaces)
{
    TestSurface s(2, 2);
    std::vector<std::string> names;
    // The callback captures nothing, which lets it convert to a plain function pointer; the vector
    // reaches it through the LPARAM.
    EnumFontFamilies(
        s.dc, nullptr,
        [](const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM p) {
            EXPECT_EQ(type, TRUETYPE_FONTTYPE);
            reinterpret_cast<std::vector<std::string>*>(p)->push_back(lf->lfFaceName);
            // A non-zero result continues the enumeration; zero would end it after the first
            // family.
            return 1;
        },
        reinterpret_cast<LPARAM>(&names));
    // Arial is listed under its own name although it resolves to Liberation Sans.
    EXPECT_NE(std::find(names.begin(), names.end(), "Arial"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
}

} // namespace
