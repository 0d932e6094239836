#include "track/TrackDialogResources.h"

#include "platform/user/Resources.h"

namespace qvx::track {

namespace {

const char kScript[] = R"(320 DIALOG 0, 0, 220, 140
STYLE WS_CHILD | WS_CAPTION
CAPTION "Data"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Start X:", -1, 5, 8, 45, 8
    LTEXT "", 2659, 55, 8, 55, 8
    LTEXT "End X:", -1, 115, 8, 40, 8
    LTEXT "", 2661, 160, 8, 55, 8
    LTEXT "Start Y:", -1, 5, 22, 45, 8
    LTEXT "", 2663, 55, 22, 55, 8
    LTEXT "End Y:", -1, 115, 22, 40, 8
    LTEXT "", 2665, 160, 22, 55, 8
    LTEXT "Start Z:", -1, 5, 36, 45, 8
    LTEXT "", 2667, 55, 36, 55, 8
    LTEXT "End Z:", -1, 115, 36, 40, 8
    LTEXT "", 2669, 160, 36, 55, 8
    LTEXT "Length", -1, 5, 56, 45, 8
    LTEXT "", 2672, 55, 56, 80, 8
    LTEXT "Azimuth", -1, 5, 70, 45, 8
    LTEXT "", 2679, 55, 70, 80, 8
    LTEXT "Grade", -1, 5, 84, 45, 8
    LTEXT "", 2674, 55, 84, 80, 8
END

3176 DIALOG 0, 0, 220, 190
STYLE WS_CHILD | WS_CAPTION
CAPTION "Data"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Center X:", -1, 5, 8, 45, 8
    LTEXT "", 3195, 55, 8, 55, 8
    LTEXT "Center Y:", -1, 115, 8, 40, 8
    LTEXT "", 3196, 160, 8, 55, 8
    LTEXT "Start X:", -1, 5, 22, 45, 8
    LTEXT "", 2659, 55, 22, 55, 8
    LTEXT "End X:", -1, 115, 22, 40, 8
    LTEXT "", 2661, 160, 22, 55, 8
    LTEXT "Start Y:", -1, 5, 36, 45, 8
    LTEXT "", 2663, 55, 36, 55, 8
    LTEXT "End Y:", -1, 115, 36, 40, 8
    LTEXT "", 2665, 160, 36, 55, 8
    LTEXT "Start Z:", -1, 5, 50, 45, 8
    LTEXT "", 2667, 55, 50, 55, 8
    LTEXT "End Z:", -1, 115, 50, 40, 8
    LTEXT "", 2669, 160, 50, 55, 8
    LTEXT "Radius", -1, 5, 68, 45, 8
    LTEXT "", 2676, 55, 68, 80, 8
    LTEXT "Length", -1, 5, 82, 45, 8
    LTEXT "", 2672, 55, 82, 80, 8
    LTEXT "Start azimuth", -1, 5, 96, 45, 8
    LTEXT "", 3199, 55, 96, 80, 8
    LTEXT "End azimuth", -1, 5, 110, 45, 8
    LTEXT "", 3198, 55, 110, 80, 8
    LTEXT "Grade", -1, 5, 124, 45, 8
    LTEXT "", 3200, 55, 124, 80, 8
    LTEXT "Turns", 3245, 5, 142, 45, 8, NOT WS_VISIBLE
    EDITTEXT 3243, 55, 140, 40, 12, ES_AUTOHSCROLL | NOT WS_VISIBLE
    LTEXT "Turns including entry and exit", 3246, 5, 158, 110, 8, NOT WS_VISIBLE
    LTEXT "", 3248, 120, 158, 60, 8, NOT WS_VISIBLE
    LTEXT "Railhead-to-railhead distance", 3250, 5, 172, 110, 8, NOT WS_VISIBLE
    LTEXT "", 3252, 120, 172, 60, 8, NOT WS_VISIBLE
END

288 DIALOG 0, 0, 180, 75
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Z positions for line"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Starting Z position", -1, 5, 10, 80, 8
    EDITTEXT 3208, 90, 8, 80, 12, ES_AUTOHSCROLL
    LTEXT "Ending Z position", -1, 5, 28, 80, 8
    EDITTEXT 3210, 90, 26, 80, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", 1, 35, 52, 50, 14
    PUSHBUTTON "Cancel", 2, 95, 52, 50, 14
END

3184 DIALOG 0, 0, 260, 250
STYLE WS_CHILD | WS_CAPTION
CAPTION "Turnout"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Name", -1, 5, 7, 30, 8
    EDITTEXT 3174, 40, 5, 120, 12, ES_AUTOHSCROLL
    LTEXT "Cost", -1, 170, 7, 25, 8
    EDITTEXT 3222, 200, 5, 55, 12, ES_AUTOHSCROLL
    LTEXT "L Part #", -1, 5, 23, 30, 8
    EDITTEXT 3226, 40, 21, 80, 12, ES_AUTOHSCROLL
    LTEXT "R Part #", 3302, 130, 23, 30, 8
    EDITTEXT 3224, 165, 21, 90, 12, ES_AUTOHSCROLL
    LTEXT "Type", -1, 5, 39, 30, 8
    COMBOBOX 3298, 40, 37, 80, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    PUSHBUTTON "Flex this turnout", 3743, 130, 37, 70, 14
    PUSHBUTTON "Custom...", 3122, 205, 37, 50, 14
    LTEXT "Centerline to routing exit", 3258, 5, 57, 90, 8
    LTEXT "", 3300, 100, 57, 60, 8
    LTEXT "Editing left route", 3247, 170, 57, 85, 8
    LTEXT "Editing right route", 3249, 170, 57, 85, 8
    LTEXT "Frog", 3251, 5, 150, 60, 8
    EDITTEXT 3230, 70, 148, 50, 12, ES_AUTOHSCROLL
    PUSHBUTTON ">", 3242, 125, 148, 15, 12
    PUSHBUTTON "Apply", 3236, 145, 148, 30, 12
    AUTORADIOBUTTON "Angle", 3227, 180, 148, 35, 10, WS_GROUP
    AUTORADIOBUTTON "Frog number", 3228, 215, 148, 45, 10
    LTEXT "Normal length", 3253, 5, 166, 60, 8
    EDITTEXT 3232, 70, 164, 50, 12, ES_AUTOHSCROLL
    LTEXT "Routing length", 3254, 130, 166, 60, 8
    EDITTEXT 3233, 195, 164, 60, 12, ES_AUTOHSCROLL
    LTEXT "Entry to intersection", 3255, 5, 182, 60, 8
    EDITTEXT 3235, 70, 180, 50, 12, ES_AUTOHSCROLL
    LTEXT "Rail Closure Radius", 3256, 130, 182, 60, 8
    EDITTEXT 3234, 195, 180, 60, 12, ES_AUTOHSCROLL
    LTEXT "Radius N", 3240, 5, 198, 60, 8
    EDITTEXT 3238, 70, 196, 50, 12, ES_AUTOHSCROLL
    LTEXT "Radius R", 3241, 130, 198, 60, 8
    EDITTEXT 3237, 195, 196, 60, 12, ES_AUTOHSCROLL
    LTEXT "Switchstand", 3244, 5, 216, 45, 8
    AUTORADIOBUTTON "N", 3415, 55, 214, 20, 10, WS_GROUP
    AUTORADIOBUTTON "R", 3419, 80, 214, 20, 10
    AUTOCHECKBOX "Allow reverse traffic through open side of turnout", 3092, 105, 214, 150, 10
    AUTOCHECKBOX "Frog on outside rail", 3093, 5, 232, 90, 10
    AUTOCHECKBOX "Flexed straight turnout", 3094, 105, 232, 100, 10
END

3365 DIALOG 0, 0, 230, 190
STYLE WS_CHILD | WS_CAPTION
CAPTION "Symbol"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Symbol", -1, 5, 7, 40, 8
    EDITTEXT 2891, 50, 5, 170, 12, ES_AUTOHSCROLL
    LTEXT "Font", -1, 5, 25, 40, 8
    COMBOBOX 3213, 50, 23, 110, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
    PUSHBUTTON "Color", 2903, 170, 23, 50, 14, BS_OWNERDRAW
    LTEXT "Size", -1, 5, 43, 40, 8
    EDITTEXT 3032, 50, 41, 60, 12, ES_AUTOHSCROLL
    AUTOCHECKBOX "Bold", 3214, 120, 43, 35, 10
    AUTOCHECKBOX "Italic", 3215, 160, 43, 35, 10
    AUTOCHECKBOX "Opaque", 3217, 120, 57, 45, 10
    AUTOCHECKBOX "Align to object", 3034, 5, 59, 80, 10
    AUTORADIOBUTTON "Centered over object", 2894, 5, 77, 100, 10, WS_GROUP
    AUTORADIOBUTTON "Above object", 2897, 5, 91, 100, 10
    AUTORADIOBUTTON "Below object", 2900, 5, 105, 100, 10
    LTEXT "Distance from centerline", 3035, 110, 91, 60, 16
    EDITTEXT 3300, 170, 91, 50, 12, ES_AUTOHSCROLL
    AUTOCHECKBOX "Set as favorite", 2700, 5, 125, 100, 10
    GROUPBOX "Document-wide setting", -1, 5, 143, 215, 30
    AUTOCHECKBOX "Enable symbol display for entire document", 3031, 12, 156, 200, 10
END

347 DIALOG 0, 0, 221, 174
STYLE WS_CHILD | WS_CAPTION
CAPTION "Polygon"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Type", -1, 7, 9, 25, 8
    COMBOBOX 3296, 35, 7, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    LTEXT "Vertices", 3312, 145, 9, 70, 8
    CONTROL "List1", 3295, "SysListView32", LVS_REPORT | LVS_ALIGNLEFT | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP, 7, 24, 207, 125
    AUTOCHECKBOX "Enable &color blending", 2810, 7, 156, 120, 10
END
)";

} // namespace

void LoadTrackDialogResources()
{
    static const bool loaded = user::LoadResourceScript(kScript);
    (void)loaded;
}

} // namespace qvx::track
