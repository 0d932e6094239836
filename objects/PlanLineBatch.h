#pragma once
// Plain plan lines of consecutive objects drawn in one call per pen. A large imported drawing is
// mostly lines of a few layer colours: each drawn on its own pays for selecting its pen and setting
// up the stroke, which costs far more than its few pixels. Lines of one pen drawn together give the
// pixels of one line after the other, so the batch keeps the order of the objects: it is drawn
// whenever something else is about to draw and at the end of the walk.

#include "platform/core/Afx.h"
#include "platform/gdi/GdiTypes.h"

#include <vector>

class CDC;
class CDrawContext;
class WZObject;

namespace qvx {

// An object's whole plan drawing when that is one line with one pen: from one logical point (the
// scroll origin taken off) to the other, in that order.
struct PlainPlanLine {
    LOGPEN pen{};
    POINT from{};
    POINT to{};
};

// Answers whether an object of a kind draws as one plain line in this view now, and which; an object
// that answers false draws itself.
using PlainPlanLineOf = bool (*)(WZObject& object, const CDrawContext& view, PlainPlanLine& out);

// Registers (or replaces) the answer of a kind; made at start-up with the kind's other tables.
void RegisterPlainPlanLine(int kind, PlainPlanLineOf answer);
// The answer registered for a kind, or null.
PlainPlanLineOf FindPlainPlanLine(int kind);

class PlanLineBatch {
public:
    explicit PlanLineBatch(CDC* dc) : mDc(dc) {}
    ~PlanLineBatch() { Flush(); }
    PlanLineBatch(const PlanLineBatch&) = delete;
    PlanLineBatch& operator=(const PlanLineBatch&) = delete;

    // Takes the object's line when it is plain; false (with the batch drawn) when it draws itself.
    bool Take(WZObject& object, const CDrawContext& view);
    // Draws the lines gathered so far; the DC's current position ends where the last line ended,
    // as after drawing them one by one.
    void Flush();

private:
    void Add(const PlainPlanLine& line);

    CDC* mDc;
    LOGPEN mPen{};
    std::vector<POINT> mEnds;
};

} // namespace qvx
