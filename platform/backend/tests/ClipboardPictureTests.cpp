/*
 * Checks that a 32-bit bitmap block is turned into a PNG and a BMP file, that malformed blocks are
 * refused, and that a bitmap put on the clipboard reaches the backend unchanged. ViewDib builds
 * the input blocks through PutWord; the tests damage them or read results back with WordAt. The
 * last test works on the process-wide window system and backend, so it resets both before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/backend/Backends.h"
#include "platform/backend/ClipboardPicture.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Desktop.h"

namespace {

// Writes the low bytes of value at offset at, lowest first, so 40 over four bytes becomes 28 00 00
// 00 in hex. The vector must already reach that far, since nothing here grows it.
void PutWord(std::vector<BYTE>& out, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}

std::uint32_t WordAt(const std::vector<BYTE>& in, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | in[at + static_cast<std::size_t>(i)];
    return value;
}

// A bitmap as the 3D view hands it over: the 40-byte header, one empty colour entry, then the pixels.
std::vector<BYTE> ViewDib(int width, int height, int bits = 32, std::uint32_t compression = 0)
{
    // Absolute sizes give a negative width or height a full pixel block too, and four bytes per
    // pixel are reserved whatever bits says: 3 by 2 gives 44 + 24 = 68 bytes.
    const auto pixels = static_cast<std::size_t>(std::abs(width)) * static_cast<std::size_t>(std::abs(height));
    std::vector<BYTE> dib(44 + pixels * 4, 0);
    PutWord(dib, 0, 40, 4);
    PutWord(dib, 4, static_cast<std::uint32_t>(width), 4);
    PutWord(dib, 8, static_cast<std::uint32_t>(height), 4);
    PutWord(dib, 12, 1, 2);
    PutWord(dib, 14, static_cast<std::uint32_t>(bits), 2);
    PutWord(dib, 16, compression, 4);
    return dib;
}

TEST(ClipboardPicture, TheViewsBitmapBecomesAPngAndABmpFileOfItsSize)
{
    std::vector<BYTE> dib = ViewDib(3, 2);
    dib[44] = 0xff;  // the bottom row's first pixel: blue
    backend::ClipboardPicture picture;
    ASSERT_TRUE(backend::MakeClipboardPicture(dib.data(), dib.size(), picture));
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);

    const std::vector<BYTE> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The width ends at byte 19 and the height at byte 23, after the 8-byte signature and the
    // chunk's length and type.
    ASSERT_GT(picture.png.size(), 24u);
    EXPECT_EQ(std::vector<BYTE>(picture.png.begin(), picture.png.begin() + 8), signature);
    // The header chunk's width and height, big-endian.
    EXPECT_EQ(picture.png[19], 3);
    EXPECT_EQ(picture.png[23], 2);

    ASSERT_EQ(picture.bmp.size(), 14 + dib.size());
    EXPECT_EQ(picture.bmp[0], 'B');
    EXPECT_EQ(picture.bmp[1], 'M');
    EXPECT_EQ(WordAt(picture.bmp, 2, 4), picture.bmp.size());
    EXPECT_EQ(WordAt(picture.bmp, 10, 4), 14u + 44u);  // the pixels follow the colour entry
    EXPECT_EQ(std::vector<BYTE>(picture.bmp.begin() + 14, picture.bmp.end()), dib);
}

TEST(ClipboardPicture, BlocksThatAreNotAWhole32BitBitmapAreRefused)
{
    struct Case {
        const char* what;
        std::vector<BYTE> dib;
    };
    std::vector<BYTE> cut = ViewDib(4, 4);
    cut.resize(cut.size() - 1);
    std::vector<BYTE> headerCut = ViewDib(1, 1);
    headerCut.resize(30);
    std::vector<BYTE> smallHeader = ViewDib(2, 2);
    PutWord(smallHeader, 0, 12, 4);
    const Case cases[] = {
        {"empty", {}},
        {"header only, cut", headerCut},
        {"24 bits", ViewDib(2, 2, 24)},
        {"compressed", ViewDib(2, 2, 32, 1)},
        {"no width", ViewDib(0, 2)},
        {"negative width", ViewDib(-2, 2)},
        {"no height", ViewDib(2, 0)},
        {"a pixel short", cut},
        {"an old header", smallHeader},
        {"rows beyond the block", [] {
             // The height is changed after the block is built, so 60 bytes claim about 16 GiB of
             // pixels, a size that does not fit in 32 bits.
             std::vector<BYTE> d = ViewDib(2, 2);
             PutWord(d, 8, 0x7fffffff, 4);
             return d;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend::ClipboardPicture picture;
        EXPECT_FALSE(backend::MakeClipboardPicture(c.dib.data(), c.dib.size(), picture));
    }
}

TEST(ClipboardPicture, ATopDownBitmapIsTakenAsWell)
{
    // A negative height means the top row comes first; the picture must report it as positive.
    const std::vector<BYTE> dib = ViewDib(2, -3);
    backend::ClipboardPicture picture;
    ASSERT_TRUE(backend::MakeClipboardPicture(dib.data(), dib.size(), picture));
    EXPECT_EQ(picture.height, 3);
}

TEST(ClipboardPicture, ABitmapPutOnTheClipboardIsHandedToTheDesktop)
{
    user::ResetWindowSystem();
    backend::HeadlessBackend headless;
    user::SetBackend(&headless);
    const std::vector<BYTE> dib = ViewDib(2, 2);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::copy(dib.begin(), dib.end(), static_cast<BYTE*>(GlobalLock(block)));
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The clipboard owns the block from here on, as in Win32, so the test does not free it.
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
    EXPECT_EQ(headless.ClipboardPicture(), dib);
    user::ResetWindowSystem();
    // The headless backend lives on this stack frame, so it is detached before it goes out of
    // scope.
    user::SetBackend(nullptr);
}

}  // namespace
