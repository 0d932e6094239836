/*
 * Shows the geometry of one arc or helix and carries typed values back to it. OnInitDialog fills
 * the controls from the object and then sets mReady, which lets OnTurnsChanged react. From then
 * on, typing turns runs ShowValues on a temporary helix, so the page shows a result that the
 * object does not have yet. OnOK is the step that writes the radius row and the turns to the
 * object itself.
 */
#include "track/circle/CWZCirclePropertyPage.h"

#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "track/TrackDialogResources.h"
#include "track/circle/WZHelix.h"
#include "track/TrackDataControls.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CWZCirclePropertyPage, CTrackDataPage)

namespace {

using enum qvx::track::TrackDataControl;

enum : int {
    kEndAzimuth = 3198, kStartAzimuth = 3199, kArcGrade = 3200,
    kTurnsEdit = 3243, kTurnsLabel = 3245, kTotalTurnsLabel = 3246, kTotalTurns = 3248,
    kRiseLabel = 3250, kRise = 3252,
};

// The data bar's radius row, of arcs and helices alike.
constexpr int kRadiusRow = 2;

constexpr int kHelixRows[] = {kTurnsEdit, kTurnsLabel, kTotalTurnsLabel, kTotalTurns, kRiseLabel, kRise};

} // namespace

BEGIN_MESSAGE_MAP(CWZCirclePropertyPage, CTrackDataPage)
    ON_EN_CHANGE(kTurnsEdit, OnTurnsChanged)
END_MESSAGE_MAP()

CWZCirclePropertyPage::CWZCirclePropertyPage(WZObject* circle, IDocumentModel* doc)
    : CTrackDataPage(qvx::track::kCirclePageTemplate, circle, doc)
{
    // An arc keeps the default of 1, which passes the 1..100 check in DoDataExchange although its
    // edit is hidden.
    if (const auto* helix = dynamic_cast<const WZHelix*>(circle))
        mTurns = helix->GetWholeTurns();
}

void CWZCirclePropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kTurnsEdit, mTurns);
    // The check must directly follow the exchange of its own control. A value such as 0 or 101
    // makes UpdateData(TRUE) fail, and OnTurnsChanged then leaves the last preview standing.
    DDV_MinMaxInt(pDX, mTurns, 1, 100);
}

BOOL CWZCirclePropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mObject == nullptr)
        return FALSE;
    // The turns rows start hidden and belong to helices only.
    if (mObject->GetKind() == qvx::kKindHelix) {
        for (int id : kHelixRows) {
            if (CWnd* row = GetDlgItem(id))
                row->ShowWindow(SW_SHOWNOACTIVATE);
        }
    }
    ShowValues(*mObject);
    // The radius is the user's to type: the turns preview leaves it alone.
    mShownRadius = Length(mObject->GetRadius());
    // The text as first shown is kept, because OnOK hands it to ApplyTypedRow together with the
    // row.
    SetDlgItemText(kRadius, mShownRadius);
    // Set last: while the controls are being filled, OnTurnsChanged must not answer their change
    // notifications.
    mReady = true;
    return FALSE;
}

// Reads from the object passed in, not from mObject, so the stored object and the preview share
// one path. The centre is shown relative to the document's grid origin, or to a default vector
// without a document.
void CWZCirclePropertyPage::ShowValues(const WZObject& shown)
{
    WZVector3 centre;
    shown.GetMidPoint(centre);
    const WZVector3 origin = mDoc != nullptr ? mDoc->mGridOrigin : WZVector3();
    SetDlgItemText(kCentreX, Length(centre.x - origin.x));
    SetDlgItemText(kCentreY, Length(centre.y - origin.y));
    ShowPoint(kStartX, kStartY, kStartZ, shown.GetStartPoint());
    ShowPoint(kEndX, kEndY, kEndZ, shown.GetEndPoint());
    SetDlgItemText(kLength, Length(shown.Length3D()));
    if (const auto* circle = dynamic_cast<const WZCircle*>(&shown)) {
        SetDlgItemText(kStartAzimuth, Heading(circle->GetArcStartAngle()));
        SetDlgItemText(kEndAzimuth, Heading(circle->GetArcEndAngle()));
    }
    ShowGrade(kArcGrade, shown);
    if (const auto* helix = dynamic_cast<const WZHelix*>(&shown)) {
        CString turns;
        turns.Format("%lf", helix->GetTurns());
        SetDlgItemText(kTotalTurns, turns);
        SetDlgItemText(kRise, Length(helix->GetRisePerTurn()));
    }
}

// Typing shows what the helix would become, on a copy: the helix itself changes only on OK.
void CWZCirclePropertyPage::OnTurnsChanged()
{
    const auto* helix = dynamic_cast<const WZHelix*>(mObject);
    if (!mReady || helix == nullptr)
        return;
    CString text;
    GetDlgItemText(kTurnsEdit, text);
    // An edit emptied in the middle of retyping is skipped before UpdateData, which would
    // otherwise complain about a missing number.
    if (text.IsEmpty() || !UpdateData(TRUE))
        return;
    WZHelix preview;
    preview.CopyFrom(helix);
    preview.SetWholeTurns(std::abs(mTurns));
    ShowValues(preview);
}

void CWZCirclePropertyPage::OnOK()
{
    ApplyTypedRow(kRadius, kRadiusRow, mShownRadius);
    auto* helix = dynamic_cast<WZHelix*>(mObject);
    // Zero on either side leaves the helix alone. Otherwise the document is marked modified even
    // if the number is the same as before.
    if (helix != nullptr && helix->GetWholeTurns() != 0 && mTurns != 0) {
        helix->SetWholeTurns(std::abs(mTurns));
        if (mDoc != nullptr)
            mDoc->MarkModified();
    }
    CPropertyPage::OnOK();
}
