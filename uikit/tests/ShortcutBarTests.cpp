// The shortcut bar and its entries: stacking and sizes, opening by click or press, removing and
// disabling entries, sliding, colours, and how an entry draws its button.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/SysColors.h"
#include "platform/mfc/DC.h"
#include "uikit/controls/SECShortcutBar.h"
#include "uikit/controls/TipOfDayResources.h"
#include "uikit/tests/ControlsTestSupport.h"

namespace {

// Counts the calls that open an entry, whether they come from a test or from the bar's own click
// handling, and can veto new entries through OnAddBar.
class CountingBar : public SECShortcutBar {
public:
    int selects = 0;
    bool refuse = false;
    BOOL OnAddBar(SECBar*) override { return !refuse; }
    void SelectBar(int index) override
    {
        // The count goes up before the base class does the actual opening, so calls that change
        // nothing are counted too.
        ++selects;
        SECShortcutBar::SelectBar(index);
    }
};

// Holds the bar and the pane windows given to it. The bar gets plain pointers, so the vector keeps
// the pane objects alive even after their entry has been removed.
class ShortcutBar : public ControlsTest {
protected:
    void Make(DWORD style, int entries = 3)
    {
        ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | style, 1));
        // The size of 200 by 300 is what the expected rectangles in the tests are worked out from.
        bar.MoveWindow(0, 0, 200, 300);
        for (int i = 0; i < entries; ++i)
            Add("Entry " + std::to_string(i));
        user::PumpPending();
    }
    SECBar* Add(const std::string& label)
    {
        auto pane = std::make_unique<CWnd>();
        // The pane starts hidden and without a size; placing and showing it is left to the bar
        // when the entry opens.
        EXPECT_TRUE(pane->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 0, 0), &bar, 0));
        SECBar* entry = bar.AddBar(pane.get(), CString(label));
        panes.push_back(std::move(pane));
        return entry;
    }
    // Button rectangles are in the bar's client coordinates, while injected mouse input needs
    // screen coordinates.
    CPoint ButtonPoint(int index)
    {
        CPoint p = bar.GetBar(index)->GetButtonRect().CenterPoint();
        bar.ClientToScreen(&p);
        return p;
    }
    void Click(int index)
    {
        // The point is worked out anew for each click, because the buttons move when another entry
        // opens.
        const CPoint p = ButtonPoint(index);
        user::Click(p.x, p.y);
        user::PumpPending();
    }
    bool PaneShown(int index) { return bar.GetBarWnd(index) != nullptr && bar.GetBarWnd(index)->IsWindowVisible(); }

    CountingBar bar;
    std::vector<std::unique_ptr<CWnd>> panes;
};

}  // namespace

TEST_F(ShortcutBar, TheOpenPaneFillsWhatTheButtonsLeaveBetweenThem)
{
    Make(BAR_VERTICAL);
    // The button thickness depends on the font, so the layout is expressed in multiples of it
    // instead of in fixed pixels.
    const int button = bar.GetBar(0)->GetButtonSize();
    EXPECT_GT(button, 5);
    EXPECT_EQ(bar.GetButtonsTotal(), 3 * button);
    bar.SelectBar(1);
    EXPECT_EQ(bar.GetBar(0)->GetButtonRect(), CRect(0, 0, 200, button));
    EXPECT_EQ(bar.GetBar(1)->GetButtonRect(), CRect(0, button, 200, 2 * button));
    // With entry 1 open, buttons 0 and 1 are stacked at the top and button 2 sits at the bottom.
    // The pane gets the space between them, 300 less three buttons.
    EXPECT_EQ(bar.GetBar(1)->GetPaneRect(), CRect(0, 2 * button, 200, 300 - button));
    EXPECT_EQ(bar.GetBar(2)->GetButtonRect(), CRect(0, 300 - button, 200, 300));
    CRect pane;
    bar.GetBarWnd(1)->GetWindowRect(&pane);
    // The window reports its place on the screen; it is converted so that it can be compared with
    // the pane rectangle.
    bar.ScreenToClient(&pane);
    EXPECT_EQ(pane, bar.GetBar(1)->GetPaneRect());
    EXPECT_TRUE(PaneShown(1));
    EXPECT_FALSE(PaneShown(0));
    EXPECT_EQ(CWnd::GetFocus(), bar.GetBarWnd(1));

    // The same layout is turned by 90 degrees: the thickness now counts along the width of 200 and
    // every button is 300 high.
    bar.SetOrientation(BAR_HORIZONTAL);
    EXPECT_EQ(bar.GetBar(2)->GetButtonRect(), CRect(200 - button, 0, 200, 300)) << "side by side";
    EXPECT_EQ(bar.GetBar(1)->GetPaneRect(), CRect(2 * button, 0, 200 - button, 300));
}

TEST_F(ShortcutBar, AClickOpensAnotherEntryAndAHeldPressOpensOnReleaseOnItsButton)
{
    Make(BAR_VERTICAL);
    Click(2);
    EXPECT_EQ(bar.GetActiveIndex(), 2);
    const int selects = bar.selects;
    Click(2);
    EXPECT_EQ(bar.selects, selects) << "the open entry is not opened again";

    // The second argument adds styles. From here on a press only marks the button, and the release
    // decides whether the entry opens.
    bar.ModifyBarStyle(0, BAR_TRACK_PRESS);
    const CPoint first = ButtonPoint(0);
    user::InjectMouseButton(user::LeftButton, true, first.x, first.y);
    user::PumpPending();
    EXPECT_EQ(bar.GetBar(0)->GetState() & SECBar::kPressed, SECBar::kPressed);
    // The release lands halfway down the bar, away from the first button, so the press is dropped.
    user::InjectMouseButton(user::LeftButton, false, first.x, 150);
    user::PumpPending();
    EXPECT_EQ(bar.GetActiveIndex(), 2) << "released off the button";
    EXPECT_EQ(bar.GetBar(0)->GetState() & SECBar::kPressed, 0u);

    user::InjectMouseButton(user::LeftButton, true, first.x, first.y);
    user::PumpPending();
    // The key message is addressed to the host, not to the bar. The bar must still take it,
    // because it is tracking a press.
    MSG escape{host.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(bar.PreTranslateMessage(&escape));
    // The release now falls on the right button, yet opens nothing, since Escape has already ended
    // the press and given up the mouse capture.
    user::InjectMouseButton(user::LeftButton, false, first.x, first.y);
    user::PumpPending();
    EXPECT_EQ(bar.GetActiveIndex(), 2) << "Escape during the press";
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    Click(0);
    EXPECT_EQ(bar.GetActiveIndex(), 0);
}

TEST_F(ShortcutBar, RemovingAndDisablingEntriesOpenTheRightNeighbour)
{
    struct Case {
        const char* name;
        int open;
        int removed;
        int opensAfter;
        std::string label;
    };
    // Without a following entry the one before opens: removing 3 of 0..3 opens 2. Removing an
    // entry in front only shifts the index, 2 to 1, with the same label. For a middle entry the
    // next one moves into its index. If nothing was open (-1), nothing opens.
    const Case cases[] = {
        {"the open last entry", 3, 3, 2, "Entry 2"},
        {"an entry before the open one", 2, 0, 1, "Entry 2"},
        {"the open middle entry", 1, 1, 1, "Entry 2"},
        {"the only entry left open", -1, 0, -1, ""},
    };
    Make(BAR_VERTICAL, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty bar, so indexes and labels match again for the four new
        // entries.
        while (bar.GetBarCount() > 0)
            bar.RemoveBar(0);
        for (int i = 0; i < 4; ++i)
            Add("Entry " + std::to_string(i));
        bar.SelectBar(c.open);
        EXPECT_TRUE(bar.RemoveBar(c.removed));
        EXPECT_EQ(bar.GetActiveIndex(), c.opensAfter);
        if (c.opensAfter >= 0) {
            EXPECT_STREQ(bar.GetActiveBar()->GetLabel(), CString(c.label));
            EXPECT_TRUE(PaneShown(c.opensAfter));
        }
    }
    EXPECT_FALSE(bar.RemoveBar(7));

    // Disabling opens the next enabled entry after it, or the nearest before it.
    bar.SelectBar(0);
    // The last case left three entries, at 0 to 2. Disabling 1 opens 2; disabling 2 finds nothing
    // after it and goes back to 0; disabling 0 leaves nothing to open.
    EXPECT_TRUE(bar.DisableBar(1));
    EXPECT_EQ(bar.GetActiveIndex(), 2) << "even though another entry was open";
    EXPECT_EQ(bar.GetBar(1)->GetTextColor(), GetSysColor(COLOR_GRAYTEXT));
    EXPECT_TRUE(bar.DisableBar(2));
    EXPECT_EQ(bar.GetActiveIndex(), 0);
    EXPECT_TRUE(bar.DisableBar(0));
    EXPECT_EQ(bar.GetActiveIndex(), -1) << "none enabled is left";
    Click(1);
    EXPECT_EQ(bar.GetActiveIndex(), -1) << "a disabled entry does not open";
    EXPECT_TRUE(bar.EnableBar(1));
    // Enabling gives the entry the bar's text colour again in place of the grey one.
    EXPECT_EQ(bar.GetBar(1)->GetTextColor(), bar.GetBarTextColor());
}

TEST_F(ShortcutBar, SlidingOpensTheFirstEntryAtOnceAndEndsWithOnePaneOpen)
{
    Make(BAR_VERTICAL | BAR_ANIMATE | BAR_FRAME_ACTIVE);
    bar.SelectBar(0);
    // The first entry has no open pane to slide against, so it has its full size as soon as
    // SelectBar returns.
    EXPECT_EQ(bar.GetBar(0)->GetPaneSize(), 300 - bar.GetButtonsTotal());
    EXPECT_EQ(bar.GetBar(0)->GetState() & SECBar::kFramed, SECBar::kFramed);
    bar.SelectBar(2);
    // The sizes are checked straight after the call without handling messages, so the slide must
    // be finished before SelectBar returns.
    EXPECT_EQ(bar.GetBar(0)->GetPaneSize(), 0);
    EXPECT_EQ(bar.GetBar(2)->GetPaneSize(), 300 - bar.GetButtonsTotal());
    EXPECT_FALSE(PaneShown(0));
    EXPECT_TRUE(PaneShown(2));
    EXPECT_EQ(bar.GetBar(0)->GetState() & SECBar::kFramed, 0u);
    EXPECT_EQ(bar.GetBar(2)->GetState() & SECBar::kFramed, SECBar::kFramed);
    // The first argument removes styles. The frame has to go from the open entry at once, not at
    // the next selection.
    bar.ModifyBarStyle(BAR_FRAME_ACTIVE, 0);
    EXPECT_EQ(bar.GetBar(2)->GetState() & SECBar::kFramed, 0u);
}

TEST_F(ShortcutBar, ColoursBackgroundAndPanesTheBarMakesItself)
{
    Make(BAR_VERTICAL, 1);
    user::PumpPending();
    EXPECT_EQ(user::GetWindowPixel(bar.m_hWnd, 100, 200), GetSysColor(COLOR_WINDOW)) << "no entry open: background";

    // The colours are set before the entries are made: AddBar passes them on to its new entry,
    // InsertBar does not.
    bar.SetBarTextColor(RGB(0, 0, 255));
    bar.SetBarBackColor(RGB(255, 255, 0));
    SECBar* added = Add("Added");
    // The cast picks the overload that takes a window; the entry is made without a pane.
    SECBar* inserted = bar.InsertBar(0, static_cast<CWnd*>(nullptr), "Inserted");
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(added->GetTextColor(), RGB(0, 0, 255));
    EXPECT_EQ(inserted->GetTextColor(), GetSysColor(COLOR_MENUTEXT)) << "an inserted entry keeps its defaults";
    EXPECT_EQ(inserted->GetBackColor(), GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(inserted->HasBackBrush());
    // The order is now Inserted, Entry 0, Added. Opening the middle one pushes the button of Added
    // to the bottom of the bar.
    bar.SelectBar(1);
    bar.UpdateWindow();
    const CPoint inAdded = added->GetButtonRect().CenterPoint();
    // Two pixels from the left edge lies beside the label, so the background is read and not a
    // letter.
    EXPECT_EQ(user::GetWindowPixel(bar.m_hWnd, added->GetButtonRect().left + 2, inAdded.y), RGB(255, 255, 0))
        << "the background colour fills the button after the face";

    SECBar* made = bar.AddBar(RUNTIME_CLASS(CWnd), "Made");
    ASSERT_NE(made, nullptr);
    // Three entries existed before this one, and its pane gets the first pane id plus 3.
    EXPECT_EQ(made->GetClientWnd()->GetDlgCtrlID(), static_cast<int>(SECShortcutBar::kFirstPaneId) + 3);
    EXPECT_NE(made->GetOwnedClient(), nullptr);
    EXPECT_TRUE(bar.RemoveBar(bar.GetBarCount() - 1)) << "the pane object goes with its entry";
    // From here on OnAddBar says no. AddBar must return null and leave the number of entries as it
    // was.
    bar.refuse = true;
    const int count = bar.GetBarCount();
    EXPECT_EQ(bar.AddBar(RUNTIME_CLASS(CWnd), "Refused"), nullptr) << "its pane goes too";
    EXPECT_EQ(bar.GetBarCount(), count);
    bar.refuse = false;
    EXPECT_TRUE(bar.RenameBar(0, "Renamed"));
    EXPECT_STREQ(bar.GetBar(0)->GetLabel(), "Renamed");
}

TEST_F(ShortcutBar, AnEntryMeasuresItsLabelAndShrinksATallIcon)
{
    // SetIcon below looks the icon up by its id, so the resources have to be loaded first.
    uikit::LoadTipOfDayResources();
    CClientDC dc(&host);
    SECBar entry;
    entry.SetLabel("Label");
    const CSize text = dc.GetTextExtent("Label", 5);
    // The flag chooses the direction. TRUE lays the label along the width with 5 pixels added each
    // way; FALSE swaps width and height.
    entry.CalcSize(dc, TRUE);
    EXPECT_EQ(entry.GetButtonRect(), CRect(0, 0, text.cx + 5, text.cy + 5));
    EXPECT_EQ(entry.GetButtonSize(), text.cy + 5);
    entry.CalcSize(dc, FALSE);
    EXPECT_EQ(entry.GetButtonRect(), CRect(0, 0, text.cy + 5, text.cx + 5));
    EXPECT_EQ(entry.GetButtonSize(), text.cy + 5) << "the thickness is the text height either way";

    // The button rectangle comes before SetIcon, because the icon size is chosen by the button
    // height at that moment: 20 is too low for 32 pixels and gives 16, while 40 leaves it at 32.
    // That is why the icon is set again below.
    entry.SetButtonRect(CRect(0, 0, 100, 20));
    ASSERT_TRUE(entry.SetIcon(uikit::kTipOfDayIcon, 32, 32));
    EXPECT_EQ(entry.GetIconSize(), CSize(16, 16)) << "a 32-pixel icon on a lower button";
    entry.SetButtonRect(CRect(0, 0, 100, 40));
    ASSERT_TRUE(entry.SetIcon(uikit::kTipOfDayIcon, 32, 32));
    EXPECT_EQ(entry.GetIconSize(), CSize(32, 32));

    // As long as no background colour is set, CreateBrushes makes no brush for it; setting a
    // colour is enough to get one.
    entry.CreateBrushes();
    EXPECT_FALSE(entry.HasBackBrush());
    entry.SetBackColor(RGB(1, 2, 3));
    EXPECT_TRUE(entry.HasBackBrush());

    SECBar copy(entry);
    EXPECT_STREQ(copy.GetLabel(), "Label");
    EXPECT_EQ(copy.GetBackColor(), RGB(1, 2, 3));
    EXPECT_EQ(copy.GetButtonSize(), 0) << "sizes are not copied";
}

TEST(ShortcutBarEntry, TheIconIsDrawnBesideTheLabelShrunkWhenTallerAndMovedWhenPressed)
{
    // A solid red 32 by 32 icon; the entry draws into a white picture and the red box is found.
    HICON icon = MakeSquareIcon(32, RGB(255, 0, 0));
    ASSERT_NE(icon, nullptr);

    struct Case {
        int buttonHeight;
        UINT state;
        CRect box;
    };
    // The left margin is 4. In a button of 40 the top is (40 - 32) / 2 = 4, and a pressed button
    // moves the icon by one pixel both ways. In a button of 20 the icon shrinks to 20 - 2 * 2 = 16
    // and starts at 2.
    const Case cases[] = {
        {40, 0, CRect(4, 4, 36, 36)},
        {40, SECBar::kPressed, CRect(5, 5, 37, 37)},
        {20, 0, CRect(4, 2, 20, 18)},  // shrunk to the button with a 2-pixel margin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonHeight + c.state);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap picture;
        picture.CreateBitmap(100, 50, 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&picture);
        dc.FillSolidRect(0, 0, 100, 50, RGB(255, 255, 255));
        SECBar entry;
        entry.SetIcon(icon);
        EXPECT_EQ(entry.GetIconSize(), CSize(32, 32)) << "twice the hot spot";
        // The rectangle is set after the icon here, so the shrinking in the last case has to
        // happen in DrawIcon itself.
        entry.SetButtonRect(CRect(0, 0, 100, c.buttonHeight));
        entry.DrawIcon(dc, (c.state & SECBar::kPressed) != 0, FALSE);
        // The box starts empty, and a union with an empty rectangle gives the other one, so the
        // first red pixel becomes the box. Right and bottom lie one past the pixel.
        CRect box;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                if (dc.GetPixel(x, y) == RGB(255, 0, 0))
                    box.UnionRect(box, CRect(x, y, x + 1, y + 1));
        EXPECT_EQ(box, c.box);
        // The picture is destroyed before the context and must not be selected in it by then.
        dc.SelectObject(old);
    }
    ::DestroyIcon(icon);
}
