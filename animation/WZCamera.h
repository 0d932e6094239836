#pragma once
// WZCamera: the eye of the 3D view as a point of the plan (kind 13): drawn as a small camera, picked
// inside the middle of its glyph only, and never part of a bounding sphere. It keeps a label text.

#include "objects/WZPoint.h"

class WZCamera : public WZPoint {
    DECLARE_SERIAL(WZCamera)
public:
    // What Distance2D answers for a point outside the middle of the glyph.
    static constexpr double kMissDistance = 999.99;

    explicit WZCamera(IDocumentModel* doc);
    WZCamera();
    WZCamera(const WZCamera& source);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZCamera(*this); }
    int BuildDisplayList(CDrawContext& view, int mode, BOOL rebuild) override { return 0; }
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override
    {
        const double d = Distance2D(p, clamp);
        return d * d;
    }
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return Distance2D(p, clamp); }
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override { return DistanceSquared2D(p, clamp); }
    void ComputeBoundingSphere(WZSphere* accumulate) override {}
    void MergeBoundingSphere(WZSphere* accumulate) const override {}
    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override {}
    double GetTrackLength() const override { return 0.0; }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    const CString& GetLabel() const { return mLabel; }
    void SetLabel(const CString& text) { mLabel = text; }

    CString mLabel;

private:
    void InitCamera();
    // A stored position beyond any drawing moves to the drawing's middle.
    void RepairPosition();
    // The mapping of the last bounds, so that picking can find the plan point of a world point.
    double mBoundsZoom = 1.0;
    int mBoundsDirection = 2;
};
