/*
 * Builds one resource script from two dialog frames, their texts and a template for each page in
 * the two page tables, then hands it to the window system. Frames and texts are fixed, while page
 * templates are generated from the row descriptions. Loading has to come before a dialog is
 * created from one of these templates.
 */
#include "ui/options/OptionResources.h"

#include "platform/user/Resources.h"
#include "ui/options/OptionPages.h"
#include "ui/options/OptionRows.h"
#include "ui/options/SettingsPage.h"

#include <mutex>
#include <string>

namespace qvx::options {

namespace {

// The numbers repeat constants of OptionResources.h by hand, so change both together: box 606 at
// 86, 6 sized 520 by 236 is the page area, and text 5565 is kBadMruCount. This is a raw string, so
// \n reaches the script loader as two characters.
const char kFrameScript[] = R"script(
600 DIALOG 0, 0, 612, 268
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "Quorvantis Options"
FONT 8, "MS Sans Serif"
BEGIN
    GROUPBOX "", 606, 86, 6, 520, 236, WS_DISABLED
    DEFPUSHBUTTON "OK", IDOK, 500, 248, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 556, 248, 50, 14
    GROUPBOX "", 607, 6, 6, 71, 256, NOT WS_VISIBLE
    PUSHBUTTON "&Help", 608, 86, 248, 50, 14, NOT WS_VISIBLE | WS_DISABLED
END

STRINGTABLE
BEGIN
    5158 "Change Object Library"
    5290 "Select a Track Library for the Sectional Builder"
    5404 "Once you have switched to 3D, this field will show device info"
    5405 "Maximum texture size: %d    Depth buffer width: %d bits"
    5565 "Number of files in MRU list must be 0-20"
    5159 "Settings for %s"
    5483 "The Near Clipping Plane is too close to the Camera."
    5488 "The Far Clipping Plane is too close to the Camera."
    5080 "The settings have been changed.\nDo you wish to save these settings?"
    5293 "One or more values have changed.\n\nDo you wish to save the current values?"
    5294 "Are you sure you want to delete ""%1""?"
    5382 "New Cut and Fill"
    5569 "Enter password to unlock the file"
    5570 "Re-enter password to unlock the file"
    5571 "The two passwords do not match."
    5572 "Password incorrect"
    5573 "Enter password to re-enable the owner information"
    5574 "Re-enter password to re-enable the owner information"
    5577 "A password may not be empty."
    5645 "Comments for %s"
    5646 "For your information"
END

7158 DIALOG 0, 0, 612, 268
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "File Settings"
FONT 8, "MS Sans Serif"
BEGIN
    GROUPBOX "", 606, 86, 6, 520, 236, WS_DISABLED
    DEFPUSHBUTTON "OK", IDOK, 500, 248, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 556, 248, 50, 14
    GROUPBOX "", 607, 6, 6, 71, 256, NOT WS_VISIBLE
    PUSHBUTTON "&Help", 608, 86, 248, 50, 14, NOT WS_VISIBLE | WS_DISABLED
END
)script";

} // namespace

void LoadOptionResources()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the load has finished. If the load throws, the flag
    // stays unset and the next call tries again.
    std::call_once(once, [] {
        std::string script = kFrameScript;
        for (const PageInfo& page : OptionPageTable())
            script += PageTemplateScript(page.templateId, page.rows());
        for (const SettingsPageInfo& page : SettingsPageTable())
            script += PageTemplateScript(page.templateId, page.rows());
        user::LoadResourceScript(script);
    });
}

} // namespace qvx::options
