/*
 * Paints a progress bar either from a picture or in flat colours. Loading a picture replaces the
 * old one and calls UpdateBitmapSize, which sets the range and the offset that DrawBar then uses
 * to choose the part of the picture to copy.
 */
#include "ui/textures/CImageProgressCtrl.h"

#include "platform/gdi/CDC.h"

CImageProgressCtrl::CImageProgressCtrl()
{
    m_barColour = kBarColour;
    m_backColour = kBackgroundColour;
}

BOOL CImageProgressCtrl::LoadBitmapResource(UINT id)
{
    mBitmap.DeleteObject();
    if (!mBitmap.Load(id))
        return FALSE;
    mOrigin = static_cast<int>(id);
    UpdateBitmapSize();
    return TRUE;
}

BOOL CImageProgressCtrl::LoadBitmapFile(const CString& path)
{
    mBitmap.DeleteObject();
    if (!mBitmap.LoadFromFile(path.GetString()))
        return FALSE;
    mOrigin = kFromFile;
    UpdateBitmapSize();
    return TRUE;
}

void CImageProgressCtrl::UpdateBitmapSize()
{
    if (HasBitmap()) {
        const int width = mBitmap.GetSize().cx;
        // A picture 300 pixels wide gives offset 150 and range 0 to 150.
        mPictureOffset = width / 2;
        SetRange(0, static_cast<DWORD>(width / 2));
        return;
    }
    CRect client;
    if (GetSafeHwnd() != nullptr)
        GetClientRect(&client);
    SetRange(0, static_cast<DWORD>(std::max(0, client.Width())));
}

void CImageProgressCtrl::DrawBar(CDC* dc, const CRect& barRect)
{
    if (!HasBitmap()) {
        dc->FillSolidRect(&barRect, m_barColour);
        return;
    }
    if (mDrawnWidth == 0) {
        CRect client;
        GetClientRect(&client);
        mDrawnWidth = client.Width();
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap* old = memory.SelectObject(&mBitmap);
    // With offset 150 and a bar 40 wide the copy starts at column 110, so column 150 lands on the
    // bar's right end.
    const int sourceX = mPictureOffset + barRect.left - barRect.right;
    dc->BitBlt(barRect.left, barRect.top, mDrawnWidth, mBitmap.GetSize().cy, &memory, sourceX, 0, SRCCOPY);
    // The picture must be deselected before the memory DC goes.
    memory.SelectObject(old);
}

void CImageProgressCtrl::DrawBackground(CDC* dc, const CRect& restRect)
{
    dc->FillSolidRect(&restRect, m_backColour);
}
