/*
 * Runs a modal font dialog and turns its controls into a LOGFONT and back. ChooseFont checks the
 * caller's record, gathers the faces into a FontSession on its stack and opens the dialog with a
 * pointer to it. Fill then sets the controls from the record, and control notifications lead to
 * UpdateSample, which has Describe read the controls and shows the result in the sample text. OK
 * goes through Accept, which uses Describe again and writes to the record only when the choice
 * passes. Sizes are carried in tenths of a point and become pixels through the session's dpi.
 */
#include "platform/user/FontDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"

namespace {

constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The index of a style is also its bit value, so the order matters: Fill selects row 3 for bold
// plus italic, and Describe reads the bits back from the row.
constexpr const char* kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"}; // bit 0 italic, bit 1 bold
constexpr int kMaxPoints = 1638; // the largest size a LOGFONT height holds at any resolution we use

struct Face {
    std::string name;
    BYTE pitchAndFamily;
};

// State of one open dialog. It must outlive the window, which reaches it through a property.
struct FontSession {
    CHOOSEFONT* cf = nullptr;
    // The same order as the rows of FONT_FACE, so a row number indexes this vector.
    std::vector<Face> faces;
    int dpi = 96;
    // The font the sample text is using; the session owns it.
    HFONT sample = nullptr;
};

FontSession* FontSessionOf(HWND dlg) { return static_cast<FontSession*>(GetProp(dlg, "qvx.fontdlg")); }

// Returning 1 keeps the enumeration going, also for a face that is left out.
int CALLBACK CollectFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM lp)
{
    auto* s = reinterpret_cast<FontSession*>(lp);
    // The low two bits of lfPitchAndFamily hold the pitch; the rest is the font family.
    if ((s->cf->Flags & CF_FIXEDPITCHONLY) && (lf->lfPitchAndFamily & 3) != FIXED_PITCH)
        return 1;
    s->faces.push_back({lf->lfFaceName, lf->lfPitchAndFamily});
    return 1;
}

// Pixels per inch used to convert between points and LOGFONT heights. The printer's DC counts only
// when CF_PRINTERFONTS is set as well.
int Resolution(const CHOOSEFONT* cf)
{
    if (cf->hDC && (cf->Flags & CF_PRINTERFONTS))
        return GetDeviceCaps(cf->hDC, LOGPIXELSY);
    HDC screen = CreateCompatibleDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    DeleteDC(screen);
    return dpi > 0 ? dpi : 96;
}

// Drops a zero fraction: 120 gives "12", 105 gives "10.5".
std::string SizeText(int tenths)
{
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10)
        text += "." + std::to_string(tenths % 10);
    return text;
}

// The typed size in tenths of a point; 0 when it is not a number.
int ReadSize(HWND dlg)
{
    char buf[32] = {};
    GetDlgItemText(dlg, FONT_SIZE, buf, sizeof buf);
    char* end = nullptr;
    const double points = std::strtod(buf, &end);
    // Trailing blanks are accepted, so "12 " is a size while "12pt" is not.
    while (end && *end == ' ')
        ++end;
    // strtod also accepts "inf" and "nan", hence the isfinite test. When nothing was parsed, end
    // equals buf.
    if (end == buf || !end || *end || !std::isfinite(points) || points <= 0 || points > kMaxPoints)
        return 0;
    return static_cast<int>(std::lround(points * 10));
}

// Row number of the selection, or -1 (CB_ERR) when nothing is selected.
int Selected(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0)); }

// The font the controls describe; false when no face is chosen or the size is not a number.
bool Describe(HWND dlg, const FontSession* s, LOGFONT& lf, int& tenths)
{
    const int face = Selected(dlg, FONT_FACE);
    tenths = ReadSize(dlg);
    if (face < 0 || face >= static_cast<int>(s->faces.size()) || tenths == 0)
        return false;
    // No selected style counts as Regular.
    const int style = std::max(0, Selected(dlg, FONT_STYLE));
    lf = LOGFONT{};
    // A negative height asks for character height rather than cell height. There are 720 tenths of
    // a point to the inch, so 12 points at 96 dpi is 120 * 96 / 720 = 16, stored as -16.
    lf.lfHeight = -static_cast<LONG>(std::lround(tenths * s->dpi / 720.0));
    lf.lfWeight = (style & 2) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & 1) ? 1 : 0;
    lf.lfUnderline = IsDlgButtonChecked(dlg, FONT_UNDERLINE) == BST_CHECKED ? 1 : 0;
    lf.lfStrikeOut = IsDlgButtonChecked(dlg, FONT_STRIKEOUT) == BST_CHECKED ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = s->faces[static_cast<size_t>(face)].pitchAndFamily;
    // The record was zeroed above, so copying at most LF_FACESIZE - 1 bytes leaves the name
    // terminated.
    std::strncpy(lf.lfFaceName, s->faces[static_cast<size_t>(face)].name.c_str(), LF_FACESIZE - 1);
    return true;
}

void UpdateSample(HWND dlg, FontSession* s)
{
    LOGFONT lf;
    int tenths = 0;
    // While the controls describe no font, for instance when the size box is empty, the previous
    // sample stays.
    if (!Describe(dlg, s, lf, tenths))
        return;
    HFONT font = CreateFontIndirect(&lf);
    SendDlgItemMessage(dlg, FONT_SAMPLE, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The old font goes only after the control has been given the new one, so the control is not
    // left holding a deleted font.
    if (s->sample)
        DeleteObject(s->sample);
    s->sample = font;
}

void Fill(HWND dlg, FontSession* s)
{
    const CHOOSEFONT* cf = s->cf;
    for (const Face& f : s->faces)
        SendDlgItemMessage(dlg, FONT_FACE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
    for (const char* style : kStyles)
        SendDlgItemMessage(dlg, FONT_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    for (int points : kSizes) {
        // Limits only what the list offers. Another size can still be typed, so Accept checks the
        // range again.
        const bool inRange = !(cf->Flags & CF_LIMITSIZE) || (points >= cf->nSizeMin && points <= cf->nSizeMax);
        if (inRange)
            SendDlgItemMessage(dlg, FONT_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(points).c_str()));
    }
    const int shown = (cf->Flags & CF_EFFECTS) ? SW_SHOW : SW_HIDE;
    ShowWindow(GetDlgItem(dlg, FONT_UNDERLINE), shown);
    ShowWindow(GetDlgItem(dlg, FONT_STRIKEOUT), shown);

    LOGFONT start{};
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT)
        start = *cf->lpLogFont;
    // A caller's face name may fill the whole array, so the last byte is forced to end it.
    start.lfFaceName[LF_FACESIZE - 1] = '\0';
    const char* face = start.lfFaceName[0] ? start.lfFaceName : "Arial";
    // The search starts at -1 to cover the whole list. An unknown face yields -1, which clears the
    // selection, and Accept then asks for a face.
    SendDlgItemMessage(dlg, FONT_FACE, CB_SETCURSEL,
                       static_cast<WPARAM>(SendDlgItemMessage(dlg, FONT_FACE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                              reinterpret_cast<LPARAM>(face))),
                       0);
    // Weights from 600 up show as bold; weight 700 with italic gives 1 | 2 = 3, "Bold Italic".
    const int style = (start.lfItalic ? 1 : 0) | (start.lfWeight >= 600 ? 2 : 0);
    SendDlgItemMessage(dlg, FONT_STYLE, CB_SETCURSEL, static_cast<WPARAM>(style), 0);
    // The sign is dropped, so -16 and 16 at 96 dpi both show 12 points. Height 0 shows 10 points,
    // and large heights stop at kMaxPoints.
    const double height = std::fabs(static_cast<double>(start.lfHeight));
    const int tenths = height > 0 ? static_cast<int>(std::min(std::lround(height * 720.0 / s->dpi), kMaxPoints * 10L)) : 100;
    SetDlgItemText(dlg, FONT_SIZE, SizeText(tenths).c_str());
    // Set even when the boxes are hidden: Describe reads them regardless, so the caller's
    // underline and strikeout survive without CF_EFFECTS.
    CheckDlgButton(dlg, FONT_UNDERLINE, start.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, FONT_STRIKEOUT, start.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    UpdateSample(dlg, s);
}

void Complain(HWND dlg, int focus, const std::string& text)
{
    MessageBox(dlg, text.c_str(), "Font", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, focus));
}

// OK: the choice goes into the caller's record; a missing face or a bad size keeps the dialog open.
void Accept(HWND dlg, FontSession* s)
{
    CHOOSEFONT* cf = s->cf;
    LOGFONT lf;
    int tenths = 0;
    // Tested before Describe so that a failure there can be reported as a bad size.
    if (Selected(dlg, FONT_FACE) < 0)
        return Complain(dlg, FONT_FACE, "There is no font with that name.\nChoose a font from the list of fonts.");
    if (!Describe(dlg, s, lf, tenths))
        return Complain(dlg, FONT_SIZE, "Size must be a number.");
    // The limits are whole points and are scaled to tenths: with a minimum of 8, a typed 7.9 gives
    // 79 < 80 and is refused.
    if ((cf->Flags & CF_LIMITSIZE) && (tenths < cf->nSizeMin * 10 || tenths > cf->nSizeMax * 10))
        return Complain(dlg, FONT_SIZE,
                        "Size must be between " + std::to_string(cf->nSizeMin) + " and " + std::to_string(cf->nSizeMax) +
                            " points.");
    *cf->lpLogFont = lf;
    cf->iPointSize = tenths;
    cf->nFontType = static_cast<WORD>(SCREEN_FONTTYPE | (lf.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : 0) |
                                      (lf.lfItalic ? ITALIC_FONTTYPE : 0) |
                                      (lf.lfWeight < FW_BOLD && !lf.lfItalic ? REGULAR_FONTTYPE : 0));
    EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK FontDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    FontSession* s = FontSessionOf(dlg);
    switch (msg) {
    case WM_INITDIALOG:
        s = reinterpret_cast<FontSession*>(lp);
        // Stored before Fill, so that a WM_COMMAND raised while the controls are being filled
        // finds the session.
        SetProp(dlg, "qvx.fontdlg", s);
        Fill(dlg, s);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        if (id == IDOK)
            Accept(dlg, s);
        else if (id == IDCANCEL)
            EndDialog(dlg, IDCANCEL);
        else if (id == FONT_FACE || id == FONT_STYLE || id == FONT_SIZE || id == FONT_UNDERLINE || id == FONT_STRIKEOUT)
            UpdateSample(dlg, s);
        else
            return FALSE;
        return TRUE;
    }
    case WM_DESTROY:
        RemoveProp(dlg, "qvx.fontdlg");
        return FALSE;
    default:
        return FALSE;
    }
}

// Each label comes right before its combo box, because a label's mnemonic moves the focus to the
// next control. The face and style lists have no CBS_SORT, since their row numbers serve as
// indexes.
DialogTemplate FontTemplate()
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.caption = "Font";
    t.cx = 264;
    t.cy = 150;
    auto add = [&](const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id) {
        t.items.push_back({cls, text, style | WS_VISIBLE, 0, x, y, cx, cy, id});
    };
    add(WC_STATIC, "&Font:", SS_LEFT, 7, 7, 98, 9, -1);
    add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 7, 17, 98, 100, FONT_FACE);
    add(WC_STATIC, "Font st&yle:", SS_LEFT, 112, 7, 70, 9, -1);
    add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 112, 17, 70, 60, FONT_STYLE);
    add(WC_STATIC, "&Size:", SS_LEFT, 189, 7, 30, 9, -1);
    add(WC_COMBOBOX, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 189, 17, 30, 100, FONT_SIZE);
    add(WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 226, 17, 32, 14, IDOK);
    add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 226, 34, 32, 14, IDCANCEL);
    add(WC_BUTTON, "Stri&keout", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 7, 44, 60, 10, FONT_STRIKEOUT);
    add(WC_BUTTON, "&Underline", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 57, 60, 10, FONT_UNDERLINE);
    add(WC_BUTTON, "Sample", BS_GROUPBOX, 80, 40, 140, 100, -1);
    add(WC_STATIC, "AaBbYyZz", SS_CENTER | SS_CENTERIMAGE, 86, 52, 128, 82, FONT_SAMPLE);
    return t;
}

} // namespace

BOOL ChooseFont(LPCHOOSEFONT cf)
{
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONT) || !cf->lpLogFont)
        return FALSE;
    if ((cf->Flags & CF_LIMITSIZE) && (cf->nSizeMin < 1 || cf->nSizeMax < cf->nSizeMin))
        return FALSE;
    user::RegisterControlClasses();
    FontSession s;
    s.cf = cf;
    s.dpi = Resolution(cf);
    HDC screen = CreateCompatibleDC(nullptr);
    // Must run before the dialog opens, as Fill lists these faces.
    EnumFontFamilies(screen, nullptr, CollectFace, reinterpret_cast<LPARAM>(&s));
    DeleteDC(screen);
    DialogTemplate t = FontTemplate();
    const INT_PTR result = DialogBoxIndirectParam(nullptr, &t, cf->hwndOwner, FontDlgProc, reinterpret_cast<LPARAM>(&s));
    // The sample control used this font until the dialog closed, so it is freed only here.
    if (s.sample)
        DeleteObject(s.sample);
    return result == IDOK ? TRUE : FALSE;
}
