/*
 * Moves values between a track piece and the text controls of its page. Values go out as text
 * formatted by the document, or by "%g" without one; a typed value comes back through the piece's
 * own property edit and is then recorded for undo.
 */
#include "track/TrackDataPage.h"

#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "foundation/Angles.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDialogResources.h"

#include <memory>

IMPLEMENT_DYNAMIC(CTrackDataPage, CPropertyPage)

CTrackDataPage::CTrackDataPage(UINT templateId, WZObject* object, IDocumentModel* doc)
    : CPropertyPage(templateId), mObject(object), mDoc(doc)
{
    qvx::track::LoadTrackDialogResources();
}

CString CTrackDataPage::Length(double metres) const
{
    if (mDoc != nullptr)
        return mDoc->FormatLength(metres);
    CString text;
    text.Format("%g", metres);
    return text;
}

CString CTrackDataPage::Heading(double radians) const
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const double degrees = AngleToHeading(radians, prefs != nullptr ? prefs->mRotationDirection : -1.0);
    if (mDoc != nullptr)
        return mDoc->FormatAngle(degrees);
    CString text;
    text.Format("%g", degrees);
    return text;
}

void CTrackDataPage::ShowPoint(int idX, int idY, int idZ, const WZVector3& p)
{
    const WZVector3 origin = mDoc != nullptr ? mDoc->mGridOrigin : WZVector3();
    SetDlgItemText(idX, Length(p.x - origin.x));
    SetDlgItemText(idY, Length(p.y - origin.y));
    SetDlgItemText(idZ, Length(p.z - origin.z));
}

void CTrackDataPage::ShowGrade(int id, const WZObject& object)
{
    CString text;
    object.FormatGrade(text);
    SetDlgItemText(id, text);
}

void CTrackDataPage::ApplyTypedRow(int id, int row, const CString& shown)
{
    CString typed;
    GetDlgItemText(id, typed);
    // The shown text may be rounded, so applying it untouched could change the exact value and add
    // an empty undo step.
    if (mObject == nullptr || mDoc == nullptr || typed == shown)
        return;
    // The copy must be taken before the edit changes the piece. A refused edit frees it here; an
    // accepted one hands it to RecordChange.
    std::unique_ptr<WZObject> before(mObject->CreateSame());
    if (mObject->ApplyPropertyEdit(row, typed) != 1)
        return;
    mDoc->RecordChange(before.release(), mObject, FALSE);
    mDoc->MarkModified();
    mDoc->UpdateAllViews(1, mObject);
}
