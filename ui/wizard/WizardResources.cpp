/*
 * Supplies the wizard's dialog pages and message strings as resource script text held in the
 * program itself. One constant contains the whole script, and a single function passes it to the
 * user layer's resource loader the first time it is called. The text and the page code meet only
 * through numbers: dialogs, controls and strings are found by their ids, so a number changed here
 * must change wherever it is used. Loading has to come before a page or string is looked up.
 */
#include "ui/wizard/LayoutWizard.h"

#include "platform/user/Resources.h"

namespace qvx::wizard {

namespace {

// A raw string, so quotes and ampersands need no escaping, but a note written inside would become
// part of the script. All seven pages share one size and font, so they fit the same frame. Labels
// with -1 are fixed text; 3438 has its own id so that code can replace its text. In dialog 391,
// WS_GROUP on 2532 and again on 2543 makes the ten unit buttons one exclusive set. The two hidden
// ones keep the ids unbroken from 2532 to 2541, with the six imperial choices ahead of the four
// metric ones.
const char kScript[] = R"script(
383 DIALOG 0, 0, 320, 190
STYLE WS_CHILD | WS_CAPTION
CAPTION "Layout Design Wizard"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "The Layout Wizard prepares a basic plan: the outline of a model-railway room, or one N-Trak module with its standard tracks. Choose what to outline:", -1, 8, 8, 300, 26
    CONTROL "", 3422, "SysListView32", LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 8, 40, 300, 60
END

391 DIALOG 0, 0, 320, 190
STYLE WS_CHILD | WS_CAPTION
CAPTION "Select Dimension Preferences"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Choose how Quorvantis shows lengths in this drawing.", -1, 8, 8, 300, 10
    AUTORADIOBUTTON "Decimal feet", 2532, 16, 24, 140, 10, WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "Feet, decimal inches", 2533, 16, 36, 140, 10
    AUTORADIOBUTTON "Decimal inches", 2534, 16, 48, 140, 10
    AUTORADIOBUTTON "Feet, fractional inches", 2535, 16, 60, 140, 10
    AUTORADIOBUTTON "Fractional inches", 2536, 16, 72, 140, 10
    AUTORADIOBUTTON "Miles", 2537, 16, 84, 140, 10, NOT WS_VISIBLE
    AUTORADIOBUTTON "Decimal meters", 2538, 168, 24, 140, 10
    AUTORADIOBUTTON "Decimal millimeters", 2539, 168, 36, 140, 10
    AUTORADIOBUTTON "Meters, millimeters", 2540, 168, 48, 140, 10
    AUTORADIOBUTTON "Kilometers", 2541, 168, 60, 140, 10, NOT WS_VISIBLE
    LTEXT "Fractions of an inch: 1 /", -1, 16, 104, 90, 10
    EDITTEXT 2543, 108, 102, 30, 12, ES_AUTOHSCROLL | WS_GROUP
    LTEXT "per inch", -1, 142, 104, 60, 10
END

387 DIALOG 0, 0, 320, 190
STYLE WS_CHILD | WS_CAPTION
CAPTION "Room Layout Wizard"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Choose the shape of the room. On the next page you can give each wall its length.", -1, 8, 8, 300, 18
    AUTORADIOBUTTON "&Square", 3424, 16, 32, 100, 10, WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "&Rectangle", 3428, 16, 46, 100, 10
    AUTORADIOBUTTON "&L-Shaped", 3431, 16, 60, 100, 10
    AUTORADIOBUTTON "&Alcove", 3434, 16, 74, 100, 10
END

389 DIALOG 0, 0, 320, 190
STYLE WS_CHILD | WS_CAPTION
CAPTION "Room Layout Wizard"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Click a wall, type its length and press the button.", -1, 176, 8, 136, 26
    EDITTEXT 3426, 176, 40, 96, 12, ES_AUTOHSCROLL | WS_TABSTOP
    PUSHBUTTON "Set", 3433, 276, 39, 36, 14, WS_DISABLED | WS_TABSTOP
END

385 DIALOG 0, 0, 320, 190
STYLE WS_CHILD | WS_CAPTION
CAPTION "N-Trak Module Layout Wizard"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Select the tracks that you want your N-Trak module to support. The Layout Wizard will create tracks running from one side of the module to the other. You may edit these lines using Quorvantis to create your custom-designed N-Trak module.", -1, 8, 6, 304, 34
    LTEXT "Type of N-Trak module", -1, 8, 46, 90, 10
    COMBOBOX 3459, 100, 44, 70, 60, CBS_DROPDOWNLIST | WS_TABSTOP
    LTEXT "Length of the N-Trak module, in feet", -1, 8, 62, 120, 10
    COMBOBOX 3436, 130, 60, 40, 80, CBS_DROPDOWNLIST | WS_TABSTOP
    AUTOCHECKBOX "Main line 1", 3437, 8, 82, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "Main line 2", 3439, 8, 94, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "Branch line 1", 3441, 8, 106, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "Branch line 2", 3443, 8, 118, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "Mountain line", 3445, 108, 82, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "Setup track", 3447, 108, 94, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "Extra track", 3458, 108, 106, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "Nn3 front", 3449, 108, 118, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "Nn3 middle", 3451, 208, 82, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "Nn3 rear", 3453, 208, 94, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "NCat front", 3455, 208, 106, 90, 10, WS_TABSTOP
    AUTOCHECKBOX "NCat rear", 3457, 208, 118, 90, 10, WS_TABSTOP
END

393 DIALOG 0, 0, 320, 190
STYLE WS_CHILD | WS_CAPTION
CAPTION "Create selected layers in the drawing"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Select the layers you would like added to your drawing. Track layers automatically draw rail and ties when zoomed in to high magnification.", -1, 8, 6, 304, 20
    GROUPBOX "Track layers", -1, 8, 30, 140, 70
    AUTOCHECKBOX "Main track layer", 3430, 16, 42, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Track in tunnels", 3432, 16, 56, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Staging track", 3435, 16, 70, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Lower level", 3440, 16, 84, 120, 10, WS_TABSTOP
    GROUPBOX "Other layers", -1, 156, 30, 156, 112
    AUTOCHECKBOX "Room or Module", 3442, 164, 42, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Benchwork", 3444, 164, 54, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Topography", 3446, 164, 66, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Landscape", 3448, 164, 78, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Backdrop", 3450, 164, 90, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Edge of benchwork", 3452, 164, 102, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Buildings", 3454, 164, 114, 120, 10, WS_TABSTOP
    AUTOCHECKBOX "Electrical", 3456, 164, 126, 120, 10, WS_TABSTOP
END

384 DIALOG 0, 0, 320, 190
STYLE WS_CHILD | WS_CAPTION
CAPTION "Confirm settings to create layout"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Ready to Create New Layout", 3438, 8, 8, 304, 170
END

STRINGTABLE
BEGIN
    5155 "Layout Wizard"
    5096 "Please select an item."
    5097 "Please enter a valid length"
END
)script";

} // namespace

// The static local is initialised on the first call only, so this can be called before each use
// and the script is still loaded once. C++ also makes that initialisation run once when several
// threads arrive together, and an exception from the loader would leave it undone, so the next
// call would try again. The variable exists just to trigger the load, hence maybe_unused; the
// loader's result is not handed to the caller.
void LoadWizardResources() { [[maybe_unused]] static const bool loaded = user::LoadResourceScript(kScript); }

} // namespace qvx::wizard
