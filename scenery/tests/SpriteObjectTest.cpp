/*
 * Follows a sprite from its geometry through files, copies and state records to the pixels OpenGL
 * draws, then checks the table of default sprites loaded from a template plan. The expected height
 * is width * (image height - 1) / image width, or the width itself without a picture. A texture
 * reference only points at its picture, so tests that make their own picture create it before the
 * sprites and let it outlive them. The drawing tests need an off-screen context and are skipped
 * without one.
 */
#include "scenery/sprite/WZSprite.h"

#include "document/QvxDoc.h"
#include "objects/ByteBuffer.h"
#include "objects/DrawContext.h"
#include "objects/WZObject.h"
#include "objects/WZPoint.h"
#include "objects/WZTextureRef.h"
#include "objects/tests/RecordBytes.h"
#include "platform/gl/OffscreenGLContext.h"
#include "render3d/TranslucentOrder.h"
#include "render3d/WZTexture.h"
#include "scenery/sprite/DefaultSprites.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/tests/MadeFromState.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

using qvx::test::RecordArchive;

namespace {

// A picture w pixels wide and h high, padded to powers of two as loaded textures are.
std::unique_ptr<WZTexture> Picture(int w, int h)
{
    auto texture = std::make_unique<WZTexture>();
    texture->mImageWidth = w;
    texture->mImageHeight = h;
    // The padded size, which w and h must not exceed. A sprite's height follows from the image
    // size above, not from this one.
    texture->mWidth = 64;
    texture->mHeight = 128;
    texture->mPixels.assign(static_cast<size_t>(texture->mWidth * texture->mHeight) * 4, 200);
    texture->mName = "oak";
    return texture;
}

std::unique_ptr<WZTextureRef> RefTo(WZTexture& texture)
{
    auto ref = std::make_unique<WZTextureRef>();
    ref->mTexture = &texture;
    return ref;
}

constexpr BYTE kBlue[4] = {0, 0, 255, 255};
constexpr BYTE kRed[4] = {255, 0, 0, 255};

// A 64 x 65 picture of the first colour in its lower 32 rows and the second above, not yet uploaded.
std::unique_ptr<WZTexture> TwoColourPicture(const BYTE (&lower)[4], const BYTE (&upper)[4])
{
    auto picture = std::make_unique<WZTexture>();
    picture->mImageWidth = picture->mWidth = 64;
    // 65 rows make a sprite of width 1 exactly 1 high, (65 - 1) / 64, and with equal image and
    // padded sizes no padding can show.
    picture->mImageHeight = picture->mHeight = 65;
    for (int row = 0; row < 65; ++row) {
        const BYTE* pixel = row < 32 ? lower : upper;
        for (int column = 0; column < 64; ++column)
            picture->mPixels.insert(picture->mPixels.end(), pixel, pixel + 4);
    }
    return picture;
}

WZSprite Oak()
{
    WZSprite sprite;
    // Without a picture the oak is a 0.5 square, here x from 1.75 to 2.25 and z from 0.25 to 0.75.
    // The tests below count on these numbers.
    sprite.SetWidth(0.5);
    sprite.PlaceAt(WZVector3(2.0, 3.0, 0.25));
    sprite.SetName("Oak");
    sprite.SetOption1(7);
    sprite.SetOption2(9);
    sprite.mTransient = 1;
    return sprite;
}

} // namespace

TEST(SpriteObject, HeightFollowsThePictureAndTheWidth)
{
    WZSprite plain;
    EXPECT_DOUBLE_EQ(plain.mEnd.x - plain.mStart.x, 0.1);
    EXPECT_DOUBLE_EQ(plain.mEnd.z - plain.mStart.z, 0.1) << "without a picture the sprite is square";

    const auto picture = Picture(64, 128);
    WZSprite tree;
    tree.SetWidth(1.0);
    tree.SetTextureRef(RefTo(*picture));
    tree.PlaceAt(WZVector3(5.0, 5.0, 2.0));
    // (128 - 1) / 64 = 1.984375 times the width of 1. PlaceAt takes the middle of the base, so z =
    // 2 is the bottom and Position lies half the height above it.
    EXPECT_DOUBLE_EQ(tree.mEnd.z - tree.mStart.z, 1.984375);
    EXPECT_DOUBLE_EQ(tree.mStart.z, 2.0);
    EXPECT_DOUBLE_EQ(tree.Position().z, 2.0 + 1.984375 / 2.0);
    EXPECT_FLOAT_EQ(tree.mBillboardTop[2], static_cast<float>(2.0 + 1.984375));
    EXPECT_DOUBLE_EQ(tree.Length2D(), 1.0);
}

TEST(SpriteObject, ScalingKeepsTheBaseAndRotatingKeepsTheBoxSquare)
{
    WZSprite sprite = Oak();
    const WZVector3 about(0.0, 0.0, 0.0);
    // The middle doubles its distance from the origin, from (2, 3) to (4, 6), but the base does
    // not: plain scaling would lift it from 0.25 to 0.5.
    sprite.ScaleAbout(2.0, &about);
    EXPECT_DOUBLE_EQ(sprite.GetWidth(), 1.0);
    EXPECT_DOUBLE_EQ(sprite.mStart.z, 0.25) << "the base keeps its elevation";
    EXPECT_DOUBLE_EQ(sprite.mEnd.z - sprite.mStart.z, 1.0);
    EXPECT_DOUBLE_EQ(sprite.Position().x, 4.0);
    EXPECT_DOUBLE_EQ(sprite.Position().y, 6.0);

    WZRotation quarter;
    // A quarter turn anticlockwise about (4, 0): the middle at (4, 6) is 6 above the centre and
    // lands 6 to its left, at (-2, 0).
    quarter.sine = 1.0;
    quarter.cosine = 0.0;
    quarter.center = WZVector3(4.0, 0.0, 0.0);
    sprite.RotateZ(quarter);
    EXPECT_NEAR(sprite.Position().x, -2.0, 1e-12);
    EXPECT_NEAR(sprite.Position().y, 0.0, 1e-12);
    EXPECT_NEAR(sprite.mEnd.x - sprite.mStart.x, 1.0, 1e-12) << "the box stays axis-aligned";
    EXPECT_NEAR(sprite.mEnd.y - sprite.mStart.y, 1.0, 1e-12);

    const double widthBefore = sprite.GetWidth();
    // NaN compares false with any number, so a check such as factor <= 0 alone would let it
    // through and spoil the width.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        sprite.ScaleAbout(bad, nullptr);
    EXPECT_EQ(sprite.GetWidth(), widthBefore);
}

TEST(SpriteObject, FilesKeepTheSpriteAndOldFilesTakeTheWidthFromTheBox)
{
    WZSprite sprite = Oak();
    RecordArchive archive;
    WZSprite read;
    size_t unread = 1;
    ASSERT_EQ(archive.Load(archive.Store(sprite), read, qvx::kCurrentFileVersion, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(read.GetSpriteName(), "Oak");
    EXPECT_EQ(read.GetWidth(), 0.5);
    EXPECT_EQ(read.GetOption1(), 7);
    EXPECT_EQ(read.GetOption2(), 9);
    EXPECT_EQ(read.mTransient, 1);
    EXPECT_EQ(read.Position().x, 2.0);
    EXPECT_EQ(read.mStart.z, 0.25);

    // Before the width was stored the box says it: the old record is the new one without it.
    WZSprite wide = Oak();
    // The corners are set directly so that the box, 2.5 wide, disagrees with the stored width of
    // 0.5. The result then shows which of the two was used.
    wide.mStart.x = 1.0;
    wide.mEnd.x = 3.5;
    std::string bytes = archive.Store(wide);
    const std::string widthBytes(reinterpret_cast<const char*>(&wide.mWidth), sizeof(double));
    // The first match has to be the width. The corners hold no 0.5 (x is 1.0 and 3.5, z is 0.25
    // and 0.75); one stored earlier would be erased instead.
    const size_t at = bytes.find(widthBytes);
    ASSERT_NE(at, std::string::npos);
    bytes.erase(at, sizeof(double));
    WZSprite old;
    ASSERT_EQ(archive.Load(bytes, old, WZSprite::kWidthSince - 1, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(old.GetWidth(), 2.5);

    WZSprite broken = Oak();
    // Both values are repaired, not refused: the width falls back to the default and the
    // coordinate to 0, and Load reports no error.
    broken.mWidth = std::numeric_limits<double>::quiet_NaN();
    broken.mStart.y = std::numeric_limits<double>::infinity();
    WZSprite repaired;
    ASSERT_EQ(archive.Load(archive.Store(broken), repaired, qvx::kCurrentFileVersion), "");
    EXPECT_EQ(repaired.GetWidth(), WZSprite::kDefaultWidth);
    EXPECT_EQ(repaired.mStart.y, 0.0);
}

TEST(SpriteObject, CopiesAndStateRecordsShareThePictureThroughOwnReferences)
{
    qvx::test::RegisterSceneryKindsForTests();
    const auto picture = Picture(48, 100);
    WZSprite sprite = Oak();
    sprite.SetTextureRef(RefTo(*picture));

    WZSprite copy(sprite);
    ASSERT_NE(copy.GetTextureRef(), nullptr);
    EXPECT_NE(copy.GetTextureRef(), sprite.GetTextureRef()) << "the copy owns its reference";
    EXPECT_EQ(copy.Picture(), picture.get()) << "and shares the picture";
    // A copy does not take over mTransient, which Oak sets to 1.
    EXPECT_EQ(copy.mTransient, 0);
    EXPECT_EQ(copy.GetSpriteName(), "Oak");
    EXPECT_TRUE(copy.UsesTexture(picture.get()));

    WZSprite plain = Oak();
    ByteBuffer buffer;
    ASSERT_TRUE(plain.WriteState(buffer, 0, 0));
    const std::unique_ptr<WZObject> owned = qvx::test::MadeFromState(buffer);
    ASSERT_NE(owned, nullptr);
    auto* made = dynamic_cast<WZSprite*>(owned.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSpriteName(), "Oak");
    EXPECT_EQ(made->GetWidth(), 0.5);
    EXPECT_EQ(made->Position().x, 2.0);
    EXPECT_EQ(made->GetOption2(), 9);
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    // Tries each length short of the full one, from nothing at all after the 12 leading bytes. The
    // width check holds only if ReadState changes the sprite after the whole record has proved
    // readable.
    for (const BYTE* cut = begin + 12; cut < end; ++cut) {
        WZSprite target;
        EXPECT_EQ(target.ReadState(begin + 12, cut), nullptr);
        EXPECT_EQ(target.GetWidth(), WZSprite::kDefaultWidth) << "a cut record changes nothing";
    }
}

// Seen from any side, the billboard turns to face the camera and shows its picture upright: the
// picture's lower half (blue) below its upper half (red), as wide as the sprite.
TEST(SpriteObject, TheBillboardFacesTheCameraWithThePictureUpright)
{
    constexpr int kSide = 64;
    COffscreenGLContext context;
    if (!context.Create(kSide, kSide) || !context.MakeCurrent())
        GTEST_SKIP() << context.LastError();
    const std::unique_ptr<WZTexture> picture = TwoColourPicture(kBlue, kRed);
    ASSERT_NE(picture->Upload(false), 0u);
    WZSprite sprite;
    sprite.SetWidth(1.0);
    sprite.SetTextureRef(RefTo(*picture));
    sprite.PlaceAt(WZVector3(0.0, 0.0, 0.0));
    ASSERT_DOUBLE_EQ(sprite.mEnd.z, 1.0);
    CDrawContext view;
    view.mDeferredSwitch = true;
    view.mNoListState = true;
    glViewport(0, 0, kSide, kSide);
    // Two eyes on the axes and one on a diagonal, level with the sprite's middle so that its
    // height is not foreshortened.
    for (const WZVector3& eye : {WZVector3(10.0, 0.0, 0.5), WZVector3(0.0, -10.0, 0.5), WZVector3(-7.0, 7.0, 0.5)}) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One metre across and high about the eye's height, with a quarter metre to spare on every side.
        glOrtho(-0.75, 0.75, -0.75, 0.75, 0.1, 30.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.5, 0.0, 0.0, 1.0);
        // Must be the eye given to gluLookAt, or the billboard would turn towards a point other
        // than the camera.
        view.mEyePoint = eye;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        sprite.Draw3D(view, 0, 0);
        glFinish();
        std::vector<std::uint32_t> pixels;
        ASSERT_TRUE(context.ReadPixelsBottomUp(pixels));
        // Row 0 is the bottom one. The mask drops the top byte; blue is in the low byte, so kBlue
        // reads as 0x0000FF.
        const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * kSide + x] & 0xFFFFFFu; };
        // Rows from the bottom: the base at 1/6 of the height, the top at 5/6.
        EXPECT_EQ(at(32, 20), 0x0000FFu) << "blue low down, eye " << eye.x << ", " << eye.y;
        EXPECT_EQ(at(32, 45), 0xFF0000u) << "red high up, eye " << eye.x << ", " << eye.y;
        // 1.5 m over 64 pixels puts the sprite between about 10.7 and 53.3 in both directions, so
        // column 3 and row 4 are clear of it.
        EXPECT_EQ(at(3, 32), 0u) << "nothing beside it, eye " << eye.x << ", " << eye.y;
        EXPECT_EQ(at(32, 4), 0u) << "nothing below it, eye " << eye.x << ", " << eye.y;
    }
}

// In the see-through pass plants of one picture leave texturing on for each other; a plant without a
// picture after them is plain white, and the pass switches texturing off before any other kind of
// object and at its end.
TEST(SpriteObject, PlantsOfOnePictureShareItsTextureInThePassAndNothingElseGetsIt)
{
    constexpr int kSide = 64;
    COffscreenGLContext context;
    if (!context.Create(kSide, kSide) || !context.MakeCurrent())
        GTEST_SKIP() << context.LastError();
    const std::unique_ptr<WZTexture> picture = TwoColourPicture(kBlue, kBlue);
    ASSERT_NE(picture->Upload(false), 0u);
    // Three plants side by side as the camera sees them, left to right; the last has no picture.
    WZSprite plants[3];
    for (int i = 0; i < 3; ++i) {
        plants[i].SetWidth(1.0);
        if (i < 2)
            plants[i].SetTextureRef(RefTo(*picture));
        // The plants stand at y = -1, 0 and 1. Seen from the positive x side with z up, y grows to
        // the right, which gives the order left to right.
        plants[i].PlaceAt(WZVector3(0.0, i - 1.0, 0.0));
    }
    plants[0].GetTextureRef()->mRepeat = 0;
    CDrawContext view;
    view.mDeferredSwitch = true;
    view.mEyePoint = WZVector3(10.0, 0.0, 0.5);
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 3.5 m across 64 pixels puts the plants' middles at columns 13.7, 32 and 50.3, hence the
    // samples at 14, 32 and 50.
    glOrtho(-1.75, 1.75, -0.75, 0.75, 0.1, 30.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(10.0, 0.0, 0.5, 0.0, 0.0, 0.5, 0.0, 0.0, 1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Both settings of the reference's wrapping: the first plant's differs from the second's.
    for (const BYTE repeat : {BYTE{0}, BYTE{1}}) {
        // With 0 both pictured plants wrap alike; with 1 the wrapping has to change between two
        // plants that share the texture.
        plants[1].GetTextureRef()->mRepeat = repeat;
        glClear(GL_COLOR_BUFFER_BIT);
        {
            // The run has a block of its own because the check after the block looks at the state
            // its end leaves. Next comes before each draw, so that the run can keep or drop
            // texturing for the coming plant.
            qvx::view3d::TranslucentTextureRun run;
            for (WZSprite& plant : plants) {
                run.Next(plant);
                plant.Draw3D(view, 0, 0);
            }
            // Never drawn: announcing it to the run is enough to switch texturing off.
            WZPoint other;
            run.Next(other);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "another kind of object is drawn without the texture";
        }
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glFinish();
        std::vector<std::uint32_t> pixels;
        ASSERT_TRUE(context.ReadPixelsBottomUp(pixels));
        const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * kSide + x] & 0xFFFFFFu; };
        EXPECT_EQ(at(14, 32), 0x0000FFu) << "repeat " << int(repeat);
        EXPECT_EQ(at(32, 32), 0x0000FFu) << "repeat " << int(repeat);
        EXPECT_EQ(at(50, 32), 0xFFFFFFu) << "the plant without a picture is white, repeat " << int(repeat);
    }
    // A plant drawn outside the pass leaves texturing as it found it.
    plants[0].Draw3D(view, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint wrap = 0;
    // Reads the wrapping of the texture still bound to GL_TEXTURE_2D; the query works while
    // texturing is disabled.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP) << "a repeating plant's wrapping is put back";
}

// The Bitmap plant's methods place the template's sprites, top of its plan first, with their names,
// widths and pictures; a picture placed twice is listed once. A missing or damaged template gives
// a reason, leaves the table empty (sprites are placed without pictures) and the file as it was.
TEST(SpriteObject, DefaultSpritesComeFromTheTemplateTopOfThePlanFirst)
{
    qvx::test::RegisterSceneryKindsForTests();
    qvx::test::TempFolder folder;
    const CString path = folder.File("Defaults.qvx").c_str();
    {
        CQvxDoc templ;
        ASSERT_TRUE(templ.OnNewDocument());
        // The document takes over the released picture, and the sprite refers to the pointer
        // AddTexture returns.
        auto* picture = static_cast<WZTexture*>(templ.mDocInfo.AddTexture(Picture(48, 100).release()));
        struct Placed {
            const char* name;
            double y;
            double width;
            bool picture;
        };
        // Added neither from the top nor from the bottom, so the order of adding cannot pass for
        // the order by y: High at 5, Middle at 3, Low at 1.
        for (const Placed& p : {Placed{"Low", 1.0, 0.3, false}, Placed{"High", 5.0, 0.5, true}, Placed{"Middle", 3.0, 0.4, false}}) {
            auto* sprite = new WZSprite(&templ.mDocInfo);
            sprite->SetWidth(p.width);
            sprite->PlaceAt(WZVector3(1.0, p.y, 0.0));
            sprite->SetName(p.name);
            if (p.picture)
                sprite->SetTextureRef(RefTo(*picture));
            templ.mDocInfo.AddObject(sprite, TRUE, TRUE);
        }
        ASSERT_TRUE(templ.OnSaveDocument(path));
    }
    ASSERT_EQ(qvx::LoadDefaultSprites(path), "");
    // From 36 on the methods count through the sprites from the top: 36 is the one at y = 5 and 38
    // the one at y = 1. Methods 35 and 99 give the topmost sprite too.
    const std::vector<std::pair<int, const char*>> expected{{36, "High"}, {37, "Middle"}, {38, "Low"}, {99, "High"}, {35, "High"}};
    for (const auto& [method, name] : expected) {
        const qvx::DefaultSprite* entry = qvx::DefaultSpriteFor(method);
        ASSERT_NE(entry, nullptr) << method;
        EXPECT_EQ(entry->name, name) << method;
    }
    EXPECT_EQ(qvx::DefaultSpriteFor(39), nullptr) << "entries beyond the template's sprites stay empty";

    CQvxDoc plan;
    ASSERT_TRUE(plan.OnNewDocument());
    WZSprite first(&plan.mDocInfo);
    WZSprite second(&plan.mDocInfo);
    ASSERT_TRUE(qvx::ApplyDefaultSprite(first, 36));
    ASSERT_TRUE(qvx::ApplyDefaultSprite(second, 36));
    EXPECT_EQ(first.GetSpriteName(), "High");
    EXPECT_EQ(first.GetWidth(), 0.5);
    ASSERT_NE(first.Picture(), nullptr);
    EXPECT_DOUBLE_EQ(first.mEnd.z - first.mStart.z, 0.5 * 99 / 48);
    EXPECT_EQ(first.Picture(), second.Picture()) << "one listed picture for both";
    // The second ApplyDefaultSprite has to find the picture the first one listed instead of adding
    // another.
    EXPECT_EQ(plan.mDocInfo.mTextures.GetCount(), 1);
    WZSprite plain(&plan.mDocInfo);
    ASSERT_TRUE(qvx::ApplyDefaultSprite(plain, 37));
    EXPECT_EQ(plain.Picture(), nullptr);
    EXPECT_EQ(plain.GetWidth(), 0.4);

    // Find answers -1 when the text is absent, so this asks for a reason with these words. The
    // failed load also drops the entries of the earlier one.
    EXPECT_NE(qvx::LoadDefaultSprites(folder.File("none.qvx").c_str()).Find("not found"), -1);
    EXPECT_EQ(qvx::DefaultSpriteFor(36), nullptr);
    WZSprite without(&plan.mDocInfo);
    EXPECT_FALSE(qvx::ApplyDefaultSprite(without, 36));
    EXPECT_EQ(without.GetWidth(), WZSprite::kDefaultWidth);

    const std::string damaged = "QVX not really a plan";
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the load opens the file.
    std::ofstream(folder.File("bad.qvx"), std::ios::binary) << damaged;
    EXPECT_NE(qvx::LoadDefaultSprites(folder.File("bad.qvx").c_str()).Find("cannot be read"), -1);
    EXPECT_EQ(qvx::DefaultSpriteFor(36), nullptr);
    std::ifstream kept(folder.File("bad.qvx"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), damaged);
    // The table is not tied to a document or to this test, so it is left empty for the tests that
    // follow.
    qvx::ClearDefaultSprites();
}
