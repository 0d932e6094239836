#pragma once
// WZMesh: the terrain surface object (kind 41). Its nodes and faces live on the mesh pools and are
// held by its MeshSurface; colouring by height, the fascia and the mesh editor's settings are its own.

#include "objects/MeshInterfaces.h"
#include "objects/WZObject.h"
#include "objects/WZTextureRef.h"
#include "terrain/mesh/MeshColouring.h"
#include "terrain/mesh/MeshSurface.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class WZMesh : public WZObject, public qvx::IMeshContents {
    DECLARE_SERIAL(WZMesh)
public:
    // Flags of mFlagsA.
    static constexpr BYTE kFasciaListStale = 0x01;
    static constexpr BYTE kEditFlag = 0x02;
    static constexpr BYTE kWorking = 0x04;
    static constexpr BYTE kHideUnderside = 0x10;
    static constexpr BYTE kConformOthers = 0x20;
    static constexpr BYTE kSmoothAfterConform = 0x40;
    static constexpr BYTE kInnerDetail = 0x80;
    // Flags of mFlagsB.
    static constexpr BYTE kPathOpen = 0x01;
    static constexpr BYTE kGeometryChanged = 0x02;
    static constexpr BYTE kShowFascia = 0x04;
    static constexpr BYTE kLockPerimeter = 0x08;
    static constexpr BYTE kNoOriginCentring = 0x10;
    static constexpr BYTE kLightBothSides = 0x20;
    static constexpr BYTE kSmoothShading = 0x40;
    static constexpr BYTE kNotColouredByHeight = 0x80;

    static constexpr double kDefaultDocumentSpacing = 0.05;
    static constexpr BYTE kDefaultSmoothing = 225;
    static constexpr BYTE kHiddenStyle = 5;

    // A new mesh of a document, spaced as the document asks.
    WZMesh(IDocumentModel* doc, double documentSpacing);
    explicit WZMesh(IDocumentModel* doc) : WZMesh(doc, kDefaultDocumentSpacing) {}
    WZMesh();
    WZMesh(const WZMesh& source);
    ~WZMesh() override;
    WZMesh& operator=(const WZMesh&) = delete;

    void Serialize(CArchive& ar) override;
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZMesh)); }
    // Empties this mesh first, then takes the other mesh's settings, surface, stops and links.
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZMesh(*this); }
    int TriangleCount() const override { return mSurface.FaceCount(); }
    void CollectTriangles(std::vector<qvx::StlTriangle>& out) override;
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    // The whole record or nothing: on a short or damaged record the mesh is left as it was.
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    // The plan: faces in their colours, down-facing ones in the underside colour, and the outline.
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { mCutAndFill = record; }
    void ForgetCutAndFill(WZCutAndFill* record) override;


    double LengthSquared3D() const override { return (mEnd - mStart).LengthSq(); }
    double LengthSquared2D() const override;
    double Length3D() const override;
    double Length2D() const override;
    void GetCenter(WZVector3& out) const override { out = mCenter; }
    void GetBounds(const CDrawContext& view) override;

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void RotateZ(const WZRotation& rotation) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    // The vertex nearest in plan; of equal distances the higher one. The point itself without vertices.
    WZVector3 NearestVertex(const WZVector3& p) const override;

    bool Has(BYTE flags, BYTE bit) const { return (flags & bit) != 0; }
    void SetFlagA(BYTE bit, bool on) { mFlagsA = static_cast<BYTE>(on ? (mFlagsA | bit) : (mFlagsA & ~bit)); }
    void SetFlagB(BYTE bit, bool on) { mFlagsB = static_cast<BYTE>(on ? (mFlagsB | bit) : (mFlagsB & ~bit)); }
    bool IsColouredByHeight() const { return !Has(mFlagsB, kNotColouredByHeight); }
    // The identifier the faces keep for the mesh's texture reference; 0 without one.
    std::uint32_t TextureIdentity() const { return mTextureRef ? mTextureRef->mOwnKey : 0; }
    // Releases every node, face and outline path node.
    void ClearSurface();
    // The corners of the plan extent from the vertices; the centre of the bounding sphere as well.
    void RefreshExtent();

    MeshSurface mSurface;
    MeshColouring mColouring;  // base height, colour range and stops
    std::vector<WZMeshNode*> mOutlinePath;  // owned
    std::vector<int> mAttachedObjects;
    std::vector<std::pair<float, float>> mTexCoords;  // entry 0 is (0, 0)
    std::unique_ptr<WZTextureRef> mTextureRef;
    WZCutAndFill* mCutAndFill = nullptr;  // refers
    CString mName;
    WZVector3 mEditOrigin;
    double mSpacing = 0.0508;
    double mSpread = 0.7;
    double mFasciaMinHeight = 0.1016;
    double mFasciaHeight = 0.2032;
    double mPickTolerance = 0.1;
    COLORREF mConeColor = RGB(200, 200, 255);
    COLORREF mFasciaColor = RGB(103, 90, 46);
    COLORREF mUndersideColor = RGB(222, 222, 222);
    BYTE mSmoothing = kDefaultSmoothing;
    BYTE mReservedFlag = 0;
    BYTE mOpacity = 0;
    BYTE mFillStyle = 1;
    BYTE mShininess = 0;
    BYTE mPolish = 0;
    BYTE mFlagsA = kHideUnderside;
    BYTE mFlagsB = kShowFascia | kSmoothShading;
    bool mHideFaces = false;
    bool mNormalsReady = false;
    unsigned int mFasciaList = 0;

private:
    void InitMesh(IDocumentModel* doc, double documentSpacing);
    void StoreFile(CArchive& ar);
    void LoadFile(CArchive& ar);
    void FinishLoad(int version, std::uint32_t textureIdentity);
    int CutAndFillNumberOf() const;
    void DrawFaces2D(const CDrawContext& view, CDC* dc) const;
};
