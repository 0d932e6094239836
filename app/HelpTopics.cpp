#include "app/HelpTopics.h"

#include <filesystem>

#include "app/AppIds.h"
#include "app/ShellOpen.h"
#include "foundation/LogFile.h"
#include "platform/core/Paths.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"

namespace {

constexpr DWORD_PTR kHelpBaseEnd = 0x00030000;

struct TemplatePage {
    UINT templateId;
    const char* page;
};
// Dialogs and pages by template, with the chapter that explains them.
constexpr TemplatePage kTemplatePages[] = {
    {409, "drawing-track.html#sectional-track"},
    {459, "drawing-track.html#easements"},
    {192, "libraries.html#turnout-libraries"},
    {209, "terrain.html"},
    {408, "terrain.html"},
    {423, "terrain.html#contours"},
    {413, "import-export.html#pictures"},
    {414, "printing.html#printing-the-3d-view"},
    {432, "3d-view-and-trains.html"},
    {3407, "3d-view-and-trains.html"},
    {7093, "3d-view-and-trains.html#throttles"},
    {433, "recording-video.html"},
    {7098, "recording-video.html"},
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
    {3192, "3d-view-and-trains.html#animations"},
    {3423, "3d-view-and-trains.html#animations"},
    {3427, "3d-view-and-trains.html#animations"},
};

} // namespace

std::string ManualFolder() { return qvx::DataFolder() + "manual/"; }

std::string ManualPageFor(DWORD_PTR context)
{
    if (context > HID_BASE_COMMAND && context < HID_BASE_RESOURCE)
        return "commands.html#cmd-" + std::to_string(context - HID_BASE_COMMAND);
    if (context > HID_BASE_RESOURCE && context < kHelpBaseEnd)
        for (const TemplatePage& entry : kTemplatePages)
            if (entry.templateId == context - HID_BASE_RESOURCE)
                return entry.page;
    return "index.html";
}

std::string ManualPageForTool(int command)
{
    return command > 0 ? "tools.html#tool-" + std::to_string(command) : "index.html";
}

bool OpenManualPage(const std::string& page)
{
    const std::string::size_type hash = page.find('#');
    const std::string file = ManualFolder() + page.substr(0, hash);
    const std::string section = hash == std::string::npos ? std::string() : page.substr(hash + 1);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        CString text;
        text.LoadString(appid::kHelpFileMissing);
        text.Replace("%1", file.c_str());
        LogPrintf("The manual page %s is missing", file.c_str());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!ShellOpenSection(file, section)) {
        CString text;
        text.LoadString(appid::kNoViewer);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
