#pragma once
// WZWater: a horizontal square sheet of water (kind 56). In the plan a filled rectangle; in 3D an
// animated surface drawn from its wave grid, disturbed by raindrops. It keeps its grid resolution, rain
// settings, boundary choice, appearance, an optional texture and the number of the mesh it lies in.

#include "objects/FieldTable.h"
#include "objects/SceneryInterfaces.h"
#include "objects/WZObject.h"
#include "objects/WZTextureRef.h"
#include "scenery/water/WaterSimulation.h"

#include <memory>
#include <vector>

class WZMesh;

class WZWater : public WZObject, public qvx::ISceneryContents {
    DECLARE_SERIAL(WZWater)
public:
    static constexpr int kMinGrid = 1;
    static constexpr int kMaxGrid = 1000;
    // Flag bits of the file's flag word.
    static constexpr DWORD kFileTexture = 0x80000000u;
    static constexpr DWORD kFileWaveTrain = 0x40000000u;
    static constexpr DWORD kFileHeavy = 0x20000000u;
    static constexpr DWORD kFileFlag28 = 0x10000000u;

    WZWater();
    explicit WZWater(IDocumentModel* doc);
    WZWater(const WZWater& source);
    ~WZWater() override;
    WZWater& operator=(const WZWater&) = delete;

    static const qvx::fields::Table<WZWater>& Fields();

    void Serialize(CArchive& ar) override;
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZWater)); }
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZWater(*this); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    // Frees the grid and sets the resolution; the cell size follows. The next bounds make a new grid.
    void SetRows(int rows);
    void SetColumns(int columns);
    // Orders the corners (start the smaller x and y), makes the sheet square and builds the grid.
    void Rebuild();
    // One animation step of dt milliseconds.
    void Step(double dt, const WaterSimulation::Clock& clock);
    WaterSimulation::Settings SimulationSettings() const;
    WaterSimulation& Simulation() { return mSimulation; }

    void GetMidPoint(WZVector3& out) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return Distance2D(p, clamp); }
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override { return DistanceSquared2D(p, clamp); }
    double LengthSquared3D() const override { return LengthSquared2D(); }
    double LengthSquared2D() const override;
    double Length3D() const override { return Length2D(); }
    double Length2D() const override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    BOOL IsPointInside(const WZVector3& p) const override { return TRUE; }
    BOOL Coincides3D(const WZVector3& p) const override { return FALSE; }
    BOOL Coincides2D(const WZVector3& p) const override { return FALSE; }
    double GetEndAngle(BOOL atEnd) const override;
    double AngleAtPoint(const WZVector3& p) const override { return GetEndAngle(TRUE); }
    BOOL HasTexture() const override { return mTexture != nullptr; }

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    // The data bar's rows: name, layer, the sheet's extents and corners.
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override;
    int ApplyPropertyEdit(int row, const CString& text) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void ScaleZ(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void RotateZ(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;

    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    void GetBounds(const CDrawContext& view) override;
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    // The "Data" page before the pages every object shows.
    int ShowProperties(CPropertySheet* sheet) override;
    void PrepareFor3D() override;
    void LeaveFor3D() override;
    void CollectWater(CObList& list) override { list.AddTail(this); }
    int GetFillStyle() const override { return mFillStyle; }
    void SetFillStyle(int style) override { mFillStyle = static_cast<BYTE>(style); }
    int GetFillPattern() const override { return mFillPattern; }
    void SetFillPattern(int index) override { mFillPattern = static_cast<BYTE>(index); }

    // The stored fields, in file order.
    double mCellSize = 0.0;
    double mAuxValue = 0.0;
    int mTerrainNumber = 0;
    int mRows = 0;
    int mColumns = 0;
    WORD mReserved = 0;
    BYTE mRainIntensity = 0;
    BYTE mRainSize = 0;
    BYTE mFillPattern = 0;
    BYTE mAlpha = 0;
    BYTE mFillStyle = 0;
    BYTE mBoundary = 0;
    bool mWaveTrain = false;
    bool mHeavy = false;
    bool mFlag28 = false;
    std::unique_ptr<WZTextureRef> mTexture;

private:
    void DrawSurface3D(const CDrawContext& view, const CFluidSurface& surface) const;
    void DrawOutline3D(const CDrawContext& view, COLORREF colour);
    void InitWater();
    void RepairNumbers();
    void CellSizeFromCorners();
    void BuildStrips();
    // The terrain mesh of the recorded number, else the first one beside the water in its group, else
    // the nearest; its number is recorded.
    WZMesh* FindTerrain();
    // Dry ground (the terrain at or above the surface) holds no water; without terrain all is water.
    void MarkShore();
    // The grid of the water's documents share one wave timer; a water on its own keeps its own.
    WaveTimer mOwnTimer;
    WaterSimulation mSimulation{&mOwnTimer};
    std::vector<std::vector<unsigned int>> mStrips;
    bool mCreating = false;
};
