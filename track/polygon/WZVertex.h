#pragma once
// WZVertex: the vertex object of older file layouts: files before version 123 keep a polygon's
// vertices as these objects, and the save in the oldest export form writes them again.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"
#include "track/polygon/WZColorVertex.h"

class WZVertex : public CObject {
    DECLARE_SERIAL(WZVertex)
public:
    WZVertex() = default;
    explicit WZVertex(const WZColorVertex& v);
    void Serialize(CArchive& ar) override;

    WZVector3 mPos;
    float mNormal[3] = {0.0f, 0.0f, 0.0f};
    COLORREF mColor = 0;
    short mLegacy = 0x7FFF;
};
