/*
 * Makes a static control act as a link: a click runs Open, which opens Target and, on success,
 * repaints in the visited colour.
 */
#include "app/StaticLink.h"

#include "app/ShellOpen.h"
#include "platform/user/Cursor.h"

// Reflection lets the control answer messages sent to its parent. Clicks arrive only if the
// control has the SS_NOTIFY style.
BEGIN_MESSAGE_MAP(CStaticLink, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CString CStaticLink::Target() const
{
    if (!mTarget.IsEmpty() || !m_hWnd)
        return mTarget;
    CString text;
    GetWindowText(text);
    return text;
}

void CStaticLink::Open()
{
    if (!ShellOpen(Target().GetString())) {
        ::MessageBeep(MB_OK);
        return;
    }
    mVisited = true;
    if (m_hWnd)
        Invalidate();
}

void CStaticLink::OnClicked()
{
    Open();
}

HBRUSH CStaticLink::CtlColor(CDC* pDC, UINT)
{
    // Built once from the control's font at the first painting; a font set later is not picked up.
    if (!mUnderlined.GetSafeHandle()) {
        LOGFONT font{};
        if (CFont* current = GetFont())
            current->GetLogFont(&font);
        font.lfUnderline = TRUE;
        mUnderlined.CreateFontIndirect(&font);
    }
    pDC->SelectObject(&mUnderlined);
    pDC->SetTextColor(mVisited ? kVisited : kUnvisited);
    pDC->SetBkMode(TRANSPARENT);
    // The null brush leaves the parent's background visible behind the text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CStaticLink::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
}
