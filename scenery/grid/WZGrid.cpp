/*
 * Implements a rectangular grid held as two opposite corners plus cell size, counts, colour and an
 * optional owned texture. The table from Fields drives defaults, copying, file records and part of
 * the state record, and the texture and flag bytes get code of their own where the table does not
 * cover them. Loading and scaling end in RepairNumbers, which keeps the corners finite and the
 * cell size positive. GetBounds derives the screen rectangles, centre and radius from the corners,
 * and the drawing methods work from the corners directly.
 */
#include "scenery/grid/WZGrid.h"

#include "foundation/WZMatrix.h"
#include "objects/ByteBuffer.h"
#include "objects/ObjectKinds.h"
#include "objects/PlanRect.h"
#include "objects/TransferContext.h"
#include "objects/WZTextureRef.h"
#include "platform/gdi/CDC.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(WZGrid, WZObject, 1)

// The optional texture behind the flag word of the file record.
struct GridTextureField {
    // The flag word is written even without a texture, because Get reads it unconditionally.
    static void Put(CArchive& ar, const WZGrid& grid, int)
    {
        const bool texture = grid.mTexture != nullptr;
        ar << static_cast<DWORD>(texture ? WZGrid::kTextureFollows : 0u);
        if (texture)
            grid.mTexture->Serialize(ar);
    }
    static void Get(CArchive& ar, WZGrid& grid, int)
    {
        DWORD flag = 0;
        ar >> flag;
        // Clearing first means that a record without the bit leaves the grid untextured, whatever
        // it had before.
        grid.mTexture.reset();
        if ((flag & WZGrid::kTextureFollows) == 0)
            return;
        // The reference must be read in full even if it is then dropped, or the archive would
        // stand in the middle of the record.
        auto texture = std::make_unique<WZTextureRef>();
        texture->Serialize(ar);
        // A texture whose picture did not load is dropped.
        if (texture->HasLoadedTexture())
            grid.mTexture = std::move(texture);
    }
};

namespace {

bool FiniteGridPoint(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The squared plan distance from p to the line through a and b (to a when they coincide).
double LineDistanceSq(const WZVector3& p, const WZVector3& a, const WZVector3& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSq = dx * dx + dy * dy;
    if (!(lengthSq > 0.0))
        return WZVector3::PlanDistanceSq(p, a);
    const double cross = (p.x - a.x) * dy - (p.y - a.y) * dx;
    return cross * cross / lengthSq;
}

// Moves value away from centre by factor: 5 about 2 with factor 3 gives 2 + 3 * 3 = 11.
double ScaledAbout(double value, double centre, double factor)
{
    return centre + (value - centre) * factor;
}

} // namespace

// One table serves files, copies and state records, so changing an entry can change all three.
// Fields marked NoState are either handled by hand in WriteState and ReadState or left out of the
// state record's grid part.
const qvx::fields::Table<WZGrid>& WZGrid::Fields()
{
    using R = WZGrid;
    using qvx::fields::Coding;
    using qvx::fields::Reserved;
    // State records hold the flags and the texture in the record's own code after these.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mStart).NoState(),
        QVX_FIELD(R, mEnd).NoState(),
        QVX_FIELD(R, mColumns).Default(100).Range(1, 1000000).State(2),
        QVX_FIELD(R, mRows).Default(100).Range(1, 1000000).State(3),
        QVX_FIELD(R, mCellSize).Default(0.01).Range(1e-9, 1e9).State(0),
        QVX_FIELD(R, mOpacity).Default(255).State(4),
        QVX_FIELD(R, mFlagB).Default(1).NoState(),
        QVX_FIELD(R, mFlagA).NoState(),
        QVX_FIELD(R, mFlagC).NoState().NoCopy(),
        QVX_FIELD(R, mColor).Default(kDefaultColour).State(1),
        qvx::fields::Custom<R>("texture", GridTextureField::Put, GridTextureField::Get),
        Reserved<R, WORD>("spare").NoFile().State(5, Coding::Zero),
    };
    return table;
}

// The table's defaults go in first, then the values that are fixed for a grid: its kind, both
// corners at height zero and the track flag cleared.
void WZGrid::InitGrid()
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindGrid;
    mStart.z = mEnd.z = 0.0;
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
}

WZGrid::WZGrid() : WZObject()
{
    InitGrid();
}

WZGrid::WZGrid(IDocumentModel* doc) : WZObject(doc)
{
    InitGrid();
}

// Defaults are set before copying, so that a field the copy leaves out, such as mFlagC, still has
// a value.
WZGrid::WZGrid(const WZGrid& source) : WZObject()
{
    InitGrid();
    CopyFrom(&source);
}

// Defined here because the header only declares WZTextureRef, and the unique_ptr needs the
// complete type to delete it.
WZGrid::~WZGrid() = default;

void WZGrid::CopyFrom(const WZObject* source)
{
    // The cast gives null for a null source as well as for another type, and both leave the grid
    // unchanged.
    const auto* other = dynamic_cast<const WZGrid*>(source);
    if (other == nullptr || other == this)
        return;
    WZObject::CopyFrom(source);
    qvx::fields::Copy(Fields(), *this, *other);
    // A copy owns a texture reference of its own.
    mTexture = other->mTexture != nullptr ? std::make_unique<WZTextureRef>(*other->mTexture) : nullptr;
}

// Takes ownership and frees the texture held before; a null pointer removes it.
void WZGrid::SetTexture(std::unique_ptr<WZTextureRef> texture)
{
    mTexture = std::move(texture);
}

// A corner with one infinite or NaN coordinate is replaced whole. A cell size that is zero,
// negative or not finite becomes 0.01.
void WZGrid::RepairNumbers()
{
    for (WZVector3* p : {&mStart, &mEnd}) {
        if (!FiniteGridPoint(*p))
            *p = WZVector3();
    }
    if (!(std::isfinite(mCellSize) && mCellSize > 0.0))
        mCellSize = 0.01;
}

void WZGrid::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    // The base part comes first in the record, then the table's fields. Numbers are repaired last,
    // since the file can supply any bit pattern for a double.
    qvx::fields::Load(Fields(), ar, *this, qvx::FileVersionOf(ar));
    RepairNumbers();
}

// Appends the base part, the table's fields, a texture byte, the texture if loaded, mFlagA, two
// zero bytes and mFlagB. ReadState must take them in this order. If a push fails, the buffer is
// cut back to its earlier length and 0 is returned.
int WZGrid::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    static const BYTE kZeros[2] = {0, 0};
    const bool texture = mTexture != nullptr && mTexture->HasLoadedTexture();
    bool ok = WZObject::WriteState(buffer, firstMarker, secondMarker) && qvx::fields::WriteState(Fields(), buffer, *this) &&
              buffer.PushByte(texture ? 1 : 0);
    ok = ok && (!texture || mTexture->WriteState(buffer));
    ok = ok && buffer.PushByte(mFlagA) && buffer.PushBytes(2, kZeros) && buffer.PushByte(mFlagB);
    if (ok)
        return 1;
    buffer.Truncate(before);
    return 0;
}

const BYTE* WZGrid::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    // Read whole into a scratch grid, so that a record cut short changes nothing.
    WZGrid read;
    p = qvx::fields::ReadState(Fields(), p, end, read);
    BYTE hasTexture = 0, flagA = 0, flagB = 0;
    BYTE zeros[2] = {};
    p = ReadByte(p, end, hasTexture);
    std::unique_ptr<WZTextureRef> texture;
    // A null position leaves hasTexture untrustworthy as a sign that data follows, so both are
    // tested before a texture is created. It is read with this grid's document, as the scratch
    // grid has none.
    if (p != nullptr && hasTexture != 0) {
        texture = std::make_unique<WZTextureRef>();
        p = texture->ReadState(p, end, mDoc);
    }
    p = ReadByte(p, end, flagA);
    p = ReadBytes(p, end, 2, zeros);
    p = ReadByte(p, end, flagB);
    if (p == nullptr)
        return nullptr;
    // Just the fields carried by the state record are taken over; the scratch grid's corners and
    // mFlagC are defaults and must not overwrite this grid's own.
    mCellSize = read.mCellSize;
    mColor = read.mColor;
    mColumns = read.mColumns;
    mRows = read.mRows;
    mOpacity = read.mOpacity;
    mFlagA = flagA;
    mFlagB = flagB;
    mTexture = std::move(texture);
    RepairNumbers();
    return p;
}

// Takes the smallest distance to the four side lines, beginning with the side that closes the loop
// from the last corner to the first. For corners (0, 0) and (4, 2) and p = (1, 0.5) the lines lie
// 1, 0.5, 3 and 1.5 away, so the result is 0.25.
double WZGrid::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    const WZVector3 corners[4] = {mStart, WZVector3(mEnd.x, mStart.y, mStart.z), mEnd,
                                  WZVector3(mStart.x, mEnd.y, mStart.z)};
    double best = LineDistanceSq(p, corners[3], corners[0]);
    for (int i = 0; i < 3; ++i)
        best = std::min(best, LineDistanceSq(p, corners[i], corners[i + 1]));
    return best;
}

double WZGrid::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

// Chooses between the two stored corners. On a tie this gives mStart and FarthestVertex gives
// mEnd, so the two methods return opposite corners.
WZVector3 WZGrid::NearestVertex(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(mEnd, p) < WZVector3::PlanDistanceSq(mStart, p) ? mEnd : mStart;
}

WZVector3 WZGrid::FarthestVertex(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(mStart, p) > WZVector3::PlanDistanceSq(mEnd, p) ? mStart : mEnd;
}

// The derived middle and centre move along, so they stay valid without a call to GetBounds.
void WZGrid::Translate(const WZVector3& v)
{
    mStart += v;
    mEnd += v;
    mMid += v;
    mCenter += v;
}

// Zoom converts pixels to plan units: 50 pixels at a zoom of 100 move the grid by 0.5. The zoom
// must not be zero.
void WZGrid::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    Translate(WZVector3(dx / view.Zoom(), dy / view.Zoom(), 0.0));
}

void WZGrid::ScaleAbout(double factor, const WZVector3* center)
{
    // The centre is copied because it may be mStart itself, which the loop changes before it
    // reaches mEnd. Heights stay as they are.
    const WZVector3 c = center != nullptr ? *center : mStart;
    for (WZVector3* p : {&mStart, &mEnd}) {
        p->x = ScaledAbout(p->x, c.x, factor);
        p->y = ScaledAbout(p->y, c.y, factor);
    }
    mCellSize *= factor;
    RepairNumbers();
}

void WZGrid::ScaleX(double factor, const WZVector3* center)
{
    // Read before mStart.x is assigned, so both corners scale about the same value.
    const double c = center != nullptr ? center->x : mStart.x;
    mStart.x = ScaledAbout(mStart.x, c, factor);
    mEnd.x = ScaledAbout(mEnd.x, c, factor);
    mCellSize *= factor;
    RepairNumbers();
}

void WZGrid::ScaleY(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->y : mStart.y;
    mStart.y = ScaledAbout(mStart.y, c, factor);
    mEnd.y = ScaledAbout(mEnd.y, c, factor);
    mCellSize *= factor;
    RepairNumbers();
}

void WZGrid::ScaleZ(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->z : mStart.z;
    mStart.z = ScaledAbout(mStart.z, c, factor);
    mEnd.z = ScaledAbout(mEnd.z, c, factor);
    mCellSize *= factor;
    RepairNumbers();
}

// Reflects both corners about p.x: with p.x = 3, an x of 1 becomes 5. This can swap left and
// right, which GetBounds and Draw2D allow for by normalising their rectangles.
void WZGrid::MirrorX(const WZVector3& p)
{
    mStart.x = 2.0 * p.x - mStart.x;
    mEnd.x = 2.0 * p.x - mEnd.x;
    RefreshPlanBounds();
}

void WZGrid::MirrorY(const WZVector3& p)
{
    mStart.y = 2.0 * p.y - mStart.y;
    mEnd.y = 2.0 * p.y - mEnd.y;
    RefreshPlanBounds();
}

void WZGrid::MirrorZ(const WZVector3& p)
{
    mStart.z = 2.0 * p.z - mStart.z;
    mEnd.z = 2.0 * p.z - mEnd.z;
    RefreshPlanBounds();
}

void WZGrid::RotateZ(const WZRotation& r)
{
    for (WZVector3* p : {&mStart, &mEnd}) {
        // Both differences are taken before p->x is overwritten, since the new y needs the old x.
        // With cosine 0 and sine 1, an offset of (2, 1) becomes (-1, 2).
        const double dx = p->x - r.center.x, dy = p->y - r.center.y;
        p->x = r.center.x + dx * r.cosine - dy * r.sine;
        p->y = r.center.y + dy * r.cosine + dx * r.sine;
    }
}

void WZGrid::TransformByMatrix(const WZMatrix& m)
{
    WZMatrix::TransformPoint(mCenter, m);
    WZMatrix::TransformPoint(mStart, m);
    WZMatrix::TransformPoint(mEnd, m);
}

void WZGrid::GetBounds(const CDrawContext& view)
{
    // While the document has its 3D bounds frozen, all values from the last call are kept.
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    mStartPlan = view.WorldToPlan(mStart);
    mEndPlan = view.WorldToPlan(mEnd);
    const RECT r = Normalised(RECT{mStartPlan.x, mStartPlan.y, mEndPlan.x, mEndPlan.y});
    RECT pixels;
    // The margin is half the width of a 20-pixel marker in logical units, or 20 if no marker
    // rectangle is available. With a margin of 20, a side from 100 to 300 gives 80 to 320 in
    // mScreenRect and 60 to 340 in mPaintRect.
    const LONG grow = view.MarkerRectToLogical(mStartPlan, 20, pixels) ? std::abs(pixels.right - pixels.left) / 2 : 20;
    mScreenRect = RECT{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
    mPaintRect = RECT{mScreenRect.left - grow, mScreenRect.top - grow, mScreenRect.right + grow,
                      mScreenRect.bottom + grow};
    // The centre and radius are left alone in 3D mode. The radius is half the diagonal: a 6 by 8
    // grid has 100 * 0.25 = 25 as mRadiusSq and 5 as mRadius.
    if (mDoc == nullptr || !mDoc->mIn3DMode) {
        mCenter = WZVector3((mStart.x + mEnd.x) * 0.5, (mStart.y + mEnd.y) * 0.5, mStart.z);
        mRadiusSq = WZVector3::PlanDistanceSq(mStart, mEnd) * 0.25;
        mRadius = std::sqrt(mRadiusSq);
    }
}

void WZGrid::Draw3D(CDrawContext& view, int /*mode*/, COLORREF colour)
{
    SetGlColor(view, colour);
    if (!view.ShowsOutlines())
        return;
    // The name for picking is pushed after the early return and popped at the end, which keeps
    // OpenGL's name stack balanced. Both calls must stay outside glBegin and glEnd.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    const double z = mStart.z;
    glBegin(GL_LINE_LOOP);
    glVertex3d(mStart.x, mStart.y, z);
    glVertex3d(mEnd.x, mStart.y, z);
    glVertex3d(mEnd.x, mEnd.y, z);
    glVertex3d(mStart.x, mEnd.y, z);
    glEnd();
    if (view.mPicking)
        glPopName();
}

int WZGrid::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass > 1)
        return 0;
    const POINT scroll = view.mScrollOrigin;
    const POINT a = view.WorldToPlan(mStart), b = view.WorldToPlan(mEnd);
    const RECT r = Normalised(RECT{a.x - scroll.x, a.y - scroll.y, b.x - scroll.x, b.y - scroll.y});
    RECT pixel;
    // Sets the smallest size worth drawing, at least 1 logical unit. A grid thinner than this in
    // either direction is skipped and 0 is returned.
    const LONG onePixel = view.MarkerRectToLogical(a, 1, pixel) ? std::max(1, std::abs(pixel.right - pixel.left) / 2) : 1;
    if (r.right - r.left < onePixel || r.bottom - r.top < onePixel)
        return 0;
    CPen own;
    GetPen(view, nullptr, &own);
    CPen* previousPen = dc->SelectObject(pen != nullptr ? pen : &own);
    CBrush fill(AdjustColor(view, mColor) & 0xFFFFFF);
    CBrush* previousBrush = dc->SelectObject(&fill);
    dc->Rectangle(&r);
    // The old brush and pen must be selected again before fill and own go out of scope, as GDI
    // objects should not be destroyed while selected in a device context.
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
    return 1;
}
