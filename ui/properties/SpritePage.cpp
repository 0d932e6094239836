/*
 * Edits a sprite's name and picture on page-held copies, and writes them to the sprite on OK. The
 * constructor loads the copies, ChoosePicture replaces both, and OnPaint draws the chosen picture.
 * OnOK passes them to ApplySpritePage and then refreshes what depends on the sprite.
 */
#include "ui/properties/SpritePage.h"

#include "document/CDocInfo.h"
#include "objects/WZTextureRef.h"
#include "platform/mfc/DC.h"
#include "render3d/WZTexture.h"
#include "scenery/sprite/WZSprite.h"
#include "ui/properties/PropertyResources.h"
#include "ui/textures/CTextureLibraryDlg.h"
#include "ui/textures/TextureThumbnail.h"

#include <memory>

IMPLEMENT_DYNAMIC(CWZSpritePropertyPage, CPropertyPage)

namespace {

// Where the picture is shown, in pixels of the page, and the square it is fitted into.
constexpr int kPictureLeft = 90;
constexpr int kPictureTop = 30;
// If the picture is fitted to 128 by 64, OnPaint draws it in the rectangle from (90, 30) to (218,
// 94).
constexpr int kPictureSquare = 128;

} // namespace

namespace qvx::ui {

void ApplySpritePage(WZSprite& sprite, WZTexture* picture, const CString& name)
{
    if (picture == nullptr) {
        sprite.SetTextureRef(nullptr);
    } else {
        // An existing reference is copied, so settings not assigned below, such as its origin,
        // carry over. Only a sprite without one gets its origin from the minimum corner. The
        // sprite keeps its old reference until SetTextureRef takes over the finished one.
        auto ref = sprite.GetTextureRef() != nullptr ? std::make_unique<WZTextureRef>(*sprite.GetTextureRef())
                                                     : std::make_unique<WZTextureRef>();
        if (sprite.GetTextureRef() == nullptr) {
            WZVector3 corner;
            sprite.GetMinCorner(corner);
            ref->mOrigin[0] = corner.x;
            ref->mOrigin[1] = corner.y;
            ref->mOrigin[2] = corner.z;
        }
        ref->mTexture = picture;
        ref->mReplaceColor = 1;
        ref->mUseAlpha = 1;
        ref->mRepeat = 0;
        sprite.SetTextureRef(std::move(ref));
    }
    // The name is set in both cases, also when the picture is removed.
    sprite.SetName(name);
}

} // namespace qvx::ui

BEGIN_MESSAGE_MAP(CWZSpritePropertyPage, CPropertyPage)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CWZSpritePropertyPage::CWZSpritePropertyPage(CDocInfo* doc, WZSprite* sprite)
    : CPropertyPage(qvx::ui::kSpritePageTemplate), mDoc(doc), mSprite(sprite)
{
    qvx::ui::LoadPropertyResources();
    if (mSprite != nullptr) {
        mChosen = mSprite->Picture();
        mName = mSprite->GetSpriteName();
    }
}

BOOL CWZSpritePropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

void CWZSpritePropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kName, mName);
}

BOOL CWZSpritePropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The select button is handled here and not in the message map; other commands go on to the
    // base class.
    if (LOWORD(wParam) != kSelect || HIWORD(wParam) != BN_CLICKED)
        return CPropertyPage::OnCommand(wParam, lParam);
    if (mDoc != nullptr) {
        CTextureLibraryDlg list(mDoc, mChosen, false, nullptr);
        // Cancelling the list, or confirming it without a texture, keeps the present picture and
        // name.
        if (list.DoModal() == IDOK && list.GetTexture() != nullptr)
            ChoosePicture(list.GetTexture());
    }
    return TRUE;
}

void CWZSpritePropertyPage::ChoosePicture(WZTexture* texture)
{
    if (texture == nullptr)
        return;
    // The page can be used before it has a window; then only the members change. With a window,
    // the texture's name replaces whatever was typed, and Invalidate brings about the repaint.
    if (m_hWnd != nullptr)
        UpdateData(TRUE);
    mChosen = texture;
    mName = texture->GetName();
    if (m_hWnd != nullptr) {
        UpdateData(FALSE);
        Invalidate();
    }
}

void CWZSpritePropertyPage::OnPaint()
{
    // Created even when there is nothing to draw, because CPaintDC marks the area as painted;
    // without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    int width = 0;
    int height = 0;
    if (mChosen == nullptr || !qvx::ui::TexturePictureSize(*mChosen, width, height))
        return;
    const CSize size = qvx::ui::ScaleToFit(kPictureSquare, width, height);
    qvx::ui::DrawTexturePicture(dc.GetSafeHdc(), *mChosen, width, height,
                                CRect(kPictureLeft, kPictureTop, kPictureLeft + size.cx, kPictureTop + size.cy));
}

void CWZSpritePropertyPage::OnOK()
{
    if (mSprite != nullptr) {
        // A name typed in the edit box is fetched first. Without a window the members already hold
        // the values to write.
        if (m_hWnd != nullptr)
            UpdateData(TRUE);
        qvx::ui::ApplySpritePage(*mSprite, mChosen, mName);
        // These calls follow the change so that the display list and the plan bounds are brought
        // up to date with the new picture.
        mSprite->MarkDisplayListStale();
        mSprite->RefreshPlanBounds();
        if (mDoc != nullptr)
            mDoc->MarkModified();
    }
    CPropertyPage::OnOK();
}
