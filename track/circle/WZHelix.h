#pragma once
// WZHelix: a circle that winds whole turns beyond its arc, climbing evenly from the start to the end
// elevation over the whole angle. The plan shows it as a full circle, side views and 3D as coils.

#include "track/circle/WZCircle.h"

class WZHelix : public WZCircle {
    DECLARE_SERIAL(WZHelix)
public:
    static constexpr int kStateSize = WZCircle::kStateSize + 4;

    explicit WZHelix(IDocumentModel* doc);
    WZHelix();
    WZHelix(const WZHelix& source);
    WZHelix& operator=(const WZHelix& source)
    {
        CopyFrom(&source);
        return *this;
    }

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZHelix(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZHelix)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    // Turns of the whole path: the arc's share of a turn plus the whole turns.
    double GetTurns() const;
    int GetWholeTurns() const { return mWholeTurns; }
    void SetWholeTurns(int turns) { mWholeTurns = turns; }
    // Winds the path through the given turns: the whole ones, and the rest on the arc, whose start
    // stays (else its end). A whole number of turns closes the arc, so two turns are one whole turn
    // and a full arc, never two whole turns and a full arc.
    void SetTurns(double turns, bool keepStart);
    double GetRisePerTurn() const;
    // The whole angle the path turns through; never below the arc's own sweep share of 0.
    double TotalAngle() const;

    double Length2D() const override;
    double Length3D() const override;
    double GetTrackLength() const override;
    void GetCenter(WZVector3& out) const override { out = mArcCenter; }
    BOOL IsPointInside(const WZVector3& p) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    WZVector3 NearestEndOrMiddle(const WZVector3& p) const override { return NearestVertex(p); }
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent,
                                 double* curvature) const override;
    double ParameterOfPoint(const WZVector3& p) const override;
    void GetBounds(const CDrawContext& view) override;
    void ComputeBoundingSphere(WZSphere* accumulate) override;

    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    int ExportToDwg(void* context, void* record, void* entity, void* common, double scale) override;
    // The coils in the side views.
    void DrawSideView2D(const CDrawContext& view, CDC* dc);
    // The points of the path for 3D: at most kMaxSegments segments; step: out, the angle between them.
    std::vector<WZVector3> PathPoints(double* step = nullptr) const;

    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override { return row >= 2 && row <= 17; }
    int ApplyPropertyEdit(int row, const CString& text) override;
    void SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc) override;
    int ClearConflictingPropertyFlags(int row) override;

    int mWholeTurns = 1;

private:
    void InitHelix(IDocumentModel* doc);
    void DrawPlanCircle2D(const CDrawContext& view, CDC* dc);
    void DrawArcOverCircle2D(const CDrawContext& view, CPen* pen, CDC* dc);
    // The elevation among the coils under a plan angle that is nearest to a wanted one.
    // The coils under a plan point: the whole turns, and one more on the arc's own part.
    int CoilCount(const WZVector3& q) const;
    double NearestCoilElevation(double firstElevation, double climbPerTurn, int coils, double wanted) const;
};
