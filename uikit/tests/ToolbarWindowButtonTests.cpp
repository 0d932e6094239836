// Window buttons: the combo box a button map puts in a toolbar, announced to the owner, hidden in a
// vertical toolbar with its width kept, restored from two bytes of state, and Enter notifying.

#include <gtest/gtest.h>

#include "uikit/tests/ToolbarTestSupport.h"
#include "uikit/toolbars/SECComboBtn.h"
#include "uikit/toolbars/SECTBMenuBtn.h"

namespace {

// Drives combo box buttons through a real toolbar. The fixture hands the button map to the
// manager, and a combo then comes into being when its mapped command is put in a bar, from which
// the tests fetch it by index. A frame that records owner messages shows the creation and Enter
// notifications in order, so it has to own the bar before the combo is inserted. The mnemonic test
// at the end needs no window.
constexpr UINT kComboCommand = 104;
constexpr UINT kComboControl = 3463;

// The shell's drop-down list: control 3463, 125 wide, 70 at least, list 550 high.
const SECBtnMapEntry kMap[] = {
    {&SECComboBtn::classSECComboBtn, kComboCommand, 0x10000000, {kComboControl, 0x200003, 0x46007D, 550, 0}},
    {nullptr, 0, 0, {0, 0, 0, 0, 0}},
};

// Keeps the wParam of each owner notification, with the control id in the low word and the event
// code in the high word, then lets the base frame handle the message.
class NotifyFrame : public ToolbarFrame {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == SECToolBarWndNotifyMessage())
            wndNotes.push_back(static_cast<UINT>(wParam));
        return ToolbarFrame::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> wndNotes;
};

class WindowButtons : public ToolbarTest {
protected:
    void SetUp() override
    {
        ToolbarTest::SetUp();
        mgr->SetButtonMap(kMap);
    }
};

TEST_F(WindowButtons, ComboFromTheMapAnnouncesItselfAndKeepsItsWidth)
{
    SECCustomToolBar* bar = Bar(0xE800, {101, kComboCommand});
    auto* combo = dynamic_cast<SECComboBtn*>(bar->GetButton(1));
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(kSECComboBtn, combo->m_nType);
    EXPECT_EQ(0x10000000u, combo->SECWndBtn::GetStyle() & 0x10000000u);
    ASSERT_NE(nullptr, combo->CComboBox::m_hWnd);
    EXPECT_EQ(static_cast<int>(kComboControl), combo->GetDlgCtrlID());
    EXPECT_EQ(125, combo->m_nWidth);
    EXPECT_EQ(70, combo->m_nMinWidth);
    EXPECT_TRUE(combo->m_bShown);
    EXPECT_EQ(125, combo->m_cx);
    EXPECT_EQ(nullptr, ::GetWindow(combo->CComboBox::m_hWnd, GW_CHILD)) << "a drop-down list has no edit field";

    combo->SetMode(TRUE);
    EXPECT_FALSE(combo->m_bShown);
    EXPECT_FALSE(combo->CComboBox::IsWindowVisible());
    EXPECT_EQ(bar->GetButtonWidth(), combo->m_cx);
    // The saved state has to carry m_nWidth, since m_cx holds the plain button width while the bar
    // is vertical.
    combo->m_nWidth = 90;
    int size = 0;
    BYTE* data = nullptr;
    combo->GetStateData(size, data);
    ASSERT_EQ(2, size);
    // The low byte comes first: 90 is stored as 90 and 0, and 90 | 0 << 8 gives 90 again.
    EXPECT_EQ(90, data[0] | data[1] << 8);
    const BYTE back[2] = {100, 0};
    combo->SetStateData(2, back);
    combo->SetMode(FALSE);
    EXPECT_TRUE(combo->m_bShown);
    EXPECT_EQ(100, combo->m_cx);
}

TEST_F(WindowButtons, EnterInTheBoxNotifiesTheOwner)
{
    auto* notifying = new NotifyFrame;
    ASSERT_TRUE(notifying->Create(nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300)));
    SECCustomToolBar* bar = Bar(0xE800, {});
    bar->SetToolBarOwner(notifying);
    // The bar starts empty so that the creation notice goes to the new owner.
    bar->InsertButton(0, kComboCommand);
    auto* combo = dynamic_cast<SECComboBtn*>(bar->GetButton(0));
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(1u, notifying->wndNotes.size());
    EXPECT_EQ(MAKELONG(kComboControl, SEC_WNDBTN_CREATED), notifying->wndNotes[0]);
    MSG msg{};
    msg.hwnd = combo->CComboBox::m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    EXPECT_TRUE(combo->PreTranslateMessage(&msg));
    ASSERT_EQ(2u, notifying->wndNotes.size());
    EXPECT_EQ(MAKELONG(kComboControl, SEC_WNDBTN_ENTER), notifying->wndNotes[1]);
    bar->DestroyWindow();
    notifying->DestroyWindow();
}

TEST(MenuButtonText, MnemonicIsTheLetterAfterTheFirstAmpersand)
{
    struct Case {
        const char* text;
        int mnemonic;
    };
    // Letters come back in upper case, an ampersand at the end gives 0, and a doubled one is no
    // escape: "&&x&y" answers '&'.
    const Case cases[] = {{"&File", 'F'}, {"Save &as", 'A'}, {"Edit&", 0}, {"Plain", 0}, {"&&x&y", '&'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.mnemonic, SECMnemonicOf(c.text));
    }
}

}  // namespace
