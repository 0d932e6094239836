#pragma once
// The document's tool selection commands: each menu command that only puts a tool on, as one table
// (command id, menu text, tool family, method id, sub-item command), and the lookup the document's
// command routing uses.

#include <span>

struct ToolCommand {
    int commandId;
    // Empty for a command without a menu item of its own.
    const char* menuText;
    int toolKind;
    int methodId;
    // The entry's sub-item command; 0 for entries without sub-items.
    int subCommand;
};

std::span<const ToolCommand> ToolCommands();
// The row of a command id; null when the command is not a tool selection command.
const ToolCommand* FindToolCommand(int commandId);
