// The property sheet of arcs and helices: one "Data" page serves both.

#include "track/TrackDocument.h"
#include "track/circle/CWZCirclePropertyPage.h"
#include "track/circle/WZCircle.h"

int WZCircle::ShowProperties(CPropertySheet* sheet)
{
    IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (sheet == nullptr || doc == nullptr)
        return IDCANCEL;
    CWZCirclePropertyPage data(this, doc);
    const ScopedSheetPage shown(*sheet, data);
    return WZObject::ShowProperties(sheet);
}
