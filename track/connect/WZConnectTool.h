#pragma once
// WZConnectTool: the tool of kind 2. The user picks two objects in the plan; the tool either hands
// the mouse to a new connection object (a line, arc, curve or spline that computes its own geometry
// from the connection source and target), selects the path of connected track between the picks, or
// builds crossovers and joins polygons itself.

#include "foundation/WZVector3.h"
#include "objects/WZPoint.h"
#include "objects/tools/WZTool.h"
#include "track/connect/EndToEnd.h"
#include "track/line/WZLine.h"

#include <memory>
#include <vector>

class WZCircle;
class WZLayer;
class WZTurnout;

namespace qvx::track {
class PathSearch;

// Method ids of the connection tool.
enum ConnectMethod : int {
    kMethodPath = 18,
    kMethodCrookedPath = 19,
    kMethodDirect = 27,
    kMethodEasement = 28,
    kMethodDirectFixed = 29,
    kMethodEasementFixed = 30,
    kMethodEnds = 31,
    kMethodCrossover = 34,
    kMethodLadder = 35,
    kMethodPolygons = 37,
    kMethodTerrain = 38,
    kMethodSCurve = 45,
    kMethodSCurveFixed = 46,
    kMethodCurve = 58,
    kMethodCurveFixed = 59,
    kMethodCurveEasement = 62,
    kMethodCurveEasementFixed = 63,
    kMethodGrade = 64,
    kMethodGradeFixed = 65,
    kMethodQuintic = 66,
    kMethodQuinticFixed = 67,
    kMethodQuinticEnds = 68,
    kMethodQuinticSingle = 69,
};
// Entry types: the ordinary sub-item, and the Ctrl one that may start on empty space.
constexpr int kTypeOrdinary = 10;
constexpr int kTypeFromPoint = 11;
// Pick states.
enum PickState : int { kIdle = 0, kFirstPicked = 1, kConnecting = 2 };
// Message ids the tool shows.
constexpr UINT kMsgNoPath = 5104;
constexpr UINT kMsgParallel = 5010;
constexpr UINT kMsgNotParallel = 5000;
constexpr UINT kMsgSecondInGroup = 5018;
constexpr UINT kMsgTooClose = 5626;
constexpr UINT kMsgCannotConnect = 5017;
constexpr UINT kMsgNoRoom = 5629;
constexpr UINT kMsgNoSpace = 5656;
constexpr const char* kJointTooSharp =
    "The two ends meet at too sharp an angle to be joined.\nConnect them with a curve instead.";
constexpr const char* kJointHeld =
    "Both pieces are joined at their other ends, and neither is a straight that can reach the other end.";
constexpr const char* kNotItselfHint = "A track cannot be connected to itself.\nPoint to another track, or press Esc to cancel.";
constexpr int kConnectActive = 5423;

bool IsPathMethod(int method);
} // namespace qvx::track

class WZConnectTool : public WZTool {
public:
    explicit WZConnectTool(WZToolSet& tools);
    ~WZConnectTool() override;

    int OnLButtonDown(IToolView& view, UINT flags, int x, int y) override;
    int OnLButtonUp(IToolView& view, UINT flags, int x, int y) override;
    int OnLButtonDblClk(IToolView& view, UINT flags, int x, int y) override;
    int OnAlternateAction(IToolView&, UINT, int, int) override { return 1; }
    int OnRButtonUp(IToolView& view, UINT flags, int x, int y) override;
    int OnMouseMove(IToolView& view, UINT flags, int x, int y) override;
    int Cancel(IToolView& view) override;
    void OnEscape(IToolView& view) override;
    void RepeatMouseMove(IToolView& view) override;
    void DrawPicks(const CDrawContext& context, CDC* dc) override;
    void Deactivate(bool clearSelection) override;

    int GetState() const { return mPickState; }
    WZObject* FirstObject() const { return mFirstObject; }
    WZObject* FirstLeaf() const { return mFirstLeaf; }
    WZObject* SecondLeaf() const { return mSecondLeaf; }
    // The connection object the tool holds (not yet the document's); null when none.
    WZObject* ConnectionObject() const { return mConnection.get(); }
    bool IsRubberBandDrawn() const { return mBandDrawn; }
    // The remembered turnout crossovers and ladders copy: 0 the "Straight", 1 the "Snap" one.
    int ConnectTurnout() const { return mConnectTurnout; }

    // Highlights the object under world (with look) unless the method cannot use it; the last
    // picked object is not highlighted again.
    void UpdateHover(IToolView& view, const WZVector3& world, bool look);

    // Forgets both picks (deselected) and returns to idle.
    void ReleasePicks(IToolView* view);
    // False only when B's connection point and A's nearest end coincide and their directions
    // differ by more than 0.01 rad.
    static bool IsSmoothJoin(const WZObject& a, const WZTurnout& b, int index);

private:
    int Method() const;
    int MethodType() const;
    CPoint Logical(const IToolView& view, int x, int y) const;
    WZVector3 WorldOf(const IToolView& view, int x, int y) const;
    WZObject* PickAt(IToolView& view, const WZVector3& world, WZObject* exclude) const;
    WZLine& Band() const;
    void DrawBand(IToolView& view);
    void SnapToVertex(WZObject& object, const WZVector3& at) const;
    WZObject* LeafOf(WZObject* object) const;
    bool RefusedFirst(const WZObject* object, const WZObject* leaf) const;
    bool RefusedSecond(const WZObject* object) const;
    bool HoverRefused(const WZObject& object) const;
    void Refuse(IToolView& view, bool releaseCapture);

    int FirstPick(IToolView& view, UINT flags, const WZVector3& world);
    int SecondPick(IToolView& view, UINT flags, int x, int y, const WZVector3& world);
    void ResetAfterFailedPick(IToolView& view);
    void TellNotItself(IToolView& view, const WZVector3& world);
    bool TruncatePathAtSecond();
    int StartConnection(IToolView& view, UINT flags, int x, int y);
    // Whether a release at (x, y) leaves the connection on the mouse (the CMCOption preference).
    bool ArmsClickMoveClick(int x, int y) const;
    void TangentBandFromArc();
    void EndBusy(IToolView& view);

    // Connection objects: chosen by the creation table, then driven through their plan hooks.
    std::unique_ptr<WZObject> CreateConnection(WZObject*& source, WZObject*& target) const;
    void PressConnection(IToolView& view, UINT flags, int x, int y);
    void DragConnection(IToolView& view, UINT flags, int x, int y);
    // True when the object entered the document.
    bool ReleaseConnection(IToolView& view, UINT flags, int x, int y);
    LineConnection LineRequest() const;

    int MakePath(IToolView& view);
    // The last retry of a failed path: a turnout's main line gives way to its lead line (first pick),
    // a first pick elsewhere in a turnout to its main line, a second pick on a main line to the lead.
    int SearchThroughLeadLines(qvx::track::PathSearch& search, std::vector<WZObject*>& path);
    // The leaf when it is a turnout, else the top-level turnout one of whose parts it is, or null.
    const WZTurnout* TurnoutHolding(const WZObject& leaf) const;
    int BuildCrossover(IToolView& view);
    int CrossoverFromTurnout(WZTurnout& t1, WZLine& secondLine, const WZVector3& pick);
    int CrossoverFromBranchingTurnout(WZTurnout& t1, WZLine& secondLine, const WZVector3& pick);
    struct CrossoverPlan;
    UINT PlanCrossover(const WZTurnout& t1, double along, double spacing, double offset, const WZLine& secondLine,
                       CrossoverPlan& plan) const;
    void PlaceCrossoverSecondHalf(const WZTurnout& t1, WZLine& secondLine, const CrossoverPlan& plan);
    int BuildLadder(IToolView& view, UINT flags);
    struct LadderPlan;
    double LadderRadius(const WZTurnout& t) const;
    UINT PlanLadder(const WZTurnout& t, const WZLine& second, double radius, LadderPlan& plan) const;
    double LadderEasementLength(double r, double turn) const;
    std::unique_ptr<WZTurnout> NewConnectTurnout(WZLayer* layer);
    double LayAtPick(WZTurnout& t, const WZLine& first, const WZVector3& pick, const WZVector3& bandEnd,
                     const WZVector3& towards);
    std::unique_ptr<WZCircle> LadderArc(const LadderPlan& plan, const WZVector3& a, const WZVector3& b);
    WZVector3 AddLadderCurve(const LadderPlan& plan, const WZVector3& d);
    WZVector3 AddEasedLadderCurve(const LadderPlan& plan, const WZVector3& d);
    void AddLadderPiece(WZObject* piece, bool continued);
    int JoinPolygons(IToolView& view);
    // "Connect ends" on two ends that nearly meet closes the joint rather than laying a straight
    // too short to see or running back at an angle.
    int CloseJoint(IToolView& view);
    int ConnectTerrainPolygons(IToolView& view);
    // Ends that one arc cannot join (see ConnectFreeEnds), for the direct and eased connections:
    // each end's pose and the piece that ends there.
    struct FreeEndPick {
        qvx::track::EndPose pose;
        WZObject* part = nullptr;
    };
    bool FreeEndsToJoin(FreeEndPick& a, FreeEndPick& b) const;
    std::vector<std::unique_ptr<WZObject>> FreeEndPieces(const FreeEndPick& a, const FreeEndPick& b) const;
    int ConnectFreeEnds(IToolView& view, const FreeEndPick& a, const FreeEndPick& b);
    // "Connect with turnout" from a siding's free end onto a main line (see BranchToSiding).
    bool SidingEndToJoin(WZObject& siding, const WZLine& main, const WZVector3& pick, FreeEndPick& end) const;
    int BranchToSiding(WZLine& main, const FreeEndPick& siding);
    void EndBuilder(IToolView& view);

    WZPoint mFreeStart;
    bool mBandDrawn = false;
    bool mPathContinuation = false;
    bool mReplaceSelection = true;
    bool mLinesToLines = false;
    bool mClickMoveClick = false;
    int mPickState = qvx::track::kIdle;
    IToolView* mCapturedView = nullptr;
    WZObject* mFirstObject = nullptr;
    WZObject* mSecondObject = nullptr;
    WZObject* mFirstLeaf = nullptr;
    WZObject* mSecondLeaf = nullptr;
    WZObject* mSavedFirstObject = nullptr;
    WZObject* mSavedFirstLeaf = nullptr;
    int mFirstLeafKind = 0;
    int mSecondLeafKind = 72;
    CPoint mLast{0, 0};
    CPoint mPress{0, 0};
    // The press that created the connection object (device pixels).
    CPoint mConnectPress{0, 0};
    bool mTangentSide = false;
    std::unique_ptr<WZObject> mConnection;
    // The source and target the connection object was given, and whether it was told it gave up.
    WZObject* mSource = nullptr;
    WZObject* mTarget = nullptr;
    int mConnectTurnout = 0;
    // The object picked last, which the hover leaves unhighlighted.
    WZObject* mHoverPick = nullptr;
};

// Makes the connection tool the tool of kind 2 of every tool set made from now on.
void RegisterConnectTool();
