/*
 * Edits a script in a resizable window, or in an outside editor when EditScriptText gets a command
 * that starts one. The caller's string is read in OnInitDialog and written by StoreText on OK or
 * Run, so Cancel leaves it alone. mMargins, measured once at the template's size, lets
 * PlaceControls fit the edit field to later window sizes. mInitialised holds back saving and
 * layout until the saved placement has been applied.
 */
#include "ui/dialogs/TextEditorDlg.h"

#include "platform/mfc/WinApp.h"
#include "ui/dialogs/ExternalTextEdit.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kScriptEdit = 3204;
constexpr int kRunButton = 3205;
constexpr const char* kEditorSection = "Settings";

// The lower bound differs by use: -10000 admits positions on a monitor left of or above the
// primary one, while a stored width of 140 is under its bound of 150 and gives the fallback.
int EditorPlacement(CWinApp* app, const char* name, int fallback, int lowest)
{
    if (app == nullptr)
        return fallback;
    const int value = static_cast<int>(app->GetProfileInt(kEditorSection, name, fallback));
    return value >= lowest && value <= 20000 ? value : fallback;
}

// The field keeps "\r\n" where Enter was pressed; scripts keep plain "\n".
CString WithoutReturns(const CString& text)
{
    // Drops each '\r', even one with no '\n' after it: "a\r\nb" becomes "a\nb".
    std::string plain;
    for (const char c : std::string(text.GetString()))
        if (c != '\r')
            plain.push_back(c);
    return CString(plain.c_str());
}

} // namespace

BEGIN_MESSAGE_MAP(CTextEditorDlg, CDialog)
    ON_BN_CLICKED(kRunButton, OnRun)
    ON_WM_SIZE()
    ON_WM_MOVE()
END_MESSAGE_MAP()

CTextEditorDlg::CTextEditorDlg(CString* text, CWnd* parent)
    : CDialog(qvx::ui::kTextEditorTemplate, parent), mCallerText(text)
{
    qvx::ui::LoadValueDialogResources();
}

BOOL CTextEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect window, edit;
    GetWindowRect(&window);
    if (CWnd* control = GetDlgItem(kScriptEdit))
        control->GetWindowRect(&edit);
    // Taken before the saved size is applied. A window of 500 by 400 with a field of 470 by 330
    // gives margins of 30 and 70, so at 600 by 500 the field becomes 570 by 430.
    mMargins = CSize(window.Width() - edit.Width(), window.Height() - edit.Height());
    SetDlgItemText(kScriptEdit, mCallerText != nullptr ? *mCallerText : CString());
    if (!mTitle.IsEmpty())
        SetWindowText(mTitle);
    if (CWnd* run = GetDlgItem(kRunButton))
        run->ShowWindow(mShowRun ? SW_SHOW : SW_HIDE);
    CWinApp* app = AfxGetApp();
    SetWindowPos(nullptr, EditorPlacement(app, "TextEditorDlgLeft", window.left, -10000),
                 EditorPlacement(app, "TextEditorDlgTop", window.top, -10000),
                 EditorPlacement(app, "TextEditorDlgWidth", window.Width(), 150),
                 EditorPlacement(app, "TextEditorDlgHeight", window.Height(), 100), SWP_NOZORDER);
    // Set after SetWindowPos, whose size and move messages would otherwise write the placement
    // back and lay out too early.
    mInitialised = true;
    PlaceControls();
    return TRUE;
}

// The edit fills the window less the margins; OK and Cancel sit 8 pixels below it, right-aligned,
// Run below its left edge.
void CTextEditorDlg::PlaceControls()
{
    CRect window;
    GetWindowRect(&window);
    CWnd* edit = GetDlgItem(kScriptEdit);
    if (edit == nullptr)
        return;
    const int width = std::max(20, window.Width() - mMargins.cx);
    const int height = std::max(20, window.Height() - mMargins.cy);
    CRect placed;
    edit->GetWindowRect(&placed);
    ScreenToClient(&placed);
    edit->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    const struct {
        int id;
        int fromRight;
    } buttons[] = {{IDOK, 104}, {IDCANCEL, 12}};
    for (const auto& b : buttons) {
        CWnd* button = GetDlgItem(b.id);
        if (button == nullptr)
            continue;
        CRect r;
        button->GetWindowRect(&r);
        // The 12 cancels Cancel's fromRight, so its right edge meets the field's. With the field
        // at 10 and 470 wide and buttons of 80, Cancel starts at 400 and OK at 308.
        button->SetWindowPos(nullptr, placed.left + width - b.fromRight - r.Width() + 12, placed.top + height + 8, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER);
    }
    if (CWnd* run = GetDlgItem(kRunButton))
        run->SetWindowPos(nullptr, placed.left, placed.top + height + 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Invalidate();
}

void CTextEditorDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!mInitialised)
        return;
    CRect window;
    GetWindowRect(&window);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kEditorSection, "TextEditorDlgWidth", window.Width());
        app->WriteProfileInt(kEditorSection, "TextEditorDlgHeight", window.Height());
    }
    PlaceControls();
}

void CTextEditorDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (!mInitialised)
        return;
    // The window origin, whatever the frame around the client area measures.
    CRect window;
    GetWindowRect(&window);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kEditorSection, "TextEditorDlgLeft", window.left);
        app->WriteProfileInt(kEditorSection, "TextEditorDlgTop", window.top);
    }
}

void CTextEditorDlg::StoreText()
{
    if (mCallerText == nullptr)
        return;
    CString text;
    GetDlgItemText(kScriptEdit, text);
    *mCallerText = WithoutReturns(text);
}

void CTextEditorDlg::OnOK()
{
    StoreText();
    CDialog::OnOK();
}

void CTextEditorDlg::OnRun()
{
    // The text goes back to the caller before the dialog ends with kRun, so the caller can run
    // what was just typed.
    StoreText();
    EndDialog(kRun);
}

bool EditScriptText(const CString& editCommand, CString& text, CWnd* parent)
{
    std::string error;
    // Any outcome but kNotStarted counts as done and returns true. An empty command, or an editor
    // that did not start, falls through to the built-in dialog.
    if (!editCommand.IsEmpty() &&
        qvx::ui::EditTextExternally(editCommand, text, error) != qvx::ui::ExternalEditResult::kNotStarted)
        return true;
    CTextEditorDlg editor(&text, parent);
    return editor.DoModal() == IDOK;
}
