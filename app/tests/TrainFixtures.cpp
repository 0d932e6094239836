/*
 * Builds cars and turnouts on the heap for tests; neither is added to the plan here, so the caller
 * owns what it gets.
 */
#include "app/tests/TrainFixtures.h"

#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "track/polygon/WZPolygon.h"
#include "track/turnout/WZTurnout.h"
#include "track/turnout/WZTurnoutData.h"

WZGroup* MakeRollingStockCar(CDocInfo& info, double x0, double x1, double halfWidth, double z)
{
    auto* car = new WZGroup(&info);
    car->SetLayer(info.mCurrentLayer, FALSE);
    auto* plate = new WZPolygon(&info);
    plate->SetPlain(TRUE);
    // The first corner is repeated at the end to close the outline: five points for four sides.
    for (const WZVector3& p : {WZVector3(x0, -halfWidth, z), WZVector3(x1, -halfWidth, z), WZVector3(x1, halfWidth, z),
                               WZVector3(x0, halfWidth, z), WZVector3(x0, -halfWidth, z)})
        plate->AddPoint(p, FALSE);
    plate->SetLayer(info.mCurrentLayer, FALSE);
    car->AddMember(plate);
    // After the member is added, so that the bounds include the plate.
    car->RefreshPlanBounds();
    car->mRollingStock = new WZRollingStockData();
    car->SetRollingStock(TRUE);
    return car;
}

WZTurnout* MakeStraightTurnout(CDocInfo& info)
{
    auto* turnout = new WZTurnout(&info);
    turnout->SetLayer(info.mCurrentLayer, TRUE);
    WZTurnoutData record;
    record.type = WZTurnoutData::Straight;
    record.name = "Design";
    turnout->SetStartPoint(WZVector3(0.0, 0.0, 0.0));
    // Anything but 0 means the build failed; the half-made turnout is freed here and the caller
    // gets null.
    if (turnout->Rebuild(&record) != 0) {
        delete turnout;
        return nullptr;
    }
    turnout->TakeNewNumbers(info);
    return turnout;
}
