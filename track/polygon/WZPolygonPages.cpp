// The polygon's property sheet; routes show the same pages.

#include "track/TrackDataPage.h"
#include "track/TrackDocument.h"
#include "track/polygon/CWZPolygonPropertyPage.h"
#include "track/polygon/WZPolygon.h"

int WZPolygon::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr)
        return IDCANCEL;
    CWZPolygonPropertyPage page(*this, qvx::track::TrackDocumentOf(mDoc));
    const ScopedSheetPage shown(*sheet, page);
    return WZObject::ShowProperties(sheet);
}
