/*
 * Describes the simple entity types as data: for each type an ordered list of fields, where a
 * field names a group code, a value kind, an offset into DwgKitEntityData, a version range and an
 * omission rule. The order of a list is the order of the groups in the file, so moving a row
 * changes the output. Where versions differ in order, the same value is listed twice with ranges
 * that do not overlap. Lookups return pointers into these constant arrays, which nothing changes
 * at run time, and Holds tells which field a group code belongs to.
 */
#include "dwgkit/dxf/DxfEntityTable.h"

namespace {

using Field = DwgKitDxfEntityField;

// Leaves the version range at 0 to 99 and the omission rule at never. From, Until, Omit and
// Default each return a changed copy, so they can be chained in a row.
constexpr Field Value(int code, DwgKitDxfFieldKind kind, size_t offset)
{
    Field f;
    f.code = static_cast<int16_t>(code);
    f.kind = kind;
    f.offset = offset;
    return f;
}

// The offset is a placeholder, since a marker has no value in the entity data.
constexpr Field Subclass(const char* marker)
{
    Field f = Value(100, kDxfFieldSubclass, 0);
    f.marker = marker;
    return f;
}

// Thickness and extrusion live in the common record and not in DwgKitEntityData, so their offset
// of 0 must not be used to reach a value.
constexpr Field Thickness() { return Value(39, kDxfFieldThickness, 0); }
constexpr Field Extrusion() { return Value(210, kDxfFieldExtrusion, 0); }

// The member named here must have the type its kind implies, because DwgKitDxfFieldOf casts the
// address without checking: a double for a real or angle, an int16_t for a short or flag.
#define AT(path) offsetof(DwgKitEntityData, path)

const Field kLine[] = {
    Subclass("AcDbLine"),
    Thickness(),
    Value(10, kDxfFieldLinePoint, AT(line.start)),
    Value(11, kDxfFieldLinePoint, AT(line.end)),
    Extrusion(),
};

const Field kPoint[] = {
    Subclass("AcDbPoint"),
    Value(10, kDxfFieldPoint, AT(point.position)),
    Thickness(),
    Extrusion(),
    Value(50, kDxfFieldAngle, AT(point.xAngle)).From(3).Omit(kDxfOmitZeroAngle),
};

const Field kCircle[] = {
    Subclass("AcDbCircle"),
    Thickness(),
    Value(10, kDxfFieldPoint, AT(circle.centre)),
    Value(40, kDxfFieldReal, AT(circle.radius)),
    Extrusion(),
};

// From R13 on the extrusion comes before the arc's angles, before it after them.
const Field kArc[] = {
    Subclass("AcDbCircle"),
    Thickness(),
    Value(10, kDxfFieldPoint, AT(arc.centre)),
    Value(40, kDxfFieldReal, AT(arc.radius)),
    Extrusion().From(5),
    Subclass("AcDbArc"),
    Value(50, kDxfFieldAngle, AT(arc.startAngle)),
    Value(51, kDxfFieldAngle, AT(arc.endAngle)),
    Extrusion().Until(4),
};

const Field kShape[] = {
    Subclass("AcDbShape"),
    Thickness(),
    Value(10, kDxfFieldPoint, AT(shape.insertion)),
    Value(40, kDxfFieldReal, AT(shape.size)),
    Value(2, kDxfFieldShapeName, 0),
    Value(50, kDxfFieldAngle, AT(shape.rotation)).Omit(kDxfOmitZeroAngle),
    Value(41, kDxfFieldReal, AT(shape.xScale)).Default(1),
    Value(51, kDxfFieldAngle, AT(shape.oblique)).Omit(kDxfOmitZeroAngle),
    Extrusion(),
};

// The start and end parameters are plain doubles, not angles, so they are not converted to
// degrees.
const Field kEllipse[] = {
    Subclass("AcDbEllipse"),
    Value(10, kDxfFieldPoint3, AT(ellipse.centre)),
    Value(11, kDxfFieldDirection, AT(ellipse.majorEnd)),
    Value(210, kDxfFieldExtrusionAlways, 0),
    Value(40, kDxfFieldReal, AT(ellipse.ratio)),
    Value(41, kDxfFieldDouble, AT(ellipse.startParam)),
    Value(42, kDxfFieldDouble, AT(ellipse.endParam)),
};

// TRACE and SOLID.
const Field kCorners[] = {
    Subclass("AcDbTrace"),
    Value(10, kDxfFieldPoint, AT(corners.corner[0])),
    Value(11, kDxfFieldPoint, AT(corners.corner[1])),
    Value(12, kDxfFieldPoint, AT(corners.corner[2])),
    Value(13, kDxfFieldPoint, AT(corners.corner[3])),
    Thickness(),
    Extrusion(),
};

// The low byte is taken before the zero test, so 0x0102 is written as 2 and 0x0100 is left out.
const Field kFace[] = {
    Subclass("AcDbFace"),
    Value(10, kDxfFieldPoint3, AT(face.corner[0])),
    Value(11, kDxfFieldPoint3, AT(face.corner[1])),
    Value(12, kDxfFieldPoint3, AT(face.corner[2])),
    Value(13, kDxfFieldPoint3, AT(face.corner[3])),
    Value(70, kDxfFieldShortLowByte, AT(face.invisible)).From(3).Omit(kDxfOmitZero),
};

// R12 puts the status first, later versions after the size.
const Field kViewport[] = {
    Value(68, kDxfFieldShort, AT(viewport.status)).Until(4).Omit(kDxfOmitZero),
    Subclass("AcDbViewport"),
    Value(10, kDxfFieldPoint, AT(viewport.centre)),
    Value(40, kDxfFieldReal, AT(viewport.width)),
    Value(41, kDxfFieldReal, AT(viewport.height)),
    Value(68, kDxfFieldShort, AT(viewport.status)).From(5).Omit(kDxfOmitZero),
    Value(69, kDxfFieldShort, AT(viewport.id)).From(5),
};

const Field kRay[] = {
    Subclass("AcDbRay"),
    Value(10, kDxfFieldPoint3, AT(ray.base)),
    Value(11, kDxfFieldDirection, AT(ray.direction)),
};

// Shares the ray member of the entity data with kRay; the two lists differ in the marker alone.
const Field kXline[] = {
    Subclass("AcDbXline"),
    Value(10, kDxfFieldPoint3, AT(ray.base)),
    Value(11, kDxfFieldDirection, AT(ray.direction)),
};

// R12 puts the rotation before the z scale, later versions after it.
const Field kInsert[] = {
    Value(100, kDxfFieldInsertSubclass, 0),
    Value(66, kDxfFieldFlag, AT(insert.attributesFollow)),
    Value(2, kDxfFieldBlockName, 0),
    Value(10, kDxfFieldPoint, AT(insert.insertion)),
    Value(41, kDxfFieldReal, AT(insert.xScale)).Default(1),
    Value(42, kDxfFieldReal, AT(insert.yScale)).Default(1),
    Value(50, kDxfFieldAngle, AT(insert.rotation)).Until(4).Omit(kDxfOmitZeroAngle),
    Value(43, kDxfFieldReal, AT(insert.zScale)).Default(1),
    Value(50, kDxfFieldAngle, AT(insert.rotation)).From(5).Omit(kDxfOmitZeroAngle),
    Value(70, kDxfFieldShort, AT(insert.columnCount)).Default(1),
    Value(71, kDxfFieldShort, AT(insert.rowCount)).Default(1),
    Value(44, kDxfFieldReal, AT(insert.columnSpacing)).Omit(kDxfOmitZero),
    Value(45, kDxfFieldReal, AT(insert.rowSpacing)).Omit(kDxfOmitZero),
    Extrusion(),
};

#undef AT

// The second value is the first version in which the type's own groups are written. Trace and
// solid share one list, as they store the same four corners.
const DwgKitDxfEntityLayout kLayouts[] = {
    {kDwgKitLine, 0, kLine},       {kDwgKitPoint, 0, kPoint},       {kDwgKitCircle, 0, kCircle},
    {kDwgKitArc, 0, kArc},         {kDwgKitShape, 0, kShape},       {kDwgKitEllipse, 5, kEllipse},
    {kDwgKitTrace, 0, kCorners},   {kDwgKitSolid, 0, kCorners},     {kDwgKit3dFace, 0, kFace},
    {kDwgKitViewport, 4, kViewport}, {kDwgKitRay, 5, kRay},         {kDwgKitXline, 5, kXline},
    {kDwgKitInsert, 0, kInsert},
};

} // namespace

// Ignores the version range. Both 68 rows of the viewport hold group 68, and both lead to the same
// member, so either one finds the right place.
bool DwgKitDxfEntityField::Holds(int group) const
{
    switch (kind) {
    case kDxfFieldSubclass:
    case kDxfFieldThickness:
    case kDxfFieldExtrusion:
    case kDxfFieldExtrusionAlways:
    case kDxfFieldInsertSubclass: return false;
    case kDxfFieldPoint:
    case kDxfFieldPoint3:
    case kDxfFieldLinePoint:
    // A point with code 10 holds 10, 20 and 30, its x, y and z.
    case kDxfFieldDirection: return group == code || group == code + 10 || group == code + 20;
    default: return group == code;
    }
}

std::span<const DwgKitDxfEntityLayout> DwgKitDxfEntityLayouts() { return kLayouts; }

// A linear search over a short table. The pointer stays valid for the whole run, and null tells
// the caller to handle the type itself.
const DwgKitDxfEntityLayout* DwgKitDxfFindEntityLayout(int type)
{
    for (const DwgKitDxfEntityLayout& layout : kLayouts)
        if (layout.type == type)
            return &layout;
    return nullptr;
}
