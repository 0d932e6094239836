/*
 * Turns the rows of a box-shaped object into text and typed text back into changes. Size rows and
 * corner rows each run in x, y, z order, so a row's distance from its group's first row gives the
 * axis. Sizes fixed on a template are kept as a property flag plus a number per row. Corners are
 * shown with the document's grid origin and display offset added, and a typed corner has them
 * taken off again.
 */
#include "scenery/BoxRows.h"

#include "foundation/ErrorCodes.h"
#include "objects/DocumentModel.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "scenery/SceneryResize.h"

#include <cmath>

namespace qvx::scenery {

namespace {

// A side thinner than this is not scaled, as the factor is the typed length divided by it.
constexpr double kSmallestBoxSide = 1e-6;
constexpr unsigned int kBoxValueNotValid = 5364;

struct BoxRowInfo {
    const char* caption;
    int icon;
};

// Indexed by BoxRow, so the entries must stay in the enum's order.
constexpr BoxRowInfo kBoxRowInfo[kBoxRowCount] = {
    {"Name", 0},     {"Layer", 24},   {"Width", 4},    {"Length", 5},  {"Height", 19}, {"Start X", 8},
    {"Start Y", 9},  {"Start Z", 10}, {"End X", 11},   {"End Y", 12},  {"End Z", 13},
};

WZVector3 DisplayShift(const IDocumentModel* doc)
{
    return doc != nullptr ? doc->mGridOrigin + doc->mDisplayOffset : WZVector3();
}

double Along(const WZVector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

bool IsFixableBoxRow(int row)
{
    return row >= kBoxRowWidth && row <= kBoxRowHeight;
}

bool FixedBoxValue(const WZObject& object, int row, double& value)
{
    // An unfixed row leaves the caller's value as it was.
    if (!IsFixableBoxRow(row) || object.GetPropertyFlag(row) == 0)
        return false;
    value = object.GetKindPropertyValue(row);
    return true;
}

int FillBoxRow(const WZObject& object, const CString& name, const WZVector3& low, const WZVector3& high, int row,
               CString& caption, CString& value, int& icon)
{
    if (row < 0 || row >= kBoxRowCount)
        return qvx::kErrNotFound;
    caption = kBoxRowInfo[row].caption;
    icon = kBoxRowInfo[row].icon;
    const IDocumentModel* doc = object.GetDocument();
    const auto length = [doc](double metres) { return doc != nullptr ? doc->FormatLength(metres) : CString(); };
    // A template stands for the objects still to be drawn: they go on the current layer, where the
    // user puts them.
    const bool model = object.IsTemplate() != FALSE;
    double fixed = 0.0;
    if (row == kBoxRowName) {
        value = name;
    } else if (row == kBoxRowLayer) {
        const WZLayer* layer = model && doc != nullptr ? doc->GetCurrentLayer() : object.GetLayer();
        value = layer != nullptr ? layer->mName : CString();
    } else if ((model || object.IsToolFeedback()) && FixedBoxValue(object, row, fixed)) {
        // Comes before the measured size, so a fixed size wins over the box on templates and tool
        // feedback; unfixed rows fall through to the box.
        value = length(fixed);
    } else if (row <= kBoxRowHeight) {
        const int axis = row - kBoxRowWidth;
        value = length(std::fabs(Along(high, axis) - Along(low, axis)));
    } else if (model) {
        value.Empty();
    } else {
        const WZVector3& corner = row >= kBoxRowEndX ? high : low;
        // End Y is row 9: (9 - 5) % 3 is 1, the y axis, and from row 8 on the high corner is used.
        const int axis = (row - kBoxRowStartX) % 3;
        value = length(Along(corner, axis) + Along(DisplayShift(doc), axis));
    }
    return 0;
}

namespace {

bool ParseBoxLength(const WZObject& object, const CString& text, double& v)
{
    const IDocumentModel* doc = object.GetDocument();
    if (doc != nullptr && doc->ParseLength(text, v) && std::isfinite(v))
        return true;
    (doc != nullptr ? doc->Services() : NullServices()).MessageBoxOf(kBoxValueNotValid, MB_OK);
    return false;
}

} // namespace

bool FixBoxRow(WZObject& object, int row, const CString& text)
{
    double v = 0.0;
    // The row is checked first, so a wrong row fails without a message.
    if (!IsFixableBoxRow(row) || !ParseBoxLength(object, text, v))
        return false;
    object.SetPropertyFlag(row, 1);
    object.SetKindPropertyNumber(row, v);
    return true;
}

bool ApplyBoxRow(WZObject& object, const WZVector3& low, const WZVector3& high, int row, const CString& text)
{
    double v = 0.0;
    if (row < kBoxRowWidth || row >= kBoxRowCount || !ParseBoxLength(object, text, v))
        return false;
    if (IsFixableBoxRow(row))
        return ScaleToTypedExtent(object, low, high, row - kBoxRowWidth, v, kSmallestBoxSide);
    const int axis = (row - kBoxRowStartX) % 3;
    const WZVector3& corner = row >= kBoxRowEndX ? high : low;
    // With a low x of 2 and a shift of 10 the row shows 12; typing 15 gives 15 - 10 - 2, a move of
    // 3. Only that axis moves, and the size stays.
    const double by = v - Along(DisplayShift(object.GetDocument()), axis) - Along(corner, axis);
    object.Translate(WZVector3(axis == 0 ? by : 0.0, axis == 1 ? by : 0.0, axis == 2 ? by : 0.0));
    return true;
}

} // namespace qvx::scenery
