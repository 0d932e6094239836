// The picture base: BMP layout, row packing, load backup, pixel operations and the type table.

#include "ImageTestSupport.h"

#include "uikit/images/SECDib.h"
#include "uikit/images/SECGif.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECTiff.h"

#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/CMemFile.h"
#include "platform/core/MessageBox.h"
#include "testsupport/AllocationFailure.h"

#include <filesystem>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A helper that returns a value cannot use ASSERT, so a failed save is recorded and the bytes come
// back as they are; callers that index into them check the size first.
std::vector<BYTE> Save(SECImage& image)
{
    std::vector<BYTE> out;
    EXPECT_TRUE(image.SaveToMemory(out)) << image.GetLastErrorText();
    return out;
}

TEST(DibLayout, TwentyFourBitThreeByTwoIs78Bytes)
{
    // Three 24-bit pixels take 9 bytes, rounded up to a multiple of 4 gives 12, so the file is 14
    // + 40 + 2 x 12 = 78 bytes and the pixels start at 54.
    SECDib image;
    MakePattern(image, 3, 2, 24);
    const std::vector<BYTE> file = Save(image);
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(dib::GetU32(file.data() + 2), 78u);
    EXPECT_EQ(dib::GetU32(file.data() + 10), 54u);
    EXPECT_EQ(image.PaddedRowBytes(), 12u);
    // Padding bytes of each row are zero.
    EXPECT_EQ(file[54 + 9], 0);
    // Bytes 9 to 11 of the first stored row are padding; checking both ends catches a writer that
    // leaves old memory in them.
    EXPECT_EQ(file[54 + 11], 0);
}

// A width of 33 puts one pixel into a fifth byte, so the packed row (5 bytes) and the padded row
// (8 bytes) differ. PackRows and PadRows must undo each other exactly, in place in mBits.
TEST(DibLayout, OneBit33WideRows)
{
    SECDib image;
    MakePattern(image, 33, 3, 1);
    EXPECT_EQ(image.PackedRowBytes(), 5u);
    EXPECT_EQ(image.PaddedRowBytes(), 8u);
    // The skip is 4, not the 8 - 5 = 3 padding bytes of a row, so the two numbers must not be used
    // for each other.
    EXPECT_EQ(dib::EndOfRowSkip(33, 1), 4u);
    const std::vector<BYTE> padded(image.mBits.begin(), image.mBits.begin() + 24);
    ASSERT_TRUE(image.PackRows());
    // Once packed, row 1 starts at byte 5 instead of byte 8, so its first byte must have moved
    // there.
    EXPECT_EQ(image.mBits[5], padded[8]);
    ASSERT_TRUE(image.PadRows());
    EXPECT_EQ(std::vector<BYTE>(image.mBits.begin(), image.mBits.begin() + 24), padded);
    const std::vector<BYTE> file = Save(image);
    // File header, info header, two 4-byte colour entries and three 8-byte rows make 86 bytes.
    EXPECT_EQ(file.size(), 14u + 40 + 8 + 24);
    EXPECT_EQ(dib::GetU32(file.data() + 2), file.size());
}

// Each way of failing runs on one object that already holds a picture. The size, header and pixels
// are compared at the end, so a loader that touches its members before it knows the file is good
// fails here.
TEST(DibLoad, FailedSecondLoadKeepsTheFirstPicture)
{
    TempDir dir;
    SECDib first;
    MakePattern(first, 9, 4, 8);
    const std::string path = dir.File("a.bmp");
    ASSERT_TRUE(first.SaveToPath(path.c_str()));

    SECDib image;
    ASSERT_TRUE(image.LoadFromPath(path.c_str()));
    // Copies are needed because the comparison has to be with the state before the failed loads,
    // not with the members themselves.
    const std::vector<BYTE> bits = image.mBits;
    const std::vector<BYTE> header = image.mHeader;
    const std::string bad = dir.File("bad.bmp");
    // The signature is right but five bytes cannot hold even the 14-byte file header, so the
    // refusal comes after the file was opened and read.
    WriteBytes(bad, {'B', 'M', 1, 2, 3});
    EXPECT_FALSE(image.LoadFromPath(bad.c_str()));
    EXPECT_FALSE(image.GetLastErrorText().empty());
    EXPECT_FALSE(image.LoadFromPath(dir.File("missing.bmp").c_str()));
    EXPECT_NE(image.GetLastErrorText().find("cannot open"), std::string::npos);
    // Not files: refused at once, never waited on.
    const std::string fifo = dir.File("pipe.bmp");
    // Opening a pipe that has no writer normally blocks, and /dev/zero never reaches an end, so a
    // loader that simply opened and read its path would hang on either one.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& notAFile : {fifo, std::string("/dev/zero")}) {
        EXPECT_FALSE(image.LoadFromPath(notAFile.c_str())) << notAFile;
        EXPECT_NE(image.GetLastErrorText().find("not a regular file"), std::string::npos) << notAFile;
    }
    EXPECT_EQ(image.mWidth, 9);
    EXPECT_EQ(image.mHeight, 4u);
    EXPECT_EQ(image.mBits, bits);
    EXPECT_EQ(image.mHeader, header);
}

TEST(DibLoad, ShortColourTableTopDownRowsAndTrailingBytes)
{
    // 8-bit, 2 x 2, top-down, a table of 2 entries, 3 trailing bytes.
    std::vector<BYTE> file(54, 0);
    // Fields not set here stay zero, among them the count of used colours, so the loader has to
    // work out the table length from the pixel offset: (62 - 54) / 4 = 2 entries.
    file[0] = 'B';
    file[1] = 'M';
    dib::PutU32(&file[10], 54 + 8);
    dib::PutU32(&file[14], 40);
    dib::PutU32(&file[18], 2);
    // A negative height marks rows stored from the top down; the loaded picture reports the
    // positive value 2.
    dib::PutU32(&file[22], static_cast<DWORD>(-2));
    dib::PutU16(&file[26], 1);
    dib::PutU16(&file[28], 8);
    // Entries are blue, green, red and a zero byte, so ColourTable()[4] below is the blue of entry
    // 1.
    file.insert(file.end(), {10, 20, 30, 0, 40, 50, 60, 0});
    // Two rows of two pixels, each padded to 4 bytes, then the three extra bytes.
    file.insert(file.end(), {0, 1, 0, 0, 1, 1, 0, 0, 7, 7, 7});
    SECDib image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
    // The table is widened to the full 256 entries, so any 8-bit pixel value has an entry; those
    // the file did not give are zero.
    EXPECT_EQ(image.mColours, 256);
    EXPECT_EQ(image.ColourTable()[4], 40);
    EXPECT_EQ(image.ColourTable()[8], 0);
    EXPECT_EQ(image.mHeight, 2u);
    // The file's first row is the top: it becomes the last stored row.
    EXPECT_EQ(image.Row(1)[1], 1);
    EXPECT_EQ(image.Row(0)[0], 1);
    EXPECT_EQ(image.Row(1)[0], 0);
    // The three trailing bytes stay in the buffer: 2 x 4 + 3 = 11. Code that needs the pixel size
    // must compute it from the rows, not take mBits.size().
    EXPECT_EQ(image.mBits.size(), 11u);
}

TEST(DibLoad, RunLengthEncodedRowsAreExpanded)
{
    // RLE8, 4 x 2: row 0 "run of 3 x 5, one 9", row 1 absolute 2 pixels then delta, end.
    std::vector<BYTE> file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    // A full 256-entry table of 1024 bytes lies between the headers and the codes; it is left
    // black because the test looks at indexes, not colours.
    dib::PutU32(&file[10], 54 + 1024);
    dib::PutU32(&file[14], 40);
    dib::PutU32(&file[18], 4);
    dib::PutU32(&file[22], 2);
    dib::PutU16(&file[28], 8);
    dib::PutU32(&file[30], 1);
    file.resize(54 + 1024, 0);
    // Pairs 3,5 and 1,9 give 5 5 5 9, and 0,0 ends the row. Then 0,3 announces three literal
    // pixels 1 2 3 with a zero byte to keep the count even, and 0,1 ends the picture. The fourth
    // pixel of row 1 gets no code and stays 0.
    file.insert(file.end(), {3, 5, 1, 9, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1});
    SECDib image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
    EXPECT_EQ(std::vector<BYTE>(image.Row(0), image.Row(0) + 4), (std::vector<BYTE> {5, 5, 5, 9}));
    EXPECT_EQ(std::vector<BYTE>(image.Row(1), image.Row(1) + 4), (std::vector<BYTE> {1, 2, 3, 0}));
    // The header has to say uncompressed after the load, since the pixels are now plain rows and a
    // later save or draw reads them by this field.
    EXPECT_EQ(image.HeaderField(dib::kBiCompression), 0u);
}

TEST(DibArchiveForm, AnyClassWritesTheSameBmpImage)
{
    SECGif gif;
    MakePattern(gif, 11, 5, 4);
    SECDib dib;
    // Going through CopyImage lets the picture held by one class be written in the format of
    // another.
    dib.CopyImage(gif);
    std::vector<BYTE> fromDib = Save(dib);
    SECDib reread;
    ASSERT_TRUE(reread.LoadFromMemory(fromDib.data(), fromDib.size()));
    EXPECT_EQ(reread.mBits, gif.mBits);
    // The comparison covers the 40-byte info header and the 16 x 4 bytes of a 4-bit colour table,
    // and stops there; bytes that mHeader may hold beyond these 104 are not checked.
    EXPECT_EQ(std::vector<BYTE>(reread.mHeader.begin(), reread.mHeader.begin() + 40 + 64),
        std::vector<BYTE>(gif.mHeader.begin(), gif.mHeader.begin() + 40 + 64));
}

// The same picture is stored twice, once as bare data with Serialize and once as an object with
// its class. The bare form can be read by any picture class, while the object form brings back the
// class that wrote it. Reading must follow the order of writing.
TEST(DibArchiveForm, StoredPictureLoadsAsAnotherClass)
{
    SECGif gif;
    MakePattern(gif, 11, 5, 4);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        gif.Serialize(ar);
        ar.WriteObject(&gif);
        // Closing flushes the archive into the memory file; the bytes are examined only after
        // that.
        ar.Close();
    }
    // The archive form is a BMP file image of 14 + 40 + 64 + 8 x 5 bytes.
    EXPECT_EQ(dib::GetU32(file.GetData() + 2), 14u + 40 + 64 + 40);
    EXPECT_EQ(file.GetData()[0], 'B');
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    SECJpeg jpeg;
    jpeg.Serialize(ar);
    EXPECT_EQ(jpeg.mBits, gif.mBits);
    EXPECT_EQ(std::vector<BYTE>(jpeg.mHeader.begin(), jpeg.mHeader.begin() + 40 + 64),
        std::vector<BYTE>(gif.mHeader.begin(), gif.mHeader.begin() + 40 + 64));
    // The base class is given as the expected type, so the archive decides the real one, and the
    // cast below shows that it is SECGif. The caller owns the object returned.
    std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(SECImage)));
    auto* again = dynamic_cast<SECGif*>(object.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->mBits, gif.mBits);
}

// An empty picture is still a record of 54 header bytes, without table or pixels, so that reading
// it knows where it ends.
TEST(DibArchiveForm, EmptyPictureRoundTrips)
{
    SECDib empty;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        empty.Serialize(ar);
        // The number behind the picture shows that the reader takes exactly its own record: one
        // byte more or less and it would not come back as 42.
        ar << 42;
        ar.Close();
    }
    EXPECT_EQ(file.GetLength(), 54u + 4);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    SECDib target;
    // The target starts with a picture so that the test can tell whether reading an empty record
    // clears it or leaves it alone.
    MakePattern(target, 3, 3, 8);
    target.Serialize(ar);
    EXPECT_FALSE(target.HasPicture());
    int after = 0;
    ar >> after;
    EXPECT_EQ(after, 42);
}

TEST(DibArchiveForm, CorruptArchiveThrows)
{
    SECDib dib;
    MakePattern(dib, 6, 6, 24);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(dib.SaveToMemory(bytes));
    // A 6 x 6 picture has rows of 20 bytes and a file of 174; without the last 7 bytes its final
    // row is incomplete. The second case, 30 bytes, ends inside the info header.
    bytes.resize(bytes.size() - 7);
    dib::PutU32(bytes.data() + 10, 54);
    for (const std::vector<BYTE>& data : {bytes, std::vector<BYTE>(bytes.begin(), bytes.begin() + 30)}) {
        std::vector<BYTE> copy = data;
        CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
        CArchive ar(&file, CArchive::load);
        SECDib target;
        MakePattern(target, 2, 2, 8);
        bool thrown = false;
        try {
            target.Serialize(ar);
        } catch (CException* e) {
            // The exception is thrown as a pointer, so the handler that ends it must free it with
            // Delete.
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown);
        // The target keeps its 2 x 2 picture after the throw, as it does with a failed load from a
        // path.
        EXPECT_EQ(target.mWidth, 2);
    }
}

TEST(DibArchiveForm, ARecordClaimingAHugePictureTakesNoMoreThanItHolds)
{
    SECDib dib;
    MakePattern(dib, 2, 2, 24);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(dib.SaveToMemory(bytes));
    // Width and height lie 4 and 8 bytes into the info header, behind the 14-byte file header. The
    // claim becomes 4000 x 4000 x 3 = 48,000,000 pixel bytes, with 16 really present.
    dib::PutU32(bytes.data() + 14 + 4, 4000);
    dib::PutU32(bytes.data() + 14 + 8, 4000);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    SECDib target;
    // The watch is created after the setup, just before the read it is meant to measure.
    const qvx::test::WatchLargestAllocation watch;
    bool thrown = false;
    try {
        target.Serialize(ar);
    } catch (CException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // The limit of 4 MiB leaves room for ordinary read buffers, yet is far below what the header
    // claims.
    EXPECT_LT(watch.Largest(), 4u << 20) << "48 MB of pixels claimed by a 70-byte record";
}

// Reference for FlipHorizontal, computed on plain RGB bytes so that it shares no code with the
// picture class. In a row of 13 pixels, column 0 takes column 12.
RgbPicture Mirror(const RgbPicture& p)
{
    RgbPicture m = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c)
                m.rgb[3 * (y * p.width + x) + c] = p.rgb[3 * (y * p.width + p.width - 1 - x) + c];
    return m;
}

// Reference for a clockwise turn: the pixel at (x, y) goes to column height - 1 - y of row x. In a
// 13 x 7 picture the top-left pixel lands in column 6 of row 0, the new top-right corner.
RgbPicture TurnClockwise(const RgbPicture& p)
{
    RgbPicture t;
    t.width = p.height;
    t.height = p.width;
    t.rgb.resize(p.rgb.size());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c)
                t.rgb[3 * (x * t.width + (p.height - 1 - y)) + c] = p.rgb[3 * (y * p.width + x) + c];
    return t;
}

// The parameter is the bit count. Parameterized tests run under the name
// BitCounts/PixelOperations, so the plain tests further down can use the same suite name without a
// clash.
class PixelOperations : public ::testing::TestWithParam<int> {};

// One picture passes through the whole chain, and each step relies on the one before having
// restored it, so new steps belong after a check that the original is back. Comparing colours
// through ToRgb makes the same expectations fit all depths.
TEST_P(PixelOperations, FlipRotateAndCropMoveThePixels)
{
    const int bits = GetParam();
    SECDib image;
    MakePattern(image, 13, 7, bits);
    const RgbPicture original = ToRgb(image);

    ASSERT_TRUE(image.FlipHorizontal());
    EXPECT_EQ(ToRgb(image).rgb, Mirror(original).rgb);
    ASSERT_TRUE(image.FlipHorizontal());
    ASSERT_TRUE(image.FlipVertical());
    ASSERT_TRUE(image.FlipVertical());
    EXPECT_EQ(ToRgb(image).rgb, original.rgb);

    // The sides swap, 13 x 7 to 7 x 13, and the header field must follow mWidth, because drawing
    // and saving use the header.
    ASSERT_TRUE(image.Rotate90(TRUE));
    const RgbPicture turned = ToRgb(image);
    EXPECT_EQ(turned.width, 7);
    EXPECT_EQ(turned.rgb, TurnClockwise(original).rgb);
    EXPECT_EQ(image.HeaderField(dib::kBiWidth), 7u);
    ASSERT_TRUE(image.Rotate90(FALSE));
    EXPECT_EQ(ToRgb(image).rgb, original.rgb);

    // Crop from the top-left corner: columns 3..10, rows 2..5.
    ASSERT_TRUE(image.Crop(3, 2, 8, 4));
    const RgbPicture cropped = ToRgb(image);
    ASSERT_EQ(cropped.width, 8);
    ASSERT_EQ(cropped.height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(cropped.rgb[3 * (y * 8 + x) + c], original.rgb[3 * ((y + 2) * 13 + x + 3) + c]);
    // Rows are padded anew for the narrower width; keeping the old row length would leave the
    // buffer too long.
    EXPECT_EQ(image.mBits.size(), image.PaddedRowBytes() * 4);
    // A rectangle reaching past the edge is cut to the picture; one outside it is refused.
    ASSERT_TRUE(image.Crop(6, 1, 100, 100));
    // The picture is now 8 x 4, so starting at column 6 and row 1 leaves columns 6 and 7 and rows
    // 1 to 3.
    EXPECT_EQ(image.mWidth, 2);
    EXPECT_EQ(image.mHeight, 3u);
    EXPECT_FALSE(image.Crop(50, 50, 4, 4));
}

INSTANTIATE_TEST_SUITE_P(BitCounts, PixelOperations, ::testing::Values(1, 4, 8, 24, 32));

TEST(PixelOperations, RotateRefusesOtherBitCounts)
{
    SECDib image;
    MakePattern(image, 4, 4, 8);
    // The bit count is changed by hand after the picture is made, to reach the branch for a depth
    // that Rotate90 does not handle.
    image.mBitCount = 2;
    const std::vector<BYTE> bits = image.mBits;
    std::vector<std::string> shown;
    // The hook takes the place of the message box, which would otherwise wait for a user, and
    // keeps the text for comparison. It refers to a local vector, so the former hook must be back
    // before the test returns.
    qvx::MessageBoxHook previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    EXPECT_FALSE(image.Rotate90(TRUE));
    qvx::SetMessageBoxHook(previous);
    EXPECT_EQ(shown, std::vector<std::string> {"Rotate90: Error, unsupported format."});
    EXPECT_EQ(image.GetLastErrorText(), "Rotate90: Error, unsupported format.");
    EXPECT_EQ(image.mBits, bits);
    EXPECT_EQ(image.mWidth, 4);
}

// The value of the direction does not order the results: 1 darkens 64 to 51 and 0 brightens it to
// 77, while 5 raises 200 to 213 and -3 lowers it to 187. Each case checks three components at
// once, as the same curve applies to blue, green and red.
TEST(PixelOperations, ContrastFollowsTheCurve)
{
    struct Case {
        BYTE bgr[3];
        short direction;
        BYTE expected[3];
    };
    const Case cases[] = {
        {{64, 64, 64}, 1, {51, 51, 51}},
        {{64, 64, 64}, 0, {77, 77, 77}},
        {{50, 100, 200}, 5, {53, 107, 213}},
        {{50, 100, 200}, -3, {47, 93, 187}},
    };
    for (const Case& c : cases) {
        SECDib image;
        MakePattern(image, 1, 1, 24);
        // The single row is 4 bytes long; its first three are the pixel and the last is padding,
        // which is left out of the comparison.
        std::copy(c.bgr, c.bgr + 3, image.mBits.begin());
        ASSERT_TRUE(image.AdjustContrast(c.direction));
        EXPECT_EQ(std::vector<BYTE>(image.mBits.begin(), image.mBits.begin() + 3),
            std::vector<BYTE>(c.expected, c.expected + 3));
    }
    // Palette pictures change their colour table, not their pixels.
    SECDib palette;
    MakePattern(palette, 3, 3, 8);
    const std::vector<BYTE> bits = palette.mBits;
    // Entry 0 gets the grey of the first case above, so the table must give the same 51 as a true
    // colour pixel.
    palette.ColourTable()[0] = palette.ColourTable()[1] = palette.ColourTable()[2] = 64;
    ASSERT_TRUE(palette.AdjustContrast(1));
    EXPECT_EQ(palette.ColourTable()[0], 51);
    EXPECT_EQ(palette.mBits, bits);
}

// The upper-case extension and the unknown one show the two ways to a class: by name without
// regard to case, and by content when the name says nothing. The junk file has a known extension
// but content that fits no class, and gives null instead of an empty picture. Returned pictures
// belong to the caller.
TEST(ImageTypes, LoadByExtensionOrContent)
{
    TempDir dir;
    SECGif gif;
    MakePattern(gif, 6, 5, 8);
    const std::string gifPath = dir.File("picture.GIF");
    ASSERT_TRUE(gif.SaveToPath(gifPath.c_str()));
    SECDib bmp;
    MakePattern(bmp, 6, 5, 24);
    const std::string oddPath = dir.File("picture.data");
    ASSERT_TRUE(bmp.SaveToPath(oddPath.c_str()));
    SECTiff tiff;
    MakePattern(tiff, 6, 5, 24);
    const std::string tiffPath = dir.File("picture.tiff");
    ASSERT_TRUE(tiff.SaveToPath(tiffPath.c_str()));
    const std::string junkPath = dir.File("junk.bmp");
    WriteBytes(junkPath, {1, 2, 3, 4, 5, 6, 7, 8});

    std::unique_ptr<SECImage> a(SECImage::LoadAnyFromPath(gifPath.c_str()));
    ASSERT_TRUE(a);
    EXPECT_NE(dynamic_cast<SECGif*>(a.get()), nullptr);
    EXPECT_EQ(ToRgb(*a).rgb, ToRgb(gif).rgb);
    std::unique_ptr<SECImage> b(SECImage::LoadAnyFromPath(oddPath.c_str()));
    ASSERT_TRUE(b);
    EXPECT_NE(dynamic_cast<SECDib*>(b.get()), nullptr);
    std::unique_ptr<SECImage> c(SECImage::LoadAnyFromPath(tiffPath.c_str()));
    ASSERT_TRUE(c);
    EXPECT_NE(dynamic_cast<SECTiff*>(c.get()), nullptr);
    EXPECT_EQ(SECImage::LoadAnyFromPath(junkPath.c_str()), nullptr);
    EXPECT_EQ(SECImage::LoadAnyFromPath(dir.File("none.bmp").c_str()), nullptr);
    EXPECT_EQ(SECImage::CreateImageForType(4), nullptr);
}

TEST(ImageFiles, LoadAndSaveThroughOpenFiles)
{
    TempDir dir;
    SECGif gif;
    MakePattern(gif, 8, 6, 8);
    const std::string path = dir.File("in.gif");
    {
        // The inner scope closes the file, so that all its bytes are written before it is opened
        // again for reading.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        ASSERT_TRUE(gif.SaveToFile(&file));
    }
    CFile file(path.c_str(), CFile::modeRead);
    SECGif reread;
    ASSERT_TRUE(reread.LoadFromFile(&file));
    EXPECT_EQ(reread.mBits, gif.mBits);
    // Loading reads from the current position, which the first load has moved, so the file must be
    // rewound before it is read again.
    file.SeekToBegin();
    std::unique_ptr<SECImage> any(SECImage::LoadAnyFromFile(&file));
    ASSERT_TRUE(any);
    EXPECT_NE(dynamic_cast<SECGif*>(any.get()), nullptr);
    // A read from the end finds nothing and keeps the picture.
    file.SeekToEnd();
    EXPECT_FALSE(reread.LoadFromFile(&file));
    EXPECT_EQ(reread.mBits, gif.mBits);
    EXPECT_FALSE(reread.LoadFromFile(nullptr));
}

TEST(ImageSave, FailedSaveKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = dir.File("keep.gif");
    WriteBytes(path, {'o', 'l', 'd'});
    SECGif gif;
    MakePattern(gif, 4, 4, 24);
    // A GIF holds at most 256 colours, so a 24-bit picture is refused, and the refusal must come
    // without touching the file already there.
    EXPECT_FALSE(gif.SaveToPath(path.c_str()));
    EXPECT_EQ(ReadBytes(path), (std::vector<BYTE> {'o', 'l', 'd'}));
    SECDib empty;
    EXPECT_FALSE(empty.SaveToPath(path.c_str()));
    EXPECT_FALSE(gif.SaveToPath(dir.File("no/such/folder.gif").c_str()));
    // A rename that fails (the target is a folder) removes its temporary file.
    std::filesystem::create_directory(dir.File("folder.bmp"));
    SECDib good;
    MakePattern(good, 3, 3, 24);
    EXPECT_FALSE(good.SaveToPath(dir.File("folder.bmp").c_str()));
    EXPECT_NE(good.GetLastErrorText().find("cannot replace"), std::string::npos);
    // The folder has to go before the count below, or it would be counted as an entry itself.
    std::filesystem::remove(dir.File("folder.bmp"));
    // Only the target remains in the folder: no temporary files are left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

} // namespace
