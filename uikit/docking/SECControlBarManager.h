#pragma once
// SECControlBarManager: the base of the toolbar manager. It names a bar's type for stored layouts,
// supplies extension records for them and may re-create bars a stored layout names; this base
// knows no types, adds no records and creates nothing.

#include "platform/core/CObject.h"
#include "platform/core/Types.h"

class CControlBar;
class CFrameWnd;
class SECControlBarInfo;
class SECControlBarInfoEx;
class SECPersistentTreeNode;

class SECControlBarManager : public CObject {
    DECLARE_DYNAMIC(SECControlBarManager)
public:
    SECControlBarManager() = default;
    explicit SECControlBarManager(CFrameWnd* pFrame) : m_pFrameWnd(pFrame) {}

    CFrameWnd* m_pFrameWnd = nullptr;

    virtual UINT GetBarTypeID(CControlBar*) { return 0; }
    virtual SECControlBarInfoEx* CreateBarInfo(UINT nTypeID) { return nullptr; }
    // Re-creates a bar a stored layout names; null when this manager does not know it.
    virtual CControlBar* CreateBar(SECControlBarInfo*, CFrameWnd*) { return nullptr; }
    virtual void LoadState(LPCTSTR) {}
    virtual void SaveState(LPCTSTR) {}
    virtual BOOL LoadState(SECPersistentTreeNode* pNode) { return pNode != nullptr; }
    virtual BOOL SaveState(SECPersistentTreeNode* pNode) { return pNode != nullptr; }
    CFrameWnd* GetFrameWnd() const { return m_pFrameWnd; }
    // The frame's system colours changed: bars the manager keeps images for rebuild them.
    virtual void OnSysColorChange() {}
};
