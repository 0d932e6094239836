/*
 * Keeps a dialog's position and size in the profile and puts the dialog back there. Place reads
 * the stored values through Read, while SaveMove and SaveSize write nothing until MarkPlaced has
 * been called, so moves during opening don't overwrite them.
 */
#include "ui/layers/DialogPlacement.h"

#include "platform/mfc/Wnd.h"
#include "platform/user/System.h"

#include <algorithm>

namespace qvx::ui {

namespace {

constexpr const char* kSection = "Settings";
constexpr int kMinimumSize = 40;

} // namespace

int DialogPlacement::Get(const char* name, int fallback) const
{
    if (mProfile == nullptr)
        return fallback;
    return static_cast<int>(mProfile->GetProfileInt(kSection, name, fallback));
}

CRect DialogPlacement::Read(const CRect& window, const CRect& desktop) const
{
    // The inner max keeps clamp's upper bound from falling below its lower one on a desktop under
    // 40 pixels.
    const int width = std::clamp(Get(mNames.width, window.Width()), kMinimumSize, std::max(kMinimumSize, desktop.Width()));
    const int height =
        std::clamp(Get(mNames.height, window.Height()), kMinimumSize, std::max(kMinimumSize, desktop.Height()));
    // On a desktop from 0 to 1920, a saved left of 1900 with width 400 becomes 1520.
    const int left = std::clamp(Get(mNames.left, window.left), desktop.left, std::max(desktop.left, desktop.right - width));
    const int top = std::clamp(Get(mNames.top, window.top), desktop.top, std::max(desktop.top, desktop.bottom - height));
    return CRect(left, top, left + width, top + height);
}

void DialogPlacement::SaveMove(int x, int y) const
{
    if (!mPlaced || mProfile == nullptr)
        return;
    mProfile->WriteProfileInt(kSection, mNames.left, x - 4);
    mProfile->WriteProfileInt(kSection, mNames.top, y - 23);
}

void DialogPlacement::SaveSize(int width, int height) const
{
    if (!mPlaced || mProfile == nullptr)
        return;
    mProfile->WriteProfileInt(kSection, mNames.width, width);
    mProfile->WriteProfileInt(kSection, mNames.height, height);
}

CSize DialogPlacement::Place(CWnd& dialog, CWnd& list) const
{
    // The margins use sizes taken before MoveWindow, while client area and list still match each
    // other.
    CRect window;
    dialog.GetWindowRect(&window);
    CRect client;
    dialog.GetClientRect(&client);
    CRect listRect;
    list.GetWindowRect(&listRect);
    CRect desktop;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &desktop, 0);
    const CRect placed = Read(window, desktop);
    dialog.MoveWindow(&placed, TRUE);
    return CSize(client.Width() - listRect.Width(), client.Height() - listRect.Height());
}

} // namespace qvx::ui
