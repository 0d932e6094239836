/*
 * Builds the dialog templates of the property pages in memory, in place of a resource script. Each
 * Add function lays out one template with DialogTemplateBuilder and registers it under its own
 * number, and LoadPropertyResources runs them all once. Rectangles are x, y, width and height in
 * dialog units, not pixels. Control ids form the contract with the page classes, which find their
 * controls by them; an id needs to be unique only within its template, so 3174 is the name box on
 * several pages.
 */
#include "ui/properties/PropertyResources.h"

#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/ListView.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace qvx::ui {

namespace {

using uikit::DialogTemplateBuilder;

// Without CBS_SORT a box keeps its entries in the order they were added, which matters where a
// page uses the index as a value. Boxes that want sorting add the flag themselves. The height
// given to a combo box includes its opened list, hence values such as 120.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// A colour row: its label, then "Color" and "Paint"; the swatch is painted between them.
void AddColourRow(DialogTemplateBuilder& page, const char* label, int labelId, int colourId, int paintId, int y)
{
    // The label is 8 units high and the buttons 14, so y + 3 centres it: a row at 77 has its label
    // at 80. The label ends at x 27 and "Color" starts at 52, which leaves 25 units for the
    // swatch.
    page.LText(label, labelId, {5, y + 3, 22, 8})
        .PushButton("Color", colourId, {52, y, 40, 14})
        .PushButton("Paint", paintId, {94, y, 28, 14});
}

// Hidden() follows the control it hides. The page starts with these controls invisible, and its
// code has to show the ones that suit the object. Fixed captions have id -1, while labels that
// code must reach have an id of their own.
void AddAppearancePage()
{
    DialogTemplateBuilder page(kAppearancePageTemplate, "Appearance", 250, 215);
    page.Page()
        .LText("Layer", -1, {5, 8, 40, 8})
        .ComboBox(3463, {50, 6, 150, 120}, kDropList)
        .PushButton("New", 3177, {204, 6, 20, 12})
        .PushButton("Edit", 3179, {226, 6, 20, 12})
        .LText("Cut and fill", 3028, {5, 25, 42, 8})
        .ComboBox(3025, {50, 23, 150, 120}, kDropList | CBS_SORT)
        .PushButton("New", 3026, {204, 23, 20, 12})
        .PushButton("Edit", 3027, {226, 23, 20, 12})
        .AutoCheckBox("&Invisible lines", 3294, {5, 42, 110, 10})
        .AutoCheckBox("&Do not conform Terrain", 3313, {5, 54, 110, 10})
        .AutoCheckBox("&Light both sides", 2814, {5, 66, 110, 10}, WS_DISABLED)
        .Hidden()
        .AutoCheckBox("Track object", 3311, {125, 42, 120, 10})
        .AutoCheckBox("&Tunnel track", 3315, {125, 54, 120, 10})
        .AutoCheckBox("&Converging track", 3318, {125, 66, 120, 10})
        .AutoCheckBox("Third &rail", 3195, {125, 78, 120, 10});
    // Rows at the swatches' pixel heights (124, 154 and 184 pixels from the top).
    AddColourRow(page, "Line", -1, 3201, 3205, 77);
    // The rows step by 18 units where the swatches step by 30 pixels. Moving a row without its
    // swatch would pull the two apart. "Fill" and "Back" have label ids, unlike "Line", so that
    // code can address them.
    AddColourRow(page, "Fill", 3744, 3202, 3209, 95);
    AddColourRow(page, "Back", 3733, 3203, 3211, 113);
    // The style box and the opacity slider share the heights of the fill and back rows, 95 and
    // 113, to the right of their buttons. The template sets only the look of the sliders; their
    // ranges and positions must come from the page at run time. The two labels with empty text at
    // the bottom are also filled then.
    page.ComboBox(3275, {125, 95, 70, 80}, kDropList)
        .PushButton("Style", 3277, {200, 95, 40, 14})
        .Hidden()
        .Control("", 3109, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, {150, 113, 70, 14})
        .Hidden()
        .LText("Opaque", 3217, {122, 116, 28, 8})
        .Hidden()
        .LText("Clear", 3110, {222, 116, 22, 8})
        .Hidden()
        .LText("Polish", 3656, {5, 135, 40, 8})
        .Hidden()
        .LText("0", 3659, {48, 135, 6, 8})
        .Hidden()
        .Control("", 3654, TRACKBAR_CLASS, WS_CHILD | WS_DISABLED | TBS_HORZ | TBS_NOTICKS, {55, 133, 60, 14})
        .Hidden()
        .LText("1", 3657, {117, 135, 6, 8})
        .Hidden()
        .LText("Shininess", 3658, {125, 135, 40, 8})
        .Hidden()
        .LText("0", 3660, {168, 135, 6, 8})
        .Hidden()
        .Control("", 3655, TRACKBAR_CLASS, WS_CHILD | WS_DISABLED | TBS_HORZ | TBS_NOTICKS, {175, 133, 60, 14})
        .Hidden()
        .LText("1", 3661, {237, 135, 6, 8})
        .Hidden()
        .LText("Object connected to start:", 3118, {5, 160, 100, 8})
        .Hidden()
        .LText("", 3207, {110, 160, 135, 8})
        .Hidden()
        .LText("Object connected to end:", 3119, {5, 172, 100, 8})
        .Hidden()
        .LText("", 3206, {110, 172, 135, 8})
        .Hidden()
        .Register();
}

// The name comes first, then six length and angle boxes from a table, then one check box placed by
// where the table ends.
void AddCutAndFillPage()
{
    DialogTemplateBuilder page(kCutAndFillPageTemplate, "Cut and fill", 220, 150);
    page.Page().LText("Name", -1, {5, 8, 90, 8}).EditText(3174, {100, 6, 110, 12}, ES_AUTOHSCROLL);
    struct Row {
        const char* label;
        int id;
    };
    // The order here is the order on screen and of the Tab key. Each id must match the one the
    // page uses for that value.
    static const Row kRows[] = {{"Width of level surface", 2989}, {"Angle of cut", 2991},
                                {"Maximum width of cut", 2993},   {"Angle of fill", 2995},
                                {"Maximum width of fill", 2996},  {"Minimum height of tunnel", 3005}};
    // Rows start at 24 and step by 16, so six of them leave y at 120 and the check box at 122. A
    // seventh row would move the box to 138, ending at 148 of 150; an eighth would not fit.
    int y = 24;
    for (const Row& row : kRows) {
        // The label sits 2 units lower to centre its 8 units on the 12 of the edit box.
        page.LText(row.label, -1, {5, y + 2, 90, 8}).EditText(row.id, {100, y, 70, 12}, ES_AUTOHSCROLL);
        y += 16;
    }
    page.AutoCheckBox("Do not fill beyond ends", 3042, {5, y + 2, 150, 10}).Register();
}

// Two columns: the fields and the member list end at x 170, and the switches start at 175.
void AddGroupPage()
{
    DialogTemplateBuilder page(kGroupPageTemplate, "Group", 250, 200);
    // The list sorts itself, so an item's position is not the order in which it was added. It
    // allows one selection, for "Open", and LVS_SHOWSELALWAYS keeps that selection visible when
    // the button takes the focus. The switches with BS_MULTILINE are 18 units high to give their
    // captions room for two lines.
    page.Page()
        .LText("Name", -1, {5, 8, 40, 8})
        .EditText(3174, {50, 6, 120, 12}, ES_AUTOHSCROLL)
        .LText("Part #", -1, {5, 24, 40, 8})
        .EditText(3223, {50, 22, 120, 12}, ES_AUTOHSCROLL)
        .LText("Cost", -1, {5, 40, 40, 8})
        .EditText(3222, {50, 38, 60, 12}, ES_AUTOHSCROLL)
        .LText("Type", -1, {5, 56, 40, 8})
        .ComboBox(3296, {50, 54, 80, 60}, kDropList)
        .LText("Visibility", -1, {5, 72, 40, 8})
        .ComboBox(3297, {50, 70, 80, 70}, kDropList)
        .LText("", 3301, {5, 88, 165, 8})
        .Control("", 2560, WC_LISTVIEW, WS_CHILD | WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SINGLESEL | LVS_SORTASCENDING | LVS_SHOWSELALWAYS,
                 {5, 100, 165, 75})
        .PushButton("Open", 3111, {5, 180, 50, 14})
        .AutoCheckBox("&Sectional Track", 2801, {175, 8, 72, 10})
        .AutoCheckBox("&Tunnel Track", 2803, {175, 22, 72, 10})
        .AutoCheckBox("&Offset polygons behind lines", 3314, {175, 36, 72, 18}, BS_MULTILINE)
        .AutoCheckBox("Prevent selection in &3D", 2812, {175, 58, 72, 18}, BS_MULTILINE)
        .AutoCheckBox("Reflects &water", 2813, {175, 80, 72, 10})
        .AutoCheckBox("Smooth shade &polygons", 2798, {175, 94, 72, 18}, BS_MULTILINE)
        .AutoCheckBox("&Include subgroups", 2811, {175, 114, 72, 10})
        .AutoCheckBox("Cull &back faces", 2807, {175, 128, 72, 10})
        .AutoCheckBox("Enable &color blending", 2810, {175, 142, 72, 18}, BS_MULTILINE)
        .Register();
}

// Indented rows at x 15 belong to the control above them: each height to its pivot object, and the
// speed and factors to the locomotive switch.
void AddRollingStockPage()
{
    DialogTemplateBuilder page(kRollingStockPageTemplate, "Rolling stock", 250, 212);
    // The odometer row starts both hidden and disabled, so code that wants to use it must show it
    // and enable it. "MPH" has an id of its own, so its text can be changed at run time.
    page.Page()
        .AutoCheckBox("This group is &Rolling Stock and should Snap To Track", 3376, {5, 6, 240, 10})
        .AutoCheckBox("This group is a &Truck and should pivot and align to Track", 3400, {5, 18, 240, 10})
        .LText("Leading pivot object", 3404, {5, 34, 90, 8})
        .ComboBox(3378, {100, 32, 140, 80}, kDropList)
        .LText("Height over railhead", -1, {15, 49, 80, 8})
        .EditText(3382, {100, 47, 60, 12}, ES_AUTOHSCROLL)
        .LText("Trailing pivot object", 3402, {5, 64, 90, 8})
        .ComboBox(3380, {100, 62, 140, 80}, kDropList)
        .LText("Height over railhead", -1, {15, 79, 80, 8})
        .EditText(3385, {100, 77, 60, 12}, ES_AUTOHSCROLL)
        .AutoCheckBox("Only use track in the &same layer", 3401, {5, 93, 200, 10})
        .AutoCheckBox("This group is a &Locomotive", 3388, {5, 106, 200, 10})
        .AutoCheckBox("&Preferred MU master", 3410, {15, 119, 190, 10})
        .LText("Maximum speed", -1, {15, 134, 80, 8})
        .EditText(3391, {100, 132, 50, 12}, ES_AUTOHSCROLL)
        .LText("MPH", 3136, {155, 134, 30, 8})
        .LText("Acceleration factor", -1, {15, 149, 80, 8})
        .EditText(3397, {100, 147, 50, 12}, ES_AUTOHSCROLL)
        .LText("Deceleration factor", -1, {15, 164, 80, 8})
        .EditText(3399, {100, 162, 50, 12}, ES_AUTOHSCROLL)
        .LText("Braking factor", -1, {15, 179, 80, 8})
        .EditText(3408, {100, 177, 50, 12}, ES_AUTOHSCROLL)
        .LText("Odometer", 3693, {5, 196, 40, 8}, WS_DISABLED)
        .Hidden()
        .LText("", 3611, {50, 196, 160, 8}, WS_DISABLED)
        .Hidden()
        .PushButton("0", 3612, {215, 194, 20, 12}, WS_DISABLED)
        .Hidden()
        .Register();
}

// One template serves both the elevation tab of an object's sheet and the sheet that shows this
// page alone.
void AddElevationPage()
{
    DialogTemplateBuilder page(kElevationPageTemplate, "Elevation", 219, 125);
    // WS_GROUP starts a set of radio buttons that lasts until the next control with that style.
    // "Start", "End" and "Grade" are one set, and the three choices for all points are another.
    // Without the second WS_GROUP, choosing "Set all points" would clear the choice of what to
    // calculate.
    page.Page()
        .LText("Calculate", 312, {5, 6, 60, 8})
        .AutoRadioButton("Start", 306, {70, 5, 40, 10}, WS_GROUP)
        .AutoRadioButton("End", 308, {115, 5, 40, 10})
        .AutoRadioButton("Grade", 310, {160, 5, 50, 10})
        .LText("Elevation of start point", 298, {5, 24, 90, 8})
        .EditText(300, {100, 22, 80, 12}, ES_AUTOHSCROLL)
        .LText("Elevation of end point", 302, {5, 40, 90, 8})
        .EditText(304, {100, 38, 80, 12}, ES_AUTOHSCROLL)
        .LText("Grade", 2693, {5, 56, 90, 8})
        .EditText(2674, {100, 54, 80, 12}, ES_AUTOHSCROLL)
        .LText("", 2529, {100, 70, 110, 8})
        .AutoRadioButton("Set all points in all objects to this elevation", 3218, {5, 84, 210, 10}, WS_GROUP)
        .AutoRadioButton("Add this elevation to all points in all objects", 3220, {5, 96, 210, 10})
        .AutoRadioButton("Subtract this elevation from all points in all objects", 3221, {5, 108, 210, 10})
        .Register();
}

// The picture's preview fills the middle of the page above the name.
void AddTexturePage()
{
    DialogTemplateBuilder page(kTexturePageTemplate, "Texture", 250, 200);
    // The space from y 36 to 104 left of x 160 is kept free for the preview, so a new control must
    // not go there. The name is read-only. ES_NUMBER lets only digits be typed into the two scale
    // boxes, so a decimal point or a minus sign is refused.
    page.Page()
        .AutoCheckBox("Use a texture for the surface of this object", 3060, {5, 5, 240, 10})
        .PushButton("Change", 3061, {5, 22, 50, 14})
        .PushButton("Auto-scale X", 3073, {160, 22, 60, 14})
        .PushButton("Auto-scale Y", 3072, {160, 40, 60, 14})
        .PushButton("Auto-scale XY", 3075, {160, 58, 60, 14})
        .LText("Width", -1, {160, 78, 26, 8})
        .LText("", 2725, {188, 78, 40, 8})
        .LText("Height", -1, {160, 90, 26, 8})
        .LText("", 2848, {188, 90, 40, 8})
        .LText("Name", 3062, {5, 106, 30, 8})
        .EditText(3174, {38, 104, 120, 12}, ES_AUTOHSCROLL | ES_READONLY)
        .PushButton("Export", 3604, {190, 104, 50, 14})
        .LText("Scale", 3063, {5, 124, 30, 8})
        .Control("Slider1", 2585, "msctls_trackbar32", WS_TABSTOP, {38, 121, 150, 14})
        .EditText(3670, {190, 122, 40, 12}, ES_AUTOHSCROLL | ES_NUMBER)
        .EditText(2684, {190, 138, 40, 12}, ES_AUTOHSCROLL | ES_NUMBER)
        .AutoCheckBox("Replace color", 3066, {5, 142, 100, 10})
        .AutoCheckBox("Repeat pattern", 3068, {110, 142, 70, 10})
        .AutoCheckBox("Use alpha", 3070, {5, 156, 100, 10})
        .AutoCheckBox("Cylindrical projection", 3071, {110, 156, 90, 10})
        .Register();
}

// The markers and the sample have no controls of their own here. They are painted on the page, so
// the gaps beside the radio buttons and near "Sample" are in use.
void AddLineStylePage()
{
    DialogTemplateBuilder page(kLineStylePageTemplate, "Line styles", 250, 200);
    // Group boxes come after the controls they frame, so that they lie below them.
    page.Page()
        .LText("Start", -1, {10, 12, 30, 8})
        .LText("End", -1, {145, 12, 20, 8});
    // One row per end style, its marker drawn between the two radios.
    static const int kStart[] = {3260, 3261, 3262, 3281, 3263, 3264, 3272, 3276};
    // The position in each array, not the size of the id, decides the row: 3281 and 3283 both
    // stand in the fourth. The two arrays must stay in step and hold eight entries, the count the
    // loops use.
    static const int kEnd[] = {3266, 3267, 3268, 3283, 3269, 3270, 3278, 3279};
    // Row i lies at 23 + 11 * i, so the last one is at 100 and ends at 110, just above "Auto
    // scale" at 112. Only the first button has WS_GROUP, which makes the eight exclude one
    // another.
    for (int i = 0; i < 8; ++i)
        page.AutoRadioButton("", kStart[i], {12, 23 + 11 * i, 10, 10}, i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    // A new group starts here, so choosing an end marker leaves the start marker alone.
    for (int i = 0; i < 8; ++i)
        page.AutoRadioButton("", kEnd[i], {150, 23 + 11 * i, 10, 10}, i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    // WS_GROUP on the first box closes the set of end radios. BS_AUTO3STATE gives each box a
    // third, undetermined state besides on and off, so code reading it must expect three values.
    // The frames reach y 126 and 196, and a control moved beyond them would look detached.
    page.Control("Auto scale", 3265, WC_BUTTON, BS_AUTO3STATE | WS_TABSTOP | WS_GROUP, {12, 112, 60, 10})
        .Control("Auto scale", 3271, WC_BUTTON, BS_AUTO3STATE | WS_TABSTOP, {105, 112, 60, 10})
        .GroupBox("End styles", -1, {5, 2, 165, 124})
        .LText("Sample", 3274, {12, 138, 30, 8})
        .LText("&Width", -1, {92, 138, 24, 8})
        .EditText(2725, {118, 135, 50, 12}, ES_AUTOHSCROLL)
        .LText("&Height", -1, {172, 138, 24, 8})
        .EditText(2848, {197, 135, 43, 12}, ES_AUTOHSCROLL)
        .LText("&Style", -1, {12, 180, 20, 8})
        .ComboBox(2712, {35, 178, 75, 150}, kDropList)
        .LText("&Lines", -1, {118, 180, 22, 8})
        .ComboBox(2722, {142, 178, 50, 60}, kDropList)
        .GroupBox("Multi-line", 3273, {5, 128, 240, 68})
        .Register();
}

// Each edit has a second one beside it for the body's second radius or flattening.
void AddMathPage()
{
    DialogTemplateBuilder page(kMathPageTemplate, "Object data", 250, 215);
    // The ids here repeat the list at the top of MathPage.cpp, and both must change together. The
    // position uses labels because it is only shown. "Brightness" and the unit beside the
    // temperature have ids so that they can be hidden along with their boxes. The shape box must
    // not be sorted, as its index is the body kind.
    page.Page()
        .LText("Position", -1, {5, 6, 40, 8})
        .LText("", 3195, {50, 6, 60, 8})
        .LText("", 3196, {115, 6, 60, 8})
        .LText("", 3663, {180, 6, 60, 8})
        .LText("&Shape", -1, {5, 22, 40, 8})
        .ComboBox(3668, {50, 20, 80, 80}, kDropList)
        .LText("&Name", -1, {5, 38, 40, 8})
        .EditText(3174, {50, 36, 150, 12}, ES_AUTOHSCROLL)
        .LText("&Radius", -1, {5, 54, 40, 8})
        .EditText(2676, {50, 52, 70, 12}, ES_AUTOHSCROLL)
        .EditText(2679, {125, 52, 70, 12}, ES_AUTOHSCROLL)
        .LText("&Ellipticity", -1, {5, 70, 40, 8})
        .EditText(2678, {50, 68, 70, 12}, ES_AUTOHSCROLL)
        .EditText(2680, {125, 68, 70, 12}, ES_AUTOHSCROLL)
        .LText("&Facets", -1, {5, 86, 40, 8})
        .EditText(2677, {50, 84, 40, 12}, ES_AUTOHSCROLL)
        .LText("&Brightness", 3759, {100, 86, 40, 8})
        .EditText(2681, {145, 84, 50, 12}, ES_AUTOHSCROLL)
        .AutoCheckBox("Designed for &viewing from the inside", 3664, {5, 102, 200, 10})
        .AutoCheckBox("Designed for &lighting from the inside", 3665, {5, 114, 200, 10})
        .AutoCheckBox("C&ull the back faces of the object", 2807, {5, 126, 200, 10})
        .AutoCheckBox("S&mooth shade", 3630, {5, 138, 90, 10})
        .AutoCheckBox("Follow c&amera", 3666, {100, 138, 90, 10})
        .AutoCheckBox("Show &grid", 3667, {5, 150, 90, 10})
        .AutoCheckBox("Close s&tart", 3631, {100, 150, 60, 10})
        .AutoCheckBox("Close en&d", 3632, {165, 150, 60, 10})
        .AutoCheckBox("Compute &color from temperature", 2808, {5, 166, 140, 10})
        .EditText(2682, {150, 165, 50, 12}, ES_AUTOHSCROLL)
        .LText("\xC2\xB0K", 3717, {203, 167, 15, 8})
        .Register();
}

// The group box frames the document's settings, which everything but the first box edits.
void AddDimensionPage()
{
    DialogTemplateBuilder page(kDimensionPageTemplate, "Dimensioning", 250, 175);
    // The three placement buttons form one group, which WS_GROUP on "Align to object" closes. The
    // colour button is owner-drawn: Windows paints nothing on it, so the page must draw it when
    // asked. The frame runs from y 20 to 162, which leaves "Show length of this object" outside.
    page.Page()
        .AutoCheckBox("&Show length of this object", 3036, {5, 6, 200, 10})
        .AutoRadioButton("Cen&tered over object", 2894, {12, 34, 100, 10}, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("&Above object", 2897, {12, 46, 100, 10})
        .AutoRadioButton("Belo&w object", 2900, {12, 58, 100, 10})
        .AutoCheckBox("Al&ign to object", 3034, {130, 34, 100, 10}, WS_GROUP)
        .LText("&Distance from centerline", 3035, {12, 76, 90, 8})
        .EditText(3300, {105, 74, 70, 12}, ES_AUTOHSCROLL)
        .LText("&Font", -1, {12, 94, 30, 8})
        .ComboBox(3213, {45, 92, 130, 120}, kDropList | CBS_SORT)
        .LText("Color", -1, {182, 94, 22, 8})
        .Control("", 2903, WC_BUTTON, BS_OWNERDRAW | WS_TABSTOP, {205, 91, 35, 14})
        .AutoCheckBox("&Bold", 3214, {12, 112, 50, 10})
        .AutoCheckBox("Itali&c", 3215, {65, 112, 50, 10})
        .AutoCheckBox("&Opaque", 3217, {118, 112, 50, 10})
        .LText("Si&ze", -1, {12, 130, 30, 8})
        .EditText(3032, {45, 128, 70, 12}, ES_AUTOHSCROLL)
        .AutoCheckBox("&Hide all dimensions in drawing", 3037, {12, 146, 150, 10})
        .GroupBox("Document-wide settings for dimensions", -1, {5, 20, 240, 142})
        .Register();
}

// A small popup holding nothing but a drop-down list, so it is not set up with Page() like the
// others. The builder is a temporary that lives to the end of the statement, which is why Register
// has to be part of the same chain.
void AddCutAndFillSelect()
{
    DialogTemplateBuilder(kCutAndFillSelectTemplate, "", 100, 13)
        .Style(WS_POPUP | WS_BORDER)
        .ComboBox(3038, {0, 0, 100, 120}, kDropList)
        .Register();
}

// The picture is painted by the page beside the button, at (90, 30) pixels.
void AddSpritePage()
{
    DialogTemplateBuilder page(kSpritePageTemplate, "Bitmap object", 250, 120);
    // With a dialog font of 6 by 13 pixels the button ends at 50 * 6 / 4 = 75 pixels across and
    // the name box at 17 * 13 / 8, about 28, down. The picture at (90, 30) clears both, but a
    // wider button or a lower box could run into it.
    page.Page()
        .LText("Name", -1, {5, 7, 25, 8})
        .EditText(3174, {32, 5, 150, 12}, ES_AUTOHSCROLL)
        .PushButton("&Select", 3082, {5, 22, 45, 14})
        .Register();
}

// A new template has to be added to this list, or its page will have nothing to be built from.
void AddTemplates()
{
    AddCutAndFillSelect();
    AddSpritePage();
    AddDimensionPage();
    AddMathPage();
    AddTexturePage();
    AddLineStylePage();
    AddElevationPage();
    AddGroupPage();
    AddRollingStockPage();
    AddAppearancePage();
    AddCutAndFillPage();
}

} // namespace

// May be called as often as wanted: MathPage.cpp does so in the constructor of its page, so
// whichever page is made first triggers the loading.
void LoadPropertyResources()
{
    // The comma expression runs AddTemplates and then yields true. A local static is initialised
    // once, even with several threads, so later calls only pass a check and no template is
    // registered twice.
    static const bool loaded = (AddTemplates(), true);
    (void)loaded;
}

} // namespace qvx::ui
