#pragma once
// The document fixture on a fresh headless desktop, for tests that open real dialogs and windows:
// the desktop goes before the document's preferences, and with it the temporary window objects.

#include "document/tests/DocFixture.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/tests/HeadlessDesktop.h"

#include <optional>

class DesktopDocTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    std::optional<qvx::test::HeadlessDesktop> desktop;
};
