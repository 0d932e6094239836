// The toolbar manager's ids, titles and options, and the drag and drop of buttons between toolbars
// (the tracking loop replaced by a scripted drop).

#include <gtest/gtest.h>

#include "uikit/persist/SECPersistentTreeNode.h"
#include "uikit/tests/ToolbarTestSupport.h"

namespace {

class ToolbarManager : public ToolbarTest {};

// With 0xE820 and 0xE822 taken, the gap at 0xE821 is filled before any higher id. The number in
// the title follows the id and not the count of toolbars: 0xE821 is the second id of the range,
// hence "ToolBar2".
TEST_F(ToolbarManager, NextUserToolbarTakesTheFirstFreeId)
{
    Bar(0xE820, {101});
    Bar(0xE822, {102});
    SECCustomToolBar* bar = mgr->NewToolBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(0xE821, bar->GetDlgCtrlID());
    CString title;
    bar->GetWindowText(title);
    EXPECT_EQ("ToolBar2", std::string(title));
    EXPECT_TRUE(bar->GetBarStyle() & CBRS_FLYBY);
}

TEST_F(ToolbarManager, TreeOptions)
{
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Root", nullptr);
    ASSERT_NE(nullptr, root);
    Bar(0xE800, {101});
    // A tree without a ToolBarMgr node still loads successfully and leaves the cool look and tool
    // tips on and large buttons off.
    EXPECT_TRUE(mgr->LoadState(root));
    EXPECT_TRUE(mgr->CoolLookEnabled());
    EXPECT_FALSE(mgr->LargeButtonsEnabled());
    EXPECT_TRUE(mgr->ToolTipsEnabled());

    // LargeButtons is left out of the node on purpose. Loading turns it on although it was off
    // before, whereas loading from the profile keeps the current option when a key is absent.
    SECPersistentTreeNode* child = factory.CreateNode("ToolBarMgr", root);
    child->AddValue("ToolTips", false, TRUE);
    child->AddValue("CoolLook", false, TRUE);
    EXPECT_TRUE(mgr->LoadState(root));
    EXPECT_FALSE(mgr->ToolTipsEnabled());
    EXPECT_FALSE(mgr->CoolLookEnabled());
    EXPECT_TRUE(mgr->LargeButtonsEnabled()) << "a missing value turns its option on";

    SECPersistentTreeNode* other = factory.CreateNode("Other", nullptr);
    ASSERT_TRUE(mgr->SaveState(&factory, other));
    // Both start with the opposite of the expected value, as do the fallbacks passed below, so a
    // value that was not saved makes the test fail.
    bool large = false, tips = true;
    other->FindChild("ToolBarMgr")->GetValue("LargeButtons", large, false);
    other->FindChild("ToolBarMgr")->GetValue("ToolTips", tips, true);
    EXPECT_TRUE(large);
    EXPECT_FALSE(tips);
    // Without a factory no node can be made, and the save reports failure.
    EXPECT_FALSE(mgr->SaveState(nullptr, other));
}

TEST_F(ToolbarManager, ProfileOptionsLeaveFlyByOut)
{
    mgr->EnableCoolLook(TRUE);
    mgr->SaveState("Layout");
    // The fallback 7 is neither on nor off, so reading 7 back means the key was not written. That
    // is what is expected of FlyBy below.
    EXPECT_EQ(1u, app->GetProfileInt("Layout-ToolBarManager", "CoolLook", 7));
    EXPECT_EQ(1u, app->GetProfileInt("Layout-ToolBarManager", "ToolTips", 7));
    EXPECT_EQ(0u, app->GetProfileInt("Layout-ToolBarManager", "LargeButtons", 7));
    EXPECT_EQ(7u, app->GetProfileInt("Layout-ToolBarManager", "FlyBy", 7));

    SECToolBarManager fresh(frame);
    // Large buttons are switched on first, so a load that fell back to the initial options would
    // show.
    fresh.EnableLargeButtons(TRUE);
    Bar(0xE800, {101});
    fresh.LoadState("Missing");
    EXPECT_TRUE(fresh.LargeButtonsEnabled()) << "absent keys keep the current options";
    // The frame outlives the local manager, so it is bound to the fixture's manager again before
    // fresh goes out of scope.
    frame->SetToolBarManager(mgr.get());
    mgr->AttachToolBars();
}

TEST_F(ToolbarManager, DefaultToolbarsAreCreatedAndDockedBeside)
{
    const UINT file[] = {101, 102, 0, 103};
    const UINT doc[] = {104, 105};
    mgr->DefineDefaultToolBar(0xE800, "File", 4, file);
    // The last two arguments name the dock bar and the toolbar to dock beside. The count of the
    // record above, 4, includes its separator.
    mgr->DefineDefaultToolBar(0xE809, "Document", 2, doc, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, 0xE800);
    // No toolbar has been created up to here; AttachToolBars makes them from the two records.
    mgr->AttachToolBars();
    SECCustomToolBar* a = mgr->FindToolBar(0xE800);
    SECCustomToolBar* b = mgr->FindToolBar(0xE809);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ((std::vector<UINT>{101, 102, 0, 103}), Ids(*a));
    CRect ra, rb;
    a->GetWindowRect(&ra);
    b->GetWindowRect(&rb);
    EXPECT_EQ(ra.top, rb.top) << "docked in one row";
    // Compares with the middle of the first bar instead of its right edge, so the check does not
    // depend on how closely the bars are packed.
    EXPECT_GT(rb.left, ra.left + ra.Width() / 2) << "right of File";
    int count = 0;
    const UINT* ids = nullptr;
    EXPECT_TRUE(mgr->GetDefaultButtons(0xE809, count, ids));
    EXPECT_EQ(2, count);
    // An id without a record is answered with FALSE.
    EXPECT_FALSE(mgr->GetDefaultButtons(0xE811, count, ids));
}

// Drops: the dragged button's rectangle moved by (dx, dy), or onto a screen point.
class ToolbarDrop : public ToolbarTest {
protected:
    void DropBy(int dx, int dy)
    {
        // The tracker outlives this call and serves each later drag until it is replaced, so it
        // captures the offsets by value.
        mgr->SetDragTracker([dx, dy](CWnd*, CRect& rect, CPoint, BOOL) {
            rect.OffsetRect(dx, dy);
            return TRUE;
        });
    }
    void DropAtScreen(CPoint topLeft)
    {
        // The rectangle is in the coordinates of the capture window, hence the conversion. Its
        // size is kept and only the top left corner moves to the point.
        mgr->SetDragTracker([topLeft](CWnd* capture, CRect& rect, CPoint, BOOL) {
            CPoint p = topLeft;
            capture->ScreenToClient(&p);
            rect.OffsetRect(p - rect.TopLeft());
            return TRUE;
        });
    }
    // Starts a drag as if the button had been pressed 2 pixels inside its corner. The bar is both
    // the source and the window given for tracking; a move is the default, a copy has to be asked
    // for.
    void Drag(SECCustomToolBar* bar, int index, BOOL copy = FALSE)
    {
        SECStdBtn* btn = bar->GetButton(index);
        SECCustomToolBar::DragButton(mgr.get(), btn, index, btn->m_x + 2, btn->m_y + 2, bar, bar, copy);
    }
};

// A button dropped close to its own place edits the separator beside it instead of moving. One
// pixel does nothing, ten to the right put a separator in front of the button, and ten to the left
// take it away again.
TEST_F(ToolbarDrop, SmallMovesEditSeparators)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, 102, 103});
    DropBy(1, 0);
    Drag(bar, 1);
    EXPECT_EQ((std::vector<UINT>{101, 102, 103}), Ids(*bar));
    DropBy(10, 0);
    Drag(bar, 1);
    EXPECT_EQ((std::vector<UINT>{101, 0, 102, 103}), Ids(*bar));
    DropBy(-10, 0);
    // Button 102 is now at index 2, because the inserted separator took index 1.
    Drag(bar, 2);
    EXPECT_EQ((std::vector<UINT>{101, 102, 103}), Ids(*bar));
}

TEST_F(ToolbarDrop, DropOverSeparatorReplacesIt)
{
    SECCustomToolBar* target = Bar(0xE800, {101, 0, 102});
    SECCustomToolBar* source = Bar(0xE809, {104, 105}, AFX_IDW_DOCKBAR_BOTTOM);
    const CRect sep = target->GetButton(1)->Rect();
    // A 23-pixel button starting 5 pixels left of the separator reaches 18 pixels past the
    // separator's left edge and so covers all 8 of its pixels.
    CPoint at(sep.left - 5, sep.top);
    target->ClientToScreen(&at);
    DropAtScreen(at);
    Drag(source, 0);
    EXPECT_EQ((std::vector<UINT>{101, 104, 102}), Ids(*target));
    EXPECT_EQ((std::vector<UINT>{105}), Ids(*source));
}

TEST_F(ToolbarDrop, CopyOnEmptySpaceMakesAFloatingToolbar)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, 102});
    // The point lies inside the frame, which spans 100 to 900 by 50 to 650 on the screen, but well
    // below the bar docked at its top, so the drop meets no toolbar.
    DropAtScreen(CPoint(500, 400));
    Drag(bar, 1, TRUE);
    EXPECT_EQ((std::vector<UINT>{101, 102}), Ids(*bar)) << "a copy leaves its source";
    // No user toolbar existed, so the copy lands in the first user id, with the matching title
    // "ToolBar1".
    SECCustomToolBar* made = mgr->FindToolBar(0xE820);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(std::vector<UINT>{102}, Ids(*made));
    EXPECT_TRUE(made->IsFloating());
    CString title;
    made->GetWindowText(title);
    EXPECT_EQ("ToolBar1", std::string(title));
}

TEST_F(ToolbarDrop, MovesAlwaysLeaveTheirSource)
{
    SECCustomToolBar* target = Bar(0xE800, {101, 102});
    SECCustomToolBar* source = Bar(0xE809, {103, 104}, AFX_IDW_DOCKBAR_BOTTOM);
    CRect r;
    target->GetWindowRect(&r);
    // Wholly above the buttons but still over the toolbar's window.
    DropAtScreen(CPoint(r.left + 10, r.top - 20));
    // Builds a rectangle of the dragged button's size whose bottom is exactly the top of the
    // target's button area: inside.top + 1, then moved up by 1. It touches no button but is still
    // placed against the bar, so 103 goes to the front with a separator after it.
    mgr->SetDragTracker([&](CWnd* capture, CRect& rect, CPoint, BOOL) {
        CRect client;
        target->GetClientRect(&client);
        CRect inside = client;
        target->CalcInsideRect(inside, TRUE);
        CRect drop(inside.left + 2, inside.top - rect.Height() + 1, inside.left + 2 + rect.Width(), inside.top + 1);
        drop.OffsetRect(0, -1);
        // The rectangle is computed in the target's coordinates but must be returned in the
        // capture window's, so it goes through screen coordinates.
        target->ClientToScreen(&drop);
        capture->ScreenToClient(&drop);
        rect = drop;
        return TRUE;
    });
    Drag(source, 0);
    EXPECT_EQ((std::vector<UINT>{104}), Ids(*source));
    EXPECT_EQ((std::vector<UINT>{103, 0, 101, 102}), Ids(*target));

    DropAtScreen(CPoint(500, 400));
    // The copy test drops at the same point and gets a new toolbar; here the last button simply
    // goes. The bar's id is outside the user range, so its window survives being emptied.
    Drag(source, 0);
    EXPECT_EQ(0, source->GetBtnCount()) << "a move onto nothing deletes the button";
    EXPECT_TRUE(::IsWindow(source->m_hWnd)) << "an emptied default toolbar stays";
}

TEST_F(ToolbarDrop, LockedSourceAndCancelledTrackChangeNothing)
{
    SECCustomToolBar* target = Bar(0xE800, {101, 102});
    SECCustomToolBar* source = Bar(0xE809, {103}, AFX_IDW_DOCKBAR_BOTTOM);
    // Set on the source alone. The drop point is a proper place in the target, so this member is
    // what keeps the button from leaving.
    source->m_dwLocalDropOut = 0x1;
    CPoint at(target->GetButton(1)->m_x, target->GetButton(1)->m_y);
    target->ClientToScreen(&at);
    DropAtScreen(at);
    Drag(source, 0);
    EXPECT_EQ((std::vector<UINT>{101, 102}), Ids(*target));
    EXPECT_EQ((std::vector<UINT>{103}), Ids(*source));
    // FALSE from the tracker means the drag was cancelled.
    mgr->SetDragTracker([](CWnd*, CRect&, CPoint, BOOL) { return FALSE; });
    Drag(target, 0);
    EXPECT_EQ((std::vector<UINT>{101, 102}), Ids(*target));
}

}  // namespace

namespace {

class ToolbarColours : public ToolbarTest {};

// Counts the refreshes that ask for a reload and passes each call on, so the images are still
// handled as usual.
class CountingBmpMgr : public SECBmpMgr {
public:
    BOOL RefreshBitmap(BmpInfo* info, BOOL reload) override
    {
        reloads += reload ? 1 : 0;
        return SECBmpMgr::RefreshBitmap(info, reload);
    }
    int reloads = 0;
};

TEST_F(ToolbarColours, FrameColourChangeReloadsToolbarImages)
{
    SECCustomToolBar* bar = Bar(0xE800, {101});
    auto* images = new CountingBmpMgr;
    ASSERT_TRUE(images->LoadToolBarResource(MAKEINTRESOURCE(9101), nullptr));
    // Clears whatever loading the resource has counted.
    images->reloads = 0;
    bar->SetBmpMgr(images);
    // Gives up the test's own reference. The count read below relies on the bar still holding the
    // image manager.
    images->Release();
    frame->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(1, images->reloads);
}

}  // namespace

namespace {

// A toolbar that differs from its base only in refusing drops.
class RefusingBar : public SECCustomToolBar {
public:
    BOOL AcceptsDrops() const override { return FALSE; }
};

class ToolbarRefusedDrop : public ToolbarTest {};

TEST_F(ToolbarRefusedDrop, AMoveOntoARefusingBarRemovesACopyDoesNothing)
{
    // Built by hand because Bar creates the plain class. The steps follow the same order: manager,
    // automatic deletion, window, docking, buttons.
    auto* kit = new RefusingBar;
    kit->SetManager(mgr.get());
    kit->m_bAutoDelete = TRUE;
    ASSERT_TRUE(kit->CreateEx(BAREX_FLAT_BORDERS, frame, mgr->ToolBarStyle(), 0xE805, "Kit"));
    kit->EnableDocking(CBRS_ALIGN_ANY);
    const UINT kitIds[] = {105};
    kit->SetButtons(kitIds, 1);
    frame->DockControlBar(kit, AFX_IDW_DOCKBAR_LEFT);
    SECCustomToolBar* source = Bar(0xE800, {101, 102, 103});
    frame->RecalcLayout();
    CRect r;
    kit->GetWindowRect(&r);
    // The point is 2 pixels inside the refusing bar, so the drop hits a toolbar and not empty
    // space.
    mgr->SetDragTracker([&](CWnd* capture, CRect& rect, CPoint, BOOL) {
        CPoint p(r.left + 2, r.top + 2);
        capture->ScreenToClient(&p);
        rect.OffsetRect(p - rect.TopLeft());
        return TRUE;
    });
    SECStdBtn* btn = source->GetButton(1);
    SECCustomToolBar::DragButton(mgr.get(), btn, 1, btn->m_x, btn->m_y, source, source, TRUE);
    EXPECT_EQ((std::vector<UINT>{101, 102, 103}), Ids(*source));
    EXPECT_EQ(std::vector<UINT>{105}, Ids(*kit));
    // The button is looked up again instead of trusting a pointer from before the drag. This time
    // it is a move, so 102 leaves its source although the other bar does not take it in.
    btn = source->GetButton(1);
    SECCustomToolBar::DragButton(mgr.get(), btn, 1, btn->m_x, btn->m_y, source, source, FALSE);
    EXPECT_EQ((std::vector<UINT>{101, 103}), Ids(*source));
    EXPECT_EQ(std::vector<UINT>{105}, Ids(*kit));
}

}  // namespace

namespace {

class ToolbarLayoutRestore : public ToolbarTest {};

TEST_F(ToolbarLayoutRestore, UserToolbarComesBackWithItsButtonsAndTitle)
{
    SECCustomToolBar* user = mgr->NewToolBar("Tracks");
    ASSERT_NE(nullptr, user);
    const UINT ids[] = {103, 0, 101};
    user->SetButtons(ids, 3);
    frame->DockControlBar(user, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    // The frame's bar state and the manager's options are saved by separate calls under one
    // profile name, and both are loaded again below.
    frame->SaveBarState("Layout");
    mgr->SaveState("Layout");

    // Destroying the window also deletes the toolbar object. The check that follows makes sure
    // that the bar found later was created by loading.
    user->DestroyWindow();
    ASSERT_EQ(nullptr, mgr->FindToolBar(0xE820));
    frame->LoadBarState("Layout");
    mgr->LoadState("Layout");
    SECCustomToolBar* back = mgr->FindToolBar(0xE820);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ((std::vector<UINT>{103, 0, 101}), Ids(*back));
    CString title;
    back->GetWindowText(title);
    EXPECT_EQ("Tracks", std::string(title));
}

}  // namespace
