// The shipped template plan and textures: a new plan made from the template has its layers, its bitmap
// plants give every plant method a named picture, and the textures load and tile.

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "render3d/WZTexture.h"
#include "scenery/SceneryKinds.h"
#include "scenery/sprite/DefaultSprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

namespace {

// Resets the template folder whatever a test does.
struct TemplateFolder {
    explicit TemplateFolder(const char* folder) { CQvxDoc::sDataFolder = folder; }
    ~TemplateFolder() { CQvxDoc::sDataFolder.Empty(); }
};

} // namespace

TEST(ShippedTemplate, NewPlansStartWithItsLayersOnTrack)
{
    TemplateFolder folder(CONTENT_TEMPLATE_FOLDER);
    NullProgramServices services;
    CQvxDoc plan;
    plan.mDocInfo.SetServices(&services);
    ASSERT_TRUE(plan.OnNewDocument());
    std::vector<std::string> names;
    for (POSITION pos = plan.mDocInfo.mLayers.GetHeadPosition(); pos != nullptr;)
        names.emplace_back(static_cast<WZLayer*>(plan.mDocInfo.mLayers.GetNext(pos))->mName.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"Track", "Roadbed", "Scenery", "Terrain", "Structures"}));
    const WZLayer* current = plan.mDocInfo.GetCurrentLayer();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->mName, "Track");
    EXPECT_EQ(current->mNewObjectsAsTrack, 1);
}

TEST(ShippedTemplate, EveryPlantMethodHasANamedPicture)
{
    qvx::RegisterSceneryKinds();
    ASSERT_EQ(qvx::LoadDefaultSprites(CONTENT_TEMPLATE_FOLDER "Defaults.qvx"), "");
    const char* const species[] = {"Oak",    "Birch",  "Pittosporum", "Weed",         "Pine",    "Willow", "Bamboo",
                                   "Gingko", "Cherry", "Juniper",     "Honey locust", "Dogwood", "Redwood"};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(species[i]);
        const qvx::DefaultSprite* plant = qvx::DefaultSpriteFor(qvx::kFirstDefaultSpriteMethod + i);
        ASSERT_NE(plant, nullptr);
        EXPECT_EQ(plant->name, species[i]);
        EXPECT_GT(plant->width, 0.0);
        ASSERT_NE(plant->picture, nullptr);
        const WZTexture& picture = *plant->picture;
        ASSERT_EQ(picture.mPixels.size(), static_cast<size_t>(picture.mWidth * picture.mHeight) * 4);
        // A plant stands on clear ground: the bottom corners are see-through, the middle is not.
        EXPECT_EQ(picture.mPixels[3], 0);
        const size_t middle = (static_cast<size_t>(picture.mHeight / 2) * picture.mWidth + picture.mWidth / 2) * 4;
        EXPECT_EQ(picture.mPixels[middle + 3], 255);
    }
    qvx::ClearDefaultSprites();
}

// The shipped textures load as the 3D view loads them, at their full size, and tile: the picture's
// left column matches its right one about as well as neighbouring columns match.
TEST(ShippedTextures, EveryTextureLoadsAndTiles)
{
    for (const char* name : {"Grass", "Ground", "Rock", "Ballast", "Water", "Wood", "Brick", "Roof tiles", "Road"}) {
        SCOPED_TRACE(name);
        WZTexture texture;
        const std::string path = std::string(CONTENT_TEXTURE_FOLDER) + name + ".bmp";
        ASSERT_EQ(texture.LoadImageFile(path.c_str()), 0);
        ASSERT_EQ(texture.mImageWidth, 128);
        ASSERT_EQ(texture.mImageHeight, 128);
        ASSERT_EQ(texture.mPixels.size(), static_cast<size_t>(texture.mWidth * texture.mHeight) * 4);
        const auto columnStep = [&](int a, int b) {
            long long sum = 0;
            for (int row = 0; row < texture.mImageHeight; ++row)
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(int(texture.mPixels[(static_cast<size_t>(row) * texture.mWidth + a) * 4 + c]) -
                                    int(texture.mPixels[(static_cast<size_t>(row) * texture.mWidth + b) * 4 + c]));
            return sum;
        };
        long long inside = 0;
        for (int x = 0; x + 1 < texture.mImageWidth; ++x)
            inside = std::max(inside, columnStep(x, x + 1));
        EXPECT_LE(columnStep(texture.mImageWidth - 1, 0), inside);
    }
}
