// WZImage: the rows of the data bar and the values typed into them.

#include "scenery/image/WZImage.h"

#include "foundation/ErrorCodes.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "scenery/SceneryResize.h"

#include <cmath>

namespace {

// The Y rows have no names of their own: 5 and 7 follow their X rows, and the code tells them
// apart by parity. The order must match kImageRowInfo, which is indexed by row.
enum ImageRow : int {
    kImageRowFile = 0, kImageRowLayer = 1, kImageRowWidth = 2, kImageRowLength = 3, kImageRowStartX = 4,
    kImageRowEndX = 6, kImageRowCount = 8,
};

struct ImageRowInfo {
    const char* caption;
    int icon;
};

constexpr ImageRowInfo kImageRowInfo[kImageRowCount] = {
    {"File", 0}, {"Layer", 24}, {"Width", 4}, {"Length", 5}, {"Start X", 8}, {"Start Y", 9}, {"End X", 11}, {"End Y", 12},
};

constexpr double kImageSmallestExtent = 1e-8;
constexpr unsigned int kImageNotValid = 5364;

} // namespace

int WZImage::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    // Checked before the caption table is indexed.
    if (row < 0 || row >= kImageRowCount)
        return qvx::kErrNotFound;
    text = kImageRowInfo[row].caption;
    rowKind = kImageRowInfo[row].icon;
    readOnly = row == kImageRowLayer;
    const auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    // Coordinates are shown relative to the document's origin and offset, and ApplyPropertyEdit
    // subtracts the same shift. A stored x of 100 with a shift of 20 shows as 120; typing 130
    // stores 110.
    const WZVector3 shift = mDoc != nullptr ? mDoc->mGridOrigin + mDoc->mDisplayOffset : WZVector3();
    switch (row) {
    case kImageRowFile:
        if (mFileName.IsEmpty())
            GetDisplayName(value);
        else
            value = mFileName;
        break;
    case kImageRowLayer: value = mLayer != nullptr ? mLayer->mName : CString(); break;
    case kImageRowWidth: value = length(std::fabs(mEnd.x - mStart.x)); break;
    case kImageRowLength: value = length(std::fabs(mEnd.y - mStart.y)); break;
    default: {
        const WZVector3& corner = row >= kImageRowEndX ? mEnd : mStart;
        // Row 7 gives (7 - 4) % 2 = 1 and is not below 6, so it is the y of mEnd; row 4 is the x
        // of mStart.
        const bool y = (row - kImageRowStartX) % 2 == 1;
        value = length(y ? corner.y + shift.y : corner.x + shift.x);
        break;
    }
    }
    return 0;
}

BOOL WZImage::IsPropertyEditable(int row, int) const
{
    // The layer row is refused here and marked read-only in FillPropertyGrid; the two have to
    // agree.
    return row != kImageRowLayer && row >= 0 && row < kImageRowCount;
}

int WZImage::ApplyPropertyEdit(int row, const CString& text)
{
    if (!IsPropertyEditable(row, 0) || text.IsEmpty())
        return 0;
    if (row == kImageRowFile) {
        // The name only: the picture is read again at the next drawing, its type stays.
        mFileName = text;
        ReleasePicture();
        return 1;
    }
    double v = 0.0;
    // Text that does not parse, or parses to an infinite or NaN length, is reported and changes
    // nothing. Passing this test also guarantees a document for the code below.
    if (mDoc == nullptr || !mDoc->ParseLength(text, v) || !std::isfinite(v)) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kImageNotValid, MB_OK);
        return 0;
    }
    if (row == kImageRowWidth || row == kImageRowLength) {
        if (!qvx::scenery::ScaleToTypedSide(*this, mStart, mEnd, row == kImageRowWidth, v, kImageSmallestExtent))
            return 1;
    } else {
        const WZVector3 shift = mDoc->mGridOrigin + mDoc->mDisplayOffset;
        WZVector3& corner = row >= kImageRowEndX ? mEnd : mStart;
        if ((row - kImageRowStartX) % 2 == 1)
            corner.y = v - shift.y;
        else
            corner.x = v - shift.x;
    }
    // A corner may have been written directly, so the derived ones are recomputed before the
    // bounds are refreshed.
    UpdateCorners();
    RefreshPlanBounds();
    return 1;
}
