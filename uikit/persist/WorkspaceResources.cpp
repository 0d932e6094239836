/*
 * Supplies the Workspace Manager's dialog template and its string table at run time. The dialog is
 * built control by control, while the strings go through the resource script loader as text. The
 * dialog's template serves as the sign that the set has been registered before, so repeated calls
 * do nothing.
 */
#include "uikit/persist/WorkspaceResources.h"

#include "platform/user/Dialog.h"
#include "platform/user/Resources.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace uikit {

namespace {

// The script is plain text and cannot use the header's enum, so its numbers from 20665 to 20690
// repeat those values and have to be changed together with them.
const char kScript[] = R"rc(STRINGTABLE
BEGIN
    20665 "Workspace Manager"
    20666 "Invalid workspace name."
    20667 "Workspace '%s' already exists. Please enter a unique workspace name."
    20668 "Invalid workspace name."
    20669 "Workspace '%s' already exists. Please enter a unique workspace name."
    20670 "Save new workspace '%s'?\n"
    20671 "Workspaces"
    20672 "<None>"
    20673 "You must select an item for this operation"
    20686 "Open Workspace"
    20689 "Save Workspace"
    20690 "(none)"
    43007 "Create a new workspace"
    43008 "Open an existing workspace"
    43009 "Save the active workspace"
    43012 "Close the active workspace"
    43013 "Saves the currently open windows to the selected workspace"
    43014 "Delete the selected workspace"
    43031 "Open the selected workspace"
    43032 "Open the selected workspace"
    43033 "Open the selected workspace"
    43034 "Open the selected workspace"
    43035 "Open the selected workspace"
    43036 "Open the selected workspace"
    43037 "Open the selected workspace"
    43038 "Open the selected workspace"
    43039 "Open the Workspace Manager"
END
)rc";

// The Workspace Manager.
void AddDialogTemplates()
{
    // The buttons form a column at x = 166 with a step of 18 units: 14 high and 4 apart. Ids 2 and
    // 9 are the standard IDCANCEL and IDHELP; the label with -1 is not meant to be looked up.
    DialogTemplateBuilder(kWorkspaceDialog, "Workspace Manager", 226, 158)
        .Font(8, "Helv")
        .ListBox(43072, {7, 7, 150, 112}, LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP)
        .LText("Active Workspace:", -1, {7, 126, 62, 9})
        .LText("", 43105, {72, 126, 85, 9})
        .DefPushButton("&Open", 43001, {166, 7, 53, 14})
        .PushButton("&Save", 43000, {166, 25, 53, 14})
        .PushButton("&Done", 43053, {166, 43, 53, 14})
        .PushButton("&Cancel", 2, {166, 61, 53, 14})
        .PushButton("&Help", 9, {166, 79, 53, 14})
        .Register();
}

}  // namespace

bool LoadWorkspaceResources()
{
    if (user::FindDialogTemplate(MAKEINTRESOURCE(kWorkspaceDialog)))
        return true;
    AddDialogTemplates();
    return user::LoadResourceScript(kScript);
}

}  // namespace uikit
