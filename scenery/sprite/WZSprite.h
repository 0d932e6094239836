#pragma once
// WZSprite: a billboard (kind 43), a picture standing upright at a point and turned about the vertical to
// face the 3D camera, used for bitmap plants and the like. The plan shows a disc in the picture's average
// colour; in 3D it waits for the sorted see-through pass. Its picture is a texture of the document.

#include "objects/FieldTable.h"
#include "objects/SceneryInterfaces.h"
#include "objects/WZObject.h"

#include <memory>

class WZTexture;
class WZTextureRef;

class WZSprite : public WZObject, public qvx::ISceneryContents {
    DECLARE_SERIAL(WZSprite)
public:
    static constexpr double kDefaultWidth = 0.1;
    // Files before this version take the width from the box.
    static constexpr int kWidthSince = 113;
    // The plan's disc without a picture, and the tick drawn from its centre.
    static constexpr COLORREF kNoPictureColour = 0x00A000; // red 0, green 160, blue 0
    static constexpr int kTickPixels = 12;

    WZSprite();
    explicit WZSprite(IDocumentModel* doc);
    WZSprite(const WZSprite& source);
    ~WZSprite() override;
    WZSprite& operator=(const WZSprite&) = delete;

    static const qvx::fields::Table<WZSprite>& Fields();

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZSprite(*this); }
    CString& GetDisplayName(CString& out) const override { return FormatDisplayName(out, mName); }
    // The bitmap-plant entry's template is named by the species it places.
    CString TemplateDisplayName() const override;
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZSprite)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    CString& GetName(CString& out) const override;

    const CString& GetSpriteName() const { return mName; }
    void SetName(const CString& name) { mName = name; }
    double GetWidth() const override { return mWidth; }
    void SetWidth(double width) override;
    BYTE GetOption1() const { return mOption1; }
    void SetOption1(BYTE value) { mOption1 = value; }
    BYTE GetOption2() const { return mOption2; }
    void SetOption2(BYTE value) { mOption2 = value; }

    WZTextureRef* GetTextureRef() const { return mTextureRef.get(); }
    void SetTextureRef(std::unique_ptr<WZTextureRef> ref);
    // The picture, when the reference holds one with pixels.
    WZTexture* Picture() const;
    // Height of the picture at the sprite's width: width x (pixel height - 1) / pixel width; the width
    // without a picture.
    double PictureHeight() const;
    // Puts the foot of the billboard at p (the box around it, as wide and high as the picture says).
    void PlaceAt(const WZVector3& p);
    const WZVector3& Position() const { return mPosition; }

    void GetMidPoint(WZVector3& out) const override { out = mPosition; }
    void GetCenter(WZVector3& out) const override { out = mPosition; }
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double LengthSquared2D() const override { return mWidth * mWidth; }
    double LengthSquared3D() const override { return mWidth * mWidth; }
    double Length2D() const override { return mWidth; }
    double Length3D() const override { return mWidth; }
    void ProjectOntoLine(WZVector3& out, const WZVector3& p) const override { out = mPosition; }
    WZVector3 NearestVertex(const WZVector3& p) const override { return mPosition; }
    WZVector3 FarthestVertex(const WZVector3& p) const override { return mPosition; }
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override { out = mPosition; }
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override { out = mPosition; }
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override { out = mPosition; }
    BOOL IsPointInside(const WZVector3& p) const override;
    BOOL Coincides3D(const WZVector3& p) const override;
    BOOL Coincides2D(const WZVector3& p) const override { return Coincides3D(p); }
    BOOL CanBeTrack() const override { return FALSE; }
    double GetTrackLength() const override { return 0.0; }
    void SetStartPoint(const WZVector3& p) override;
    void SetEndPoint(const WZVector3& p) override;
    int GetTreeImage() const override { return 1; }
    BOOL IsTranslucent() const override { return TRUE; }

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override { ScaleAbout(factor, center); }
    void ScaleY(double factor, const WZVector3* center) override { ScaleAbout(factor, center); }
    void RotateZ(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;
    void RaiseBy(double dz) override;

    BOOL UsesTexture(const WZTextureBase* texture) const override;
    void ReplaceTexture(WZTextureBase* oldTexture, WZTextureBase* newTexture) override;
    void PrepareFor3D() override;
    void CollectSprites(CObList& list, BOOL recurse) override { list.AddTail(this); }

    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override { return row > 1; }
    int ApplyPropertyEdit(int row, const CString& text) override;

    WZVector3 mPosition;
    float mBillboardBase[3] = {0.0f, 0.0f, 0.0f};
    float mBillboardTop[3] = {0.0f, 0.0f, 0.0f};
    double mWidth = kDefaultWidth;
    CString mName;
    BYTE mOption1 = 20;
    BYTE mOption2 = 0;
    BYTE mTransient = 0;

private:
    friend struct SpriteFileParts;
    void InitSprite();
    void RepairNumbers();
    // Box, position and billboard from the start corner, the width and the picture.
    void UpdateBox();
    void DrawBillboard(bool textured);

    std::unique_ptr<WZTextureRef> mTextureRef;
};
