/*
 * Lets the user drag the selected row of a list box to another position. TrackDrag runs the whole
 * gesture before it returns: Begin creates an invisible window that captures the mouse, RunLoop
 * pumps messages until release or cancellation, End removes the window and the insertion line, and
 * MoveRow changes the list. Mouse moves keep the target index and the line up to date, and the
 * loop scrolls the list while the pointer is beyond its top or bottom edge.
 */
#include "uikit/controls/SECListBoxDragWnd.h"

#include <algorithm>

#include "platform/gdi/SysColors.h"
#include "platform/mfc/DC.h"
#include "platform/user/Desktop.h"
#include "uikit/controls/TrackingLoop.h"

IMPLEMENT_DYNAMIC(SECListBoxDragWnd, CWnd)

BEGIN_MESSAGE_MAP(SECListBoxDragWnd, CWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

constexpr char kClassName[] = "SECListBoxDragWnd";
constexpr UINT_PTR kScrollTimer = 1;

bool IsKeyMessage(UINT message) { return message == WM_KEYDOWN || message == WM_KEYUP; }

}  // namespace

BOOL SECListBoxDragWnd::SetScrollDelays(DWORD initialDelay, DWORD minimumDelay, DWORD step)
{
    // The first test keeps the unsigned subtraction from wrapping. Delays of 500, 100 and 150
    // pass; 200, 100 and 150 are refused, as one step would go below the minimum.
    if (initialDelay < minimumDelay || initialDelay - minimumDelay < step)
        return FALSE;
    mInitialScrollDelay = initialDelay;
    mMinScrollDelay = minimumDelay;
    mScrollDelayStep = step;
    return TRUE;
}

// From the press to the input being handled, by their own times: a busy program reads a drag late.
DWORD SECListBoxDragWnd::ElapsedTime() const
{
    // Once tracking ends, the release time counts. A cancelled drag has no release, so the end
    // still equals the start and the result is 0.
    return (mTracking ? ::GetMessageTime() : mEndTime) - mStartTime;
}

BOOL SECListBoxDragWnd::TrackDrag(int& sourceIndex, int& newIndex)
{
    if (!Begin())
        return FALSE;
    RunLoop();
    End();
    // The move comes after End, so the line is erased while the rows are still where they were
    // when it was drawn. Both output indices stay untouched when nothing moves.
    if (!MoveRow(newIndex))
        return FALSE;
    sourceIndex = mSourceIndex;
    return TRUE;
}

bool SECListBoxDragWnd::Begin()
{
    mSourceIndex = mListBox.GetCurSel();
    // A negative index means no selection. With mKeepLastRow set, the last row is a fixed
    // placeholder and cannot be dragged.
    if (mSourceIndex < 0 || (mKeepLastRow && mSourceIndex == mListBox.GetCount() - 1))
        return false;
    WNDCLASS wc{};
    if (!::GetClassInfo(nullptr, kClassName, &wc)) {
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kClassName;
        if (!::RegisterClass(&wc))
            AfxThrowResourceException();
    }
    if (!CreateEx(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr))
        return false;
    mLineY = -1;
    mTargetIndex = kNoTarget;
    mCancelled = false;
    mTracking = true;
    SetCapture();
    mStarted = false;
    ::GetCursorPos(&mStartPoint);
    // Mouse messages arrive in this window's client coordinates, so the start point is converted
    // to match them in OnMouseMove.
    ScreenToClient(&mStartPoint);
    mStartTime = mEndTime = ::GetMessageTime();
    return true;
}

void SECListBoxDragWnd::RunLoop()
{
    while (!mCancelled && mTracking) {
        WaitForNextStep();
        MSG msg;
        if (uikit::TakeNextMessage(msg)) {
            if (msg.message == WM_QUIT) {
                mCancelled = true;
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // Keys are swallowed during the drag, so they cannot change the list's selection;
            // Escape alone has an effect.
            if (IsKeyMessage(msg.message)) {
                if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                    mCancelled = true;
            } else {
                uikit::DispatchThroughThread(msg);
            }
        }
        // Another window took the mouse: the drag cannot go on.
        if (mTracking && ::GetCapture() != m_hWnd)
            mCancelled = true;
        if (mScrollDirection != 0)
            ScrollStep();
    }
}

void SECListBoxDragWnd::WaitForNextStep()
{
    // While the list scrolls, a timer wakes the wait when the next step is due.
    if (mScrollDirection == 0) {
        KillTimer(kScrollTimer);
        return;
    }
    const DWORD since = user::Now() - mLastScrollTime;
    // ScrollStep needs strictly more than the delay to have passed, hence the extra millisecond:
    // with a delay of 100 and 40 elapsed, the timer is set to 61 and fires at 101.
    const DWORD wait = since > mScrollDelay ? 1 : mScrollDelay - since + 1;
    SetTimer(kScrollTimer, wait, nullptr);
}

void SECListBoxDragWnd::End()
{
    SetLine(-1);
    // A capture that another window has taken meanwhile is left alone.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    mTracking = false;
    KillTimer(kScrollTimer);
    DestroyWindow();
}

bool SECListBoxDragWnd::MoveRow(int& newIndex)
{
    // A press without enough movement or time counts as a click, and dropping a row on itself
    // changes nothing.
    if (!mStarted || ElapsedTime() <= mMinDragTime || mCancelled || mTargetIndex == mSourceIndex ||
        mTargetIndex == kNoTarget)
        return false;
    mListBox.SetRedraw(FALSE);
    const int top = mListBox.GetTopIndex();
    CString text;
    mListBox.GetText(mSourceIndex, text);
    const DWORD_PTR data = mListBox.GetItemData(mSourceIndex);
    mListBox.DeleteString(static_cast<UINT>(mSourceIndex));
    int target = mTargetIndex;
    // Deleting the source shifts later rows up by one: moving row 1 before row 4 means inserting
    // at 3 once row 1 is gone.
    if (target != kTargetEnd && mSourceIndex < target)
        --target;
    if (mKeepLastRow && target == kTargetEnd)
        target = mListBox.GetCount() - 1;
    newIndex = mListBox.InsertString(target, text);
    mListBox.SetItemData(newIndex, data);
    mListBox.SetCurSel(newIndex);
    // Selecting the row can scroll the list, so the earlier scroll position is put back before
    // redrawing resumes.
    mListBox.SetTopIndex(top);
    mListBox.SetRedraw(TRUE);
    mListBox.Invalidate();
    return true;
}

void SECListBoxDragWnd::OnMouseMove(UINT, CPoint point)
{
    if (!mStarted) {
        const long dx = point.x - mStartPoint.x;
        const long dy = point.y - mStartPoint.y;
        const long cx = GetSystemMetrics(SM_CXDOUBLECLK);
        const long cy = GetSystemMetrics(SM_CYDOUBLECLK);
        // Compares squared distances against the diagonal of the double-click area. If that is 4
        // by 4, the limit is 32: a move of (4, 4) is not enough, (5, 3) is. Once started, the drag
        // stays started even if the pointer returns.
        mStarted = dx * dx + dy * dy > cx * cx + cy * cy;
    }
    CPoint inList = point;
    ClientToScreen(&inList);
    mListBox.ScreenToClient(&inList);
    TrackTarget(inList);
    if (mStarted && ElapsedTime() > mMinDragTime)
        TrackScrollDirection();
}

void SECListBoxDragWnd::OnLButtonUp(UINT, CPoint)
{
    mEndTime = ::GetMessageTime();
    mTracking = false;
}

void SECListBoxDragWnd::TrackTarget(CPoint listPoint)
{
    const int count = mListBox.GetCount();
    BOOL outside = TRUE;
    int row = static_cast<int>(mListBox.ItemFromPoint(listPoint, outside));
    // Outside the rows the last target and its line remain in force.
    if (outside || count == 0)
        return;
    // The placeholder row takes no drop: the point counts as lying on the row above it.
    if (mKeepLastRow && row == count - 1 && row > 0)
        --row;
    CRect rect;
    mListBox.GetItemRect(row, &rect);
    // For a row from 20 to 40, y = 29 targets the row itself and y = 30 the next one. The lower
    // half of the final row gives kTargetEnd instead of an index.
    if (listPoint.y < rect.top + rect.Height() / 2) {
        mTargetIndex = row;
        SetLineAt(rect.top);
        return;
    }
    mTargetIndex = row + 1 == count ? kTargetEnd : row + 1;
    SetLineAt(rect.bottom);
}

void SECListBoxDragWnd::TrackScrollDirection()
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect client;
    mListBox.GetClientRect(&client);
    mListBox.ClientToScreen(&client);
    int direction = 0;
    if (cursor.x < client.left)
        direction |= kLeft;
    if (cursor.y < client.top)
        direction |= kAbove;
    if (cursor.x >= client.right)
        direction |= kRight;
    if (cursor.y >= client.bottom)
        direction |= kBelow;
    // The delay restarts only when the pointer leaves the list; going from one edge to another
    // keeps the speed reached so far.
    if (mScrollDirection == 0 && direction != 0)
        mScrollDelay = mInitialScrollDelay;
    mScrollDirection = direction;
}

void SECListBoxDragWnd::ScrollStep()
{
    const DWORD now = user::Now();
    if (now - mLastScrollTime <= mScrollDelay)
        return;
    if (mScrollDirection & kAbove)
        ScrollOneRow(true);
    else if (mScrollDirection & kBelow)
        ScrollOneRow(false);
    mLastScrollTime = now;
    // Scrolling speeds up with each step but stops at the minimum: with a minimum of 100 and a
    // step of 150, 500 goes to 350, 200 and then 100.
    mScrollDelay = mScrollDelay >= mMinScrollDelay + mScrollDelayStep ? mScrollDelay - mScrollDelayStep
                                                                        : mMinScrollDelay;
}

int SECListBoxDragWnd::LastFullyVisibleRow() const
{
    CRect client;
    mListBox.GetClientRect(&client);
    int last = -1;
    for (int row = mListBox.GetTopIndex(); row < mListBox.GetCount(); ++row) {
        CRect rect;
        mListBox.GetItemRect(row, &rect);
        if (rect.bottom > client.bottom)
            break;
        last = row;
    }
    // Stays -1 when even the top row is cut off at the bottom.
    return last;
}

bool SECListBoxDragWnd::ScrollOneRow(bool up)
{
    const int count = mListBox.GetCount();
    const int top = mListBox.GetTopIndex();
    const int lastVisible = LastFullyVisibleRow();
    if (up ? top <= 0 : lastVisible >= count - 1)
        return false;
    // The line must be erased before the rows move, since its inverted pixels would scroll along
    // and a second drawing would no longer cancel them.
    SetLine(-1);
    mListBox.SetTopIndex(up ? top - 1 : top + 1);
    // Paints the scrolled rows at once, so that the new line is drawn over finished content and
    // not wiped by a later repaint.
    mListBox.UpdateWindow();
    CRect rect;
    if (up) {
        mTargetIndex = top - 1;
        mListBox.GetItemRect(mTargetIndex, &rect);
        SetLineAt(rect.top);
    } else {
        mTargetIndex = lastVisible >= 0 ? lastVisible : count - 2;
        mListBox.GetItemRect(mTargetIndex, &rect);
        SetLineAt(rect.bottom);
    }
    return true;
}

void SECListBoxDragWnd::SetLineAt(int edge)
{
    // One pixel below the edge: the lower half of a row and the upper half of the next agree.
    SetLine(edge + 1);
}

void SECListBoxDragWnd::SetLine(int y)
{
    // Skipping an unchanged position matters, and not just for speed: each visible line must be
    // drawn once and erased once. A negative y means no line.
    if (y == mLineY)
        return;
    if (mLineY >= 0)
        DrawLine(mLineY);
    mLineY = y;
    if (mLineY >= 0)
        DrawLine(mLineY);
}

void SECListBoxDragWnd::DrawLine(int y)
{
    // Not-xor: drawing the line again at the same place erases it.
    CClientDC dc(&mListBox);
    CRect client;
    mListBox.GetClientRect(&client);
    CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
    CPen* old = dc.SelectObject(&pen);
    const int mode = dc.SetROP2(R2_NOTXORPEN);
    dc.MoveTo(client.left + 2, y);
    dc.LineTo(client.right + 1, y);
    dc.SetROP2(mode);
    dc.SelectObject(old);
}
