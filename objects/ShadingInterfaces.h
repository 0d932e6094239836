#pragma once
// What the smooth-shading pass of the 3D view asks of objects: preparing, computing, sharing and
// resetting their shading. Polygons and meshes answer for themselves, groups pass it on to their
// members; an object without the interface has no shading of its own.

#include "platform/core/Afx.h"

class WZObject;

namespace qvx {

class ISmoothShading {
public:
    virtual ~ISmoothShading() = default;
    virtual void RefreshDerivedShape(void* context, int flag) {}
    virtual void PrepareSmoothShading(int flag) {}
    virtual void ComputeShading(int flag) {}
    virtual void ResetShading(int flag) {}
    virtual void ShareShadingWith(WZObject* other) {}
    virtual void SetShadingComputed(BOOL on) {}
};

} // namespace qvx
