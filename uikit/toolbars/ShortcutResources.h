#pragma once
// The resources of the shortcut and user-tool dialogs: dialogs 20507, 20508 and 20512, their
// strings and the prompts of the user-tool commands.

#include "platform/core/CString.h"

namespace uikit {

enum : unsigned {
    kShortcutDialog = 20507,
    kAssignKeyDialog = 20508,
    kUserToolsDialog = 20512,

    kStrSelectShortcut = 20526,
    kStrSelectMacro = 20527,
    kStrResetAll = 20528,
    kStrUnassigned = 20529,
    kStrReserved = 20530,
    kStrAltPrefix = 20677,
    kStrNoDescription = 20678,
    kStrSelectProgram = 20680,
    kStrProgramFilter = 20681,
    kStrSelectDirectory = 20682,
    kStrNewTool = 20683,
    kStrBlankMenuText = 20684,

    kCmdUserTools = 43043,
    kCmdFirstUserTool = 43044,
    kCmdLastUserTool = 43052,

    // Controls of the shortcut dialogs.
    kIdcCreateShortcut = 43063,
    kIdcRemoveShortcut = 43064,
    kIdcShortcutList = 43065,
    kIdcDescription = 43066,
    kIdcResetAll = 43067,
    kIdcCommandList = 43068,
    kIdcHotKey = 43069,
    kIdcAssignment = 43070,
    kIdcAssignmentLabel = 43071,

    // Controls of the user-tools dialog.
    kIdcToolList = 43078,
    kIdcAddTool = 43079,
    kIdcRemoveTool = 43080,
    kIdcMoveUp = 43081,
    kIdcMoveDown = 43082,
    kIdcCommand = 43083,
    kIdcCommandLabel = 43084,
    kIdcMenuText = 43085,
    kIdcArguments = 43086,
    kIdcDirectory = 43087,
    kIdcMenuTextLabel = 43088,
    kIdcArgumentsLabel = 43089,
    kIdcDirectoryLabel = 43090,
};

// Registers the resources unless they are there already; false when the script is refused.
bool LoadShortcutResources();
CString LoadShortcutString(unsigned id);

}  // namespace uikit
