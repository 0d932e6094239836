// The layer set name dialog, typed into on the headless desktop.

#include "ui/layers/CLayerListName.h"

#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"

#include <gtest/gtest.h>

TEST(LayerListNameTest, NamesAreTrimmedAndBlankOnesRefused)
{
    struct Case {
        const char* typed;
        INT_PTR result;
        const char* name;
    };
    const Case cases[] = {
        {"  Yard  ", IDOK, "Yard"},
        {"Main line, east", IDOK, "Main line, east"},
        {"   ", IDCANCEL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        qvx::test::HeadlessDesktop desktop;
        CLayerListName dialog;
        dialog.mName = "left from before";
        user::TypeText(c.typed);
        user::TypeKey(VK_RETURN);
        // A refused name keeps the dialog open: only Esc ends it then.
        user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(dialog.DoModal(), c.result);
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.mName, c.name);
        }
    }
}
