// CDialog, and dialog data exchange and validation with their messages to the user.

#include "platform/mfc/Dialog.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/MessageBox.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/ModalOwner.h"

IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CDialog, CWnd)

void AfxThrowUserException() { throw new CUserException(); }

namespace {

// A modal dialog that its template and its initialisation left where it was made opens centred on
// its owner rather than at the corner of the screen.
void CenterUnplacedDialog(CDialog& dlg, const RECT& before, bool shownBefore)
{
    // A dialog that was visible before its initialisation, or is visible now, has been shown where
    // it stands, and a child window is placed by its parent.
    if (shownBefore || (dlg.GetStyle() & (WS_VISIBLE | WS_CHILD)) != 0)
        return;
    RECT after{};
    ::GetWindowRect(dlg.m_hWnd, &after);
    // Only the top left corner counts. A dialog that OnInitDialog moved stays where it was put,
    // while one that was merely resized there is still centred.
    if (after.left != before.left || after.top != before.top)
        return;
    HWND owner = ::GetWindow(dlg.m_hWnd, GW_OWNER);
    // An enabled owner still takes input, so the dialog does not block it and keeps its place.
    // With a disabled owner, or with none, centring goes ahead.
    if (owner != nullptr && ::IsWindowEnabled(owner))
        return;
    dlg.CenterWindow();
}

// Serves both modal and modeless dialogs. Returning FALSE leaves a message to the dialog manager's
// default handling; for WM_INITDIALOG the result says instead whether the dialog manager should
// set the initial focus.
INT_PTR CALLBACK afxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // The object must already be attached to the handle when this message arrives, which is why
    // the window is created under a creation hook. Without it neither PreInitDialog nor
    // OnInitDialog would run.
    auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    if (!dlg)
        return TRUE;
    dlg->PreInitDialog();
    // Measured after PreInitDialog and before OnInitDialog, so that only a move made by the latter
    // counts as deliberate placement.
    RECT before{};
    ::GetWindowRect(hWnd, &before);
    const bool shownBefore = (dlg->GetStyle() & WS_VISIBLE) != 0;
    const BOOL result = dlg->OnInitDialog();
    CenterUnplacedDialog(*dlg, before, shownBefore);
    return result;
}

void tell(LPCTSTR text) { AfxMessageBox(text, MB_ICONEXCLAMATION); }

template <class T>
CString numberText(T v)
{
    CString s;
    // Digits are limited to what the type can hold, which hides binary noise: 0.1f widened to
    // double is about 0.100000001, but six digits print it as 0.1.
    if constexpr (std::is_floating_point_v<T>)
        s.Format("%.*g", std::is_same_v<T, float> ? 6 : 15, static_cast<double>(v));
    else if constexpr (std::is_signed_v<T>)
        s.Format("%lld", static_cast<long long>(v));
    else
        s.Format("%llu", static_cast<unsigned long long>(v));
    return s;
}

// Substitutes %1 first and then %2 in the result, so a must not contain %2 itself. The callers
// here pass number text, or an empty b when the message has only one argument.
CString replaceArgs(CString text, const CString& a, const CString& b)
{
    text.Replace("%1", a);
    text.Replace("%2", b);
    return text;
}

CString windowTextOf(HWND h)
{
    int n = GetWindowTextLength(h);
    // One more than the length, because GetWindowText also writes a terminating zero. An empty
    // control therefore still gets a buffer of one character.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(h, buf.data(), n + 1);
    return CString(buf.c_str());
}

const char* skipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// A number read from p up to end stands alone when something was read, it was in range and only blanks follow.
bool standsAlone(const char* p, const char* end) { return end != p && errno != ERANGE && !*skipBlanks(end); }

// Whole-text integer parsing: spaces around the number are allowed, anything else fails.
bool parseInteger(const CString& text, long long& out, bool allowSign)
{
    const char* p = skipBlanks(text.GetString());
    // strtoll would accept a minus sign, so unsigned targets refuse it here, even for "-0".
    if (!allowSign && *p == '-')
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // make standsAlone refuse a good number.
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    // Reading stops at the first character that is no digit: "12 " passes, while "12a" fails on
    // the rest and a blank text fails because nothing was read. The output is left untouched on
    // failure.
    if (!standsAlone(p, end))
        return false;
    out = v;
    return true;
}

bool parseReal(const CString& text, double& out)
{
    const char* p = skipBlanks(text.GetString());
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(p, &end);
    // strtod also understands words such as "inf" and "nan", which are refused here as they are no
    // usable input.
    if (!standsAlone(p, end) || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

template <class T>
void textInteger(CDataExchange* pDX, int nIDC, T& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetWindowText(h, numberText(value));
        return;
    }
    long long v = 0;
    constexpr bool isSigned = std::is_signed_v<T>;
    // The upper limit is compared as unsigned, and only for positive v, because a negative v would
    // turn into a huge number. For a BYTE, "255" passes and "256" parses but is refused.
    if (!parseInteger(windowTextOf(h), v, isSigned) || v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        (v > 0 && static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max()))) {
        tell(isSigned ? "Enter an integer." : "Enter a positive integer.");
        // Does not return, so the assignment below is reached only by a checked number and the
        // variable keeps its old value after bad input.
        pDX->Fail();
    }
    value = static_cast<T>(v);
}

template <class T>
void textReal(CDataExchange* pDX, int nIDC, T& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetWindowText(h, numberText(value));
        return;
    }
    double v = 0;
    // Narrowing to float comes last, so its range is tested on the double: 1e39 is a fine double
    // but lies beyond the largest float, about 3.4e38.
    if (!parseReal(windowTextOf(h), v) ||
        (std::is_same_v<T, float> && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))) {
        tell("Enter a number.");
        pDX->Fail();
    }
    value = static_cast<T>(v);
}

// Both limits are allowed values. Call it straight after the DDX call for the same control, since
// Fail returns the focus to the control prepared last. The variable has been assigned by then, and
// a refusal does not restore it.
template <class T>
void minMax(CDataExchange* pDX, T value, T minVal, T maxVal, bool real)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString text = replaceArgs(real ? "Enter a number between %1 and %2." : "Enter an integer between %1 and %2.",
                               numberText(minVal), numberText(maxVal));
    tell(text);
    pDX->Fail();
}

// Combo boxes and list boxes differ only in their message numbers here. An index of -1 stands for
// no selection in both directions.
void exchangeIndex(CDataExchange* pDX, int nIDC, int& index, UINT getMsg, UINT setMsg)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, getMsg, 0, 0));
    else
        ::SendMessage(h, setMsg, static_cast<WPARAM>(index), 0);
}

}  // namespace

// Records the control before its exchange, so that a later failure knows where to put the focus.
// The edit flag is reset each time, or it would carry over from an earlier edit control. The
// handle is null when the dialog has no such control.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl) {
        HWND ctl = ::GetDlgItem(m_pDlgWnd->m_hWnd, static_cast<int>(m_idLastControl));
        if (ctl) {
            ::SendMessage(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ctl), 1);
            // Selects the whole text, so that the user's next keystroke replaces the bad entry.
            if (m_bEditLastControl)
                ::SendMessage(ctl, EM_SETSEL, 0, -1);
        }
    }
    // Thrown even when no control could be focused. It leaves DoDataExchange at once: exchanges
    // already made keep their new values and the later ones do not run.
    AfxThrowUserException();
}

// Runs one exchange pass and turns a validation failure into FALSE. Other exceptions, such as the
// one DDX_Control raises for a missing control, pass through to the caller.
BOOL CWnd_UpdateData(CWnd* wnd, BOOL bSave)
{
    CDataExchange dx(wnd, bSave);
    try {
        wnd->DoDataExchange(&dx);
    } catch (CUserException* e) {
        // AfxThrowUserException allocates the exception with new, so whoever catches it has to
        // release it.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = windowTextOf(h);
    else
        SetWindowText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { textInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { textInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { textInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { textInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { textInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { textReal(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { textReal(pDX, nIDC, value); }

// Carries the button states 0, 1 and 2 for unchecked, checked and indeterminate. When loading, a
// value outside that range is shown as unchecked.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // The group starts at nIDC and runs to the next control with WS_GROUP; value is the index.
    HWND h = pDX->PrepareCtrl(nIDC);
    // Remains the result when no button of the group is checked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // The first control is exempt because it normally carries WS_GROUP itself and would end
        // the walk before it began.
        if (c != h && (GetWindowLongPtr(c, GWL_STYLE) & WS_GROUP))
            break;
        // Other controls inside the group are passed over without being counted: with a label
        // between two radio buttons, the buttons still have indexes 0 and 1.
        if (!(::SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(c, BM_GETCHECK, 0, 0))
                value = index;
        } else {
            ::SendMessage(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) { exchangeIndex(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL); }

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = windowTextOf(h);
        return;
    }
    // Selects the first entry that begins with the value, ignoring case, so "Re" may select "Red".
    // With no match the value goes into the edit field as it is.
    if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR)
        SetWindowText(h, value);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = windowTextOf(h);
        return;
    }
    // Finds whole entries only, still ignoring case, so "Re" does not select "Red" as it could in
    // DDX_CBString. Finding does not select, hence the separate CB_SETCURSEL.
    LRESULT i = ::SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (i == CB_ERR)
        SetWindowText(h, value);
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) { exchangeIndex(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL); }

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        LRESULT i = ::SendMessage(h, LB_GETCURSEL, 0, 0);
        // No entry is selected, which is saved as an empty string.
        if (i < 0) {
            value.Empty();
            return;
        }
        LRESULT n = ::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // LB_GETTEXTLEN reports an error as a negative number, which must not become a buffer
        // size. The extra character is for the terminating zero.
        std::string buf(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, '\0');
        ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
        value = buf.c_str();
        return;
    }
    ::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = GetScrollPos(h, SB_CTL);
    else
        SetScrollPos(h, SB_CTL, value, TRUE);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, TBM_GETPOS, 0, 0));
    else
        ::SendMessage(h, TBM_SETPOS, TRUE, value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Attaching happens once, normally in the loading pass of OnInitDialog. Later passes in either
    // direction find the handle set and leave the control alone.
    if (rControl.m_hWnd)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h || !rControl.SubclassWindow(h))
        AfxThrowNotSupportedException();
}

void DDV_MinMaxInt(CDataExchange* pDX, int v, int a, int b) { minMax(pDX, v, a, b, false); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT v, UINT a, UINT b) { minMax(pDX, v, a, b, false); }
void DDV_MinMaxLong(CDataExchange* pDX, long v, long a, long b) { minMax(pDX, v, a, b, false); }
void DDV_MinMaxShort(CDataExchange* pDX, short v, short a, short b) { minMax(pDX, v, a, b, false); }
void DDV_MinMaxByte(CDataExchange* pDX, BYTE v, BYTE a, BYTE b) { minMax(pDX, v, a, b, false); }
void DDV_MinMaxDouble(CDataExchange* pDX, const double& v, double a, double b) { minMax(pDX, v, a, b, true); }
void DDV_MinMaxFloat(CDataExchange* pDX, const float& v, float a, float b) { minMax(pDX, v, a, b, true); }

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    // Acts in both directions. Loading limits what can be typed into the control of the preceding
    // DDX call; saving checks the length again, since EM_LIMITTEXT does not shorten text the
    // program set.
    if (pDX->m_idLastControl && !pDX->m_bSaveAndValidate) {
        HWND h = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, static_cast<int>(pDX->m_idLastControl));
        ::SendMessage(h, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        CString text = replaceArgs("Enter no more than %1 characters.", numberText(nChars), "");
        tell(text);
        pDX->Fail();
    }
}

// The dialog manager turns Enter and Esc into these commands. Both handlers are virtual, so a
// derived class can override them without map entries of its own.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
    m_nIDHelp = nIDTemplate;
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    // Virtual calls made while the window goes down here reach CDialog's versions, because the
    // derived part of the object is already gone.
    if (m_hWnd)
        DestroyWindow();
}

const DialogTemplate* CDialog::findTemplate() const
{
    // A template given through InitModalIndirect takes precedence over the name.
    if (m_lpDialogTemplate)
        return m_lpDialogTemplate;
    return m_lpszTemplateName ? user::FindDialogTemplate(m_lpszTemplateName) : nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // A numeric template id also serves as the help id, unless one was set before.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    const DialogTemplate* t = user::FindDialogTemplate(lpszTemplateName);
    return t ? CreateIndirect(t, pParentWnd) : FALSE;
}

BOOL CDialog::CreateIndirect(const DialogTemplate* lpDialogTemplate, CWnd* pParentWnd)
{
    if (!lpDialogTemplate)
        return FALSE;
    m_pParentWnd = pParentWnd;
    return CreateHooked([&] {
        return CreateDialogIndirectParam(nullptr, lpDialogTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr, afxDlgProc, 0);
    });
}

BOOL CDialog::InitModalIndirect(const DialogTemplate* lpDialogTemplate, CWnd* pParentWnd)
{
    // Only the pointer is kept, so the template must stay valid until DoModal has used it.
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

// Creates the dialog like a modeless one and runs its own message loop until EndDialog. Returns -1
// when there is no template or the window could not be made.
INT_PTR CDialog::DoModal()
{
    const DialogTemplate* t = findTemplate();
    if (!t)
        return -1;
    ModalOwner owner(m_pParentWnd);
    HWND top = owner.Handle();
    // A copy, so that the shared template keeps its style. The dialog is made hidden to let
    // OnInitDialog fill it and the centring move it before the user sees it.
    DialogTemplate hidden = *t;
    hidden.style &= ~WS_VISIBLE;
    m_bModal = TRUE;
    // Must be set before creation, because OnInitDialog may already call EndDialog. Any result
    // other than -1 then keeps the dialog from being shown and the loop from starting.
    m_nModalResult = -1;
    AfxHookWindowCreate(this);
    HWND h = CreateDialogIndirectParam(nullptr, &hidden, top, afxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (h && m_hWnd && m_nModalResult == -1 && ::IsWindow(h)) {
        ::ShowWindow(h, SW_SHOWNORMAL);
        RunModalLoop(MLF_NOKICKIDLE);
    }
    owner.Dismiss(*this);
    m_bModal = FALSE;
    return h ? m_nModalResult : -1;
}

void CDialog::EndDialog(int nResult)
{
    if (m_bModal)
        EndModalLoop(nResult);
    else if (m_hWnd)
        ::EndDialog(m_hWnd, nResult);
    // Recorded outside the loop as well, so that DoModal sees a result given before its loop
    // began.
    m_nModalResult = nResult;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // The user has been told what is wrong, and the dialog stays open for correction.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Makes no exchange, so unsaved input does not reach the variables.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

void CDialog::MapDialogRect(LPRECT r) const { ::MapDialogRect(m_hWnd, r); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // F1 asks for the help of this dialog or page, by its template.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1 && m_nIDHelp != 0) {
        // The key is consumed even when there is no application object to show the help.
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT);
        return TRUE;
    }
    // Only keyboard messages are offered to the dialog manager, which handles Tab, the arrow keys,
    // Enter and Esc.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::IsDialogMessage(m_hWnd, pMsg);
    return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CWnd::WindowProc(message, wParam, lParam);
}
