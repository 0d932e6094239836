#include "ui/properties/PropertyResources.h"

#include "platform/user/CommonControls.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace qvx::ui {

namespace {

using uikit::DialogTemplateBuilder;

constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// A colour row: its label, then "Color"; the swatch is painted between them.
void AddColourRow(DialogTemplateBuilder& page, const char* label, int labelId, int colourId, int y)
{
    page.LText(label, labelId, {5, y + 3, 22, 8}).PushButton("Color", colourId, {52, y, 40, 14});
}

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
    AddColourRow(page, "Line", -1, 3201, 77);
    AddColourRow(page, "Fill", 3744, 3202, 95);
    AddColourRow(page, "Back", 3733, 3203, 113);
    page.ComboBox(3275, {125, 95, 70, 80}, kDropList)
        .PushButton("Style", 3277, {200, 95, 40, 14})
        .Hidden()
        .Control("", 3109, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, {150, 113, 70, 14})
        .Hidden()
        .LText("Opaque", 3217, {125, 116, 25, 8})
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

void AddTemplates()
{
    AddAppearancePage();
}

} // namespace

void LoadPropertyResources()
{
    static const bool loaded = (AddTemplates(), true);
    (void)loaded;
}

} // namespace qvx::ui
