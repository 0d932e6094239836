#pragma once
// The program's top-level window: the MDI frame with the menus, the status bar, the frame timer
// that posts due timed messages, and the private messages that finish start-up.

#include <memory>
#include <string>
#include <vector>

#include "app/frame/HandCursor.h"
#include "app/frame/ToolKit.h"
#include "foundation/WZVector3.h"
#include "platform/core/CObArray.h"
#include "platform/mfc/ImageList.h"
#include "uikit/docking/SECWorkbookWnd.h"

class CAnimationBar;
class CDataBar;
class CDocInfo;
class CDockingWnd;
class CDataTree;
class CLibraryBar;
class ILibraryHost;
class ISnapshotHost;
class CSnapshotBar;
class CView;
namespace versioncheck {
class Checker;
struct Result;
struct Source;
} // namespace versioncheck
class CWZStatusBar;
class SECMDIMenuBar;
class SECToolBar;
class SECToolBarManager;

class CMainFrame : public SECWorkbookWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    static constexpr UINT kTimerId = 1;
    static constexpr int kActiveLayerList = 3463;
    static constexpr int kStatusPanes = 7;
    // In the per-user config folder.
    static constexpr const char* kUserToolsFile = "Tools.dat";

    CMainFrame();
    ~CMainFrame() override;

    // The splash stand-in: nothing is drawn, but start-up waits for it as for the real one.
    void CreateSplash();
    void CloseSplash();
    void SetStatusText(const CString& text);
    CString GetStatusText() const;
    // The active document's plan view, or null.
    CView* ActivePlanView();
    CAnimationBar* AnimationBar() { return mAnimationBar.get(); }
    // Records the placement and the bar visibility when the program closes.
    void SaveFrameStateAtClose();
    // The library bar lists the object library folder again.
    void RefreshLibraryBar();
    // At start-up the bar is listed one library per idle call, so the window is drawn and answers
    // meanwhile; the step is false once the listing has ended.
    void StartLibraryListing();
    bool LibraryListingStep();
    // The Options dialog with the library page alone, titled "Change Object Library".
    void ChangeLibrary(CDocInfo& doc);
    // The snapshot bar lists the document's snapshots (the active one's when none is given).
    void RefreshSnapshotBar(CDocInfo* doc = nullptr);

    // Placement text "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" in Settings; false unless all ten numbers parse.
    static bool ParseWindowPlacement(const CString& text, WINDOWPLACEMENT& placement);
    static CString FormatWindowPlacement(const WINDOWPLACEMENT& placement);

    // Start-up: the wizard (0x8848), the tip of the day (0x8863), the tutorial.
    void RunStartupWizard();
    void ShowTipOfDay();
    void OpenTutorial();
    bool mTipShown = false;
    bool mAutoSavesOffered = false;

    // Release check (flags of versioncheck): starts the fetch; the answer arrives as a message.
    void CheckForNewVersion(unsigned flags);
    versioncheck::Source VersionSource() const;
    void ShowVersionResult(const versioncheck::Result& result);

    // Window sizes: sets the plan view's client size, keeping its orientation (see the cpp).
    void SetPlanViewSize(int width, int height);
    // The size to ask for: a request across the view's orientation is turned, unless the view
    // already has the turned size.
    static CSize OrientedSize(CSize view, CSize request);
    // StatusWidth after "decrease position width".
    static int DecreasedStatusWidth(int statusWidth);
    // Gives the four position panes the width.
    void ApplyPositionWidth(int width);
    // The frame timer's interval: 250 ms while the active document shows its 3D view, else 30 ms.
    static int TimerInterval(bool in3D);
    // The Tool Kit's popups put away; false when the Tool Kit may not show now.
    bool ToolKitMayShow();
    void RevealToolKit();
    // Hides the Tool Kit; unless forced only a floating one, and only with RemoveFloatingToolkit on.
    void HideToolKit(bool force);
    // Shows the Tool Kit where it was; not in 3D nor while the program ends.
    void ShowToolKit();
    // Shows the Tool Kit; a floating one moves beside the point (x, y) of the window's client area.
    void ShowToolKitAt(int x, int y, CWnd* window);
    // Floats the line-style popup at the pointer with the button of style (0..34) checked; 35 checks none.
    void ShowLineStyleToolbar(int style);
    void HideLineStyleToolbar();
    // The spiral-length popup at the pointer with the document's mode (0..3) checked.
    void ShowSpiralLengthToolbar(int mode);
    void HideSpiralLengthToolbar();
    // After "Spiral length labels" changed: the popup with or without its labels.
    void RecreateSpiralLengthToolbar();
    // The Document bar's spiral-length button shows the mode (0..3).
    void UpdateSpiralLengthButton(int mode);
    // The plan view's tick (2D only): the document's script clock.
    void OnPlanTick();
    // The program's copy of the hand cursor (taken on 0x886A), null before.
    HCURSOR HandCursor() const { return mHandCursor.get(); }
    // Pictures of 16 x 17 with a mask: the documents folder's bmp/MainFrm1.bmp, else our own.
    void CreateImages();
    static constexpr COLORREF kImageMaskColour = RGB(200, 254, 254);
    // The missing-textures text for a count and the log's path.
    static CString TexturesMissingText(int count, const CString& logPath);

    // Bars (FrameBars.cpp). Bars are found by their titles.
    CControlBar* FindControlBarByTitle(const CString& title) const;
    SECCustomToolBar* FindToolBarByTitle(const CString& title) const;
    // The workspace key below the program's branch, and the key of the bar layout relative to it.
    CString GetWorkspaceKey() const;
    CString GetBarStateKey() const;
    void LoadBarStates();
    void SaveBarStates();
    // True when the window is, or lies in, one of the docking bars.
    bool IsInDockingBars(CWnd* window) const;
    IToolKitBar* ToolKitBar() { return &mToolKitBar; }
    bool IsToolKitVisible() const;
    bool IsToolKitFloating() const;
    bool UpdateToolKitShownFlag();
    void RepaintToolKit();
    // The tool bars' command states are brought up to date at the next idle time.
    void MarkToolBarsForUpdate();
    // The bar a View menu command shows and hides (FrameBarCommands.cpp); null when it has none.
    CControlBar* BarOfCommand(UINT id) const;
    // The Data and Library commands on the tabbed bar; false when there is none or the command is another.
    bool ToggleInfoBarTab(UINT id);
    // The user tools of Tools.dat and the keyboard shortcuts of qvx.MAC, from the per-user config folder.
    void LoadUserTools();
    static bool LoadShortcutTable();
    // Virtual-key codes of the navigation keys as the plan view takes them.
    static UINT MapNavigationKey(UINT code);
    // The frame's title and the active document window's title without ".qvx".
    void UpdateTitleText();
    // The Active Layer list on the Properties toolbar shows the document's layers and its current
    // one; refilled only when either changed.
    void RefreshLayerList(CDocInfo* doc);
    // A document window's caption: the document's title without ".qvx", a star while it has
    // unsaved changes.
    static CString DocumentCaption(CDocument& doc);

    // Menus and the menu bar's command buttons (FrameMenus.cpp).
    // The Tools menu: the user tools after the fixed items, "&Options..." last after one separator.
    void RebuildToolsMenu(HMENU tools);
    void RenameSizeMenu(HMENU windowMenu);
    void SwitchToolbarTo2D(CDocInfo* doc);
    void SwitchToolbarTo3D(CDocInfo* doc);
    // The command buttons of the menu bar (its menus left out), separators as 0.
    std::vector<int> MenuBarCommandButtons() const;
    // What the menu bar shows in a mode: the stored list, else the default one; none when the
    // preference turns the buttons off.
    std::vector<int> MenuBarButtonList(bool in3D) const;
    // User toolbars follow the active document's mode: entering shows those recorded visible.
    void ShowUserToolbarsForMode();
    void HideUserToolbarsForMode();
    static bool IsStandardBarTitle(const CString& title);
    bool IsCustomToolBar(const CWnd* window) const;

    // Status texts and object data (FrameStatus.cpp, ObjectData.cpp).
    // Position panes 1..4: X, Y, X distance, Y distance.
    void SetPositionPaneText(int number, const CString& text);
    void UpdatePositionPanes(CDocInfo& doc, const WZVector3& point, bool measuring);
    // The four position and distance panes emptied (a plan's place means nothing in the other mode).
    void ClearPositionPanes();
    void Update3DViewIndicator();
    void SetViewOrientationIcon(int index);
    // Reason 70 refreshes what the document marked; others mark the title and rows first. True
    // when the display was refreshed.
    static constexpr int kRefreshMarked = 70;
    bool RefreshObjectData(int reason, CDocInfo* doc);
    // The docking window's Data pane, else the Data bar's; null without either.
    CDataTree* DataPane();
    void ToggleStatusBar();
    void SetToolTipsEnabled(bool on);
    static bool CopyTextToClipboard(CWnd* owner, const CString& text);

    // The 3D view window that took the activation from the frame (Caps Lock is its business then).
    CWnd* mKeepCapsLockFor = nullptr;
    void ClearKeepCapsLockFor();
    int mFullScreen = 0;
    // Full screen: the frame without border covering the desktop, its bars hidden; again restores
    // the bars, styles and placement.
    void ToggleFullScreen();
    int mCustomizing = 0;
    WZVector3 mDistanceOrigin;
    // Orientation the distance panes are labelled for; 6 before the first.
    int mDistanceOrientation = 6;
    // The distance panes hold a measurement, which the next move without one replaces by the labels.
    bool mDistanceMeasured = false;

    std::unique_ptr<SECToolBarManager> mToolBarManager;
    std::unique_ptr<SECMDIMenuBar> mMenuBar;
    std::unique_ptr<CWZStatusBar> mStatusBar;
    std::unique_ptr<CToolKit> mToolKit;
    std::unique_ptr<CDockingWnd> mDockingWnd;
    std::unique_ptr<CLibraryBar> mLibraryBar;
    std::unique_ptr<ILibraryHost> mLibraryHost;
    std::unique_ptr<ISnapshotHost> mSnapshotHost;
    std::unique_ptr<CDataBar> mDataBar;
    std::unique_ptr<CSnapshotBar> mSnapshotBar;
    std::unique_ptr<CAnimationBar> mAnimationBar;
    std::unique_ptr<SECToolBar> mLineStylePopup;
    std::unique_ptr<SECToolBar> mSpiralLengthPopup;
    CImageList mImages;
    CObArray mUserTools;
    bool mToolKitShown = true;
    int mActivatedOther = 0;
    int m3DBarLayout = 0;
    // Set by the reset command: the stored layouts go at exit.
    int mResetOnClose = 0;
    int mWorkbookTabs = 1;
    // The profile tracker's display: 0 and 1 the value, 2 and 3 statistics (35041 and 35242 step it).
    int mTrackerDisplayMode = 0;
    static int NextTrackerDisplayMode(UINT id, int mode);
    // A view switch of the active document is under way: commands that rebuild bars wait.
    bool FileOrViewBusy() const;

    CWnd* mSplash = nullptr;
    double mSplashCloseTime = 0;
    bool mCreated = false;
    int mTimerInterval = 250;
    bool mFrameActive = false;
    // Clock time of the previous plan tick, 0 before the first.
    double mLastTickTime = 0;

    // The Edit menu's keys typed in a bar that does not edit text act on the active document.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // A frame whose creation failed stays for its creator to delete.
    void PostNcDestroy() override;
    // The bars, menus and workspace of OnCreate; false when a bar cannot be made.
    bool CreateFrameBars();
    virtual bool CreateDockingBars();
    virtual bool CreateToolKit();
    virtual bool CreatePopups();
    // A hidden popup toolbar of the resource that floats at the pointer when asked for.
    std::unique_ptr<SECToolBar> MakePopup(UINT title, UINT id, UINT resource, WORD rows);
    void FloatPopupAtCursor(SECToolBar& popup);
    void DeleteBars();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnReloadLibraryBar(WPARAM, LPARAM);
    afx_msg LRESULT OnDocumentChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnStartupStep(WPARAM, LPARAM);
    afx_msg LRESULT OnStartupAction(WPARAM, LPARAM);
    afx_msg LRESULT OnRestartTimer(WPARAM, LPARAM);
    // Switches the active document between its plan and its 3D view (its 3D View command).
    afx_msg LRESULT OnToggle3DView(WPARAM, LPARAM);
    afx_msg LRESULT OnAnimationStates(WPARAM, LPARAM);
    afx_msg LRESULT OnHandCursor(WPARAM, LPARAM);
    afx_msg LRESULT OnVersionCheck(WPARAM, LPARAM);
    afx_msg LRESULT OnVersionCheckDone(WPARAM, LPARAM);
    afx_msg LRESULT OnShowTip(WPARAM, LPARAM);
    afx_msg LRESULT OnStartLayoutWizard(WPARAM, LPARAM);
    afx_msg LRESULT OnTexturesMissing(WPARAM, LPARAM);
    // The file dialog of an image just placed: its number in wParam, its document in lParam.
    afx_msg LRESULT OnChooseImageFile(WPARAM, LPARAM);
    afx_msg LRESULT OnThreadStatusText(WPARAM, LPARAM);
    afx_msg LRESULT OnThreadMessageBox(WPARAM, LPARAM);
    afx_msg LRESULT OnStickyStatusId(WPARAM, LPARAM);
    afx_msg LRESULT OnStatusId(WPARAM, LPARAM);
    afx_msg LRESULT OnKillTimer(WPARAM, LPARAM);
    afx_msg LRESULT OnSetPlanViewSize(WPARAM, LPARAM);
    afx_msg LRESULT OnScriptViewUpdate(WPARAM, LPARAM);
    afx_msg LRESULT OnPlanTickMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnRevertToSaved(WPARAM, LPARAM);
    // lParam 1: the plan just opened was saved by an earlier version, which the user is told.
    afx_msg LRESULT OnEarlierVersion(WPARAM, LPARAM);
    afx_msg LRESULT OnWriteProfileReportMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnShowToolKit(WPARAM, LPARAM);
    afx_msg LRESULT OnAnswerOne(WPARAM, LPARAM) { return 1; }
    afx_msg LRESULT OnAnswerZero(WPARAM, LPARAM) { return 0; }
    afx_msg void OnWindowSize(UINT id);
    afx_msg void OnUpdateWindowSize(CCmdUI* pCmdUI);
    afx_msg void OnPositionWidth(UINT id);
    afx_msg void OnCheckForUpdates();
    afx_msg void OnSystemInformation();
    afx_msg void OnCustomWindowSize();
    afx_msg void OnUpdateCustomWindowSize(CCmdUI* pCmdUI);
    afx_msg void OnViewRecentUpdates();
    afx_msg void OnTipOfDay();
    afx_msg void OnRefreshLibraries();
    afx_msg void OnTutorial();
    afx_msg void OnHelpTopics();
    // The manual's page for the active plan: its tool's line in the Tool Kit reference, or the 3D view.
    std::string PlanHelpPage();
    afx_msg void OnWebLink(UINT id);
    afx_msg void OnOptions();
    afx_msg void OnUpdateOptions(CCmdUI* pCmdUI);
    afx_msg void OnFileSettings();
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnUserTools();
    afx_msg void OnUserTool(UINT id);
    afx_msg void OnUpdateUserTool(CCmdUI* pCmdUI);
    afx_msg void OnViewTools();
    afx_msg void OnToggleBar(UINT id);
    afx_msg void OnUpdateToggleBar(CCmdUI* pCmdUI);
    afx_msg void OnCustomize();
    // Settings commands (FrameSettingsCommands.cpp).
    afx_msg void OnPreferenceCommand(UINT id);
    afx_msg void OnUpdatePreferenceCommand(CCmdUI* pCmdUI);
    afx_msg void OnWorkbookStyle();
    afx_msg void OnUpdateWorkbookStyle(CCmdUI* pCmdUI);
    afx_msg void OnOrientation(UINT id);
    afx_msg void OnUpdateOrientation(CCmdUI* pCmdUI);
    afx_msg void OnShortcuts();
    afx_msg void OnUpdateShortcuts(CCmdUI* pCmdUI);
    afx_msg void OnResetLayouts();
    afx_msg void OnWriteProfileReport();
    afx_msg void OnTrackerDisplayMode(UINT id);
    afx_msg void OnUpdateProfilerCommand(CCmdUI* pCmdUI);
    afx_msg void OnChangeDataValue();
    afx_msg LRESULT OnExtendBarMenu(WPARAM, LPARAM menu);
    // A document's selection, current object or tool changed: the data bar follows it.
    afx_msg LRESULT OnObjectDataChanged(WPARAM, LPARAM);
    afx_msg void OnActiveLayerChosen();
    afx_msg LRESULT OnQueryEndSession(WPARAM, LPARAM);
    afx_msg LRESULT OnEndSession(WPARAM ending, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CLibraryBar* HostedLibraryBar();
    // What the Active Layer list shows: the layers' names and the current one's place.
    std::string mLayerListShown;
    struct HiddenBar {
        CControlBar* bar;
        bool wasVisible;
    };
    void HideForFullScreen(CControlBar* bar);
    std::vector<HiddenBar> mFullScreenBars;
    WINDOWPLACEMENT mFullScreenPlacement{};
    DWORD mFullScreenStyle = 0;
    DWORD mFullScreenExStyle = 0;
    bool mMaximizedBeforeFullScreen = false;
    void SwitchToolbar(CDocInfo* doc, bool to3D);
    // Whether the window is in one of this frame's bars, docked or floating.
    bool IsInOwnBar(HWND window) const;
    HACCEL mBarEditKeys = nullptr;
    void ClearHoverHighlight();
    int mVersionCheckArrivals = 0;
    std::unique_ptr<versioncheck::Checker> mVersionChecker;
    CToolKitBar mToolKitBar;
    bool mVersionCheckDeferred = false;
    std::unique_ptr<CWnd> mSplashWindow;
    OwnedCursor mHandCursor;
    // Advances the program's clock for a tick outside the 3D view (the 3D renderer keeps its own).
    void AdvancePlanClock();
};
