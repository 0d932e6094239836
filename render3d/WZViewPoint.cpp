#include "render3d/WZViewPoint.h"

#include "objects/CreateObjectOfKind.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/TransferContext.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(WZViewPoint, WZPoint, 1)

namespace {

constexpr int kDiskSlices = 20;
// Half the plan circle in device pixels.
constexpr int kPlanRadiusPixels = 10;

} // namespace

const qvx::fields::Table<WZViewPoint>& WZViewPoint::Fields()
{
    using R = WZViewPoint;
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mDistance1).Default(kImperialDistance).State(1),
        QVX_FIELD(R, mName).State(0),
        QVX_FIELD(R, mDistance3).Default(-kImperialDistance).Since(kDistancesSince).State(2),
        QVX_FIELD(R, mDistance2).Default(kImperialDistance).Since(kDistancesSince).State(3),
    };
    return table;
}

WZViewPoint::WZViewPoint(IDocumentModel* doc) : WZPoint(doc)
{
    mKind = qvx::kKindViewPoint;
    SetDistancesByUnits();
}

// Reading starts from here: a record older than the second and third distances keeps these.
WZViewPoint::WZViewPoint() : WZPoint()
{
    mKind = qvx::kKindViewPoint;
    SetDistancesByUnits();
}

WZViewPoint::WZViewPoint(const WZViewPoint& source) : WZPoint()
{
    mKind = qvx::kKindViewPoint;
    CopyFrom(&source);
}

void WZViewPoint::SetDistancesByUnits()
{
    qvx::fields::SetDefaults(Fields(), *this);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr || prefs->mMetricDefaults == 0)
        return;
    mDistance1 = mDistance2 = kMetricDistance;
    mDistance3 = -kMetricDistance;
}

void WZViewPoint::CopyFrom(const WZObject* source)
{
    WZPoint::CopyFrom(source);
    if (const auto* s = dynamic_cast<const WZViewPoint*>(source))
        qvx::fields::Copy(Fields(), *this, *s);
}

void WZViewPoint::Serialize(CArchive& ar)
{
    WZPoint::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    qvx::fields::Load(Fields(), ar, *this, qvx::FileVersionOf(ar));
}

int WZViewPoint::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    if (qvx::fields::WriteState(Fields(), buffer, *this))
        return 1;
    buffer.Truncate(before);
    return 0;
}

const BYTE* WZViewPoint::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    return qvx::fields::ReadState(Fields(), p, end, *this);
}

POINT WZViewPoint::DevicePoint(const CDrawContext& view, const WZVector3& p)
{
    const POINT plan = view.WorldToPlan(p);
    RECT r{plan.x - view.mScrollOrigin.x, plan.y - view.mScrollOrigin.y, plan.x - view.mScrollOrigin.x,
           plan.y - view.mScrollOrigin.y};
    view.LogicalToDevice(r);
    return {r.left, r.top};
}

int WZViewPoint::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass > 1 || view.mViewMode == 5)
        return 0;
    const POINT device = DevicePoint(view, mStart);
    if (std::abs(device.x) > kFarPixels || std::abs(device.y) > kFarPixels)
        return 0;
    CPen own;
    GetPen(view, nullptr, &own);
    CPen* previous = dc->SelectObject(pen != nullptr ? pen : &own);
    const POINT p = view.WorldToPlan(mStart);
    RECT r;
    if (!view.MarkerRectToLogical(p, 2 * kPlanRadiusPixels, r))
        r = RECT{p.x - 3 * kPlanRadiusPixels, p.y - 3 * kPlanRadiusPixels, p.x + 3 * kPlanRadiusPixels,
                 p.y + 3 * kPlanRadiusPixels};
    const POINT scroll = view.mScrollOrigin;
    const POINT start{r.right - scroll.x, (r.top + r.bottom) / 2 - scroll.y};
    dc->Arc(r.left - scroll.x, r.top - scroll.y, r.right - scroll.x, r.bottom - scroll.y, start.x, start.y, start.x,
            start.y);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    view.DrawLine2D(dc, cx, r.top, cx, r.bottom);
    view.DrawLine2D(dc, r.left, cy, r.right, cy);
    dc->SelectObject(previous);
    return 1;
}

void WZViewPoint::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (mDoc == nullptr || view.mViewMode == 5)
        return;
    const double r = 4.0 / view.Zoom() * 20.0;
    glPushMatrix();
    glTranslated(mStart.x, mStart.y, mStart.z);
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    SetGlColor(view, colour);
    glNormal3d(0.0, 0.0, 1.0);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3d(0.0, 0.0, 0.0);
    for (int i = 0; i <= kDiskSlices; ++i) {
        const double a = qvx::kTwoPi * i / kDiskSlices;
        glVertex3d(r * std::cos(a), r * std::sin(a), 0.0);
    }
    glEnd();
    glBegin(GL_LINES);
    glVertex3d(-r, 0.0, 0.0);
    glVertex3d(r, 0.0, 0.0);
    glVertex3d(0.0, -r, 0.0);
    glVertex3d(0.0, r, 0.0);
    glEnd();
    if (view.mPicking)
        glPopName();
    glPopMatrix();
}

namespace qvx {

void RegisterViewPointKind()
{
    RegisterObjectFactory(kKindViewPoint, [](IDocumentModel* d) -> WZObject* { return new WZViewPoint(d); });
    CRuntimeClass::Register(RUNTIME_CLASS(WZViewPoint));
}

} // namespace qvx
