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

    WZSnapshot();
    explicit WZSnapshot(IDocumentModel* doc);

    // The file form; fields follow the file version of the archive's document.
    void Serialize(CArchive& ar) override;
    // The description of the stored fields.
    static const qvx::fields::Table<WZSnapshot>& Fields();
    // Moves the eye, the point looked at and every light by dy along y (files before version 75).
    void ShiftY(double dy) override;
    const CString& GetName() const override { return mName; }
    void TakeView(const CString& name, double fieldOfView, const WZVector3& target, const WZVector3& eye) override;
    void GetView(double& fieldOfView, WZVector3& target, WZVector3& eye) const override;
    bool AddLight(const WZObject& light, const CString& name) override;

    double mFieldOfView;
    WZVector3 mOriginPoint;
    WZVector3 mCameraPoint;
    WZLightData mLights[kMaxLights];
    CString mName;
    IDocumentModel* mDocument = nullptr;
    short mLightCount = 0;
};
