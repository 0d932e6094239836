/*
 * Asks for single values in modal dialogs that share one path. The constructor gets the templates
 * loaded, OnInitDialog brings the members into the controls and sets the focus, and OK brings the
 * typed text back through DoDataExchange. The public members thus serve as input and output, and a
 * caller should use them as the answer only after IDOK. The number and one-line text dialogs have
 * an OnOK of their own, for parsing and for writing to the caller's string; the others rely on the
 * CDialog one.
 */
#include "ui/dialogs/ValueEntryDialogs.h"

#include "objects/DocumentModel.h"
#include "platform/core/MessageBox.h"
#include "ui/dialogs/TypedNumber.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <cmath>

namespace {

constexpr int kLabel = 2658;
constexpr int kValue = 2660;
constexpr int kTextValue = 3204;
constexpr int kSmoothShadingCheck = 3630;

CString LoadText(UINT id)
{
    CString text;
    // Id 0 stands for no text and gives an empty string without a lookup.
    if (id != 0)
        text.LoadString(id);
    return text;
}

// Puts the keyboard focus into the dialog's edit control.
void FocusEdit(CDialog& dialog, int id)
{
    // WM_NEXTDLGCTL, unlike a bare SetFocus, lets the dialog manager keep the default button right
    // and select the edit's text, so typing replaces the old value. TRUE says that the first
    // parameter is a window handle.
    if (CWnd* edit = dialog.GetDlgItem(id))
        dialog.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit->GetSafeHwnd()), TRUE);
}

} // namespace

CGetDoubleDataDlg::CGetDoubleDataDlg(const CString& label, double initial, IDocumentModel* doc, CWnd* parent)
    : CDialog(qvx::ui::kGetDoubleTemplate, parent), mLabel(label), mResult(initial), mInitial(initial), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

void CGetDoubleDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kLabel, mLabel);
    DDX_Text(pDX, kValue, mValueText);
}

BOOL CGetDoubleDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base call has already run one exchange before this text was formed, so the
    // UpdateData(FALSE) below is needed to show it.
    if (mDoc != nullptr)
        mValueText = mDoc->FormatLength(mInitial);
    else
        mValueText.Format("%lg", mInitial);
    mResult = mInitial;
    UpdateData(FALSE);
    FocusEdit(*this, kValue);
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first tab stop. The other dialogs here return FALSE for the same reason.
    return FALSE;
}

// A text that is no number, or one too large for a double, keeps the dialog open.
void CGetDoubleDataDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    double value = 0.0;
    // The value is parsed into a local, so a refused text never reaches mResult. The document's
    // parser needs the finiteness test here; ParseTypedNumber is held to finite results by its
    // fuzz test.
    const bool read = mDoc != nullptr ? mDoc->ParseLength(mValueText, value) && std::isfinite(value)
                                      : qvx::ui::ParseTypedNumber(mValueText.GetString(), value);
    if (!read) {
        AfxMessageBox("Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
        FocusEdit(*this, kValue);
        return;
    }
    // Cancel never gets here, so mResult then still holds the initial value from OnInitDialog.
    mResult = value;
    EndDialog(IDOK);
}

CGetIntDataDlg::CGetIntDataDlg(const CString& label, int initial, CWnd* parent)
    : CDialog(qvx::ui::kGetIntTemplate, parent), mValue(initial), mLabel(label)
{
    qvx::ui::LoadValueDialogResources();
}

void CGetIntDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kLabel, mLabel);
    DDX_Text(pDX, kValue, mValue);
    // Checked only when saving: 0 or 1000000 brings up a message and aborts the exchange, so the
    // dialog stays open. It must directly follow the DDX_Text for kValue, because MFC returns the
    // focus to the control exchanged last.
    DDV_MinMaxInt(pDX, mValue, kSmallest, kLargest);
}

BOOL CGetIntDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FocusEdit(*this, kValue);
    return FALSE;
}

CGetExtrusionDataDlg::CGetExtrusionDataDlg(CWnd* parent) : CDialog(qvx::ui::kExtrusionTemplate, parent)
{
    qvx::ui::LoadValueDialogResources();
}

void CGetExtrusionDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Passed on as raw text: nothing here parses it, so OK accepts even an empty field and the
    // caller must check it.
    DDX_Text(pDX, kValue, mThickness);
    DDX_Check(pDX, kSmoothShadingCheck, mSmooth);
}

BOOL CGetExtrusionDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FocusEdit(*this, kValue);
    return FALSE;
}

BEGIN_MESSAGE_MAP(CGetStringDataDlg, CDialog)
    ON_EN_CHANGE(kValue, OnValueChanged)
END_MESSAGE_MAP()

CGetStringDataDlg::CGetStringDataDlg(const CString& label, const CString& initial, const char* caption, CWnd* parent)
    : CDialog(qvx::ui::kGetStringTemplate, parent), mLabel(label), mValue(initial),
      mCaption(caption != nullptr ? caption : "")
{
    qvx::ui::LoadValueDialogResources();
}

CGetStringDataDlg::CGetStringDataDlg(UINT labelId, const CString& initial, UINT captionId, CWnd* parent)
    : CGetStringDataDlg(LoadText(labelId), initial, nullptr, parent)
{
    mCaption = LoadText(captionId);
}

void CGetStringDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kLabel, mLabel);
    DDX_Text(pDX, kValue, mValue);
}

BOOL CGetStringDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An empty caption leaves the title that the template carries.
    if (!mCaption.IsEmpty())
        SetWindowText(mCaption);
    // Must come after the base call: filling the edit control there can send EN_CHANGE, which
    // would count as a change by the user.
    mValueChanged = 0;
    FocusEdit(*this, kValue);
    return FALSE;
}

// Any edit sets the flag, even one that ends at the initial text again.
void CGetStringDataDlg::OnValueChanged()
{
    mValueChanged = 1;
}

// The dialog keeps the pointer, so the string must outlive it. Null is allowed: the field then
// starts empty and the result is found only in mValue.
CTextEntryDlg::CTextEntryDlg(UINT captionId, UINT labelId, CString* text, CWnd* parent)
    : CDialog(qvx::ui::kTextEntryTemplate, parent), mLabel(LoadText(labelId)), mCaption(LoadText(captionId)),
      mText(text)
{
    qvx::ui::LoadValueDialogResources();
    if (mText != nullptr)
        mValue = *mText;
}

void CTextEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kLabel, mLabel);
    DDX_Text(pDX, kTextValue, mValue);
}

BOOL CTextEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(mCaption);
    FocusEdit(*this, kTextValue);
    return FALSE;
}

void CTextEntryDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (mText != nullptr)
        *mText = mValue;
    EndDialog(IDOK);
}
