#pragma once
// WZSelectTool: the tool of kind 1. A press picks an object (or starts a rubber band on empty
// space), a drag moves copies of the selection, and the release puts them in place as one undo step:
// replacing the objects, or adding them in copy mode, after snapping track onto track and aligning
// the drop against the object under the cursor. Its other methods sample a colour (eyedropper) or
// paint an object, and two variants of the Select entry slice the selected object.
//
// Moving copies belong to the tool until the drop hands them to the document.

#include "objects/tools/WZTool.h"

#include "foundation/WZVector3.h"
#include "objects/DocumentModel.h"

#include <functional>
#include <memory>
#include <vector>

class CDC;
class CDrawContext;

class WZSelectTool : public WZTool {
public:
    explicit WZSelectTool(WZToolSet& tools);
    ~WZSelectTool() override;

    int OnLButtonDown(IToolView& view, UINT flags, int x, int y) override;
    int OnLButtonUp(IToolView& view, UINT flags, int x, int y) override;
    int OnLButtonDblClk(IToolView& view, UINT flags, int x, int y) override;
    int OnAlternateAction(IToolView& view, UINT flags, int x, int y) override;
    int OnRButtonUp(IToolView&, UINT, int, int) override { return 0; }
    int OnMouseMove(IToolView& view, UINT flags, int x, int y) override;
    int Cancel(IToolView& view) override;
    void OnEscape(IToolView& view) override;
    void RepeatMouseMove(IToolView& view) override;
    int GetStatusTextId() const override;
    void Deactivate(bool clearSelection) override;
    void DropEdit() override;

    // Carries a part that is not in the document yet (one dragged in from the library) under the
    // pointer from the device point, held by its start when it is a piece of track, else by its
    // middle: it follows, snaps and is aligned as a dragged copy is, and the release inside the view
    // adds it as one undo step. A release outside the view, Escape or a cancel deletes it. The
    // plan does not scroll while it is carried. False (the part deleted) when the view cannot take it.
    bool BeginPlacing(IToolView& view, std::unique_ptr<WZObject> part, int x, int y);
    bool IsPlacing() const { return mPlacing; }

    // Drops the moving copies onto the object under the device point: moved onto it and turned to
    // run on from it (noTurn: moved only). False when nothing was there to align with.
    bool AutoAlignOnDrop(IToolView& view, bool noTurn, int x, int y);
    // Stands the dragged lumber line against the hover object (a lumber line too).
    bool AlignDroppedObject(IToolView& view, WZObject* target, int x, int y);

    // Turns the selection with an arm from its centre that follows the mouse until the release (one
    // undo step) or a cancel; axis 0 about the vertical, 1 about x, 2 about y. With Shift the arm
    // takes 15-degree steps.
    void StartRotation(IToolView& view, int axisMode, int x, int y);
    // The same turn started by a command: about the centre of the first selected object, or the
    // middle of the selection's extents when more are selected (mode 0 rotate, 1 tilt, 2 roll).
    void HandleClick(IToolView& view, int mode);
    // Ends a running turn, keeping it once the arm has moved.
    void EndFreehand(IToolView& view);
    bool IsTurning() const { return mTurning; }

    // Handle editing: a working copy of source takes its place in the document and puts its handles
    // there (revertToOriginal: a mesh copy goes back to its saved original first). False when the
    // object cannot be edited so (a handle, a group, a locked layer, or an edit is running).
    bool BeginHandleEditing(IToolView& view, WZObject* source, int x, int y, bool revertToOriginal = false);
    WZObject* EditedCopy() const { return mEditedCopy; }
    WZObject* EditSource() const { return mEditSource; }
    // The handles the edit has put into the document.
    const std::vector<WZObject*>& Handles() const { return mHandles; }
    WZObject* RegisterHandle(WZObject* handle) override;
    // Add vertex at the click point or Delete of the selected vertices on the edited copy
    // (IVertexCommands); its handles are put anew and the plan drawn again. False when no copy takes
    // the command.
    bool RunVertexCommand(int code);
    // Runs an edit on the edited copy at the click point, then the same as above; false when
    // there is no copy or the edit does not take it.
    bool RunOnEditedCopy(const std::function<bool(WZObject& copy, const WZVector3& at)>& edit);
    // The plan's last click: this tool's press, or where a right click met an object (the view
    // tells). Add vertex puts a vertex there and Slice here cuts there.
    void SetClickPoint(const WZVector3& p) { mClickPoint = p; }
    const WZVector3& ClickPoint() const { return mClickPoint; }
    // Erases the handles and takes them out of the document.
    void RemoveTemporaryObjects(const CDrawContext& ctx, CDC* dc);

    // A paint of the plan wipes the exclusive-or picture of a drag where it repaints: the picture is
    // drawn there again, so that the next move takes it off everywhere instead of leaving a ghost.
    void DrawDragFeedback(CDC* dc, const CDrawContext& ctx);

    const std::vector<WZObject*>& MovingCopies() const { return mMoving; }
    bool IsWaitingForSecondClick() const { return mSubclassFlag; }
    // More objects move than the live limit allows: an outline rectangle follows the mouse instead.
    bool UsesOutline() const { return mOutline; }
    const WZVector3* FeedbackRectangle() const { return mFeedbackRect; }

private:
    struct Press {
        bool shift = false;
        bool ctrl = false;
        bool alt = false;
    };

    int Method() const;
    bool InSliceMode() const;
    CPoint Logical(const IToolView& view, int x, int y) const;
    WZVector3 ModelOf(const IToolView& view, CPoint logical) const;
    void SwitchRouteAt(IToolView& view, int x, int y);
    void PlaceDroppedCamera(const std::vector<WZObject*>& placed);
    // Ctrl+double click: the Properties command for the object under the point, selected alone.
    void OpenPropertiesOfPick(IToolView& view, int x, int y);
    void SnapGrabPoint(const IToolView& view, WZObject* hit);
    void PickPressed(IToolView& view, WZObject* hit);
    // Selects what is linked to the object's ends, and on from there (Ctrl with "Copy parallel").
    void SelectConnected(IToolView& view, WZObject* from);
    // The drag point on the grid, kept at the grab point's offset from it.
    WZVector3 SnapDragToGrid(const WZVector3& model, bool shift) const;
    // A scroll of the view spoils the picture drawn in XOR: the plan is painted again without it.
    void ScrollWhileDragging(IToolView& view, int x, int y);

    // Hovering, the rubber band and dragging.
    void Hover(IToolView& view, CPoint logical);
    void RunRubberBand(IToolView& view);
    bool StartDrag(IToolView& view, CPoint logical);
    WZVector3 SnapToObjectUnder(IToolView& view, CPoint logical, const WZVector3& model);
    void MoveCopies(IToolView& view, const WZVector3& offset);
    void DrawMoving(IToolView& view);
    // Paints the plan again and draws the textured moving copies over it as they are.
    void DrawTexturedCopies(IToolView& view);
    // With Alt over a line, a single dragged turnout turns onto it.
    void TurnTurnoutOnto(IToolView& view, const WZObject& line, const WZVector3& cursor);
    void DrawMovingOn(CDC* dc, const CDrawContext& ctx);
    void DrawFeedbackRectangle(CDC* dc, const CDrawContext& ctx);
    // The box of a part carried in from the library, drawn with it (XOR: drawn again, it goes).
    void DrawPlacingOutline(CDC* dc, const CDrawContext& ctx);

    // The drop.
    void Drop(IToolView& view, UINT flags, int x, int y);
    bool RunsAutoAlign(bool& noTurn, UINT flags) const;
    void Commit();
    WZObject* JoinedPiece(WZObject* moved) const;

    // The colour methods.
    void ColourPress(IToolView& view, CPoint logical);
    void ShowPixel(IToolView& view, int x, int y);

    // Slicing the first selected object with the object at the press.
    void Slice(IToolView& view, CPoint logical);
    bool SliceRiser(WZObject* s, WZObject* a, WZObject* cutter, WZVector3 p);
    bool SplitAndReplace(IToolView& view, WZObject* s, WZObject* a, WZObject* cutter, const WZVector3& p);
    void SliceFails(IToolView& view, WZObject* a, bool tellNoCrossing);
    // An open polygon pressed while only meshes and open polygons are selected trims the meshes to
    // it, as one undo step; false when the selection holds anything else.
    bool TrimMeshes(IToolView& view, const WZObject& outline);

    bool SelectionCentre(WZVector3& centre) const;
    void BeginTurn(IToolView& view, int axisMode, const WZVector3& centre);
    void TurnTo(IToolView& view, const WZVector3& cursor, bool shift);
    void EndTurning(IToolView& view, bool keep);

    // Handle editing.
    static void SetHandleTexts();
    bool CanEditWithHandles(const WZObject* source) const;
    bool AskRevertToOriginal(WZObject* object);
    WZObject* EditedPartAt(IToolView& view, UINT flags, const WZVector3& model);
    void PressDuringHandleEditing(IToolView& view, UINT flags, int x, int y);
    void MoveHandles(IToolView& view, const WZVector3& cursor);
    // The copy's own handles go into the document while the edit lasts and leave it with the edit.
    void ListOwnHandles(const CDrawContext& ctx);
    void UnlistOwnHandles();
    void ShowEditedProperties(IToolView& view);
    // Ends the edit state (handles gone, selection empty) with the copy still in the document.
    void StopHandleEditing(const CDrawContext& ctx, CDC* dc);
    // Puts the source back in the copy's place and selects it.
    void DropHandleEditing(const CDrawContext& ctx, CDC* dc);

    void DropCopies();
    // The carried part is erased and deleted; nothing was added.
    void CancelPlacing(IToolView& view);
    int EndAction(IToolView& view);
    void ReleaseMouse(IToolView& view);

    Press mKeys;
    WZVector3 mPressModel;
    WZVector3 mGrab;
    // The grid point the grab point was moved to, less the grab point.
    WZVector3 mGridOffset;
    WZVector3 mLastModel;
    WZVector3 mDragVector;
    WZVector3 mFeedbackRect[4];
    CPoint mPressLogical{0, 0};
    std::vector<WZObject*> mMoving;
    // The selected objects the copies stand for, in the same order.
    std::vector<WZObject*> mSources;
    bool mDeselectOthers = false;
    bool mBlocked = false;
    bool mWasSelected = false;
    bool mOutline = false;
    bool mRectangleDrawn = false;
    bool mCopiesDrawn = false;
    bool mPicked = false;
    bool mBandPending = false;
    // The one moving copy is a new part with no source in the document.
    bool mPlacing = false;
    double mMoveReleaseTime = 0.0;
    // Turning: the sources left the document for their turned copies.
    bool mTurning = false;
    // The arm has moved: the next release keeps the turn.
    bool mTurnMoved = false;
    int mAxisMode = 0;
    double mTurnAngle = 0.0;
    WZVector3 mTurnCentre;
    std::vector<WZObject*> mTurnSources;
    std::vector<WZObject*> mTurnCopies;
    // Handle editing: the copy in the document, the object it stands for, the handles put there,
    // and the offset from the press to the picked handle.
    WZObject* mEditedCopy = nullptr;
    WZObject* mEditSource = nullptr;
    std::vector<WZObject*> mHandles;
    std::vector<WZObject*> mOwnHandles;
    WZVector3 mHandleOffset;
    WZVector3 mClickPoint;
    // Each hint of an empty document is shown once.
    mutable int mHintCounts[3] = {0, 0, 0};
};
