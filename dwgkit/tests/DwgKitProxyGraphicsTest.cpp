/*
 * Writes proxy graphics commands into a blob through a write cursor and reads them back in the
 * same order through a read cursor, checking the byte counts on the way.
 */
#include "dwgkit/core/DwgKitProxyGraphics.h"

#include <gtest/gtest.h>

TEST(DwgKitProxyGraphics, CommandsRoundTrip)
{
    DwgKitBlob* blob = DwgKitBlobNew();
    DwgKitBlobCursor* c = DwgKitBlobOpenWrite(blob);
    ASSERT_EQ(DwgKitProxyWriteHeader(c), 1);
    DwgKitProxyCommand polyline;
    polyline.type = kDwgKitProxyPolyline;
    for (int i = 0; i < 5; ++i)
        polyline.points.push_back({double(i), double(i * i), 0});
    ASSERT_EQ(DwgKitProxyWriteCommand(c, polyline), 1);
    // The first 8 bytes are the header. Five points of three doubles take 120 of the polyline's
    // 132 bytes, which leaves 12 for the rest of the command.
    EXPECT_EQ(DwgKitBlobSize(c), 8u + 132u);
    DwgKitProxyCommand text;
    text.type = kDwgKitProxyText;
    text.text = "ABCDE";
    text.height = 2.5;
    ASSERT_EQ(DwgKitProxyWriteCommand(c, text), 1);
    EXPECT_EQ(DwgKitBlobSize(c), 8u + 132u + 112u);
    DwgKitProxyCommand linetype;
    linetype.type = kDwgKitProxyLinetype;
    linetype.value = 32766;
    DwgKitProxyWriteCommand(c, linetype);
    DwgKitBlobClose(c);

    c = DwgKitBlobOpenRead(blob);
    ASSERT_EQ(DwgKitBlobSkip8(c), 1);
    DwgKitProxyCommand back;
    ASSERT_EQ(DwgKitProxyReadCommand(c, &back), 1);
    EXPECT_EQ(back.length, 132);
    ASSERT_EQ(back.points.size(), 5u);
    EXPECT_EQ(back.points[4].y, 16);
    ASSERT_EQ(DwgKitProxyReadCommand(c, &back), 1);
    EXPECT_EQ(back.text, "ABCDE");
    EXPECT_EQ(back.height, 2.5);
    ASSERT_EQ(DwgKitProxyReadCommand(c, &back), 1);
    EXPECT_EQ(back.value, 32766);
    // A read past the last command returns 0 and must not touch the caller's command; the marker
    // value would show a write.
    DwgKitProxyCommand untouched;
    untouched.value = 99;
    EXPECT_EQ(DwgKitProxyReadCommand(c, &untouched), 0);
    EXPECT_EQ(untouched.value, 99);
    DwgKitBlobClose(c);
    DwgKitBlobFree(blob);
}

TEST(DwgKitProxyGraphics, ShortArraysArePadded)
{
    DwgKitBlob* blob = DwgKitBlobNew();
    DwgKitBlobCursor* c = DwgKitBlobOpenWrite(blob);
    const int16_t values[3] = {1, 2, 3};
    // Three 16-bit values fill 6 bytes, and the padding brings them to 8.
    DwgKitProxyWriteShortArray(c, 3, values);
    EXPECT_EQ(DwgKitBlobSize(c), 8u);
    DwgKitBlobClose(c);
    DwgKitBlobFree(blob);
}
