/*
 * Checks how a chosen picture and a name are applied to a sprite, without a sheet or a document.
 * The same sprite takes a tall picture, a wide one and then none, so each step starts from what
 * the last one left.
 */
#include "objects/WZTextureRef.h"
#include "render3d/WZTexture.h"
#include "scenery/sprite/WZSprite.h"
#include "ui/properties/SpritePage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Four entries for each pixel; the image size and the texture size are the same here.
std::unique_ptr<WZTexture> Picture(int width, int height)
{
    auto texture = std::make_unique<WZTexture>();
    texture->mImageWidth = texture->mWidth = width;
    texture->mImageHeight = texture->mHeight = height;
    texture->mPixels.assign(static_cast<size_t>(width * height) * 4, 90);
    return texture;
}

} // namespace

// A chosen picture gives the sprite a see-through reference laid from its lower corner, sized by the
// picture; a second choice keeps the reference and changes its picture; none takes it away.
TEST(SpritePage, ThePictureChosenBecomesTheSpritesOwnReference)
{
    const auto tall = Picture(64, 128);
    const auto wide = Picture(128, 64);
    WZSprite sprite;
    sprite.SetWidth(1.0);
    sprite.PlaceAt(WZVector3(4.0, 5.0, 0.5));
    qvx::ui::ApplySpritePage(sprite, tall.get(), "Birch");
    const WZTextureRef* ref = sprite.GetTextureRef();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(sprite.Picture(), tall.get());
    EXPECT_EQ(sprite.GetSpriteName(), "Birch");
    EXPECT_EQ(ref->mReplaceColor, 1);
    EXPECT_EQ(ref->mUseAlpha, 1);
    EXPECT_EQ(ref->mRepeat, 0);
    // Half the width of 1.0 is taken off x and y of the place (4, 5), while z stays.
    EXPECT_DOUBLE_EQ(ref->mOrigin[0], 3.5);
    EXPECT_DOUBLE_EQ(ref->mOrigin[1], 4.5);
    EXPECT_DOUBLE_EQ(ref->mOrigin[2], 0.5);
    // The height is the width times (rows - 1) / columns: 127 / 64 here and 63 / 128 for the wide
    // picture.
    EXPECT_DOUBLE_EQ(sprite.mEnd.z - sprite.mStart.z, 127.0 / 64.0);

    qvx::ui::ApplySpritePage(sprite, wide.get(), "Birch");
    EXPECT_EQ(sprite.Picture(), wide.get());
    EXPECT_DOUBLE_EQ(sprite.mEnd.z - sprite.mStart.z, 63.0 / 128.0);

    qvx::ui::ApplySpritePage(sprite, nullptr, "Bare");
    EXPECT_EQ(sprite.GetTextureRef(), nullptr);
    EXPECT_EQ(sprite.GetSpriteName(), "Bare");
    // With no picture to give a shape, the height is 1.0.
    EXPECT_DOUBLE_EQ(sprite.mEnd.z - sprite.mStart.z, 1.0);
}
