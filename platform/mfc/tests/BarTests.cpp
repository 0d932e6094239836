/*
 * Exercises tool bars, status bars, dialog bars and rebars against a simulated desktop, checking
 * layout arithmetic, drawn pixels, command routing and idle updates. Most tests share a fixture
 * that loads a small resource script and then creates an 800 by 600 frame; the bars are locals of
 * each test, so they are gone before the frame is destroyed. The frame records the commands it
 * receives and answers the update handlers from flags that the tests flip between idle passes.
 * Positions are read only after RecalcLayout, and injected mouse input takes effect once
 * PumpPending has run. The last tests create bars by class name and replay stored layouts from a
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/tests/RegistryTestSupport.h"

#include "platform/mfc/DialogBar.h"
#include "platform/mfc/DockBar.h"
#include "platform/mfc/DockState.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "platform/mfc/ReBar.h"
#include "platform/mfc/StatusBar.h"
#include "platform/mfc/ToolBar.h"
#include "platform/mfc/fuzz/BarStateInput.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/Resources.h"

namespace {

// Names both the TOOLBAR and the BITMAP resource in script(); LoadToolBar takes this one id for
// the buttons and their images.
constexpr UINT IDR_BARS = 300;
// The script also has a button 103, deliberately without a constant or handler here, which shows
// what an idle pass does to an unhandled command.
constexpr UINT ID_OPEN = 100, ID_SAVE = 101, ID_PRINT = 102;
constexpr UINT IDD_BAR = 310;

// Images: red, green and blue squares with a black corner; light grey is the face colour.
std::string bitmapRows()
{
    // Each of the 15 rows holds four tiles of 1 + 15 = 16 characters, 64 in all, matching the "64,
    // 15, 4" of the BITMAP header. Only row 0 starts its tiles with '#', so each image has a
    // single black pixel at its top left.
    std::string rows;
    for (int y = 0; y < 15; ++y) {
        std::string row;
        for (char c : {'r', 'g', 'b', 'y'})
            row += (y == 0 ? std::string("#") : std::string("-")) + std::string(15, c);
        rows += " \"" + row + "\"\n";
    }
    return rows;
}

// Builds the resources that the fixture loads. The separator counts as a position, so the indices
// are 0 for 100, 1 for the separator, 2 for 101, 3 for 102 and 4 for 103. In the strings for 100
// and 101 the text before the newline is the status bar prompt and the text after it is the tip.
std::string script()
{
    return "300 TOOLBAR 16, 15\nBEGIN\n BUTTON 100\n SEPARATOR\n BUTTON 101\n BUTTON 102\n BUTTON 103\nEND\n"
           "300 BITMAP 64, 15, 4\nBEGIN\n" +
           bitmapRows() +
           "END\n"
           "310 DIALOG 0, 0, 100, 20\nSTYLE WS_CHILD\nBEGIN\n PUSHBUTTON \"Go\", 100, 2, 2, 40, 14\nEND\n"
           "STRINGTABLE\nBEGIN\n"
           " 100 \"Open a file\\nOpen\"\n 101 \"Save the plan\\nSave\"\n 57345 \"Ready\"\n 59137 \"CAP\"\n"
           " 59138 \"NUM\"\nEND\n";
}

// Stands in for an application frame: it logs what the bars send it and decides the state of their
// items through the update handlers.
class BarFrame : public CFrameWnd {
public:
    // Command ids in order of arrival, so a test can prove both that a click arrived and that a
    // disabled button sent nothing.
    std::vector<UINT> commands;
    std::vector<int> dropDowns;
    // Read by the update handlers on an idle pass; changing a flag shows on the bar only after the
    // next idle().
    BOOL saveChecked = TRUE;
    BOOL capsEnabled = FALSE;

    afx_msg void OnOpen() { commands.push_back(ID_OPEN); }
    afx_msg void OnSave() { commands.push_back(ID_SAVE); }
    afx_msg void OnPrint() { commands.push_back(ID_PRINT); }
    afx_msg void OnUpdateOpen(CCmdUI* ui) { ui->Enable(FALSE); }
    afx_msg void OnUpdateSave(CCmdUI* ui) { ui->SetCheck(saveChecked); }
    afx_msg void OnUpdateCaps(CCmdUI* ui) { ui->Enable(capsEnabled); }
    afx_msg void OnUpdateNum(CCmdUI* ui) { ui->SetText("NUM 1"); }
    afx_msg void OnDropDown(NMHDR* hdr, LRESULT* result)
    {
        // iItem carries the button's command id, not its index: the drop-down on button 3 is
        // recorded as ID_PRINT, 102.
        dropDowns.push_back(reinterpret_cast<NMTOOLBAR*>(hdr)->iItem);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// ID_PRINT has a command handler but no update handler, while 103 has neither. The TBN_DROPDOWN
// entry matches only a bar whose control id is AFX_IDW_TOOLBAR, the default that makeToolBar
// leaves in place.
BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
    ON_COMMAND(ID_OPEN, OnOpen)
    ON_COMMAND(ID_SAVE, OnSave)
    ON_COMMAND(ID_PRINT, OnPrint)
    ON_UPDATE_COMMAND_UI(ID_OPEN, OnUpdateOpen)
    ON_UPDATE_COMMAND_UI(ID_SAVE, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateCaps)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateNum)
    ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, OnDropDown)
END_MESSAGE_MAP()

// The tip window is the bar's own.
class TipToolBar : public CToolBar {
public:
    // m_hWndToolTip is protected in the base class, so a derived class is needed to reach it.
    HWND TipWindow() const { return m_hWndToolTip; }
};

// Counts what the control is sent.
class CountingStatusBar : public CStatusBar {
public:
    // Tests reset this to zero before the calls they measure, since setting up the panes may send
    // texts too.
    int setTexts = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == SB_SETTEXT)
            ++setTexts;
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
};

// Owns the desktop, resources and frame that the bar tests build on.
class Bars : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        // The width matters to the status bar test, which expects the first pane to be a quarter
        // of the screen: 1024 / 4 = 256.
        user::SetDesktopSize(1024, 768);
        std::string error;
        ASSERT_TRUE(user::LoadResourceScript(script(), &error)) << error;
        // Made with new because a CFrameWnd deletes itself when its window is destroyed; it must
        // not be deleted by hand or placed on the stack.
        frame = new BarFrame;
        // A popup without borders, so its client area is the whole 800 by 600 rectangle. The 50,
        // 650 and 800 expected in the tests come from these edges.
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(100, 50, 900, 650)));
    }
    void TearDown() override
    {
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        WindowSystemTest::TearDown();
    }
    // Creates the bar and then loads its buttons, as LoadToolBar needs an existing window. The bar
    // is not laid out here; callers run RecalcLayout before relying on its place in the frame.
    void makeToolBar(CToolBar& bar, DWORD ctrlStyle = 0, DWORD style = CBRS_TOP)
    {
        ASSERT_TRUE(bar.CreateEx(frame, ctrlStyle, WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 0, 0)));
        ASSERT_TRUE(bar.LoadToolBar(IDR_BARS));
    }
    // The centre of a button in desktop coordinates.
    CPoint buttonCentre(const CToolBar& bar, int index)
    {
        // GetItemRect answers in the bar's client coordinates, while the injected mouse works in
        // desktop ones. The result is stale once the bar moves.
        CRect r;
        bar.GetItemRect(index, &r);
        CPoint p = r.CenterPoint();
        bar.ClientToScreen(&p);
        return p;
    }
    // Does by hand what the message loop does when idle: each bar below the frame asks the frame's
    // update handlers for the state of its items. With TRUE, items that have no handler are
    // disabled.
    void idle(BOOL disableIfNoHandler = TRUE)
    {
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, disableIfNoHandler, 0, TRUE, TRUE);
    }
    BarFrame* frame = nullptr;
};

TEST_F(Bars, ToolBarFromResourcesLaysOutAndDrawsItsImages)
{
    // Both looks run through the same checks; they differ here only in the separator's width, 6
    // pixels flat and 8 otherwise.
    for (DWORD flat : {DWORD{0}, TBSTYLE_FLAT}) {
        SCOPED_TRACE(flat);
        CToolBar bar;
        makeToolBar(bar, flat);
        EXPECT_EQ(bar.GetCount(), 5);
        // The button is the image plus 7 pixels each way: 16 + 7 = 23 and 15 + 7 = 22.
        EXPECT_EQ(bar.m_sizeButton, CSize(23, 22));
        EXPECT_EQ(bar.m_sizeImage, CSize(16, 15));
        EXPECT_EQ(bar.GetItemID(1), 0u);
        EXPECT_EQ(bar.CommandToIndex(ID_SAVE), 2);
        CRect r0, r1, r2;
        bar.GetItemRect(0, &r0);
        bar.GetItemRect(1, &r1);
        bar.GetItemRect(2, &r2);
        EXPECT_EQ(r0.Width(), 23);
        EXPECT_EQ(r1.Width(), flat ? 6 : 8);
        EXPECT_EQ(r2.left, r1.right);
        EXPECT_EQ(bar.GetButtonStyle(1), TBBS_SEPARATOR);
        EXPECT_TRUE(bar.m_dwStyle & CBRS_HIDE_INPLACE);  // the standard toolbar id

        frame->RecalcLayout();
        // Starting from an empty rectangle, CalcInsideRect leaves a negative size equal to the
        // borders. Subtracting it adds them: with borders of 4 in total the height would be 22 -
        // (-4) = 26.
        CRect window, inside(0, 0, 0, 0);
        bar.GetWindowRect(&window);
        bar.CalcInsideRect(inside, TRUE);
        EXPECT_EQ(window.TopLeft(), CPoint(100, 50));
        EXPECT_EQ(window.Width(), 800);
        EXPECT_EQ(window.Height(), 22 - inside.Height());

        // Image 1 (green, black top-left pixel) is centred in button 2 from 3 pixels down.
        user::PaintAll();
        // Separators use no image, so button 2 shows image 1. The side margin is (23 - 16) / 2 =
        // 3, and the extra 1 each way steps off the black corner onto green; the second check
        // steps back onto it.
        CPoint image(r2.left + (23 - 16) / 2 + 1, r2.top + 3 + 1);
        EXPECT_EQ(user::GetWindowPixel(bar.m_hWnd, image.x, image.y), RGB(0, 128, 0));
        EXPECT_EQ(user::GetWindowPixel(bar.m_hWnd, image.x - 1, image.y - 1), RGB(0, 0, 0));

        // A resource that is not there keeps the buttons there are.
        EXPECT_FALSE(bar.LoadToolBar(999));
        // Index 3 is where ID_PRINT stood before the failed load.
        EXPECT_EQ(bar.CommandToIndex(ID_PRINT), 3);
        bar.DestroyWindow();
    }
}

TEST_F(Bars, ToolBarWrapsToFitEachSide)
{
    CToolBar bar;
    makeToolBar(bar, TBSTYLE_FLAT, CBRS_TOP | CBRS_SIZE_DYNAMIC);
    CRect inside(0, 0, 0, 0);
    bar.CalcInsideRect(inside, TRUE);
    // The insets are the negated size of a shrunken empty rectangle, that is, the total border
    // width and height to add to the buttons.
    int insetX = -inside.Width(), insetY = -inside.Height();
    // Only measures: without LM_COMMIT the wrapping is not stored on the buttons.
    CSize horz = bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(horz, CSize(4 * 23 + 6 + insetX, 22 + insetY));  // one row

    // LM_COMMIT stores the row breaks, which the style checks below read back.
    CSize vert = bar.CalcDynamicLayout(-1, LM_VERTDOCK | LM_COMMIT);
    // CalcInsideRect changes its argument in place, so it is emptied again before the borders of a
    // vertical bar are measured.
    bar.CalcInsideRect(inside = CRect(0, 0, 0, 0), FALSE);
    EXPECT_EQ(vert.cx, 23 + -inside.Width());
    // One button a row, the separator ending the first; in the flat look it adds no height.
    EXPECT_EQ(vert.cy, 4 * 22 + -inside.Height());
    // The rows are button 0 with the separator, then buttons 2, 3 and 4 alone. The last item ends
    // the bar and needs no wrap.
    for (int i : {1, 2, 3})
        EXPECT_TRUE(bar.GetButtonStyle(i) & TBBS_WRAPPED) << i;

    // A floating length of 60 pixels: the rows break after the separator and then by width.
    CSize floating = bar.CalcDynamicLayout(60, LM_HORZ | LM_COMMIT);
    // The rows are 0 and 1, then 2 and 3, then 4. Two buttons take 46 pixels and fit in 60, a
    // third would make 69, so the size is 2 buttons wide and 3 rows high.
    EXPECT_FALSE(bar.GetButtonStyle(0) & TBBS_WRAPPED);
    EXPECT_TRUE(bar.GetButtonStyle(1) & TBBS_WRAPPED);
    EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_WRAPPED);
    EXPECT_EQ(floating, CSize(2 * 23 + insetX, 3 * 22 + insetY));
    CRect r;
    bar.GetItemRect(2, &r);
    EXPECT_EQ(r.TopLeft(), CPoint(0, 22));
}

TEST_F(Bars, ToolBarCommandsDropDownsAndIdleStates)
{
    CToolBar bar;
    makeToolBar(bar);
    frame->RecalcLayout();
    // Button 3 is ID_PRINT. With the extended style set next it gets a separate arrow part, which
    // is why it grows beyond 23 pixels.
    bar.SetButtonStyle(3, TBBS_DROPDOWN);
    ::SendMessage(bar.m_hWnd, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    CRect r3;
    bar.GetItemRect(3, &r3);
    EXPECT_GT(r3.Width(), 23);

    idle();
    EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_DISABLED);
    // SetCheck from an update handler also turns a plain button into a check box, so both bits are
    // expected.
    EXPECT_EQ(bar.GetButtonStyle(2) & (TBBS_CHECKED | TBBS_CHECKBOX), TBBS_CHECKED | TBBS_CHECKBOX);
    // No update handler here, but the command handler alone is enough to keep the button enabled,
    // unlike button 4.
    EXPECT_FALSE(bar.GetButtonStyle(3) & TBBS_DISABLED);
    EXPECT_TRUE(bar.GetButtonStyle(4) & TBBS_DISABLED);  // no handler at all
    frame->saveChecked = FALSE;
    // FALSE leaves unhandled items as they are; update handlers still run, so the cleared check
    // arrives.
    idle(FALSE);
    EXPECT_FALSE(bar.GetButtonStyle(2) & TBBS_CHECKED);

    // Commands and drop-downs reach the frame even though the bar is a child of a dock bar later.
    CPoint open = buttonCentre(bar, 0), save = buttonCentre(bar, 2);
    CRect arrow = r3;
    bar.ClientToScreen(&arrow);
    user::Click(open.x, open.y);   // disabled: nothing
    user::Click(save.x, save.y);
    // Three pixels in from the right edge falls on the arrow, which sends the drop-down
    // notification instead of the ID_PRINT command.
    user::Click(arrow.right - 3, arrow.CenterPoint().y);
    user::PumpPending();
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_SAVE});
    EXPECT_EQ(frame->dropDowns, std::vector<int>{static_cast<int>(ID_PRINT)});

    // Two buttons share one text and must each read back their own; a button never given a text
    // answers with an empty string.
    bar.SetButtonText(2, "Save");
    bar.SetButtonText(3, "Print");
    bar.SetButtonText(4, "Save");
    EXPECT_EQ(bar.GetButtonText(4), "Save");
    EXPECT_EQ(bar.GetButtonText(3), "Print");
    EXPECT_EQ(bar.GetButtonText(0), "");
}

TEST_F(Bars, ToolBarDocksAndFloatsThroughTheFrame)
{
    // Creates the dock bars on the frame's sides, so it has to come before DockControlBar. The bar
    // must allow docking as well.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    CToolBar bar;
    makeToolBar(bar, TBSTYLE_FLAT, CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame->RecalcLayout();
    CRect r;
    bar.GetWindowRect(&r);
    // Docked at the side, the four buttons stand in four rows of 22 pixels, with borders and
    // gripper on top of that; the width stays near a single button.
    EXPECT_GT(r.Height(), 4 * 22);
    EXPECT_LT(r.Width(), 40);

    frame->FloatControlBar(&bar, CPoint(300, 300));
    frame->RecalcLayout();
    EXPECT_TRUE(bar.IsFloating());
    bar.GetWindowRect(&r);
    EXPECT_GT(r.Width(), 4 * 23);  // one row at the remembered width
    EXPECT_LT(r.Height(), 2 * 22 + 12);

    // The floating frame follows its owner's state.
    CWnd* floating = bar.GetParentFrame();
    // The bar's parent frame was looked up while it floated, so this is the small floating frame
    // and not the main one.
    frame->NotifyFloatingWindows(FS_HIDE);
    EXPECT_FALSE(floating->IsWindowVisible());
    frame->NotifyFloatingWindows(FS_SHOW);
    EXPECT_TRUE(floating->IsWindowVisible());

    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    bar.GetWindowRect(&r);
    // Back at the frame's top edge, and low enough for one row only.
    EXPECT_EQ(r.top, 50);
    EXPECT_LT(r.Height(), 40);
}

TEST_F(Bars, HoverShowsThePromptAndTheTipThenTheIdleText)
{
    TipToolBar bar;
    // The two flags drive separate effects: CBRS_TOOLTIPS the tip window, CBRS_FLYBY the prompt in
    // the status bar.
    makeToolBar(bar, TBSTYLE_FLAT, CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY);
    CStatusBar status;
    ASSERT_TRUE(status.Create(frame));
    // ID_SEPARATOR is 0, which makes the first pane the one that receives the frame's messages.
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    ASSERT_TRUE(status.SetIndicators(indicators, 2));
    frame->RecalcLayout();
    user::PumpPending();

    CPoint open = buttonCentre(bar, 0);
    user::InjectMouseMove(open.x, open.y);
    user::PumpPending();
    EXPECT_EQ(status.GetPaneText(0), "Open a file");
    ASSERT_NE(bar.TipWindow(), nullptr);
    // The control finds the tool by window and id together and copies its text into the caller's
    // buffer, so all of these must be set before asking.
    TOOLINFO ti{};
    char tip[80] = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = bar.m_hWnd;
    ti.uId = ID_OPEN;
    ti.lpszText = tip;
    ::SendMessage(bar.TipWindow(), TTM_GETTEXT, sizeof tip, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(tip, "Open");

    // Off the bar: the idle text.
    user::InjectMouseMove(500, 400);
    user::PumpPending();
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

TEST_F(Bars, HelpModeNamesTheButtonsCommand)
{
    CToolBar bar;
    makeToolBar(bar);
    frame->RecalcLayout();
    CRect r;
    bar.GetItemRect(2, &r);
    CPoint p = r.CenterPoint();
    // The point stays in client coordinates, as this message expects. A button answers with its
    // command id above HID_BASE_COMMAND; the separator has no command and answers 0.
    EXPECT_EQ(bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(p.x, p.y)), HID_BASE_COMMAND + ID_SAVE);
    bar.GetItemRect(1, &r);
    p = r.CenterPoint();
    EXPECT_EQ(bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(p.x, p.y)), 0);
}

TEST_F(Bars, StatusBarPanesShareTheWidthAndFollowIdleUpdates)
{
    CountingStatusBar status;
    ASSERT_TRUE(status.Create(frame));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, 0xE7FF};
    ASSERT_TRUE(status.SetIndicators(indicators, 4));
    frame->RecalcLayout();
    CRect window;
    status.GetWindowRect(&window);
    EXPECT_EQ(window.bottom, 650);
    EXPECT_EQ(window.Width(), 800);
    // The second argument asks for a vertical layout, in which the status bar claims no room.
    EXPECT_EQ(status.CalcFixedLayout(TRUE, FALSE), CSize(0, 0));

    UINT id = 0, style = 0;
    int width = 0;
    status.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(style, SBPS_STRETCH | SBPS_NOBORDERS);
    EXPECT_EQ(width, 1024 / 4);
    EXPECT_EQ(status.GetPaneText(3), "  ");  // no string
    EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_NUM), 2);

    // The stretch pane takes what the others leave: the last edge meets the bar's right end.
    int edges[4] = {};
    // Fills in the right edge of each pane, not its width, and returns the number of panes.
    ASSERT_EQ(status.SendMessage(SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 4);
    EXPECT_EQ(edges[3], 800);
    status.GetPaneInfo(2, id, style, width);
    EXPECT_EQ(edges[2] - edges[1], width + 6 + 2);  // text, margins and the spacing before it

    // Two stretch panes share the spare width: the first gets half, the second the rest.
    status.GetPaneInfo(3, id, style, width);
    status.SetPaneInfo(3, id, style | SBPS_STRETCH, width);
    int two[4] = {};
    status.SendMessage(SB_GETPARTS, 4, reinterpret_cast<LPARAM>(two));
    // While pane 0 was the only one to stretch it held all the spare width, so its old edge less
    // its own 256 pixels and 6 of margin is the amount to share. Of an odd spare of 101, the first
    // would get 50 and the second 51.
    int spare = edges[0] - (1024 / 4 + 6);
    EXPECT_EQ(two[0] - (1024 / 4 + 6), spare / 2);
    EXPECT_EQ(two[3], 800);

    // Same text twice: one message to the control.
    status.setTexts = 0;
    status.SetPaneText(0, "Moving");
    status.SetPaneText(0, "Moving");
    EXPECT_EQ(status.setTexts, 1);

    // Idle updates: a disabled pane keeps its text but shows none; a handler may set the text.
    idle();
    EXPECT_TRUE(status.GetPaneStyle(1) & SBPS_DISABLED);
    // GetPaneText reads the bar's own copy, while SB_GETTEXTLENGTH asks the control what it shows.
    // That difference lets the text return when the pane is enabled again.
    EXPECT_EQ(status.GetPaneText(1), "CAP");
    EXPECT_EQ(LOWORD(status.SendMessage(SB_GETTEXTLENGTH, 1, 0)), 0);
    EXPECT_EQ(status.GetPaneText(2), "NUM 1");
    frame->capsEnabled = TRUE;
    idle();
    EXPECT_EQ(LOWORD(status.SendMessage(SB_GETTEXTLENGTH, 1, 0)), 3);

    // The frame's messages go to the pane with id 0.
    frame->SetMessageText("Ready to draw");
    EXPECT_EQ(status.GetPaneText(0), "Ready to draw");
    char buf[4] = {};
    // A buffer of 4 takes three characters and the terminating null, and the returned count
    // includes the null. The length message below does not count it: "Ready to draw" is 13.
    EXPECT_EQ(status.SendMessage(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buf)), 4);
    EXPECT_STREQ(buf, "Rea");
    EXPECT_EQ(status.SendMessage(WM_GETTEXTLENGTH, 0, 0), 13);
}

TEST_F(Bars, StatusBarWithoutTextPaneRefusesTextAndShowsGripOnSizableFrames)
{
    auto* sizable = new CFrameWnd;
    ASSERT_TRUE(sizable->Create(nullptr, "Sizable", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 450)));
    CStatusBar status;
    ASSERT_TRUE(status.Create(sizable));
    // The grip comes from the parent having a sizing border; the fixture's popup frame has none,
    // so this test makes its own frame.
    EXPECT_TRUE(status.GetStyle() & SBARS_SIZEGRIP);
    const UINT indicators[] = {ID_INDICATOR_CAPS};
    ASSERT_TRUE(status.SetIndicators(indicators, 1));
    // No pane has id 0, so there is nowhere to put the text: setting it fails with -1 and the
    // length is 0.
    EXPECT_EQ(status.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), -1);
    EXPECT_EQ(status.SendMessage(WM_GETTEXTLENGTH, 0, 0), 0);
    sizable->RecalcLayout();
    CRect r;
    status.GetWindowRect(&r);
    // Hit testing takes screen coordinates. Near the right corner the bar answers as the frame's
    // sizing corner; at the left it is ordinary client area.
    EXPECT_EQ(status.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.right - 2, r.bottom - 2)), HTBOTTOMRIGHT);
    EXPECT_EQ(status.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.left + 2, r.bottom - 2)), HTCLIENT);
    // The grip's corner is kept out of the panes.
    int edge = 0;
    status.SendMessage(SB_GETPARTS, 1, reinterpret_cast<LPARAM>(&edge));
    EXPECT_LT(edge, r.Width() - ::GetSystemMetrics(SM_CXVSCROLL));
    sizable->DestroyWindow();
}

TEST_F(Bars, DialogBarAndReBar)
{
    CDialogBar dialogBar;
    ASSERT_TRUE(dialogBar.Create(frame, IDD_BAR, CBRS_TOP | WS_VISIBLE, AFX_IDW_DIALOGBAR));
    EXPECT_TRUE(dialogBar.GetStyle() & WS_CHILD);
    EXPECT_GT(dialogBar.m_sizeDefault.cx, 0);
    // A stretched horizontal bar asks for 32767, meaning as wide as its parent allows, and keeps
    // the template's height.
    EXPECT_EQ(dialogBar.CalcFixedLayout(TRUE, TRUE), CSize(32767, dialogBar.m_sizeDefault.cy));
    EXPECT_FALSE(CDialogBar().Create(frame, 999, CBRS_TOP, 1));
    // Its button's command goes to the frame.
    CWnd* go = dialogBar.GetDlgItem(ID_OPEN);
    ASSERT_NE(go, nullptr);
    dialogBar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_OPEN, BN_CLICKED), reinterpret_cast<LPARAM>(go->m_hWnd));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_OPEN});

    CReBar rebar;
    ASSERT_TRUE(rebar.Create(frame));
    CToolBar bar;
    makeToolBar(bar, TBSTYLE_FLAT);
    ASSERT_TRUE(rebar.AddBar(&bar, "Tools"));
    EXPECT_EQ(rebar.GetBandCount(), 1u);
    REBARBANDINFO info{};
    info.cbSize = sizeof info;
    // The mask picks the fields that are read and, in the later SetBandInfo, written. The child
    // window is therefore passed back unchanged along with the new minimum height.
    info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE;
    ASSERT_TRUE(rebar.GetBandInfo(0, &info));
    EXPECT_EQ(info.hwndChild, bar.m_hWnd);
    info.cyMinChild = 40;
    rebar.SetBandInfo(0, &info);
    // The layout follows the raised child height at once: 40 for the band and 4 around it.
    EXPECT_EQ(rebar.CalcFixedLayout(FALSE, TRUE).cy, 40 + 4);
    EXPECT_FALSE(rebar.GetBandInfo(1, &info));
}

// A bar class that may be made by name, and one that may not.
class NamedBar : public CControlBar {
    // Both this and the matching IMPLEMENT line are needed for the class to be found by its name
    // and built without arguments.
    DECLARE_DYNCREATE(NamedBar)
};
IMPLEMENT_DYNCREATE(NamedBar, CControlBar)

TEST(BarClassByName, OnlyCreatableControlBarClasses)
{
    CControlBar* bar = AfxCreateControlBar("NamedBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(NamedBar)));
    // No window was created, so the object is simply deleted.
    delete bar;
    // One name for each refusal: creatable but not a control bar, a control bar that cannot be
    // made by name, an unknown class, and an empty name.
    for (const char* name : {"CFrameWnd", "CToolBar", "NoSuchBar", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AfxCreateControlBar(name), nullptr);
    }
    EXPECT_EQ(AfxFindControlBarClass(nullptr), nullptr);
}

// The fuzz target's kept inputs: stored layouts of every shape are read and applied, or refused whole.
class BarStateInputs : public TempRegistry {};

TEST_F(BarStateInputs, KeptFuzzInputs)
{
    user::ResetWindowSystem();
    // The same desktop size as the fuzz target sets, so an input lays out here as it did there.
    user::SetDesktopSize(1024, 768);
    CWinApp app("QvxBarStateSeeds");
    // Must name the root of the source tree; the test fails without it.
    const char* source = std::getenv("QVX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::path folder = std::filesystem::path(source) / "platform/mfc/tests/regressions/bar_state_fuzz";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == "SOURCES.txt")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file name carries the expectation: "past-end" marks an archive that must be refused,
        // and every other input must be accepted. Since only the archive form can be refused, such
        // a file needs an even first byte.
        bool refused = entry.path().filename().string().find("past-end") != std::string::npos;
        EXPECT_EQ(qvx_fuzz::ReadBarStateInput(app, bytes.data(), bytes.size()), !refused);
        ++inputs;
    }
    // Keeps the test from passing on an empty or nearly empty folder, where the loop would check
    // little or nothing.
    EXPECT_GE(inputs, 5);
    // The same clean-up the fuzz target does after each input, done here once after them all.
    user::ResetWindowSystem();
    CWnd::DeleteTempMap();
}

}  // namespace
