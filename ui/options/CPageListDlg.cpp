/*
 * Runs a dialog whose pages are child dialogs sharing one rectangle. Opening it replaces two
 * placeholder controls, asks the derived class for its pages and selects the remembered one; a
 * click in the list leads to SelectPage, which hides the old page and shows or creates the new
 * one. OK sends the apply message to the created pages and then ends the dialog. mPages and the
 * list control run in parallel, so a list position is also an index into mPages.
 */
#include "ui/options/CPageListDlg.h"

#include "platform/mfc/WinApp.h"
#include "ui/options/OptionPages.h"
#include "ui/options/OptionResources.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CPageListDlg, CDialog)
    ON_MESSAGE(qvx::options::kPageApply, OnApplyPage)
    ON_NOTIFY(NM_CLICK, qvx::options::kPageListId, OnPageListClick)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageListDlg::CPageListDlg(UINT templateId, const char* pageValue, int defaultPage, CWnd* parent)
    : CDialog(templateId, parent), mPageValue(pageValue), mDefaultPage(defaultPage)
{
    qvx::options::LoadOptionResources();
}

int CPageListDlg::RememberedPage() const
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? static_cast<int>(app->GetProfileInt("", mPageValue, mDefaultPage)) : mDefaultPage;
}

void CPageListDlg::AddPage(const CString& caption, CDialog& page, UINT pageTemplate)
{
    // Taken before the push, so the number equals the new entry's index, its list item and its
    // item data.
    const int position = PageCount();
    mPages.push_back(Entry{caption, &page, pageTemplate});
    mPageList.InsertItem(position, caption, position);
    mPageList.SetItemData(position, static_cast<LPARAM>(position));
}

CDialog* CPageListDlg::PageWindow(int position) const
{
    if (position < 0 || position >= PageCount())
        return nullptr;
    return mPages[static_cast<std::size_t>(position)].page;
}

CString CPageListDlg::PageCaption(int position) const
{
    if (position < 0 || position >= PageCount())
        return CString();
    return mPages[static_cast<std::size_t>(position)].caption;
}

BOOL CPageListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect listRect;
    // The placeholder only lends its rectangle. It is destroyed before the real list is created
    // under the same id, so that id never names two children.
    if (CWnd* listBox = GetDlgItem(qvx::options::kPageListId)) {
        listBox->GetWindowRect(&listRect);
        ScreenToClient(&listRect);
        listBox->DestroyWindow();
    }
    if (CWnd* areaBox = GetDlgItem(qvx::options::kPageAreaId)) {
        areaBox->GetWindowRect(&mPageArea);
        ScreenToClient(&mPageArea);
        areaBox->DestroyWindow();
    }
    mPageList.CreateEx(WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, listRect, this, qvx::options::kPageListId);
    mPageList.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
    AddPages();
    // Without pages the upper bound of the clamp below would be -1, under its lower bound, which
    // std::clamp does not allow.
    if (mPages.empty())
        return TRUE;
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    // A remembered or default number past the end selects the last page: 9 with eight pages
    // becomes 7.
    SelectPage(std::clamp(RememberedPage(), 0, PageCount() - 1));
    return TRUE;
}

bool CPageListDlg::MakePageWindow(const Entry& entry)
{
    if (!entry.page->Create(entry.pageTemplate, this))
        return false;
    entry.page->SetWindowPos(nullptr, mPageArea.left, mPageArea.top, mPageArea.Width(), mPageArea.Height(),
                             SWP_NOZORDER | SWP_SHOWWINDOW);
    return true;
}

void CPageListDlg::SelectPage(int position)
{
    CDialog* target = PageWindow(position);
    // mCurrent starts at -1, so the first selection passes this test and finds no page to hide.
    if (target == nullptr || position == mCurrent)
        return;
    // F1 anywhere in the dialog asks for the help of the page shown.
    m_nIDHelp = mPages[static_cast<std::size_t>(position)].pageTemplate;
    // A control of the page going away keeps no focus: Enter or Space would still reach it hidden.
    bool focusLeaves = false;
    if (CDialog* current = PageWindow(mCurrent); current != nullptr && current->m_hWnd != nullptr) {
        focusLeaves = current->IsChild(CWnd::GetFocus());
        current->EnableWindow(FALSE);
        current->ShowWindow(SW_HIDE);
    }
    if (focusLeaves && mPageList.m_hWnd != nullptr)
        mPageList.SetFocus();
    if (target->m_hWnd != nullptr) {
        target->EnableWindow(TRUE);
        target->ShowWindow(SW_SHOW);
        target->Invalidate();
    } else {
        MakePageWindow(mPages[static_cast<std::size_t>(position)]);
    }
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("", mPageValue, position);
    mCurrent = position;
    SetWindowText(TitleOf(PageCaption(position)));
}

void CPageListDlg::OnPageListClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    // The message position is in screen coordinates packed as two 16-bit halves. The casts to
    // short keep the sign on a monitor left of or above the primary one: 0xFFF6 is -10, not 65526.
    const DWORD where = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where)));
    mPageList.ScreenToClient(&point);
    const int hit = mPageList.HitTest(point.x, point.y, nullptr, nullptr);
    if (hit >= 0 && hit < PageCount())
        SelectPage(hit);
}

void CPageListDlg::ApplyPages()
{
    // A page without a window was never chosen, so it holds no edits to store.
    for (const Entry& entry : mPages)
        if (entry.page->m_hWnd != nullptr)
            entry.page->SendMessage(qvx::options::kPageApply, 0, 0);
}

void CPageListDlg::OnOK()
{
    if (m_hWnd == nullptr)
        return;
    ApplyPages();
    EndDialog(IDOK);
}

void CPageListDlg::OnCancel()
{
    if (m_hWnd != nullptr)
        EndDialog(IDCANCEL);
}

LRESULT CPageListDlg::OnApplyPage(WPARAM, LPARAM)
{
    OnOK();
    return 0;
}

void CPageListDlg::OnDestroy()
{
    // The page windows go here, while the page objects that the derived dialog owns still exist.
    for (const Entry& entry : mPages)
        if (entry.page->m_hWnd != nullptr)
            entry.page->DestroyWindow();
    CDialog::OnDestroy();
}
