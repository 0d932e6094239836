// Every dialog, page and sheet template the program registers has its chapter in the built manual.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/AppResources.h"
#include "app/HelpTopics.h"
#include "app/frame/FrameResources.h"
#include "objects/PointPropertyPage.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/user/Dialog.h"
#include "render3d/CLightAdjustDlg.h"
#include "scenery/image/CWZImagePropertyPage.h"
#include "scenery/light/CWZLightPropertyPage.h"
#include "scenery/plant/CWZRuleFractalPages.h"
#include "scenery/text/CWZTextPropertyPage.h"
#include "scenery/tunnel/WZTunnelOpeningPropertyPage.h"
#include "scenery/water/CWZWaterPropertiesPage.h"
#include "terrain/pages/CTerrainEditorDlg.h"
#include "terrain/pages/WZMeshFasciaPage.h"
#include "track/TrackDialogResources.h"
#include "track/clothoid/CWZClothoidPropertyPage.h"
#include "track/spiral/CWZSpiralPropertyPage.h"
#include "track/spline/CWZSplinePropertyPage.h"
#include "ui/animation/AnimationRotatePage.h"
#include "ui/animation/AnimationSetupPage.h"
#include "ui/animation/C3DAdjustDlg.h"
#include "ui/animation/GroupAnimationPage.h"
#include "ui/animation/GroupEditorDlg.h"
#include "ui/animation/Record3DDlg.h"
#include "ui/animation/ThrottleDlg.h"
#include "ui/animation/VideoCodecDlg.h"
#include "ui/bars/BarResources.h"
#include "ui/dialogs/CDemoDlg.h"
#include "ui/dialogs/ContourLineDlg.h"
#include "ui/dialogs/ConvertTRNDlg.h"
#include "ui/dialogs/ImageExportDlg.h"
#include "ui/dialogs/ImportDialogs.h"
#include "ui/dialogs/MeshDefaultsDlg.h"
#include "ui/dialogs/Print3DDlg.h"
#include "ui/dialogs/RandomElevationsDlg.h"
#include "ui/dialogs/SpiralLengthDlg.h"
#include "ui/dialogs/ValueDialogResources.h"
#include "ui/formats/DxfDialogs.h"
#include "ui/layers/LayerDialogResources.h"
#include "ui/options/OptionResources.h"
#include "ui/properties/FillPatternDlg.h"
#include "ui/properties/PropertyResources.h"
#include "ui/properties/SetCutAndFillDlg.h"
#include "ui/system/CDiagnosticsDlg.h"
#include "ui/system/CReferencePointDlg.h"
#include "ui/system/SystemDialogResources.h"
#include "ui/textures/CAlphaSetupDlg.h"
#include "ui/textures/CPaintColorsDlg.h"
#include "ui/textures/CTextureBrowserDlg.h"
#include "ui/textures/CTextureLibraryDlg.h"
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

// Checks that the help page of each registered dialog template leads to real text in the manual.
// The helper here fills the template registry, by calling the resource loaders and by constructing
// dialogs and pages that register themselves. The test then reads the registry back, turns each
// template id into a page name with an optional section after a hash sign, and looks for that file
// and section on disk. Registration has to come first, because the list of ids is the test's only
// source of cases.
void RegisterEveryTemplate()
{
    // A template that nothing here registers can be missing from the id list without causing a
    // failure, so a new dialog needs its loader call or an object added in this function.
    LoadAppResources();
    frameres::LoadFrameResources();
    qvx::options::LoadOptionResources();
    qvx::wizard::LoadWizardResources();
    qvx::bars::LoadBarResources();
    qvx::ui::LoadLayerDialogResources();
    qvx::ui::LoadValueDialogResources();
    qvx::ui::LoadPropertyResources();
    qvx::ui::LoadFillPatternResources();
    qvx::ui::LoadSystemDialogResources();
    qvx::track::LoadTrackDialogResources();
    LoadTextPageResources();
    LoadTunnelPageResources();
    LoadImagePageResources();
    LoadPlantPageResources();
    LoadWaterPageResources();
    LoadLightPageResources();
    LoadPointPageResources();
    uikit::LoadWorkspaceResources();
    uikit::LoadListBoxEditorResources();
    uikit::LoadControlResources();
    uikit::LoadTipOfDayResources();
    uikit::LoadShortcutListResources();
    uikit::LoadShortcutBarResources();
    uikit::LoadToolBarResources();
    uikit::LoadShortcutResources();
    uikit::LoadDockingResources();
    // Dialogs that the program builds for a live document or view.
    LoadLightAdjustResources();
    LoadTerrainEditorResources();
    LoadAnimationRotateResources();
    LoadAdjust3DResources();
    LoadGroupEditorResources();
    LoadThrottleResources();
    LoadDemoResources();
    LoadImageExportResources();
    LoadImportDialogResources();
    LoadPrint3DResources();
    LoadDxfDialogResources();
    LoadSetCutAndFillResources();
    LoadReferencePointResources();
    LoadAlphaSetupResources();
    LoadPaintColorsResources();
    LoadTextureBrowserResources();
    LoadTextureListResources();
    // Dialogs and pages that register their own template when first made.
    CConvertTRNDlg convertTrn;
    // These objects are only constructed and are destroyed when the function returns. The ids are
    // read after that, so the test counts on each registration outlasting the object that made it.
    CRecord3DDlg record;
    CVideoCodecDlg codec(nullptr);
    CSpiralLengthDlg spiral(nullptr);
    CRandomElevationsDlg randomElevations(nullptr);
    CMeshDefaults meshDefaults(nullptr);
    CDiagnosticsDlg diagnostics(nullptr);
    CContourLineDlg contours(nullptr, nullptr);
    WZMeshFasciaPage mesh;
    CWZSplinePropertyPage spline;
    CGroupAnimationPage phases(nullptr);
    CAnimationSetupPage animation(nullptr, nullptr, nullptr);
    CWZSpiralPropertyPage spiralData;
    CWZClothoidPropertyPage clothoidData;
}

// Returns the whole manual file as one string. A file that cannot be opened gives an empty string,
// which the caller reports as a missing page.
std::string ManualText(const std::string& file)
{
    std::ifstream in(std::string(QVX_TEST_MANUAL_DIR) + "/" + file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Failures inside the loop are non-fatal, so one run reports all the templates that lack help.
TEST(HelpPages, EveryRegisteredTemplateOpensItsSectionOfTheManual)
{
    RegisterEveryTemplate();
    const std::vector<UINT> ids = user::RegisteredDialogTemplateIds();
    // Without this check an empty registry would pass, as the loop would have nothing to test.
    ASSERT_FALSE(ids.empty());
    for (UINT id : ids) {
        const std::string page = ManualPageFor(HID_BASE_RESOURCE + id);
        // The contents page counts as having no chapter. It needs its own check because a name
        // without a section is otherwise tested only for a non-empty file.
        if (page == "index.html") {
            ADD_FAILURE() << "template " << id << " (" << user::FindDialogTemplate(MAKEINTRESOURCE(id))->caption
                          << ") opens the contents";
            continue;
        }
        // For "zoom.html#options" the hash is at 9, so the file is "zoom.html" and the section
        // "options". With no hash, substr takes npos as its length and keeps the whole name.
        const std::string::size_type hash = page.find('#');
        const std::string text = ManualText(page.substr(0, hash));
        EXPECT_FALSE(text.empty()) << "template " << id << ": no page " << page;
        // This must come before the section search: npos + 1 wraps to 0, and the whole page name
        // would be sought as a section.
        if (hash == std::string::npos)
            continue;
        // The closing quote makes the match exact at its end, so "options" is not found in
        // id="options2". If the file was missing, its text is empty and this fails as well, giving
        // two reports for one template.
        EXPECT_NE(text.find("id=\"" + page.substr(hash + 1) + "\""), std::string::npos)
            << "template " << id << ": no section " << page;
    }
}
