/*
 * Fills the page's fields from the object when the dialog opens and, on OK, passes the length row
 * on before the base page finishes. mShownLength links the two steps, holding the text first put
 * in the length field.
 */
#include "track/line/CWZLinePropertyPage.h"

#include "objects/DocumentModel.h"
#include "track/TrackDialogResources.h"
#include "track/line/WZLine.h"
#include "track/TrackDataControls.h"

IMPLEMENT_DYNAMIC(CWZLinePropertyPage, CTrackDataPage)

namespace {

using enum qvx::track::TrackDataControl;

constexpr int kLineGrade = 2674;

} // namespace

CWZLinePropertyPage::CWZLinePropertyPage(WZObject* line, IDocumentModel* doc)
    : CTrackDataPage(qvx::track::kLinePageTemplate, line, doc)
{
}

BOOL CWZLinePropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Without an object the fields stay unfilled and mShownLength stays empty.
    if (mObject == nullptr)
        return TRUE;
    ShowPoint(kStartX, kStartY, kStartZ, mObject->GetStartPoint());
    ShowPoint(kEndX, kEndY, kEndZ, mObject->GetEndPoint());
    mShownLength = Length(mObject->Length3D());
    SetDlgItemText(kLength, mShownLength);
    // Only a WZLine supplies a heading here; another kind of object gets no azimuth text.
    if (const auto* line = dynamic_cast<const WZLine*>(mObject))
        SetDlgItemText(kAzimuth, Heading(line->GetHeading()));
    ShowGrade(kLineGrade, *mObject);
    return TRUE;
}

void CWZLinePropertyPage::OnOK()
{
    ApplyTypedRow(kLength, qvx::kRowLength, mShownLength);
    CPropertyPage::OnOK();
}
