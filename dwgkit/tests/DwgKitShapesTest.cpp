/*
 * Writes small shape files and looks shapes up in them both ways, from number to name and from
 * name to number, then follows shapes through saves made without their shape file. A shape entity
 * holds its style's handle and a shape number, while a DXF file names the shape, so saving and
 * loading have to translate between the two. The file search through the ACAD variable is checked
 * on its own.
 */
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitShapes.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <fstream>

namespace {

// A shape file holding the shapes (number, name) in that order.
void WriteShx(const std::string& path, const std::vector<std::pair<uint16_t, std::string>>& shapes)
{
    std::string out = "shape file 1.0\r\n\x1A";
    // The signature is padded with zeros to 28 bytes; the number of shapes follows, low byte
    // first.
    out.resize(28, 0);
    out.push_back(static_cast<char>(shapes.size() & 0xFF));
    out.push_back(static_cast<char>(shapes.size() >> 8));
    std::string data;
    for (const auto& [number, name] : shapes) {
        // A body is the name, a zero and three bytes of data; the explicit length keeps the
        // literal's final zero. POST gives 4 + 1 + 3 = 8 bytes, so its entry is the number 7 and
        // the size 8. The bodies are gathered apart because all the entries come before the first
        // body.
        std::string body = name + '\0' + std::string("\x01\x02\x00", 3);
        out.push_back(static_cast<char>(number & 0xFF));
        out.push_back(static_cast<char>(number >> 8));
        out.push_back(static_cast<char>(body.size() & 0xFF));
        out.push_back(static_cast<char>(body.size() >> 8));
        data += body;
    }
    std::ofstream(path, std::ios::binary) << out << data;
}

} // namespace

TEST(DwgKitShapeNames, ExtensionRule)
{
    EXPECT_EQ(DwgKitShapeFileName("ltypeshp"), "ltypeshp.shx");
    EXPECT_EQ(DwgKitShapeFileName("signs.SHX"), "signs.SHX");
    EXPECT_EQ(DwgKitShapeFileName("signs.fnt"), "signs.fnt");
}

TEST_F(DwgKitTest, ShapeLookupBothWays)
{
    std::string shx = Path("signs.shx");
    WriteShx(shx, {{1, "BUFFER"}, {2, "SIGNAL"}, {7, "POST"}});
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitShapeFileRecord style;
    DwgKitSetText(style.name, "SIGNS");
    // The font is given without an extension, so the lookup must add .shx to reach signs.shx.
    DwgKitSetText(style.font, Path("signs").c_str());
    style.flags = 1;
    DwgKitNextHandle(d, &style.handle);
    ASSERT_EQ(DwgKitAddShapeFile(d, &style), 1);

    char name[32];
    ASSERT_EQ(DwgKitLookupShapeName(d, style.handle, 7, name, sizeof name), 1);
    EXPECT_STREQ(name, "POST");
    EXPECT_EQ(DwgKitLookupShapeName(d, style.handle, 9, name, sizeof name), 0);
    // A repeated lookup is answered from the cache, even with the file gone.
    std::filesystem::remove(shx);
    ASSERT_EQ(DwgKitLookupShapeName(d, style.handle, 7, name, sizeof name), 1);
    EXPECT_STREQ(name, "POST");
    // The file is put back so that the lookup by name has one to read.
    WriteShx(shx, {{1, "BUFFER"}, {2, "SIGNAL"}, {7, "POST"}});
    DwgKitHandle found;
    int16_t number = 0;
    ASSERT_EQ(DwgKitLookupShapeNumber(d, "SIGNAL", &found, &number), 1);
    EXPECT_EQ(found, style.handle);
    EXPECT_EQ(number, 2);
    // A failed lookup must clear the handle, which still holds the style found just before.
    EXPECT_EQ(DwgKitLookupShapeNumber(d, "MISSING", &found, &number), 0);
    EXPECT_TRUE(found.IsNull());
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, DefaultFindFileSearchesAcadFolders)
{
    std::filesystem::create_directories(dir / "first");
    std::filesystem::create_directories(dir / "second");
    // Only the second folder gets the file, so the search has to go on past the first. The content
    // does not matter.
    std::ofstream((dir / "second" / "track.shx").string()) << "x";
    std::string acad = (dir / "first").string() + ";" + (dir / "second").string();
    ::setenv("ACAD", acad.c_str(), 1);
    char path[1024];
    DwgKitDefaultFindFile("track.shx", path, sizeof path);
    EXPECT_EQ(std::string(path), (dir / "second" / "track.shx").string());
    // A file that is not found comes back as the name asked for, with backslashes turned into
    // slashes.
    DwgKitDefaultFindFile("fonts\\txt.shx", path, sizeof path);
    EXPECT_STREQ(path, "fonts/txt.shx");
    DwgKitDefaultFindFile("nowhere.shx", path, sizeof path);
    EXPECT_STREQ(path, "nowhere.shx");
    ::unsetenv("ACAD");
}

namespace {

// The shapes of a drawing: (number, name in a DXF file of it).
std::vector<std::pair<int16_t, std::string>> ShapesOf(DwgKitDrawing* d)
{
    std::vector<std::pair<int16_t, std::string>> out;
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    // Entities that do not unpack or are not shapes are passed over, so the result has the shapes
    // alone, in the order of model space.
    for (DwgKitListNode* n = d->modelSpace->first; n; n = n->next) {
        if (!DwgKitUnpackEntity(n, &c, &data) || c.type != kDwgKitShape)
            continue;
        bool standIn = false;
        EXPECT_FALSE(data.shape.style.IsNull());
        out.emplace_back(data.shape.shapeNumber, DwgKitShapeOutputName(d, data.shape.style, data.shape.shapeNumber, &standIn));
    }
    return out;
}

} // namespace

// Shapes whose shape file is not at hand stay in DXF files: read by name they keep the name, and
// from a DWG file (a number only) they are named by their number, which a read gives back.
TEST_F(DwgKitTest, ShapesWithoutTheirFileKeepTheirNameOrNumber)
{
    const std::string fixture = std::string(DWGKIT_TEST_DIR) + "/data/shape_unknown_font_ac1014.dxf";
    DrawingPtr named(DwgKitLoadDrawing(fixture.c_str(), 1));
    ASSERT_NE(named, nullptr) << DwgKitLastError();
    const auto names = ShapesOf(named.get());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].second, "HOME SIGNAL");
    EXPECT_EQ(names[1].second, "DISTANT");
    // There is no shape file to give the numbers, yet they must differ, or the two names could not
    // be told apart.
    EXPECT_NE(names[0].first, names[1].first);

    const std::string dxf = Path("named.dxf"), dwg = Path("numbered.dwg"), again = Path("numbered.dxf");
    for (int version : {kDwgKitAC1009, kDwgKitAC1014}) {
        ASSERT_EQ(DwgKitSaveDrawing(named.get(), dxf.c_str(), kDwgKitAsciiDxf, version, 0, 6, 1, 1), 1) << DwgKitLastError();
        EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnShapeStandIn), 0u);
        DrawingPtr back(DwgKitLoadDrawing(dxf.c_str(), 1));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(ShapesOf(back.get()), names);
    }

    // This save keeps only the numbers, so the DXF save after the load must make up a name for
    // each of the two shapes and warn once for each.
    ASSERT_EQ(DwgKitSaveDrawing(named.get(), dwg.c_str(), kDwgKitDwg, kDwgKitAC1009, 0, 6, 1, 1), 1) << DwgKitLastError();
    DrawingPtr numbered(DwgKitLoadDrawing(dwg.c_str(), 1));
    ASSERT_NE(numbered, nullptr);
    ASSERT_EQ(DwgKitSaveDrawing(numbered.get(), again.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1);
    EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnShapeStandIn), 2u);
    const std::string text = ReadFileText(again);
    EXPECT_NE(text.find("SHAPE_" + std::to_string(names[0].first)), std::string::npos);
    DrawingPtr read(DwgKitLoadDrawing(again.c_str(), 1));
    ASSERT_NE(read, nullptr);
    const auto numbers = ShapesOf(read.get());
    ASSERT_EQ(numbers.size(), 2u);
    // A number n written as SHAPE_n must be read back as n, although no shape file defines that
    // name.
    EXPECT_EQ(numbers[0].first, names[0].first);
    EXPECT_EQ(numbers[1].first, names[1].first);
}
