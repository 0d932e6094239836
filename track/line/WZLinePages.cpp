// The straight piece's property sheet.

#include "track/TrackDocument.h"
#include "track/line/CWZLinePropertyPage.h"
#include "track/line/WZLine.h"

// Answers IDCANCEL without a sheet or track document. The page is declared before its scope guard,
// so it outlives the guard's hold on the sheet.
int WZLine::ShowProperties(CPropertySheet* sheet)
{
    IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (sheet == nullptr || doc == nullptr)
        return IDCANCEL;
    CWZLinePropertyPage data(this, doc);
    const ScopedSheetPage shown(*sheet, data);
    return WZObject::ShowProperties(sheet);
}
