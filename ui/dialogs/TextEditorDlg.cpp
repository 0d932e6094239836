#include "ui/dialogs/TextEditorDlg.h"

#include "uikit/templates/DialogTemplateBuilder.h"

#include <string>

namespace {

enum : int { kScriptEdit = 3001, kRunButton = 3002 };

void RegisterTextEditorTemplate()
{
    static const bool registered = [] {
        uikit::DialogTemplateBuilder(CTextEditorDlg::kTemplate, "Text editor", 320, 220)
            .Font(8, "MS Sans Serif")
            .EditText(kScriptEdit, {7, 7, 306, 182},
                      ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP)
            .PushButton("&Run", kRunButton, {7, 198, 50, 14}, WS_TABSTOP)
            .DefPushButton("OK", IDOK, {207, 198, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {263, 198, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

// The field keeps "\r\n" where Enter was pressed; scripts keep plain "\n".
CString WithoutReturns(const CString& text)
{
    std::string plain;
    for (const char c : std::string(text.GetString()))
        if (c != '\r')
            plain.push_back(c);
    return CString(plain.c_str());
}

} // namespace

BEGIN_MESSAGE_MAP(CTextEditorDlg, CDialog)
    ON_BN_CLICKED(kRunButton, OnRun)
END_MESSAGE_MAP()

CTextEditorDlg::CTextEditorDlg(const CString& title, const CString& text, bool showRun, CWnd* parent)
    : CDialog(kTemplate, parent), mText(text), mTitle(title), mShowRun(showRun)
{
    RegisterTextEditorTemplate();
}

void CTextEditorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kScriptEdit, mText);
    if (pDX->m_bSaveAndValidate)
        mText = WithoutReturns(mText);
}

BOOL CTextEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!mTitle.IsEmpty())
        SetWindowText(mTitle);
    if (CWnd* run = GetDlgItem(kRunButton))
        run->ShowWindow(mShowRun ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CTextEditorDlg::OnRun()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(kRun);
}
