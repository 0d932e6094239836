#pragma once
// What one part-library read reports: every message goes to the program log (errors and warnings)
// and is kept in order for the caller.

#include <cstdarg>
#include <string>
#include <vector>

namespace qvx::partlib {

class BdfMessages {
public:
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "Script error: <text>" as a warning; -1 as the evaluator's error result.
    int ScriptError(const char* text);

    const std::vector<std::string>& Lines() const { return mLines; }
    int ErrorCount() const { return mErrors; }

private:
    void Add(bool error, const char* format, va_list args);

    std::vector<std::string> mLines;
    int mErrors = 0;
};

} // namespace qvx::partlib
