#include "ui/options/CSettingsDlg.h"

#include "document/CDocInfo.h"
#include "platform/mfc/WinApp.h"
#include "ui/options/OptionPages.h"
#include "ui/options/OptionResources.h"
#include "ui/options/SettingsPage.h"

#include <algorithm>

using qvx::options::SettingsPageTable;

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
ON_MESSAGE(qvx::options::kPageApply, OnApplyPage)
ON_NOTIFY(NM_CLICK, qvx::options::kPageListId, OnPageListClick)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

int RememberedSettingsPage()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr
        ? static_cast<int>(app->GetProfileInt("", CSettingsDlg::kPageValue, CSettingsDlg::kDefaultPage))
        : CSettingsDlg::kDefaultPage;
}

void RememberSettingsPage(int position)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("", CSettingsDlg::kPageValue, position);
}

} // namespace

CSettingsDlg::CSettingsDlg(const CString& title, CDocInfo* doc, CWnd* parent)
    : CDialog(qvx::options::kSettingsTemplate, parent), mDoc(doc), mTitleText(title)
{
    qvx::options::LoadOptionResources();
}

CSettingsDlg::~CSettingsDlg() = default;

CSettingsPage* CSettingsDlg::Page(int position) const
{
    if (position < 0 || position >= PageCount())
        return nullptr;
    return mPages[static_cast<std::size_t>(position)].get();
}

CString CSettingsDlg::PageCaption(int position) const
{
    if (position < 0 || position >= PageCount())
        return CString();
    return SettingsPageTable()[static_cast<std::size_t>(position)].caption;
}

BOOL CSettingsDlg::OnInitDialog()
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
    for (const qvx::options::SettingsPageInfo& info : SettingsPageTable()) {
        const int position = PageCount();
        mPages.push_back(info.make(this));
        mPageList.InsertItem(position, info.caption, position);
        mPageList.SetItemData(position, static_cast<LPARAM>(position));
    }
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    SelectPage(std::clamp(RememberedSettingsPage(), 0, PageCount() - 1));
    return TRUE;
}

bool CSettingsDlg::MakePageWindow(CSettingsPage& page)
{
    if (!page.Create(page.TemplateId(), this))
        return false;
    page.SetWindowPos(nullptr, mPageArea.left, mPageArea.top, mPageArea.Width(), mPageArea.Height(),
        SWP_NOZORDER | SWP_SHOWWINDOW);
    return true;
}

void CSettingsDlg::SelectPage(int position)
{
    CSettingsPage* target = Page(position);
    if (target == nullptr || position == mCurrent)
        return;
    if (CSettingsPage* current = Page(mCurrent); current != nullptr && current->m_hWnd != nullptr) {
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
    RememberSettingsPage(position);
    mCurrent = position;
    SetWindowText(PageCaption(position) + " settings");
}

void CSettingsDlg::OnPageListClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    const DWORD where = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where)));
    mPageList.ScreenToClient(&point);
    const int hit = mPageList.HitTest(point.x, point.y, nullptr, nullptr);
    if (hit >= 0 && hit < PageCount())
        SelectPage(hit);
}

void CSettingsDlg::OnOK()
{
    if (m_hWnd == nullptr)
        return;
    CInScopeLock lock(&mDoc->mDocumentMutex);
    for (auto& page : mPages)
        if (page->m_hWnd != nullptr)
            page->SendMessage(qvx::options::kPageApply, 0, 0);
    EndDialog(IDOK);
}

void CSettingsDlg::OnCancel()
{
    if (m_hWnd != nullptr)
        EndDialog(IDCANCEL);
}

LRESULT CSettingsDlg::OnApplyPage(WPARAM, LPARAM)
{
    OnOK();
    return 0;
}

void CSettingsDlg::OnDestroy()
{
    for (auto& page : mPages)
        if (page->m_hWnd != nullptr)
            page->DestroyWindow();
    CDialog::OnDestroy();
}
