/*
 * Drives a lamp's defaults, copying, saving, loading and state records from one field table, and
 * turns the lamp into a plan symbol and an OpenGL light. Numbers read from files and state records
 * pass through RepairNumbers before use. Draw2D calls GetBounds first, and both take the beam's
 * end from BeamPoint. Draw3D relies on the number that CollectLights gave the lamp. Being a point,
 * the lamp has its mEnd set back to mStart after loading, copying and measuring, while rotations
 * and matrices also turn the beam direction.
 */
#include "scenery/light/WZLight.h"

#include "foundation/WZMatrix.h"
#include "objects/ByteBuffer.h"
#include "objects/ObjectKinds.h"
#include "objects/PlanRect.h"
#include "objects/TransferContext.h"
#include "platform/gdi/CDC.h"
#include "render3d/GLLight.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(WZLight, WZPoint, 1)

namespace {

// A version 136 file carries the settings as floats; a version 135 file goes through
// GetLightIntegers instead.
constexpr int kFloatSettingsSince = 136;
constexpr int kIntegerExport = 119;
// Plan units of the symbol when no plan view maps pixels.
constexpr int kSymbolWithoutView = 200;
constexpr double kPlacingHeight = 1.2192;

// Files before the float settings hold three 16-bit integers, the focus byte and a spare byte.
void PutLightIntegers(CArchive& ar, const WZLight& light, int exportVersion)
{
    if (exportVersion == kIntegerExport)
        light.StoreSettingsAsIntegers(ar);
}

void GetLightIntegers(CArchive& ar, WZLight& light, int version)
{
    if (version < kFloatSettingsSince)
        light.LoadSettingsAsIntegers(ar);
}

bool FiniteVector(const WZVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

RECT SquareAround(POINT p, int half)
{
    return RECT{p.x - half, p.y - half, p.x + half, p.y + half};
}

} // namespace

// The table is built on the first call and shared by all lights. mLightId goes into neither files
// nor state records, because CollectLights hands it out again.
const qvx::fields::Table<WZLight>& WZLight::Fields()
{
    using R = WZLight;
    using qvx::fields::Coding;
    // The position is the point's start; state records carry it in the base record.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mStart).NoState(),
        QVX_FIELD(R, ambient).Default(0x8C8C8C).State(0),
        QVX_FIELD(R, diffuse).Default(0xB4B4B4).State(1),
        QVX_FIELD(R, specular).Default(0x606060).State(2),
        QVX_FIELD(R, name).State(3),
        QVX_FIELD(R, direction).Default(WZVector3(0.0, 0.0, -1.0)).State(4),
        QVX_FIELD(R, dimmer).Default(static_cast<double>(3.529411792755127f)).Range(0.0, 100.0)
            .Since(kFloatSettingsSince).ExportFrom(kFloatSettingsSince).State(5),
        QVX_FIELD(R, linearLoss).Range(0.0, 100.0).Since(kFloatSettingsSince).ExportFrom(kFloatSettingsSince).State(6),
        QVX_FIELD(R, inverseSquare).Range(0.0, 100.0).Since(kFloatSettingsSince).ExportFrom(kFloatSettingsSince)
            .State(7),
        QVX_FIELD(R, focus).Range(0.0, 250.0).Since(kFloatSettingsSince).ExportFrom(kFloatSettingsSince).State(8),
        qvx::fields::Custom<R>("settings as integers", PutLightIntegers, GetLightIntegers),
        qvx::fields::Reserved<R, BYTE>("spare").NoFile().State(9, Coding::Zero),
        QVX_FIELD(R, on).Default(1).State(10),
        QVX_FIELD(R, spotAngle).Default(90).NoFile().NoState().KeptByCopy(),
        QVX_FIELD(R, mLightId).Default(kFirstLightId).NoFile().NoState(),
    };
    return table;
}

void WZLight::InitLight()
{
    // The defaults come first: they may reset mStart, and mEnd is then taken from it.
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindLight;
    mEnd = mStart;
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
}

WZLight::WZLight() : WZPoint()
{
    InitLight();
}

WZLight::WZLight(IDocumentModel* doc) : WZPoint(doc)
{
    InitLight();
}

// The bases are built empty and CopyFrom does the copying, so both ways of copying follow the same
// rules. InitLight runs first so that anything the copy leaves out has a defined value.
WZLight::WZLight(const WZLight& source) : WZPoint(), WZLightData()
{
    InitLight();
    CopyFrom(&source);
}

void WZLight::CopyFrom(const WZObject* source)
{
    // The cast gives null for a null source as well as for another kind of object; either leaves
    // this light unchanged.
    const auto* other = dynamic_cast<const WZLight*>(source);
    if (other == nullptr || other == this)
        return;
    WZPoint::CopyFrom(source);
    qvx::fields::Copy(Fields(), *this, *other);
    mEnd = mStart;
}

void WZLight::RepairNumbers()
{
    if (!FiniteVector(mStart))
        mStart = WZVector3();
    mEnd = mStart;
    const WZVector3& d = direction;
    // A squared length below 1e-16 is a length below 1e-8, too short to tell a direction. The beam
    // then points straight down.
    if (!FiniteVector(d) || d.x * d.x + d.y * d.y + d.z * d.z < 1e-16)
        direction = WZVector3(0.0, 0.0, -1.0);
    // The old integer form holds any 16-bit value; the sliders and OpenGL take these ranges.
    dimmer = std::isfinite(dimmer) ? std::clamp(dimmer, 0.0f, 100.0f) : 0.0f;
    linearLoss = std::isfinite(linearLoss) ? std::clamp(linearLoss, 0.0f, 100.0f) : 0.0f;
    inverseSquare = std::isfinite(inverseSquare) ? std::clamp(inverseSquare, 0.0f, 100.0f) : 0.0f;
    // The finite test comes first because clamp lets NaN through. A focus of 300 becomes 250, -5
    // becomes 0 and NaN becomes 0.
    focus = std::isfinite(focus) ? std::clamp(focus, 0.0f, 250.0f) : 0.0f;
}

void WZLight::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    qvx::fields::Load(Fields(), ar, *this, qvx::FileVersionOf(ar));
    RepairNumbers();
}

int WZLight::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    // The length is noted so that a failure in either half cuts the partial record off again and
    // leaves the buffer as it was.
    const UINT before = buffer.GetLength();
    if (WZObject::WriteState(buffer, firstMarker, secondMarker) && qvx::fields::WriteState(Fields(), buffer, *this))
        return 1;
    buffer.Truncate(before);
    return 0;
}

const BYTE* WZLight::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    // The light's own fields start where the base record ended. A null position means the record
    // could not be read, and the caller gets it unchanged.
    p = qvx::fields::ReadState(Fields(), p, end, *this);
    if (p != nullptr)
        RepairNumbers();
    return p;
}

CString& WZLight::GetName(CString& out) const
{
    if (name.IsEmpty())
        return WZObject::GetName(out);
    out = name;
    return out;
}

WZVector3 WZLight::BeamPoint(double zoom) const
{
    const double length = direction.Length();
    // Written as negated comparisons so that NaN also ends here, not just zero or negative values.
    if (!(length > 0.0) || !(zoom > 0.0))
        return mStart;
    // The direction need not have length 1, so it is divided out. Direction (3, 4, 0) at zoom 2
    // gives a factor of 250 / 2 / 5 = 25 and an end 125 units away, at (75, 100, 0).
    return mStart + direction * (kBeamLength / zoom / length);
}

void WZLight::GetBounds(const CDrawContext& view)
{
    // While the 3D view has frozen the bounds, the rectangles from the last call stay in force.
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    if (!FiniteVector(mStart))
        mStart = WZVector3();
    mEnd = mStart;
    mStartPlan = view.WorldToPlan(mStart);
    RECT symbol;
    int unit = 1;
    if (mDoc == nullptr || mDoc->mIn3DMode || !view.MarkerRectToLogical(mStartPlan, kSymbolPixels / 2, symbol)) {
        symbol = SquareAround(mStartPlan, kSymbolWithoutView / 2);
        unit = 10;
    } else {
        symbol = Normalised(symbol);
        // The unit is the size of one symbol pixel in plan units: a symbol 60 units wide gives 60
        // / 20 = 3. The fixed square above follows the same rule, 200 / 20 = 10.
        unit = std::max(1, static_cast<int>((symbol.right - symbol.left) / kSymbolPixels));
    }
    symbol.right += unit;
    symbol.bottom += unit;
    const POINT beam = view.WorldToPlan(BeamPoint(view.Zoom()));
    RECT span = Normalised(RECT{mStartPlan.x, mStartPlan.y, beam.x, beam.y});
    // One unit is added on each side so that a level, upright or zero-length beam still covers an
    // area: a width of 0 becomes 2.
    span = RECT{span.left - 1, span.top - 1, span.right + 1, span.bottom + 1};
    // The beam counts here even when focus is 0 and Draw2D leaves the line out.
    mScreenRect = RECT{std::min(symbol.left, span.left), std::min(symbol.top, span.top),
                       std::max(symbol.right, span.right), std::max(symbol.bottom, span.bottom)};
    mPaintRect = mScreenRect;
    PlanPointAndSphere(view, true);
}

int WZLight::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass > 1 || view.mViewMode == 5 || view.mPreviewA || view.mPreviewB)
        return 0;
    if (IsTemplate())
        return 0;
    GetBounds(view);
    // A light being placed hangs at four feet, where a layout room's lamps hang.
    if (IsToolFeedback())
        mStart.z = kPlacingHeight;
    const POINT scroll = view.mScrollOrigin;
    // The plan point is taken again from mStart, because the placing height may just have changed
    // it.
    const POINT p = view.WorldToPlan(mStart);
    RECT outer;
    if (!view.MarkerRectToLogical(p, kSymbolPixels / 2, outer))
        outer = SquareAround(p, kSymbolWithoutView / 2);
    outer = Normalised(outer);
    // Far outside the window the graphics coordinates would overflow.
    const long limit = 20000L * std::max(1L, static_cast<long>(outer.right - outer.left) / kSymbolPixels);
    // The limit is 20000 symbol pixels in plan units: an outer square 200 wide has 10 units to a
    // pixel, so the limit is 200000.
    if (std::labs(static_cast<long>(p.x) - scroll.x) > limit || std::labs(static_cast<long>(p.y) - scroll.y) > limit)
        return 0;
    CPen own;
    GetPen(view, nullptr, &own);
    // A pen passed in wins over the light's own. The previous pen must be selected back before own
    // goes out of scope, since GDI cannot delete a pen that is still selected.
    CPen* previousPen = dc->SelectObject(pen != nullptr ? pen : &own);
    if (focus != 0.0f) {
        const POINT beam = view.WorldToPlan(BeamPoint(view.Zoom()));
        view.DrawLine2D(dc, p.x, p.y, beam.x, beam.y);
    }
    const RECT o{outer.left - scroll.x, outer.top - scroll.y, outer.right - scroll.x, outer.bottom - scroll.y};
    // The coloured disc is set in by 4 of the 20 pixels on each side: a width of 200 gives 40,
    // leaving 120. Multiplying before dividing keeps small widths from rounding to 0.
    const LONG inset = (o.right - o.left) * 4 / kSymbolPixels;
    const RECT inner{o.left + inset, o.top + inset, o.right - inset, o.bottom - inset};
    if (dc->GetROP2() == R2_XORPEN || dc->GetROP2() == R2_NOT) {
        // Dragging: outlines only, so drawing twice erases.
        CGdiObject* previousBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Ellipse(&o);
        dc->Ellipse(&inner);
        dc->SelectObject(previousBrush);
    } else {
        CBrush white(RGB(255, 255, 255));
        // The mask keeps the three colour bytes; the high byte of a COLORREF would change how GDI
        // reads the colour.
        CBrush fill(diffuse & 0xFFFFFF);
        CBrush* previousBrush = dc->SelectObject(&white);
        dc->Ellipse(&o);
        dc->SelectObject(&fill);
        dc->Ellipse(&inner);
        // The old brush goes back before the two local brushes are destroyed at the end of this
        // block.
        dc->SelectObject(previousBrush);
    }
    dc->SelectObject(previousPen);
    return 1;
}

void WZLight::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    // Only the settings part is copied, and the position is filled in on the copy, so the light's
    // own record stays untouched.
    WZLightData record = *this;
    record.position = mStart;
    ApplyLightToGL(record, mLightId - kFirstLightId);
}

void WZLight::RotateZ(const WZRotation& r)
{
    WZPoint::RotateZ(r);
    // Both old components are kept, because direction.x is overwritten before direction.y is
    // worked out. The direction is turned about the origin, as the rotation's centre concerns the
    // position alone.
    const double dx = direction.x, dy = direction.y;
    direction.x = dx * r.cosine - dy * r.sine;
    direction.y = dx * r.sine + dy * r.cosine;
}

void WZLight::RotateX(const WZRotation& r)
{
    WZPoint::RotateX(r);
    direction = RotatePointX(direction, WZVector3(), r.cosine, r.sine);
}

void WZLight::RotateY(const WZRotation& r)
{
    WZPoint::RotateY(r);
    direction = RotatePointY(direction, WZVector3(), r.cosine, r.sine);
}

void WZLight::TransformByMatrix(const WZMatrix& m)
{
    // The tip is taken before the base class moves mStart. Subtracting the new start from the
    // moved tip cancels any shift in the matrix and leaves only the turn and scale.
    WZVector3 tip = mStart + direction;
    WZPoint::TransformByMatrix(m);
    WZMatrix::TransformPoint(tip, m);
    const WZVector3 turned = tip - mStart;
    // A matrix that flattens the direction to nothing, or makes it infinite, leaves the old
    // direction in place.
    if (FiniteVector(turned) && turned.x * turned.x + turned.y * turned.y + turned.z * turned.z >= 1e-16)
        direction = turned;
}

void WZLight::CollectLights(CObList& list, BOOL number)
{
    if (list.GetCount() >= kMaxCollected)
        return;
    // The count before appending is the number: the first light gets 0x4000, the eighth 0x4007.
    // Lights collected with number unset must not rely on their id being unique.
    if (number)
        mLightId = kFirstLightId + static_cast<int>(list.GetCount());
    list.AddTail(this);
}
