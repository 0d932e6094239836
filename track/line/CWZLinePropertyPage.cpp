#include "track/line/CWZLinePropertyPage.h"

#include "track/TrackDialogResources.h"
#include "track/line/WZLine.h"

IMPLEMENT_DYNAMIC(CWZLinePropertyPage, CTrackDataPage)

namespace {

enum : int {
    kStartX = 2659, kEndX = 2661, kStartY = 2663, kEndY = 2665, kStartZ = 2667, kEndZ = 2669,
    kLength = 2672, kGrade = 2674, kAzimuth = 2679,
};

} // namespace

CWZLinePropertyPage::CWZLinePropertyPage(WZObject* line, IDocumentModel* doc)
    : CTrackDataPage(qvx::track::kLinePageTemplate, line, doc)
{
}

BOOL CWZLinePropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mObject == nullptr)
        return TRUE;
    ShowPoint(kStartX, kStartY, kStartZ, mObject->GetStartPoint());
    ShowPoint(kEndX, kEndY, kEndZ, mObject->GetEndPoint());
    SetDlgItemText(kLength, Length(mObject->Length3D()));
    if (const auto* line = dynamic_cast<const WZLine*>(mObject))
        SetDlgItemText(kAzimuth, Heading(line->GetHeading()));
    ShowGrade(kGrade, *mObject);
    return TRUE;
}
