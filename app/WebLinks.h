#pragma once
// The Help menu's web pages. Each address is a setting of its own; the program has no site of its
// own, so an empty setting opens the manual's page on where to get help.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <string>

namespace appcmd {
constexpr UINT kCustomerSite = 34557;
constexpr UINT kMailingList = 34558;
constexpr UINT kUserResourceSite = 34580;
}  // namespace appcmd

// The settings value ("Settings" section) that holds a web-link command's address; null for any
// other command.
const char* WebLinkSetting(UINT command);

// What a web-link command opens for the address its setting holds: the address itself, or the
// manual's page (with its section) when the address is empty.
struct WebLinkTarget {
    bool manualPage = false;
    std::string target;
};
WebLinkTarget WebLinkFor(const CString& address);

// Opens the command's page; says why when it cannot.
void OpenWebLink(UINT command);
