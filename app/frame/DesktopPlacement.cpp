/*
 * Turns the desktop window's rectangle and maximised flag into one line of profile text and back.
 * Saving asks the backend and writes the answer; restoring reads the text, checks it and only then
 * hands the values on, so damaged text leaves the window as it is.
 */
#include "app/frame/DesktopPlacement.h"

#include <cstdio>

#include "platform/mfc/WinApp.h"
#include "platform/user/Backend.h"

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kEntry = "DesktopPos";

}  // namespace

bool ParseDesktopPlacement(const CString& text, DesktopPlacement& placement)
{
    int left = 0, top = 0, right = 0, bottom = 0, maximized = 0;
    // Catches text after the fifth number: "0,0,800,600,1" gives a count of 5, while
    // "0,0,800,600,1x" fills tail, gives 6 and is refused.
    char tail = 0;
    if (std::sscanf(text.GetString(), "%d,%d,%d,%d,%d%c", &left, &top, &right, &bottom, &maximized, &tail) != 5)
        return false;
    if (right <= left || bottom <= top || (maximized != 0 && maximized != 1))
        return false;
    // Written only after both checks, so refused text leaves the caller's placement untouched.
    placement.normal = {left, top, right, bottom};
    placement.maximized = maximized == 1;
    return true;
}

CString FormatDesktopPlacement(const DesktopPlacement& placement)
{
    CString text;
    text.Format("%d,%d,%d,%d,%d", static_cast<int>(placement.normal.left), static_cast<int>(placement.normal.top),
                static_cast<int>(placement.normal.right), static_cast<int>(placement.normal.bottom),
                placement.maximized ? 1 : 0);
    return text;
}

void SaveDesktopPlacement(CWinApp& app)
{
    user::Backend* backend = user::GetBackend();
    DesktopPlacement placement;
    if (backend == nullptr || !backend->GetPlacement(placement.normal, placement.maximized))
        return;
    app.WriteProfileString(kSection, kEntry, FormatDesktopPlacement(placement));
}

void RestoreDesktopPlacement(CWinApp& app)
{
    user::Backend* backend = user::GetBackend();
    DesktopPlacement placement;
    if (backend != nullptr && ParseDesktopPlacement(app.GetProfileString(kSection, kEntry, ""), placement))
        backend->SetPlacement(placement.normal, placement.maximized);
}
