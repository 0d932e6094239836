#pragma once
// WZRect: the rectangle hint a document passes to its views with update hints 5 and 6.

#include "platform/core/CObject.h"
#include "platform/gdi/Geometry.h"

class WZRect : public CObject {
    DECLARE_DYNCREATE(WZRect)
public:
    WZRect() = default;
    explicit WZRect(const RECT& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
