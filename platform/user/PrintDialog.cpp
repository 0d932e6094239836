/*
 * Runs the print dialog and carries its choices between the caller's PRINTDLG record and a
 * PrinterSettings object. PrintDlg validates the record, reads the settings from its two memory
 * blocks, then shows the page setup dialog, shows the print dialog or goes straight on with the
 * defaults. The print dialog gets a PrintSession pointing at both objects: Fill copies them into
 * the controls, and Accept checks the controls and copies them back on OK. The settings are
 * written to the caller's blocks only after that, so a cancelled dialog leaves the blocks
 * unwritten.
 */
#include "platform/user/PrintDialog.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"
#include "platform/user/PrinterSettings.h"

namespace {

// Fits both places the count is stored in, the short dmCopies and the WORD nCopies.
constexpr UINT kMaxCopies = 9999;

// Borrows both objects and owns neither. It lives on the stack of PrintDlg, which is enough
// because the dialog is modal.
struct PrintSession {
    PRINTDLG* pd = nullptr;
    user::PrinterSettings* settings = nullptr;
};

// Gives null until WM_INITDIALOG has stored the property, so messages that arrive earlier must not
// use the session.
PrintSession* PrintSessionOf(HWND dlg) { return static_cast<PrintSession*>(GetProp(dlg, "qvx.printdlg")); }

// Keeps the edit fields in step with the buttons that govern them: the page fields with the Pages
// button, the file name with its check box. It reads the controls themselves, so it must run after
// any change to their checks.
void EnableRange(HWND dlg)
{
    const BOOL pages = IsDlgButtonChecked(dlg, PRINT_PAGES) == BST_CHECKED ? TRUE : FALSE;
    EnableWindow(GetDlgItem(dlg, PRINT_FROM), pages);
    EnableWindow(GetDlgItem(dlg, PRINT_TO), pages);
    EnableWindow(GetDlgItem(dlg, PRINT_FILE), IsDlgButtonChecked(dlg, PRINT_TOFILE) == BST_CHECKED ? TRUE : FALSE);
}

void Fill(HWND dlg, const PrintSession* s)
{
    const PRINTDLG* pd = s->pd;
    SetDlgItemText(dlg, PRINT_DEVICE, s->settings->device.c_str());
    // When the record carries both flags, the page range wins over the selection.
    const int range = (pd->Flags & PD_PAGENUMS) ? PRINT_PAGES : (pd->Flags & PD_SELECTION) ? PRINT_SELECTION : PRINT_ALL;
    CheckRadioButton(dlg, PRINT_ALL, PRINT_PAGES, range);
    EnableWindow(GetDlgItem(dlg, PRINT_SELECTION), (pd->Flags & PD_NOSELECTION) ? FALSE : TRUE);
    EnableWindow(GetDlgItem(dlg, PRINT_PAGES), (pd->Flags & PD_NOPAGENUMS) ? FALSE : TRUE);
    SetDlgItemInt(dlg, PRINT_FROM, pd->nFromPage, FALSE);
    SetDlgItemInt(dlg, PRINT_TO, pd->nToPage, FALSE);
    // The flag chooses whether the device mode or the record supplies the count. A count of 0 is
    // shown as 1, the lowest that Accept takes.
    const int copies = (pd->Flags & PD_USEDEVMODECOPIES) ? s->settings->mode.dmCopies : pd->nCopies;
    SetDlgItemInt(dlg, PRINT_COPIES, static_cast<UINT>(std::max(1, copies)), FALSE);
    CheckDlgButton(dlg, PRINT_COLLATE, (pd->Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, PRINT_TOFILE, (pd->Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(dlg, PRINT_FILE, s->settings->output.c_str());
    const int fileShown = (pd->Flags & PD_HIDEPRINTTOFILE) ? SW_HIDE : SW_SHOW;
    ShowWindow(GetDlgItem(dlg, PRINT_TOFILE), fileShown);
    ShowWindow(GetDlgItem(dlg, PRINT_FILE), fileShown);
    EnableWindow(GetDlgItem(dlg, PRINT_TOFILE), (pd->Flags & PD_DISABLEPRINTTOFILE) ? FALSE : TRUE);
    // Has to follow the calls that set the radio buttons and the check box, because it reads them.
    EnableRange(dlg);
}

// The result is false every time, so that Accept can report, move the focus and refuse in one
// return statement.
bool Complain(HWND dlg, int focus, const std::string& text)
{
    MessageBox(dlg, text.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, focus));
    return false;
}

// Fails on text that is no number as well as on one outside low to high, both ends included. The
// output is overwritten even on failure, so use it only after a true result.
bool ReadNumber(HWND dlg, int id, UINT low, UINT high, UINT& out)
{
    BOOL ok = FALSE;
    out = GetDlgItemInt(dlg, id, &ok, FALSE);
    return ok && out >= low && out <= high;
}

// OK: the range, copies and file are checked, then written to the caller's record.
bool Accept(HWND dlg, PrintSession* s)
{
    // Runs all checks before the first write, so a refused OK leaves the record and the settings
    // as they were.
    PRINTDLG* pd = s->pd;
    const bool pages = IsDlgButtonChecked(dlg, PRINT_PAGES) == BST_CHECKED;
    // Starting from the record's own pages means they are written back unchanged when no page
    // range is chosen.
    UINT from = pd->nFromPage, to = pd->nToPage, copies = 1;
    if (pages) {
        const std::string range = "This value is not within the page range.\nEnter a number between " +
                                  std::to_string(pd->nMinPage) + " and " + std::to_string(pd->nMaxPage) + ".";
        if (!ReadNumber(dlg, PRINT_FROM, pd->nMinPage, pd->nMaxPage, from))
            return Complain(dlg, PRINT_FROM, range);
        if (!ReadNumber(dlg, PRINT_TO, pd->nMinPage, pd->nMaxPage, to))
            return Complain(dlg, PRINT_TO, range);
        if (from > to)
            return Complain(dlg, PRINT_FROM, "The \"From\" value cannot be greater than the \"To\" value.");
    }
    if (!ReadNumber(dlg, PRINT_COPIES, 1, kMaxCopies, copies))
        return Complain(dlg, PRINT_COPIES, "The number of copies must be between 1 and " + std::to_string(kMaxCopies) + ".");
    const bool toFile = IsDlgButtonChecked(dlg, PRINT_TOFILE) == BST_CHECKED;
    char file[1024] = {};
    GetDlgItemText(dlg, PRINT_FILE, file, sizeof file);
    if (toFile && !file[0])
        return Complain(dlg, PRINT_FILE, "Enter the name of the file to print to.");
    // Without printing to a file the output name is cleared, even if the disabled field still
    // holds text.
    s->settings->output = toFile ? file : "";
    // The count and the collate choice go into both the device mode and the record, so the two
    // agree whichever one the caller reads.
    s->settings->mode.dmCopies = static_cast<short>(copies);
    const bool collate = IsDlgButtonChecked(dlg, PRINT_COLLATE) == BST_CHECKED;
    s->settings->mode.dmCollate = collate ? 1 : 0;
    pd->nFromPage = static_cast<WORD>(from);
    pd->nToPage = static_cast<WORD>(to);
    pd->nCopies = static_cast<WORD>(copies);
    // The old choices are cleared first; otherwise a selection flag from the caller could survive
    // next to a newly chosen page range.
    pd->Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
    if (pages)
        pd->Flags |= PD_PAGENUMS;
    else if (IsDlgButtonChecked(dlg, PRINT_SELECTION) == BST_CHECKED)
        pd->Flags |= PD_SELECTION;
    pd->Flags |= (collate ? PD_COLLATE : 0) | (toFile ? PD_PRINTTOFILE : 0);
    return true;
}

INT_PTR CALLBACK PrintDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    PrintSession* s = PrintSessionOf(dlg);
    switch (msg) {
    case WM_INITDIALOG:
        // The property is not set yet at this point, so the session comes from lParam, where
        // PrintDlg passed it.
        s = reinterpret_cast<PrintSession*>(lp);
        SetProp(dlg, "qvx.printdlg", s);
        Fill(dlg, s);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        if (id == IDOK) {
            // A refused entry leaves the dialog open for correction, and the command still counts
            // as handled.
            if (Accept(dlg, s))
                EndDialog(dlg, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
        } else if (id == PRINT_ALL || id == PRINT_SELECTION || id == PRINT_PAGES || id == PRINT_TOFILE) {
            EnableRange(dlg);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    case WM_DESTROY:
        // Only the property goes away here; the session belongs to PrintDlg.
        RemoveProp(dlg, "qvx.printdlg");
        return FALSE;
    default:
        return FALSE;
    }
}

// Builds the dialog in memory. The order of the items matters: it sets the tab order, and a label
// with a mnemonic passes the focus to the control after it, so each label must stay directly
// before its field.
DialogTemplate PrintTemplate()
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.caption = "Print";
    t.cx = 250;
    t.cy = 150;
    // Adds WS_VISIBLE to each item; the id -1 marks labels and frames that the code does not look
    // up.
    auto add = [&](const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id) {
        t.items.push_back({cls, text, style | WS_VISIBLE, 0, x, y, cx, cy, id});
    };
    add(WC_STATIC, "Printer:", SS_LEFT, 8, 8, 40, 9, -1);
    add(WC_STATIC, "", SS_LEFT, 50, 8, 120, 9, PRINT_DEVICE);
    add(WC_BUTTON, "Print to fi&le", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 8, 24, 70, 10, PRINT_TOFILE);
    add(WC_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, 22, 162, 12, PRINT_FILE);
    add(WC_BUTTON, "Print range", BS_GROUPBOX, 8, 42, 120, 74, -1);
    // WS_GROUP here and on the "from" field bounds the three radio buttons, so the automatic
    // unchecking and the arrow keys stay among them.
    add(WC_BUTTON, "&All", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 16, 54, 60, 10, PRINT_ALL);
    add(WC_BUTTON, "S&election", BS_AUTORADIOBUTTON, 16, 68, 60, 10, PRINT_SELECTION);
    add(WC_BUTTON, "&Pages", BS_AUTORADIOBUTTON, 16, 82, 40, 10, PRINT_PAGES);
    add(WC_STATIC, "&from:", SS_LEFT, 24, 98, 20, 9, -1);
    add(WC_EDIT, "", ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 46, 96, 24, 12, PRINT_FROM);
    add(WC_STATIC, "&to:", SS_LEFT, 74, 98, 14, 9, -1);
    add(WC_EDIT, "", ES_NUMBER | WS_BORDER | WS_TABSTOP, 90, 96, 24, 12, PRINT_TO);
    add(WC_BUTTON, "Copies", BS_GROUPBOX, 136, 42, 106, 74, -1);
    add(WC_STATIC, "Number of &copies:", SS_LEFT, 142, 56, 64, 9, -1);
    add(WC_EDIT, "", ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 208, 54, 28, 12, PRINT_COPIES);
    add(WC_BUTTON, "C&ollate", BS_AUTOCHECKBOX | WS_TABSTOP, 142, 74, 60, 10, PRINT_COLLATE);
    add(WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 140, 128, 48, 14, IDOK);
    add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 194, 128, 48, 14, IDCANCEL);
    return t;
}

bool ValidRecord(const PRINTDLG* pd)
{
    if (!pd || pd->lStructSize != sizeof(PRINTDLG))
        return false;
    // The defaults are answered into new blocks only.
    if ((pd->Flags & PD_RETURNDEFAULT) && (pd->hDevMode || pd->hDevNames))
        return false;
    // Page limits matter only if the print dialog will be shown with a page range. With limits 1
    // to 10, a range of 3 to 12 is refused before any window opens.
    const bool pages = (pd->Flags & PD_PAGENUMS) && !(pd->Flags & (PD_PRINTSETUP | PD_RETURNDEFAULT));
    return !pages || (pd->nMinPage <= pd->nMaxPage && pd->nFromPage >= pd->nMinPage && pd->nToPage <= pd->nMaxPage);
}

} // namespace

BOOL PrintDlg(LPPRINTDLG pd)
{
    if (!ValidRecord(pd))
        return FALSE;
    // The dialog's controls are created from these classes, so they must be registered before
    // either dialog opens.
    user::RegisterControlClasses();
    user::PrinterSettings settings;
    settings.Read(pd->hDevMode, pd->hDevNames);
    if (pd->Flags & PD_PRINTSETUP) {
        if (!user::RunPageDialog(pd->hwndOwner, settings, nullptr, 0))
            return FALSE;
    } else if (!(pd->Flags & PD_RETURNDEFAULT)) {
        PrintSession s{pd, &settings};
        DialogTemplate t = PrintTemplate();
        // Cancelling and failing to create the dialog both end here, before the blocks are
        // written.
        if (DialogBoxIndirectParam(nullptr, &t, pd->hwndOwner, PrintDlgProc, reinterpret_cast<LPARAM>(&s)) != IDOK)
            return FALSE;
    }
    settings.Write(&pd->hDevMode, &pd->hDevNames);
    // Cleared first so that the caller does not mistake an old handle for a new one when no DC was
    // asked for.
    pd->hDC = nullptr;
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        pd->hDC = user::CreatePrinterDC(&pd->hDevNames, pd->hDevMode);
        // By now the blocks and the accepted choices are already in the record, so this failure
        // does not undo them.
        if (!pd->hDC)
            return FALSE;
    }
    return TRUE;
}
