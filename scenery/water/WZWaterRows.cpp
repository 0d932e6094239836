// WZWater: the rows of the data bar and the values typed into them.

#include "scenery/BoxRows.h"
#include "scenery/water/WZWater.h"

using namespace qvx::scenery;

int WZWater::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    CString name;
    GetDisplayName(name);
    readOnly = !IsPropertyEditable(row, 0);
    return FillBoxRow(*this, name, mStart, mEnd, row, text, value, rowKind);
}

BOOL WZWater::IsPropertyEditable(int row, int) const
{
    return row >= kBoxRowWidth && row < kBoxRowCount && row != kBoxRowHeight;
}

int WZWater::ApplyPropertyEdit(int row, const CString& text)
{
    if (!IsPropertyEditable(row, 0) || text.IsEmpty() || !ApplyBoxRow(*this, mStart, mEnd, row, text))
        return 0;
    MarkDisplayListStale();
    RefreshPlanBounds();
    return 1;
}
