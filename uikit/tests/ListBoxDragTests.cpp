// Dragging a list row to a new place: what counts as a drag, where the row lands, cancelling, and
// the automatic scroll that speeds up while the cursor is held below the list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/Controls.h"
#include "uikit/controls/SECListBoxDragWnd.h"
#include "uikit/tests/ControlsTestSupport.h"

namespace {

// Remembers when the list's top row changed.
class RecordingList : public CListBox {
public:
    // One user::Now() reading for each counted scroll; the scroll test subtracts neighbours to get
    // the time between steps.
    std::vector<DWORD> scrolledAt;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The compare has to come before the base class handles the message, while GetTopIndex()
        // still gives the old row. Asking for the row that is already on top is not counted.
        if (message == LB_SETTOPINDEX && static_cast<int>(wParam) != GetTopIndex())
            scrolledAt.push_back(user::Now());
        return CListBox::WindowProc(message, wParam, lParam);
    }
};

class ListBoxDrag : public ControlsTest {
protected:
    // Row i gets the text i and the data 100 + i, so a check can tell whether the data travelled
    // with its text. LBS_NOINTEGRALHEIGHT keeps the exact height asked for, which the scroll test
    // divides by the row height.
    void Fill(int rows, int height = 200)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                CRect(10, 10, 200, 10 + height), &host, 77));
        for (int i = 0; i < rows; ++i) {
            list.AddString(CString(std::to_string(i)));
            list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
        user::PumpPending();
    }
    // The desktop point in the middle of a row, dy pixels down.
    CPoint RowPoint(int row, int dy = 0)
    {
        // The middle of a row is where the drop place changes, so a dy of 3 lands in the lower
        // half and -3 in the upper half.
        CRect rect;
        list.GetItemRect(row, &rect);
        CPoint p(rect.CenterPoint().x, rect.top + rect.Height() / 2 + dy);
        list.ClientToScreen(&p);
        return p;
    }
    // Presses on a row, then runs the steps while the tracker runs.
    BOOL Drag(SECListBoxDragWnd& tracker, int row, std::vector<InputScript::Step> steps)
    {
        const CPoint start = RowPoint(row);
        user::InjectMouseMove(start.x, start.y);
        user::InjectMouseButton(user::LeftButton, true, start.x, start.y);
        // The press is delivered before tracking starts, so the list has already selected the row.
        // TrackDrag then holds this thread until the drag ends, which is why the rest of the input
        // must come from the script.
        user::PumpPending();
        script.Start(std::move(steps));
        return tracker.TrackDrag(source, target);
    }
    // The delay counts from the previous step, not from the press. The point is captured by value
    // because the step runs later, from inside TrackDrag.
    static InputScript::Step MoveTo(DWORD after, CPoint p)
    {
        return {after, [p] { user::InjectMouseMove(p.x, p.y); }};
    }
    static InputScript::Step Release(DWORD after, CPoint p)
    {
        return {after, [p] { user::InjectMouseButton(user::LeftButton, false, p.x, p.y); }};
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            rows.push_back(text.str() + ":" + std::to_string(list.GetItemData(i)));
        }
        return rows;
    }

    RecordingList list;
    // TrackDrag fills both; -1 is no valid row, so it shows that nothing was reported.
    int source = -1;
    int target = -1;
};

}  // namespace

TEST_F(ListBoxDrag, ARowMovesWithItsDataOnlyAfterARealDrag)
{
    Fill(4);
    // The mark sits before row 3; taking out row 0 from above it moves the place up by one, so the
    // expected target is 3 - 1 = 2.
    const CPoint drop = RowPoint(2, 3);  // lower half of row 2: before row 3
    struct Case {
        const char* name;
        DWORD holdMs;
        CPoint to;
        bool moves;
    };
    // A drag needs both distance and time: one pixel for 400 ms is too near, and a far move
    // released at 100 + 150 = 250 ms is too early. The list is not refilled between cases, so the
    // one that reorders it must stay last.
    const Case cases[] = {
        {"inside the double-click box", 400, RowPoint(0, 1), false},
        {"for 250 ms", 250, drop, false},
        {"for 251 ms", 251, drop, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.SetCurSel(0);
        SECListBoxDragWnd tracker(list);
        tracker.mKeepLastRow = false;
        const BOOL moved = Drag(tracker, 0, {MoveTo(100, c.to), Release(c.holdMs - 100, c.to)});
        EXPECT_EQ(moved != FALSE, c.moves);
        if (c.moves) {
            EXPECT_EQ(source, 0);
            EXPECT_EQ(target, 2);
            EXPECT_EQ(Rows(), (std::vector<std::string>{"1:101", "2:102", "0:100", "3:103"}));
            EXPECT_EQ(list.GetCurSel(), 2);
        } else {
            EXPECT_EQ(Rows(), (std::vector<std::string>{"0:100", "1:101", "2:102", "3:103"}));
            EXPECT_EQ(list.GetCurSel(), 0) << "the selection stays as the click made it";
        }
        // The mouse capture has to be given back whether or not the row moved.
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
}

TEST_F(ListBoxDrag, DropsNextToTheSourceAndOntoThePlaceholderRow)
{
    Fill(5);
    struct Case {
        const char* name;
        int row;
        int dy;
        bool keepLastRow;
        BOOL moves;
        int newIndex;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> unchanged{"0:100", "1:101", "2:102", "3:103", "4:104"};
    // The source is row 1. The first two drops mean "before row 1", its own place, and return
    // FALSE. Its own lower half means "before row 2", so 2 - 1 = 1: the order is unchanged but it
    // counts as a move. Below row 4 the mark stays before the placeholder (4 - 1 = 3), or goes
    // after it when mKeepLastRow is off (5 - 1 = 4).
    const Case cases[] = {
        {"lower half of the row above", 0, 3, true, FALSE, -1, unchanged},
        {"upper half of its own row", 1, -3, true, FALSE, -1, unchanged},
        {"lower half of its own row", 1, 3, true, TRUE, 1, unchanged},
        {"onto the placeholder row", 4, 3, true, TRUE, 3, {"0:100", "2:102", "3:103", "1:101", "4:104"}},
        {"after the last row without one", 4, 3, false, TRUE, 4, {"0:100", "2:102", "3:103", "4:104", "1:101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reorder the rows, so each one starts from a fresh list.
        list.ResetContent();
        for (int i = 0; i < 5; ++i) {
            list.AddString(CString(std::to_string(i)));
            list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
        list.SetCurSel(1);
        SECListBoxDragWnd tracker(list);
        tracker.mKeepLastRow = c.keepLastRow;
        // Away first, so that the drag counts as started wherever it ends.
        const CPoint to = RowPoint(c.row, c.dy);
        // Reset so that a target left by an earlier case cannot pass for this one's result.
        target = -1;
        // The release comes 50 + 100 + 200 = 350 ms after the start, past the 250 ms limit.
        EXPECT_EQ(Drag(tracker, 1, {MoveTo(50, RowPoint(3)), MoveTo(100, to), Release(200, to)}), c.moves);
        EXPECT_EQ(target, c.newIndex);
        EXPECT_EQ(Rows(), c.rows);
    }
}

TEST_F(ListBoxDrag, TheLastRowIsNotDraggedWhenItIsThePlaceholder)
{
    Fill(3);
    list.SetCurSel(2);
    SECListBoxDragWnd tracker(list);
    // No press and no script here: TrackDrag must refuse before it waits for input. mKeepLastRow
    // is left at its default, which protects row 2 of 3.
    EXPECT_FALSE(tracker.TrackDrag(source, target));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    list.SetCurSel(-1);
    EXPECT_FALSE(tracker.TrackDrag(source, target)) << "no selection";
}

TEST_F(ListBoxDrag, EscapeCancelsErasesTheLineAndReachesNoWindow)
{
    Fill(4);
    list.SetCurSel(0);
    list.SetFocus();
    user::PumpPending();
    std::vector<COLORREF> before;
    // A column of pixels crosses the horizontal insertion line wherever it is drawn. It is read
    // after the selection and focus are painted, so a later difference comes from the drag.
    for (int y = 0; y < 100; ++y)
        before.push_back(user::GetWindowPixel(list.m_hWnd, 50, y));
    SECListBoxDragWnd tracker(list);
    std::vector<COLORREF> during;
    const CPoint to = RowPoint(2, 3);
    // Without Escape at 400 ms, the release at 450 ms would be a good drop on another row.
    EXPECT_FALSE(Drag(tracker, 0,
                      {MoveTo(100, to),
                       {300,
                        [&] {
                            for (int y = 0; y < 100; ++y)
                                during.push_back(user::GetWindowPixel(list.m_hWnd, 50, y));
                            user::InjectKey(VK_ESCAPE, true);
                        }},
                       Release(50, to)}));
    EXPECT_TRUE(tracker.mCancelled);
    EXPECT_NE(during, before) << "the insertion line was shown";
    std::vector<COLORREF> after;
    for (int y = 0; y < 100; ++y)
        after.push_back(user::GetWindowPixel(list.m_hWnd, 50, y));
    EXPECT_EQ(after, before);
    EXPECT_EQ(list.GetCurSel(), 0);
    MSG msg;
    // The list has the focus, so a key message left in the queue would be seen here; PM_NOREMOVE
    // looks without taking it out.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) << "the key was swallowed";
    user::InjectKey(VK_ESCAPE, false);
    user::PumpPending();
}

TEST_F(ListBoxDrag, HoldingBelowTheListScrollsFasterUntilTheLastRowShows)
{
    Fill(30, 100);
    list.SetCurSel(0);
    // Whole rows that fit. With 16-pixel rows it is 6, so the top row goes from 0 to 24 in 24
    // steps, which take about 1.7 of the three seconds.
    const int perPage = 100 / list.GetItemHeight(0);
    CRect client;
    list.GetClientRect(&client);
    list.ClientToScreen(&client);
    const CPoint below(client.CenterPoint().x, client.bottom + 20);
    SECListBoxDragWnd tracker(list);
    tracker.mKeepLastRow = false;
    // The cursor leaves the list after 300 ms and is held below it for three seconds.
    ASSERT_TRUE(Drag(tracker, 0, {MoveTo(300, below), Release(3000, below)}));
    const std::vector<DWORD>& at = list.scrolledAt;
    ASSERT_EQ(static_cast<int>(at.size()), 30 - perPage) << "one row a step until the last row is visible";
    // The first step at once, then 250, 200, 150, 100 and 50 ms apart (a step runs once its delay has passed).
    const std::vector<DWORD> gaps{251, 201, 151, 101, 51, 51, 51};
    // Reads up to at[7]; the count checked above makes sure that the entry exists.
    for (size_t i = 0; i < gaps.size(); ++i)
        EXPECT_EQ(at[i + 1] - at[i], gaps[i]) << "step " << i + 1;
    EXPECT_EQ(tracker.mScrollDelay, 50u);
    EXPECT_EQ(list.GetTopIndex(), 30 - perPage);
    // The last step aimed at the row that was last fully visible before it (28); the row taken out
    // from above moves that place up by one.
    EXPECT_EQ(target, 27);
}

TEST(ListBoxDragDelays, ScrollDelaysNeedRoomForOneStep)
{
    CListBox unused;
    SECListBoxDragWnd tracker(unused);
    // The first delay must be at least the sum of the other two: 40 < 60 and 90 < 100 are refused,
    // 100 = 50 + 50 is accepted. The list has no window, as none is needed for this.
    EXPECT_FALSE(tracker.SetScrollDelays(40, 50, 10));
    EXPECT_FALSE(tracker.SetScrollDelays(90, 50, 50));
    EXPECT_TRUE(tracker.SetScrollDelays(100, 50, 50));
    EXPECT_EQ(tracker.mInitialScrollDelay, 100u);
}
