/*
 * Lets the user choose a paint colour from palette files in the preferences' folder. OnInitDialog
 * lays out the swatches, lists the palettes and opens the remembered one; OpenPalette then
 * replaces mColours and refills the name list. mCurrent, an index into mColours or -1, is the
 * state shared by the list, the swatches, the sample and the RGB text, and later choices from the
 * list or by mouse reach it through MakeCurrent. The caller gets the result from GetColour.
 */
#include "ui/textures/CPaintColorsDlg.h"

#include "platform/mfc/DC.h"
#include "platform/user/Controls.h"
#include "preferences/CWZPreferences.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace {

constexpr UINT kPaintColorsTemplate = 3497;
constexpr int kColourLabel = 3492;
constexpr int kColourBox = 3493;
constexpr int kTypeBox = 3494;
constexpr int kTypeLabel = 3495;
constexpr int kRgbText = 3496;
constexpr char kPaletteExtension[] = ".qvz";

} // namespace

void LoadPaintColorsResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        uikit::DialogTemplateBuilder(kPaintColorsTemplate, "Paint Colors", 330, 330)
            .LText("Paint Type", kTypeLabel, {7, 7, 60, 8})
            .ComboBox(kTypeBox, {7, 17, 150, 120}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .LText("Color", kColourLabel, {7, 35, 60, 8})
            .ComboBox(kColourBox, {7, 45, 150, 150}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .CText("RGB", kRgbText, {170, 50, 150, 8})
            .DefPushButton("OK", IDOK, {210, 309, 50, 14})
            .PushButton("Cancel", IDCANCEL, {270, 309, 50, 14})
            .Register();
    });
}

namespace {

// Lets a unique_ptr close the file on every way out of OpenPalette; a unique_ptr does not call it
// for a null file.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// GetWindowRect answers in screen pixels, so the result is converted to the dialog's client
// pixels. An id without a control gives the default rectangle.
CRect ItemRect(CWnd& dialog, int id)
{
    CRect r;
    if (CWnd* item = dialog.GetDlgItem(id)) {
        item->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
    }
    return r;
}

} // namespace

BEGIN_MESSAGE_MAP(CPaintColorsDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CPaintColorsDlg::CPaintColorsDlg(CWZPreferences* prefs, COLORREF initial)
    : CDialog(kPaintColorsTemplate), mPrefs(prefs), mInitial(initial)
{
    LoadPaintColorsResources();
}

COLORREF CPaintColorsDlg::GetColour() const
{
    // With no palette open, or an empty one, the colour the dialog was given stands.
    if (mCurrent < 0 || mCurrent >= static_cast<int>(mColours.size()))
        return mInitial;
    return mColours[static_cast<size_t>(mCurrent)].colour;
}

CRect CPaintColorsDlg::SwatchRect(int i) const
{
    if (!mLaidOut || i < 0 || i >= kSwatchRows * kSwatchColumns)
        return CRect();
    // Swatches fill the grid row by row: index kSwatchColumns - 1 ends the first row and
    // kSwatchColumns starts the second.
    const int x = mSwatchOrigin.x + (i % kSwatchColumns) * kSwatchPitch;
    const int y = mSwatchOrigin.y + (i / kSwatchColumns) * kSwatchPitch;
    return CRect(x, y, x + kSwatchSize, y + kSwatchSize);
}

BOOL CPaintColorsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mTypes.SubclassDlgItem(kTypeBox, this);
    mNames.SubclassDlgItem(kColourBox, this);
    // The template is in dialog units, so the places of the swatches and the sample are derived
    // from the controls' real pixel rectangles.
    const CRect label = ItemRect(*this, kColourLabel);
    mSwatchOrigin = CPoint(label.left + 8, label.bottom + 16);
    const CRect rgb = ItemRect(*this, kRgbText);
    mSample = CRect(rgb.left, ItemRect(*this, kTypeBox).top, rgb.right, rgb.top - 2);
    // From here on SwatchRect gives real rectangles and OnPaint draws; before this both hold back.
    mLaidOut = true;
    ListPalettes();
    CString chosen = mPrefs != nullptr ? mPrefs->GetPaintColorFile() : CString();
    // With nothing remembered, the first palette in the list is taken.
    if (chosen.IsEmpty() && mTypes.GetCount() > 0)
        mTypes.GetLBText(0, chosen);
    // A remembered palette that is no longer listed gives -1: none is opened and the initial
    // colour stays.
    const int at = mTypes.FindStringExact(-1, chosen.GetString());
    if (at >= 0) {
        mTypes.SetCurSel(at);
        OpenPalette(chosen);
    }
    // OpenPalette shows the values itself, but it may not have run or may have returned early.
    ShowRgb();
    return TRUE;
}

// At most kMaxPalettes files of the folder, by name; folders are skipped.
void CPaintColorsDlg::ListPalettes()
{
    if (mPrefs == nullptr || mPrefs->GetPaintColorPath().IsEmpty())
        return;
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms report a failure instead of throwing, so a folder that cannot be read
    // just ends the loop.
    for (std::filesystem::directory_iterator it(mPrefs->GetPaintColorPath().str(), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != kPaletteExtension)
            continue;
        names.push_back(it->path().stem().string());
        if (static_cast<int>(names.size()) == kMaxPalettes)
            break;
    }
    // The order in which a directory is walked is unspecified, so the collected names are sorted
    // for the list.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        mTypes.AddString(name.c_str());
}

// Uses mPrefs unchecked: a name can come only from a row of mTypes, and ListPalettes adds rows
// only when there are preferences.
void CPaintColorsDlg::OpenPalette(const CString& name)
{
    const std::filesystem::path path = std::filesystem::path(mPrefs->GetPaintColorPath().str()) /
                                       (name.str() + kPaletteExtension);
    // Opened before anything is changed, so a file that fails to open leaves the current colours
    // and the remembered name as they were.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr)
        return;
    mPrefs->SetPaintColorFile(name.GetString());
    mColours = qvx::ui::ReadPalette(file.get());
    mNames.ResetContent();
    mCurrent = -1;
    for (size_t i = 0; i < mColours.size(); ++i) {
        // Each row carries its index in mColours, so two colours with the same name are still told
        // apart.
        mNames.SetItemData(mNames.AddString(mColours[i].name.GetString()), i);
        // The first match wins: for red, blue, blue and an initial blue, mCurrent becomes 1.
        if (mCurrent < 0 && mColours[i].colour == mInitial)
            mCurrent = static_cast<int>(i);
    }
    // Without a match the first colour is taken. An empty palette leaves -1, which clears the
    // list's selection and makes GetColour fall back to mInitial.
    if (mCurrent < 0 && !mColours.empty())
        mCurrent = 0;
    mNames.SetCurSel(mCurrent);
    ShowRgb();
    Invalidate();
}

void CPaintColorsDlg::ShowRgb()
{
    const COLORREF colour = GetColour();
    CString text;
    text.Format("R: %d   G: %d   B: %d", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    SetDlgItemText(kRgbText, text);
}

void CPaintColorsDlg::MakeCurrent(int i)
{
    // Ignores an index outside the palette, such as the -1 that a list without a selection gives.
    if (i < 0 || i >= static_cast<int>(mColours.size()))
        return;
    mCurrent = i;
    // Setting the selection from code sends no CBN_SELCHANGE, so this does not come back through
    // OnCommand.
    mNames.SetCurSel(i);
    ShowRgb();
    Invalidate(FALSE);
}

BOOL CPaintColorsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == kTypeBox) {
        CString name;
        mTypes.GetLBText(mTypes.GetCurSel(), name);
        OpenPalette(name);
        return TRUE;
    }
    if (HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == kColourBox) {
        MakeCurrent(static_cast<int>(mNames.GetItemData(mNames.GetCurSel())));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

int CPaintColorsDlg::SwatchAt(CPoint point) const
{
    // Colours beyond the grid have no swatch and can be chosen from the name list alone. Points in
    // the gaps between swatches give -1.
    const int placed = std::min(static_cast<int>(mColours.size()), kSwatchRows * kSwatchColumns);
    for (int i = 0; i < placed; ++i) {
        if (SwatchRect(i).PtInRect(point))
            return i;
    }
    return -1;
}

void CPaintColorsDlg::OnLButtonDown(UINT flags, CPoint point)
{
    const int hit = SwatchAt(point);
    if (hit < 0) {
        CDialog::OnLButtonDown(flags, point);
        return;
    }
    MakeCurrent(hit);
}

void CPaintColorsDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    const int hit = SwatchAt(point);
    if (hit >= 0)
        MakeCurrent(hit);
    // A double click on a swatch takes that colour and closes the dialog; one on the sample
    // accepts the current colour.
    if (hit >= 0 || mSample.PtInRect(point)) {
        OnOK();
        return;
    }
    CDialog::OnLButtonDblClk(flags, point);
}

void CPaintColorsDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!mLaidOut)
        return;
    dc.FillSolidRect(&mSample, GetColour());
    const int placed = std::min(static_cast<int>(mColours.size()), kSwatchRows * kSwatchColumns);
    for (int i = 0; i < placed; ++i) {
        const CRect swatch = SwatchRect(i);
        // The black rectangle is one pixel larger on each side and drawn first, so the colour on
        // top leaves it showing as a border.
        dc.FillSolidRect(swatch.left - 1, swatch.top - 1, swatch.Width() + 2, swatch.Height() + 2, RGB(0, 0, 0));
        dc.FillSolidRect(&swatch, mColours[static_cast<size_t>(i)].colour);
        if (i != mCurrent)
            continue;
        // The focus frame starts one pixel outside the border: for a swatch at left 100 the border
        // is at 99 and the frame at 98.
        const CRect frame(swatch.left - 2, swatch.top - 2, swatch.right + 1, swatch.bottom + 1);
        dc.DrawFocusRect(&frame);
    }
}
