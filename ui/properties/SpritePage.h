#pragma once
// The "Bitmap object" page of a sprite: its name and its picture, chosen from the document's texture
// list and shown beside. On OK the sprite takes both; without a picture it loses its own.

#include "platform/mfc/PropertySheet.h"

class CDocInfo;
class WZSprite;
class WZTexture;

class CWZSpritePropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZSpritePropertyPage)
public:
    static constexpr int kName = 3174;
    static constexpr int kSelect = 3082;

    CWZSpritePropertyPage(CDocInfo* doc, WZSprite* sprite);

    // The texture list's choice (tests choose without the dialog): the name becomes its file name.
    void ChoosePicture(WZTexture* texture);
    WZTexture* Chosen() const { return mChosen; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CDocInfo* mDoc;
    WZSprite* mSprite;
    WZTexture* mChosen = nullptr;
    CString mName;
};

namespace qvx::ui {

// Writes the page's choices to the sprite: a picture (a reference of its own, white under the picture,
// see-through, not repeated, its origin at the sprite's lower corner) or none, and the name.
void ApplySpritePage(WZSprite& sprite, WZTexture* picture, const CString& name);

} // namespace qvx::ui
