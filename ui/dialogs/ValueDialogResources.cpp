/*
 * Keeps the templates of many small entry dialogs, and a few strings, as one resource script in
 * text form, and hands it to the platform's resource loader on demand. Dialog classes call
 * LoadValueDialogResources in their constructors, so the script has been handed over before
 * DoModal needs a template. From then on the numbers are the only link: a dialog is found by its
 * template number, and its code reaches the controls by theirs.
 */
#include "ui/dialogs/ValueDialogResources.h"

#include "platform/user/Resources.h"

namespace qvx::ui {

namespace {

// Control numbers must match the constants in the dialog code: 2529 is the rotate dialog's edit,
// 2780 to 2782 and 2700 belong to the snap dialog, and 2672, 3045, 3047, 3707 and 3708 to the
// slice dialog. A number need only be unique within its dialog, so 3045 can also appear in 3405.
// Tab order follows the order of the statements. In 7140, WS_GROUP on 3707 and again on 3045
// bounds the radio pair. In 435 "No" is IDCANCEL, so it answers like Escape. Being a raw string,
// the text passes "\n" on as a backslash and an n.
const char kScript[] = R"script(
463 DIALOG 0, 0, 200, 62
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Numeric entry"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "", 2658, 8, 8, 184, 18
    EDITTEXT 2660, 8, 26, 184, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 86, 44, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 142, 44, 50, 14
END

464 DIALOG 0, 0, 200, 62
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Please enter a string"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "", 2658, 8, 8, 184, 18
    EDITTEXT 2660, 8, 26, 184, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 86, 44, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 142, 44, 50, 14
END

470 DIALOG 0, 0, 200, 62
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Numeric entry"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "", 2658, 8, 8, 184, 18
    EDITTEXT 2660, 8, 26, 184, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 86, 44, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 142, 44, 50, 14
END

286 DIALOG 0, 0, 240, 62
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Title"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "", 2658, 8, 8, 224, 18
    EDITTEXT 3204, 8, 26, 224, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 126, 44, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 182, 44, 50, 14
END

3405 DIALOG 0, 0, 200, 70
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Enter a value"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Distance between points", -1, 8, 10, 90, 8
    EDITTEXT 3045, 100, 8, 92, 12, ES_AUTOHSCROLL
    AUTOCHECKBOX "Tilt cross-section to horizontal", 3043, 8, 28, 184, 10
    DEFPUSHBUTTON "OK", IDOK, 86, 50, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 142, 50, 50, 14
END

7272 DIALOG 0, 0, 200, 96
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Grid origin"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Enter the location for the origin of the grid", -1, 8, 6, 184, 8
    LTEXT "X", -1, 8, 22, 20, 8
    EDITTEXT 3754, 30, 20, 100, 12, ES_AUTOHSCROLL
    LTEXT "Y", -1, 8, 38, 20, 8
    EDITTEXT 3753, 30, 36, 100, 12, ES_AUTOHSCROLL
    LTEXT "Z", -1, 8, 54, 20, 8
    EDITTEXT 3752, 30, 52, 100, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 86, 76, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 142, 76, 50, 14
END

7323 DIALOG 0, 0, 240, 104
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Connect tool settings"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Fixed radius for track connections", -1, 8, 10, 130, 8
    EDITTEXT 3758, 140, 8, 92, 12, ES_AUTOHSCROLL
    LTEXT "Fixed radius for vertical easements", -1, 8, 26, 130, 8
    EDITTEXT 3759, 140, 24, 92, 12, ES_AUTOHSCROLL
    LTEXT "Maximum radius for Vindral connections", -1, 8, 42, 130, 8
    EDITTEXT 3760, 140, 40, 92, 12, ES_AUTOHSCROLL
    AUTOCHECKBOX "Extend Vindral when connecting", 3784, 8, 58, 224, 10
    DEFPUSHBUTTON "OK", IDOK, 126, 84, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 182, 84, 50, 14
END

186 DIALOG 0, 0, 160, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Select a Common Scale"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "", 2606, "SysListView32", LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 8, 8, 144, 112
    DEFPUSHBUTTON "OK", IDOK, 46, 128, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 102, 128, 50, 14
END

435 DIALOG 0, 0, 240, 86
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Multi-Layer Group"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "The Group being pasted came from more than one layer. Do you want to save the Group in its original layers, creating new layers if necessary?", -1, 8, 8, 224, 34
    AUTOCHECKBOX "&Always allow Multi-Layer Groups", 3138, 8, 46, 224, 10
    DEFPUSHBUTTON "&Yes", IDOK, 126, 66, 50, 14
    PUSHBUTTON "&No", IDCANCEL, 182, 66, 50, 14
END

7322 DIALOG 0, 0, 200, 56
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Target Group Statistics"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Distance to target", -1, 8, 10, 80, 8
    EDITTEXT 3758, 90, 8, 102, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 86, 36, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 142, 36, 50, 14
END

7271 DIALOG 0, 0, 220, 130
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Choose paired turnout"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Select a right/left pair for this turnout:", -1, 8, 6, 204, 8
    LTEXT "", 3741, 8, 18, 204, 8
    LISTBOX 3740, 8, 30, 204, 74, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    DEFPUSHBUTTON "OK", IDOK, 106, 110, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 162, 110, 50, 14
END

457 DIALOG 0, 0, 180, 56
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Rotate Object"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Angle", -1, 8, 10, 30, 8
    EDITTEXT 2529, 40, 8, 80, 12, ES_AUTOHSCROLL
    LTEXT "degrees", -1, 124, 10, 48, 8
    DEFPUSHBUTTON "OK", IDOK, 66, 36, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 122, 36, 50, 14
END

455 DIALOG 0, 0, 200, 104
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Snap Settings"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Enter the distance between points in the snap grid.", -1, 8, 6, 184, 8
    LTEXT "Along X Axis", -1, 8, 22, 60, 8
    EDITTEXT 2780, 70, 20, 100, 12, ES_AUTOHSCROLL
    LTEXT "Along Y Axis", -1, 8, 38, 60, 8
    EDITTEXT 2781, 70, 36, 100, 12, ES_AUTOHSCROLL
    LTEXT "Along Z Axis", -1, 8, 54, 60, 8
    EDITTEXT 2782, 70, 52, 100, 12, ES_AUTOHSCROLL
    AUTOCHECKBOX "Set as favorite", 2700, 8, 68, 100, 10
    DEFPUSHBUTTON "OK", IDOK, 86, 84, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 142, 84, 50, 14
END

7140 DIALOG 0, 0, 210, 110
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Slice/Station at Distance"
FONT 8, "MS Sans Serif"
BEGIN
    AUTORADIOBUTTON "&Slice objects", 3707, 8, 6, 90, 10, WS_GROUP
    AUTORADIOBUTTON "&Add Station marks", 3708, 104, 6, 98, 10
    LTEXT "Length of Path", -1, 8, 24, 90, 8
    EDITTEXT 2672, 100, 22, 100, 12, ES_AUTOHSCROLL | ES_READONLY
    LTEXT "Distance between points", -1, 8, 40, 90, 8
    EDITTEXT 3045, 100, 38, 100, 12, ES_AUTOHSCROLL | WS_GROUP
    LTEXT "Number of points", -1, 8, 56, 90, 8
    EDITTEXT 3047, 100, 54, 100, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 96, 88, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 152, 88, 50, 14
END

7074 DIALOG 0, 0, 220, 130
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Custom Window Sizes"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Window sizes", -1, 8, 6, 100, 8
    LISTBOX 3678, 8, 16, 100, 106, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    LTEXT "Width", -1, 116, 18, 30, 8
    EDITTEXT 3681, 150, 16, 60, 12, ES_AUTOHSCROLL
    LTEXT "Height", -1, 116, 34, 30, 8
    EDITTEXT 3682, 150, 32, 60, 12, ES_AUTOHSCROLL
    PUSHBUTTON "&Add", 3679, 116, 52, 45, 14
    PUSHBUTTON "&Remove", 3680, 165, 52, 45, 14
    PUSHBUTTON "R&eset", 225, 116, 70, 45, 14
    PUSHBUTTON "&Select", IDOK, 116, 108, 45, 14
    DEFPUSHBUTTON "&Done", IDCANCEL, 165, 108, 45, 14
END

STRINGTABLE
BEGIN
    5102 "Parallel offset"
    5103 "Enter the distance between parallel objects"
    5148 "Number of sides in N-sided polygons"
    5170 "Distance to move using\nCtrl + Arrow key"
    5171 "Distance to move objects"
    5172 "Move distance"
END
)script";

} // namespace

// Cheap to call repeatedly: the first call hands over the whole script, for all its dialogs at
// once, and later calls do nothing. A new dialog class whose template is added to the script needs
// the same call before it is created, as in the constructors of CRotateObjectDlg, CSnapSettingsDlg
// and CSliceAtDistanceDlg; otherwise it would work only if another dialog had happened to load the
// script earlier.
void LoadValueDialogResources()
{
    // A static local is initialised the first time control reaches it, and only once even when
    // threads arrive together. Loading therefore waits for the first dialog and does not run
    // during program start, where the order of initialisation across source files is not fixed.
    // The variable exists just to trigger the call, hence maybe_unused. A false result still
    // counts as initialised, so later calls do not try again; only an exception would leave the
    // load to be repeated.
    [[maybe_unused]] static const bool loaded = user::LoadResourceScript(kScript);
}

} // namespace qvx::ui
