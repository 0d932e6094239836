// The frame's title and the document windows' titles, and the navigation keys of the plan view.

#include "app/frame/MainFrame.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/View.h"

namespace {
// Delete reaches the plan view as this code (the Select key), apart from the Delete command's own key.
constexpr UINT kPlanDeleteKey = 0x29;
} // namespace

UINT CMainFrame::MapNavigationKey(UINT code)
{
    switch (code) {
    case VK_PRIOR:
    case VK_LEFT:
        return VK_LEFT;
    case VK_NEXT:
    case VK_RIGHT:
        return VK_RIGHT;
    case VK_DELETE:
        return kPlanDeleteKey;
    default:
        return code;
    }
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    SECWorkbookWnd::OnUpdateFrameTitle(bAddToTitle);
    UpdateTitleText();
}

namespace {
// Captions are set only when they change: idle time checks them often.
void SetCaption(CWnd& window, const CString& text)
{
    CString shown;
    window.GetWindowText(shown);
    if (shown != text)
        window.SetWindowText(text);
}
} // namespace

CString CMainFrame::DocumentCaption(CDocument& doc)
{
    CString title = doc.GetTitle();
    if (title.Find(".qvx") >= 0)
        title = title.Left(title.GetLength() - 4);
    // Unsaved changes show as a star after the name.
    if (doc.IsModified())
        title += "*";
    return title;
}

void CMainFrame::UpdateTitleText()
{
    // The class library would append the document name; the program names documents itself.
    ModifyStyle(FWS_ADDTOTITLE, 0);
    SetCaption(*this, "Quorvantis");
    CFrameWnd* child = MDIGetActive();
    if (!child || !child->m_hWnd)
        return;
    child->ModifyStyle(FWS_ADDTOTITLE, 0);
    CDocument* doc = child->GetActiveDocument();
    if (!doc || doc->GetTitle().IsEmpty())
        return;
    SetCaption(*child, DocumentCaption(*doc));
}
