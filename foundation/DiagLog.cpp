/*
 * Turns values of different types into text and hands each line to the program log. Numbers pass
 * through WriteNumber and points through a local buffer, and both end in the text overload, the
 * one place that writes to the log. Matrices send their label first and then one line per row.
 */
#include "foundation/DiagLog.h"

#include "foundation/LogFile.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The format must match the type of value, since snprintf cannot check it; text beyond 63
// characters is cut.
void WriteNumber(const char* label, const char* format, auto value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    DiagLog(label, text);
}

// The finished row goes out as the label, with a null value.
void WriteRow(const double* row, int columns)
{
    char text[1028];
    int used = 0;
    for (int c = 0; c < columns; ++c)
        used += std::snprintf(text + used, sizeof text - used, c == 0 ? "%10.5lf" : "   %10.5lf", row[c]);
    DiagLog(text, static_cast<const char*>(nullptr));
}

}  // namespace

void DiagLog(const char* label, const char* value)
{
    PrintfNamed(TheLog(), label, 0, value);
}

void DiagLog(const char* label, double value)
{
    WriteNumber(label, "%lg", value);
}

void DiagLog(const char* label, int value)
{
    WriteNumber(label, "%d", value);
}

void DiagLog(const char* label, unsigned int value)
{
    WriteNumber(label, "%u", value);
}

void DiagLog(const char* label, unsigned long value)
{
    WriteNumber(label, "%lu", value);
}

void DiagLog(const char* label, long long value)
{
    WriteNumber(label, "%lld", value);
}

void DiagLog(const char* label, unsigned long long value)
{
    WriteNumber(label, "%llu", value);
}

void DiagLog(const char* label, const WZVector3& point)
{
    char text[256];
    std::snprintf(text, sizeof text, "x=%lf y=%lf z=%lf", point.x, point.y, point.z);
    DiagLog(label, text);
}

void DiagLog(const char* label, const WZVector3f& point)
{
    DiagLog(label, WZVector3(point.x, point.y, point.z));
}

void DiagLog(const char* label, const double (&rows)[3][3])
{
    DiagLog(label, static_cast<const char*>(nullptr));
    for (const auto& row : rows)
        WriteRow(row, 3);
}

void DiagLog(const char* label, const WZMatrix& matrix)
{
    DiagLog(label, static_cast<const char*>(nullptr));
    // The elements lie in one flat array, so row 2 starts at m[8].
    for (int r = 0; r < 4; ++r)
        WriteRow(matrix.m + 4 * r, 4);
}

// Eight digits are the minimum: 1A2B prints as 00001A2B, while a wider address prints in full.
void DiagLogHandle(const char* label, const void* handle)
{
    WriteNumber(label, "%08" PRIXPTR, reinterpret_cast<std::uintptr_t>(handle));
}

void DeleteDiagLog()
{
    CLogFile* log = TheLog();
    if (!log)
        return;
    log->Lock();
    // With an error code, a failed removal does not throw, so Unlock is still reached.
    std::error_code ignored;
    std::filesystem::remove(log->GetPath(), ignored);
    log->Unlock();
}
