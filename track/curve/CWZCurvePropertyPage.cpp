/*
 * Fills the controls once, when the dialog opens, with the end points, 3D length and grade of the
 * object the page holds, and leaves them as the template made them when there is none.
 */
#include "track/curve/CWZCurvePropertyPage.h"

#include "track/TrackDataControls.h"
#include "track/TrackDialogResources.h"
#include "track/curve/WZCurve.h"

IMPLEMENT_DYNAMIC(CWZCurvePropertyPage, CTrackDataPage)

namespace {

using enum qvx::track::TrackDataControl;

constexpr int kCurveGrade = 2674;

} // namespace

CWZCurvePropertyPage::CWZCurvePropertyPage(WZCurve* curve, IDocumentModel* doc)
    : CTrackDataPage(qvx::track::kCurvePageTemplate, curve, doc)
{
}

BOOL CWZCurvePropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mObject == nullptr)
        return TRUE;
    ShowPoint(kStartX, kStartY, kStartZ, mObject->GetStartPoint());
    ShowPoint(kEndX, kEndY, kEndZ, mObject->GetEndPoint());
    SetDlgItemText(kLength, Length(mObject->Length3D()));
    ShowGrade(kCurveGrade, *mObject);
    // TRUE lets the framework give the focus to the first control.
    return TRUE;
}
