// The base record of the document file and the base image of object state records.

#include "objects/ByteBuffer.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <cmath>
#include <cstring>

namespace {

// The file version of the older release being written, or 0.
int OlderFormat(const CArchive& ar)
{
    // Any other version gives 0, which in Serialize means float widths and no style renumbering.
    const int v = qvx::ExportVersionOf(ar);
    return v == qvx::kExportVersion119 || v == qvx::kExportVersion191 || v == qvx::kExportVersion225 ? v : 0;
}

// Files from version 138 on hold these values as 4-byte floats, earlier ones as 8-byte doubles.
// Reading the wrong width would shift every later field of the record.
float ReadFloatOrDouble(CArchive& ar, int version)
{
    if (version >= 138) {
        float f = 0.0f;
        ar >> f;
        return f;
    }
    double d = 0.0;
    ar >> d;
    return static_cast<float>(d);
}

// Has to pick the width that ReadFloatOrDouble will expect for the version being written. Of the
// three older export versions only 119 lies below 138.
void WriteFloatOrDouble(CArchive& ar, float value, bool asDouble)
{
    if (asDouble)
        ar << static_cast<double>(value);
    else
        ar << value;
}

} // namespace

// The record has no tags or lengths, so storing and loading must handle the fields in the same
// order. Bits in the first 16-bit word say which optional fields follow. A field missing from the
// file leaves its member as it was, so loading expects an object that still has its defaults.
void WZObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int older = OlderFormat(ar);
        // Files before version 138 hold the width and marker zooms as doubles.
        const bool doubles = older == 119;
        ar << static_cast<int>(mNumber);
        int style = mStyle;
        // Older numbering has styles 1 to 3 one higher: style 2 goes out as 3, and the load branch
        // turns 3 back into 2 when the context's mStyleNumbering is off. The shift works on a
        // local, so the object keeps its own style.
        if (older != 0 && style >= 1 && style <= 3)
            style += 1;
        // Bits 0 to 5 hold the style, 6 the coupler flag, 7 the track flag, 8 to 10 the draw mode;
        // 11 to 15 announce colour, width, markers, start link and end link. Style 3 with draw
        // mode 2 and a width gives 3 + 512 + 4096 = 4611.
        unsigned short a = static_cast<unsigned short>(style & 0x3F);
        if (mFlags & qvx::kFlagCoupler)
            a |= 1u << 6;
        if (mFlags & qvx::kFlagTrack)
            a |= 1u << 7;
        a |= static_cast<unsigned short>((mTrackDrawMode & 7) << 8);
        if (mColor != 0)
            a |= 1u << 11;
        if (mWidth != 0.0f)
            a |= 1u << 12;
        if (mStartMarker != 0 || mEndMarker != 0)
            a |= 1u << 13;
        if (mStartLink > 0)
            a |= 1u << 14;
        if (mEndLink > 0)
            a |= 1u << 15;
        ar << a;
        if (mWidth != 0.0f)
            WriteFloatOrDouble(ar, mWidth, doubles);
        // The layer number has ten bits, so it has to stay within 0 to 1023. An object without a
        // layer writes 0. The six bits above it carry flags.
        unsigned short b = static_cast<unsigned short>((mLayer ? mLayer->mNumber : 0) & 0x3FF);
        if (mFlags4 & qvx::kFlag4ThirdRail)
            b |= 1u << 10;
        if (mFlags4 & qvx::kFlag4InvisibleLines)
            b |= 1u << 11;
        if (mFlags & qvx::kFlagConverging)
            b |= 1u << 12;
        if (mFlags & qvx::kFlagTunnel)
            b |= 1u << 13;
        if (mFlags & qvx::kFlagNoConform)
            b |= 1u << 14;
        if (mFlags & qvx::kFlagSectionLine)
            b |= 1u << 15;
        ar << b;
        // The end link goes before the start link, and the load branch reads them in that order
        // too.
        if (mEndLink > 0)
            ar << static_cast<int>(mEndLink);
        if (mStartLink > 0)
            ar << static_cast<int>(mStartLink);
        if (a & (1u << 11))
            ar << static_cast<unsigned int>(mColor);
        // No bit announces the fill colour; the reader infers it from a style of 10 or more.
        // Renumbering only touches styles 1 to 4, so it does not disturb this test.
        if (mStyle >= 10)
            ar << static_cast<unsigned int>(mFillColor);
        if (a & (1u << 13)) {
            ar << mStartMarker << mEndMarker;
            WriteFloatOrDouble(ar, mStartMarkerZoom, doubles);
            WriteFloatOrDouble(ar, mEndMarkerZoom, doubles);
        }
        return;
    }

    qvx::TransferContext* transfer = qvx::TransferOf(ar);
    // The document has to be known before the layer lookup further down.
    if (transfer != nullptr && transfer->mDocument != nullptr)
        mDoc = transfer->mDocument;
    const int v = qvx::FileVersionOf(ar);
    int number = 0;
    ar >> number;
    mNumber = number;
    if (transfer != nullptr)
        transfer->mObjectBeingRead = this;

    unsigned short a = 0;
    ar >> a;
    // Before version 66 the style had only five bits. Masking off bit 5 keeps it from turning
    // style 3 into 35.
    int style = v < 66 ? (a & 0x1F) : (a & 0x3F);
    if (style > qvx::kMaxStyle)
        style = 0;
    // Undoes the older numbering: 4 becomes 3 and 1 becomes 0. Style 0 and styles from 5 up are
    // the same in both numberings.
    if (transfer != nullptr && !transfer->mStyleNumbering && style >= 1 && style <= 4)
        style -= 1;
    mStyle = static_cast<BYTE>(style);
    mTrackDrawMode = static_cast<BYTE>((a >> 8) & 7);
    // Before version 20 the width is present whatever bit 12 says; the colour below follows the
    // same rule with bit 11.
    if (v < 20 || (a & (1u << 12)))
        mWidth = ReadFloatOrDouble(ar, v);
    // The isfinite test is needed because NaN < 0 is false, so the comparison alone would let NaN
    // through.
    if (!std::isfinite(mWidth) || mWidth < 0.0f)
        mWidth = 0.0f;

    unsigned short b = 0;
    ar >> b;
    SetBit(mFlags4, qvx::kFlag4ThirdRail, (b & (1u << 10)) != 0);
    SetBit(mFlags4, qvx::kFlag4InvisibleLines, (b & (1u << 11)) != 0);
    SetBit(mFlags, qvx::kFlagConverging, (b & (1u << 12)) != 0);
    SetBit(mFlags, qvx::kFlagTunnel, (b & (1u << 13)) != 0);
    SetBit(mFlags, qvx::kFlagNoConform, (b & (1u << 14)) != 0);
    SetBit(mFlags, qvx::kFlagSectionLine, (b & (1u << 15)) != 0);
    WZLayer* layer = mDoc ? mDoc->FindLayer(b & 0x3FF) : nullptr;
    // A layer number the document does not know puts the object on the current layer. Without a
    // document the layer is null.
    mLayer = layer ? layer : (mDoc ? mDoc->mCurrentLayer : nullptr);

    if (a & (1u << 15)) {
        int link = 0;
        ar >> link;
        mEndLink = link;
    }
    if (a & (1u << 14)) {
        int link = 0;
        ar >> link;
        mStartLink = link;
    }
    if (v < 20 || (a & (1u << 11))) {
        unsigned int colour = 0;
        ar >> colour;
        mColor = colour;
    }
    if (mStyle >= 10) {
        unsigned int fill = 0;
        ar >> fill;
        mFillColor = fill;
    }
    // Before version 40 the track flag comes from the layer, so mLayer must already be set here.
    if (v < 40)
        SetBit(mFlags, qvx::kFlagTrack, mLayer != nullptr && (mLayer->mNewObjectsAsTrack & 1) != 0);
    else
        SetBit(mFlags, qvx::kFlagTrack, (a & (1u << 7)) != 0);
    SetBit(mFlags, qvx::kFlagCoupler, (a & (1u << 6)) != 0);
    if (a & (1u << 13)) {
        ar >> mStartMarker >> mEndMarker;
        // An unknown marker becomes 0, but both zooms are still read below to keep the archive in
        // step.
        if (mStartMarker > qvx::kMaxMarker)
            mStartMarker = 0;
        if (mEndMarker > qvx::kMaxMarker)
            mEndMarker = 0;
        mStartMarkerZoom = ReadFloatOrDouble(ar, v);
        mEndMarkerZoom = ReadFloatOrDouble(ar, v);
    }
    // Feedback on screen does not belong to a loaded object. Left set, the bit would make the
    // first drag step draw over feedback that is not there.
    mFlags2 &= static_cast<unsigned short>(~qvx::kFlag2FeedbackDrawn);
}

// ------------------------------------------------------------------------------------------- state records
//
// Base image layout (312 bytes, little-endian): centre, radius, squared radius, model-view matrix,
// start, end, mid, depth key, layer reference (8 bytes), number, screen and paint rectangles, links,
// colours, width, marker zooms, plan points, the byte fields and the flag words, then zero padding.
// Display list, strip cache, deferred reference, insert-before hint and parent stay out of it.

int WZObject::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    // The length on entry lets any failure roll the buffer back, so a caller finds either the
    // header and the whole image or nothing new. The header is three ints: the kind and the low
    // bytes of the two markers.
    const UINT before = buffer.GetLength();
    if (!buffer.PushInt(mKind) || !buffer.PushInt(firstMarker & 0xFF) || !buffer.PushInt(secondMarker & 0xFF)) {
        buffer.Truncate(before);
        return 0;
    }
    // Once ok is false the && chains skip all remaining pushes. The order of the fields must match
    // ReadState.
    bool ok = buffer.PushVector3(mCenter) && buffer.PushDouble(mRadius) && buffer.PushDouble(mRadiusSq);
    for (float f : mModelView)
        ok = ok && buffer.PushFloat(f);
    ok = ok && buffer.PushVector3(mStart) && buffer.PushVector3(mEnd) && buffer.PushVector3(mMid) &&
         buffer.PushFloat(mDepthKey);
    // The 64-bit reference goes out as two halves, low half first.
    const std::uint64_t layerRef = LayerReference(mLayer);
    ok = ok && buffer.PushUInt(static_cast<unsigned int>(layerRef)) &&
         buffer.PushUInt(static_cast<unsigned int>(layerRef >> 32));
    ok = ok && buffer.PushInt(mNumber);
    const RECT rects[2] = {mScreenRect, mPaintRect};
    for (const RECT& r : rects)
        ok = ok && buffer.PushInt(r.left) && buffer.PushInt(r.top) && buffer.PushInt(r.right) && buffer.PushInt(r.bottom);
    ok = ok && buffer.PushInt(mStartLink) && buffer.PushInt(mEndLink) && buffer.PushUInt(mColor) &&
         buffer.PushUInt(mFillColor) && buffer.PushFloat(mWidth) && buffer.PushFloat(mStartMarkerZoom) &&
         buffer.PushFloat(mEndMarkerZoom) && buffer.PushInt(mStartPlan.x) && buffer.PushInt(mStartPlan.y) &&
         buffer.PushInt(mEndPlan.x) && buffer.PushInt(mEndPlan.y) && buffer.PushByte(mTrackDrawMode) &&
         buffer.PushByte(mStyle) && buffer.PushByte(mStartMarker) && buffer.PushByte(mEndMarker) &&
         buffer.PushUShort(mFlags2) && buffer.PushUShort(mFlags) && buffer.PushByte(mKind) &&
         buffer.PushByte(mFlags3) && buffer.PushByte(mFlags4);
    // The header does not count towards the image. With vectors of three doubles and 4-byte ints
    // the fields take 279 bytes, so 33 zero bytes fill the image up to 312. The size is tested
    // before the subtraction, which would wrap for a larger image.
    const UINT written = buffer.GetLength() - before - kStateHeaderSize;
    static const BYTE zeros[kStateImageSize] = {};
    if (!ok || written > static_cast<UINT>(kStateImageSize) || !buffer.PushBytes(kStateImageSize - written, zeros)) {
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

// Expects pos at the image itself, behind the three header ints. All fields go into locals first,
// so an image that is too short or of another kind returns null and leaves the object unchanged.
const BYTE* WZObject::ReadState(const BYTE* pos, const BYTE* end)
{
    if (pos == nullptr || end == nullptr || end - pos < kStateImageSize)
        return nullptr;
    // Reads are bounded by the image rather than by end, so no field can run into data that a
    // derived class stored behind it.
    const BYTE* const imageEnd = pos + kStateImageSize;

    WZVector3 center, start, finish, mid;
    double radius = 0.0, radiusSq = 0.0;
    float modelView[16];
    float depthKey = 0.0f, width = 0.0f, startZoom = 0.0f, endZoom = 0.0f;
    unsigned int refLow = 0, refHigh = 0, colour = 0, fill = 0;
    int number = 0, startLink = 0, endLink = 0;
    int r[8];
    int plan[4];
    BYTE drawMode = 0, style = 0, startMarker = 0, endMarker = 0, kind = 0, flags3 = 0, flags4 = 0;
    unsigned short flags2 = 0, flags = 0;

    const BYTE* p = ReadVector3(pos, imageEnd, center);
    p = ReadDouble(p, imageEnd, radius);
    p = ReadDouble(p, imageEnd, radiusSq);
    for (float& f : modelView)
        p = ReadFloat(p, imageEnd, f);
    p = ReadVector3(p, imageEnd, start);
    p = ReadVector3(p, imageEnd, finish);
    p = ReadVector3(p, imageEnd, mid);
    p = ReadFloat(p, imageEnd, depthKey);
    p = ReadUInt(p, imageEnd, refLow);
    p = ReadUInt(p, imageEnd, refHigh);
    p = ReadInt(p, imageEnd, number);
    for (int& v : r)
        p = ReadInt(p, imageEnd, v);
    p = ReadInt(p, imageEnd, startLink);
    p = ReadInt(p, imageEnd, endLink);
    p = ReadUInt(p, imageEnd, colour);
    p = ReadUInt(p, imageEnd, fill);
    p = ReadFloat(p, imageEnd, width);
    p = ReadFloat(p, imageEnd, startZoom);
    p = ReadFloat(p, imageEnd, endZoom);
    for (int& v : plan)
        p = ReadInt(p, imageEnd, v);
    p = ReadByte(p, imageEnd, drawMode);
    p = ReadByte(p, imageEnd, style);
    p = ReadByte(p, imageEnd, startMarker);
    p = ReadByte(p, imageEnd, endMarker);
    p = ReadUShort(p, imageEnd, flags2);
    p = ReadUShort(p, imageEnd, flags);
    p = ReadByte(p, imageEnd, kind);
    p = ReadByte(p, imageEnd, flags3);
    p = ReadByte(p, imageEnd, flags4);
    // The kind sits near the end of the image, so this test can only come after all the reads.
    if (p == nullptr || kind != mKind)
        return nullptr;

    IDocumentModel* const doc = mDoc;
    mCenter = center;
    mRadius = radius;
    mRadiusSq = radiusSq;
    std::memcpy(mModelView, modelView, sizeof mModelView);
    mStart = start;
    mEnd = finish;
    mMid = mid;
    mDepthKey = depthKey;
    mNumber = number;
    mScreenRect = RECT{r[0], r[1], r[2], r[3]};
    mPaintRect = RECT{r[4], r[5], r[6], r[7]};
    mStartLink = startLink;
    mEndLink = endLink;
    mColor = colour;
    mFillColor = fill;
    // Sizes that are not finite become 0. A negative width does too, while the marker zooms may be
    // negative.
    mWidth = std::isfinite(width) && width > 0.0f ? width : 0.0f;
    mStartMarkerZoom = std::isfinite(startZoom) ? startZoom : 0.0f;
    mEndMarkerZoom = std::isfinite(endZoom) ? endZoom : 0.0f;
    mStartPlan = POINT{plan[0], plan[1]};
    mEndPlan = POINT{plan[2], plan[3]};
    // Draw mode, style and markers are brought into the same ranges that Serialize enforces.
    mTrackDrawMode = drawMode & 7;
    mStyle = style <= qvx::kMaxStyle ? style : 0;
    mStartMarker = startMarker <= qvx::kMaxMarker ? startMarker : 0;
    mEndMarker = endMarker <= qvx::kMaxMarker ? endMarker : 0;
    mFlags2 = flags2;
    mFlags = flags;
    mFlags3 = flags3;
    mFlags4 = flags4;

    // The stored reference serves only as a key into the document's layer names and is not turned
    // back into a pointer. The name then goes to MoveToLayer; it stays empty without a document or
    // a matching entry.
    CString layerName;
    const std::uint64_t layerRef = (static_cast<std::uint64_t>(refHigh) << 32) | refLow;
    if (doc != nullptr) {
        const auto found = doc->mLayerNames.find(layerRef);
        if (found != doc->mLayerNames.end())
            layerName = found->second;
    }
    mDoc = doc;
    sHoverObject = nullptr;
    sEditedObject = nullptr;
    // The image may have been taken while the object was selected, so these two bits are dropped
    // after the flags are restored.
    mFlags4 &= static_cast<BYTE>(~qvx::kFlag4Secondary);
    mFlags4 &= static_cast<BYTE>(~qvx::kFlag4Selected);
    MoveToLayer(&layerName);
    // Points behind the zero padding, where a derived class goes on reading.
    return imageEnd;
}
