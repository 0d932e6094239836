// WZRuleFractal: the rows of the data bar and the values typed into them.

#include "scenery/BoxRows.h"
#include "scenery/plant/WZRuleFractal.h"

using namespace qvx::scenery;

int WZRuleFractal::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    CString name;
    GetDisplayName(name);
    // A template's rows report the sizes it keeps fixed for the plants placed next.
    readOnly = IsTemplate() ? IsFixableBoxRow(row) : !IsPropertyEditable(row, 0);
    return FillBoxRow(*this, name, mBoxMin, mBoxMax, row, text, value, rowKind);
}

BOOL WZRuleFractal::IsPropertyEditable(int row, int) const
{
    // The template's name gives way to the species' at placement: only its sizes are kept.
    if (IsTemplate())
        return IsFixableBoxRow(row);
    return row >= 0 && row < kBoxRowCount && row != kBoxRowLayer;
}

int WZRuleFractal::ApplyPropertyEdit(int row, const CString& text)
{
    if (!IsPropertyEditable(row, 0) || text.IsEmpty())
        return 0;
    if (IsTemplate())
        return FixBoxRow(*this, row, text) ? 1 : 0;
    if (row == kBoxRowName) {
        mName = text;
        return 1;
    }
    if (!ApplyBoxRow(*this, mBoxMin, mBoxMax, row, text))
        return 0;
    MarkDisplayListStale();
    RefreshPlanBounds();
    return 1;
}
