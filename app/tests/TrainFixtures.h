#pragma once
// Cars and turnouts the train tests and the plans for the journeys lay out.

class CDocInfo;
class WZGroup;
class WZTurnout;

// A car of rolling stock as the tests and the plans for the journeys lay one out: a plate from x0 to x1
// reaching halfWidth either side of y = 0, z above the rails, on the plan's current layer. It is not
// yet in the plan: the caller numbers and adds it.
WZGroup* MakeRollingStockCar(CDocInfo& info, double x0, double x1, double halfWidth, double z);

// A straight turnout from the origin on the plan's current layer, numbered but not yet in the plan; null
// when it cannot be built.
WZTurnout* MakeStraightTurnout(CDocInfo& info);
