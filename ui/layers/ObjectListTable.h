#pragma once
// The object list's tables: which objects each type lists, its columns (title, alignment, width, sort
// and export flags) and the cell texts of one object, shared by the window and its comma-separated
// export.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <string>
#include <vector>

class CDocInfo;
class WZObject;

namespace qvx::ui {

enum class ObjectColumn {
    Number,
    Length,
    Grade,
    Azimuth,
    StartX,
    StartY,
    StartZ,
    EndX,
    EndY,
    EndZ,
    Layer,
    Radius,
    Radius0,
    Turns,
    Vertices,
    Name,
    PartNumber,
    Cost,
    Text,
    Count,
    TotalCost,
    X,
    Y,
    Z,
};

struct ObjectListColumn {
    ObjectColumn id;
    const char* title;
    int align; // LVCFMT_*
    int width;
    WORD flags; // the list's sort and alignment flags
    unsigned csv; // how the export writes the cells (CsvExport.h)
};

struct ObjectListType {
    const char* item;
    int kind;
};

// The combo's types in order; "Wood" lists the lumber lines.
const std::vector<ObjectListType>& ObjectListTypes();
constexpr int kObjectListPoints = 4;
constexpr int kObjectListGroups = 5;
constexpr int kObjectListTurnouts = 10;
constexpr int kObjectListWood = 11;

// The first type of that kind (a stored "Wood" comes back as "Lines"); points for an unknown kind.
int ObjectListTypeForKind(int kind);
// Groups, turnouts and lumber can be folded into one row per name.
bool CanSummarize(int type);
std::vector<ObjectListColumn> ObjectListColumns(int type, bool summary);
// The registry name of the type's column widths.
CString ObjectListWidthsName(int type, bool summary);

// Lines of style 10 and up are lumber; the name of the style's piece of wood.
bool IsLumber(const WZObject& object);
CString LumberName(int style);
// Whether the type lists the object itself (groups are walked for their members separately).
bool ListsObject(int type, const WZObject& object);

// The cells of an object's row in the columns given.
std::vector<CString> ObjectRowTexts(const CDocInfo& doc, const WZObject& object,
    const std::vector<ObjectListColumn>& columns);
// The name and part number an object is summarised by.
CString SummaryName(const WZObject& object);
CString PartNumberOf(const WZObject& object);

// The header and the rows as written: lengths as plain numbers in metres, costs as shown.
std::vector<std::string> ObjectListCsv(const CDocInfo& doc, const std::vector<ObjectListColumn>& columns,
    const std::vector<std::vector<CString>>& rows);

} // namespace qvx::ui
