/*
 * Registers the strings and dialog templates of the shortcut and user-tool dialogs from data built
 * into the program. LoadShortcutResources does this on first use, and LoadShortcutString calls it
 * before each lookup, so callers need no separate setup for strings. A dialog must have called it
 * before its template id is used. Most ids are written here as plain numbers and have to match the
 * enum in the header.
 */
#include "uikit/toolbars/ShortcutResources.h"

#include "platform/user/Dialog.h"
#include "platform/user/Resources.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace uikit {

namespace {

// In the raw string, \n stays as a backslash and an n for the script reader. In the command
// prompts it divides the status bar text from the tooltip. The file filter 20681 holds pairs of
// label and pattern split by | and closed by ||.
const char kScript[] = R"rc(STRINGTABLE
BEGIN
    20526 "You must select a shortcut before clicking Remove."
    20527 "You must select a macro before clicking Create."
    20528 "Reset All will set all shortcuts back to their defaults.  Any shortcuts you have created will be forgotten.  Are you sure you want to do this?"
    20529 "(Unassigned)"
    20530 "That key combination is reserved and may not be reassigned."
    20677 "Alt + "
    20678 "(No description available)"
    20680 "Select Program"
    20681 "Programs|*.exe;*.pif;*.com;*.bat|All files (*.*)|*.*||"
    20682 "Select Initial Directory"
    20683 "(new tool)"
    20684 "The menu text cannot be blank"
    43043 "Create custom tools from applicatins on your computer\nUser Tools"
    43044 "Activates user-defined tool 1\nUser-Tool 1"
    43045 "Activates user-defined tool 2\nUser-Tool 2"
    43046 "Activates user-defined tool 3\nUser-Tool 3"
    43047 "Activates user-defined tool 4\nUser-Tool 4"
    43048 "Activates user-defined tool 5\nUser-Tool 5"
    43049 "Activates user-defined tool 6\nUser-Tool 6"
    43050 "Activates user-defined tool 7\nUser-Tool 7"
    43051 "Activates user-defined tool 8\nUser-Tool 8"
    43052 "Activates user-defined tool 9\nUser-Tool 9"
END
)rc";

// The shortcut keys, the assigning of one, and the user tools menu.
void AddDialogTemplates()
{
    // Boxes are left, top, width and height in dialog units: the create button at 106 with height
    // 14 ends at 120, inside the group that ends at 127. A label or group title comes just before
    // its control, because its access key moves the focus to the next control that can take it.
    DialogTemplateBuilder(kShortcutDialog, "Shortcut Keys", 290, 190)
        .GroupBox("Select a &macro:", -1, {7, 7, 150, 120})
        .ListBox(43068, {14, 19, 136, 84}, LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP)
        .PushButton("&Create Shortcut", 43063, {14, 106, 70, 14})
        .GroupBox("Description", -1, {7, 131, 150, 52})
        .LText("", 43066, {14, 143, 136, 34})
        .GroupBox("Assigned &shortcuts:", -1, {163, 7, 120, 120})
        .ListBox(43065, {170, 19, 106, 84}, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP)
        .PushButton("&Remove", 43064, {170, 106, 50, 14})
        .DefPushButton("OK", 1, {163, 135, 50, 14})
        .PushButton("Cancel", 2, {233, 135, 50, 14})
        .PushButton("Reset A&ll", 43067, {163, 169, 50, 14})
        .Register();

    // OK starts disabled and stays so until code enables it. Ids 1 and 2 are IDOK and IDCANCEL,
    // which the dialog base class handles.
    DialogTemplateBuilder(20508, "Assign Shortcut", 200, 80)
        .LText("Press new shortcut key:", -1, {7, 7, 120, 9})
        .Control("", 43069, "msctls_hotkey32", WS_BORDER | WS_TABSTOP, {7, 18, 120, 13})
        .LText("Current Assignment", 43071, {7, 38, 120, 9})
        .Hidden()
        .LText("", 43070, {7, 49, 186, 24})
        .Hidden()
        .DefPushButton("OK", 1, {143, 7, 50, 14}, WS_DISABLED)
        .PushButton("Cancel", 2, {143, 24, 50, 14})
        .Register();

    // The list has no LBS_SORT, since its row order is what the user arranges and what
    // SECUserToolsDlg writes back. The field labels have ids of their own, unlike the title above
    // the list, because the dialog disables them together with their fields.
    DialogTemplateBuilder(20512, "Customize User Tools Menu", 270, 190)
        .LText("Menu &Contents", -1, {7, 7, 150, 9})
        .ListBox(43078, {7, 18, 150, 90}, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP)
        .LText("&Menu Text:", 43088, {7, 116, 60, 9})
        .EditText(43085, {70, 114, 190, 13}, ES_AUTOHSCROLL)
        .LText("C&ommand:", 43084, {7, 134, 60, 9})
        .EditText(43083, {70, 132, 190, 13}, ES_AUTOHSCROLL)
        .LText("Argume&nts:", 43089, {7, 152, 60, 9})
        .EditText(43086, {70, 150, 190, 13}, ES_AUTOHSCROLL)
        .LText("&Initial Directory:", 43090, {7, 170, 60, 9})
        .EditText(43087, {70, 168, 190, 13}, ES_AUTOHSCROLL)
        .DefPushButton("OK", 1, {210, 7, 50, 14})
        .PushButton("Cancel", 2, {210, 24, 50, 14})
        .PushButton("&Help", 57670, {210, 41, 50, 14})
        .PushButton("&Add", 43079, {165, 60, 40, 14})
        .PushButton("&Remove", 43080, {165, 77, 40, 14})
        .PushButton("Move &Up", 43081, {216, 60, 44, 14})
        .PushButton("Move &Down", 43082, {216, 77, 44, 14})
        .Register();
}

}  // namespace

bool LoadShortcutResources()
{
    // One template stands for the whole set: when it is found, nothing is registered again.
    if (user::FindDialogTemplate(MAKEINTRESOURCE(kShortcutDialog)))
        return true;
    AddDialogTemplates();
    return user::LoadResourceScript(kScript);
}

// Can be called before any dialog has been opened, since it makes sure the string table is loaded.
CString LoadShortcutString(unsigned id)
{
    LoadShortcutResources();
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace uikit
