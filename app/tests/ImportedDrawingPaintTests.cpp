// The plan of an imported drawing paints the same pixels however the paint gets there: whole, zoomed
// in step by step about a point, scrolled and zoomed back out. The checksums were taken from the
// plain paint that draws every object one by one.

#include "app/planview/QvxView.h"
#include "app/tests/ImportedDrawing.h"
#include "app/tests/PlanPicture.h"
#include "app/tests/ShellFixture.h"
#include "document/QvxDoc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qvx::test {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

class ImportedDrawingPaint : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        doc = app.GetActiveDocInfo();
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CQvxView*>(doc->mPlanViewWindow);
        ASSERT_NE(view, nullptr);
        doc->mDrawingSize = doc->mDrawingMax = WZVector3(12.0, 6.0, 1.0);
        ASSERT_EQ(ImportedDrawingMaker({6000, 120, 120, 40}).ImportInto(*doc), 6280);
        picture = std::make_unique<PlanPicture>(*doc, *view, kWidth, kHeight);
    }
    void TearDown() override
    {
        picture.reset();
        ShellTest::TearDown();
    }
    PlanPicture::Summary Paint()
    {
        picture->Paint();
        return picture->Summarise();
    }
    CDocInfo* doc = nullptr;
    CQvxView* view = nullptr;
    std::unique_ptr<PlanPicture> picture;
};

TEST_F(ImportedDrawingPaint, EveryStepPaintsThePixelsOfThePlainPaint)
{
    // About ten logical units to a pixel: the whole drawing across the bitmap.
    picture->ShowAt(640.0 * 10.0 / 12.5, WZVector3(-0.25, 6.6, 0.0));
    std::vector<PlanPicture::Summary> pictures{Paint()};
    CRect client;
    view->GetClientRect(&client);
    CPoint at(client.left + kWidth * 3 / 8, client.top + kHeight * 5 / 8);
    view->ClientToScreen(&at);
    for (int notch : {120, 120, 120, 120, 120, 120, 120, 120, -120, -120, -120}) {
        view->WheelZoom(notch, at);
        pictures.push_back(Paint());
    }
    view->ScrollByCode(false, SB_LINEDOWN, 0);
    view->ScrollByCode(true, SB_LINEUP, 0);
    pictures.push_back(Paint());

    const std::vector<uint64_t> expected = {
        0xb9caa828693850f6ULL, 0x13b865eefe60309fULL, 0x2c99a7d82017083eULL, 0xc907089ca41ee2daULL,
        0xa1a0f177c7ce743eULL, 0xe7ca63a5ec34722dULL, 0xcf7324eae8ad3a3bULL, 0xce701cea4032cf60ULL,
        0xe4c2f1637e570520ULL, 0xce701cea4032cf60ULL, 0xcf7324eae8ad3a3bULL, 0xe7ca63a5ec34722dULL,
        0xe0849d7be22517d5ULL,
    };
    ASSERT_EQ(pictures.size(), expected.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(pictures[i].inked, kWidth * kHeight / 200) << "the drawing shows in every step";
        EXPECT_EQ(pictures[i].checksum, expected[i]);
    }
}

} // namespace
} // namespace qvx::test
