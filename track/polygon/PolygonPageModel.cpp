/*
 * Carries a polygon's state to a property page and back. Load turns the vertices into length texts
 * and reads the type and colour blending; Apply writes back only type and blending, so the row
 * texts don't alter vertices here. TypeOf and SetType are the two directions of one mapping
 * between flags and type. Load adds the display offset and RowPoint subtracts it, so both need the
 * same offset.
 */
#include "track/polygon/PolygonPageModel.h"

#include "track/polygon/WZPolygon.h"

#include <cstdlib>

PolygonPageModel::PolygonPageModel(WZPolygon& polygon, IDocumentModel* doc) : mPolygon(polygon), mDoc(doc)
{
}

PolygonPageModel::Type PolygonPageModel::TypeOf(const WZPolygon& polygon)
{
    // The contour plane flag is tested first and wins over the open and plain flags. An open
    // polygon is then a polyline if plain, otherwise a contour line.
    if (polygon.IsContourPlane())
        return kContourPlane;
    if (polygon.IsPlain() && polygon.IsOpen())
        return kPolyline;
    if (polygon.IsOpen())
        return kContourLine;
    return kPolygon;
}

void PolygonPageModel::SetType(WZPolygon& polygon, Type type)
{
    // kNone (-1) leaves the polygon as it is, so Apply then changes blending only.
    if (type < kPolygon || type > kContourPlane)
        return;
    const bool open = type == kPolyline || type == kContourLine;
    // The vertex list is adjusted before SetOpen because both tests need the old open state.
    if (open && !polygon.IsOpen())
        polygon.AppendClosingVertex();
    if (!open && polygon.IsOpen() && polygon.IsClosedOutline())
        polygon.DropLastVertex();
    polygon.SetPlain(type == kPolygon || type == kPolyline);
    polygon.SetOpen(open);
    polygon.SetContourPlane(type == kContourPlane);
}

void PolygonPageModel::Load()
{
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    const auto text = [&](double metres) {
        if (mDoc != nullptr)
            return mDoc->FormatLength(metres);
        CString plain;
        // %g keeps six significant digits: 1234.567 becomes 1234.57, and RowPoint reads back the
        // rounded value.
        plain.Format("%g", metres);
        return plain;
    };
    rows.clear();
    for (int i = 0; i < mPolygon.GetVertexCount(); ++i) {
        const WZVector3& p = mPolygon.VertexAtClamped(i)->pos;
        rows.push_back({text(offset.x + p.x), text(offset.y + p.y), text(offset.z + p.z)});
    }
    type = TypeOf(mPolygon);
    colorBlending = mPolygon.IsColorBlending();
}

void PolygonPageModel::Apply()
{
    mPolygon.SetColorBlending(colorBlending);
    SetType(mPolygon, static_cast<Type>(type));
}

WZVector3 PolygonPageModel::RowPoint(int row) const
{
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return WZVector3();
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    double v[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        if (mDoc != nullptr)
            mDoc->ParseLength(rows[static_cast<size_t>(row)][static_cast<size_t>(i)], v[i]);
        else
            v[i] = std::atof(rows[static_cast<size_t>(row)][static_cast<size_t>(i)].GetString());
    }
    return WZVector3(v[0] - offset.x, v[1] - offset.y, v[2] - offset.z);
}

CString PolygonPageModel::CountText() const
{
    CString text;
    text.Format("%d vertices", static_cast<int>(rows.size()));
    return text;
}
