// The Help menu's web links: each command has its setting, and an empty setting opens the manual's
// page on getting help.
#include "app/WebLinks.h"

#include <gtest/gtest.h>

#include <string>

TEST(WebLinks, EachCommandHasItsSettingAndAnEmptyOneOpensTheManual)
{
    EXPECT_STREQ(WebLinkSetting(appcmd::kCustomerSite), "CustomerSiteAddress");
    EXPECT_STREQ(WebLinkSetting(appcmd::kUserResourceSite), "UserResourceSiteAddress");
    EXPECT_STREQ(WebLinkSetting(appcmd::kMailingList), "MailingListAddress");
    EXPECT_EQ(WebLinkSetting(57667), nullptr);

    struct Case {
        const char* setting;
        bool manualPage;
        const char* target;
    };
    const Case cases[] = {
        {"", true, "index.html#getting-help"},
        {"   ", true, "index.html#getting-help"},
        {" https://example.org/help ", false, "https://example.org/help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const WebLinkTarget link = WebLinkFor(c.setting);
        EXPECT_EQ(link.manualPage, c.manualPage);
        EXPECT_EQ(link.target, c.target);
    }
}
