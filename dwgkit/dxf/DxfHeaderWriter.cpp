/*
 * Writes the HEADER section of a DXF file from a header record, driven by the table of variables.
 * Each table row that applies to the output version, the content mode and the R12 choice gives a
 * group 9 with its name, then value groups in the form its kind asks for. Version, binary form and
 * handle state live in the output and are shared with the group writers. In binary form the
 * sentinel has to go out ahead of the first group, and the first write that fails ends the section
 * with 0.
 */
#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfHeaderTable.h"
#include "dwgkit/dxf/DxfWriter.h"

#include <cstdio>

namespace {

bool WritePoint(DwgKitDrawing* out, const DwgKitPoint3& p, bool withZ)
{
    return DwgKitDxfWriteReal(out, 10, p.x) && DwgKitDxfWriteReal(out, 20, p.y) &&
           (!withZ || DwgKitDxfWriteReal(out, 30, p.z));
}

bool WriteDate(DwgKitDrawing* out, const DwgKitDate& d, int decimals)
{
    // The milliseconds become a fraction of a day: 43200000 ms adds 0.5.
    double v = d.days + d.ms / 86400000.0;
    if (out->out->form == kDwgKitBinaryDxf)
        return DwgKitDxfWriteReal(out, 40, v);
    char buf[64];
    // Text output fixes the number of decimals: 2451545 days and 43200000 ms with 3 decimals give
    // "2451545.500".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return DwgKitDxfWriteString(out, 40, buf);
}

// Writes the value groups of one variable, after its name.
bool WriteValue(DwgKitDrawing* out, const DwgKitHeaderRecord& h, const DwgKitDxfHeaderVar& v)
{
    const int n = out->out->version;
    const int code = v.code;
    switch (v.kind) {
    case kDxfHeaderByte: return DwgKitDxfWriteInt16(out, code, DwgKitDxfHeaderField<int8_t>(h, v.offset));
    case kDxfHeaderShort: return DwgKitDxfWriteInt16(out, code, DwgKitDxfHeaderField<int16_t>(h, v.offset));
    case kDxfHeaderShortLowByte:
        // The mask drops the high byte: 0x0103 is written as 3, and -1 as 255.
        return DwgKitDxfWriteInt16(out, code, static_cast<int16_t>(DwgKitDxfHeaderField<int16_t>(h, v.offset) & 0xFF));
    // The offset is that of the array's first element; extra is the index into it.
    case kDxfHeaderShortArray: return DwgKitDxfWriteInt16(out, code, (&DwgKitDxfHeaderField<int16_t>(h, v.offset))[v.extra]);
    case kDxfHeaderReal: return DwgKitDxfWriteReal(out, code, DwgKitDxfHeaderField<double>(h, v.offset));
    case kDxfHeaderRealArray: return DwgKitDxfWriteReal(out, code, (&DwgKitDxfHeaderField<double>(h, v.offset))[v.extra]);
    case kDxfHeaderAngle: return DwgKitDxfWriteAngle(out, code, DwgKitDxfHeaderField<double>(h, v.offset));
    case kDxfHeaderPoint2: {
        const auto& p = DwgKitDxfHeaderField<DwgKitPoint2>(h, v.offset);
        return WritePoint(out, {p.x, p.y, 0}, false);
    }
    // Here extra is the lowest version that gets the z group.
    case kDxfHeaderPoint3: return WritePoint(out, DwgKitDxfHeaderField<DwgKitPoint3>(h, v.offset), n >= v.extra);
    case kDxfHeaderDirection: {
        const auto& p = DwgKitDxfHeaderField<DwgKitPoint3>(h, v.offset);
        return DwgKitDxfWriteDouble(out, 10, p.x) && DwgKitDxfWriteDouble(out, 20, p.y) &&
               DwgKitDxfWriteDouble(out, 30, p.z);
    }
    case kDxfHeaderText: return DwgKitDxfWriteString(out, code, &DwgKitDxfHeaderField<char>(h, v.offset));
    case kDxfHeaderDate: return WriteDate(out, DwgKitDxfHeaderField<DwgKitDate>(h, v.offset), v.extra);
    case kDxfHeaderHandle: {
        // The seed is where the handles of the written records start.
        const auto& seed = DwgKitDxfHeaderField<DwgKitHandle>(h, v.offset);
        // Writing this variable also sets up the output's handle state, before its own group is
        // written.
        out->out->handlesEnabled = h.HANDLING != 0;
        out->out->nextHandle = seed;
        return DwgKitDxfWriteHandle(out, code, seed);
    }
    case kDxfHeaderCodePage: {
        char page[32];
        // The name is copied because the upper-casing for versions from 6 on works in place.
        DwgKitCopyText(page, sizeof page, DwgKitCodePageNameOf(DwgKitDxfHeaderField<int16_t>(h, v.offset)));
        if (n >= 6)
            DwgKitStrUpper(page);
        return DwgKitDxfWriteString(out, code, page);
    }
    // This value comes from the current names, not from the header record.
    case kDxfHeaderName: return DwgKitDxfWriteString(out, code, (DwgKitDxfCurrentNames().*v.writtenName).c_str());
    }
    // A kind without a case fails the whole header.
    return false;
}

} // namespace

int DwgKitWriteDxfHeader(DwgKitDrawing* out, const DwgKitHeaderRecord* header, int r12Extras)
{
    const int n = out->out->version;
    const int mode = DwgKitCtx()->dxfContentMode;
    if (out->out->form == kDwgKitBinaryDxf) {
        // Eighteen letters and spaces, CR, LF, 0x1A and a zero make 22 bytes; the zero is part of
        // the sentinel.
        static const char sentinel[22] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'B', 'i', 'n',
                                          'a', 'r', 'y', ' ', 'D', 'X', 'F', '\r', '\n', 0x1A, 0};
        // The sentinel opens the file, so the empty output buffer has room for it.
        std::memcpy(out->out->buffer.data() + out->out->used, sentinel, sizeof sentinel);
        out->out->used += sizeof sentinel;
    }
    if (!DwgKitDxfWriteString(out, 0, "SECTION") || !DwgKitDxfWriteString(out, 2, "HEADER"))
        return 0;
    std::string name;
    for (const DwgKitDxfHeaderVar& v : DwgKitDxfHeaderVars()) {
        // Name and value are skipped together, so no name is left without its value.
        if (!v.WrittenIn(n, mode, r12Extras != 0))
            continue;
        name.assign(1, '$').append(v.name);
        if (!DwgKitDxfWriteString(out, 9, name.c_str()) || !WriteValue(out, *header, v))
            return 0;
    }
    return DwgKitDxfWriteString(out, 0, "ENDSEC");
}
