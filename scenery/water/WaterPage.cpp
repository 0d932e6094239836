/*
 * Copies a water's values into plain fields for editing and writes them back once they pass their
 * range checks. SetUp fills the fields and must run before Ok, which otherwise stores the defaults
 * or rejects them. The corner texts are for display: Ok does not read them.
 */
#include "scenery/water/WaterPage.h"

#include "objects/DocumentModel.h"
#include "scenery/water/WZWater.h"

namespace {

constexpr int kMaxRain = 255;

} // namespace

WaterPage::WaterPage(WZWater& water, const IDocumentModel& doc) : mWater(water), mDoc(doc) {}

void WaterPage::SetUp()
{
    const WZVector3& s = mWater.mStart;
    const WZVector3& e = mWater.mEnd;
    const WZVector3& o = mDoc.mGridOrigin;
    // Lengths are shown relative to the document's grid origin: a start x of 12 with the origin at
    // 10 reads as 2.
    const double values[6] = {s.x - o.x, s.y - o.y, s.z - o.z, e.x - o.x, e.y - o.y, e.z - o.z};
    for (int i = 0; i < 6; ++i)
        corners[i] = mDoc.FormatLength(values[i]);
    rows = mWater.mRows;
    columns = mWater.mColumns;
    rainSize = mWater.mRainSize;
    rainIntensity = mWater.mRainIntensity;
    boundary = mWater.mBoundary == kBoundaryAbsorb ? kBoundaryAbsorb : kBoundaryReflect;
}

bool WaterPage::Ok()
{
    failedField = nullptr;
    const struct {
        const char* name;
        int value, least, most;
    } checks[] = {{"Rows", rows, WZWater::kMinGrid, WZWater::kMaxGrid},
                  {"Columns", columns, WZWater::kMinGrid, WZWater::kMaxGrid},
                  {"Rain size", rainSize, 0, kMaxRain},
                  {"Rain intensity", rainIntensity, 0, kMaxRain}};
    // All checks finish before the first store, so a failure leaves the water untouched.
    for (const auto& c : checks) {
        if (c.value < c.least || c.value > c.most) {
            failedField = c.name;
            return false;
        }
    }
    // Stores even unchanged values, so each successful Ok frees the wave grid.
    mWater.SetRows(rows);
    mWater.SetColumns(columns);
    mWater.mRainSize = static_cast<BYTE>(rainSize);
    mWater.mRainIntensity = static_cast<BYTE>(rainIntensity);
    mWater.mBoundary = static_cast<BYTE>(boundary == kBoundaryAbsorb ? kBoundaryAbsorb : kBoundaryReflect);
    return true;
}
