// Dockable document frames: the extended caption commands convert a document's frame between an
// MDI child and a frame docked in the main window, keeping its view; the menu shows the frame's
// form; the caption text keeps within its buffer on a character boundary; the caption options.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/mfc/Document.h"
#include "platform/mfc/Menu.h"
#include "uikit/docking/DockingResources.h"
#include "uikit/docking/SECDockableFrame.h"
#include "uikit/docking/SECMultiDocTemplate.h"
#include "uikit/docking/SECSysCommandEx.h"
#include "uikit/persist/SECDocTemplateUtils.h"
#include "uikit/tests/DockingTestSupport.h"

namespace {

using namespace nsSysCommandEx;

// Checks documents whose frame can turn from an MDI child into a frame docked in the main window
// and back. Tests of the caption title, the template options and the command groups need no
// window. The others share a fixture that registers a template for PlanDoc and PlanView in a main
// window with docking enabled. They open a document through that template, send requests or
// messages to a window, and then ask the view for its parent frame again, because a conversion
// replaces the frame while the view object stays.
class PlanDoc : public CDocument {
    DECLARE_DYNCREATE(PlanDoc)
public:
    HMENU GetDefaultMenu() override { return defaultMenu; }
    // Null means the document has no menu of its own, which lets the frame fall back to its shared
    // menu.
    HMENU defaultMenu = nullptr;
};
// The templates get this class only as a RUNTIME_CLASS and create documents from it, so it needs
// dynamic creation.
IMPLEMENT_DYNCREATE(PlanDoc, CDocument)

constexpr UINT ID_PLAN_MEASURE = 33401;

class PlanView : public CView {
    DECLARE_DYNCREATE(PlanView)
public:
    void OnDraw(CDC*) override {}
    void OnActivateFrame(UINT nState, CFrameWnd*) override { frameStates.push_back(nState); }
    // One entry for each activation call, in order, so a test can tell a missing call from a
    // repeated one.
    std::vector<UINT> frameStates;
    // A count rather than a flag, so that a command routed to the view twice shows up as 2.
    int measured = 0;

protected:
    afx_msg void OnMeasure() { ++measured; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(PlanView, CView)

BEGIN_MESSAGE_MAP(PlanView, CView)
    ON_COMMAND(ID_PLAN_MEASURE, OnMeasure)
END_MESSAGE_MAP()

TEST(DockableFrameTitle, KeepsWithinTheBufferOnACharacterBoundary)
{
    EXPECT_EQ(SECDockableFrame::MakeTitle("Plan", 0), "Plan");
    // Window number 0 adds nothing; another number is appended after a colon.
    EXPECT_EQ(SECDockableFrame::MakeTitle("Plan", 2), "Plan:2");
    // One byte of the buffer is left for the terminating null.
    const size_t limit = SECDockableFrame::kTitleBufferSize - 1;
    EXPECT_EQ(SECDockableFrame::MakeTitle(std::string(600, 'a'), 0).size(), limit);
    // Two-byte characters across the limit: the cut falls before a whole character and the
    // window number stays.
    std::string wide;
    // The 600-byte title above is cut to the limit, so the limit is at most 600 and these 800
    // bytes have to be cut as well.
    for (int i = 0; i < 400; ++i)
        wide += "\xC3\xA9";
    for (int window : {0, 3}) {
        SCOPED_TRACE(window);
        // The leading one-byte x puts the two-byte characters at odd offsets, so an uncut body is
        // 1 + 2n bytes long.
        std::string title = SECDockableFrame::MakeTitle("x" + wide, window);
        EXPECT_LE(title.size(), limit);
        // Takes off the two bytes of ":3"; this works only for window numbers of one digit.
        std::string body = window ? title.substr(0, title.size() - 2) : title;
        if (window) {
            EXPECT_EQ(title.substr(title.size() - 2), ":3");
        }
        // Without the x the length must be even: 7 bytes are the x and three characters, while 8
        // would end in half of one.
        EXPECT_EQ((body.size() - 1) % 2, 0u) << "no half character";
        // The number takes two bytes and the character boundary at most one more, so the body has
        // at least limit - 3 bytes. A shorter one would mean that more was cut than needed.
        EXPECT_GT(body.size(), limit - 4);
    }
}

TEST(DockTemplateOptions, CaptionMenuAndRightDoubleClickExcludeEachOther)
{
    SECMultiDocTemplate docTemplate(0, RUNTIME_CLASS(PlanDoc), RUNTIME_CLASS(PlanView));
    EXPECT_EQ(docTemplate.m_dwChildOptions, 7u);
    EXPECT_EQ(docTemplate.m_dwDockOptions, 7u);
    EXPECT_EQ(docTemplate.m_nIDDockResource, 0u);
    docTemplate.EnableCaptionMenu(TRUE, FALSE);
    EXPECT_TRUE(docTemplate.IsCaptionMenuEnabled());
    EXPECT_FALSE(docTemplate.IsCaptionDblClkEnabled());
    // The one call leaves the options of the docked and the child form equal.
    EXPECT_EQ(docTemplate.m_dwDockOptions, docTemplate.m_dwChildOptions);
    // Turning the double-click on is what turns the menu off; no call here disables the menu
    // directly.
    docTemplate.EnableCaptionDblClk(TRUE, FALSE);
    EXPECT_TRUE(docTemplate.IsCaptionDblClkEnabled());
    EXPECT_FALSE(docTemplate.IsCaptionMenuEnabled());
    docTemplate.EnableCaptionButton(FALSE, FALSE);
    EXPECT_FALSE(docTemplate.IsCaptionButtonEnabled());
    docTemplate.EnableCaptionButton(TRUE, FALSE);
    EXPECT_TRUE(docTemplate.IsCaptionButtonEnabled());
    EXPECT_EQ(docTemplate.m_dwChildOptions & 1u, 1u);
}

TEST(SysCommandGroups, CommandsFallIntoThreeGroups)
{
    // Indexed by command number. A group carries the number of its first command: 3 gives 1 and 7
    // gives 5, while 10 is a group by itself. Past the last command the answer is 0, the same as
    // for command 0.
    const int expected[] = {0, 1, 1, 1, 1, 5, 5, 5, 5, 5, 10, 0};
    for (int command = 0; command <= 11; ++command)
        EXPECT_EQ(GetCommandGroup(command), expected[command]) << command;
    EXPECT_EQ(GetCommandGroup(-1), 0);
}

// An MDI main window of the library with a template whose documents may dock.
class DockableDocuments : public DockingTest {
protected:
    // The base set-up runs first and the base tear-down last, so the main window lives within what
    // the base fixture provides.
    void SetUp() override
    {
        DockingTest::SetUp();
        uikit::LoadDockingResources();
        docTemplate = new SECMultiDocTemplate(0, RUNTIME_CLASS(PlanDoc), RUNTIME_CLASS(PlanView));
        app->AddDocTemplate(docTemplate);
        // Assigned before the assertion below: if creating the window fails, TearDown still runs
        // and reads this pointer.
        main = new SECMDIFrameWnd;
        ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
        app->m_pMainWnd = main;
        // Has to come before a test docks anything, since a frame accepts bars only on the sides
        // enabled here.
        main->EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override
    {
        // The window is missing if Create failed in SetUp.
        if (::IsWindow(main->m_hWnd))
            main->DestroyWindow();
        DockingTest::TearDown();
    }
    static CView* FirstView(CDocument* doc)
    {
        // GetNextView advances the position it is given; only this local copy changes, so each
        // call starts again at the first view.
        POSITION pos = doc->GetFirstViewPosition();
        return pos ? doc->GetNextView(pos) : nullptr;
    }
    // Returns 1 for a handled command and 0 for one that is not. A conversion can destroy the
    // frame passed in, so callers fetch the new one from the view afterwards.
    static LRESULT Execute(CFrameWnd* frame, int command)
    {
        ScxCommandParams params;
        params.m_hWnd = frame->m_hWnd;
        params.m_nCommand = command;
        return SendRequest(kExecute, params);
    }
    // The checked items of the frame's command menu, by command.
    static std::vector<UINT> Checked(CFrameWnd* frame)
    {
        ScxCommandParams params;
        params.m_hWnd = frame->m_hWnd;
        std::vector<UINT> out;
        // An unhandled request and a missing menu both give an empty list.
        if (!SendRequest(kGetMenu, params) || !params.m_hMenu)
            return out;
        // A lambda has no name for itself inside its body, so it receives itself as a parameter in
        // order to recurse.
        auto collect = [&out](HMENU menu, auto& self) -> void {
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                // An item that opens a submenu has no command id to test. Descending on the spot
                // keeps the result in menu order, which the expected lists rely on.
                if (HMENU sub = ::GetSubMenu(menu, i)) {
                    self(sub, self);
                    continue;
                }
                UINT id = ::GetMenuItemID(menu, i);
                // Separators have id 0 and are passed over.
                if (id != 0 && (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED))
                    out.push_back(id);
            }
        };
        collect(params.m_hMenu, collect);
        ::DestroyMenu(params.m_hMenu);
        return out;
    }
    SECMultiDocTemplate* docTemplate = nullptr;
    SECMDIFrameWnd* main = nullptr;
};

TEST_F(DockableDocuments, ConvertsBetweenMDIChildAndDockedKeepingTheView)
{
    CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    CView* view = FirstView(doc);
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<SECMDIChildWnd*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    // Only the handle is used after docking, because the child frame object may be gone by then.
    HWND childWindow = child->m_hWnd;

    // Out of range: unhandled, nothing changes.
    EXPECT_EQ(Execute(child, 11), 0);
    EXPECT_EQ(view->GetParentFrame(), child);

    main->MDIMaximize(child);
    EXPECT_EQ(Checked(child), (std::vector<UINT>{kMDIChild, kMaximized}));

    // The side command alone is enough to dock an MDI child; no separate docking command comes
    // first.
    EXPECT_EQ(Execute(child, kLeft), 1);
    auto* docked = dynamic_cast<SECDockableFrame*>(view->GetParentFrame());
    ASSERT_NE(docked, nullptr) << "the same view object moved";
    EXPECT_FALSE(::IsWindow(childWindow));
    // Side 1 is left; the next test also meets 3 for right and 4 for floating.
    EXPECT_EQ(docTemplate->GetDockSide(docked), 1);
    EXPECT_EQ(Checked(docked), (std::vector<UINT>{kDocked, kLeft}));
    EXPECT_EQ(FirstView(doc), view);
    EXPECT_EQ(main->GetActiveFrame(), docked);

    // The default command of a docked frame makes it an MDI child again.
    EXPECT_EQ(Execute(docked, kDefault), 1);
    EXPECT_NE(dynamic_cast<SECMDIChildWnd*>(view->GetParentFrame()), nullptr);
    EXPECT_EQ(FirstView(doc), view);
    // The frame it pointed to has been replaced, so a pointer kept here would dangle.
    EXPECT_EQ(main->m_pActiveDockedFrame, nullptr);
}

TEST_F(DockableDocuments, OpensDockedAtTheSideAskedAndClearsTheOneShotFields)
{
    CDocument* doc = docTemplate->OpenDocumentFileEx(nullptr, TRUE, TRUE, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(doc, nullptr);
    auto* docked = dynamic_cast<SECDockableFrame*>(FirstView(doc)->GetParentFrame());
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docTemplate->GetDockSide(docked), 1);
    // Both fields carry the request into the creation of the frame. Left set, they would still
    // hold it when the template opens its next document.
    EXPECT_FALSE(docTemplate->m_bCreateDocked);
    EXPECT_EQ(docTemplate->m_nDockID, 0u);
    EXPECT_TRUE(docked->GetExStyle() & WS_EX_TOOLWINDOW);
    // The docked frame sits inside a control bar, and it is this bar, not the frame, that is
    // floated and docked below.
    auto* bar = dynamic_cast<SECControlBar*>(docked->GetParent());
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(bar->GetDlgCtrlID(), 256);

    // Floating takes the main window's frame look; docking again gives back the docked styles.
    const DWORD style = docked->GetStyle(), exStyle = docked->GetExStyle();
    main->FloatControlBar(bar, 300, 200);
    ASSERT_TRUE(bar->IsFloating());
    EXPECT_EQ(docTemplate->GetDockSide(docked), 4);
    EXPECT_NE(docked->GetStyle(), style);
    // Docks on the other side than before, so the restored styles are shown not to depend on the
    // side.
    main->DockControlBarEx(bar, AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_EQ(docTemplate->GetDockSide(docked), 3);
    EXPECT_EQ(docked->GetStyle(), style);
    EXPECT_EQ(docked->GetExStyle(), exStyle);
}

TEST_F(DockableDocuments, CommandsHelpAndActivationGoThroughTheActiveDockedFrame)
{
    CDocument* doc = docTemplate->OpenDocumentFileEx(nullptr, TRUE, TRUE, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<PlanView*>(FirstView(doc));
    ASSERT_NE(view, nullptr);
    auto* docked = dynamic_cast<SECDockableFrame*>(view->GetParentFrame());
    ASSERT_NE(docked, nullptr);
    // Opening the document has already made its frame the active docked one; the rest of the test
    // depends on it.
    ASSERT_EQ(main->m_pActiveDockedFrame, docked);

    // Sent to the main window, which has no handler in this test, so the count rises only if the
    // command is passed on to the docked view.
    main->SendMessage(WM_COMMAND, ID_PLAN_MEASURE);
    EXPECT_EQ(view->measured, 1) << "handled once";

    // F1 with no menu open names the docked frame's help, not the main window's.
    main->m_nIDHelp = 555;
    docked->m_nIDHelp = 777;
    app->helpContexts.clear();
    EXPECT_TRUE(main->SendMessage(WM_COMMANDHELP, 0, 0));
    EXPECT_EQ(app->helpContexts, std::vector<DWORD_PTR>{0x20000 + 777});

    // Activation of the main window reaches the docked frame's view.
    view->frameStates.clear();
    main->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(view->frameStates, std::vector<UINT>{WA_ACTIVE});

    // While the docked frame is active and the main window in front, its caption stays active.
    main->SetForegroundWindow();
    // Reset by hand, so that the TRUE read below can come only from the message.
    main->m_bStayActive = FALSE;
    main->SendMessage(WM_NCACTIVATE, FALSE);
    EXPECT_TRUE(main->m_bStayActive);
    // The same message with no docked frame active must leave the flag alone.
    main->DeactivateDockedFrame(FALSE);
    main->m_bStayActive = FALSE;
    main->SendMessage(WM_NCACTIVATE, FALSE);
    EXPECT_FALSE(main->m_bStayActive);
}

TEST_F(DockableDocuments, ADockedDocumentsOwnMenuComesBeforeTheSharedOne)
{
    auto* doc = dynamic_cast<PlanDoc*>(docTemplate->OpenDocumentFileEx(nullptr, TRUE, TRUE, AFX_IDW_DOCKBAR_LEFT));
    ASSERT_NE(doc, nullptr);
    auto* docked = dynamic_cast<SECDockableFrame*>(FirstView(doc)->GetParentFrame());
    ASSERT_NE(docked, nullptr);
    // Both menus stay empty, since only their handles are compared.
    HMENU shared = ::CreateMenu();
    HMENU own = ::CreateMenu();
    docked->m_hMenuShared = shared;
    docked->OnUpdateFrameMenu(TRUE, docked, nullptr);
    EXPECT_EQ(::GetMenu(main->m_hWnd), shared);
    doc->defaultMenu = own;
    docked->OnUpdateFrameMenu(TRUE, docked, nullptr);
    EXPECT_EQ(::GetMenu(main->m_hWnd), own);
    // The document and the frame let go of the handles before the menus are destroyed, so
    // tear-down meets no stale menu.
    doc->defaultMenu = nullptr;
    docked->m_hMenuShared = nullptr;
    ::SetMenu(main->m_hWnd, nullptr);
    ::DestroyMenu(shared);
    ::DestroyMenu(own);
}

TEST_F(DockableDocuments, TemplateOfADockedViewIsFoundByItsDockableFrameClass)
{
    // Has the same document and view classes as docTemplate, so neither can tell the two templates
    // apart.
    auto* plain = new CMultiDocTemplate(0, RUNTIME_CLASS(PlanDoc), RUNTIME_CLASS(SECMDIChildWnd), RUNTIME_CLASS(PlanView));
    app->AddDocTemplate(plain);
    CDocument* doc = docTemplate->OpenDocumentFileEx(nullptr, TRUE, TRUE, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(doc, nullptr);
    CView* view = FirstView(doc);
    SECDocTemplateUtils utils;
    EXPECT_EQ(utils.FindTemplateForView(doc, view, view->GetParentFrame()), docTemplate);
    EXPECT_TRUE(utils.IsDockableFrameClass(RUNTIME_CLASS(SECDockableFrame)));
    EXPECT_FALSE(utils.IsDockableFrameClass(RUNTIME_CLASS(SECMDIChildWnd)));
    // TRUE asks for the docked frame class, which a plain MDI template does not have; FALSE asks
    // for the child class.
    EXPECT_EQ(utils.GetFrameClass(plain, TRUE), nullptr);
    EXPECT_EQ(utils.GetFrameClass(plain, FALSE), RUNTIME_CLASS(SECMDIChildWnd));

    // docTemplate was added first, so a search by class alone in that order would name the wrong
    // template here.
    CDocument* childDoc = plain->OpenDocumentFile(nullptr);
    ASSERT_NE(childDoc, nullptr);
    CView* childView = FirstView(childDoc);
    // Both templates make MDI children of that class; the document's own template decides.
    EXPECT_EQ(utils.FindTemplateForView(childDoc, childView, childView->GetParentFrame()), plain);
}

}  // namespace
