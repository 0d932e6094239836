#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitShapes.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <fstream>

namespace {

// A shape file holding the shapes (number, name) in that order.
void WriteShx(const std::string& path, const std::vector<std::pair<uint16_t, std::string>>& shapes)
{
    std::string out = "shape file 1.0\r\n\x1A";
    out.resize(28, 0);
    out.push_back(static_cast<char>(shapes.size() & 0xFF));
    out.push_back(static_cast<char>(shapes.size() >> 8));
    std::string data;
    for (const auto& [number, name] : shapes) {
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
    WriteShx(shx, {{1, "BUFFER"}, {2, "SIGNAL"}, {7, "POST"}});
    DwgKitHandle found;
    int16_t number = 0;
    ASSERT_EQ(DwgKitLookupShapeNumber(d, "SIGNAL", &found, &number), 1);
    EXPECT_EQ(found, style.handle);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(DwgKitLookupShapeNumber(d, "MISSING", &found, &number), 0);
    EXPECT_TRUE(found.IsNull());
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, DefaultFindFileSearchesAcadFolders)
{
    std::filesystem::create_directories(dir / "first");
    std::filesystem::create_directories(dir / "second");
    std::ofstream((dir / "second" / "track.shx").string()) << "x";
    std::string acad = (dir / "first").string() + ";" + (dir / "second").string();
    ::setenv("ACAD", acad.c_str(), 1);
    char path[1024];
    DwgKitDefaultFindFile("track.shx", path, sizeof path);
    EXPECT_EQ(std::string(path), (dir / "second" / "track.shx").string());
    DwgKitDefaultFindFile("fonts\\txt.shx", path, sizeof path);
    EXPECT_STREQ(path, "fonts/txt.shx");
    DwgKitDefaultFindFile("nowhere.shx", path, sizeof path);
    EXPECT_STREQ(path, "nowhere.shx");
    ::unsetenv("ACAD");
}
