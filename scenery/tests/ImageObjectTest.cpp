/*
 * Checks a picture object from its file name to its pixels: how the name selects a picture type,
 * how the rectangle adapts to a picture's proportion, what records and copies keep, and how the
 * plan shows it. Names alone are enough for the type, page, property and record checks, since
 * those need no file on disk. The drawing tests write real pictures into the temporary folder,
 * under names holding the process id so that parallel runs do not collide, and delete them
 * afterwards. The last test follows a mouse release through recorded program services, so no
 * dialog opens.
 */
#include "scenery/image/WZImage.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/DrawContext.h"
#include "objects/tests/RecordBytes.h"
#include "objects/tests/RecordingProgramServices.h"
#include "objects/tests/WhiteSurface.h"
#include "scenery/image/CWZImagePropertyPage.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/tests/MadeFromState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using qvx::test::RecordArchive;

namespace {

// A picture file of width x height pixels: the upper half red, the lower half blue, removed with the
// object.
struct TwoRowBmp {
    // The file name varies only by process and width, so two of these alive at the same time need
    // different widths; otherwise they share one file and the first destructor removes it for
    // both.
    explicit TwoRowBmp(int width = 2, int height = 2)
    {
        path = (std::filesystem::temp_directory_path() /
                ("qvx-image-" + std::to_string(::getpid()) + "-" + std::to_string(width) + ".bmp"))
                   .string();
        qvx::test::Bytes b;
        // BMP rows are padded to a multiple of four bytes: a width of 2 gives 6 bytes of pixels in
        // a row of 8, a width of 300 gives 900 with no padding.
        const unsigned rowBytes = (static_cast<unsigned>(width) * 3 + 3) & ~3u;
        // The pixels start at 54, after a 14-byte file header and a 40-byte info header, so the 2
        // x 2 picture makes a file of 54 + 2 * 8 = 70 bytes. The Put types set the field widths,
        // so changing one would shift every field after it.
        b.Put<unsigned short>(0x4D42).Put<unsigned>(54 + height * rowBytes).Put<unsigned>(0).Put<unsigned>(54);
        b.Put<unsigned>(40).Put<int>(width).Put<int>(height).Put<unsigned short>(1).Put<unsigned short>(24);
        b.Put<unsigned>(0).Put<unsigned>(height * rowBytes).Put<int>(2835).Put<int>(2835).Put<unsigned>(0).Put<unsigned>(0);
        // Rows bottom-up, blue-green-red.
        for (int y = 0; y < height; ++y) {
            // The first rows written are the lower ones, hence blue for y below height / 2. The
            // colours contain zero bytes, so the append has to pass the length 3 instead of
            // relying on a terminator.
            const char* pixel = y < height / 2 ? "\xFF\x00\x00" : "\x00\x00\xFF";
            for (int x = 0; x < width; ++x)
                b.data.append(pixel, 3);
            b.data.append(rowBytes - width * 3, '\0');
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test opens it.
        std::ofstream(path, std::ios::binary) << b.data;
    }
    ~TwoRowBmp() { std::remove(path.c_str()); }
    std::string path;
};

// An image over the 0.8 m square from (0.1, 0.9) down to (0.9, 0.1). The file need not exist; only
// the name is set here.
WZImage Picture(const CString& file)
{
    WZImage image;
    image.SetFileName(file);
    image.SetUpperLeft(WZVector3(0.1, 0.9, 0.0));
    image.SetLowerRight(WZVector3(0.9, 0.1, 0.0));
    image.mStart.z = image.mEnd.z = 0.0;
    return image;
}

} // namespace

TEST(ImageObject, TheNamesExtensionChoosesThePictureType)
{
    struct Case {
        const char* name;
        int type;
    };
    // Case does not matter, and a dot in a folder name does not disturb the extension. A name
    // without a dot counts as PCX, whereas a dot with nothing after it gives no type.
    for (const Case c : {Case{"photo", WZImage::kPcx}, Case{"site.JPG", WZImage::kJpeg}, Case{"a.b/plan.bmp", WZImage::kBmp},
                         Case{"scan.dib", WZImage::kDib}, Case{"map.tiff", WZImage::kTiff}, Case{"anim.gif", -1},
                         Case{"noext.", -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WZImage::PictureTypeOfName(c.name), c.type);
        WZImage image;
        // Sets JPEG first, so the cases of no type have a known earlier type to keep. The new name
        // is stored even when SetFileName returns false.
        image.SetFileName("old.jpg");
        EXPECT_EQ(image.SetFileName(c.name), c.type >= 0);
        EXPECT_EQ(image.GetPictureType(), c.type >= 0 ? c.type : WZImage::kJpeg) << "no type keeps the one before";
        EXPECT_EQ(image.GetFileName(), c.name);
    }
}

TEST(ImageObject, KeepingTheAspectMovesTheLowerOrRightEdge)
{
    WZImage image;
    image.SetUpperLeft(WZVector3(0.0, 10.0, 0.0));
    image.SetLowerRight(WZVector3(10.0, 0.0, 0.0));
    // The width of 10 stays and the height becomes 10 * 300 / 400 = 7.5, measured down from the
    // upper edge at 10, which puts the lower edge at 2.5.
    ASSERT_TRUE(image.FitToPicture(400, 300));
    EXPECT_DOUBLE_EQ(image.mEnd.x, 10.0);
    EXPECT_DOUBLE_EQ(image.mEnd.y, 2.5) << "10 x 7.5 m";
    EXPECT_DOUBLE_EQ(image.mLowerLeft.y, 2.5);
    // The rectangle is now 10 : 7.5 = 1.3333 and the picture 1.3367. The gap of 0.0033 is under 2
    // / 401, about 0.0050, so rounding to whole pixels does not make the rectangle creep.
    EXPECT_FALSE(image.FitToPicture(401, 300)) << "within 2 / width of the picture's proportion";
    // For an upright picture the height of 7.5 stays and the right edge moves in to 5.625. A
    // picture without width is then refused.
    ASSERT_TRUE(image.FitToPicture(300, 400));
    EXPECT_DOUBLE_EQ(image.mEnd.x, 7.5 * 0.75);
    EXPECT_FALSE(image.FitToPicture(0, 300));
}

TEST(ImageObject, RecordsKeepNameTypeAndAspectAndCopiesLoadTheirOwnPicture)
{
    qvx::test::RegisterSceneryKindsForTests();
    WZImage image = Picture("C:\\plans\\site.pcx");
    image.SetKeepAspect(false);
    RecordArchive archive;
    WZImage read;
    size_t unread = 1;
    ASSERT_EQ(archive.Load(archive.Store(image), read, qvx::kCurrentFileVersion, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_TRUE(qvx::fields::Equal(WZImage::Fields(), read, image, true));
    EXPECT_DOUBLE_EQ(read.mUpperRight.x, 0.9);

    ByteBuffer buffer;
    ASSERT_TRUE(image.WriteState(buffer, 0, 0));
    const std::unique_ptr<WZObject> owned = qvx::test::MadeFromState(buffer);
    ASSERT_NE(owned, nullptr);
    auto* copy = dynamic_cast<WZImage*>(owned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFileName(), "C:\\plans\\site.pcx");
    EXPECT_EQ(copy->GetPictureType(), WZImage::kPcx);
    EXPECT_FALSE(copy->GetKeepAspect());
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    // The cuts go from an empty range up to one byte short, so some of them end inside the stored
    // file name.
    for (const BYTE* cut = begin + 12; cut < end; ++cut) {
        WZImage target;
        EXPECT_EQ(target.ReadState(begin + 12, cut), nullptr);
    }

    TwoRowBmp bmp;
    WZImage loaded = Picture(bmp.path.c_str());
    ASSERT_NE(loaded.LoadPicture(), nullptr);
    WZImage duplicate(loaded);
    EXPECT_EQ(duplicate.GetFileName(), loaded.GetFileName());
    ASSERT_NE(duplicate.LoadPicture(), nullptr);
    // Repeated calls hand back the picture each object already holds, so different pointers mean
    // different pictures. Sharing one would tie its lifetime to two owners.
    EXPECT_NE(duplicate.LoadPicture(), loaded.LoadPicture()) << "each copy owns its picture";
}

TEST(ImageObject, ThePictureFillsItsRectangleUprightAndAMissingOneShowsACross)
{
    TwoRowBmp bmp;
    CDrawContext view;
    // At 100 pixels a metre the 0.8 m square covers 80 x 80 pixels, so the 2 x 2 picture is
    // enlarged and the 300 x 200 one shrunk.
    view.mZoom = 100.0;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    // Larger than its rectangle, a picture is drawn from a shrunk copy.
    TwoRowBmp large(300, 200);
    for (const std::string& file : {bmp.path, large.path}) {
        SCOPED_TRACE(file);
        WZImage image = Picture(file.c_str());
        // Keeping the aspect would call for a height of 0.8 * 200 / 300 = 0.533 for the large
        // picture, and the lower sample at y = 0.2 would then lie outside it.
        image.SetKeepAspect(false);
        qvx::test::WhiteSurface surface;
        ASSERT_EQ(image.Draw2D(view, &pen, &surface.dc), 1);
        // Both samples sit 0.3 m from the line between red and blue, clear of blending there.
        // Swapped colours would mean the picture is upside down.
        const POINT upper = view.WorldToPlan(WZVector3(0.5, 0.8, 0.0));
        const POINT lower = view.WorldToPlan(WZVector3(0.5, 0.2, 0.0));
        EXPECT_EQ(surface.dc.GetPixel(upper.x, upper.y), RGB(255, 0, 0));
        EXPECT_EQ(surface.dc.GetPixel(lower.x, lower.y), RGB(0, 0, 255));
    }
    WZImage missing = Picture((bmp.path + ".gone.bmp").c_str());
    qvx::test::WhiteSurface surface;
    ASSERT_EQ(missing.Draw2D(view, &pen, &surface.dc), 1);
    EXPECT_EQ(missing.LoadPicture(), nullptr);
    const POINT centre = view.WorldToPlan(WZVector3(0.5, 0.5, 0.0));
    EXPECT_TRUE(surface.Dark(centre.x, centre.y)) << "the diagonals cross at the centre";
    // Twenty pixels straight above or below the centre, the diagonals are 20 pixels off to either
    // side, so the surface is still white.
    EXPECT_FALSE(surface.Dark(centre.x, centre.y + 20));

    // A missing file is not looked for at every repaint: one that turns up is read once the name
    // is given again. A folder of the name is no picture.
    const std::string later = bmp.path + ".gone.bmp";
    std::filesystem::copy_file(bmp.path, later);
    EXPECT_EQ(missing.LoadPicture(), nullptr);
    missing.SetFileName(later.c_str());
    EXPECT_NE(missing.LoadPicture(), nullptr);
    // The file has to go before a folder can take its name.
    std::remove(later.c_str());
    std::filesystem::create_directory(later);
    missing.SetFileName(later.c_str());
    EXPECT_EQ(missing.LoadPicture(), nullptr);
    std::filesystem::remove(later);
}

TEST(ImageObject, ThePageKeepsTheTypeForANameOfNoPictureType)
{
    WZImage image = Picture("site.jpg");
    // The page stores the name and the aspect switch whatever the extension; only the type depends
    // on the name being recognised.
    ApplyImagePage(image, "anim.gif", false);
    EXPECT_EQ(image.GetFileName(), "anim.gif");
    EXPECT_EQ(image.GetPictureType(), WZImage::kJpeg);
    EXPECT_FALSE(image.GetKeepAspect());
    ApplyImagePage(image, "scan.tif", true);
    EXPECT_EQ(image.GetPictureType(), WZImage::kTiff);
    EXPECT_TRUE(image.GetKeepAspect());
}

TEST(ImageObject, DataBarRowsShowTheRectangleAndTypedValuesChangeIt)
{
    CDocInfo doc;
    WZImage image(&doc);
    image.SetFileName("site.jpg");
    image.SetUpperLeft(WZVector3(1.0, 3.0, 0.0));
    image.SetLowerRight(WZVector3(3.0, 2.0, 0.0));
    CString caption, value;
    int kind = 0;
    BOOL readOnly = FALSE;
    // A return of 0 means the row was filled in. Row 0 holds the file name and row 2 the width,
    // here 3.0 - 1.0 = 2.0 in the document's length format.
    ASSERT_EQ(image.FillPropertyGrid(0, caption, value, kind, readOnly), 0);
    EXPECT_EQ(value, "site.jpg");
    ASSERT_EQ(image.FillPropertyGrid(2, caption, value, kind, readOnly), 0);
    EXPECT_EQ(value, doc.FormatLength(2.0));

    // A width typed scales the rectangle about its start; a name typed keeps the picture type.
    double typed = 0.0;
    // The expected width is what the formatted text parses back to, since formatting may round the
    // 4.0.
    ASSERT_TRUE(doc.ParseLength(doc.FormatLength(4.0), typed));
    ASSERT_EQ(image.ApplyPropertyEdit(2, doc.FormatLength(4.0)), 1);
    EXPECT_NEAR(image.mEnd.x, 1.0 + typed, 1e-9);
    // The rectangle was 2 wide and 1 high, so its height stays half the width: a width of 4 gives
    // a height of 2, with the start corner unmoved.
    EXPECT_NEAR(image.mStart.y - image.mEnd.y, typed / 2.0, 1e-9);
    EXPECT_NEAR(image.mLowerLeft.y, image.mEnd.y, 1e-12);
    ASSERT_EQ(image.ApplyPropertyEdit(0, "anim.gif"), 1);
    EXPECT_EQ(image.GetFileName(), "anim.gif");
    EXPECT_EQ(image.GetPictureType(), WZImage::kJpeg);
}

// ImageMagick writes each picture format and resizes the picture as the plan should show it.
TEST(ImageObject, PicturesOfEveryFormatMatchAnOutsideResize)
{
    if (std::system("/usr/bin/convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no ImageMagick";
    const std::string base =
        (std::filesystem::temp_directory_path() / ("qvx-oracle-" + std::to_string(::getpid()))).string();
    const std::string source = base + ".png";
    // Red rises to the right and green downwards while blue stays at one half, so a mirrored,
    // flipped or channel-swapped picture differs clearly from the reference.
    ASSERT_EQ(std::system(("/usr/bin/convert -size 64x48 xc: -fx 'i/w' -channel G -fx 'j/h' -channel B -fx 0.5 "
                           "+channel -depth 8 " + source).c_str()), 0);
    CDrawContext view;
    view.mZoom = 100.0;
    struct Format {
        const char* extension;
        const char* type;
    };
    // PCX as 256 colours: the reader takes paletted PCX files.
    for (const Format f : {Format{"bmp", "TrueColor"}, Format{"jpg", "TrueColor"}, Format{"pcx", "Palette"},
                           Format{"tif", "TrueColor"}}) {
        SCOPED_TRACE(f.extension);
        const std::string extension = f.extension;
        const std::string picture = base + "." + extension, reference = base + "-" + extension + ".ppm";
        ASSERT_EQ(std::system(("/usr/bin/convert " + source + " -type " + f.type + " -depth 8 " + picture).c_str()), 0);
        // The reference is resized from the written picture, not from the PNG, so losses from JPEG
        // or the palette are in both sides of the comparison. The exclamation mark forces exactly
        // 80 x 60.
        ASSERT_EQ(std::system(("/usr/bin/convert " + picture + " -filter point -resize 80x60! -depth 8 " + reference).c_str()), 0);
        std::ifstream in(reference, std::ios::binary);
        std::string magic;
        int width = 0, height = 0, max = 0;
        in >> magic >> width >> height >> max;
        // One whitespace byte separates the PPM header from the pixels; left unread, it would
        // shift every channel by one.
        in.get();
        std::string pixels(static_cast<std::size_t>(width) * height * 3, '\0');
        in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
        ASSERT_TRUE(magic == "P6" && width == 80 && height == 60 && max == 255 && in);

        WZImage image;
        image.SetFileName(picture.c_str());
        image.SetKeepAspect(false);
        // The rectangle of 0.8 by 0.6 m gives 80 x 60 pixels at zoom 100, matching the reference
        // one to one. It begins at column 10 and fills rows 10 to 69.
        image.SetUpperLeft(WZVector3(0.1, 0.7, 0.0));
        image.SetLowerRight(WZVector3(0.9, 0.1, 0.0));
        qvx::test::WhiteSurface surface;
        ASSERT_EQ(image.Draw2D(view, nullptr, &surface.dc), 1);
        // The surface's rows run up the plan: the picture's top row is at the upper edge, row 69.
        double sum = 0.0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                const COLORREF drawn = surface.dc.GetPixel(10 + x, 69 - y);
                // Read as unsigned, because a plain char may be signed and would turn values above
                // 127 negative.
                const auto* want = reinterpret_cast<const unsigned char*>(pixels.data()) + (y * 80 + x) * 3;
                const int d[3] = {GetRValue(drawn) - want[0], GetGValue(drawn) - want[1], GetBValue(drawn) - want[2]};
                sum += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            }
        }
        // The root mean square over 80 * 60 * 3 channel values, as a share of 255. The limit of
        // 0.05 allows about 12.75 levels, enough for small rounding differences but not for a
        // wrong orientation.
        EXPECT_LT(std::sqrt(sum / (80.0 * 60.0 * 3.0)) / 255.0, 0.05);
        std::remove(picture.c_str());
        std::remove(reference.c_str());
    }
    std::remove(source.c_str());
}

// Released, a rectangle asks for its file once the button is up; a band 0.0005 m wide is given up
// without a dialog.
TEST(ImageObject, ARectangleAsksForItsFileAfterTheReleaseAndABandIsGivenUp)
{
    CDocInfo doc;
    qvx::test::RecordingProgramServices services;
    doc.SetServices(&services);
    CDrawContext view;
    for (const double width : {0.0005, 2.0}) {
        SCOPED_TRACE(width);
        // Each pass must count only its own messages.
        services.posted.clear();
        WZImage image(&doc);
        image.mStart = WZVector3(1.0, 3.0, 0.0);
        image.mEnd = WZVector3(1.0 + width, 1.0, 0.0);
        // The request for a file is posted through the document's services, so the release handler
        // returns before a dialog could run. Both rectangles are 2 m high, so only the width
        // decides whether one is posted.
        image.OnPlanRelease(view, 0, nullptr, 0, 0, 0);
        if (width < WZImage::kSmallest) {
            EXPECT_TRUE(services.posted.empty());
            continue;
        }
        ASSERT_EQ(services.posted.size(), 1u);
        EXPECT_EQ(services.posted[0].message, WZImage::kMsgChooseFile);
        EXPECT_EQ(image.mStart.y, 3.0) << "the upper left becomes the start";
    }
}
