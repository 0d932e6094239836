/*
 * Objects that sit at a single position, so the inline geometry is answered almost entirely from
 * the inherited mStart. WZPoint supplies those answers and the shared marker helpers; its two
 * subclasses replace bounds and drawing and take no part in bounding-sphere work. Queries that go
 * through a virtual call, such as IsPointInside through Distance2D, follow a subclass's override,
 * while those that read mStart directly do not.
 */
#pragma once
// Point objects: the plain point, the layout's origin marker and the named reference point.

#include "objects/PointInterfaces.h"
#include "objects/WZObject.h"

// The data bar's coordinate lock: new points take the fixed values of rows 2 (x), 3 (y), 4 (z).
struct CoordinateLock {
    // Indexed directly by row number, hence five entries for rows that end at 4. All start false,
    // so no coordinate is held at first.
    bool fixed[5] = {};
    double value[5] = {};
};
CoordinateLock& TheCoordinateLock();

class WZPoint : public WZObject {
    DECLARE_SERIAL(WZPoint)
public:
    explicit WZPoint(IDocumentModel* doc);
    // Loading from an archive creates the object with this constructor and then fills it through
    // Serialize, so it must stay available.
    WZPoint();
    WZPoint(const WZPoint& source);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    // Returns a new heap object that the caller owns. A subclass must override this with its own
    // type, or a copy made through a WZObject pointer would shrink to a plain WZPoint.
    WZObject* CreateSame() const override { return new WZPoint(*this); }
    // The point entry's template stands for what its current way of drawing places.
    CString TemplateDisplayName() const override;
    int GetObjectSize() const override { return 312; }
    void GetMidPoint(WZVector3& out) const override { out = mStart; }
    void GetCenter(WZVector3& out) const override { out = mStart; }

    // clamp has no effect in the inline distances: a single position has no segment ends to clamp
    // to.
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return WZVector3::Distance(mStart, p); }
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override { return WZVector3::DistanceSq(mStart, p); }
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override
    {
        return WZVector3::PlanDistanceSq(mStart, p);
    }
    // Compares squared lengths, which spares a square root, so the limit must be a squared length
    // too. WZOrigin inherits both tests, which therefore measure from mStart and not through its
    // own distance overrides.
    BOOL Coincides3D(const WZVector3& p) const override { return WZVector3::DistanceSq(mStart, p) < qvx::kCoincideSq; }
    BOOL Coincides2D(const WZVector3& p) const override { return WZVector3::PlanDistanceSq(mStart, p) < qvx::kCoincideSq; }
    WZVector3 NearestVertex(const WZVector3& p) const override { return mStart; }
    WZVector3 FarthestVertex(const WZVector3& p) const override { return mStart; }
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override { out = mStart; }
    void NearestPointOnObjectPixels(const CDrawContext& view, WZVector3& out, CPoint device) const override
    {
        out = mStart;
    }
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override { out = mStart; }
    void FarthestPointPixels(const CDrawContext& view, WZVector3& out, CPoint device) const override { out = mStart; }
    // Writes only out; segment and parameter stay as the caller left them.
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment, double* parameter) const override
    {
        out = mStart;
    }
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override { out = mStart; }
    void ProjectOntoLine(WZVector3& out, const WZVector3& p) const override { out = SnapEnd(p); }
    // Unlike GetEndPoint, this does use mEnd: with x at 1 in mStart and 3 in mEnd, t = 0.5 gives x
    // = 2. While the two are equal, t makes no difference.
    void PointAtParameter(WZVector3& out, double t) const override { out = mStart + (mEnd - mStart) * t; }
    int Intersect(WZVector3& out, WZObject* other, BOOL inside) override;
    // Leaves out untouched, so test the result before using it.
    int IntersectLine(WZObject* other, double tolerance, int flag, WZVector3& out) override { return 0; }
    WZObject* SplitAt(const WZVector3& p) override { return nullptr; }
    double GetEndAngle(BOOL atEnd) const override { return 0.0; }
    double AngleAtPoint(const WZVector3& p) const override { return 0.0; }
    double GetTrackLength() const override { return 0.0; }
    // The limit is strict: 0.0005 away is inside, 0.001 is not.
    BOOL IsPointInside(const WZVector3& p) const override { return Distance2D(p, FALSE) < 0.001; }
    BOOL CanBeSelected() const override { return TRUE; }
    BOOL CanBeTrack() const override { return FALSE; }
    const WZVector3& GetStartPoint() const override { return mStart; }
    // Gives mStart again, so both ends agree whatever mEnd holds. The reference follows later
    // moves and dies with the object; copy the value if it must outlast either.
    const WZVector3& GetEndPoint() const override { return mStart; }

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void ScaleZ(double factor, const WZVector3* center) override;
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void MirrorZ(const WZVector3& p) override;
    void RotateZ(const WZRotation& r) override;
    void RotateX(const WZRotation& r) override;
    void RotateY(const WZRotation& r) override;
    void TransformByMatrix(const WZMatrix& m) override;

    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    void MarkDisplayListStale() override;
    void DeleteDisplayList() override;
    void ResetPointStyle() override { mStyle = 1; }

    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;

    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override { return row == 0 || row == 1; }
    int ApplyPropertyEdit(int row, const CString& text) override;
    // The "Data" page first, then the pages every object has.
    int ShowProperties(CPropertySheet* sheet) override;

    // The marker's edge in device pixels.
    virtual int GetMarkerSize() const { return 7; }
    // The plan rectangle of the marker round its plan point p in a view's mapping, as GetBounds keeps it.
    RECT MarkerRect(const CDrawContext& view, POINT p) const;

protected:
    void InitPoint(IDocumentModel* doc);
    void PlanPointAndSphere(const CDrawContext& view, bool repairCoordinates);
    // Origin and reference-point markers: plan strokes, and a square of half-size `half` with two strokes in view space.
    void DrawMarkerLines2D(const CDrawContext& view, CDC* dc, const int (&lines)[6][4]) const;
    // Because strokes is a reference to an array, its size is part of the type: a table with
    // another number of strokes fails to compile instead of being read past its end.
    // DrawMarkerLines2D fixes its six in the same way.
    void DrawMarker3D(const CDrawContext& view, COLORREF colour, double half, const double (&strokes)[2][4]);
};

class WZOrigin : public WZPoint {
    DECLARE_SERIAL(WZOrigin)
public:
    explicit WZOrigin(IDocumentModel* doc);
    WZOrigin();
    WZOrigin(const WZOrigin& source);

    WZObject* CreateSame() const override { return new WZOrigin(*this); }
    // Goes straight to WZObject and skips WZPoint::CopyFrom, so whatever that override adds is not
    // taken over by the origin.
    void CopyFrom(const WZObject* source) override { WZObject::CopyFrom(source); }
    // With these three empty, accumulate keeps its value and the origin cannot enlarge a sphere
    // gathered over other objects.
    void ComputeBoundingSphere(WZSphere* accumulate) override {}
    void MergeBoundingSphere(WZSphere* accumulate) const override {}
    void MergeMemberSpheres(int flag) override {}
    int BuildDisplayList(CDrawContext& view, int mode, BOOL rebuild) override { return 0; }
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    // Both 3D forms forward to the 2D ones, so a change to either 2D override changes the matching
    // 3D result as well.
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return Distance2D(p, clamp); }
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override { return DistanceSquared2D(p, clamp); }
    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
};

// With two bases, an INamedPoint pointer may hold a different address from the WZPoint pointer to
// the same object. Convert with static_cast or dynamic_cast, not by reinterpreting the pointer.
class WZReferencePoint : public WZPoint, public qvx::INamedPoint {
    DECLARE_SERIAL(WZReferencePoint)
public:
    explicit WZReferencePoint(IDocumentModel* doc);
    WZReferencePoint();
    WZReferencePoint(const WZReferencePoint& source);

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZReferencePoint(*this); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    void ComputeBoundingSphere(WZSphere* accumulate) override {}
    void MergeBoundingSphere(WZSphere* accumulate) const override {}
    void MergeMemberSpheres(int flag) override {}
    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;

    CString& GetDisplayName(CString& out) const override { return FormatDisplayName(out, mName); }
    const CString& GetPointName() const { return mName; }
    // Exposes the member itself: writing through the pointer renames the point at once, and the
    // pointer is valid only while the point exists. PointName returns a copy instead.
    CString* GetNameRef() { return &mName; }
    void SetName(const CString& text) { mName = text; }
    CString PointName() const override { return mName; }
    void SetPointName(const CString& name) override { mName = name; }

    CString mName;
};
