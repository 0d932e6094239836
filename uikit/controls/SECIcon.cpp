/*
 * Loads an icon, or takes a handle from the caller, and draws it at the remembered size or at one
 * given per call.
 */
#include "uikit/controls/SECIcon.h"

#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(SECIcon, CObject)

BOOL SECIcon::LoadIcon(UINT id, int width, int height)
{
    return LoadIcon(MAKEINTRESOURCE(id), width, height);
}

BOOL SECIcon::LoadIcon(LPCTSTR name, int width, int height)
{
    HINSTANCE module = AfxGetResourceHandle();
    if (!module)
        return FALSE;
    HICON icon = ::LoadIcon(module, name);
    if (!icon)
        return FALSE;
    // SetIcon derives a size from the icon itself, so the requested width and height must be
    // stored after it.
    SetIcon(icon);
    mWidth = width;
    mHeight = height;
    return TRUE;
}

void SECIcon::SetIcon(HICON icon)
{
    mIcon = icon;
    if (!icon)
        return;
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info))
        return;
    mWidth = static_cast<int>(info.xHotspot) * 2;
    mHeight = static_cast<int>(info.yHotspot) * 2;
    // GetIconInfo creates both bitmaps for the caller, so each call would leak them without these
    // deletions.
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
}

void SECIcon::Draw(CDC* dc, int x, int y, int width, int height, CBrush* background)
{
    HBRUSH brush = background ? static_cast<HBRUSH>(background->m_hObject) : nullptr;
    ::DrawIconEx(dc->GetSafeHdc(), x, y, mIcon, width, height, 0, brush, DI_NORMAL);
}

void SECIcon::Draw(CDC* dc, int x, int y, CBrush* background)
{
    Draw(dc, x, y, mWidth, mHeight, background);
}
