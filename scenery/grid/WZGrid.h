#pragma once
// WZGrid: a flat, axis-aligned rectangle of columns by rows of square cells (kind 61), with a colour
// and an optional texture. Grids come from files and copies; the plan fills the rectangle.

#include "objects/FieldTable.h"
#include "objects/WZObject.h"

#include <memory>

class WZTextureRef;

class WZGrid : public WZObject {
    DECLARE_SERIAL(WZGrid)
public:
    static constexpr COLORREF kDefaultColour = 0x8C471E; // red 30, green 71, blue 140
    // The flag word's bit that a texture reference follows in files.
    static constexpr unsigned kTextureFollows = 0x80000000u;

    WZGrid();
    explicit WZGrid(IDocumentModel* doc);
    WZGrid(const WZGrid& source);
    ~WZGrid() override;
    WZGrid& operator=(const WZGrid&) = delete;

    static const qvx::fields::Table<WZGrid>& Fields();

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZGrid(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZGrid)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    const WZTextureRef* Texture() const { return mTexture.get(); }
    void SetTexture(std::unique_ptr<WZTextureRef> texture);

    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return Distance2D(p, clamp); }
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override { return DistanceSquared2D(p, clamp); }
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    BOOL CanBeTrack() const override { return FALSE; }
    double GetTrackLength() const override { return 0.0; }

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void ScaleZ(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void MirrorZ(const WZVector3& p) override;
    void RotateZ(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;

    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    // In 3D only the outline: a loop through the four corners at the start corner's height.
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;

    double mCellSize = 0.01;
    int mColumns = 100;
    int mRows = 100;
    BYTE mFlagA = 0;
    BYTE mOpacity = 255;
    BYTE mFlagB = 1;
    BYTE mFlagC = 0;

private:
    void InitGrid();
    void RepairNumbers();
    friend struct GridTextureField;

    std::unique_ptr<WZTextureRef> mTexture;
};
