/*
 * Decides from the viewing distance which parts of a car are drawn, and draws its couplers as
 * plain lines. ProjectionFactor and CarDistanceMeasure turn the view into one number, which
 * CarDetailAt compares with the limits picked by CarDetailLimitsFor. That number grows with the
 * square of the distance, so the limits are not plain lengths.
 */
#include "animation/CarDrawing.h"

#include "animation/WZRollingStockData.h"
#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

// tan(20 degrees): half the cone at which the projection factor is 1.
constexpr double kTanHalfUsualCone = 0.36397023426620234;

const WZRollingStockData* CarRecord(const WZGroup& car)
{
    return dynamic_cast<const WZRollingStockData*>(car.GetRollingStockData());
}

} // namespace

double ProjectionFactor(const CDrawContext& view)
{
    // A cone of 90 degrees or more to the side has no usable tangent and counts as the usual one.
    // Half a cone of 10 degrees gives 0.176 / 0.364, about 0.48.
    if (!view.mConePlaced || !(view.mCone.cos2 > 0.0))
        return 1.0;
    const double factor = std::sqrt(view.mCone.sin2 / view.mCone.cos2) / kTanHalfUsualCone;
    return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

double CarDistanceMeasure(const WZGroup& car, const CDrawContext& view)
{
    const IDocumentModel* doc = car.GetDocument();
    const double scale = doc != nullptr && doc->mModelScale > 0.0 ? doc->mModelScale : 1.0;
    WZVector3 middle;
    car.GetCenter(middle);
    const WZVector3 away = middle - view.mEyePoint;
    // At scale 87, factor 1 and 2 units away this is 87 * 4 = 348: past the 250 truck limit of
    // column 0 but within the 700 of column 1.
    return scale * ProjectionFactor(view) * (away.x * away.x + away.y * away.y + away.z * away.z);
}

const CarDetailLimits& CarDetailLimitsFor(int truckVisibility)
{
    // Held to the table, so -1 reads column 0 and 9 reads column 3.
    return kCarDetailTable[std::clamp(truckVisibility, 0, 3)];
}

CarDetail CarDetailAt(const WZGroup& car, double distance, double projection, const CarDetailLimits& limits)
{
    CarDetail detail;
    // The negated test also hides the trucks when the distance is NaN. Only direct members are
    // searched, and the loop stops at two trucks, so further ones stay drawn.
    if (!(distance < limits.trucks)) {
        int found = 0;
        for (POSITION pos = car.Members().GetHeadPosition(); pos != nullptr && found < 2;) {
            const auto* member = static_cast<const WZObject*>(car.Members().GetNext(pos));
            const auto* truck = member->GetKind() == kKindGroup ? dynamic_cast<const WZGroup*>(member) : nullptr;
            if (truck != nullptr && truck->IsTruck())
                detail.hiddenTrucks[found++] = truck;
        }
    }
    const WZRollingStockData* record = CarRecord(car);
    double longest = 0.0;
    if (record != nullptr) {
        for (const WZObject* coupler : {record->mFrontCoupler, record->mRearCoupler}) {
            if (coupler != nullptr)
                longest = std::max(longest, coupler->Length3D());
        }
    }
    // With a longer coupler of 0.04, column 1 and factor 1 the reach is 0.2 * 400 = 80, so lines
    // show at measures under 80. The floor keeps a zero factor from dividing by zero.
    const double reach = std::sqrt(longest) * limits.couplers / std::max(projection, 1e-9);
    detail.couplerLines = longest > 0.0 && reach > distance;
    return detail;
}

void DrawCouplerLines(WZGroup& car, const CDrawContext& view)
{
    const WZRollingStockData* record = CarRecord(car);
    if (record == nullptr)
        return;
    for (WZObject* coupler : {record->mFrontCoupler, record->mRearCoupler}) {
        if (coupler == nullptr)
            continue;
        coupler->SetGlColor(view, coupler->mColor);
        const WZVector3 a = coupler->GetStartPoint();
        const WZVector3 b = coupler->GetEndPoint();
        glBegin(GL_LINES);
        glVertex3f(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z));
        glVertex3f(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z));
        glEnd();
    }
}

} // namespace qvx
