/*
 * Checks the shrinking circle and arrow markers by drawing them on an in-memory bitmap and
 * counting the pixels that are no longer white. The fixture supplies the page, view, preferences
 * and document; a test starts markers through the qvx functions, then steps, hides or shows them
 * through the document. Time is passed in as plain milliseconds with each frame, so no test waits
 * on a real clock. Calls within a test build on the times and pixels left by earlier ones, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/planview/ViewAnimation.h"
#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);

// A white memory page with the plan mapping of a view: 1000 units a metre, looking down, no scroll.
class ViewAnimations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the preferences are constructed, so that settings stored on the machine
        // cannot sway the results.
        setenv("QVX_REGISTRY", "/nonexistent/qvx-animation-test/registry", 1);
        prefs = std::make_unique<CWZPreferences>();
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(kSize, kSize, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, kSize, kSize, RGB(255, 255, 255));
        view.mZoom = 1000.0;
        view.mViewDirection = 2;
    }
    // The bitmap member is destroyed before the device context, and GDI cannot delete a bitmap
    // that is still selected, so the old one goes back first.
    void TearDown() override { dc.SelectObject(old); }

    AnimationFrame At(double timeMs) { return AnimationFrame{&dc, &view, timeMs}; }
    int MarkedPixels()
    {
        int count = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                count += dc.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
        return count;
    }

    static constexpr int kSize = 700;
    // At a zoom of 1000 this maps to 0.35 * 1000 = 350, the middle of the 700-pixel page.
    const WZVector3 centre{0.35, 0.35, 0.0};
    std::unique_ptr<CWZPreferences> prefs;
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    CDrawContext view;
    CDocInfo doc;
};

TEST_F(ViewAnimations, CircleFadesTowardsBlackAsItShrinks)
{
    struct Case {
        COLORREF start;
        double radius;
        // Brightness does not fall in step with the radius: at 75 of 300, a quarter, the channels
        // are halved, 255 * 0.5 = 127.5, giving 128.
        COLORREF faded;
    } cases[] = {
        {kYellow, 75.0, RGB(128, 128, 0)},
        {kYellow, 300.0, kYellow},
        {RGB(255, 0, 255), 0.0, RGB(0, 0, 0)},
        {RGB(0, 255, 255), 1200.0, RGB(0, 255, 255) /* never brighter than it started */},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CShrinkingCircle::FadedColour(c.start, c.radius, 300.0), c.faded);
}

TEST_F(ViewAnimations, HidingThenShowingLeavesEachMarkerDrawnOnce)
{
    CShrinkingCircle* circle = qvx::ShowShrinkingCircle(doc, centre, nullptr, kYellow);
    CShrinkingArrow* arrow = qvx::ShowShrinkingArrow(doc, centre, nullptr, kYellow);
    ASSERT_TRUE(circle && arrow);
    doc.StepAnimations(At(1000.0));
    const int drawn = MarkedPixels();
    // Without visible pixels here, the zero counts after hiding would prove nothing.
    ASSERT_GT(drawn, 0);
    EXPECT_LT(circle->Radius(), 300.0);

    doc.HideAnimations(At(1000.0));
    EXPECT_EQ(MarkedPixels(), 0);
    // A step while hidden shrinks the markers but keeps them off the screen.
    doc.StepAnimations(At(1020.0));
    EXPECT_EQ(MarkedPixels(), 0);
    EXPECT_TRUE(doc.mAnimationsHidden);
    doc.ShowAnimations(At(1020.0));
    EXPECT_GT(MarkedPixels(), 0);
    EXPECT_FALSE(doc.mAnimationsHidden);
    // Drawn exactly once: one more hide clears the page completely.
    doc.HideAnimations(At(1020.0));
    EXPECT_EQ(MarkedPixels(), 0);
}

TEST_F(ViewAnimations, LateStepsShrinkMoreAndTheCircleEndsErased)
{
    CShrinkingCircle* onTime = qvx::ShowShrinkingCircle(doc, centre, nullptr, kYellow);
    // Kept out of the document's list, so it moves only when this test steps it.
    CShrinkingCircle late(nullptr, centre, kYellow, 300.0, 1.0);
    doc.StepAnimations(At(1000.0));
    late.Step(At(1000.0));
    EXPECT_TRUE(late.Step(At(1000.0 + 60.0)));
    // 60 ms since the previous step counts as three 20 ms intervals.
    EXPECT_NEAR(late.StepFraction(), 3.0, 1e-12);
    doc.StepAnimations(At(1000.0 + 20.0));
    EXPECT_LT(late.Radius(), onTime->Radius());
    // Takes this circle off the shared page, so the final pixel count depends on the listed one
    // alone.
    late.Hide(At(1060.0));

    // Not due before the interval has passed.
    const double radius = onTime->Radius();
    doc.StepAnimations(At(1000.0 + 25.0));
    EXPECT_EQ(onTime->Radius(), radius);

    double now = 1040.0;
    // The last effective step was at 1020, so each pass from 1040 is due; the cap of 1000 ends the
    // loop if the list never empties.
    for (int i = 0; i < 1000 && !doc.mViewAnimations.IsEmpty(); ++i, now += 20.0)
        doc.StepAnimations(At(now));
    EXPECT_TRUE(doc.mViewAnimations.IsEmpty());
    EXPECT_EQ(MarkedPixels(), 0);
}

TEST_F(ViewAnimations, DisabledCirclesStartNothing)
{
    prefs->mDisableShrinkingCircles = 1;
    EXPECT_EQ(qvx::ShowShrinkingCircle(doc, centre, nullptr, kYellow), nullptr);
    EXPECT_EQ(qvx::ShowBigShrinkingCircle(doc, centre, nullptr), nullptr);
    EXPECT_EQ(qvx::ShowShrinkingArrow(doc, centre, nullptr, kYellow), nullptr);
    EXPECT_TRUE(doc.mViewAnimations.IsEmpty());
}

TEST_F(ViewAnimations, OnlyListedAnimationsAreDeleted)
{
    CShrinkingCircle* listed = qvx::ShowBigShrinkingCircle(doc, centre, nullptr);
    // Lives on the stack, so deleting it through the document would be an error; the call must
    // refuse it.
    CShrinkingCircle stranger(nullptr, centre, kYellow, 300.0, 1.0);
    EXPECT_FALSE(doc.DeleteAnimation(&stranger));
    EXPECT_FALSE(doc.DeleteAnimation(nullptr));
    EXPECT_TRUE(doc.DeleteAnimation(listed));
    EXPECT_TRUE(doc.mViewAnimations.IsEmpty());
}

} // namespace
