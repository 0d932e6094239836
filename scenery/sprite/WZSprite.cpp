/*
 * Keeps an upright picture standing on a point of the plan, with its box, file record and undo
 * state. The plan corners, the base elevation and the width are the source values; UpdateBox
 * derives the top, the centre and the billboard points from them and from the picture's
 * proportions. Moves, resizing and texture changes therefore end in UpdateBox, often by way of
 * PlaceAt, which rebuilds the box around a foot point. Values read from a file or a state record
 * pass through RepairNumbers before use.
 */
#include "scenery/sprite/WZSprite.h"

#include "foundation/WZMatrix.h"
#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/TransferContext.h"
#include "objects/WZTextureRef.h"
#include "render3d/WZTexture.h"
#include "scenery/plant/WZRuleFractal.h"

#include <algorithm>
#include <cmath>
#include <iterator>

IMPLEMENT_SERIAL(WZSprite, WZObject, 2)

namespace {

bool FiniteSpritePoint(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

// The parts of the file record the table cannot describe: the width, which older files leave to the
// box, and the optional texture reference.
struct SpriteFileParts {
    static void PutWidth(CArchive& ar, const WZSprite& sprite, int) { ar << sprite.mWidth; }
    // Older files hold no width, so it is measured from the box; mStart and mEnd must already be
    // loaded, which is why their rows come first in Fields.
    static void GetWidth(CArchive& ar, WZSprite& sprite, int version)
    {
        if (version >= WZSprite::kWidthSince)
            ar >> sprite.mWidth;
        else
            sprite.mWidth = std::fabs(sprite.mEnd.x - sprite.mStart.x);
    }
    static void PutTexture(CArchive& ar, const WZSprite& sprite, int)
    {
        const bool texture = sprite.mTextureRef != nullptr;
        ar << static_cast<BYTE>(texture ? 1 : 0);
        if (texture)
            sprite.mTextureRef->Serialize(ar);
    }
    static void GetTexture(CArchive& ar, WZSprite& sprite, int)
    {
        BYTE follows = 0;
        ar >> follows;
        sprite.mTextureRef.reset();
        if (follows == 0)
            return;
        auto ref = std::make_unique<WZTextureRef>();
        // The reference is read to its end even if it is then dropped, or the archive would stand
        // in the middle of the record for whatever follows.
        ref->Serialize(ar);
        // A reference whose picture the document does not hold draws nothing: the sprite is plain.
        if (ref->HasLoadedTexture())
            sprite.mTextureRef = std::move(ref);
    }
};

const qvx::fields::Table<WZSprite>& WZSprite::Fields()
{
    using R = WZSprite;
    // State records hold the name, the position and the width first, then the bytes.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mStart).NoState(),
        QVX_FIELD(R, mEnd).NoState(),
        qvx::fields::Custom<R>("width", SpriteFileParts::PutWidth, SpriteFileParts::GetWidth),
        QVX_FIELD(R, mWidth).Default(kDefaultWidth).NoFile().State(2),
        QVX_FIELD(R, mName).State(0),
        QVX_FIELD(R, mPosition).NoFile().State(1),
        QVX_FIELD(R, mOption1).Default(20).State(3),
        QVX_FIELD(R, mOption2).State(4),
        QVX_FIELD(R, mTransient).State(5).NoCopy(),
        qvx::fields::Custom<R>("texture", SpriteFileParts::PutTexture, SpriteFileParts::GetTexture),
    };
    return table;
}

// The defaults come first because PlaceAt builds the box from mWidth.
void WZSprite::InitSprite()
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindSprite;
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
    PlaceAt(WZVector3());
}

WZSprite::WZSprite() : WZObject()
{
    InitSprite();
}

WZSprite::WZSprite(IDocumentModel* doc) : WZObject(doc)
{
    InitSprite();
}

WZSprite::WZSprite(const WZSprite& source) : WZObject()
{
    InitSprite();
    CopyFrom(&source);
}

// Defined here because destroying mTextureRef needs the complete WZTextureRef type.
WZSprite::~WZSprite() = default;

// A null source, another kind of object or the sprite itself leaves everything unchanged.
void WZSprite::CopyFrom(const WZObject* source)
{
    const auto* other = dynamic_cast<const WZSprite*>(source);
    if (other == nullptr || other == this)
        return;
    WZObject::CopyFrom(source);
    qvx::fields::Copy(Fields(), *this, *other);
    // The billboard points have no row in Fields, so they are copied by hand.
    std::copy(std::begin(other->mBillboardBase), std::end(other->mBillboardBase), mBillboardBase);
    std::copy(std::begin(other->mBillboardTop), std::end(other->mBillboardTop), mBillboardTop);
    // The copy shares the picture through a reference of its own.
    mTextureRef = other->mTextureRef != nullptr ? std::make_unique<WZTextureRef>(*other->mTextureRef) : nullptr;
}

CString WZSprite::TemplateDisplayName() const
{
    const int species = DrawingEntrySubItem();
    if (species < WZRuleFractal::kFirstSpecies || species > WZRuleFractal::kLastSpecies)
        return CString("Bitmap object");
    return WZRuleFractal::SpeciesName(species);
}

CString& WZSprite::GetName(CString& out) const
{
    if (mName.IsEmpty())
        return WZObject::GetName(out);
    out = mName;
    return out;
}

// Zero, negative and non-finite widths are ignored. The foot takes its elevation from mStart,
// since mPosition lies at half height and would lift the sprite at each call.
void WZSprite::SetWidth(double width)
{
    if (!(std::isfinite(width) && width > 0.0))
        return;
    const WZVector3 foot(mPosition.x, mPosition.y, mStart.z);
    mWidth = width;
    PlaceAt(foot);
}

// Takes ownership; null removes the picture, and the height then equals the width.
void WZSprite::SetTextureRef(std::unique_ptr<WZTextureRef> ref)
{
    mTextureRef = std::move(ref);
    UpdateBox();
    MarkDisplayListStale();
}

// The pointer is borrowed. A texture without pixels counts as no picture.
WZTexture* WZSprite::Picture() const
{
    if (mTextureRef == nullptr)
        return nullptr;
    auto* texture = dynamic_cast<WZTexture*>(mTextureRef->mTexture);
    return texture != nullptr && texture->HasPixels() ? texture : nullptr;
}

// Keeps the image's proportions, counting one row less than its height: a width of 2 with an image
// of 100 by 201 pixels gives 2 * 200 / 100 = 4. Without a usable picture the sprite is as high as
// it is wide.
double WZSprite::PictureHeight() const
{
    const WZTexture* picture = Picture();
    if (picture == nullptr || picture->mImageWidth <= 0 || picture->mImageHeight <= 0)
        return mWidth;
    return mWidth * (picture->mImageHeight - 1) / picture->mImageWidth;
}

// Relies on mStart and the plan coordinates of mEnd being set. mEnd.z is overwritten here, so a
// height written to it directly does not last.
void WZSprite::UpdateBox()
{
    mEnd.z = mStart.z + PictureHeight();
    mPosition = WZVector3((mStart.x + mEnd.x) / 2.0, (mStart.y + mEnd.y) / 2.0, (mStart.z + mEnd.z) / 2.0);
    const float base[3] = {static_cast<float>(mPosition.x), static_cast<float>(mPosition.y), static_cast<float>(mStart.z)};
    std::copy(std::begin(base), std::end(base), mBillboardBase);
    mBillboardTop[0] = base[0];
    mBillboardTop[1] = base[1];
    mBillboardTop[2] = static_cast<float>(mEnd.z);
    mMid = mPosition;
}

// p is the middle of the base: a width of 2 at (5, 5, 0) gives corners at 4 and 6 on both axes.
// The top set here is provisional, as UpdateBox replaces it with the picture's height.
void WZSprite::PlaceAt(const WZVector3& p)
{
    const double half = mWidth / 2.0;
    mStart = WZVector3(p.x - half, p.y - half, p.z);
    mEnd = WZVector3(p.x + half, p.y + half, p.z + mWidth);
    UpdateBox();
}

// One bad coordinate resets its whole point. The width is repaired before UpdateBox, which may
// take the height from it.
void WZSprite::RepairNumbers()
{
    for (WZVector3* p : {&mStart, &mEnd, &mPosition}) {
        if (!FiniteSpritePoint(*p))
            *p = WZVector3();
    }
    if (!(std::isfinite(mWidth) && mWidth > 0.0))
        mWidth = kDefaultWidth;
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
    UpdateBox();
}

void WZSprite::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    qvx::fields::Load(Fields(), ar, *this, qvx::FileVersionOf(ar));
    RepairNumbers();
}

// Answers 1 or 0. On failure the buffer is cut back to its earlier length, so no partial record
// remains.
int WZSprite::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    // Asks for a usable picture, not just a reference: one without pixels is recorded as no
    // texture. A true answer also means that mTextureRef is not null below.
    const bool texture = Picture() != nullptr;
    bool ok = WZObject::WriteState(buffer, firstMarker, secondMarker) && qvx::fields::WriteState(Fields(), buffer, *this) &&
              buffer.PushByte(texture ? 1 : 0);
    ok = ok && (!texture || mTextureRef->WriteState(buffer));
    if (ok)
        return 1;
    buffer.Truncate(before);
    return 0;
}

// Returns the position after the record, or null when it cannot be read.
const BYTE* WZSprite::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    // Read whole into a scratch sprite, so that a record cut short changes nothing.
    WZSprite read;
    p = qvx::fields::ReadState(Fields(), p, end, read);
    BYTE hasTexture = 0;
    p = ReadByte(p, end, hasTexture);
    std::unique_ptr<WZTextureRef> ref;
    if (p != nullptr && hasTexture != 0) {
        ref = std::make_unique<WZTextureRef>();
        // Read apart from the scratch sprite, which has no document, so that the texture is
        // resolved with this sprite's own.
        p = ref->ReadState(p, end, mDoc);
    }
    if (p == nullptr)
        return nullptr;
    // Copied field by field: a new State row in Fields needs a line here too, or its value is lost
    // with the scratch sprite.
    mName = read.mName;
    mPosition = read.mPosition;
    mWidth = read.mWidth;
    mOption1 = read.mOption1;
    mOption2 = read.mOption2;
    mTransient = read.mTransient;
    mTextureRef = std::move(ref);
    // Recomputes mPosition from mStart and mEnd, so the box prevails over the position just
    // copied.
    RepairNumbers();
    return p;
}

double WZSprite::DistanceSquared2D(const WZVector3& p, BOOL) const
{
    return WZVector3::PlanDistanceSq(p, mPosition);
}

double WZSprite::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

// Measured to the centre at half height, not to the base; the flag has no effect.
double WZSprite::DistanceSquared3D(const WZVector3& p, BOOL) const
{
    const WZVector3 d = p - mPosition;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

double WZSprite::Distance3D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared3D(p, clamp));
}

// Only a point within 0.001 of the centre in plan counts, not the whole footprint.
BOOL WZSprite::IsPointInside(const WZVector3& p) const
{
    return Distance2D(p, FALSE) < 0.001;
}

// Compares with the start corner, not the centre; the squared limit of 1e-16 is a distance of
// 1e-8.
BOOL WZSprite::Coincides3D(const WZVector3& p) const
{
    const WZVector3 d = p - mStart;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-16;
}

// Moves the whole sprite so that its corner lands on p; setting either end never resizes it.
void WZSprite::SetStartPoint(const WZVector3& p)
{
    Translate(p - mStart);
}

void WZSprite::SetEndPoint(const WZVector3& p)
{
    Translate(p - mEnd);
}

void WZSprite::Translate(const WZVector3& v)
{
    if (!FiniteSpritePoint(v))
        return;
    mStart = mStart + v;
    mEnd = mEnd + v;
    // Moved here because UpdateBox does not touch mCenter.
    mCenter = mCenter + v;
    UpdateBox();
}

// At a zoom of 100, 50 pixels are 0.5 in the plan. A zoom of 0 yields non-finite values, which
// Translate ignores.
void WZSprite::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    const double zoom = view.Zoom();
    Translate(WZVector3(dx / zoom, dy / zoom, 0.0));
}

// Without a centre the sprite scales about its own position and stays in place. Only plan
// coordinates move: with the centre at x = 1 and a factor of 2, a sprite at x = 4 goes to 7.
void WZSprite::ScaleAbout(double factor, const WZVector3* center)
{
    if (!(std::isfinite(factor) && factor > 0.0))
        return;
    const WZVector3 about = center != nullptr ? WZVector3(center->x, center->y, 0.0) : WZVector3(mPosition.x, mPosition.y, 0.0);
    // The base keeps its elevation: the sprite grows upward from it.
    const double base = mStart.z;
    const WZVector3 foot((mPosition.x - about.x) * factor + about.x, (mPosition.y - about.y) * factor + about.y, base);
    mWidth *= factor;
    if (mTextureRef != nullptr) {
        double* origin = mTextureRef->mOrigin;
        origin[0] = (origin[0] - about.x) * factor + about.x;
        origin[1] = (origin[1] - about.y) * factor + about.y;
        for (int i = 0; i < 4; ++i) {
            // Divided where lengths are multiplied: at a factor of 2 a coefficient of 0.5 becomes
            // 0.25, so the same change is spread over twice the distance.
            mTextureRef->mPlaneS[i] /= factor;
            mTextureRef->mPlaneT[i] /= factor;
        }
    }
    // Comes after the width is scaled, since the new box is built from it; the foot was computed
    // before mPosition changes.
    PlaceAt(foot);
    MarkDisplayListStale();
}

// Only the centre turns about r.center. The box is rebuilt from the width and stays parallel to
// the axes.
void WZSprite::RotateZ(const WZRotation& r)
{
    const double dx = mPosition.x - r.center.x;
    const double dy = mPosition.y - r.center.y;
    PlaceAt(WZVector3(r.center.x + dx * r.cosine - dy * r.sine, r.center.y + dx * r.sine + dy * r.cosine, mStart.z));
}

void WZSprite::TransformByMatrix(const WZMatrix& m)
{
    WZMatrix::TransformPoint(mStart, m);
    WZMatrix::TransformPoint(mEnd, m);
    WZMatrix::TransformPoint(mCenter, m);
    // Resets corners the matrix made non-finite and derives the centre and top again.
    RepairNumbers();
}

void WZSprite::RaiseBy(double dz)
{
    if (!std::isfinite(dz))
        return;
    mStart.z += dz;
    mEnd.z += dz;
    UpdateBox();
}

BOOL WZSprite::UsesTexture(const WZTextureBase* texture) const
{
    return mTextureRef != nullptr && mTextureRef->RefersTo(texture);
}

// The new picture may have other proportions, so the height is derived again; other references are
// left alone.
void WZSprite::ReplaceTexture(WZTextureBase* oldTexture, WZTextureBase* newTexture)
{
    if (mTextureRef != nullptr && mTextureRef->RefersTo(oldTexture)) {
        mTextureRef->mTexture = newTexture;
        UpdateBox();
        MarkDisplayListStale();
    }
}

void WZSprite::PrepareFor3D()
{
    WZObject::PrepareFor3D();
    const double height = mEnd.z - mStart.z;
    // Half the diagonal of the flat picture, so a sphere around its middle reaches the corners: a
    // width of 3 and a height of 4 give 2.5.
    mRadius = std::sqrt(mWidth * mWidth + height * height) / 2.0;
    mRadiusSq = mRadius * mRadius;
    mCenter = mPosition;
}
