// WZPolygon: the shapes of one-drag creation (rectangle, triangle, regular polygons, stars), the
// terrain sheet's cells and the captions of the creation methods.

#include "track/polygon/WZPolygon.h"

#include "track/line/WZLine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegree = qvx::kPi / 180.0;

// The axes of the view plane (u, v) and the view axis w of a view direction.
struct ViewAxes {
    int u, v, w;
};

// Opposite directions share their axes: 0 and 3 look along x, 1 and 4 along y, the others along z.
// The mirroring between the two sides is left to ViewArea.
ViewAxes AxesOf(int direction)
{
    switch (direction) {
    case 0:
    case 3: return {1, 2, 0};
    case 1:
    case 4: return {0, 2, 1};
    default: return {0, 1, 2};
    }
}

// Returning a reference lets BuildShape write to an axis chosen at run time. An index other than 0
// or 1 means z.
double& At(WZVector3& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

double At(const WZVector3& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// The signed area of a, b, c as the view shows them.
double ViewArea(const WZVector3& a, const WZVector3& b, const WZVector3& c, int direction)
{
    // Directions 1, 3 and 5 negate the horizontal axis because the view shows it mirrored. A
    // positive result means counterclockwise on screen: in direction 2 the points (0,0), (1,0),
    // (1,1) give 1. The value is twice the triangle's area.
    const auto plan = [&](const WZVector3& p) -> std::pair<double, double> {
        switch (direction) {
        case 0: return {p.y, p.z};
        case 1: return {-p.x, p.z};
        case 3: return {-p.y, p.z};
        case 4: return {p.x, p.z};
        case 5: return {-p.x, p.y};
        default: return {p.x, p.y};
        }
    };
    const auto [ax, ay] = plan(a);
    const auto [bx, by] = plan(b);
    const auto [cx, cy] = plan(c);
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Half a turn puts the first vertex at 270 degrees. As BuildShape subtracts the sine, that vertex
// lies at the greatest v instead of the smallest.
int Offset(int method)
{
    switch (method) {
    case 18:
    case 19: return 180;
    default: return 0;
    }
}

// The caption resource of each method, in table order.
struct Caption {
    int method;
    int resource;
    const char* text;
};

constexpr Caption kCaptions[] = {
    {1, 34048, "Freehand polygon"}, {4, 34037, "Rectangle"},   {17, 34036, "Triangle"},
    {18, 34038, "Pentagon"},        {19, 34039, "Star"},        {20, 34040, "Hexagon"},
    {21, 34041, "6-star"},          {22, 34042, "Octagon"},     {23, 34043, "8-star"},
    {24, 34046, "N-sided polygon"}, {25, 34050, "Contour line"}, {26, 34045, "Terrain Sheet"},
    {27, 34044, "Sphere"},          {28, 34049, "Polyline"},
};

constexpr int kNotUsedResource = 5058;

} // namespace

void WZPolygon::BuildShape(int method, int sides, const WZVector3& s, const WZVector3& e, int direction)
{
    ClearVertices();
    const ViewAxes axes = AxesOf(direction);
    const bool viewOrder = direction == 2 || direction == 3 || direction == 4;
    if (sides == 3) {
        // The tip lies halfway along u at the start point's v, and the base lies at the end
        // point's v. In direction 2 a drag from (0,0) to (4,3) gives (2,0), (0,3), (4,3).
        WZVector3 apex = s, base = e;
        if (direction == 0 || direction == 3) {
            apex.y = (s.y + e.y) / 2.0;
            base.y = s.y;
        } else {
            apex.x = (s.x + e.x) / 2.0;
            base.x = s.x;
        }
        for (const WZVector3& p : viewOrder ? std::array{apex, base, e} : std::array{e, base, apex})
            AppendPoint(p);
        return;
    }
    if (sides == 4) {
        const double a = std::fabs(At(e, axes.u) - At(s, axes.u));
        const double b = std::fabs(At(e, axes.v) - At(s, axes.v));
        WZVector3 afterA = s, afterB = s;
        At(afterA, axes.u) = At(e, axes.u);
        At(afterB, axes.v) = At(e, axes.v);
        const double dw = At(e, axes.w) - At(s, axes.w);
        // The depth difference is shared out by side length so that the four corners stay in one
        // plane. With sides 30 and 10 and a depth from 0 to 10, afterA gets 7.5 and afterB 2.5.
        // The other branch avoids dividing by zero when both sides vanish.
        if (a + b >= 1e-9) {
            At(afterA, axes.w) = At(s, axes.w) + dw * a / (a + b);
            At(afterB, axes.w) = At(e, axes.w) - dw * a / (a + b);
        } else {
            At(afterA, axes.w) = At(s, axes.w);
            At(afterB, axes.w) = At(e, axes.w);
        }
        if (!viewOrder) {
            for (const WZVector3& p : {afterA, e, afterB, s})
                AppendPoint(p);
            return;
        }
        // The outline runs counterclockwise whichever way the drag went. In direction 2, dragging
        // from (0,0) to (4,3) gives an area of 12 and starts with afterA; dragging to (-4,3) gives
        // -12 and starts with afterB.
        const bool counterClockwise = ViewArea(s, afterA, e, direction) >= 0.0;
        for (const WZVector3& p : counterClockwise ? std::array{s, afterA, e, afterB} : std::array{s, afterB, e, afterA})
            AppendPoint(p);
        return;
    }
    const int n = std::max(sides, 3);
    const WZVector3 c = (s + e) * 0.5;
    const double ru = std::fabs(At(e, axes.u) - At(s, axes.u)) / 2.0;
    const double rv = std::fabs(At(e, axes.v) - At(s, axes.v)) / 2.0;
    // Half of the 45 degree step turns the octagon so that it stands on a flat side.
    const double offset = method == 22 ? 22.5 : Offset(method);
    for (int i = 0; i < std::min(n, 360); ++i) {
        const double angle = (offset + 90.0 + i * 360.0 / n) * kDegree;
        WZVector3 p = c;
        // The vertices lie on the ellipse that fits the dragged box, at the middle depth of the
        // two points. With 6 sides, both radii 10 and the centre at 0, the first vertex is (0,
        // -10) and the second about (-8.66, -5).
        At(p, axes.u) = At(c, axes.u) + ru * std::cos(angle);
        if (axes.v == 1)
            p.y = c.y - rv * std::sin(angle);
        else
            p.z = c.z - rv * std::sin(angle);
        AppendPoint(p);
    }
    if (method != 19 && method != 21 && method != 23)
        return;
    const int tips = GetVertexCount();
    // The tips are copied because the loop inserts into mVertices while it still needs the
    // original positions.
    std::vector<WZVector3> tip;
    for (const WZColorVertex& v : mVertices)
        tip.push_back(v.pos);
    // The chords from tip k to k + 2 and from k + 1 to k + 3 cross between tips k + 1 and k + 2,
    // so the first inner vertex belongs at index 2. With 5 tips the positions are 2, 4, 6, 0 and
    // 2, as the list grows by one each time.
    int at = 2;
    for (int k = 0; k < tips; ++k) {
        WZLine first(tip[static_cast<size_t>(k)], tip[static_cast<size_t>((k + 2) % tips)], nullptr);
        WZLine second(tip[static_cast<size_t>((k + 1) % tips)], tip[static_cast<size_t>((k + 3) % tips)], nullptr);
        WZVector3 inner;
        if (first.Intersect(inner, &second, FALSE) != 0)
            break;
        // The notches of the 8-star are drawn in to half their distance from the centre.
        if (method == 23)
            inner = c + (inner - c) * 0.5;
        const int index = InsertVertex(at, inner);
        at = index + 2 < GetVertexCount() ? index + 2 : 0;
    }
    // The insertion at index 0 put an inner vertex in front; the rotation makes the outline begin
    // with a tip again.
    if (!mVertices.empty())
        std::rotate(mVertices.begin(), mVertices.begin() + 1, mVertices.end());
    Reverse();
}

std::vector<std::unique_ptr<WZPolygon>> WZPolygon::MakeTerrainSheet(const WZVector3& s, const WZVector3& e,
                                                                    double cellSize) const
{
    std::vector<std::unique_ptr<WZPolygon>> cells;
    // The negated comparison also rejects NaN. An empty list is the answer here and when there
    // would be too many cells.
    if (!(cellSize > 0.0))
        return cells;
    const double dx = e.x - s.x, dy = e.y - s.y;
    // Adding 0.999 rounds up but forgives tiny excesses. A length of 10 with cell size 3 gives 4
    // cells of 2.5, and with cell size 5 it gives 2. An extent of zero still yields one cell.
    const int nx = std::max(1, static_cast<int>(std::trunc(std::fabs(dx) / cellSize + 0.999)));
    const int ny = std::max(1, static_cast<int>(std::trunc(std::fabs(dy) / cellSize + 0.999)));
    if (static_cast<double>(nx) * ny > qvx::kPolyMaxVertices)
        return cells;
    const double w = dx / nx, h = dy / ny;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            auto cell = std::make_unique<WZPolygon>(*this);
            const double x0 = s.x + i * w, x1 = x0 + w, y0 = s.y + j * h, y1 = y0 + h;
            const double z = mVertices.empty() ? s.z : mVertices.front().pos.z;
            cell->ClearVertices();
            for (const auto& [x, y] : {std::pair{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}})
                cell->AppendPoint(WZVector3(x, y, z), mColor);
            cell->SetContourPlane(TRUE);
            cell->SetNormal(cell->ComputeNormalOf(4));
            // The signs of w and h follow the drag and decide which way the four corners run, so
            // cells that face down are turned over.
            if (cell->mNormal[2] < 0.0f)
                cell->Reverse();
            cell->RefreshPlanBounds();
            cells.push_back(std::move(cell));
        }
    }
    return cells;
}

CString WZPolygon::GetShapeCaption(int method)
{
    int resource = kNotUsedResource;
    CString text = "Not used";
    for (const Caption& c : kCaptions) {
        if (c.method == method) {
            resource = c.resource;
            text = c.text;
            break;
        }
    }
    CString loaded;
    if (loaded.LoadString(static_cast<UINT>(resource)) && !loaded.IsEmpty())
        text = loaded;
    // Only the part after the first line break is the caption: "Draw\nStar" gives "Star". A text
    // that begins with a line break marks an unused method.
    const int lineBreak = text.Find('\n');
    if (lineBreak == 0) {
        CString notUsed;
        return notUsed.LoadString(kNotUsedResource) && !notUsed.IsEmpty() ? notUsed : CString("Not used");
    }
    return lineBreak < 0 ? text : text.Mid(lineBreak + 1);
}
