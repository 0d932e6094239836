#include "app/AppResources.h"

#include "app/AppDialogResources.h"
#include "app/PrintResources.h"

#include "platform/user/Resources.h"

namespace {

const char* const kAppScript = R"(
128 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New\tCtrl+N", 57600
        MENUITEM "&Open...\tCtrl+O", 57601
        MENUITEM SEPARATOR
        MENUITEM "Print Set&up...", 57606
        MENUITEM SEPARATOR
        MENUITEM "Recent File", 57616
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 57665
    END
    POPUP "&Tools"
    BEGIN
        MENUITEM "&View tools", 34974
        MENUITEM "&User Tools...\tCtrl+Alt+U", 43043
        MENUITEM SEPARATOR
        MENUITEM "&Options...", 34217
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About Quorvantis...", 57664
    END
END

7063 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New\tCtrl+N", 57600
        MENUITEM "&Open...\tCtrl+O", 57601
        MENUITEM "&Close", 57602
        MENUITEM "&Save\tCtrl+S", 57603
        MENUITEM "Save &As...", 57604
        MENUITEM SEPARATOR
        MENUITEM "&Print...\tCtrl+P", 57607
        MENUITEM "Print Pre&view", 57609
        MENUITEM "Print Set&up...", 57606
        MENUITEM SEPARATOR
        MENUITEM "Recent File", 57616
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 57665
    END
    POPUP "&View"
    BEGIN
        MENUITEM "R&ulers", 35267
    END
    POPUP "&Window"
    BEGIN
        MENUITEM "&Cascade", 57650
        MENUITEM "&Tile", 57651
    END
    POPUP "&Tools"
    BEGIN
        MENUITEM "&View tools", 34974
        MENUITEM "&User Tools...\tCtrl+Alt+U", 43043
        MENUITEM SEPARATOR
        MENUITEM "&Options...", 34217
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About Quorvantis...", 57664
    END
END

128 ACCELERATORS
BEGIN
    "N", 57600, VIRTKEY, CONTROL
    "O", 57601, VIRTKEY, CONTROL
    "U", 43043, VIRTKEY, CONTROL, ALT
END

7063 ACCELERATORS
BEGIN
    "N", 57600, VIRTKEY, CONTROL
    "O", 57601, VIRTKEY, CONTROL
    "S", 57603, VIRTKEY, CONTROL
    "P", 57607, VIRTKEY, CONTROL
    "U", 43043, VIRTKEY, CONTROL, ALT
END

STRINGTABLE
BEGIN
    128 "Quorvantis"
    7063 "Quorvantis\nPlan\nPlan\nQuorvantis Files (*.qvx)\n.qvx\nQuorvantis.Document\nQuorvantis Document"
    5168 "Main layer"
    5443 " "
    35196 "View 3D"
    34259 "X Position"
    34260 "Y Position"
    34261 "X Distance"
    34262 "Y Distance"
END
)";

} // namespace

bool LoadAppResources()
{
    static const bool loaded = user::LoadResourceScript(kAppScript) && LoadAppDialogResources() && LoadPrintResources() &&
                               LoadPlanPopupResources();
    return loaded;
}
