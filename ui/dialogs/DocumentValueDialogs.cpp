/*
 * Small dialogs that show stored values as text and write them back on OK. Each constructor loads
 * the shared dialog resources, OnInitDialog formats the current values into string members, and
 * DoDataExchange moves those between members and edits. Lengths are read through ReadLength, and
 * nothing is stored until the entries being read have passed. The spacing goes to the application
 * preferences rather than to the document, and the track standard names are stored as typed.
 */
#include "ui/dialogs/DocumentValueDialogs.h"

#include "document/CDocInfo.h"
#include "platform/core/MessageBox.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <cmath>

namespace {

constexpr int kConnectEdit = 3758;
constexpr int kVerticalEasementEdit = 3759;
constexpr int kMaxVindralEdit = 3760;
constexpr int kExtendCheck = 3784;
// In the order x, y, z, the same as mText and mChanged, although the control ids run downwards:
// 3754 is x and 3752 is z.
constexpr int kOriginEdits[3] = {3754, 3753, 3752};
// Index i means the same size here, in kNotchDims, in mText and in mChanged; edit 2776, for
// example, is the height and belongs to profile dimension 5.
constexpr int kNotchEdits[3] = {2773, 2776, 2771};
// The notch's width, height and setback among the document's profile dimensions.
constexpr int kNotchDims[3] = {4, 5, 6};
constexpr int kSpacingEdit = 3045;
constexpr int kTiltCheck = 3043;
constexpr double kSmallestRadius = 0.00001;
constexpr double kSmallestSpacing = 0.0001;

// A length the document reads into a finite number.
bool ReadLength(const CDocInfo& doc, const CString& text, double& metres)
{
    // The result goes through a local, so a failed read leaves the caller's variable as it was.
    double value = 0.0;
    if (!doc.ParseLength(text, value) || !std::isfinite(value))
        return false;
    metres = value;
    return true;
}

void FocusControl(CDialog& dialog, int id)
{
    // WM_NEXTDLGCTL, unlike a bare SetFocus, lets the dialog manager select the edit's text and
    // keep the default button right as well.
    if (CWnd* edit = dialog.GetDlgItem(id))
        dialog.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit->GetSafeHwnd()), TRUE);
}

// Reads the edits the user changed, all before any is stored; at the first the document cannot read
// it focuses that edit, says so and returns false.
bool ReadChangedLengths(CDialog& dialog, const CDocInfo& doc, const int (&ids)[3], const CString (&texts)[3],
                        const int (&changed)[3], double (&values)[3])
{
    for (int i = 0; i < 3; ++i) {
        // Untouched entries are skipped and keep the caller's 0.0, so the caller must test the
        // changed flags again before it stores anything.
        if (changed[i] && !ReadLength(doc, texts[i], values[i])) {
            FocusControl(dialog, ids[i]);
            AfxMessageBox("Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

} // namespace

CFixedRadiusDlg::CFixedRadiusDlg(CDocInfo* doc, CWnd* parent)
    : CDialog(qvx::ui::kFixedRadiusTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

void CFixedRadiusDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kConnectEdit, mConnectRadius);
    DDX_Text(pDX, kVerticalEasementEdit, mVerticalEasementRadius);
    DDX_Text(pDX, kMaxVindralEdit, mMaxVindralRadius);
    DDX_Check(pDX, kExtendCheck, mExtendVindral);
}

BOOL CFixedRadiusDlg::OnInitDialog()
{
    // The members are filled before the base call, because CDialog::OnInitDialog itself runs
    // DoDataExchange and so puts them into the edits. The other dialogs here fill theirs
    // afterwards and therefore need their own UpdateData(FALSE).
    if (mDoc != nullptr) {
        mConnectRadius = mDoc->FormatLength(mDoc->mMinimumRadius);
        mVerticalEasementRadius = mDoc->FormatLength(mDoc->mVerticalEasementRadius);
        mMaxVindralRadius = mDoc->FormatLength(mDoc->mMaxVindralRadius);
        mExtendVindral = mDoc->mExtendVindral ? 1 : 0;
    }
    CDialog::OnInitDialog();
    return TRUE;
}

// All three radii are checked before any is stored: a refused one leaves the document as it was.
void CFixedRadiusDlg::OnOK()
{
    if (!UpdateData(TRUE) || mDoc == nullptr)
        return;
    // Ties each text to its edit, so that a refusal can focus the right one. The stores below rely
    // on the row order: connect, vertical easement, vindral.
    struct Entry {
        int edit;
        const CString* text;
        double value;
    };
    Entry entries[] = {{kConnectEdit, &mConnectRadius, 0.0},
                       {kVerticalEasementEdit, &mVerticalEasementRadius, 0.0},
                       {kMaxVindralEdit, &mMaxVindralRadius, 0.0}};
    for (Entry& e : entries) {
        // The lower bound of 0.00001 refuses 0 and -2 alike, and unreadable text ends in the same
        // message.
        if (!ReadLength(*mDoc, *e.text, e.value) || e.value < kSmallestRadius) {
            FocusControl(*this, e.edit);
            AfxMessageBox("The radius must be greater than zero", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    mDoc->mMinimumRadius = entries[0].value;
    mDoc->mVerticalEasementRadius = entries[1].value;
    mDoc->mMaxVindralRadius = entries[2].value;
    mDoc->mExtendVindral = mExtendVindral != 0;
    mDoc->MarkModified();
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CGridOriginDlg, CDialog)
    ON_EN_CHANGE(3754, OnXChanged)
    ON_EN_CHANGE(3753, OnYChanged)
    ON_EN_CHANGE(3752, OnZChanged)
END_MESSAGE_MAP()

CGridOriginDlg::CGridOriginDlg(CDocInfo* doc, CWnd* parent) : CDialog(qvx::ui::kGridOriginTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

void CGridOriginDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 3; ++i)
        DDX_Text(pDX, kOriginEdits[i], mText[i]);
}

BOOL CGridOriginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mDoc != nullptr) {
        const WZVector3& offset = mDoc->mDisplayOffset;
        // An offset x of -5 is shown as an origin of 5, which OnOK negates back to -5.
        const double shown[3] = {-offset.x, -offset.y, -offset.z};
        for (int i = 0; i < 3; ++i)
            mText[i] = mDoc->FormatLength(shown[i]);
    }
    UpdateData(FALSE);
    // Filling the edits sends EN_CHANGE, and the handlers raise these flags. They must be cleared
    // after UpdateData, or every coordinate would count as typed and be parsed back from its
    // formatted text.
    for (int& changed : mChanged)
        changed = 0;
    FocusControl(*this, kOriginEdits[0]);
    return FALSE;
}

// The origin is stored as the offset added to shown coordinates, hence negated; a value the document
// cannot read keeps the dialog open and changes nothing.
void CGridOriginDlg::OnOK()
{
    if (!UpdateData(TRUE) || mDoc == nullptr)
        return;
    double values[3] = {0.0, 0.0, 0.0};
    if (!ReadChangedLengths(*this, *mDoc, kOriginEdits, mText, mChanged, values))
        return;
    // The pointers let the loop reach x, y and z by index. If just Y was typed, the offset's x and
    // z are not written at all.
    double* components[3] = {&mDoc->mDisplayOffset.x, &mDoc->mDisplayOffset.y, &mDoc->mDisplayOffset.z};
    for (int i = 0; i < 3; ++i)
        if (mChanged[i])
            *components[i] = -values[i];
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CPortalNotchDlg, CDialog)
    ON_EN_CHANGE(2773, OnWidthChanged)
    ON_EN_CHANGE(2776, OnHeightChanged)
    ON_EN_CHANGE(2771, OnSetbackChanged)
END_MESSAGE_MAP()

CPortalNotchDlg::CPortalNotchDlg(CDocInfo* doc, CWnd* parent) : CDialog(qvx::ui::kPortalNotchTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

void CPortalNotchDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 3; ++i)
        DDX_Text(pDX, kNotchEdits[i], mText[i]);
}

BOOL CPortalNotchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mDoc != nullptr)
        for (int i = 0; i < 3; ++i)
            mText[i] = mDoc->FormatLength(mDoc->mProfileDims[kNotchDims[i]]);
    UpdateData(FALSE);
    // Clearing after UpdateData drops the flags raised by the dialog's own filling, so that only
    // later typing counts.
    for (int& changed : mChanged)
        changed = 0;
    FocusControl(*this, kNotchEdits[0]);
    return FALSE;
}

// Only the sizes the user touched are read, so the others keep their stored precision.
void CPortalNotchDlg::OnOK()
{
    if (!UpdateData(TRUE) || mDoc == nullptr)
        return;
    double values[3] = {0.0, 0.0, 0.0};
    if (!ReadChangedLengths(*this, *mDoc, kNotchEdits, mText, mChanged, values))
        return;
    for (int i = 0; i < 3; ++i)
        if (mChanged[i])
            mDoc->mProfileDims[kNotchDims[i]] = values[i];
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CGetCrossSectionDataDlg, CDialog)
    ON_EN_CHANGE(3045, OnSpacingChanged)
END_MESSAGE_MAP()

CGetCrossSectionDataDlg::CGetCrossSectionDataDlg(CDocInfo* doc, CWnd* parent)
    : CDialog(qvx::ui::kCrossSectionTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

void CGetCrossSectionDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kSpacingEdit, mSpacing);
    DDX_Check(pDX, kTiltCheck, mTilt);
}

BOOL CGetCrossSectionDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (mDoc != nullptr && prefs != nullptr)
        mSpacing = mDoc->FormatLength(prefs->mConformSpacing);
    // Set after the base call and before UpdateData, so the box starts checked at each opening,
    // whatever the caller left in mTilt.
    mTilt = 1;
    UpdateData(FALSE);
    // Cleared last, since filling the spacing edit has just raised it.
    mSpacingChanged = 0;
    return TRUE;
}

void CGetCrossSectionDataDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CWZPreferences* prefs = CWZPreferences::Instance();
    // An untouched spacing is not parsed, so the preference keeps the digits that its formatted
    // text may have lost.
    if (mSpacingChanged && mDoc != nullptr && prefs != nullptr) {
        double spacing = 0.0;
        if (!ReadLength(*mDoc, mSpacing, spacing)) {
            FocusControl(*this, kSpacingEdit);
            AfxMessageBox("Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // A readable but too small spacing is raised without a message: 0 or -3 is passed on as
        // 0.0001.
        prefs->SetConformSpacing(std::max(spacing, kSmallestSpacing));
    }
    EndDialog(IDOK);
}

namespace {

// One edit per track standard, by index. The ids have gaps (2790 and 2792 are not among them), so
// they cannot be counted up from the first.
constexpr int kGageNameEdits[] = {2788, 2789, 2791, 2793};

} // namespace

CGageNamesDlg::CGageNamesDlg(CDocInfo* doc, CWnd* parent) : CDialog(qvx::ui::kGageNamesTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

void CGageNamesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 4; ++i)
        DDX_Text(pDX, kGageNameEdits[i], mNames[i]);
}

BOOL CGageNamesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The loops and the mNames array use a literal 4; this stops the build if the document's
    // number of standards changes without them.
    static_assert(CDocInfo::kTrackStandards == 4, "one edit per track standard");
    for (int i = 0; mDoc != nullptr && i < 4; ++i)
        mNames[i] = mDoc->mTrackStandardNames[i];
    UpdateData(FALSE);
    FocusControl(*this, kGageNameEdits[0]);
    return FALSE;
}

void CGageNamesDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The names are not checked, so empty or equal ones are stored too, and OK marks the document
    // modified even when no name differs.
    if (mDoc != nullptr) {
        for (int i = 0; i < 4; ++i)
            mDoc->mTrackStandardNames[i] = mNames[i];
        mDoc->MarkModified();
    }
    EndDialog(IDOK);
}
