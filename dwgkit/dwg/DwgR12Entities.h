// Entity records of DWG files AC1002..AC1009, described once for the writer and the reader: the
// common optional fields and, per type, the fields with their optional bits.
#pragma once

#include "dwgkit/core/DwgKitRecords.h"
#include "dwgkit/dwg/DwgR12Codec.h"

#include <cmath>
#include <vector>

// Entity flag bits of the record header.
constexpr uint8_t kR12HasColour = 0x01;
constexpr uint8_t kR12HasLinetype = 0x02;
constexpr uint8_t kR12HasElevation = 0x04; // for LINE, POINT, 3DLINE, 3DFACE from AC1006: all z are zero
constexpr uint8_t kR12HasThickness = 0x08;
constexpr uint8_t kR12HasHandle = 0x20;
constexpr uint8_t kR12HasExtra = 0x40;
// A bare marker on INSERT: no field follows it in the common part, it only tells that attribute
// records come next.
constexpr uint8_t kR12AttributesFollow = 0x80;
// Bits of the extra byte.
constexpr uint8_t kR12ExtraXdata = 0x02;
// Announces a 16-bit value at the end of the common part, whose bit 0 marks a paper space entity.
constexpr uint8_t kR12ExtraFlags = 0x04;
constexpr int kR12JumpType = 18;
// ByLayer and ByBlock lie above any one-byte index. ByLayer is not stored at all, the field is
// simply absent; ByBlock is stored as 255 before AC1009.
constexpr int16_t kR12ByLayer = 0x7FFF;
constexpr int16_t kR12ByBlock = 0x7FFE;

// Table indices an entity refers to (resolved before writing, handed to the loader after reading).
struct DwgR12EntityRefs {
    int16_t layer = 0;
    // Must hold ByLayer before a read, because IfFlag assigns no default when the record has no
    // linetype field.
    int16_t linetype = kR12ByLayer;
    int16_t style = 0;
    int16_t block = 0;
    int16_t dimStyle = -1;
};

// State that runs across records: the viewport counter and the entities-follow state.
struct DwgR12EntityState {
    bool handles = false;
    // Set by POLYLINE and by an INSERT with attributes, cleared by SEQEND. It decides whether
    // SEQEND stores followsPosition, so records must pass through the same state object in file
    // order.
    bool follows = false;
    int32_t followsPosition = 0;
    int16_t viewportNumber = 1;
};

// From AC1006 these types store z beside x and y, which frees bit 0x04 to mean "all z are zero". A
// LINE of version 4 with that bit set has no elevation in the common part, while in version 2 the
// same bit announces 8 bytes there.
inline bool DwgR12PointsCarryZ(int type, int version)
{
    return version >= 3 && (type == kDwgKitLine || type == kDwgKit3dLine || type == kDwgKitPoint || type == kDwgKit3dFace);
}

// The elevation written in the common part: the z of the entity's base point.
inline double DwgR12Elevation(int type, const DwgKitEntityData& d)
{
    switch (type) {
    case kDwgKitLine: return d.line.start.z;
    case kDwgKitPoint: return d.point.position.z;
    case kDwgKitCircle: return d.circle.centre.z;
    case kDwgKitShape: return d.shape.insertion.z;
    case kDwgKitText: return d.text.insertion.z;
    case kDwgKitArc: return d.arc.centre.z;
    case kDwgKitTrace:
    // One elevation serves all four corners: the first corner's z is written and the reader gives
    // it to each of them.
    case kDwgKitSolid: return d.corners.corner[0].z;
    case kDwgKitBlock: return d.block.base.z;
    case kDwgKitAttdef:
    case kDwgKitAttrib: return d.attrib.insertion.z;
    case kDwgKitVertex: return d.vertex.location.z;
    case kDwgKitInsert: return d.insert.insertion.z;
    case kDwgKitPolyline: return d.polyline.elevation;
    case kDwgKitDimension: return d.dimension.def10.z;
    // 3DLINE, 3DFACE and VIEWPORT end up here because they keep z among their own fields.
    default: return 0;
    }
}

// The bit differs per entity type, so the caller passes it. As with every optional field here, the
// writer collects the bits in c.flags and c.opt while it emits fields, whereas the reader needs
// both loaded before the first call.
template <class C>
void DwgR12Extrusion(C& c, uint16_t bit, DwgKitEntityRecord& e)
{
    if (c.version < 3)
        return;
    c.IfOpt(bit, (e.flags & kDwgKitEntityHasExtrusion) != 0, [&] {
        c.P3(e.extrusion);
        if constexpr (!C::kWriting) {
            // A stored (0, 0, 1) is the default direction, so reading it leaves the entity
            // unmarked.
            if (e.extrusion.x != 0 || e.extrusion.y != 0 || e.extrusion.z != 1)
                e.flags |= kDwgKitEntityHasExtrusion;
        }
    });
}

// A 2D point whose z is the elevation of the record (read) or was written as the elevation.
template <class C>
void DwgR12FlatPoint(C& c, DwgKitPoint3& p, double elevation)
{
    // The writer drops z here because the common part already carries it. The reader must
    // therefore decode the common part first, or the elevation passed in is not yet known.
    c.P2(p);
    if constexpr (!C::kWriting)
        p.z = elevation;
}

// A 3D point of a DIMENSION: its z is stored from AC1006 on.
template <class C>
void DwgR12DimPoint(C& c, DwgKitPoint3& p, double elevation)
{
    c.P2(p);
    if (c.version >= 3)
        c.RD(p.z);
    else if constexpr (!C::kWriting)
        p.z = elevation;
}

// The optional bits are multiples of b, since TEXT starts them at 0x01 and ATTRIB and ATTDEF at
// 0x02, after their field length. With b = 0x02 the style bit is 8 * 2 = 0x10 and the vertical
// justification bit 256 * 2 = 0x200.
template <class C>
void DwgR12TextTail(C& c, uint16_t b, DwgKitEntityRecord& e, double& rotation, double& widthFactor, double& oblique,
                    int16_t& style, uint8_t& generation, uint8_t& hJustify, uint8_t& vJustify,
                    DwgKitPoint2& alignment)
{
    c.OptValue(b, rotation, 0.0);
    c.OptValue(static_cast<uint16_t>(2 * b), widthFactor, 1.0);
    c.OptValue(static_cast<uint16_t>(4 * b), oblique, 0.0);
    c.IfOpt(static_cast<uint16_t>(8 * b), style != 0, [&] { c.RC(style); });
    c.IfOpt(static_cast<uint16_t>(16 * b), generation != 0, [&] { c.RC(generation); });
    c.IfOpt(static_cast<uint16_t>(32 * b), hJustify != 0, [&] { c.RC(hJustify); });
    // Justified text gets its alignment point even at the origin: with hJustify 1 and alignment
    // (0, 0) the 16 bytes are still written. vJustify counts from AC1009 on, the first version
    // that stores it. The reader ignores this result and goes by the bit.
    bool aligned = alignment.x != 0 || alignment.y != 0 || hJustify != 0 || (c.version >= 4 && vJustify != 0);
    c.IfOpt(static_cast<uint16_t>(64 * b), aligned, [&] { c.P2(alignment); });
    DwgR12Extrusion(c, static_cast<uint16_t>(128 * b), e);
    if (c.version >= 4)
        c.IfOpt(static_cast<uint16_t>(256 * b), vJustify != 0, [&] { c.RC(vJustify); });
}

template <class C>
void DwgR12Line(C& c, DwgKitEntityRecord& e, DwgKitLineData& l, double elevation)
{
    // These versions have one elevation for both ends and no extrusion.
    if (c.version < 3) {
        DwgR12FlatPoint(c, l.start, elevation);
        DwgR12FlatPoint(c, l.end, elevation);
        return;
    }
    bool flat;
    if constexpr (C::kWriting) {
        // One nonzero z makes both points carry theirs: z values 0 and 5 take 48 bytes, two zeros
        // take 32. The writer sets the flag at this late point, so c.flags is final only after the
        // type's fields are done.
        flat = l.start.z == 0 && l.end.z == 0;
        if (flat)
            c.flags |= kR12HasElevation;
    } else {
        flat = (c.flags & kR12HasElevation) != 0;
    }
    for (DwgKitPoint3* p : {&l.start, &l.end}) {
        c.P2(*p);
        if (!flat)
            c.RD(p->z);
        else if constexpr (!C::kWriting)
            p->z = 0;
    }
    DwgR12Extrusion(c, 0x01, e);
}

// AC1003 and AC1004 keep a 3DLINE's z values as optional fields.
template <class C>
void DwgR12Line3dOld(C& c, DwgKitLineData& l)
{
    // Each optional z comes right after its own x and y. With z values 0 and 2.5 only bit 0x02 is
    // set and the fields take 16 + 16 + 8 = 40 bytes.
    c.P2(l.start);
    c.OptValue(0x01, l.start.z, 0.0);
    c.P2(l.end);
    c.OptValue(0x02, l.end.z, 0.0);
}

template <class C>
void DwgR12Face(C& c, DwgKitEntityRecord&, DwgKit3dFaceData& f)
{
    // One bit per corner for its z, so corner 2 uses 0x04. From AC1006 bit 0x01 has another
    // meaning, the `invisible` value, which is why this branch returns early.
    if (c.version < 3) {
        for (int i = 0; i < 4; ++i) {
            c.P2(f.corner[i]);
            c.OptValue(static_cast<uint16_t>(1 << i), f.corner[i].z, 0.0);
        }
        return;
    }
    bool flat;
    if constexpr (C::kWriting) {
        // All four corners must have z = 0 for the short form; otherwise every corner stores its
        // z, zeros included.
        flat = true;
        for (const DwgKitPoint3& p : f.corner)
            flat = flat && p.z == 0;
        if (flat)
            c.flags |= kR12HasElevation;
    } else {
        flat = (c.flags & kR12HasElevation) != 0;
    }
    for (DwgKitPoint3& p : f.corner) {
        c.P2(p);
        if (!flat)
            c.RD(p.z);
        else if constexpr (!C::kWriting)
            p.z = 0;
    }
    c.OptValue(0x01, f.invisible, int16_t{0});
}

template <class C>
void DwgR12Point(C& c, DwgKitEntityRecord& e, DwgKitPointData& p, double elevation)
{
    c.P2(p.position);
    if (c.version < 3) {
        if constexpr (!C::kWriting)
            p.position.z = elevation;
    } else {
        // The writer decides by the value, the reader by the flag. The assignments below change
        // nothing for the reader's flag, which is already set, nor for the writer's z, which is
        // already zero.
        bool flat = C::kWriting ? p.position.z == 0 : (c.flags & kR12HasElevation) != 0;
        if (flat) {
            c.flags |= kR12HasElevation;
            p.position.z = 0;
        } else {
            c.RD(p.position.z);
        }
    }
    DwgR12Extrusion(c, 0x01, e);
    if (c.version >= 3)
        c.OptValue(0x02, p.xAngle, 0.0);
}

template <class C>
void DwgR12Insert(C& c, DwgKitEntityRecord& e, DwgKitInsertData& n, DwgR12EntityRefs& refs, double elevation)
{
    // The block reference is mandatory and comes before the insertion point.
    c.RS(refs.block);
    DwgR12FlatPoint(c, n.insertion, elevation);
    // The empty body makes the codec handle the bit without any bytes; the reader then takes the
    // value from the flag itself.
    c.IfFlag(kR12AttributesFollow, n.attributesFollow != 0, [] {});
    if constexpr (!C::kWriting)
        n.attributesFollow = (c.flags & kR12AttributesFollow) ? 1 : 0;
    c.OptValue(0x01, n.xScale, 1.0);
    c.OptValue(0x02, n.yScale, 1.0);
    c.OptValue(0x04, n.rotation, 0.0);
    // The z scale follows the rotation in the record. The order of these calls is the byte order,
    // so they cannot be regrouped.
    c.OptValue(0x08, n.zScale, 1.0);
    c.OptValue(0x10, n.columnCount, int16_t{1});
    c.OptValue(0x20, n.rowCount, int16_t{1});
    c.OptValue(0x40, n.columnSpacing, 0.0);
    c.OptValue(0x80, n.rowSpacing, 0.0);
    DwgR12Extrusion(c, 0x100, e);
    if constexpr (!C::kWriting) {
        // After reading, a scale that is practically zero becomes 1, for example 1e-13, while -0.5
        // stays as it is.
        for (double* s : {&n.xScale, &n.yScale, &n.zScale})
            if (std::fabs(*s) < 1e-12)
                *s = 1;
        // A count of 0 is read as 1, so an insert has at least one column and one row unless the
        // stored count is negative.
        if (n.columnCount == 0)
            n.columnCount = 1;
        if (n.rowCount == 0)
            n.rowCount = 1;
    }
}

template <class C>
void DwgR12Attribute(C& c, int type, DwgKitEntityRecord& e, DwgKitEntityData& d, DwgR12EntityRefs& refs,
                     double elevation)
{
    DwgKitAttribData& a = d.attrib;
    DwgR12FlatPoint(c, a.insertion, elevation);
    c.RD(a.height);
    c.TV(d.textValue, sizeof d.textValue);
    // The prompt sits between the text and the tag and exists for ATTDEF alone. Reading it for an
    // ATTRIB would take the tag for a prompt and shift all later fields.
    if (type == kDwgKitAttdef)
        c.TV(d.prompt, sizeof d.prompt);
    c.TV(d.tag, sizeof d.tag);
    c.RC(a.flags);
    // The type test binds only the writer. The reader consumes the byte whenever the bit is set,
    // which keeps it aligned on an ATTDEF too.
    c.IfOpt(0x01, type == kDwgKitAttrib && a.fieldLength != 0, [&] { c.RC(a.fieldLength); });
    DwgR12TextTail(c, 0x02, e, a.rotation, a.widthFactor, a.oblique, refs.style, a.generation, a.hJustify,
                   a.vJustify, a.alignment);
}

template <class C>
void DwgR12Polyline(C& c, DwgKitEntityRecord& e, DwgKitPolylineData& p, double elevation)
{
    // The writer has already put this value in the common part through DwgR12Elevation.
    if constexpr (!C::kWriting)
        p.elevation = elevation;
    c.IfOpt(0x01, p.flags != 0, [&] { c.RC(p.flags); });
    c.OptValue(0x02, p.startWidth, 0.0);
    c.OptValue(0x04, p.endWidth, 0.0);
    if constexpr (!C::kWriting) {
        // The widths are dropped for this flag only after they have been read, because their bytes
        // must be consumed for the later fields to line up.
        if (p.flags & 0x08)
            p.startWidth = p.endWidth = 0;
    }
    if (c.version < 3)
        return;
    DwgR12Extrusion(c, 0x08, e);
    c.OptValue(0x10, p.mCount, int16_t{0});
    c.OptValue(0x20, p.nCount, int16_t{0});
    c.OptValue(0x40, p.mSmooth, int16_t{0});
    c.OptValue(0x80, p.nSmooth, int16_t{0});
    c.OptValue(0x100, p.curveType, int16_t{0});
}

template <class C>
void DwgR12Vertex(C& c, DwgKitEntityRecord& e, DwgKitVertexData& v, double elevation)
{
    // Marks a vertex that holds face indices instead of a location. It decides whether the record
    // begins with a point, so the reader tests it in c.opt before any field.
    constexpr uint16_t kFaceRecord = 0x4000;
    bool face = false;
    // The writer looks at two flag bits: 0x80 without 0x40 is a face record, so flags 128 make one
    // and flags 192 an ordinary vertex with a location.
    if (c.version >= 4) {
        if constexpr (C::kWriting)
            face = (v.flags & 0xC0) == 0x80;
        else
            face = (c.opt & kFaceRecord) != 0;
    }
    if (!face)
        DwgR12FlatPoint(c, v.location, elevation);
    else if constexpr (!C::kWriting)
        v.location = {0, 0, elevation};
    // Presence depends on startGiven and not on the value, so an explicit width of 0 is kept apart
    // from a width that is not given.
    c.IfOpt(0x01, v.startGiven != 0, [&] { c.RD(v.startWidth); });
    c.IfOpt(0x02, v.endGiven != 0, [&] { c.RD(v.endWidth); });
    if constexpr (!C::kWriting) {
        v.startGiven = (c.opt & 0x01) ? 1 : 0;
        v.endGiven = (c.opt & 0x02) ? 1 : 0;
    }
    c.OptValue(0x04, v.bulge, 0.0);
    c.IfOpt(0x08, v.flags != 0, [&] { c.RC(v.flags); });
    c.OptValue(0x10, v.tangent, 0.0);
    // Bit 0x20 is the extrusion of an ordinary vertex but the first index of a face record, so the
    // two layouts must part here.
    if (!face) {
        DwgR12Extrusion(c, 0x20, e);
        return;
    }
    c.IfOpt(kFaceRecord, true, [] {});
    // The indices use bits 0x20, 0x40, 0x80 and 0x100. For flags 128 and indices 1, 2, 3, 0 with
    // no other optional field, opt ends as 0x4000 + 0x08 + 0x20 + 0x40 + 0x80 = 0x40E8, and the
    // reader sets the fourth index to 0.
    for (int i = 0; i < 4; ++i)
        c.OptValue(static_cast<uint16_t>(0x20 << i), v.face[i], int16_t{0});
}

template <class C>
void DwgR12Dimension(C& c, DwgKitEntityRecord& e, DwgKitEntityData& d, DwgR12EntityRefs& refs, double elevation)
{
    DwgKitDimensionData& m = d.dimension;
    const int v = c.version;
    c.RS(refs.block);
    DwgR12DimPoint(c, m.def10, elevation);
    DwgR12FlatPoint(c, m.textMiddle, elevation);
    c.IfOpt(0x01, m.insertionGiven != 0, [&] { DwgR12FlatPoint(c, m.insertion, elevation); });
    if constexpr (!C::kWriting)
        m.insertionGiven = (c.opt & 0x01) ? 1 : 0;
    c.IfOpt(0x02, m.dimType != 0, [&] { c.RC(m.dimType); });
    c.IfOpt(0x04, d.textValue[0] != 0, [&] { c.TV(d.textValue, sizeof d.textValue); });
    // The low three bits select which definition points the writer stores: a dimType of 33 gives
    // kind 1, hence def13 and def14. Kinds 5 and 6 count from AC1009 on. The reader relies on the
    // optional bits instead, whatever the kind.
    int kind = m.dimType & 7;
    bool twoPoints = kind == 0 || kind == 1 || (v >= 4 && kind == 6);
    bool angular = kind == 2 || (v >= 4 && kind == 5);
    c.IfOpt(0x08, twoPoints || angular, [&] { DwgR12DimPoint(c, m.def13, elevation); });
    c.IfOpt(0x10, twoPoints || angular, [&] { DwgR12DimPoint(c, m.def14, elevation); });
    c.IfOpt(0x20, angular || kind == 3 || kind == 4, [&] { DwgR12DimPoint(c, m.def15, elevation); });
    c.IfOpt(0x40, angular, [&] { DwgR12FlatPoint(c, m.def16, elevation); });
    c.OptValue(0x80, m.leaderLength, 0.0);
    c.OptValue(0x100, m.rotation, 0.0);
    // AC1006 has these two fields directly after the rotation, while AC1009 places others between
    // them, so each version has its own calls with the same bits.
    if (v == 3) {
        c.OptValue(0x2000, m.horizontalDirection, 0.0);
        DwgR12Extrusion(c, 0x4000, e);
    }
    if (v < 4)
        return;
    c.OptValue(0x200, m.oblique, 0.0);
    c.OptValue(0x400, m.textRotation, 0.0);
    // The writer does not set this bit; the reader steps over the 8 bytes if a record has it.
    if constexpr (!C::kWriting)
        c.IfOpt(0x800, false, [&] { c.template Const<double>(0); });
    c.OptValue(0x1000, m.angle54, 0.0);
    c.OptValue(0x2000, m.horizontalDirection, 0.0);
    DwgR12Extrusion(c, 0x4000, e);
    c.OptValue(0x8000, refs.dimStyle, int16_t{-1});
}

// The type-specific fields; types without an entry have none.
template <class C>
void DwgR12EntityFields(C& c, int type, DwgKitEntityRecord& e, DwgKitEntityData& d, DwgR12EntityRefs& refs,
                        DwgR12EntityState& s, double elevation)
{
    const int v = c.version;
    switch (type) {
    case kDwgKitLine: DwgR12Line(c, e, d.line, elevation); break;
    case kDwgKit3dLine:
        // A 3DLINE shares the LINE layout from AC1006 on, has optional z values before that, and
        // has no fields in version 0.
        if (v >= 3)
            DwgR12Line(c, e, d.line, elevation);
        else if (v >= 1)
            DwgR12Line3dOld(c, d.line);
        break;
    case kDwgKitPoint: DwgR12Point(c, e, d.point, elevation); break;
    case kDwgKitCircle:
        DwgR12FlatPoint(c, d.circle.centre, elevation);
        c.RD(d.circle.radius);
        DwgR12Extrusion(c, 0x01, e);
        break;
    case kDwgKitShape:
        DwgR12FlatPoint(c, d.shape.insertion, elevation);
        c.RD(d.shape.size);
        c.RC(d.shape.shapeNumber);
        c.OptValue(0x01, d.shape.rotation, 0.0);
        // The writer sets this bit on every shape, yet it guards nothing: the style byte after it
        // is read whether or not the bit is set.
        c.IfOpt(0x02, true, [] {});
        c.RC(refs.style);
        c.OptValue(0x04, d.shape.xScale, 1.0);
        c.OptValue(0x08, d.shape.oblique, 0.0);
        DwgR12Extrusion(c, 0x10, e);
        break;
    case kDwgKitText: {
        DwgKitTextData& t = d.text;
        DwgR12FlatPoint(c, t.insertion, elevation);
        c.RD(t.height);
        c.TV(d.textValue, sizeof d.textValue);
        DwgR12TextTail(c, 0x01, e, t.rotation, t.widthFactor, t.oblique, refs.style, t.generation, t.hJustify,
                       t.vJustify, t.alignment);
        break;
    }
    case kDwgKitArc:
        DwgR12FlatPoint(c, d.arc.centre, elevation);
        c.RD(d.arc.radius);
        c.RD(d.arc.startAngle);
        c.RD(d.arc.endAngle);
        DwgR12Extrusion(c, 0x01, e);
        break;
    case kDwgKitTrace:
    case kDwgKitSolid:
        for (DwgKitPoint3& p : d.corners.corner)
            DwgR12FlatPoint(c, p, elevation);
        DwgR12Extrusion(c, 0x01, e);
        break;
    case kDwgKitBlock:
        DwgR12FlatPoint(c, d.block.base, elevation);
        // Bit 0x01 announces a double that is skipped on reading and not written.
        if constexpr (!C::kWriting) {
            if (v >= 3)
                c.IfOpt(0x01, false, [&] { c.template Const<double>(0); });
        }
        if (v >= 4) {
            c.IfOpt(0x02, d.block.xrefPath[0] != 0, [&] { c.TV(d.block.xrefPath, sizeof d.block.xrefPath); });
            c.IfOpt(0x04, d.block.name[0] != 0, [&] { c.TV(d.block.name, sizeof d.block.name); });
        }
        break;
    case kDwgKitInsert:
        DwgR12Insert(c, e, d.insert, refs, elevation);
        // In the reader attributesFollow has just been taken from the record's flags. An INSERT
        // without attributes also clears the state.
        s.follows = d.insert.attributesFollow != 0;
        break;
    case kDwgKitAttdef:
    case kDwgKitAttrib: DwgR12Attribute(c, type, e, d, refs, elevation); break;
    case kDwgKitSeqend:
        // The position exists only when an INSERT with attributes or a POLYLINE opened the
        // sequence; otherwise SEQEND has no bytes of its own.
        if (s.follows)
            c.RL(s.followsPosition);
        s.follows = false;
        break;
    case kDwgKitPolyline:
        DwgR12Polyline(c, e, d.polyline, elevation);
        s.follows = true;
        break;
    case kDwgKitVertex: DwgR12Vertex(c, e, d.vertex, elevation); break;
    case kDwgKit3dFace:
        if (v >= 1)
            DwgR12Face(c, e, d.face);
        break;
    case kDwgKitDimension:
        if (v >= 1)
            DwgR12Dimension(c, e, d, refs, elevation);
        break;
    case kDwgKitViewport:
        if (v >= 4) {
            c.P3(d.viewport.centre);
            c.RD(d.viewport.width);
            c.RD(d.viewport.height);
            c.RS(d.viewport.id);
        }
        break;
    default: break;
    }
    // A negative radius is replaced by 0 on reading; the writer stores the value as given.
    if constexpr (!C::kWriting) {
        if (type == kDwgKitCircle && d.circle.radius < 0)
            d.circle.radius = 0;
        if (type == kDwgKitArc && d.arc.radius < 0)
            d.arc.radius = 0;
    }
}

// The common optional fields after the 8-byte record header: extra byte and extended data (AC1009),
// colour, linetype, elevation, thickness, handle (AC1006+) and extra flags (AC1009).
template <class C>
void DwgR12EntityCommon(C& c, int type, DwgKitEntityRecord& e, DwgR12EntityRefs& refs, double& elevation,
                        uint8_t& extra, std::vector<uint8_t>& xdata, bool handles)
{
    constexpr bool W = C::kWriting;
    const int v = c.version;
    const bool paper = (e.flags & kDwgKitEntityPaperSpace) != 0;
    // Extended data longer than 16384 bytes fails the record on reading.
    c.IfFlag(kR12HasExtra, v >= 4 && (!xdata.empty() || paper), [&] {
        if constexpr (W)
            extra = xdata.empty() ? 0 : kR12ExtraXdata;
        c.RC(extra);
        if (extra & kR12ExtraXdata)
            c.Blob(xdata, 16384);
    });
    // 256 stands for ByLayer and would not fit the byte, so it is expressed by leaving the field
    // out.
    c.IfFlag(kR12HasColour, e.colour != 256, [&] { c.RC(e.colour); });
    c.IfFlag(kR12HasLinetype, refs.linetype != kR12ByLayer, [&] {
        if (v >= 4) {
            c.RS(refs.linetype);
            return;
        }
        // Index 3 goes out as 3 and ByBlock as 255. In the reader this first value has no effect,
        // since RC overwrites it.
        int16_t code = refs.linetype == kR12ByBlock ? 255 : static_cast<int16_t>(refs.linetype & 0xFF);
        c.RC(code);
        if constexpr (!W)
            refs.linetype = code == 255 ? kR12ByBlock : code;
    });
    // For the types excluded here the bit is a statement about z in their own fields, and no bytes
    // may be consumed for it.
    if (!DwgR12PointsCarryZ(type, v))
        c.IfFlag(kR12HasElevation, elevation != 0, [&] { c.RD(elevation); });
    c.IfFlag(kR12HasThickness, e.thickness != 0, [&] { c.RD(e.thickness); });
    if (v >= 3) {
        c.IfFlag(kR12HasHandle, handles, [&] {
            uint8_t n = 8;
            if constexpr (W) {
                // Leading zero bytes are dropped: a handle ending in 01 2F after six zeros gives n
                // = 2 and is stored as 02 01 2F. A zero handle is stored as the count 0 alone.
                while (n > 0 && e.handle.b[8 - n] == 0)
                    --n;
                c.RC(n);
                c.Put(e.handle.b + 8 - n, n);
            } else {
                c.RC(n);
                // A larger count would place the target before the start of the 8-byte array, so
                // the record fails before the copy.
                if (n > 8) {
                    c.ok = false;
                    return;
                }
                // Clearing first matters because only the last n bytes are filled; with n = 2 they
                // land at positions 6 and 7.
                e.handle = DwgKitHandle();
                c.Take(e.handle.b + 8 - n, n);
            }
        });
    }
    if (v < 4)
        return;
    if constexpr (W) {
        // The bit joins `extra` after the extra byte has gone out, so the final value reaches the
        // caller through the reference.
        if (paper) {
            c.flags |= kR12HasExtra;
            extra |= kR12ExtraFlags;
            c.template Const<int16_t>(1);
        }
    } else if (extra & kR12ExtraFlags) {
        int16_t extraFlags = 0;
        c.RS(extraFlags);
        if (extraFlags & 1)
            e.flags |= kDwgKitEntityPaperSpace;
    }
}
