#pragma once
// Moves one row of a list box to another place by dragging it: an insertion line between rows
// follows the mouse, the list scrolls while the cursor is held above or below it, and the row moves
// on release with its item data.

#include "platform/mfc/Controls.h"

class SECListBoxDragWnd : public CWnd {
    DECLARE_DYNAMIC(SECListBoxDragWnd)
public:
    // Where the cursor lies outside the list.
    enum : int { kLeft = 1, kAbove = 2, kRight = 4, kBelow = 8 };
    // Target values besides a row: the end of the list, and none.
    static constexpr int kTargetEnd = -1;
    static constexpr int kNoTarget = -2;

    explicit SECListBoxDragWnd(CListBox& listBox) : mListBox(listBox) {}

    // Runs the drag from the current selection; true when a row moved (source and new index given).
    BOOL TrackDrag(int& sourceIndex, int& newIndex);
    // False (nothing changed) when initial is below minimum or above it by less than step.
    BOOL SetScrollDelays(DWORD initialDelay, DWORD minimumDelay, DWORD step);
    // Milliseconds the drag has lasted (so far, or in all once it ended).
    DWORD ElapsedTime() const;

    bool mTracking = false;
    bool mCancelled = false;
    bool mStarted = false;
    bool mKeepLastRow = true;
    DWORD mLastScrollTime = 0;
    DWORD mInitialScrollDelay = 300;
    DWORD mScrollDelay = 0;
    DWORD mMinScrollDelay = 50;
    DWORD mScrollDelayStep = 50;
    DWORD mStartTime = 0;
    DWORD mEndTime = 0;
    DWORD mMinDragTime = 250;
    int mScrollDirection = 0;
    int mLineY = -1;
    int mSourceIndex = -1;
    int mTargetIndex = kNoTarget;
    CPoint mStartPoint;
    CListBox& mListBox;

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    bool Begin();
    void RunLoop();
    void WaitForNextStep();
    void End();
    bool MoveRow(int& newIndex);
    void TrackTarget(CPoint listPoint);
    void TrackScrollDirection();
    void ScrollStep();
    bool ScrollOneRow(bool up);
    int LastFullyVisibleRow() const;
    void SetLineAt(int edge);
    void SetLine(int y);
    void DrawLine(int y);
};
