/*
 * Turns the objects of a layout into the rows, columns and export lines of an object list. A type
 * is an index into ObjectListTypes, and the same index selects the plain columns, the width name
 * and the objects to list, so those choices have to stay in step. ListsObject picks the objects,
 * ObjectListColumns gives the columns, and ObjectRowTexts formats one cell for each column in that
 * order. ObjectListCsv then takes the finished texts with the same columns, not the objects.
 * Nothing is kept between calls except constant tables built on first use.
 */
#include "ui/layers/ObjectListTable.h"

#include "document/CDocInfo.h"
#include "foundation/Compass.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "platform/user/ListView.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZHelix.h"
#include "track/spiral/WZSpiral.h"
#include "track/turnout/WZTurnout.h"
#include "ui/layers/CsvExport.h"

#include <cmath>
#include <cstdio>

namespace qvx::ui {

namespace {

using C = ObjectColumn;

constexpr WORD kTextFlags = 0x1;
constexpr WORD kCountFlags = 0x12;  // integer sort, right
constexpr WORD kNumberFlags = 0x14; // real sort, right
constexpr int kFirstLumberStyle = 10;
// A spiral's start radius below this is shown as "Tangent" instead of as a length.
constexpr double kTangentRadius = 0.00001;

// The position is the meaning: entry i names line style 10 + i, so style 17 is "L Girder, 1x2" and
// the 25 entries cover styles 10 to 34. Inserting or reordering entries would rename the wood of
// existing lines.
const char* const kLumberNames[] = {"Wood, 1x1", "Wood, 1x2", "Wood, 1x3", "Wood, 1x4", "Wood, 1x6", "Wood, 2x2",
    "Wood, 2x4", "L Girder, 1x2", "L Girder, 1x3", "L Girder, 1x4", "L Girder, 1x6", "Round, small", "Round, medium",
    "Round, large", "Wall, size 1", "Wall, size 2", "Wall, size 3", "Wall, size 4", "Cabinet, size 1",
    "Cabinet, size 2", "Cabinet, size 3", "Cabinet, size 4", "Plywood, size 1", "Plywood, size 2", "Plywood, size 3"};

// Holds the default look of a column for whichever table uses it; SummaryColumns and
// ObjectListColumns adjust their own copies afterwards. The last value decides how ObjectListCsv
// writes the cells, so a column marked kCsvLength must hold text that the document can parse as a
// length.
ObjectListColumn Column(C id)
{
    switch (id) {
    case C::Number: return {id, "Number", LVCFMT_CENTER, 50, kCountFlags, kCsvAsShown};
    case C::Length: return {id, "Length", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::Grade: return {id, "Grade", LVCFMT_CENTER, 45, kNumberFlags, kCsvAsShown};
    case C::Azimuth: return {id, "Azimuth", LVCFMT_CENTER, 75, kNumberFlags, kCsvAsShown};
    case C::StartX: return {id, "Start X", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::StartY: return {id, "Start Y", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::StartZ: return {id, "Start Z", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::EndX: return {id, "End X", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::EndY: return {id, "End Y", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::EndZ: return {id, "End Z", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::Layer: return {id, "Layer", LVCFMT_LEFT, 150, kTextFlags, kCsvText};
    case C::Radius: return {id, "Radius", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::Radius0: return {id, "Radius 0", LVCFMT_CENTER, 75, kNumberFlags, kCsvAsShown};
    case C::Turns: return {id, "Turns", LVCFMT_CENTER, 40, kCountFlags, kCsvAsShown};
    case C::Vertices: return {id, "Vertices", LVCFMT_CENTER, 75, kCountFlags, kCsvAsShown};
    case C::Name: return {id, "Name", LVCFMT_LEFT, 150, kTextFlags, kCsvText};
    case C::PartNumber: return {id, "Part #", LVCFMT_LEFT, 75, kTextFlags, kCsvText};
    case C::Cost: return {id, "Cost", LVCFMT_RIGHT, 65, kNumberFlags, kCsvAsShown};
    case C::Text: return {id, "Text", LVCFMT_LEFT, 350, kTextFlags, kCsvText};
    case C::Count: return {id, "Count", LVCFMT_RIGHT, 50, kCountFlags, kCsvAsShown};
    case C::TotalCost: return {id, "Total Cost", LVCFMT_RIGHT, 75, kNumberFlags, kCsvAsShown};
    case C::X: return {id, "X", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::Y: return {id, "Y", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    case C::Z: return {id, "Z", LVCFMT_CENTER, 75, kNumberFlags, kCsvLength};
    }
    // Reached only by a value without a case above. Leaving out a default label lets compilers
    // warn when a new ObjectColumn is not handled.
    return {id, "", LVCFMT_LEFT, 75, kTextFlags, kCsvText};
}

std::vector<ObjectListColumn> Columns(std::initializer_list<C> ids)
{
    std::vector<ObjectListColumn> columns;
    for (C id : ids)
        columns.push_back(Column(id));
    return columns;
}

// Expects a type that CanSummarize accepts: everything except wood gets the name, part number,
// count and cost columns. Wood is listed by name and length instead.
std::vector<ObjectListColumn> SummaryColumns(int type)
{
    if (type == kObjectListWood) {
        std::vector<ObjectListColumn> columns = Columns({C::Name, C::Length});
        columns[0].width = 110;
        return columns;
    }
    std::vector<ObjectListColumn> columns = Columns({C::Name, C::PartNumber, C::Count, C::TotalCost});
    columns[0].align = LVCFMT_CENTER;
    columns[0].width = 50;
    columns[0].flags = 0x2;
    return columns;
}

// The rows follow the order of ObjectListTypes, from lines at 0 to wood at 11, and the type is
// used as the index without a range check. A new type therefore needs its row at the same position
// in both tables.
const std::vector<C>& PlainColumnIds(int type)
{
    static const std::vector<std::vector<C>> tables = {
        {C::Number, C::Length, C::Grade, C::Azimuth, C::StartX, C::StartY, C::StartZ, C::EndX, C::EndY, C::EndZ, C::Layer},
        {C::Number, C::Length, C::Grade, C::Radius, C::StartX, C::StartY, C::StartZ, C::EndX, C::EndY, C::EndZ, C::Layer},
        {C::Number, C::Length, C::Grade, C::Azimuth, C::Radius, C::Radius0, C::StartX, C::StartY, C::StartZ, C::EndX,
            C::EndY, C::EndZ, C::Layer},
        {C::Number, C::Length, C::Grade, C::StartX, C::StartY, C::StartZ, C::EndX, C::EndY, C::EndZ, C::Layer},
        {C::Number, C::X, C::Y, C::Z, C::Layer},
        {C::Number, C::Name, C::PartNumber, C::Cost, C::Layer},
        {C::Number, C::Text, C::StartX, C::StartY, C::EndX, C::EndY, C::Layer},
        {C::Number, C::Length, C::Grade, C::Radius, C::StartX, C::StartY, C::StartZ, C::EndX, C::EndY, C::EndZ, C::Turns,
            C::Layer},
        {C::Number, C::Vertices, C::StartX, C::StartY, C::EndX, C::EndY, C::Layer},
        {C::Number, C::Name, C::StartX, C::StartY, C::EndX, C::EndY, C::Layer},
        {C::Number, C::Name, C::PartNumber, C::Cost, C::Layer, C::Length, C::Grade, C::Azimuth, C::StartX, C::StartY,
            C::StartZ, C::EndX, C::EndY, C::EndZ},
        {C::Number, C::Name, C::Length, C::Layer},
    };
    return tables[static_cast<size_t>(type)];
}

CString Money(double value)
{
    CString text;
    text.Format("%.2lf", value);
    return text;
}

// Takes the direction from start point to end point in plan, ignoring height. A negative rotation
// preference reverses the sense in which the heading is counted; without preferences the factor
// stays 1.
CString Azimuth(const CDocInfo& doc, const WZObject& object)
{
    const WZVector3 along = object.GetEndPoint() - object.GetStartPoint();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const double direction = prefs != nullptr && prefs->mRotationDirection < 0.0 ? -1.0 : 1.0;
    return doc.FormatAngle(RadiansToHeading(std::atan2(along.y, along.x), direction));
}

CString Grade(const WZObject& object)
{
    CString text;
    object.FormatGrade(text);
    return text;
}

CString Radius0(const CDocInfo& doc, const WZObject& object)
{
    const auto* spiral = dynamic_cast<const WZSpiral*>(&object);
    // An object that is no spiral counts as radius 0 and so also reads "Tangent".
    const double radius = spiral != nullptr ? spiral->GetStartRadius() : 0.0;
    return radius < kTangentRadius ? CString("Tangent") : doc.FormatLength(radius);
}

CString Count(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

CString Turns(const WZObject& object)
{
    const auto* helix = dynamic_cast<const WZHelix*>(&object);
    CString text;
    // Rounds to hundredths before printing, and %g then drops trailing zeros: 2.346 turns become
    // 235 / 100 and show as 2.35, while 3 turns show as 3. Anything but a helix shows 0.
    text.Format("%g", helix != nullptr ? std::round(helix->GetTurns() * 100.0) / 100.0 : 0.0);
    return text;
}

// Groups have to be tested first, because their cost comes from GetGroupCost and not from the
// GetCost used for other objects.
double CostOf(const WZObject& object)
{
    if (const auto* group = dynamic_cast<const WZGroup*>(&object))
        return group->GetGroupCost();
    return object.GetCost();
}

// Formats one value of one object. Several columns share a source: X, Y and Z are the start point,
// Name and Text both use SummaryName, and Cost and TotalCost both give this object's cost.
CString Cell(const CDocInfo& doc, const WZObject& object, C id)
{
    const WZVector3& start = object.GetStartPoint();
    const WZVector3& end = object.GetEndPoint();
    switch (id) {
    case C::Number: return Count(object.GetNumber());
    case C::Length: return doc.FormatLength(object.Length3D());
    case C::Grade: return Grade(object);
    case C::Azimuth: return Azimuth(doc, object);
    case C::StartX: case C::X: return doc.FormatLength(start.x);
    case C::StartY: case C::Y: return doc.FormatLength(start.y);
    case C::StartZ: case C::Z: return doc.FormatLength(start.z);
    case C::EndX: return doc.FormatLength(end.x);
    case C::EndY: return doc.FormatLength(end.y);
    case C::EndZ: return doc.FormatLength(end.z);
    case C::Layer: return object.GetLayer() != nullptr ? object.GetLayer()->mName : CString();
    case C::Radius: return doc.FormatLength(object.GetRadius());
    case C::Radius0: return Radius0(doc, object);
    case C::Turns: return Turns(object);
    case C::Vertices: return Count(object.GetVertexCount());
    case C::Name: case C::Text: return SummaryName(object);
    case C::PartNumber: return PartNumberOf(object);
    case C::Cost: case C::TotalCost: return Money(CostOf(object));
    // A single object counts as one, so adding up the counts and costs of several objects is left
    // to whoever folds their rows together.
    case C::Count: return Count(1);
    }
    return CString();
}

} // namespace

// The position in this list is the type number used throughout, and the kObjectList constants in
// the header name positions 4, 5, 10 and 11. Moving an entry means changing those constants and
// the rows of PlainColumnIds too.
const std::vector<ObjectListType>& ObjectListTypes()
{
    static const std::vector<ObjectListType> types = {{"Lines", kKindLine}, {"Circles", kKindCircle},
        {"Spirals", kKindSpiral}, {"Routes", kKindSpline}, {"Points", kKindPoint}, {"Groups", kKindGroup},
        {"Text", kKindText}, {"Helixes", kKindHelix}, {"Polygons", kKindPolygon}, {"Meshes", kKindMesh},
        {"Turnouts", kKindTurnout}, {"Wood", kKindLine}};
    return types;
}

int ObjectListTypeForKind(int kind)
{
    const std::vector<ObjectListType>& types = ObjectListTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        // The first match wins. Lines and Wood share kKindLine, so that kind gives 0 and never 11.
        if (types[i].kind == kind)
            return static_cast<int>(i);
    }
    return kObjectListPoints;
}

bool CanSummarize(int type)
{
    return type == kObjectListGroups || type == kObjectListTurnouts || type == kObjectListWood;
}

// A summary asked of a type that cannot be summarised quietly falls back to the plain columns. The
// type must be a valid index into ObjectListTypes.
std::vector<ObjectListColumn> ObjectListColumns(int type, bool summary)
{
    if (summary && CanSummarize(type))
        return SummaryColumns(type);
    std::vector<ObjectListColumn> columns;
    for (C id : PlainColumnIds(type))
        columns.push_back(Column(id));
    // Wood and meshes get narrower name columns than the default 150; the copies in this vector
    // are changed, so other types keep theirs.
    for (ObjectListColumn& column : columns) {
        if (column.id == C::Name && type == kObjectListWood)
            column.width = 110;
        else if (column.id == C::Name && ObjectListTypes()[static_cast<size_t>(type)].kind == kKindMesh)
            column.width = 130;
    }
    return columns;
}

// Summaries have different columns from the plain list, so they get a name of their own; otherwise
// widths saved for one would be applied to the other. A type without a summary keeps its plain
// name, matching the fallback in ObjectListColumns.
CString ObjectListWidthsName(int type, bool summary)
{
    if (summary && type == kObjectListGroups)
        return "SummarizedGroups";
    if (summary && type == kObjectListTurnouts)
        return "SummarizedTurnouts";
    if (summary && type == kObjectListWood)
        return "SummarizedWood";
    // Must come before the lookup by kind, since wood has the same kind as lines and would
    // otherwise share their widths.
    if (type == kObjectListWood)
        return "Wood";
    return KindText(ObjectListTypes()[static_cast<size_t>(type)].kind);
}

bool IsLumber(const WZObject& object)
{
    return object.GetKind() == kKindLine && object.GetStyleIndex() >= kFirstLumberStyle;
}

CString LumberName(int style)
{
    const int index = style - kFirstLumberStyle;
    // Styles below 10 or above 34 have no name. A line of style 35 still counts as lumber but gets
    // an empty text here.
    if (index < 0 || index >= static_cast<int>(std::size(kLumberNames)))
        return CString();
    return kLumberNames[index];
}

bool ListsObject(int type, const WZObject& object)
{
    if (object.GetKind() != ObjectListTypes()[static_cast<size_t>(type)].kind)
        return false;
    if (object.GetKind() != kKindLine)
        return true;
    // Sends each line to exactly one of the two types: a line of style 12 is lumber, so Wood lists
    // it and Lines does not, and a line of style 3 the other way round.
    return IsLumber(object) == (type == kObjectListWood);
}

// The texts come out in the order of the columns, which ObjectListCsv relies on when it pairs them
// by position.
std::vector<CString> ObjectRowTexts(const CDocInfo& doc, const WZObject& object,
    const std::vector<ObjectListColumn>& columns)
{
    std::vector<CString> texts;
    texts.reserve(columns.size());
    for (const ObjectListColumn& column : columns)
        texts.push_back(Cell(doc, object, column.id));
    return texts;
}

// Lumber is named after its style rather than by its own name, so lines of the same wood share one
// name. Turnouts use the name from their data.
CString SummaryName(const WZObject& object)
{
    if (IsLumber(object))
        return LumberName(object.GetStyleIndex());
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&object))
        return turnout->GetData().name;
    CString name;
    object.GetName(name);
    return name;
}

// For anything but a turnout the title serves as the part number.
CString PartNumberOf(const WZObject& object)
{
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&object))
        return turnout->GetPartNumber();
    return object.GetTitle();
}

// Works from the texts as listed, so a length is read back from its displayed form and can be no
// more precise than that. The first line holds the column titles.
std::vector<std::string> ObjectListCsv(const CDocInfo& doc, const std::vector<ObjectListColumn>& columns,
    const std::vector<std::vector<CString>>& rows)
{
    std::vector<std::string> lines;
    std::vector<std::string> header;
    for (const ObjectListColumn& column : columns)
        header.push_back(CsvCell(column.title, kCsvText));
    lines.push_back(CsvRow(header));
    for (const std::vector<CString>& row : rows) {
        std::vector<std::string> cells;
        // Stops at the shorter of the two, so surplus cells are dropped and a short row gives a
        // short line.
        for (size_t i = 0; i < row.size() && i < columns.size(); ++i) {
            double metres = 0.0;
            // A length that parses is written as a bare number with six decimals, 0.3048 becoming
            // 0.304800, without passing through CsvCell.
            if ((columns[i].csv & kCsvLength) != 0 && doc.ParseLength(row[i], metres)) {
                char number[64];
                std::snprintf(number, sizeof number, "%.6f", metres);
                cells.emplace_back(number);
                continue;
            }
            // Reached by a length column only when its text did not parse; the text is then
            // exported as shown instead of being lost.
            cells.push_back(CsvCell(row[i], columns[i].csv == kCsvLength ? kCsvAsShown : columns[i].csv));
        }
        lines.push_back(CsvRow(cells));
    }
    return lines;
}

} // namespace qvx::ui
