// Stateless helpers: handles and hexadecimal, version tags, text, code pages, dates and geometry.
#pragma once

#include "dwgkit/core/DwgKitTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Forward declarations are enough for both types because they appear below only as pointers. A
// source that touches their members needs the full definitions.
struct DwgKitDrawing;
struct DwgKitHeaderRecord;

int DwgKitHandleByteCount(const DwgKitHandle& h);
// The handle is taken by non-const reference, so a caller that still needs the old value keeps a
// copy.
int DwgKitHandleIncrement(DwgKitHandle& h);
int DwgKitHexDigit(int c);
// The callee learns the room at out only from maxCount, so maxCount must not exceed the bytes
// really available there.
int DwgKitHexToBytes(const char* text, uint8_t* out, int* countOut, int maxCount);
int DwgKitHexToHandle(const char* text, DwgKitHandle* out);
// This overload takes the text's length, which suits a slice of a longer buffer with no closing
// zero; the one above must find the end from the text itself.
int DwgKitHexToHandle(const char* text, size_t length, DwgKitHandle* out);
// Writes the hexadecimal form of a handle ("0" for the null handle); returns its length.
int DwgKitHandleToHex(const DwgKitHandle& h, char* text);
// No size is passed for text, so the caller provides the room. At two digits a byte, 8 bytes take
// 16 characters, or 17 with a closing zero.
void DwgKitBytesToHex(const uint8_t* bytes, int count, char* text);
int DwgKitIsTinyDouble(double v);

const char* DwgKitVersionTag(int index);
void DwgKitStrUpper(char* text);
int DwgKitCompareCharNoCase(int a, int b);
// Gives the names the toolkit looks for (BYLAYER, STANDARD, *MODEL_SPACE ...) their upper-case spelling.
void DwgKitCanonicalName(char* name);
int DwgKitCompareNoCase(const char* a, const char* b);
int DwgKitLookupVersionTag(const char* text);
// The bytes come with a length and need no closing zero; the tag has no length, so it must be
// zero-terminated.
int DwgKitFindTag(const uint8_t* bytes, int length, const char* tag);
int DwgKitSniffVersion(const uint8_t* bytes, int length);
int DwgKitDefaultFindFile(const char* name, char* pathOut, size_t pathSize);
// Unlike the function above, this one gets no size for pathOut, so both sides must agree on the
// room beforehand.
int DwgKitDefaultFindFileHook(const char* name, char* pathOut, long userValue);

int DwgKitCodePageByName(const char* name, int16_t* indexOut);
int DwgKitCodePageName(int index, char* textOut, size_t size);
const char* DwgKitCodePageNameOf(int index);
int DwgKitCodePageCount();
// Code and result are 16 bits wide: a double-byte code fits in one value, but a character above
// U+FFFF cannot be returned.
int DwgKitCodePageToUnicode(int index, uint16_t code, uint16_t* out);
int DwgKitUnicodeToCodePage(int index, uint16_t value, uint16_t* out);
// UTF-8 text in the bytes of a code page; characters the page lacks become \U+XXXX escapes. Bytes that
// are no UTF-8 stay as they are.
std::string DwgKitUtf8ToCodePage(std::string_view text, int codePage);

int32_t DwgKitJulianDay(int16_t day, int16_t month, int16_t year);
void DwgKitJulianToDate(int32_t j, int16_t* day, int16_t* month, int16_t* year);
// Even the largest int32_t, 2147483647 ms, is 596 whole hours, so hours fits its int16_t.
void DwgKitMsToTime(int32_t ms, int16_t* hours, int16_t* minutes, int16_t* seconds, int16_t* msOut);
// An array parameter is only a pointer in C++, so the compiler does not check the two elements;
// the same holds for each pair below.
void DwgKitDecodeDateTime(const int32_t pair[2], int16_t* day, int16_t* month, int16_t* year, int16_t* hours,
                          int16_t* minutes, int16_t* seconds);
void DwgKitDecodeDateTimeMs(const int32_t pair[2], int16_t* day, int16_t* month, int16_t* year, int16_t* hours,
                            int16_t* minutes, int16_t* seconds, int16_t* ms);
// An int16_t holds at most 32767 days, just under 90 years, although the elements of the pair are
// 32 bits wide.
void DwgKitDecodeDaysTime(const int32_t pair[2], int16_t* days, int16_t* hours, int16_t* minutes, int16_t* seconds);
void DwgKitDecodeDaysTimeMs(const int32_t pair[2], int16_t* days, int16_t* hours, int16_t* minutes,
                            int16_t* seconds, int16_t* ms);
void DwgKitEncodeDateTime(int16_t day, int16_t month, int16_t year, int16_t hours, int16_t minutes, int16_t seconds,
                          int32_t pairOut[2]);
void DwgKitEncodeDateTimeMs(int16_t day, int16_t month, int16_t year, int16_t hours, int16_t minutes,
                            int16_t seconds, int16_t ms, int32_t pairOut[2]);
void DwgKitEncodeDaysTime(int16_t days, int16_t hours, int16_t minutes, int16_t seconds, int32_t pairOut[2]);
void DwgKitEncodeDaysTimeMs(int16_t days, int16_t hours, int16_t minutes, int16_t seconds, int16_t ms,
                            int32_t pairOut[2]);

int DwgKitDrawingKind(const DwgKitDrawing* d);
int DwgKitDrawingVersion(const DwgKitDrawing* d);
int DwgKitIsOldOrForced(const DwgKitDrawing* d, int flag);
int DwgKitHasVportEntityHeaders(const DwgKitDrawing* d);
// Takes a non-const drawing, unlike the queries above, and returns a pointer through which the
// caller can change the record.
DwgKitHeaderRecord* DwgKitDrawingHeader(DwgKitDrawing* d);
DwgKitHandle* DwgKitTableControlHandles(DwgKitDrawing* d);
void DwgKitCountShellFaces(const int32_t* list, int length, int* facesOut, int* indicesOut);

// A default-made value is the zero vector, which has no direction of its own.
struct DwgKitVector4 {
    double x = 0, y = 0, z = 0, w = 0;
};

double DwgKitVectorAngle(double x, double y);
int DwgKitDirectionOffAxis(const DwgKitPoint3& from, const DwgKitPoint3& to);
double DwgKitLineAngle(const DwgKitPoint3& p, const DwgKitPoint3& q);
double DwgKitVertexAngle(const DwgKitPoint3& p, const DwgKitPoint3& v, const DwgKitPoint3& q);
void DwgKitNormalize(DwgKitVector4& v);
void DwgKitUnitCross(const DwgKitVector4& a, const DwgKitVector4& b, DwgKitVector4& out);
int DwgKitBulgeFromCentre(const DwgKitPoint3& start, const DwgKitPoint3& end, const DwgKitPoint3& centre,
                          double* out);
// The centre comes back as x and y only, although the end points carry a z.
void DwgKitArcCentre(const DwgKitPoint3& p0, const DwgKitPoint3& p1, double angle, double* cx, double* cy,
                     double* radius);
double DwgKitScaleAngleSine(double a, double k);
double DwgKitScaleAngleCosine(double a, double k);
