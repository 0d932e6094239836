// Command routing through message maps, and command-state updates.

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr, 0}};
    // The chain ends here: the null base link stops the walks in FindMessageEntry and OnCmdMsg,
    // and the sole entry is the terminator, so this class handles nothing by itself.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks from the given map towards the base classes and returns the first match, so a derived
// class's entry hides a base entry for the same message. Null means that no class in the chain has
// one.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT nMsg, UINT nCode, UINT nID)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            // Registered message numbers exist only at run time, so the variable is read at each
            // lookup instead of being copied into the static table.
            UINT msg = e->pRegMsg ? *e->pRegMsg : e->nMessage;
            if (msg != nMsg)
                continue;
            if (nMsg == WM_COMMAND || nMsg == WM_NOTIFY || nMsg == WM_COMMAND + WM_REFLECT_BASE ||
                nMsg == WM_NOTIFY + WM_REFLECT_BASE) {
                if (e->nCode != nCode)
                    continue;
                // Reflected messages match on the code alone: they come back to the control that
                // sent them, so its own id adds nothing.
                if (nMsg < WM_REFLECT_BASE && (nID < e->nID || nID > e->nLastID))
                    continue;
            }
            return e;
        }
    }
    return nullptr;
}

// Finds the entry for a command, update request or notification and calls its thunk. FALSE means
// nothing here took it, so the caller can try another target. With pHandlerInfo set it only
// reports the first matching entry and runs no handler, which is how DoUpdate asks whether a
// command is handled.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI, a control notification, or MAKELONG(code, WM_NOTIFY).
    UINT msg = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    if (nCode != CN_UPDATE_COMMAND_UI && HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY) {
        msg = WM_NOTIFY;
        // Only the low word of a notification code survives the packing, so both sides are cut to
        // 16 bits before they are compared. A code of -2 arrives as 0xFFFE, and an entry holding
        // 0xFFFFFFFE is reduced to the same value.
        code = LOWORD(static_cast<UINT>(nCode));
    }
    const AFX_MSGMAP* map = GetMessageMap();
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != msg || e->pRegMsg)
                continue;
            UINT entryCode = msg == WM_NOTIFY ? LOWORD(e->nCode) : e->nCode;
            if (entryCode != code || nID < e->nID || nID > e->nLastID)
                continue;
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = e;
                return TRUE;
            }
            AfxMsgCall call;
            call.message = msg;
            call.nID = nID;
            call.nCode = nCode;
            LRESULT dummy = 0;
            if (msg == WM_NOTIFY) {
                auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
                call.pExtra = notify->pNMHDR;
                // The sender may not want an answer, but handlers write through pResult
                // regardless, so they get a local to write to.
                call.pResult = notify->pResult ? notify->pResult : &dummy;
            } else {
                call.pExtra = pExtra;
                call.pResult = &dummy;
            }
            if (e->kind == AfxUpdate) {
                auto* ui = static_cast<CCmdUI*>(pExtra);
                // Cleared before the call because one CCmdUI serves many items. A handler that
                // calls ContinueRouting makes this return FALSE, so the request counts as not
                // handled here.
                ui->m_bContinueRouting = FALSE;
                e->pfn(this, call);
                return !ui->m_bContinueRouting;
            }
            LRESULT r = e->pfn(this, call);
            if (e->kind == AfxCommandEx || e->kind == AfxNotifyEx) {
                // An Ex handler that answers FALSE declines the command, and the search goes on
                // through later entries and the base maps.
                if (r)
                    return TRUE;
                continue;
            }
            return TRUE;
        }
    }
    return FALSE;
}

// These set the cursor directly and keep no count, so one EndWaitCursor brings back the arrow
// after any number of BeginWaitCursor calls.
void CCmdTarget::BeginWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
void CCmdTarget::EndWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
void CCmdTarget::RestoreWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        // With m_pSubMenu set, m_nIndex is the item that opens the sub-menu, and it must not be
        // greyed on behalf of the sub-menu's first command.
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            // Focus must not stay on a control that is being disabled.
            CWnd* parent = m_pOther->GetParent();
            if (parent)
                parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    // Set even when nothing was changed above: it tells DoUpdate that the handler has decided, so
    // the default enabling is skipped.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    // A menu item is either checked or not, so any nonzero value checks it. A button gets the
    // value as it is, which lets 2 reach a three-state box; controls that don't report DLGC_BUTTON
    // are left alone.
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu) {
        if (!m_pSubMenu) {
            MENUITEMINFO mi{};
            mi.cbSize = sizeof mi;
            // Only the type is read and written back, so the item's text, id and state survive the
            // change of mark.
            mi.fMask = MIIM_FTYPE;
            ::GetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mi);
            mi.fType = bOn ? (mi.fType | MFT_RADIOCHECK) : (mi.fType & ~MFT_RADIOCHECK);
            ::SetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mi);
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_CHECKED : MF_UNCHECKED));
        }
        return;
    }
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (!lpszText)
        return;
    if (m_pMenu) {
        if (!m_pSubMenu) {
            // ModifyMenu replaces the item's flags as well as its text, so the grey and check
            // state is read first and passed back in.
            UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
            ::ModifyMenu(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
        }
    } else if (m_pOther) {
        CString cur;
        m_pOther->GetWindowText(cur);
        // Updates run often, and setting the same text again would repaint the control for
        // nothing.
        if (cur != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // Separators and static controls have no command to ask about, so they count as done.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that only sets a check or a text leaves the flag clear, and the item is then
    // enabled exactly when some handler for the command itself is found.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}

void AfxUpdateMenuPopup(CMenu* pPopupMenu, CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pPopupMenu || !pTarget)
        return;
    // One object serves the whole menu, so m_nID, m_nIndex and m_pSubMenu have to be right before
    // each DoUpdate.
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue;  // a separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A sub-menu has no command of its own: its first item's command stands for it.
            CMenu* sub = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!sub || sub->GetMenuItemCount() == 0)
                continue;
            state.m_nID = sub->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue;
            state.m_pSubMenu = sub;
            state.DoUpdate(pTarget, FALSE);
            state.m_pSubMenu = nullptr;
            continue;
        }
        state.m_pSubMenu = nullptr;
        // Ids from 0xF000 up are not disabled for lack of a handler, though an update handler can
        // still disable them.
        state.DoUpdate(pTarget, bDisableIfNoHndler && state.m_nID < 0xF000);
        // The menu may have changed under the update (items added or removed).
        UINT count = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
        if (count < state.m_nIndexMax) {
            // Steps back by the number of items lost, then past items that still carry the id just
            // handled. If item 3 of 6 is removed, the index drops to 2 and the loop's increment
            // returns to 3, where the next item now stands.
            state.m_nIndex -= state.m_nIndexMax - count;
            while (state.m_nIndex < count && pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}
