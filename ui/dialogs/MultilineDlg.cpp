/*
 * Lets the user choose a line pattern, a number of parallel lines and a width, and previews them
 * on a painted sample. mPattern, mLines and mWidth hold the state: the constructor takes them from
 * an object, the handlers refresh them from the controls, and OnPaint draws from them alone. Two
 * flags guard the width: mShowingWidth hides the dialog's own writes to the edit, and mWidthTyped
 * records that its text is newer than mWidth.
 */
#include "ui/dialogs/MultilineDlg.h"

#include "document/CDocInfo.h"
#include "objects/WZObject.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int kMlFirstPattern = 2712;
constexpr int kMlLastPattern = 2720;
constexpr int kMlSingle = 2722;
constexpr int kMlDouble = 2724;
constexpr int kMlTriple = 2728;
constexpr int kMlWidthEdit = 2725;
// Indexed by mLines, so the order must stay single, double, triple.
constexpr int kMlLineRadios[] = {kMlSingle, kMlDouble, kMlTriple};
// Indexed by pattern, like kMlPatternPens below; the two arrays must keep the same order and
// length.
constexpr int kMlPatternStyles[] = {0, 5, 6, 7, 8};
constexpr int kMlPatternPens[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
constexpr double kMlDefaultMultiWidth = 0.00833333;
// In client pixels. The sample line at y 55 runs through the middle of this area.
const CRect kMlSampleArea(130, 30, 260, 80);

int MlPatternRadio(int pattern)
{
    // Pattern radios use every second id: pattern 0 is 2712, pattern 3 is 2718 and pattern 4 is
    // 2720.
    return kMlFirstPattern + 2 * pattern;
}

} // namespace

BEGIN_MESSAGE_MAP(CMultilineDlg, CDialog)
    ON_WM_PAINT()
    ON_CONTROL_RANGE(BN_CLICKED, kMlFirstPattern, kMlLastPattern, OnPatternChosen)
    ON_BN_CLICKED(kMlSingle, OnLinesChosen)
    ON_BN_CLICKED(kMlDouble, OnLinesChosen)
    ON_BN_CLICKED(kMlTriple, OnLinesChosen)
    ON_EN_CHANGE(kMlWidthEdit, OnWidthChanged)
    ON_EN_KILLFOCUS(kMlWidthEdit, OnWidthDone)
END_MESSAGE_MAP()

CMultilineDlg::CMultilineDlg(CDocInfo* doc, CWnd* parent) : CDialog(qvx::ui::kMultilineTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
    const WZObject* source = nullptr;
    // The head of the selection is read only when the selection is not empty; otherwise the
    // drawing template supplies the starting values.
    if (mDoc != nullptr)
        source = mDoc->mSelection.IsEmpty() ? mDoc->DrawToolTemplate() : static_cast<const WZObject*>(mDoc->mSelection.GetHead());
    if (source == nullptr)
        return;
    // mLines indexes kMlLineRadios, so a mode outside 0 to 2 must not get through.
    mLines = std::clamp<int>(source->mTrackDrawMode, 0, 2);
    // A style that no pattern has gives -1, which becomes 0, solid.
    mPattern = std::max(PatternOfStyle(source->GetStyleIndex()), 0);
    mWidth = source->GetWidth();
}

int CMultilineDlg::StyleOfPattern(int pattern)
{
    // Out-of-range patterns take the nearest end: -1 gives style 0 and 9 gives style 8.
    return kMlPatternStyles[std::clamp(pattern, 0, static_cast<int>(std::size(kMlPatternStyles)) - 1)];
}

int CMultilineDlg::PatternOfStyle(int style)
{
    const auto* found = std::find(std::begin(kMlPatternStyles), std::end(kMlPatternStyles), style);
    return found == std::end(kMlPatternStyles) ? -1 : static_cast<int>(found - std::begin(kMlPatternStyles));
}

int CMultilineDlg::SamplePenWidth(double metres)
{
    // Zero, negative and non-finite widths still get a pen one pixel wide.
    if (!std::isfinite(metres) || metres <= 0.0)
        return 1;
    // The fraction is dropped: 0.00833333 m times 500 is 4.17, so 4 pixels. Widths from 0.4 m up
    // reach the limit of 200.
    return std::clamp(static_cast<int>(metres * 500.0), 1, 200);
}

BOOL CMultilineDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // ShowWidth needs the document to format the width, so without one the dialog ends here,
    // before the controls are filled.
    if (mDoc == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CheckRadioButton(kMlFirstPattern, kMlLastPattern, MlPatternRadio(mPattern));
    CheckRadioButton(kMlSingle, kMlTriple, kMlLineRadios[mLines]);
    ShowWidth();
    return TRUE;
}

void CMultilineDlg::ShowWidth()
{
    // SetDlgItemText notifies a change before it returns. The flag keeps OnWidthChanged from
    // reading the formatted, possibly rounded text back into mWidth.
    mShowingWidth = true;
    SetDlgItemText(kMlWidthEdit, mDoc->FormatLength(mWidth));
    mShowingWidth = false;
}

// Only typed text is read back: a shown width keeps its exact value.
void CMultilineDlg::ReadWidth()
{
    CString text;
    GetDlgItemText(kMlWidthEdit, text);
    double width = 0.0;
    // Text that is no length, and a negative length, both count as zero.
    mWidth = mDoc->ParseLength(text, width) && std::isfinite(width) ? std::max(width, 0.0) : 0.0;
}

void CMultilineDlg::ReadControls()
{
    // The buttons themselves are asked, not the id of the one clicked, so the handlers and OnOK
    // can share this. If no button of a group is checked, the member keeps its value.
    for (int pattern = 0; pattern < static_cast<int>(std::size(kMlPatternStyles)); ++pattern) {
        if (IsDlgButtonChecked(MlPatternRadio(pattern)))
            mPattern = pattern;
    }
    for (int lines = 0; lines < static_cast<int>(std::size(kMlLineRadios)); ++lines) {
        if (IsDlgButtonChecked(kMlLineRadios[lines]))
            mLines = lines;
    }
}

void CMultilineDlg::RepaintSample()
{
    InvalidateRect(&kMlSampleArea, TRUE);
}

void CMultilineDlg::OnPatternChosen(UINT)
{
    ReadControls();
    RepaintSample();
}

// Parallel lines need a width apart: a zero width takes the last multi-line width used.
void CMultilineDlg::OnLinesChosen()
{
    ReadControls();
    if (mLines > 0 && mWidth == 0.0) {
        CWinApp* app = AfxGetApp();
        const CString stored = app != nullptr ? app->GetProfileString("Settings", "MultiLineWidth", "0.00833333") : CString("0.00833333");
        // atof gives 0 for text that is no number. That, like a stored zero, leads to the built-in
        // default.
        const double width = std::atof(stored);
        mWidth = std::isfinite(width) && width > 0.0 ? width : kMlDefaultMultiWidth;
        ShowWidth();
    }
    RepaintSample();
}

void CMultilineDlg::OnWidthChanged()
{
    if (mDoc == nullptr || mShowingWidth)
        return;
    // The width is read on each keystroke so that the sample follows the typing; the text is left
    // alone until the edit loses the focus.
    mWidthTyped = true;
    ReadWidth();
    RepaintSample();
}

void CMultilineDlg::OnWidthDone()
{
    if (!mWidthTyped)
        return;
    // Reads first, then shows the value in the document's format. Clearing the flag afterwards
    // keeps OnOK from parsing that formatted text in place of the exact width.
    ReadWidth();
    ShowWidth();
    mWidthTyped = false;
}

// The sample line from (140, 55) to (250, 55), kept inside its area: a single line as wide as the
// width at 500 pixels a metre, or two or three thin lines that far apart.
void CMultilineDlg::OnPaint()
{
    CPaintDC dc(this);
    const int span = SamplePenWidth(mWidth);
    const int style = kMlPatternPens[std::clamp(mPattern, 0, 4)];
    // GDI draws dashed and dotted styles only with a pen one pixel wide, so the full width goes to
    // a solid single line alone.
    CPen line(style, mLines == 0 && style == PS_SOLID ? span : 1, RGB(0, 0, 0));
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&kMlSampleArea);
    CPen* old = dc.SelectObject(&line);
    // At the default width the span is 4 and half is 2, so a double line lies at y 53 and 57, and
    // a triple one adds y 55.
    const int half = span / 2;
    for (int offset : {-half, 0, half}) {
        const bool drawn = mLines == 0 ? offset == 0 : (offset != 0 || mLines == 2);
        if (!drawn)
            continue;
        dc.MoveTo(140, 55 + offset);
        dc.LineTo(250, 55 + offset);
    }
    // The pen must leave the device context before its destructor deletes it, which happens ahead
    // of the context's own.
    dc.SelectObject(old);
    dc.RestoreDC(saved);
}

void CMultilineDlg::OnOK()
{
    if (mDoc == nullptr) {
        EndDialog(IDCANCEL);
        return;
    }
    ReadControls();
    // Covers OK pressed while the width edit still has the focus, when its text may not have gone
    // through OnWidthDone.
    if (mWidthTyped)
        ReadWidth();
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt("Settings", "MultiLineLines", mLines);
        app->WriteProfileInt("Settings", "MultiLineStyle", mPattern);
        char text[64];
        // Six decimals are kept, so 0.00833333 is stored as 0.008333; OnLinesChosen reads this
        // text back.
        std::snprintf(text, sizeof text, "%lf", mWidth);
        app->WriteProfileString("Settings", "MultiLineWidth", text);
    }
    EndDialog(IDOK);
}
