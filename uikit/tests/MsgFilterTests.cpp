// Message filters: dispatch with the stop flag, descriptor tables, cloning, caption buttons that act
// on release or at once on the press, and the button row's layout.

#include <gtest/gtest.h>

#include <vector>

#include "uikit/docking/SECMsgFilter.h"
#include "uikit/tests/DockingTestSupport.h"

namespace {

// Answers a fixed result and counts what it saw.
class Answering : public SECMsgFilter {
public:
    // The vector is held by reference and must outlive the filter.
    Answering(UINT answer, std::vector<int>& seen, int id) : SECMsgFilter(nullptr, id), m_answer(answer), m_seen(seen) {}
    UINT OnMessage(UINT, WPARAM, LPARAM, LRESULT*) override
    {
        m_seen.push_back(m_nID);
        return m_answer;
    }
    UINT m_answer;
    std::vector<int>& m_seen;
};

// A button that records the codes it would send.
class RecordingButton : public SECCaptionControlMsgFilter {
    DECLARE_DYNCREATE(RecordingButton)
public:
    void SendCommand(int nCode, CPoint pt) override
    {
        codes.push_back(nCode);
        SECCaptionControlMsgFilter::SendCommand(nCode, pt);
    }
    std::vector<int> codes;
};
IMPLEMENT_DYNCREATE(RecordingButton, SECCaptionControlMsgFilter)

TEST(MsgFilter, StopFlagEndsTheRoundHandledDoesNot)
{
    std::vector<int> seen;
    SECMsgFilter root;
    // The null entry must be passed over without ending the round: child 2 behind it is still
    // asked.
    root.m_arrChildren = {new Answering(SECMsgFilter::kHandled, seen, 1), nullptr,
                          new Answering(SECMsgFilter::kConsumed | SECMsgFilter::kStop, seen, 2),
                          new Answering(SECMsgFilter::kHandled, seen, 3)};
    // Answers are merged as bits: kHandled is 1, and with the flags of child 2 the total is 15.
    // Child 3 comes after the stop, so it is neither asked nor counted.
    EXPECT_EQ(root.FilterMessage(WM_MOUSEMOVE, 0, 0, nullptr), 15u);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    seen.clear();
    // Index 2 is the filter with id 2, as the null entry takes index 1. Once disabled it is
    // skipped together with its stop flag, so child 3 gets its turn and the result falls to 1.
    root.m_arrChildren[2]->m_bEnabled = FALSE;
    EXPECT_EQ(root.FilterMessage(WM_MOUSEMOVE, 0, 0, nullptr), 1u);
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    root.m_bEnabled = FALSE;
    EXPECT_EQ(root.FilterMessage(WM_MOUSEMOVE, 0, 0, nullptr), 0u);
}

TEST(MsgFilter, DescriptorsCreateOnEnableAndKeepAlwaysOn)
{
    SECMsgFilter root;
    SECMsgFilter::DescriptorTable table;
    // A parent id of -1 puts the filter straight under the root, while 258 names 256 as its parent
    // and so does not count among the root's own children.
    SECMsgFilter::AddDescriptor(table, 256, -1, RUNTIME_CLASS(SECNcMsgFilter), SECMsgFilter::Descriptor::kAlwaysOn);
    SECMsgFilter::AddDescriptor(table, 258, 256, RUNTIME_CLASS(SECCaptionMsgFilter), 0);
    root.ApplyDescriptorTable(table, FALSE);
    EXPECT_TRUE(root.m_arrChildren.empty()) << "disabling creates nothing";
    root.ApplyDescriptorTable(table, TRUE);
    ASSERT_EQ(root.m_arrChildren.size(), 1u);
    SECMsgFilter* nested = root.FindOrCreateFilter(258, nullptr, -1);
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(nested->IsKindOf(RUNTIME_CLASS(SECCaptionMsgFilter)));
    root.ApplyDescriptorTable(table, FALSE);
    EXPECT_TRUE(root.m_arrChildren[0]->m_bEnabled) << "always on";
    EXPECT_FALSE(nested->m_bEnabled);

    // The caller owns the clone. It is a deep copy with child objects of its own, and 258 can be
    // found in it as well.
    std::unique_ptr<SECMsgFilter> copy(root.Clone());
    ASSERT_EQ(copy->m_arrChildren.size(), 1u);
    EXPECT_NE(copy->m_arrChildren[0], root.m_arrChildren[0]);
    EXPECT_NE(copy->FindOrCreateFilter(258, nullptr, -1), nullptr);
}

class CaptionButtons : public DockingTest {
protected:
    // A captioned window at (100, 100) with its caption buttons laid out.
    void SetUp() override
    {
        DockingTest::SetUp();
        host = std::make_unique<CWnd>();
        ASSERT_TRUE(host->CreateEx(0, AfxRegisterWndClass(0), "Host",
                                   WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                   100, 100, 400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        host.reset();
        DockingTest::TearDown();
    }
    std::unique_ptr<CWnd> host;
};

TEST_F(CaptionButtons, HoldDelayZeroActsOnThePress)
{
    RecordingButton button;
    button.SetWnd(host.get());
    button.m_nID = SECCaptionControlMsgFilter::kClose;
    // The rectangle counts from the window's top-left corner, not from the client area: with the
    // window at (100, 100), the point (305, 10) inside it is (405, 110) on the screen.
    button.m_rect = CRect(300, 5, 316, 19);
    CPoint on(100 + 305, 100 + 10);
    LPARAM at = MAKELPARAM(on.x, on.y);

    // The default delay: pressing only tracks; the release over the button clicks.
    button.FilterMessage(WM_NCLBUTTONDOWN, HTCAPTION, at, nullptr);
    EXPECT_TRUE(button.m_bTracking);
    EXPECT_TRUE(button.codes.empty());
    // Non-client messages carry screen coordinates but WM_LBUTTONUP carries client ones, so the
    // same point has to be converted. It lies in the caption above the client area, which makes y
    // negative; the receiver must read the packed 16-bit halves as signed.
    CPoint client = on;
    host->ScreenToClient(&client);
    button.FilterMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y), nullptr);
    EXPECT_EQ(button.codes, (std::vector<int>{0}));

    button.codes.clear();
    // With no delay the press sends code 2 at once, where the release above sent 0, and tracking
    // is not left on to wait for a release.
    button.m_nHoldDelay = 0;
    EXPECT_EQ(button.FilterMessage(WM_NCLBUTTONDOWN, HTCAPTION, at, nullptr), SECMsgFilter::kConsumed);
    EXPECT_EQ(button.codes, (std::vector<int>{2}));
    EXPECT_FALSE(button.m_bTracking);

    // A right press sends nothing of its own but is still consumed; a disabled button does nothing.
    button.codes.clear();
    EXPECT_EQ(button.FilterMessage(WM_NCRBUTTONDOWN, HTCAPTION, at, nullptr), SECMsgFilter::kConsumed);
    EXPECT_EQ(button.codes, (std::vector<int>{1}));
    button.m_nState |= DFCS_INACTIVE;
    button.codes.clear();
    EXPECT_EQ(button.FilterMessage(WM_NCLBUTTONDOWN, HTCAPTION, at, nullptr), SECMsgFilter::kConsumed);
    EXPECT_TRUE(button.codes.empty());
}

TEST_F(CaptionButtons, RowRunsRightToLeftAndToolWindowsKeepOnlyClose)
{
    SECCaptionControlListMsgFilter row;
    row.SetWnd(host.get());
    row.LayoutButtons();
    auto button = [&row](int part) {
        return static_cast<SECCaptionControlMsgFilter*>(row.FindOrCreateFilter(part, nullptr, 0));
    };
    CRect close = button(0)->m_rect, maximize = button(2)->m_rect, minimize = button(1)->m_rect;
    CSize size = row.GetButtonSize();
    // Right edges are exclusive, so equal edges mean touching buttons. If close starts at 380 and
    // buttons are 16 wide, maximise spans 362 to 378 and minimise ends at 362: the gap of 2 lies
    // only beside close.
    EXPECT_EQ(maximize.right, close.left - 2);
    EXPECT_EQ(minimize.right, maximize.left);
    EXPECT_TRUE(button(3)->m_rect.IsRectEmpty()) << "no restore while not maximised";
    EXPECT_TRUE(button(4)->m_rect.IsRectEmpty());
    EXPECT_EQ(close.Size(), size);

    host->ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    // Rectangles are stored at layout time, so the new style shows only after another
    // LayoutButtons, which must also empty the ones set before.
    row.LayoutButtons();
    EXPECT_FALSE(button(0)->m_rect.IsRectEmpty());
    EXPECT_TRUE(button(2)->m_rect.IsRectEmpty());
    EXPECT_TRUE(button(1)->m_rect.IsRectEmpty());
}

}  // namespace
