#include "app/PrintResources.h"

#include "platform/user/Resources.h"

namespace {

const char kScript[] = R"script(460 DIALOG 0, 0, 420, 250
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Page setup"
FONT 8, "MS Sans Serif"
BEGIN
    SCROLLBAR 2571, 4, 236, 228, 8
    SCROLLBAR 2574, 234, 4, 8, 230, SBS_VERT
    LTEXT "Printer:", -1, 248, 6, 30, 8
    LTEXT "", 3104, 280, 6, 134, 8
    PUSHBUTTON "P&rinter...", 199, 248, 18, 60, 14
    LTEXT "Page size:", -1, 248, 36, 40, 8
    LTEXT "", 2577, 292, 36, 122, 8
    LTEXT "Printable area:", -1, 248, 46, 50, 8
    LTEXT "", 2575, 300, 46, 114, 8
    LTEXT "Scale 1 :", -1, 248, 60, 30, 8
    EDITTEXT 2585, 280, 58, 50, 12, ES_AUTOHSCROLL
    PUSHBUTTON "&Set", 2586, 334, 58, 24, 12
    PUSHBUTTON "&Common...", 2587, 362, 58, 50, 12
    LTEXT "Rows:", -1, 248, 76, 30, 8
    EDITTEXT 2581, 280, 74, 30, 12, ES_NUMBER
    LTEXT "Columns:", -1, 326, 76, 32, 8
    EDITTEXT 2583, 360, 74, 30, 12, ES_NUMBER
    LTEXT "Position X:", -1, 248, 92, 36, 8
    EDITTEXT 2588, 288, 90, 70, 12, ES_AUTOHSCROLL
    PUSHBUTTON "Set", 2589, 362, 90, 24, 12
    LTEXT "Position Y:", -1, 248, 106, 36, 8
    EDITTEXT 2590, 288, 104, 70, 12, ES_AUTOHSCROLL
    PUSHBUTTON "Set", 2591, 362, 104, 24, 12
    AUTORADIOBUTTON "Print by &rows", 2594, 248, 122, 70, 10, WS_GROUP
    AUTORADIOBUTTON "Print by &columns", 2593, 322, 122, 80, 10
    LTEXT "Minimum line width (points):", -1, 248, 138, 96, 8
    EDITTEXT 2595, 346, 136, 40, 12, ES_AUTOHSCROLL
    AUTOCHECKBOX "Rotate text in opposite direction", 3044, 248, 152, 166, 10
    AUTOCHECKBOX "Roadbed outline only", 3047, 248, 164, 166, 10
    AUTOCHECKBOX "Show page numbers (row, column)", 3052, 248, 176, 166, 10
    AUTOCHECKBOX "Show Registration Marks", 3050, 248, 188, 166, 10
    PUSHBUTTON "Zoom &in", 201, 248, 202, 50, 14
    PUSHBUTTON "Zoom &out", 203, 302, 202, 50, 14
    LTEXT "", 3785, 248, 220, 166, 8
    LTEXT "Hold the Shift Key and click a page to disable or enable it", 3084, 4, 244, 240, 8
    DEFPUSHBUTTON "OK", 1, 302, 232, 50, 14
    PUSHBUTTON "Cancel", 2, 358, 232, 50, 14
END

180 DIALOG 0, 0, 160, 120
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
CAPTION "Map"
FONT 8, "MS Sans Serif"
BEGIN
END

STRINGTABLE
BEGIN
    5069 "Print"
    5173 "Map of "
    5322 "Hold the Shift Key and click a page to disable or enable it"
    5323 "Hold the Shift Key when clicking to zoom twice as much"
    5687 "%s pages enabled%s"
    5688 "No"
    5689 "1 page enabled"
END
)script";

} // namespace

bool LoadPrintResources()
{
    return user::LoadResourceScript(kScript);
}
