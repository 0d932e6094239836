#pragma once
// WZTurnout: one turnout placed in the plan. Its routes are ordinary lines and arcs that it owns in
// nine fixed slots and builds again from its geometry record whenever the record, type or hand
// changes; it never edits them piecemeal.

#include "objects/WZObject.h"
#include "objects/WZSymbol.h"
#include "objects/tools/DrawingHooks.h"
#include "track/line/TurnoutPlacement.h"
#include "track/turnout/WZTurnoutData.h"

#include <array>
#include <vector>
#include <memory>

class WZCircle;
class WZLine;

class WZTurnout : public WZObject,
                  public ITurnoutTemplate,
                  public ITurnoutRecords,
                  public ITurnoutPlacement,
                  public IRouteSwitch,
                  public ITurnoutSwitches,
                  public IPlanAlternate,
                  public IDraggedTurnout {
    DECLARE_SERIAL(WZTurnout)
public:
    // The part slots in their saved order.
    enum Slot : int {
        kMainLine,
        kDivergingLeg,
        kLeadLine,
        kClosureCurve,
        kDivergingLeg2,
        kLeadLine2,
        kClosureCurve2,
        kSlipPiece,
        kSlipPiece2,
        kSlots
    };
    // The order in which operations visit the present parts.
    static constexpr Slot kVisitOrder[kSlots] = {kMainLine,      kDivergingLeg, kLeadLine,  kClosureCurve, kDivergingLeg2,
                                                 kClosureCurve2, kLeadLine2,    kSlipPiece, kSlipPiece2};
    static constexpr int kConnections = 5;
    // A geometry the record cannot give (circles that do not meet).
    static constexpr int kNoSolution = 5032;
    // The line-style kind of a turnout (lines 2, groups 4).
    static constexpr int kTurnoutLineStyleKind = 5;

    WZTurnout();
    explicit WZTurnout(IDocumentModel* doc);
    WZTurnout(const WZTurnout& source);
    WZTurnout& operator=(const WZTurnout&) = delete;
    ~WZTurnout() override;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZTurnout(*this); }
    CString& GetDisplayName(CString& out) const override { return FormatDisplayName(out, mData.name); }
    // The turnout entry's template is named by the turnout type chosen on the entry.
    CString TemplateDisplayName() const override;
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZTurnout)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    // ---------------------------------------------------------------- record and settings
    WZTurnoutData& GetData() { return mData; }
    const WZTurnoutData& GetData() const { return mData; }
    int GetType() const { return mData.type; }
    void SetType(int type) { mData.type = type; }
    WZObject* Part(Slot slot) const { return mParts[slot].get(); }
    WZObject* GetMainLine() const { return Part(kMainLine); }
    double GetRotation() const { return mRotation; }
    void SetRotation(double r) { mRotation = r; }
    double GetFrogAngle() const { return mFrogAngle; }
    double GetFrogAngle2() const { return mFrogAngle2; }
    double GetBuiltClosureRadius() const { return mBuiltClosureRadius; }
    double GetBuiltClosureRadius2() const { return mBuiltClosureRadius2; }
    bool GetReversedA() const { return mStandReversedA; }
    void SetReversedA(bool on) { mStandReversedA = on; }
    bool GetReversedB() const { return mStandReversedB; }
    void SetReversedB(bool on) { mStandReversedB = on; }
    bool GetStandSideN() const { return mStandSideN; }
    void SetStandSideN(bool on) { mStandSideN = on; }
    bool GetAllowReverseTraffic() const { return mAllowReverseTraffic; }
    void SetAllowReverseTraffic(bool on) { mAllowReverseTraffic = on; }
    bool GetFrogOnOutsideRail() const { return mFrogOnOutsideRail; }
    void SetFrogOnOutsideRail(bool on) { mFrogOnOutsideRail = on; }
    bool GetFlexedStraight() const { return mFlexedStraight; }
    void SetFlexedStraight(bool on) { mFlexedStraight = on; }
    bool IsLeftRoute() const { return mLeftHand || mData.type > 5; }
    bool SetLeftHand(bool on);
    double GetCost() const override { return mData.cost; }
    void SetCost(double cost) { mData.cost = cost; }
    void SetName(const CString& name) { mData.name = name; }
    void SetPartNumber(const CString& part);
    CString GetPartNumber() const;
    CString GetLongName() const;
    // 0 both switches normal, 1 the first reversed, 2 the second, 3 both.
    void SetRouteState(int state);
    const WZVector3* StandPoints(int which) const { return which == 0 ? mStandPointsA : mStandPointsB; }
    const WZVector3& GetCenterPoint() const { return mCenter; }
    // The labels of the left and the right route.
    WZSymbol* GetSymbol() const { return mSymbol.get(); }
    WZSymbol* GetSymbol2() const { return mSymbol2.get(); }
    // Both labels take the look of the document's default label.
    void ApplyDocumentSymbolDefaults();
    // The label shown: the left route's when left-handed or the right one has no text.
    WZSymbol* GetLabelSymbol() const;

    // ---------------------------------------------------------------- building
    // Builds every part for the record's type, record (when given) copied into the own one first.
    // kNoSolution, with the previous parts kept, when the record gives no geometry.
    // olderDocument: read from a document before version 189 (curved turnouts correct their frog).
    int Rebuild(const WZTurnoutData* record = nullptr, bool olderDocument = false);
    void ComputeFrogAngles(const WZTurnoutData* record = nullptr);
    double ComputeRouteRadii();
    // Puts the end heights of all parts on the plane through one part's chord, level across it.
    // snap: the part's ends are offered to SnapEndTo first and neighbouring track ends follow after.
    void ConformToPlaneOf(WZObject* part, bool snap);
    // A neighbouring track end moved to p: the parts' ends there take its height and the turnout
    // lies on the grade again. 0 when no part end lies there.
    int SnapEndTo(const WZVector3& p);
    BOOL SetElevationAtEnd(const WZVector3& p) override { return SnapEndTo(p) != 0 ? TRUE : FALSE; }

    // ---------------------------------------------------------------- ends
    int GetEndCount() const override { return mData.type >= 0 && mData.type <= 2 ? 3 : 4; }
    WZVector3 GetRouteEndPoint(int index) const;
    const WZVector3& GetEndByIndex(int index) const override;
    // The end following the end at p (types 6-8 number their ends 1 to 4).
    int NextEnd(const WZVector3& p) const;
    WZObject* GetConnection(int index) const;
    void SetNeighbour(int index, WZObject* object);
    // Clears the slot holding object; whether one did.
    bool ForgetPart(const WZObject* object);
    bool IsOrOwns(const WZObject* object) const;
    int CountParts() const;

    // ---------------------------------------------------------------- queries
    // The part whose end lies nearest p, and that end.
    WZObject* FindNearestRouteEnd(const WZVector3& p, WZVector3* end) const;
    // The part reaching farthest from p (the through route when p is one of its ends).
    WZObject* FarthestPieceFrom(const WZVector3& p) const;
    int NearerEndIndex(const WZVector3& p) const;
    // Plan distance from the diverging route's end to the through route.
    double GetRouteOffset() const;
    // Whether a straight turnout can be bent into a curved one.
    bool CanFlex();
    // Joins the ends of parts that meet.
    void LinkPartEnds();
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override;
    double AngleAtPoint(const WZVector3& p) const override;
    double CurvatureAt(const WZVector3& p) const override;
    BOOL IsPointInside(const WZVector3& p) const override;
    void GetCorners(WZVector3& maximum, WZVector3& minimum) const override;
    BOOL CanBeTrack() const override { return TRUE; }
    // Curved track keeps its plane: it turns about the vertical only, or as lines after a conversion.
    BOOL CanTilt() const override { return FALSE; }
    // A turnout is never one straight piece, accepts whatever it is offered and draws its lines as
    // a turnout.
    BOOL IsStraight() const override { return FALSE; }
    BOOL AcceptsConnection(const WZObject* object) const override { return object != nullptr; }
    BOOL IsTrackPiece() const override { return TRUE; }
    int GetLineStyleKind() const override { return kTurnoutLineStyleKind; }
    int CountObjects() const override { return 1 + CountParts(); }
    WZObject* SplitAt(const WZVector3& p) override { return nullptr; }

    // ---------------------------------------------------------------- transforms and bounds
    void GetBounds(const CDrawContext& view) override;
    // Moves the turnout so that its start (end) lies at p, keeps the other end's height and builds
    // it again there.
    void SetStartPoint(const WZVector3& p) override;
    void SetEndPoint(const WZVector3& p) override;
    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void RotateZ(const WZRotation& r) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void MirrorZ(const WZVector3& p) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void TransformByMatrix(const WZMatrix& m) override;
    // Raises the turnout on its grade: the main line's ends, then the rest on its plane.
    void RaiseBy(double dz) override;
    void SetElevation(double z) override;
    double GetMinElevation() const override;
    double GetMaxElevation() const override;
    void SetSelected(BOOL on) override;
    void SetFlagBit6(BOOL on) override;
    void MoveToLayer(const CString* name) override;
    // Marks the turnout (and with parts set its parts); the marked list holds the turnout only.
    void SetSecondarySelected(BOOL on, BOOL parts, BOOL updateList) override;
    // The parts' numbers, then the turnout's.
    void CollectNumbers(WZObject**& objects, int*& numbers) override;
    // New document numbers for the turnout and every part: a copy's parts otherwise keep the
    // numbers of the original's.
    void TakeNewNumbers(IDocumentModel& doc);
    void CollectForConform(BOOL flag, BOOL force, const WZObject* object) override;
    void SetStyleIndex(int style) override;
    void SetColor(COLORREF colour) override;
    void SetWidth(double width) override;
    BOOL HasCutAndFill() const override { return mCutAndFill != nullptr; }
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { mCutAndFill = record; }
    void ForgetCutAndFill(WZCutAndFill* record) override;
    double GetTrackLength() const override { return 0.0; }
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    // The filled route symbols of the type in the plan; 1 when the turnout has none here (a crossing,
    // a side view).
    int DrawRouteSymbols(const CDrawContext& view, CDC* dc, COLORREF colour) const;
    // One wedge between a closure curve (or, without one, the leg) and its leg.
    void FillRouteWedge(const CDrawContext& view, CDC* dc, COLORREF colour, const WZObject* curve,
                        const WZObject* leg) const;
    // One part drawn in 3D: with or without rails (the document's rail colour while it draws) and the
    // colour it is asked to draw in.
    struct PartIn3D {
        Slot slot;
        COLORREF rails;
        COLORREF argument;
    };
    // The parts in the order they draw in 3D and how, the route set showing by the rails (parts not
    // present in this turnout included).
    std::vector<PartIn3D> PartsIn3D(bool picking, COLORREF colour) const;
    void PrepareFor3D() override;
    void LeaveFor3D() override;
    void DeleteDisplayList() override;

    // The turnout's page and its label pages (one for crossings and slips), run as one sheet.
    int ShowProperties(CPropertySheet* sheet) override;

    // ---------------------------------------------------------------- editing
    // The part under p (the through route when none is near; a wye's first leg). While the document
    // follows the track, only the route set counts, and with reverse traffic allowed the other routes
    // when that route is missed.
    // end, when given, receives that part's vertex nearest p; clamp measures to the nearer end
    // beyond a part's span.
    WZObject* HitTest(const WZVector3& p, WZVector3* end, BOOL clamp) override;
    WZObject* PartUnder(const WZVector3& p, BOOL clamp = TRUE) const;
    // Throws the points that a click at p means (a stand or a route part).
    void ToggleRouteAt(const WZVector3& p) override;
    // Throwing from the 3D view by the clicked part.
    int TurnoutType() const override { return mData.type; }
    int SwitchOfPart(int partNumber) const override;
    bool IsThrown(int which) const override { return which == 2 ? mStandReversedB : mStandReversedA; }
    void SetThrown(int which, bool thrown) override;
    void SwitchesChanged() override;
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override { return row != 1 && row != 2 && row != 12; }
    int ApplyPropertyEdit(int row, const CString& text) override;
    int SetPropertyFlag(int row, int value) override;
    void SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc) override;
    // With the grade locked: the end (or, with the end height locked, the start) takes the grade.
    void ApplyGradeLock();

    // ---------------------------------------------------------------- placing
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    // Turns the turnout being placed end for end: the through route stays on its track. Its rubber
    // band is drawn again (erased first unless the flags say the view was repainted).
    void OnPlanFlip(const CDrawContext& view, int colour, CDC* dc, UINT flags);
    // The draw tool's second action while the button is held flips the turnout being placed.
    void OnPlanAlternate(const CDrawContext& view, int colour, CDC* dc, unsigned flags, int x, int y) override;
    // IDraggedTurnout
    void FlipInPlace() override;
    void TurnOntoLine(double heading, const WZVector3& cursor) override;
    // The track the turnout being placed latches onto, while it is in the document.
    WZObject* SnapTarget() const;
    // The track under the press that the turnout continues from when it does not latch on.
    WZObject* AttachObject() const;

    // ITurnoutTemplate
    void BuildFromData() override;
    void TakeTurnoutData(const CObject* record) override;
    // ITurnoutRecords
    int TurnoutRecordIndex() const override { return mData.type; }
    CObject* TurnoutDataRecord() override { return &mData; }
    CObject* SymbolRecord(int which) override { return which == 0 ? mSymbol.get() : mSymbol2.get(); }
    // ITurnoutPlacement
    int GetTypeCode() const override { return mData.type; }
    WZObject* MainLeg() override;
    WZObject* DivergingLeg() override;
    WZVector3 FirstConnection() const override;
    void RotateAboutStart(double angle) override;
    void TranslatePlan(double dx, double dy) override;
    void MatchHeightsAndRefit(const WZVector3& p) override;
    void SetDocument(IDocumentModel* doc, BOOL all) override;
    WZLayer* SetLayer(WZLayer* layer, BOOL recurse) override;

private:
    friend class TurnoutGeometry;

    void InitDefaults();
    void InitSymbols();
    void ClearParts();
    // A new part in the slot, taking the number, width, style and colour of the one it replaces.
    WZLine* NewLine(Slot slot, const WZVector3& start, const WZVector3& end);
    WZCircle* NewArc(Slot slot);
    void EndsFromMainLine();
    // The heading at the start, from the main line.
    double MainHeading() const;
    void AfterMirror();
    void DrawStands(const CDrawContext& view, CDC* dc);
    void DrawLabel(const CDrawContext& view, CDC* dc) const;
    void DrawStand3D(const WZVector3 (&p)[8], bool reversed) const;
    void FillShape(const CDrawContext& view, CDC* dc, COLORREF colour, const std::vector<WZVector3>& corners) const;
    void FillRouteBand(const CDrawContext& view, CDC* dc, COLORREF colour) const;
    void FillSlipMarks(const CDrawContext& view, CDC* dc, COLORREF colour) const;
    bool IsSharedValueTurnout() const;
    // Latches onto the line or spline under q, turned along it.
    void LatchOnto(WZObject* target, const WZVector3& q);
    void TurnAbout(const WZVector3& centre, double angle);
    void PlaceAt(const WZVector3& start, double endHeight);
    void ConformToPlane(WZObject* part);
    // The rubber band in XOR; erasing skips it when the view was repainted under it.
    void DrawBand(const CDrawContext& view, int colour, CDC* dc);
    void EraseBand(const CDrawContext& view, int colour, CDC* dc, UINT flags);
    void ClearConflictingPropertyFlags(int row);
    void PlaceStand(WZVector3 (&points)[8], WZVector3 p, const WZVector3& u, double q, double f, double n);
    void ReadPart(CArchive& ar, Slot slot);
    void LoadFrom(CArchive& ar);
    void ReadOldOrNewSymbol(CArchive& ar, int version, BYTE flags);
    bool PartsAreFinite() const;
    double TieQuarter() const;
    double RailGauge() const;

    WZVector3 mCenter;
    WZVector3 mStandPointsA[8];
    WZVector3 mStandPointsB[8];
    double mFrogAngle = 0.0;
    double mFrogAngle2 = 0.0;
    double mRotation = 0.0;
    double mBuiltClosureRadius = 0.0;
    double mBuiltClosureRadius2 = 0.0;
    std::array<std::unique_ptr<WZObject>, kSlots> mParts;
    std::array<WZObject*, kConnections> mConnections{};
    bool mStandReversedA = false;
    bool mStandReversedB = false;
    bool mLeftHand = false;
    bool mStandSideN = false;
    bool mAllowReverseTraffic = false;
    bool mPlacementFlip = false;
    bool mFrogOnOutsideRail = false;
    bool mFlexedStraight = false;
    std::unique_ptr<WZSymbol> mSymbol;
    std::unique_ptr<WZSymbol> mSymbol2;
    WZTurnoutData mData;
    WZCutAndFill* mCutAndFill = nullptr;
    mutable WZVector3 mEndCache;
    int mSnapTargetNumber = 0;
    int mAttachNumber = 0;
};

// Registers kind 33 with the state-record factory.
void RegisterTurnoutKind();
