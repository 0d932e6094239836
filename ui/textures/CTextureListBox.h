#pragma once
// The owner-drawn thumbnail list of textures: each item's data is a texture and its text the file
// name; large thumbnails (128-pixel squares with the name) or small ones (64 pixels, no text).

#include "platform/mfc/Controls.h"

#include <map>
#include <memory>

class WZTexture;

class CTextureListBox : public CListBox {
public:
    static constexpr int kLargeColumn = 136;
    static constexpr int kSmallColumn = 70;
    static constexpr int kLargeItem = 148;
    static constexpr int kSmallItem = 74;

    void SetSmallImages(bool small) { mSmall = small; }
    bool IsSmallImages() const { return mSmall; }
    // Empties the list and sets the column width for the thumbnail size.
    void Clear();
    // Adds the texture under its file name, the item as high as the thumbnail size needs; the index.
    int AddTexture(WZTexture* texture);
    WZTexture* TextureAt(int index) const;
    // The index showing this texture, or -1.
    int IndexOf(const WZTexture* texture) const;

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    int CompareItem(LPCOMPAREITEMSTRUCT compare) override;

private:
    // A texture's picture scaled once to its thumbnail, kept until the list is cleared: scaling a large
    // picture costs far more than drawing it. It is made again when the texture's pixels or the
    // thumbnail's size change.
    struct Thumbnail {
        const void* pixels = nullptr;
        CSize texture;
        CSize size;
        std::unique_ptr<CBitmap> bitmap;
    };
    void DrawThumbnail(HDC dc, const WZTexture& texture, int width, int height, const CRect& target);

    bool mSmall = false;
    std::map<const WZTexture*, Thumbnail> mThumbnails;
};
