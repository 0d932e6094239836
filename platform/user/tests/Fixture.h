#pragma once
// A fresh desktop per test and a window class that records the messages it gets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/WinUser.h"
#include "platform/user/tests/HeadlessDesktop.h"

struct Recorded {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Registers a window class running proc and makes a top-level window of it.
HWND MakeOwnWindow(WNDPROC proc, LPCSTR className, DWORD style, int x, int y, int cx, int cy);

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A window of the recording class.
    HWND Make(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, int id = 0, DWORD exStyle = 0);
    // The messages recorded so far, leaving out the noisy ones unless asked.
    std::vector<UINT> Messages(HWND only = nullptr) const;
    void Clear() { log.clear(); }
    void Pump() { user::PumpPending(); }

    qvx::test::HeadlessDesktop desktop;

public:
    static std::vector<Recorded> log;
    static bool recordAll;
};
