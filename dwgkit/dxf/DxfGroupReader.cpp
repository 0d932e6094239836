/*
 * Reads DXF groups, ASCII or binary, from a file held in memory, and makes the first pass over it.
 * DwgKitDxfReadGroup leaves the code, text and converted value of the current group in the shared
 * reader state, where the next read replaces them. DwgKitDxfReadFileHeader resets that state,
 * finds the code width of a binary file, reads the header variables and notes where tables,
 * blocks, entities, objects and classes lie, so it must come before reads that depend on these.
 * Reads that go one group too far seek back to the position saved before.
 */
#include "dwgkit/dxf/DxfReader.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfHeaderTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>

// The tests run in ascending order, so the early ones need only an upper bound; codes that no
// range claims, such as 100, end as strings. The binary reader takes the size of a value from this
// class, so a wrong class would misplace every group after it.
DwgKitGroupClass DwgKitDxfGroupClass(int code)
{
    using C = DwgKitGroupClass;
    if (code < 0)
        return C::String;
    if (code <= 4)
        return C::String;
    if (code == 5)
        return C::Handle;
    if (code <= 9)
        return C::String;
    if (code <= 59)
        return C::Double;
    if (code <= 79)
        return C::Int16;
    if (code <= 89)
        return C::String;
    if (code <= 99)
        return C::Int32;
    if (code == 105)
        return C::Handle;
    if (code >= 110 && code <= 149)
        return C::Double;
    if (code >= 160 && code <= 169)
        return C::Int64;
    if (code >= 170 && code <= 179)
        return C::Int16;
    if (code >= 210 && code <= 239)
        return C::Double;
    if (code >= 270 && code <= 289)
        return C::Int16;
    if (code >= 290 && code <= 299)
        return C::Bool;
    if (code == 310)
        return C::Binary310;
    if (code >= 311 && code <= 319)
        return C::Binary310;
    if (code >= 320 && code <= 369)
        return C::Handle;
    if (code >= 370 && code <= 389)
        return C::Int16;
    if (code >= 390 && code <= 399)
        return C::Handle;
    if (code >= 400 && code <= 409)
        return C::Int16;
    if (code >= 420 && code <= 429)
        return C::Int32;
    if (code >= 440 && code <= 459)
        return C::Int32;
    if (code >= 460 && code <= 469)
        return C::Double;
    if (code >= 480 && code <= 481)
        return C::Handle;
    if (code == 1004)
        return C::Binary1004;
    if (code == 1005)
        return C::Handle;
    if (code >= 1010 && code <= 1059)
        return C::Double;
    if (code >= 1060 && code <= 1070)
        return C::Int16;
    if (code == 1071)
        return C::Int32;
    return C::String;
}

namespace {

// A section that fails names its section, unless the group reader left a more specific error.
void SectionError(uint32_t error)
{
    // 297 stands for an overlong text and 298 for a letter in a group code. Other errors are
    // replaced on the way out: the 154 of the header reader becomes 31 in DwgKitDxfReadFileHeader.
    int16_t current = DwgKitLastError();
    if (current != 297 && current != 298)
        DwgKitSetError(error);
}

// from_chars accepts neither leading blanks nor a plus sign, so both are skipped first. Text that
// isn't a number, or is out of range, gives 0; characters after the number are ignored.
double ParseDouble(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i < s.size() && s[i] == '+')
        ++i;
    double v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (r.ec != std::errc())
        return 0;
    return v;
}

// Integer groups may hold text written as a real. For "1e3", from_chars stops at the e with 1, and
// the second parse gives 1000; "2.7" gives 2. The 9e18 bound keeps the cast inside int64_t.
int64_t ParseInt(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i < s.size() && s[i] == '+')
        ++i;
    int64_t v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (r.ec != std::errc())
        return 0;
    if (r.ptr < s.data() + s.size() && (*r.ptr == '.' || *r.ptr == 'e' || *r.ptr == 'E')) {
        double d = ParseDouble(s);
        if (std::isfinite(d) && std::fabs(d) < 9e18)
            return static_cast<int64_t>(d);
    }
    return v;
}

// Reads one text line of an ASCII file; false at the end of the file or for an overlong line.
bool ReadLine(DwgKitDrawing* d, std::string_view& line)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (s.pos >= s.data.size()) {
        s.eof = true;
        return false;
    }
    const uint8_t* base = s.data.data();
    size_t start = s.pos;
    size_t size = s.data.size();
    // The value ends at its first control character other than a tab; the line at CR or LF.
    size_t end = start;
    while (end < size && (base[end] >= 32 || base[end] == 9))
        ++end;
    size_t cut = end - start;
    while (end < size && base[end] != '\n' && base[end] != '\r')
        ++end;
    size_t next = end;
    if (next < size) {
        // CR LF and LF CR count as one line end, but two equal characters count as two, so an
        // empty value line isn't lost.
        uint8_t first = base[next++];
        if (next < size && (base[next] == '\n' || base[next] == '\r') && base[next] != first)
            ++next;
    }
    s.pos = next;
    // The limit applies to the whole line, including what follows a control character, not only to
    // the value that is kept.
    if (end - start > kDwgKitDxfMaxLine) {
        DwgKitCallFatal(6);
        DwgKitSetError(297);
        return false;
    }
    // The view points into the file data without a copy, so it holds only while that data stays in
    // place.
    line = std::string_view(reinterpret_cast<const char*>(base + start), cut);
    return true;
}

// Sets only the field that belongs to the class of the code; the others keep values from earlier
// groups, so callers must check the code before they use a field.
bool ConvertValue(DwgKitDxfReaderState& s)
{
    switch (DwgKitDxfGroupClass(s.code)) {
    case DwgKitGroupClass::Double: s.dval = ParseDouble(s.value); break;
    case DwgKitGroupClass::Int16:
    case DwgKitGroupClass::Bool: s.i16 = static_cast<int16_t>(ParseInt(s.value)); break;
    case DwgKitGroupClass::Int32: s.i32 = static_cast<int32_t>(ParseInt(s.value)); break;
    case DwgKitGroupClass::Int64: s.i32 = static_cast<int32_t>(ParseInt(s.value)); break;
    case DwgKitGroupClass::Handle: DwgKitHexToHandle(s.value.data(), s.value.size(), &s.handle); break;
    // Two hex digits make a byte: 20 digits give a length of 10.
    case DwgKitGroupClass::Binary1004: s.chunkLength = static_cast<uint16_t>(std::min<size_t>(s.value.size() / 2, 255)); break;
    default: break;
    }
    return true;
}

// A group is two lines, the code and then the value.
bool ReadAsciiGroup(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    std::string_view line;
    if (!ReadLine(d, line))
        return false;
    int code = 0;
    bool digits = false;
    bool negative = false;
    // A letter in the code line means that codes and values are out of step, so reading stops.
    // Blanks and other signs are skipped: "  10" gives 10.
    for (char ch : line) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
            DwgKitCallFatal(6);
            DwgKitSetError(298);
            return false;
        }
        if (ch >= '0' && ch <= '9') {
            // The bound stops growth at 999999, so a long row of digits can't overflow the int.
            if (code < 100000)
                code = code * 10 + (ch - '0');
            digits = true;
        } else if (ch == '-' && !digits) {
            negative = true;
        }
    }
    s.code = negative ? -code : code;
    if (!ReadLine(d, s.value))
        return false;
    // During a scan the typed fields stay as they were; only code and value belong to the current
    // group.
    return s.scanning || ConvertValue(s);
}

// Copies with memcpy because values lie unaligned in the file; the bytes are taken in the order of
// the host. If too few are left, the position moves to the end and eof is set, so that loops
// testing eof stop. The subtraction needs pos to be no greater than the data size.
template <class T>
bool ReadRaw(DwgKitDxfReaderState& s, T& out)
{
    if (s.data.size() - s.pos < sizeof(T)) {
        s.pos = s.data.size();
        s.eof = true;
        return false;
    }
    std::memcpy(&out, s.data.data() + s.pos, sizeof(T));
    s.pos += sizeof(T);
    return true;
}

// The text ends at a zero byte, which must come within kDwgKitDxfLineBuffer bytes. If it doesn't,
// the error is 297 when that many bytes were left, and 154 when the file ended sooner.
bool ReadBinaryString(DwgKitDxfReaderState& s)
{
    const uint8_t* start = s.data.data() + s.pos;
    size_t left = s.data.size() - s.pos;
    const void* z = std::memchr(start, 0, std::min(left, kDwgKitDxfLineBuffer));
    if (!z) {
        if (left >= kDwgKitDxfLineBuffer)
            DwgKitSetError(297);
        else
            DwgKitSetError(154);
        s.pos = s.data.size();
        s.eof = true;
        return false;
    }
    size_t n = static_cast<size_t>(static_cast<const uint8_t*>(z) - start);
    s.value = std::string_view(reinterpret_cast<const char*>(start), n);
    // Steps over the zero byte as well, to the next group code.
    s.pos += n + 1;
    return true;
}

bool ReadBinaryGroup(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (s.pos >= s.data.size()) {
        s.eof = true;
        return false;
    }
    // With one-byte codes, 255 announces a 16-bit code: the bytes FF E8 03 give 1000. The cast
    // through uint16_t keeps binary codes from being negative, so -1 remains the mark of a failed
    // read.
    if (s.twoByteCodes) {
        int16_t c16;
        if (!ReadRaw(s, c16))
            return false;
        s.code = static_cast<uint16_t>(c16);
    } else {
        uint8_t c8;
        if (!ReadRaw(s, c8))
            return false;
        if (c8 == 255) {
            int16_t c16;
            if (!ReadRaw(s, c16))
                return false;
            s.code = static_cast<uint16_t>(c16);
        } else {
            s.code = c8;
        }
    }
    s.value = {};
    switch (DwgKitDxfGroupClass(s.code)) {
    case DwgKitGroupClass::Double: return ReadRaw(s, s.dval);
    case DwgKitGroupClass::Int16: return ReadRaw(s, s.i16);
    case DwgKitGroupClass::Int32: return ReadRaw(s, s.i32);
    case DwgKitGroupClass::Int64: {
        int64_t v;
        if (!ReadRaw(s, v))
            return false;
        s.i32 = static_cast<int32_t>(v);
        return true;
    }
    // A flag takes one byte in a binary file but lands in i16, as in an ASCII file.
    case DwgKitGroupClass::Bool: {
        uint8_t b;
        if (!ReadRaw(s, b))
            return false;
        s.i16 = b;
        return true;
    }
    case DwgKitGroupClass::Binary310:
    // A length byte comes before the data. The bytes are turned into hex digits so that value has
    // the same form as in an ASCII file.
    case DwgKitGroupClass::Binary1004: {
        uint8_t n;
        if (!ReadRaw(s, n))
            return false;
        if (s.data.size() - s.pos < n) {
            s.pos = s.data.size();
            s.eof = true;
            DwgKitSetError(154);
            return false;
        }
        const uint8_t* bytes = s.data.data() + s.pos;
        s.pos += n;
        // The buffer has one character to spare during the conversion and is then cut to the
        // digits: 3 bytes leave 6 characters. value refers to scratch, so the next binary chunk
        // overwrites it.
        s.scratch.resize(2 * static_cast<size_t>(n) + 1);
        DwgKitBytesToHex(bytes, n, s.scratch.data());
        s.scratch.resize(2 * static_cast<size_t>(n));
        s.value = s.scratch;
        s.chunkLength = n;
        return true;
    }
    // Handles are hex text in binary files too, so they are read as strings and then converted.
    case DwgKitGroupClass::Handle:
        if (!ReadBinaryString(s))
            return false;
        DwgKitHexToHandle(s.value.data(), s.value.size(), &s.handle);
        return true;
    default: return ReadBinaryString(s);
    }
}

} // namespace

// Comment groups (999) are skipped here, so callers don't see them. A failed read leaves an empty
// value and code -1, so that a loop comparing the text can't match the group before.
int DwgKitDxfReadGroup(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    do {
        // Set again on each pass, so that it gives the start of the returned group and not of a
        // comment before it.
        s.groupStart = s.pos;
        bool ok = s.binary ? ReadBinaryGroup(d) : ReadAsciiGroup(d);
        if (!ok) {
            s.value = {};
            s.code = -1;
            return 0;
        }
    } while (s.code == 999);
    // Plain ASCII text needs no conversion and stays a view of the file. Converted text lives in
    // textScratch until the next conversion. The code page must be known by then, which is why
    // utf8Text is set only after the header section.
    if (s.utf8Text && DwgKitDxfGroupClass(s.code) == DwgKitGroupClass::String &&
        std::any_of(s.value.begin(), s.value.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; })) {
        s.textScratch = DwgKitUtf8ToCodePage(s.value, d->header->DWGCODEPAGE);
        s.value = s.textScratch;
    }
    return 1;
}

// Moves the position only: code and value still show the last group read. Clearing eof lets
// reading go on after the end was reached.
void DwgKitDxfSeek(DwgKitDrawing* d, size_t pos)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    s.pos = std::min(pos, s.data.size());
    s.eof = false;
}

// A false result has two causes, which code tells apart: 0 means that the next record begins, and
// its group will be read again; -1 means that the read failed.
bool DwgKitDxfReadRecordGroup(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    size_t before = s.pos;
    if (!DwgKitDxfReadGroup(d))
        return false;
    if (s.code != 0)
        return true;
    DwgKitDxfSeek(d, before);
    return false;
}

uint32_t DwgKitDxfSectionFlags(DwgKitDrawing* d) { return DwgKitDxf(d).sectionFlags; }

// Packs the current group as a type byte, the code less 1000, followed by its data: 1040 becomes
// 40 and eight bytes. Room is checked before the first byte is added, so a failure leaves no
// partial item. It returns 0 both for a full buffer and for a code it doesn't take; xdataOverflow
// marks the first case.
int DwgKitDxfAddXdataGroup(DwgKitDrawing* d, int code)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    std::vector<uint8_t>& x = s.xdata;
    size_t before = x.size();
    auto room = [&](size_t n) {
        if (x.size() + n > kDwgKitXdataBufferSize) {
            s.xdataOverflow = true;
            return false;
        }
        return true;
    };
    auto putBytes = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        x.insert(x.end(), b, b + n);
    };
    uint8_t op = static_cast<uint8_t>(code - 1000);
    switch (code) {
    case 1000:
    case 1001:
    case 1003: {
        // The length is stored in one byte, so longer text is cut to 255.
        size_t n = std::min<size_t>(s.value.size(), 255);
        if (!room(2 + n))
            return 0;
        x.push_back(op);
        x.push_back(static_cast<uint8_t>(n));
        putBytes(s.value.data(), n);
        return 1;
    }
    case 1002:
        if (!room(2))
            return 0;
        x.push_back(op);
        // An opening brace is stored as 0, any other text as 1.
        x.push_back(!s.value.empty() && s.value[0] == '{' ? 0 : 1);
        return 1;
    case 1004: {
        uint8_t bytes[256];
        int n = 0;
        // value holds hex digits in both file forms; 510 digits are the 255 bytes that the length
        // byte can express.
        if (s.binary) {
            n = std::min<int>(s.chunkLength, 255);
            int k = 0;
            DwgKitHexToBytes(std::string(s.value.substr(0, 2 * static_cast<size_t>(n))).c_str(), bytes, &k, 255);
            n = k;
        } else {
            std::string hex(s.value.substr(0, 510));
            DwgKitHexToBytes(hex.c_str(), bytes, &n, 255);
        }
        if (!room(2 + static_cast<size_t>(n)))
            return 0;
        x.push_back(op);
        x.push_back(static_cast<uint8_t>(n));
        putBytes(bytes, static_cast<size_t>(n));
        return 1;
    }
    case 1005:
        if (!room(9))
            return 0;
        x.push_back(op);
        putBytes(s.handle.b, 8);
        return 1;
    case 1010:
    case 1011:
    case 1012:
    case 1013: {
        if (!room(25))
            return 0;
        // x is saved first because reading y overwrites dval. The codes are 10 apart: 1011 is
        // followed by 1021 and 1031. A missing y ends the loop too, so then both y and z are 0.
        double v[3] = {s.dval, 0, 0};
        for (int i = 1; i < 3; ++i) {
            size_t here = s.pos;
            if (!DwgKitDxfReadGroup(d))
                return 0;
            // A point without its z keeps 0 and leaves the next group to be read again.
            if (s.code != code + 10 * i) {
                DwgKitDxfSeek(d, here);
                break;
            }
            v[i] = s.dval;
        }
        x.push_back(op);
        putBytes(v, 24);
        return 1;
    }
    case 1040:
    case 1041:
    case 1042:
        if (!room(9))
            return 0;
        x.push_back(op);
        putBytes(&s.dval, 8);
        return 1;
    case 1070:
        if (!room(3))
            return 0;
        x.push_back(op);
        putBytes(&s.i16, 2);
        return 1;
    case 1071:
        if (!room(5))
            return 0;
        x.push_back(op);
        putBytes(&s.i32, 4);
        return 1;
    default: (void)before; return 0;
    }
}

namespace {

// Reads the y (and z) of a point whose x is the current group; leaves the group after it current.
bool ReadPointRest(DwgKitDrawing* d, double* y, double* z)
{
    // Coordinates that the file omits keep the value they had. With a null z, a group 30 isn't
    // consumed but stays current for the caller.
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (!DwgKitDxfReadGroup(d))
        return false;
    if (s.code == 20) {
        *y = s.dval;
        if (!DwgKitDxfReadGroup(d))
            return false;
        if (z && s.code == 30) {
            *z = s.dval;
            if (!DwgKitDxfReadGroup(d))
                return false;
        }
    }
    return true;
}

// Stores the value of a variable whose first value group is current; leaves the group after it current.
bool ReadHeaderValue(DwgKitDrawing* d, DwgKitHeaderRecord* header, const DwgKitDxfHeaderVar& var)
{
    // Fields are reached by their offset in the header record, so kind and offset of a table entry
    // must agree. The point cases return early because ReadPointRest has already moved to the next
    // group; the others get there by the read at the end.
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    switch (var.kind) {
    case kDxfHeaderByte: DwgKitDxfHeaderField<int8_t>(*header, var.offset) = static_cast<int8_t>(s.i16); break;
    case kDxfHeaderShort:
    case kDxfHeaderShortLowByte: DwgKitDxfHeaderField<int16_t>(*header, var.offset) = s.i16; break;
    // extra depends on the kind: an element index for arrays, the buffer size for text.
    case kDxfHeaderShortArray: (&DwgKitDxfHeaderField<int16_t>(*header, var.offset))[var.extra] = s.i16; break;
    case kDxfHeaderReal: DwgKitDxfHeaderField<double>(*header, var.offset) = s.dval; break;
    // Angles are in degrees in the file and in radians in the header: 180 becomes pi.
    case kDxfHeaderAngle: DwgKitDxfHeaderField<double>(*header, var.offset) = s.dval * (M_PI / 180.0); break;
    case kDxfHeaderRealArray: (&DwgKitDxfHeaderField<double>(*header, var.offset))[var.extra] = s.dval; break;
    case kDxfHeaderPoint2: {
        auto& p = DwgKitDxfHeaderField<DwgKitPoint2>(*header, var.offset);
        p.x = s.dval;
        return ReadPointRest(d, &p.y, nullptr);
    }
    case kDxfHeaderPoint3:
    case kDxfHeaderDirection: {
        auto& p = DwgKitDxfHeaderField<DwgKitPoint3>(*header, var.offset);
        p.x = s.dval;
        return ReadPointRest(d, &p.y, &p.z);
    }
    case kDxfHeaderText:
        DwgKitCopyText(&DwgKitDxfHeaderField<char>(*header, var.offset), static_cast<size_t>(var.extra), s.value.data(),
                       s.value.size());
        break;
    case kDxfHeaderDate: {
        double v = s.code == var.code ? s.dval : 0;
        auto& date = DwgKitDxfHeaderField<DwgKitDate>(*header, var.offset);
        // The whole part is days and the fraction milliseconds: 100.25 gives 100 days and 21600000
        // ms. The bound keeps the day count inside int32_t; a value beyond it leaves the date as
        // it was.
        if (std::isfinite(v) && std::fabs(v) < 2e9) {
            date.days = static_cast<int32_t>(v);
            date.ms = static_cast<int32_t>((v - date.days) * 86400000.0);
        }
        break;
    }
    case kDxfHeaderHandle: DwgKitDxfHeaderField<DwgKitHandle>(*header, var.offset) = s.handle; break;
    case kDxfHeaderCodePage: {
        int16_t index = 0;
        std::string page(s.value);
        if (!DwgKitCodePageByName(page.c_str(), &index))
            index = 0;
        DwgKitDxfHeaderField<int16_t>(*header, var.offset) = index;
        break;
    }
    case kDxfHeaderName: {
        // Current names are kept whole; the records they name may be longer than older versions allow.
        std::string value(s.value.substr(0, kDwgKitNameSize - 1));
        DwgKitCanonicalName(value.data());
        // The name goes into the reader state through a member pointer, not into the header
        // record.
        s.*(var.readName) = value;
        break;
    }
    }
    return DwgKitDxfReadGroup(d);
}

} // namespace

// Walks the section with one group always current. Variables that aren't in the table are passed
// over group by group, until the next group 9 is reached.
int DwgKitDxfReadHeaderSection(DwgKitDrawing* d, DwgKitHeaderRecord* header)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (!DwgKitDxfReadGroup(d)) {
        SectionError(154);
        return 0;
    }
    while (s.value != "ENDSEC") {
        if (s.eof) {
            SectionError(154);
            return 0;
        }
        std::string name;
        if (s.code == 9 && !s.value.empty()) {
            // Drops the leading character of the name (the $) and turns the rest to upper case for
            // the lookup.
            name.assign(s.value.substr(1));
            DwgKitStrUpper(name.data());
        }
        const DwgKitDxfHeaderVar* var = name.empty() ? nullptr : DwgKitDxfFindHeaderVar(name);
        if (var) {
            if (!DwgKitDxfReadGroup(d) || !ReadHeaderValue(d, header, *var)) {
                SectionError(154);
                return 0;
            }
            // The group after the value is already current; another read here would skip the name
            // of the next variable.
            continue;
        }
        if (!DwgKitDxfReadGroup(d)) {
            SectionError(154);
            return 0;
        }
    }
    if (std::strncmp(header->ACADVER, "AC2.1", 5) == 0)
        DwgKitSetText(header->ACADVER, "AC1002");
    if (std::strcmp(header->ACADVER, "AC1013") == 0)
        DwgKitCtx()->betaFlag = true;
    // From AC1021 on texts are UTF-8; the names read so far are turned into the code page too.
    s.utf8Text = std::strncmp(header->ACADVER, "AC10", 4) == 0 && std::strcmp(header->ACADVER, "AC1021") >= 0;
    if (s.utf8Text)
        for (std::string* name : {&s.curLinetype, &s.curLayer, &s.mlineStyle, &s.dimStyle, &s.dimTextStyle,
                                  &s.pucsName, &s.curTextStyle, &s.ucsName})
            *name = DwgKitUtf8ToCodePage(*name, header->DWGCODEPAGE);
    d->version = DwgKitLookupVersionTag(header->ACADVER);
    // An unknown version is read as AC1009. readAsOlder is set only if the file gave a version
    // text, not when it was empty.
    if (d->version < 0) {
        d->readAsOlder = header->ACADVER[0] != 0;
        d->version = 4;
        DwgKitSetText(header->ACADVER, "AC1009");
    }
    return 1;
}

namespace {

// Each twentieth of the file counts 5 percent. With 20000 bytes the step is 1000, so position 3500
// passes three thresholds and gives 15. The hook is called only when the figure changes, and once
// for several steps. Files under 20 bytes have a step of 0 and skip the loop.
void ScanProgress(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitContext* c = DwgKitCtx();
    int16_t before = s.percent;
    while (s.progressStep && s.pos > s.nextThreshold && s.percent < 100) {
        s.nextThreshold += s.progressStep;
        s.percent = static_cast<int16_t>(s.percent + 5);
    }
    if (s.percent > 100)
        s.percent = 100;
    if (s.percent != before && c->dxfProgressHook)
        c->dxfProgressHook(s.percent);
    s.groupCounter = 0;
}

// Reads for the first pass: besides the group, it keeps the progress and the highest handle in the
// file. Progress is looked at only after 100 groups, to keep the cost per group low.
bool CountedRead(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (++s.groupCounter >= 100 && DwgKitCtx()->dxfProgressHook)
        ScanProgress(d);
    if (!DwgKitDxfReadGroup(d))
        return false;
    // Each group 0 starts a new record and so decides this again. In a DIMSTYLE record, group 5
    // isn't the handle; 105 is.
    if (s.code == 0)
        s.inDimstyleRecord = s.value == "DIMSTYLE";
    if ((s.code == 5 && !s.inDimstyleRecord) || s.code == 105) {
        DwgKitHandle h;
        // The handle is parsed from the text because an ASCII scan leaves s.handle unconverted.
        // Binary reads convert it in any case.
        DwgKitHexToHandle(s.value.data(), s.value.size(), &h);
        if (s.binary)
            h = s.handle;
        s.highestHandle = std::max(s.highestHandle, h.Value());
    }
    return true;
}

bool ScanTables(DwgKitDrawing* d)
{
    // The order gives the index used for tableControl, tablePos and tableCount, and the bit in
    // sectionFlags, so it can't change on its own.
    static const char* const names[] = {"LTYPE", "LAYER", "STYLE", "VIEW", "VPORT", "APPID", "DIMSTYLE", "UCS", "BLOCK_RECORD"};
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    while (true) {
        if (!CountedRead(d))
            return false;
        if (s.value == "ENDSEC")
            return true;
        if (!CountedRead(d))
            return false;
        int index = -1;
        for (int i = 0; i < 9; ++i)
            if (s.value == names[i])
                index = i;
        std::string_view recordName;
        if (index >= 0) {
            recordName = names[index];
            // From version 5 on, two more groups follow the table name before the one that may be
            // 70; the first holds the handle of the table.
            if (d->version >= 5) {
                if (!CountedRead(d))
                    return false;
                if (s.code == 5)
                    d->tableControl[index] = s.handle;
                if (!CountedRead(d))
                    return false;
            }
            size_t here = s.pos;
            if (!CountedRead(d))
                return false;
            // If the group isn't 70, it may already begin the first record, so it is left to be
            // read again.
            if (s.code != 70)
                DwgKitDxfSeek(d, here);
        }
        std::string name(recordName);
        while (true) {
            // Saved before the read, so that tablePos points at the group 0 of the record and a
            // later read starts with it.
            size_t before = s.pos;
            if (!CountedRead(d))
                return false;
            if (s.code == 0 && (s.value == "ENDTAB" || s.value == "ENDSEC"))
                break;
            if (index >= 0 && s.code == 0 && s.value == name) {
                // Bit 0 belongs to the header section, so the tables start at bit 1: LTYPE sets 2
                // and LAYER sets 4. The position is kept for the first record only, the count for
                // each one.
                s.sectionFlags |= 1u << (index + 1);
                if (s.tableCount[index] == 0)
                    s.tablePos[index] = static_cast<uint32_t>(before);
                ++s.tableCount[index];
            }
        }
        if (s.value == "ENDSEC")
            return true;
    }
}

// Calls onGroup with the start position of each group, then once with the largest size_t when
// ENDSEC is reached. If a read fails before that, the result is false and the final call isn't
// made.
bool ScanUntilEndsec(DwgKitDrawing* d, const std::function<void(size_t)>& onGroup)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // Only the group codes and texts matter while a section is passed over.
    s.scanning = true;
    // Clears the flag on every way out; left set, it would keep later ASCII reads from converting
    // their values.
    struct Reset {
        DwgKitDxfReaderState& s;
        ~Reset() { s.scanning = false; }
    } reset{s};
    while (true) {
        size_t before = s.pos;
        if (!CountedRead(d))
            return false;
        if (s.code == 0 && s.value == "ENDSEC") {
            onGroup(static_cast<size_t>(-1));
            return true;
        }
        onGroup(before);
    }
}

} // namespace

// Makes one pass over the file, section by section. The header is read in full and the tables are
// counted; of the other sections mainly positions are kept. Steps that test d->version, such as
// those for table handles and viewports, need the HEADER section to come first in the file.
int DwgKitDxfReadFileHeader(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitContext* c = DwgKitCtx();
    s.groupCounter = 0;
    s.percent = 0;
    s.progressStep = s.data.size() / 20;
    s.nextThreshold = s.progressStep;
    DwgKitDxfSeek(d, 0);
    if (s.binary) {
        // A zero byte ends the signature of a binary file; the groups start right after it.
        const void* z = std::memchr(s.data.data(), 0, s.data.size());
        if (!z) {
            DwgKitSetError(30);
            return 0;
        }
        s.pos = static_cast<size_t>(static_cast<const uint8_t*>(z) - s.data.data()) + 1;
        // Codes are two bytes when the first group code's high byte is zero ("0 SECTION").
        s.twoByteCodes = s.pos + 1 < s.data.size() && s.data[s.pos] == 0 && s.data[s.pos + 1] == 0;
    }
    // 14 is set in advance as a marker. If a read fails at the end of the file and 14 is still
    // there, the data simply ran out; any other error came from the read itself and ends the pass.
    DwgKitSetError(14);
    // Variables that the file leaves out keep these defaults. HANDLING and ACADVER are cleared, so
    // that they count only if the file sets them.
    DwgKitHeaderDefaults(d->header.get());
    d->header->HANDLING = 0;
    d->header->ACADVER[0] = 0;
    s.curLayer.assign(1, '0');
    s.curLinetype = "CONTINUOUS";
    s.curTextStyle = "STANDARD";
    s.ucsName.clear();
    s.pucsName.clear();
    s.dimStyle = s.dimTextStyle = s.mlineStyle = "STANDARD";
    s.sectionFlags = 0;
    s.value = {};
    bool headerSeen = false;
    while (c->continueLoad && !s.eof && s.value != "EOF") {
        bool found = false;
        while (true) {
            if (!CountedRead(d)) {
                if (s.eof && DwgKitLastError() == 14)
                    break;
                return 0;
            }
            if (s.value == "SECTION" && s.code == 0) {
                found = true;
                break;
            }
            if (s.value == "EOF" && s.code == 0)
                break;
            if (!c->continueLoad)
                return 0;
        }
        if (found) {
            if (!CountedRead(d)) {
                DwgKitSetError(30);
                return 0;
            }
            // Copied, because the reads inside the section replace value.
            std::string section(s.value);
            if (section == "HEADER") {
                s.sectionFlags |= 1;
                headerSeen = true;
                if (!DwgKitDxfReadHeaderSection(d, d->header.get())) {
                    SectionError(31);
                    return 0;
                }
            } else if (section == "ENTITIES") {
                s.entitiesStart = static_cast<uint32_t>(s.pos);
                bool ok = ScanUntilEndsec(d, [&](size_t before) {
                    if (before == static_cast<size_t>(-1)) {
                        // At the final call the current group is ENDSEC, so groupStart marks the
                        // end of the entities.
                        s.entitiesEnd = static_cast<uint32_t>(s.groupStart);
                        return;
                    }
                    if (d->version >= 4 && s.code == 0 && s.value == "VIEWPORT")
                        s.vpPositions.push_back(static_cast<uint32_t>(before));
                });
                if (!ok) {
                    SectionError(32);
                    return 0;
                }
            } else if (section == "TABLES") {
                if (!ScanTables(d)) {
                    SectionError(33);
                    return 0;
                }
            } else if (section == "BLOCKS") {
                s.blocksStart = static_cast<uint32_t>(s.pos);
                bool ok = ScanUntilEndsec(d, [&](size_t before) {
                    if (before != static_cast<size_t>(-1) && s.code == 0 && s.value == "BLOCK")
                        s.blockPositions.push_back(static_cast<uint32_t>(before));
                });
                if (!ok) {
                    SectionError(34);
                    return 0;
                }
            } else if (section == "OBJECTS") {
                s.objectsStart = static_cast<uint32_t>(s.pos);
                bool ok = ScanUntilEndsec(d, [&](size_t before) {
                    // Only the first style's position is kept, along with the count of all.
                    if (before != static_cast<size_t>(-1) && s.code == 0 && s.value == "MLINESTYLE") {
                        if (s.mlineCount++ == 0)
                            s.firstMlinePos = static_cast<uint32_t>(before);
                    }
                });
                if (!ok) {
                    SectionError(35);
                    return 0;
                }
            } else if (section == "CLASSES") {
                // Only the position is noted; the search for the next SECTION passes over the
                // contents.
                if (s.classesPos == 0)
                    s.classesPos = static_cast<uint32_t>(s.pos);
            }
        }
        // Data that ends without an EOF group is an error, even if all sections were complete.
        if (s.eof && s.value != "EOF") {
            DwgKitSetError(30);
            return 0;
        }
    }
    // The loop also ends when continueLoad is cleared, and a stopped load must not count as
    // success.
    if (!c->continueLoad)
        return 0;
    (void)headerSeen;
    // Only the low byte of HANDLING decides: 0x0100 would count as no handles.
    d->fileHasHandles = (d->header->HANDLING & 0xFF) != 0;
    d->visretain = d->header->VISRETAIN;
    d->fileHandseed = d->header->HANDSEED;
    for (int i = 0; i < kDwgKitTableCount; ++i)
        d->tableCount[i] = s.tableCount[i];
    // Removes the marker 14 set before the loop, which would otherwise remain as an error after a
    // good pass.
    DwgKitSetError(0);
    if (c->dxfProgressHook)
        c->dxfProgressHook(100);
    return 1;
}
