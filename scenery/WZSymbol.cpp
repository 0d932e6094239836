/*
 * Holds a text label's font, colour, offset and style switches and moves them between objects,
 * document archives and state buffers. Serialize packs the switches with FileFlags and unpacks
 * them with SetFileFlags, while WriteState and ReadState use a bit layout of their own. Records
 * must be loaded in file order, because ReadReserved may leave a byte in the CDocInfo that the
 * next Serialize takes as its flags. LabelOffset turns the offset, switches and angle into a shift
 * in the plane.
 */
#include "scenery/WZSymbol.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "platform/core/CArchive.h"

#include <cmath>

IMPLEMENT_SERIAL(WZSymbol, CObject, 1)

namespace {

// First file version whose records end in three reserved bytes.
constexpr int kReservedSince = 128;

// The cast is unchecked: the archive's document pointer must be null or point to an
// IDocumentModel.
IDocumentModel* ContextOf(const CArchive& ar)
{
    return static_cast<IDocumentModel*>(ar.m_pDocument);
}

} // namespace

void WZSymbol::CopyFrom(const WZSymbol& source)
{
    if (&source != this) {
        mOffset = source.mOffset;
        mHeight = source.mHeight;
        mText = source.mText;
        mFontName = source.mFontName;
        mColor = source.mColor;
        mAbove = source.mAbove;
        mBelow = source.mBelow;
        mHidden = source.mHidden;
        mBold = source.mBold;
        mItalic = source.mItalic;
        mOpaque = source.mOpaque;
        mAlignToObject = source.mAlignToObject;
    }
    // Reserved bytes are not copied but cleared, even when source is this object.
    mReserved[0] = mReserved[1] = mReserved[2] = 0;
}

void WZSymbol::CopyRecord(const CObject& source)
{
    if (const auto* symbol = dynamic_cast<const WZSymbol*>(&source))
        CopyFrom(*symbol);
}

// Bold, above and align to object together give 0x01 + 0x20 + 0x40 = 0x61. SetFileFlags must
// mirror any change to these bits.
DWORD WZSymbol::FileFlags() const
{
    return (mBold ? 0x01u : 0u) | (mItalic ? 0x02u : 0u) | (mOpaque ? 0x04u : 0u) | (mHidden ? 0x08u : 0u) |
           (mBelow ? 0x10u : 0u) | (mAbove ? 0x20u : 0u) | (mAlignToObject ? 0x40u : 0u);
}

void WZSymbol::SetFileFlags(DWORD flags)
{
    mBold = (flags & 0x01) != 0;
    mItalic = (flags & 0x02) != 0;
    mOpaque = (flags & 0x04) != 0;
    mHidden = (flags & 0x08) != 0;
    mBelow = (flags & 0x10) != 0;
    mAbove = (flags & 0x20) != 0;
    mAlignToObject = (flags & 0x40) != 0;
}

// Some version-128 writers left the reserved bytes out: what is read here is then the next record's
// flag word, whose low byte is held for that record, and no later record of the file has them.
void WZSymbol::ReadReserved(CArchive& ar, CDocInfo* doc, int version)
{
    mReserved[0] = mReserved[1] = mReserved[2] = 0;
    if (version < kReservedSince)
        return;
    if (doc != nullptr && doc->mSymbolLookAhead[0])
        return;
    BYTE bytes[3] = {0, 0, 0};
    ar >> bytes[0];
    // The alignment bit tells a flag byte from a reserved one: 0x61 has 0x40 set and 0x80 clear,
    // so it is held, while 0x21 counts as reserved. Without a CDocInfo there is nowhere to hold
    // it.
    const bool lookAhead = doc != nullptr && bytes[0] != 0 && version == kReservedSince && (bytes[0] & 0x40) != 0 &&
                           (bytes[0] & 0x80) == 0;
    if (lookAhead) {
        doc->mSymbolLookAhead[0] = true;
        doc->mSymbolHeldByte = bytes[0];
    }
    ar >> bytes[1] >> bytes[2];
    if (lookAhead) {
        // The flag word has four bytes and three are read by now. Taking the fourth leaves the
        // archive at the next record's colour.
        BYTE dropped = 0;
        ar >> dropped;
        return;
    }
    for (int i = 0; i < 3; ++i)
        mReserved[i] = bytes[i];
}

void WZSymbol::Serialize(CArchive& ar)
{
    IDocumentModel* context = ContextOf(ar);
    if (ar.IsStoring()) {
        ar << FileFlags() << static_cast<DWORD>(mColor) << mText << mFontName << mOffset << mHeight;
        // A 119 export has to leave the bytes out, since ReadReserved expects none below version
        // 128.
        const bool export119 = context != nullptr && context->mExportVersion == 119;
        if (!export119)
            ar << mReserved[0] << mReserved[1] << mReserved[2];
        return;
    }
    auto* doc = dynamic_cast<CDocInfo*>(context);
    const int version = context != nullptr ? context->mFileVersion : 231;
    DWORD flags = 0;
    // The previous record already consumed this record's flag word, so nothing is read here.
    // Clearing the held byte makes the record after this one read its own word again.
    if (doc != nullptr && doc->mSymbolLookAhead[0] && doc->mSymbolHeldByte != 0) {
        flags = doc->mSymbolHeldByte;
        doc->mSymbolHeldByte = 0;
    } else {
        ar >> flags;
    }
    // Values go into locals first, so an exception from the archive leaves the text, font, colour,
    // sizes and switches as they were.
    DWORD color = 0;
    CString text;
    CString font;
    double offset = 0.0;
    double height = 0.0;
    ar >> color >> text >> font >> offset >> height;
    ReadReserved(ar, doc, version);
    SetFileFlags(flags);
    mColor = color;
    mText = text;
    mFontName = font.IsEmpty() ? CString("Arial") : font;
    mOffset = offset;
    mHeight = height;
}

bool WZSymbol::WriteState(ByteBuffer& buffer) const
{
    // Here the switches fill the word from bit 31 down, unlike in FileFlags: above and bold give
    // 0x90000000.
    const DWORD flags = (mAbove ? 1u << 31 : 0u) | (mBelow ? 1u << 30 : 0u) | (mHidden ? 1u << 29 : 0u) |
                        (mBold ? 1u << 28 : 0u) | (mItalic ? 1u << 27 : 0u) | (mOpaque ? 1u << 26 : 0u) |
                        (mAlignToObject ? 1u << 25 : 0u);
    return buffer.PushString(mText) && buffer.PushString(mFontName) && buffer.PushDouble(mOffset) &&
           buffer.PushDouble(mHeight) && buffer.PushUInt(mColor) && buffer.PushUInt(flags);
}

const BYTE* WZSymbol::ReadState(const BYTE* pos, const BYTE* end)
{
    CString text;
    CString font;
    double offset = 0.0;
    double height = 0.0;
    unsigned int color = 0;
    unsigned int flags = 0;
    // The position is tested once, after the last read, so this relies on the readers passing a
    // null position on. Fields are assigned after that test, and an empty font name is kept as it
    // is.
    pos = ReadCountedString(pos, end, text);
    pos = ReadCountedString(pos, end, font);
    pos = ReadDouble(pos, end, offset);
    pos = ReadDouble(pos, end, height);
    pos = ReadUInt(pos, end, color);
    pos = ReadUInt(pos, end, flags);
    if (pos == nullptr)
        return nullptr;
    mText = text;
    mFontName = font;
    mOffset = offset;
    mHeight = height;
    mColor = color;
    mAbove = (flags >> 31) & 1u;
    mBelow = (flags >> 30) & 1u;
    mHidden = (flags >> 29) & 1u;
    mBold = (flags >> 28) & 1u;
    mItalic = (flags >> 27) & 1u;
    mOpaque = (flags >> 26) & 1u;
    mAlignToObject = (flags >> 25) & 1u;
    return pos;
}

// Lifts the label along the normal (-sin, cos) of the angle, then shifts it along the direction
// (cos, sin). With angle 0, mAbove, mOffset 2, not centred and besideAnchor, the result is dx =
// 0.5 * 2 = 1 and dy = 2. Above wins if both switches are set.
void WZSymbol::LabelOffset(bool centred, bool besideAnchor, const double* halfHeight, const double* halfWidth,
                           double angle, double& dx, double& dy) const
{
    const double nx = -std::sin(angle);
    const double ny = std::cos(angle);
    const double ux = std::cos(angle);
    const double uy = std::sin(angle);
    double lift = 0.0;
    if (centred)
        lift = halfHeight != nullptr ? *halfHeight : mHeight / 1.71;
    if (mAbove)
        lift += mOffset;
    else if (mBelow)
        lift -= mOffset;
    dx = nx * lift;
    dy = ny * lift;
    if (besideAnchor) {
        dx += ux * 0.5 * mOffset;
        dy += uy * 0.5 * mOffset;
    } else if (halfWidth != nullptr) {
        dx -= ux * *halfWidth;
        dy -= uy * *halfWidth;
    }
}
