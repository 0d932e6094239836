/*
 * Shows six painted picture buttons and ends the dialog with the clicked one's index in mPattern.
 * The base class registers the templates, paints each picture through the derived class's
 * PaintPattern and turns a button id back into an index. The order of the id arrays is therefore
 * the numbering of the patterns.
 */
#include "ui/properties/FillPatternDlg.h"

#include "objects/FillPatterns.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/DC.h"
#include "platform/user/Controls.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace {

// The position in the array is the pattern, not the order of the ids: button 3285 chooses 2 and
// 3284 chooses 3.
constexpr std::array<int, CFillPatternDlg::kPatterns> kHatchButtons = {3280, 3282, 3285, 3284, 3286, 3287};
constexpr std::array<int, CFillPatternDlg::kPatterns> kBitmapButtons = {3288, 3289, 3290, 3291, 3292, 3293};
// A picture's size in pixels.
constexpr int kPictureWidth = 48;
constexpr int kPictureHeight = 32;
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

void AddPatternTemplate(UINT id, const char* caption, const std::array<int, CFillPatternDlg::kPatterns>& buttons)
{
    uikit::DialogTemplateBuilder dialog(id, caption, 174, 94);
    for (int i = 0; i < CFillPatternDlg::kPatterns; ++i) {
        // Three columns by two rows: i = 4 is column 1, row 1, at x 62 and y 49.
        const int x = 7 + (i % 3) * 55;
        const int y = 7 + (i / 3) * 42;
        dialog.PushButton("", buttons[static_cast<size_t>(i)], {x, y, 50, 38}, BS_BITMAP);
    }
    // Hidden, but the default: Esc cancels.
    dialog.DefPushButton("Cancel", IDCANCEL, {0, 0, 1, 1}).Hidden();
    dialog.Register();
}

} // namespace

namespace qvx::ui {

void LoadFillPatternResources()
{
    // The static's initialiser runs once, so the constructors that call this later register
    // nothing again.
    static const bool loaded = [] {
        AddPatternTemplate(CFillHatchDlg::kTemplate, "Hatch pattern", kHatchButtons);
        AddPatternTemplate(CFillBitmapDlg::kTemplate, "Bitmap pattern", kBitmapButtons);
        return true;
    }();
    (void)loaded;
}

} // namespace qvx::ui

CFillPatternDlg::CFillPatternDlg(UINT templateId, const std::array<int, kPatterns>& buttons, CWnd* parent)
    : CDialog(templateId, parent), mButtons(buttons)
{
    qvx::ui::LoadFillPatternResources();
}

BOOL CFillPatternDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CClientDC screen(this);
    for (int i = 0; i < kPatterns; ++i) {
        CWnd* button = GetDlgItem(mButtons[static_cast<size_t>(i)]);
        CBitmap& picture = mPictures[static_cast<size_t>(i)];
        if (button == nullptr || !picture.CreateCompatibleBitmap(&screen, kPictureWidth, kPictureHeight))
            continue;
        CDC memory;
        if (!memory.CreateCompatibleDC(&screen))
            continue;
        CBitmap* old = memory.SelectObject(&picture);
        const RECT area{0, 0, kPictureWidth, kPictureHeight};
        memory.FillSolidRect(&area, kPaper);
        PaintPattern(memory, area, i);
        // The picture must leave the memory DC before the button draws it, as a bitmap can be
        // selected into only one DC at a time.
        memory.SelectObject(old);
        // The button only refers to the bitmap; mPictures owns it and has to outlive the button's
        // use of it.
        button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.m_hObject));
    }
    return TRUE;
}

BOOL CFillPatternDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int i = 0; i < kPatterns; ++i) {
            if (mButtons[static_cast<size_t>(i)] != static_cast<int>(LOWORD(wParam)))
                continue;
            mPattern = i;
            EndDialog(IDOK);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

CFillHatchDlg::CFillHatchDlg(CWnd* parent) : CFillPatternDlg(kTemplate, kHatchButtons, parent) {}

void CFillHatchDlg::PaintPattern(CDC& dc, const RECT& area, int pattern)
{
    // The index is used directly as the GDI hatch style, HS_HORIZONTAL being 0 and HS_DIAGCROSS 5.
    CBrush brush;
    if (brush.CreateHatchBrush(pattern, kInk))
        dc.FillRect(&area, &brush);
}

CFillBitmapDlg::CFillBitmapDlg(CWnd* parent) : CFillPatternDlg(kTemplate, kBitmapButtons, parent) {}

BOOL CFillBitmapDlg::OnInitDialog()
{
    CFillPatternDlg::OnInitDialog();
    // An index outside 0 to 5 puts the focus on the first picture.
    const int current = mPattern >= 0 && mPattern < kPatterns ? mPattern : 0;
    if (CWnd* button = GetDlgItem(kBitmapButtons[static_cast<size_t>(current)])) {
        // The focus is set by hand, so FALSE is returned; TRUE would let the dialog manager move
        // it to its own first control.
        GotoDlgCtrl(button);
        return FALSE;
    }
    return TRUE;
}

void CFillBitmapDlg::PaintPattern(CDC& dc, const RECT& area, int pattern)
{
    CBrush brush;
    if (!qvx::CreateFillBitmapBrush(brush, pattern))
        return;
    qvx::FillBitmapColours colours(dc, kInk);
    dc.FillRect(&area, &brush);
}
