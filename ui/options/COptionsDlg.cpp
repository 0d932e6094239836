#include "ui/options/COptionsDlg.h"

#include "platform/mfc/WinApp.h"
#include "ui/options/OptionPages.h"
#include "ui/options/OptionResources.h"

#include <algorithm>

using qvx::options::OptionPageTable;

BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
    ON_MESSAGE(qvx::options::kPageApply, OnApplyPage)
    ON_NOTIFY(NM_CLICK, qvx::options::kPageListId, OnPageListClick)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

int ReadRememberedPage()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? static_cast<int>(app->GetProfileInt("", COptionsDlg::kPageValue, COptionsDlg::kDefaultPage))
                          : COptionsDlg::kDefaultPage;
}

void RememberPage(int position)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("", COptionsDlg::kPageValue, position);
}

} // namespace

COptionsDlg::COptionsDlg(CDocInfo* doc, const CString& title, CWnd* parent, int singlePage, IOptionsEffects* effects)
    : CDialog(qvx::options::kOptionsTemplate, parent), mDoc(doc), mTitleText(title), mSinglePage(singlePage),
      mEffects(effects != nullptr ? effects : &mNoEffects)
{
    qvx::options::LoadOptionResources();
}

COptionsDlg::~COptionsDlg() = default;

COptionPage* COptionsDlg::Page(int position) const
{
    if (position < 0 || position >= PageCount())
        return nullptr;
    return mPages[static_cast<std::size_t>(position)].page.get();
}

CString COptionsDlg::PageCaption(int position) const
{
    if (position < 0 || position >= PageCount())
        return CString();
    return OptionPageTable()[static_cast<std::size_t>(mPages[static_cast<std::size_t>(position)].tableIndex)].caption;
}

BOOL COptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect listRect;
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

    const auto table = OptionPageTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (mSinglePage != 0 && static_cast<int>(i) != qvx::options::kEnvironmentPage)
            continue;
        const int position = PageCount();
        mPages.push_back(Entry{static_cast<int>(i), table[i].make(this)});
        mPageList.InsertItem(position, table[i].caption, position);
        mPageList.SetItemData(position, static_cast<LPARAM>(position));
    }
    if (mPages.empty())
        return TRUE;
    if (MakePageWindow(*mPages.front().page))
        mCurrent = 0;
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    const int remembered = std::clamp(ReadRememberedPage(), 0, PageCount() - 1);
    SelectPage(remembered);
    return TRUE;
}

bool COptionsDlg::MakePageWindow(COptionPage& page)
{
    if (!page.Create(page.TemplateId(), this))
        return false;
    page.SetWindowPos(nullptr, mPageArea.left, mPageArea.top, mPageArea.Width(), mPageArea.Height(),
                      SWP_NOZORDER | SWP_SHOWWINDOW);
    return true;
}

void COptionsDlg::SelectPage(int position)
{
    COptionPage* target = Page(position);
    if (target == nullptr)
        return;
    if (COptionPage* current = Page(mCurrent); current != nullptr && current != target && current->m_hWnd != nullptr) {
        current->EnableWindow(FALSE);
        current->ShowWindow(SW_HIDE);
    }
    if (target->m_hWnd != nullptr) {
        target->EnableWindow(TRUE);
        target->ShowWindow(SW_SHOW);
        target->Invalidate();
    } else {
        MakePageWindow(*target);
    }
    RememberPage(position);
    mCurrent = position;
    SetWindowText(CString("Quorvantis Options - ") + PageCaption(position));
}

void COptionsDlg::OnPageListClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    const DWORD where = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where)));
    mPageList.ScreenToClient(&point);
    const int hit = mPageList.HitTest(point.x, point.y, nullptr, nullptr);
    if (hit >= 0 && hit < PageCount())
        SelectPage(hit);
}

void COptionsDlg::OnOK()
{
    if (m_hWnd == nullptr)
        return;
    for (Entry& entry : mPages)
        if (entry.page->m_hWnd != nullptr)
            entry.page->SendMessage(qvx::options::kPageApply, 0, 0);
    EndDialog(IDOK);
}

void COptionsDlg::OnCancel()
{
    if (m_hWnd != nullptr)
        EndDialog(IDCANCEL);
}

LRESULT COptionsDlg::OnApplyPage(WPARAM, LPARAM)
{
    OnOK();
    return 0;
}

void COptionsDlg::OnDestroy()
{
    for (Entry& entry : mPages)
        if (entry.page->m_hWnd != nullptr)
            entry.page->DestroyWindow();
    CDialog::OnDestroy();
}
