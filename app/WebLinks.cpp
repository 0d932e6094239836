/*
 * Carries out a web-link command in steps: the command id selects a setting name, the stored
 * address selects a target, and the target opens as a manual page or through the shell. An id
 * outside the switch stops before any setting is read.
 */
#include "app/WebLinks.h"

#include "app/AppIds.h"
#include "app/HelpTopics.h"
#include "app/ShellOpen.h"
#include "platform/mfc/WinApp.h"

const char* WebLinkSetting(UINT command)
{
    switch (command) {
    case appcmd::kCustomerSite:
        return "CustomerSiteAddress";
    case appcmd::kUserResourceSite:
        return "UserResourceSiteAddress";
    case appcmd::kMailingList:
        return "MailingListAddress";
    default:
        return nullptr;
    }
}

WebLinkTarget WebLinkFor(const CString& address)
{
    CString trimmed = address;
    trimmed.Trim();
    // Trimming comes first, so a setting that holds only blanks counts as empty too.
    if (trimmed.IsEmpty())
        return {true, "index.html#getting-help"};
    return {false, trimmed.GetString()};
}

void OpenWebLink(UINT command)
{
    const char* setting = WebLinkSetting(command);
    if (setting == nullptr)
        return;
    const WebLinkTarget link = WebLinkFor(AfxGetApp()->GetProfileString("Settings", setting, ""));
    if (link.manualPage) {
        OpenManualPage(link.target);
        return;
    }
    // Only an https address is opened: the setting is text anyone with the settings file can change.
    if (!ShellOpen(link.target)) {
        // The refused target replaces %1 in the message, so the user sees which address was turned
        // down.
        CString text;
        text.LoadString(appid::kWebLinkRefused);
        text.Replace("%1", link.target.c_str());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}
