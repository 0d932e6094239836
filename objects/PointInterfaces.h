#pragma once
// What the point's Data page edits beyond the position, for the point classes that have it.

#include "platform/core/CString.h"

namespace qvx {

// A point with a name of its own (reference points, view points).
class INamedPoint {
public:
    virtual ~INamedPoint() = default;
    virtual CString PointName() const = 0;
    virtual void SetPointName(const CString& name) = 0;
};

// A view point's reach: the radius and the lowest and highest height the camera takes from it.
struct ViewRange {
    double radius = 0.0;
    double minHeight = 0.0;
    double maxHeight = 0.0;
};
class IViewRange {
public:
    virtual ~IViewRange() = default;
    virtual ViewRange GetViewRange() const = 0;
    virtual void SetViewRange(const ViewRange& range) = 0;
};

} // namespace qvx
