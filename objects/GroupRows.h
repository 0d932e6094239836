#pragma once
// A group's rows in the data bar, on the row signature every object answers: name, layer, width,
// depth, height, lowest and highest corners, part number and (with the group's cut-and-fill flag)
// its cut-and-fill record. A sectional track group shows its one track member's rows between its
// name and its part number.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class WZGroup;

namespace qvx {

// 0 when the group has the row, the not-found code when it has no row at that index.
int FillGroupRow(WZGroup& group, int row, CString& text, CString& value, int& rowKind, BOOL& readOnly);
// 1 when the typed text changed the group; a text that is no length says so and changes nothing.
int ApplyGroupRowEdit(WZGroup& group, int row, const CString& text);

} // namespace qvx
