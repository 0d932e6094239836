#pragma once
// WZColorVertex: one vertex of a polygon or mesh: its normal for smooth shading, its colour and its
// position. The layout is the 40-byte vertex record of document files; the short 28-byte form
// leaves the normal out.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <cstdint>

struct WZColorVertex {
    float normal[3] = {0.0f, 0.0f, 1.0f};
    COLORREF colour = 0;
    WZVector3 pos;

    WZColorVertex() = default;
    explicit WZColorVertex(const WZVector3& p, COLORREF c = 0) : colour(c), pos(p) {}
    WZVector3 Normal() const { return WZVector3::FromFloat3(normal); }
    void SetNormal(const WZVector3& n)
    {
        normal[0] = static_cast<float>(n.x);
        normal[1] = static_cast<float>(n.y);
        normal[2] = static_cast<float>(n.z);
    }
};

static_assert(sizeof(WZColorVertex) == 40, "the file's vertex record is 40 bytes");

// Three vertex indices of one triangle of a polygon's triangulation.
struct PolygonTriangle {
    std::uint16_t v[3] = {0, 0, 0};
};
