// WZWater: the rows of the data bar and the values typed into them.

#include "scenery/BoxRows.h"
#include "scenery/water/WZWater.h"

using namespace qvx::scenery;

int WZWater::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    CString name;
    GetDisplayName(name);
    // A template's rows report the sizes it keeps fixed for the water drawn next.
    readOnly = IsTemplate() ? IsFixableBoxRow(row) : !IsPropertyEditable(row, 0);
    return FillBoxRow(*this, name, mStart, mEnd, row, text, value, rowKind);
}

BOOL WZWater::IsPropertyEditable(int row, int) const
{
    if (IsTemplate())
        return IsFixableBoxRow(row);
    // A sheet of water is flat: it has no height to type, and no name of its own.
    return row >= kBoxRowWidth && row < kBoxRowCount && row != kBoxRowHeight;
}

int WZWater::ApplyPropertyEdit(int row, const CString& text)
{
    if (!IsPropertyEditable(row, 0) || text.IsEmpty())
        return 0;
    if (IsTemplate())
        return FixBoxRow(*this, row, text) ? 1 : 0;
    if (!ApplyBoxRow(*this, mStart, mEnd, row, text))
        return 0;
    MarkDisplayListStale();
    RefreshPlanBounds();
    return 1;
}
