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
    POPUP "&View"
    BEGIN
        MENUITEM "&Tool Kit\tCtrl+Alt+T", 32785
        MENUITEM "&Document bar\tCtrl+Alt+D", 34239
        MENUITEM "&Property bar\tCtrl+Alt+P", 34216
        MENUITEM "&Object Data Window\tCtrl+Alt+O", 34231
        MENUITEM "L&ibrary bar\tCtrl+Alt+I", 34303
        MENUITEM "S&napshot bar\tCtrl+Alt+N", 34377
        MENUITEM "&Animation bar\tCtrl+Alt+A", 34400
        MENUITEM "Vie&w bar\tCtrl+Alt+W", 34837
        MENUITEM "Info &bar\tAlt+I", 35232
        MENUITEM SEPARATOR
        MENUITEM "&Customize...", 34767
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
        MENUITEM "&System information...", 34592
        MENUITEM SEPARATOR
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
        POPUP "&Import"
        BEGIN
            MENUITEM "Convert &BDF file...", 35252
            MENUITEM "Convert &all BDF files...", 35253
        END
        MENUITEM SEPARATOR
        MENUITEM "&Print...\tCtrl+P", 57607
        MENUITEM "Print Pre&view", 57609
        MENUITEM "Print Set&up...", 57606
        MENUITEM SEPARATOR
        MENUITEM "Recent File", 57616
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 57665
    END
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Undo\tCtrl+Z", 57643
        MENUITEM "&Redo\tCtrl+Y", 57644
        MENUITEM SEPARATOR
        MENUITEM "Cu&t\tCtrl+X", 57635
        MENUITEM "&Copy\tCtrl+C", 57634
        MENUITEM "&Paste\tCtrl+V", 57637
        MENUITEM "&Delete\tDel", 32789
        MENUITEM SEPARATOR
        MENUITEM "Select &All\tCtrl+A", 34235
        MENUITEM SEPARATOR
        POPUP "Trans&form"
        BEGIN
            MENUITEM "&Array...", 34536
        END
        POPUP "Dra&w from coordinates"
        BEGIN
            MENUITEM "&Line...", 34283
            MENUITEM "&Circle...", 34284
        END
        MENUITEM SEPARATOR
        MENUITEM "Modify &Layers...\tCtrl+D", 32795
    END
    POPUP "&View"
    BEGIN
        MENUITEM "R&ulers", 35267
        MENUITEM SEPARATOR
        MENUITEM "&Tool Kit\tCtrl+Alt+T", 32785
        MENUITEM "&Document bar\tCtrl+Alt+D", 34239
        MENUITEM "&Property bar\tCtrl+Alt+P", 34216
        MENUITEM "&Object Data Window\tCtrl+Alt+O", 34231
        MENUITEM "L&ibrary bar\tCtrl+Alt+I", 34303
        MENUITEM "S&napshot bar\tCtrl+Alt+N", 34377
        MENUITEM "&Animation bar\tCtrl+Alt+A", 34400
        MENUITEM "Vie&w bar\tCtrl+Alt+W", 34837
        MENUITEM "Info &bar\tAlt+I", 35232
        MENUITEM SEPARATOR
        MENUITEM "&Customize...", 34767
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
        MENUITEM "&System information...", 34592
        MENUITEM SEPARATOR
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
    "T", 32785, VIRTKEY, CONTROL, ALT
    "D", 34239, VIRTKEY, CONTROL, ALT
    "P", 34216, VIRTKEY, CONTROL, ALT
    "O", 34231, VIRTKEY, CONTROL, ALT
    "I", 34303, VIRTKEY, CONTROL, ALT
    "N", 34377, VIRTKEY, CONTROL, ALT
    "A", 34400, VIRTKEY, CONTROL, ALT
    "W", 34837, VIRTKEY, CONTROL, ALT
    "I", 35232, VIRTKEY, ALT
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
