/*
 * Edits a layer's clearance and grade checks and the stop on a coupler gap. OnInitDialog loads the
 * layer into the members, the data exchange moves them to and from the controls, and OnOK writes
 * them back. Lengths and tolerance are parsed only if their edits were touched, so rounding in the
 * shown text does not alter stored values. OnOK also records whether a clearance or grade setting
 * changed, which ShowLayerProperties reports to its caller.
 */
#include "ui/layers/LayerQuestionablePage.h"

#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "ui/layers/LayerDialogResources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CLayerQuestionablePage, CPropertyPage)

namespace {

enum : int {
    kCheckHorizontal = 3146,
    kCheckVertical = 3148,
    kCheckMaxGrade = 3150,
    kStopTrains = 3151,
    kHorizontal = 3087,
    kVertical = 3088,
    kMaxGrade = 3090,
    kTolerance = 3091,
    kToleranceLabel = 3761,
};

} // namespace

BEGIN_MESSAGE_MAP(CLayerQuestionablePage, CPropertyPage)
    ON_BN_CLICKED(kStopTrains, OnStopTrains)
    ON_EN_CHANGE(kHorizontal, OnHorizontalEdited)
    ON_EN_CHANGE(kVertical, OnVerticalEdited)
    ON_EN_CHANGE(kTolerance, OnToleranceEdited)
END_MESSAGE_MAP()

CLayerQuestionablePage::CLayerQuestionablePage(WZLayer& layer)
    : CPropertyPage(qvx::ui::kLayerQuestionableTemplate), mLayer(layer), mDoc(layer.mDocument)
{
    qvx::ui::LoadLayerDialogResources();
}

BOOL CLayerQuestionablePage::OnInitDialog()
{
    mCheckHorizontal = mLayer.mCheckHorizontalClearance != 0;
    mCheckVertical = mLayer.mCheckVerticalClearance != 0;
    mCheckMaxGrade = mLayer.mCheckMaxGrade != 0;
    mStopTrains = mLayer.mStopTrainsOnCouplerGap != 0;
    if (mDoc != nullptr) {
        mHorizontal = mDoc->FormatLength(mLayer.mHorizontalClearance);
        mVertical = mDoc->FormatLength(mLayer.mVerticalClearance);
    }
    mMaxGrade = mLayer.mMaxGrade;
    // Stored as a fraction and shown in percent: 0.25 appears as 25, and OnOK multiplies by 0.01
    // again.
    mTolerance.Format("%lg", mLayer.mCouplerTolerance * 100.0);
    CPropertyPage::OnInitDialog();
    // Needs the check box as set by the base call above.
    EnableTolerance();
    // Set last, because filling the edits during the base call already sends EN_CHANGE for them.
    mReady = true;
    return TRUE;
}

void CLayerQuestionablePage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kCheckHorizontal, mCheckHorizontal);
    DDX_Check(pDX, kCheckVertical, mCheckVertical);
    DDX_Check(pDX, kCheckMaxGrade, mCheckMaxGrade);
    DDX_Check(pDX, kStopTrains, mStopTrains);
    DDX_Text(pDX, kHorizontal, mHorizontal);
    DDX_Text(pDX, kVertical, mVertical);
    DDX_Text(pDX, kMaxGrade, mMaxGrade);
    // Must directly follow the exchange of its own edit, since a failed check puts the focus on
    // the control exchanged last. Both limits are allowed values.
    DDV_MinMaxDouble(pDX, mMaxGrade, 0.0, 100.0);
    DDX_Text(pDX, kTolerance, mTolerance);
}

// The tolerance matters only while trains stop on a gap, so its edit and label follow the box's
// current state.
void CLayerQuestionablePage::EnableTolerance()
{
    const bool stop = IsDlgButtonChecked(kStopTrains) == BST_CHECKED;
    for (int id : {kToleranceLabel, kTolerance})
        GetDlgItem(id)->EnableWindow(stop);
}

void CLayerQuestionablePage::OnStopTrains()
{
    EnableTolerance();
}

void CLayerQuestionablePage::OnOK()
{
    double length = 0.0;
    // An edited text that can be read counts as a change even if it gives the old value; one that
    // cannot be read leaves the stored clearance as it was.
    if (mHorizontalEdited && mDoc != nullptr && mDoc->ParseLength(mHorizontal, length)) {
        mLayer.mHorizontalClearance = length;
        mClearanceChanged = true;
    }
    if (mVerticalEdited && mDoc != nullptr && mDoc->ParseLength(mVertical, length)) {
        mLayer.mVerticalClearance = length;
        mClearanceChanged = true;
    }
    if (mToleranceEdited) {
        char* end = nullptr;
        const double percent = std::strtod(mTolerance.GetString(), &end);
        // An unmoved end pointer means that the text starts with no number, and the stored
        // tolerance stays. Infinity and NaN are refused as well. Other values are limited to 0 to
        // 1, so 150 percent becomes 1.0.
        if (end != mTolerance.GetString() && std::isfinite(percent))
            mLayer.mCouplerTolerance = std::clamp(percent * 0.01, 0.0, 1.0);
    }
    // Has to come before the assignments below, after which old and new would be equal. The
    // tolerance and the stop switch do not count as clearance changes.
    if (mMaxGrade != mLayer.mMaxGrade || (mCheckHorizontal != 0) != (mLayer.mCheckHorizontalClearance != 0) ||
        (mCheckVertical != 0) != (mLayer.mCheckVerticalClearance != 0) ||
        (mCheckMaxGrade != 0) != (mLayer.mCheckMaxGrade != 0))
        mClearanceChanged = true;
    mLayer.mMaxGrade = mMaxGrade;
    mLayer.mCheckHorizontalClearance = mCheckHorizontal != 0;
    mLayer.mCheckVerticalClearance = mCheckVertical != 0;
    mLayer.mCheckMaxGrade = mCheckMaxGrade != 0;
    mLayer.mStopTrainsOnCouplerGap = mStopTrains != 0;
    if (mDoc != nullptr)
        mDoc->MarkModified();
    CPropertyPage::OnOK();
}
