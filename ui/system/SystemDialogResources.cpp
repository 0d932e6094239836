/*
 * Holds dialog templates and a string as resource-script text and registers them with the window
 * system. CWaitDialog and CSystemInformationDlg call the loader in their constructors, ahead of
 * creating a window by template number. The control numbers in the text are repeated as constants
 * in the dialog sources, so the two must change together.
 */
#include "ui/system/SystemDialogResources.h"

#include "platform/user/Resources.h"

namespace qvx::ui {

namespace {

// The raw string keeps quotes and line breaks as written. Label 15016 starts hidden and is made
// visible by CWaitDialog with its first estimate.
const char kScript[] = R"script(
15002 DIALOG 0, 0, 240, 96
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_CENTER
CAPTION "Just a moment, please..."
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "", 15010, 8, 8, 224, 10
    LTEXT "", 15015, 8, 20, 224, 10
    CONTROL "", 15011, "msctls_progress32", WS_BORDER, 8, 34, 224, 14
    LTEXT "Time remaining:", 15016, 8, 56, 60, 8, NOT WS_VISIBLE
    LTEXT "", 15017, 70, 56, 100, 8
    PUSHBUTTON "Cancel", IDCANCEL, 95, 74, 50, 14
END

3377 DIALOG 0, 0, 200, 40
STYLE WS_POPUP | WS_BORDER | DS_CENTER
FONT 8, "MS Sans Serif"
BEGIN
    GROUPBOX "", 2660, 4, 2, 192, 34
    CTEXT "", 3204, 10, 16, 180, 10
END

437 DIALOG 0, 0, 400, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "System information"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Quorvantis version", -1, 8, 8, 100, 8
    LTEXT "QVX", 3156, 112, 8, 280, 8
    LTEXT "Operation System", -1, 8, 20, 100, 8
    LTEXT "OS", 3153, 112, 20, 280, 8
    LTEXT "Processor Architecture", -1, 8, 32, 100, 8
    LTEXT "CPU", 3154, 112, 32, 280, 8
    LTEXT "Video display adapter", -1, 8, 44, 100, 8
    LTEXT "Video", 3155, 112, 44, 280, 8
    LTEXT "Mullti-media timer resolution", -1, 8, 56, 100, 8
    LTEXT "Measuring", 3152, 112, 56, 280, 8
    LTEXT "System timer resolution", -1, 8, 68, 100, 8
    LTEXT "Measuring", 3158, 112, 68, 280, 8
    LTEXT "Verified against tick count", -1, 8, 80, 100, 8
    LTEXT "Measuring", 3159, 112, 80, 280, 8
    LTEXT "Measured CPU speed", -1, 8, 92, 100, 8
    LTEXT "", 3157, 112, 92, 280, 8
    PUSHBUTTON "&Copy to Clipboard", 216, 8, 128, 80, 14
    DEFPUSHBUTTON "&OK", IDOK, 342, 128, 50, 14
END

STRINGTABLE
BEGIN
    5486 "No sys timer"
END
)script";

} // namespace

void LoadSystemDialogResources()
{
    // A function-local static is initialised on the first call alone, even with several threads,
    // so the script is loaded once; the result is not looked at.
    [[maybe_unused]] static const bool loaded = user::LoadResourceScript(kScript);
}

} // namespace qvx::ui
