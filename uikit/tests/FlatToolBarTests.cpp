// The flat toolbar over the toolbar control: separator widths by control version, the standard
// toolbar's in-place hiding, the floating size, and failed loads that keep what was there.

#include <gtest/gtest.h>

#include "uikit/docking/SECSystemData.h"
#include "uikit/tests/ToolbarTestSupport.h"
#include "uikit/toolbars/SECToolBar.h"

namespace {

class FlatToolBar : public ToolbarTest {
protected:
    void TearDown() override
    {
        // The version is set through a free function and not on a bar, so without this a test that
        // ends at 5.0 would hand that version to the next one.
        SECSetComCtlVersionForTest(0);
        ToolbarTest::TearDown();
    }
    SECToolBar* Make(UINT id, DWORD ctrlStyle = 0)
    {
        auto* bar = new SECToolBar;
        // With this flag a bar deletes itself once its window is destroyed, so no test deletes the
        // pointer it gets from Make.
        bar->m_bAutoDelete = TRUE;
        EXPECT_TRUE(bar->CreateEx(frame, ctrlStyle, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC,
                                  CRect(0, 0, 0, 0), id));
        return bar;
    }
    static int SeparatorOf(SECToolBar& bar)
    {
        // An ID of 0 makes a separator, and for a separator GetButtonInfo gives its width in
        // pixels through the image argument.
        const UINT ids[] = {101, 0, 102};
        EXPECT_TRUE(bar.SetButtons(ids, 3));
        UINT id = 0, style = 0;
        int image = 0;
        bar.GetButtonInfo(1, id, style, image);
        return image;
    }
};

TEST_F(FlatToolBar, SeparatorWidthFollowsTheControlVersion)
{
    // The major number sits in the high word and the minor in the low one, here 4.71. It is set
    // before Make, so the bar is created and filled under it.
    SECSetComCtlVersionForTest(4 << 16 | 71);
    EXPECT_EQ(6, SeparatorOf(*Make(0xE801)));
    SECSetComCtlVersionForTest(5 << 16 | 0);
    EXPECT_EQ(8, SeparatorOf(*Make(0xE802)));
    // Still 5.0, but a flat bar gets 6 again, so the width depends on the style as well as on the
    // version.
    EXPECT_EQ(6, SeparatorOf(*Make(0xE803, TBSTYLE_FLAT)));
}

TEST_F(FlatToolBar, StandardIdHidesInPlace)
{
    SECToolBar* standard = Make(AFX_IDW_TOOLBAR);
    EXPECT_TRUE(standard->GetBarStyle() & CBRS_HIDE_INPLACE);
    auto* other = new SECToolBar;
    other->m_bAutoDelete = TRUE;
    ASSERT_TRUE(other->Create(frame, "Other", WS_CHILD | WS_VISIBLE | CBRS_TOP, 4, 0xE810));
    EXPECT_FALSE(other->GetBarStyle() & CBRS_HIDE_INPLACE);
    EXPECT_EQ(BAREX_FIXED_SIZE | 4u, other->GetExBarStyle() & (BAREX_FIXED_SIZE | 4u));
}

TEST_F(FlatToolBar, LoadsButtonsAndFloatsTwoPixelsShorter)
{
    SECToolBar* bar = Make(0xE801);
    ASSERT_TRUE(bar->LoadToolBar(9101));
    EXPECT_EQ(101u, bar->GetItemID(0));
    EXPECT_EQ(CSize(23, 22), bar->m_sizeButton);
    EXPECT_FALSE(bar->LoadToolBar(9999));
    EXPECT_EQ(105u, bar->GetItemID(4)) << "a missing resource keeps the buttons";

    const CSize committed = bar->CalcDynamicLayout(200, LM_HORZ | LM_COMMIT);
    EXPECT_EQ(bar->m_szFloat.cy - 2, committed.cy);
    EXPECT_EQ(bar->m_szFloat.cx, committed.cx);
}

TEST_F(FlatToolBar, FixedSizeBarKeepsTheRowsItWasGiven)
{
    auto* bar = new SECToolBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(frame, "Rows", WS_CHILD | CBRS_SIZE_FIXED | CBRS_FLOATING, 4, 0xE820));
    const UINT ids[] = {101, 102, 103, 104, 105, 106};
    ASSERT_TRUE(bar->SetButtons(ids, 6));
    const CSize oneRow = bar->CalcDynamicLayout(0, LM_HORZ | LM_COMMIT);
    // The wParam asks for 2 rows and, with TRUE, allows more; TB_GETROWS below checks that it
    // stayed at 2. The one-row size has to be measured before this message.
    bar->SendMessage(TB_SETROWS, MAKEWPARAM(2, TRUE), 0);
    const CSize twoRows = bar->CalcDynamicLayout(0, LM_HORZ | LM_COMMIT);
    EXPECT_EQ(bar->SendMessage(TB_GETROWS), 2);
    EXPECT_EQ(twoRows.cy - oneRow.cy, bar->m_sizeButton.cy);
    EXPECT_LT(twoRows.cx, oneRow.cx);
}

}  // namespace
