#pragma once
// The data bar's rows of a scenery object that spans a box: its name, layer, the box's three extents
// and both corners. Widths and lengths typed scale the object, corners typed move it.

#include "foundation/WZVector3.h"
#include "platform/core/CString.h"

class WZObject;

namespace qvx::scenery {

enum BoxRow : int {
    kBoxRowName = 0,
    kBoxRowLayer = 1,
    kBoxRowWidth = 2,
    kBoxRowLength = 3,
    kBoxRowHeight = 4,
    kBoxRowStartX = 5,
    kBoxRowEndX = 8,
    kBoxRowCount = 11,
};

// The box from low to high as the object shows it: the caption, value and icon of the row; answers
// kErrNotFound past the last row.
int FillBoxRow(const WZObject& object, const CString& name, const WZVector3& low, const WZVector3& high, int row,
               CString& caption, CString& value, int& icon);

// A length typed into a width, length, height or corner row: false, and a message, when it is no
// length; false when the object is too thin to scale along that side. The name and layer rows are not
// typed into here.
bool ApplyBoxRow(WZObject& object, const WZVector3& low, const WZVector3& high, int row, const CString& text);

// The width, length and height rows: on a tool's template they hold the sizes fixed for the objects
// drawn next, shared by every object of the kind.
bool IsFixableBoxRow(int row);
// A length typed into a template's size row becomes that row's fixed value: false, and a message, when
// it is no length.
bool FixBoxRow(WZObject& object, int row, const CString& text);
// The fixed value of a size row of the object's kind, when the row is fixed.
bool FixedBoxValue(const WZObject& object, int row, double& value);

} // namespace qvx::scenery
