/*
 * Provides a control bar built from a dialog template and one that holds a child frame window.
 * Creating the dialog bar turns the template into a child window and takes its size as the
 * starting size; afterwards commands from its controls go to the owner window. The frame bar looks
 * up its frame among its child windows and, while floating, activates its top-level window on a
 * click.
 */
#include "uikit/docking/SECDialogBar.h"

#include "platform/user/Dialog.h"
#include "uikit/docking/SECDockState.h"

// GetBarInfo stores the runtime class name in layouts, so renaming either class changes what is
// stored.
IMPLEMENT_DYNCREATE(SECDialogBar, SECControlBar)
IMPLEMENT_DYNCREATE(SECFrameBar, SECControlBar)

namespace {

// The bar's message map does the work; the dialog manager only asks whether to set the focus.
INT_PTR CALLBACK dialogBarProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

BOOL SECDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, DWORD dwExStyle, UINT nID)
{
    const DialogTemplate* found = user::FindDialogTemplate(lpszTemplateName);
    if (!found || !pParentWnd)
        return FALSE;
    m_dwStyle = nStyle & CBRS_ALL;
    m_dwExStyle = dwExStyle;
    m_lpszTemplateName = lpszTemplateName;
    // Works on a copy, so the template that was found keeps its own styles. A bar has to be a
    // child window, hence the popup and caption bits are removed.
    DialogTemplate child = *found;
    child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD |
                  WS_CLIPSIBLINGS;
    child.exStyle &= ~WS_EX_DLGMODALFRAME;
    if (!CreateHooked([&] { return CreateDialogIndirectParam(nullptr, &child, pParentWnd->m_hWnd, dialogBarProc, 0); }))
        return FALSE;
    SetDlgCtrlID(static_cast<int>(nID));
    CRect rect;
    GetWindowRect(&rect);
    // The template's size in pixels is known only once the window exists. It then serves as the
    // first floating and docked size.
    m_sizeDefault = rect.Size();
    RecordChildPositions();
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER | ((nStyle & WS_VISIBLE) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    m_szFloat = m_szDockHorz = m_szDockVert = m_sizeDefault;
    m_pCreateParent = pParentWnd;
    return TRUE;
}

void SECDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

BOOL SECDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* owner = GetOwner();
    // An owner that is the bar itself would get the message sent back here without end. When
    // forwarding, the owner's result is dropped and the command counts as handled.
    if (!owner || owner == this)
        return SECControlBar::OnCommand(wParam, lParam);
    owner->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

void SECDialogBar::GetBarInfo(SECControlBarInfo* pInfo)
{
    // Only a numeric template name fits the record; with a string name m_nResourceID is left as it
    // was.
    if (IS_INTRESOURCE(m_lpszTemplateName))
        pInfo->m_nResourceID = static_cast<UINT>(reinterpret_cast<UINT_PTR>(m_lpszTemplateName));
    SECControlBar::GetBarInfo(pInfo);
}

BEGIN_MESSAGE_MAP(SECFrameBar, SECControlBar)
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CFrameWnd* SECFrameBar::GetChildFrame() const
{
    // Walks the children from the top of the Z order and returns the first frame.
    // FromHandlePermanent gives null for windows without a lasting CWnd object, and the cast
    // passes over those.
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child)))
            return frame;
    return nullptr;
}

int SECFrameBar::OnMouseActivate(CWnd*, UINT, UINT)
{
    if (!IsFloating())
        return static_cast<int>(Default());
    if (CWnd* top = GetTopLevelParent())
        top->SetActiveWindow();
    // MA_ACTIVATE lets the mouse click through to the window after activation.
    return MA_ACTIVATE;
}
