/*
 * Sets up the printing of a 3D view: two switches, a size slider and a picture of the page with
 * the image on it. The printer page and the view size are fixed at construction. Each change goes
 * from the controls into the members through ReadControls, then Recompute derives the output size
 * and both rectangles and asks for a repaint. Changes are stored as they are made, so cancelling
 * does not take them back.
 */
#include "ui/dialogs/Print3DDlg.h"

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/CommonControls.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace {

enum : int { kFillPage = 3076, kHighResolution = 3077, kSizeSlider = 3078 };
const char kPrintSection[] = "Settings";

} // namespace

void LoadPrint3DResources()
{
    // Runs once, on the first call; the template must be registered before a dialog with its id is
    // created.
    static const bool registered = [] {
        uikit::DialogTemplateBuilder(CPrint3DDlg::kTemplate, "Setup for Printing 3D View", 220, 210)
            .Font(8, "MS Sans Serif")
            .AutoCheckBox("Fill page", kFillPage, {10, 150, 80, 10}, WS_TABSTOP)
            .AutoCheckBox("High resolution", kHighResolution, {10, 164, 80, 10}, WS_TABSTOP)
            .LText("Size", -1, {100, 151, 20, 8})
            .Control("", kSizeSlider, TRACKBAR_CLASS, WS_CHILD | WS_VISIBLE | WS_TABSTOP, {122, 148, 90, 16})
            .DefPushButton("OK", IDOK, {55, 188, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {115, 188, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

namespace {

// Without an application object reading answers the fallback, and StoreInt below does nothing.
int StoredInt(const char* name, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? static_cast<int>(app->GetProfileInt(kPrintSection, name, fallback)) : fallback;
}

void StoreInt(const char* name, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kPrintSection, name, value);
}

} // namespace

BEGIN_MESSAGE_MAP(CPrint3DDlg, CDialog)
    ON_BN_CLICKED(kFillPage, OnSwitch)
    ON_BN_CLICKED(kHighResolution, OnSwitch)
    ON_WM_HSCROLL()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPrint3DDlg::CPrint3DDlg(const qvx::ui::PrinterPage& page, SIZE viewClient, CWnd* parent)
    : CDialog(kTemplate, parent), mPage(page), mViewClient(viewClient)
{
    LoadPrint3DResources();
}

qvx::ui::PrinterPage CPrint3DDlg::PageOf(HDC printer)
{
    // The printable area comes first, then the whole sheet, both in device pixels; the order must
    // match the fields of PrinterPage. At 600 dpi a sheet of 8.5 by 11 inches has a physical size
    // of 5100 by 6600.
    return {::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES), ::GetDeviceCaps(printer, PHYSICALWIDTH),
            ::GetDeviceCaps(printer, PHYSICALHEIGHT)};
}

BOOL CPrint3DDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mFillPage = StoredInt("Print3DFillPage", 1) != 0;
    mHighResolution = StoredInt("Print3DHighResolution", 0) != 0;
    // A stored size goes through PrintPercent just like the slider position in ReadControls, so
    // both sources follow one rule.
    mPercent = qvx::ui::PrintPercent(StoredInt("Print3DSize", qvx::ui::kLargestPrintPercent));
    CheckDlgButton(kFillPage, mFillPage ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kHighResolution, mHighResolution ? BST_CHECKED : BST_UNCHECKED);
    // The range is set before the position, because a trackbar forces a position into the range it
    // has at that moment. Only the later messages ask for a redraw.
    SendDlgItemMessage(kSizeSlider, TBM_SETRANGEMIN, FALSE, qvx::ui::kSmallestPrintPercent);
    SendDlgItemMessage(kSizeSlider, TBM_SETRANGEMAX, TRUE, qvx::ui::kLargestPrintPercent);
    SendDlgItemMessage(kSizeSlider, TBM_SETPOS, TRUE, mPercent);
    Recompute();
    return TRUE;
}

void CPrint3DDlg::ReadControls()
{
    mFillPage = IsDlgButtonChecked(kFillPage) == BST_CHECKED;
    mHighResolution = IsDlgButtonChecked(kHighResolution) == BST_CHECKED;
    mPercent = qvx::ui::PrintPercent(static_cast<int>(SendDlgItemMessage(kSizeSlider, TBM_GETPOS, 0, 0)));
}

void CPrint3DDlg::Recompute()
{
    // Each step needs the one before: the output size, then the page's place in the dialog, then
    // the image's place on that page.
    mOutput = qvx::ui::Print3DOutputSize(mFillPage, mPage, mViewClient, mPercent);
    RECT client;
    GetClientRect(&client);
    // The page picture keeps the room above the controls.
    CRect controls;
    GetDlgItem(kFillPage)->GetWindowRect(&controls);
    // GetWindowRect answers in screen coordinates, while the page picture is laid out in client
    // coordinates.
    ScreenToClient(&controls);
    client.bottom = controls.top + 70;
    mPageRect = qvx::ui::Print3DPageRect(client, mPage);
    mImageRect = qvx::ui::Print3DImageRect(mPageRect, mPage, mOutput);
    Invalidate();
}

void CPrint3DDlg::OnSwitch()
{
    ReadControls();
    // Both switches are stored whichever was clicked, since ReadControls has just read both.
    StoreInt("Print3DFillPage", mFillPage ? 1 : 0);
    StoreInt("Print3DHighResolution", mHighResolution ? 1 : 0);
    Recompute();
}

void CPrint3DDlg::OnHScroll(UINT code, UINT, CScrollBar*)
{
    ReadControls();
    // While the thumb is dragged only mPercent follows. Storing and redrawing wait for the end of
    // the movement, which spares a settings write for each step.
    if (code != TB_ENDTRACK && code != TB_THUMBPOSITION)
        return;
    StoreInt("Print3DSize", mPercent);
    Recompute();
}

void CPrint3DDlg::OnPaint()
{
    CPaintDC dc(this);
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&dotted);
    // The empty brush leaves the rectangles as outlines, so the page rectangle does not paint over
    // the dialog and the image rectangle does not hide the page.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&mPageRect);
    dc.Rectangle(&mImageRect);
    // The dotted pen is deleted on return and must not be selected then. The stock brush is not
    // owned here and may stay.
    dc.SelectObject(old);
}

void CPrint3DDlg::OnOK()
{
    // The slider is read once more, so the stored size and mOutput match its final position even
    // if no end-of-movement message came. The switches were already stored by OnSwitch.
    ReadControls();
    StoreInt("Print3DSize", mPercent);
    mOutput = qvx::ui::Print3DOutputSize(mFillPage, mPage, mViewClient, mPercent);
    EndDialog(IDOK);
}
