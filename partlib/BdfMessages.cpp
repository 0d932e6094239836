/*
 * Formats a message once, logs it as an error or a warning and keeps the same text in order for
 * the caller; errors also raise the count.
 */
#include "partlib/BdfMessages.h"

#include "foundation/LogFile.h"

#include <cstdarg>
#include <cstdio>

namespace qvx::partlib {

namespace {

// Messages are cut to this many bytes; the log takes 16 KB.
constexpr std::size_t kMessageBytes = 4096;

} // namespace

void BdfMessages::Error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Add(true, format, args);
    va_end(args);
}

void BdfMessages::Warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Add(false, format, args);
    va_end(args);
}

int BdfMessages::ScriptError(const char* text)
{
    Warning("Script error: %s", text);
    return -1;
}

void BdfMessages::Add(bool error, const char* format, va_list args)
{
    char buffer[kMessageBytes];
    // A longer message is cut to 4095 characters plus the terminating zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    // The finished text goes through "%s", so a percent sign quoted from the file is not taken as
    // a format.
    LogPrintfLevel(error ? LogError : LogWarning, "%s", buffer);
    mLines.emplace_back(buffer);
    if (error)
        ++mErrors;
}

} // namespace qvx::partlib
