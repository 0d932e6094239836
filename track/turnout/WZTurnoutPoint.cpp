/*
 * Stores one plan position and works out the screen box, radius and centre of the marker drawn
 * there. Construction, loading and bounds all rest on mStart, the only field this class itself
 * writes to the archive.
 */
#include "track/turnout/WZTurnoutPoint.h"

#include "objects/CreateObjectOfKind.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "platform/core/CArchive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(WZTurnoutPoint, WZPoint, 1)

WZTurnoutPoint::WZTurnoutPoint() : WZPoint()
{
    mKind = qvx::kKindTurnoutPoint;
}

WZTurnoutPoint::WZTurnoutPoint(const WZTurnoutPoint& source) : WZPoint()
{
    // Copies through CopyFrom rather than a base copy constructor; the kind is set afterwards so
    // that it holds whatever CopyFrom brings over.
    WZObject::CopyFrom(&source);
    mKind = qvx::kKindTurnoutPoint;
}

void WZTurnoutPoint::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring())
        ar << mStart.x << mStart.y << mStart.z;
    else
        ar >> mStart.x >> mStart.y >> mStart.z;
}

void WZTurnoutPoint::GetBounds(const CDrawContext& view)
{
    const POINT p = view.WorldToPlan(mStart);
    mStartPlan = p;
    mEnd = mStart;
    // The marker reaches further to the right and down than to the left and up.
    mScreenRect = RECT{p.x - 87, std::min(p.y + 87, p.y - 100), p.x + 100, std::max(p.y + 87, p.y - 100)};
    mPaintRect = mScreenRect;
    const double z = view.Zoom();
    const double cx = (mScreenRect.left / z + mScreenRect.right / z) / 2.0;
    const double cy = (mScreenRect.top / z + mScreenRect.bottom / z) / 2.0;
    const double w = (mScreenRect.left - mScreenRect.right) / z;
    // Both sides come out negative, which squaring undoes: at zoom 2 the 187-pixel box gives w = h
    // = -93.5 and a radius of about 66.1.
    const double h = (mScreenRect.top - mScreenRect.bottom) / z;
    mRadiusSq = w * w / 4.0 + h * h / 4.0;
    mRadius = std::sqrt(mRadiusSq);
    // The view direction decides which axis the flat box says nothing about; that coordinate of
    // the centre is set to 0.
    switch (view.mViewDirection) {
    case 0:
    case 3: mCenter = WZVector3(0.0, cx, cy); break;
    case 2:
    case 5: mCenter = WZVector3(cx, cy, 0.0); break;
    default: mCenter = WZVector3(cx, 0.0, cy); break;
    }
}

void RegisterTurnoutPointKind()
{
    RegisterObjectFactory(qvx::kKindTurnoutPoint, [](IDocumentModel* d) -> WZObject* {
        auto* point = new WZTurnoutPoint();
        point->SetDocument(d, TRUE);
        return point;
    });
}
