#pragma once
// Groups that float on a water disturb its waves through a footprint. The footprint and the water
// live in a folder above this one, which registers its maker when it is linked; without it groups
// float on nothing.

class CObject;
class WZGroup;
class WZObject;

namespace qvx {

class IFloatingFootprints {
public:
    virtual ~IFloatingFootprints() = default;
    // The footprint of a top-level group on the water found for it: made when the group has none,
    // else set up again. Null (the old one freed) when the group floats on no water.
    virtual CObject* UpdateFootprint(WZGroup& group, CObject* footprint) = 0;
    // The number of the water the object's footprint recorded; 0 for none.
    virtual int RecordedWater(const WZObject& object) const = 0;
};

// The registered maker, or null.
IFloatingFootprints* FloatingFootprints();
void RegisterFloatingFootprints(IFloatingFootprints* footprints);

} // namespace qvx
