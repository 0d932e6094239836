/*
 * Builds the dialog template of a property page in code and fills its static texts from an
 * easement. The constructor registers the template under the id it is given, and OnInitDialog
 * later writes the easement's numbers into the controls once. The two halves meet only through the
 * control ids, so a new row needs both its text entry in the template and a matching call in
 * OnInitDialog.
 */
#include "track/easement/CEasementDataPage.h"

#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "platform/user/Resources.h"
#include "track/easement/WZEasement.h"
#include "uikit/templates/DialogTemplateBuilder.h"
#include "track/TrackDataControls.h"

#include <mutex>
#include <set>

IMPLEMENT_DYNAMIC(CEasementDataPage, CTrackDataPage)

namespace {

using enum qvx::track::TrackDataControl;

enum : int { kEasementGrade = 3197, kOffset = 3220 };

// The page's template under each easement's own id.
void LoadTemplate(UINT templateId)
{
    static std::mutex guard;
    static std::set<UINT> loaded;
    const std::lock_guard<std::mutex> lock(guard);
    // A repeated id is not inserted again, so its second is false and the template is registered
    // once per id. The lock is held until Register returns, so another thread asking for the same
    // id cannot go on before the template is there.
    if (!loaded.insert(templateId).second)
        return;
    uikit::DialogTemplateBuilder(templateId, "Data", 210, 154)
        .Page()
        .LText("X", -1, {60, 9, 20, 8})
        .LText("Y", -1, {114, 9, 20, 8})
        .LText("Z", -1, {165, 9, 20, 8})
        .LText("Center", -1, {9, 24, 40, 8})
        .LText("Static", kCentreX, {54, 24, 48, 8})
        .LText("Static", kCentreY, {108, 24, 45, 8})
        .LText("Start", -1, {9, 33, 40, 8})
        .LText("Static", kStartX, {54, 33, 48, 8})
        .LText("Static", kStartY, {108, 33, 48, 8})
        .LText("Static", kStartZ, {159, 33, 48, 8})
        .LText("End", -1, {9, 42, 40, 8})
        .LText("Static", kEndX, {54, 42, 48, 8})
        .LText("Static", kEndY, {108, 42, 48, 8})
        .LText("Static", kEndZ, {159, 42, 48, 8})
        .LText("Radius", -1, {9, 57, 40, 8})
        .LText("Static", kRadius, {54, 57, 48, 8})
        .LText("Length", -1, {9, 66, 40, 8})
        .LText("Static", kLength, {54, 66, 48, 8})
        .LText("Azimuth", -1, {9, 75, 40, 8})
        .LText("Static", kAzimuth, {54, 75, 48, 8})
        .LText("Offset", -1, {9, 84, 40, 8})
        .LText("Static", kOffset, {54, 84, 48, 8})
        .LText("Grade", -1, {9, 99, 40, 8})
        .LText("Static", kEasementGrade, {54, 99, 48, 8})
        .Register();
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
    // The cast gives null both for a missing object and for one of another kind; the page then
    // still opens, with the template's "Static" placeholders left in place.
    const auto* easement = dynamic_cast<const WZEasement*>(mObject);
    if (easement == nullptr)
        return TRUE;
    WZVector3 centre;
    easement->GetMidPoint(centre);
    // The centre is shown relative to the document's grid origin: a centre x of 1250 with an
    // origin x of 1000 is formatted as 250.
    const WZVector3 origin = mDoc != nullptr ? mDoc->mGridOrigin : WZVector3();
    SetDlgItemText(kCentreX, Length(centre.x - origin.x));
    SetDlgItemText(kCentreY, Length(centre.y - origin.y));
    ShowPoint(kStartX, kStartY, kStartZ, easement->GetStartPoint());
    ShowPoint(kEndX, kEndY, kEndZ, easement->GetEndPoint());
    SetDlgItemText(kRadius, Length(easement->GetRadius()));
    SetDlgItemText(kLength, Length(easement->Length3D()));
    // Each kind of easement chooses its own heading through this virtual call.
    SetDlgItemText(kAzimuth, Heading(easement->DataPageHeading()));
    SetDlgItemText(kOffset, Length(easement->GetShift()));
    ShowGrade(kEasementGrade, *easement);
    return TRUE;
}
