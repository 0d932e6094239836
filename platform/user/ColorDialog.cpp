/*
 * Shows a modal dialog for picking a colour from basic and custom swatches or by typing red, green
 * and blue values. ChooseColor copies the caller's colours into a session on its stack and hands
 * it to the dialog procedure, which keeps it as a window property. Swatch clicks and typed values
 * both end in the session's current colour, which the swatches and the preview are drawn from. The
 * caller's structure is written only after OK, so a cancelled dialog leaves it as it was.
 */
#include "platform/user/ColorDialog.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"
#include "platform/user/Menu.h"
#include "platform/user/Paint.h"

namespace {

constexpr int kBasicCount = 48;
// The caller's lpCustColors must have room for this many entries, since ChooseColor reads and
// writes them all.
constexpr int kCustomCount = 16;

// Laid out in rows of eight: entry 9 is the second swatch of the second row. The index is also the
// offset of the swatch's control id.
constexpr std::array<COLORREF, kBasicCount> kBasic = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255), RGB(0, 128, 255),
    RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),    RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),    RGB(128, 64, 64),   RGB(255, 128, 64),
    RGB(0, 255, 0),     RGB(0, 128, 128),   RGB(0, 64, 128),    RGB(128, 128, 255),  RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),     RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),     RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),     RGB(0, 0, 0),       RGB(128, 128, 0),
    RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),  RGB(192, 192, 192),  RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Belongs to ChooseColor; the dialog only points to it. nextCustom is the slot the next added
// colour goes into.
struct ColorSession {
    CHOOSECOLOR* cc = nullptr;
    COLORREF current = 0;
    std::array<COLORREF, kCustomCount> custom{};
    int nextCustom = 0;
    bool updating = false; // the fields are being filled, not typed
};

ColorSession* ColorSessionOf(HWND dlg) { return static_cast<ColorSession*>(GetProp(dlg, "qvx.colordlg")); }

void ShowMixer(HWND dlg, bool show)
{
    // Relies on the ids of the red, green and blue fields being consecutive, as ReadFields does
    // too.
    for (int id = COLOR_RED; id <= COLOR_BLUE; ++id)
        ShowWindow(GetDlgItem(dlg, id), show ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dlg, COLOR_ADD), show ? SW_SHOW : SW_HIDE);
    // Once the mixer is showing, the button that opens it has nothing left to do and is disabled.
    EnableWindow(GetDlgItem(dlg, COLOR_MIX), show ? FALSE : TRUE);
}

void SetCurrent(HWND dlg, ColorSession* s, COLORREF colour)
{
    s->current = colour & 0xFFFFFF;
    // Filling a field sends EN_CHANGE. Without this flag, going from black to RGB(10, 20, 30)
    // would read the fields back after red alone, set the current colour to (10, 0, 0) and then
    // write green as 0.
    s->updating = true;
    SetDlgItemInt(dlg, COLOR_RED, GetRValue(s->current), FALSE);
    SetDlgItemInt(dlg, COLOR_GREEN, GetGValue(s->current), FALSE);
    SetDlgItemInt(dlg, COLOR_BLUE, GetBValue(s->current), FALSE);
    s->updating = false;
    InvalidateRect(GetDlgItem(dlg, COLOR_CURRENT), nullptr, TRUE);
}

// A typed channel: digits only, limited to 0..255.
void ReadFields(HWND dlg, ColorSession* s)
{
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        BOOL ok = FALSE;
        UINT v = GetDlgItemInt(dlg, COLOR_RED + i, &ok, FALSE);
        // An empty or unreadable field counts as 0, and 300 becomes 255. The field keeps what was
        // typed, so the cursor is not disturbed.
        channel[i] = ok ? static_cast<int>(std::min<UINT>(v, 255)) : 0;
    }
    s->current = RGB(channel[0], channel[1], channel[2]);
    InvalidateRect(GetDlgItem(dlg, COLOR_CURRENT), nullptr, TRUE);
}

COLORREF SwatchColour(const ColorSession* s, int id)
{
    if (id >= COLOR_BASIC_FIRST && id < COLOR_BASIC_FIRST + kBasicCount)
        return kBasic[static_cast<size_t>(id - COLOR_BASIC_FIRST)];
    if (id >= COLOR_CUSTOM_FIRST && id < COLOR_CUSTOM_FIRST + kCustomCount)
        return s->custom[static_cast<size_t>(id - COLOR_CUSTOM_FIRST)];
    // Any other id, the preview's among them, shows the current colour.
    return s->current;
}

void DrawSwatch(const ColorSession* s, const DRAWITEMSTRUCT* di)
{
    RECT r = di->rcItem;
    // BF_ADJUST shrinks r to the inside of the edge, so the fill does not cover the border.
    DrawEdge(di->hDC, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    HBRUSH brush = CreateSolidBrush(SwatchColour(s, static_cast<int>(di->CtlID)));
    FillRect(di->hDC, &r, brush);
    DeleteObject(brush);
    if (di->itemState & ODS_FOCUS) {
        RECT f = di->rcItem;
        InflateRect(&f, -1, -1);
        DrawFocusRect(di->hDC, &f);
    }
}

INT_PTR CALLBACK ColorDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null until WM_INITDIALOG has stored the session, which arrives in lp.
    ColorSession* s = ColorSessionOf(dlg);
    switch (msg) {
    case WM_INITDIALOG:
        s = reinterpret_cast<ColorSession*>(lp);
        SetProp(dlg, "qvx.colordlg", s);
        SetCurrent(dlg, s, s->current);
        ShowMixer(dlg, (s->cc->Flags & CC_FULLOPEN) != 0);
        // Comes after ShowMixer, which would otherwise enable the button again.
        if (s->cc->Flags & CC_PREVENTFULLOPEN)
            EnableWindow(GetDlgItem(dlg, COLOR_MIX), FALSE);
        return TRUE;
    case WM_DRAWITEM:
        DrawSwatch(s, reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dlg, id);
        } else if (id >= COLOR_RED && id <= COLOR_BLUE) {
            if (HIWORD(wp) == EN_CHANGE && !s->updating)
                ReadFields(dlg, s);
        } else if (id == COLOR_MIX) {
            ShowMixer(dlg, true);
        } else if (id == COLOR_ADD) {
            // Slots are filled in turn and wrap round: after slot 15 the next colour goes into
            // slot 0.
            s->custom[static_cast<size_t>(s->nextCustom)] = s->current;
            InvalidateRect(GetDlgItem(dlg, COLOR_CUSTOM_FIRST + s->nextCustom), nullptr, TRUE);
            s->nextCustom = (s->nextCustom + 1) % kCustomCount;
        } else if (id >= COLOR_BASIC_FIRST && id < COLOR_CUSTOM_FIRST + kCustomCount) {
            // The basic ids lie below the custom ones, so one range test catches both and this one
            // tells them apart.
            if (id >= COLOR_CUSTOM_FIRST)
                s->nextCustom = id - COLOR_CUSTOM_FIRST; // the next "Add" replaces the one picked
            SetCurrent(dlg, s, SwatchColour(s, id));
        } else {
            return FALSE;
        }
        return TRUE;
    }
    case WM_DESTROY:
        // The session ends with ChooseColor, so the window must not keep a pointer to it.
        RemoveProp(dlg, "qvx.colordlg");
        return FALSE;
    default:
        return FALSE;
    }
}

DialogTemplate ColorTemplate()
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.caption = "Color";
    t.cx = 300;
    t.cy = 196;
    // Positions and sizes are in dialog units, which scale with the dialog's font. Labels use the
    // id -1 because no code looks them up.
    auto add = [&](const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id) {
        t.items.push_back({cls, text, style | WS_VISIBLE, 0, x, y, cx, cy, id});
    };
    add(WC_STATIC, "&Basic colors:", SS_LEFT, 6, 6, 100, 9, -1);
    // Entry 10 falls in column 2 of row 1, at x = 6 + 2 * 17 = 40 and y = 16 + 14 = 30. Only the
    // first swatch starts a group, so the arrow keys move among all of them.
    for (int i = 0; i < kBasicCount; ++i)
        add(WC_BUTTON, "", BS_OWNERDRAW | WS_TABSTOP | (i == 0 ? WS_GROUP : 0), 6 + (i % 8) * 17, 16 + (i / 8) * 14, 14, 11,
            COLOR_BASIC_FIRST + i);
    add(WC_STATIC, "&Custom colors:", SS_LEFT, 6, 106, 100, 9, -1);
    for (int i = 0; i < kCustomCount; ++i)
        add(WC_BUTTON, "", BS_OWNERDRAW | WS_TABSTOP | (i == 0 ? WS_GROUP : 0), 6 + (i % 8) * 17, 116 + (i / 8) * 14, 14,
            11, COLOR_CUSTOM_FIRST + i);
    add(WC_BUTTON, "&Define Custom Colors >>", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 6, 150, 136, 14, COLOR_MIX);
    add(WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 6, 172, 44, 14, IDOK);
    add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 54, 172, 44, 14, IDCANCEL);
    // The preview is a disabled owner-drawn button: it gets WM_DRAWITEM like the swatches but
    // cannot be clicked.
    add(WC_BUTTON, "", BS_OWNERDRAW | WS_DISABLED, 160, 16, 60, 40, COLOR_CURRENT);
    const char* labels[] = {"&Red:", "&Green:", "Bl&ue:"};
    // The order of the labels must match the ids, which count up from COLOR_RED.
    for (int i = 0; i < 3; ++i) {
        add(WC_STATIC, labels[i], SS_RIGHT, 160, 70 + i * 16, 40, 9, -1);
        add(WC_EDIT, "", ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 204, 68 + i * 16, 30, 12,
            COLOR_RED + i);
    }
    add(WC_BUTTON, "&Add to Custom Colors", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 160, 150, 134, 14, COLOR_ADD);
    return t;
}

} // namespace

BOOL ChooseColor(LPCHOOSECOLOR cc)
{
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLOR) || !cc->lpCustColors)
        return FALSE;
    user::RegisterControlClasses();
    ColorSession s;
    s.cc = cc;
    // Without CC_RGBINIT the choice starts at black; the mask drops the top byte, which is not
    // part of the colour.
    s.current = (cc->Flags & CC_RGBINIT) ? cc->rgbResult & 0xFFFFFF : RGB(0, 0, 0);
    std::copy(cc->lpCustColors, cc->lpCustColors + kCustomCount, s.custom.begin());
    DialogTemplate t = ColorTemplate();
    // The call returns only after the dialog has closed, so the template and the session can live
    // on this stack frame.
    if (DialogBoxIndirectParam(nullptr, &t, cc->hwndOwner, ColorDlgProc, reinterpret_cast<LPARAM>(&s)) != IDOK)
        return FALSE;
    cc->rgbResult = s.current;
    // Added custom colours reach the caller only with OK; after Cancel they are lost along with
    // the session.
    std::copy(s.custom.begin(), s.custom.end(), cc->lpCustColors);
    return TRUE;
}
