#pragma once
// The stored layout of a frame's library bars: SECControlBarInfo adds sizes, share, styles,
// floating-in-main-window and auto-hide state to the class library's bar record; SECDockState
// keeps the records in the profile, an archive or a settings tree, collects them from a frame and
// applies them back, re-creating bars that no longer exist when their class may be created.
// Stored layouts are outside data: counts are capped, positions scaled and kept on the screen,
// shares kept within 0..1 and sizes non-negative in every form.

#include "platform/mfc/DockState.h"
#include "platform/user/WinUser.h"

class SECPersistentTreeNode;
class SECPTNFactory;
class SECControlBarInfo;

// An extension record a toolbar manager attaches to a bar record; stores nothing itself.
class SECControlBarInfoEx : public CObject {
    DECLARE_SERIAL(SECControlBarInfoEx)
public:
    virtual void Serialize(CArchive& ar, CDockState* pDockState) {}
    virtual BOOL LoadState(SECPersistentTreeNode* pNode) { return pNode != nullptr; }
    virtual BOOL LoadState(LPCTSTR lpszSection, CDockState* pDockState) { return FALSE; }
    virtual BOOL SaveState(SECPTNFactory* pTree, SECPersistentTreeNode* pNode) { return pNode != nullptr; }
    virtual BOOL SaveState(LPCTSTR lpszSection) { return FALSE; }
};

class SECControlBarInfo : public CControlBarInfo {
public:
    explicit SECControlBarInfo(CObject* pOwner = nullptr);
    ~SECControlBarInfo() override;
    SECControlBarInfo(const SECControlBarInfo&) = delete;
    SECControlBarInfo& operator=(const SECControlBarInfo&) = delete;

    static constexpr int kPlacementSize = 44;

    CSize m_szMRUHorzDock;
    CSize m_szReserved;
    CSize m_szMRUVertDock;
    CSize m_szMRUFloat;
    DWORD m_dwMRUDockingState = 0;
    DWORD m_dwDockingStyle = 0;
    float m_fPctWidth = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    BOOL m_bPrevFloating = FALSE;
    BOOL m_bMDIChild = FALSE;
    WINDOWPLACEMENT m_wpMDIChild{};
    CString m_strClassName;
    CString m_strWindowName;
    UINT m_nResourceID = 0;
    BOOL m_bAutoHide = FALSE;
    BOOL m_bAutoHidePinned = TRUE;
    UINT m_nLastAlignedDocking = 0;
    SECControlBarInfoEx* m_pExtension = nullptr;  // owned
    UINT m_nTypeID = 0;
    CObject* m_pOwner = nullptr;

    virtual BOOL LoadState(SECPersistentTreeNode* pNode, CDockState* pDockState);
    BOOL LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState) override;
    virtual BOOL SaveState(SECPTNFactory* pTree, SECPersistentTreeNode* pParentNode, int nIndex);
    BOOL SaveState(LPCTSTR lpszProfileName, int nIndex) override;
    virtual BOOL LoadBaseKeys(SECPersistentTreeNode* pNode, CDockState* pDockState);
    virtual BOOL LoadExtendedKeys(SECPersistentTreeNode* pNode);
    virtual BOOL SaveBaseKeys(SECPTNFactory* pTree, SECPersistentTreeNode* pNode);
    virtual BOOL SaveExtendedKeys(SECPTNFactory* pTree, SECPersistentTreeNode* pNode);
    void Serialize(CArchive& ar, CDockState* pDockState);

    // A visible, docked, empty dock bar at the default place: nothing worth storing.
    BOOL IsEmptyDockBar() const;
    // Keeps stored values within what a bar may take: shares 0..1, sizes >= 0.
    void Limit();
    // The extension record the owner supplies for this bar, or none.
    void CreateExtension();

    // Share as stored: the decimal integer of share / 0.000001.
    static CString ShareText(float fShare);
    static float ShareFromText(const CString& text);
};

class SECDockState : public CDockState {
    DECLARE_SERIAL(SECDockState)
public:
    static constexpr int kMaxRecords = 1024;

    SECDockState();
    explicit SECDockState(CObject* pBarInfoOwner);
    ~SECDockState() override;

    CObject* m_pBarInfoOwner = nullptr;
    CPtrList* m_pCreatedBars = nullptr;

    void Serialize(CArchive& ar) override;
    virtual BOOL SaveState(SECPTNFactory* pTree, SECPersistentTreeNode* pParentNode);
    virtual void SaveState(LPCTSTR lpszProfileName);
    virtual BOOL LoadState(SECPersistentTreeNode* pNode);
    virtual void LoadState(LPCTSTR lpszProfileName);
    virtual BOOL GetState(CFrameWnd* pFrame);
    virtual BOOL SetState(CFrameWnd* pFrame);
    virtual SECControlBarInfo* NewBarInfo(CObject* pOwner);
    virtual void ResolveBars(CFrameWnd* pFrame, BOOL bMDI);
    virtual void PlaceBars();
    virtual void PlaceMDIChildren(CFrameWnd* pFrame);
    virtual CControlBar* CreateBar(LPCTSTR lpszClassName, CFrameWnd* pFrame, SECControlBarInfo* pInfo);
    virtual CRuntimeClass* FindBarClass(LPCTSTR lpszClassName);

    SECControlBarInfo* Record(INT_PTR i) const { return static_cast<SECControlBarInfo*>(m_arrBarInfo[i]); }

private:
    void initRectangles();
};
