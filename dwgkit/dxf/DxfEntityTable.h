// The simple entities' own groups, described once: the writer writes a layout's fields in order and the reader
// stores each group by its code through the same fields. Entities with vertices, texts, block definitions,
// dimensions and class-based data are read and written by hand.
#pragma once

#include "dwgkit/core/DwgKitRecords.h"

#include <cstddef>
#include <span>

enum DwgKitDxfFieldKind : uint8_t {
    kDxfFieldSubclass,         // the subclass marker, from R13 on; no value
    kDxfFieldThickness,        // the record's thickness (39), from R13 on and when not zero
    kDxfFieldExtrusion,        // the record's extrusion (210), from R10 on and when the entity has one
    kDxfFieldExtrusionAlways,  // the record's extrusion (210), always
    kDxfFieldPoint,            // DwgKitPoint3: z from R10 on when not zero or z is always written
    kDxfFieldPoint3,           // DwgKitPoint3: z unless zero before R10
    kDxfFieldLinePoint,        // DwgKitPoint3 of a line: z from R10 on when either end or the option asks
    kDxfFieldDirection,        // DwgKitPoint3 at full precision, z always
    kDxfFieldReal,             // double
    kDxfFieldDouble,           // double at full precision
    kDxfFieldAngle,            // double in radians, degrees in the file
    kDxfFieldShort,            // int16_t
    kDxfFieldShortLowByte,     // int16_t, written as its low byte
    kDxfFieldFlag,             // int16_t, written as 1 when set
    kDxfFieldShapeName,        // the shape's name, kept apart from the entity data
    kDxfFieldBlockName,        // the inserted block's name, kept apart from the entity data
    kDxfFieldInsertSubclass,   // the block reference's marker, a multiple insert's with more than one cell
};

// When a field is left out of the file.
enum DwgKitDxfOmit : uint8_t {
    kDxfNeverOmitted,
    kDxfOmitZero,       // a zero value (a real within the zero tolerance)
    kDxfOmitZeroAngle,  // an angle within the angle tolerance
    kDxfOmitDefault,    // a value equal to the field's default
};

struct DwgKitDxfEntityField {
    int16_t code = 0;  // of the value (of the x of a point)
    DwgKitDxfFieldKind kind = kDxfFieldReal;
    size_t offset = 0;  // of the field in DwgKitEntityData
    int8_t fromVersion = 0;
    int8_t untilVersion = 99;
    DwgKitDxfOmit omit = kDxfNeverOmitted;
    double defaultValue = 0;  // the value a real or short starts with when reading; see kDxfOmitDefault
    const char* marker = "";  // of a subclass field

    constexpr DwgKitDxfEntityField From(int version) const
    {
        DwgKitDxfEntityField f = *this;
        f.fromVersion = static_cast<int8_t>(version);
        return f;
    }
    constexpr DwgKitDxfEntityField Until(int version) const
    {
        DwgKitDxfEntityField f = *this;
        f.untilVersion = static_cast<int8_t>(version);
        return f;
    }
    constexpr DwgKitDxfEntityField Omit(DwgKitDxfOmit rule) const
    {
        DwgKitDxfEntityField f = *this;
        f.omit = rule;
        return f;
    }
    constexpr DwgKitDxfEntityField Default(double value) const
    {
        DwgKitDxfEntityField f = *this;
        f.omit = kDxfOmitDefault;
        f.defaultValue = value;
        return f;
    }
    bool InVersion(int version) const { return version >= fromVersion && version <= untilVersion; }
    // Whether a group of the code belongs to this field (the three of a point).
    bool Holds(int group) const;
};

struct DwgKitDxfEntityLayout {
    int16_t type = 0;
    int8_t fromVersion = 0;  // earlier versions write the common groups only
    std::span<const DwgKitDxfEntityField> fields;
};

// Every entity type read and written through its layout.
std::span<const DwgKitDxfEntityLayout> DwgKitDxfEntityLayouts();
// The layout of the entity type; null for the types read and written by hand.
const DwgKitDxfEntityLayout* DwgKitDxfFindEntityLayout(int type);

// The field's value in the entity data, as the kind says.
template <class T>
T& DwgKitDxfFieldOf(DwgKitEntityData& data, const DwgKitDxfEntityField& f)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(&data) + f.offset);
}
template <class T>
const T& DwgKitDxfFieldOf(const DwgKitEntityData& data, const DwgKitDxfEntityField& f)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&data) + f.offset);
}
