// The main frame's bars: toolbars, menu bar, status bar, Tool Kit, docking bars and popups, made in
// creation order; the bar layout and workspace keys; moving and activation of the frame.

#include "app/QvxApp.h"
#include "app/frame/FrameResources.h"
#include "app/frame/MainFrame.h"
#include "app/frame/StandInBars.h"
#include "app/frame/WZStatusBar.h"
#include "document/CDocInfo.h"
#include "foundation/LogFile.h"
#include "foundation/ZelThread.h"
#include "platform/core/Registry.h"
#include "platform/mfc/DockBar.h"
#include "preferences/CWZPreferences.h"
#include "uikit/docking/DockingResources.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"
#include "uikit/persist/WorkspaceResources.h"
#include "uikit/toolbars/SECComboBtn.h"
#include "uikit/toolbars/SECMDIMenuBar.h"
#include "uikit/toolbars/SECShortcutTable.h"
#include "uikit/toolbars/SECToolBar.h"
#include "uikit/toolbars/SECToolBarManager.h"
#include "uikit/toolbars/SECUserTool.h"
#include "uikit/toolbars/ToolBarResources.h"

#include <algorithm>

namespace {

constexpr UINT kFileToolBar = 59392;
// The line-style popup's buttons: the line styles 0..9 and the sheet materials after them.
constexpr UINT kFirstLineStyleButton = 32800;
// The ids run without gaps from 32800 to 32834, so a style is its button's offset: style 12 is
// button 32812.
constexpr int kLineStyleButtons = 35;
constexpr UINT kDocumentToolBar = 59401;
constexpr UINT kPropertiesToolBar = 59409;
constexpr UINT kLineStylePopup = 59398;
constexpr UINT kSpiralLengthPopup = 59399;
// The spiral-length popup: short, medium, long, fixed, then "Set..."; the Document bar shows the
// current length as one button, with or without its label.
constexpr UINT kSpiralLengthButtons[] = {34269, 34270, 34271, 34484, 34272};
constexpr UINT kFixedSpiralButton = 34484;
// Modes 0 to 2 index kSpiralLengthButtons; mode 3 is the fixed length and the highest mode
// accepted.
constexpr int kFixedSpiralLength = 3;
// The id the default Document bar starts with. UpdateSpiralLengthButton swaps it for one of 34886
// to 34889 (plain) or 34891 to 34894 (labelled).
constexpr UINT kSpiralLengthButton = 34884;
constexpr UINT kFirstPlainSpiralButton = 34886;
constexpr UINT kFirstLabelledSpiralButton = 34891;
constexpr UINT kMainMenu = 128;
constexpr UINT kDocumentMenu = 7063;
constexpr DWORD kDockLeftRight = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD kBarExStyle = 0x0F30;
constexpr DWORD kSmallBarExStyle = 0x0F11;
constexpr int kDefaultStatusWidth = 75;
// Wider than any screen: a stored value beyond it is damage.
constexpr int kMaxStatusWidth = 10000;

// In these lists a 0 is a separator, not a command.
constexpr UINT kFileButtons[] = {57600, 57601, 57603, 57607, 0, 57635, 57634, 57637, 32789, 0, 57643, 57644};
constexpr UINT kDocumentButtons[] = {34263, 34221, 34249, 34456, 35084, 34402, 34388, 35291, 0,    32795,
                                     34621, 34572, 0,     34250, 34210, 34203, 0,     34884, 34398};
constexpr UINT kPropertiesButtons[] = {34287, 0, 34268, 34215, 34497, 34498, 34524, 34232, 34218, 32792};

// The Active Layer list on the Properties bar: a drop-down list of control 3463.
const SECBtnMapEntry kWindowButtons[] = {
    {&SECComboBtn::classSECComboBtn, 34287, 0x10000000, {3463, CBS_DROPDOWNLIST | WS_VSCROLL, 0x46007D, 550, 0}},
    {nullptr, 0, 0, {0, 0, 0, 0, 0}},
};

CString Title(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Missing preferences count as off. The answer chooses both the bars CreateDockingBars makes and
// the key their layout is kept under.
bool UsesDockingWindow()
{
    const CWZPreferences* prefs = QvxPreferences();
    return prefs && prefs->mUseDockingWindow1 != 0;
}

// Read only while the popup is being made, so a change of the label preference reaches it through
// RecreateSpiralLengthToolbar.
UINT SpiralLengthResource()
{
    const CWZPreferences* prefs = QvxPreferences();
    return prefs && prefs->mSpiralLengthLabels ? frameres::kSpiralLengthLabels : frameres::kSpiralLengths;
}

bool IsSpiralLengthButton(UINT id)
{
    return id == kSpiralLengthButton || (id >= kFirstPlainSpiralButton && id <= kFirstPlainSpiralButton + 3) ||
           (id >= kFirstLabelledSpiralButton && id <= kFirstLabelledSpiralButton + 3);
}

// Makes a bar owned by the returned pointer, or gives null when its window can't be created.
// m_bAutoDelete is cleared before Create because MFC would otherwise delete the object along with
// its window, and the unique_ptr would then delete it a second time.
template <class Bar>
std::unique_ptr<Bar> MakeBar(CFrameWnd* frame, UINT title, DWORD style, DWORD exStyle, UINT id)
{
    auto bar = std::make_unique<Bar>();
    bar->m_bAutoDelete = FALSE;
    if (!bar->Create(frame, Title(title), style, exStyle, id))
        return nullptr;
    return bar;
}

} // namespace

// Builds the bars in an order that later steps rely on: resources, toolbar definitions, status
// bar, menus, docking, and the stored layout once there are bars to apply it to. It stops at the
// first part that fails and returns false, leaving what was already made in its members.
// mToolBarManager has to exist before the call.
bool CMainFrame::CreateFrameBars()
{
    if (!frameres::LoadFrameResources())
        return false;
    uikit::LoadToolBarResources();
    uikit::LoadDockingResources();
    uikit::LoadWorkspaceResources();
    // Settings are read many times over while the bars come back: from memory, not the file.
    qvx::RegistryBatch batch;
    CWinApp* app = AfxGetApp();
    mWorkbookTabs = static_cast<int>(app->GetProfileInt("Preferences", "Workbook", 1));
    CreateImages();

    SECToolBarManager& bars = *mToolBarManager;
    // Small pictures unless the user asks for large buttons (Customize), which show the large ones.
    bars.LoadToolBarResource(frameres::kFileBar, frameres::LargeOf(frameres::kFileBar));
    for (UINT resource : {frameres::kDocumentBar, frameres::kPropertiesBar, frameres::kViewBar, frameres::kToolKit,
                          frameres::kSpiralLengthShown})
        bars.AddToolBarResource(resource, frameres::LargeOf(resource));
    // Set before the toolbars are made, so that button 34287 is built as the combo box described
    // in the map.
    bars.SetButtonMap(kWindowButtons);
    // Only describes a toolbar; LoadBarStates decides later whether the defaults are really
    // created. The last argument names the neighbour: File has none, Document goes beside File,
    // and Properties beside Document.
    const auto define = [&bars](UINT id, UINT title, const auto& buttons, UINT beside) {
        bars.DefineDefaultToolBar(id, Title(title), static_cast<int>(std::size(buttons)), buttons, CBRS_ALIGN_ANY,
                                  AFX_IDW_DOCKBAR_TOP, beside, TRUE, TRUE);
    };
    define(kFileToolBar, frameres::kTitleFile, kFileButtons, 0);
    define(kDocumentToolBar, frameres::kTitleDocument, kDocumentButtons, kFileToolBar);
    define(kPropertiesToolBar, frameres::kTitleProperties, kPropertiesButtons, kDocumentToolBar);

    int statusWidth = static_cast<int>(app->GetProfileInt("Settings", "StatusWidth", kDefaultStatusWidth));
    // The cast can turn a very large stored number negative, so both ends are tested. A width of 0
    // is accepted; -1 or 10001 becomes 75.
    if (statusWidth < 0 || statusWidth > kMaxStatusWidth)
        statusWidth = kDefaultStatusWidth;
    mStatusBar = std::make_unique<CWZStatusBar>();
    mStatusBar->m_bAutoDelete = FALSE;
    if (!mStatusBar->CreateFor(this, statusWidth))
        return false;

    if (!SECSetMenuBarMenus(&bars, {kMainMenu, kDocumentMenu}) || !LoadMenus({kMainMenu, kDocumentMenu}))
        return false;
    SetWorkbookMode(TRUE);

    WINDOWPLACEMENT placement{};
    // When the stored text is refused, the frame keeps its present place.
    if (ParseWindowPlacement(app->GetProfileString("Settings", "WindowPos", ""), placement))
        SetWindowPlacement(&placement);
    // Creates the frame's dock bars. The bars made below are docked into them, so this has to come
    // first.
    EnableDocking(CBRS_ALIGN_ANY);
    // A right click on a dock bar lists every bar, so a closed one can be shown again from there too.
    SECFrameWnd::EnableDockBarMenu(TRUE);
    if (!CreateDockingBars() || !CreateToolKit() || !CreatePopups())
        return false;

    // Applied after every docking bar and the Tool Kit exist, because a stored layout is matched
    // to existing bars by their ids. It then overrides the places given to them at creation.
    LoadBarStates();
    CreateWorkspaceManager(GetWorkspaceKey(), 1, RUNTIME_CLASS(SECWorkspaceManagerEx), 0);
    mToolKit->SetBarStyle(mToolKit->GetBarStyle() | CBRS_FLYBY);
    SetFlatTabStyle(mWorkbookTabs != 0);
    LoadUserTools();
    if (mDockingWnd)
        mDockingWnd->CreateFonts();
    RecalcLayout();
    return true;
}

// Makes either the one tabbed bar or the separate Library and Data bars, then Snapshots and
// Animations, all docked at the right. The members of the variant not chosen stay null, so code
// that uses them has to test them first.
bool CMainFrame::CreateDockingBars()
{
    constexpr DWORD kBarStyle = 0x10004104;
    constexpr DWORD kSmallBarStyle = 0x410C;
    if (UsesDockingWindow()) {
        mDockingWnd = MakeBar<CDockingWnd>(this, frameres::kTitleInfoBar, 0x50005514, 0x0F10, CDockingWnd::kBarId);
        if (!mDockingWnd)
            return false;
        // Unlike the other docking bars, the tabbed one may dock only at the left or right side.
        mDockingWnd->EnableDocking(kDockLeftRight);
        DockControlBarEx(mDockingWnd.get(), AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 236);
    } else {
        mLibraryBar = MakeBar<CLibraryBar>(this, frameres::kTitleLibraryBar, kBarStyle, kBarExStyle, CLibraryBar::kBarId);
        if (!mLibraryBar)
            return false;
        mLibraryBar->EnableDocking(CBRS_ALIGN_ANY);
        DockControlBarEx(mLibraryBar.get(), AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 200);
        mDataBar = MakeBar<CDataBar>(this, frameres::kTitleData, kBarStyle, kBarExStyle, CDataBar::kBarId);
        if (!mDataBar)
            return false;
        mDataBar->EnableDocking(CBRS_ALIGN_ANY);
        DockControlBarEx(mDataBar.get(), AFX_IDW_DOCKBAR_RIGHT, 0, 0, 0.5f, 200);
    }
    mSnapshotBar = MakeBar<CSnapshotBar>(this, frameres::kTitleSnapshots, kSmallBarStyle, kSmallBarExStyle,
                                         CSnapshotBar::kBarId);
    if (!mSnapshotBar)
        return false;
    mSnapshotBar->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(mSnapshotBar.get(), AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 220);
    mAnimationBar = MakeBar<CAnimationBar>(this, frameres::kTitleAnimations, kSmallBarStyle, kSmallBarExStyle,
                                           CAnimationBar::kBarId);
    if (!mAnimationBar)
        return false;
    mAnimationBar->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(mAnimationBar.get(), AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 150);
    return true;
}

bool CMainFrame::CreateToolKit()
{
    // The stored flag only selects the window style. The bar is docked at the left below in both
    // cases, and the stored layout may move it afterwards.
    const bool floating = AfxGetApp()->GetProfileInt("Preferences", "ToolkitFloatingAtClose", 0) != 0;
    mToolKit = std::make_unique<CToolKit>();
    mToolKit->m_bAutoDelete = FALSE;
    mToolKit->SetManager(mToolBarManager.get());
    if (!mToolKit->CreateEx(0x300, this, floating ? 0x5000F03C : 0x5000F034, CToolKit::kBarId,
                            Title(frameres::kTitleToolKit)) ||
        !mToolKit->LoadToolBar(frameres::kToolKit)) {
        // A Tool Kit without its window or buttons is dropped at once, so the tests on mToolKit
        // elsewhere treat it as absent.
        mToolKit.reset();
        return false;
    }
    mToolKitBar.Attach(mToolKit.get());
    mToolKit->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(mToolKit.get(), AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 150);
    // The tool buttons come with the current tool.
    while (mToolKit->GetBtnCount() > CToolKit::kFamilyButtons)
        mToolKit->RemoveButton(CToolKit::kFamilyButtons, TRUE);
    return true;
}

// Makes a toolbar that starts hidden, with its buttons in the given number of rows;
// FloatPopupAtCursor shows it later. Returns null if the window or its buttons can't be made, and
// the caller's pointer is the only owner.
std::unique_ptr<SECToolBar> CMainFrame::MakePopup(UINT title, UINT id, UINT resource, WORD rows)
{
    auto bar = std::make_unique<SECToolBar>();
    bar->m_bAutoDelete = FALSE;
    if (!bar->Create(this, Title(title), 0x4000023B, 4, id) || !bar->LoadToolBar(resource))
        return nullptr;
    CRect bounds;
    // TRUE in the high word lets the toolbar use more rows than asked when the buttons don't
    // divide evenly. The message writes the resulting size to bounds, which isn't read.
    bar->SendMessage(TB_SETROWS, MAKEWPARAM(rows, TRUE), reinterpret_cast<LPARAM>(&bounds));
    bar->EnableDocking(CBRS_ALIGN_BOTTOM);
    ShowControlBar(bar.get(), FALSE, FALSE);
    RecalcLayout();
    return bar;
}

bool CMainFrame::CreatePopups()
{
    mLineStylePopup = MakePopup(frameres::kTitleLineStyles, kLineStylePopup, frameres::kLineStyles, 2);
    mSpiralLengthPopup = MakePopup(frameres::kTitleSpiralLength, kSpiralLengthPopup, SpiralLengthResource(), 1);
    // Both popups are attempted before this test, so a failed line-style popup doesn't keep the
    // other from being made.
    return mLineStylePopup && mSpiralLengthPopup;
}

void CMainFrame::ShowLineStyleToolbar(int style)
{
    if (!mLineStylePopup || !mLineStylePopup->m_hWnd)
        return;
    // The other popup and the Tool Kit are hidden first, so the two popups are never up together.
    HideSpiralLengthToolbar();
    HideToolKit(false);
    // Enabled and checked through their own messages: a whole new state would drop the row breaks.
    for (UINT id = kFirstLineStyleButton; id < kFirstLineStyleButton + kLineStyleButtons; ++id) {
        // The range is tested before the cast, so a negative style can't wrap to a large id. Style
        // 12 checks 32812 and clears the rest; -1 or 35 clears them all.
        const bool checked =
            style >= 0 && style < kLineStyleButtons && id == kFirstLineStyleButton + static_cast<UINT>(style);
        mLineStylePopup->SendMessage(TB_ENABLEBUTTON, id, MAKELONG(TRUE, 0));
        mLineStylePopup->SendMessage(TB_CHECKBUTTON, id, MAKELONG(checked ? TRUE : FALSE, 0));
    }
    FloatPopupAtCursor(*mLineStylePopup);
}

void CMainFrame::ShowSpiralLengthToolbar(int mode)
{
    if (!mSpiralLengthPopup || !mSpiralLengthPopup->m_hWnd)
        return;
    HideLineStyleToolbar();
    HideToolKit(false);
    for (UINT id : kSpiralLengthButtons) {
        // The table is indexed only once mode is known to be 0 to 2. Mode 1 checks 34270 and mode
        // 3 checks 34484; other values leave nothing checked. Button 34272 never gets a mark.
        const bool checked = mode == kFixedSpiralLength ? id == kFixedSpiralButton
                                                        : mode >= 0 && mode < kFixedSpiralLength &&
                                                              id == kSpiralLengthButtons[mode];
        mSpiralLengthPopup->SendMessage(TB_ENABLEBUTTON, id, MAKELONG(TRUE, 0));
        mSpiralLengthPopup->SendMessage(TB_CHECKBUTTON, id, MAKELONG(checked ? TRUE : FALSE, 0));
    }
    FloatPopupAtCursor(*mSpiralLengthPopup);
}

// Does nothing for a popup that is missing or already hidden, which spares a layout pass each time
// ShowLineStyleToolbar calls it.
void CMainFrame::HideSpiralLengthToolbar()
{
    if (!mSpiralLengthPopup || !mSpiralLengthPopup->m_hWnd || !mSpiralLengthPopup->IsWindowVisible())
        return;
    ShowControlBar(mSpiralLengthPopup.get(), FALSE, FALSE);
    RecalcLayout();
}

// Needed when the label preference changes, since the buttons come from a resource chosen at
// creation. The new popup starts hidden; if it can't be made the member is null, and the show and
// hide methods then do nothing.
void CMainFrame::RecreateSpiralLengthToolbar()
{
    // Its dock bar (a floating one goes with its last bar) lets go of it before it is deleted.
    if (mSpiralLengthPopup && mSpiralLengthPopup->m_pDockBar)
        mSpiralLengthPopup->m_pDockBar->RemoveControlBar(mSpiralLengthPopup.get());
    // The old popup goes before the new one is made, as both use the id kSpiralLengthPopup.
    mSpiralLengthPopup.reset();
    mSpiralLengthPopup = MakePopup(frameres::kTitleSpiralLength, kSpiralLengthPopup, SpiralLengthResource(), 1);
}

// Swaps the spiral button on the Document bar for the one that fits the mode and the label
// preference. Does nothing if no toolbar has that title or mode is outside 0 to 3.
void CMainFrame::UpdateSpiralLengthButton(int mode)
{
    SECCustomToolBar* bar = FindToolBarByTitle(Title(frameres::kTitleDocument));
    if (!bar || mode < 0 || mode > kFixedSpiralLength)
        return;
    const CWZPreferences* prefs = QvxPreferences();
    // The four ids of each set follow the mode: mode 2 gives 34888 without labels and 34893 with
    // them.
    const UINT wanted = (prefs && prefs->mSpiralLengthLabels ? kFirstLabelledSpiralButton : kFirstPlainSpiralButton) +
                        static_cast<UINT>(mode);
    bool changed = false;
    for (int i = 0; i < bar->GetBtnCount(); ++i) {
        const UINT id = bar->GetButton(i)->m_nID;
        if (!IsSpiralLengthButton(id) || id == wanted)
            continue;
        // Removing and inserting at the same index keeps the button's place and the count, so the
        // loop can go on with the next index.
        bar->RemoveButton(i, TRUE);
        bar->InsertButton(i, wanted, FALSE, TRUE);
        changed = true;
    }
    if (changed) {
        bar->Invalidate();
        RecalcLayout();
    }
}

// Floats the popup 16 pixels above the cursor and shows it, then measures it and floats it again
// if it reaches too far right.
void CMainFrame::FloatPopupAtCursor(SECToolBar& popup)
{
    CPoint at;
    ::GetCursorPos(&at);
    at.y -= 16;
    FloatControlBar(&popup, at.x, at.y, CBRS_ALIGN_TOP);
    ShowControlBar(&popup, TRUE, FALSE);
    RecalcLayout();
    // Its width is known once it floats: it moves left to stay inside the frame.
    CRect frame;
    GetWindowRect(&frame);
    CRect bar;
    popup.GetWindowRect(&bar);
    // Leaves a margin of 4 pixels inside the frame's right edge.
    const LONG right = frame.right - 4;
    if (bar.right > right) {
        // Moves left by the overshoot, but not past the frame's left edge. With the frame's right
        // edge at 1000, a popup placed at 900 that ends at 1046 is 50 beyond the limit of 996 and
        // goes to 850.
        FloatControlBar(&popup, std::max<LONG>(frame.left, at.x - (bar.right - right)), at.y, CBRS_ALIGN_TOP);
        RecalcLayout();
    }
}

void CMainFrame::HideLineStyleToolbar()
{
    if (!mLineStylePopup || !mLineStylePopup->m_hWnd || !mLineStylePopup->IsWindowVisible())
        return;
    ShowControlBar(mLineStylePopup.get(), FALSE, FALSE);
    RecalcLayout();
}

// An MFC frame deletes itself in the base class's PostNcDestroy. Until mCreated is set that is
// held back, so a frame whose creation failed still belongs to the code that made it.
void CMainFrame::PostNcDestroy()
{
    if (mCreated)
        SECWorkbookWnd::PostNcDestroy();
}

// Frees the user tools and clears the pointers that lead to the Tool Kit, the menu bar and the
// toolbar manager. The unique_ptr members of the bars aren't reset here.
void CMainFrame::DeleteBars()
{
    SECFreeUserTools(mUserTools);
    mToolKitBar.Attach(nullptr);
    m_pMenuBar = nullptr;
    SetToolBarManager(nullptr);
}

CString CMainFrame::GetWorkspaceKey() const
{
    CQvxApp* app = QvxApp();
    const CString branch = app ? app->mRegistryPath : CString("Software\\Zeltor\\Quorvantis");
    // Cuts the last four characters, "\Bar", so "Workspace\v9.00.000\Bar" becomes
    // "Workspace\v9.00.000" below the application's branch. Any key GetBarStateKey returns must
    // therefore keep that ending.
    return branch + "\\" + GetBarStateKey().Left(GetBarStateKey().GetLength() - 4);
}

// The tabbed bar and the separate bars are different sets, so each has its own key and neither
// layout overwrites the other. Changing a string here cuts users off from the layout stored under
// it.
CString CMainFrame::GetBarStateKey() const
{
    return UsesDockingWindow() ? "Workspace\\v7.99.017\\Bar" : "Workspace\\v9.00.000\\Bar";
}

// Brings back the frame's docking state and then the toolbar manager's, both from one key. If that
// yields none of the default toolbars, they are created afresh.
void CMainFrame::LoadBarStates()
{
    const CString key = GetBarStateKey();
    LoadBarState(key);
    mToolBarManager->LoadState(key);
    // One of the three is enough to count as a stored layout; the missing ones are then not made
    // again, unless the menu bar has no window.
    const bool anyDefault = mToolBarManager->FindToolBar(kFileToolBar) || mToolBarManager->FindToolBar(kDocumentToolBar) ||
                            mToolBarManager->FindToolBar(kPropertiesToolBar);
    // The Tool Kit counts as a toolbar, so the manager alone never makes the defaults on a first start.
    if (!anyDefault || !mMenuBar->m_hWnd)
        mToolBarManager->CreateDefaultToolBars();
    if (mMenuBar->m_hWnd)
        ActivateMenu(static_cast<UINT>(-1));
    // Method buttons stored with the layout belong to a tool of the last run.
    while (mToolKit && mToolKit->GetBtnCount() > CToolKit::kFamilyButtons)
        mToolKit->RemoveButton(CToolKit::kFamilyButtons, TRUE);
}

// Must use the same key as LoadBarStates, for both halves: the frame's docking state and the
// manager's toolbars.
void CMainFrame::SaveBarStates()
{
    const CString key = GetBarStateKey();
    SaveBarState(key);
    mToolBarManager->SaveState(key);
}

// Compares the whole window text, case included, and returns the first match in the frame's list.
// Bars without a window are passed over. Callers look up the same string resource the bar was
// created with, so two bars must not share a title.
CControlBar* CMainFrame::FindControlBarByTitle(const CString& title) const
{
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!bar || !bar->m_hWnd)
            continue;
        CString text;
        bar->GetWindowText(text);
        if (text == title)
            return bar;
    }
    return nullptr;
}

SECCustomToolBar* CMainFrame::FindToolBarByTitle(const CString& title) const
{
    // Gives null both when no bar has the title and when the bar found isn't a toolbar, so callers
    // need a single test.
    return dynamic_cast<SECCustomToolBar*>(FindControlBarByTitle(title));
}

// Climbs from the window through its parents, so a control nested deep in a bar counts as well.
// GetParent also returns the owner of a popup window, which the climb then follows. A null window
// gives false, and the Tool Kit isn't among the bars tested.
bool CMainFrame::IsInDockingBars(CWnd* window) const
{
    const CWnd* bars[] = {mSnapshotBar.get(), mAnimationBar.get(), mLibraryBar.get(), mDataBar.get(),
                          mDockingWnd.get()};
    for (HWND h = window ? window->m_hWnd : nullptr; h; h = ::GetParent(h)) {
        for (const CWnd* bar : bars) {
            if (bar && bar->m_hWnd == h)
                return true;
        }
    }
    return false;
}

bool CMainFrame::IsToolKitVisible() const
{
    return mToolKit && mToolKit->m_hWnd && mToolKit->IsVisible();
}

bool CMainFrame::IsToolKitFloating() const
{
    return mToolKit && mToolKit->m_hWnd && mToolKit->IsFloating();
}

// Copies the present visibility into mToolKitShown, which OnToggleBar also sets. A missing Tool
// Kit counts as hidden.
bool CMainFrame::UpdateToolKitShownFlag()
{
    mToolKitShown = IsToolKitVisible();
    return mToolKitShown;
}

void CMainFrame::RepaintToolKit()
{
    if (mToolKit && mToolKit->m_hWnd)
        mToolKit->UpdateWindow();
}

void CMainFrame::MarkToolBarsForUpdate()
{
    // Posted, so the buttons take their states once the current command has finished.
    for (SECCustomToolBar* bar : mToolBarManager->ToolBars())
        bar->PostMessage(WM_IDLEUPDATECMDUI, TRUE);
}

void CMainFrame::LoadUserTools()
{
    std::string error;
    // A failure is logged only when it comes with a message, and start-up goes on either way.
    if (!SECLoadUserTools(kUserToolsFile, mUserTools, &error) && !error.empty())
        LogPrintf("<Warning> %s", error.c_str());
}

bool CMainFrame::LoadShortcutTable()
{
    SECShortcutTable table;
    // Apply isn't reached when Load fails.
    return table.Load() && table.Apply();
}

// Stores the frame's new position and, if the preference is on, moves a floating Tool Kit by the
// same distance.
void CMainFrame::OnMove(int x, int y)
{
    SECWorkbookWnd::OnMove(x, y);
    CWinApp* app = AfxGetApp();
    CRect window;
    GetWindowRect(&window);
    // The stored values are still the previous position, so they must be read before the writes
    // below. With no entry yet, the default is the present position and the shift is 0.
    const int oldX = static_cast<int>(app->GetProfileInt("Settings", "MainFrameX", window.left));
    const int oldY = static_cast<int>(app->GetProfileInt("Settings", "MainFrameY", window.top));
    app->WriteProfileInt("Settings", "MainFrameX", window.left);
    app->WriteProfileInt("Settings", "MainFrameY", window.top);
    const CWZPreferences* prefs = QvxPreferences();
    // The frame's position has been stored by now even if the Tool Kit stays put, so the next
    // shift is measured from here.
    if (!mCreated || !IsToolKitFloating() || !prefs || !prefs->mMoveToolkit)
        return;
    // Old place plus the frame's shift: if the frame goes from 100 to 130, a Tool Kit at 200 goes
    // to 230.
    const int toolX = static_cast<int>(app->GetProfileInt("Preferences", "ToolkitFloatingX", 200)) + window.left - oldX;
    const int toolY = static_cast<int>(app->GetProfileInt("Preferences", "ToolkitFloatingY", 200)) + window.top - oldY;
    app->WriteProfileInt("Preferences", "ToolkitFloatingX", toolX);
    app->WriteProfileInt("Preferences", "ToolkitFloatingY", toolY);
    FloatControlBar(mToolKit.get(), toolX, toolY, CBRS_ALIGN_ANY);
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    SECWorkbookWnd::OnActivate(nState, pWndOther, bMinimized);
    mFrameActive = nState != WA_INACTIVE;
    // Windows gives no handle when the window on the other side belongs to another program. The
    // flag is set on activation as well as on deactivation.
    mActivatedOther = pWndOther == nullptr;
    CQvxApp* app = QvxApp();
    const CDocInfo* doc = app ? app->GetActiveDocInfo() : nullptr;
    // Goes on only when the frame has just lost activation while a document is in 3D mode, and
    // neither shutdown nor a 3D switch is under way.
    if (mFrameActive || !app || app->mShuttingDown || !doc || !doc->mIn3DMode || Is3DSwitching())
        return;
    // A window of the 3D view's document window took the activation: Caps Lock stays its business.
    // Nothing else is restored: the key's state is never synthesised here.
    CFrameWnd* viewFrame = GetActiveFrame();
    // GetActiveFrame returns the main frame itself when no document window is active, hence the
    // test against this. Both the document window and any window inside it count.
    if (pWndOther && viewFrame && viewFrame != this &&
        (pWndOther == viewFrame || ::IsChild(viewFrame->m_hWnd, pWndOther->m_hWnd)))
        mKeepCapsLockFor = pWndOther;
}

void CMainFrame::ClearKeepCapsLockFor()
{
    if (mKeepCapsLockFor == this)
        mKeepCapsLockFor = nullptr;
}
