/*
 * Checks how a WZSymbol travels: copied, through archives of several file versions, as a state
 * record, and as label offsets. In the archive tests a TransferContext carries the version
 * numbers, WriteBytes or SymbolBytes supplies raw bytes, and ReadBytes returns 0 or an archive
 * error and reports how many bytes stayed unread. The three reserved bytes run through these tests
 * because copies, archives and state records each treat them differently.
 */
#include "objects/WZSymbol.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/tests/RecordBytes.h"

#include <gtest/gtest.h>

namespace {

using qvx::test::Bytes;
using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

// One record as a file of the given version holds it, without the reserved bytes.
Bytes SymbolBytes(DWORD flags, const std::string& text, const std::string& font)
{
    // The order of the calls is the record's layout: flag word, colour, text, face name, offset,
    // height. The tests read 0.05 back as mOffset and 0.02 as mHeight.
    Bytes f;
    f.Put(flags).Put(DWORD(0x00112233)).Text(text).Text(font).Put(0.05).Put(0.02);
    return f;
}

TEST(WZSymbolTest, DefaultsAndCopyLeaveTheReservedBytesZero)
{
    WZSymbol symbol;
    EXPECT_DOUBLE_EQ(symbol.mHeight, 0.0254);
    EXPECT_DOUBLE_EQ(symbol.mOffset, 0.04445);
    EXPECT_EQ(symbol.mFontName, "Arial");
    EXPECT_EQ(symbol.mColor, 0u);
    EXPECT_TRUE(symbol.mAlignToObject);
    EXPECT_TRUE(symbol.mText.IsEmpty());

    WZSymbol source;
    source.mText = "A12";
    source.mBold = true;
    source.mAbove = true;
    // Set only in the source, so the three zeros joined by one OR below show that a copy drops
    // them.
    source.mReserved[0] = source.mReserved[2] = 9;
    WZSymbol copy(source);
    EXPECT_EQ(copy.mText, "A12");
    EXPECT_TRUE(copy.mBold);
    EXPECT_TRUE(copy.mAbove);
    EXPECT_EQ(copy.mReserved[0] | copy.mReserved[1] | copy.mReserved[2], 0);
}

TEST(WZSymbolTest, RoundTripAndTheVersion119Export)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZSymbol symbol;
    symbol.mText = "Yard";
    symbol.mFontName = "Courier New";
    symbol.mColor = 0x0000FF;
    symbol.mItalic = symbol.mOpaque = symbol.mHidden = symbol.mBelow = true;
    symbol.mAlignToObject = false;
    symbol.mReserved[1] = 4;
    const std::string current = WriteBytes(transfer, symbol);
    // An export to version 119 leaves out the three reserved bytes, hence the size difference of
    // 3. The context serves the reads below too, so the setting goes back to 0.
    transfer.mExportVersion = 119;
    const std::string old = WriteBytes(transfer, symbol);
    transfer.mExportVersion = 0;
    EXPECT_EQ(current.size() - old.size(), 3u);

    WZSymbol back;
    // 99 is no expected result, so the 0 checked below must have been stored by the read.
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, current, back, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(back.mText, "Yard");
    EXPECT_EQ(back.mFontName, "Courier New");
    EXPECT_EQ(back.mColor, 0x0000FFu);
    EXPECT_TRUE(back.mItalic && back.mOpaque && back.mHidden && back.mBelow);
    EXPECT_FALSE(back.mBold || back.mAbove || back.mAlignToObject);
    EXPECT_EQ(back.mReserved[1], 4);

    // A file older than 128 has no reserved bytes; an empty face name becomes Arial.
    transfer.mFileVersion = 127;
    // Flag word 0x41 means bold and aligned. back still holds Courier New with both flags off, so
    // Arial and the two flags can only come from this record.
    const std::string v127 = SymbolBytes(0x41, "B", "").data;
    ASSERT_EQ(ReadBytes(transfer, v127, back, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(back.mFontName, "Arial");
    EXPECT_TRUE(back.mBold && back.mAlignToObject);
    EXPECT_DOUBLE_EQ(back.mOffset, 0.05);
    EXPECT_DOUBLE_EQ(back.mHeight, 0.02);
}

TEST(WZSymbolTest, Version128FilesWithAndWithoutReservedBytes)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    transfer.mFileVersion = 128;
    WZSymbol a;
    WZSymbol b;
    WZSymbol c;

    const std::string with = SymbolBytes(0x40, "A", "Arial").Put(BYTE(0)).Put(BYTE(0)).Put(BYTE(0)).data;
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, with, a, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_FALSE(transfer.mSymbolLookAhead);

    // Three records written without reserved bytes: the first reads the second's flag word.
    const std::string without = SymbolBytes(0x40, "A", "Arial").data + SymbolBytes(0x41, "B", "Arial").data +
                                SymbolBytes(0x60, "C", "Arial").data;
    // One archive and one context serve all three records, since what the first read finds must
    // carry over to the next. Behind record A stand the bytes 41 00 00 00 of B's flag word, where
    // the record above has three zeros, and B must still get its whole flag word.
    ASSERT_EQ(ReadBytes(transfer, without,
                        [&](CArchive& ar) {
                            a.Serialize(ar);
                            b.Serialize(ar);
                            c.Serialize(ar);
                        },
                        &unread),
              0);
    EXPECT_EQ(unread, 0u);
    EXPECT_TRUE(transfer.mSymbolLookAhead);
    EXPECT_EQ(a.mText, "A");
    EXPECT_EQ(b.mText, "B");
    EXPECT_TRUE(b.mBold) << "the held byte 0x41 is the second record's flags";
    EXPECT_EQ(c.mText, "C");
    EXPECT_TRUE(c.mAbove && c.mAlignToObject) << "later records read no reserved bytes";

    // The look-ahead belongs to that reading: the next transfer of the same document reads the
    // reserved bytes again.
    qvx::TransferContext next(&doc);
    next.mFileVersion = 128;
    ASSERT_EQ(ReadBytes(next, with, a, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_FALSE(next.mSymbolLookAhead);
}

TEST(WZSymbolTest, StateRecordsAndTruncation)
{
    WZSymbol symbol;
    symbol.mText = "Depot";
    symbol.mOffset = 0.1;
    symbol.mColor = 0x123456;
    symbol.mAbove = symbol.mBold = symbol.mOpaque = true;
    symbol.mAlignToObject = false;
    symbol.mReserved[0] = 7;
    ByteBuffer buffer;
    ASSERT_TRUE(symbol.WriteState(buffer));

    WZSymbol back;
    back.mReserved[2] = 3;
    const BYTE* end = buffer.GetData() + buffer.GetLength();
    EXPECT_EQ(back.ReadState(buffer.GetData(), end), end);
    EXPECT_EQ(back.mText, "Depot");
    EXPECT_DOUBLE_EQ(back.mOffset, 0.1);
    EXPECT_EQ(back.mColor, 0x123456u);
    EXPECT_TRUE(back.mAbove && back.mBold && back.mOpaque);
    EXPECT_FALSE(back.mBelow || back.mAlignToObject || back.mItalic || back.mHidden);
    EXPECT_EQ(back.mReserved[0], 0);
    EXPECT_EQ(back.mReserved[2], 3) << "the reserved bytes are no part of a state record";

    // A fresh symbol is needed: back already holds Depot and could not show that a failed read
    // leaves the text alone.
    WZSymbol untouched;
    EXPECT_EQ(untouched.ReadState(buffer.GetData(), end - 1), nullptr);
    EXPECT_TRUE(untouched.mText.IsEmpty());

    ByteBuffer full;
    full.SetLimit(4);
    EXPECT_FALSE(symbol.WriteState(full));

    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    const std::string bytes = WriteBytes(transfer, symbol);
    // Cutting 5 bytes takes the three reserved ones and 2 of the height's 8, so the data ends
    // inside a value.
    EXPECT_EQ(ReadBytes(transfer, bytes.substr(0, bytes.size() - 5), back), CArchiveException::endOfFile);
}

TEST(WZSymbolTest, LabelOffsets)
{
    WZSymbol symbol;
    const double h = 0.01;
    const double w = 0.05;
    double dx = 0.0;
    double dy = 0.0;
    symbol.LabelOffset(true, false, &h, nullptr, 0.0, dx, dy);
    EXPECT_NEAR(dx, 0.0, 1e-12);
    EXPECT_NEAR(dy, 0.01, 1e-12);
    symbol.LabelOffset(true, false, &h, &w, 0.0, dx, dy);
    EXPECT_NEAR(dx, -0.05, 1e-12);
    EXPECT_NEAR(dy, 0.01, 1e-12);

    symbol.mAbove = true;
    // Without a height, the default mOffset of 0.04445 sets the distance. The width passed here
    // does not show in dx, which is half that offset.
    symbol.LabelOffset(false, true, nullptr, &w, 0.0, dx, dy);
    EXPECT_NEAR(dx, 0.5 * 0.04445, 1e-12);
    EXPECT_NEAR(dy, 0.04445, 1e-12);
    symbol.mAbove = false;
    symbol.mBelow = true;
    // Unturned, this label would sit at y = -(0.04445 - 0.0254 / 1.71), about -0.0296. The quarter
    // turn carries that to +x, so dx is 0.0296 and dy is 0.
    symbol.LabelOffset(true, false, nullptr, nullptr, 1.5707963267948966, dx, dy);
    EXPECT_NEAR(dx, 0.04445 - 0.0254 / 1.71, 1e-12) << "the left normal of a northward object points west";
    EXPECT_NEAR(dy, 0.0, 1e-12);
}

} // namespace
