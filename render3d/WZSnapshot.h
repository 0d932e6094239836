#pragma once
// WZSnapshot: a named, saved 3D view of a document: the point looked at, the eye, the field of
// view and copies of up to eight of the document's lights.

#include "document/CDocInfo.h"
#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"
#include "render3d/WZLightData.h"

class IDocumentModel;

class WZSnapshot : public CObject, public ISnapshotRecord {
    DECLARE_SERIAL(WZSnapshot)
public:
    static constexpr int kMaxLights = 8;

    WZSnapshot() = default;
    explicit WZSnapshot(IDocumentModel* doc) : mDocument(doc) {}

    // The file form; fields follow the file version of the archive's document.
    void Serialize(CArchive& ar) override;
    // The eye, the target and all eight light positions.
    void ShiftY(double dy) override;

    double mFieldOfView = 40.0;
    WZVector3 mOriginPoint;
    WZVector3 mCameraPoint;
    WZLightData mLights[kMaxLights];
    CString mName;
    IDocumentModel* mDocument = nullptr;
    short mLightCount = 0;

private:
    void WriteLight(CArchive& ar, const WZLightData& light, bool asIntegers) const;
    void ReadLight(CArchive& ar, WZLightData& light, int version);
};
