/*
 * Holds one round or faceted body (sphere, ring, disk, cylinder and similar kinds) with its
 * colour, texture and level of detail. A single field table drives defaults, copying, files and
 * state records; three custom rows pack switches and the texture into the file form. Loading
 * adapts older versions and then repairs the numbers. A cylinder is led by its two stored end
 * points, the other kinds by centre, axis and radius, so most geometry methods branch on that.
 * PrepareFor3D sets the limits that SegmentCount later uses in 3D, and changes of shape reset the
 * cached segment count.
 */
#include "objects/WZMath.h"

#include "foundation/PlanProjection.h"
#include "foundation/WZMatrix.h"
#include "objects/ByteBuffer.h"
#include "objects/ObjectKinds.h"
#include "objects/TransferContext.h"
#include "objects/WZTextureRef.h"
#include "objects/WZTextureBase.h"

#include <algorithm>
#include <cmath>

// The schema number does not tell record layouts apart; Serialize asks for the file version and
// compares it with the constants below.
IMPLEMENT_SERIAL(WZMath, WZObject, 1)

namespace {

// File versions that changed the body's record.
constexpr int kRadiusOwnSince = 146;
constexpr int kNameSince = 147;
constexpr int kAxisAndColourSince = 150;
constexpr int kSecondRadiusSince = 151;
constexpr int kBrightnessSince = 152;
constexpr int kTemperatureSince = 183;
// An inclusive bound, unlike the "Since" constants: version 197 still gets smooth shading forced
// on, and 198 is the first to keep its own switch.
constexpr int kLastWithoutSmoothShade = 197;
constexpr int kUntexturedColourSince = 200;

// The packed word after the reserved word: bit 31 marks the packed form.
constexpr DWORD kPackedMark = 0x80000000u;
constexpr DWORD kPackedReservedFlag = 0x40000000u;
constexpr DWORD kPackedCloseStart = 0x20000000u;
constexpr DWORD kPackedCloseEnd = 0x10000000u;
constexpr BYTE kTextureFollowsBit = 0x80;

bool FiniteBodyVector(const WZVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double FiniteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

float FiniteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

// The packed word of reserved bytes and the two cap switches.
struct MathPackedField {
    // Byte 1 sits in bits 8 to 15 and byte 2 in bits 0 to 7. With mReservedByte1 = 1,
    // mReservedByte2 = 10 and only mCloseStart set, the word is 0xA000010A.
    static void Put(CArchive& ar, const WZMath& b, int)
    {
        DWORD word = kPackedMark | static_cast<DWORD>(b.mReservedByte1) << 8 | b.mReservedByte2;
        word |= b.mReservedFlag ? kPackedReservedFlag : 0u;
        word |= b.mCloseStart ? kPackedCloseStart : 0u;
        word |= b.mCloseEnd ? kPackedCloseEnd : 0u;
        ar << word;
    }
    static void Get(CArchive& ar, WZMath& b, int)
    {
        DWORD word = 0;
        ar >> word;
        b.mReservedFlag = (word & kPackedReservedFlag) ? 1 : 0;
        b.mCloseStart = (word & kPackedCloseStart) ? 1 : 0;
        b.mCloseEnd = (word & kPackedCloseEnd) ? 1 : 0;
        b.mReservedByte1 = static_cast<BYTE>(word >> 8);
        // Without the mark the low byte has no meaning of its own, so the field takes 10, the same
        // value as its table default.
        b.mReservedByte2 = (word & kPackedMark) ? static_cast<BYTE>(word) : 10;
    }
};

// The switches byte; its top bit says a texture reference ends the record.
struct MathSwitchesField {
    static void Put(CArchive& ar, const WZMath& b, int)
    {
        BYTE bits = 0;
        // The position in this list is the bit number in the file. Get lists the same members in
        // the same order; a change to one list without the other would swap switches on loading.
        const BYTE switches[] = {b.mSmoothShade, b.mColorFromTemperature, b.mShowGrid, b.mFollowCamera,
                                 b.mCullBackFaces, b.mViewFromInside, b.mLightFromInside};
        for (int i = 0; i < 7; ++i)
            bits |= switches[i] ? static_cast<BYTE>(1u << i) : 0;
        // The seven switches fill bits 0 to 6, so bit 7 is the last one free and an eighth switch
        // would need another place.
        bits |= b.mTexture != nullptr ? kTextureFollowsBit : 0;
        ar << bits;
    }
    static void Get(CArchive& ar, WZMath& b, int)
    {
        BYTE bits = 0;
        ar >> bits;
        BYTE* switches[] = {&b.mSmoothShade, &b.mColorFromTemperature, &b.mShowGrid, &b.mFollowCamera,
                            &b.mCullBackFaces, &b.mViewFromInside, &b.mLightFromInside};
        for (int i = 0; i < 7; ++i)
            *switches[i] = (bits >> i) & 1;
        // Kept in the object only to carry the answer to MathTextureField::Get, which runs later
        // in the same load.
        b.mTextureFollows = (bits & kTextureFollowsBit) != 0;
    }
};

struct MathTextureField {
    static void Put(CArchive& ar, const WZMath& b, int)
    {
        // Writes nothing without a reference; the top bit of the switches byte, tested on the same
        // pointer, tells the reader so.
        if (b.mTexture != nullptr)
            b.mTexture->Serialize(ar);
    }
    // Relies on two rows read earlier: the switches row for mTextureFollows and the
    // mUntexturedColor row for the fallback colour. Moving the texture row above either would
    // break loading.
    static void Get(CArchive& ar, WZMath& b, int)
    {
        b.mTexture.reset();
        if (!b.mTextureFollows)
            return;
        auto texture = std::make_unique<WZTextureRef>();
        // A colour of 0xFFFFFFFF means that none was remembered, and mColor then stays as read.
        texture->Serialize(ar);
        // The reference stays, so that saving keeps it; the plan shows the remembered colour.
        if (!texture->HasLoadedTexture() && b.mUntexturedColor != 0xFFFFFFFFu)
            b.mColor = b.mUntexturedColor;
        b.mTexture = std::move(texture);
    }
};

// The order of the rows matters for files, since the texture row uses results of earlier rows. The
// State numbers are independent of that order: mSpin is the sixth row but has State(8). They run
// from 0 to 31 without repeats, so a new field needs a fresh number. The table is built once, on
// the first call.
const qvx::fields::Table<WZMath>& WZMath::Fields()
{
    using R = WZMath;
    using qvx::fields::Custom;
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mStart).State(0),
        QVX_FIELD(R, mEnd).State(1),
        QVX_FIELD(R, mBodyCentre).State(2),
        QVX_FIELD(R, mAxis).Default(WZVector3(0.0, 0.0, 1.0)).State(3),
        QVX_FIELD(R, mEllipticityZ).State(4),
        QVX_FIELD(R, mSpin).State(8),
        QVX_FIELD(R, mBodyRadius).Default(1.0).State(5),
        QVX_FIELD(R, mRadius2).Default(1.0).Since(kSecondRadiusSince).State(7),
        QVX_FIELD(R, mEllipticityY).Since(kSecondRadiusSince).State(6),
        QVX_FIELD(R, mFacets).Default(24).State(14),
        QVX_FIELD(R, mReservedWord).State(15),
        Custom<R>("packed word", MathPackedField::Put, MathPackedField::Get),
        QVX_FIELD(R, mColor).Default(0xFFFFFF).State(16),
        QVX_FIELD(R, mBodyKind).State(17),
        Custom<R>("switches", MathSwitchesField::Put, MathSwitchesField::Get),
        QVX_FIELD(R, mColorMode).Default(1).State(18),
        QVX_FIELD(R, mAlpha).State(19),
        QVX_FIELD(R, mBrightness).Default(1.0).Since(kBrightnessSince).State(9),
        QVX_FIELD(R, mReservedA).Default(10.0).Since(kBrightnessSince).State(10),
        QVX_FIELD(R, mReservedB).Default(10.0).Since(kBrightnessSince).State(11),
        QVX_FIELD(R, mTemperature).Default(5770.0).Since(kTemperatureSince).State(12),
        QVX_FIELD(R, mName).Since(kNameSince).State(13),
        QVX_FIELD(R, mUntexturedColor).Default(0xFFFFFFFFu).Since(kUntexturedColourSince)
            .ExportFrom(kUntexturedColourSince).NoState(),
        Custom<R>("texture", MathTextureField::Put, MathTextureField::Get),
        // Held by the packed word and the switches byte in files, one byte each in state records.
        QVX_FIELD(R, mFollowCamera).NoFile().State(20),
        QVX_FIELD(R, mLightFromInside).NoFile().State(21),
        QVX_FIELD(R, mViewFromInside).NoFile().State(22),
        QVX_FIELD(R, mCullBackFaces).Default(1).NoFile().State(23),
        QVX_FIELD(R, mShowGrid).NoFile().State(24),
        QVX_FIELD(R, mColorFromTemperature).NoFile().State(25),
        QVX_FIELD(R, mSmoothShade).Default(1).NoFile().State(26),
        QVX_FIELD(R, mCloseStart).NoFile().State(27),
        QVX_FIELD(R, mCloseEnd).NoFile().State(28),
        QVX_FIELD(R, mReservedByte1).NoFile().State(29),
        QVX_FIELD(R, mReservedByte2).Default(10).NoFile().State(30),
        QVX_FIELD(R, mReservedFlag).NoFile().State(31),
    };
    return table;
}

// Shared by the constructors. The table supplies the defaults, such as 24 facets and an axis along
// z; the kind is set here because it belongs to the base object and has no row.
void WZMath::InitMath()
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindMath;
    mStart = mEnd = WZVector3();
}

WZMath::WZMath(IDocumentModel* doc) : WZObject(doc)
{
    InitMath();
}

WZMath::WZMath() : WZObject()
{
    InitMath();
}

// The base is default-constructed and CopyFrom then brings over its part, so the fields hold valid
// defaults before anything is copied.
WZMath::WZMath(const WZMath& source) : WZObject()
{
    InitMath();
    CopyFrom(&source);
}

WZMath::~WZMath() = default;

// A null source, an object of another class or the body itself leaves everything unchanged, the
// base part included, because the test comes before the base copy.
void WZMath::CopyFrom(const WZObject* source)
{
    const auto* other = dynamic_cast<const WZMath*>(source);
    if (other == nullptr || other == this)
        return;
    WZObject::CopyFrom(source);
    qvx::fields::Copy(Fields(), *this, *other);
    // A copy owns its own reference to the same texture and builds its own geometry.
    mTexture = other->mTexture != nullptr ? std::make_unique<WZTextureRef>(*other->mTexture) : nullptr;
    // Zero means that no list is built yet, so the copy works out its own segment count instead of
    // reusing the source's.
    mListSegments = 0;
    mMinSegments = 4;
    mLodDistance2 = 0.0;
    mFarDistance2 = other->mFarDistance2;
}

// The texts are indexed by the body kind, so their order must match its values; a kind outside 0
// to 7 gives "Unknown".
const char* WZMath::KindText(int kind)
{
    static const char* const kTexts[] = {"Sphere",         "Ring",       "Disk",       "Cylinder",
                                         "Triangle strip", "Triangle fan", "Quad strip", "Lathe"};
    return kind >= 0 && kind < 8 ? kTexts[kind] : "Unknown";
}

// An unnamed body answers with the text of its kind. The result goes into the caller's string,
// which is also returned so that calls can be nested as in GetDisplayName.
CString& WZMath::GetName(CString& out) const
{
    out = mName.IsEmpty() ? CString(KindText(mBodyKind)) : mName;
    return out;
}

CString& WZMath::GetDisplayName(CString& out) const
{
    CString name;
    return FormatDisplayName(out, GetName(name));
}

// Runs after both ways of reading, files and state records, so that later geometry meets finite
// values. Each number falls back to its table default.
void WZMath::RepairNumbers()
{
    for (WZVector3* p : {&mStart, &mEnd, &mBodyCentre}) {
        if (!FiniteBodyVector(*p))
            *p = WZVector3();
    }
    // Finiteness is tested first because a comparison with not-a-number is false and would let
    // such an axis through. An axis shorter than 1e-8 has no usable direction and becomes z.
    if (!FiniteBodyVector(mAxis) || mAxis.LengthSq() < 1e-16)
        mAxis = WZVector3(0.0, 0.0, 1.0);
    mBodyRadius = FiniteOr(mBodyRadius, 1.0);
    mRadius2 = FiniteOr(mRadius2, 1.0);
    mEllipticityZ = FiniteOr(mEllipticityZ, 0.0);
    mEllipticityY = FiniteOr(mEllipticityY, 0.0);
    // A spin of any size wraps into one turn; not a number is no spin.
    mSpin = std::isfinite(mSpin) ? std::remainder(mSpin, 2.0 * qvx::kPi) : 0.0;
    mBrightness = FiniteOr(mBrightness, 1.0f);
    mReservedA = FiniteOr(mReservedA, 10.0f);
    mReservedB = FiniteOr(mReservedB, 10.0f);
    mTemperature = FiniteOr(mTemperature, 5770.0f);
}

// Storing writes the layout of the export version and returns at once; the steps after it are for
// loading only. They run from the oldest layout change to the newest, with the repair of numbers
// last.
void WZMath::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    // Cleared before the load so that a value from an earlier use cannot announce a texture, and
    // again afterwards because the flag has no meaning outside the load.
    mTextureFollows = false;
    qvx::fields::Load(Fields(), ar, *this, version);
    mTextureFollows = false;
    // Old files kept the radius in the axis's first place and had no axis or colour of their own.
    if (version < kRadiusOwnSince)
        mBodyRadius = mAxis.x;
    if (version < kAxisAndColourSince) {
        if (mAxis.LengthSq() < 1e-16)
            mAxis = WZVector3(0.0, 0.0, 1.0);
        mColor = 0xFFFFFF;
    }
    // Before version 183 the culling bit of the switches byte is overridden, whatever it held.
    if (version < kTemperatureSince)
        mCullBackFaces = 1;
    if (version <= kLastWithoutSmoothShade)
        mSmoothShade = 1;
    // A disk keeps its larger radius in mBodyRadius: radii read as 2 and 5 become 5 and 2.
    if (mBodyKind == kDisk && mBodyRadius < mRadius2)
        std::swap(mBodyRadius, mRadius2);
    RepairNumbers();
}

// Answers 1 when the whole record was written and 0 otherwise. The steps are chained, so the first
// failure stops the rest.
int WZMath::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    // Stricter than the file form: a reference whose texture is not loaded is still saved to
    // files, but here it is recorded as no texture.
    const bool texture = mTexture != nullptr && mTexture->HasLoadedTexture();
    bool ok = WZObject::WriteState(buffer, firstMarker, secondMarker) &&
              qvx::fields::WriteState(Fields(), buffer, *this) && buffer.PushByte(texture ? 1 : 0);
    ok = ok && (!texture || mTexture->WriteState(buffer));
    if (ok)
        return 1;
    // Takes back whatever was appended, the base part included, so a failed write leaves the
    // buffer at its former length.
    buffer.Truncate(before);
    return 0;
}

// Returns the position after the record, or null when the data ends too early or a part cannot be
// read.
const BYTE* WZMath::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    // Read whole into a scratch body, so that a record cut short changes nothing.
    WZMath read;
    p = qvx::fields::ReadState(Fields(), p, end, read);
    BYTE hasTexture = 0;
    p = ReadByte(p, end, hasTexture);
    std::unique_ptr<WZTextureRef> texture;
    if (p != nullptr && hasTexture != 0) {
        texture = std::make_unique<WZTextureRef>();
        // The scratch body has no document, so the reference is read with this body's mDoc.
        p = texture->ReadState(p, end, mDoc);
    }
    if (p == nullptr)
        return nullptr;
    // This field is marked NoState, so the scratch body holds only its default; without saving it
    // here, the table copy would wipe the remembered colour.
    const COLORREF untextured = mUntexturedColor;
    qvx::fields::Copy(Fields(), *this, read);
    mUntexturedColor = untextured;
    mTexture = std::move(texture);
    RepairNumbers();
    mListSegments = 0;
    MarkDisplayListStale();
    return p;
}

WZTextureBase* WZMath::GetGroupTexture() const
{
    return mTexture != nullptr ? mTexture->mTexture : nullptr;
}

// Null drops the whole reference with its origin and alpha setting. Another texture only replaces
// the pointer, so the settings of an existing reference survive.
void WZMath::SetGroupTexture(WZTextureBase* texture)
{
    if (texture == nullptr) {
        mTexture.reset();
    } else {
        if (mTexture == nullptr)
            mTexture = std::make_unique<WZTextureRef>();
        mTexture->mTexture = texture;
    }
    MarkDisplayListStale();
}

BOOL WZMath::UsesTexture(const WZTextureBase* texture) const
{
    return mTexture != nullptr && mTexture->RefersTo(texture);
}

// A match implies that mTexture exists, so it can be used directly. Unlike SetGroupTexture, a null
// newTexture keeps the reference object and only empties its pointer.
void WZMath::ReplaceTexture(WZTextureBase* oldTexture, WZTextureBase* newTexture)
{
    if (UsesTexture(oldTexture)) {
        mTexture->mTexture = newTexture;
        MarkDisplayListStale();
    }
}

void WZMath::SetTextureRef(std::unique_ptr<WZTextureRef> texture)
{
    mTexture = std::move(texture);
    MarkDisplayListStale();
}

// In translucent mode mAlpha decides alone. In the other modes a texture that uses alpha gives
// 127, and everything else the full 255.
int WZMath::GetOpacity() const
{
    if (mColorMode == kTranslucentMode)
        return mAlpha;
    return mTexture != nullptr && mTexture->mUseAlpha ? 127 : 255;
}

// Each call flips the viewing side, and the light side follows the new value even if the two
// differed before.
void WZMath::UpdateLinks()
{
    mViewFromInside = mViewFromInside ? 0 : 1;
    mLightFromInside = mViewFromInside;
}

// ------------------------------------------------------------------------------ lengths and distances

double WZMath::LengthSquared3D() const
{
    return mBodyKind == kCylinder ? WZVector3::DistanceSq(mStart, mEnd) : mBodyRadius * mBodyRadius;
}

double WZMath::LengthSquared2D() const
{
    return mBodyKind == kCylinder ? WZVector3::PlanDistanceSq(mStart, mEnd) : mBodyRadius * mBodyRadius;
}

double WZMath::Length3D() const
{
    return mBodyKind == kCylinder ? WZVector3::Distance(mStart, mEnd) : mBodyRadius;
}

double WZMath::Length2D() const
{
    return mBodyKind == kCylinder ? std::sqrt(WZVector3::PlanDistanceSq(mStart, mEnd)) : mBodyRadius;
}

// A vertical axis has no plan direction; it answers the x axis instead of dividing by zero.
WZVector3 WZMath::PlanAxis() const
{
    const double lengthSq = mAxis.x * mAxis.x + mAxis.y * mAxis.y;
    if (lengthSq < 1e-32)
        return WZVector3(1.0, 0.0, 0.0);
    const double length = std::sqrt(lengthSq);
    return WZVector3(mAxis.x / length, mAxis.y / length, 0.0);
}

// Squares Distance2D, so cylinder, sphere and rim rules are the same in both.
double WZMath::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    const double d = Distance2D(p, clamp);
    return d * d;
}

// In the plan: the distance to the outline or to the centre, whichever is nearer. A cylinder's
// outline is its axis widened by its larger radius; a tilted ring or disk's is its projected rim.
double WZMath::Distance2D(const WZVector3& p, BOOL clamp) const
{
    const double r = std::abs(mBodyRadius);
    if (mBodyKind == kCylinder) {
        // The squared plan distance to the axis.
        const double axis = std::sqrt(PointSegmentDistance(mStart, mEnd, p, 2, true));
        return std::max(0.0, axis - std::max(r, std::abs(mRadius2)));
    }
    const double toCentre = std::sqrt(WZVector3::PlanDistanceSq(p, mBodyCentre));
    // With radius 10, a point 3 from the centre answers 3 and a point 8 from it answers 2, so both
    // the centre and the outline can be picked.
    if (mBodyKind == kSphere)
        return std::min(toCentre, std::abs(toCentre - r));
    WZMatrix m;
    double gl[16];
    OrientationMatrix(gl);
    // Transposes the matrix while copying: element 1 of the target comes from element 4 of the
    // source.
    for (int i = 0; i < 16; ++i)
        m.m[i] = gl[(i % 4) * 4 + i / 4];
    double best = toCentre;
    // One sample every 5 degrees. The rim is met only at the samples: a point on a flat ring
    // midway between two of them answers about 0.044 times the radius instead of 0.
    constexpr int kRimSamples = 72;
    for (int i = 0; i < kRimSamples; ++i) {
        const double a = 2.0 * qvx::kPi * i / kRimSamples;
        WZVector3 rim(r * std::cos(a), r * std::sin(a), 0.0);
        WZMatrix::TransformPoint(rim, m);
        best = std::min(best, std::sqrt(WZVector3::PlanDistanceSq(p, mBodyCentre + rim)));
    }
    return best;
}

// Other kinds than the cylinder are measured to a sphere of the body's radius, without regard to
// their tilt. A point 3 from the centre of a body with radius 10 answers 7.
double WZMath::Distance3D(const WZVector3& p, BOOL clamp) const
{
    if (mBodyKind == kCylinder)
        return WZObject::Distance3D(p, clamp);
    return std::abs(WZVector3::Distance(p, mBodyCentre) - std::abs(mBodyRadius));
}

double WZMath::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    const double d = Distance3D(p, clamp);
    return d * d;
}

// A cylinder spans its two stored points; any other body ends where its axis leaves it.
void WZMath::WorldStart(WZVector3& out) const
{
    out = mBodyKind == kCylinder ? mStart : mBodyCentre - mAxis * mBodyRadius;
    ToWorld(out);
}

void WZMath::WorldEnd(WZVector3& out) const
{
    out = mBodyKind == kCylinder ? mEnd : mBodyCentre + mAxis * mBodyRadius;
    ToWorld(out);
}

void WZMath::WorldCenterCopy(WZVector3& out) const
{
    out = mBodyCentre;
    ToWorld(out);
}

// ------------------------------------------------------------------------------------- transforms

void WZMath::SetCentre(const WZVector3& p)
{
    mBodyCentre = p;
    UpdateEnds();
}

// For a cylinder the ends lead, and axis and centre are derived from them. For other kinds the
// centre leads, and the ends become opposite corners of the enclosing cube: centre (10, 10, 0)
// with radius 2 gives (8, 8, -2) and (12, 12, 2).
void WZMath::UpdateEnds()
{
    if (mBodyKind == kCylinder) {
        const WZVector3 d = mEnd - mStart;
        // Ends that coincide give no direction, so the former axis is kept rather than divided by
        // zero.
        if (d.LengthSq() > 1e-24)
            mAxis = d * (1.0 / d.Length());
        mBodyCentre = (mStart + mEnd) * 0.5;
        return;
    }
    const double r = mBodyRadius;
    mStart = mBodyCentre - WZVector3(r, r, r);
    mEnd = mBodyCentre + WZVector3(r, r, r);
}

void WZMath::Translate(const WZVector3& v)
{
    mStart += v;
    mEnd += v;
    mCenter += v;
    mMid += v;
    mBodyCentre += v;
    // The texture's origin moves by the same vector, which keeps its place relative to the body.
    if (mTexture != nullptr) {
        for (int i = 0; i < 3; ++i)
            mTexture->mOrigin[i] += i == 0 ? v.x : i == 1 ? v.y : v.z;
    }
    MarkDisplayListStale();
}

// Dividing by the zoom turns pixels into plan units: 50 pixels at zoom 5 move the body by 10.
void WZMath::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    Translate2D(dx / view.Zoom(), dy / view.Zoom());
}

void WZMath::ScaleAbout(double factor, const WZVector3* center)
{
    if (!std::isfinite(factor))
        return;
    // Copied by value because the loop below changes mStart and mEnd; a reference to either would
    // shift the fixed point halfway through. Without a given centre the start point stays in
    // place.
    const WZVector3 c = center != nullptr ? *center : mStart;
    // A negative factor leaves negative radii; the distance methods take absolute values for that
    // reason.
    mBodyRadius *= factor;
    mRadius2 *= factor;
    for (WZVector3* p : {&mStart, &mEnd, &mBodyCentre})
        *p = c + (*p - c) * factor;
    mListSegments = 0;
    MarkDisplayListStale();
    RefreshPlanBounds();
}

// Reflects the x coordinates about the line x = p.x: with p.x = 10, a point at 13 goes to 7.
void WZMath::MirrorX(const WZVector3& p)
{
    for (WZVector3* q : {&mStart, &mEnd, &mBodyCentre, &mCenter})
        q->x = 2.0 * p.x - q->x;
    RefreshPlanBounds();
}

void WZMath::MirrorY(const WZVector3& p)
{
    for (WZVector3* q : {&mStart, &mEnd, &mBodyCentre, &mCenter})
        q->y = 2.0 * p.y - q->y;
    RefreshPlanBounds();
}

void WZMath::RotateZ(const WZRotation& r)
{
    for (WZVector3* p : {&mStart, &mEnd, &mBodyCentre, &mMid}) {
        // Both offsets are taken before p->x is overwritten, since the new y still needs the old
        // x.
        const double dx = p->x - r.center.x, dy = p->y - r.center.y;
        p->x = r.center.x + dx * r.cosine - dy * r.sine;
        p->y = r.center.y + dy * r.cosine + dx * r.sine;
    }
    // The axis is a direction, so it turns without the centre of rotation.
    const double ax = mAxis.x, ay = mAxis.y;
    mAxis.x = ax * r.cosine - ay * r.sine;
    mAxis.y = ay * r.cosine + ax * r.sine;
    // A vertical axis does not turn: the body turns about it instead.
    if (IsVertical())
        mSpin = std::remainder(mSpin - std::atan2(r.sine, r.cosine), 2.0 * qvx::kPi);
    MarkDisplayListStale();
}

// The radius follows the matrix's mean plan scale, so a pure rotation or move keeps it.
void WZMath::TransformByMatrix(const WZMatrix& m)
{
    for (WZVector3* p : {&mStart, &mEnd, &mBodyCentre, &mMid, &mCenter})
        WZMatrix::TransformPoint(*p, m);
    // The lengths of the first two columns are the scales along x and y. Their geometric mean is
    // used: scales of 2 and 8 multiply the radii by 4. A zero or non-finite scale leaves the radii
    // alone.
    const double sx = std::hypot(m.at(0, 0), m.at(1, 0), m.at(2, 0));
    const double sy = std::hypot(m.at(0, 1), m.at(1, 1), m.at(2, 1));
    const double scale = std::sqrt(sx * sy);
    if (std::isfinite(scale) && scale > 0.0) {
        mBodyRadius *= scale;
        mRadius2 *= scale;
    }
    WZVector3 axis = mAxis;
    // The translation is removed from a copy of the matrix because moving a direction would bend
    // it. The result is brought back to unit length, and a collapsed axis keeps its former value.
    WZMatrix turn = m;
    turn.at(0, 3) = turn.at(1, 3) = turn.at(2, 3) = 0.0;
    WZMatrix::TransformPoint(axis, turn);
    if (FiniteBodyVector(axis) && axis.LengthSq() > 1e-24)
        mAxis = axis * (1.0 / axis.Length());
    mListSegments = 0;
    MarkDisplayListStale();
}

// ---------------------------------------------------------------------------------- level of detail

int WZMath::SegmentsForDistance(double distance) const
{
    const double fieldOfView = mFieldOfViewDegrees * qvx::kPi / 180.0;
    if (!(fieldOfView > 0.0))
        return mFacets;
    const double v = 36.0 * std::atan2(mBodyRadius, distance) / fieldOfView;
    // Written as a negation so that not-a-number also ends in the full facet count instead of
    // being cast to an integer.
    if (!(v < 1.0))
        return mFacets;
    return static_cast<int>(v * mFacets);
}

// Sets the minimum count and the distance beyond which SegmentCount uses it. With 60 degrees of
// view, radius 1 and 24 facets the minimum is 8 and the walk ends at a distance of about 103.
void WZMath::PrepareFor3D()
{
    mMinSegments = std::clamp(mFacets, 3, 8);
    mLodDistance2 = 0.0;
    mListSegments = 0;
    MarkDisplayListStale();
    // Walk in from 10 km until the body needs more than the minimum; bounded for counts that never do.
    constexpr int kMaxSteps = 20000;
    double d = 10000.0;
    for (int i = 0; i < kMaxSteps && SegmentsForDistance(d) < mMinSegments; ++i)
        d *= 0.999;
    mFarDistance2 = d * d;
    mFlags |= qvx::kFlagPrepared3D;
}

// Picks the count for drawing. In the plan it grows with the radius on screen; in 3D it depends on
// the distance of the eye and reuses the count of the existing list where possible.
int WZMath::SegmentCount(const CDrawContext& view)
{
    int n = 0;
    if (mDoc == nullptr || !mDoc->mIn3DMode) {
        const int most = mFacets >= 8 ? 90 : mFacets;
        // Zoom 10 and radius 30 want 21 segments, which the rounding at the end turns into 20. The
        // limit of 1e6 before the cast keeps huge values within the range of an integer.
        const double wanted = view.Zoom() * mBodyRadius / 60.0 + 16.0;
        n = std::min(most, std::isfinite(wanted) ? static_cast<int>(std::min(wanted, 1e6)) : most);
    } else {
        WZVector3 at;
        WorldCenterCopy(at);
        const double d2 = WZVector3::DistanceSq(view.mEyePoint, at);
        if (d2 > mFarDistance2)
            return mMinSegments;
        // Keeps the list while the squared distance stays within 10 percent of the one last used,
        // so small camera moves do not rebuild it. After a choice at distance 100 this covers
        // roughly 95 to 105.
        if (mListSegments != 0 && std::abs(d2 - mLodDistance2) < 0.1 * mLodDistance2)
            return mListSegments;
        mLodDistance2 = d2;
        n = SegmentsForDistance(std::sqrt(d2));
    }
    if (n <= mMinSegments)
        return mMinSegments;
    // Rounded down to a multiple of four, then capped at the largest list size.
    return std::min(n - n % 4, kMaxListSegments);
}
