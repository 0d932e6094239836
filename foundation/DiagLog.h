#pragma once
// Trace lines for troubleshooting: a label followed by a value, one line each in the program log.
// A line holds at most 259 characters; the label comes first and the value takes the room left.

#include "foundation/WZMatrix.h"
#include "foundation/WZVector3.h"

#include <cstdint>

void DiagLog(const char* label, const char* value);
void DiagLog(const char* label, double value);
void DiagLog(const char* label, int value);
void DiagLog(const char* label, unsigned int value);
void DiagLog(const char* label, unsigned long value);
void DiagLog(const char* label, long long value);
void DiagLog(const char* label, unsigned long long value);
void DiagLog(const char* label, const WZVector3& point);
void DiagLog(const char* label, const WZVector3f& point);
// The label on its own line, then one line per row.
void DiagLog(const char* label, const double (&rows)[3][3]);
void DiagLog(const char* label, const WZMatrix& matrix);
// A window handle as eight hexadecimal digits.
void DiagLogHandle(const char* label, const void* handle);

// Deletes the program log's file; the log writes a new one at its next line.
void DeleteDiagLog();
