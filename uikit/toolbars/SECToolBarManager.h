#pragma once
// SECToolBarManager: the bar manager of a frame with customisable toolbars. It holds what the frame's
// toolbars share (images, drawing context, button maps, display options), creates the default and
// user toolbars and those a stored layout names, runs customise mode for the frame, and stores its
// options.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECControlBarManager.h"
#include "uikit/toolbars/SECStdBtn.h"

class SECBmpMgr;
class SECBtnDrawContext;
class SECCustomToolBar;
class SECPTNFactory;

constexpr UINT SEC_BARTYPE_TOOLBAR = 14946;
constexpr UINT SEC_BARTYPE_MENUBAR = 14947;
constexpr UINT SEC_IDW_FIRST_USER_TOOLBAR = 0xE820;
constexpr UINT SEC_IDW_USER_TOOLBAR_END = 0xE900;

// Codes of "WM_BARNOTIFY" (lParam); wParam is the toolbar's id.
enum SECBarNotifyCode : int { kBarShown = 0, kBarHidden = 1, kBarCreated = 2, kBarDestroyed = 3, kBarSelection = 4 };
UINT SECBarNotifyMessage();

class SECToolBarManager : public SECControlBarManager {
    DECLARE_DYNAMIC(SECToolBarManager)
public:
    // Which toolbar button's command is being executed, and where that button is on screen.
    class SECCurrentCommand {
    public:
        void AddRef() { ++m_nRef; }
        void Release()
        {
            if (--m_nRef == 0)
                delete this;
        }
        CRect m_rect;
        int m_nState = 0;  // 1 while a toolbar command runs

    private:
        int m_nRef = 1;
    };

    struct DefaultToolBar {
        UINT nID = 0;
        CString strTitle;
        std::vector<UINT> ids;
        DWORD dwAlign = CBRS_ALIGN_ANY;
        UINT nDockBarID = AFX_IDW_DOCKBAR_TOP;
        UINT nBesideID = 0;
        BOOL bDocked = TRUE;
        BOOL bVisible = TRUE;
    };

    SECToolBarManager();
    explicit SECToolBarManager(CFrameWnd* pFrame, CWnd* pOwner = nullptr);
    ~SECToolBarManager() override;

    // Overrides of the bar manager.
    void LoadState(LPCTSTR lpszSection) override;
    void SaveState(LPCTSTR lpszSection) override;
    BOOL LoadState(SECPersistentTreeNode* pNode) override;
    BOOL SaveState(SECPersistentTreeNode* pNode) override;
    UINT GetBarTypeID(CControlBar* pBar) override;
    SECControlBarInfoEx* CreateBarInfo(UINT nTypeID) override;
    CControlBar* CreateBar(SECControlBarInfo* pInfo, CFrameWnd* pFrame) override;
    void OnSysColorChange() override;

    virtual SECCustomToolBar* FindToolBarAt(const CRect& rect);
    virtual SECCustomToolBar* FindToolBar(UINT nID);
    virtual void CreateDefaultToolBars();
    virtual void ApplyLargeButtons();
    virtual void AttachToolBars();

    // Writes "ToolBarMgr" below the root; false without a factory or root.
    BOOL SaveState(SECPTNFactory* pFactory, SECPersistentTreeNode* pRoot);

    // Images and maps.
    BOOL LoadToolBarResource(LPCTSTR lpszSmall, LPCTSTR lpszLarge = nullptr);
    BOOL LoadToolBarResource(UINT nSmall, UINT nLarge = 0);
    BOOL AddToolBarResource(LPCTSTR lpszSmall, LPCTSTR lpszLarge = nullptr);
    BOOL AddToolBarResource(UINT nSmall, UINT nLarge = 0);
    BOOL AddBitmap(UINT nSmallID, UINT nLargeID, const UINT* ids, int count);
    BOOL AddBitmap(HBITMAP hSmall, HBITMAP hLarge, const UINT* ids, int count);
    void SetButtonMap(const SECBtnMapEntry* pMap) { m_pBtnMap = pMap; }
    const SECBtnMapEntry* GetButtonMap() const { return m_pBtnMap; }
    // The menu bar's map: rebuilt by the menu bar, owned here.
    std::vector<SECBtnMapEntry>& MenuBarMap() { return m_menuBarMap; }
    const SECBtnMapEntry* GetMenuBarMap() const { return m_menuBarMap.empty() ? nullptr : m_menuBarMap.data(); }
    void SetMenuBarIds(int count, const DWORD* ids);
    const std::vector<DWORD>& GetMenuBarIds() const { return m_menuBarIds; }
    SECBmpMgr* GetBmpMgr() const { return m_pBmpMgr; }
    SECBtnDrawContext* GetDrawContext() const { return m_pDrawContext.get(); }

    // Default toolbars.
    void DefineDefaultToolBar(UINT nID, LPCTSTR lpszTitle, int count, const UINT* ids, DWORD dwAlign = CBRS_ALIGN_ANY,
                              UINT nDockBarID = AFX_IDW_DOCKBAR_TOP, UINT nBesideID = 0, BOOL bDocked = TRUE,
                              BOOL bVisible = TRUE);
    BOOL DefineDefaultToolBar(UINT nID, LPCTSTR lpszTitle, UINT nResourceID, DWORD dwAlign = CBRS_ALIGN_ANY,
                              UINT nDockBarID = AFX_IDW_DOCKBAR_TOP, UINT nBesideID = 0, BOOL bDocked = TRUE,
                              BOOL bVisible = TRUE);
    BOOL GetDefaultButtons(UINT nID, int& count, const UINT*& ids) const;

    // Options.
    void EnableToolTips(BOOL bOn);
    void EnableFlyBy(BOOL bOn);
    void EnableCoolLook(BOOL bOn, DWORD dwExStyle = BAREX_FLAT_BORDERS | BAREX_GRIPPER);
    void EnableLargeButtons(BOOL bOn);
    BOOL ToolTipsEnabled() const { return m_bToolTips; }
    BOOL FlyByEnabled() const { return m_bFlyBy; }
    BOOL CoolLookEnabled() const { return m_bCoolLook; }
    BOOL LargeButtonsEnabled() const { return m_bLargeButtons; }

    // Toolbars.
    SECCustomToolBar* NewToolBar(LPCTSTR lpszTitle = nullptr);
    DWORD ToolBarStyle() const;
    void SetToolBarClass(CRuntimeClass* pClass) { m_pToolBarClass = pClass; }
    std::vector<SECCustomToolBar*> ToolBars() const;

    // Customise mode.
    void EnterCustomize();
    void ExitCustomize();
    BOOL IsFrameCustomizing() const { return m_bFrameCustomizing; }
    void SetCustomizeMode(BOOL bOn);
    BOOL InCustomizeMode() const { return m_bCustomizeMode; }
    void SetCustomizeDialog(CWnd* pDlg) { m_pCustomizeDlg = pDlg; }
    CWnd* GetCustomizeDialog() const { return m_pCustomizeDlg; }
    void GetCustomizeDialogRect(CRect& rect) const;
    // Runs the toolbars dialog; answers how it ended (IDOK, IDCANCEL or its "Customize..." button).
    INT_PTR ShowToolBarsDialog();
    SECCustomToolBar* GetSelectedToolBar() const { return m_pSelectedToolBar; }
    void SetSelectedToolBar(SECCustomToolBar* pBar) { m_pSelectedToolBar = pBar; }

    // Events.
    void AddNotifyWindow(CWnd* pWnd);
    void RemoveNotifyWindow(CWnd* pWnd);
    void Notify(UINT nToolBarID, int nCode);
    void InformButtons(UINT nID, int nCode, void* pData);
    SECCurrentCommand* GetCurrentCommand()
    {
        m_pCurrentCommand->AddRef();
        return m_pCurrentCommand;
    }
    int GetCommandRect(CRect& rect) const
    {
        rect = m_pCurrentCommand->m_rect;
        return m_pCurrentCommand->m_nState;
    }
    CWnd* GetOwner() const { return m_pOwner; }

    // How a button drag tracks its rectangle (screen coordinates) from the mouse point; false cancels.
    // The default runs the library's rectangle tracker; tests put in a scripted drop.
    using DragTracker = std::function<BOOL(CWnd* pCapture, CRect& rect, CPoint point, BOOL bCopy)>;
    void SetDragTracker(DragTracker tracker) { m_dragTracker = std::move(tracker); }
    BOOL TrackDrag(CWnd* pCapture, CRect& rect, CPoint point, BOOL bCopy);

protected:
    SECCustomToolBar* MakeToolBar(UINT nID, LPCTSTR lpszTitle);
    void DelayRecalcLayout();
    void ForEachToolBar(void (*fn)(SECCustomToolBar&, DWORD), DWORD arg);
    CControlBar* FrameMenuBar() const;

    std::vector<HWND> m_disabledWnds;
    std::vector<std::unique_ptr<DefaultToolBar>> m_defaultToolBars;
    std::vector<CWnd*> m_notifyWnds;
    CWnd* m_pCustomizeDlg = nullptr;
    BOOL m_bFrameCustomizing = FALSE;
    BOOL m_bCustomizeMode = FALSE;
    BOOL m_bToolTips = TRUE;
    BOOL m_bFlyBy = TRUE;
    BOOL m_bCoolLook = FALSE;
    BOOL m_bLargeButtons = FALSE;
    const SECBtnMapEntry* m_pBtnMap = nullptr;
    std::vector<SECBtnMapEntry> m_menuBarMap;
    SECCustomToolBar* m_pSelectedToolBar = nullptr;
    SECCurrentCommand* m_pCurrentCommand = nullptr;
    std::vector<DWORD> m_menuBarIds;
    SECBmpMgr* m_pBmpMgr = nullptr;
    std::unique_ptr<SECBtnDrawContext> m_pDrawContext;
    CWnd* m_pOwner = nullptr;
    CRuntimeClass* m_pToolBarClass = nullptr;
    DragTracker m_dragTracker;
};
