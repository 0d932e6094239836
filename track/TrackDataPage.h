#pragma once
// What the "Data" pages of track pieces share: the piece, its document and the way they show
// points, lengths, headings and grades in the document's units.

#include "platform/mfc/PropertySheet.h"

class IDocumentModel;
class WZObject;
struct WZVector3;

// A page on a sheet for one showing: taken off again before the page goes.
class ScopedSheetPage {
public:
    ScopedSheetPage(CPropertySheet& sheet, CPropertyPage& page) : mSheet(sheet), mPage(page) { sheet.AddPage(&page); }
    ~ScopedSheetPage() { mSheet.RemovePage(&mPage); }
    ScopedSheetPage(const ScopedSheetPage&) = delete;
    ScopedSheetPage& operator=(const ScopedSheetPage&) = delete;

private:
    CPropertySheet& mSheet;
    CPropertyPage& mPage;
};

class CTrackDataPage : public CPropertyPage {
    DECLARE_DYNAMIC(CTrackDataPage)
public:
    CTrackDataPage() = default;
    CTrackDataPage(UINT templateId, WZObject* object, IDocumentModel* doc);

protected:
    // A length in the document's units ("%g" metres without a document).
    CString Length(double metres) const;
    // The compass heading of an angle in radians, as the document writes angles.
    CString Heading(double radians) const;
    // The three rows of a point, shown from the grid origin.
    void ShowPoint(int idX, int idY, int idZ, const WZVector3& p);
    void ShowGrade(int id, const WZObject& object);
    // An edit's text, when it differs from the text shown, goes to the piece's data-bar row: the
    // piece as it was goes to the undo ring and the edited one stays in its place.
    void ApplyTypedRow(int id, int row, const CString& shown);

    WZObject* mObject = nullptr;
    IDocumentModel* mDoc = nullptr;
};
