// Every dialog template of the program, at its own font: no static or button text is wider than
// its control, and no wrapped static text runs below it. Text that does not fit is cut off on the
// screen, where the user cannot read it.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "app/AppDialogResources.h"
#include "app/AppResources.h"
#include "app/frame/FrameResources.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"
#include "scenery/image/CWZImagePropertyPage.h"
#include "objects/PointPropertyPage.h"
#include "scenery/light/CWZLightPropertyPage.h"
#include "scenery/plant/CWZRuleFractalPages.h"
#include "scenery/text/CWZTextPropertyPage.h"
#include "scenery/tunnel/WZTunnelOpeningPropertyPage.h"
#include "scenery/water/CWZWaterPropertiesPage.h"
#include "track/TrackDialogResources.h"
#include "ui/bars/BarResources.h"
#include "ui/dialogs/ValueDialogResources.h"
#include "ui/layers/LayerDialogResources.h"
#include "ui/options/OptionResources.h"
#include "ui/properties/PropertyResources.h"
#include "ui/system/SystemDialogResources.h"
#include "ui/wizard/LayoutWizard.h"
#include "uikit/controls/ControlResources.h"
#include "uikit/controls/ListBoxEditorResources.h"
#include "uikit/controls/ShortcutBarResources.h"
#include "uikit/controls/ShortcutListResources.h"
#include "uikit/controls/TipOfDayResources.h"
#include "uikit/docking/DockingResources.h"
#include "uikit/persist/WorkspaceResources.h"
#include "uikit/toolbars/ShortcutResources.h"
#include "uikit/toolbars/ToolBarResources.h"

namespace {

// Both tests call this, so each can run alone. A module's templates are found by id only once its
// loader has run; a new set of dialogs has to be added here or its texts go unmeasured.
void LoadEveryDialog()
{
    LoadAppResources();
    frameres::LoadFrameResources();
    uikit::LoadControlResources();
    uikit::LoadDockingResources();
    uikit::LoadListBoxEditorResources();
    uikit::LoadShortcutBarResources();
    uikit::LoadShortcutListResources();
    uikit::LoadShortcutResources();
    uikit::LoadTipOfDayResources();
    uikit::LoadToolBarResources();
    uikit::LoadWorkspaceResources();
    qvx::bars::LoadBarResources();
    qvx::ui::LoadLayerDialogResources();
    qvx::ui::LoadPropertyResources();
    qvx::ui::LoadSystemDialogResources();
    qvx::ui::LoadValueDialogResources();
    qvx::options::LoadOptionResources();
    qvx::track::LoadTrackDialogResources();
    qvx::wizard::LoadWizardResources();
    LoadImagePageResources();
    LoadLightPageResources();
    LoadPointPageResources();
    LoadPlantPageResources();
    LoadTextPageResources();
    LoadTunnelPageResources();
    LoadWaterPageResources();
}

// Gives the text as it is drawn: "&File" becomes "File" and "&&" becomes "&". An ampersand at the
// very end has nothing to mark and stays.
std::string WithoutMnemonics(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        plain.push_back(text[i]);
    }
    return plain;
}

// Multiplies before dividing, in 64 bits, and drops the fraction: 50 units with a base unit of 6
// are 50 * 6 / 4 = 75 pixels, and 7 units are 10.
int Pixels(int units, LONG unit, int per)
{
    return static_cast<int>(static_cast<long long>(units) * unit / per);
}

// What is cut off of one control, or empty.
std::string CutOff(HDC dc, const DialogItemTemplate& item, SIZE units)
{
    // Empty, a picture, or a placeholder of one unit that code places and shows.
    if (item.text.empty() || item.text[0] == '#' || item.cx <= 1 || item.cy <= 1)
        return {};
    // Horizontal dialog units are quarters of the font's base width, vertical ones eighths of its
    // height.
    const int width = Pixels(item.cx, units.cx, 4);
    const int height = Pixels(item.cy, units.cy, 8);
    const std::string text = WithoutMnemonics(item.text);
    SIZE extent{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    std::ostringstream why;
    if (item.className == "Button") {
        // The low four bits of the style hold the button's kind; an owner-drawn button paints its
        // text itself, so nothing can be said about its room.
        const DWORD kind = item.style & 0x0F;
        if (kind == BS_OWNERDRAW)
            return {};
        // Check boxes and radios: the 13-pixel box and a gap of 4; group boxes: their 8-pixel indent.
        const bool check = (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
                            kind == BS_AUTO3STATE || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) &&
                           (item.style & BS_PUSHLIKE) == 0;
        // For a control 75 pixels wide this leaves 58 for a check box or radio, 63 for a group box
        // and 71 for a push button. A check box with the push-like style counts as a push button.
        const int room = check ? width - 17 : kind == BS_GROUPBOX ? width - 12 : width - 4;
        if (check && (item.style & BS_MULTILINE) != 0) {
            RECT box{0, 0, room, 0};
            // DT_CALCRECT draws nothing and returns the size needed: the bottom grows with the
            // lines, and the right edge passes the room when a single word is too wide. Hence both
            // are tested.
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_WORDBREAK | DT_CALCRECT);
            if (box.right > room || box.bottom > height)
                why << "wrapped it needs " << box.right << " x " << box.bottom << " pixels, has " << room << " x " << height;
            return why.str();
        }
        // The other buttons are taken as one line, so the width alone decides.
        if (extent.cx > room)
            why << "needs " << extent.cx << " pixels, has " << room;
        return why.str();
    }
    if (item.className != "Static")
        return {};
    const DWORD kind = item.style & SS_TYPEMASK;
    // The other kinds of static show pictures, frames or their own drawing instead of plain text.
    if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_LEFTNOWORDWRAP && kind != SS_SIMPLE)
        return {};
    // Such a static shortens its text itself and marks it with dots, so a long text is expected
    // there.
    if ((item.style & SS_ENDELLIPSIS) != 0)
        return {};
    // These styles keep the text on one line, and SS_CENTERIMAGE does so for the other kinds too,
    // so wrapping cannot save a text that is too wide.
    if (kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE || (item.style & SS_CENTERIMAGE) != 0) {
        if (extent.cx > width)
            why << "needs " << extent.cx << " pixels, has " << width;
        return why.str();
    }
    RECT box{0, 0, width, 0};
    // Static controls expand tabs when they draw, so the measurement has to do the same.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_WORDBREAK | DT_CALCRECT | DT_EXPANDTABS);
    if (box.right > width || box.bottom > height)
        why << "wrapped it needs " << box.right << " x " << box.bottom << " pixels, has " << width << " x " << height;
    return why.str();
}

} // namespace

TEST(DialogText, EveryStaticAndButtonTextFitsItsControl)
{
    LoadEveryDialog();
    HDC dc = CreateCompatibleDC(nullptr);
    int templates = 0;
    // Faults are gathered into one text and compared at the end, so one run lists all of them
    // instead of stopping at the first.
    std::ostringstream faults;
    // Covers all the integer resource ids, which are 16 bits wide with 0 left out; ids without a
    // template are passed over.
    for (int id = 1; id < 65536; ++id) {
        const DialogTemplate* dialog = user::FindDialogTemplate(MAKEINTRESOURCE(id));
        if (dialog == nullptr)
            continue;
        ++templates;
        // The base units depend on the dialog's font, so they are found anew for each template.
        const SIZE units = user::DialogBaseUnits(dialog->fontName, dialog->pointSize);
        // Points to pixels at 96 dpi, with 36 added to round to the nearest: 8 points give (768 +
        // 36) / 72 = 11. The minus sign asks for the height of the characters without the leading.
        HFONT font = CreateFont(-((dialog->pointSize * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                                0, 0, dialog->fontName.c_str());
        HGDIOBJ previous = SelectObject(dc, font);
        for (const DialogItemTemplate& item : dialog->items)
            if (const std::string why = CutOff(dc, item, units); !why.empty())
                faults << "dialog " << id << " \"" << dialog->caption << "\", control " << item.id << " \"" << item.text
                       << "\": " << why << "\n";
        // The font has to leave the DC before it can be deleted.
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    DeleteDC(dc);
    // An empty list of faults means something only if templates were actually found.
    EXPECT_GT(templates, 100) << "the dialogs were not loaded";
    EXPECT_EQ(faults.str(), "");
}

// A control that reaches past its dialog's bottom or right edge is cut off by the frame. A combo box's
// height is that of its dropped list, which may leave the dialog. The Colours option page places its
// rows itself when it opens.
TEST(DialogText, EveryControlLiesInsideItsDialog)
{
    constexpr int kPlacedByThePage = 468;
    LoadEveryDialog();
    std::ostringstream faults;
    for (int id = 1; id < 65536; ++id) {
        const DialogTemplate* dialog = user::FindDialogTemplate(MAKEINTRESOURCE(id));
        // Templates without a size have no edges to compare with.
        if (dialog == nullptr || dialog->cx <= 0 || dialog->cy <= 0 || id == kPlacedByThePage)
            continue;
        for (const DialogItemTemplate& item : dialog->items)
            if (item.className != "ComboBox" && (item.x + item.cx > dialog->cx || item.y + item.cy > dialog->cy))
                faults << "dialog " << id << " \"" << dialog->caption << "\" (" << dialog->cx << " x " << dialog->cy
                       << "), control " << item.id << " \"" << item.text << "\" reaches " << item.x + item.cx
                       << ", " << item.y + item.cy << "\n";
    }
    EXPECT_EQ(faults.str(), "");
}
