/*
 * Builds the track dialogs in code and registers each under its template id. Two helpers lay out
 * the rows that the data pages have in common, and the rest is written out dialog by dialog. Pages
 * reach their controls by number only, so an id changed here must change in the page code too. All
 * of it runs once, on the first call of the loader.
 */
#include "track/TrackDialogResources.h"

#include "platform/user/ListView.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace qvx::track {

namespace {

// The start and end coordinates, a row for each axis from top down.
void AddEnds(uikit::DialogTemplateBuilder& page, int top)
{
    // One row holds two label and value pairs side by side. The labels all get id -1 because
    // nothing addresses them later; only the values need ids of their own.
    struct Row {
        const char* start;
        int startId;
        const char* end;
        int endId;
    };
    // These ids equal kStartX to kEndZ in TrackDataControls.h and must stay in step with them, or
    // the coordinates would go to controls that do not exist.
    static const Row kRows[] = {
        {"Start X:", 2659, "End X:", 2661}, {"Start Y:", 2663, "End Y:", 2665}, {"Start Z:", 2667, "End Z:", 2669}};
    // Rows are 14 units apart, so a top of 8 puts them at 8, 22 and 36, and the last one ends at
    // 44. Whatever follows has to start below that.
    int y = top;
    for (const Row& row : kRows) {
        page.LText(row.start, -1, {5, y, 45, 8}).LText("", row.startId, {55, y, 55, 8});
        page.LText(row.end, -1, {115, y, 40, 8}).LText("", row.endId, {160, y, 55, 8});
        y += 14;
    }
}

// A label and the value beside it.
void AddValue(uikit::DialogTemplateBuilder& page, const char* label, int id, int y)
{
    // The value starts empty and is filled in by id once the page has a window.
    page.LText(label, -1, {5, y, 45, 8}).LText("", id, {55, y, 80, 8});
}

void AddDialogTemplates()
{
    uikit::DialogTemplateBuilder line(kLinePageTemplate, "Data", 220, 140);
    line.Page();
    AddEnds(line, 8);
    // The length is typed here; the other values only show.
    line.LText("Length", -1, {5, 56, 45, 8}).EditText(2672, {55, 54, 80, 12}, ES_AUTOHSCROLL);
    AddValue(line, "Azimuth", 2679, 70);
    AddValue(line, "Grade", 2674, 84);
    line.Register();

    // Length has the same id as on the line page but is plain text here, so it can be shown by the
    // same code and not typed.
    uikit::DialogTemplateBuilder curve(kCurvePageTemplate, "Data", 220, 100);
    curve.Page();
    AddEnds(curve, 8);
    AddValue(curve, "Length", 2672, 56);
    AddValue(curve, "Grade", 2674, 70);
    curve.Register();

    uikit::DialogTemplateBuilder circle(kCirclePageTemplate, "Data", 220, 190);
    circle.Page()
        .LText("Center X:", -1, {5, 8, 45, 8})
        .LText("", 3195, {55, 8, 55, 8})
        .LText("Center Y:", -1, {115, 8, 40, 8})
        .LText("", 3196, {160, 8, 55, 8});
    // The centre takes the row at 8, so the ends move down to 22, 36 and 50 and finish at 58,
    // clear of the radius box at 68.
    AddEnds(circle, 22);
    // A helix's turns come first in the tab order, an arc's radius (its turns stay hidden).
    circle.LText("Turns", 3245, {5, 142, 45, 8})
        .Hidden()
        .EditText(3243, {55, 140, 40, 12}, ES_AUTOHSCROLL)
        .Hidden()
        .LText("Turns including entry and exit", 3246, {5, 158, 110, 8})
        .Hidden()
        .LText("", 3248, {120, 158, 60, 8})
        .Hidden()
        .LText("Railhead-to-railhead distance", 3250, {5, 172, 110, 8})
        .Hidden()
        .LText("", 3252, {120, 172, 60, 8})
        .Hidden();
    // The radius is typed here; the other values only show.
    circle.LText("Radius", -1, {5, 70, 45, 8}).EditText(2676, {55, 68, 80, 12}, ES_AUTOHSCROLL);
    // These four rows run from 82 to 124 and end at 132, just above the hidden turns box at 140. A
    // further row would need the hidden controls moved down.
    AddValue(circle, "Length", 2672, 82);
    AddValue(circle, "Start azimuth", 3199, 96);
    // The azimuth ids run against the order on the page: 3199 is the start and 3198 the end. Grade
    // is 3200 here but 2674 on the line and curve pages, so code shared between them must be given
    // the id.
    AddValue(circle, "End azimuth", 3198, 110);
    AddValue(circle, "Grade", 3200, 124);
    circle.Register();

    // The buttons use 1 and 2, the values of IDOK and IDCANCEL, so Enter and Escape reach the
    // standard dialog handling.
    uikit::DialogTemplateBuilder(kZInputTemplate, "Z positions for line", 180, 75)
        .LText("Starting Z position", -1, {5, 10, 80, 8})
        .EditText(3208, {90, 8, 80, 12}, ES_AUTOHSCROLL)
        .LText("Ending Z position", -1, {5, 28, 80, 8})
        .EditText(3210, {90, 26, 80, 12}, ES_AUTOHSCROLL)
        .DefPushButton("OK", 1, {35, 52, 50, 14})
        .PushButton("Cancel", 2, {95, 52, 50, 14})
        .Register();

    // Labels that page code may need to change or hide have ids, the fixed ones have -1. The two
    // "Editing" labels occupy the same rectangle, so showing one means hiding the other. WS_GROUP
    // on "Angle" and again on "N" splits the radio buttons into two sets; without the second flag,
    // picking a switchstand side could clear the frog choice. The Type box's height of 120
    // includes its dropped list, which is why it seems to overlap the rows below.
    uikit::DialogTemplateBuilder(kTurnoutPageTemplate, "Turnout", 260, 262)
        .Page()
        .LText("Name", -1, {5, 7, 30, 8})
        .EditText(3174, {40, 5, 120, 12}, ES_AUTOHSCROLL)
        .LText("Cost", -1, {170, 7, 25, 8})
        .EditText(3222, {200, 5, 55, 12}, ES_AUTOHSCROLL)
        .LText("L Part #", -1, {5, 23, 30, 8})
        .EditText(3226, {40, 21, 80, 12}, ES_AUTOHSCROLL)
        .LText("R Part #", 3302, {130, 23, 30, 8})
        .EditText(3224, {165, 21, 90, 12}, ES_AUTOHSCROLL)
        .LText("Type", -1, {5, 39, 30, 8})
        .ComboBox(3298, {40, 37, 80, 120}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .PushButton("Flex this turnout", 3743, {130, 37, 70, 14})
        .PushButton("Custom...", 3122, {205, 37, 50, 14})
        .LText("Centerline to routing exit", 3258, {5, 57, 90, 8})
        .LText("", 3300, {100, 57, 60, 8})
        .LText("Editing left route", 3247, {170, 57, 85, 8})
        .LText("Editing right route", 3249, {170, 57, 85, 8})
        .LText("Frog", 3251, {5, 150, 60, 8})
        .EditText(3230, {70, 148, 50, 12}, ES_AUTOHSCROLL)
        .PushButton(">", 3242, {125, 148, 15, 12})
        .PushButton("Apply", 3236, {145, 148, 28, 12})
        .AutoRadioButton("Angle", 3227, {175, 148, 31, 10}, WS_GROUP)
        .AutoRadioButton("Frog number", 3228, {206, 148, 54, 10})
        .LText("Normal length", 3253, {5, 166, 60, 8})
        .EditText(3232, {70, 164, 50, 12}, ES_AUTOHSCROLL)
        .LText("Routing length", 3254, {130, 166, 60, 8})
        .EditText(3233, {195, 164, 60, 12}, ES_AUTOHSCROLL)
        .LText("Entry to intersection", 3255, {5, 178, 62, 16})
        .EditText(3235, {70, 180, 50, 12}, ES_AUTOHSCROLL)
        .LText("Rail Closure Radius", 3256, {130, 178, 62, 16})
        .EditText(3234, {195, 180, 60, 12}, ES_AUTOHSCROLL)
        .LText("Radius N", 3240, {5, 198, 60, 8})
        .EditText(3238, {70, 196, 50, 12}, ES_AUTOHSCROLL)
        .LText("Radius R", 3241, {130, 198, 60, 8})
        .EditText(3237, {195, 196, 60, 12}, ES_AUTOHSCROLL)
        .LText("Switchstand", 3244, {5, 216, 45, 8})
        .AutoRadioButton("N", 3415, {55, 214, 20, 10}, WS_GROUP)
        .AutoRadioButton("R", 3419, {80, 214, 20, 10})
        .AutoCheckBox("Allow reverse traffic through open side of turnout", 3092, {5, 246, 250, 10})
        .AutoCheckBox("Frog on outside rail", 3093, {5, 232, 90, 10})
        .AutoCheckBox("Flexed straight turnout", 3094, {105, 232, 100, 10})
        .Register();

    // Ids are unique within one dialog only: 3300 is an edit here and a text on the turnout page.
    // The font list is sorted, so an item's index need not match the order of adding. The colour
    // button is owner-drawn and stays blank unless its owner paints it. WS_GROUP on the first
    // radio button makes the three positions one set.
    uikit::DialogTemplateBuilder(kSymbolPageTemplate, "Symbol", 230, 190)
        .Page()
        .LText("Symbol", -1, {5, 7, 40, 8})
        .EditText(2891, {50, 5, 170, 12}, ES_AUTOHSCROLL)
        .LText("Font", -1, {5, 25, 40, 8})
        .ComboBox(3213, {50, 23, 110, 120}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
        .PushButton("Color", 2903, {170, 23, 50, 14}, BS_OWNERDRAW)
        .LText("Size", -1, {5, 43, 40, 8})
        .EditText(3032, {50, 41, 60, 12}, ES_AUTOHSCROLL)
        .AutoCheckBox("Bold", 3214, {120, 43, 35, 10})
        .AutoCheckBox("Italic", 3215, {160, 43, 35, 10})
        .AutoCheckBox("Opaque", 3217, {120, 57, 45, 10})
        .AutoCheckBox("Align to object", 3034, {5, 59, 80, 10})
        .AutoRadioButton("Centered over object", 2894, {5, 77, 100, 10}, WS_GROUP)
        .AutoRadioButton("Above object", 2897, {5, 91, 100, 10})
        .AutoRadioButton("Below object", 2900, {5, 105, 100, 10})
        .LText("Distance from centerline", 3035, {110, 91, 60, 16})
        .EditText(3300, {170, 91, 50, 12}, ES_AUTOHSCROLL)
        .AutoCheckBox("Set as favorite", 2700, {5, 125, 100, 10})
        .GroupBox("Document-wide setting", -1, {5, 143, 215, 30})
        .AutoCheckBox("Enable symbol display for entire document", 3031, {12, 156, 200, 10})
        .Register();

    // The vertex list is a common control, whose window class must be registered before the dialog
    // is created. In report style it shows no rows until columns are added at run time.
    uikit::DialogTemplateBuilder(kPolygonPageTemplate, "Polygon", 221, 174)
        .Page()
        .LText("Type", -1, {7, 9, 25, 8})
        .ComboBox(3296, {35, 7, 100, 80}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .LText("Vertices", 3312, {145, 9, 70, 8})
        .Control("List1", 3295, "SysListView32",
            LVS_REPORT | LVS_ALIGNLEFT | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP, {7, 24, 207, 125})
        .AutoCheckBox("Enable &color blending", 2810, {7, 156, 120, 10})
        .Register();
}

} // namespace

void LoadTrackDialogResources()
{
    // A function's static is initialised once, even with several threads calling, so the templates
    // are registered a single time. The comma expression only gives the void call a value to
    // store.
    static const bool loaded = (AddDialogTemplates(), true);
    (void)loaded;
}

} // namespace qvx::track
