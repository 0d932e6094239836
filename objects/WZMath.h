#pragma once
// WZMath: a mathematically defined 3D body (kind 53): a sphere, ring, disk or cylinder given by a
// few numbers, with its file and state records, its plan symbol, its transforms and its 3D drawing
// through GLU quadrics. Codes 4 to 7 (strips, fan, lathe) are stored and listed but draw nothing.

#include "objects/FieldTable.h"
#include "objects/WZObject.h"

#include <memory>

class WZTextureRef;

class WZMath : public WZObject {
    DECLARE_SERIAL(WZMath)
public:
    enum BodyKind : BYTE { kSphere = 0, kRing = 1, kDisk = 2, kCylinder = 3 };
    // The colour mode in which mAlpha is the body's opacity.
    static constexpr BYTE kTranslucentMode = 4;
    static constexpr int kMaxListSegments = 256;

    explicit WZMath(IDocumentModel* doc);
    WZMath();
    WZMath(const WZMath& source);
    ~WZMath() override;
    WZMath& operator=(const WZMath&) = delete;

    static const qvx::fields::Table<WZMath>& Fields();

    void Serialize(CArchive& ar) override;
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZMath(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZMath)); }
    // Its name, else its body type.
    CString& GetName(CString& out) const override;
    CString& GetDisplayName(CString& out) const override;
    // "Sphere", "Ring" ... for the kind code; "Unknown" beyond the known ones.
    static const char* KindText(int kind);

    void GetMidPoint(WZVector3& out) const override { out = mBodyCentre; }
    void GetCenter(WZVector3& out) const override { out = mBodyCentre; }
    double LengthSquared3D() const override;
    double LengthSquared2D() const override;
    double Length3D() const override;
    double Length2D() const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    WZVector3 NearestVertex(const WZVector3& p) const override { return mStart; }
    WZVector3 FarthestVertex(const WZVector3& p) const override { return mStart; }
    BOOL IsPointInside(const WZVector3& p) const override { return Distance2D(p, FALSE) < 0.001; }
    double GetRadius() const override { return mBodyRadius; }
    double GetMinRadius() const override { return mBodyRadius; }
    double GetTrackLength() const override { return 0.0; }
    const WZVector3& GetEndPoint() const override { return mEnd; }
    const WZVector3& GetStartPoint() const override { return mStart; }
    void GetUpVector(WZVector3& out) const override { out = mAxis; }
    void GetAxisVector(WZVector3& out) const override { out = mAxis; }
    void GetDirection3D(WZVector3& out) const override { out = PlanAxis(); }
    void GetDirection2D(WZVector3& out) const override { out = PlanAxis(); }
    BOOL IsVertical() const override { return mAxis.x * mAxis.x + mAxis.y * mAxis.y < 1e-16; }
    void WorldStart(WZVector3& out) const override;
    void WorldEnd(WZVector3& out) const override;
    void WorldCenterCopy(WZVector3& out) const override;
    BOOL AcceptsConnection(const WZObject* object) const override { return TRUE; }
    BOOL IsTrackPiece() const override { return TRUE; }
    BOOL HasAnimation() const override { return mFacets > 8; }
    BOOL HasTexture() const override { return TRUE; }
    BOOL HasFill() const override { return TRUE; }
    BOOL HasBackColor() const override { return FALSE; }
    BOOL IsTrack() const override { return FALSE; }

    // Opacity: mAlpha in the translucent colour mode, 127 with a see-through texture, else 255.
    int GetOpacity() const override;
    BOOL IsTransparent() const override { return GetOpacity() != 255; }
    void SetOpacity(int value) override { mAlpha = static_cast<BYTE>(value); }
    // The body has one colour, the object's: the fill colour is that colour.
    COLORREF GetFillColor() const override { return mColor; }
    void SetFillColor(COLORREF colour) override { mColor = colour; }
    int GetFillStyle() const override { return mColorMode; }
    void SetFillStyle(int style) override { mColorMode = static_cast<BYTE>(style); }
    // The fill pattern is the 16 bits of the two bytes the packed word stores.
    void SetFillPattern(int index) override
    {
        mReservedByte1 = static_cast<BYTE>(index >> 8);
        mReservedByte2 = static_cast<BYTE>(index);
    }
    int GetFillPattern() const override { return mReservedByte1 << 8 | mReservedByte2; }
    WZTextureBase* GetGroupTexture() const override;
    void SetGroupTexture(WZTextureBase* texture) override;
    BOOL UsesTexture(const WZTextureBase* texture) const override;
    void ReplaceTexture(WZTextureBase* oldTexture, WZTextureBase* newTexture) override;
    const WZTextureRef* GetTextureRef() const { return mTexture.get(); }
    void SetTextureRef(std::unique_ptr<WZTextureRef> texture);
    // Where the texture page puts the body's texture.
    std::unique_ptr<WZTextureRef>* TextureSlot() { return &mTexture; }
    BOOL GetGroupSwitchB() const override { return mSmoothShade; }
    void SetGroupSwitchB(BOOL on) override { mSmoothShade = on ? 1 : 0; }
    BOOL GetGroupSwitchD() const override { return mCullBackFaces; }
    void SetGroupSwitchD(BOOL on) override { mCullBackFaces = on ? 1 : 0; }
    // Flips "viewed from the inside"; lighting from the inside follows it.
    void UpdateLinks() override;

    void ComputeBoundingSphere(WZSphere* accumulate) override;
    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    // One point entity where the body is placed, in the colour index nearest to the body's colour, on
    // its layer.
    int ExportToDwg(void* context, void* record, void* entity, void* common, double scale) override;

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void RaiseBy(double dz) override { Translate(WZVector3(0.0, 0.0, dz)); }
    void ScaleAbout(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void RotateZ(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;

    // The data bar: name, layer, radii, length, flattening, facets, ends, centre, axis angles.
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override;
    int ApplyPropertyEdit(int row, const CString& text) override;
    // A cylinder's length along its axis, keeping the fixed end.
    void SetLength(double length);

    // The body's centre; start and end follow it (spheres, rings and disks).
    void SetCentre(const WZVector3& p);
    // Segments for the camera distance: the body's angular size against the view's field of view.
    int SegmentsForDistance(double distance) const;
    // Segments to draw now: in the plan by zoom, in 3D by camera distance (sticky within 10 %),
    // the minimum count beyond the far distance, multiples of 4, at most 256.
    int SegmentCount(const CDrawContext& view);
    // The minimum count and the far distance beyond which it is used.
    void PrepareFor3D() override;

    const WZVector3& GetAxis() const { return mAxis; }
    void SetAxis(double x, double y, double z) { mAxis = WZVector3(x, y, z); }
    int GetSegments() const { return mFacets; }
    void SetSegments(int n) { mFacets = n; }
    void SetSides(int n) { mFacets = n; }
    void SetSize(double v) { mBodyRadius = v; }
    void SetRadius(double v) { mBodyRadius = v; }
    double GetSecondSize() const { return mRadius2; }
    void SetSecondSize(double v) { mRadius2 = v; }
    void SetRadius2(double v) { mRadius2 = v; }
    // The inner radius as a share of the outer one.
    void SetRadiusRatio(double ratio) { mRadius2 = mBodyRadius * ratio; }
    double GetRotation() const { return mSpin; }
    void SetRotation(double radians) { mSpin = radians; }
    const CString& GetBodyName() const { return mName; }
    void SetName(const CString& text) { mName = text; }
    int GetBodyKind() const { return mBodyKind; }
    void SetKind(int kind) { mBodyKind = static_cast<BYTE>(kind); }
    void SetBodyKind(int kind) { SetKind(kind); }
    void SetSmoothShading(BOOL on) { mSmoothShade = on ? 1 : 0; }
    void SetOptionBit4(BOOL on) { mCloseStart = on ? 1 : 0; }
    void SetOptionBit5(BOOL on) { mCloseEnd = on ? 1 : 0; }
    void SetConvex(BOOL on) { mCullBackFaces = on ? 1 : 0; }

    // Stored fields (lengths in metres, angles in radians). WZObject's mCenter and mRadius are the
    // bounding sphere; the body's own centre and radius are mBodyCentre and mBodyRadius.
    WZVector3 mBodyCentre;
    WZVector3 mAxis;
    double mEllipticityZ = 0.0;
    double mBodyRadius = 1.0;
    double mEllipticityY = 0.0;
    double mRadius2 = 1.0;
    double mSpin = 0.0;
    float mBrightness = 1.0f;
    float mReservedA = 10.0f;
    float mReservedB = 10.0f;
    float mTemperature = 5770.0f;
    int mFacets = 24;
    DWORD mReservedWord = 0;
    CString mName;
    COLORREF mUntexturedColor = 0xFFFFFFFF;
    BYTE mBodyKind = kSphere;
    BYTE mColorMode = 1;
    BYTE mReservedByte1 = 0;
    BYTE mReservedByte2 = 10;
    BYTE mAlpha = 0;
    BYTE mReservedFlag = 0;
    BYTE mFollowCamera = 0;
    BYTE mShowGrid = 0;
    BYTE mViewFromInside = 0;
    BYTE mLightFromInside = 0;
    BYTE mCullBackFaces = 1;
    BYTE mCloseStart = 0;
    BYTE mCloseEnd = 0;
    BYTE mSmoothShade = 1;
    BYTE mColorFromTemperature = 0;

    // Level of detail (not stored): the count the display list was built with, the minimum count,
    // the squared camera distance the count was chosen at and the one beyond which the minimum holds.
    int mListSegments = 0;
    int mMinSegments = 4;
    double mLodDistance2 = 0.0;
    double mFarDistance2 = 0.0;
    // The field of view (degrees) the last 3D drawing used.
    double mFieldOfViewDegrees = 40.0;

private:
    friend struct MathSwitchesField;
    friend struct MathTextureField;

    WZVector3 PlanAxis() const;
    int LogicalRow(int row) const;
    void InitMath();
    void RepairNumbers();
    // Start and end from the centre (spheres, rings, disks) or axis and centre from them (cylinders).
    void UpdateEnds();
    // The body's local frame: rotation of z onto the axis, the spin, the flattening.
    void OrientationMatrix(double out[16]) const;
    void DrawBody(CDrawContext& view, int segments) const;
    void DrawQuadric(int segments) const;
    void DrawRing(int segments) const;

    std::unique_ptr<WZTextureRef> mTexture;
    // Set while reading a file record: a texture reference follows the other fields.
    bool mTextureFollows = false;
};
