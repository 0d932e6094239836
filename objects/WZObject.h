#pragma once
// WZObject: the abstract base of every drawing object, with its base data, the virtual interface
// every drawing object answers and the base answers of that interface. Operations that every concrete class answers
// for itself have neutral answers here (0, nothing, null) so that a class can be built up in steps.

#include "foundation/ErrorCodes.h"
#include "foundation/WZMatrix.h"
#include "foundation/WZVector3.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "platform/core/Afx.h"
#include "platform/gdi/CDC.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ByteBuffer;
class CPropertySheet;
class CPropertyPage;
class WZHandle;
class WZLayer;
class WZGroup;
class WZTool;
class WZTextureBase;
class WZTextureRef;
class WZCutAndFill;
class CQuadStrip;
class ITurnoutPlacement;
struct WZRotation;

// A rotation about the vertical axis (or, for RotateX/RotateY, about that axis) through a centre.
struct WZRotation {
    double angle = 0.0;
    double cosine = 1.0;
    double sine = 0.0;
    WZVector3 center;
    static WZRotation FromAngle(double angle, const WZVector3& center);
};

// One strip of the 3D track-body cache: vertices and normals drawn as one triangle strip.
class CQuadStrip : public CObject {
public:
    CQuadStrip() { Reset(); }
    void Reset();
    void AddVertex(const WZVector3f& p, const WZVector3f& n);
    void Draw(COLORREF colour);
    unsigned short mCount = 0;
    unsigned short mCapacity = 0;
    COLORREF mColor = 0;
    int mExtra = 0;
    std::unique_ptr<float[]> mVertices;
    std::unique_ptr<float[]> mNormals;
};

class WZObject : public CObject {
public:
    static constexpr int kStateHeaderSize = 12;
    static constexpr int kStateImageSize = 312;
    static constexpr int kStripCount = 12;
    static constexpr double kNoDistance = 99999999999.9;
    static constexpr double kStraightRadius = 999999999.9;
    // The line entry's Alt variant: ends snap by projection onto the object, never to crossings.
    static constexpr int kProjectOnlyVariant = 221;

    explicit WZObject(IDocumentModel* doc);
    WZObject();
    ~WZObject() override;
    WZObject(const WZObject&) = delete;
    WZObject& operator=(const WZObject&) = delete;

    // Common initialisation of every constructor.
    void InitObject(IDocumentModel* doc);

    // ---------------------------------------------------------------- identity, lifetime, persistence
    void Serialize(CArchive& ar) override;
    virtual int GetObjectSize() const { return 312; }
    virtual void GetMidPoint(WZVector3& out) const { out = (mStart + mEnd) * 0.5; }
    virtual void CopyFrom(const WZObject* source);
    virtual WZObject* CreateSame() const { return nullptr; }
    // Reading: a mesh's triangle count (-1: not known; a mesh of none is dropped) and the track an
    // old spline (files before version 204) becomes (null: it stays a spline).
    virtual int TriangleCount() const { return -1; }
    virtual WZObject* TrackFromOldSpline() const { return nullptr; }

    // ---------------------------------------------------------------- 3D display list
    virtual int BuildDisplayList(CDrawContext& view, int mode, BOOL rebuild);

    // ---------------------------------------------------------------- distances and lengths
    virtual double Distance3D(const WZVector3& p, BOOL clamp) const;
    virtual double DistanceSquared3D(const WZVector3& p, BOOL clamp) const;
    virtual double Distance2D(const WZVector3& p, BOOL clamp) const;
    virtual double DistanceSquared2D(const WZVector3& p, BOOL clamp) const;

    // ---------------------------------------------------------------- track distance
    virtual double TrackDistance2D(const WZVector3& p, BOOL clamp) const;

    // ---------------------------------------------------------------- bounding sphere
    virtual void ComputeBoundingSphere(WZSphere* accumulate);
    virtual void MergeBoundingSphere(WZSphere* accumulate) const;
    virtual void MergeMemberSpheres(int flag) {}

    // ---------------------------------------------------------------- conversion
    virtual void CollectPieces(CObList& list) {}
    virtual void ConvertToPolygons(CObList& list) {}

    // ---------------------------------------------------------------- drawing
    virtual void DrawFeedback(const CDrawContext& view, COLORREF colour, CDC* dc);
    virtual int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) { return 0; }
    virtual void Draw3D(CDrawContext& view, int mode, COLORREF colour) {}
    virtual void DrawTrackStrips(const CDrawContext& view);
    virtual int ExportToDwg(void* context, void* record, void* entity, void* common, double scale) { return 0; }

    // ---------------------------------------------------------------- lengths, centre and moves
    virtual double LengthSquared3D() const { return 0.0; }
    virtual double LengthSquared2D() const { return 0.0; }
    virtual double Length3D() const { return 0.0; }
    virtual double Length2D() const { return 0.0; }
    virtual void GetCenter(WZVector3& out) const { GetMidPoint(out); }
    virtual void Translate(const WZVector3& v) {}
    virtual void Translate2D(double dx, double dy) {}
    virtual void TranslatePixels(const CDrawContext& view, double dx, double dy) {}
    virtual WZObject* SplitAt(const WZVector3& p) { return nullptr; }
    virtual WZObject* SplitAtPixel(const CDrawContext& view, CPoint device);
    // Places a turnout into this track at p, cutting the track around it, and answers the piece
    // left joined to it. Track that takes turnouts (lines, splines) answers; the base places none.
    // With moreFollows the caller records more of the same action, so one undo takes it all back.
    virtual WZObject* InsertTurnout(ITurnoutPlacement& turnout, const WZVector3& p, BOOL moreFollows)
    {
        return nullptr;
    }
    virtual void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) {}
    virtual void ScaleAbout(double factor, const WZVector3* center) {}
    virtual void ScaleX(double factor, const WZVector3* center) {}
    virtual void ScaleY(double factor, const WZVector3* center) {}
    virtual void ScaleZ(double factor, const WZVector3* center) {}
    virtual int IntersectLine(WZObject* other, double tolerance, int flag, WZVector3& out)
    {
        return qvx::kErrInvalidArgument;
    }
    virtual void ProjectOntoLine(WZVector3& out, const WZVector3& p) const { out = p; }
    virtual void ProjectPixelOntoObject(const CDrawContext& view, WZVector3& out, CPoint device) const;

    // ---------------------------------------------------------------- ends
    virtual WZVector3 NearestVertex(const WZVector3& p) const;
    virtual WZVector3 NearestVertexPixels(const CDrawContext& view, CPoint device) const;
    virtual WZVector3 NearestVertex3D(const WZVector3& p) const;
    virtual WZVector3 FarthestVertexPixels(const CDrawContext& view, CPoint device) const;
    virtual WZVector3 FarthestVertex(const WZVector3& p) const;
    virtual WZVector3 FarthestVertex3D(const WZVector3& p) const;
    virtual void CollectIfTrack(CObList& list);

    // ---------------------------------------------------------------- nearest points
    virtual void NearestPointOnObject(WZVector3& out, const WZVector3& p) const { out = NearestVertex3D(p); }
    virtual void NearestPointOnObjectPixels(const CDrawContext& view, WZVector3& out, CPoint device) const;
    virtual void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment, double* parameter) const
    {
        NearestPointOnObject(out, p);
    }
    virtual void ClosestPoint3D(WZVector3& out, const WZVector3& p) const { NearestPointOnObject(out, p); }
    virtual void FarthestPoint(WZVector3& out, const WZVector3& p) const { out = FarthestVertex3D(p); }
    virtual void FarthestPointPixels(const CDrawContext& view, WZVector3& out, CPoint device) const;
    virtual WZVector3 SnapEnd(const WZVector3& p) const { return NearestVertex(p); }
    virtual void NearestPointCopy(WZVector3& out, const WZVector3& p) const { NearestPointOnObject(out, p); }
    virtual void PointAtParameter(WZVector3& out, double t) const { out = mStart; }
    virtual double GetEndAngle(BOOL atEnd) const { return 0.0; }
    virtual double AngleAtPoint(const WZVector3& p) const { return 0.0; }
    virtual double NearestEndAngle(const WZVector3& p, WZVector3& end) const;
    virtual double AngleAtPixel(const CDrawContext& view, CPoint device) const;

    // ---------------------------------------------------------------- intersections and containment
    virtual int Intersect(WZVector3& out, WZObject* other, BOOL inside) { return qvx::kErrInvalidArgument; }
    virtual BOOL IsPointInside(const WZVector3& p) const { return FALSE; }
    virtual BOOL TouchesPoint(const WZVector3& p) const;
    virtual BOOL TouchesPointStrict(const WZVector3& p) const;
    // Whether p lies on a piece attached to this one (a connection curve's easement); none here.
    virtual BOOL TouchesAttachedPiece(const WZVector3& p) const { return FALSE; }
    virtual BOOL IsPointInsideStrict(const WZVector3& p) const { return IsPointInside(p); }

    // ---------------------------------------------------------------- mirrors and rotations
    virtual void MirrorX(const WZVector3& p) {}
    virtual void MirrorY(const WZVector3& p) {}
    virtual void MirrorZ(const WZVector3& p) {}
    virtual void RotateZParams(double angle, double sine, double cosine, const WZVector3& center);
    virtual void RotateZByAngle(double angle, const WZVector3& center);
    virtual void RotateZ(const WZRotation& rotation) {}
    virtual void RotateX(const WZRotation& rotation) {}
    virtual void RotateXByAngle(double angle, const WZVector3& center);
    virtual void RotateY(const WZRotation& rotation) {}
    virtual void RotateYByAngle(double angle, const WZVector3& center);
    virtual WZObject* RotateAboutAxis(double angle, const WZVector3& point, const WZVector3& direction);
    virtual WZObject* FlipAboutObject(WZObject* other);
    virtual void TransformByMatrix(const WZMatrix& m) {}
    virtual void TransformByMatrixInverse(const WZMatrix& m);

    // ---------------------------------------------------------------- plan-view mouse hooks
    virtual int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) { return 0; }
    virtual void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) {}
    virtual void EndCreation(const CDrawContext& view, int code, CDC* dc, int x, int y, UINT flags) {}
    virtual void OnPlanHover(const CDrawContext& view, int code, CDC* dc, int x, int y, UINT flags) {}
    virtual void OnPlanKey(const CDrawContext& view, int code, CDC* dc, int x, int y, UINT flags) {}
    virtual int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) { return 0; }
    virtual void DrawStartFeedback(const CDrawContext& view, WZTool* tool, CDC* dc) {}
    // Handle editing: a press that hit nothing asks the edited copy for its part under the press
    // (a handle it puts out there); null when there is none.
    virtual WZObject* OnPlanDragPoint(const CDrawContext& view, WZTool* tool, CDC* dc, UINT flags, const WZVector3& p)
    {
        return nullptr;
    }
    virtual void DrawDragFeedback(const CDrawContext& view, WZTool* tool, CDC* dc) {}
    virtual void CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) {}
    // Handle editing: the handles the copy keeps itself. The select tool lists them in the document
    // while the edit lasts, so that they are drawn, picked and dragged as placed handles are.
    virtual std::vector<WZHandle*> OwnHandles() { return {}; }
    // The one of them the tool drags; null when it drags something else.
    WZHandle* DraggedOwnHandle(const WZTool* tool);
    virtual void OnPlanCancel(const CDrawContext& view, int code, CDC* dc, int x, int y, UINT flags) {}
    virtual void OnPlanDoubleClick(const CDrawContext& view, int code, CDC* dc, int x, int y, UINT flags) {}
    virtual void DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p) {}
    // Handle editing: the edited copy hears a press on one of its parts (a handle, or the copy) and
    // the second action (right button or space) during a press.
    virtual void OnHandlePress(const CDrawContext& view, WZObject* part, CDC* dc, UINT flags, int x, int y) {}
    virtual void OnHandleAlternate(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) {}

    // ---------------------------------------------------------------- bounds
    virtual void GetBounds(const CDrawContext& view) {}

    // ---------------------------------------------------------------- curve editing
    virtual void DrawEditFeedback(const CDrawContext& view, CDC* dc, UINT flags, int x, int y) {}
    virtual void ResetPlanEdit();
    virtual int DrawControlFeedback(const CDrawContext& view, CDC* dc) { return 0; }
    virtual void RebuildFromVertices(void* operations) {}
    virtual int HasControlPoints() const { return 0; }
    virtual int PickControlPointPixels(const CDrawContext& view, int mode, CPoint device);
    virtual int PickControlPoint(int mode, const WZVector3& p) { return 0; }
    virtual void AttachEndTo(WZObject* object, const WZVector3& p, int flag) {}
    virtual void AttachEnd(WZObject* object, const WZVector3& p, int whichEnd, int flag);
    virtual int GetEditMode() const { return 0; }

    // ---------------------------------------------------------------- members, numbers and links
    virtual int CountObjects() const { return 1; }
    virtual void CollectNumbers(WZObject**& objects, int*& numbers);
    virtual int RemoveMember(WZObject* object) { return 0; }
    virtual int GetNestedGroupSwitch() const { return 0; }
    virtual void CopyStyleFrom(const WZObject* other);
    virtual BOOL IsKinkAllowed() const { return (mFlags3 & qvx::kFlag3KinkAllowed) != 0; }
    virtual void SetKinkAllowed(BOOL on) { SetBit(mFlags3, qvx::kFlag3KinkAllowed, on); }
    virtual void MoveToLayer(const CString* name);
    virtual void TranslateAttached(const WZVector3& v) {}
    virtual void RotateAttached(const WZRotation& rotation) {}

    // ---------------------------------------------------------------- view direction helpers
    virtual void ApplyViewRotation(const CDrawContext& view) const;
    virtual IDocumentModel* PlaceAtViewFront(const CDrawContext& view, WZVector3& out) const;

    // ---------------------------------------------------------------- identity and curvature
    virtual BOOL ContainsObject(const WZObject* object) const { return object == this; }
    virtual double CurvatureAt(const WZVector3& p) const { return 0.0; }
    virtual double GetRadius() const { return kStraightRadius; }
    virtual double GetMinRadius() const { return kStraightRadius; }
    virtual void TangentAtEnd(WZVector3& out, int whichEnd) const;
    virtual void TangentAtPoint(WZVector3& out, const WZVector3& p) const;
    virtual void TangentAtPixel(const CDrawContext& view, WZVector3& out, CPoint device) const;
    virtual const WZVector3& GetEndPoint() const { return mEnd; }
    virtual const WZVector3& GetEndByIndex(int index) const { return index == 1 ? GetEndPoint() : GetStartPoint(); }
    virtual int GetEndCount() const { return 2; }
    virtual BOOL IsNearerEnd(const WZVector3& p) const;

    // ---------------------------------------------------------------- curve and spline parameters
    virtual BOOL IsCurveTrack() const { return FALSE; }
    virtual void SetCurveState(int value) {}
    virtual void GrowScreenRect(const CDrawContext& view, int x, int y);
    virtual void GrowScreenRectBy3D(const CDrawContext& view, const WZVector3& p);
    virtual void TransformCenter(const WZMatrix& m);
    virtual void ResetGroupMatrix() {}
    virtual void GetUpVector(WZVector3& out) const { out = WZVector3(1.0, 0.0, 0.0); }
    virtual void GetAxisVector(WZVector3& out) const { out = WZVector3(1.0, 0.0, 0.0); }
    virtual void GetDirection3D(WZVector3& out) const { out = WZVector3(1.0, 0.0, 0.0); }
    virtual void GetDirection2D(WZVector3& out) const { out = WZVector3(1.0, 0.0, 0.0); }
    virtual void UnitDirection3D(WZVector3& out) const;
    virtual void UnitDirection2D(WZVector3& out) const;
    virtual void UnitNormal3D(WZVector3& out) const;
    virtual void UnitNormal2D(WZVector3& out) const;
    virtual BOOL IsVertical() const { return FALSE; }
    virtual void NoteChanged();
    virtual void RelinkEnds();
    virtual double FormatGrade(CString& out) const;
    virtual double GetGradePercent() const;
    virtual void LinkEnds(WZObject* other);

    // ---------------------------------------------------------------- pens and colours
    virtual CPen* GetPen(const CDrawContext& view, const LOGPEN* record, CPen* pen);
    virtual int GetDrawPen(const CDrawContext& view, int ignored, CPen* pen);
    virtual CPen* CreatePen(const CDrawContext& view, COLORREF colour, CPen* pen, int style, int entryStyle,
                            int entryWidth);
    // The record of the pen GetPen makes without a caller's record, for drawing without making it
    // (style not yet masked).
    LOGPEN PlanPenRecord(const CDrawContext& view);

    // ---------------------------------------------------------------- ends by reference point
    virtual WZVector3 FartherEndFromMid() const;
    virtual WZVector3 NearerEndToMid() const;
    virtual void SetElevation(double z)
    {
        mStart.z = z;
        mEnd.z = z;
    }
    virtual void Unlink(WZObject* other);
    // This object, the parallel copy of source at the distance, carries the copy on to the
    // selected pieces linked to source (see ParallelCopyScope); answers the last placement's result.
    int ContinueParallel(const WZObject& source, double distance);

    // ---------------------------------------------------------------- world coordinates through parents
    virtual void WorldStart(WZVector3& out) const;
    virtual void WorldEnd(WZVector3& out) const;
    virtual void WorldCenterCopy(WZVector3& out) const { WorldCenter(out); }
    virtual void WorldCenter(WZVector3& out) const;
    virtual void ToWorld(WZVector3& p) const;
    virtual int GetNumber() const { return mNumber; }
    virtual int GetKind() const { return mKind; }
    virtual WZObject* GetHoverObject() const { return sHoverObject; }
    virtual WZObject* GetEditedObject() const { return sEditedObject; }
    virtual WZObject* HitTest(const WZVector3& p, WZVector3* end, BOOL insideCheck);
    virtual const RECT& GetScreenRect() const { return mScreenRect; }
    virtual const RECT& GetPaintRect() const { return mPaintRect; }
    virtual CString& GetDisplayName(CString& out) const;
    virtual CString& GetName(CString& out) const;
    // "%s [%s]" of the object's own name (the kind text when empty) and its number; a template's is
    // its template name and "defaults".
    CString& FormatDisplayName(CString& out, const CString& ownName) const;
    // What a template is called in the data bar: what its drawing entry makes now; empty gives the
    // kind text.
    virtual CString TemplateDisplayName() const { return CString(); }
    // The current sub-item of the document's drawing entry of this object's kind; 0 without one.
    int DrawingEntrySubItem() const;
    virtual BOOL CanBeSelected() const { return TRUE; }
    virtual BOOL HasDerivedShape() const { return FALSE; }
    virtual BOOL IsPicked() const { return (mFlags4 & qvx::kFlag4Picked) != 0; }
    virtual BOOL IsVisited() const { return (mFlags2 & qvx::kFlag2Visited) != 0; }
    virtual BOOL IsToolFeedback() const { return (mFlags2 & qvx::kFlag2ToolFeedback) != 0; }
    virtual void SetToolFeedback(BOOL on) { SetBit(mFlags2, qvx::kFlag2ToolFeedback, on); }
    virtual BOOL IsTemplate() const { return (mFlags2 & qvx::kFlag2Template) != 0; }
    virtual BOOL IsSecondarySelected() const { return (mFlags4 & qvx::kFlag4Secondary) != 0; }
    virtual BOOL IsStraight() const { return TRUE; }
    virtual BOOL AcceptsConnection(const WZObject* object) const { return TRUE; }
    virtual BOOL IsTrackPiece() const { return FALSE; }
    virtual BOOL IsGroupLocked() const { return FALSE; }
    virtual BOOL HasAnimation() const { return FALSE; }
    virtual WZObject* FindByNumber(int number) { return mNumber == number ? this : nullptr; }
    virtual int ShowElevationPage(CPropertySheet* sheet);
    virtual double GetHighestAt(const WZVector3& p) const;
    virtual double GetMinElevation() const { return mStart.z < mEnd.z ? mStart.z : mEnd.z; }
    virtual double GetLowestAt(const WZVector3& p) const;
    virtual double GetMaxElevation() const { return mStart.z > mEnd.z ? mStart.z : mEnd.z; }
    virtual void GetMinCorner(WZVector3& out) const;
    virtual void GetMaxCorner(WZVector3& out) const;
    virtual void GetCorners(WZVector3& maximum, WZVector3& minimum) const
    {
        GetMaxCorner(maximum);
        GetMinCorner(minimum);
    }
    virtual void RaiseBy(double dz)
    {
        mStart.z += dz;
        mEnd.z += dz;
    }
    virtual void Flatten() { mStart.z = mEnd.z = mMid.z = 0.0; }
    virtual double ParameterOfPoint(const WZVector3& p) const { return 0.0; }
    virtual BOOL IsNearEnd(const WZObject* object, const WZVector3& p, BOOL exact) const;
    virtual int ShowProperties(CPropertySheet* sheet);
    virtual const WZVector3& GetMidPoint3() const { return mMid; }
    virtual int GetEndLink() const { return mEndLink; }
    virtual int GetStartLink() const { return mStartLink; }
    virtual void SetEndLink(int number) { mEndLink = number; }
    virtual void SetStartLink(int number) { mStartLink = number; }
    virtual void SetHoverObject(WZObject* object) { sHoverObject = object; }
    virtual void SetEditedObject(WZObject* object) { sEditedObject = object; }
    virtual int SnapEndToObjectAt(const CDrawContext& view, CPoint device);
    virtual int SnapEndToIntersectionAt(const CDrawContext& view, CPoint device);
    virtual void SetStyleIndex(int style);
    virtual int GetTrackDrawMode() const { return mTrackDrawMode; }
    virtual void Invalidate(const CDrawContext& view, CDC* dc, int erase);
    virtual BOOL HasTexture() const { return FALSE; }
    virtual void ClearTexture() {}
    virtual BOOL SetElevationAtEnd(const WZVector3& p);
    virtual BOOL Coincides3D(const WZVector3& p) const;
    virtual BOOL Coincides2D(const WZVector3& p) const;
    virtual double GetTrackLength() const { return 0.0; }
    virtual double GetCost() const { return 0.0; }
    virtual void SetNumber(int number) { mNumber = number; }
    virtual void SetEndPoint(const WZVector3& p) { mEnd = p; }
    virtual void SetStartPoint(const WZVector3& p) { mStart = p; }
    virtual void SetPicked(BOOL on) { SetBit(mFlags4, qvx::kFlag4Picked, on); }
    virtual void RoundToGrid(WZVector3& p) const;
    virtual void ConstrainEnd(BOOL diagonal);
    virtual const WZVector3& GetStartPoint() const { return mStart; }
    virtual const WZVector3& GetFirstVertex() const { return mStart; }
    virtual const WZVector3& GetLastVertex() const { return mEnd; }
    virtual WZLayer* GetLayer() const { return mLayer; }
    virtual BOOL IsOnLayer(const WZLayer* layer) const { return mLayer == layer; }
    virtual int GetStyleIndex() const { return mStyle; }
    virtual void SetVisited(BOOL on) { SetBit(mFlags2, qvx::kFlag2Visited, on); }
    virtual WZLayer* SetLayer(WZLayer* layer, BOOL recurse);
    virtual int CountPieces() const { return 1; }
    virtual int CountTrackPieces() const { return 0; }
    virtual int CountPolygons() const { return 0; }
    virtual void SetTemplate(BOOL on) { SetBit(mFlags2, qvx::kFlag2Template, on); }
    virtual void SetMidPoint(const WZVector3& p) { mMid = p; }
    virtual void SetSecondarySelected(BOOL on, BOOL ignored, BOOL updateList);
    virtual IDocumentModel* GetDocument() const { return mDoc; }
    virtual void SetDocument(IDocumentModel* doc, BOOL recurse) { mDoc = doc; }
    virtual COLORREF GetColor() const { return mColor; }
    virtual void SetColor(COLORREF colour) { mColor = colour; }

    // ---------------------------------------------------------------- colour handling for OpenGL
    virtual COLORREF SetGlColorForEdge(const CDrawContext& view, COLORREF colour, int ignored);
    virtual COLORREF SetGlColor(const CDrawContext& view, COLORREF colour);
    virtual COLORREF SetGlColorOrPick(const CDrawContext& view, COLORREF colour);
    virtual int GetStatusColorIndex(BOOL collect);
    virtual COLORREF GetStatusColor(const CDrawContext& view);
    virtual COLORREF AdjustColor(const CDrawContext& view, COLORREF colour) const;
    virtual COLORREF GetAdjustedColor(const CDrawContext& view) const { return AdjustColor(view, mColor); }
    virtual COLORREF* AdjustColorInto(const CDrawContext& view, COLORREF colour) const;

    // ---------------------------------------------------------------- transparency, textures and fill
    virtual int GetOpacity() const { return 255; }
    virtual BOOL IsTransparent() const { return FALSE; }
    virtual void SetOpacity(int value) {}
    virtual int GetLineStyleKind() const { return 0; }
    virtual int DeleteTrackDisplayList();
    virtual void DeleteDisplayList();
    virtual COLORREF GetFillColor() const { return mFillColor; }
    virtual void SetFillColor(COLORREF colour) { mFillColor = colour; }
    virtual COLORREF GetBackColor() const { return 0x00E3E3E3; }
    virtual void SetBackColor(COLORREF colour) {}
    virtual void SetWidth(double width);
    virtual double GetWidth() const { return mStyle != 0 ? mWidth : 0.0; }
    virtual BOOL GetFlag2Bit14() const { return (mFlags2 & qvx::kFlag2Bit14) != 0; }
    virtual BOOL IsInside(const WZGroup* group) const { return TRUE; }
    virtual BOOL IsSimpleDrawing() const { return (mFlags2 & qvx::kFlag2SimpleDrawing) != 0; }
    virtual BOOL CanBeTrack() const { return FALSE; }
    virtual BOOL IsTurnoutPart() const { return (mFlags & qvx::kFlagTurnoutPart) != 0; }
    virtual void SetTurnoutPart(BOOL on) { SetBit(mFlags, qvx::kFlagTurnoutPart, on); }
    virtual BOOL HasNoStartMark() const { return (mFlags2 & qvx::kFlag2NoStartMark) != 0; }
    virtual void SetSimpleDrawing(BOOL on) { SetBit(mFlags2, qvx::kFlag2SimpleDrawing, on); }
    virtual void DrawEndMarker2D(const CDrawContext& view, CDC* dc, int whichEnd, int kind, double angle);
    virtual void DrawEndMarker3D(const CDrawContext& view, COLORREF colour, int whichEnd, int kind, double angle);

    // ---------------------------------------------------------------- scenery, terrain and group switches
    virtual BOOL IsLineLike() const { return FALSE; }
    virtual int GetStartMarker() const { return mStartMarker; }
    virtual int GetEndMarker() const { return mEndMarker; }
    virtual void SetStartMarker(int kind) { mStartMarker = static_cast<BYTE>(kind); }
    virtual void SetEndMarker(int kind) { mEndMarker = static_cast<BYTE>(kind); }
    virtual void SetThirdRail(BOOL on) { SetBit(mFlags4, qvx::kFlag4ThirdRail, on); }
    virtual BOOL HasThirdRail() const { return (mFlags4 & qvx::kFlag4ThirdRail) != 0; }
    virtual void SetInvisibleLines(BOOL on) { SetBit(mFlags4, qvx::kFlag4InvisibleLines, on); }
    virtual BOOL HasInvisibleLines() const { return (mFlags4 & qvx::kFlag4InvisibleLines) != 0; }
    virtual BOOL HasFill() const { return mStyle > 9; }
    virtual BOOL HasBackColor() const { return FALSE; }
    virtual BOOL UsesTexture(const WZTextureBase* texture) const { return FALSE; }
    virtual void ReplaceTexture(WZTextureBase* oldTexture, WZTextureBase* newTexture) {}
    virtual void PrepareFor3D()
    {
        MarkDisplayListStale();
        mFlags |= qvx::kFlagPrepared3D;
    }
    virtual void LeaveFor3D()
    {
        mFlags &= static_cast<unsigned short>(~qvx::kFlagPrepared3D);
        MarkDisplayListStale();
    }
    virtual int GetFillStyle() const { return 0; }
    virtual void AppendToList(CObList& list) { list.AddTail(this); }
    virtual void CollectTurnouts(CObList& list) {}
    virtual void CollectPolygons(CObList& list, BOOL intoSubgroups) {}
    virtual void CollectPolygonsIf(CObList& list, BOOL include) {}
    virtual void ResetPointStyle() {}
    virtual void SetFillStyle(int style) {}
    virtual void SetFillPattern(int index) {}
    virtual CString GetTitle() const { return CString(); }
    virtual int GetFillPattern() const { return 0; }

    // ---------------------------------------------------------------- end markers
    virtual void FixEndMarkerZoom(BOOL on);
    virtual void FixStartMarkerZoom(BOOL on);
    virtual BOOL HasStartMarkerZoom() const { return mStartMarkerZoom > 0.0f; }
    virtual BOOL HasEndMarkerZoom() const { return mEndMarkerZoom > 0.0f; }

    // ---------------------------------------------------------------- flag accessors
    virtual BOOL IsEditHighlighted() const { return (mFlags & qvx::kFlagEditHighlight) != 0; }
    virtual void SetEditHighlighted(BOOL on) { SetBit(mFlags, qvx::kFlagEditHighlight, on); }
    virtual BOOL GetShowLength() const { return (mFlags & qvx::kFlagShowLength) != 0; }
    virtual void SetShowLength(BOOL on) { SetBit(mFlags, qvx::kFlagShowLength, on); }
    virtual BOOL IsDisplayListStale() const { return (mFlags3 & qvx::kFlag3ListStale) != 0; }
    virtual void MarkDisplayListStale() { mFlags3 |= qvx::kFlag3ListStale; }
    virtual void MarkTrackDisplayListStale()
    {
        if (IsTrack())
            MarkDisplayListStale();
    }
    virtual BOOL IsClearanceConflict() const { return (mFlags & qvx::kFlagClearanceConflict) != 0; }
    virtual void SetClearanceConflict(BOOL on) { SetBit(mFlags, qvx::kFlagClearanceConflict, on); }
    BOOL IsVerticalConflict() const { return (mFlags & qvx::kFlagVerticalConflict) != 0; }
    void SetVerticalConflict(BOOL on) { SetBit(mFlags, qvx::kFlagVerticalConflict, on); }
    BOOL IsAtOpenJoint() const { return (mFlags4 & qvx::kFlag4OpenJoint) != 0; }
    void SetAtOpenJoint(BOOL on) { SetBit(mFlags4, qvx::kFlag4OpenJoint, on); }
    virtual BOOL ContainsPlanPoint(const WZVector3& p) const { return FALSE; }
    virtual void SetInsertBefore(WZObject* object) { mInsertBefore = object; }
    virtual WZObject* GetInsertBefore() const { return mInsertBefore; }
    virtual BOOL IsFeedbackDrawn() const { return (mFlags2 & qvx::kFlag2FeedbackDrawn) != 0; }
    virtual void SetFeedbackDrawn(BOOL on) { SetBit(mFlags2, qvx::kFlag2FeedbackDrawn, on); }
    virtual BOOL IsClosedOutline() const { return (mFlags & qvx::kFlagClosedOutline) != 0; }
    virtual BOOL SetClosedOutline(BOOL on)
    {
        SetBit(mFlags, qvx::kFlagClosedOutline, on);
        return on;
    }

    // ---------------------------------------------------------------- properties
    // One row of the data bar per call; answers the number of rows or a code.
    virtual int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
    {
        return 0;
    }
    virtual BOOL IsPropertyEditable(int row, int ignored) const { return TRUE; }
    virtual int ApplyPropertyEdit(int row, const CString& text) { return 0; }
    virtual BOOL IsSelected() const { return (mFlags4 & qvx::kFlag4Selected) != 0; }
    virtual void SetSelected(BOOL on);
    // Adds to or removes from the document's selection list; the list's only writer besides the
    // document's own clearing, which calls ForgetSelectionListing.
    void ListInSelection(bool on);
    void ForgetSelectionListing() { mInSelectionList = false; }
    virtual BOOL IsTrack() const { return (mFlags & qvx::kFlagTrack) != 0; }
    virtual void SetTrack(BOOL on, BOOL recurse) { SetBit(mFlags, qvx::kFlagTrack, on && CanBeTrack()); }
    virtual BOOL IsCoupler() const { return (mFlags & qvx::kFlagCoupler) != 0; }
    virtual BOOL IsSectionLine() const { return (mFlags & qvx::kFlagSectionLine) != 0; }
    // Groups and turnouts pass it on to their members and parts.
    virtual void SetFlagBit6(BOOL on) { SetBit(mFlags, qvx::kFlagSectionLine, on); }
    virtual BOOL IsNoConform() const { return (mFlags & qvx::kFlagNoConform) != 0; }
    virtual void SetNoConform(BOOL on) { SetBit(mFlags, qvx::kFlagNoConform, on); }
    virtual BOOL IsTunnel() const { return (mFlags & qvx::kFlagTunnel) != 0; }
    virtual void SetTunnel(BOOL on) { SetBit(mFlags, qvx::kFlagTunnel, on); }
    virtual void SetConverging(BOOL on) { SetBit(mFlags, qvx::kFlagConverging, on); }
    BOOL IsConverging() const { return (mFlags & qvx::kFlagConverging) != 0; }
    virtual BOOL GetGroupSwitchA() const { return FALSE; }
    virtual void SetGroupSwitchA(BOOL on) {}
    virtual BOOL GetGroupSwitchB() const { return FALSE; }
    virtual void SetGroupSwitchB(BOOL on) {}
    virtual BOOL GetGroupSwitchC() const { return FALSE; }
    virtual void SetGroupSwitchC(BOOL on) {}
    virtual BOOL IsPreparedFor3D() const { return (mFlags & qvx::kFlagPrepared3D) != 0; }
    virtual int GetVertexCount() const { return 0; }

    // ---------------------------------------------------------------- terrain conforming
    virtual void CollectForConform(BOOL flag, BOOL force, const WZObject* object);
    virtual void RemoveFromList(CObList& list);
    virtual void SetNearEndElevation(double z);
    virtual void SetFarEndElevation(double z);
    virtual void SetFlagBit14(BOOL on) { SetBit(mFlags, qvx::kFlagBit14, on); }
    virtual BOOL GetFlagBit14() const { return (mFlags & qvx::kFlagBit14) != 0; }
    virtual BOOL GetGroupSwitchD() const { return FALSE; }
    virtual void SetGroupSwitchD(BOOL on) {}
    virtual int GetGroupValueA() const { return 0; }
    virtual void SetGroupValueA(int value) {}
    virtual int GetGroupValueB() const { return 0; }
    virtual void SetGroupValueB(int value) {}

    // ---------------------------------------------------------------- class-wide property tables
    virtual int GetPropertyFlag(int row) const;
    virtual int SetPropertyFlag(int row, int value);
    virtual double GetKindPropertyValue(int row) const;
    virtual void SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc);
    // The same with a value that is already a number (a grade in percent).
    void SetKindPropertyNumber(int row, double value);

    // ---------------------------------------------------------------- links and cut and fill
    virtual void UpdateLinks() {}
    virtual void CollectCopies(CObList& list);
    virtual void ApplyCutAndFill() {}
    virtual BOOL HasCutAndFill() const { return FALSE; }
    virtual WZCutAndFill* GetCutAndFill() const { return nullptr; }
    virtual void SetCutAndFill(WZCutAndFill* record) {}

    // ---------------------------------------------------------------- state records
    // Appends the header and the base image; 0 when the buffer cannot grow.
    virtual int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const;
    // Reads the base image at pos (after the header); the position after it, or null when the
    // record is cut short or does not hold this object's kind.
    virtual const BYTE* ReadState(const BYTE* pos, const BYTE* end);
    virtual void ForgetCutAndFill(WZCutAndFill* record) {}

    // ---------------------------------------------------------------- parent groups
    virtual WZGroup* GetParent() const { return mParent; }
    virtual void SetParent(WZGroup* group) { mParent = group; }
    virtual WZGroup* GetTopParent() const;
    virtual WZTextureBase* GetGroupTexture() const { return nullptr; }
    virtual void SetGroupTexture(WZTextureBase* texture) {}

    // ---------------------------------------------------------------- names used by other subsystems
    // Other subsystems' names for operations above; kept so their calls read as written.
    BOOL CanCarryTrains() const { return IsTrack(); }
    void Refresh3D() { PrepareFor3D(); }
    void SetParentGroup(WZGroup* group) { SetParent(group); }
    void LinkNeighbour(WZObject* other) { LinkEnds(other); }
    virtual void SetSelectionMark(BOOL on, BOOL isEditorObject, BOOL updateList);
    void SetDragging(BOOL on) { SetEditHighlighted(on); }
    void SetHighlighted(BOOL on) { SetEditHighlighted(on); }
    void CollectObjectNumbers(WZObject**& objects, int*& numbers) { CollectNumbers(objects, numbers); }
    void GetExtents(WZVector3& upper, WZVector3& lower) const { GetCorners(upper, lower); }
    IDocumentModel* GetDocumentIfReady();
    void SetTemporaryHighlight(BOOL on);
    virtual void ClearPointSelection() {}
    virtual double GetPartLength() const { return 0.0; }
    virtual BOOL ForgetReference(WZObject* object) { return FALSE; }
    virtual BOOL CanTilt() const { return TRUE; }
    virtual BOOL IsTranslucent() const { return IsTransparent(); }
    // After a group and its members were renumbered: references held by number (animation records,
    // pivots, members' links) follow the map of old to new numbers. Groups implement it.
    virtual void RemapReferences(const std::map<int, int>& numbers) {}
    // An object whose number this one keeps took a new number (with add, a new object made from it
    // that is kept as well). Meshes keep the numbers of their outlines.
    virtual void UpdateAttachedObject(int oldNumber, int newNumber, bool add) {}
    BOOL IsGroup() const { return GetKind() == qvx::kKindGroup; }
    BOOL IsDragging() const { return IsEditHighlighted(); }
    BOOL IsTemporarilyHighlighted() const { return IsEditHighlighted(); }
    BOOL IsDegenerate() const { return (mFlags4 & qvx::kFlag4Degenerate) != 0; }
    BOOL SetClosed(BOOL on) { return SetClosedOutline(on); }
    void Raise(double dz) { RaiseBy(dz); }
    const WZVector3& GetThirdPoint() const { return GetMidPoint3(); }
    COLORREF GetLineColor() const { return GetColor(); }
    void SetLineColor(COLORREF colour) { SetColor(colour); }
    int GetLink(int whichEnd) const { return whichEnd ? GetEndLink() : GetStartLink(); }
    void SetLink(int whichEnd, int number) { whichEnd ? SetEndLink(number) : SetStartLink(number); }
    double GetGrade() const { return GetGradePercent(); }
    double LowestElevation() const { return GetMinElevation(); }
    BOOL CoversPoint(const WZVector3& p) const { return ContainsPlanPoint(p); }
    WZVector3 PickVertex(const WZVector3& p) const { return SnapEnd(p); }

    // ---------------------------------------------------------------- operations groups forward
    // Neutral answers here; the classes that have them answer for themselves. Questions of the later
    // subsystems (scenery, animation, meshes, faces, shading) are capability interfaces beside
    // EditInterfaces.h, not members here.
    // Merges the sphere of every part that is far enough from the viewer to count (groups pick).
    virtual void MergeBoundingSphereDeep(WZSphere* s) const { MergeBoundingSphere(s); }
    // Makes this object a copy of other moved sideways by distance toward the reference point's
    // side; 5007 when other is not of this object's kind.
    virtual int OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference)
    {
        return qvx::kErrInvalidArgument;
    }
    virtual BOOL IsResizable() const { return FALSE; }
    virtual void RecomputeDerived() {}
    // Adds this object (a container: its parts) to the list when it lies inside the mesh's plan area.
    virtual void CollectInside(const WZObject& mesh, CObList& list);
    // An open polygon (a polyline or contour line).
    virtual BOOL IsLineOnly() const { return FALSE; }
    // A text recomputes itself from the object it is linked to.
    virtual void UpdateLinkedValues() {}

    // ---------------------------------------------------------------- group geometry and picking
    // Other subsystems' names for the pick queries above.
    double PickDistance(const WZVector3& p, BOOL mode) const { return TrackDistance2D(p, mode); }
    void PickPointOnObject(WZVector3& out, const WZVector3& p) const { NearestPointCopy(out, p); }
    double NearestVertexAndAngle(const WZVector3& p, WZVector3& out) const { return NearestEndAngle(p, out); }
    // Moves the sphere centre by the composed matrix of the enclosing groups (groups compose their own
    // and pass it on).
    void UpdateTransform(const WZMatrix& parent) { TransformCenter(parent); }
    // Recomputes the object's matrix from its enclosing groups (groups only).
    virtual void UpdateTransformFromParents() {}
    // The image of the object in object trees.
    virtual int GetTreeImage() const { return 0; }

    // Queues the object for the view's transparent pass (refused when 32000 wait already), keeping
    // the model-view matrix, the depth key, the view's alpha texture and its face-culling state.
    bool QueueTransparent(CDrawContext& view);
    // The face-culling state the object was queued with.
    bool QueuedWithCulling() const { return (mFlags3 & qvx::kFlag3CullFace) != 0; }
    static constexpr int kMaxTransparent = 32000;

    // The pen's colour and record for the view, as GetPen and CreatePen make them.
    COLORREF PlanPenColour(const CDrawContext& view, const LOGPEN* record);
    LOGPEN PenRecord(const CDrawContext& view, COLORREF colour, int style, int entryStyle, int entryWidth);

    // A logical plan coordinate from a computed value: clamped so that no out-of-range value (a far
    // point, a damaged record) is converted, with room left for marker offsets.
    static LONG ToLogical(double v)
    {
        constexpr double kLimit = 1e9;
        if (!(v > -kLimit))
            return v != v ? 0 : static_cast<LONG>(-kLimit);
        return v < kLimit ? static_cast<LONG>(v) : static_cast<LONG>(kLimit);
    }

    void GrowSphereByPoint(WZSphere& s, const WZVector3& p) const;
    // The document's plan mapping (a neutral one without a document): the mapping geometric edits
    // refresh the cached plan rectangles in.
    const CDrawContext& PlanContext() const;
    // Recomputes the cached plan rectangles in that mapping, after an edit that no view asked for.
    // The document hears of it, so that its pick index follows.
    void RefreshPlanBounds();

    // The strip cache of the 3D track body, made on first use; later calls empty it.
    CQuadStrip* GetStrips();
    // Process-wide state: the hover and edited objects, the drag anchor and the feedback colour.
    static WZObject* sHoverObject;
    static WZObject* sEditedObject;
    static WZVector3 sDragAnchor;
    // The shared pen colour of exclusive-or feedback: white, so that a rubber band shows on any ground
    // and a second drawing erases it.
    static constexpr COLORREF kFeedbackWhite = 0xFFFFFF;
    static COLORREF sFeedbackColour;
    // The connection source and target: the two objects the connection tool picked, which the
    // connection object it hands the mouse to reads in its plan hooks. Null clears.
    static void SetConnectFrom(WZObject* object) { sConnectFrom = object; }
    static void SetConnectTo(WZObject* object) { sConnectTo = object; }
    static WZObject* GetConnectFrom() { return sConnectFrom; }
    static WZObject* GetConnectTo() { return sConnectTo; }
    // Forgets all of the process-wide object state above (tests start from it).
    static void ResetProcessState();

    // ---------------------------------------------------------------- base data
    WZVector3 mCenter;
    double mRadius = 0.0;
    double mRadiusSq = -1e-9;
    bool mInSelectionList = false;
    float mModelView[16] = {};
    WZVector3 mStart;
    WZVector3 mEnd;
    WZVector3 mMid;
    float mDepthKey = 0.0f;
    IDocumentModel* mDoc = nullptr;
    WZLayer* mLayer = nullptr;
    int mNumber = 0;
    RECT mScreenRect{0, 0, 0, 0};
    RECT mPaintRect{0, 0, 0, 0};
    unsigned int mDisplayList = 0;
    // The texture reference bound when the object was queued (not owned).
    WZTextureRef* mDeferredRef = nullptr;
    int mStartLink = 0;
    int mEndLink = 0;
    COLORREF mColor = 0;
    COLORREF mFillColor = 0;
    float mWidth = 0.0f;
    float mStartMarkerZoom = 0.0f;
    float mEndMarkerZoom = 0.0f;
    WZObject* mInsertBefore = nullptr;
    WZGroup* mParent = nullptr;
    std::unique_ptr<CQuadStrip[]> mStrips;
    POINT mStartPlan{0, 0};
    POINT mEndPlan{0, 0};
    BYTE mTrackDrawMode = 0;
    BYTE mStyle = 0;
    BYTE mStartMarker = 0;
    BYTE mEndMarker = 0;
    unsigned short mFlags2 = 0;
    unsigned short mFlags = 0;
    BYTE mKind = 0;
    BYTE mFlags3 = 0;
    BYTE mFlags4 = 0;

protected:
    template <class T, class M>
    static void SetBit(T& field, M mask, BOOL on)
    {
        if (on)
            field = static_cast<T>(field | mask);
        else
            field = static_cast<T>(field & ~mask);
    }
    const WZMatrix* ParentWorldMatrix(WZMatrix& storage) const;

private:
    static WZObject* sConnectFrom;
    static WZObject* sConnectTo;
};

// Pen style and pixel width of each line style.
struct WZLineStyle {
    int penStyle;
    int width;
};
const WZLineStyle& LineStyleEntry(int style);

// Grey conversion of a colour: 0.3 of each channel, rounded, summed.
COLORREF GreyOf(COLORREF colour);

// The index 1..255 of the palette entry (R, G, B bytes) nearest to a colour by squared RGB
// distance; the lowest index wins ties and an exact match ends the search. The last colour asked
// for is remembered process-wide together with its palette.
int NearestPaletteIndex(COLORREF colour, const BYTE (*palette)[3]);
