/*
 * Stores, copies and draws a short text label. One field table drives defaults, copying, archive
 * storage and state records, so these paths agree on the members. Loading adds a repair:
 * ReadReserved may find it has consumed the next label's flags and leaves them in the
 * TransferContext for the next Serialize call, so labels must be loaded in file order with one
 * context. Draw2D builds the font, then takes the text position from LabelOffset.
 */
#include "objects/WZSymbol.h"

#include "objects/DrawContext.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

IMPLEMENT_SERIAL(WZSymbol, CObject, 1)

namespace {

constexpr int kReservedSince = 128;

} // namespace

// Built once, on the first call. The members have no initialisers of their own, so a plain one
// missing from this table would start undefined and be neither copied nor stored.
const qvx::fields::Table<WZSymbol>& WZSymbol::Fields()
{
    using R = WZSymbol;
    // Files keep the flags in the low bits of a word, state records in the high bits of theirs.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mBold).FileBit(1, 0, 4).StateBit(5, 28, 4),
        QVX_FIELD(R, mItalic).FileBit(1, 1, 4).StateBit(5, 27, 4),
        QVX_FIELD(R, mOpaque).FileBit(1, 2, 4).StateBit(5, 26, 4),
        QVX_FIELD(R, mHidden).FileBit(1, 3, 4).StateBit(5, 29, 4),
        QVX_FIELD(R, mBelow).FileBit(1, 4, 4).StateBit(5, 30, 4),
        QVX_FIELD(R, mAbove).FileBit(1, 5, 4).StateBit(5, 31, 4),
        QVX_FIELD(R, mAlignToObject).Default(1).FileBit(1, 6, 4).StateBit(5, 25, 4),
        QVX_FIELD(R, mColor).State(4),
        QVX_FIELD(R, mText).State(0),
        QVX_FIELD(R, mFontName).Default("Arial").State(1),
        QVX_FIELD(R, mOffset).Default(kDefaultOffset).State(2),
        QVX_FIELD(R, mHeight).Default(kDefaultHeight).State(3),
        // Read by ReadReserved; exports to version 119 leave them out.
        QVX_ARRAY(R, mReserved).Since(kReservedSince).ExportFrom(120).NoState().NoCopy(),
    };
    return table;
}

WZSymbol::WZSymbol()
{
    qvx::fields::SetDefaults(Fields(), *this);
}

void WZSymbol::CopyFrom(const WZSymbol& source)
{
    qvx::fields::Copy(Fields(), *this, source);
}

void WZSymbol::CopyRecord(const CObject& source)
{
    if (const auto* symbol = dynamic_cast<const WZSymbol*>(&source))
        CopyFrom(*symbol);
}

// Some version-128 writers left the reserved bytes out: what is read here is then the next record's
// flag word, whose low byte is held for that record, and no later record of the file has them.
void WZSymbol::ReadReserved(CArchive& ar, qvx::TransferContext* transfer, int version)
{
    // Cleared first, because each early return below leaves these zeros as the result.
    mReserved[0] = mReserved[1] = mReserved[2] = 0;
    if (version < kReservedSince)
        return;
    if (transfer != nullptr && transfer->mSymbolLookAhead)
        return;
    BYTE bytes[3] = {0, 0, 0};
    ar >> bytes[0];
    // In the file's flag word 0x40 is mAlignToObject, and 0x80 belongs to no flag in the table.
    // The word of a bold, aligned label starts with 0x41 and passes; 0x01 or 0xC1 is kept as a
    // reserved byte.
    const bool lookAhead = transfer != nullptr && bytes[0] != 0 && version == kReservedSince &&
                           (bytes[0] & 0x40) != 0 && (bytes[0] & 0x80) == 0;
    if (lookAhead) {
        transfer->mSymbolLookAhead = true;
        transfer->mSymbolHeldByte = bytes[0];
    }
    ar >> bytes[1] >> bytes[2];
    if (lookAhead) {
        // The flag word has four bytes and three are consumed; taking the fourth leaves the
        // archive just after it.
        BYTE dropped = 0;
        ar >> dropped;
        return;
    }
    for (int i = 0; i < 3; ++i)
        mReserved[i] = bytes[i];
}

void WZSymbol::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    qvx::TransferContext* transfer = qvx::TransferOf(ar);
    const int version = qvx::FileVersionOf(ar);
    // The flags of a record whose word the record before it read.
    const bool flagsHeld = transfer != nullptr && transfer->mSymbolLookAhead && transfer->mSymbolHeldByte != 0;
    if (flagsHeld) {
        qvx::fields::SetFileBits(Fields(), 1, transfer->mSymbolHeldByte, *this);
        // Cleared so that one record alone uses the held flags. mSymbolLookAhead stays set, which
        // stops ReadReserved from reading in later records.
        transfer->mSymbolHeldByte = 0;
    }
    // ReadReserved handles mReserved. When flags are held, their word is already consumed, and
    // reading it again would shift the fields after it.
    qvx::fields::Load(Fields(), ar, *this, version, [flagsHeld](const qvx::fields::Field<WZSymbol>& f) {
        const bool reserved = std::string_view(f.name) == "mReserved";
        return !reserved && !(flagsHeld && f.file.coding == qvx::fields::Coding::Bit);
    });
    ReadReserved(ar, transfer, version);
    if (mFontName.IsEmpty())
        mFontName = "Arial";
}

bool WZSymbol::WriteState(ByteBuffer& buffer) const
{
    return qvx::fields::WriteState(Fields(), buffer, *this);
}

const BYTE* WZSymbol::ReadState(const BYTE* pos, const BYTE* end)
{
    return qvx::fields::ReadState(Fields(), pos, end, *this);
}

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
    // mAbove wins if both flags are set. At angle 0 with default sizes, centred and without
    // halfHeight, lift is 0.0254 / 1.71 + 0.04445, about 0.0593, all of it in dy.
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

void WZSymbol::Draw2D(const CDrawContext& view, CDC* dc, const WZVector3& anchor, double angle) const
{
    if (dc == nullptr || mText.IsEmpty() || mHidden)
        return;
    const double zoom = view.Zoom();
    const double turn = mAlignToObject ? angle : 0.0;
    // The text's heading on the device, whatever the DC's mapping does to y.
    POINT ends[2] = {view.WorldToPlan(anchor),
                     view.WorldToPlan(WZVector3(anchor.x + std::cos(turn), anchor.y + std::sin(turn), anchor.z))};
    dc->LPtoDP(ends, 2);
    // Device y grows downward, hence the minus. A second point 40 pixels straight above the first
    // gives atan2(40, 0), a quarter turn, and so an escapement of 900 tenths of a degree.
    const double deviceTurn = std::atan2(-(ends[1].y - ends[0].y), static_cast<double>(ends[1].x - ends[0].x));
    LOGFONT lf{};
    // Negative asks for character height; the minimum of 1 avoids 0, which would select a default
    // size.
    lf.lfHeight = -std::max(1L, std::lround(mHeight * zoom));
    lf.lfEscapement = lf.lfOrientation = std::lround(deviceTurn * 1800.0 / 3.141592653589793);
    lf.lfWeight = mBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = mItalic ? 1 : 0;
    // lf is zeroed and its last byte stays unwritten, so a long name is cut but still terminated.
    std::strncpy(lf.lfFaceName, mFontName.GetString(), LF_FACESIZE - 1);
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return;
    CFont* previousFont = dc->SelectObject(&font);
    const COLORREF previousColour = dc->SetTextColor(mColor);
    const int previousMode = dc->SetBkMode(mOpaque ? OPAQUE : TRANSPARENT);
    const UINT previousAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
    // Must follow SelectObject, since the extent depends on the font. An extent of 80 at zoom 400
    // gives 0.1.
    const double halfWidth = dc->GetTextExtent(mText).cx / 2.0 / zoom;
    double dx = 0.0;
    double dy = 0.0;
    LabelOffset(true, false, nullptr, &halfWidth, turn, dx, dy);
    POINT at = view.WorldToPlan(WZVector3(anchor.x + dx, anchor.y + dy, anchor.z));
    view.LogicalToScrolledPoints(&at, 1);
    dc->TextOut(at.x, at.y, mText);
    dc->SetTextAlign(previousAlign);
    dc->SetBkMode(previousMode);
    dc->SetTextColor(previousColour);
    // The old font must be back in the DC before font is destroyed on return.
    dc->SelectObject(previousFont);
}
