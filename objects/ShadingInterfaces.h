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

// The document's side of a shading pass: the groups and meshes that may touch a polygon share its
// vertex normals, the terrain sheets that may touch a mesh's edge drop theirs, and the pass counts the
// steps done for its progress report.
class IShadingNeighbours {
public:
    virtual ~IShadingNeighbours() = default;
    virtual void ShareShadingWithNeighbours(WZObject* object, bool anyLayer) = 0;
    virtual void ResetNeighbourShading(WZObject* object, int value, bool anyLayer) = 0;
    virtual void CountShadingProgress(int steps) = 0;
};

} // namespace qvx
