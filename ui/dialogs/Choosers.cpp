/*
 * Small modal dialogs that each put one question and pass the answer on in their own way: to the
 * caller's variable or list, to the preferences, or to the document. List controls are attached by
 * the data exchange inside CDialog::OnInitDialog, so they are filled after that call, while texts
 * shown through the exchange must be ready before it. The OnOK handlers close with EndDialog
 * themselves, so one that needs the fields read calls UpdateData first.
 */
#include "ui/dialogs/Choosers.h"

#include "document/CDocInfo.h"
#include "objects/ProgramServices.h"
#include "platform/core/MessageBox.h"
#include "preferences/CWZPreferences.h"
#include "track/turnout/WZTurnout.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <cmath>
#include <cstdlib>

namespace qvx::ui {

namespace {

// The factor is how many drawing units one paper unit stands for, so a foot to the inch is 12.
// "Custom" must stay last in both tables, since CommonScaleIndex falls back to the last item
// without looking at it.
constexpr CommonScale kImperialScales[] = {
    {"1 inch = 1 inch", 1},   {"1 inch = 2 inches", 2}, {"1 inch = 4 inches", 4}, {"1 inch = 6 inches", 6},
    {"1 inch = 1 foot", 12},  {"1 inch = 2 feet", 24},  {"1 inch = 3 feet", 36},  {"1 inch = 4 feet", 48},
    {"1 inch = 8 feet", 96},  {"1 inch = 10 feet", 120}, {"1 inch = 16 feet", 192}, {"Custom", 0},
};
constexpr CommonScale kMetricScales[] = {
    {"1 : 1", 1},   {"1 : 2", 2},   {"1 : 5", 5},     {"1 : 10", 10},
    {"1 : 20", 20}, {"1 : 50", 50}, {"1 : 100", 100}, {"Custom", 0},
};

} // namespace

// The spans point at constant tables with static lifetime, so a dialog may keep one as a member.
std::span<const CommonScale> CommonScales(bool metric)
{
    if (metric)
        return kMetricScales;
    return kImperialScales;
}

int CommonScaleIndex(std::span<const CommonScale> scales, double scale)
{
    // Stops before the last item. In the imperial table 48 gives 7 and 50 gives 11, its "Custom";
    // an empty span would give -1.
    for (std::size_t i = 0; i + 1 < scales.size(); ++i)
        if (scales[i].factor == scale)
            return static_cast<int>(i);
    return static_cast<int>(scales.size()) - 1;
}

} // namespace qvx::ui

namespace {

constexpr int kScaleList = 2606;
constexpr int kAlwaysAllowCheck = 3138;
constexpr int kSavedOriginalText = 3120;
constexpr int kDoNotSaveOriginals = 3121;
constexpr int kTargetEdit = 3758;
constexpr int kTurnoutName = 3741;
constexpr int kTurnoutList = 3740;
constexpr double kYardsPerMetre = 1.0936132983377078;
constexpr double kMetresPerYard = 0.9144;
// Unit modes below this one are imperial.
constexpr int kFirstMetricUnitMode = 6;

// An object that is no turnout, or a null, gives an empty text; OnInitDialog still adds a row for
// it.
CString ListTextOf(const CObject* candidate)
{
    const auto* turnout = dynamic_cast<const WZTurnout*>(candidate);
    if (turnout == nullptr)
        return {};
    const WZTurnoutData& data = turnout->GetData();
    return data.name + " - " + (turnout->IsLeftRoute() ? data.partLeft : data.partRight);
}

} // namespace

BEGIN_MESSAGE_MAP(CCommonScaleDlg, CDialog)
    ON_NOTIFY(NM_DBLCLK, kScaleList, OnDoubleClick)
END_MESSAGE_MAP()

CCommonScaleDlg::CCommonScaleDlg(double* scale, bool metric, CWnd* parent)
    : CDialog(qvx::ui::kCommonScaleTemplate, parent), mScale(scale), mScales(qvx::ui::CommonScales(metric))
{
    qvx::ui::LoadValueDialogResources();
}

void CCommonScaleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kScaleList, mList);
}

BOOL CCommonScaleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (std::size_t i = 0; i < mScales.size(); ++i)
        mList.InsertItem(static_cast<int>(i), mScales[i].text);
    // Without a scale to read, 0.0 matches no real factor and "Custom" is selected.
    const int chosen = qvx::ui::CommonScaleIndex(mScales, mScale != nullptr ? *mScale : 0.0);
    mList.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    GotoDlgCtrl(&mList);
    // FALSE keeps the dialog manager from moving the focus away from the list.
    return FALSE;
}

void CCommonScaleDlg::OnDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    OnOK();
}

void CCommonScaleDlg::OnOK()
{
    const int chosen = mList.GetNextItem(-1, LVNI_SELECTED);
    // "Custom" has factor 0 and fails this test, as does an empty selection; the caller's scale
    // then stays untouched although the dialog still answers IDOK.
    if (chosen >= 0 && chosen < static_cast<int>(mScales.size()) && mScales[chosen].factor > 0.0 && mScale != nullptr)
        *mScale = mScales[chosen].factor;
    EndDialog(IDOK);
}

CMultiLayerGroupDlg::CMultiLayerGroupDlg(CWnd* parent) : CDialog(qvx::ui::kMultiLayerGroupTemplate, parent)
{
    qvx::ui::LoadValueDialogResources();
}

void CMultiLayerGroupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kAlwaysAllowCheck, mAlwaysAllow);
}

void CMultiLayerGroupDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Written on OK only, so cancelling leaves the preference as it was. The box opens showing
    // whatever mAlwaysAllow holds, which a caller can set beforehand.
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetMultiLayerGroups(mAlwaysAllow);
    EndDialog(IDOK);
}

CSavedOriginalDlg::CSavedOriginalDlg(CDocInfo* doc, CWnd* parent)
    : CDialog(qvx::ui::kSavedOriginalTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

BOOL CSavedOriginalDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kSavedOriginalText, kSavedOriginalQuestion);
    CheckDlgButton(kDoNotSaveOriginals, mDoc != nullptr && mDoc->SavedMeshesNotWritten() ? BST_CHECKED : BST_UNCHECKED);
    // With the focus on No, pressing Enter at once answers No.
    GotoDlgCtrl(GetDlgItem(IDNO));
    return FALSE;
}

BOOL CSavedOriginalDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == kDoNotSaveOriginals && HIWORD(wParam) == BN_CLICKED) {
        if (mDoc != nullptr)
            mDoc->SetSwitch(2, 1, IsDlgButtonChecked(kDoNotSaveOriginals) == BST_CHECKED);
        return TRUE;
    }
    // Cancel, which Escape also sends, is answered as IDNO, so a caller need only compare with
    // IDYES.
    if (id == IDYES || id == IDNO || id == IDCANCEL) {
        EndDialog(id == IDYES ? IDYES : IDNO);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

CTargetGroupDlg::CTargetGroupDlg(CDocInfo* doc, CWnd* parent)
    : CDialog(qvx::ui::kTargetGroupTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

bool CTargetGroupDlg::InYards() const
{
    // A missing document counts as imperial. OnOK relies on this: it uses mDoc unchecked once
    // InYards is false.
    return mDoc == nullptr || mDoc->mUnitMode < kFirstMetricUnitMode;
}

void CTargetGroupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTargetEdit, mDistance);
}

BOOL CTargetGroupDlg::OnInitDialog()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const double metres = prefs != nullptr ? prefs->mTargetDistance : 0.0;
    // The preference is kept in metres and converted for display only: 91.44 is shown as "100
    // yds". The text is made before CDialog::OnInitDialog, because that call copies mDistance into
    // the edit field.
    if (InYards())
        mDistance.Format("%lg yds", metres * kYardsPerMetre);
    else
        mDistance.Format("%lg m", metres);
    CDialog::OnInitDialog();
    return TRUE;
}

// A distance that is no finite number keeps the dialog open.
void CTargetGroupDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    double metres = 0.0;
    bool read = true;
    // atof stops at the first character that does not belong to the number, so the unit in "100
    // yds" does no harm and the result is 91.44 metres.
    if (InYards())
        metres = std::atof(mDistance.GetString()) * kMetresPerYard;
    else
        read = mDoc->ParseLength(mDistance, metres);
    // atof also accepts words such as "inf" and "nan", which this test keeps out of the
    // preferences.
    if (!read || !std::isfinite(metres)) {
        AfxMessageBox("Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetTargetDistance(metres);
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CChooseTurnoutDlg, CDialog)
    ON_LBN_DBLCLK(kTurnoutList, OnDoubleClick)
END_MESSAGE_MAP()

CChooseTurnoutDlg::CChooseTurnoutDlg(CWnd* parent) : CDialog(qvx::ui::kChooseTurnoutTemplate, parent)
{
    qvx::ui::LoadValueDialogResources();
}

void CChooseTurnoutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTurnoutName, mTurnoutName);
    DDX_Control(pDX, kTurnoutList, mList);
}

BOOL CChooseTurnoutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Rows come from one of two sources, names or objects. A caller that sets mCandidates should
    // leave mCandidateNames empty, since rows made from names carry no object for OnOK to fetch.
    for (const CString& name : mCandidateNames)
        mList.AddString(name);
    if (mCandidates == nullptr)
        return TRUE;
    for (POSITION pos = mCandidates->GetHeadPosition(); pos != nullptr;) {
        CObject* candidate = mCandidates->GetNext(pos);
        const int row = mList.AddString(ListTextOf(candidate));
        // The row carries its object, so OnOK finds the right one whatever the order of the list.
        // The list box does not own it.
        mList.SetItemDataPtr(row, candidate);
    }
    return TRUE;
}

int CChooseTurnoutDlg::ChoosePairedTurnout(const CString& turnout, const std::vector<CString>& candidates)
{
    mTurnoutName = turnout;
    // Null selects the name mode, in which OnOK records a row number. That number is an index into
    // the candidates only while the list box keeps the order of insertion.
    mCandidates = nullptr;
    mCandidateNames = candidates;
    mChosenName = -1;
    // Cancel and OK without a selected row both give -1.
    return DoModal() == IDOK ? mChosenName : -1;
}

void CChooseTurnoutDlg::OnDoubleClick()
{
    OnOK();
}

void CChooseTurnoutDlg::OnOK()
{
    // Until the data exchange has attached the list there is no window to ask, and that counts as
    // no selection.
    const int row = mList.m_hWnd != nullptr ? mList.GetCurSel() : LB_ERR;
    mChosenName = mCandidates == nullptr && row != LB_ERR ? row : -1;
    if (row != LB_ERR && mCandidates != nullptr) {
        auto* chosen = static_cast<CObject*>(mList.GetItemDataPtr(row));
        // RemoveAll drops the pointers without deleting the objects, so the chosen one can go back
        // in. Without a selection this is skipped, and the caller gets IDOK with its full list.
        mCandidates->RemoveAll();
        mCandidates->AddTail(chosen);
    }
    EndDialog(IDOK);
}
