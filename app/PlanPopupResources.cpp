/*
 * Keeps the plan view's context menus and a few texts as one resource script and hands it to the
 * resource loader. The script is ordinary text to the compiler, so a slip in it shows only when it
 * is loaded at run time. The number after an item's text is the command the item sends, and it has
 * to match the number its handler uses. What follows \t in a label is display text: changing it
 * there does not change the key that runs the command. The raw string passes \t on as two
 * characters, for the loader to interpret.
 */
#include "app/AppResources.h"

#include "platform/user/Resources.h"

namespace {

// The plan view's context menus: 7060 is the ruler corner's; 7062 holds one popup per place the
// program shows one, by position (those whose commands come later hold a separator); 211 is the
// vertex menu of an edited polygon, track or spline.
const char* const kPlanPopupScript = R"rc(
7060 MENU
BEGIN
    POPUP "Ruler popup"
    BEGIN
        MENUITEM "&Hide Rulers", 35270
        MENUITEM "Enter &Grid Origin", 35268
    END
END

7062 MENU
BEGIN
    POPUP "View popup"
    BEGIN
        MENUITEM "Show &Tool Kit here", 34228
        MENUITEM "Center view on &selection\tF12", 34245
        MENUITEM "&Move 3D Origin to center of selection\tAlt+C", 34237
        MENUITEM "Move 3D origin h&ere", 34238
        MENUITEM SEPARATOR
        MENUITEM "Sectional &Builder...\tCtrl+Alt+B", 34521
        MENUITEM "Layout &Wizard...\tCtrl+Alt+W", 34254
        MENUITEM SEPARATOR
        MENUITEM "R&ulers", 35267
    END
    POPUP "Object popup"
    BEGIN
        MENUITEM "&Properties...\tCtrl+DblClick", 32792
        MENUITEM SEPARATOR
        MENUITEM "&Group\tF9", 32790
        MENUITEM "&Ungroup\tShift+F9", 32791
        MENUITEM "&Modify selected group colors...\tAlt+Shift+Enter", 34544
        MENUITEM "&Tesselate (reduce polygons to triangles)", 34722
        MENUITEM "Sort up current view a&xis\tS", 34502
        MENUITEM "Convert Wood Lines to &Groups", 34403
        MENUITEM SEPARATOR
        MENUITEM "Slice &here\tAlt+F5", 34206
        MENUITEM "Slice at &intersection...\tF5", 34207
        MENUITEM "Slice at &end...\tShift+F5", 34208
        MENUITEM "Slice into &segments...\tCtrl+F5", 34209
        MENUITEM "Slice at nearest &vertex\tCtrl+Shift+F5", 34515
        MENUITEM "Slice at &distance...", 35191
        MENUITEM SEPARATOR
        MENUITEM "&Open polygon", 34513
        MENUITEM "&Close polygon", 34514
        MENUITEM "Smooth polygon cubic", 35278
        MENUITEM "Change to polygon", 35281
        MENUITEM "Make &3D solid  (Extrude)\tAlt+3", 34376
        MENUITEM "&Change to Mesh\tCtrl+Shift+M", 34517
        MENUITEM "Flip &top/bottom\tF11", 34213
        MENUITEM "Move routing side", 35221
        MENUITEM "Route closed", 35257
        MENUITEM "T&ilt around selected line\tCtrl+T", 34246
        MENUITEM "Tilt &up\tCtrl+U", 34247
        MENUITEM "Tilt &down\tCtrl+I", 34359
        MENUITEM SEPARATOR
        MENUITEM "Set &Elevation and Grade...\tCtrl+E", 34218
        MENUITEM "P&rofile...\tShift+F8", 34203
        MENUITEM "Change Path to Contour Line", 34275
        MENUITEM "Create Polygon from Path", 34482
        MENUITEM "Path to route", 35256
        MENUITEM "Create Ballast Contours from Path", 34277
        MENUITEM "Left Ballast Contour", 34278
        MENUITEM "Right Ballast Contour", 34279
        MENUITEM SEPARATOR
        MENUITEM "Uncouple rolling stoc&k\tShift+U", 34398
        MENUITEM "Select as Moving Ob&ject\tShift+M", 34387
        MENUITEM "Regenerate p&lants (beta)\tJ", 34481
        MENUITEM SEPARATOR
        MENUITEM "Mesh &Editor\tDouble-click edge", 34534
        MENUITEM "&Create Contour Line surrounding Mesh\tCtrl+Shift+C", 34512
        MENUITEM "Conform Mesh to Ob&jects\tCtrl+Shift+J", 34516
        MENUITEM "Con&form Mesh to Contours\tCtrl+Shift+F", 34522
        MENUITEM "Conform to Contours &and Objects\tCtrl+Shift+A", 34523
        MENUITEM "Conform Mesh to Topograph&y Group\tCtrl+Shift+Y", 34559
        MENUITEM "Align &Plants to Mesh or Terrain\tCtrl+Shift+P", 34528
        MENUITEM "Remove Tunnels from Mes&h\tCtrl+Shift+H", 34532
        MENUITEM "Revert to &Original mesh\tCtrl+Shift+O", 34519
        MENUITEM "&Save as Original mesh", 34520
        MENUITEM "Create Elevatio&n Contours for Mesh\tCtrl+Shift+K", 34561
        MENUITEM "S&mooth Mesh\tCtrl+Shift+N", 34742
        MENUITEM "Cut Mesh &below Tunnel Opening\tCtrl+Shift+B", 34531
        MENUITEM "Repair Mesh &under Tunnel Opening\tCtrl+Shift+U", 34533
    END
    POPUP "Object"
    BEGIN
        MENUITEM SEPARATOR
    END
    POPUP "ID def 1"
    BEGIN
        MENUITEM SEPARATOR
    END
    POPUP "Spares"
    BEGIN
        MENUITEM SEPARATOR
    END
    POPUP "Layer"
    BEGIN
        MENUITEM SEPARATOR
    END
    POPUP "Delete"
    BEGIN
        MENUITEM "&Delete Color Marker", 34510
    END
    POPUP "Add"
    BEGIN
        MENUITEM "&Add Color Marker", 34511
    END
    POPUP "Object List"
    BEGIN
        MENUITEM "&Change cost...", 34578
    END
    POPUP "Group Editor"
    BEGIN
        MENUITEM "Change front s&urface\tAlt+Shift+C", 34280
    END
    POPUP "Mesh Editor"
    BEGIN
        MENUITEM "Conform Mesh to &Objects", 34746
        MENUITEM "Conform Mesh to &Contours", 34747
        MENUITEM "Conform to Contours &and Objects", 34748
        MENUITEM SEPARATOR
        MENUITEM "&Smooth Mesh", 34744
    END
END

211 MENU
BEGIN
    POPUP "Polygon Edit Popup"
    BEGIN
        MENUITEM "&Add vertex", 34446
        MENUITEM "&Delete vertex", 35288
        MENUITEM "Insert &portal notch", 34276
    END
END

STRINGTABLE
BEGIN
    5162 "Flip entry/exit\tF11"
    5171 "Distance to move objects"
    5172 "Move distance"
    5290 "Select a Track Library for the Sectional Builder"
    5427 "Make a selection"
END
)rc";

} // namespace

// Makes the menus and texts available to later lookups by number. The popups of menu 7062 are
// found by position, counted from 0: "View popup" is 0, "Object popup" 1, "Delete" 6, "Add" 7 and
// "Mesh Editor" 10. A new popup therefore belongs at the end, and one that holds just a separator
// has to stay where it is. Removing "Spares", at 4, would turn "Delete" into 5 and each later
// place would show its neighbour's menu.
bool LoadPlanPopupResources()
{
    // The static is initialised on the first call, so the script is parsed once however often this
    // is called, and the language makes concurrent first calls wait for that one. The result is
    // kept as well: after a failed load, later calls return false again without another try.
    static const bool loaded = user::LoadResourceScript(kPlanPopupScript);
    return loaded;
}
