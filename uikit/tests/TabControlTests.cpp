// The tab control: notifications, deletion and insertion rules, keys, layout, label fitting, tooltips,
// dragging and what it paints.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/DC.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "uikit/controls/SEC3DTabControl.h"
#include "uikit/controls/XPColors.h"

namespace {

constexpr UINT kTabControlId = 77;

// A parent that keeps the tab notifications it gets.
class TabNoteRecorder : public CWnd {
public:
    struct Note {
        UINT message;
        WPARAM wParam;
        TabSelectInfo info;
    };
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message < WM_SECTAB_SELECT || message > WM_SECTAB_ACTIVECLICK)
            return CWnd::WindowProc(message, wParam, lParam);
        Note note{message, wParam, {}};
        if (message == WM_SECTAB_SELECT && lParam)
            note.info = *reinterpret_cast<TabSelectInfo*>(lParam);
        notes.push_back(note);
        return 0;
    }
    std::vector<Note> notes;
};

void* Client(int i) { return reinterpret_cast<void*>(static_cast<INT_PTR>(0x100 + i)); }
INT_PTR ClientValue(int i) { return 0x100 + i; }

class TabControlTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    }
    void TearDown() override
    {
        tabs.DestroyWindow();
        host.DestroyWindow();
        WindowSystemTest::TearDown();
    }
    void Make(DWORD style, CRect rect, const std::vector<const char*>& labels)
    {
        ASSERT_TRUE(tabs.Create(style | WS_VISIBLE, rect, &host, kTabControlId));
        for (size_t i = 0; i < labels.size(); ++i)
            tabs.AddTab(labels[i], Client(static_cast<int>(i)));
    }
    int Active() const
    {
        int index = -1;
        return tabs.GetActiveTab(index) ? index : -1;
    }
    CPoint Centre(int index) const
    {
        RECT r;
        tabs.GetTabRect(index, r);
        return CRect(r).CenterPoint();
    }
    void Press(int index, UINT message = WM_LBUTTONDOWN)
    {
        const CPoint p = Centre(index);
        tabs.SendMessage(message, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        if (message == WM_LBUTTONDOWN)
            tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    TabNoteRecorder host;
    SEC3DTabControl tabs;
};

TEST_F(TabControlTest, SelectingTheActiveTabSendsNothingAndPressingItReportsAnActiveClick)
{
    Make(TAB_STRIP_BELOW, CRect(0, 0, 500, 30), {"One", "Two", "Three"});
    tabs.SelectTab(0);
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].message, WM_SECTAB_SELECT);
    EXPECT_EQ(host.notes[0].wParam, 0u);
    const TabSelectInfo& first = host.notes[0].info;
    EXPECT_EQ(first.controlId, static_cast<int>(kTabControlId));
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.previousIndex, -1);
    EXPECT_EQ(first.client, ClientValue(0));
    EXPECT_EQ(first.previousClient, 0);

    tabs.SelectTab(0);
    EXPECT_EQ(host.notes.size(), 1u);
    Press(0);
    ASSERT_EQ(host.notes.size(), 2u);
    EXPECT_EQ(host.notes[1].message, WM_SECTAB_ACTIVECLICK);

    Press(2);
    ASSERT_EQ(host.notes.size(), 3u);
    EXPECT_EQ(host.notes[2].message, WM_SECTAB_SELECT);
    EXPECT_EQ(host.notes[2].info.previousIndex, 0);
    EXPECT_EQ(host.notes[2].info.previousClient, ClientValue(0));
    EXPECT_EQ(host.notes[2].info.client, ClientValue(2));
    EXPECT_EQ(Active(), 2);
    EXPECT_TRUE(tabs.GetTab(2).m_selected);
    EXPECT_FALSE(tabs.GetTab(0).m_selected);

    tabs.ClearSelection();
    EXPECT_EQ(Active(), -1);
    EXPECT_EQ(host.notes.back().message, WM_SECTAB_CLEARSEL);
}

TEST_F(TabControlTest, DeletingMovesTheActiveTabByTheRules)
{
    struct Case {
        const char* name;
        int count, active, removed;
        int activeAfter;  // -1: none
        int clientAfter;
        bool notified;
    };
    const Case cases[] = {
        {"active last", 3, 2, 2, 1, 1, true},
        {"active middle", 3, 1, 1, 1, 2, true},
        {"only one", 1, 0, 0, -1, -1, false},
        {"before the active", 3, 2, 0, 1, 2, true},
        {"after the active", 3, 0, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char*> labels(static_cast<size_t>(c.count), "Tab");
        Make(TAB_STRIP_BELOW, CRect(0, 0, 500, 30), labels);
        tabs.SelectTab(c.active);
        host.notes.clear();
        tabs.DeleteTab(c.removed);
        EXPECT_EQ(tabs.GetTabCount(), c.count - 1);
        EXPECT_EQ(Active(), c.activeAfter);
        if (c.activeAfter >= 0) {
            EXPECT_EQ(tabs.GetTab(c.activeAfter).m_client, Client(c.clientAfter));
            EXPECT_TRUE(tabs.GetTab(c.activeAfter).m_selected);
        }
        EXPECT_EQ(!host.notes.empty(), c.notified);
        tabs.DestroyWindow();
    }
}

TEST_F(TabControlTest, InsertingBeforeTheActiveTabKeepsItActive)
{
    Make(TAB_STRIP_BELOW, CRect(0, 0, 500, 30), {"A", "B"});
    tabs.SelectTab(1);
    tabs.InsertTab(0, "New", Client(9));
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(tabs.GetTab(2).m_client, Client(1));
    int found = -1;
    EXPECT_TRUE(tabs.FindTab(Client(9), found));
    EXPECT_EQ(found, 0);
}

TEST_F(TabControlTest, KeysAndClicksSkipDisabledTabs)
{
    Make(TAB_STRIP_BELOW, CRect(0, 0, 500, 30), {"A", "B", "C", "D"});
    tabs.EnableTab(1, FALSE);
    tabs.EnableTab(2, FALSE);
    tabs.SelectTab(0);
    tabs.SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(Active(), 3);
    host.notes.clear();
    tabs.SendMessage(WM_KEYDOWN, VK_DOWN);  // at the end: nothing
    EXPECT_EQ(Active(), 3);
    EXPECT_TRUE(host.notes.empty());
    tabs.SendMessage(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(Active(), 0);

    host.notes.clear();
    Press(2);
    Press(1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(host.notes.empty());
    EXPECT_EQ(Active(), 0);
    Press(3, WM_LBUTTONDBLCLK);
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].message, WM_SECTAB_DBLCLK);
    EXPECT_EQ(host.notes[0].wParam, 3u);
}

TEST_F(TabControlTest, TabsLieAlongTheStripAndTheActiveOneGrows)
{
    struct Case {
        DWORD style;
        CRect control;
        CPoint firstCorner;  // of tab 1 (not active)
        CRect grow;          // active tab 0 against its plain rectangle: left, top, right, bottom change
    };
    const Case cases[] = {
        {TAB_STRIP_BELOW, {0, 0, 500, 40}, {0, 2}, {-3, 0, 3, 3}},
        {TAB_STRIP_ABOVE, {0, 0, 500, 40}, {0, 40 - 22 - 3}, {-3, -3, 3, 0}},
        {TAB_STRIP_LEFT, {0, 0, 40, 500}, {40 - 22 - 3, 0}, {-3, -3, 0, 3}},
        {TAB_STRIP_RIGHT, {0, 0, 40, 500}, {2, 0}, {0, -3, 3, 3}},
        {TAB_STRIP_BELOW | TAB_FLAT, {0, 0, 500, 40}, {0, 2}, {0, 0, 0, 0}},
        {TAB_STRIP_BELOW | TAB_NO_ACTIVE_GROWTH, {0, 0, 500, 40}, {0, 2}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Make(c.style, c.control, {"First", "Second"});
        const bool vertical = (c.style & (TAB_STRIP_LEFT | TAB_STRIP_RIGHT)) != 0;
        RECT plain0, plain1;
        tabs.GetTabRect(0, plain0);
        tabs.GetTabRect(1, plain1);
        EXPECT_EQ(vertical ? plain0.top : plain0.left, 7);
        EXPECT_EQ(vertical ? plain1.top : plain1.left, vertical ? plain0.bottom : plain0.right);
        EXPECT_EQ(vertical ? plain1.left : plain1.top, vertical ? c.firstCorner.x : c.firstCorner.y);
        EXPECT_EQ(vertical ? plain1.right - plain1.left : plain1.bottom - plain1.top, 22);
        tabs.SelectTab(0);
        RECT grown;
        tabs.GetTabRect(0, grown);
        EXPECT_EQ(CRect(grown.left - plain0.left, grown.top - plain0.top, grown.right - plain0.right,
                      grown.bottom - plain0.bottom),
            c.grow);
        tabs.DestroyWindow();
    }
}

TEST_F(TabControlTest, FlatLookUsesOneWeightForBothFonts)
{
    Make(TAB_STRIP_BELOW | TAB_FLAT, CRect(0, 0, 500, 30), {"A"});
    LOGFONT normal{}, active{};
    tabs.GetNormalFont()->GetLogFont(&normal);
    tabs.GetActiveFont()->GetLogFont(&active);
    EXPECT_EQ(normal.lfWeight, active.lfWeight);
    EXPECT_STREQ(active.lfFaceName, "Tahoma");
    tabs.DestroyWindow();
    Make(TAB_STRIP_LEFT, CRect(0, 0, 30, 500), {"A"});
    tabs.GetNormalFont()->GetLogFont(&normal);
    tabs.GetActiveFont()->GetLogFont(&active);
    EXPECT_EQ(active.lfWeight, normal.lfWeight + 200);
    EXPECT_EQ(active.lfEscapement, 900);
}

// Every shown label is the full one, a cut of it ending in "...", or what is left of "..." or of a label
// under three characters.
void ExpectShortenedForms(SEC3DTabControl& tabs)
{
    for (int i = 0; i < tabs.GetTabCount(); ++i) {
        const SEC3DTab& tab = tabs.GetTab3D(i);
        const std::string full = tab.m_fullLabel.GetString(), shown = tab.m_label.GetString();
        SCOPED_TRACE(full + " -> " + shown);
        if (shown == full)
            continue;
        EXPECT_TRUE(tab.m_shortened);
        if (full.size() < 3) {
            EXPECT_EQ(full.compare(0, shown.size(), shown), 0);
        } else if (shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0) {
            EXPECT_EQ(full.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
        } else {
            EXPECT_EQ(std::string("...").compare(0, shown.size(), shown), 0);
        }
    }
}

TEST_F(TabControlTest, LabelsShortenToFitAndShortTabsNeverGetDots)
{
    const std::vector<const char*> labels = {"Track plan", "Scenery and buildings", "AB", "Signals"};
    int fullTotal = 0;
    Make(TAB_STRIP_BELOW, CRect(0, 0, 2000, 30), labels);
    int minimum = 0;
    tabs.MeasureTabs(true, fullTotal, minimum);
    for (int i = 0; i < tabs.GetTabCount(); ++i)
        EXPECT_EQ(tabs.GetTab3D(i).m_label, tabs.GetTab3D(i).m_fullLabel);
    EXPECT_EQ(tabs.OnToolHitTest(Centre(1), nullptr), -1);  // nothing shortened, no tip

    for (int width : {fullTotal, fullTotal * 2 / 3, fullTotal / 2, 120, 90, 80, 4 * 19 + 1}) {
        SCOPED_TRACE(width);
        tabs.MoveWindow(0, 0, width, 30);
        EXPECT_TRUE(tabs.AreLabelsShown());
        ExpectShortenedForms(tabs);
        int total = 0;
        tabs.MeasureTabs(false, total, minimum);
        const bool allGone = [&] {
            for (int i = 0; i < tabs.GetTabCount(); ++i)
                if (!tabs.GetTab3D(i).m_label.IsEmpty())
                    return false;
            return true;
        }();
        if (!allGone && !tabs.GetTab3D(tabs.GetTabCount() - 1).m_label.IsEmpty()) {
            EXPECT_LE(total + 12, width);
        }
        EXPECT_NE(tabs.GetTab3D(2).m_label.Right(3), ".");
    }
    tabs.MoveWindow(0, 0, 4 * 19, 30);
    EXPECT_FALSE(tabs.AreLabelsShown());
}

TEST_F(TabControlTest, ShortenedTabOffersItsFullLabelAsTip)
{
    Make(TAB_STRIP_BELOW, CRect(0, 0, 200, 30), {"Scenery and buildings", "Track plan and more"});
    ASSERT_TRUE(tabs.GetTab3D(0).m_shortened);
    TOOLINFO info{};
    EXPECT_EQ(tabs.OnToolHitTest(Centre(0), &info), 1);
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "Scenery and buildings");
    EXPECT_EQ(info.uId, 1u);
    EXPECT_EQ(info.hwnd, tabs.m_hWnd);
    delete[] info.lpszText;
}

TEST_F(TabControlTest, FittingEndsWhenTheWidestLabelIsDotsOrEmpty)
{
    // Labels that are dots already, or begin with them, cannot be shortened for ever.
    Make(TAB_STRIP_BELOW, CRect(0, 0, 60, 30), {"...", "...abc", "xyz"});
    ExpectShortenedForms(tabs);
    // Too narrow even for "...": the dots lose characters until the labels fit or the last one is empty.
    tabs.FitLabels(1000, 57, 70);
    int total = 0, minimum = 0;
    tabs.MeasureTabs(false, total, minimum);
    EXPECT_TRUE(total + 12 <= 70 || !tabs.AreLabelsShown()) << total;
    ExpectShortenedForms(tabs);
    // At most the minimum: labels are hidden and nothing is cut.
    tabs.FitLabels(1000, 57, 57);
    EXPECT_FALSE(tabs.AreLabelsShown());
    // A UTF-8 label is cut between characters, never inside one.
    tabs.RenameTab(2, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    tabs.FitLabels(1000, 57, 45);
    const CString shown = tabs.GetTab3D(2).m_label;
    for (int i = 0; i < shown.GetLength(); ++i)
        if ((static_cast<unsigned char>(shown[i]) & 0xC0) == 0xC0) {
            EXPECT_LT(i + 1, shown.GetLength()) << "a lead byte ends the label";
        }
}

TEST_F(TabControlTest, DraggingMovesTheActiveTabOnlyPastTheBand)
{
    Make(TAB_STRIP_BELOW | TAB_DRAG_REORDER | TAB_NO_ACTIVE_GROWTH, CRect(0, 0, 500, 30), {"Be", "Alpha and more", "Gamma"});
    tabs.SelectTab(0);
    RECT a, t;
    tabs.GetTabRect(0, a);
    tabs.GetTabRect(1, t);
    const CPoint press = Centre(0);
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    ASSERT_EQ(CWnd::GetCapture(), &tabs);
    host.notes.clear();
    const int width = t.right - t.left;
    // Inside the wider neighbour but not past A.left + width(T): stays.
    ASSERT_LT(t.left + 1, a.left + width);
    tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(t.left + 1, 10));
    EXPECT_EQ(tabs.GetTab(0).m_client, Client(0));
    tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(a.left + width + 1, 10));
    EXPECT_EQ(tabs.GetTab(1).m_client, Client(0));
    EXPECT_EQ(Active(), 1);
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].wParam, 1u);
    tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(a.left + width + 1, 10));
    EXPECT_NE(CWnd::GetCapture(), &tabs);
}

// Paints the control and reads its pixels back.
COLORREF PixelAt(CWnd& window, int x, int y)
{
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CClientDC dc(&window);
    return dc.GetPixel(x, y);
}

TEST_F(TabControlTest, ClassicBaseLineAndOpenJoin)
{
    const COLORREF h = ::GetSysColor(COLOR_BTNHIGHLIGHT), f = ::GetSysColor(COLOR_BTNFACE),
                   s = ::GetSysColor(COLOR_BTNSHADOW);
    Make(TAB_STRIP_BELOW, CRect(0, 0, 300, 30), {"One", "Two"});
    tabs.SelectTab(0);
    const int x = 290;  // right of every tab
    EXPECT_EQ(PixelAt(tabs, x, 0), h);
    EXPECT_EQ(PixelAt(tabs, x, 1), f);
    EXPECT_EQ(PixelAt(tabs, x, 2), s);
    EXPECT_EQ(PixelAt(tabs, x, 3), RGB(0, 0, 0));
    tabs.ModifyStyle(0, TAB_OPEN_JOIN);
    EXPECT_EQ(PixelAt(tabs, x, 0), f);
    EXPECT_EQ(PixelAt(tabs, x, 2), s);
}

TEST_F(TabControlTest, DisabledTabIsEmbossedWithoutTextColour)
{
    Make(TAB_STRIP_ABOVE, CRect(0, 0, 300, 30), {"Active", "WWWWWW"});
    tabs.SelectTab(0);
    tabs.EnableTab(1, FALSE);
    tabs.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r;
    tabs.GetTabRect(1, r);
    CClientDC dc(&tabs);
    int shadow = 0, highlight = 0, text = 0;
    for (int y = r.top + 3; y < r.bottom - 2; ++y)
        for (int x = r.left + 6; x < r.right - 3; ++x) {
            const COLORREF p = dc.GetPixel(x, y);
            shadow += p == ::GetSysColor(COLOR_BTNSHADOW);
            highlight += p == ::GetSysColor(COLOR_BTNHIGHLIGHT);
            text += p == ::GetSysColor(COLOR_BTNTEXT);
        }
    EXPECT_GT(shadow, 10);
    EXPECT_GT(highlight, 10);
    EXPECT_EQ(text, 0);
}

}  // namespace
