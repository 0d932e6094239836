#include "ui/dialogs/ValueDialogResources.h"

#include "platform/user/Resources.h"

namespace qvx::ui {

namespace {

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

void LoadValueDialogResources()
{
    [[maybe_unused]] static const bool loaded = user::LoadResourceScript(kScript);
}

} // namespace qvx::ui
