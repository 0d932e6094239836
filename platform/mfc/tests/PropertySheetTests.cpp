/*
 * Tests run property sheets and wizards on the platform's window system, with pages built from
 * templates in memory. Pages write what they are asked into the shared events list, so a test can
 * check the order of calls as well as the final values, while message boxes are collected in
 * boxes. For a modal sheet the keys are queued before DoModal, whose own loop then takes them;
 * without something to close it, it would keep waiting. Modeless sheets are stepped instead:
 * Create, input, PumpPending to have it handled, checks, and in the end a closed window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"

namespace {

// Shared by the page classes below, which have no link to the fixture; SetUp empties it so that
// one test's calls do not show up in the next.
std::vector<std::string> events;

// Makes a page template with one control. The text goes into whatever control is asked for: a
// check box shows it as a label with V as its access key, whereas an edit starts out holding the
// literal characters &Value. A page keeps a pointer to its template, so the result must outlive
// the page.
DialogTemplate pageTemplate(const char* caption, const char* cls, DWORD style, int id)
{
    DialogTemplate t;
    t.style = WS_CHILD | WS_CAPTION;
    t.caption = caption;
    t.cx = 150;
    t.cy = 60;
    t.items.push_back({cls, "&Value", style | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 10, 10, 80, 12, id});
    return t;
}

// Edit 100 mirrors m_value, which must be from 1 to 10. When the range check fails it shows a
// message box and abandons the exchange, and that is what holds the user on this page.
class CNumberPage : public CPropertyPage {
public:
    int m_value = 3;
    explicit CNumberPage(const DialogTemplate* t) { m_lpDialogTemplate = t; }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 100, m_value);
        // Has to follow the DDX call directly: on failure the focus returns to the control
        // exchanged last.
        DDV_MinMaxInt(pDX, m_value, 1, 10);
    }
    BOOL OnApply() override
    {
        events.push_back("apply number " + std::to_string(m_value));
        return CPropertyPage::OnApply();
    }
    void OnReset() override { events.push_back("reset number"); }
    BOOL OnInitDialog() override
    {
        CPropertyPage::OnInitDialog();
        ready = true;  // the text set while starting up is no change of the user's
        return TRUE;
    }
    afx_msg void OnChange()
    {
        if (ready)
            SetModified(TRUE);
    }
    // False until OnInitDialog has filled the edit. That filling raises EN_CHANGE as well, and
    // without this flag Apply would be enabled before the user had done anything.
    bool ready = false;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNumberPage, CPropertyPage)
    ON_EN_CHANGE(100, OnChange)
END_MESSAGE_MAP()

class CCheckPage : public CPropertyPage {
public:
    int m_check = 0;
    explicit CCheckPage(const DialogTemplate* t) { m_lpDialogTemplate = t; }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 200, m_check); }
    BOOL OnSetActive() override
    {
        events.push_back("set active check");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnApply() override
    {
        events.push_back("apply check " + std::to_string(m_check));
        return CPropertyPage::OnApply();
    }
};

class PropertySheetTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        events.clear();
    }
    // Kept in the fixture so that they outlive the pages pointing at them. The ids 100 and 200 are
    // the ones the two page classes exchange.
    DialogTemplate numberT = pageTemplate("Number", WC_EDIT, WS_BORDER, 100);
    DialogTemplate checkT = pageTemplate("Check", WC_BUTTON, BS_AUTOCHECKBOX, 200);
};

}  // namespace

TEST_F(PropertySheetTest, PagesAreEditedByKeyboardAndAppliedTogether)
{
    CNumberPage number(&numberT);
    CCheckPage check(&checkT);
    CPropertySheet sheet("Settings");
    sheet.AddPage(&number);
    sheet.AddPage(&check);
    user::TypeText("5");                        // the first page's edit has the focus, its text selected
    user::TypeKey(VK_TAB, false, true);         // Ctrl+Tab: the next page
    user::TypeKey(VK_SPACE);                    // its check box
    user::TypeKey(VK_RETURN);                   // OK applies every page that was shown
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(number.m_value, 5);
    EXPECT_EQ(check.m_check, 1);
    // The number page does not log its activation, so the list starts with the switch to the
    // second page. Apply then goes through the pages in the order they were added.
    EXPECT_EQ(events, (std::vector<std::string>{"set active check", "apply number 5", "apply check 1"}));
    EXPECT_TRUE(boxes.empty());
}

namespace {

class CHelpApp : public CWinApp {
public:
    // Records the help context in place of opening help. Constructing a CWinApp makes it the
    // application object, which is how the F1 request gets here.
    void WinHelp(DWORD_PTR dwData, UINT) override { contexts.push_back(dwData); }
    std::vector<DWORD_PTR> contexts;
};

}  // namespace

TEST_F(PropertySheetTest, F1AsksForThePageInFrontElseTheSheet)
{
    CHelpApp app;
    CNumberPage number(&numberT);
    CCheckPage check(&checkT);
    number.m_nIDHelp = 4100;
    CPropertySheet sheet("Settings");
    sheet.m_nIDHelp = 4200;
    sheet.AddPage(&number);
    sheet.AddPage(&check);
    user::TypeKey(VK_F1);
    user::TypeKey(VK_TAB, false, true);  // the check page has no help of its own
    user::TypeKey(VK_F1);
    user::TypeKey(VK_ESCAPE);
    ASSERT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(app.contexts, (std::vector<DWORD_PTR>{HID_BASE_RESOURCE + 4100, HID_BASE_RESOURCE + 4200}));
}

TEST_F(PropertySheetTest, AnInvalidPageCannotBeLeftAndCancelResets)
{
    CNumberPage number(&numberT);
    CCheckPage check(&checkT);
    CPropertySheet sheet("Settings");
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&number);
    sheet.AddPage(&check);
    user::TypeText("99");
    user::TypeKey(VK_TAB, false, true);  // refused: 99 is out of range
    user::TypeKey(VK_ESCAPE);
    ASSERT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Enter an integer between 1 and 10.");
    // No "set active check" here: the switch was stopped before the second page was activated.
    // Nothing was applied either.
    EXPECT_EQ(events, (std::vector<std::string>{"reset number"}));
}

TEST_F(PropertySheetTest, ApplyIsOfferedOnlyAfterAChange)
{
    CNumberPage number(&numberT);
    CPropertySheet sheet("Settings");
    sheet.AddPage(&number);
    ASSERT_TRUE(sheet.Create());
    HWND apply = ::GetDlgItem(sheet.m_hWnd, static_cast<int>(ID_APPLY_NOW));
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(apply));
    user::TypeText("7");
    // The typed key waits in the queue until this call; EN_CHANGE, and with it SetModified, comes
    // from handling it.
    user::PumpPending();
    EXPECT_TRUE(::IsWindowEnabled(apply));
    sheet.PressButton(PSBTN_APPLYNOW);
    EXPECT_FALSE(::IsWindowEnabled(apply));
    EXPECT_EQ(number.m_value, 7);
    EXPECT_EQ(sheet.GetActivePage(), &number);
    sheet.DestroyWindow();
}

TEST_F(PropertySheetTest, ClickingATabChangesThePageUnlessThePageRefuses)
{
    CNumberPage number(&numberT);
    CCheckPage check(&checkT);
    CPropertySheet sheet("Settings");
    sheet.AddPage(&number);
    sheet.AddPage(&check);
    ASSERT_TRUE(sheet.Create());
    CWnd* tab = sheet.GetTabControl();
    ASSERT_NE(tab, nullptr);
    CRect r;
    // The tab answers in its own client coordinates, while the clicks below take screen
    // coordinates.
    tab->SendMessage(TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    tab->ClientToScreen(&r);
    number.SetDlgItemText(100, "42");
    user::Click(r.CenterPoint().x, r.CenterPoint().y);
    user::PumpPending();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);  // 42 is out of range
    EXPECT_EQ(boxes.size(), 1u);
    number.SetDlgItemText(100, "4");
    // A second press on the same spot too soon would count as a double click, so the clock is
    // moved on first.
    user::AdvanceClock(1000);
    user::Click(r.CenterPoint().x, r.CenterPoint().y);
    user::PumpPending();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_FALSE(number.IsWindowVisible());
    EXPECT_TRUE(check.IsWindowVisible());
    sheet.DestroyWindow();
}

namespace {

// A wizard page that goes where the test says and logs what it was asked.
class CStepPage : public CPropertyPage {
public:
    // next and back are what the page answers to the two buttons: 0 takes the neighbouring page,
    // -1 stays, and another number is the template id of the page to show. The id is set by hand
    // because a template in memory has none, and the sheet looks for its target by it.
    CStepPage(const DialogTemplate* t, UINT id, LRESULT next, LRESULT back) : mNext(next), mBack(back)
    {
        m_lpDialogTemplate = t;
        m_nIDTemplate = id;
    }
    LRESULT OnWizardNext() override
    {
        events.push_back("next " + std::to_string(m_nIDTemplate));
        return mNext;
    }
    LRESULT OnWizardBack() override
    {
        events.push_back("back " + std::to_string(m_nIDTemplate));
        return mBack;
    }
    LRESULT mNext, mBack;
};

} // namespace

TEST_F(PropertySheetTest, AWizardWalksThePagesItsPagesName)
{
    CStepPage first(&numberT, 10, 30, 0); // skips the second page
    CStepPage second(&numberT, 20, 0, 0);
    CStepPage third(&checkT, 30, -1, 10);
    CPropertySheet sheet("Wizard");
    sheet.SetWizardMode();
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    ASSERT_TRUE(sheet.Create());
    const auto button = [&](UINT id) { return ::GetDlgItem(sheet.m_hWnd, static_cast<int>(id)); };
    EXPECT_FALSE(::IsWindowVisible(sheet.GetTabControl()->m_hWnd));
    EXPECT_FALSE(::IsWindowEnabled(button(ID_WIZBACK))) << "nothing before the first page";
    EXPECT_FALSE(::IsWindowVisible(button(ID_WIZFINISH)));

    sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(sheet.GetActivePage(), &third);
    EXPECT_TRUE(::IsWindowEnabled(button(ID_WIZBACK)));
    sheet.PressButton(PSBTN_NEXT); // -1: stays
    EXPECT_EQ(sheet.GetActivePage(), &third);

    sheet.PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
    user::PumpPending();
    EXPECT_TRUE(::IsWindowVisible(button(ID_WIZFINISH)));
    EXPECT_FALSE(::IsWindowVisible(button(ID_WIZNEXT)));

    sheet.PressButton(PSBTN_BACK);
    EXPECT_EQ(sheet.GetActivePage(), &first);
    // Page 10 answers 30, and page 30 answers -1 to Next and then 10 to Back, so page 20 is passed
    // over both ways and is never asked.
    EXPECT_EQ(events, (std::vector<std::string>{"next 10", "next 30", "back 30"}));
    sheet.DestroyWindow();
}

// Next to a last page with nothing to focus, which shows Finish in Next's place: the focus goes to
// Finish, not to a control of the page left or to Back, so that Enter finishes.
TEST_F(PropertySheetTest, AWizardsLastPageWithoutControlsKeepsTheFocusOnFinish)
{
    class CLastPage : public CStepPage {
    public:
        using CStepPage::CStepPage;
        BOOL OnSetActive() override
        {
            // Posted rather than sent, so that the sheet changes its buttons after the page switch
            // that is calling this has finished.
            GetParent()->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
            return CStepPage::OnSetActive();
        }
    };
    DialogTemplate summaryT = pageTemplate("Summary", WC_STATIC, SS_LEFT, 300);
    // pageTemplate sets WS_TABSTOP on its control; with it gone the page offers nothing to focus.
    summaryT.items.front().style &= ~WS_TABSTOP;
    CStepPage first(&numberT, 10, 0, 0);
    CLastPage last(&summaryT, 20, 0, 0);
    CPropertySheet sheet("Wizard");
    sheet.SetWizardMode();
    sheet.AddPage(&first);
    sheet.AddPage(&last);
    ASSERT_TRUE(sheet.Create());
    sheet.PressButton(PSBTN_NEXT);
    user::PumpPending();
    ASSERT_EQ(sheet.GetActivePage(), &last);
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(sheet.m_hWnd, static_cast<int>(ID_WIZFINISH)));
    sheet.DestroyWindow();
}

TEST_F(PropertySheetTest, AModalWizardAnswersFinishOrCancel)
{
    CStepPage only(&numberT, 10, 0, 0);
    CStepPage last(&checkT, 20, 0, 0);
    CPropertySheet sheet("Wizard");
    sheet.SetWizardMode();
    sheet.AddPage(&only);
    sheet.AddPage(&last);
    user::TypeKey(VK_RETURN); // Enter is Next
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(events, (std::vector<std::string>{"next 10"}));

    CPropertySheet finishing("Wizard");
    finishing.SetWizardMode();
    finishing.AddPage(&only);
    ASSERT_TRUE(finishing.Create());
    finishing.SetWizardButtons(PSWIZB_FINISH);
    ::SendMessage(finishing.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_WIZFINISH, BN_CLICKED),
        reinterpret_cast<LPARAM>(::GetDlgItem(finishing.m_hWnd, static_cast<int>(ID_WIZFINISH))));
    EXPECT_EQ(finishing.m_hWnd, nullptr) << "a modeless wizard closes on Finish";
}

namespace {

// A page whose Select button opens a dialog of its own, the way the library is chosen from a page.
class CChoosingPage : public CPropertyPage {
public:
    CString m_valueText;
    CString m_nameText;
    bool m_rawBox = false;  // the nested dialog run by the window system's own box loop
    // Whether the name field, 101, had the focus as soon as the nested dialog returned.
    bool m_focusBack = false;
    explicit CChoosingPage(const DialogTemplate* t) { m_lpDialogTemplate = t; }

protected:
    // Runs while the sheet's own modal loop is waiting. The nested dialog blocks here until the
    // Escape queued beforehand closes it; then the focus is noted, a c is typed, and the timer
    // lets OnTimer look at the result after that key has been handled.
    afx_msg void OnSelect()
    {
        DialogTemplate chooser;
        chooser.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        chooser.caption = "Choose";
        chooser.cx = 120;
        chooser.cy = 50;
        chooser.items.push_back({WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 50, 14, IDOK});
        chooser.items.push_back({WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 65, 10, 50, 14, IDCANCEL});
        user::TypeKey(VK_ESCAPE);
        if (m_rawBox) {
            ::DialogBoxIndirectParam(nullptr, &chooser, m_hWnd, [](HWND box, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
                // Escape arrives as a WM_COMMAND with IDCANCEL, so this one branch closes the box
                // for the key and for both buttons.
                if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL))
                    ::EndDialog(box, LOWORD(wp));
                return msg == WM_INITDIALOG;
            }, 0);
        } else {
            CDialog box;
            box.InitModalIndirect(&chooser, this);
            box.DoModal();
        }
        m_focusBack = ::GetFocus() == ::GetDlgItem(m_hWnd, 101);
        user::TypeText("c");  // typed once the chooser has gone
        // A timer comes only once the input waiting before it has been handled.
        SetTimer(1, 10, nullptr);
    }
    // After the key: what the page's fields hold, then the sheet closes (posted, so that keys gone
    // astray cannot keep it open).
    afx_msg void OnTimer(UINT_PTR)
    {
        // A timer repeats until it is killed, and the fields must be read before the sheet's
        // closing destroys them.
        KillTimer(1);
        GetDlgItemText(100, m_valueText);
        GetDlgItemText(101, m_nameText);
        GetParent()->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CChoosingPage, CPropertyPage)
    ON_BN_CLICKED(102, OnSelect)
    ON_WM_TIMER()
END_MESSAGE_MAP()

}  // namespace

// Closing a dialog opened from a page gives the focus back to the page's control that had it, so
// the keys typed next land there.
TEST_F(PropertySheetTest, TheFocusComesBackToThePageAfterANestedDialog)
{
    DialogTemplate pageT = pageTemplate("Picture", WC_EDIT, WS_BORDER, 100);
    pageT.items.push_back({WC_EDIT, "&Name", WS_BORDER | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 10, 26, 80, 12, 101});
    pageT.items.push_back({WC_BUTTON, "&Select", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 95, 26, 50, 14, 102});
    for (bool raw : {false, true}) {
        CChoosingPage page(&pageT);
        page.m_rawBox = raw;
        CPropertySheet sheet("Sprite");
        sheet.AddPage(&page);
        user::TypeKey(VK_TAB);  // from the value to the name
        user::TypeText("ab");
        user::TypeKey('S', false, false, true);  // Alt+S: Select
        ASSERT_EQ(sheet.DoModal(), IDCANCEL) << raw;
        EXPECT_TRUE(page.m_focusBack) << raw;
        EXPECT_STREQ(page.m_nameText, "abc") << raw;
        // This page exchanges no data, so the field still has its template text unless a stray key
        // replaced it.
        EXPECT_STREQ(page.m_valueText, "&Value") << raw;
    }
}
