/*
 * Edits a document's spiral settings directly through the controls, without data exchange.
 * OnInitDialog fills the sliders, radio buttons and length field from the document, and OnOK reads
 * them back once the length has passed its check. The slider arrays share their index with the
 * document's presets, and a mode button's index is the stored mode. mReady and mFixedLengthEdited
 * separate the user's typing from the dialog's own filling of the field.
 */
#include "ui/dialogs/SpiralLengthDlg.h"

#include "document/CDocInfo.h"
#include "platform/mfc/Controls.h"
#include "platform/user/CommonControls.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

// Sliders and the labels beside them, short, medium and long, as the document's presets are ordered.
constexpr int kSliders[3] = {2696, 2697, 2698};
constexpr int kPositions[3] = {2699, 2701, 2703};
// Short, medium, long, fixed.
constexpr int kModeRadios[4] = {3722, 3723, 3724, 3725};
enum : int { kFactorShort = 3726, kFactorPi = 3727, kFixedLength = 3462 };

// Registers the template once. The control order matters: WS_GROUP starts one radio group at the
// first mode button and another at "1.5", and the WS_GROUP on the edit field ends the second, so
// the two sets switch independently.
void RegisterSpiralLengthTemplate()
{
    static const bool registered = [] {
        uikit::DialogTemplateBuilder dialog(CSpiralLengthDlg::kTemplate, "Custom spiral lengths", 230, 148);
        dialog.Font(8, "MS Sans Serif");
        static const char* const kNames[3] = {"Short spirals", "Medium spirals", "Long spirals"};
        for (int i = 0; i < 3; ++i) {
            const int y = 10 + 18 * i;
            dialog.LText(kNames[i], -1, {7, y + 2, 60, 8})
                .Control("", kSliders[i], TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                         {70, y, 120, 14})
                .LText("", kPositions[i], {195, y + 2, 25, 8});
        }
        // Group boxes follow the controls they frame, so that they lie below them.
        dialog.AutoRadioButton("&S", kModeRadios[0], {14, 76, 22, 10}, WS_GROUP | WS_TABSTOP)
            .AutoRadioButton("&M", kModeRadios[1], {38, 76, 22, 10})
            .AutoRadioButton("&L", kModeRadios[2], {62, 76, 22, 10})
            .AutoRadioButton("&F", kModeRadios[3], {86, 76, 22, 10})
            .GroupBox("Current setting", -1, {7, 64, 105, 28})
            .AutoRadioButton("1.5", kFactorShort, {125, 76, 35, 10}, WS_GROUP | WS_TABSTOP)
            .AutoRadioButton("PI", kFactorPi, {165, 76, 35, 10})
            .GroupBox("Length max at radius times:", -1, {118, 64, 105, 28})
            .LText("Fi&xed length", -1, {7, 102, 50, 8})
            .EditText(kFixedLength, {60, 100, 70, 12}, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP)
            .DefPushButton("OK", IDOK, {60, 126, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {120, 126, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

} // namespace

BEGIN_MESSAGE_MAP(CSpiralLengthDlg, CDialog)
    ON_WM_HSCROLL()
    ON_EN_CHANGE(kFixedLength, OnFixedLengthChanged)
END_MESSAGE_MAP()

CSpiralLengthDlg::CSpiralLengthDlg(CDocInfo* doc, CWnd* parent) : CDialog(kTemplate, parent), mDoc(doc)
{
    RegisterSpiralLengthTemplate();
}

BOOL CSpiralLengthDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mDoc == nullptr)
        return TRUE;
    for (int i = 0; i < 3; ++i) {
        SendDlgItemMessage(kSliders[i], TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
        // Set after the range, because the slider limits its position to the range it has. A
        // stored 0 shows as 1 and a stored 250 as 100.
        SendDlgItemMessage(kSliders[i], TBM_SETPOS, TRUE, std::clamp(mDoc->mSpiralLengths[i], 1, 100));
        ShowPosition(i);
    }
    // The mode indexes kModeRadios, so a stored value outside 0..3 is brought into range first.
    const int mode = std::clamp(static_cast<int>(mDoc->mSpiralLength), 0, 3);
    CheckRadioButton(kModeRadios[0], kModeRadios[3], kModeRadios[mode]);
    // The 3.0 lies between 1.5 and pi, so either factor selects its own button without an exact
    // comparison of doubles.
    CheckRadioButton(kFactorShort, kFactorPi, mDoc->mCurveAngleLimit > 3.0 ? kFactorPi : kFactorShort);
    SetDlgItemText(kFixedLength, mDoc->FormatLength(mDoc->mCurveLength));
    // Filling the length notified a change; only the user's own edit counts.
    mFixedLengthEdited = false;
    // From here on OnFixedLengthChanged takes a change notice as the user's edit.
    mReady = true;
    return TRUE;
}

void CSpiralLengthDlg::ShowPosition(int slider)
{
    CString text;
    text.Format("%d", static_cast<int>(SendDlgItemMessage(kSliders[slider], TBM_GETPOS)));
    SetDlgItemText(kPositions[slider], text);
}

void CSpiralLengthDlg::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    for (int i = 0; i < 3; ++i) {
        // The three sliders share this handler, and bar tells which one moved. ShowPosition asks
        // the slider itself, as the message carries a position only for thumb movements.
        if (bar != nullptr && bar->GetDlgCtrlID() == kSliders[i])
            ShowPosition(i);
    }
}

void CSpiralLengthDlg::OnFixedLengthChanged()
{
    if (mReady)
        mFixedLengthEdited = true;
}

void CSpiralLengthDlg::OnOK()
{
    if (mDoc != nullptr) {
        // A length that cannot be read keeps the dialog open before anything is stored.
        double fixedLength = mDoc->mCurveLength;
        // An untouched field is not parsed, as its formatted text may hold fewer digits than the
        // stored length.
        if (mFixedLengthEdited) {
            CString text;
            GetDlgItemText(kFixedLength, text);
            // Zero and negative lengths are refused along with unreadable ones.
            if (!mDoc->ParseLength(text, fixedLength) || !std::isfinite(fixedLength) || !(fixedLength > 0.0)) {
                AfxMessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION);
                GotoDlgCtrl(GetDlgItem(kFixedLength));
                return;
            }
        }
        mDoc->mCurveLength = fixedLength;
        for (int i = 0; i < 3; ++i)
            mDoc->mSpiralLengths[i] = static_cast<int>(SendDlgItemMessage(kSliders[i], TBM_GETPOS));
        // With none of the buttons checked, mSpiralLength keeps its old value.
        for (int mode = 0; mode < 4; ++mode) {
            if (IsDlgButtonChecked(kModeRadios[mode]) == BST_CHECKED)
                mDoc->mSpiralLength = static_cast<DWORD>(mode);
        }
        mDoc->mCurveAngleLimit = IsDlgButtonChecked(kFactorPi) == BST_CHECKED ? kPi : kShortFactor;
    }
    CDialog::OnOK();
}
