/*
 * Runs the page setup dialog, and a shorter print setup form without margins, from a template
 * built in memory. The public call turns the caller's record into printer settings and margins,
 * and a session on the stack carries pointers to both into the dialog procedure as a window
 * property. The controls are filled from the session when the dialog opens. On OK they are read
 * into local copies, checked, and only then stored, so a cancelled or refused dialog changes
 * nothing. Margins are kept as whole hundredths of a millimetre or thousandths of an inch, and are
 * converted only for the text shown.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"
#include "platform/user/PrinterSettings.h"

namespace {

// The order is shared with Side and with the labels in PageTemplate: index i means the same side
// in all three, so they must change together.
constexpr int kMarginIds[] = {PAGE_LEFT, PAGE_TOP, PAGE_RIGHT, PAGE_BOTTOM};

// It lives on the stack of RunPageDialog, which is enough because the dialog is modal and ends
// before that call returns. A null margins pointer selects the form without margin fields.
struct PageSetupSession {
    user::PrinterSettings* settings = nullptr;
    user::PageMargins* margins = nullptr;
    DWORD flags = 0;
};

PageSetupSession* PageSetupSessionOf(HWND dlg) { return static_cast<PageSetupSession*>(GetProp(dlg, "qvx.pagedlg")); }

// The pointer leads into the caller's rectangle, so writing through it changes r. The index must
// be 0 to 3 and is not checked.
LONG* Side(RECT& r, int i)
{
    LONG* sides[] = {&r.left, &r.top, &r.right, &r.bottom};
    return sides[i];
}

// The unit's value per shown unit: millimetres or inches.
int Scale(const user::PageMargins& m) { return m.metric ? 100 : 1000; }

void ShowMargins(HWND dlg, const user::PageMargins& m)
{
    RECT r = m.margin;
    for (int i = 0; i < 4; ++i) {
        char text[32];
        // %g drops trailing zeros: a metric 2540 shows as 25.4, and 1000 thousandths of an inch
        // show as 1.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(*Side(r, i)) / Scale(m));
        SetDlgItemText(dlg, kMarginIds[i], text);
    }
}

// The typed margins; false when one is not a number of at least zero.
bool ReadMargins(HWND dlg, const user::PageMargins& m, RECT& out)
{
    // Sides read before a bad one are already in out when this returns false, so callers should
    // pass a scratch rectangle, as Accept does.
    for (int i = 0; i < 4; ++i) {
        char text[32] = {};
        GetDlgItemText(dlg, kMarginIds[i], text, sizeof text);
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        // An empty field leaves end at text, and trailing characters, as in "1 in", leave *end
        // nonzero. strtod also accepts "inf" and "nan", hence the finite test. The cap of 1000
        // keeps the scaled value at no more than 1,000,000, well within a LONG.
        if (end == text || *end || !std::isfinite(v) || v < 0 || v > 1000)
            return false;
        *Side(out, i) = static_cast<LONG>(std::lround(v * Scale(m)));
    }
    return true;
}

SIZE PaperInUnit(const user::PrinterSettings& s, const user::PageMargins& m)
{
    SIZE thou = s.PaperThou();
    // A thousandth of an inch is 2.54 hundredths of a millimetre, so a width of 8500 becomes
    // 21590.
    if (m.metric)
        return {static_cast<LONG>(std::lround(thou.cx * 2.54)), static_cast<LONG>(std::lround(thou.cy * 2.54))};
    return thou;
}

void Fill(HWND dlg, PageSetupSession* s)
{
    int count = 0;
    const user::Paper* papers = user::Papers(&count);
    for (int i = 0; i < count; ++i) {
        // The names go in unsorted, so a position in the list is also an index into papers. The
        // selection here and in Accept depends on that.
        SendDlgItemMessage(dlg, PAGE_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(papers[i].name));
        if (papers[i].id == s->settings->mode.dmPaperSize)
            SendDlgItemMessage(dlg, PAGE_PAPER, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    CheckRadioButton(dlg, PAGE_PORTRAIT, PAGE_LANDSCAPE, s->settings->Landscape() ? PAGE_LANDSCAPE : PAGE_PORTRAIT);
    EnableWindow(GetDlgItem(dlg, PAGE_PAPER), (s->flags & PSD_DISABLEPAPER) ? FALSE : TRUE);
    for (int id : {PAGE_PORTRAIT, PAGE_LANDSCAPE})
        EnableWindow(GetDlgItem(dlg, id), (s->flags & PSD_DISABLEORIENTATION) ? FALSE : TRUE);
    for (int id : kMarginIds) {
        ShowWindow(GetDlgItem(dlg, id), s->margins ? SW_SHOW : SW_HIDE);
        // Disabled margins stay visible but grey, and Accept then neither reads nor checks them.
        EnableWindow(GetDlgItem(dlg, id), s->margins && !s->margins->disabled ? TRUE : FALSE);
    }
    if (s->margins)
        ShowMargins(dlg, *s->margins);
}

void Complain(HWND dlg, const char* text)
{
    MessageBox(dlg, text, "Page Setup", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, PAGE_LEFT));
}

// OK: the paper, orientation and margins are checked together, then taken.
void Accept(HWND dlg, PageSetupSession* s)
{
    // All choices go into a copy, so each early return below leaves the session's settings as they
    // were and the dialog open.
    user::PrinterSettings chosen = *s->settings;
    int count = 0;
    const user::Paper* papers = user::Papers(&count);
    const int paper = static_cast<int>(SendDlgItemMessage(dlg, PAGE_PAPER, CB_GETCURSEL, 0, 0));
    // With nothing selected the index is -1 and the earlier paper is kept.
    if (paper >= 0 && paper < count) {
        chosen.mode.dmPaperSize = papers[paper].id;
        // An explicit width and length could contradict the form just chosen, so their flags are
        // cleared as its own is set.
        chosen.mode.dmFields = (chosen.mode.dmFields | DM_PAPERSIZE) & ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
    }
    chosen.mode.dmOrientation = IsDlgButtonChecked(dlg, PAGE_LANDSCAPE) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (s->margins && !s->margins->disabled) {
        RECT m{};
        if (!ReadMargins(dlg, *s->margins, m))
            return Complain(dlg, "The margin must be a number.");
        const RECT& low = s->margins->minimum;
        // The size comes from the new choice, not the old settings, so the margins are measured
        // against the paper the user has just picked.
        const SIZE size = PaperInUnit(chosen, *s->margins);
        if (m.left < low.left || m.top < low.top || m.right < low.right || m.bottom < low.bottom)
            return Complain(dlg, "One or more margins are set outside the printable area of the page.");
        // The sums must stay below the paper size, so some page is left between the margins: on a
        // width of 8500, 4250 and 4250 are refused while 4250 and 4249 pass.
        if (m.left + m.right >= size.cx || m.top + m.bottom >= size.cy)
            return Complain(dlg, "The margins overlap or they are off the paper.\nEnter a correct margin measurement.");
        s->margins->margin = m;
    }
    *s->settings = chosen;
    EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK PageDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // This is null for messages that arrive before WM_INITDIALOG has stored the session.
    PageSetupSession* s = PageSetupSessionOf(dlg);
    switch (msg) {
    case WM_INITDIALOG:
        s = reinterpret_cast<PageSetupSession*>(lp);
        SetProp(dlg, "qvx.pagedlg", s);
        Fill(dlg, s);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK)
            Accept(dlg, s);
        else if (LOWORD(wp) == IDCANCEL)
            EndDialog(dlg, IDCANCEL);
        else
            return FALSE;
        return TRUE;
    case WM_DESTROY:
        // Only the property goes; the session itself belongs to RunPageDialog.
        RemoveProp(dlg, "qvx.pagedlg");
        return FALSE;
    default:
        return FALSE;
    }
}

DialogTemplate PageTemplate(bool withMargins, bool metric)
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.caption = withMargins ? "Page Setup" : "Print Setup";
    t.cx = 240;
    t.cy = withMargins ? 150 : 100;
    auto add = [&](const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id) {
        t.items.push_back({cls, text, style | WS_VISIBLE, 0, x, y, cx, cy, id});
    };
    add(WC_STATIC, "Printer: PDF file", SS_LEFT, 8, 8, 160, 9, -1);
    add(WC_STATIC, "Si&ze:", SS_LEFT, 8, 26, 40, 9, -1);
    // The height of 80 includes the dropped-down list, not just the closed box.
    add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 50, 24, 110, 80, PAGE_PAPER);
    // A group box comes after what it frames: drawn later, it leaves its contents showing.
    add(WC_BUTTON, "P&ortrait", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 16, 56, 80, 10, PAGE_PORTRAIT);
    add(WC_BUTTON, "L&andscape", BS_AUTORADIOBUTTON, 16, 70, 80, 10, PAGE_LANDSCAPE);
    add(WC_BUTTON, "Orientation", BS_GROUPBOX, 8, 44, 100, 42, -1);
    if (withMargins) {
        const char* labels[] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
        // The fields fill two columns by i % 2 and two rows by i / 2: Bottom, i = 3, has its label
        // at 178, 80 and its field at 202, 78. Each label comes just before its field because a
        // label's access key moves to the next control.
        for (int i = 0; i < 4; ++i) {
            add(WC_STATIC, labels[i], SS_LEFT, 122 + (i % 2) * 56, 58 + (i / 2) * 22, 24, 9, -1);
            add(WC_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | (i == 0 ? WS_GROUP : 0), 146 + (i % 2) * 56,
                56 + (i / 2) * 22, 28, 12, kMarginIds[i]);
        }
        add(WC_BUTTON, metric ? "Margins (millimeters)" : "Margins (inches)", BS_GROUPBOX, 116, 44, 116, 60, -1);
    }
    add(WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 130, t.cy - 22, 48, 14, IDOK);
    add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 184, t.cy - 22, 48, 14, IDCANCEL);
    return t;
}

// Both unit flags together are refused. Neither is accepted, and PageSetupDlg then works in
// thousandths of an inch.
bool ValidRecord(const PAGESETUPDLG* psd)
{
    return psd && psd->lStructSize == sizeof(PAGESETUPDLG) &&
           (psd->Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) !=
               (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS);
}

} // namespace

namespace user {

bool RunPageDialog(HWND owner, PrinterSettings& settings, PageMargins* margins, DWORD flags)
{
    // The classes must exist before the template's controls are created.
    RegisterControlClasses();
    PageSetupSession s{&settings, margins, flags};
    DialogTemplate t = PageTemplate(margins != nullptr, margins && margins->metric);
    return DialogBoxIndirectParam(nullptr, &t, owner, PageDlgProc, reinterpret_cast<LPARAM>(&s)) == IDOK;
}

} // namespace user

BOOL PageSetupDlg(LPPAGESETUPDLG psd)
{
    if (!ValidRecord(psd))
        return FALSE;
    user::PrinterSettings settings;
    settings.Read(psd->hDevMode, psd->hDevNames);
    user::PageMargins margins;
    margins.metric = (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
    margins.disabled = (psd->Flags & PSD_DISABLEMARGINS) != 0;
    // The default margin is one inch on each side: 25.4 mm is 2540 hundredths of a millimetre, or
    // 1000 thousandths of an inch.
    const LONG inch = margins.metric ? 2540 : 1000;
    margins.margin = (psd->Flags & PSD_MARGINS) ? psd->rtMargin : RECT{inch, inch, inch, inch};
    if (psd->Flags & PSD_MINMARGINS)
        margins.minimum = psd->rtMinMargin;
    // The defaults come back without a dialog; given blocks are read, so callers learn their paper.
    if (!(psd->Flags & PSD_RETURNDEFAULT) && !user::RunPageDialog(psd->hwndOwner, settings, &margins, psd->Flags))
        return FALSE;
    settings.Write(&psd->hDevMode, &psd->hDevNames);
    // Both unit flags are cleared before one is set, so the caller learns which unit the sizes are
    // in and the record still passes ValidRecord when used again.
    psd->Flags = (psd->Flags & ~(PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) |
                 (margins.metric ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES);
    const SIZE paper = PaperInUnit(settings, margins);
    psd->ptPaperSize = {paper.cx, paper.cy};
    psd->rtMargin = margins.margin;
    if (!(psd->Flags & PSD_MINMARGINS))
        psd->rtMinMargin = RECT{0, 0, 0, 0}; // the PDF page has no unprintable edge
    return TRUE;
}
