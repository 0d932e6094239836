/*
 * Draws a list of textures as thumbnails, large with a name or small without. Callers set the size
 * flag, call Clear and then AddTexture for each texture; the flag alone changes neither the column
 * width nor the heights of items already there. Items hold plain pointers, so the textures must
 * outlive their entries. Painting goes from DrawItem to DrawThumbnail, which scales a picture once
 * into a cached bitmap and afterwards only copies it.
 */
#include "ui/textures/CTextureListBox.h"

#include "platform/gdi/Gdi.h"
#include "render3d/WZTexture.h"
#include "ui/textures/TextureThumbnail.h"

#include <algorithm>
#include <cstring>
#include <vector>

void CTextureListBox::Clear()
{
    ResetContent();
    // The cache is keyed by texture address. Entries left behind could be taken for a later
    // texture allocated at the same address.
    mThumbnails.clear();
    SetColumnWidth(mSmall ? kSmallColumn : kLargeColumn);
}

int CTextureListBox::AddTexture(WZTexture* texture)
{
    const int index = AddString(texture->GetName().GetString());
    if (index < 0)
        return index;
    // In a sorted list AddString returns the place the name was sorted into, so the data and
    // height must go to that index, not to the last one.
    SetItemDataPtr(index, texture);
    SetItemHeight(index, mSmall ? kSmallItem : kLargeItem);
    return index;
}

// Accepts any index, including the -1 GetCurSel gives without a selection, and returns null
// outside the list.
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
    // Provisional values: AddTexture sets the real height, 74 or 148, as soon as the item exists.
    measure->itemWidth = 10;
    measure->itemHeight = 100;
}

int CTextureListBox::CompareItem(LPCOMPAREITEMSTRUCT compare)
{
    const auto* a = reinterpret_cast<const WZTexture*>(compare->itemData1);
    const auto* b = reinterpret_cast<const WZTexture*>(compare->itemData2);
    if (a == nullptr || b == nullptr)
        return 0;
    // Compares by character code, so capitals sort before small letters: "Zinc" comes before
    // "ash".
    const int order = std::strcmp(a->GetName().GetString(), b->GetName().GetString());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void CTextureListBox::DrawItem(LPDRAWITEMSTRUCT draw)
{
    const auto* texture = reinterpret_cast<const WZTexture*>(draw->itemData);
    // Windows passes the item number -1 when an empty list is drawn, and there is no texture
    // behind it.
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
    int width = 0;
    int height = 0;
    if (!qvx::ui::TexturePictureSize(*texture, width, height))
        return;
    DrawThumbnail(dc, *texture, width, height, qvx::ui::ThumbnailRect(item, mSmall, width, height));
    if (mSmall)
        return;
    CRect label = item;
    // The inset keeps the text off the one-pixel selection frame.
    label.DeflateRect(2, 2);
    // DT_NOPREFIX shows an "&" in a name as it is instead of underlining the next letter.
    const CString name = texture->GetName();
    ::DrawText(dc, name.GetString(), name.GetLength(), &label, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}

void CTextureListBox::DrawThumbnail(HDC dc, const WZTexture& texture, int width, int height, const CRect& target)
{
    // Creates an empty entry on first use; its null bitmap fails the test below, so the picture is
    // then made.
    Thumbnail& thumbnail = mThumbnails[&texture];
    const CSize size(target.Width(), target.Height());
    const CSize pictureSize(texture.mWidth, texture.mHeight);
    HDC memory = ::CreateCompatibleDC(dc);
    // Without a memory context the picture is scaled straight onto the list, slower but still
    // shown.
    if (memory == nullptr) {
        qvx::ui::DrawTexturePicture(dc, texture, width, height, target);
        return;
    }
    const bool current = thumbnail.bitmap != nullptr && thumbnail.pixels == texture.mPixels.data() &&
                         thumbnail.texture == pictureSize && thumbnail.size == size;
    if (!current) {
        auto bitmap = std::make_unique<CBitmap>();
        // Made to match dc, not memory: a new memory context starts with a monochrome bitmap, and
        // one made to match it would lose the colours.
        if (!bitmap->Attach(::CreateCompatibleBitmap(dc, size.cx, size.cy))) {
            ::DeleteDC(memory);
            // This ends the life of the entry thumbnail refers to, so it must not be touched again
            // before the return.
            mThumbnails.erase(&texture);
            qvx::ui::DrawTexturePicture(dc, texture, width, height, target);
            return;
        }
        const HGDIOBJ old = ::SelectObject(memory, *bitmap);
        qvx::ui::DrawTexturePicture(memory, texture, width, height, CRect(0, 0, size.cx, size.cy));
        ::SelectObject(memory, old);
        thumbnail.pixels = texture.mPixels.data();
        thumbnail.texture = pictureSize;
        thumbnail.size = size;
        // The entry takes the bitmap only after it has been drawn and deselected, so the cache
        // never holds an unfinished picture.
        thumbnail.bitmap = std::move(bitmap);
    }
    const HGDIOBJ old = ::SelectObject(memory, *thumbnail.bitmap);
    ::BitBlt(dc, target.left, target.top, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
