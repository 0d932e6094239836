/*
 * Implements the text object: its defaults, its forms in files and state records, its geometry and
 * its size conversions. One field table drives defaults, copying, storing and loading. Reading a
 * file runs in a fixed order: the base part, the table, the changes for older versions,
 * RepairNumbers, then AfterReading, which works out the middle from the corners. The corners, the
 * box's width and height and mAngle describe one rectangle, and BoxFromCorners derives the box
 * from the other two. mWidth holds the letter size, not the width of the box.
 */
#include "scenery/text/WZText.h"

#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/TransferContext.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>
#include <numbers>

IMPLEMENT_SERIAL(WZText, WZObject, 3)

namespace {

// File versions compared in the field table and in Serialize. A "Since" is the first version that
// holds something; a "Before" is the first that no longer needs the change made on loading.
constexpr int kModeASince = 3;
constexpr int kReferenceMovedBefore = 74;
constexpr int kModeBSince = 100;
constexpr int kWindowColourForcedBefore = 138;
constexpr int kExtrusionSince = 149;
constexpr int kNormalSince = 150;
constexpr int kBoxSince = 193;
// Exports to version 119 leave out the extrusion block, to 191 also the box.
constexpr int kExtrusionExportFrom = 120;
constexpr int kBoxExportFrom = 192;
// Inches per metre times 720: 39.37007874 * 720 = 28346.4567.
constexpr double kDecipointsPerMetre = 28346.456692913387;
constexpr int kMaxFontPixels = 32000;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The reserved integer of the extrusion block marks a marker at a circle's centre, whose position
// -1 the base part cannot hold.
constexpr int kCentreMark = 1;

using Text = WZText;

// Mode byte A: border, attached, single line, coordinates, pointer, not opaque, script, difficulty.
void PutModeA(CArchive& ar, const Text& t, int)
{
    BYTE a = 0;
    // The place in the array is the bit number, so GetModeA must list the same order. A bordered,
    // single-line, opaque text gives 1 + 4 = 5; without opaque, bit 5 adds 32 and gives 37.
    const bool bits[8] = {t.mBorder, t.mAttached, t.mSingleLine, t.mCoordinates,
                          t.mPointerMode, !t.mOpaque, t.mScript, t.mDifficulty};
    for (int i = 0; i < 8; ++i)
        a = static_cast<BYTE>(a | (bits[i] ? 1u << i : 0u));
    ar << a;
}

void GetModeA(CArchive& ar, Text& t, int)
{
    BYTE a = 0;
    ar >> a;
    bool* bits[8] = {&t.mBorder, &t.mAttached, &t.mSingleLine, &t.mCoordinates,
                     &t.mPointerMode, &t.mOpaque, &t.mScript, &t.mDifficulty};
    for (int i = 0; i < 8; ++i)
        *bits[i] = (a & (1u << i)) != 0;
    // The loop has put the "not opaque" bit into mOpaque, so it is turned over here; a byte of 0
    // means an opaque text.
    t.mOpaque = !t.mOpaque;
}

// The rest of the extrusion block: a float, two integers and a double that nothing reads, except
// that the first integer keeps the circle-centre position.
void PutExtrusionRest(CArchive& ar, const Text& t, int)
{
    const int centre = t.mEndLink == WZText::kCircleCentre ? kCentreMark : 0;
    ar << 0.0f << centre << 0 << 0.0;
}

void GetExtrusionRest(CArchive& ar, Text& t, int)
{
    float unusedFloat = 0.0f;
    int centre = 0, unusedInt = 0;
    double unusedDouble = 0.0;
    // All four values are read, used or not, so that the box fields that follow in the file start
    // at the right byte.
    ar >> unusedFloat >> centre >> unusedInt >> unusedDouble;
    // The base part has been read by now. The mark counts only where that left mEndLink at 0, so
    // another value is not overwritten.
    if (centre == kCentreMark && t.mEndLink == 0)
        t.mEndLink = WZText::kCircleCentre;
}

// Brings an angle into -pi to pi, so that repeated turning does not let it grow: 3/2 pi becomes
// -1/2 pi. An infinite or NaN angle becomes 0.
double Wrapped(double angle)
{
    if (!std::isfinite(angle))
        return 0.0;
    return std::remainder(angle, 2.0 * std::numbers::pi);
}

} // namespace

const qvx::fields::Table<WZText>& WZText::Fields()
{
    using R = WZText;
    using qvx::fields::Coding;
    // Built on the first call and shared by all texts. File entries carry no position number,
    // unlike State entries, so their order here matters to the file layout. The flags packed by
    // the modeA entry are listed again as NoFile entries, which gives them defaults and a place in
    // state records.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mText).State(0),
        QVX_FIELD(R, mAngle).State(4),
        QVX_FIELD(R, mFormat).Default(kDefaultFormat).State(6),
        QVX_FIELD(R, mStart).NoState(),
        QVX_FIELD(R, mEnd).NoState(),
        QVX_FIELD(R, mFontName).Default("Arial").State(1),
        QVX_FIELD(R, mBold).FileAs(Coding::Byte).State(7, Coding::Byte),
        QVX_FIELD(R, mItalic).FileAs(Coding::Byte).State(8, Coding::Byte),
        qvx::fields::Custom<R>("modeA", PutModeA, GetModeA).Since(kModeASince),
        QVX_FIELD(R, mTriggerLeadPivot).FileBit(2, 0).Since(kModeBSince).State(14, Coding::Byte),
        QVX_FIELD(R, mTriggerCenter).FileBit(2, 1).Since(kModeBSince).State(15, Coding::Byte),
        QVX_FIELD(R, mUseWindowColor).Default(1).FileBit(2, 2).Since(kModeBSince).State(19, Coding::Byte),
        // State records keep it in their first spare byte.
        QVX_FIELD(R, mShowIn3D).FileBit(2, 3).Since(kModeBSince).State(24, Coding::Byte),
        QVX_FIELD(R, mTriggerRearPivot).FileBit(2, 4).Since(kModeBSince).State(16, Coding::Byte),
        QVX_FIELD(R, mTriggerRearCoupler).FileBit(2, 5).Since(kModeBSince).State(17, Coding::Byte),
        QVX_FIELD(R, mRadiusMarker).FileBit(2, 6).Since(kModeBSince).State(21, Coding::Byte),
        QVX_FIELD(R, mGrade).FileBit(2, 7).Since(kModeBSince).State(23, Coding::Byte),
        QVX_FIELD(R, mFillColor).Default(kWhite).Since(kModeBSince).NoState(),
        QVX_FIELD(R, mNormal).Default(WZVector3(0.0, 0.0, 1.0)).Since(kNormalSince)
            .ExportFrom(kExtrusionExportFrom).State(5),
        QVX_FIELD(R, mThickness).Since(kExtrusionSince).ExportFrom(kExtrusionExportFrom).State(2),
        qvx::fields::Custom<R>("extrusionRest", PutExtrusionRest, GetExtrusionRest)
            .Since(kExtrusionSince).ExportFrom(kExtrusionExportFrom),
        QVX_FIELD(R, mBoxWidth).Since(kBoxSince).ExportFrom(kBoxExportFrom).State(3),
        QVX_FIELD(R, mBoxHeight).Since(kBoxSince).ExportFrom(kBoxExportFrom).NoState(),
        // Held by mode byte A in files.
        QVX_FIELD(R, mBorder).NoFile().State(9, Coding::Byte),
        QVX_FIELD(R, mAttached).NoFile().State(10, Coding::Byte),
        QVX_FIELD(R, mSingleLine).NoFile().State(11, Coding::Byte),
        QVX_FIELD(R, mPointerMode).NoFile().State(12, Coding::Byte),
        QVX_FIELD(R, mScript).NoFile().State(13, Coding::Byte),
        QVX_FIELD(R, mDifficulty).NoFile().State(18, Coding::Byte),
        QVX_FIELD(R, mOpaque).Default(1).NoFile().State(20, Coding::Byte),
        QVX_FIELD(R, mCoordinates).NoFile().State(22, Coding::Byte),
        // Where a marker's leader ends and what it watches: worked out again from the model.
        QVX_FIELD(R, mLeaderEnd).NoFile().NoState(),
        QVX_FIELD(R, mAttachPoint).NoFile().NoState(),
    };
    return table;
}

WZText::WZText() : WZObject()
{
    InitText(nullptr);
}

WZText::WZText(IDocumentModel* doc) : WZObject(doc)
{
    InitText(doc);
}

// The base is built empty and CopyFrom then copies both parts. InitText runs first, so that
// members outside the table also start with a value.
WZText::WZText(const WZText& source) : WZObject()
{
    InitText(nullptr);
    CopyFrom(&source);
}

WZText::~WZText() = default;

void WZText::InitText(IDocumentModel* doc)
{
    // The defaults come first, and the preferences replace only size and face. Without a document
    // they are not consulted, as when a text is made to be copied into.
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindText;
    mWidth = static_cast<float>(kDefaultSize);
    mStart = mEnd = mMid = mCenter = WZVector3();
    mFlags &= ~qvx::kFlagTrack;
    if (doc == nullptr)
        return;
    // A new text takes the size and face last chosen.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    double metres = 0.0;
    // A remembered size that is empty, unreadable, zero or negative leaves kDefaultSize in place.
    if (!prefs->mLastFontSize.IsEmpty() && doc->ParseLength(prefs->mLastFontSize, metres) && std::isfinite(metres) &&
        metres > 0.0)
        mWidth = static_cast<float>(metres);
    if (!prefs->mLastFontSelection.IsEmpty())
        mFontName = prefs->mLastFontSelection;
}

void WZText::CopyFrom(const WZObject* source)
{
    // An object of another kind, a null pointer or the text itself changes nothing, not even the
    // base part.
    const auto* other = dynamic_cast<const WZText*>(source);
    if (other == nullptr || other == this)
        return;
    WZObject::CopyFrom(source);
    qvx::fields::Copy(Fields(), *this, *other);
}

void WZText::RepairNumbers()
{
    // One bad coordinate resets the whole point: a corner goes to the origin, the normal back to
    // straight up.
    for (WZVector3* p : {&mStart, &mEnd, &mNormal}) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z))
            *p = p == &mNormal ? WZVector3(0.0, 0.0, 1.0) : WZVector3();
    }
    mAngle = Wrapped(mAngle);
    // Width and height are only useful as a pair, so one bad value clears both.
    if (!std::isfinite(mBoxWidth) || !std::isfinite(mBoxHeight))
        mBoxWidth = mBoxHeight = 0.0;
    if (!std::isfinite(mThickness) || mThickness < 0.0f)
        mThickness = 0.0f;
    if (!std::isfinite(mWidth) || mWidth <= 0.0f)
        mWidth = static_cast<float>(kDefaultSize);
}

// Files before the box was stored: the box from the corners, turned back by the angle.
void WZText::BoxFromCorners()
{
    // dy counts downwards, from the upper-left start to the end. At angle 0, start (0, 10) and end
    // (20, 5) give a box 20 wide and 5 high. At a quarter turn, start (0, 0) and end (5, 20) give
    // dx = 5 and dy = -20, and so again a width of 20 and a height of 5.
    const double dx = mEnd.x - mStart.x;
    const double dy = mStart.y - mEnd.y;
    // An angle this close to 0 takes the differences as they are, without rounding from sine and
    // cosine.
    if (std::fabs(mAngle) <= 1e-11) {
        mBoxWidth = dx;
        mBoxHeight = dy;
        return;
    }
    const double c = std::cos(mAngle);
    const double s = std::sin(mAngle);
    mBoxWidth = c * dx - s * dy;
    mBoxHeight = c * dy + s * dx;
}

void WZText::AfterReading()
{
    // The middle is halfway between the corners on the plan but takes its height from the start,
    // not the mean of both.
    WZVector3 centre = (mStart + mEnd) * 0.5;
    centre.z = mStart.z;
    mCenter = mMid = centre;
    mFlags &= ~qvx::kFlagTrack;
}

void WZText::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    qvx::fields::Load(Fields(), ar, *this, version);
    // Older files keep the reference in the end link. It moves to the start link, and the end link
    // then holds a position: a link of 12 becomes start 12, end kPositionScale.
    if (version < kReferenceMovedBefore && mEndLink != 0) {
        mStartLink = mEndLink;
        mEndLink = kPositionScale;
    }
    // Versions below 100 hold no fill colour, so white is set. Versions 100 to 137 hold a window
    // colour bit, but it is overridden with true.
    if (version < kModeBSince)
        mFillColor = kWhite;
    else if (version < kWindowColourForcedBefore)
        mUseWindowColor = true;
    // This must come before BoxFromCorners, which would otherwise turn a bad corner or angle into
    // a bad box.
    RepairNumbers();
    if (version < kBoxSince)
        BoxFromCorners();
    AfterReading();
}

int WZText::WriteState(ByteBuffer& b, int firstMarker, int secondMarker) const
{
    // The length on entry is kept so that a failure at any step can cut the buffer back, leaving
    // no partial record behind.
    const UINT before = b.GetLength();
    static const BYTE kSpare[2] = {0, 0};
    const bool ok = WZObject::WriteState(b, firstMarker, secondMarker) && qvx::fields::WriteState(Fields(), b, *this) &&
                    b.PushBytes(2, kSpare);
    if (!ok) {
        b.Truncate(before);
        return 0;
    }
    return 1;
}

const BYTE* WZText::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    // The table's walk reads the record whole or changes nothing.
    p = qvx::fields::ReadState(Fields(), p, end, *this);
    // WriteState ends each record with two spare bytes; they are read only to reach the start of
    // what follows.
    BYTE spare[2] = {};
    p = ReadBytes(p, end, 2, spare);
    if (p == nullptr)
        return nullptr;
    RepairNumbers();
    AfterReading();
    return p;
}

void WZText::SetTextAt(const CString& text, const WZVector3& at)
{
    mText = text;
    mAttachPoint = mLeaderEnd = at;
}

void WZText::SetSize(double size)
{
    // A size that is not finite and above 0 is ignored, and the text keeps the one it has.
    if (std::isfinite(size) && size > 0.0)
        mWidth = static_cast<float>(size);
}

void WZText::SetAngle(double angle)
{
    mAngle = Wrapped(angle);
}

int WZText::GetSizeDecipoints() const
{
    // The size is a float: an inch read back from it is a hair short of 720.
    return static_cast<int>(static_cast<double>(mWidth) * 39.37007874015748 * 720.0 * (1.0 + 1e-7));
}

void WZText::SetSizeDecipoints(int decipoints)
{
    // 720 / 28346.4567 gives 0.0254 m. Zero or less reaches SetSize, which ignores it.
    SetSize(decipoints / kDecipointsPerMetre);
}

int WZText::GetFontHeightPixels(double zoom) const
{
    const double pixels = static_cast<double>(mWidth) * zoom * 0.72;
    if (!std::isfinite(pixels))
        return 0;
    // The clamp comes before the cast, because converting a double outside the range of int is
    // undefined. A size of 2 at zoom 10 gives 14.4, rounded to 14.
    return static_cast<int>(std::clamp(std::round(pixels), -double(kMaxFontPixels), double(kMaxFontPixels)));
}

double WZText::LengthSquared2D() const
{
    const double dx = mEnd.x - mStart.x;
    const double dy = mEnd.y - mStart.y;
    return dx * dx + dy * dy;
}

double WZText::Length2D() const
{
    return std::sqrt(LengthSquared2D());
}

// Texts are picked by their box on the plan: inside it the distance is 0, outside it the distance to
// its nearest edge, so that a box dragged too narrow to read (drawn as a bar) is picked within the
// pick tolerance as a line is, even with no width at all.
double WZText::Distance2D(const WZVector3& p, BOOL) const
{
    WZVector3 corners[4];
    BoxCorners(corners);
    // The box's own axes: along the text, and down across it.
    const double c = mSingleLine ? std::cos(mAngle) : 1.0;
    const double s = mSingleLine ? std::sin(mAngle) : 0.0;
    const double width = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const double height = std::hypot(corners[2].x - corners[0].x, corners[2].y - corners[0].y);
    const double qx = p.x - corners[0].x, qy = p.y - corners[0].y;
    const double along = qx * c + qy * s;
    const double down = qx * s - qy * c;
    // Each term is 0 while the point lies between the two edges. For a box 10 wide and 4 high with
    // its upper-left corner at (0, 0), the point (13, -8) lies 3 beyond the side and 4 below, a
    // distance of 5.
    const double outAlong = std::max({0.0, -along, along - width});
    const double outDown = std::max({0.0, -down, down - height});
    return std::hypot(outAlong, outDown);
}

double WZText::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    const double d = Distance2D(p, clamp);
    return d * d;
}

// The derived and leader points move along with the corners; the box's width, height and angle do
// not depend on position.
void WZText::Translate(const WZVector3& v)
{
    mStart += v;
    mEnd += v;
    mCenter += v;
    mMid += v;
    mAttachPoint += v;
    mLeaderEnd += v;
}

void WZText::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    // Zoom is pixels per plan unit: 50 pixels at zoom 10 move the text by 5.
    const double zoom = view.Zoom();
    Translate(WZVector3(dx / zoom, dy / zoom, 0.0));
}

void WZText::ScaleAbout(double factor, const WZVector3* center)
{
    if (!std::isfinite(factor))
        return;
    // Without a center the start corner stays put and the end moves. Heights and the letter size
    // are not scaled.
    const WZVector3 c = center != nullptr ? *center : mStart;
    for (WZVector3* p : {&mStart, &mEnd}) {
        p->x = c.x + (p->x - c.x) * factor;
        p->y = c.y + (p->y - c.y) * factor;
    }
    mBoxWidth *= factor;
    mBoxHeight *= factor;
}

void WZText::ScaleX(double factor, const WZVector3* center)
{
    const double cx = center != nullptr ? center->x : mStart.x;
    mStart.x = cx + (mStart.x - cx) * factor;
    mEnd.x = cx + (mEnd.x - cx) * factor;
    mBoxWidth *= factor;
}

void WZText::ScaleY(double factor, const WZVector3* center)
{
    const double cy = center != nullptr ? center->y : mStart.y;
    mStart.y = cy + (mStart.y - cy) * factor;
    mEnd.y = cy + (mEnd.y - cy) * factor;
    mBoxHeight *= factor;
}

void WZText::ScaleZ(double factor, const WZVector3* center)
{
    const double cz = center != nullptr ? center->z : mStart.z;
    mStart.z = cz + (mStart.z - cz) * factor;
    mEnd.z = cz + (mEnd.z - cz) * factor;
    // Thickness is scaled with the heights; the box's width and height are left alone.
    mThickness = static_cast<float>(mThickness * factor);
}

void WZText::MirrorX(const WZVector3& p)
{
    mStart.x = 2.0 * p.x - mStart.x;
    mEnd.x = 2.0 * p.x - mEnd.x;
    // Mirroring left to right turns the angle a into pi - a, so 30 degrees becomes 150. Going
    // through atan2 keeps the result within -pi to pi.
    mAngle = std::atan2(std::sin(mAngle), -std::cos(mAngle));
    RefreshPlanBounds();
}

void WZText::MirrorY(const WZVector3& p)
{
    mStart.y = 2.0 * p.y - mStart.y;
    mEnd.y = 2.0 * p.y - mEnd.y;
    // Mirroring up and down only reverses the sense of the turn: 30 degrees becomes -30.
    mAngle = -mAngle;
    RefreshPlanBounds();
}

void WZText::MirrorZ(const WZVector3& p)
{
    mStart.z = 2.0 * p.z - mStart.z;
    mEnd.z = 2.0 * p.z - mEnd.z;
    RefreshPlanBounds();
}

void WZText::RotateZ(const WZRotation& r)
{
    // The points turn by the ready-made sine and cosine while mAngle adds r.angle, so the three
    // must belong to the same angle. The box keeps its width and height.
    for (WZVector3* p : {&mStart, &mEnd, &mMid}) {
        const double x = p->x - r.center.x;
        const double y = p->y - r.center.y;
        p->x = r.center.x + x * r.cosine - y * r.sine;
        p->y = r.center.y + x * r.sine + y * r.cosine;
    }
    mAngle = Wrapped(mAngle + r.angle);
}

void WZText::TransformByMatrix(const WZMatrix& m)
{
    for (WZVector3* p : {&mStart, &mEnd, &mMid})
        WZMatrix::TransformPoint(*p, m);
    // The center is copied from the transformed middle, so both stay one point, as AfterReading
    // leaves them.
    mCenter = mMid;
}

CString WZText::TriggerChunk() const
{
    // A trigger with no content still gives a usable name, the default one.
    return mText.IsEmpty() ? CString(kDefaultTrigger) : mText;
}
