/*
 * Collects the small conversions the toolkit shares: handles and hex text, version tags, file
 * search, code pages, dates, and plane geometry for angles and arcs. Nearly all work on their
 * arguments alone and give results through pointers, with a return of 1 or 0 where a lookup can
 * fail. The code page functions also depend on the tables of the current context and find nothing
 * until these are loaded, and the version sniffing leaves a flag there. The date functions without
 * milliseconds pass through to those with them, so both forms share one calculation.
 */
#include "dwgkit/core/DwgKitUtil.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <filesystem>

namespace {

// The position is the DwgKitVersion value, earliest version first; DwgKitSniffVersion relies on
// this order.
const char* const kVersionTags[7] = {"AC1002", "AC1003", "AC1004", "AC1006", "AC1009", "AC1012", "AC1014"};

// The position is the code page index that the functions below take and return, so entries must
// not be moved. The count 42 is repeated in those functions.
const char* const kCodePageNames[42] = {
    "undefined", "ascii",    "iso8859-1", "iso8859-2", "iso8859-3", "iso8859-4", "iso8859-5",
    "iso8859-6", "iso8859-7", "iso8859-8", "iso8859-9", "dos437",    "dos850",    "dos852",
    "dos855",    "dos857",   "dos860",    "dos861",    "dos863",    "dos864",    "dos865",
    "dos869",    "dos932",   "mac-roman", "big5",      "ksc5601",   "johab",     "dos866",
    "ansi_1250", "ansi_1251", "ansi_1252", "gb2312",   "ansi_1253", "ansi_1254", "ansi_1255",
    "ansi_1256", "ansi_1257", "ansi_874",  "ansi_932", "ansi_946",  "ansi_949",  "ansi_950"};

// Folds ASCII letters only; bytes of other characters compare as they are.
int Upper(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// The first two names, "undefined" and "ascii", have no table, so index 2 is the first loaded page
// and index 30, "ansi_1252", is codePages[28].
const DwgKitCodePage* PageOf(int index)
{
    DwgKitContext* c = DwgKitCtx();
    if (!c || !c->initLoaded || index < 2)
        return nullptr;
    size_t k = static_cast<size_t>(index - 2);
    return k < c->codePages.size() ? &c->codePages[k] : nullptr;
}

bool Accessible(const std::string& path)
{
    // With an error code, a failing check counts as not found instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

// The number of bytes left once leading zeros are dropped: 2 for handle 1A2, 0 for the null
// handle.
int DwgKitHandleByteCount(const DwgKitHandle& h)
{
    int i = 0;
    while (i < 8 && h.b[i] == 0)
        ++i;
    return 8 - i;
}

// Adds one from the last byte up, carrying only while a byte wraps to zero: 01 FF becomes 02 00.
// The highest handle wraps to the null handle and returns 0.
int DwgKitHandleIncrement(DwgKitHandle& h)
{
    for (int i = 7; i >= 0; --i) {
        if (++h.b[i] != 0)
            return 1;
    }
    return 0;
}

// A character that is no hex digit counts as 0, so the hex readers below never report bad text.
int DwgKitHexDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

int DwgKitHexToBytes(const char* text, uint8_t* out, int* countOut, int maxCount)
{
    size_t n = std::strlen(text);
    int count = 0;
    size_t i = 0;
    // With an odd number of digits the first one makes a byte of its own: "ABC" gives 0A BC. The
    // rest is then even, so text[i + 1] is always a digit of the text. Output stops at maxCount,
    // and the return is 1 even then.
    if (n % 2 == 1) {
        if (count < maxCount)
            out[count++] = static_cast<uint8_t>(DwgKitHexDigit(text[0]));
        i = 1;
    }
    for (; i + 1 < n + 1 && i < n && count < maxCount; i += 2)
        out[count++] = static_cast<uint8_t>(DwgKitHexDigit(text[i]) * 16 + DwgKitHexDigit(text[i + 1]));
    if (countOut)
        *countOut = count;
    return 1;
}

int DwgKitHexToHandle(const char* text, size_t n, DwgKitHandle* out)
{
    // Only the last 16 digits fit; longer texts keep their low-order digits.
    DwgKitHandle h;
    uint64_t v = 0;
    size_t start = n > 16 ? n - 16 : 0;
    for (size_t i = start; i < n; ++i)
        v = (v << 4) | static_cast<uint64_t>(DwgKitHexDigit(static_cast<unsigned char>(text[i])));
    h = DwgKitHandle::FromValue(v);
    *out = h;
    return 1;
}

int DwgKitHexToHandle(const char* text, DwgKitHandle* out) { return DwgKitHexToHandle(text, std::strlen(text), out); }

// Writes the handle without leading zeros and returns the number of digits: 0A1F gives "A1F" and
// 3, the null handle "0" and 1. The buffer needs 17 bytes for a full handle.
int DwgKitHandleToHex(const DwgKitHandle& h, char* text)
{
    static const char digits[] = "0123456789ABCDEF";
    int i = 0;
    while (i < 8 && h.b[i] == 0)
        ++i;
    if (i == 8) {
        text[0] = '0';
        text[1] = 0;
        return 1;
    }
    int n = 0;
    if (h.b[i] < 16)
        text[n++] = digits[h.b[i]];
    else {
        text[n++] = digits[h.b[i] >> 4];
        text[n++] = digits[h.b[i] & 15];
    }
    for (++i; i < 8; ++i) {
        text[n++] = digits[h.b[i] >> 4];
        text[n++] = digits[h.b[i] & 15];
    }
    text[n] = 0;
    return n;
}

// The text buffer must hold 2 * count + 1 characters.
void DwgKitBytesToHex(const uint8_t* bytes, int count, char* text)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    text[2 * count] = 0;
}

int DwgKitIsTinyDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // Tests the exponent bits alone: they are all zero for 0, -0 and the subnormal numbers,
    // whatever the sign.
    return ((bits >> 52) & 0x7FF) == 0 ? 1 : 0;
}

const char* DwgKitVersionTag(int index) { return (index >= 0 && index < 7) ? kVersionTags[index] : ""; }

void DwgKitStrUpper(char* text)
{
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 32);
}

// Puts a reserved name into its standard capitals, as "ByLayer" to "BYLAYER"; other names are left
// alone. The two have the same length, so the copy fits in place and the old zero stays.
void DwgKitCanonicalName(char* name)
{
    static const char* const reserved[] = {"BYLAYER", "BYBLOCK", "CONTINUOUS", "STANDARD", "ACAD", "*MODEL_SPACE",
                                           "*PAPER_SPACE", "*ACTIVE"};
    for (const char* r : reserved)
        if (DwgKitCompareNoCase(name, r) == 0) {
            std::memcpy(name, r, std::strlen(r));
            return;
        }
}

int DwgKitCompareCharNoCase(int a, int b)
{
    int x = Upper(a & 0xFF), y = Upper(b & 0xFF);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int DwgKitCompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        // A text that ends first differs here through its zero, so neither text is read past its
        // end.
        if (Upper(x) != Upper(y))
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

int DwgKitLookupVersionTag(const char* text)
{
    for (int i = 0; i < 7; ++i)
        if (std::strcmp(text, kVersionTags[i]) == 0)
            return i;
    return -1;
}

int DwgKitFindTag(const uint8_t* bytes, int length, const char* tag)
{
    int n = static_cast<int>(std::strlen(tag));
    for (int i = 0; i < length - n - 1; ++i)
        if (std::memcmp(bytes + i, tag, static_cast<size_t>(n)) == 0)
            return 1;
    return 0;
}

int DwgKitSniffVersion(const uint8_t* bytes, int length)
{
    DwgKitContext* c = DwgKitCtx();
    // Cleared on every call, so a result from an earlier file does not remain.
    if (c)
        c->betaFlag = false;
    // The earliest version whose tag is anywhere in the head (as DwgKitFindTag finds it): every tag
    // begins "AC10", so one pass finds them all.
    int found = 7;
    const std::string_view head(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(length, 0)));
    // The bound gives the same last start as the loop in DwgKitFindTag: in a head of 20 bytes a
    // tag may start at 12 at the latest. Only versions earlier than the one found so far are
    // compared, so AC1009 followed by AC1006 ends with 3, and a find of 0 stops the search.
    for (size_t at = head.find("AC10"); at != std::string_view::npos && at + 7 < head.size() && found > 0;
         at = head.find("AC10", at + 1))
        for (int i = 0; i < found; ++i)
            if (head.compare(at, 6, kVersionTags[i]) == 0)
                found = i;
    if (found < 7)
        return found;
    // AC1013 is no entry of the tag table. It counts only at the very start and only if no known
    // tag was found, and is then read as version 6 with the beta flag set.
    if (length >= 6 && std::memcmp(bytes, "AC1013", 6) == 0) {
        if (c)
            c->betaFlag = true;
        return 6;
    }
    return -1;
}

int DwgKitDefaultFindFile(const char* name, char* pathOut, size_t pathSize)
{
    // Names from drawings may carry Windows separators; this system's paths use "/".
    std::string n = name ? name : "";
    for (char& ch : n)
        if (ch == '\\')
            ch = '/';
    // The plain name is the answer unless the search finds something better, so the caller gets a
    // path to try in every case and the return is always 1. Names with a directory are not
    // searched for.
    DwgKitCopyText(pathOut, pathSize, n.c_str());
    if (n.find('/') != std::string::npos || Accessible(n))
        return 1;
    const char* acad = std::getenv("ACAD");
    if (!acad)
        return 1;
    std::string dirs = acad;
    size_t start = 0;
    // Directories are separated by ";" and empty ones skipped. With "/a;/b/" and "txt.shx" it
    // tries "/a/txt.shx", then "/b/txt.shx". After the last part start is one past the size, which
    // ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(';', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir;
            if (candidate.back() != '/')
                candidate += '/';
            candidate += n;
            if (Accessible(candidate)) {
                DwgKitCopyText(pathOut, pathSize, candidate.c_str());
                return 1;
            }
        }
        start = end + 1;
    }
    return 1;
}

// The hook form carries no size, so the caller's buffer must hold 1024 bytes.
int DwgKitDefaultFindFileHook(const char* name, char* pathOut, long) { return DwgKitDefaultFindFile(name, pathOut, 1024); }

int DwgKitCodePageByName(const char* name, int16_t* indexOut)
{
    for (int i = 0; i < 42; ++i)
        if (DwgKitCompareNoCase(name, kCodePageNames[i]) == 0) {
            *indexOut = static_cast<int16_t>(i);
            return 1;
        }
    return 0;
}

int DwgKitCodePageName(int index, char* textOut, size_t size)
{
    if (index < 0 || index >= 42)
        return 0;
    DwgKitCopyText(textOut, size, kCodePageNames[index]);
    return 1;
}

const char* DwgKitCodePageNameOf(int index) { return (index >= 0 && index < 42) ? kCodePageNames[index] : "undefined"; }

int DwgKitCodePageCount() { return 42; }

int DwgKitCodePageToUnicode(int index, uint16_t code, uint16_t* out)
{
    const DwgKitCodePage* page = PageOf(index);
    if (!page)
        return 0;
    // Codes below 256 index the table directly; larger ones are searched in keys, whose positions
    // match those of values. On a miss the output is left untouched.
    if (code < 256) {
        *out = page->table[code];
        return 1;
    }
    for (size_t i = 0; i < page->keys.size(); ++i)
        if (page->keys[i] == code) {
            *out = page->values[i];
            return 1;
        }
    return 0;
}

namespace {

// Decodes one UTF-8 character at `at`; 0 when the bytes there are no well-formed character.
size_t DecodeUtf8(std::string_view t, size_t at, uint32_t& cp)
{
    unsigned char c = static_cast<unsigned char>(t[at]);
    size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || at + n > t.size())
        return 0;
    // Keeps the payload bits of the first byte; each later byte adds six. E2 82 AC gives 2, then
    // 0x82, then 0x20AC.
    cp = c & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        unsigned char b = static_cast<unsigned char>(t[at + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The smallest value for each length: a character written with more bytes than it needs is
    // refused, so E0 80 80 fails. Surrogates and values above 10FFFF are refused as well.
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= least[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) ? n : 0;
}

} // namespace

// Converts character by character. ASCII and bytes that form no UTF-8 character are copied
// unchanged, one at a time; a character the code page lacks becomes an escape such as \U+20AC.
// Without a loaded table this happens to every character beyond ASCII.
std::string DwgKitUtf8ToCodePage(std::string_view text, int codePage)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t n = static_cast<unsigned char>(text[i]) < 0x80 ? 0 : DecodeUtf8(text, i, cp);
        if (n == 0) {
            out += text[i++];
            continue;
        }
        i += n;
        uint16_t code = 0;
        // A code below 0x80 is not accepted, as the character would then read back as plain ASCII.
        // Codes above 0xFF go out as two bytes, high byte first.
        if (cp <= 0xFFFF && DwgKitUnicodeToCodePage(codePage, static_cast<uint16_t>(cp), &code) && code >= 0x80) {
            if (code > 0xFF)
                out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
            continue;
        }
        char escape[16];
        // The escape has room for four hex digits in its usual form, so characters above FFFF are
        // written as the replacement character FFFD.
        std::snprintf(escape, sizeof escape, "\\U+%04X", cp <= 0xFFFF ? cp : 0xFFFDu);
        out += escape;
    }
    return out;
}

// The reverse of DwgKitCodePageToUnicode. If several codes give the same character, the lowest
// single-byte one wins, and the double-byte keys are tried last.
int DwgKitUnicodeToCodePage(int index, uint16_t value, uint16_t* out)
{
    const DwgKitCodePage* page = PageOf(index);
    if (!page)
        return 0;
    for (int i = 0; i < 256; ++i)
        if (page->table[i] == value) {
            *out = static_cast<uint16_t>(i);
            return 1;
        }
    for (size_t i = 0; i < page->values.size(); ++i)
        if (page->values[i] == value) {
            *out = page->keys[i];
            return 1;
        }
    return 0;
}

// Counts years from March, so that the leap day comes last and January and February belong to the
// year before. For 1 January 2000, y is 1999 and m is 10: 36159 + 306 + 693960 + 1 + 1721119 =
// 2451545.
int32_t DwgKitJulianDay(int16_t day, int16_t month, int16_t year)
{
    int32_t y = year, m;
    if (month < 3) {
        y -= 1;
        m = month + 9;
    } else {
        m = month - 3;
    }
    return (y % 100) * 1461 / 4 + (m * 153 + 2) / 5 + (y / 100) * 146097 / 4 + day + 1721119;
}

// The inverse of DwgKitJulianDay, in 64 bits because 4 * j can exceed 32. For 2451545, c is 19, y2
// is 99, m is 10 and d is 1; months above 9 belong to the next calendar year, which gives 1
// January 2000.
void DwgKitJulianToDate(int32_t j, int16_t* day, int16_t* month, int16_t* year)
{
    int64_t c = (4LL * j - 6884477) / 146097;
    int64_t r = ((4LL * j - 146097 * c - 6884477) / 4) * 4;
    int64_t y2 = (r + 3) / 1461;
    int64_t t = ((r - 1461 * y2 + 7) / 4) * 5;
    int64_t m = (t - 3) / 153;
    int64_t d = ((t - 3) % 153 + 5) / 5;
    int64_t y = 100 * c + y2;
    if (m > 9) {
        m -= 9;
        y += 1;
    } else {
        m += 3;
    }
    *day = static_cast<int16_t>(d);
    *month = static_cast<int16_t>(m);
    *year = static_cast<int16_t>(y);
}

void DwgKitMsToTime(int32_t ms, int16_t* hours, int16_t* minutes, int16_t* seconds, int16_t* msOut)
{
    if (msOut)
        *msOut = static_cast<int16_t>(ms % 1000);
    int32_t s = static_cast<int32_t>(ms * 0.001 + 0.5);
    *hours = static_cast<int16_t>(s / 3600);
    *minutes = static_cast<int16_t>((s % 3600) / 60);
    *seconds = static_cast<int16_t>(s % 60);
}

void DwgKitDecodeDateTimeMs(const int32_t pair[2], int16_t* day, int16_t* month, int16_t* year, int16_t* hours,
                            int16_t* minutes, int16_t* seconds, int16_t* ms)
{
    // A pair of zeros means no date was set and is shown as 1 January 1990, midnight. Encoding
    // that date again gives its real day number, not zeros.
    if (pair[0] == 0 && pair[1] == 0) {
        *day = 1;
        *month = 1;
        *year = 1990;
        *hours = *minutes = *seconds = 0;
        if (ms)
            *ms = 0;
        return;
    }
    DwgKitJulianToDate(pair[0], day, month, year);
    int16_t msPart = 0;
    DwgKitMsToTime(pair[1], hours, minutes, seconds, &msPart);
    if (ms)
        *ms = msPart;
}

void DwgKitDecodeDateTime(const int32_t pair[2], int16_t* day, int16_t* month, int16_t* year, int16_t* hours,
                          int16_t* minutes, int16_t* seconds)
{
    DwgKitDecodeDateTimeMs(pair, day, month, year, hours, minutes, seconds, nullptr);
}

// Like DwgKitDecodeDateTimeMs, but the first number is a plain count of days, as for a length of
// time. It is cut to 16 bits, so counts above 32767 do not fit.
void DwgKitDecodeDaysTimeMs(const int32_t pair[2], int16_t* days, int16_t* hours, int16_t* minutes,
                            int16_t* seconds, int16_t* ms)
{
    *days = static_cast<int16_t>(pair[0]);
    int16_t msPart = 0;
    DwgKitMsToTime(pair[1], hours, minutes, seconds, &msPart);
    if (ms)
        *ms = msPart;
}

void DwgKitDecodeDaysTime(const int32_t pair[2], int16_t* days, int16_t* hours, int16_t* minutes, int16_t* seconds)
{
    DwgKitDecodeDaysTimeMs(pair, days, hours, minutes, seconds, nullptr);
}

void DwgKitEncodeDateTime(int16_t day, int16_t month, int16_t year, int16_t hours, int16_t minutes, int16_t seconds,
                          int32_t pairOut[2])
{
    DwgKitEncodeDateTimeMs(day, month, year, hours, minutes, seconds, 0, pairOut);
}

void DwgKitEncodeDateTimeMs(int16_t day, int16_t month, int16_t year, int16_t hours, int16_t minutes,
                            int16_t seconds, int16_t ms, int32_t pairOut[2])
{
    // All fields zero stand for no date and are stored as a pair of zeros; the day formula would
    // give another number.
    if (!day && !month && !year && !hours && !minutes && !seconds && !ms) {
        pairOut[0] = pairOut[1] = 0;
        return;
    }
    pairOut[0] = DwgKitJulianDay(day, month, year);
    // Milliseconds since midnight: 13:30:15 and 250 ms gives 48615 * 1000 + 250 = 48615250.
    pairOut[1] = (hours * 3600 + minutes * 60 + seconds) * 1000 + ms;
}

void DwgKitEncodeDaysTime(int16_t days, int16_t hours, int16_t minutes, int16_t seconds, int32_t pairOut[2])
{
    DwgKitEncodeDaysTimeMs(days, hours, minutes, seconds, 0, pairOut);
}

void DwgKitEncodeDaysTimeMs(int16_t days, int16_t hours, int16_t minutes, int16_t seconds, int16_t ms,
                            int32_t pairOut[2])
{
    // Hours are not carried over into days, and zeros need no special case, as they give a pair of
    // zeros anyway.
    pairOut[0] = days;
    pairOut[1] = (hours * 3600 + minutes * 60 + seconds) * 1000 + ms;
}

// A null drawing gives 0, the same value as kDwgKitDwg; the version query below gives -1 instead.
int DwgKitDrawingKind(const DwgKitDrawing* d) { return d ? static_cast<int8_t>(d->fileKind) : 0; }

int DwgKitDrawingVersion(const DwgKitDrawing* d) { return d ? d->version : -1; }

// Version indexes below 4 are those before AC1009. The drawing must not be null here.
int DwgKitIsOldOrForced(const DwgKitDrawing* d, int flag) { return (d->version < 4 || flag) ? 1 : 0; }

int DwgKitHasVportEntityHeaders(const DwgKitDrawing* d)
{
    return d->version >= 4 && DwgKitListCount(d->vpEntities) > 0 ? 1 : 0;
}

DwgKitHeaderRecord* DwgKitDrawingHeader(DwgKitDrawing* d) { return d ? d->header.get() : nullptr; }

DwgKitHandle* DwgKitTableControlHandles(DwgKitDrawing* d) { return d ? d->tableControl : nullptr; }

void DwgKitCountShellFaces(const int32_t* list, int length, int* facesOut, int* indicesOut)
{
    int faces = 0, indices = 0;
    int i = 0;
    while (i < length) {
        // Each face is a count followed by that many indices. A negative count adds its indices
        // but no face: 4 a b c d -3 e f g gives 1 face and 7 indices.
        int32_t n = list[i++];
        int32_t count = n < 0 ? -n : n;
        if (n > 0)
            ++faces;
        indices += count;
        i += count;
    }
    *facesOut = faces;
    *indicesOut = indices;
}

// The direction in radians from -pi to pi. Unlike atan2, it gives -pi for a vector pointing
// straight left, and pi/2 for the zero vector.
double DwgKitVectorAngle(double x, double y)
{
    if (x == 0)
        return y >= 0 ? M_PI / 2 : -M_PI / 2;
    double a = std::atan(y / x);
    if (x < 0)
        a += y > 0 ? M_PI : -M_PI;
    return a;
}

int DwgKitDirectionOffAxis(const DwgKitPoint3& from, const DwgKitPoint3& to)
{
    double a = DwgKitVectorAngle(to.x - from.x, to.y - from.y);
    // About 15 degrees in radians; the other two bounds are pi less this value. Directions this
    // close to the x axis, either way, return 0. Two equal points count as pointing up and return
    // 1.
    const double limit = 0.2617993855;
    if ((a >= -limit && a <= limit) || a >= 2.8797932680898004 || a <= -2.8797932680898004)
        return 0;
    return 1;
}

// Unlike DwgKitVectorAngle, this adds pi for all directions to the left, so results run from -pi/2
// to 3*pi/2. DwgKitVertexAngle evens this out.
double DwgKitLineAngle(const DwgKitPoint3& p, const DwgKitPoint3& q)
{
    if (q.x == p.x)
        return q.y < p.y ? -M_PI / 2 : M_PI / 2;
    double a = std::atan((q.y - p.y) / (q.x - p.x));
    if (q.x < p.x)
        a += M_PI;
    return a;
}

// The angle at v between the lines to p and q, without sign, from 0 to pi. Line angles of -60 and
// 240 degrees differ by 300, which folds to 60.
double DwgKitVertexAngle(const DwgKitPoint3& p, const DwgKitPoint3& v, const DwgKitPoint3& q)
{
    double d = std::fabs(DwgKitLineAngle(v, p) - DwgKitLineAngle(v, q));
    while (d > 2 * M_PI)
        d -= 2 * M_PI;
    if (d > M_PI)
        d = 2 * M_PI - d;
    return d;
}

void DwgKitNormalize(DwgKitVector4& v)
{
    double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector has no direction and stays zero; w becomes 1 in either case.
    if (len > 0) {
        v.x /= len;
        v.y /= len;
        v.z /= len;
    }
    v.w = 1;
}

// The result must not be the same object as a or b, as out.x is written before a.x and b.x are
// read. Parallel inputs give a zero vector.
void DwgKitUnitCross(const DwgKitVector4& a, const DwgKitVector4& b, DwgKitVector4& out)
{
    out.x = a.y * b.z - a.z * b.y;
    out.y = a.z * b.x - a.x * b.z;
    out.z = a.x * b.y - a.y * b.x;
    out.w = 1;
    DwgKitNormalize(out);
}

int DwgKitBulgeFromCentre(const DwgKitPoint3& start, const DwgKitPoint3& end, const DwgKitPoint3& centre,
                          double* out)
{
    double a = DwgKitVertexAngle(start, centre, end);
    // The bulge is the tangent of a quarter of the arc's angle. That angle is at most pi, so the
    // shorter arc is always meant. A quarter circle from (1,0) to (0,1) about the origin gives
    // 0.414.
    double bulge = std::tan(a / 4);
    DwgKitPoint3 m{(start.x + end.x) / 2, (start.y + end.y) / 2, (start.z + end.z) / 2};
    DwgKitVector4 u{m.x - start.x, m.y - start.y, m.z - start.z, 0};
    DwgKitVector4 w{centre.x - m.x, centre.y - m.y, centre.z - m.z, 0};
    DwgKitNormalize(u);
    DwgKitNormalize(w);
    // A negative cross product puts the centre to the right of the chord, so the arc runs
    // clockwise and gets a negative bulge.
    if (u.x * w.y - u.y * w.x < 0)
        bulge = -bulge;
    *out = bulge;
    return 1;
}

// The centre is where the chord's perpendicular bisector, with slope s and intercept i, meets the
// line from p0 that leaves it by half the angle. The angle must not be 0 or a full turn, since the
// two lines would then be parallel.
void DwgKitArcCentre(const DwgKitPoint3& p0, const DwgKitPoint3& p1, double angle, double* cx, double* cy,
                     double* radius)
{
    double mx = (p0.x + p1.x) / 2, my = (p0.y + p1.y) / 2;
    double h = angle / 2;
    double s;
    if (std::fabs(p0.x - p1.x) >= 1e-14) {
        double b = (p0.y - p1.y) / (p0.x - p1.x);
        // A level chord has an upright bisector without a slope, so the centre is found directly.
        // From (0,0) to (2,0) with a quarter turn it is (1,1), with radius 1.414.
        if (std::fabs(b) < 1e-12) {
            *cx = mx;
            *cy = my - (p0.x - mx) / std::tan(h);
            *radius = std::hypot(p1.x - *cx, p1.y - *cy);
            return;
        }
        s = -1 / b;
    } else {
        s = 0;
    }
    double i = my - s * mx;
    double g = std::atan(s) - h;
    // Measures how near the line from p0 is to upright, in half turns. Where its tangent would be
    // huge, the angle is shifted by a tiny amount.
    double f = std::fabs((g - M_PI / 2) / M_PI);
    f -= std::floor(f);
    if (f < 1e-13 || f > 1 - 1e-13)
        g -= 2e-13;
    double t = std::tan(g);
    *cx = (p0.y - t * p0.x - i) / (s - t);
    *cy = s * *cx + i;
    *radius = std::hypot(p1.x - *cx, p1.y - *cy);
}

// The direction of angle a after its y part is scaled by k: 45 degrees with k = 2 gives about
// 63.4. atan2 keeps the quadrant for a positive k.
double DwgKitScaleAngleSine(double a, double k) { return std::atan2(k * std::sin(a), std::cos(a)); }

// Scales the x part instead, so with the same positive k it undoes DwgKitScaleAngleSine, up to a
// full turn.
double DwgKitScaleAngleCosine(double a, double k) { return std::atan2(std::sin(a), k * std::cos(a)); }
