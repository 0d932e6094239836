/*
 * Runs three parameter dialogs that show stored values as text and write them back only after OK
 * has accepted the input. The rotate dialog converts between radians and signed degrees, the snap
 * dialog updates the document's three grid distances and can save them as favorites, and the slice
 * dialog keeps distance and count consistent with the path's length while the user types. Filling
 * the edits from code can raise change notices, so the snap and slice dialogs each keep such
 * writes apart from real typing.
 */
#include "ui/dialogs/TransformDialogs.h"

#include "document/CDocInfo.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/TypedNumber.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

constexpr int kAngleEdit = 2529;
constexpr int kSnapEdits[3] = {2780, 2781, 2782};
constexpr int kFavoriteCheck = 2700;
constexpr int kSliceRadio = 3707;
constexpr int kStationRadio = 3708;
constexpr int kPathLength = 2672;
constexpr int kDistanceEdit = 3045;
constexpr int kCountEdit = 3047;
const char* const kFavoriteNames[3] = {"FavoriteSnapDistanceX", "FavoriteSnapDistanceY", "FavoriteSnapDistanceZ"};

// Kept outside the dialog object so that the next opening preselects the choice last confirmed
// with OK; Cancel leaves it as it was.
int gSliceMode = 0;

// The typed angle without decimal commas and trailing degree signs (UTF-8 or a single byte).
std::string PlainAngleText(std::string text)
{
    for (char& c : text)
        if (c == ',')
            c = '.';
    // The two-byte sign is tested first because its last byte is also 0xB0: removing that byte
    // alone would leave 0xC2 behind, which the number parser refuses. Repeated signs are all
    // stripped, so "12,5°°" ends as "12.5".
    for (;;) {
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\xC2\xB0") == 0)
            text.resize(text.size() - 2);
        else if (!text.empty() && static_cast<unsigned char>(text.back()) == 0xB0)
            text.pop_back();
        else
            return text;
    }
}

void FocusItem(CDialog& dialog, int id)
{
    // WM_NEXTDLGCTL moves the focus through the dialog manager, which also keeps the default
    // button's state right, as a bare SetFocus would not.
    if (CWnd* edit = dialog.GetDlgItem(id))
        dialog.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit->GetSafeHwnd()), TRUE);
}

// Leaves metres untouched on failure, so a caller's starting value survives;
// CSnapSettingsDlg::OnOK relies on this for its 0.
bool ReadFiniteLength(const CDocInfo& doc, const CString& text, double& metres)
{
    double value = 0.0;
    if (!doc.ParseLength(text, value) || !std::isfinite(value))
        return false;
    metres = value;
    return true;
}

} // namespace

CRotateObjectDlg::CRotateObjectDlg(CDocInfo* doc, double* angle, UINT captionId, CWnd* parent)
    : CDialog(qvx::ui::kRotateTemplate, parent), mDoc(doc), mAngle(angle), mCaptionId(captionId)
{
    qvx::ui::LoadValueDialogResources();
}

// Yields exactly 1 or -1, whatever the preference's size, so applying it once for display and once
// on OK cancels out. Without preferences the direction is 1.
double CRotateObjectDlg::RotationDirection() const
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mRotationDirection < 0.0 ? -1.0 : 1.0;
}

void CRotateObjectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kAngleEdit, mAngleText);
}

BOOL CRotateObjectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mCaptionId != 0) {
        CString caption;
        caption.LoadString(mCaptionId);
        SetWindowText(caption);
    }
    const double radians = mAngle != nullptr ? *mAngle : 0.0;
    // With direction -1, a stored pi/2 is shown as -90, and OnOK turns a typed -90 back into pi/2.
    const double degrees = radians * RotationDirection() * 180.0 / std::numbers::pi;
    if (mDoc != nullptr)
        mAngleText = mDoc->FormatAngle(degrees);
    else
        mAngleText.Format("%g", degrees);
    UpdateData(FALSE);
    FocusItem(*this, kAngleEdit);
    return FALSE;
}

void CRotateObjectDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    double degrees = 0.0;
    if (!qvx::ui::ParseTypedNumber(PlainAngleText(mAngleText.GetString()), degrees)) {
        AfxMessageBox("Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
        FocusItem(*this, kAngleEdit);
        return;
    }
    if (mAngle != nullptr)
        *mAngle = degrees * RotationDirection() * std::numbers::pi / 180.0;
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CSnapSettingsDlg, CDialog)
    ON_EN_CHANGE(2780, OnXChanged)
    ON_EN_CHANGE(2781, OnYChanged)
    ON_EN_CHANGE(2782, OnZChanged)
END_MESSAGE_MAP()

CSnapSettingsDlg::CSnapSettingsDlg(CDocInfo* doc, CWnd* parent) : CDialog(qvx::ui::kSnapTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

void CSnapSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Serves both directions: UpdateData(FALSE) fills the edits from mText, UpdateData(TRUE) reads
    // them back.
    for (int i = 0; i < 3; ++i)
        DDX_Text(pDX, kSnapEdits[i], mText[i]);
    DDX_Check(pDX, kFavoriteCheck, mFavorite);
}

BOOL CSnapSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mDoc != nullptr)
        for (int i = 0; i < 3; ++i)
            mText[i] = mDoc->FormatLength(mDoc->mSnapDistance[i]);
    UpdateData(FALSE);
    // Cleared only after the edits are filled, so that a notice raised by the filling cannot count
    // as typing.
    for (int& changed : mChanged)
        changed = 0;
    FocusItem(*this, kSnapEdits[0]);
    return FALSE;
}

// A length that cannot be read counts as 0, and every distance is at least the smallest snap.
void CSnapSettingsDlg::OnOK()
{
    if (!UpdateData(TRUE) || mDoc == nullptr)
        return;
    for (int i = 0; i < 3; ++i) {
        // An untouched distance keeps its stored value instead of being reread from its formatted,
        // possibly rounded text.
        if (mChanged[i]) {
            double metres = 0.0;
            ReadFiniteLength(*mDoc, mText[i], metres);
            mDoc->mSnapDistance[i] = metres;
        }
        // Written as a negated comparison so that NaN is caught too. It also applies to untouched
        // distances; a typed 0 becomes 0.000001.
        if (!(mDoc->mSnapDistance[i] >= kSmallestSnap))
            mDoc->mSnapDistance[i] = kSmallestSnap;
    }
    if (mFavorite) {
        CWinApp* app = AfxGetApp();
        for (int i = 0; i < 3 && app != nullptr; ++i) {
            char text[64];
            // "%lf" writes six decimals, just enough for the smallest snap to be saved as 0.000001
            // and not as zero.
            std::snprintf(text, sizeof text, "%lf", mDoc->mSnapDistance[i]);
            app->WriteProfileString("Settings", kFavoriteNames[i], text);
        }
    }
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CSliceAtDistanceDlg, CDialog)
    ON_EN_CHANGE(3047, OnCountChanged)
    ON_EN_CHANGE(3045, OnDistanceChanged)
END_MESSAGE_MAP()

CSliceAtDistanceDlg::CSliceAtDistanceDlg(CDocInfo* doc, double* distance, int* count, CWnd* parent)
    : CDialog(qvx::ui::kSliceTemplate, parent), mDoc(doc), mResultDistance(distance), mResultCount(count)
{
    qvx::ui::LoadValueDialogResources();
}

int CSliceAtDistanceDlg::Mode()
{
    return gSliceMode;
}

BOOL CSliceAtDistanceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mLength = mDoc != nullptr && std::isfinite(mDoc->mPathLength) ? mDoc->mPathLength : 0.0;
    mDistance = mLength / 2.0;
    mCount = 2;
    // Held over all the writes below; otherwise the change handlers would take the starting texts
    // for input and adjust the values against each other.
    mFilling = true;
    if (mDoc != nullptr)
        SetDlgItemText(kPathLength, mDoc->FormatLength(mLength));
    ShowDistance();
    SetDlgItemText(kCountEdit, "2");
    CheckRadioButton(kSliceRadio, kStationRadio, gSliceMode == 0 ? kSliceRadio : kStationRadio);
    mFilling = false;
    // The distance is what the user came to type; the count follows it with Tab.
    FocusItem(*this, kDistanceEdit);
    return FALSE;
}

void CSliceAtDistanceDlg::ShowDistance()
{
    // The previous state is restored, not simply cleared, because OnInitDialog calls this with the
    // flag already set and still has the count to write.
    const bool filling = mFilling;
    mFilling = true;
    if (mDoc != nullptr)
        SetDlgItemText(kDistanceEdit, mDoc->FormatLength(mDistance));
    mFilling = filling;
}

bool CSliceAtDistanceDlg::ReadDistance(double& metres) const
{
    CString text;
    GetDlgItemText(kDistanceEdit, text);
    return mDoc != nullptr && ReadFiniteLength(*mDoc, text, metres);
}

bool CSliceAtDistanceDlg::ReadCount(int& count) const
{
    CString text;
    GetDlgItemText(kCountEdit, text);
    double value = 0.0;
    // The range is checked while the value is still a double, so the cast below cannot overflow.
    // Whole numbers from 0 to kMostPoints pass, 2.5 is refused, and an empty text reads as 0.
    if (!qvx::ui::ParseTypedNumber(text.GetString(), value) || value < 0.0 || value > kMostPoints ||
        value != std::floor(value))
        return false;
    count = static_cast<int>(value);
    return true;
}

void CSliceAtDistanceDlg::OnCountChanged()
{
    if (mFilling)
        return;
    int count = 0;
    if (!ReadCount(count))
        return;
    // A typed 0 counts as 1 here to keep the division below valid; the edit still shows 0, and
    // OnOK returns that.
    mCount = std::max(count, 1);
    // The distance gives way only when the points no longer fit: on a 100 m path with 50 m
    // spacing, typing 4 needs 200 m, so the distance becomes 25 m. Typing 1 leaves it at 50 m.
    if (mLength < mDistance * mCount) {
        mDistance = mLength / mCount;
        ShowDistance();
    }
}

void CSliceAtDistanceDlg::OnDistanceChanged()
{
    if (mFilling)
        return;
    double distance = 0.0;
    if (!ReadDistance(distance) || distance <= 0.0)
        return;
    mDistance = distance;
    if (mLength < mDistance * mCount) {
        // Here the count gives way: on a 100 m path with 4 points, typing 30 m needs 120 m, so
        // 3.33 is cut to 3. The cap comes before the cast because a tiny distance could give a
        // quotient too large for int.
        mCount = static_cast<int>(std::min(mLength / mDistance, static_cast<double>(kMostPoints)));
        CString text;
        text.Format("%d", mCount);
        mFilling = true;
        SetDlgItemText(kCountEdit, text);
        mFilling = false;
    }
}

// A distance of 0 or less would divide the path by zero, and more points than the limit would
// flood the document: both are refused.
void CSliceAtDistanceDlg::OnOK()
{
    double distance = 0.0;
    int count = 0;
    // Both edits are read again and checked before either result is written, so a refused entry
    // leaves the caller's variables and the slice mode unchanged.
    if (!ReadCount(count)) {
        CString text;
        text.Format("Please enter a number of points from 0 to %d.", kMostPoints);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        FocusItem(*this, kCountEdit);
        return;
    }
    if (!ReadDistance(distance) || distance <= 0.0) {
        AfxMessageBox("The distance between points must be greater than zero.", MB_OK | MB_ICONEXCLAMATION);
        FocusItem(*this, kDistanceEdit);
        return;
    }
    if (mResultDistance != nullptr)
        *mResultDistance = distance;
    if (mResultCount != nullptr)
        *mResultCount = count;
    gSliceMode = IsDlgButtonChecked(kStationRadio) ? 1 : 0;
    EndDialog(IDOK);
}
