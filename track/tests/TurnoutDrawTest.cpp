// Turnouts in the plan: the diverging route in grey while the plan shows routes and the points lie
// for the through route, in the pen's colour otherwise.

#include "document/tests/DocFixture.h"
#include "objects/tests/WhiteSurface.h"
#include "track/turnout/WZTurnout.h"

namespace {

class TurnoutDrawTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        doc->mDetailThresholds[0] = 100000;
        view.mZoom = 400.0;
        turnout = std::make_unique<WZTurnout>(doc.get());
        turnout->SetLayer(doc->mCurrentLayer, TRUE);
        turnout->SetStartPoint(WZVector3(0.01, 0.125, 0.0));
        turnout->Rebuild();
        turnout->GetBounds(view);
    }
    // The colour drawn in column x away from the through route, or white.
    COLORREF LegColour(int x)
    {
        qvx::test::WhiteSurface surface;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        turnout->Draw2D(view, &pen, &surface.dc);
        for (int y = 0; y < 100; ++y) {
            if (std::abs(y - 50) > 3 && surface.Dark(x, y))
                return surface.dc.GetPixel(x, y);
        }
        return RGB(255, 255, 255);
    }
    std::unique_ptr<CDocInfo> doc;
    CDrawContext view;
    std::unique_ptr<WZTurnout> turnout;
};

} // namespace

TEST_F(TurnoutDrawTest, TheRouteSetShowsInColour)
{
    EXPECT_EQ(LegColour(84), RGB(0, 0, 0));
    doc->mTurnoutRouting2D = true;
    EXPECT_EQ(LegColour(84), RGB(190, 190, 190));
    turnout->SetReversedA(true);
    EXPECT_EQ(LegColour(84), RGB(0, 0, 0));
}
