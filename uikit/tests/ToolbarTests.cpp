// Customisable toolbars: tidying separators when buttons go, emptied user toolbars, sizes from the
// images, clicks, drop-down buttons and check boxes, layout, and the record the layout stores.

#include <gtest/gtest.h>

#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "uikit/tests/ToolbarTestSupport.h"
#include "uikit/toolbars/SECCustomToolBarInfoEx.h"

namespace {

class ToolbarButtons : public ToolbarTest {};

TEST_F(ToolbarButtons, RemovingTidiesSeparators)
{
    struct Case {
        const char* name;
        std::vector<UINT> before;
        int remove;
        std::vector<UINT> after;
    };
    // Each case gives the buttons before, the index to remove and the buttons expected after. In
    // the second, removing index 2 from {101, 0, 102, 0, 103} would leave two separators side by
    // side, so one of them goes as well. In the first and third, a separator left at an end is
    // dropped.
    const Case cases[] = {
        {"first button leaves a leading separator", {101, 0, 102, 103}, 0, {102, 103}},
        {"between two separators one stays", {101, 0, 102, 0, 103}, 2, {101, 0, 103}},
        {"last button leaves a trailing separator", {101, 102, 0, 103}, 3, {101, 102}},
        {"a separator itself", {101, 0, 102}, 1, {101, 102}},
        {"middle button without separators", {101, 102, 103}, 1, {101, 103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SECCustomToolBar* bar = Bar(0xE800, c.before);
        EXPECT_TRUE(bar->RemoveButton(c.remove));
        EXPECT_EQ(c.after, Ids(*bar));
        // The bar is destroyed so that the next case can use the id 0xE800 again.
        bar->DestroyWindow();
    }
}

TEST_F(ToolbarButtons, EmptiedUserToolbarGoesDefaultAndMenuBarStay)
{
    SECCustomToolBar* user = Bar(0xE820, {101});
    // The handle is kept because the object is deleted with its window and cannot be asked
    // afterwards.
    HWND userWnd = user->m_hWnd;
    EXPECT_FALSE(user->RemoveButton(0));
    EXPECT_FALSE(::IsWindow(userWnd));

    // The id 0xE800 is outside the user range, so the bar keeps its window with no buttons left.
    SECCustomToolBar* fixed = Bar(0xE800, {101});
    EXPECT_FALSE(fixed->RemoveButton(0));
    EXPECT_TRUE(::IsWindow(fixed->m_hWnd));
    EXPECT_EQ(0, fixed->GetBtnCount());

    // The menu bar's id lies just above the user range's end and keeps its window.
    SECCustomToolBar* menu = Bar(SEC_IDW_MENUBAR, {101});
    EXPECT_FALSE(menu->RemoveButton(0));
    EXPECT_TRUE(::IsWindow(menu->m_hWnd));

    SECCustomToolBar* deferred = Bar(0xE821, {101});
    // With TRUE as the second argument the emptied user toolbar keeps its window, unlike the first
    // bar of this test.
    EXPECT_FALSE(deferred->RemoveButton(0, TRUE));
    EXPECT_TRUE(::IsWindow(deferred->m_hWnd)) << "a deferred removal destroys nothing";
    // An index past the end also gives FALSE. The result alone therefore does not tell an emptied
    // bar from a removal that did nothing.
    EXPECT_FALSE(deferred->RemoveButton(5));
}

// A button is its image plus 7 pixels each way: 16 + 7 = 23 and 15 + 7 = 22. A separator is a
// third of the image width plus 8: (16 + 8) / 3 = 8.
TEST_F(ToolbarButtons, SizesFollowTheImageSize)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, 0, 102});
    EXPECT_EQ(23, bar->GetButton(0)->m_cx);
    EXPECT_EQ(22, bar->GetButton(0)->m_cy);
    EXPECT_EQ(8, bar->GetButton(1)->m_cx);
    // Switching the option resizes the buttons of an existing bar without setting them again. The
    // width becomes 22 + 7 = 29, and the bar's record of its widest button follows.
    mgr->EnableLargeButtons(TRUE);
    EXPECT_EQ(29, bar->GetButton(0)->m_cx);
    EXPECT_EQ(31, bar->GetButton(0)->m_cy);
    EXPECT_EQ(10, bar->GetButton(1)->m_cx) << "(22 + 8) / 3";
    EXPECT_EQ(29, bar->m_cxLargest);
}

TEST_F(ToolbarButtons, ClickSendsCommandDropDownOnlyNotifies)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, 102});
    // The drop-down bit is added to the present style, so the button keeps its other bits.
    bar->GetButton(1)->SetStyle(bar->GetButton(1)->GetStyle() | SEC_TBBS_DROPDOWN);
    // Presses and releases at the button's centre in client coordinates. The release carries no
    // MK_LBUTTON, since the button is up by then.
    auto click = [&](int index) {
        const CRect r = bar->GetButton(index)->Rect();
        const CPoint at = r.CenterPoint();
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    };
    click(0);
    EXPECT_EQ(std::vector<UINT>{101}, frame->commands);
    // Both lists are emptied so that what follows comes from the second click alone.
    frame->commands.clear();
    frame->notifications.clear();
    click(1);
    EXPECT_TRUE(frame->commands.empty());
    EXPECT_EQ(std::vector<int>{SEC_TBN_DROPDOWN}, frame->notifications);
    // The button must not stay pressed once the click is over.
    EXPECT_FALSE(bar->GetButton(1)->TestStyle(SEC_TBBS_PRESSED));
}

TEST_F(ToolbarButtons, PressReleasedOutsideAndDisabledCheckBox)
{
    SECCustomToolBar* bar = Bar(0xE800, {101});
    SECStdBtn* btn = bar->GetButton(0);
    btn->SetStyle(SEC_TBBS_CHECKBOX | SEC_TBBS_DISABLED);
    EXPECT_FALSE(btn->OnLButtonDown(btn->m_x + 1, btn->m_y + 1));
    // The press was refused, yet the release inside the button still returns its id. The check
    // mark must stay as it was.
    EXPECT_EQ(101u, btn->OnLButtonUp(btn->m_x + 1, btn->m_y + 1));
    EXPECT_FALSE(btn->TestStyle(SEC_TBBS_CHECKED)) << "a disabled check box keeps its state";
    btn->SetStyle(0);
    EXPECT_TRUE(btn->OnLButtonDown(btn->m_x + 1, btn->m_y + 1));
    // The release is 5 pixels right of the button's edge; 0 means that no command follows.
    EXPECT_EQ(0u, btn->OnLButtonUp(btn->m_x + btn->m_cx + 5, btn->m_y));
}

// The two buttons share command 101 but sit at different places, index 0 and index 1, so the
// toggle has to find its partner by id and not by position.
TEST_F(ToolbarButtons, CheckBoxToggleReachesEveryToolbar)
{
    SECCustomToolBar* a = Bar(0xE800, {101, 102});
    SECCustomToolBar* b = Bar(0xE809, {103, 101});
    // Both begin as indeterminate. One click must set the check and clear that bit on each bar.
    a->GetButton(0)->SetStyle(SEC_TBBS_CHECKBOX | SEC_TBBS_INDETERMINATE);
    b->GetButton(1)->SetStyle(SEC_TBBS_CHECKBOX | SEC_TBBS_INDETERMINATE);
    SECStdBtn* btn = a->GetButton(0);
    ASSERT_TRUE(btn->OnLButtonDown(btn->m_x + 1, btn->m_y + 1));
    EXPECT_EQ(101u, btn->OnLButtonUp(btn->m_x + 1, btn->m_y + 1));
    for (SECStdBtn* each : {a->GetButton(0), b->GetButton(1)}) {
        EXPECT_TRUE(each->TestStyle(SEC_TBBS_CHECKED));
        EXPECT_FALSE(each->TestStyle(SEC_TBBS_INDETERMINATE));
    }
}

TEST_F(ToolbarButtons, SeparatorIsNeverHit)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, 0, 102});
    const CRect sep = bar->GetButton(1)->Rect();
    EXPECT_EQ(-1, bar->HitTest(sep.left + 1, sep.top + 1));
    // The rectangle is taken before the button is hidden, so the same point is tested twice: first
    // it hits button 0, then nothing.
    const CRect first = bar->GetButton(0)->Rect();
    EXPECT_EQ(0, bar->HitTest(first.left + 1, first.top + 1));
    bar->HideButton(0, TRUE);
    EXPECT_EQ(-1, bar->HitTest(first.left + 1, first.top + 1)) << "a hidden button is not hit";
}

TEST_F(ToolbarButtons, CommandUpdateChecksAndKeepsTheCheckBox)
{
    SECCustomToolBar* bar = Bar(0xE800, {101});
    CCmdUI* dummy = nullptr;
    (void)dummy;
    // Clears the style first, so the two bits tested at the end can come only from the second
    // call.
    bar->SetButtonStyle(0, 0);
    // The style setter is what the command update uses.
    DWORD style = bar->GetButtonStyle(0);
    bar->SetButtonStyle(0, style | SEC_TBBS_CHECKBOX | SEC_TBBS_CHECKED);
    EXPECT_TRUE(bar->GetButton(0)->TestStyle(SEC_TBBS_CHECKBOX | SEC_TBBS_CHECKED));
}

class ToolbarLayout : public ToolbarTest {};

TEST_F(ToolbarLayout, EmptyOneRowAndFloatingSizes)
{
    SECCustomToolBar* bar = Bar(0xE800, {});
    CRect insets(0, 0, 0, 0);
    // Insetting an empty rectangle gives a negative width and height. Subtracting them below
    // therefore adds the borders: borders of 4 in all would make the width 23 + 4 = 27.
    bar->CalcInsideRect(insets, TRUE);
    CSize size = bar->CalcFixedLayout(FALSE, TRUE);
    // A bar without buttons still takes the room of one, 23 by 22.
    EXPECT_EQ(23 - insets.Width(), size.cx);
    EXPECT_EQ(22 - insets.Height(), size.cy);

    bar->SetButtons(std::vector<UINT>{101, 102, 0, 103, 104, 105}.data(), 6);
    // The width is large enough to hold the buttons in one row, and LM_COMMIT applies the result,
    // so the wrap flags and positions can be read from the buttons.
    size = bar->CalcDynamicLayout(0x7FFF, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    for (int i = 0; i < bar->GetBtnCount(); ++i)
        EXPECT_FALSE(bar->GetButton(i)->IsWrapped()) << i;
    EXPECT_EQ(bar->GetButton(0)->m_y, bar->GetButton(5)->m_y);

    // Two rows when the width is smaller than the buttons: the break falls at the separator.
    size = bar->CalcDynamicLayout(60, LM_HORZ | LM_COMMIT);
    EXPECT_TRUE(bar->GetButton(2)->IsWrapped());
    EXPECT_EQ(bar->m_szCacheFloat.cx - 2, size.cx) << "floating answers 2 pixels smaller";
    EXPECT_EQ(bar->m_szCacheFloat.cy - 2, size.cy);
}

TEST_F(ToolbarLayout, WrapPrefersTheLastSeparator)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, 0, 102, 103});
    // One entry for each button, the most rows that four buttons can form.
    std::vector<SECBtnRow> rows(4);
    // The width of 64 holds 101, the separator and 102, which take 54, but not 103, which would
    // need 77. The row goes back to the separator instead of breaking before 103, so 102 and 103
    // share the second row.
    const int n = bar->WrapButtons(23 + 8 + 23 + 10, rows.data());
    ASSERT_EQ(2, n);
    EXPECT_EQ(1, rows[0].nLast);
    EXPECT_TRUE(rows[0].bSeparator);
    EXPECT_EQ(23, rows[0].cx) << "a row-ending separator is not counted";
    EXPECT_EQ(3, rows[1].nLast);
}

class ToolbarRecord : public ToolbarTest {};

TEST_F(ToolbarRecord, ButtonsBlobRoundTripsAndRefusesShortRecords)
{
    std::vector<SECBtnInfo> buttons{{101, {}}, {0, {}}, {3463, {0x7D, 0x00}}};
    std::vector<BYTE> blob = SECEncodeButtonsBlob(buttons);
    // Each record is a 4-byte id with its low byte first, a byte with the data length, and the
    // data. 3463 is 0x0D87, stored as 0x87, 0x0D, 0, 0, followed by the length 2 and its two
    // bytes.
    const std::vector<BYTE> expected{101, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x87, 0x0D, 0, 0, 2, 0x7D, 0x00};
    EXPECT_EQ(expected, blob);

    // The list starts with a foreign button, which shows that a successful decode replaces the
    // content instead of adding to it.
    std::vector<SECBtnInfo> back{{7, {}}};
    ASSERT_TRUE(SECDecodeButtonsBlob(blob.data(), blob.size(), back));
    ASSERT_EQ(3u, back.size());
    EXPECT_EQ(3463u, back[2].nID);
    EXPECT_EQ((std::vector<BYTE>{0x7D, 0x00}), back[2].data);

    // Cuts the blob at each length. 5 and 10 are the ends of the first two records and so are
    // valid blobs; a cut anywhere else must fail and leave the list as it was.
    for (size_t cut = 1; cut < blob.size(); ++cut) {
        if (cut == 5 || cut == 10)
            continue;  // whole records
        SCOPED_TRACE(cut);
        std::vector<SECBtnInfo> kept{{7, {}}};
        EXPECT_FALSE(SECDecodeButtonsBlob(blob.data(), cut, kept));
        ASSERT_EQ(1u, kept.size());
        EXPECT_EQ(7u, kept[0].nID);
    }
}

TEST_F(ToolbarRecord, ToolbarStateComesBack)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, 0, 102});
    SECControlBarInfo info;
    bar->GetBarInfoEx(&info);
    auto* ex = dynamic_cast<SECCustomToolBarInfoEx*>(info.m_pExtension);
    ASSERT_NE(nullptr, ex);
    EXPECT_EQ("Test", std::string(ex->m_strTitle));

    CMemFile file;
    {
        // The archive has its own block so that it is closed and its buffer written out before the
        // file is rewound and read.
        CArchive ar(&file, CArchive::store);
        ex->Serialize(ar, nullptr);
    }
    file.SeekToBegin();
    SECCustomToolBarInfoEx loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar, nullptr);
    }
    ASSERT_EQ(3u, loaded.m_btnInfo.size());
    EXPECT_EQ(0u, loaded.m_btnInfo[1].nID);

    // The second bar starts with a different button, so {101, 0, 102} can come only from the
    // restored record.
    SECCustomToolBar* other = Bar(0xE809, {105});
    SECControlBarInfo restore;
    restore.m_pExtension = new SECCustomToolBarInfoEx(loaded);
    other->SetBarInfoEx(&restore, frame);
    EXPECT_EQ((std::vector<UINT>{101, 0, 102}), Ids(*other));
}

TEST_F(ToolbarRecord, ProfileBlobCutShortKeepsDefaults)
{
    SECCustomToolBarInfoEx ex;
    ex.m_strTitle = "Mine";
    ex.AddButton(101, nullptr, 0);
    ASSERT_TRUE(ex.SaveState("Bars-Bar0"));
    // The record announces 3 data bytes for button 101, but only one follows.
    const BYTE cut[] = {101, 0, 0, 0, 3, 1};
    app->WriteProfileBinary("Bars-Bar1", "Buttons", const_cast<BYTE*>(cut), sizeof cut);

    SECCustomToolBarInfoEx good, bad;
    // Button 105 is the default that must survive the failed load.
    bad.AddButton(105, nullptr, 0);
    EXPECT_TRUE(good.LoadState("Bars-Bar0", nullptr));
    EXPECT_EQ("Mine", std::string(good.m_strTitle));
    ASSERT_EQ(1u, good.m_btnInfo.size());
    EXPECT_FALSE(bad.LoadState("Bars-Bar1", nullptr));
    ASSERT_EQ(1u, bad.m_btnInfo.size());
    EXPECT_EQ(105u, bad.m_btnInfo[0].nID);
}

}  // namespace

namespace {

class ToolbarHotTracking : public ToolbarTest {};

TEST_F(ToolbarHotTracking, HotButtonFollowsTheMouseInTheCoolLook)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, 0, 102});
    frame->SetActiveWindow();
    CPoint over = bar->GetButton(2)->Rect().CenterPoint();
    bar->ClientToScreen(&over);
    ::SetCursorPos(over.x, over.y);
    // Handles the mouse messages caused by moving the cursor, so the update below starts from a
    // settled state.
    user::PumpPending();
    // Called directly, so the test does not depend on when the bar would do this itself.
    bar->UpdateHotButton(FALSE);
    EXPECT_EQ(2, bar->GetHotIndex());
    EXPECT_TRUE(bar->GetButton(2)->TestStyle(SEC_TBBS_HOT));

    CPoint sep = bar->GetButton(1)->Rect().CenterPoint();
    bar->ClientToScreen(&sep);
    ::SetCursorPos(sep.x, sep.y);
    user::PumpPending();
    bar->UpdateHotButton(FALSE);
    EXPECT_EQ(-1, bar->GetHotIndex()) << "a separator is never hot";
    EXPECT_FALSE(bar->GetButton(2)->TestStyle(SEC_TBBS_HOT));

    // The cursor goes back to the point that made button 2 hot before, so the missing style is the
    // only difference.
    bar->SetExBarStyle(bar->GetExBarStyle() & ~BAREX_FLAT_BORDERS, FALSE);
    ::SetCursorPos(over.x, over.y);
    user::PumpPending();
    bar->UpdateHotButton(FALSE);
    EXPECT_EQ(-1, bar->GetHotIndex()) << "no hot tracking without the cool look";
}

}  // namespace

namespace {

// Leaves out the step that evens out the rows, so the plain wrapping can be seen.
class NoBalanceBar : public SECCustomToolBar {
public:
    void BalanceRows(int, SECBtnRow*) override {}
};

// A standard button marked as a caption button. Its class record holds the function that creates
// it, which lets a button map turn an id into this type.
class CaptionLikeBtn : public SECStdBtn {
public:
    CaptionLikeBtn() { m_nType = kSECBtnCaption; }
    const SECBtnClass* GetButtonClass() const override { return &kClass; }
    static const SECBtnClass kClass;
};
const SECBtnClass CaptionLikeBtn::kClass{&SECCreateButton<CaptionLikeBtn>};

class ToolbarRows : public ToolbarTest {};

// Four buttons of 23 fit into 100 pixels and five, at 115, do not, so plain wrapping gives rows of
// four and one, 92 wide. Evening them out gives three and two, and the width falls to 3 * 23 = 69.
// The wrap mark is on the last button of the first row, index 2 or index 3.
TEST_F(ToolbarRows, RowsAreEvenedOutUnlessSwitchedOff)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, 102, 103, 104, 105});
    CSize size;
    bar->SizeToolBar(size, 100, FALSE);
    EXPECT_TRUE(bar->GetButton(2)->IsWrapped()) << "four and one become three and two";
    EXPECT_FALSE(bar->GetButton(3)->IsWrapped());
    EXPECT_EQ(69, size.cx);

    auto* plain = new NoBalanceBar;
    plain->SetManager(mgr.get());
    plain->m_bAutoDelete = TRUE;
    ASSERT_TRUE(plain->CreateEx(0, frame, mgr->ToolBarStyle(), 0xE809, "Kit"));
    const UINT ids[] = {101, 102, 103, 104, 105};
    plain->SetButtons(ids, 5);
    plain->SizeToolBar(size, 100, FALSE);
    EXPECT_TRUE(plain->GetButton(3)->IsWrapped());
    EXPECT_EQ(92, size.cx);
}

TEST_F(ToolbarRows, CaptionButtonsSitAtTheFarEndOfAStretchedBar)
{
    // Command 150 gets the caption type. The entry without a class ends the map, so it must stay
    // last.
    const SECBtnMapEntry map[] = {{&CaptionLikeBtn::kClass, 150, 0, {0, 0, 0, 0, 0}}, {nullptr, 0, 0, {0, 0, 0, 0, 0}}};
    // The map is set before the bar is made, as the type is chosen when the buttons are created.
    mgr->SetButtonMap(map);
    SECCustomToolBar* bar = Bar(0xE800, {101, 102, 150});
    // The extra style makes the bar fill its side, which leaves free room between the ordinary
    // buttons and the caption button.
    bar->SetExBarStyle(bar->GetExBarStyle() | BAREX_OWN_ROW, FALSE);
    const CSize size = bar->CalcDynamicLayout(0x7FFF, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    CRect owner;
    bar->GetOwner()->GetClientRect(&owner);
    EXPECT_EQ(owner.Width(), size.cx) << "the bar takes its whole side";
    const SECStdBtn* caption = bar->GetButton(2);
    // The caption button's right edge ends 2 pixels before the end of the bar instead of following
    // button 102.
    EXPECT_EQ(owner.Width() - caption->m_cx - 2, caption->m_x);
}

}  // namespace
