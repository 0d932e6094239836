/*
 * Turns a help context or a tool command into a page of the manual and opens it. ManualPageFor and
 * ManualPageForTool only build a relative name such as "terrain.html#contours", and fall back to
 * the index page when they have nothing closer. OpenManualPage takes such a name, splits it at the
 * '#', looks for the file below ManualFolder and hands file and section to the viewer. The
 * functions keep no state, so they can be called in any order.
 */
#include "app/HelpTopics.h"

#include <filesystem>

#include "app/AppIds.h"
#include "app/ShellOpen.h"
#include "foundation/LogFile.h"
#include "platform/core/Paths.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"

namespace {

// Upper end, itself excluded, of the contexts that stand for dialog templates. With MFC's
// HID_BASE_RESOURCE of 0x00020000 this leaves room for template ids from 1 to 0xFFFF.
constexpr DWORD_PTR kHelpBaseEnd = 0x00030000;

// Ties a dialog template to a manual page. The id is the plain template number without the help
// base, and the page is relative to the manual folder, with an optional section after '#'.
struct TemplatePage {
    UINT templateId;
    const char* page;
};
// Dialogs and pages by template, with the chapter that explains them.
constexpr TemplatePage kTemplatePages[] = {
    {409, "drawing-track.html#sectional-track"},
    {459, "drawing-track.html#easements"},
    {192, "libraries.html#turnout-libraries"},
    {209, "terrain.html#random-elevation-control"},
    {408, "terrain.html#mesh-defaults"},
    {423, "terrain.html#contours"},
    {413, "import-export.html#image-export-settings"},
    {414, "printing.html#printing-the-3d-view"},
    {432, "3d-view-and-trains.html#adjusting-stereo"},
    {3407, "3d-view-and-trains.html#the-group-editor"},
    {7093, "3d-view-and-trains.html#throttles"},
    {433, "recording-video.html#3d-recording-settings"},
    {7098, "recording-video.html#video-compression"},
    {153, "options.html#the-options-pages"},
    {468, "options.html#the-options-pages"},
    {465, "options.html#the-options-pages"},
    {3366, "options.html#the-options-pages"},
    {205, "options.html#the-options-pages"},
    {3420, "options.html#the-options-pages"},
    {3389, "options.html#the-options-pages"},
    {184, "options.html#the-options-pages"},
    {466, "options.html#the-plans-settings"},
    {7165, "options.html#the-plans-settings"},
    {425, "options.html#the-plans-settings"},
    {3396, "options.html#the-plans-settings"},
    {467, "options.html#the-plans-settings"},
    {187, "options.html#the-plans-settings"},
    {188, "options.html#the-plans-settings"},
    {183, "options.html#the-plans-settings"},
    {171, "options.html#the-plans-settings"},
    {182, "options.html#the-plans-settings"},
    {469, "options.html#the-plans-settings"},
    {360, "options.html#the-plans-settings"},
    {3192, "3d-view-and-trains.html#animating-a-group"},
    {3423, "3d-view-and-trains.html#animating-a-group"},
    {3427, "3d-view-and-trains.html#animating-a-group"},    {100, "index.html#getting-help"},
    {7258, "index.html#getting-help"},
    {438, "index.html#getting-help"},
    {437, "index.html#getting-help"},
    {436, "index.html#getting-help"},
    {7032, "getting-started.html#starting-the-program"},
    {396, "getting-started.html#starting-the-program"},
    {20500, "getting-started.html#starting-the-program"},
    {15002, "getting-started.html#the-window"},
    {3377, "getting-started.html#the-window"},
    {7136, "getting-started.html#the-window"},
    {383, "getting-started.html#the-layout-wizard"},
    {384, "getting-started.html#the-layout-wizard"},
    {385, "getting-started.html#the-layout-wizard"},
    {387, "getting-started.html#the-layout-wizard"},
    {389, "getting-started.html#the-layout-wizard"},
    {391, "getting-started.html#the-layout-wizard"},
    {393, "getting-started.html#the-layout-wizard"},
    {20502, "options.html#the-window"},
    {20509, "options.html#the-window"},
    {20510, "options.html#the-window"},
    {20511, "options.html#the-window"},
    {20512, "options.html#the-window"},
    {20513, "options.html#the-window"},
    {7074, "options.html#the-window"},
    {20507, "options.html#the-window"},
    {20508, "options.html#the-window"},
    {600, "options.html#the-options-pages"},
    {7158, "options.html#the-plans-settings"},
    {455, "options.html#the-plans-settings"},
    {7272, "options.html#the-plans-settings"},
    {424, "options.html#the-plans-settings"},
    {186, "options.html#the-plans-settings"},
    {195, "options.html#the-plans-settings"},
    {7323, "drawing-track.html#connecting"},
    {453, "layers-and-groups.html#layers"},
    {254, "layers-and-groups.html#layers"},
    {3361, "layers-and-groups.html#layers"},
    {421, "layers-and-groups.html#layers"},
    {427, "layers-and-groups.html#layers"},
    {401, "layers-and-groups.html#layers"},
    {3421, "layers-and-groups.html#layers"},
    {461, "editing.html#the-object-list"},
    {3173, "layers-and-groups.html#groups"},
    {435, "layers-and-groups.html#groups"},
    {7322, "layers-and-groups.html#groups"},
    {3175, "editing.html#properties"},
    {3186, "editing.html#properties"},
    {323, "editing.html#properties"},
    {7038, "editing.html#properties"},
    {3398, "editing.html#properties"},
    {337, "editing.html#properties"},
    {3187, "editing.html#properties"},
    {3411, "scenery.html#textures"},
    {3392, "terrain.html#cut-and-fill"},
    {3401, "terrain.html#cut-and-fill"},
    {3395, "terrain.html#cut-and-fill"},
    {3358, "3d-view-and-trains.html#trains"},
    {3178, "editing.html#properties"},
    {3417, "scenery.html#plants-and-trees"},
    {320, "drawing-track.html#straights"},
    {193, "drawing-track.html#drawing-from-coordinates"},
    {288, "drawing-track.html#straights"},
    {189, "drawing-track.html#straights"},
    {178, "drawing-track.html#straights"},
    {3176, "drawing-track.html#arcs-and-circles"},
    {194, "drawing-track.html#drawing-from-coordinates"},
    {7324, "drawing-track.html#arcs-and-circles"},
    {3180, "drawing-track.html#easements"},
    {3429, "drawing-track.html#easements"},
    {7275, "drawing-track.html#easements"},
    {3184, "drawing-track.html#turnouts"},
    {7271, "drawing-track.html#turnouts"},
    {3365, "libraries.html#placing-a-part"},
    {347, "scenery.html#structures-and-bodies"},
    {7018, "scenery.html#structures-and-bodies"},
    {411, "editing.html#arrays"},
    {457, "editing.html#moving-rotating-and-resizing"},
    {430, "editing.html#undo-and-redo"},
    {463, "editing.html#moving-rotating-and-resizing"},
    {464, "editing.html#properties"},
    {470, "editing.html#moving-rotating-and-resizing"},
    {3405, "3d-view-and-trains.html#stereo-and-cross-sections"},
    {7140, "3d-view-and-trains.html#stereo-and-cross-sections"},
    {471, "terrain.html#contours"},
    {191, "terrain.html#contours"},
    {3182, "scenery.html#texts-and-markers"},
    {286, "scenery.html#texts-and-markers"},
    {294, "scenery.html#texts-and-markers"},
    {3379, "scenery.html#pictures-in-the-plan"},
    {3190, "scenery.html#structures-and-bodies"},
    {7017, "3d-view-and-trains.html#adjusting-the-lights"},
    {3368, "scenery.html#plants-and-trees"},
    {3369, "scenery.html#plants-and-trees"},
    {3371, "scenery.html#plants-and-trees"},
    {3374, "scenery.html#plants-and-trees"},
    {7274, "scenery.html#water"},
    {3403, "terrain.html#tunnels"},
    {190, "terrain.html#tunnels"},
    {412, "scenery.html#the-texture-list"},
    {3497, "editing.html#paint-colours"},
    {3413, "scenery.html#choosing-a-texture-file"},
    {415, "scenery.html#alpha-setup"},
    {407, "terrain.html#the-mesh-editor-window"},
    {3381, "terrain.html#the-mesh-editor-window"},
    {3386, "terrain.html#making-a-mesh"},
    {3425, "3d-view-and-trains.html#animating-a-group"},
    {3356, "3d-view-and-trains.html#animating-a-group"},
    {354, "3d-view-and-trains.html#animating-a-group"},
    {397, "import-export.html#dxf-and-dwg-scaling"},
    {429, "import-export.html#dxf-and-dwg-track-layers"},
    {169, "import-export.html#import-scaling"},
    {7051, "import-export.html#gps-data-import"},
    {185, "editing.html#reference-point-distances"},
    {460, "printing.html#page-setup"},
    {180, "getting-started.html#the-document-map"},
};

} // namespace

// The folder name is appended without a separator, so DataFolder has to end in one; the slash at
// the end here lets page names be appended in the same way.
std::string ManualFolder() { return qvx::DataFolder() + "manual/"; }

// The range in which the context lies tells whether it means a command or a dialog template; the
// base is subtracted to get the id back.
std::string ManualPageFor(DWORD_PTR context)
{
    // Commands need no table, as their section name is made from the decimal id: HID_BASE_COMMAND
    // + 32771 gives "commands.html#cmd-32771". The manual's section names must follow this
    // pattern. The bounds are exclusive, so an id of 0 ends at the index page.
    if (context > HID_BASE_COMMAND && context < HID_BASE_RESOURCE)
        return "commands.html#cmd-" + std::to_string(context - HID_BASE_COMMAND);
    // Templates are searched from the top and the first matching row wins, so a second row for the
    // same id would have no effect. HID_BASE_RESOURCE + 409 finds the row of 409 and returns
    // "drawing-track.html#sectional-track".
    if (context > HID_BASE_RESOURCE && context < kHelpBaseEnd)
        for (const TemplatePage& entry : kTemplatePages)
            if (entry.templateId == context - HID_BASE_RESOURCE)
                return entry.page;
    // Reached by contexts outside both ranges and by templates that have no row, so a new dialog
    // without an entry still opens the manual.
    return "index.html";
}

// Tools have sections apart from those of the commands: 32800 gives "tools.html#tool-32800". Zero
// or a negative number means no tool and leads to the index page.
std::string ManualPageForTool(int command)
{
    return command > 0 ? "tools.html#tool-" + std::to_string(command) : "index.html";
}

// True means that the viewer call succeeded. In both failing cases the user has already seen a
// message when false comes back, so a caller need not show another. Only the file is checked, not
// whether the section exists in it.
bool OpenManualPage(const std::string& page)
{
    // "terrain.html#contours" splits into the file "terrain.html" and the section "contours".
    // Without a '#' the position is npos, and substr(0, npos) takes the whole name as the file.
    const std::string::size_type hash = page.find('#');
    const std::string file = ManualFolder() + page.substr(0, hash);
    // The test for npos is needed: npos + 1 wraps round to 0, and the whole page name would be
    // taken as the section.
    const std::string section = hash == std::string::npos ? std::string() : page.substr(hash + 1);
    // With an error code the file test does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code error;
    // Checked before the viewer is started, so that a missing page gets a message with its path
    // and a log line instead of being reported as a missing viewer.
    if (!std::filesystem::is_regular_file(file, error)) {
        CString text;
        text.LoadString(appid::kHelpFileMissing);
        text.Replace("%1", file.c_str());
        LogPrintf("The manual page %s is missing", file.c_str());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The file is known to exist at this point, so a failure is put down to the viewer and the
    // message names no path.
    if (!ShellOpenSection(file, section)) {
        CString text;
        text.LoadString(appid::kNoViewer);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
