#pragma once
// Fixtures for tests that run windows.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"

// A fresh window system on a virtual clock for each test; the real clock and an empty handle map after it.
class WindowSystemTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
    }
    std::optional<qvx::test::HeadlessDesktop> desktop{std::in_place};
};

// The same, with message boxes answered `answer` and their texts kept in `boxes`.
class MessageBoxTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        previous = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return answer;
        });
    }
    void TearDown() override
    {
        qvx::SetMessageBoxHook(previous);
        WindowSystemTest::TearDown();
    }
    std::vector<std::string> boxes;
    int answer = IDOK;
    qvx::MessageBoxHook previous;
};
