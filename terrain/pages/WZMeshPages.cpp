// The mesh's property sheet: its "Mesh" page beside the pages every object shows.

#include "terrain/mesh/WZMesh.h"
#include "terrain/pages/WZMeshFasciaPage.h"
#include "track/TrackDataPage.h"

int WZMesh::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr)
        return IDCANCEL;
    WZMeshFasciaPage page(*this, mDoc);
    const ScopedSheetPage shown(*sheet, page);
    const int result = WZObject::ShowProperties(sheet);
    if (result == IDOK && mDoc != nullptr) {
        RefreshPlanBounds();
        mDoc->UpdateAllViews(1, this);
    }
    return result;
}
