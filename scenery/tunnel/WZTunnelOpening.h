#pragma once
// WZTunnelOpening: where a track enters a tunnel (kind 42). A line across the track whose ends are the
// portal's lower corners, with the outline of the portal face standing on it. The terrain reads the
// outline, the top edge's heights and the face settings to cut its opening.

#include "track/line/WZLine.h"
#include "terrain/mesh/TunnelOpeningCut.h"
#include "track/polygon/WZPolygon.h"

#include <memory>

class WZTunnelOpening : public WZLine, public qvx::ITunnelOpening {
    DECLARE_SERIAL(WZTunnelOpening)
public:
    static constexpr double kPortalHeight = 7.62;  // metres at full size
    static constexpr double kPortalBevel = 0.9144;
    static constexpr double kReadingScale = 87.1;  // the scale of a tunnel opening read without a document
    static constexpr BYTE kCovered = 0x01;
    static constexpr BYTE kTerrainColour = 0x02;
    static constexpr int kSlopeLimit = 100;

    WZTunnelOpening();
    explicit WZTunnelOpening(IDocumentModel* doc);
    WZTunnelOpening(const WZTunnelOpening& source);
    ~WZTunnelOpening() override;
    WZTunnelOpening& operator=(const WZTunnelOpening&) = delete;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZTunnelOpening(*this); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    double GetTrackLength() const override { return 0.0; }
    void SetDocument(IDocumentModel* doc, BOOL recurse) override;
    WZLayer* SetLayer(WZLayer* layer, BOOL recurse) override;

    // Rebuilds the portal face from the base line; a base shorter than 1e-4 in plan keeps the old one.
    void RebuildOutline();
    const WZPolygon& GetOutline() const { return *mOutline; }
    // The elevation of the portal's top edge above the point's nearest point on the base line.
    double TopHeightAt(const WZVector3& p) const override;
    bool IsBevelled() const { return mBevelled != 0; }
    void SetBevelled(bool on);
    double GetHeight() const { return mHeight; }
    void SetHeight(double height);
    double GetBevel() const { return mBevel; }
    void SetBevel(double bevel);
    int GetSlope() const { return mSlope; }
    void SetSlope(int slope);
    WZVector3 OpeningStart() const override { return mStart; }
    WZVector3 OpeningEnd() const override { return mEnd; }
    bool IsFlipped() const override { return mFlipped != 0; }
    bool IsCovered() const override { return (mFaceFlags & kCovered) != 0; }
    void SetCovered(bool on);
    bool UsesTerrainColor() const override { return (mFaceFlags & kTerrainColour) != 0; }
    void SetUsesTerrainColor(bool on);
    COLORREF GetFaceColor() const override { return mOutline->GetFillColor(); }
    void SetFaceColor(COLORREF colour) { mOutline->SetFillColor(colour); }
    // Splits a track the base line crosses; the piece away from the ticks becomes tunnel track. The
    // changes join the undo step that adds the opening. False when nothing was split.
    bool SplitCrossedTrack(WZObject& track);
    // The "Tunnel Opening" page before the pages every object shows.
    int ShowProperties(CPropertySheet* sheet) override;

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void ScaleZ(double factor, const WZVector3* center) override;

    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    // Entering 3D: whether a terrain of the plan is cut open here, and so shows the tunnel's lining.
    void PrepareFor3D() override;
    bool IsLined() const { return mLined; }
    void GetBounds(const CDrawContext& view) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;

    double mHeight = 0.0;
    double mBevel = 0.0;
    BYTE mBevelled = 0;
    BYTE mFlipped = 0;
    BYTE mFaceFlags = 0;
    signed char mSlope = 0;

private:
    void InitTunnel(IDocumentModel* doc);
    void RepairNumbers();
    // The two ticks on the side of the base line away from the tunnel.
    void TickEnds(WZVector3& fromStart, WZVector3& fromEnd) const;
    WZObject* TrackUnder(const CDrawContext& view) const;
    void DrawLining(const CDrawContext& view) const;

    std::unique_ptr<WZPolygon> mOutline;
    bool mLined = false;
};
