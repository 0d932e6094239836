// The toolbar bitmap manager: image sizes fixed by the first strip, first registration wins, large
// strips stretched from small ones, supplied bitmaps left alone, the reference count, and toolbar
// records that claim more ids than they hold.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Resources.h"
#include "platform/user/System.h"
#include "uikit/toolbars/SECBmpMgr.h"

namespace {

// Strip 9001: two 2 x 2 images (red, blue) for 101 and 102 with a separator between; strip 9002:
// 3 x 3 images for 102 and 103; strip 9003 an 8-bit light grey image mapped to the button face.
const char kScript[] = R"(9001 TOOLBAR 2, 2
BEGIN
    BUTTON 101
    SEPARATOR
    BUTTON 102
END
9001 BITMAP 4, 2
BEGIN
    "rrbb"
    "rrbb"
END
9002 TOOLBAR 3, 3
BEGIN
    BUTTON 102
    BUTTON 103
END
9002 BITMAP 6, 3
BEGIN
    "gggyyy"
    "gggyyy"
    "gggyyy"
END
9003 TOOLBAR 2, 2
BEGIN
    BUTTON 104
END
9003 BITMAP 2, 2, 8
BEGIN
    "--"
    "-#"
END
)";

// Loads the script before each test, which is what lets the resource ids 9001 to 9003 resolve.
class BmpMgrTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        std::string error;
        ASSERT_TRUE(user::LoadResourceScript(kScript, &error)) << error;
    }
    static COLORREF PixelOf(HBITMAP bitmap, int x, int y)
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        // A bitmap can be selected into only one device context at a time, so the old object is
        // put back before the context is deleted. The manager's strip is then free for further
        // use.
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        COLORREF c = ::GetPixel(dc, x, y);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        return c;
    }
    // Clears both outputs first so that stale values cannot pass a check. Success only means the
    // id is registered: the bitmap may still be null, which callers have to test themselves.
    static void Image(const SECBmpMgr& mgr, UINT id, HBITMAP& bitmap, int& index, BOOL small = FALSE)
    {
        bitmap = nullptr;
        index = -1;
        ASSERT_TRUE(mgr.GetBitmap(id, bitmap, index, small)) << id;
    }
};

// Reports its own destruction through a reference, so the flag has to outlive the manager.
class CountedMgr : public SECBmpMgr {
public:
    explicit CountedMgr(bool& gone) : m_gone(gone) {}
    ~CountedMgr() override { m_gone = true; }

private:
    bool& m_gone;
};

TEST_F(BmpMgrTest, NewManagerSizesAndThirdReleaseDeletes)
{
    bool gone = false;
    // The manager must be on the heap because the last Release deletes it. Tests that keep one on
    // the stack never call Release.
    auto* mgr = new CountedMgr(gone);
    EXPECT_EQ(16, mgr->GetSmallImageSize().cx);
    EXPECT_EQ(15, mgr->GetSmallImageSize().cy);
    EXPECT_EQ(22, mgr->GetLargeImageSize().cx);
    EXPECT_EQ(24, mgr->GetLargeImageSize().cy);
    EXPECT_TRUE(mgr->IsSmallMode());
    // A new manager already holds one reference, so two AddRef calls make three. Two releases
    // leave one, and the third deletes.
    mgr->AddRef();
    mgr->AddRef();
    mgr->Release();
    mgr->Release();
    EXPECT_FALSE(gone);
    mgr->Release();
    EXPECT_TRUE(gone);
}

TEST_F(BmpMgrTest, FirstStripFixesSizesAndFirstImageWins)
{
    SECBmpMgr mgr;
    ASSERT_TRUE(mgr.LoadToolBarResource(MAKEINTRESOURCE(9001), nullptr));
    ASSERT_TRUE(mgr.LoadToolBarResource(MAKEINTRESOURCE(9002), nullptr));
    // The 3 x 3 strip was loaded second and leaves the sizes at 2 x 2.
    EXPECT_EQ(2, mgr.GetSmallImageSize().cx);
    EXPECT_EQ(2, mgr.GetSmallImageSize().cy);

    HBITMAP bitmap;
    int index;
    Image(mgr, 101, bitmap, index);
    EXPECT_EQ(0, index);
    Image(mgr, 102, bitmap, index);
    EXPECT_EQ(1, index) << "the separator takes no image position";
    // Images lie side by side, so image 1 of a 2-wide strip starts at x = 2. The second strip also
    // has an image for 102, a green one, which must not replace the blue.
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(bitmap, index * 2, 0)) << "102 keeps the image of the first strip";
    Image(mgr, 103, bitmap, index);
    EXPECT_EQ(1, index);
    // This image belongs to the second strip, whose images are 3 wide, so index 1 starts at x = 3
    // even though the manager's small size is 2.
    EXPECT_EQ(RGB(255, 255, 0), PixelOf(bitmap, 3, 0));
    // Id 0 stands for a separator in the id list and never finds an image, just like an id that
    // was not registered.
    EXPECT_FALSE(mgr.GetBitmap(0, bitmap, index, TRUE));
    EXPECT_FALSE(mgr.GetBitmap(999, bitmap, index, TRUE));
}

TEST_F(BmpMgrTest, LargeModeStretchesAndSmallModeDropsLarge)
{
    SECBmpMgr mgr;
    ASSERT_TRUE(mgr.LoadToolBarResource(MAKEINTRESOURCE(9001), nullptr));
    mgr.UseSmallImages(FALSE);
    const SECBmpMgr::BmpInfo* info = mgr.GetBitmapInfo(0);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(nullptr, info->hSmall) << "large mode keeps only large strips";
    ASSERT_NE(nullptr, info->hLarge);
    BITMAP bm{};
    ::GetObject(info->hLarge, sizeof bm, &bm);
    // Two images at the large size of 22 x 24 give a strip 44 wide.
    EXPECT_EQ(44, bm.bmWidth);
    EXPECT_EQ(24, bm.bmHeight);
    // These are the last pixel of the first image and the first column of the second. Pure red and
    // pure blue there show that stretching does not blend neighbouring images.
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(info->hLarge, 21, 23));
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(info->hLarge, 22, 0));

    HBITMAP bitmap;
    int index;
    Image(mgr, 102, bitmap, index, TRUE);
    EXPECT_EQ(nullptr, bitmap) << "no small strip loaded in large mode";

    // The small strip is brought back while large mode stays on. The info pointer taken earlier is
    // used throughout, so it must stay valid across these switches.
    mgr.KeepSmallImages(TRUE);
    EXPECT_NE(nullptr, info->hSmall);
    mgr.KeepSmallImages(FALSE);
    mgr.UseSmallImages(TRUE);
    EXPECT_NE(nullptr, info->hSmall);
    EXPECT_EQ(nullptr, info->hLarge);
}

TEST_F(BmpMgrTest, SuppliedBitmapsAreNeverDeletedOrReplaced)
{
    HDC screen = ::CreateCompatibleDC(nullptr);
    // 32 x 15 holds two images of the default small size, 16 x 15, one for each id.
    HBITMAP mine = ::CreateCompatibleBitmap(screen, 32, 15);
    ::DeleteDC(screen);
    const UINT ids[] = {201, 202};
    {
        SECBmpMgr mgr;
        ASSERT_TRUE(mgr.AddBitmap(mine, nullptr, ids, 2));
        // A reload and a switch to large mode and back are the moments when a strip loaded from a
        // resource would be dropped and replaced. The supplied handle must come through unchanged.
        mgr.ReloadBitmaps(TRUE);
        mgr.UseSmallImages(FALSE);
        mgr.UseSmallImages(TRUE);
        HBITMAP bitmap;
        int index;
        Image(mgr, 202, bitmap, index);
        EXPECT_EQ(mine, bitmap);
        EXPECT_EQ(1, index);
    }
    BITMAP bm{};
    // GetObject returns 0 for a deleted bitmap, so a nonzero result after the manager's scope has
    // ended shows the handle is still alive.
    EXPECT_NE(0, ::GetObject(mine, sizeof bm, &bm)) << "the caller's bitmap outlives the manager";
    ::DeleteObject(mine);
}

TEST_F(BmpMgrTest, ColourMappingGivesButtonFace)
{
    SECBmpMgr mgr;
    ASSERT_TRUE(mgr.LoadToolBarResource(MAKEINTRESOURCE(9003), nullptr));
    HBITMAP bitmap;
    int index;
    Image(mgr, 104, bitmap, index);
    // Pixel (0, 0) is a light grey "-" in the script and becomes the button face colour, while (1,
    // 1) is the "#" and becomes the button text colour.
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), PixelOf(bitmap, 0, 0));
    EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), PixelOf(bitmap, 1, 1));
}

TEST_F(BmpMgrTest, MissingResourcesRegisterNothingOrKeepIds)
{
    SECBmpMgr mgr;
    EXPECT_FALSE(mgr.LoadToolBarResource(MAKEINTRESOURCE(9999), nullptr));
    // A toolbar that cannot be loaded must not fix the sizes either, so the default width of 16
    // remains for the next strip.
    EXPECT_EQ(0, mgr.GetBitmapCount());
    EXPECT_EQ(16, mgr.GetSmallImageSize().cx);
    const UINT ids[] = {301};
    // Unlike the toolbar case, the ids are kept although the call returns FALSE, so looking up 301
    // succeeds with a null bitmap.
    EXPECT_FALSE(mgr.AddBitmapResource(MAKEINTRESOURCE(9998), nullptr, ids, 1));
    // A non-null start value proves that GetBitmap itself wrote the null.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    int index;
    EXPECT_TRUE(mgr.GetBitmap(301, bitmap, index, TRUE));
    EXPECT_EQ(nullptr, bitmap);
}

TEST(ToolBarRecord, CountsBeyondTheDataAreRefused)
{
    // version 1, 16 x 15, count, ids
    const BYTE good[] = {1, 0, 16, 0, 15, 0, 3, 0, 0x65, 0, 0, 0, 0x66, 0};
    std::vector<UINT> ids{7};
    int width = 0, height = 0;
    // Values are 16-bit with the low byte first, so 0x65, 0 reads as 101. The earlier content of
    // ids is replaced, not added to. With TRUE the separator stays in the list as 0, with FALSE it
    // is left out.
    ASSERT_TRUE(SECParseToolBarRecord(good, sizeof good, ids, width, height, TRUE));
    EXPECT_EQ((std::vector<UINT>{101, 0, 102}), ids);
    EXPECT_EQ(16, width);
    EXPECT_EQ(15, height);
    ASSERT_TRUE(SECParseToolBarRecord(good, sizeof good, ids, width, height, FALSE));
    EXPECT_EQ((std::vector<UINT>{101, 102}), ids);

    // The header takes 8 bytes and the three ids 6, so every length from 0 to 13 is too short.
    // Each must be refused before any output is written, even when only the last id is cut.
    for (size_t cut = 0; cut < sizeof good; ++cut) {
        SCOPED_TRACE(cut);
        ids = {7};
        width = height = -1;
        EXPECT_FALSE(SECParseToolBarRecord(good, cut, ids, width, height, TRUE));
        EXPECT_EQ((std::vector<UINT>{7}), ids);
        EXPECT_EQ(-1, width);
    }
    BYTE huge[sizeof good];
    std::memcpy(huge, good, sizeof good);
    // Bytes 6 and 7 hold the count. Set to 65535, it would need 131078 bytes where the record has
    // 14, so the parser has to compare the count with the size before reading ids.
    huge[6] = 0xFF;
    huge[7] = 0xFF;
    EXPECT_FALSE(SECParseToolBarRecord(huge, sizeof huge, ids, width, height, TRUE));
}

}  // namespace
