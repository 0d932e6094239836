/*
 * Keeps a tunnel portal as a base line plus an owned polygon for the face standing on it.
 * RebuildOutline derives the polygon from the line, height and bevel, and runs after the setters
 * of those values and after translations. The slope stays out of the polygon and takes effect in
 * TopHeightAt. Copying and reading take the stored outline over instead of rebuilding it.
 * SplitCrossedTrack uses the line to cut a track in two and mark the part inside the hill.
 */
#include "scenery/tunnel/WZTunnelOpening.h"

#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(WZTunnelOpening, WZLine, 1)

namespace {

constexpr COLORREF kFaceColour = RGB(210, 210, 160);
// The square of 1e-4, compared with dx * dx + dy * dy so that no root is needed.
constexpr double kShortestBase = 1e-8;  // squared plan length

bool Finite(double v)
{
    return std::isfinite(v);
}

} // namespace

WZTunnelOpening::WZTunnelOpening() : WZLine()
{
    InitTunnel(nullptr);
}

WZTunnelOpening::WZTunnelOpening(IDocumentModel* doc) : WZLine(doc)
{
    InitTunnel(doc);
}

// InitTunnel comes first so that the object has an outline of its own before CopyFrom replaces the
// values.
WZTunnelOpening::WZTunnelOpening(const WZTunnelOpening& source) : WZLine()
{
    InitTunnel(nullptr);
    CopyFrom(&source);
}

WZTunnelOpening::~WZTunnelOpening() = default;

// Sizes are given at full size and divided by the model scale: at 87.1 the height of 7.62 becomes
// about 0.0875. Without a document, or with a scale that is not positive, kReadingScale is used,
// which also avoids a division by zero.
void WZTunnelOpening::InitTunnel(IDocumentModel* doc)
{
    mKind = qvx::kKindTunnelOpening;
    const double scale = doc != nullptr && doc->mModelScale > 0.0 ? doc->mModelScale : kReadingScale;
    mHeight = kPortalHeight / scale;
    mBevel = kPortalBevel / scale;
    mOutline = std::make_unique<WZPolygon>(doc);
    mOutline->SetLayer(mLayer, FALSE);
    mOutline->SetFillColor(kFaceColour);
    mFlags &= ~0x10;
}

void WZTunnelOpening::SetDocument(IDocumentModel* doc, BOOL recurse)
{
    WZLine::SetDocument(doc, recurse);
    // The base class does not know the outline, so document and layer have to be handed on to it
    // here and in SetLayer.
    mOutline->SetDocument(doc, recurse);
}

WZLayer* WZTunnelOpening::SetLayer(WZLayer* layer, BOOL recurse)
{
    WZLayer* previous = WZLine::SetLayer(layer, recurse);
    mOutline->SetLayer(layer, recurse);
    return previous;
}

// A source of another type, or the object itself, goes no further than the line's own copying.
// Otherwise the outline is duplicated, so the two openings do not share one polygon.
void WZTunnelOpening::CopyFrom(const WZObject* source)
{
    const auto* other = dynamic_cast<const WZTunnelOpening*>(source);
    if (other == nullptr || other == this) {
        WZLine::CopyFrom(source);
        return;
    }
    WZLine::CopyFrom(source);
    mBevelled = other->mBevelled;
    mFlipped = other->mFlipped;
    mFaceFlags = other->mFaceFlags;
    mSlope = other->mSlope;
    mHeight = other->mHeight;
    mBevel = other->mBevel;
    mOutline = std::make_unique<WZPolygon>(*other->mOutline);
    mOutline->SetLayer(mLayer, FALSE);
    mOutline->SetDocument(other->mDoc, FALSE);
}

// Run after both ways of reading. A height or bevel that is not finite gets the default for the
// scale, and a slope byte outside the limits is pulled in: 127 becomes 100.
void WZTunnelOpening::RepairNumbers()
{
    const double scale = mDoc != nullptr && mDoc->mModelScale > 0.0 ? mDoc->mModelScale : kReadingScale;
    if (!Finite(mHeight))
        mHeight = kPortalHeight / scale;
    if (!Finite(mBevel))
        mBevel = kPortalBevel / scale;
    mSlope = static_cast<signed char>(std::clamp<int>(mSlope, -kSlopeLimit, kSlopeLimit));
}

// Line, outline and then the values: writing and reading must keep the same order. The slope
// travels as an unsigned byte, so -30 is stored as 226 and the cast on reading brings it back.
void WZTunnelOpening::Serialize(CArchive& ar)
{
    WZLine::Serialize(ar);
    mOutline->Serialize(ar);
    if (ar.IsStoring()) {
        ar << mBevelled << mFlipped << mFaceFlags << static_cast<BYTE>(mSlope) << mHeight << mBevel;
        return;
    }
    BYTE slope = 0;
    ar >> mBevelled >> mFlipped >> mFaceFlags >> slope >> mHeight >> mBevel;
    mSlope = static_cast<signed char>(slope);
    // The outline stays as stored: the terrain may have been cut by it.
    mOutline->SetDocument(mDoc, FALSE);
    mOutline->SetLayer(mLayer, FALSE);
    mFlags &= ~0x10;
    RepairNumbers();
}

// All or nothing: when one part fails, the buffer is cut back to its old length so that no half
// record stays behind. ReadState expects this same order.
int WZTunnelOpening::WriteState(ByteBuffer& b, int firstMarker, int secondMarker) const
{
    const UINT before = b.GetLength();
    const bool ok = WZLine::WriteState(b, firstMarker, secondMarker) && mOutline->WriteState(b, 0, 0) &&
                    b.PushByte(mBevelled) && b.PushByte(mFlipped) && b.PushByte(mFaceFlags) &&
                    b.PushByte(static_cast<BYTE>(mSlope)) && b.PushDouble(mHeight) && b.PushDouble(mBevel);
    if (!ok) {
        b.Truncate(before);
        return 0;
    }
    return 1;
}

// Reads what WriteState wrote and returns the position after it, or null on failure. The outline
// and the tunnel's values go into locals first and are taken over once the last read has
// succeeded.
const BYTE* WZTunnelOpening::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZLine::ReadState(pos, end);
    int kind = 0, first = 0, second = 0;
    // The outline was written with its own header, which has to be consumed here and must name a
    // polygon.
    p = p != nullptr ? ReadStateHeader(p, end, kind, first, second) : nullptr;
    if (p == nullptr || kind != qvx::kKindPolygon)
        return nullptr;
    auto outline = std::make_unique<WZPolygon>(mDoc);
    p = outline->ReadState(p, end);
    BYTE bytes[4] = {};
    for (BYTE& v : bytes)
        p = ReadByte(p, end, v);
    double height = 0.0, bevel = 0.0;
    p = ReadDouble(p, end, height);
    p = ReadDouble(p, end, bevel);
    if (p == nullptr)
        return nullptr;
    mOutline = std::move(outline);
    mOutline->SetLayer(mLayer, FALSE);
    mBevelled = bytes[0];
    mFlipped = bytes[1];
    mFaceFlags = bytes[2];
    mSlope = static_cast<signed char>(bytes[3]);
    mHeight = height;
    mBevel = bevel;
    RepairNumbers();
    return p;
}

void WZTunnelOpening::RebuildOutline()
{
    const double dx = mEnd.x - mStart.x;
    const double dy = mEnd.y - mStart.y;
    // Leaving before the vertices are cleared keeps the old face, and the division by the length
    // below cannot meet zero.
    if (dx * dx + dy * dy < kShortestBase)
        return;
    mOutline->ClearVertices();
    mOutline->SetOpen(FALSE);
    // The base is levelled to the start's height, which changes the line itself. It must come
    // before the direction is taken, or the top edge would tilt.
    mEnd.z = mStart.z;
    const WZVector3 along = (mEnd - mStart) * (1.0 / (mEnd - mStart).Length());
    const WZVector3 up(0.0, 0.0, 1.0);
    const double h = mHeight;
    const double b = mBevel;
    std::vector<WZVector3> corners;
    if (mBevelled == 0)
        corners = {mStart, mStart + up * h, mEnd + up * h, mEnd};
    else
        corners = {mStart, mStart + up * (h - b), mStart + along * b + up * h, mEnd - along * b + up * h,
                   mEnd + up * (h - b), mEnd};
    for (const WZVector3& c : corners)
        mOutline->AppendVertex(WZColorVertex(c, mOutline->GetFillColor()));
}

// The slope lowers one end of the top edge by that percentage of the height: the start when
// negative, the end when positive. With height 8 and slope 25 the end stands at 6 and the middle
// at 7 above the base.
double WZTunnelOpening::TopHeightAt(const WZVector3& p) const
{
    WZVector3 top0 = mStart;
    WZVector3 top1 = mEnd;
    top0.z += mHeight;
    top1.z += mHeight;
    if (mSlope < 0)
        top0.z = mStart.z + mHeight + mSlope * mHeight / 100.0;
    else if (mSlope > 0)
        top1.z = mEnd.z + mHeight - mSlope * mHeight / 100.0;
    WZVector3 q;
    NearestPointOnObject(q, p);
    // Along the edge in plan: the top edge's own rise must not shift where a point falls on it.
    const WZVector3 e = top1 - top0;
    const double lengthSq = e.x * e.x + e.y * e.y;
    // A base without length in plan has no direction to measure along, so the start's height
    // answers.
    if (lengthSq <= 1e-32)
        return top0.z;
    const WZVector3 v = q - top0;
    const double t = (v.x * e.x + v.y * e.y) / lengthSq;
    return top0.z + t * e.z;
}

void WZTunnelOpening::SetBevelled(bool on)
{
    mBevelled = on ? 1 : 0;
    RebuildOutline();
}

void WZTunnelOpening::SetHeight(double height)
{
    // A value that is not finite is ignored and the old height stays.
    if (!Finite(height))
        return;
    mHeight = height;
    RebuildOutline();
}

void WZTunnelOpening::SetBevel(double bevel)
{
    if (!Finite(bevel))
        return;
    mBevel = bevel;
    RebuildOutline();
}

void WZTunnelOpening::SetSlope(int slope)
{
    // Clamped before the cast, since a larger int would not fit in a signed char. No rebuild is
    // needed, as the outline does not depend on the slope.
    mSlope = static_cast<signed char>(std::clamp(slope, -kSlopeLimit, kSlopeLimit));
}

void WZTunnelOpening::SetCovered(bool on)
{
    mFaceFlags = static_cast<BYTE>(on ? (mFaceFlags | kCovered) : (mFaceFlags & ~kCovered));
}

void WZTunnelOpening::SetUsesTerrainColor(bool on)
{
    mFaceFlags = static_cast<BYTE>(on ? (mFaceFlags | kTerrainColour) : (mFaceFlags & ~kTerrainColour));
}

void WZTunnelOpening::Translate(const WZVector3& v)
{
    WZLine::Translate(v);
    // The outline holds its own copies of the corners, so it has to follow the line.
    RebuildOutline();
}

void WZTunnelOpening::Translate2D(double dx, double dy)
{
    WZLine::Translate2D(dx, dy);
    RebuildOutline();
}

void WZTunnelOpening::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    WZLine::TranslatePixels(view, dx, dy);
    RebuildOutline();
}

void WZTunnelOpening::ScaleAbout(double factor, const WZVector3* center)
{
    WZLine::ScaleAbout(factor, center);
    RebuildOutline();
}

void WZTunnelOpening::ScaleX(double factor, const WZVector3* center)
{
    // Without a centre the start stays put: start 2, end 6 and factor 2 give 2 and 10. ScaleY and
    // ScaleZ work the same way.
    const double c = center != nullptr ? center->x : mStart.x;
    mStart.x = c + (mStart.x - c) * factor;
    mEnd.x = c + (mEnd.x - c) * factor;
}

void WZTunnelOpening::ScaleY(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->y : mStart.y;
    mStart.y = c + (mStart.y - c) * factor;
    mEnd.y = c + (mEnd.y - c) * factor;
}

void WZTunnelOpening::ScaleZ(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->z : mStart.z;
    mStart.z = c + (mStart.z - c) * factor;
    mEnd.z = c + (mEnd.z - c) * factor;
}

// Cuts the track where the base line crosses it. The work is done on a copy, so the original stays
// whole for the change record and every early return leaves it untouched.
bool WZTunnelOpening::SplitCrossedTrack(WZObject& track)
{
    WZVector3 c;
    if (track.Intersect(c, this, TRUE) != 0)
        return false;
    const double nearStart = std::hypot(c.x - track.GetStartPoint().x, c.y - track.GetStartPoint().y);
    const double nearEnd = std::hypot(c.x - track.GetEndPoint().x, c.y - track.GetEndPoint().y);
    // A crossing this close to an end would leave a sliver of track, so nothing is split.
    if (nearStart < 0.001 || nearEnd < 0.001)
        return false;
    WZObject* kept = track.CreateSame();
    if (kept == nullptr)
        return false;
    WZObject* piece = kept->SplitAt(c);
    if (piece == nullptr) {
        delete kept;
        return false;
    }
    const WZVector3 d = mEnd - mStart;
    const double length = std::hypot(d.x, d.y);
    // The normal points to the left of the direction from start to end: for d = (4, 0) it is (0,
    // 1). Flipping the opening turns it to the right.
    WZVector3 normal(-d.y / length, d.x / length, 0.0);
    if (mFlipped != 0)
        normal = normal * -1.0;
    WZVector3 probe;
    GetMidPoint(probe);
    // A small step from the middle of the base to the ticks' side; the track's nearest point to it
    // tells which piece lies there.
    probe = probe + normal * 0.0025;
    WZVector3 q;
    track.NearestPointOnObject(q, probe);
    kept->RefreshPlanBounds();
    piece->RefreshPlanBounds();
    // The piece on the ticks' side stays open track; the other runs in the tunnel.
    WZObject* inside = piece->IsPointInside(q) ? kept : piece;
    inside->SetTunnel(TRUE);
    // With no document to take them over, both pieces are freed here.
    if (mDoc == nullptr) {
        delete kept;
        delete piece;
        return true;
    }
    mDoc->AssignObjectNumber(piece, FALSE, nullptr);
    mDoc->ReplaceObject(kept, &track, TRUE);
    mDoc->AddObject(piece, TRUE, TRUE);
    mDoc->UpdateAllViews(1, kept);
    mDoc->UpdateAllViews(1, piece);
    // A null first argument records the piece as added, while the next call records the kept part
    // as taking the track's place.
    mDoc->RecordChange(nullptr, piece, TRUE);
    mDoc->RecordChange(&track, kept, TRUE);
    return true;
}
