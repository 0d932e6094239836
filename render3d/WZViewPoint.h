#pragma once
// A view point: a named point the 3D camera may snap to, with three stored distances. Drawn as a
// circle with a cross in the plan and as a flat disk with a cross in 3D.

#include "objects/FieldTable.h"
#include "objects/WZPoint.h"

class WZViewPoint : public WZPoint, public qvx::INamedPoint, public qvx::IViewRange {
    DECLARE_SERIAL(WZViewPoint)
public:
    // The distances of documents in feet (100 ft) and in metres (100 m).
    static constexpr double kImperialDistance = 30.48;
    static constexpr double kMetricDistance = 100.0;
    // The file version that first holds distances 2 and 3.
    static constexpr int kDistancesSince = 118;
    // A point farther than this from the window in device pixels is not drawn in the plan.
    static constexpr int kFarPixels = 20000;

    // Both take their distances by the MetricDefaults preference.
    explicit WZViewPoint(IDocumentModel* doc);
    WZViewPoint();
    WZViewPoint(const WZViewPoint& source);

    static const qvx::fields::Table<WZViewPoint>& Fields();

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZViewPoint(*this); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    // The point keeps the sphere the base computed.
    void ComputeBoundingSphere(WZSphere* accumulate) override {}
    void MergeBoundingSphere(WZSphere* accumulate) const override {}
    void MergeMemberSpheres(int flag) override {}
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    CString& GetDisplayName(CString& out) const override { return FormatDisplayName(out, mName); }
    CString PointName() const override { return mName; }
    void SetPointName(const CString& name) override { mName = name; }
    // The radius is distance 1; the camera's heights run from distance 3 up to distance 2.
    qvx::ViewRange GetViewRange() const override { return {mDistance1, mDistance3, mDistance2}; }
    void SetViewRange(const qvx::ViewRange& range) override
    {
        mDistance1 = range.radius;
        mDistance3 = range.minHeight;
        mDistance2 = range.maxHeight;
    }

    // The device pixel of the point relative to the window, as the plan draws it.
    static POINT DevicePoint(const CDrawContext& view, const WZVector3& p);

    double mDistance1 = kImperialDistance;
    double mDistance2 = kImperialDistance;
    double mDistance3 = -kImperialDistance;
    CString mName;

private:
    void SetDistancesByUnits();
};

namespace qvx {
// Makes view points known to state records and archives.
void RegisterViewPointKind();
} // namespace qvx
