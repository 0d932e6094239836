#pragma once
// Texts handed out in item records and notifications (platform/user only).

#include <string>

namespace user::detail {

// Copies text into a caller's buffer of `max` bytes, cut short at a character boundary and always
// terminated; answers the bytes copied. Text that is not UTF-8 (Windows-1252) is cut at any byte.
int copyItemText(const std::string& text, char* buf, int max);

// The text a caller left in a buffer of `max` bytes, read no further than the buffer, cut as above.
std::string bufferText(const char* buf, int max);

}  // namespace user::detail
