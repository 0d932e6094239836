#pragma once
// A car of rolling stock as the tests and the plans for the journeys lay one out: a plate from x0 to x1
// reaching halfWidth either side of y = 0, z above the rails, on the plan's current layer. It is not
// yet in the plan: the caller numbers and adds it.

class CDocInfo;
class WZGroup;

WZGroup* MakeRollingStockCar(CDocInfo& info, double x0, double x1, double halfWidth, double z);
