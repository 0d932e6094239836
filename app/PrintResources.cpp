/*
 * Supplies the page setup dialog, the map window and their texts. The dialogs are built in code
 * and registered under their template numbers, while the texts come from a small resource script;
 * LoadPrintResources does both, and has to run before either dialog is opened.
 */
#include "app/PrintResources.h"

#include "platform/user/Resources.h"
#include "platform/user/ScrollBar.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace {

const char kPrintScript[] = R"script(STRINGTABLE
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

// The page setup dialog and the print map's frame.
void AddPrintDialogTemplates()
{
    // Rectangles are x, y, width and height in dialog units: OK starts at 302 and is 50 wide, so
    // it ends at 352, before Cancel at 358. The area inside the two scroll bars is left without
    // controls. WS_GROUP on the first radio button opens the group that the second joins, which
    // makes them exclude each other. Fields with ES_NUMBER take digits only; the scale, position
    // and line width fields accept a decimal point too.
    uikit::DialogTemplateBuilder(460, "Page setup", 420, 256)
        .ScrollBar(2571, {4, 236, 228, 8})
        .ScrollBar(2574, {234, 4, 8, 230}, SBS_VERT)
        .LText("Printer:", -1, {248, 6, 30, 8})
        .LText("", 3104, {280, 6, 134, 8})
        .PushButton("P&rinter...", 199, {248, 18, 60, 14})
        .LText("Page size:", -1, {248, 36, 40, 8})
        .LText("", 2577, {292, 36, 122, 8})
        .LText("Printable area:", -1, {248, 46, 50, 8})
        .LText("", 2575, {300, 46, 114, 8})
        .LText("Scale 1 :", -1, {248, 60, 30, 8})
        .EditText(2585, {280, 58, 50, 12}, ES_AUTOHSCROLL)
        .PushButton("&Set", 2586, {334, 58, 24, 12})
        .PushButton("&Common...", 2587, {362, 58, 50, 12})
        .LText("Rows:", -1, {248, 76, 30, 8})
        .EditText(2581, {280, 74, 30, 12}, ES_NUMBER)
        .LText("Columns:", -1, {326, 76, 32, 8})
        .EditText(2583, {360, 74, 30, 12}, ES_NUMBER)
        .LText("Position X:", -1, {248, 92, 36, 8})
        .EditText(2588, {288, 90, 70, 12}, ES_AUTOHSCROLL)
        .PushButton("Set", 2589, {362, 90, 24, 12})
        .LText("Position Y:", -1, {248, 106, 36, 8})
        .EditText(2590, {288, 104, 70, 12}, ES_AUTOHSCROLL)
        .PushButton("Set", 2591, {362, 104, 24, 12})
        .AutoRadioButton("Print by &rows", 2594, {248, 122, 70, 10}, WS_GROUP)
        .AutoRadioButton("Print by &columns", 2593, {322, 122, 80, 10})
        .LText("Minimum line width (points):", -1, {248, 138, 96, 8})
        .EditText(2595, {346, 136, 40, 12}, ES_AUTOHSCROLL)
        .AutoCheckBox("Rotate text in opposite direction", 3044, {248, 152, 166, 10})
        .AutoCheckBox("Roadbed outline only", 3047, {248, 164, 166, 10})
        .AutoCheckBox("Show page numbers (row, column)", 3052, {248, 176, 166, 10})
        .AutoCheckBox("Show Registration Marks", 3050, {248, 188, 166, 10})
        .PushButton("Zoom &in", 201, {248, 202, 50, 14})
        .PushButton("Zoom &out", 203, {302, 202, 50, 14})
        .LText("", 3785, {248, 220, 166, 8})
        .LText("Hold the Shift Key and click a page to disable or enable it", 3084, {4, 244, 240, 8})
        .DefPushButton("OK", 1, {302, 232, 50, 14})
        .PushButton("Cancel", 2, {358, 232, 50, 14})
        .Register();

    // Has no controls; WS_THICKFRAME lets the user resize the window.
    uikit::DialogTemplateBuilder(180, "Map", 160, 120)
        .Style(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
        .Register();
}

} // namespace

// The result tells whether the texts were loaded; it says nothing about the templates. Nothing is
// remembered between calls, so each call registers the templates again.
bool LoadPrintResources()
{
    AddPrintDialogTemplates();
    return user::LoadResourceScript(kPrintScript);
}
