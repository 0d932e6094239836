#include "track/easement/CEasementDataPage.h"

#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "platform/user/Resources.h"
#include "track/easement/WZEasement.h"

#include <mutex>
#include <set>
#include <string>

IMPLEMENT_DYNAMIC(CEasementDataPage, CTrackDataPage)

namespace {

enum : int {
    kStartX = 2659, kEndX = 2661, kStartY = 2663, kEndY = 2665, kStartZ = 2667, kEndZ = 2669,
    kLength = 2672, kRadius = 2676, kAzimuth = 2679, kCentreX = 3195, kCentreY = 3196, kGrade = 3197,
    kOffset = 3220,
};

// The controls of the page, after the template's own id.
const char kBody[] = R"( DIALOG 0, 0, 210, 154
STYLE WS_CHILD | WS_CAPTION
CAPTION "Data"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "X", -1, 60, 9, 20, 8
    LTEXT "Y", -1, 114, 9, 20, 8
    LTEXT "Z", -1, 165, 9, 20, 8
    LTEXT "Center", -1, 9, 24, 40, 8
    LTEXT "Static", 3195, 54, 24, 48, 8
    LTEXT "Static", 3196, 108, 24, 45, 8
    LTEXT "Start", -1, 9, 33, 40, 8
    LTEXT "Static", 2659, 54, 33, 48, 8
    LTEXT "Static", 2663, 108, 33, 48, 8
    LTEXT "Static", 2667, 159, 33, 48, 8
    LTEXT "End", -1, 9, 42, 40, 8
    LTEXT "Static", 2661, 54, 42, 48, 8
    LTEXT "Static", 2665, 108, 42, 48, 8
    LTEXT "Static", 2669, 159, 42, 48, 8
    LTEXT "Radius", -1, 9, 57, 40, 8
    LTEXT "Static", 2676, 54, 57, 48, 8
    LTEXT "Length", -1, 9, 66, 40, 8
    LTEXT "Static", 2672, 54, 66, 48, 8
    LTEXT "Azimuth", -1, 9, 75, 40, 8
    LTEXT "Static", 2679, 54, 75, 48, 8
    LTEXT "Offset", -1, 9, 84, 40, 8
    LTEXT "Static", 3220, 54, 84, 48, 8
    LTEXT "Grade", -1, 9, 99, 40, 8
    LTEXT "Static", 3197, 54, 99, 48, 8
END
)";

void LoadTemplate(UINT templateId)
{
    static std::mutex guard;
    static std::set<UINT> loaded;
    const std::lock_guard<std::mutex> lock(guard);
    if (loaded.insert(templateId).second)
        user::LoadResourceScript(std::to_string(templateId) + kBody);
}

} // namespace

CEasementDataPage::CEasementDataPage(UINT templateId, WZObject* easement, IDocumentModel* doc)
    : CTrackDataPage(templateId, easement, doc)
{
    LoadTemplate(templateId);
}

// The values as they are when the page opens; the page changes nothing.
BOOL CEasementDataPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const auto* easement = dynamic_cast<const WZEasement*>(mObject);
    if (easement == nullptr)
        return TRUE;
    WZVector3 centre;
    easement->GetMidPoint(centre);
    const WZVector3 origin = mDoc != nullptr ? mDoc->mGridOrigin : WZVector3();
    SetDlgItemText(kCentreX, Length(centre.x - origin.x));
    SetDlgItemText(kCentreY, Length(centre.y - origin.y));
    ShowPoint(kStartX, kStartY, kStartZ, easement->GetStartPoint());
    ShowPoint(kEndX, kEndY, kEndZ, easement->GetEndPoint());
    SetDlgItemText(kRadius, Length(easement->GetRadius()));
    SetDlgItemText(kLength, Length(easement->Length3D()));
    SetDlgItemText(kAzimuth, Heading(easement->DataPageHeading()));
    SetDlgItemText(kOffset, Length(easement->EasementShift()));
    ShowGrade(kGrade, *easement);
    return TRUE;
}
