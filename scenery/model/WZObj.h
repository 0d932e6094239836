#pragma once
// WZObj: a Wavefront OBJ model placed in the layout (kind 60). The object keeps the file's path and
// a model matrix from model to world coordinates; the model itself is shared by every object that
// names the same path. The plan shows the rectangle of its world box, the 3D view the model.

#include "foundation/WZMatrix.h"
#include "objects/FieldTable.h"
#include "objects/WZObject.h"

#include <functional>
#include <string>

namespace qvx {
struct ObjModel;
}

class WZObj : public WZObject {
    DECLARE_SERIAL(WZObj)
public:
    enum FillStyle : BYTE { kFillNone = 0, kFillSolid = 1, kFillHatch = 2, kFillBitmap = 3, kFillTransparent = 4 };

    WZObj();
    explicit WZObj(IDocumentModel* doc);
    WZObj(const WZObj& source);
    ~WZObj() override;
    WZObj& operator=(const WZObj&) = delete;

    static const qvx::fields::Table<WZObj>& Fields();
    // The display name a model file gives: its file part without the last extension; a part
    // starting with its only '.' and a part without '.' stay whole.
    static CString NameOfPath(const CString& path);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZObj(*this); }
    CString& GetDisplayName(CString& out) const override { return FormatDisplayName(out, mName); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZObj)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    // Attaches the model of path from the shared list, reading the file (inside the allowed
    // folders of the document at documentPath) only when it is not listed yet. False when no model
    // could be read; the path is kept either way.
    bool SetSharedModel(const CString& path, const std::string& documentPath = {});
    const qvx::ObjModel* GetModel() const { return mModel; }
    CString& GetName(CString& out) const override
    {
        out = mName;
        return out;
    }
    const CString& GetName() const { return mName; }
    void SetName(const CString& name) { mName = name; }
    const CString& GetPath() const { return mPath; }
    void SetPath(const CString& path) { mPath = path; }
    const WZMatrix& GetModelMatrix() const { return mModelMatrix; }
    void SetModelMatrix(const WZMatrix& m);

    int GetOpacity() const override { return mFillStyle == kFillTransparent ? mAlpha : 255; }
    BOOL IsTransparent() const override { return GetOpacity() != 255; }
    void SetOpacity(int value) override { mAlpha = static_cast<BYTE>(std::clamp(value, 0, 255)); }
    int GetFillStyle() const override { return mFillStyle; }
    void SetFillStyle(int style) override { mFillStyle = static_cast<BYTE>(std::clamp(style, 0, 4)); }
    int GetFillPattern() const override { return mFillPattern; }
    void SetFillPattern(int index) override { mFillPattern = static_cast<BYTE>(index); }

    void GetMidPoint(WZVector3& out) const override;
    void GetCenter(WZVector3& out) const override { GetMidPoint(out); }
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double LengthSquared2D() const override { return WZVector3::PlanDistanceSq(mStart, mEnd); }
    double LengthSquared3D() const override { return LengthSquared2D(); }
    double Length2D() const override;
    double Length3D() const override { return Length2D(); }
    void ProjectOntoLine(WZVector3& out, const WZVector3& p) const override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override;
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment,
        double* parameter) const override
    {
        NearestPointOnObject(out, p);
    }
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override;
    WZVector3 SnapEnd(const WZVector3& p) const override { return NearestVertex(p); }
    double GetEndAngle(BOOL atEnd) const override;
    double AngleAtPoint(const WZVector3& p) const override { return GetEndAngle(TRUE); }
    int Intersect(WZVector3& out, WZObject* other, BOOL inside) override { return 3; }
    BOOL IsPointInside(const WZVector3& p) const override { return TRUE; }
    BOOL Coincides3D(const WZVector3& p) const override { return FALSE; }
    BOOL Coincides2D(const WZVector3& p) const override { return FALSE; }
    BOOL CanBeTrack() const override { return FALSE; }
    double GetTrackLength() const override { return 0.0; }
    void GetMinCorner(WZVector3& out) const override;
    void GetMaxCorner(WZVector3& out) const override;

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override { ScaleAxis(0, factor, center); }
    void ScaleY(double factor, const WZVector3* center) override { ScaleAxis(1, factor, center); }
    void ScaleZ(double factor, const WZVector3* center) override { ScaleAxis(2, factor, center); }
    void MirrorX(const WZVector3& p) override { MirrorAxis(0, p); }
    void MirrorY(const WZVector3& p) override { MirrorAxis(1, p); }
    void MirrorZ(const WZVector3& p) override { MirrorAxis(2, p); }
    void RotateZ(const WZRotation& rotation) override;
    void RotateX(const WZRotation& rotation) override;
    void RotateY(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;

    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override;
    int ApplyPropertyEdit(int row, const CString& text) override;

    CString mName;
    CString mPath;
    WZMatrix mModelMatrix;
    BYTE mFillPattern = 0;
    BYTE mAlpha = 255;
    BYTE mFillStyle = kFillSolid;
    // State records written here carry name, path and matrix after the appearance bytes.
    BYTE mPlacementInState = 1;

private:
    void InitObj();
    void RepairNumbers();
    void ReleaseModel();
    void LoadModel(const std::string& documentPath);
    void ScaleAxis(int axis, double factor, const WZVector3* center);
    void MirrorAxis(int axis, const WZVector3& p);
    void RotateAbout(const WZMatrix& rotation, const WZVector3& pivot);
    // Every model vertex in world coordinates passes through visit.
    void ForEachWorldVertex(const std::function<void(const WZVector3&)>& visit) const;
    // The foot nearest to p over the model's triangles (plan or 3D measure); false without one.
    bool NearestFoot(const WZVector3& p, bool plan, WZVector3& foot) const;
    void DrawModel() const;

    qvx::ObjModel* mModel = nullptr;
};
