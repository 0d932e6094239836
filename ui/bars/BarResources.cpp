/*
 * Keeps the sectional builder's dialog template and a table of texts as one resource script and
 * hands it to the window system's script loader. LoadBarResources is the way in and does the
 * loading once per process.
 */
#include "ui/bars/BarResources.h"

#include "platform/user/Resources.h"

#include <mutex>

namespace qvx::bars {

namespace {

// A raw string, so \n reaches the loader as a backslash and an n. A doubled quote inside a text is
// the script's way of writing one quote.
const char kBarScript[] = R"script(
409 DIALOG 0, 0, 190, 150
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
CAPTION "Sectional builder"
FONT 8, "MS Sans Serif"
BEGIN
    DEFPUSHBUTTON "Done", IDOK, 3, 4, 30, 13
    PUSHBUTTON "Undo", 2795, 36, 4, 30, 13
    PUSHBUTTON "Library", 2792, 69, 4, 34, 13
    AUTORADIOBUTTON "Right", 3019, 108, 6, 34, 10, WS_GROUP
    AUTORADIOBUTTON "Left", 3021, 146, 6, 34, 10
END

STRINGTABLE
BEGIN
    5178 "This object may not be available in the current scale.\nDo you wish to resize it?"
    3465 "You can press the ""N"" key after placing a turnout\nor curve to rotate it to the Next Endpoint. Press ""M"" to move a turnout's routing lead to the other side."
    3466 "The ""N"" key changes direction of this curve.\n\nYou may use the Left and Right Arrows\nto control the direction of the next curve."
    5289 "Adding this piece would create an S-curve,\nwhich could cause derailments.\nA section of straight track should be added first.\n\nDo you want to add the curve anyhow?"
    5240 "Rename"
    5290 "Select a Track Library for the Sectional Builder"
    3618 "Ready"
    3619 "How many copies of this object are to be added?"
    5314 "Take a snapshot"
    5396 "straight"
END
)script";

} // namespace

void LoadBarResources()
{
    // With call_once, a second thread that arrives during the load waits until it has finished. If
    // the load throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] { user::LoadResourceScript(kBarScript); });
}

} // namespace qvx::bars
