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

constexpr double kSmallestBoxSide = 1e-6;
constexpr unsigned int kBoxValueNotValid = 5364;

struct BoxRowInfo {
    const char* caption;
    int icon;
};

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

int FillBoxRow(const WZObject& object, const CString& name, const WZVector3& low, const WZVector3& high, int row,
               CString& caption, CString& value, int& icon)
{
    if (row < 0 || row >= kBoxRowCount)
        return qvx::kErrNotFound;
    caption = kBoxRowInfo[row].caption;
    icon = kBoxRowInfo[row].icon;
    const IDocumentModel* doc = object.GetDocument();
    const auto length = [doc](double metres) { return doc != nullptr ? doc->FormatLength(metres) : CString(); };
    if (row == kBoxRowName) {
        value = name;
    } else if (row == kBoxRowLayer) {
        const WZLayer* layer = object.GetLayer();
        value = layer != nullptr ? layer->mName : CString();
    } else if (row <= kBoxRowHeight) {
        const int axis = row - kBoxRowWidth;
        value = length(std::fabs(Along(high, axis) - Along(low, axis)));
    } else {
        const WZVector3& corner = row >= kBoxRowEndX ? high : low;
        const int axis = (row - kBoxRowStartX) % 3;
        value = length(Along(corner, axis) + Along(DisplayShift(doc), axis));
    }
    return 0;
}

bool ApplyBoxRow(WZObject& object, const WZVector3& low, const WZVector3& high, int row, const CString& text)
{
    if (row < kBoxRowWidth || row >= kBoxRowCount || row == kBoxRowHeight)
        return false;
    IDocumentModel* doc = object.GetDocument();
    double v = 0.0;
    if (doc == nullptr || !doc->ParseLength(text, v) || !std::isfinite(v)) {
        (doc != nullptr ? doc->Services() : NullServices()).MessageBoxOf(kBoxValueNotValid, MB_OK);
        return false;
    }
    if (row == kBoxRowWidth || row == kBoxRowLength)
        return ScaleToTypedSide(object, low, high, row == kBoxRowWidth, v, kSmallestBoxSide);
    const int axis = (row - kBoxRowStartX) % 3;
    const WZVector3& corner = row >= kBoxRowEndX ? high : low;
    const double by = v - Along(DisplayShift(doc), axis) - Along(corner, axis);
    object.Translate(WZVector3(axis == 0 ? by : 0.0, axis == 1 ? by : 0.0, axis == 2 ? by : 0.0));
    return true;
}

} // namespace qvx::scenery
