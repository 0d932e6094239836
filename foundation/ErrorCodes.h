#pragma once
// Numbered failure codes shared by the whole program; 0 is success.

namespace qvx {

constexpr int kOk = 0;
constexpr int kErrOutOfRange = 5001;
constexpr int kErrNotPresent = 5003;
constexpr int kErrImproperlyTerminated = 5004;
constexpr int kErrInvalidArgument = 5007;
constexpr int kErrCannotOpen = 5011;
constexpr int kErrTimedOut = 5012;
constexpr int kErrAborted = 5013;
constexpr int kErrNoMemory = 5019;
constexpr int kErrTooManyArguments = 5020;
constexpr int kErrDuplicateNumber = 5026;
constexpr int kErrNotFound = 5032;
constexpr int kErrEndOfFile = 5049;

}  // namespace qvx

// Text of a failure code: "" for 0, "Unknown error" for a code nobody knows.
const char* ErrorText(int code);

// An extra table of code/text pairs ended by code 0, searched after the built-in one.
struct ErrorTextEntry {
    int code;
    const char* text;
};
void SetExtraErrorTexts(const ErrorTextEntry* table);
