#pragma once
// WZLight: a lamp (kind 12), a point that lights the 3D scene with one OpenGL light and shows in the
// plan as a small filled circle, with a line along the beam when it is a spotlight. Its settings are
// the light record the snapshots keep, so a snapshot copies them as they are.

#include "objects/FieldTable.h"
#include "objects/SceneryInterfaces.h"
#include "objects/WZPoint.h"
#include "render3d/WZLightData.h"

class WZLight : public WZPoint, public WZLightData, public qvx::ISceneryContents {
    DECLARE_SERIAL(WZLight)
public:
    // GL_LIGHT0: lights are numbered from it as the 3D view collects them.
    static constexpr int kFirstLightId = 0x4000;
    static constexpr int kMaxCollected = 8;
    // The plan symbol's diameter in pixels, and the beam line's length at zoom 1.
    static constexpr int kSymbolPixels = 20;
    static constexpr double kBeamLength = 250.0;

    WZLight();
    explicit WZLight(IDocumentModel* doc);
    WZLight(const WZLight& source);

    static const qvx::fields::Table<WZLight>& Fields();

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZLight(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZLight)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    CString& GetName(CString& out) const override;

    // Lights take no part in the drawing's bounding spheres.
    void ComputeBoundingSphere(WZSphere* accumulate) override {}
    void MergeBoundingSphere(WZSphere* accumulate) const override {}
    void MergeMemberSpheres(int flag) override {}
    int BuildDisplayList(CDrawContext& view, int mode, BOOL rebuild) override { return 0; }

    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    // Sets OpenGL light mLightId from the record; draws nothing.
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    // Adds the "Lighting" page to the sheet.
    int ShowProperties(CPropertySheet* sheet) override;

    void RotateZ(const WZRotation& r) override;
    void RotateX(const WZRotation& r) override;
    void RotateY(const WZRotation& r) override;
    void TransformByMatrix(const WZMatrix& m) override;

    // Appends this light unless the list holds eight already; with number set, it takes the next
    // OpenGL light.
    void CollectLights(CObList& list, BOOL number) override;

    int GetLightId() const { return mLightId; }
    void SetLightId(int id) { mLightId = id; }
    // The plan end of the beam: the direction scaled to 250 / zoom from the light.
    WZVector3 BeamPoint(double zoom) const;

    int mLightId = kFirstLightId;

private:
    void InitLight();
    void RepairNumbers();
};
