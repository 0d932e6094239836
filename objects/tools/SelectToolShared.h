#pragma once
// Constants and small helpers the select tool's files share.

#include "foundation/WZVector3.h"
#include "objects/DrawContext.h"
#include "objects/EditInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/tools/ToolShared.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class CDC;
class WZObject;

namespace qvx::select {

// The mouse-message key flags.
constexpr UINT kMouseShift = 0x0004;
constexpr UINT kMouseCtrl = 0x0008;
constexpr int kMethodAlign = 17;
constexpr int kMethodPaint = 50;
constexpr int kMethodPaintFill = 51;
constexpr int kMethodPaintBack = 52;
// Moves this soon after a press on an object do not drag it.
constexpr double kMoveDelayMs = 150.0;
// Line styles from this index on are lumber.
constexpr int kFirstLumberStyle = 10;
// Lumber styles from this index on are plywood: a vertical sheet's face turns a quarter.
constexpr int kFirstPlywoodStyle = 32;
constexpr COLORREF kShrinkingCircleColour = 0xFFFFFF;
constexpr COLORREF kSliceCircleColour = 0xFFFF00;
constexpr COLORREF kOwnColour = 0x54545454;
constexpr int kNoCrossing = 5363;
constexpr int kNoParallelGroups = 5655;
constexpr int kParallelTitle = 5102;
constexpr int kParallelPrompt = 5103;
// Two points coincide below this squared distance.
constexpr double kSamePointSq = 1e-16;
// The running minima of the drop's reference search start here.
constexpr double kFarAway = 99999999999999.9;

// A lumber line: a line of a lumber style whose class answers ILumberLine.
bool IsLumber(const WZObject* object);
// A curve or spline in its curve state.
bool IsCurveState(const WZObject* object);
void SetXor(CDC* dc, int& oldMode);
void RestoreRop(CDC* dc, int oldMode);

inline int ToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::round(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The logical point of a device point (scroll origin added), kept in the int range.
inline CPoint LogicalOf(const CDrawContext& ctx, int x, int y)
{
    return ctx.ToolPointToPlan(x, y);
}

inline bool IsSanePoint(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

inline double PlanDistanceSq(const WZVector3& a, const WZVector3& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace qvx::select
