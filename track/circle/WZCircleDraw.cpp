// Plan and 3D drawing of arcs, and their export as drawing entities.

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitRecords.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"

#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kFreeEndMarker = 12;
constexpr int kEmphasisedMarker = 8;
constexpr int kTrackOnlyMode = 5;

// The 256 drawing colours of exported entities as R, G, B: seven named colours, a hue wheel of 24
// hues in five shades at full and half saturation, and six greys.
const BYTE (*DrawingPalette())[3]
{
    static const auto table = [] {
        std::array<std::array<BYTE, 3>, 256> t{};
        const BYTE named[10][3] = {{0, 0, 0}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                                   {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
        for (int i = 0; i < 10; ++i)
            t[i] = {named[i][0], named[i][1], named[i][2]};
        const double shades[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
        for (int i = 10; i < 250; ++i) {
            const double hue = (i - 10) / 10 * 15.0;
            const int step = (i - 10) % 10;
            const double value = shades[step / 2];
            const double saturation = step % 2 == 0 ? 1.0 : 0.5;
            const double h = hue / 60.0;
            const double c = value * saturation;
            const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
            double r = 0, g = 0, b = 0;
            if (h < 1) r = c, g = x;
            else if (h < 2) r = x, g = c;
            else if (h < 3) g = c, b = x;
            else if (h < 4) g = x, b = c;
            else if (h < 5) r = x, b = c;
            else r = c, b = x;
            const double m = value - c;
            t[static_cast<size_t>(i)] = {static_cast<BYTE>((r + m) * 255 + 0.5), static_cast<BYTE>((g + m) * 255 + 0.5),
                                         static_cast<BYTE>((b + m) * 255 + 0.5)};
        }
        const BYTE greys[6] = {51, 91, 132, 173, 214, 255};
        for (int i = 0; i < 6; ++i)
            t[static_cast<size_t>(250 + i)] = {greys[i], greys[i], greys[i]};
        return t;
    }();
    return reinterpret_cast<const BYTE(*)[3]>(table.data());
}

int Visibility()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->mVisibility : 3;
}

} // namespace

double WZCircle::EvenTieSpacing(double length, double spacing)
{
    if (!(spacing > 0.0))
        return spacing;
    const double k = std::round(length / spacing);
    return k >= 2.0 ? length / k : spacing;
}

// The points of the arc for one pass: the count follows the detail scale (the zoom in plan, the
// 3D detail preference in 3D) and is held within the pass's bounds.
std::vector<WZVector3> WZCircle::SegmentPoints(const CDrawContext& view, bool plan) const
{
    const double r = mArcRadius;
    const double dz = mEnd.z - mStart.z;
    const double l2 = r * SingleSweep();
    const double l = std::sqrt(dz * dz + l2 * l2);
    static const double kVisibilityScale[4] = {16.0, 32.0, 64.0, 128.0};
    const double e = plan ? view.Zoom() : kVisibilityScale[std::clamp(Visibility(), 0, 3)];
    const double c0 = std::max(l, 1e-8) * M_PI;
    const double a = 0.5 / (c0 * e);
    const double b = std::max(std::sqrt(c0) * 1e-6, 0.0001);
    const double q = std::max(1.0 / std::max(c0, 4.0), b);
    const double m = std::fabs(M_PI_2 / r);
    double f = 0.0;
    if (m < 0.1) {
        f = std::min(q, 0.05);
    } else {
        const double o = std::sqrt(a / m);
        f = o < b ? b : std::min(o, q);
    }
    int n = 0;
    if (plan)
        n = std::clamp(static_cast<int>(std::min(1.0 + 1.0 / f, 1e6)) & ~1, 4, 3600);
    else
        n = std::clamp(static_cast<int>(std::min(1.0 / f, 1e6)), 3, 1440);
    const double step = std::atan2(l / n, r) * std::cos(std::atan2(dz, l2));
    std::vector<WZVector3> points;
    points.reserve(static_cast<size_t>(n) + 1);
    points.push_back(mStart);
    for (int i = 1; i < n; ++i) {
        const double angle = mStartAngle + i * step;
        WZVector3 p = ArcPoint(angle);
        p.z = mStart.z + static_cast<double>(i) / n * dz;
        points.push_back(p);
    }
    points.push_back(mEnd);
    return points;
}

// Track body call point: until the document's shared track body (rails, ties, ballast) is in,
// every segment is drawn as its centre line in the view's mapping.
void WZCircle::DrawPlanSegment(const CDrawContext& view, CDC* dc, const WZVector3& from, const WZVector3& to) const
{
    const POINT a = view.WorldToPlan(from);
    const POINT b = view.WorldToPlan(to);
    view.DrawLine2D(dc, a.x, a.y, b.x, b.y);
}

void WZCircle::DrawEndMarkers2D(const CDrawContext& view, CDC* dc)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool emphasised = IsTrack() && mDoc != nullptr &&
                            (mDoc->mMarkerSwitch || (IsSelected() && prefs != nullptr && prefs->mShowStartEnd));
    if ((mStartMarker != 0 || emphasised) && !HasNoStartMark())
        DrawEndMarker2D(view, dc, 0, emphasised ? kEmphasisedMarker : mStartMarker, AngleAtPoint(mStart) + M_PI);
    if ((mEndMarker != 0 || emphasised) && !IsTurnoutPart())
        DrawEndMarker2D(view, dc, 1, emphasised ? kEmphasisedMarker : mEndMarker, AngleAtPoint(mEnd) + M_PI);
    if (view.mViewMode != kTrackOnlyMode || WZVector3::PlanDistanceSq(mStart, mEnd) < qvx::kCoincideSq)
        return;
    if (mStartNeighbour == nullptr)
        DrawEndMarker2D(view, dc, 0, kFreeEndMarker, AngleAtPoint(mStart) + M_PI);
    if (mEndNeighbour == nullptr)
        DrawEndMarker2D(view, dc, 1, kFreeEndMarker, AngleAtPoint(mEnd) + M_PI);
}

int WZCircle::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == kTrackOnlyMode))
        return 0;
    const double l = Length3D();
    if (!(mArcRadius >= 1e-9) || !(l >= 1e-9) || l > 1e30)
        return 0;
    CPen own;
    if (pen == nullptr)
        pen = GetPen(view, nullptr, &own);
    CPen* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;
    const std::vector<WZVector3> points = SegmentPoints(view, true);
    for (size_t i = 1; i < points.size(); ++i)
        DrawPlanSegment(view, dc, points[i - 1], points[i]);
    DrawEndMarkers2D(view, dc);
    if (previous != nullptr)
        dc->SelectObject(previous);
    return 1;
}

void WZCircle::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (!(mArcRadius >= 1e-7) || !(Length3D() >= 1e-7))
        return;
    if (!IsTrack() && view.mViewMode == kTrackOnlyMode)
        return;
    if (mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr)
        return;
    if ((mFlags2 & qvx::kFlag2ToolFeedback) && mLayer != nullptr && mLayer->mMinRadius > mArcRadius)
        colour = 255;
    SetGlColor(view, colour);
    const std::vector<WZVector3> points = SegmentPoints(view, false);
    // Track body call point: centre lines until the document's shared 3D track body is in.
    glNormal3d(0.0, 0.0, 1.0);
    glBegin(GL_LINE_STRIP);
    for (const WZVector3& p : points)
        glVertex3d(p.x, p.y, p.z);
    glEnd();
}

int WZCircle::ExportEntity(void* context, void* record, void* entity, void* common, double scale,
                           bool fullCircle) const
{
    auto* drawing = static_cast<DwgKitDrawing*>(context);
    auto* list = static_cast<DwgKitRecordList*>(record);
    auto* head = static_cast<DwgKitEntityRecord*>(entity);
    auto* data = static_cast<DwgKitEntityData*>(common);
    if (drawing == nullptr || list == nullptr || data == nullptr || head == nullptr)
        return 0;
    DwgKitEntityDefaults(drawing, head, data);
    const DwgKitPoint3 centre{mArcCenter.x * scale, mArcCenter.y * scale, mArcCenter.z * scale};
    if (fullCircle) {
        head->type = kDwgKitCircle;
        data->circle.centre = centre;
        data->circle.radius = mArcRadius * scale;
    } else {
        head->type = kDwgKitArc;
        data->arc.centre = centre;
        data->arc.radius = mArcRadius * scale;
        data->arc.startAngle = mStartAngle;
        data->arc.endAngle = mEndAngle;
    }
    head->colour = static_cast<int16_t>(NearestPaletteIndex(mColor, DrawingPalette()));
    DwgKitNextHandle(drawing, &head->handle);
    DwgKitHandle layer;
    if (mLayer != nullptr)
        std::copy(std::begin(mLayer->mDwgHandle), std::end(mLayer->mDwgHandle), layer.b);
    if (!layer.IsNull())
        head->layer = layer;
    return DwgKitAddEntity(drawing, list, head, data);
}

int WZCircle::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    return ExportEntity(context, record, entity, common, scale, mStartAngle == mEndAngle);
}
