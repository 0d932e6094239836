#pragma once
// WZSnapshot: a named, saved 3D view of a document: the point looked at, the eye, the field of
// view and copies of up to eight of the document's lights.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"
#include "render3d/WZLightData.h"

class CDocContext;

class WZSnapshot : public CObject {
    DECLARE_SERIAL(WZSnapshot)
public:
    static constexpr int kMaxLights = 8;

    WZSnapshot();
    explicit WZSnapshot(CDocContext* doc);

    // The file form; fields follow the file version of the archive's document.
    void Serialize(CArchive& ar) override;
    // The description of the stored fields.
    static const qvx::fields::Table<WZSnapshot>& Fields();

    double mFieldOfView;
    WZVector3 mOriginPoint;
    WZVector3 mCameraPoint;
    WZLightData mLights[kMaxLights];
    CString mName;
    CDocContext* mDocument = nullptr;
    short mLightCount = 0;
};
