/*
 * Turns a numeric failure code into readable text. Built-in texts are indexed by the code's
 * distance from 5001, and other codes are searched for in an extra table that the program may
 * register. The table pointer is atomic, so it can be replaced while other threads look up texts,
 * but the entries themselves are not guarded.
 */
#include "foundation/ErrorCodes.h"

#include <atomic>

namespace {

// The position is the code: the first text belongs to 5001 and the last to 5047, so inserting or
// removing one shifts the codes of those after it. Code 5012 reads index 11, "Request timed out".
const char* const kTexts[] = {
    "Value is out of range",
    "The opposite value is present",
    "The requested object is not present",
    "Improperly terminated",
    "Cannot open another occurance",
    "Ambiguous qualifier",
    "Invalid argument",
    "Invalid qualifier",
    "Qualifier conflict",
    "List is full",
    "Could not open the requested object",
    "Request timed out",
    "Request aborted",
    "NETBIOS missing",
    "Network error",
    "Wrong version of DOS",
    "Already installed",
    "No free interrupts",
    "Insufficient memory",
    "Too many arguments",
    "Too many qualifiers",
    "No server open",
    "The requested object in use",
    "Not attached to the requested object",
    "Not opened",
    "Duplicate object exists already",
    "Invalid command",
    "Too many objects are present already",
    "Other objects still attached",
    "Invalid field",
    "Circular reference",
    "The requested item could not be found",
    "The requested server could not be found",
    "Someone is already logged on",
    "Invalid password",
    "Not logged on",
    "Delivered",
    "Protection violation",
    "The request was canceled",
    "An error was detected but should not be logged",
    "The requested object was removed",
    "The requested object was redirected",
    "The requested object is not initialized",
    "The device was released externally",
    "The file is the wrong version for this software",
    "The list has no members or addresses",
    "The object is already initialized",
};
constexpr int kFirst = 5001;
constexpr int kCount = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));

std::atomic<const ErrorTextEntry*> gExtra{nullptr};

}  // namespace

void SetExtraErrorTexts(const ErrorTextEntry* table)
{
    // Only the pointer is kept, so the table and its texts must outlive the lookups and the texts
    // handed out. Null takes the extra table away.
    gExtra.store(table);
}

const char* ErrorText(int code)
{
    if (code == 0)
        return "";
    if (code >= kFirst && code < kFirst + kCount)
        return kTexts[code - kFirst];
    for (const ErrorTextEntry* e = gExtra.load(); e && e->code != 0; ++e) {
        if (e->code == code)
            return e->text;
    }
    return "Unknown error";
}
