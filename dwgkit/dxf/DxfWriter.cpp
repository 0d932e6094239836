/*
 * Writes a drawing as a DXF file, in ASCII or binary form. DwgKitWriteDxfR12 and DwgKitWriteDxfR13
 * drive it: they clear the lookup cache, plan the output names, set the number format and then
 * write section after section. The group writers put out a code and its value and return 0 on a
 * failed write, so the record writers chain them with && in file order and stop at the first
 * failure. Records come from `source`, while `out` holds the form, the version, the header and the
 * block being written. The name plan and the number format are shared state, valid for one save at
 * a time.
 */
#include "dwgkit/dxf/DxfWriter.h"

#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/core/DwgKitShapes.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfFieldObjects.h"
#include "dwgkit/dxf/DxfProxyStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Holds the names that records are written under and the header's current names.
// DwgKitDxfPlanOutputNames empties the former, so it has to run before a record of another drawing
// is written.
DwgKitDxfNames gNames;

DwgKitContext& Ctx() { return *DwgKitCtx(); }

bool Emit(DwgKitDrawing* out, const void* p, size_t n) { return DwgKitWriteBuffered(out, p, n) != 0; }

// Code and value lines of the ASCII form end in CR LF on each platform.
bool EmitLine(DwgKitDrawing* out, const char* p, size_t n)
{
    return Emit(out, p, n) && Emit(out, "\r\n", 2);
}

bool Binary(const DwgKitDrawing* out) { return out->out->form == kDwgKitBinaryDxf; }

// Drops up to maxTrim trailing zeros from a decimal number. Callers pass one less than the number
// of decimals, and it is this limit that keeps a digit after the point: "2.000000" with a limit of
// 5 becomes "2.0", and "2.500000" stops earlier, at "2.5".
int TrimZeros(char* buf, int len, int maxTrim)
{
    const char* dot = static_cast<const char*>(std::memchr(buf, '.', static_cast<size_t>(len)));
    // Without a point the zeros belong to the whole number, as in 100, and must stay.
    if (!dot)
        return len;
    int trimmed = 0;
    while (trimmed < maxTrim && len > 0 && buf[len - 1] == '0' && buf + len - 2 >= dot) {
        --len;
        ++trimmed;
    }
    return len;
}

// Formats in exponent notation with at least two exponent digits, whatever the C library prints: a
// library that gives three turns 1E16 into "E+016", and the zero is taken out to leave "E+16".
// Exponents that need three digits are left as they are.
int FormatExponent(double v, int precision, char* buf)
{
    int len = std::snprintf(buf, 64, "%.*E", precision, v);
    char* e = std::strchr(buf, 'E');
    if (e && std::strlen(e) == 5 && e[2] == '0') {
        // The length passed includes the closing zero, so the text stays terminated after the
        // shift.
        std::memmove(e + 2, e + 3, std::strlen(e + 3) + 1);
        --len;
    }
    return len;
}

} // namespace

// Sets the number format for the ASCII form. It has to be called before reals are written, because
// the scale and the zero tolerance are derived here from the precision.
void DwgKitSetDxfPrecision(int negativeZero, int precision, int zAlways)
{
    DwgKitContext& c = Ctx();
    if (precision < 0)
        precision = 0;
    if (precision > 16)
        precision = 16;
    c.negativeZero = static_cast<int16_t>(negativeZero);
    c.precision = static_cast<int16_t>(precision);
    c.zAlways = static_cast<int16_t>(zAlways);
    c.precisionScale = std::pow(10.0, precision);
    // The tolerance is half a unit of the last decimal written: at precision 6 it is 0.0000005,
    // and what lies within it would print as zero anyway.
    c.zeroTolerance = 0.5 / c.precisionScale;
}

// Formats a real at the context's precision and returns its length without the closing zero. The
// buffer needs at least 64 characters, the limit that FormatExponent prints to.
int DwgKitDxfFormatReal(double v, char* buf)
{
    DwgKitContext& c = Ctx();
    // A tiny value becomes a plain 0 and loses its sign, so the negativeZero setting below reaches
    // only values that are larger than that but still round to zero.
    if (DwgKitIsTinyDouble(v))
        v = 0;
    if (std::fabs(v) <= c.zeroTolerance) {
        // At precision 6 a value of -0.0000003 that was not tiny is written as "-0.0" when
        // negativeZero is set, and as "0.0" otherwise.
        int n = 0;
        if (c.negativeZero && v < 0)
            buf[n++] = '-';
        // Four bytes are copied, the last being the closing zero, which the returned length leaves
        // out.
        std::memcpy(buf + n, "0.0", 4);
        return n + 3;
    }
    // Below 1e16 the fixed form has at most 16 digits before the point and 16 after it, with sign
    // and point 34 characters, so the 60 given to to_chars are enough. Larger values and those
    // that are not finite go the other way.
    if (std::fabs(v) >= 1e16 || !std::isfinite(v))
        return FormatExponent(v, c.precision, buf);
    auto r = std::to_chars(buf, buf + 60, v, std::chars_format::fixed, c.precision);
    int len = static_cast<int>(r.ptr - buf);
    // One zero less than the precision may go, so one decimal always remains at precision 1 and
    // above.
    len = TrimZeros(buf, len, c.precision - 1);
    buf[len] = 0;
    return len;
}

// Formats with 16 decimals whatever precision the context has, and without the zero tolerance. It
// serves values that must not lose accuracy, such as the axes of a coordinate system; 0.1 still
// comes out as "0.1" after trimming.
int DwgKitDxfFormatDouble(double v, char* buf)
{
    if (std::fabs(v) >= 1e16 || !std::isfinite(v))
        return FormatExponent(v, Ctx().precision, buf);
    auto r = std::to_chars(buf, buf + 60, v, std::chars_format::fixed, 16);
    int len = static_cast<int>(r.ptr - buf);
    len = TrimZeros(buf, len, 15);
    buf[len] = 0;
    return len;
}

void DwgKitDxfEscapeText(const char* text, std::string& out)
{
    out.clear();
    for (size_t i = 0; text[i]; ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        // A control character would break the pairing of code line and value line, so it is
        // written as a caret and the character 64 above it: a line feed, 10, becomes "^J".
        // DwgKitDxfDecodeCaret turns such escapes back on reading.
        if (ch < 32) {
            out += '^';
            out += static_cast<char>(ch + 64);
        } else if (ch == '^') {
            if (i % 2 == 1 && (static_cast<unsigned char>(text[i - 1]) & 0x80))
                out += '^';
            else
                out += "^ ";
        } else {
            out += static_cast<char>(ch);
        }
    }
}

// Writes a group code in the form that the file uses; the value writers call it first and give up
// when it fails.
int DwgKitDxfWriteCode(DwgKitDrawing* out, int code)
{
    if (Binary(out)) {
        // From version 5 on a binary code has two bytes, low byte first. Older files use one byte,
        // and a code above 255 is announced by a byte of 255: code 1001 is written as 255, 0xE9,
        // 0x03 there and as 0xE9, 0x03 in the newer form.
        if (out->out->version >= 5 || code > 255) {
            uint8_t b[3];
            size_t n = 0;
            if (out->out->version < 5)
                b[n++] = 255;
            b[n++] = static_cast<uint8_t>(code & 0xFF);
            b[n++] = static_cast<uint8_t>((code >> 8) & 0xFF);
            return Emit(out, b, n);
        }
        uint8_t b = static_cast<uint8_t>(code);
        return Emit(out, &b, 1);
    }
    char buf[16];
    int n;
    // Codes below 100 are padded with blanks to three characters, "  0" and " 10"; longer codes
    // are written as they are.
    if (code >= 0 && code < 10) {
        buf[0] = ' ';
        buf[1] = ' ';
        buf[2] = static_cast<char>('0' + code);
        n = 3;
    } else if (code >= 10 && code < 100) {
        buf[0] = ' ';
        buf[1] = static_cast<char>('0' + code / 10);
        buf[2] = static_cast<char>('0' + code % 10);
        n = 3;
    } else {
        n = static_cast<int>(std::to_chars(buf, buf + 16, code).ptr - buf);
    }
    return EmitLine(out, buf, static_cast<size_t>(n));
}

int DwgKitDxfWriteString(DwgKitDrawing* out, int code, const char* text)
{
    if (!DwgKitDxfWriteCode(out, code))
        return 0;
    size_t n = std::strlen(text);
    // In the binary form the closing zero is the only mark of a text's end, so it is written with
    // the text.
    if (Binary(out))
        return Emit(out, text, n + 1);
    return EmitLine(out, text, n);
}

// Writes a text that may hold control characters or carets, escaped first. DwgKitDxfWriteString
// puts its text out unchanged and is meant for names and markers.
int DwgKitDxfWriteText(DwgKitDrawing* out, int code, const char* text)
{
    std::string escaped;
    DwgKitDxfEscapeText(text, escaped);
    return DwgKitDxfWriteString(out, code, escaped.c_str());
}

int DwgKitDxfWriteInt16(DwgKitDrawing* out, int code, int16_t v)
{
    if (!DwgKitDxfWriteCode(out, code))
        return 0;
    // The binary form takes the bytes as they lie in memory, with no padding or line end.
    if (Binary(out))
        return Emit(out, &v, 2);
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%*d", Ctx().precision, v);
    return EmitLine(out, buf, static_cast<size_t>(n));
}

int DwgKitDxfWriteLong(DwgKitDrawing* out, int code, int32_t v)
{
    if (!DwgKitDxfWriteCode(out, code))
        return 0;
    if (Binary(out))
        return Emit(out, &v, 4);
    char buf[32];
    // The cast matches the length modifier of the format, since int32_t need not be long.
    int n = std::snprintf(buf, sizeof buf, "%9ld", static_cast<long>(v));
    return EmitLine(out, buf, static_cast<size_t>(n));
}

int DwgKitDxfWriteChar(DwgKitDrawing* out, int code, char v)
{
    // Wrapping the character as a text lets it go out like any string, in both forms.
    char text[2] = {v, 0};
    return DwgKitDxfWriteString(out, code, text);
}

int DwgKitDxfWriteReal(DwgKitDrawing* out, int code, double v)
{
    if (!DwgKitDxfWriteCode(out, code))
        return 0;
    // The precision concerns the ASCII form only; the binary form holds the full double.
    if (Binary(out))
        return Emit(out, &v, 8);
    char buf[80];
    int n = DwgKitDxfFormatReal(v, buf);
    return EmitLine(out, buf, static_cast<size_t>(n));
}

// The counterpart of DwgKitDxfWriteReal for values that need full accuracy: the two differ only in
// the ASCII form.
int DwgKitDxfWriteDouble(DwgKitDrawing* out, int code, double v)
{
    if (!DwgKitDxfWriteCode(out, code))
        return 0;
    if (Binary(out))
        return Emit(out, &v, 8);
    char buf[80];
    int n = DwgKitDxfFormatDouble(v, buf);
    return EmitLine(out, buf, static_cast<size_t>(n));
}

int DwgKitDxfWriteAngle(DwgKitDrawing* out, int code, double radians)
{
    // The factor is 180 divided by pi, so a quarter turn of about 1.5708 is written as 90.0. The
    // reader applies the inverse.
    return DwgKitDxfWriteReal(out, code, radians * 57.295779513082195);
}

int DwgKitDxfWriteHandle(DwgKitDrawing* out, int code, const DwgKitHandle& h)
{
    // A handle is at most 16 hexadecimal digits, so the text and its closing zero fit. It is
    // written as text in the binary form too.
    char text[20];
    DwgKitHandleToHex(h, text);
    return DwgKitDxfWriteString(out, code, text);
}

namespace {

// A block's name before shortening: anonymous blocks are renumbered by their position in the list.
std::string BlockNameAt(const DwgKitBlockHeaderRecord& r, int position)
{
    // The two space blocks also start with an asterisk but are known by their names, so they keep
    // them, as ordinary blocks do.
    if (r.name[0] != '*' || std::strcmp(r.name, "*MODEL_SPACE") == 0 || std::strcmp(r.name, "*PAPER_SPACE") == 0)
        return r.name;
    // The asterisk and the letter after it are kept and the number is replaced: "*D12" at position
    // 5 of the list becomes "*D5".
    return std::string(r.name, std::min<size_t>(2, std::strlen(r.name))) + std::to_string(position);
}

} // namespace

int DwgKitDxfWriteBinary(DwgKitDrawing* out, int code, const uint8_t* bytes, size_t n)
{
    // The binary form states the length in one byte, so a group holds 255 bytes at most and the
    // rest is cut off. Longer data has to go through DwgKitDxfWriteBinaryChunks.
    n = std::min<size_t>(n, 255);
    if (!DwgKitDxfWriteCode(out, code))
        return 0;
    if (Binary(out)) {
        uint8_t len = static_cast<uint8_t>(n);
        return Emit(out, &len, 1) && Emit(out, bytes, n);
    }
    // Two digits for each of the 255 bytes and a closing zero.
    char hex[2 * 255 + 1];
    DwgKitBytesToHex(bytes, static_cast<int>(n), hex);
    return EmitLine(out, hex, 2 * n);
}

// Spreads a blob over several groups of the same code: 300 bytes in chunks of 127 give groups of
// 127, 127 and 46. The chunk size must be above 0, or the loop would not advance, and no more than
// 255, or DwgKitDxfWriteBinary would cut each group. A missing blob writes nothing and counts as
// success.
int DwgKitDxfWriteBinaryChunks(DwgKitDrawing* out, int code, const DwgKitBlob* blob, size_t chunk)
{
    if (!blob)
        return 1;
    for (size_t at = 0; at < blob->bytes.size(); at += chunk)
        if (!DwgKitDxfWriteBinary(out, code, blob->bytes.data() + at, std::min(chunk, blob->bytes.size() - at)))
            return 0;
    return 1;
}

// Gives the other writers access to the same names, among them the shape name that WriteEntityList
// sets before each shape.
DwgKitDxfNames& DwgKitDxfCurrentNames() { return gNames; }

// Shortens a name to at most max bytes without cutting through a character. It walks the name in
// whole units and remembers the last end that still fits: "abc\U+00E9" cut to 5 gives "abc",
// because the escape would reach to 10.
std::string DwgKitDxfCutName(const std::string& name, size_t max)
{
    // False as well when fewer than n characters are left, so an incomplete escape at the end is
    // taken as plain characters.
    auto isHex = [&](size_t at, size_t n) {
        if (at + n > name.size())
            return false;
        for (size_t k = at; k < at + n; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(name[k])))
                return false;
        return true;
    };
    size_t cut = 0;
    for (size_t i = 0; i < name.size();) {
        size_t step = 1;
        unsigned char ch = static_cast<unsigned char>(name[i]);
        // A \U+ escape is seven characters, the mark and four hexadecimal digits. The \M+ escape
        // has one more character before its digits, which is why the test starts at offset 4 and
        // the step is 8. Otherwise the lead byte tells the length of a UTF-8 sequence.
        if (name.compare(i, 3, "\\U+") == 0 && isHex(i + 3, 4))
            step = 7;
        else if (name.compare(i, 3, "\\M+") == 0 && isHex(i + 4, 4))
            step = 8;
        else if (ch >= 0xF0)
            step = 4;
        else if (ch >= 0xE0)
            step = 3;
        else if (ch >= 0xC0)
            step = 2;
        if (i + step > max)
            break;
        i += step;
        cut = i;
    }
    // A damaged sequence at the end can step past the name's length, hence the limit.
    return name.substr(0, std::min(cut, name.size()));
}

namespace {

// Gives each record of one table a name the version holds, unique without regard to case: names that
// fit keep their spelling, the others are cut and get a "~n" suffix.
void PlanTableNames(std::vector<std::pair<DwgKitHandle, std::string>> records)
{
    // Names are compared in upper case, so two that differ only in case count as the same.
    auto key = [](std::string n) {
        DwgKitStrUpper(n.data());
        return n;
    };
    std::unordered_map<std::string, int> taken;
    std::vector<size_t> renamed;
    // The first pass reserves the names that can stay as they are. Made-up names come only
    // afterwards, so that none takes the name of a record further down the list. Of two records
    // with the same name the first keeps it.
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string& name = records[i].second;
        if (name.size() <= kDwgKitDxfMaxName && taken.emplace(key(name), 0).second)
            continue;
        renamed.push_back(i);
    }
    for (size_t i : renamed) {
        const std::string& name = records[i].second;
        for (int n = 1;; ++n) {
            std::string suffix = "~" + std::to_string(n);
            // The room for the suffix is taken off before the cut, so name and suffix together
            // keep to the limit; "~10" leaves the name one byte less than "~9". Numbers are tried
            // until one is free.
            std::string candidate = DwgKitDxfCutName(name, kDwgKitDxfMaxName - suffix.size()) + suffix;
            if (taken.emplace(key(candidate), 0).second) {
                // Only renamed records are entered, under their handle. DwgKitDxfOutputName falls
                // back to the record's own name for the others.
                gNames.output[records[i].first.Value()] = candidate;
                break;
            }
        }
    }
}

// Collects handle and name of the records of one table. Erased records are left out, as they are
// not written and must not reserve a name; a null list gives none.
template <class R>
std::vector<std::pair<DwgKitHandle, std::string>> TableNames(DwgKitRecordList* list)
{
    std::vector<std::pair<DwgKitHandle, std::string>> names;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        const R& r = DwgKitNodeRecord<R>(n);
        if (!r.erased)
            names.emplace_back(r.handle, r.name);
    }
    return names;
}

} // namespace

void DwgKitDxfPlanOutputNames(DwgKitDrawing* source)
{
    // Names from an earlier save must go, as their handles may belong to other records now.
    gNames.output.clear();
    // Each table is planned by itself, since a name has to be unique within its table only; a
    // layer and a block may share one.
    PlanTableNames(TableNames<DwgKitLayerRecord>(source->layers));
    PlanTableNames(TableNames<DwgKitLinetypeRecord>(source->linetypes));
    PlanTableNames(TableNames<DwgKitShapeFileRecord>(source->shapeFiles));
    PlanTableNames(TableNames<DwgKitViewRecord>(source->views));
    PlanTableNames(TableNames<DwgKitVportRecord>(source->vports));
    PlanTableNames(TableNames<DwgKitUcsRecord>(source->ucses));
    PlanTableNames(TableNames<DwgKitRegAppRecord>(source->regApps));
    PlanTableNames(TableNames<DwgKitDimStyleRecord>(source->dimStyles));
    // Blocks by the name they are written under (anonymous blocks renumbered by position).
    std::vector<std::pair<DwgKitHandle, std::string>> blocks;
    // The position counts erased blocks too. DwgKitDxfBlockOutputName counts in the same way, and
    // both must agree, or an anonymous block would get different names in different places.
    int position = 0;
    for (DwgKitListNode* n = source->blockHeaders->first; n; n = n->next, ++position) {
        const auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        if (!r.erased)
            blocks.emplace_back(r.handle, BlockNameAt(r, position));
    }
    PlanTableNames(std::move(blocks));
}

// Returns the planned name of a record, or the name passed in when it was not renamed. The pointer
// refers to the plan or to the caller's text, so it must not be kept beyond the next plan.
const char* DwgKitDxfOutputName(const DwgKitHandle& h, const char* name)
{
    auto it = gNames.output.find(h.Value());
    return it == gNames.output.end() ? name : it->second.c_str();
}

// Finds the output name of the record that a handle refers to; kind is 0 for layers, 1 for
// linetypes, 2 for text styles, 3 for blocks and 4 for dimension styles. The last answer of each
// kind is kept, because neighbouring entities often share their layer or linetype. The cache holds
// output names, so it has to be cleared before a new plan is used.
bool DwgKitDxfResolveName(DwgKitDrawing* source, int kind, const DwgKitHandle& h, std::string& name)
{
    // A null handle is kept from matching a slot that has not been filled.
    if (!h.IsNull() && source->cacheHandle[kind] == h) {
        name = source->cacheName[kind];
        return true;
    }
    DwgKitListNode* n = DwgKitIndexLookup(source, h);
    if (!n)
        return false;
    const char* found = nullptr;
    switch (kind) {
    case 0:
        // The handle must lead to a record of the expected table. A record of another type would
        // otherwise be read as if it were a layer.
        if (n->owner == source->layers)
            found = DwgKitNodeRecord<DwgKitLayerRecord>(n).name;
        break;
    case 1:
        if (n->owner == source->linetypes)
            found = DwgKitNodeRecord<DwgKitLinetypeRecord>(n).name;
        break;
    case 2:
        if (n->owner == source->shapeFiles)
            found = DwgKitNodeRecord<DwgKitShapeFileRecord>(n).name;
        break;
    case 3:
        if (n->owner == source->blockHeaders)
            found = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).name;
        break;
    case 4:
        if (n->owner == source->dimStyles)
            found = DwgKitNodeRecord<DwgKitDimStyleRecord>(n).name;
        break;
    default: break;
    }
    if (!found)
        return false;
    name = DwgKitDxfOutputName(h, found);
    source->cacheHandle[kind] = h;
    source->cacheName[kind] = name;
    return true;
}

// Gives the name a block is written under. The list is walked instead of using the index, because
// the number of an anonymous block is its position. An unknown handle gives an empty name.
std::string DwgKitDxfBlockOutputName(DwgKitDrawing* source, const DwgKitHandle& block)
{
    int position = 0;
    for (DwgKitListNode* n = source->blockHeaders->first; n; n = n->next, ++position) {
        const auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        if (r.handle == block)
            return DwgKitDxfOutputName(r.handle, BlockNameAt(r, position).c_str());
    }
    return {};
}

namespace {

// Resolves the header's current-name handles; false with the error set when one has no record.
bool ResolveHeaderNames(DwgKitDrawing* source, const DwgKitHeaderRecord& h)
{
    DwgKitDxfNames& n = gNames;
    // The last argument is used for its type alone: it tells the lambda which record structure the
    // node holds. A handle that leads into another table counts as not found.
    auto tableName = [&](DwgKitRecordList* list, const DwgKitHandle& handle, std::string& name, auto tag) {
        using R = decltype(tag);
        DwgKitListNode* node = DwgKitIndexLookup(source, handle);
        if (!node || node->owner != list)
            return false;
        name = DwgKitDxfOutputName(handle, DwgKitNodeRecord<R>(node).name);
        return true;
    };
    // Layer, linetype and text style have to resolve, even when their handle is null. The other
    // names have a fallback for a null handle and fail only when a handle is given that leads
    // nowhere. Each name has an error number of its own, so the caller can tell which was missing.
    if (!tableName(source->layers, h.CLAYER, n.layer, DwgKitLayerRecord{})) {
        DwgKitSetError(59);
        return false;
    }
    if (!tableName(source->linetypes, h.CELTYPE, n.linetype, DwgKitLinetypeRecord{})) {
        DwgKitSetError(60);
        return false;
    }
    if (h.DIMSTYLE.IsNull())
        n.dimStyle = "*UNNAMED";
    else if (!tableName(source->dimStyles, h.DIMSTYLE, n.dimStyle, DwgKitDimStyleRecord{})) {
        DwgKitSetError(61);
        return false;
    }
    if (h.UCSNAME.IsNull())
        n.ucs.clear();
    else if (!tableName(source->ucses, h.UCSNAME, n.ucs, DwgKitUcsRecord{})) {
        DwgKitSetError(62);
        return false;
    }
    if (h.PUCSNAME.IsNull())
        n.paperUcs.clear();
    else if (!tableName(source->ucses, h.PUCSNAME, n.paperUcs, DwgKitUcsRecord{})) {
        DwgKitSetError(63);
        return false;
    }
    if (!tableName(source->shapeFiles, h.TEXTSTYLE, n.textStyle, DwgKitShapeFileRecord{})) {
        DwgKitSetError(64);
        return false;
    }
    if (h.DIMTXSTY.IsNull())
        n.dimTextStyle = "STANDARD";
    else if (!tableName(source->shapeFiles, h.DIMTXSTY, n.dimTextStyle, DwgKitShapeFileRecord{})) {
        DwgKitSetError(65);
        return false;
    }
    // Multiline styles are objects and not table records, so the check is against the object list.
    n.mlineStyle = "STANDARD";
    if (!h.CMLSTYLE.IsNull()) {
        DwgKitListNode* node = DwgKitIndexLookup(source, h.CMLSTYLE);
        if (!node || node->owner != source->objects) {
            DwgKitSetError(127);
            return false;
        }
        n.mlineStyle = static_cast<DwgKitObjectNode*>(node)->data.name;
    }
    return true;
}

// Writes a record's extended data, turning the handles it holds for applications and layers into
// names. A record without any counts as success.
bool WriteXdata(DwgKitDrawing* source, DwgKitDrawing* out, DwgKitBlob* xdata)
{
    if (!xdata)
        return true;
    DwgKitContext& c = Ctx();
    // The zAlways setting is switched on for the extended data and restored at the end. The loop
    // therefore leaves through `ok` and not by a return, which would leave the setting changed for
    // the rest of the file.
    int16_t savedZ = c.zAlways;
    c.zAlways = 1;
    DwgKitBlobCursor* cur = DwgKitBlobOpenRead(xdata);
    DwgKitEedItem item;
    bool ok = true;
    while (ok && DwgKitBlobReadEedItem(cur, &item)) {
        switch (item.code) {
        case 1000: ok = DwgKitDxfWriteString(out, 1000, item.Text()); break;
        case 1001: {
            // The data that follows belongs to the application named here, so an application that
            // the drawing lacks ends the write with error 71.
            DwgKitListNode* n = DwgKitIndexLookup(source, item.Handle());
            if (!n || n->owner != source->regApps) {
                DwgKitSetError(71);
                ok = false;
                break;
            }
            ok = DwgKitDxfWriteString(out, 1001, DwgKitDxfOutputName(item.Handle(), DwgKitNodeRecord<DwgKitRegAppRecord>(n).name));
            break;
        }
        // A value byte of 0 opens a list and any other closes it.
        case 1002: ok = DwgKitDxfWriteChar(out, 1002, item.value[0] ? '}' : '{'); break;
        case 1003: {
            // A layer that cannot be found drops this one item without an error, unlike an unknown
            // application.
            DwgKitListNode* n = DwgKitIndexLookup(source, item.Handle());
            if (n && n->owner == source->layers)
                ok = DwgKitDxfWriteString(out, 1003, DwgKitDxfOutputName(item.Handle(), DwgKitNodeRecord<DwgKitLayerRecord>(n).name));
            break;
        }
        // A negative length is taken as 0 before it is made unsigned, where it would turn into a
        // huge number.
        case 1004: ok = DwgKitDxfWriteBinary(out, 1004, item.value, static_cast<size_t>(std::max<int16_t>(item.length, 0))); break;
        case 1005: ok = DwgKitDxfWriteHandle(out, 1005, item.Handle()); break;
        case 1010:
        case 1011:
        case 1012:
        case 1013:
            // One item holds the three coordinates, which go out as three groups: 1011 is followed
            // by 1021 and 1031.
            ok = DwgKitDxfWriteReal(out, item.code, item.Real(0)) && DwgKitDxfWriteReal(out, item.code + 10, item.Real(1)) &&
                 DwgKitDxfWriteReal(out, item.code + 20, item.Real(2));
            break;
        case 1040:
        case 1041:
        case 1042: ok = DwgKitDxfWriteReal(out, item.code, item.Real(0)); break;
        case 1070: {
            int16_t v;
            // The value is a plain byte array, so it is copied out instead of being read through a
            // cast pointer.
            std::memcpy(&v, item.value, 2);
            ok = DwgKitDxfWriteInt16(out, 1070, v);
            break;
        }
        case 1071: {
            int32_t v;
            std::memcpy(&v, item.value, 4);
            ok = DwgKitDxfWriteLong(out, 1071, v);
            break;
        }
        default: break;
        }
    }
    DwgKitBlobClose(cur);
    c.zAlways = savedZ;
    return ok;
}

int Version(const DwgKitDrawing* out) { return out->out->version; }

// Writes what comes between a record's group 0 and its own groups: the handle, the extension
// dictionary, the reactors and the two subclass markers. Dimension styles pass 105 as the handle's
// code.
bool WriteRecordHead(DwgKitDrawing* out, const DwgKitTableCommon& r, const char* word, int handleCode = 5,
                     bool reactors = true)
{
    // Records of files before version 5 are written without any of this, and it counts as success
    // so that the caller's chain goes on.
    if (Version(out) < 5)
        return true;
    if (!DwgKitDxfWriteHandle(out, handleCode, r.handle))
        return false;
    if (!r.xdictionary.IsNull() &&
        !(DwgKitDxfWriteString(out, 102, "{ACAD_XDICTIONARY") && DwgKitDxfWriteHandle(out, 360, r.xdictionary) &&
          DwgKitDxfWriteString(out, 102, "}")))
        return false;
    // The bracketed list is written only when there are reactors, so no empty pair of braces
    // appears.
    if (reactors && r.reactors && r.reactorCount > 0) {
        if (!DwgKitDxfWriteString(out, 102, "{ACAD_REACTORS"))
            return false;
        DwgKitBlobCursor* c = DwgKitBlobOpenRead(r.reactors);
        DwgKitHandle h;
        bool ok = true;
        while (ok && DwgKitBlobReadHandle(c, &h))
            ok = DwgKitDxfWriteHandle(out, 330, h);
        DwgKitBlobClose(c);
        if (!ok || !DwgKitDxfWriteString(out, 102, "}"))
            return false;
    }
    char marker[64];
    // The word makes the marker, so "Layer" gives "AcDbLayerTableRecord". It has to match the
    // record type, not the name of the table: STYLE passes "TextStyle" and VPORT "Viewport".
    std::snprintf(marker, sizeof marker, "AcDb%sTableRecord", word);
    return DwgKitDxfWriteString(out, 100, "AcDbSymbolTableRecord") && DwgKitDxfWriteString(out, 100, marker);
}

// Opens a table with its name and record count. From version 5 on it also needs the table's own
// handle, which PrepareHandles has filled in if the source had none.
bool TableHead(DwgKitDrawing* source, DwgKitDrawing* out, const char* name, int index, int count)
{
    if (!DwgKitDxfWriteString(out, 0, "TABLE") || !DwgKitDxfWriteString(out, 2, name))
        return false;
    if (Version(out) >= 5 &&
        !(DwgKitDxfWriteHandle(out, 5, source->tableControl[index]) &&
          DwgKitDxfWriteString(out, 100, "AcDbSymbolTable")))
        return false;
    return DwgKitDxfWriteInt16(out, 70, static_cast<int16_t>(count));
}

bool TableEnd(DwgKitDrawing* out) { return DwgKitDxfWriteString(out, 0, "ENDTAB"); }

// Writes x under the code and y under the code plus 10, as Point2Field reads them.
bool Point2(DwgKitDrawing* out, int code, const DwgKitPoint2& p)
{
    return DwgKitDxfWriteReal(out, code, p.x) && DwgKitDxfWriteReal(out, code + 10, p.y);
}

bool Point3(DwgKitDrawing* out, int code, const DwgKitPoint3& p)
{
    return DwgKitDxfWriteReal(out, code, p.x) && DwgKitDxfWriteReal(out, code + 10, p.y) &&
           DwgKitDxfWriteReal(out, code + 20, p.z);
}

// As Point3 but with 16 decimals. The axes of a coordinate system are directions, and rounding
// them to a low precision would turn or skew the system.
bool DPoint3(DwgKitDrawing* out, int code, const DwgKitPoint3& p)
{
    return DwgKitDxfWriteDouble(out, code, p.x) && DwgKitDxfWriteDouble(out, code + 10, p.y) &&
           DwgKitDxfWriteDouble(out, code + 20, p.z);
}

bool WriteLayer(DwgKitDrawing* source, DwgKitDrawing* out, const DwgKitLayerRecord& r)
{
    // A layer whose linetype cannot be resolved is written as CONTINUOUS, so that the file does
    // not name a linetype it lacks.
    std::string lt;
    if (!DwgKitDxfResolveName(source, 1, r.linetype, lt))
        lt = "CONTINUOUS";
    return DwgKitDxfWriteString(out, 0, "LAYER") && WriteRecordHead(out, r, "Layer") &&
           DwgKitDxfWriteString(out, 2, DwgKitDxfOutputName(r.handle, r.name)) && DwgKitDxfWriteInt16(out, 70, r.flags) &&
           DwgKitDxfWriteInt16(out, 62, r.colour) && DwgKitDxfWriteString(out, 6, lt.c_str());
}

bool WriteStyle(DwgKitDrawing* out, const DwgKitShapeFileRecord& r)
{
    return DwgKitDxfWriteString(out, 0, "STYLE") && WriteRecordHead(out, r, "TextStyle") &&
           DwgKitDxfWriteString(out, 2, DwgKitDxfOutputName(r.handle, r.name)) && DwgKitDxfWriteInt16(out, 70, r.flags) &&
           DwgKitDxfWriteReal(out, 40, r.fixedHeight) && DwgKitDxfWriteReal(out, 41, r.widthFactor) &&
           DwgKitDxfWriteAngle(out, 50, r.oblique) && DwgKitDxfWriteInt16(out, 71, r.generation) &&
           DwgKitDxfWriteReal(out, 42, r.lastHeight) && DwgKitDxfWriteString(out, 3, r.font) &&
           DwgKitDxfWriteString(out, 4, r.bigFont);
}

bool WriteLinetype(DwgKitDrawing* out, const DwgKitLinetypeRecord& r)
{
    if (!(DwgKitDxfWriteString(out, 0, "LTYPE") && WriteRecordHead(out, r, "Linetype") &&
          DwgKitDxfWriteString(out, 2, DwgKitDxfOutputName(r.handle, r.name)) && DwgKitDxfWriteInt16(out, 70, r.flags) &&
          DwgKitDxfWriteString(out, 3, r.description) && DwgKitDxfWriteInt16(out, 72, r.alignment) &&
          DwgKitDxfWriteInt16(out, 73, r.dashCount) && DwgKitDxfWriteReal(out, 40, r.patternLength)))
        return false;
    // The count is limited to the record's room before it is used as an index, though the file's
    // group 73 has already been written from the field itself.
    int dashes = std::clamp<int>(r.dashCount, 0, kDwgKitMaxDashes);
    for (int i = 0; i < dashes; ++i) {
        const DwgKitDash& dash = r.dashes[i];
        if (!DwgKitDxfWriteReal(out, 49, dash.length))
            return false;
        // Older files know a dash by its length alone.
        if (Version(out) < 5)
            continue;
        if (!DwgKitDxfWriteInt16(out, 74, dash.complexFlags))
            return false;
        // A plain dash ends with its group 74 of 0; the shape, style, scale and offsets follow
        // only for dashes that hold a shape or a text.
        if (dash.complexFlags == 0)
            continue;
        if (!(DwgKitDxfWriteInt16(out, 75, dash.shapeNumber) && DwgKitDxfWriteHandle(out, 340, dash.style) &&
              DwgKitDxfWriteReal(out, 46, dash.scale) && DwgKitDxfWriteAngle(out, 50, dash.rotation) &&
              DwgKitDxfWriteReal(out, 44, dash.xOffset) && DwgKitDxfWriteReal(out, 45, dash.yOffset)))
            return false;
        // Bit 2 marks a dash with a text. Its offset is held inside the text area, and strnlen
        // stops at the area's end should the closing zero be missing.
        if (dash.complexFlags & 2) {
            size_t offset = static_cast<size_t>(std::clamp<int>(dash.textOffset, 0, kDwgKitLinetypeTextArea - 1));
            char text[kDwgKitLinetypeTextArea];
            DwgKitCopyText(text, sizeof text, r.textArea + offset,
                           strnlen(r.textArea + offset, kDwgKitLinetypeTextArea - offset));
            if (!DwgKitDxfWriteString(out, 9, text))
                return false;
        }
    }
    return true;
}

bool WriteView(DwgKitDrawing* out, const DwgKitViewRecord& r)
{
    if (!(DwgKitDxfWriteString(out, 0, "VIEW") && WriteRecordHead(out, r, "View") &&
          DwgKitDxfWriteString(out, 2, DwgKitDxfOutputName(r.handle, r.name)) && DwgKitDxfWriteInt16(out, 70, 0) &&
          DwgKitDxfWriteReal(out, 40, r.height) && Point2(out, 10, r.centre) && DwgKitDxfWriteReal(out, 41, r.width) &&
          Point3(out, 11, r.direction)))
        return false;
    // The target, lens, clipping, twist and mode of a view are written from version 3 on.
    if (Version(out) < 3)
        return true;
    return Point3(out, 12, r.target) && DwgKitDxfWriteReal(out, 42, r.lensLength) &&
           DwgKitDxfWriteReal(out, 43, r.frontClip) && DwgKitDxfWriteReal(out, 44, r.backClip) &&
           DwgKitDxfWriteAngle(out, 50, r.twist) && DwgKitDxfWriteInt16(out, 71, r.viewMode);
}

bool WriteUcs(DwgKitDrawing* out, const DwgKitUcsRecord& r)
{
    // The three points use the 16-decimal writer, unlike those of the other tables.
    return DwgKitDxfWriteString(out, 0, "UCS") && WriteRecordHead(out, r, "UCS") &&
           DwgKitDxfWriteString(out, 2, DwgKitDxfOutputName(r.handle, r.name)) && DwgKitDxfWriteInt16(out, 70, r.flags) &&
           DPoint3(out, 10, r.origin) && DPoint3(out, 11, r.xAxis) && DPoint3(out, 12, r.yAxis);
}

bool WriteVport(DwgKitDrawing* out, const DwgKitVportRecord& r)
{
    return DwgKitDxfWriteString(out, 0, "VPORT") && WriteRecordHead(out, r, "Viewport") &&
           DwgKitDxfWriteString(out, 2, DwgKitDxfOutputName(r.handle, r.name)) && DwgKitDxfWriteInt16(out, 70, r.flags) &&
           Point2(out, 10, r.lowerLeft) && Point2(out, 11, r.upperRight) && Point2(out, 12, r.centre) &&
           Point2(out, 13, r.snapBase) && Point2(out, 14, r.snapSpacing) && Point2(out, 15, r.gridSpacing) &&
           Point3(out, 16, r.direction) && Point3(out, 17, r.target) && DwgKitDxfWriteReal(out, 40, r.height) &&
           DwgKitDxfWriteReal(out, 41, r.aspect) && DwgKitDxfWriteReal(out, 42, r.lensLength) &&
           DwgKitDxfWriteReal(out, 43, r.frontClip) && DwgKitDxfWriteReal(out, 44, r.backClip) &&
           DwgKitDxfWriteAngle(out, 50, r.snapRotation) && DwgKitDxfWriteAngle(out, 51, r.twist) &&
           DwgKitDxfWriteInt16(out, 71, r.viewMode) && DwgKitDxfWriteInt16(out, 72, r.circleZoom) &&
           DwgKitDxfWriteInt16(out, 73, r.fastZoom) && DwgKitDxfWriteInt16(out, 74, r.ucsIcon) &&
           DwgKitDxfWriteInt16(out, 75, r.snapOn) && DwgKitDxfWriteInt16(out, 76, r.gridOn) &&
           DwgKitDxfWriteInt16(out, 77, r.snapStyle) && DwgKitDxfWriteInt16(out, 78, r.snapIsopair);
}

bool WriteAppid(DwgKitDrawing* out, const DwgKitRegAppRecord& r)
{
    return DwgKitDxfWriteString(out, 0, "APPID") && WriteRecordHead(out, r, "RegApp") &&
           DwgKitDxfWriteString(out, 2, DwgKitDxfOutputName(r.handle, r.name)) && DwgKitDxfWriteInt16(out, 70, r.flags);
}

// A block named by a dimension style, under the name the file gives the block.
std::string BlockNameOut(DwgKitDrawing* source, const char* name)
{
    // An empty name, or one that is not a block of the drawing, is written as it stands, cut to
    // the permitted length. A known block goes out under its planned name, so that style and block
    // still agree after a renaming.
    DwgKitHandle h;
    if (!name[0] || !DwgKitFindBlockHeader(source, name, &h))
        return DwgKitDxfCutName(name, kDwgKitDxfMaxName);
    return DwgKitDxfBlockOutputName(source, h);
}

bool WriteDimstyle(DwgKitDrawing* source, DwgKitDrawing* out, const DwgKitDimStyleRecord& r)
{
    bool ok = DwgKitDxfWriteString(out, 0, "DIMSTYLE") && WriteRecordHead(out, r, "DimStyle", 105) &&
              DwgKitDxfWriteString(out, 2, DwgKitDxfOutputName(r.handle, r.name)) && DwgKitDxfWriteInt16(out, 70, r.flags) &&
              DwgKitDxfWriteString(out, 3, r.DIMPOST) && DwgKitDxfWriteString(out, 4, r.DIMAPOST) &&
              DwgKitDxfWriteString(out, 5, BlockNameOut(source, r.DIMBLK).c_str()) &&
              DwgKitDxfWriteString(out, 6, BlockNameOut(source, r.DIMBLK1).c_str()) &&
              DwgKitDxfWriteString(out, 7, BlockNameOut(source, r.DIMBLK2).c_str()) && DwgKitDxfWriteReal(out, 40, r.DIMSCALE) &&
              DwgKitDxfWriteReal(out, 41, r.DIMASZ) && DwgKitDxfWriteReal(out, 42, r.DIMEXO) &&
              DwgKitDxfWriteReal(out, 43, r.DIMDLI) && DwgKitDxfWriteReal(out, 44, r.DIMEXE) &&
              DwgKitDxfWriteReal(out, 45, r.DIMRND) && DwgKitDxfWriteReal(out, 46, r.DIMDLE) &&
              DwgKitDxfWriteReal(out, 47, r.DIMTP) && DwgKitDxfWriteReal(out, 48, r.DIMTM) &&
              DwgKitDxfWriteReal(out, 140, r.DIMTXT) && DwgKitDxfWriteReal(out, 141, r.DIMCEN) &&
              DwgKitDxfWriteReal(out, 142, r.DIMTSZ) && DwgKitDxfWriteReal(out, 143, r.DIMALTF) &&
              DwgKitDxfWriteReal(out, 144, r.DIMLFAC) && DwgKitDxfWriteReal(out, 145, r.DIMTVP) &&
              DwgKitDxfWriteReal(out, 146, r.DIMTFAC) && DwgKitDxfWriteReal(out, 147, r.DIMGAP) &&
              DwgKitDxfWriteInt16(out, 71, r.DIMTOL) && DwgKitDxfWriteInt16(out, 72, r.DIMLIM) &&
              DwgKitDxfWriteInt16(out, 73, r.DIMTIH) && DwgKitDxfWriteInt16(out, 74, r.DIMTOH) &&
              DwgKitDxfWriteInt16(out, 75, r.DIMSE1) && DwgKitDxfWriteInt16(out, 76, r.DIMSE2) &&
              DwgKitDxfWriteInt16(out, 77, r.DIMTAD) && DwgKitDxfWriteInt16(out, 78, r.DIMZIN) &&
              DwgKitDxfWriteInt16(out, 170, r.DIMALT) && DwgKitDxfWriteInt16(out, 171, r.DIMALTD) &&
              DwgKitDxfWriteInt16(out, 172, r.DIMTOFL) && DwgKitDxfWriteInt16(out, 173, r.DIMSAH) &&
              DwgKitDxfWriteInt16(out, 174, r.DIMTIX) && DwgKitDxfWriteInt16(out, 175, r.DIMSOXD) &&
              DwgKitDxfWriteInt16(out, 176, r.DIMCLRD) && DwgKitDxfWriteInt16(out, 177, r.DIMCLRE) &&
              DwgKitDxfWriteInt16(out, 178, r.DIMCLRT);
    // The groups from 270 on and the text style's handle in 340 are left out before version 5. A
    // failure of the first part is returned here as well.
    if (!ok || Version(out) < 5)
        return ok;
    return DwgKitDxfWriteInt16(out, 270, r.DIMUNIT) && DwgKitDxfWriteInt16(out, 271, r.DIMDEC) &&
           DwgKitDxfWriteInt16(out, 272, r.DIMTDEC) && DwgKitDxfWriteInt16(out, 273, r.DIMALTU) &&
           DwgKitDxfWriteInt16(out, 274, r.DIMALTTD) && DwgKitDxfWriteHandle(out, 340, r.DIMTXSTY) &&
           DwgKitDxfWriteInt16(out, 275, r.DIMAUNIT) && DwgKitDxfWriteInt16(out, 280, r.DIMJUST) &&
           DwgKitDxfWriteInt16(out, 281, r.DIMSD1) && DwgKitDxfWriteInt16(out, 282, r.DIMSD2) &&
           DwgKitDxfWriteInt16(out, 283, r.DIMTOLJ) && DwgKitDxfWriteInt16(out, 284, r.DIMTZIN) &&
           DwgKitDxfWriteInt16(out, 285, r.DIMALTZ) && DwgKitDxfWriteInt16(out, 286, r.DIMALTTZ) &&
           DwgKitDxfWriteInt16(out, 287, r.DIMFIT) && DwgKitDxfWriteInt16(out, 288, r.DIMUPT);
}

// Writes one table: its head, its records through `write`, and its end. `write` puts out the
// record alone, as the extended data is the same for all types and is added here, from version 4
// on. The list must exist, even if it is empty.
template <class R, class Fn>
bool WriteTable(DwgKitDrawing* source, DwgKitDrawing* out, DwgKitRecordList* list, const char* name, int index,
                Fn write)
{
    if (!TableHead(source, out, name, index, static_cast<int>(DwgKitListCount(list))))
        return false;
    for (DwgKitListNode* n = list->first; n; n = n->next) {
        const R& r = DwgKitNodeRecord<R>(n);
        if (r.erased)
            continue;
        if (!write(r))
            return false;
        if (Version(out) >= 4 && !WriteXdata(source, out, r.xdata))
            return false;
    }
    return TableEnd(out);
}

bool IsSpaceBlock(const DwgKitBlockHeaderRecord& r)
{
    return std::strcmp(r.name, "*MODEL_SPACE") == 0 || std::strcmp(r.name, "*PAPER_SPACE") == 0;
}

// Writes the records that readers expect at the top of their table (named by handle in `first`),
// then every other record that `skip` does not leave out.
template <class R, class Skip, class WriteOne>
bool WriteRecordsFirstOnes(DwgKitDrawing* source, DwgKitRecordList* list, const std::vector<DwgKitHandle>& first,
                           Skip skip, WriteOne writeOne)
{
    // Handles in `first` that lead to no record of this list are passed over. `skip` has to cover
    // the records named there, or the second loop would write them again.
    for (const DwgKitHandle& h : first) {
        DwgKitListNode* n = DwgKitIndexLookup(source, h);
        if (n && n->owner == list && !writeOne(DwgKitNodeRecord<R>(n)))
            return false;
    }
    for (DwgKitListNode* n = list->first; n; n = n->next) {
        const R& r = DwgKitNodeRecord<R>(n);
        if (!skip(r) && !writeOne(r))
            return false;
    }
    return true;
}

bool WriteLinetypes(DwgKitDrawing* source, DwgKitDrawing* out)
{
    DwgKitRecordList* list = source->linetypes;
    int total = static_cast<int>(DwgKitListCount(list));
    auto special = [&](const DwgKitLinetypeRecord& r) {
        return std::strcmp(r.name, "BYLAYER") == 0 || std::strcmp(r.name, "BYBLOCK") == 0;
    };
    // BYLAYER and BYBLOCK are records of the table from version 5 on only. With ten linetypes,
    // these two among them, an older file states 8 and a newer one 10.
    int specials = 0;
    for (DwgKitListNode* n = list->first; n; n = n->next)
        if (special(DwgKitNodeRecord<DwgKitLinetypeRecord>(n)))
            ++specials;
    int count = Version(out) >= 5 ? total : total - specials;
    if (!TableHead(source, out, "LTYPE", kDwgKitTableLtype, count))
        return false;
    auto writeOne = [&](const DwgKitLinetypeRecord& r) {
        // An erased record reports success, so that the loop passes over it instead of taking it
        // for a failed write.
        return r.erased || (WriteLinetype(out, r) && (Version(out) < 4 || WriteXdata(source, out, r.xdata)));
    };
    std::vector<DwgKitHandle> first;
    // For older files the list stays empty while `special` still leaves the two out, so they are
    // not written at all.
    if (Version(out) >= 5)
        first = {source->byblockLinetype, source->bylayerLinetype};
    return WriteRecordsFirstOnes<DwgKitLinetypeRecord>(source, list, first, special, writeOne) && TableEnd(out);
}

bool WriteBlockRecords(DwgKitDrawing* source, DwgKitDrawing* out)
{
    // The two space blocks are written but not counted: a drawing with five blocks states 3.
    DwgKitRecordList* list = source->blockHeaders;
    if (!TableHead(source, out, "BLOCK_RECORD", kDwgKitTableBlockRecord,
                   static_cast<int>(DwgKitListCount(list)) - 2))
        return false;
    auto writeOne = [&](const DwgKitBlockHeaderRecord& r) {
        if (r.erased)
            return true;
        std::string name = DwgKitDxfBlockOutputName(source, r.handle);
        // The last argument leaves out the reactors, which the other tables write.
        return DwgKitDxfWriteString(out, 0, "BLOCK_RECORD") && WriteRecordHead(out, r, "Block", 5, false) &&
               DwgKitDxfWriteString(out, 2, name.c_str()) && WriteXdata(source, out, r.xdata);
    };
    return WriteRecordsFirstOnes<DwgKitBlockHeaderRecord>(source, list,
                                                          {source->modelSpaceBlock, source->paperSpaceBlock},
                                                          IsSpaceBlock, writeOne) &&
           TableEnd(out);
}


// Writes one entity, turning a lightweight polyline into POLYLINE, VERTEX and SEQEND below R14.
bool WriteEntityStep(DwgKitDrawing* source, DwgKitDrawing* out, DwgKitEntityRecord& common, DwgKitEntityData& data)
{
    // The type code of lightweight polylines is looked up in the source and can be 0, which must
    // not be taken for a match. Otherwise the polyline is broken up and each entity that results
    // comes back through the callback.
    int16_t lw = DwgKitLwPolylineTypeCode(source);
    if (!(Version(out) < 6 && lw != 0 && common.type == lw))
        return DwgKitWriteDxfEntity(source, out, &common, &data) != 0;
    return DwgKitWriteLwPolylineR12(out, common, data, [&](DwgKitEntityRecord& c, DwgKitEntityData& d) {
        return DwgKitWriteDxfEntity(source, out, &c, &d) != 0;
    });
}

// Writes the entities of a list, leaving out those that the target version cannot hold. A left-out
// entity gives a warning and the list goes on; only a failed write ends it with false. Blocks pass
// -1 as progressBase, which turns the progress reports off.
bool WriteEntityList(DwgKitDrawing* source, DwgKitDrawing* out, DwgKitRecordList* list, bool stopAtEndblk,
                     int progressBase)
{
    DwgKitEntityRecord common;
    DwgKitEntityData data;
    uint32_t total = DwgKitListCount(list);
    uint32_t index = 0;
    int lastPercent = -1;
    bool hook = DwgKitCtx()->saveProgressHook != nullptr;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next, ++index) {
        if (!DwgKitUnpackEntity(n, &common, &data))
            continue;
        if (hook && progressBase >= 0 && index % 10 == 0 && total) {
            // Progress goes in steps of five percent and covers 25 points: entity 370 of 1000 is
            // 37 percent, rounded down to 35, and with a base of 70 it reports 78. The 64-bit
            // factor keeps the product from overflowing in long lists.
            int percent = static_cast<int>(index * 100ULL / total) / 5 * 5;
            if (percent != lastPercent) {
                lastPercent = percent;
                DwgKitReportProgress(progressBase + percent / 4);
            }
        }
        // A shape number of -1 names no shape, so there is nothing to write but the warning.
        if (common.type == kDwgKitShape && data.shape.shapeNumber == -1) {
            DwgKitWarn(95, 0);
            continue;
        }
        if (common.type == kDwgKitShape) {
            bool standIn = false;
            // The shape's name is left in the shared names before the entity is written, because
            // the entity itself holds only a style and a number.
            DwgKitDxfCurrentNames().shape = DwgKitShapeOutputName(source, data.shape.style, data.shape.shapeNumber, &standIn);
            if (standIn)
                DwgKitWarn(kDwgKitWarnShapeStandIn, data.shape.shapeNumber);
        }
        // The BLOCK entity of an anonymous block gets the renumbered name that WriteBlock stored,
        // so that it agrees with the block's record.
        if (common.type == kDwgKitBlock && Version(out) >= 4 && out->out->blockName.size() > 0 &&
            out->out->blockName[0] == '*')
            DwgKitSetText(data.block.name, out->out->blockName.c_str());
        if (!DwgKitEntityFitsVersion(&common, &data, source, Version(out))) {
            DwgKitWarn(kDwgKitWarnEntitiesNotInVersion, common.type);
            continue;
        }
        // Readers of these versions refuse a paper-space viewport without its view.
        std::unique_ptr<DwgKitBlob, decltype(&DwgKitBlobFree)> view(nullptr, DwgKitBlobFree);
        if (common.type == kDwgKitViewport && (common.flags & kDwgKitEntityPaperSpace) && Version(out) >= 4 &&
            !DwgKitHasAcadXdata(source, common.xdata)) {
            // The view is made as extended data and lent to the entity. `view` owns the blob and
            // frees it at the end of this turn of the loop, after the entity has been written. If
            // it cannot be made, the viewport is left out with a warning.
            view.reset(DwgKitViewportXdata(source, data.viewport));
            if (!view) {
                DwgKitWarn(286, 0);
                continue;
            }
            common.xdata = view.get();
        }
        if (!WriteEntityStep(source, out, common, data))
            return false;
        // ENDBLK closes the block; entries that come after it in the list are not part of it and
        // must not reach the file.
        if (stopAtEndblk && common.type == kDwgKitEndblk)
            break;
    }
    return true;
}

bool WriteBlock(DwgKitDrawing* source, DwgKitDrawing* out, const DwgKitBlockHeaderRecord& r)
{
    // Name, flags and table value are set in the output state first, since the BLOCK entity is
    // written from a list that does not hold them. The name is cleared afterwards, so that it
    // cannot be applied to entities outside the block.
    out->out->blockName = DwgKitDxfBlockOutputName(source, r.handle);
    out->out->blockFlags = r.flags;
    out->out->blockTableValue = r.tableValue;
    bool ok = WriteEntityList(source, out, r.entities, true, -1);
    out->out->blockName.clear();
    return ok;
}

// Writes a space block as a bare BLOCK and ENDBLK pair. Its entities are not put between them but
// in the ENTITIES section.
bool WriteSpaceBlock(DwgKitDrawing* source, DwgKitDrawing* out, const char* name, const DwgKitHandle& begin,
                     const DwgKitHandle& end, bool paper)
{
    DwgKitEntityRecord common;
    DwgKitEntityData data;
    common.type = kDwgKitBlock;
    DwgKitEntityDefaults(source, &common, &data);
    common.handle = begin;
    if (paper)
        common.flags |= kDwgKitEntityPaperSpace;
    DwgKitSetText(data.block.name, name);
    out->out->blockName = name;
    out->out->blockFlags = 0;
    out->out->blockTableValue = 0;
    if (!DwgKitWriteDxfEntity(source, out, &common, &data))
        return false;
    // The same common record serves for ENDBLK with type and handle exchanged, so the paper space
    // flag holds for both. The data is cleared because it still has the block's name.
    common.type = kDwgKitEndblk;
    common.handle = end;
    data.Clear();
    bool ok = DwgKitWriteDxfEntity(source, out, &common, &data) != 0;
    out->out->blockName.clear();
    return ok;
}

bool WriteObjects(DwgKitDrawing* source, DwgKitDrawing* out);

bool WriteClasses(DwgKitDrawing* source, DwgKitDrawing* out)
{
    if (!DwgKitDxfWriteString(out, 0, "SECTION") || !DwgKitDxfWriteString(out, 2, "CLASSES"))
        return false;
    for (DwgKitListNode* n = source->classes->first; n; n = n->next) {
        // Each class is written whole, with 281 telling entity classes from object classes, as
        // DwgKitDxfNextClass reads it.
        const auto& c = DwgKitNodeRecord<DwgKitClassRecord>(n);
        if (!(DwgKitDxfWriteString(out, 0, "CLASS") && DwgKitDxfWriteString(out, 1, c.dxfName) &&
              DwgKitDxfWriteString(out, 2, c.className) && DwgKitDxfWriteString(out, 3, c.appName) &&
              DwgKitDxfWriteLong(out, 90, c.proxyFlags) && DwgKitDxfWriteInt16(out, 280, c.wasProxy) &&
              DwgKitDxfWriteInt16(out, 281, c.itemKind == 498 ? 1 : 0)))
            return false;
    }
    return DwgKitDxfWriteString(out, 0, "ENDSEC");
}

// Writes an object's reactor list. An object without reactors writes nothing and succeeds, so the
// object writers can call this in their chain without a test.
bool WriteReactors(DwgKitDrawing* out, DwgKitBlob* reactors, int32_t count)
{
    if (!reactors || count <= 0)
        return true;
    if (!DwgKitDxfWriteString(out, 102, "{ACAD_REACTORS"))
        return false;
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(reactors);
    DwgKitHandle h;
    bool ok = true;
    while (ok && DwgKitBlobReadHandle(c, &h))
        ok = DwgKitDxfWriteHandle(out, 330, h);
    DwgKitBlobClose(c);
    return ok && DwgKitDxfWriteString(out, 102, "}");
}

// The owner of every object that a dictionary holds as an item (dictionaries, and class-based
// dictionaries kept as their stream) and of the table records' extension dictionaries.
std::unordered_map<uint64_t, DwgKitHandle> DictionaryOwners(DwgKitDrawing* source)
{
    // The map leads from an object's handle to its owner's. Entries are made with emplace, which
    // keeps the first one, so the owners of the table records' dictionaries win over what is found
    // later.
    std::unordered_map<uint64_t, DwgKitHandle> owners;
    for (const DwgKitOwnedDictionary& owned : DwgKitRecordDictionaries(source))
        owners.emplace(owned.dictionary.Value(), owned.owner);
    std::vector<DwgKitHandle> items;
    for (DwgKitListNode* n = source->objects->first; n; n = n->next) {
        const auto* node = static_cast<DwgKitObjectNode*>(n);
        items.clear();
        // An object kept as a stream gives up its owned handles through the stream's groups 350
        // and 360, while a dictionary has them in its item list.
        if (node->common.kind == kDwgKitProxyObject) {
            DwgKitProxyStreamOwned(node->data.data, node->data.ids, items);
        } else if (node->common.kind == kDwgKitObjDictionary) {
            DwgKitBlobCursor* cur = DwgKitBlobOpenRead(node->data.items);
            DwgKitDicItem item;
            while (cur && DwgKitBlobReadDicItem(cur, &item))
                items.push_back(item.handle);
            DwgKitBlobClose(cur);
        }
        for (const DwgKitHandle& h : items)
            owners.emplace(h.Value(), node->common.handle);
    }
    // A dictionary that neither a dictionary, a table record nor a reactor names is an entity's extension dictionary
    // (files from later versions leave the reactor out): the entities are looked through for it only then.
    bool unowned = false;
    for (DwgKitListNode* n = source->objects->first; n && !unowned; n = n->next) {
        const auto* node = static_cast<DwgKitObjectNode*>(n);
        // The first object of the list is passed over, since the root dictionary has no owner and
        // would always start the long search.
        unowned = n != source->objects->first && node->common.kind == kDwgKitObjDictionary &&
                  node->common.reactorCount <= 0 && !owners.count(node->common.handle.Value());
    }
    if (!unowned)
        return owners;
    auto entity = std::make_unique<DwgKitEntityRecord>();
    auto data = std::make_unique<DwgKitEntityData>();
    // Going through the entities of all blocks is costly, as each must be unpacked to see its
    // extension dictionary. Where an entity has one, the entity's handle becomes the owner.
    for (DwgKitListNode* b = source->blockHeaders->first; b; b = b->next) {
        const DwgKitRecordList* list = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(b).entities;
        for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
            if (!DwgKitUnpackEntity(n, entity.get(), data.get()))
                continue;
            if (!entity->xdictionary.IsNull())
                owners.emplace(entity->xdictionary.Value(), entity->handle);
        }
    }
    return owners;
}

// Writes the data of an Xrecord. The group code decides which member of the item holds the value:
// 40 takes the real, 70 the 16-bit number and 330 the handle. A code of 10 to 19 stands for a
// whole point and gives three groups. An absent list writes nothing and succeeds.
bool WriteXrecordItems(DwgKitDrawing* out, DwgKitBlob* items)
{
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(items);
    if (!c)
        return true;
    auto item = std::make_unique<DwgKitGroupItem>();
    bool ok = true;
    while (ok && DwgKitBlobReadGroupItem(c, item.get())) {
        int code = item->code;
        if (code >= 10 && code <= 19)
            ok = Point3(out, code, item->point);
        else if ((code >= 60 && code <= 79) || (code >= 170 && code <= 175) || (code >= 1060 && code <= 1070))
            ok = DwgKitDxfWriteInt16(out, code, item->i16);
        else if ((code >= 90 && code <= 99) || code == 1071)
            ok = DwgKitDxfWriteLong(out, code, item->i32);
        else if ((code >= 40 && code <= 59) || (code >= 140 && code <= 147) || (code >= 1010 && code <= 1059))
            ok = DwgKitDxfWriteReal(out, code, item->real);
        else if (code >= 310 && code <= 319)
            ok = DwgKitDxfWriteBinary(out, code, item->binary, item->binaryLength);
        else if (code >= 320 && code <= 369)
            ok = DwgKitDxfWriteHandle(out, code, item->handle);
        else
            ok = DwgKitDxfWriteText(out, code, item->text);
    }
    DwgKitBlobClose(c);
    return ok;
}

// The class of an object kept as its class's data bits and ids (not one the toolkit reads into
// records of its own), or null.
const DwgKitClassRecord* ProxyObjectClass(const DwgKitDrawing* source, int16_t kind)
{
    // Kinds below 500 are not class numbers, and the classes listed in classCodes have records of
    // their own. What remains must also be marked in the class list as an object class, not an
    // entity class.
    if (kind < 500 || std::find(std::begin(source->classCodes), std::end(source->classCodes), kind) !=
                          std::end(source->classCodes))
        return nullptr;
    const DwgKitClassRecord* cls = DwgKitFindClassByNumber(source, kind);
    return cls != nullptr && cls->itemKind == kDwgKitProxyObject ? cls : nullptr;
}

// Writes the OBJECTS section, with one branch for each kind of object. A kind that no branch
// takes, or that the target version cannot hold, is left out without failing the save.
bool WriteObjects(DwgKitDrawing* source, DwgKitDrawing* out)
{
    if (!DwgKitDxfWriteString(out, 0, "SECTION") || !DwgKitDxfWriteString(out, 2, "OBJECTS"))
        return false;
    // The owners are worked out once for the section, since finding a single one would mean going
    // through the dictionaries again.
    const std::unordered_map<uint64_t, DwgKitHandle> owners = DictionaryOwners(source);
    // The owner after the reactors: the dictionary that holds the object, else its first reactor (an
    // extension dictionary's entity). The root dictionary has none (0). Readers refuse an owner that
    // names no object (the object is dropped): an object whose owner the drawing lacks, or that has
    // none, is given the root dictionary.
    const DwgKitHandle root = source->namedObjectDict;
    const auto writeOwner = [&](const DwgKitObjectRecord& c) {
        const auto held = owners.find(c.handle.Value());
        DwgKitHandle owner;
        if (held != owners.end()) {
            // Only the first reactor is read. With neither a dictionary nor a reactor the owner
            // stays null and is replaced below.
            owner = held->second;
        } else if (c.reactors != nullptr && c.reactorCount > 0) {
            DwgKitBlobCursor* cur = DwgKitBlobOpenRead(c.reactors);
            DwgKitBlobReadHandle(cur, &owner);
            DwgKitBlobClose(cur);
        }
        // The root dictionary is exempt from the replacement, or it would be made its own owner.
        if (c.handle != root && (owner.IsNull() || !DwgKitIndexLookup(source, owner)))
            owner = root;
        return DwgKitDxfWriteHandle(out, 330, owner) != 0;
    };
    for (DwgKitListNode* n = source->objects->first; n; n = n->next) {
        auto* node = static_cast<DwgKitObjectNode*>(n);
        const DwgKitObjectRecord& c = node->common;
        const DwgKitObjectData& d = node->data;
        if (c.kind == kDwgKitObjDictionary) {
            // The error is set in advance, so that a failed write can return at once and leave it
            // as the reason; it is cleared when the object is complete. The branches below do the
            // same with 160.
            DwgKitSetError(157);
            if (!(DwgKitDxfWriteString(out, 0, "DICTIONARY") && DwgKitDxfWriteHandle(out, 5, c.handle) &&
                  WriteReactors(out, c.reactors, c.reactorCount) && writeOwner(c) &&
                  DwgKitDxfWriteString(out, 100, "AcDbDictionary") &&
                  (!d.hardOwner || DwgKitDxfWriteInt16(out, 280, d.hardOwner))))
                return false;
            DwgKitBlobCursor* cur = DwgKitBlobOpenRead(d.items);
            DwgKitDicItem item;
            bool ok = true;
            while (ok && cur && DwgKitBlobReadDicItem(cur, &item)) {
                // An entry naming an object the drawing does not hold (one passed over on reading) would
                // point at nothing in the file.
                if (!DwgKitIndexLookup(source, item.handle))
                    continue;
                // Code 360 marks an item that the dictionary owns outright and 350 one that it
                // owns softly. The ACAD_BLKREFS entry is written as 360 whatever the dictionary's
                // own setting is.
                const int code = d.hardOwner || std::strcmp(item.name, "ACAD_BLKREFS") == 0 ? 360 : 350;
                ok = DwgKitDxfWriteString(out, 3, item.name) && DwgKitDxfWriteHandle(out, code, item.handle);
            }
            DwgKitBlobClose(cur);
            if (!ok)
                return false;
            DwgKitSetError(0);
        } else if (c.kind == kDwgKitObjMlineStyle) {
            if (!(DwgKitDxfWriteString(out, 0, "MLINESTYLE") && DwgKitDxfWriteHandle(out, 5, c.handle) &&
                  WriteReactors(out, c.reactors, c.reactorCount) && writeOwner(c) &&
                  DwgKitDxfWriteString(out, 100, "AcDbMlineStyle") &&
                  DwgKitDxfWriteString(out, 2, d.name) && DwgKitDxfWriteInt16(out, 70, d.flags) &&
                  DwgKitDxfWriteString(out, 3, d.description) && DwgKitDxfWriteInt16(out, 62, d.fillColour) &&
                  DwgKitDxfWriteAngle(out, 51, d.startAngle) && DwgKitDxfWriteAngle(out, 52, d.endAngle) &&
                  DwgKitDxfWriteInt16(out, 71, d.elementCount)))
                return false;
            DwgKitBlobCursor* cur = DwgKitBlobOpenRead(d.elements);
            DwgKitMlineElement e;
            // The loop ends at the stated count or at the end of the blob, whichever comes first.
            for (int i = 0; i < d.elementCount && cur && DwgKitBlobRead(cur, &e, sizeof e); ++i) {
                std::string lt = "BYLAYER";
                // The index is coded as DwgKitDxfReadMlineStyle stores it: 0x7FFE is BYBLOCK,
                // 0x7FFF is BYLAYER and anything else is a position in the linetype list. A
                // position beyond the list leaves BYLAYER.
                if (e.linetypeIndex == 0x7FFE)
                    lt = "BYBLOCK";
                else if (e.linetypeIndex != 0x7FFF) {
                    int k = 0;
                    for (DwgKitListNode* l = source->linetypes->first; l; l = l->next, ++k)
                        if (k == e.linetypeIndex)
                            lt = DwgKitNodeRecord<DwgKitLinetypeRecord>(l).name;
                }
                DwgKitDxfWriteReal(out, 49, e.offset);
                DwgKitDxfWriteInt16(out, 62, e.colour);
                DwgKitDxfWriteString(out, 6, lt.c_str());
            }
            DwgKitBlobClose(cur);
        } else if (c.kind == kDwgKitObjGroup) {
            if (!(DwgKitDxfWriteString(out, 0, "GROUP") && DwgKitDxfWriteHandle(out, 5, c.handle) &&
                  WriteReactors(out, c.reactors, c.reactorCount) && writeOwner(c) &&
                  DwgKitDxfWriteString(out, 100, "AcDbGroup") &&
                  DwgKitDxfWriteString(out, 300, d.groupDescription) && DwgKitDxfWriteInt16(out, 70, d.unnamed) &&
                  DwgKitDxfWriteInt16(out, 71, d.selectable)))
                return false;
            // The members of a group are entities, referred to by handle, one group 340 for each.
            DwgKitBlobCursor* cur = DwgKitBlobOpenRead(d.members);
            DwgKitHandle h;
            bool ok = true;
            while (ok && cur && DwgKitBlobReadHandle(cur, &h))
                ok = DwgKitDxfWriteHandle(out, 340, h);
            DwgKitBlobClose(cur);
            if (!ok)
                return false;
        } else if (c.kind == DwgKitXrecordTypeCode(source) && c.kind != 0) {
            DwgKitSetError(160);
            if (!(DwgKitDxfWriteString(out, 0, "XRECORD") && DwgKitDxfWriteHandle(out, 5, c.handle) &&
                  WriteReactors(out, c.reactors, c.reactorCount) && writeOwner(c) &&
                  DwgKitDxfWriteString(out, 100, "AcDbXrecord") &&
                  WriteXrecordItems(out, d.data) && WriteXdata(source, out, c.xdata)))
                return false;
            DwgKitSetError(0);
        } else if (c.kind != 0 && Version(out) >= 6 &&
                   (c.kind == source->classCodes[kDwgKitClassImageDef] ||
                    c.kind == source->classCodes[kDwgKitClassImageDefReactor] ||
                    c.kind == source->classCodes[kDwgKitClassRasterVariables])) {
            DwgKitSetError(160);
            bool ok;
            if (c.kind == source->classCodes[kDwgKitClassImageDef]) {
                ok = DwgKitDxfWriteString(out, 0, "IMAGEDEF") && DwgKitDxfWriteHandle(out, 5, c.handle) &&
                     WriteReactors(out, c.reactors, c.reactorCount) &&
                     DwgKitDxfWriteString(out, 100, "AcDbRasterImageDef") &&
                     DwgKitDxfWriteLong(out, 90, d.classVersion) && DwgKitDxfWriteString(out, 1, d.filePath) &&
                     Point2(out, 10, d.imageSize) && Point2(out, 11, d.pixelSize) &&
                     DwgKitDxfWriteInt16(out, 280, d.loaded) && DwgKitDxfWriteInt16(out, 281, d.resolutionUnits);
            } else if (c.kind == source->classCodes[kDwgKitClassImageDefReactor]) {
                // The handle of the image entity is the first 8 bytes of the object's data. With
                // less data than that it keeps its initial value.
                DwgKitHandle image;
                if (d.data && d.data->bytes.size() >= 8)
                    std::memcpy(image.b, d.data->bytes.data(), 8);
                ok = DwgKitDxfWriteString(out, 0, "IMAGEDEF_REACTOR") && DwgKitDxfWriteHandle(out, 5, c.handle) &&
                     WriteReactors(out, c.reactors, c.reactorCount) &&
                     DwgKitDxfWriteString(out, 100, "AcDbRasterImageDefReactor") &&
                     DwgKitDxfWriteLong(out, 90, d.classVersion) && DwgKitDxfWriteHandle(out, 330, image);
            } else {
                ok = DwgKitDxfWriteString(out, 0, "RASTERVARIABLES") && DwgKitDxfWriteHandle(out, 5, c.handle) &&
                     WriteReactors(out, c.reactors, c.reactorCount) &&
                     DwgKitDxfWriteString(out, 100, "AcDbRasterVariables") &&
                     DwgKitDxfWriteLong(out, 90, d.classVersion) && DwgKitDxfWriteInt16(out, 70, d.displayFrame) &&
                     DwgKitDxfWriteInt16(out, 71, d.displayQuality) && DwgKitDxfWriteInt16(out, 72, d.units);
            }
            if (!ok || !WriteXdata(source, out, c.xdata))
                return false;
            DwgKitSetError(0);
        } else if (c.kind == kDwgKitProxyObject && Version(out) >= 6) {
            // The class number stands at the start of the stream. Without its class the record
            // would have no name, so such an object is passed over.
            const DwgKitClassRecord* cls = DwgKitFindClassByNumber(source, DwgKitProxyStreamClass(d.data));
            if (!cls)
                continue;
            DwgKitSetError(160);
            // The reader keeps an object's owner apart from its stream: name the dictionary that holds it.
            auto owner = owners.find(c.handle.Value());
            if (!(DwgKitDxfWriteString(out, 0, cls->dxfName) && DwgKitDxfWriteHandle(out, 5, c.handle) &&
                  WriteReactors(out, c.reactors, c.reactorCount) &&
                  (owner == owners.end() || DwgKitDxfWriteHandle(out, 330, owner->second)) &&
                  (d.dataBits <= 68 || DwgKitDxfReplayProxyStream(out, d.data, d.ids)) &&
                  WriteXdata(source, out, c.xdata)))
                return false;
            DwgKitSetError(0);
        } else if (const int cls = DwgKitDxfFieldClassOfKind(source, c.kind); cls >= 0) {
            // These objects are written from version 6 on; for an older file they are left out and
            // the save goes on.
            if (Version(out) < 6)
                continue;
            DwgKitSetError(160);
            if (!(DwgKitDxfWriteString(out, 0, DwgKitDxfFieldClassName(cls)) &&
                  DwgKitDxfWriteHandle(out, 5, c.handle) && WriteReactors(out, c.reactors, c.reactorCount) &&
                  writeOwner(c) && DwgKitDxfWriteFieldObjectBody(out, cls, d) && WriteXdata(source, out, c.xdata)))
                return false;
            DwgKitSetError(0);
        } else if (const DwgKitClassRecord* proxyClass = ProxyObjectClass(source, c.kind)) {
            // An object whose class the toolkit does not read is written as a proxy, under a
            // record name that depends on the version, with its data bits in the body.
            DwgKitSetError(160);
            if (!(DwgKitDxfWriteString(out, 0, DwgKitDxfProxyObjectName(Version(out))) &&
                  DwgKitDxfWriteHandle(out, 5, c.handle) && WriteReactors(out, c.reactors, c.reactorCount) &&
                  writeOwner(c) && DwgKitDxfWriteProxyObjectBody(out, Version(out), *proxyClass, d) &&
                  WriteXdata(source, out, c.xdata)))
                return false;
            DwgKitSetError(0);
        } else if (c.kind == DwgKitIdBufferTypeCode(source) && c.kind != 0 && Version(out) >= 6) {
            if (!(DwgKitDxfWriteString(out, 0, "IDBUFFER") && DwgKitDxfWriteHandle(out, 5, c.handle) &&
                  WriteReactors(out, c.reactors, c.reactorCount) && DwgKitDxfWriteString(out, 100, "AcDbIdBuffer")))
                return false;
            // The handles in the buffer go out as plain 330 groups after the subclass marker,
            // which separates them from the 330 groups of the reactor list.
            DwgKitBlobCursor* cur = DwgKitBlobOpenRead(d.data);
            DwgKitHandle h;
            bool ok = true;
            while (ok && cur && DwgKitBlobReadHandle(cur, &h))
                ok = DwgKitDxfWriteHandle(out, 330, h);
            DwgKitBlobClose(cur);
            if (!ok)
                return false;
        }
    }
    // No error is pending once the objects are through.
    DwgKitSetError(0);
    return DwgKitDxfWriteString(out, 0, "ENDSEC");
}

// Writes the TABLES section of the older files. VPORT and UCS exist from version 3 on, APPID and
// DIMSTYLE from version 4. Linetypes come before the layers that name them. The progress reports
// go on even where a table is left out, so they run evenly from 5 to 35.
bool WriteTablesR12(DwgKitDrawing* source, DwgKitDrawing* out)
{
    int n = Version(out);
    if (!DwgKitDxfWriteString(out, 0, "SECTION") || !DwgKitDxfWriteString(out, 2, "TABLES"))
        return false;
    if (n >= 3 && !WriteTable<DwgKitVportRecord>(source, out, source->vports, "VPORT", kDwgKitTableVport,
                                                 [&](const DwgKitVportRecord& r) { return WriteVport(out, r); }))
        return false;
    DwgKitReportProgress(5);
    if (!WriteLinetypes(source, out))
        return false;
    DwgKitReportProgress(10);
    if (!WriteTable<DwgKitLayerRecord>(source, out, source->layers, "LAYER", kDwgKitTableLayer,
                                       [&](const DwgKitLayerRecord& r) { return WriteLayer(source, out, r); }))
        return false;
    DwgKitReportProgress(15);
    if (!WriteTable<DwgKitShapeFileRecord>(source, out, source->shapeFiles, "STYLE", kDwgKitTableStyle,
                                           [&](const DwgKitShapeFileRecord& r) { return WriteStyle(out, r); }))
        return false;
    DwgKitReportProgress(20);
    if (!WriteTable<DwgKitViewRecord>(source, out, source->views, "VIEW", kDwgKitTableView,
                                      [&](const DwgKitViewRecord& r) { return WriteView(out, r); }))
        return false;
    DwgKitReportProgress(25);
    if (n >= 3 && !WriteTable<DwgKitUcsRecord>(source, out, source->ucses, "UCS", kDwgKitTableUcs,
                                               [&](const DwgKitUcsRecord& r) { return WriteUcs(out, r); }))
        return false;
    DwgKitReportProgress(30);
    if (n >= 4) {
        if (!WriteTable<DwgKitRegAppRecord>(source, out, source->regApps, "APPID", kDwgKitTableAppid,
                                            [&](const DwgKitRegAppRecord& r) { return WriteAppid(out, r); }))
            return false;
        if (!WriteTable<DwgKitDimStyleRecord>(source, out, source->dimStyles, "DIMSTYLE", kDwgKitTableDimstyle,
                                              [&](const DwgKitDimStyleRecord& r) { return WriteDimstyle(source, out, r); }))
            return false;
    }
    DwgKitReportProgress(35);
    return DwgKitDxfWriteString(out, 0, "ENDSEC");
}

// Writes the entities of both spaces into one section, those of paper space first. Neither list is
// stopped at an ENDBLK, as these lists are not blocks.
bool WriteEntitiesSection(DwgKitDrawing* source, DwgKitDrawing* out, int progressBase)
{
    return DwgKitDxfWriteString(out, 0, "SECTION") && DwgKitDxfWriteString(out, 2, "ENTITIES") &&
           WriteEntityList(source, out, source->paperSpace, false, progressBase) &&
           WriteEntityList(source, out, source->modelSpace, false, progressBase) &&
           DwgKitDxfWriteString(out, 0, "ENDSEC");
}

// Handles written must be unique: the tables and the space blocks' BLOCK and ENDBLK get their own when
// the source had none, and the seed starts above every handle the source holds.
void PrepareHandles(DwgKitDrawing* source, DwgKitDrawing* out)
{
    DwgKitHeaderRecord& h = *out->header;
    if (Version(out) >= 5) {
        // From version 5 on objects refer to each other by handle, so handles are switched on
        // whatever the source's header says.
        h.HANDLING = 1;
        for (DwgKitHandle& table : source->tableControl)
            if (table.IsNull())
                table = DwgKitTakeHandle(source);
        for (DwgKitHandle* e : {&source->modelBlockEntity, &source->modelEndblkEntity, &source->paperBlockEntity,
                                &source->paperEndblkEntity})
            if (e->IsNull())
                *e = DwgKitTakeHandle(source);
    }
    // The comparison comes after the new handles have been taken, so that the seed covers them
    // too. It only raises the seed; a higher one in the header is kept.
    if (h.HANDLING != 0 && h.HANDSEED < source->nextHandle)
        h.HANDSEED = source->nextHandle;
}

bool WriteHeaderPart(DwgKitDrawing* source, DwgKitDrawing* out, int r12Extras, bool reserveLw)
{
    // The names are resolved before anything is written, so an unusable header fails without
    // leaving half a file.
    if (!ResolveHeaderNames(source, *out->header))
        return false;
    PrepareHandles(source, out);
    DwgKitHandle seed = out->header->HANDSEED;
    // A lightweight polyline that is broken up needs handles for its vertices. They are reserved
    // now because the seed goes into the header, which is written long before the entities.
    if (reserveLw) {
        DwgKitReserveLwPolylineHandles(source, out, &seed);
        out->header->HANDSEED = seed;
    }
    return DwgKitWriteDxfHeader(out, out->header.get(), r12Extras) != 0;
}

// Writes every block but the two space blocks, reporting progress from `progress` to 25 beyond it.
bool WriteOrdinaryBlocks(DwgKitDrawing* source, DwgKitDrawing* out, int progress)
{
    uint32_t count = DwgKitListCount(source->blockHeaders);
    uint32_t i = 0;
    for (DwgKitListNode* n = source->blockHeaders->first; n; n = n->next, ++i) {
        const auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        // The content of the space blocks goes into the ENTITIES section and must not appear
        // twice.
        if (IsSpaceBlock(r) || r.erased)
            continue;
        // Block 10 of 50 with a start of 40 reports 45. An empty list is guarded against as a
        // divisor.
        DwgKitReportProgress(progress + static_cast<int>(25 * i / (count ? count : 1)));
        if (!WriteBlock(source, out, r))
            return false;
    }
    return true;
}

} // namespace

// Makes the extended data writer available to the entity and object writers outside this unit,
// with 1 for success.
int DwgKitDxfWriteXdata(DwgKitDrawing* source, DwgKitDrawing* out, DwgKitBlob* xdata)
{
    return WriteXdata(source, out, xdata) ? 1 : 0;
}

// Writes the older form of the file, which has neither a CLASSES nor an OBJECTS section nor block
// records. It returns 1 on success and 0 at the first failure, which leaves the output incomplete.
int DwgKitWriteDxfR12(DwgKitDrawing* source, DwgKitDrawing* out, int r12Extras, int negativeZero, int precision,
                      int zAlways)
{
    // The cache holds names of an earlier plan, so it has to be emptied before names are resolved
    // for this file.
    DwgKitClearLookupCache(source);
    DwgKitDxfPlanOutputNames(source);
    DwgKitSetDxfPrecision(negativeZero, precision, zAlways);
    // In content mode 4 only the ENTITIES section is written, followed by the end mark.
    if (Ctx().dxfContentMode != 4) {
        if (!WriteHeaderPart(source, out, r12Extras, true) || !WriteTablesR12(source, out))
            return 0;
        if (!DwgKitDxfWriteString(out, 0, "SECTION") || !DwgKitDxfWriteString(out, 2, "BLOCKS"))
            return 0;
        DwgKitReportProgress(40);
        // The flag tells the entity writers that what they write belongs to the BLOCKS section; it
        // is taken back before the section is closed.
        out->out->inBlocks = true;
        if (!WriteOrdinaryBlocks(source, out, 40))
            return 0;
        out->out->inBlocks = false;
        if (!DwgKitDxfWriteString(out, 0, "ENDSEC"))
            return 0;
        DwgKitReportProgress(70);
    }
    if (!WriteEntitiesSection(source, out, 70))
        return 0;
    return DwgKitDxfWriteString(out, 0, "EOF");
}

// Writes the newer form of the file. It adds the classes, the block records and the objects, and
// it starts the BLOCKS section with the two space blocks. The order of the sections is fixed by
// the format.
int DwgKitWriteDxfR13(DwgKitDrawing* source, DwgKitDrawing* out, int negativeZero, int precision, int zAlways)
{
    DwgKitClearLookupCache(source);
    DwgKitDxfPlanOutputNames(source);
    DwgKitSetDxfPrecision(negativeZero, precision, zAlways);
    if (Ctx().dxfContentMode != 4) {
        // Only version 5 breaks up lightweight polylines here, so only then are handles reserved
        // for them; from version 6 on WriteEntityStep writes them as they are.
        if (!WriteHeaderPart(source, out, 1, Version(out) == 5))
            return 0;
        if (!WriteClasses(source, out))
            return 0;
        DwgKitReportProgress(4);
        if (!DwgKitDxfWriteString(out, 0, "SECTION") || !DwgKitDxfWriteString(out, 2, "TABLES"))
            return 0;
        // The chain stops at the first table that fails. BLOCK_RECORD comes last and its records
        // use the names and handles planned before the section began.
        bool ok =
            WriteTable<DwgKitVportRecord>(source, out, source->vports, "VPORT", kDwgKitTableVport,
                                          [&](const DwgKitVportRecord& r) { return WriteVport(out, r); }) &&
            WriteLinetypes(source, out) &&
            WriteTable<DwgKitLayerRecord>(source, out, source->layers, "LAYER", kDwgKitTableLayer,
                                          [&](const DwgKitLayerRecord& r) { return WriteLayer(source, out, r); }) &&
            WriteTable<DwgKitShapeFileRecord>(source, out, source->shapeFiles, "STYLE", kDwgKitTableStyle,
                                              [&](const DwgKitShapeFileRecord& r) { return WriteStyle(out, r); }) &&
            WriteTable<DwgKitViewRecord>(source, out, source->views, "VIEW", kDwgKitTableView,
                                         [&](const DwgKitViewRecord& r) { return WriteView(out, r); }) &&
            WriteTable<DwgKitUcsRecord>(source, out, source->ucses, "UCS", kDwgKitTableUcs,
                                        [&](const DwgKitUcsRecord& r) { return WriteUcs(out, r); }) &&
            WriteTable<DwgKitRegAppRecord>(source, out, source->regApps, "APPID", kDwgKitTableAppid,
                                           [&](const DwgKitRegAppRecord& r) { return WriteAppid(out, r); }) &&
            WriteTable<DwgKitDimStyleRecord>(source, out, source->dimStyles, "DIMSTYLE", kDwgKitTableDimstyle,
                                             [&](const DwgKitDimStyleRecord& r) { return WriteDimstyle(source, out, r); }) &&
            WriteBlockRecords(source, out) && DwgKitDxfWriteString(out, 0, "ENDSEC");
        if (!ok)
            return 0;
        DwgKitReportProgress(44);
        if (!DwgKitDxfWriteString(out, 0, "SECTION") || !DwgKitDxfWriteString(out, 2, "BLOCKS"))
            return 0;
        out->out->inBlocks = true;
        // The space blocks are written as empty pairs under the handles that PrepareHandles made
        // sure of.
        if (!WriteSpaceBlock(source, out, "*MODEL_SPACE", source->modelBlockEntity, source->modelEndblkEntity,
                             false) ||
            !WriteSpaceBlock(source, out, "*PAPER_SPACE", source->paperBlockEntity, source->paperEndblkEntity, true))
            return 0;
        DwgKitReportProgress(48);
        if (!WriteOrdinaryBlocks(source, out, 50))
            return 0;
        out->out->inBlocks = false;
        if (!DwgKitDxfWriteString(out, 0, "ENDSEC"))
            return 0;
    }
    if (!WriteEntitiesSection(source, out, 75))
        return 0;
    // The objects come after the entities and, like the tables, are left out in content mode 4.
    if (Ctx().dxfContentMode != 4 && !WriteObjects(source, out))
        return 0;
    if (!DwgKitDxfWriteString(out, 0, "EOF"))
        return 0;
    // Clears what the writers may have left in the error state, so that a successful save does not
    // look like a failed one.
    DwgKitSetError(0);
    return 1;
}
