#pragma once
// What the scenery passes ask of objects: the lights, waters, sprites, texts, view points and tunnel
// openings an object holds. Groups answer for their members, the scenery classes for themselves; an
// object without the interface holds none.

#include "platform/core/Afx.h"

class WZObject;

namespace qvx {

class ISceneryContents {
public:
    virtual ~ISceneryContents() = default;
    virtual void CollectLights(CObList& list, BOOL number) {}
    virtual void CollectWater(CObList& list) {}
    virtual void CollectSprites(CObList& list, BOOL recurse) {}
    virtual void CollectTexts(CObList& list, BOOL recurse) {}
    virtual void CollectShownTexts(CObList& list) {}
    virtual void CollectViewPoints(CObList& list) {}
    // The tunnel openings that lie in the object.
    virtual void CollectTunnelOpeningsIn(const WZObject* object, CObList& list) {}
};

} // namespace qvx
