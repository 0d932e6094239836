#pragma once
// WZGroup: a drawing object that owns an ordered list of members (groups nest to any depth), with a
// transform, animation state, an optional rolling-stock record and the group switches.

#include "objects/AnimationInterfaces.h"
#include "objects/EditInterfaces.h"
#include "objects/FaceInterfaces.h"
#include "objects/GroupInterfaces.h"
#include "objects/GroupPhaseState.h"
#include "objects/GroupPolygonOperations.h"
#include "objects/MeshInterfaces.h"
#include "objects/SceneryInterfaces.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZObject.h"

#include <vector>

class WZSymbol;
class WZTextureRef;

// A group answers the capability questions for its members.
class WZGroup : public WZObject,
                public qvx::ISceneryContents,
                public qvx::IAnimatedContents,
                public qvx::IMeshContents,
                public qvx::IPolygonFace,
                public qvx::IVertexEdits,
                public qvx::ISmoothShading {
    DECLARE_SERIAL(WZGroup)
public:
    explicit WZGroup(IDocumentModel* doc);
    WZGroup();
    explicit WZGroup(const WZGroup& source);
    ~WZGroup() override;

    // Deletes every member and the owned records and lists.
    void DeleteContents();
    // Makes the object a member (origins and cameras never become members); answers the object.
    WZObject* AddMember(WZObject* object);
    int GetNestingDepth(int depth) const;
    // Polygon operations (registered by the polygons' folder; nothing happens without it): splits
    // the faces into subgroups of connected pieces and answers how many; turns faces outward; fills
    // the group with a lumber line's solid; cuts faces into triangles; fills it from a loaded model.
    virtual int BuildSubgroups(double angle, int count, qvx::IProgress* progress, BOOL topLevel);
    virtual void HarmonizeFaces(qvx::IProgress* progress, int* changed, int* steps, BOOL flatten, BOOL copy);
    virtual void OrientFacesFromCentre(WZGroup* reference, qvx::IProgress* progress, int* changed, int* steps);
    virtual void OrientFacesByRandomRays(WZGroup* reference, qvx::IProgress* progress, int* changed, int* steps);
    virtual void OrientFacesByNormalRays(WZGroup* reference, qvx::IProgress* progress, int* changed, int* steps);
    virtual void BuildLumberSolid(WZObject* line, int flange, int sides, double endSize);
    virtual void Tessellate(int flag);
    virtual void FillFromModel(const qvx::LoadedModel& model);
    CObList& Members() { return mMembers; }
    const CObList& Members() const { return mMembers; }

    // ---------------------------------------------------------------- overrides
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZGroup(*this); }
    // A copy without the members, at any depth, that leaveOut picks.
    WZGroup* CreateSameWithout(bool (*leaveOut)(const WZObject&)) const;
    int GetObjectSize() const override;
    void GetMidPoint(WZVector3& out) const override { out = mGroupCenter; }
    void GetCenter(WZVector3& out) const override { out = mGroupCenter; }
    // The members in order; with flag 0x10 on a selected group, its train-carrying members that are
    // not selected themselves are drawn marked.
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    // The selection's highlight and a drag's XOR picture: each member's own.
    void DrawFeedback(const CDrawContext& view, COLORREF colour, CDC* dc) override;
    // The label when it is to be drawn in this view: it has text, is not hidden, the document shows
    // labels, no preview is drawn and the group is not picked up; else null.
    const WZSymbol* ShownLabel(const CDrawContext& view) const;
    void DrawLabel2D(const CDrawContext& view, CDC* dc) const;
    void DrawLabel3D(const CDrawContext& view);
    // A point member of a car, which neither the plan nor the 3D view draws.
    bool IsCarPoint(const WZObject& member) const;
    double LengthSquared3D() const override { return WZVector3::DistanceSq(mStart, mEnd); }
    double LengthSquared2D() const override { return WZVector3::PlanDistanceSq(mStart, mEnd); }
    double Length3D() const override { return WZVector3::Distance(mStart, mEnd); }
    double Length2D() const override;
    BOOL IsPointInside(const WZVector3& p) const override { return TRUE; }
    BOOL ContainsObject(const WZObject* object) const override;
    BOOL ForgetReference(WZObject* object) override;
    void WorldStart(WZVector3& out) const override;
    void WorldEnd(WZVector3& out) const override;
    void WorldCenterCopy(WZVector3& out) const override { WorldCenter(out); }
    void WorldCenter(WZVector3& out) const override;
    void ToWorld(WZVector3& p) const override;
    BOOL IsGroupLocked() const override { return (mGroupFlags3 & 0x0080) != 0; }
    BOOL HasAnimation() const override { return HasAnimationList1Entries() || HasAnimationList2Entries(); }
    WZObject* FindByNumber(int number) override;
    int GetLineStyleKind() const override { return 4; }
    BOOL CanBeTrack() const override { return TRUE; }
    BOOL IsLineLike() const override { return TRUE; }
    BOOL IsTransparent() const override { return static_cast<BYTE>(GetOpacity()) != 255; }
    void MarkDisplayListStale() override;
    void MarkTrackDisplayListStale() override;
    // Refreshes the members and attached objects for 3D drawing, noting a group nested deeper than
    // the GL matrix stack allows (its drawing must not push another matrix).
    void PrepareFor3D() override;
    BOOL IsNestedTooDeep() const { return mNestedTooDeep; }
    BOOL GetGroupSwitchA() const override { return (mGroupFlags & 0x2000) != 0; }
    BOOL GetGroupSwitchB() const override { return (mGroupFlags & 0x1000) != 0; }
    BOOL GetGroupSwitchC() const override { return (mGroupFlags3 & 0x0002) != 0; }
    BOOL GetGroupSwitchD() const override { return (mGroupFlags2 & 0x04) != 0; }
    int GetGroupValueA() const override { return mMaterialA; }
    int GetGroupValueB() const override { return mMaterialB; }
    BOOL HasCutAndFill() const override { return GetCutAndFill() != nullptr; }
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    WZGroup* GetTopParent() const override;
    WZTextureBase* GetGroupTexture() const override;
    void SetGroupTexture(WZTextureBase* texture) override;
    int CountObjects() const override;
    void CollectNumbers(WZObject**& objects, int*& numbers) override;
    void CollectPieces(CObList& list) override { CollectPiecesWith(list, FALSE); }
    void CollectPiecesWith(CObList& list, BOOL polygonsWhole);
    void ConvertToPolygons(CObList& list) override;
    void SetDocument(IDocumentModel* doc, BOOL recurse) override;
    WZLayer* SetLayer(WZLayer* layer, BOOL recurse) override;
    void GetBounds(const CDrawContext& view) override;

    // Records and transforms: each calls the group function of its name (WZGroupFile.h, WZGroupOps.h).
    void Serialize(CArchive& ar) override;
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void ScaleZ(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void MirrorZ(const WZVector3& p) override;
    void RotateZ(const WZRotation& rotation) override;
    void RotateX(const WZRotation& rotation) override;
    void RotateY(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;
    void RaiseBy(double dz) override;

    // Queries answered from the members.
    void ComputeBoundingSphere(WZSphere* accumulate) override;
    WZObject* HitTest(const WZVector3& p, WZVector3* end, BOOL insideCheck) override;
    void GetMinCorner(WZVector3& out) const override;
    void GetMaxCorner(WZVector3& out) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    double AngleAtPoint(const WZVector3& p) const override;
    double GetEndAngle(BOOL atEnd) const override;
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double GetMinElevation() const override;
    double GetMaxElevation() const override;
    double GetTrackLength() const override;
    double GetPartLength() const override;
    COLORREF GetFillColor() const override;
    CString& GetDisplayName(CString& out) const override
    {
        return FormatDisplayName(out, IsContourSheet() && mName.IsEmpty() ? CString("Terrain sheet") : mName);
    }

    // ---------------------------------------------------------------- the group's own operations
    void MoveCentreBy(const WZVector3& v) { mGroupCenter += v; }
    void RotateCentreInPlan(const WZRotation& r);
    unsigned short ClearFlag1Bit0002()
    {
        mGroupFlags &= 0xFFFD;
        return 0xFFFD;
    }
    BOOL GetFlag3Bit0100() const { return (mGroupFlags3 & 0x0100) != 0; }
    void SetFlag3Bit0100(BOOL on) { SetBit(mGroupFlags3, 0x0100, on); }
    CObject* GetRollingStockData() const { return mRollingStock; }
    BOOL HasAnimationList1Entries() const { return mAnimations != nullptr && !mAnimations->IsEmpty(); }
    BOOL HasAnimationList2Entries() const { return mAnimationData != nullptr && !mAnimationData->IsEmpty(); }
    POSITION GetAnimationList1Head() const { return mAnimations ? mAnimations->GetHeadPosition() : nullptr; }
    POSITION GetAnimationList2Head() const { return mAnimationData ? mAnimationData->GetHeadPosition() : nullptr; }
    CObject* NextInAnimationList1(POSITION& pos) const { return mAnimations ? mAnimations->GetNext(pos) : nullptr; }
    CObject* NextInAnimationList2(POSITION& pos) const { return mAnimationData ? mAnimationData->GetNext(pos) : nullptr; }
    double GetCost() const override;
    void SetCost(float cost) { mCost = cost; }
    // The group's own cost as stored (GetCost sums the members').
    float GetGroupCost() const { return mCost; }
    float GetHeightAboveBase() const { return mHeightAboveBase; }
    void SetHeightAboveBase(float h) { mHeightAboveBase = h; }
    BOOL IsTopLevel() const { return mParent == nullptr; }
    WZGroup* GetLinkedGroup() const { return mLinkedGroup; }
    BOOL IsReversed() const { return (mGroupFlags & 0x0100) != 0; }
    BOOL IsReferenceActive() const { return (mGroupFlags & 0x0100) != 0 && mReferencePoint.x >= 0.0; }
    CString* GetFirstNameRef() { return &mFirstName; }
    CString* GetReferenceNameRef() { return &mReferenceName; }
    BOOL GetReflectsWater() const { return (mGroupFlags3 & 0x2000) != 0; }
    void SetReflectsWater(BOOL on) { SetBit(mGroupFlags3, 0x2000, on); }
    void SetReferencePoint(const WZVector3& p) { mReferencePoint = p; }
    void SetReferenceX(double x) { mReferencePoint.x = x; }
    double GetReferenceY() const { return mReferencePoint.y; }
    void SetReferenceY(double y) { mReferencePoint.y = y; }
    double GetReferenceZ() const { return mReferencePoint.z; }
    void SetReferenceZ(double z) { mReferencePoint.z = z; }
    void SetFirstName(const CString& text) { mFirstName = text; }
    void SetReference(const CString& name, double x, BOOL flag);
    void SetReference(const CString& name, const WZVector3& point, BOOL flag);
    int GetVisibility() const { return mVisibilityDetail; }
    void SetVisibility(int value) { mVisibilityDetail = static_cast<BYTE>(value); }
    void* GetLinkedRecord() const { return mLinkedRecord; }
    void SetLinkedRecord(void* record) { mLinkedRecord = record; }
    int ContainsTrack() const { return (mGroupFlags2 & 0x80) ? 1 : 0; }
    BOOL GetFlag2Bit10() const { return (mGroupFlags2 & 0x10) != 0; }
    void SetFlag2Bit10(BOOL on) { SetBit(mGroupFlags2, 0x10, on); }
    BOOL IsSectionalTrack() const { return (mGroupFlags & 0x0010) != 0; }
    void SetSectionalTrack(BOOL on) { SetBit(mGroupFlags, 0x0010, on); }
    BOOL GetOffsetPolygons() const { return (mGroupFlags & 0x0001) != 0; }
    BOOL IsContourSheet() const { return (mFlags & qvx::kFlagCopied) != 0; }
    BOOL IsRollingStock() const { return (mGroupFlags & 0x0004) != 0; }
    BOOL SetRollingStock(BOOL on)
    {
        SetBit(mGroupFlags, 0x0004, on);
        return on;
    }
    BOOL HasFewPolygons() const { return (mGroupFlags3 & 0x0008) != 0; }
    BOOL SetFewPolygons(BOOL on)
    {
        SetBit(mGroupFlags3, 0x0008, on);
        return on;
    }
    BOOL FollowsLinkedGroup() const { return (mGroupFlags & 0x0020) != 0; }
    void SetFollowsLinkedGroup(BOOL on) { SetBit(mGroupFlags, 0x0020, on); }
    BOOL SetTruck(BOOL on)
    {
        SetBit(mGroupFlags, 0x0008, on);
        return on;
    }
    BOOL IsLocomotive() const { return (mGroupFlags & 0x0040) != 0; }
    void SetLocomotive(BOOL on) { SetBit(mGroupFlags, 0x0040, on); }
    // Terrain is conformed to the group itself, with the group's cut-and-fill record.
    BOOL IsConformTarget() const { return (mGroupFlags & 0x4000) != 0; }
    void SetConformTarget(BOOL on) { SetBit(mGroupFlags, 0x4000, on); }
    BOOL GetFlag1Bit0080() const { return (mGroupFlags & 0x0080) != 0; }
    void SetFlag1Bit0080(BOOL on) { SetBit(mGroupFlags, 0x0080, on); }
    BOOL GetAllowPiggybacks() const { return (mGroupFlags & 0x0200) != 0; }
    void SetAllowPiggybacks(BOOL on) { SetBit(mGroupFlags, 0x0200, on); }
    BOOL GetFlag2Bit01() const { return (mGroupFlags2 & 0x01) != 0; }
    void SetFlag2Bit01(BOOL on) { SetBit(mGroupFlags2, 0x01, on); }
    BOOL IsAnimated() const { return (mGroupFlags3 & 0x0001) != 0; }
    BOOL GetFlag1Bit0400() const { return (mGroupFlags & 0x0400) != 0; }
    void SetFlag1Bit0400(BOOL on) { SetBit(mGroupFlags, 0x0400, on); }
    WZVector3* GetReferencePointRef() { return &mReferencePoint; }
    BOOL GetPreventSelection3D() const { return (mGroupFlags3 & 0x0004) != 0; }
    BOOL SetPreventSelection3D(BOOL on)
    {
        SetBit(mGroupFlags3, 0x0004, on);
        return on;
    }
    BOOL GetFlag3Bit0010() const { return (mGroupFlags3 & 0x0010) != 0; }
    void SetFlag3Bit0010(BOOL on) { SetBit(mGroupFlags3, 0x0010, on); }
    BOOL IsTruck() const { return (mGroupFlags & 0x0008) != 0; }
    WZGroup* CreateEmptyGroupCopy() const { return new WZGroup(mDoc); }
    BOOL ContainsPolygon() const;

    // ---------------------------------------------------------------- forwarding (WZGroupForward.cpp)
    // Walk order: members in list order, then the attached objects; the next position is read
    // before each call, so a member may take itself out of the list during the walk.
    static constexpr double kNoHitDistance = 9999999999999.9;
    static constexpr double kMinimumSentinel = 999999999999999.0;
    static constexpr double kMaximumSentinel = -999999999999999.0;
    static constexpr int kNoStyle = 13;
    static constexpr int kMixedStyle = -1;
    static constexpr int kMixedState = 2;
    static constexpr COLORREF kNoColour = 0xFFFFFF;

    int BuildDisplayList(CDrawContext& view, int mode, BOOL rebuild) override { return 0; }
    // Each member draws itself in its own colour.
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    void RefreshDerivedShape(void* context, int flag) override;
    void ComputeShading(int flag) override;
    void ResetShading(int flag) override;
    void ShareShadingWith(WZObject* other) override;
    void CollectPoints(void* points) override;
    void MergeBoundingSphereDeep(WZSphere* s) const override;
    void SetShadingComputed(BOOL on) override;
    BOOL IsShadingComputed() const { return (mGroupFlags2 & 0x08) != 0; }
    int ExportToDwg(void* context, void* record, void* entity, void* common, double scale) override;
    int OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference) override;
    void ProjectOntoLine(WZVector3& out, const WZVector3& p) const override;
    void CollectIfTrack(CObList& list) override;
    int Intersect(WZVector3& out, WZObject* other, BOOL inside) override { return 3; }
    // Takes the object out of the member list (it is not deleted) and clears its parent; 1 when it was there.
    int RemoveMember(WZObject* object) override;
    int GetNestedGroupSwitch() const override;
    void SetKinkAllowed(BOOL on) override;
    void TranslateAttached(const WZVector3& v) override;
    void RotateAttached(const WZRotation& rotation) override;
    void MeshPassA(void* record) override;
    void MeshPassB(void* record) override;
    void SetElevation(double z) override;
    BOOL HasDerivedShape() const override;
    BOOL IsSelected() const override;
    void SetSelectionMark(BOOL on, BOOL recurse, BOOL updateList) override;
    BOOL CanTilt() const override;
    BOOL AcceptsConnection(const WZObject* object) const override;
    double GetHighestAt(const WZVector3& p) const override;
    double GetLowestAt(const WZVector3& p) const override;
    void SetStyleIndex(int style) override;
    BOOL IsResizable() const override;
    void RecomputeDerived() override;
    BOOL SetElevationAtEnd(const WZVector3& p) override;
    BOOL Coincides3D(const WZVector3& p) const override;
    BOOL Coincides2D(const WZVector3& p) const override;
    BOOL IsOnLayer(const WZLayer* layer) const override;
    void SetVisited(BOOL on) override;
    int CountPieces() const override;
    int CountTrackPieces() const override;
    int CountElements() const override;
    void SetColor(COLORREF colour) override;
    void SetOpacity(int value) override;
    int DeleteTrackDisplayList() override;
    void DeleteDisplayList() override;
    void SetFillColor(COLORREF colour) override;
    COLORREF GetBackColor() const override;
    void SetBackColor(COLORREF colour) override;
    void SetWidth(double width) override;
    int GetStartMarker() const override { return CommonStartStyle(kNoStyle); }
    int GetEndMarker() const override { return CommonEndStyle(kNoStyle); }
    void SetStartMarker(int kind) override;
    void SetEndMarker(int kind) override;
    void SetThirdRail(BOOL on) override;
    BOOL HasThirdRail() const override;
    void SetInvisibleLines(BOOL on) override;
    BOOL HasInvisibleLines() const override;
    BOOL HasFill() const override;
    BOOL HasBackColor() const override;
    BOOL UsesTexture(const WZTextureBase* texture) const override;
    void ReplaceTexture(WZTextureBase* oldTexture, WZTextureBase* newTexture) override;
    int GetFillStyle() const override;
    void CollectLights(CObList& list, BOOL number) override;
    void CollectWater(CObList& list) override;
    void CollectAnimations(CObList& list) override;
    void CollectAnimatedGroups(CObList& list) override;
    void CollectRollingStock(CObList& list) override;
    void AppendToList(CObList& list) override;
    void CollectTurnouts(CObList& list) override;
    void CollectSprites(CObList& list, BOOL recurse) override;
    void CollectTexts(CObList& list, BOOL recurse) override;
    void CollectViewPoints(CObList& list) override;
    void CollectMeshes(CObList& list) override;
    void CollectTriangles(std::vector<qvx::StlTriangle>& out) override;
    void CollectShownTexts(CObList& list) override;
    void CollectPolygons(CObList& list, BOOL intoSubgroups) override;
    void CollectPolygonsIf(CObList& list, BOOL include) override;
    void ResetPointStyle() override;
    void SetFillStyle(int style) override;
    void SetFillPattern(int index) override;
    CString GetTitle() const override { return mPartNumber; }
    int GetFillPattern() const override;
    WZObject* FindMeshCovering(const WZVector3& p) override;
    void CollectInside(const WZObject& mesh, CObList& list) override;
    void FixEndMarkerZoom(BOOL on) override;
    void FixStartMarkerZoom(BOOL on) override;
    BOOL HasStartMarkerZoom() const override;
    BOOL HasEndMarkerZoom() const override;
    void SetEditHighlighted(BOOL on) override;
    BOOL ContainsPlanPoint(const WZVector3& p) const override;
    BOOL IsPropertyEditable(int row, int ignored) const override;
    void SetTrack(BOOL on, BOOL recurse) override;
    void SetNoConform(BOOL on) override;
    void SetFlagBit6(BOOL on) override;
    void SetTunnel(BOOL on) override;
    void SetConverging(BOOL on) override;
    void SetGroupSwitchA(BOOL on) override;
    void SetGroupSwitchB(BOOL on) override;
    void SetGroupSwitchC(BOOL on) override;
    void SetGroupSwitchD(BOOL on) override;
    void SetGroupValueA(int value) override;
    void SetGroupValueB(int value) override;
    void CollectForConform(BOOL flag, BOOL force, const WZObject* object) override;
    void RemoveFromList(CObList& list) override;
    void SetFlagBit14(BOOL on) override;
    void FlipFace() override;
    void RemoveCollinearVertices() override;
    int InterpolateVertices(double distance) override;
    // Passed to the member contour lines only, as the command does with a selected one.
    void RandomizeHeights(double maximum, double minimum, double between) override;
    void ApplyCutAndFill() override;
    void SetCutAndFill(WZCutAndFill* record) override;
    void ForgetCutAndFill(WZCutAndFill* record) override;
    void CollectTunnelOpeningsIn(const WZObject* object, CObList& list) override;
    void Retessellate(int value) override { RetessellatePolygons(value); }
    void SetContourSheet(BOOL on) override;
    int CountPolygons() const override;

    // The group's own forwarding operations.
    int CommonStartStyle(int start) const;
    int CommonEndStyle(int start) const;
    void RetessellatePolygons(int value);
    WZObject* FindFirstPoint() const;
    BOOL ContainsMesh() const;
    void CollectGroupsWithAnimation(CObList& list);
    void SetPlantsOnSurface(const WZGroup* surface);
    void SetPlantsOnMesh(WZObject* mesh);
    void Attach(WZObject* object);
    BOOL IsAttached(const WZObject* object);
    void UpdateMeshLists(int a, int b, int c);
    int CountTrackObjects() const;
    WZObject* FindFirstTrackObject() const;
    void MatchPolygonVertices(WZObject* polygon);
    void RebuildMeshDisplays();
    void CollectFlaggedPolygons(CObList& list);
    void ReplaceColor(COLORREF oldColour, COLORREF newColour, BOOL line, BOOL fill, BOOL back);
    void UpdateLinkedTexts();
    double TotalPolygonPerimeter() const;
    WZObject* FindTrackObjectOnLayer(const WZLayer* layer) const;
    WZObject* GetSingleTrackObject() const;
    int CheckContourVertex();
    int AcceptContourVertex() const { return 1; }
    void SetOffsetPolygons(BOOL on);
    void RefreshOwnFlag();
    // Lists the group under the tree's root item.
    ObjectTreeItem AddToTreeRoot(IObjectTree& tree) { return InsertIntoTree(tree, kObjectTreeRoot); }
    BOOL UpdateContainsTrack();

    // Plain list operations.
    void RemoveMembers(const CObList& list);
    void AddMembers(const CObList& list);
    CString& GetNameRef() { return mName; }
    POSITION GetFirstMemberPosition() const { return mMembers.GetHeadPosition(); }
    int GetMemberCount() const { return static_cast<int>(mMembers.GetCount()); }
    WZObject* GetNextMember(POSITION& pos) const
    {
        return pos != nullptr ? static_cast<WZObject*>(mMembers.GetNext(pos)) : nullptr;
    }
    BOOL ContainsItem(const CObject* record) const;
    BOOL HasSpecialMember() const;
    // The same, with the document's circle switch already read, for the walk through sub-groups.
    BOOL HasSpecialMemberWith(bool circles) const;
    // Rows 0, 1 and 11 of the group's property table hold no lengths.
    void SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc) override;
    WZGroup& operator=(const WZGroup& source)
    {
        CopyFrom(&source);
        return *this;
    }

    // ---------------------------------------------------------------- transforms, queries, bounds and picking
    // (WZGroupOps.cpp, WZGroupQueries.cpp, WZGroupPick.cpp)
    BOOL IsAnchored() const { return (mGroupFlags2 & 0x40) != 0; }
    // Inside the animation step, first turns and moves the group into the place of the animating group.
    void SetAnchored(int on);
    void NearestPointOnObjectPixels(const CDrawContext& view, WZVector3& out, CPoint device) const override;
    void FarthestPointPixels(const CDrawContext& view, WZVector3& out, CPoint device) const override;
    double NearestEndAngle(const WZVector3& p, WZVector3& end) const override;
    double DepthBelowLevel(const WZVector3& p, double level) const override;
    // The height of the first member surface (a polygon, or a group's surface) over the plan point; 0.
    double SurfaceHeightAt(const WZVector3& p) const;
    // Raises the object so that its lowest point sits on the surface under its midpoint.
    void SetOnSurface(WZObject* object) const;
    // Snaps polygon vertices within 1e-9 of the point (or, without one, of each other) together
    // throughout the top group (this group when none is given).
    void WeldPolygonVertices(WZGroup* top, const WZVector3* point);
    // A random direction near the polygon's facing normal that points along direction (dot > 0.01).
    static void RandomDirection(const WZObject& polygon, WZVector3& direction, double& factor);
    WZObject* FindNearestMemberOfType(int kind, const WZVector3& p, BOOL recursive) const;
    BOOL EndsTouchAt(const WZObject* excluded, const WZVector3& p) const;

    WZObject* FindMemberAt(const WZVector3& p) const;
    double TrackDistance2D(const WZVector3& p, BOOL mode) const override;
    void NearestPointCopy(WZVector3& out, const WZVector3& p) const override;
    WZVector3 SnapEnd(const WZVector3& p) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override;
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment,
                                 double* parameter) const override;
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    // Rebuilds the matrix, composes it with the parent's and gives the result to the members.
    void TransformCenter(const WZMatrix& parent) override;
    void UpdateTransformFromParents() override;
    void BuildMatrix(WZMatrix& m, BOOL withYAndX) const;
    // Multiplies the current OpenGL matrix by BuildMatrix's: the drawn members move by the
    // animation without their stored coordinates changing.
    void ApplyTransformGL(BOOL withYAndX) const;
    // Whether ApplyTransformGL changes anything.
    bool HasAnimationTransform() const;
    WZObject* FindGroupByName(const CString& name, BOOL recursive, WZGroup** container) const;
    // The animation record of that name here, in member groups or in attached groups; null.
    CObject* FindAnimationByName(const CString& name) const;
    ObjectTreeItem InsertIntoTree(IObjectTree& tree, ObjectTreeItem parent);
    void ReleaseFirstMember();

    // ---------------------------------------------------------------- triangle lists (WZGroupTriangles.cpp)
    // Each group of the tree builds the triangles of its own closed polygons once, so work over many
    // faces walks flat arrays instead of the object tree.
    void BuildTriangleList();
    void FreeTriangleLists();
    // Appends this group when it has triangles, then (depth > 0) member groups with depth - 1.
    void CollectTriangleGroups(CObList& list, int depth);
    // The first array of the groups collected into work (three levels deep, or this group alone)
    // and its count; null and 0 when there is none.
    const SurfaceTriangleRecord* FirstTriangleList(CObList& work, int& count, POSITION& pos, BOOL deep);
    static const SurfaceTriangleRecord* NextTriangleList(const CObList& work, int& count, POSITION& pos);

    // ---------------------------------------------------------------- data
    WZVector3 mAnimOffset;
    WZVector3 mAnimOffsetRate;
    double mAnimAngleZ = 0.0, mAnimAngleZRate = 0.0;
    double mAnimAngleY = 0.0, mAnimAngleYRate = 0.0;
    double mAnimAngleX = 0.0, mAnimAngleXRate = 0.0;
    WZMatrix mMatrix;
    float mMotionFloats[6] = {};
    float mFloatA = 4.0f;
    float mFloatB = 1.0f;
    double mMotionVector[2] = {0.0, 0.0};
    double mStoredMotionValue = 0.0;
    WZVector3 mGroupCenter;
    WZVector3 mBoxMin;
    WZVector3 mBoxMax;
    CObList mMembers;
    CObList mLateDrawList;
    CObList* mAnimations = nullptr;
    CObList* mAnimationData = nullptr;
    CObList* mAttachedObjects = nullptr;
    CObject* mFluidSurface = nullptr;
    CString mName = "Group";
    CString mPartNumber;
    CString mPhaseName = "First phase";
    CString mCurrentPhase;
    CString mFirstName;
    CString mReferenceName;
    WZVector3 mReferencePoint;
    float mCost = 0.0f;
    float mHeightAboveBase = 0.0f;
    // The triangles of the group's own closed polygons (BuildTriangleList); the count stays when
    // FreeTriangleLists releases them.
    std::vector<SurfaceTriangleRecord> mTriangles;
    int mTriangleCount = 0;
    CObject* mRollingStock = nullptr;
    WZTextureRef* mTexture = nullptr;
    WZCutAndFill* mCutAndFill = nullptr;
    WZGroup* mLinkedGroup = nullptr;
    // The head of the group's transform chain (not owned); null: none.
    ITransformChain* mRotatorChain = nullptr;
    qvx::GroupPhaseState mPhaseState;
    void* mLinkedRecord = nullptr;
    unsigned short mGroupFlags = 0;
    BYTE mGroupFlags2 = 0;
    BYTE mVisibilityDetail = 0;
    BYTE mMaterialA = 0;
    BYTE mMaterialB = 0;
    BYTE mRefreshByte = 0;
    bool mNestedTooDeep = false;
    unsigned short mGroupFlags3 = 0;

    // ---------------------------------------------------------------- owned records (WZGroupRecord.h)
    // The label symbol, made by class name when first needed (null until then).
    std::unique_ptr<CObject> mSymbol;
    // The symbol, made when missing; null when its class is not linked in.
    CObject* EnsureSymbol();
    // The label takes the document's default text settings (font, colour, styles, placement) and
    // its symbol text size; its own text, distance and hidden switch stay.
    void TakeDocumentSymbol(IDocumentModel* doc);
    // With a list: appends the members' coupler lines, searching member groups. Without one: the
    // first two found become the rolling-stock record's front and rear couplers. Nothing without a
    // rolling-stock record.
    void FindCouplers(CObList* list);
    // A car's couplings cleared and its coupler lines re-aimed by its rolling-stock record; nothing
    // for other groups.
    void ResetCouplers();
    // The members took new numbers: the rolling-stock records of the group and of its member groups
    // name their pivots by the new ones.
    void RemapReferences(const std::map<int, int>& numbers) override;

    // ---------------------------------------------------------------- animation (GroupAnimationOperations.cpp)
    // Phases and cars, through the operations the animation folder registers (nothing without it).
    void StartPhase(const CString& phase, BOOL quiet);
    void TogglePhase(const CString& phase, BOOL recurse, BOOL quiet);
    BOOL IsAnimating(BOOL* stopping) const;
    void ResetAnimations();
    // Scale speed in km/h in metric documents, else mph.
    void SetMaximumSpeed(double scaleSpeed);
    void SetThrottle(double fraction);
    void StopMotion();
    void SetReversed();
    void SetForward();
    // A car with a body: the boxes a click in 3D hits, named by the car and the coupler at each
    // end. Any other group draws as usual.
    void DrawCarPickBoxes(CDrawContext& view, int mode, COLORREF colour);

    // ---------------------------------------------------------------- tilting (WZGroupTilt.cpp)
    // Rolls the group by angle (radians) about one of its lines (kind 1): 0, or 5007 after message
    // 5109 when the object is not a line.
    int TiltAboutLine(double angle, WZObject* line);
    // The same about the line (or polygon edge) under the point, or the line the last tilt of this
    // group used. The roll outs get atan2(z, y) of the reference object's start before and after the
    // turn about the line. 0, or 5007 with the group unchanged.
    int TiltAboutPickedLine(double angle, const WZVector3& p, const WZObject* reference, double* rollAfter,
                            double* rollBefore);
    // The line and polygon edge the last tilt used (kept in the base's two link numbers, which a
    // group does not otherwise use, so they are stored with it); 0: none.
    int GetTiltLineNumber() const { return mStartLink; }
    int GetTiltSegment() const { return mEndLink; }

    // ---------------------------------------------------------------- group-wide operations (WZGroupWide.cpp)
    // Reorders members (and, apart, attached objects) back to front along view direction d (0..5),
    // member groups first.
    void SortAlongViewAxis(int d);
    // One entry per colour in the order first met, with the marked objects that use it.
    struct ColorEntry {
        COLORREF colour = 0;
        std::vector<WZObject*> objects;
    };
    void CollectMarkedColors(std::vector<ColorEntry>& table, BOOL lines, BOOL fronts, BOOL backs) const;
    // A copy of the group with every wood line replaced by its solid, freshly numbered; null when
    // no member has one.
    WZObject* ConvertWoodLines();
    // Copies of the members go into the document, selected and recorded as added on request.
    void Dissolve(BOOL selectMembers, BOOL recordUndo);
    void MoveToLayer(const CString* name) override;
    CString& SetPartNumber(const CString& text)
    {
        mPartNumber = text;
        return mPartNumber;
    }
    void SetName(const CString& text) { mName = text; }

private:
    void InitGroup();
    void CopyGroup(const WZObject* source, bool (*leaveOut)(const WZObject&));
    WZMatrix WorldMatrix() const;
    // The plan radius point searches accept: the document's pick aperture.
    double PickTolerance() const;
    // Logs "stacked too deeply" and asks the main thread to show it.
    void WarnStackedTooDeeply() const;
};
