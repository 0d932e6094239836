/*
 * Checks a name in one pass over its bytes, so the length limit counts bytes, not characters.
 */
#include "uikit/persist/WorkspaceNames.h"

namespace workspace {

bool IsValidRegistryName(const CString& name)
{
    const std::string& text = name.str();
    if (text.empty() || text.size() > kMaxNameBytes || text == "." || text == "..")
        return false;
    bool blank = true;
    for (const char c : text) {
        // Made unsigned so that bytes from 0x80 up are not taken for control characters where char
        // is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\' || c == '/')
            return false;
        blank = blank && (c == ' ' || c == '\t');
    }
    return !blank;
}

}  // namespace workspace
