#include "ui/textures/CTextureListBox.h"

#include "platform/gdi/Gdi.h"
#include "render3d/WZTexture.h"
#include "ui/textures/TextureThumbnail.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The texture's picture (its image part) as bottom-up 24-bit rows padded to four bytes.
std::vector<BYTE> BgrRows(const WZTexture& texture, int width, int height)
{
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> rows(static_cast<size_t>(stride) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const BYTE* rgba = &texture.mPixels[(static_cast<size_t>(y) * static_cast<size_t>(texture.mWidth) +
                                                 static_cast<size_t>(x)) * 4];
            BYTE* bgr = &rows[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 3];
            bgr[0] = rgba[2];
            bgr[1] = rgba[1];
            bgr[2] = rgba[0];
        }
    }
    return rows;
}

} // namespace

void CTextureListBox::Clear()
{
    ResetContent();
    SetColumnWidth(mSmall ? kSmallColumn : kLargeColumn);
}

int CTextureListBox::AddTexture(WZTexture* texture)
{
    const int index = AddString(texture->GetName().GetString());
    if (index < 0)
        return index;
    SetItemDataPtr(index, texture);
    SetItemHeight(index, mSmall ? kSmallItem : kLargeItem);
    return index;
}

WZTexture* CTextureListBox::TextureAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return reinterpret_cast<WZTexture*>(GetItemData(index));
}

int CTextureListBox::IndexOf(const WZTexture* texture) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (TextureAt(i) == texture)
            return i;
    }
    return -1;
}

void CTextureListBox::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    measure->itemWidth = 10;
    measure->itemHeight = 100;
}

int CTextureListBox::CompareItem(LPCOMPAREITEMSTRUCT compare)
{
    const auto* a = reinterpret_cast<const WZTexture*>(compare->itemData1);
    const auto* b = reinterpret_cast<const WZTexture*>(compare->itemData2);
    if (a == nullptr || b == nullptr)
        return 0;
    const int order = std::strcmp(a->GetName().GetString(), b->GetName().GetString());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void CTextureListBox::DrawItem(LPDRAWITEMSTRUCT draw)
{
    const auto* texture = reinterpret_cast<const WZTexture*>(draw->itemData);
    if (draw->itemID == static_cast<UINT>(-1) || texture == nullptr || !texture->HasPixels())
        return;
    HDC dc = draw->hDC;
    CRect item(draw->rcItem);
    const COLORREF background = ::GetBkColor(dc);
    HBRUSH fill = ::CreateSolidBrush(background);
    ::FillRect(dc, &item, fill);
    ::DeleteObject(fill);
    if (draw->itemState & ODS_SELECTED) {
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FrameRect(dc, &item, red);
        ::DeleteObject(red);
    }
    // The picture is the image part of the padded pixels; a damaged size never reads past them.
    const int width = std::min(texture->mImageWidth > 0 ? texture->mImageWidth : texture->mWidth, texture->mWidth);
    const int height = std::min(texture->mImageHeight > 0 ? texture->mImageHeight : texture->mHeight, texture->mHeight);
    if (width <= 0 || height <= 0 ||
        texture->mPixels.size() < static_cast<size_t>(texture->mWidth) * static_cast<size_t>(texture->mHeight) * 4)
        return;
    const CRect target = qvx::ui::ThumbnailRect(item, mSmall, width, height);
    const std::vector<BYTE> rows = BgrRows(*texture, width, height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, target.left, target.top, target.Width(), target.Height(), 0, 0, width, height, rows.data(),
                    &info, DIB_RGB_COLORS, SRCCOPY);
    if (mSmall)
        return;
    CRect label = item;
    label.DeflateRect(2, 2);
    const CString name = texture->GetName();
    ::DrawText(dc, name.GetString(), name.GetLength(), &label, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}
