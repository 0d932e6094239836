#pragma once
// The items tools and toolkit entries add to a menu: the application turns them into menu items of its
// own menus (plain string items).

#include "platform/core/Afx.h"

#include <vector>

struct ToolMenuItem {
    int commandId = 0;
    CString text;
};

using ToolMenu = std::vector<ToolMenuItem>;
