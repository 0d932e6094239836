/*
 * Edits four stored track side distances through text fields, writing back only those that
 * changed. Opening formats each value of mProfileDims into its edit; typing or the ballast button
 * marks fields in mChanged; OK parses the marked ones into the document. The Side enum, kSideEdits
 * and mProfileDims are indexed alike, so their orders must stay in step.
 */
#include "ui/dialogs/TrackSidesDlg.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <algorithm>
#include <cmath>

namespace {

// Edit ids in the order of the stored values: left, right, left Z, right Z.
constexpr int kSideEdits[] = {2769, 2767, 2774, 2772};
constexpr double kBallastClearance = 0.0001;

} // namespace

BEGIN_MESSAGE_MAP(CTrackSidesDlg, CDialog)
    ON_EN_CHANGE(2767, OnRightChanged)
    ON_EN_CHANGE(2772, OnRightZChanged)
    ON_EN_CHANGE(2769, OnLeftChanged)
    ON_EN_CHANGE(2774, OnLeftZChanged)
    ON_BN_CLICKED(2875, OnUseBallast)
END_MESSAGE_MAP()

CTrackSidesDlg::CTrackSidesDlg(CDocInfo* doc, CWnd* parent) : CDialog(qvx::ui::kTrackSidesTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

void CTrackSidesDlg::NoteChange(Side side)
{
    // Setting an edit's text from code also raises its change notice; mFilling keeps such writes
    // from passing as the user's.
    if (!mFilling)
        mChanged[side] = 1;
}

void CTrackSidesDlg::Show(Side side, double metres)
{
    mFilling = true;
    SetDlgItemText(kSideEdits[side], mDoc->FormatLength(metres));
    mFilling = false;
}

BOOL CTrackSidesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mDoc == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    for (int side = 0; side < kSideCount; ++side) {
        Show(static_cast<Side>(side), mDoc->mProfileDims[side]);
        mChanged[side] = 0;
    }
    if (CWnd* right = GetDlgItem(kSideEdits[kRight]))
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(right->GetSafeHwnd()), TRUE);
    // FALSE tells the dialog manager that focus has already been placed; TRUE would move it to the
    // first control.
    return FALSE;
}

// Both contours run just outside the ballast and just below it; a second, lower ballast widens and
// deepens them.
void CTrackSidesDlg::OnUseBallast()
{
    if (mDoc == nullptr || mDoc->mSelection.IsEmpty())
        return;
    const auto* object = static_cast<const WZObject*>(mDoc->mSelection.GetHead());
    const WZLayer* layer = object->GetLayer();
    if (layer == nullptr)
        return;
    double width = layer->mBallastOuterWidth;
    double depth = layer->mBallastHeight + kBallastClearance;
    // With an upper ballast 3.0 wide and 0.3 high over a lower one 4.0 wide and 0.2 high, both
    // sides show 2.0 and both heights -0.5001.
    if (layer->mSecondBallast) {
        width = std::max(width, layer->mLowerBallastOuterWidth);
        depth += layer->mLowerBallastHeight;
    }
    Show(kLeft, width / 2.0);
    Show(kRight, width / 2.0);
    Show(kLeftZ, -depth);
    Show(kRightZ, -depth);
    // Show suppresses the change notices, so the fields are marked by hand here; otherwise OnOK
    // would skip them and the ballast values would be lost.
    for (int& changed : mChanged)
        changed = 1;
}

// Text no length can be read from counts as 0; untouched fields keep their exact values.
void CTrackSidesDlg::OnOK()
{
    if (mDoc == nullptr) {
        EndDialog(IDCANCEL);
        return;
    }
    for (int side = 0; side < kSideCount; ++side) {
        if (!mChanged[side])
            continue;
        CString text;
        GetDlgItemText(kSideEdits[side], text);
        double metres = 0.0;
        if (!mDoc->ParseLength(text, metres) || !std::isfinite(metres))
            metres = 0.0;
        mDoc->mProfileDims[side] = metres;
    }
    EndDialog(IDOK);
}
