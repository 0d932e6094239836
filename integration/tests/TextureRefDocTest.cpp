// Texture references of groups and layers through document files and group state records: they
// find the document's listed textures again, and textures nothing refers to leave the file.

#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/ByteBuffer.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupFile.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "render3d/WZTexture.h"

#include <gtest/gtest.h>

namespace {

using qvx::test::QvxTestFolder;

// Makes a 2 by 2 picture whose bytes all hold the shade. Tests give each name its own shade, so
// two pictures differ in pixels as well as in name.
WZTexture* Picture(const char* name, BYTE shade)
{
    auto* texture = new WZTexture;
    texture->mName = name;
    texture->mWidth = texture->mHeight = texture->mImageWidth = texture->mImageHeight = 2;
    // 2 x 2 pixels at 4 bytes each make the 16 bytes.
    texture->mPixels.assign(16, shade);
    return texture;
}

// Builds a group around one numbered point and hangs a texture reference on it. The group is
// numbered but not added to the document, so the caller must either add it or delete it.
WZGroup* TexturedGroup(CDocInfo& info, WZTextureBase* texture)
{
    auto* group = new WZGroup(&info);
    auto* point = new WZPoint(&info);
    point->mStart = point->mEnd = WZVector3(1, 2, 0);
    point->mLayer = info.mCurrentLayer;
    info.AssignObjectNumber(point, FALSE, nullptr);
    group->AddMember(point);
    group->mTexture = new WZTextureRef;
    group->mTexture->mTexture = texture;
    // These three values have no meaning here beyond being recognisable: the tests look for 1.5,
    // 4.0 and 31 again to see that the reference's own fields travel with it, not just its
    // picture.
    group->mTexture->mOrigin[0] = 1.5;
    group->mTexture->mPlaneT[1] = 4.0;
    group->mTexture->mOwnKey = 31;
    group->mLayer = info.mCurrentLayer;
    info.AssignObjectNumber(group, FALSE, nullptr);
    // Comes last, when the member is in the group and has its position.
    group->RefreshPlanBounds();
    return group;
}

// Returns the listed texture itself, not a copy, so tests can compare pointers with it. The first
// match wins, and null means that no listed texture has the name.
WZTextureBase* Listed(const CDocInfo& info, const char* name)
{
    POSITION pos = nullptr;
    for (WZTextureBase* t = info.GetFirstTexture(pos); t != nullptr; t = info.GetNextTexture(pos)) {
        if (t->GetName() == name)
            return t;
    }
    return nullptr;
}

class TextureRefDocTest : public QvxTestFolder {};

TEST_F(TextureRefDocTest, GroupsAndLayersKeepTheirTexturesThroughSaveAndOpen)
{
    const CString path = Path("plan.qvx");
    {
        // This scope destroys the first document before the file is opened, so what is checked
        // below can only come from the file.
        CQvxDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        CDocInfo& info = doc.mDocInfo;
        WZTextureBase* rock = info.AddTexture(Picture("rock", 0x80));
        // Added between the two pictures that get used, so dropping it must not make the reference
        // to grass, added after it, land on the wrong texture.
        info.AddTexture(Picture("sky", 0xC0));
        WZTextureBase* grass = info.AddTexture(Picture("grass", 0x40));
        ASSERT_EQ(info.mTextures.GetCount(), 3);
        WZLayer* layer = info.mCurrentLayer;
        ASSERT_NE(layer, nullptr);
        // Only the lower ballast gets a reference; the upper one stays null and has to come back
        // null.
        layer->mLowerBallastTexture = std::make_unique<WZTextureRef>();
        layer->mLowerBallastTexture->mTexture = rock;
        layer->mLowerBallastTexture->mMappingWord2 = 12;
        info.AddObject(TexturedGroup(info, grass), TRUE, TRUE);
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << Messages();
    CDocInfo& info = doc.mDocInfo;
    EXPECT_EQ(info.mTextures.GetCount(), 2) << "the sky is used by nothing and is dropped";
    WZTextureBase* rock = Listed(info, "rock");
    WZTextureBase* grass = Listed(info, "grass");
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(Listed(info, "sky"), nullptr);
    EXPECT_TRUE(grass->HasPixels());

    ASSERT_NE(info.mCurrentLayer, nullptr);
    ASSERT_NE(info.mCurrentLayer->mLowerBallastTexture, nullptr);
    EXPECT_EQ(info.mCurrentLayer->mBallastTexture, nullptr);
    // A pointer comparison: the layer must refer to the listed texture, and an equal copy would
    // fail.
    EXPECT_EQ(info.mCurrentLayer->mLowerBallastTexture->mTexture, rock);
    EXPECT_EQ(info.mCurrentLayer->mLowerBallastTexture->mMappingWord2, 12);

    // The point is a member of the group and not an entry of its own, so the document lists one
    // object.
    ASSERT_EQ(info.mObjects.GetCount(), 1);
    auto* group = dynamic_cast<WZGroup*>(static_cast<CObject*>(info.mObjects.GetHead()));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->mTexture, nullptr);
    EXPECT_EQ(group->mTexture->mTexture, grass);
    EXPECT_EQ(group->GetGroupTexture(), grass);
    EXPECT_EQ(group->mTexture->mOrigin[0], 1.5);
    EXPECT_EQ(group->mTexture->mPlaneT[1], 4.0);
    EXPECT_EQ(group->mTexture->mOwnKey, 31u);
    EXPECT_TRUE(info.IsTextureInUse(grass));
}

// Writes one group record and reads it twice: into the same document, where the picture is already
// listed, and into a new one, where it is not.
TEST_F(TextureRefDocTest, GroupStateRecordsFindTheDocumentsEqualTexture)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CDocInfo& info = doc.mDocInfo;
    WZTextureBase* grass = info.AddTexture(Picture("grass", 0x40));
    // This group never joins the document, so the test owns it.
    std::unique_ptr<WZGroup> group(TexturedGroup(info, grass));
    ByteBuffer buffer;
    ASSERT_EQ(qvx::WriteGroupState(*group, buffer, 1, 0), 1);
    // ReadGroupState is given the record without its header. Both pointers go into the buffer's
    // own block, so nothing may be pushed while they are in use, as growing can move it.
    const BYTE* begin = buffer.GetData() + WZObject::kStateHeaderSize;
    const BYTE* end = buffer.GetData() + buffer.GetLength();

    WZGroup same(&info);
    // Getting end back shows that the reader used up the whole record, with no bytes left over.
    ASSERT_EQ(qvx::ReadGroupState(same, begin, end), end);
    ASSERT_NE(same.mTexture, nullptr);
    EXPECT_EQ(same.mTexture->mTexture, grass) << "the listed picture replaces the one in the record";
    EXPECT_EQ(same.mTexture->mOrigin[0], 1.5);
    EXPECT_EQ(info.mTextures.GetCount(), 1);

    // Pasted into another document, the picture joins that document's list.
    CQvxDoc other;
    ASSERT_TRUE(other.OnNewDocument());
    WZGroup pasted(&other.mDocInfo);
    ASSERT_EQ(qvx::ReadGroupState(pasted, begin, end), end);
    ASSERT_NE(pasted.mTexture, nullptr);
    ASSERT_EQ(other.mDocInfo.mTextures.GetCount(), 1);
    EXPECT_EQ(pasted.mTexture->mTexture, Listed(other.mDocInfo, "grass"));
    // A different object with equal content: the second document has its own texture and does not
    // share the first one's.
    EXPECT_NE(pasted.mTexture->mTexture, grass);
    EXPECT_TRUE(pasted.mTexture->mTexture->IsEqual(*grass));
}

} // namespace
