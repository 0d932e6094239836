/*
 * Repeats the selected objects along an offset and shows the result live in the plan while the
 * dialog is open. The offset is held both as a vector and as azimuth, elevation and distance; an
 * edit of one form recomputes the other. The preview copies are real members of the document,
 * tracked in mPreview, and a change of offset or count removes them all and builds them anew. OK
 * numbers and records the copies and leaves them to the document, while Cancel or destruction
 * removes and deletes them. mFilling marks text set by the dialog itself, and mPreviewShown keeps
 * edits and moves from acting before setup is done or after closing has begun.
 */
#include "ui/dialogs/ArrayDlg.h"

#include "document/CDocInfo.h"
#include "foundation/Compass.h"
#include "objects/WZObject.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/View.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Indexed by Edit, so the order must stay X, Y, Z, elevation, azimuth, distance.
constexpr int kArrayEdits[] = {3322, 3332, 3333, 2533, 3048, 3045};
constexpr int kArrayCountEdit = 3327;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Gives -1 only for a negative preference; zero or no preferences at all count as 1.
double ArrayRotationDirection()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mRotationDirection < 0.0 ? -1.0 : 1.0;
}

// The leading number of the text, as the standard conversion reads it; nothing readable or a value
// out of range gives 0.
double LeadingNumber(const CString& text)
{
    const char* start = text.GetString();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // otherwise turn a good number into 0.
    errno = 0;
    const double value = std::strtod(start, &end);
    if (end == start || errno == ERANGE || !std::isfinite(value))
        return 0.0;
    return value;
}

// Text that is no length gives 0, so emptying the X field makes that part of the offset zero.
double ArrayLength(const CDocInfo& doc, const CString& text)
{
    double metres = 0.0;
    if (!doc.ParseLength(text, metres) || !std::isfinite(metres))
        return 0.0;
    return metres;
}

} // namespace

BEGIN_MESSAGE_MAP(CArrayDlg, CDialog)
    ON_EN_CHANGE(3322, OnXChanged)
    ON_EN_CHANGE(3332, OnYChanged)
    ON_EN_CHANGE(3333, OnZChanged)
    ON_EN_CHANGE(2533, OnElevationChanged)
    ON_EN_CHANGE(3048, OnAzimuthChanged)
    ON_EN_CHANGE(3045, OnDistanceChanged)
    ON_EN_KILLFOCUS(3322, OnXLeft)
    ON_EN_KILLFOCUS(3332, OnYLeft)
    ON_EN_KILLFOCUS(3333, OnZLeft)
    ON_EN_KILLFOCUS(2533, OnElevationLeft)
    ON_EN_KILLFOCUS(3048, OnAzimuthLeft)
    ON_EN_KILLFOCUS(3045, OnDistanceLeft)
    ON_EN_CHANGE(3327, OnCountChanged)
    ON_EN_SETFOCUS(3327, OnCountEntered)
    ON_WM_MOVE()
END_MESSAGE_MAP()

CArrayDlg::CArrayDlg(CDocInfo* doc, CWnd* parent) : CDialog(qvx::ui::kArrayTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

// A dialog torn down without OK or Cancel must not leave copies the document does not own.
CArrayDlg::~CArrayDlg()
{
    RemovePreview();
}

BOOL CArrayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mDoc == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    mOffset = mDoc->mArrayOffset;
    // Written as a negation so that NaN, which fails every comparison, also takes the default. The
    // limit is a length of 1e-8; anything shorter would stack the copies on their sources.
    if (!(mOffset.LengthSq() >= 1e-16) || !std::isfinite(mOffset.LengthSq())) {
        const CWZPreferences* prefs = CWZPreferences::Instance();
        const bool metric = prefs == nullptr || prefs->mMetricDefaults != 0;
        // In metres: 100 mm, or 4 inches for imperial users.
        mOffset = WZVector3(metric ? 0.1 : 0.1016, 0.0, 0.0);
    }
    mCount = 1;
    PolarFromOffset();
    ShowOffset();
    ShowPolar();
    SetText(kArrayCountEdit, "1");
    BuildPreview();
    // Set only now, so that field changes and window moves during the setup do not rebuild the
    // preview.
    mPreviewShown = true;
    for (int& changed : mChanged)
        changed = 0;
    // The count, first in the tab order, with its text selected so typing replaces it.
    if (CWnd* count = GetDlgItem(kArrayCountEdit))
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(count->GetSafeHwnd()), TRUE);
    // FALSE tells the dialog manager that the focus has already been set.
    return FALSE;
}

// Leaving one field rewrites the others; the field just tabbed into keeps its text selected so
// typing still replaces it.
void CArrayDlg::SetText(int id, const CString& text)
{
    CString shown;
    GetDlgItemText(id, shown);
    // Text that is already right is left alone, which keeps the caret and selection and sends no
    // change notice.
    if (shown == text)
        return;
    // The change notice arrives during SetDlgItemText, so the flag has to be up around that call.
    // The earlier value is put back, not false, so a nested call does not end an outer filling.
    const bool filling = mFilling;
    mFilling = true;
    SetDlgItemText(id, text);
    mFilling = filling;
    CWnd* edit = GetDlgItem(id);
    if (edit != nullptr && edit == GetFocus())
        edit->SendMessage(EM_SETSEL, 0, -1);
}

void CArrayDlg::ShowOffset()
{
    SetText(kArrayEdits[kX], mDoc->FormatLength(mOffset.x));
    SetText(kArrayEdits[kY], mDoc->FormatLength(mOffset.y));
    SetText(kArrayEdits[kZ], mDoc->FormatLength(mOffset.z));
}

void CArrayDlg::ShowPolar()
{
    SetText(kArrayEdits[kElevation], mDoc->FormatAngle(mElevation * kDegreesPerRadian));
    SetText(kArrayEdits[kAzimuth], mDoc->FormatAngle(RadiansToHeading(mAzimuth, ArrayRotationDirection())));
    SetText(kArrayEdits[kDistance], mDoc->FormatLength(mDistance));
}

// The azimuth runs from the x axis towards y, in radians. An offset of (0.1, 0, 0.1) gives azimuth
// 0, elevation 45 degrees and distance 0.1414. A zero offset gives zero for all three.
void CArrayDlg::PolarFromOffset()
{
    const double x = mOffset.x;
    const double y = mOffset.y;
    const double z = mOffset.z;
    mAzimuth = std::atan2(y, x);
    mElevation = std::atan2(z, std::sqrt(x * x + y * y));
    mDistance = std::sqrt(x * x + y * y + z * z);
}

// The reverse of PolarFromOffset: distance 2, elevation 30 degrees and azimuth 90 degrees give a
// horizontal part of 1.732 and the offset (0, 1.732, 1).
void CArrayDlg::OffsetFromPolar()
{
    const double horizontal = mDistance * std::cos(mElevation);
    mOffset = WZVector3(horizontal * std::cos(mAzimuth), horizontal * std::sin(mAzimuth),
                        mDistance * std::sin(mElevation));
}

void CArrayDlg::NoteChange(Edit edit)
{
    if (!mFilling)
        mChanged[edit] = 1;
}

void CArrayDlg::ReadEdit(Edit edit)
{
    CString text;
    GetDlgItemText(kArrayEdits[edit], text);
    switch (edit) {
    case kX:
    case kY:
    // The conditional yields the member itself, not a copy, so the assignment changes just the one
    // coordinate and the other two keep their exact values.
    case kZ:
        (edit == kX ? mOffset.x : edit == kY ? mOffset.y : mOffset.z) = ArrayLength(*mDoc, text);
        PolarFromOffset();
        break;
    case kElevation:
        mElevation = LeadingNumber(text) * kRadiansPerDegree;
        OffsetFromPolar();
        break;
    case kAzimuth:
        mAzimuth = HeadingToRadians(LeadingNumber(text), ArrayRotationDirection());
        OffsetFromPolar();
        break;
    case kDistance:
        mDistance = ArrayLength(*mDoc, text);
        OffsetFromPolar();
        break;
    case kEditCount:
        break;
    }
}

void CArrayDlg::ApplyEdit(Edit edit)
{
    // A field that was not edited is not read back, because its formatted text may be coarser than
    // the value held.
    if (!mChanged[edit] || mDoc == nullptr || !mPreviewShown)
        return;
    // BuildPreview only appends, so the copies made with the old offset must be gone before it
    // runs again.
    RemovePreview();
    ReadEdit(edit);
    // The polar fields are shown as typed until an edit of the vector recomputes them.
    ShowOffset();
    if (edit == kX || edit == kY || edit == kZ)
        ShowPolar();
    else if (edit == kElevation)
        SetText(kArrayEdits[kElevation], mDoc->FormatAngle(mElevation * kDegreesPerRadian));
    else if (edit == kAzimuth)
        SetText(kArrayEdits[kAzimuth], mDoc->FormatAngle(RadiansToHeading(mAzimuth, ArrayRotationDirection())));
    else
        SetText(kArrayEdits[kDistance], mDoc->FormatLength(mDistance));
    BuildPreview();
    mChanged[edit] = 0;
}

// Remembers the count to return to if the typing that follows asks for too many copies.
void CArrayDlg::OnCountEntered()
{
    mCountOnEntry = mCount;
}

// The count takes effect at every keystroke. More copies than the document can hold at once are
// refused, and the count goes back to the one the field held before this typing began: the counts
// passed on the way (2000 on the way to 200000) were never what the user meant.
void CArrayDlg::OnCountChanged()
{
    if (mFilling || mDoc == nullptr)
        return;
    CString text;
    GetDlgItemText(kArrayCountEdit, text);
    const long long typed = std::strtoll(text.GetString(), nullptr, 10);
    // Capping at one above the limit keeps the product below from overflowing while still failing
    // the test. Empty, negative or unreadable text gives 0, which means no copies.
    const long long count = typed > 0 ? std::min<long long>(typed, kMostCopies + 1LL) : 0;
    const long long sources = static_cast<long long>(Sources().size());
    // The limit is on the copies of all sources together: 10 for each of 3 objects counts as 30.
    // The first test also refuses a huge count when nothing is selected and the product is 0.
    if (count > kMostCopies || count * sources > kMostCopies) {
        SetCount(mCountOnEntry);
        CString message;
        message.Format("An array can make at most %d copies in all.", kMostCopies);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetCount(static_cast<int>(count), &text);
}

void CArrayDlg::SetCount(int count, const CString* typed)
{
    RemovePreview();
    mCount = count;
    CString shown;
    if (mCount > 0)
        shown.Format("%d", mCount);
    // Typed text that already reads as the count is not touched, so the caret stays. Otherwise it
    // is tidied: "007" becomes "7" and "0" becomes empty.
    if (typed == nullptr || shown != *typed)
        SetText(kArrayCountEdit, shown);
    BuildPreview();
}

// Reads the selection afresh at each call, in its own order; without a document there are no
// sources.
std::vector<WZObject*> CArrayDlg::Sources() const
{
    std::vector<WZObject*> sources;
    if (mDoc == nullptr)
        return sources;
    for (POSITION pos = mDoc->mSelection.GetHeadPosition(); pos != nullptr;)
        sources.push_back(static_cast<WZObject*>(mDoc->mSelection.GetNext(pos)));
    return sources;
}

// Copy k of each object lies k offsets from it: every copy is made from the one before.
void CArrayDlg::BuildPreview()
{
    if (mDoc == nullptr || mCount <= 0)
        return;
    CWnd* plan = mDoc->mPlanViewWindow;
    std::unique_ptr<CClientDC> dc;
    if (plan != nullptr && plan->GetSafeHwnd() != nullptr) {
        dc = std::make_unique<CClientDC>(plan);
        // The view's mapping and scroll origin put the copies where the plan shows them.
        if (auto* view = dynamic_cast<CView*>(plan))
            view->OnPrepareDC(dc.get());
    }
    for (WZObject* source : Sources()) {
        const WZObject* from = source;
        for (int k = 0; k < mCount; ++k) {
            WZObject* copy = from->CreateSame();
            // A failed copy ends the row for this source only; the next source still gets its own.
            if (copy == nullptr)
                break;
            // Preview copies carry no number until OK assigns one, so trying out counts does not
            // use numbers up.
            copy->SetNumber(0);
            copy->Translate(mOffset);
            copy->RefreshPlanBounds();
            mDoc->AddObject(copy, TRUE, FALSE);
            mPreview.push_back(copy);
            // Without a plan window the copies are still made; they are just not drawn here.
            if (dc)
                copy->DrawFeedback(mDoc->PlanContext(), WZObject::sFeedbackColour, dc.get());
            from = copy;
        }
    }
    // The next repaint of the plan draws them too, as the document's members they are for now.
    if (dc)
        plan->Invalidate(FALSE);
}

void CArrayDlg::RemovePreview()
{
    if (mPreview.empty() || mDoc == nullptr)
        return;
    for (WZObject* copy : mPreview) {
        // Each copy leaves the document, the hover state and the views before it is deleted, so
        // that none of them is left with a dangling pointer.
        mDoc->RemoveObject(copy, TRUE, FALSE);
        mDoc->ClearHoverIfSame(copy);
        mDoc->UpdateAllViews(1, copy);
        delete copy;
    }
    mPreview.clear();
    // Sent, not posted, so the plan is painted before the caller goes on to draw the next set of
    // copies over it.
    if (CWnd* plan = mDoc->mPlanViewWindow; plan != nullptr && plan->GetSafeHwnd() != nullptr)
        plan->SendMessage(WM_PAINT);
}

void CArrayDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (!mPreviewShown)
        return;
    // Rebuilding draws the copies in the plan again after the dialog has moved across it.
    RemovePreview();
    BuildPreview();
}

void CArrayDlg::UpdateSelectedViews()
{
    for (WZObject* source : Sources())
        mDoc->UpdateAllViews(1, source);
}

void CArrayDlg::OnOK()
{
    if (mDoc == nullptr) {
        EndDialog(IDCANCEL);
        return;
    }
    // Enter can close the dialog while an edited field still has the focus, so pending edits are
    // applied first. Each may rebuild the preview, so mPreview is final only after this loop.
    for (Edit edit : {kX, kY, kZ, kElevation, kAzimuth, kDistance})
        ApplyEdit(edit);
    // Kept even when no copies are made; the next dialog on this document starts from it.
    mDoc->mArrayOffset = mOffset;
    for (WZObject* copy : mPreview) {
        mDoc->AssignObjectNumber(copy, TRUE, nullptr);
        copy->RefreshPlanBounds();
        mDoc->RecordChange(nullptr, copy, TRUE);
    }
    // With a count of 0 nothing is recorded and the document is not marked as modified.
    if (!mPreview.empty()) {
        mDoc->RecordChange(nullptr, nullptr, FALSE);
        mDoc->MarkModified();
    }
    // Comes before the copies are selected, since Sources reads the selection and would then take
    // them in as well.
    UpdateSelectedViews();
    for (WZObject* copy : mPreview) {
        mDoc->UpdateAllViews(1, copy);
        mDoc->SelectObject(copy, FALSE, TRUE, TRUE);
    }
    // The document owns the copies now.
    mPreview.clear();
    mPreviewShown = false;
    EndDialog(IDOK);
}

void CArrayDlg::OnCancel()
{
    // Lowered first, so that a field losing focus or a move while the dialog closes cannot build
    // the preview again.
    mPreviewShown = false;
    RemovePreview();
    if (mDoc != nullptr)
        UpdateSelectedViews();
    EndDialog(IDCANCEL);
}
