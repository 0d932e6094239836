// Shape fonts: the built-in fonts, loading SHX files of every kind, the per-drawing list, the ring of
// failed names, finding a character's shape and reading its bytes, and damaged files.
#include "dwgkit/core/DwgKitFonts.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/tests/DwgKitTestSupport.h"
#include "dwgkit/tests/ShxFileBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Vector codes: length in the high nibble, direction in the low one (0 east, 4 north ...).
constexpr uint8_t kUp = 2, kDown = 1;

// Shape 0 carries the font's measures: 18 above the base line and 5 below, which the loading test
// reads back. The glyphs differ so that a wrong lookup shows: 'A' is 0x24 0x20 0x2C, two up, two
// right, two down, while 'B' goes four up and three right.
std::vector<ShxTestShape> SmallShapes()
{
    return {
        {0, "test font", {18, 5, 0}},
        {'?', "", {kUp, 0x14, kDown, 0x30}},
        {'A', "", {0x24, 0x20, 0x2C}},
        {'B', "", {0x44, 0x30, 0x4C}},
    };
}

std::string gFolder;
int gFindCalls = 0;
int gMissingCalls = 0;
std::string gMissingName;
long gMissingUser = 0;

// Answers 1 without looking at the disk, so a missing file fails when it is opened and not in the
// search. The call count lets tests prove that a request was answered without any search.
int FindInFolder(const char* name, char* pathOut, long)
{
    ++gFindCalls;
    DwgKitCopyText(pathOut, 1024, (gFolder + "/" + name).c_str());
    return 1;
}

// Keeps the name and user value of the latest call, for comparison with what the test asked for
// and with the 77 set in SetUp.
void NoteMissing(const char* name, long user)
{
    ++gMissingCalls;
    gMissingName = name;
    gMissingUser = user;
}

// The bytes of the shape a font is positioned on, up to and including its closing zero.
std::vector<uint8_t> ShapeBytes(DwgKitFont* font)
{
    // The font must have been positioned by DwgKitFindShape or DwgKitSeekShapeData, and reading
    // moves it on. An unnamed 'A' gives 00 24 20 2C 00. Zeros are counted without decoding, so a
    // zero operand inside the codes would end the list early; the cap of 4096 bounds a shape that
    // has no zeros.
    std::vector<uint8_t> bytes;
    int zeros = 0;
    // The name's zero, then the codes' closing zero.
    while (zeros < 2 && bytes.size() < 4096) {
        uint8_t b = DwgKitReadShapeByte(font);
        bytes.push_back(b);
        zeros += b == 0;
    }
    return bytes;
}

class DwgKitFonts : public DwgKitTest {
protected:
    // The base fixture comes first because its folder is what the find hook serves. The hooks are
    // set without a drawing and so outlast one test, which is why TearDown takes them out again.
    void SetUp() override
    {
        DwgKitTest::SetUp();
        gFolder = dir.string();
        gFindCalls = gMissingCalls = 0;
        DwgKitSetFindFileHook(FindInFolder);
        DwgKitSetMissingFontHook(NoteMissing);
        drawing.reset(DwgKitNewDrawing(nullptr));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // drawing without checking it.
        ASSERT_NE(drawing, nullptr);
        DwgKitSetDrawingUserValue(drawing.get(), 77);
    }
    void TearDown() override
    {
        // The drawing goes first, while the hooks and the base fixture are still in place.
        drawing.reset();
        DwgKitSetFindFileHook(nullptr);
        DwgKitSetMissingFontHook(nullptr);
        DwgKitTest::TearDown();
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) { ShxWriteFile(Path(name), bytes); }

    DrawingPtr drawing;
    // Handed to each load as the answer for failure. Tests compare its address with the result, so
    // its contents don't matter.
    DwgKitFont fallback;
};

// Walks every shape of a built-in font as a plotter would: codes must be known, the pen must stay
// inside the font's height and every character must end on the base line one advance further on.
TEST_F(DwgKitFonts, BuiltinFontsHoldDrawableStrokeShapes)
{
    struct Case {
        DwgKitFont* font;
        const char* name;
        size_t shapes;
    } cases[] = {{DwgKitBuiltinSimplex(), "SIMPLEX.SHX", 100}, {DwgKitBuiltinGdt(), "GDT.SHX", 103}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.font, nullptr);
        EXPECT_EQ(c.font->name, c.name);
        EXPECT_TRUE(c.font->builtin);
        EXPECT_EQ(c.font->kind, kDwgKitFontShape11);
        EXPECT_EQ(c.font->above, 21);
        EXPECT_EQ(c.font->below, 6);
        EXPECT_EQ(c.font->lastNumber, 258);
        ASSERT_EQ(c.font->index.size(), c.shapes);
        for (const DwgKitFontIndexEntry& e : c.font->index) {
            // Code 0 is the font's description and code 10 the line feed, which moves to another
            // line; neither ends at (20, 0) as the characters below must.
            if (e.code == 0 || e.code == 10)
                continue;
            SCOPED_TRACE(e.code);
            ASSERT_EQ(DwgKitFindShape(drawing.get(), c.font, e.code, 0), c.font);
            ASSERT_EQ(DwgKitReadShapeByte(c.font), 0) << "an unnamed shape";
            int x = 0, y = 0;
            // A shape without its closing zero would keep the loop running, so 200 codes is the
            // limit. An offset code counts as one step although it takes three bytes.
            for (int steps = 0;; ++steps) {
                ASSERT_LT(steps, 200);
                uint8_t code = DwgKitReadShapeByte(c.font);
                if (code == 0)
                    break;
                if (code == kUp || code == kDown)
                    continue;
                // Code 8 is followed by a signed x and a signed y byte: 0xFA means -6. Both are
                // read here, so a zero offset is not taken for the end of the shape.
                if (code == 8) {
                    x += static_cast<int8_t>(DwgKitReadShapeByte(c.font));
                    y += static_cast<int8_t>(DwgKitReadShapeByte(c.font));
                } else {
                    // Below 0x10 the length nibble is zero and the byte is a special code. Only 0,
                    // 1, 2 and 8 are handled above, so any other one fails the test here.
                    ASSERT_GE(code, 0x10);
                    // Indexed by the low nibble, counter-clockwise from east in steps of 22.5
                    // degrees. 0x2C has length 2 and direction 12, south, and moves the pen by (0,
                    // -2). The odd entries are placeholders of zero, which is why odd directions
                    // are refused before the tables are used.
                    static const int dx[16] = {1, 0, 1, 0, 0, 0, -1, 0, -1, 0, -1, 0, 0, 0, 1, 0};
                    static const int dy[16] = {0, 0, 1, 0, 1, 0, 1, 0, 0, 0, -1, 0, -1, 0, -1, 0};
                    ASSERT_EQ(code & 1, 0) << "only the eight main directions";
                    x += dx[code & 15] * (code >> 4);
                    y += dy[code & 15] * (code >> 4);
                }
                // Checked after each move, with the pen up or down. The moves are straight, so end
                // points inside the limits keep the whole line inside. The limits are the font's
                // above of 21 and below of 6.
                EXPECT_GE(y, -6);
                EXPECT_LE(y, 21);
            }
            EXPECT_EQ(x, 20);
            EXPECT_EQ(y, 0);
        }
    }
    // Upper case is shared, lower case differs: the tolerance symbols.
    auto shapeOf = [&](DwgKitFont* font, uint16_t code) {
        DwgKitFindShape(drawing.get(), font, code, 0);
        return ShapeBytes(font);
    };
    // Each call positions its font and copies the bytes at once, so the two results don't depend
    // on each other's reading position.
    EXPECT_EQ(shapeOf(DwgKitBuiltinSimplex(), 'A'), shapeOf(DwgKitBuiltinGdt(), 'A'));
    EXPECT_NE(shapeOf(DwgKitBuiltinSimplex(), 'b'), shapeOf(DwgKitBuiltinGdt(), 'b'));
}

TEST_F(DwgKitFonts, GdtIsBuiltInAndNeverOpensAFile)
{
    for (const char* name : {"gdt", "GDT.SHX", "Gdt.Shx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DwgKitLoadShapeFile(drawing.get(), name, kDwgKitFontShape11, &fallback), DwgKitBuiltinGdt());
    }
    // The hook was not called, so the names were matched before any path search, whatever their
    // case and with or without the extension.
    EXPECT_EQ(gFindCalls, 0);
}

TEST_F(DwgKitFonts, ExtensionIsAddedAndLettersUpperCased)
{
    // A dot with three letters after it counts as an extension and stays, even when it is not SHX.
    // "plan.v2" has just two characters after its dot and gets .SHX added, and "ab" is shorter
    // than an extension itself.
    const std::pair<const char*, const char*> cases[] = {
        {"romans", "ROMANS.SHX"}, {"romans.shx", "ROMANS.SHX"}, {"txt.SHX", "TXT.SHX"},
        {"font.ttf", "FONT.TTF"}, {"ab", "AB.SHX"},           {"plan.v2", "PLAN.V2.SHX"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DwgKitAddShxExtension(in), out) << in;
}

TEST_F(DwgKitFonts, EveryKindLoadsWithItsDescriptionAndShapes)
{
    std::vector<ShxTestShape> shapes = SmallShapes();
    // The description of a big font is laid out differently: 30 is the height, 2 the modes and 25
    // the width, as checked below. 0x8140 is a two-byte character whose lead byte 0x81 lies in the
    // first range, 0x81 to 0x9F.
    std::vector<ShxTestShape> big = {{0, "big", {30, 0, 2, 25}}, {0x8140, "", {0x44}}, {'?', "", {0x14}}};
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        // The kinds the caller accepts, as bits. 0x06 takes both shape kinds, and the signature
        // decides which of them the font gets: 1.0 or 1.1.
        int mask;
        uint8_t kind;
    } cases[] = {
        {"one.shx", ShxShapeFont("Test shapes 1.0\r\n", shapes), 0x06, kDwgKitFontShape10},
        {"eleven.shx", ShxShapeFont("Test shapes 1.1\r\n", shapes), 0x06, kDwgKitFontShape11},
        {"uni.shx", ShxUnicodeFont(shapes), kDwgKitFontUnicode, kDwgKitFontUnicode},
        // A signature longer than 24 bytes ends at its end mark.
        {"long.shx", ShxShapeFont("Test shapes with a long signature 1.1\r\n", shapes), 0x06, kDwgKitFontShape11},
        {"big.shx", ShxBigFont({{0x81, 0x9F}, {0xE0, 0xFC}}, big), kDwgKitFontBig, kDwgKitFontBig},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.bytes);
        DwgKitFont* font = DwgKitLoadShapeFile(drawing.get(), c.file, c.mask, &fallback);
        ASSERT_NE(font, &fallback) << DwgKitLastError();
        EXPECT_EQ(font->kind, c.kind);
        EXPECT_EQ(font->name, DwgKitAddShxExtension(c.file));
        EXPECT_EQ(font->path, Path(c.file));
        EXPECT_FALSE(font->builtin);
        if (c.kind == kDwgKitFontBig) {
            EXPECT_EQ(font->bigHeight, 30);
            EXPECT_EQ(font->bigWidth, 25);
            EXPECT_EQ(font->bigModes, 2);
            EXPECT_EQ(font->rangeCount, 2);
            EXPECT_EQ(font->ranges[1][0], 0xE0);
            ASSERT_EQ(DwgKitFindShape(drawing.get(), font, 0x8140, 0), font);
            EXPECT_EQ(ShapeBytes(font), ShxShapeData(big[1]));
            // Big fonts have no above and below to compare, and they leave before the repeated
            // request too.
            continue;
        }
        EXPECT_EQ(font->above, 18);
        EXPECT_EQ(font->below, 5);
        EXPECT_EQ(font->shapeCount, 4);
        ASSERT_EQ(DwgKitFindShape(drawing.get(), font, 'B', 0), font);
        EXPECT_EQ(ShapeBytes(font), ShxShapeData(shapes[3]));
        // The same request again is answered from the drawing's list.
        int calls = gFindCalls;
        // The same pointer and an unchanged search count show that the font was neither searched
        // for nor loaded again.
        EXPECT_EQ(DwgKitLoadShapeFile(drawing.get(), c.file, c.mask, &fallback), font);
        EXPECT_EQ(gFindCalls, calls);
    }
    // Nine requests were made, five first ones and four repeats, yet the list holds five fonts:
    // repeats add nothing.
    EXPECT_EQ(drawing->fonts.fonts.size(), 5u);
    EXPECT_EQ(DwgKitFindFontByName(drawing.get(), "UNI.SHX")->kind, kDwgKitFontUnicode);
    EXPECT_EQ(DwgKitFindFontByPath(drawing.get(), Path("big.shx").c_str())->kind, kDwgKitFontBig);
    DwgKitFreeFonts(drawing.get());
    EXPECT_TRUE(drawing->fonts.fonts.empty());
}

TEST_F(DwgKitFonts, MissingCharactersAreDrawnAsQuestionMark)
{
    std::vector<ShxTestShape> big = {{'?', "", {0x14}}, {0x8140, "", {0x44}}};
    Write("small.shx", ShxShapeFont("Test shapes 1.1\r\n", SmallShapes()));
    Write("uni.shx", ShxUnicodeFont(SmallShapes()));
    Write("big.shx", ShxBigFont({}, big));
    for (const auto& [file, mask] : {std::pair{"small", 0x06}, {"uni", 0x10}, {"big", 0x08}}) {
        SCOPED_TRACE(file);
        DwgKitFont* font = DwgKitLoadShapeFile(drawing.get(), file, mask, &fallback);
        ASSERT_NE(font, &fallback);
        // The lookup succeeds although the font has no 'Z', so the result alone doesn't tell a
        // caller that a character was replaced.
        ASSERT_EQ(DwgKitFindShape(drawing.get(), font, 'Z', 0), font);
        // The expected bytes are those of the font's own question mark: 00 14 00 for the big font,
        // 00 02 14 01 30 00 for the other two.
        EXPECT_EQ(ShapeBytes(font), ShxShapeData({'?', "", mask == 0x08 ? big[0].codes : SmallShapes()[1].codes}));
    }
    std::vector<ShxTestShape> noQuestion = {{'A', "", {0x14}}};
    Write("bare.shx", ShxShapeFont("Test shapes 1.0\r\n", noQuestion));
    DwgKitFont* bare = DwgKitLoadShapeFile(drawing.get(), "bare", 0x06, &fallback);
    // With neither the character nor a question mark in the font there is nothing to draw, and
    // callers must expect null.
    EXPECT_EQ(DwgKitFindShape(drawing.get(), bare, 'Z', 0), nullptr);
}

TEST_F(DwgKitFonts, UnicodeFontsConvertFromTheDrawingsCodePage)
{
    std::vector<ShxTestShape> shapes = {{'?', "", {0x14}}, {0x20AC, "euro", {0x24}}};
    Write("euro.shx", ShxUnicodeFont(shapes));
    int16_t page = -1;
    ASSERT_TRUE(DwgKitCodePageByName("ANSI_1252", &page));
    // The page has to be in the header before the lookup below, which converts with it.
    drawing->header->DWGCODEPAGE = page;
    DwgKitFont* font = DwgKitLoadShapeFile(drawing.get(), "euro", kDwgKitFontUnicode, &fallback);
    // The last argument asks for conversion. Byte 0x80 is the euro sign in ANSI_1252, so the
    // lookup goes to 0x20AC. With 0 the code is taken as it stands, the font has no 0x80, and the
    // question mark answers.
    ASSERT_EQ(DwgKitFindShape(drawing.get(), font, 0x80, 1), font);
    EXPECT_EQ(ShapeBytes(font), ShxShapeData(shapes[1]));
    ASSERT_EQ(DwgKitFindShape(drawing.get(), font, 0x80, 0), font);
    EXPECT_EQ(ShapeBytes(font), ShxShapeData(shapes[0]));
}

TEST_F(DwgKitFonts, ShapeFontDefiningBothExtendedShapesGetsKindOne)
{
    std::vector<ShxTestShape> shapes = {{'A', "", {0x14}}, {127, "", {0x14}}, {248, "", {0x14}}};
    Write("ext.shx", ShxShapeFont("Test shapes 1.1\r\n", shapes));
    DwgKitFont* font = DwgKitLoadShapeFile(drawing.get(), "ext", 0x06, &fallback);
    ASSERT_NE(font, &fallback);
    // The signature alone would give the 1.1 kind, as it does for the small shapes; having both
    // 127 and 248 changes the kind.
    EXPECT_EQ(font->kind, kDwgKitFontExtendedShapes);
}

TEST_F(DwgKitFonts, ShapesAcrossPageBoundariesReadOnAndPositionsSeekBack)
{
    // A long first shape pushes the second across the first 8,192-byte page.
    std::vector<ShxTestShape> shapes = {{'?', "", std::vector<uint8_t>(8150, 0x14)},
                                        {'A', "", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}}};
    std::vector<uint8_t> bytes = ShxShapeFont("Test shapes 1.1\r\n", shapes);
    Write("long.shx", bytes);
    DwgKitFont* font = DwgKitLoadShapeFile(drawing.get(), "long", 0x06, &fallback);
    ASSERT_EQ(DwgKitFindShape(drawing.get(), font, 'A', 0), font);
    uint32_t start = DwgKitShapeDataPosition(font);
    // The two checks keep the test honest if the layout changes. 'A' takes 12 bytes: the name's
    // zero, ten codes and the closing zero. It must start on the first page and have its last
    // byte, at start + 11, beyond the boundary.
    ASSERT_LT(start, kDwgKitFontPageSize);
    ASSERT_GT(start + 11, kDwgKitFontPageSize);
    EXPECT_EQ(ShapeBytes(font), ShxShapeData(shapes[1]));
    // 'A' is the last shape in the file, so after its closing zero the position equals the file's
    // size.
    EXPECT_EQ(DwgKitShapeDataPosition(font), bytes.size());
    // Reading on gives zeros, so a loop that waits for a closing zero still ends.
    EXPECT_EQ(DwgKitReadShapeByte(font), 0) << "past the end of the file";
    // A position is stored as a page number and an offset within the page. Here that is page 0
    // with start as the offset, while the font has already read on into the next page, so the seek
    // has to bring the earlier page back.
    DwgKitSeekShapeData(font, static_cast<uint16_t>(start / kDwgKitFontPageSize),
                        static_cast<uint16_t>(start % kDwgKitFontPageSize));
    EXPECT_EQ(ShapeBytes(font), ShxShapeData(shapes[1]));
}

TEST_F(DwgKitFonts, FailedNamesAreRememberedInARingOfFive)
{
    DwgKitFont* got = DwgKitLoadShapeFile(drawing.get(), "absent1", 0x06, &fallback);
    EXPECT_EQ(got, &fallback);
    EXPECT_EQ(DwgKitLastError(), 295);
    EXPECT_EQ(gMissingCalls, 1);
    // The hook gets the name as the caller wrote it, without the added extension or upper case.
    EXPECT_EQ(gMissingName, "absent1");
    EXPECT_EQ(gMissingUser, 77);
    // The next request fails at once: no path search, no hook.
    EXPECT_EQ(DwgKitLoadShapeFile(drawing.get(), "ABSENT1.SHX", 0x06, &fallback), &fallback);
    EXPECT_EQ(gFindCalls, 1);
    EXPECT_EQ(gMissingCalls, 1);
    // These are failures two to six. With absent1 already in the ring, absent2 to absent5 fill it,
    // and absent6 takes the place of absent1.
    for (int i = 2; i <= 6; ++i)
        DwgKitLoadShapeFile(drawing.get(), ("absent" + std::to_string(i)).c_str(), 0x06, &fallback);
    EXPECT_FALSE(DwgKitFontFailedBefore(drawing.get(), "absent1")) << "the sixth replaced the oldest";
    for (int i = 2; i <= 6; ++i)
        EXPECT_TRUE(DwgKitFontFailedBefore(drawing.get(), ("absent" + std::to_string(i)).c_str())) << i;
    // A failed font that appears later is found once it has left the ring.
    Write("absent1.shx", ShxShapeFont("Test shapes 1.0\r\n", SmallShapes()));
    EXPECT_NE(DwgKitLoadShapeFile(drawing.get(), "absent1", 0x06, &fallback), &fallback);
}

TEST_F(DwgKitFonts, FilesThatAreNoFontOfTheKindAskedForFail)
{
    Write("shape.shx", ShxShapeFont("Test shapes 1.1\r\n", SmallShapes()));
    Write("text.shx", std::vector<uint8_t>(64, 'x'));
    // 21 ranges are refused here, while fonts with none, one or two load in the other tests.
    Write("ranges.shx", ShxBigFont(std::vector<std::pair<uint16_t, uint16_t>>(21, {0x81, 0x9F}), {}));
    // The contents are the same as those of shape.shx and the mask fits them, so it is the
    // extension that gets this file refused.
    Write("font.ttf", ShxShapeFont("Test shapes 1.1\r\n", SmallShapes()));
    const std::pair<const char*, int> cases[] = {
        {"shape", kDwgKitFontBig}, {"text", 0x1E}, {"ranges", kDwgKitFontBig}, {"font.ttf", 0x06}};
    for (const auto& [name, mask] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DwgKitLoadShapeFile(drawing.get(), name, mask, &fallback), &fallback);
        // A file that exists but is refused enters the ring just like a missing one. The four
        // cases fit into its five places, so none pushes out another.
        EXPECT_TRUE(DwgKitFontFailedBefore(drawing.get(), name));
    }
    EXPECT_TRUE(drawing->fonts.fonts.empty());
}

TEST_F(DwgKitFonts, NamesFromDrawingsFindFilesInAnyCase)
{
    Write("romans.shx", ShxShapeFont("Test shapes 1.0\r\n", SmallShapes()));
    DwgKitFont* font = DwgKitLoadShapeFile(drawing.get(), "Romans", 0x06, &fallback);
    ASSERT_NE(font, &fallback);
    // The path keeps the spelling on disk while the name is in upper case, so the two must not be
    // compared with each other.
    EXPECT_EQ(font->path, Path("romans.shx"));
    EXPECT_EQ(font->name, "ROMANS.SHX");
}

// Every cut and thousands of mutations of each kind of file: a font or a refusal, and reads that stay
// inside the font.
TEST_F(DwgKitFonts, CutAndMutatedFilesFailOrLoadSafely)
{
    std::vector<ShxTestShape> big = {{0, "big", {30, 0, 2, 25}}, {0x8140, "", {0x44}}, {'?', "", {0x14}}};
    // Shape and unicode fonts need every byte; a big font's shapes may end early, its index may not.
    const std::vector<uint8_t> shape = ShxShapeFont("Test shapes 1.0\r\n", SmallShapes());
    const std::vector<uint8_t> unicode = ShxUnicodeFont(SmallShapes());
    // The second number is the length below which a cut file must be refused. For the big font it
    // is 58, which includes 4 bytes for its one range and 8 for each of three index entries. A cut
    // at 57 must fail; from 58 on, either result will do.
    const std::pair<std::vector<uint8_t>, size_t> files[] = {
        {shape, shape.size()},
        {unicode, unicode.size()},
        {ShxBigFont({{0x81, 0x9F}}, big), 24 + 6 + 4 + 3 * 8},
    };
    // Reads the image straight from memory with every kind allowed, so neither the drawing's list
    // nor its ring of failed names carries anything over to the next image. It returns whether the
    // font loaded.
    auto exercise = [&](const std::vector<uint8_t>& bytes) {
        DwgKitFont font;
        int step = 0;
        if (!DwgKitReadShxImage(bytes.data(), bytes.size(), 0x1F, &font, &step))
            return false;
        // The codes cover the description, characters that are present in some of the fonts, and
        // the largest 16-bit code. Damage can remove the question mark too, so a null lookup is
        // passed over.
        for (int code : {0, int('A'), int('B'), int('?'), 0x8140, 0xFFFF}) {
            if (!DwgKitFindShape(drawing.get(), &font, static_cast<uint16_t>(code), 1))
                continue;
            // The values are ignored. 64 bytes run past the end of these short shapes, so the
            // reader has to cope with the end of the data as well.
            for (int i = 0; i < 64; ++i)
                DwgKitReadShapeByte(&font);
        }
        return true;
    };
    // With a fixed seed, each run produces the same mutations, so a failure can be repeated.
    std::mt19937 random(29);
    for (const auto& [file, needed] : files) {
        // The whole file has to load first; otherwise the refusals of its cuts would prove
        // nothing.
        ASSERT_TRUE(exercise(file));
        for (size_t n = 0; n < file.size(); ++n) {
            std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
            bool loaded = exercise(cut);
            // For the shape and unicode fonts the needed length is the full size, which n doesn't
            // reach, so each of their cuts must be refused.
            EXPECT_TRUE(n >= needed || !loaded) << n;
        }
        for (int i = 0; i < 3000; ++i) {
            std::vector<uint8_t> bytes = file;
            // One to four bytes are overwritten. A place may be hit twice or get its old value
            // back, so the result may still be a valid font, and the answer is not checked.
            for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            exercise(bytes);
        }
    }
}

} // namespace
