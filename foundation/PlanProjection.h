#pragma once
// Projection of model points onto the plan for the six view directions 0..5:
// (y, z), (-x, z), (x, y), (-y, z), (x, z), (-x, y), scaled by the zoom (pixels per metre).

#include "foundation/WZVector3.h"

#include <cstdint>

struct PlanPair {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Products are truncated; values beyond the 32-bit range are held at its ends.
PlanPair& ModelToDevice(double zoom, int view, PlanPair& out, const WZVector3& p);
// The inverse: the plan point and the third coordinate give a model point; returns the view.
int DeviceToModel(const PlanPair& device, double zoom, double third, int view, WZVector3& out);
