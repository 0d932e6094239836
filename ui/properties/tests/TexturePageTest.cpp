// The Texture page: the scale slider and the automatic scales worked out alone, and the page on a
// sheet of the headless desktop making, keeping and removing a polygon's texture reference, and a
// group's and a grid's through their whole sheet.

#include "objects/WZGroup.h"
#include "render3d/WZTexture.h"
#include "scenery/grid/WZGrid.h"
#include "track/polygon/WZPolygon.h"
#include "ui/properties/ObjectSheet.h"
#include "ui/properties/TexturePropertyPage.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

using namespace qvx::ui;

namespace {

// The name is what the page is expected to show. The sizes are widened before they are multiplied;
// 64 x 32 gives 8192 entries, four for each pixel.
std::unique_ptr<WZTexture> Texture(int width, int height)
{
    auto texture = std::make_unique<WZTexture>();
    texture->mName = "Brick";
    texture->mWidth = texture->mImageWidth = width;
    texture->mHeight = texture->mImageHeight = height;
    texture->mPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 200);
    return texture;
}

TEST(TextureScale, SliderAndPlaneLengthsMeetAtTheirSteps)
{
    // These three points fix the slider's scale: a hundred positions are a factor of ten, and a
    // higher position means a smaller scale, 10 to the power (300 - position) / 100.
    EXPECT_DOUBLE_EQ(TextureScaleOfSlider(300), 1.0);
    EXPECT_DOUBLE_EQ(TextureScaleOfSlider(500), 0.01);
    EXPECT_DOUBLE_EQ(TextureScaleOfSlider(0), 1000.0);
    struct Case {
        double length;
        int position;
    };
    // The slider keeps hundredths of the logarithm; lengths beyond 0.01..1000 count as the ends.
    for (const Case c : {Case{1.0, 300}, {0.5, 331}, {0.001, 500}, {1e9, 0}, {0.0, 500}, {25.0, 161}}) {
        // The last entry is the plane's offset and must not count towards its length. For 0.5 the
        // logarithm is -0.301, taken down to -0.31, which gives position 331.
        double plane[4] = {c.length, 0.0, 0.0, 7.0};
        EXPECT_EQ(TextureSliderPosition(plane), c.position) << c.length;
    }
    // Released where it opened, the slider keeps its position and the scale within one step.
    for (int position = 0; position <= 400; ++position) {
        double plane[4] = {TextureScaleOfSlider(position), 0.0, 0.0, 0.0};
        EXPECT_EQ(TextureSliderPosition(plane), position);
    }
    // One step is a factor of 10^0.01, about 2.3 percent. 0.5 goes to position 331 and comes back
    // as about 0.490, inside the 2.4 percent allowed.
    double half[4] = {0.5, 0.0, 0.0, 0.0};
    EXPECT_NEAR(TextureScaleOfSlider(TextureSliderPosition(half)), 0.5, 0.5 * 0.024);
}

TEST(TextureScale, AutoScaleLaysTheTextureOnceAcrossTheExtent)
{
    // The texture has the same 2 to 1 shape as the object, so the three modes agree. By x alone, S
    // is 1 / 2 and T is that times 64 / 32; by y alone, T is 1 / 1 and S is that times 32 / 64.
    const auto texture = Texture(64, 32);
    struct Case {
        AutoScale axis;
        double s, t;
    };
    // A 2 x 1 object: across x the texture's shape sets T, across y it sets S.
    for (const Case c : {Case{AutoScale::kXY, 0.5, 1.0}, {AutoScale::kX, 0.5, 1.0}, {AutoScale::kY, 0.5, 1.0}}) {
        WZTextureRef ref;
        // Odd lengths and a negative sign, to show that the length is replaced and the sign kept.
        ref.mPlaneS[0] = 3.0;
        ref.mPlaneT[1] = -2.0;
        ASSERT_TRUE(AutoScaleTexture(c.axis, 2.0, 1.0, *texture, ref));
        EXPECT_DOUBLE_EQ(ref.mPlaneS[0], c.s);
        EXPECT_DOUBLE_EQ(ref.mPlaneT[1], -c.t) << "each plane keeps its direction";
    }
    WZTextureRef ref;
    ref.mPlaneS[0] = 3.0;
    EXPECT_FALSE(AutoScaleTexture(AutoScale::kXY, 2.0, 0.0, *texture, ref)) << "a flat extent";
    EXPECT_TRUE(AutoScaleTexture(AutoScale::kX, 2.0, 0.0, *texture, ref)) << "x alone needs no height";
    EXPECT_DOUBLE_EQ(ref.mPlaneS[0], 0.5);
}

// Gives each test a polygon whose lower corner is (1, 1) and whose extent is 2 x 1, and a 64 x 32
// texture to lay on it.
class TexturePageTest : public qvx::test::SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        polygon = std::make_unique<WZPolygon>(doc.get());
        for (const WZVector3& v : {WZVector3(1, 1, 0), WZVector3(3, 1, 0), WZVector3(3, 2, 0)})
            polygon->AppendPoint(v);
    }
    void TearDown() override
    {
        // The polygon was made on the document, so it goes before the base class releases that.
        polygon.reset();
        SheetTest::TearDown();
    }
    // Shows the page, lets act work on it, then presses OK; true when the sheet closed.
    template <class Act>
    bool RunPage(Act act)
    {
        // The page gets the address of the polygon's owning pointer, not the reference itself, so
        // OK can make a reference where there was none or take one away. A new page for each run
        // reads its values from the polygon again.
        CWZTexturePropertyPage page(doc.get(), polygon.get(), &polygon->mTextureRef);
        return qvx::test::RunPageOnSheet(page, act);
    }
    static void Check(CWZTexturePropertyPage& page, int id, bool on)
    {
        // Sets the mark without the click notification a user's press would send.
        page.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
    }
    std::unique_ptr<WZTexture> texture = Texture(64, 32);
    std::unique_ptr<WZPolygon> polygon;
};

TEST_F(TexturePageTest, ANewReferenceStartsAtTheLowerCornerInTheTexturesShape)
{
    ASSERT_TRUE(RunPage([&](CWZTexturePropertyPage& page) {
        EXPECT_FALSE(page.GetDlgItem(CWZTexturePropertyPage::kChange)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(CWZTexturePropertyPage::kMaxWidth)->IsWindowVisible());
        Check(page, CWZTexturePropertyPage::kUseTexture, true);
        page.ChooseTexture(texture.get());
        Check(page, CWZTexturePropertyPage::kRepeat, true);
    }));
    const WZTextureRef* ref = polygon->mTextureRef.get();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->mTexture, texture.get());
    EXPECT_EQ(ref->mRepeat, 1);
    EXPECT_EQ(ref->mOrigin[0], 1.0);
    EXPECT_EQ(ref->mOrigin[1], 1.0);
    // A plane's length is the number of textures laid per unit. The texture is half as high as it
    // is wide, so T needs twice the length of S to keep the picture's shape.
    EXPECT_DOUBLE_EQ(PlaneLength(ref->mPlaneT), 2.0 * PlaneLength(ref->mPlaneS));

    // The slider at 300 lays one texture per unit; Auto-scale XY then fits the 2 x 1 polygon.
    ASSERT_TRUE(RunPage([&](CWZTexturePropertyPage& page) {
        EXPECT_TRUE(page.GetDlgItem(CWZTexturePropertyPage::kAutoScaleXY)->IsWindowEnabled());
        // Moving the slider by message does not tell the page, so the end of a drag is sent by
        // hand after it.
        page.SendDlgItemMessage(CWZTexturePropertyPage::kScale, TBM_SETPOS, TRUE, 300);
        page.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(CWZTexturePropertyPage::kScale)->m_hWnd));
        // Working is the page's own state before OK; the polygon is checked once the sheet has
        // closed.
        EXPECT_DOUBLE_EQ(PlaneLength(page.Working().mPlaneS), 1.0);
    }));
    EXPECT_DOUBLE_EQ(PlaneLength(polygon->mTextureRef->mPlaneS), 1.0);
    ASSERT_TRUE(RunPage([&](CWZTexturePropertyPage& page) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CWZTexturePropertyPage::kAutoScaleXY, BN_CLICKED));
    }));
    // One texture across the extent of 2 x 1 makes S 1 / 2 and T 1 / 1.
    EXPECT_DOUBLE_EQ(PlaneLength(polygon->mTextureRef->mPlaneS), 0.5);
    EXPECT_DOUBLE_EQ(PlaneLength(polygon->mTextureRef->mPlaneT), 1.0);
}

TEST_F(TexturePageTest, UncheckingRemovesTheReferenceAndOversizedMaximaKeepThePageOpen)
{
    polygon->mTextureRef = std::make_unique<WZTextureRef>();
    polygon->mTextureRef->mTexture = texture.get();
    // One more than the texture's width of 64. OK is refused although nothing was edited on the
    // page, and the reference stays.
    polygon->mTextureRef->mMappingWord1 = 65;
    EXPECT_FALSE(RunPage([](CWZTexturePropertyPage&) {}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), "Max width is greater than texture width");
    ASSERT_NE(polygon->mTextureRef, nullptr);

    // A maximum equal to the texture's width is still accepted.
    polygon->mTextureRef->mMappingWord1 = 64;
    ASSERT_TRUE(RunPage([&](CWZTexturePropertyPage& page) {
        EXPECT_TRUE(page.IsDlgButtonChecked(CWZTexturePropertyPage::kUseTexture));
        CString text;
        page.GetDlgItemText(CWZTexturePropertyPage::kName, text);
        EXPECT_EQ(text, "Brick");
        Check(page, CWZTexturePropertyPage::kUseTexture, false);
    }));
    EXPECT_EQ(polygon->mTextureRef, nullptr);
}

// An object's whole sheet shown modeless: act works on its Texture page, then OK or Cancel closes it
// and the sheet answers as a modal one would.
class TextureSheet : public CPropertySheet {
public:
    TextureSheet(std::function<void(CWZTexturePropertyPage&)> act, bool ok)
        : CPropertySheet("Sheet"), mAct(std::move(act)), mOk(ok)
    {
    }
    // Stands in for the modal loop: the pages are already on the sheet when this is called, so the
    // Texture page is looked up by its type.
    INT_PTR DoModal() override
    {
        CWZTexturePropertyPage* texture = nullptr;
        for (int i = 0; i < GetPageCount(); ++i)
            if (auto* page = dynamic_cast<CWZTexturePropertyPage*>(GetPage(i)))
                texture = page;
        // Without a Texture page or a window act never runs, and the answer is that of a cancelled
        // sheet.
        if (texture == nullptr || !Create())
            return IDCANCEL;
        user::PumpPending();
        // The page is brought to the front before act works on it, so that its controls exist.
        SetActivePage(texture);
        user::PumpPending();
        mAct(*texture);
        PressButton(mOk ? PSBTN_OK : PSBTN_CANCEL);
        user::PumpPending();
        // A sheet that refused OK still has its window and therefore answers IDCANCEL, so a test
        // that expects IDOK notices the refusal.
        return m_hWnd == nullptr && mOk ? IDOK : IDCANCEL;
    }

private:
    std::function<void(CWZTexturePropertyPage&)> mAct;
    bool mOk;
};

TEST_F(TexturePageTest, GroupsAndGridsTakeTheirTextureOnOkOnly)
{
    WZGroup group(doc.get());
    for (const WZVector3& v : {WZVector3(1, 1, 0), WZVector3(3, 2, 0)}) {
        auto* member = new WZPolygon(doc.get());
        member->AppendPoint(v);
        member->AppendPoint(v + WZVector3(1, 0, 0));
        group.AddMember(member);
    }
    // Done once both members are in, so that the plan bounds take in the two of them, from (1, 1)
    // to (4, 2).
    group.RefreshPlanBounds();
    WZGrid grid(doc.get());
    struct Case {
        WZObject* object;
        // A function rather than a pointer, because OK makes and removes the reference; it is
        // fetched anew after each sheet.
        std::function<const WZTextureRef*()> ref;
    };
    const Case cases[] = {{&group, [&] { return group.mTexture; }}, {&grid, [&] { return grid.Texture(); }}};
    for (const Case& c : cases) {
        const auto choose = [&](CWZTexturePropertyPage& page) {
            Check(page, CWZTexturePropertyPage::kUseTexture, true);
            page.ChooseTexture(texture.get());
        };
        // The same edits as in the next sheet, but cancelled: nothing may have reached the object,
        // which therefore still has no reference when OK is tried.
        TextureSheet cancelled(choose, false);
        EXPECT_EQ(RunSharedPages(cancelled, *c.object), IDCANCEL);
        EXPECT_EQ(c.ref(), nullptr) << c.object->GetKind();

        TextureSheet chosen(choose, true);
        ASSERT_EQ(RunSharedPages(chosen, *c.object), IDOK);
        ASSERT_NE(c.ref(), nullptr) << c.object->GetKind();
        EXPECT_EQ(c.ref()->mTexture, texture.get());
        WZVector3 corner;
        c.object->GetMinCorner(corner);
        EXPECT_EQ(c.ref()->mOrigin[0], corner.x) << "a new reference starts at the lower corner";

        // Reopened, the page shows the texture; unchecked and OK takes it away.
        TextureSheet cleared(
            [&](CWZTexturePropertyPage& page) {
                EXPECT_TRUE(page.IsDlgButtonChecked(CWZTexturePropertyPage::kUseTexture));
                Check(page, CWZTexturePropertyPage::kUseTexture, false);
            },
            true);
        ASSERT_EQ(RunSharedPages(cleared, *c.object), IDOK);
        EXPECT_EQ(c.ref(), nullptr) << c.object->GetKind();
    }
}

} // namespace
