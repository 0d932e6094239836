/*
 * Carries a spline's settings to the property page and back. Load copies them from the spline into
 * plain fields, and Apply writes the fields to the spline and to its control curve, which keeps
 * its own copies. The amount of straightening is written only when changed is set, which Load
 * clears and SliderMoved sets. The two conversions at the end translate between spline types and
 * combo entries.
 */
#include "track/spline/SplinePageModel.h"

#include "objects/DocumentModel.h"
#include "platform/core/StringTable.h"
#include "track/spline/WZSpline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SplinePageModel::SplinePageModel(WZSpline& spline, IDocumentModel* doc) : mSpline(spline), mDoc(doc) {}

void SplinePageModel::Load()
{
    // The offset is for display only, since Apply does not write the rows back. Without a document
    // the cells stay empty.
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    auto length = [&](double v) { return mDoc != nullptr ? mDoc->FormatLength(v) : CString(); };
    rows.clear();
    for (int i = 0; i < mSpline.ControlPointCount(); ++i) {
        const WZVector3 p = mSpline.ControlPoint(i) + offset;
        rows.push_back({length(p.x), length(p.y), length(p.z)});
    }
    typeIndex = WZSpline::TypeToComboIndex(mSpline.GetSplineType());
    const double percent = 100.0 * mSpline.mStraightenFraction;
    sliderPosition = static_cast<int>(std::lround(percent));
    percentText.Format("%4.1lf", percent);
    optimize = mSpline.mOptimize;
    straighten = mSpline.mStraighten;
    catmullRom = mSpline.mCatmullRom;
    bends = mSpline.mBendsPerSegment;
    changed = false;
}

bool SplinePageModel::ShowsStraightening() const
{
    // The entry chosen on the page decides here, not the type the spline still holds.
    return (typeIndex == 2 || typeIndex == 3) && mSpline.mQuinticEnds == 0;
}

bool SplinePageModel::ShowsType() const
{
    return mSpline.mQuinticEnds == 0;
}

void SplinePageModel::SliderMoved(int position)
{
    changed = true;
    sliderPosition = position;
    percentText.Format("%lg", static_cast<double>(position));
}

void SplinePageModel::Apply() const
{
    mSpline.mStraighten = mSpline.mCurve.mStraighten = static_cast<BYTE>(straighten != 0);
    mSpline.mCatmullRom = mSpline.mCurve.mCatmullRom = static_cast<BYTE>(catmullRom != 0);
    mSpline.mOptimize = mSpline.mCurve.mOptimize = static_cast<BYTE>(optimize != 0);
    mSpline.mBendsPerSegment = mSpline.mCurve.mBendsPerSegment = static_cast<BYTE>(bends);
    const int type = WZSpline::ComboIndexToType(typeIndex);
    // A negative type means no valid entry is chosen, and the spline keeps its type.
    if (type >= 0)
        mSpline.SetSplineType(type);
    // The text loaded has one decimal, so storing it untouched would turn a fraction of 0.12345
    // into 0.123.
    if (!changed)
        return;
    // Text that is no number reads as 0 and 150 is limited to 1.0; the finite test is needed
    // because clamp would let NaN through.
    const double f = std::atof(percentText.GetString()) * 0.01;
    mSpline.mStraightenFraction = mSpline.mCurve.mStraightenFraction = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

CString SplinePageModel::CountText() const
{
    CString vertices;
    if (!StringTable::Lookup(5658, vertices))
        vertices = "Vertices";
    CString text;
    text.Format("%d %s", static_cast<int>(rows.size()), vertices.GetString());
    return text;
}

// Entries 0 and 1 are the cubic and the rounded spline, types 1 and 0; the others map to themselves.
int WZSpline::TypeToComboIndex(int type)
{
    // Subtracting from 1 swaps 0 and 1, so the same formula serves both directions.
    if (type == qvx::spline::kRounded || type == qvx::spline::kCubic)
        return 1 - type;
    return type;
}

int WZSpline::ComboIndexToType(int index)
{
    if (index < 0 || index >= SplinePageModel::kTypeEntries)
        return -1;
    return index <= 1 ? 1 - index : index;
}
