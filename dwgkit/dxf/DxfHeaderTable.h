// The HEADER section's variables, described once: the reader finds a variable by name in this table and the
// writer writes the table in order, each row gated by the output's version and content mode.
#pragma once

#include "dwgkit/dxf/DxfReader.h"
#include "dwgkit/dxf/DxfWriter.h"

#include <cstddef>
#include <span>
#include <string_view>

enum DwgKitDxfHeaderKind : uint8_t {
    kDxfHeaderByte,          // int8_t, written as a short
    kDxfHeaderShort,         // int16_t
    kDxfHeaderShortLowByte,  // int16_t, written as its low byte
    kDxfHeaderShortArray,    // int16_t[], the element at index
    kDxfHeaderReal,          // double
    kDxfHeaderRealArray,     // double[], the element at index
    kDxfHeaderAngle,         // double in radians, written in degrees
    kDxfHeaderPoint2,        // DwgKitPoint2
    kDxfHeaderPoint3,        // DwgKitPoint3, its z written from version zFrom on
    kDxfHeaderDirection,     // DwgKitPoint3 written at full precision
    kDxfHeaderText,          // char[size]
    kDxfHeaderDate,          // DwgKitDate, written with the given decimals
    kDxfHeaderHandle,        // DwgKitHandle
    kDxfHeaderCodePage,      // int16_t code page index, written by name
    kDxfHeaderName,          // a table record's name, kept apart from the header record
};

// Which content modes write a variable: the version tag goes unless only the extents are asked for, the
// insertion base and code page only in a full header, the extents always, the rest unless a short header
// is asked for.
enum DwgKitDxfHeaderPart : uint8_t {
    kDxfHeaderVersionPart,
    kDxfHeaderBasePart,
    kDxfHeaderExtentsPart,
    kDxfHeaderDrawingPart,
};

constexpr int8_t kDxfNoVersion = 99;

struct DwgKitDxfHeaderVar {
    const char* name = "";  // without the '$'
    DwgKitDxfHeaderKind kind = kDxfHeaderShort;
    size_t offset = 0;      // of the field in DwgKitHeaderRecord
    int16_t code = 70;      // of the value (of the x of a point)
    int8_t fromVersion = 0;
    int8_t untilVersion = kDxfNoVersion;
    DwgKitDxfHeaderPart part = kDxfHeaderDrawingPart;
    bool r12Extra = false;  // written to R12 files only when their extra variables are asked for
    int extra = 0;          // array index, text size, date decimals, or the version a point's z starts at
    std::string DwgKitDxfNames::*writtenName = nullptr;
    std::string DwgKitDxfReaderState::*readName = nullptr;

    constexpr DwgKitDxfHeaderVar From(int version) const
    {
        DwgKitDxfHeaderVar v = *this;
        v.fromVersion = static_cast<int8_t>(version);
        return v;
    }
    constexpr DwgKitDxfHeaderVar Until(int version) const
    {
        DwgKitDxfHeaderVar v = *this;
        v.untilVersion = static_cast<int8_t>(version);
        return v;
    }
    constexpr DwgKitDxfHeaderVar In(DwgKitDxfHeaderPart p) const
    {
        DwgKitDxfHeaderVar v = *this;
        v.part = p;
        return v;
    }
    constexpr DwgKitDxfHeaderVar R12Extra() const
    {
        DwgKitDxfHeaderVar v = *this;
        v.r12Extra = true;
        return v;
    }
    constexpr DwgKitDxfHeaderVar Extra(int value) const
    {
        DwgKitDxfHeaderVar v = *this;
        v.extra = value;
        return v;
    }
    // Whether the writer puts this variable into a header of the version, content mode and R12 choice.
    bool WrittenIn(int version, int mode, bool r12Extras) const;
};

// The header field at a row's offset.
template <class T>
T& DwgKitDxfHeaderField(DwgKitHeaderRecord& h, size_t offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(&h) + offset);
}

template <class T>
const T& DwgKitDxfHeaderField(const DwgKitHeaderRecord& h, size_t offset)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&h) + offset);
}

// Every variable in the order the writer puts them out; a name may stand twice where versions place it apart.
std::span<const DwgKitDxfHeaderVar> DwgKitDxfHeaderVars();
// The first row of the name (upper case, without the '$'); null for a variable the toolkit does not keep.
const DwgKitDxfHeaderVar* DwgKitDxfFindHeaderVar(std::string_view name);
