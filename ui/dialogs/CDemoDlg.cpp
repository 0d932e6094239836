/*
 * Registers a dialog template and shows a GIF in the dialog made from it, swapping a placeholder
 * static for a picture control and sizing the window to the picture. The constructor loads the
 * template script, so it is registered before the window is created. OnInitDialog then measures
 * the placeholder, replaces it, resizes the window and starts the picture, in that order.
 */
#include "ui/dialogs/CDemoDlg.h"

#include "platform/mfc/WinApp.h"
#include "platform/user/Resources.h"
#include "preferences/CWZPreferences.h"
#include "uikit/images/GifSize.h"

namespace {

// Room the page keeps around its picture, each way.
constexpr int kPictureMargin = 38;

const char kDemoScript[] = R"script(
7136 DIALOG 0, 0, 200, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Demonstration"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "", 3698, 7, 7, 186, 112
    DEFPUSHBUTTON "OK", IDOK, 7, 129, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 143, 129, 50, 14, NOT WS_VISIBLE
END
)script";

} // namespace

void LoadDemoResources()
{
    // The initialiser of a local static runs once, so opening further dialogs does not load the
    // script again.
    [[maybe_unused]] static const bool loaded = user::LoadResourceScript(kDemoScript);
}

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
ON_WM_MOVE()
END_MESSAGE_MAP()

CDemoDlg::CDemoDlg(const CString& gifPath, CWnd* parent) : CDialog(kTemplate, parent), mGifPath(gifPath)
{
    LoadDemoResources();
}

BOOL CDemoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* placeholder = GetDlgItem(kPlaceholder);
    if (placeholder == nullptr)
        return TRUE;
    // Measured before CreateFromStatic, which destroys the placeholder; the sizes below still need
    // its old area.
    CRect area;
    placeholder->GetWindowRect(&area);
    ScreenToClient(&area);
    mHtml.CreateFromStatic(kPlaceholder, this);

    const CSize picture = GetGifSize(mGifPath);
    CRect window;
    GetWindowRect(&window);
    int left = window.left;
    int top = window.top;
    if (CWinApp* app = AfxGetApp()) {
        left = static_cast<int>(app->GetProfileInt(CWZPreferences::kSettingsSection, "DemoDlgDlgLeft", left));
        top = static_cast<int>(app->GetProfileInt(CWZPreferences::kSettingsSection, "DemoDlgDlgTop", top));
    }
    const int pageWidth = picture.cx + kPictureMargin;
    const int pageHeight = picture.cy + kPictureMargin;
    // Whatever surrounds the placeholder is kept: a window 300 wide with a placeholder of 280 and
    // a picture of 400 gets a page of 438 and becomes 458 wide.
    const int width = window.Width() - area.Width() + pageWidth;
    const int height = window.Height() - area.Height() + pageHeight;
    MoveWindow(left, top, width, height);
    mHtml.MoveWindow(area.left + 1, area.top - 1, pageWidth, pageHeight);
    // OK keeps its distance below the picture.
    if (CWnd* ok = GetDlgItem(IDOK)) {
        CRect button;
        ok->GetWindowRect(&button);
        ScreenToClient(&button);
        ok->MoveWindow(area.left, button.top + pageHeight - area.Height(), button.Width(), button.Height());
    }
    // Navigate strips the scheme and the leading backslashes again, leaving the bare path.
    mHtml.Navigate("file:\\\\\\" + mGifPath);
    return TRUE;
}

void CDemoDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(CWZPreferences::kSettingsSection, "DemoDlgDlgLeft", x);
        app->WriteProfileInt(CWZPreferences::kSettingsSection, "DemoDlgDlgTop", y);
    }
}
