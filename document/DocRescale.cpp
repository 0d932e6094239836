// Rescaling a whole drawing: every object and every length setting times one factor.

#include "document/CDocInfo.h"

#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <cmath>

namespace {

// Track-dimension rows that are lengths across or along the track (gauge, rail width, tie spacing,
// tie length, tie width); rail height and tie thickness stay.
constexpr int kScaledTrackRows[] = {0, 1, 3, 4, 5};
// Profile dimensions that are lengths (the two others are slopes).
constexpr int kScaledProfileDims[] = {0, 1, 4, 5, 6};

bool TakesPart(const WZObject& object)
{
    const int kind = object.GetKind();
    if (kind == qvx::kKindOrigin || kind == qvx::kKindCamera)
        return false;
    const WZLayer* layer = object.GetLayer();
    return layer == nullptr || !layer->IsEditLocked();
}

} // namespace

void CDocInfo::RescaleObjects(double factor)
{
    // The drawing area starts at the world origin, so objects scale about it and keep their place
    // in the scaled area.
    const WZVector3 origin;
    CObList originals;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (TakesPart(*object))
            originals.AddTail(object);
    }
    bool recorded = false;
    for (POSITION pos = originals.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(originals.GetNext(pos));
        WZObject* copy = object->CreateSame();
        if (copy == nullptr)
            continue;
        copy->ScaleAbout(factor, &origin);
        copy->RefreshPlanBounds();
        ReplaceObject(copy, object, TRUE);
        RecordChange(object, copy, TRUE);
        recorded = true;
    }
    if (recorded)
        RecordChange(nullptr, nullptr, FALSE);
}

void CDocInfo::RescaleDrawing(double factor)
{
    if (!std::isfinite(factor) || factor <= 0.0)
        return;
    DeselectAll(FALSE, nullptr, nullptr, FALSE);
    mDrawingSize = mDrawingSize * factor;
    mCameraTarget = mCameraTarget * factor;
    mCameraEye = mCameraEye * factor;
    RescaleObjects(factor);

    for (double& snap : mSnapDistance)
        snap *= factor;
    for (double* spacing : {&mGridMajorX, &mGridMinorX, &mGridMajorY, &mGridMinorY})
        *spacing *= factor;
    for (int row : kScaledTrackRows) {
        for (int standard = 0; standard < kTrackStandards; ++standard) {
            mTrackDimensions[row][standard] *= factor;
            mTrackDimensionsScaled[row][standard] *= factor;
        }
    }
    for (int entry : kScaledProfileDims)
        mProfileDims[entry] *= factor;
    mParallelDistance *= factor;
    mMinimumRadius *= factor;
    mMaxVindralRadius *= factor;
    mVerticalEasementRadius *= factor;
    for (double& r : mPreferredRadii)
        r *= factor;
    if (mViewDirection >= 0 && mViewDirection < 6)
        mPrintLayout[mViewDirection][2] *= factor;

    mZoom /= factor;
    mZoomStep = std::cbrt(mZoom);
    MarkModified();
    RecomputeExtents(TRUE);
}
