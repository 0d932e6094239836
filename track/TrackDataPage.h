#pragma once
// What the "Data" pages of track pieces share: the piece, its document and the way they show
// points, lengths, headings and grades in the document's units.

#include "platform/mfc/PropertySheet.h"

class CDocInfo;
class WZObject;
struct WZVector3;

class CTrackDataPage : public CPropertyPage {
    DECLARE_DYNAMIC(CTrackDataPage)
public:
    CTrackDataPage() = default;
    CTrackDataPage(UINT templateId, WZObject* object, CDocInfo* doc);

protected:
    // A length in the document's units ("%g" metres without a document).
    CString Length(double metres) const;
    // The compass heading of an angle in radians, as the document writes angles.
    CString Heading(double radians) const;
    // The three rows of a point, shown from the grid origin.
    void ShowPoint(int idX, int idY, int idZ, const WZVector3& p);
    void ShowGrade(int id, const WZObject& object);

    WZObject* mObject = nullptr;
    CDocInfo* mDoc = nullptr;
};
