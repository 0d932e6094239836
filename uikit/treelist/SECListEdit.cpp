/*
 * Takes keys for a label being edited before the edit control sees them: Escape ends the edit with
 * false, Return with true, and other messages take the usual CEdit route.
 */
#include "uikit/treelist/SECListEdit.h"

#include "platform/user/WinMessages.h"

IMPLEMENT_DYNAMIC(SECListEdit, CEdit)

BOOL SECListEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_GETDLGCODE) {
        // Every key stays in the field, which still tells that it edits text.
        *pResult = DefWindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
        return TRUE;
    }
    if (message == WM_KEYDOWN && m_pOwner) {
        if (wParam == VK_ESCAPE) {
            m_pOwner->EndLabelEdit(false);
            *pResult = 0;
            return TRUE;
        }
        // In a wrapped label Return goes to the edit control instead.
        if (wParam == VK_RETURN && !m_pOwner->IsLabelWrap()) {
            m_pOwner->EndLabelEdit(true);
            *pResult = 0;
            return TRUE;
        }
    }
    return CEdit::OnWndMsg(message, wParam, lParam, pResult);
}
