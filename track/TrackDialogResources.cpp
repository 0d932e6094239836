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
)";

} // namespace

void LoadTrackDialogResources()
{
    static const bool loaded = user::LoadResourceScript(kScript);
    (void)loaded;
}

} // namespace qvx::track
