/*
 * Builds the dialog templates of the layer dialogs and the object list in code and registers each
 * under its id. LoadLayerDialogResources is the single entry and does the work on its first call
 * only; it builds three small templates itself and leaves the larger ones to the Add functions. A
 * dialog class must call it before its window is created, as CLayerBallastPage does in its
 * constructor. Control ids tie these layouts to the dialog code, so an id has to agree in both
 * places.
 */
#include "ui/layers/LayerDialogResources.h"

#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/ListView.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <mutex>

namespace qvx::ui {

namespace {

// Rectangles are given as left, top, width and height in dialog units, which follow the dialog's
// font. The top buttons are 50 wide with gaps of 4, hence the lefts 7, 61, 115 and 169. Controls
// are added in tab order.
void AddLayerEnableTemplate()
{
    using namespace layerdlg;
    uikit::DialogTemplateBuilder dialog(kLayerEnableTemplate, "Enable layers, first layer is top layer", 400, 250);
    // The list allows one selected row and has no clickable headers, so a header click can't
    // disturb the layer order. Its rows are owner-drawn and stay blank unless code paints them.
    // Both combo boxes sort their texts, so an item's index need not be the order in which it was
    // added. Hidden applies to the button just before it: Update and Cancel keep their ids but are
    // not seen.
    dialog.Style(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME)
        .PushButton("&Add...", kAddLayer, {7, 7, 50, 14})
        .PushButton("&Modify...", kModifyLayer, {61, 7, 50, 14})
        .PushButton("Move &up", kMoveUp, {115, 7, 50, 14})
        .PushButton("Move &down", kMoveDown, {169, 7, 50, 14})
        .Control("", kList, "SysListView32",
            WS_CHILD | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED |
                LVS_NOSORTHEADER,
            {7, 25, 270, 170})
        .ComboBox(kSetCombo, {289, 33, 98, 100}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
        .ComboBox(kUpdateCombo, {289, 51, 98, 100}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
        .PushButton("&New...", kNewSet, {289, 69, 46, 14})
        .PushButton("&Remove", kRemoveSet, {341, 69, 46, 14})
        .AutoCheckBox("Keep &visible layers", kKeepVisible, {289, 89, 98, 10})
        .AutoCheckBox("Keep &frozen layers", kKeepFrozen, {289, 103, 98, 10})
        .AutoCheckBox("Re-ac&tivate last layer", kReactivate, {289, 117, 98, 10})
        // After the controls it frames, so that it lies below them.
        .GroupBox("Layer Lists", kSetsGroup, {283, 21, 110, 126})
        .AutoCheckBox("Allow only the Active Layer to be &edited", kEditActiveOnly, {7, 200, 200, 10})
        .AutoCheckBox("Objects within a &Group use Group's Layer", kGroupLayer, {7, 213, 200, 10})
        .PushButton("E&xport...", kExport, {289, 153, 50, 14})
        .PushButton("A&pply", kApply, {283, 229, 50, 14})
        .DefPushButton("OK", IDOK, {343, 229, 50, 14})
        .PushButton("Update", kUpdate, {0, 0, 1, 1})
        .Hidden()
        .PushButton("Cancel", IDCANCEL, {0, 0, 1, 1})
        .Hidden()
        .Register();
}

// Layout of the window that CObjectListDlg runs. The frame can be resized, so these rectangles are
// only the starting layout.
void AddObjectListTemplate()
{
    using namespace objectlistdlg;
    uikit::DialogTemplateBuilder dialog(kObjectListTemplate, "Object list", 420, 240);
    // Unlike the layer list, this one allows several selected rows and header clicks.
    // LVS_SHOWSELALWAYS keeps the selection visible while another window has the focus, which is
    // usual for a modeless window. The Close button carries IDOK, so both a click and Enter arrive
    // in OnOK. The access key of the Type label goes to the next control that takes the focus, so
    // the combo box must directly follow it.
    dialog.Style(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER)
        .LText("&Type:", -1, {7, 9, 24, 8})
        .ComboBox(kType, {33, 7, 90, 150}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .PushButton("E&xport...", kExport, {130, 6, 50, 14})
        .Control("", kList, "SysListView32",
            WS_CHILD | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, {7, 25, 406, 185})
        .AutoCheckBox("&Recursive", kRecursive, {7, 218, 60, 10})
        .AutoCheckBox("&Summarize objects", kSummarize, {72, 218, 80, 10})
        .AutoCheckBox("&Visible layers only", kVisibleOnly, {160, 218, 80, 10})
        .DefPushButton("&Close", IDOK, {363, 216, 50, 14})
        .Register();
}

// Some controls here have named ids and others bare numbers; either way the page's code must use
// the same values.
void AddLayerPageTemplate()
{
    uikit::DialogTemplateBuilder page(kLayerPageTemplate, "Layer Properties", 330, 232);
    // WS_GROUP on the first text option starts a radio group and WS_GROUP on the minimum radius
    // check box ends it, so exactly those three buttons exclude one another. A control inserted
    // between them needs care for that reason. The colour buttons are owner-drawn and show nothing
    // until code paints them. The slider spans 18 to 168, between the fixed 0 and a label that
    // starts out empty; SS_NOTIFY lets that label report clicks.
    page.Page()
        .LText("&Name", -1, {7, 9, 40, 8})
        .EditText(3181, {50, 7, 273, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .AutoCheckBox("&Frozen", 3183, {7, 28, 150, 10})
        .AutoCheckBox("&Visible", 3185, {7, 41, 150, 10})
        .AutoCheckBox("Create &New objects as track", 3188, {7, 54, 150, 10})
        .AutoCheckBox("Include layer in &Document Map", 3189, {7, 67, 150, 10})
        .AutoCheckBox("&Always visible in 3D", 2800, {165, 28, 158, 10})
        .AutoCheckBox("&Never visible in 3D", 3716, {165, 41, 158, 10})
        .LText("Minimum radius", -1, {7, 165, 70, 8})
        .EditText(2628, {80, 163, 75, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Default elevation", -1, {7, 183, 70, 8})
        .EditText(2630, {80, 181, 75, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .AutoCheckBox("Allow references &while frozen", layerpage::kReferencesWhileFrozen, {7, 80, 150, 10})
        .AutoCheckBox("&Hide contour plane lines in 2D", layerpage::kHideContourLines, {7, 93, 150, 10})
        .AutoCheckBox("&Smooth shade all", layerpage::kSmoothShade, {7, 106, 150, 10})
        .AutoCheckBox("&Prevent terrain conform to track", layerpage::kNoTerrainConform, {7, 119, 150, 10})
        .AutoCheckBox("Do not &Follow track", layerpage::kNoFollowTrack, {165, 54, 158, 10})
        .AutoCheckBox("Hide &Rails and ties", layerpage::kHideRails, {165, 67, 158, 10})
        .AutoCheckBox("Hide &Ties", layerpage::kHideTies, {165, 80, 158, 10})
        .AutoCheckBox("&Third Rail", layerpage::kThirdRail, {165, 93, 158, 10})
        .LText("Color", -1, {165, 110, 45, 8})
        .Control("Change", layerpage::kColour, WC_BUTTON, BS_OWNERDRAW | WS_TABSTOP, {212, 107, 40, 14})
        .LText("Rail color", -1, {165, 128, 45, 8})
        .Control("", layerpage::kRailColour, WC_BUTTON, BS_OWNERDRAW | WS_TABSTOP, {212, 125, 40, 14})
        .LText("Gauge", -1, {7, 140, 40, 8})
        .ComboBox(layerpage::kGauge, {50, 138, 105, 80}, CBS_DROPDOWNLIST | WS_TABSTOP)
        .AutoRadioButton("Always sh&ow text", layerpage::kTextAlways, {165, 150, 158, 10}, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("Hide text when layer is fro&zen", layerpage::kTextHiddenFrozen, {165, 163, 158, 10})
        .AutoRadioButton("Hide text when layer is &inactive", layerpage::kTextHiddenInactive, {165, 176, 158, 10})
        .AutoCheckBox("&Enforce minimum radius", layerpage::kEnforceMinRadius, {165, 192, 158, 10}, WS_GROUP)
        .AutoCheckBox("Superelevate in &3D", layerpage::kSuperelevate, {7, 200, 120, 10}, WS_GROUP)
        .LText("0", layerpage::kRangeLow, {7, 217, 10, 8})
        .Control("", layerpage::kSuperelevation, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
            {18, 214, 150, 14})
        .LText("", layerpage::kRange, {172, 217, 30, 8}, SS_NOTIFY)
        .Register();
}

// Layout for CLayerBallastPage. Indents of 7, 17 and 27 show what depends on what: the second
// ballast's fields sit under its switch, which in turn sits under the first ballast's.
void AddBallastPageTemplate()
{
    using namespace ballastpage;
    // That page measures the first check box to find the lower edge of its drawing, so the box's
    // top of 58 also sets the drawing's height; moving it up shrinks the picture. The length
    // edits, switches and buttons are all addressed by id and must stay in the template. The
    // second ballast's labels have no access keys, since I, O and H already lead to the first
    // ballast's fields.
    uikit::DialogTemplateBuilder page(kLayerBallastTemplate, "Ballast and Roadbed", 250, 200);
    // The cross-section is drawn above the first box.
    page.Page()
        .AutoCheckBox("&Automatically add ballast below track in this layer", kBallast, {7, 58, 236, 10})
        .LText("&Inner width", kInnerWidthLabel, {17, 73, 40, 8})
        .EditText(kInnerWidth, {60, 71, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("&Outer width", kOuterWidthLabel, {118, 73, 40, 8})
        .EditText(kOuterWidth, {160, 71, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("&Height", kHeightLabel, {17, 89, 40, 8})
        .EditText(kHeight, {60, 87, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .Control("", kBallastColour, WC_BUTTON, BS_OWNERDRAW | WS_TABSTOP, {118, 87, 35, 14})
        .PushButton("&Texture...", kBallastTexture, {160, 87, 50, 14})
        .AutoCheckBox("Add a &second layer of ballast underneath the first", kSecondBallast, {17, 105, 226, 10})
        .LText("Inner width", kLowerInnerWidthLabel, {27, 120, 40, 8})
        .EditText(kLowerInnerWidth, {70, 118, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Outer width", kLowerOuterWidthLabel, {128, 120, 40, 8})
        .EditText(kLowerOuterWidth, {170, 118, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Height", kLowerHeightLabel, {27, 136, 40, 8})
        .EditText(kLowerHeight, {70, 134, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .Control("", kLowerBallastColour, WC_BUTTON, BS_OWNERDRAW | WS_TABSTOP, {128, 134, 35, 14})
        .PushButton("Te&xture...", kLowerBallastTexture, {170, 134, 50, 14})
        .AutoCheckBox("Add &roadbed below ballast in this layer", kRoadbed, {7, 154, 236, 10})
        .LText("&Width", kRoadbedWidthLabel, {17, 169, 40, 8})
        .EditText(kRoadbedWidth, {60, 167, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("H&eight", kRoadbedHeightLabel, {118, 169, 40, 8})
        .EditText(kRoadbedHeight, {160, 167, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .Control("", kRoadbedColour, WC_BUTTON, BS_OWNERDRAW | WS_TABSTOP, {213, 167, 30, 14})
        .AutoCheckBox("Add &bottom surface", kBottomSurface, {7, 186, 236, 10})
        .Register();
}

// Each limit pairs a check box with an edit field on the same row, 18 units apart from row to row.
void AddQuestionablePageTemplate()
{
    uikit::DialogTemplateBuilder page(kLayerQuestionableTemplate, "Questionable track", 250, 170);
    // The long check box text wraps only because of BS_MULTILINE, and its height of 20 instead of
    // 10 leaves room for a second line. The edits have plain numbers as ids, which the page's code
    // has to repeat exactly.
    page.Page()
        .AutoCheckBox("&Horizontal clearance", 3146, {7, 9, 100, 10})
        .EditText(3087, {110, 7, 70, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .AutoCheckBox("&Vertical clearance", 3148, {7, 27, 100, 10})
        .EditText(3088, {110, 25, 70, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .AutoCheckBox("&Maximum grade", 3150, {7, 45, 100, 10})
        .EditText(3090, {110, 43, 40, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("%", -1, {153, 45, 10, 8})
        .AutoCheckBox("&Stop trains in this layer running on any track if the coupler ends separate during 3D "
                      "simulation due to curve transitions",
            3151, {7, 64, 236, 20}, BS_MULTILINE)
        .LText("&Tolerance, percent of shortest coupler length", 3761, {17, 92, 150, 8})
        .EditText(3091, {170, 90, 40, 13}, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("%", -1, {213, 92, 10, 8})
        .Register();
}

} // namespace

// Can be called by every dialog that needs a template, in any order and as often as wanted.
void LoadLayerDialogResources()
{
    static std::once_flag once;
    // A second thread arriving during the first call waits until all templates are registered. If
    // the block throws, the flag stays unset and the next call runs it again from the start.
    std::call_once(once, [] {
        // The two buttons are centred: 51 + 50 + 18 + 50 + 51 makes the width of 220.
        uikit::DialogTemplateBuilder(kLayerListNameTemplate, "Layer List Name", 220, 92)
            .LText("This will create a new Layer List with the name you select below. The Layers that are "
                   "currently selected will be selected each time you choose this Layer List in the future.",
                -1, {7, 7, 206, 34})
            .EditText(kLayerListNameEdit, {7, 46, 206, 13}, ES_AUTOHSCROLL)
            .DefPushButton("OK", IDOK, {51, 68, 50, 14})
            .PushButton("Cancel", IDCANCEL, {119, 68, 50, 14})
            .Register();
        // A bordered pop-up without caption or buttons, filled completely by its combo box; the
        // box's height of 120 against the window's 14 is room for the opened list. With no button
        // to press, the code behind it has to close it.
        uikit::DialogTemplateBuilder(kLayerSelectTemplate, "", 120, 14)
            .Style(WS_POPUP | WS_BORDER)
            .ComboBox(kLayerSelectCombo, {0, 0, 120, 120}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .Register();
        // Uses the same combo box id as the pop-up above, so code that fills the list by id works
        // with either template.
        uikit::DialogTemplateBuilder(kLayerChooseTemplate, "Select a layer", 180, 70)
            .LText("Select the layer from which to copy data", -1, {7, 7, 166, 8})
            .ComboBox(kLayerSelectCombo, {7, 20, 166, 120}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .DefPushButton("OK", IDOK, {35, 46, 50, 14})
            .PushButton("Cancel", IDCANCEL, {95, 46, 50, 14})
            .Register();
        // A further template belongs inside this block too, so that it is registered together with
        // the others before a dialog asks for it.
        AddLayerEnableTemplate();
        AddObjectListTemplate();
        AddLayerPageTemplate();
        AddQuestionablePageTemplate();
        AddBallastPageTemplate();
    });
}

} // namespace qvx::ui
