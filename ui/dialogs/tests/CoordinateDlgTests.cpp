// Lines and circles typed as coordinates, on the headless desktop with keys.

#include "document/tests/DocFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "ui/dialogs/CoordinateDlgs.h"

#include <optional>
#include <string>

namespace {

class CoordinateDlgTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        app.emplace("QvxCoordinateDialogs");
        doc = NewDoc();
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        doc.reset();
        app.reset();
        DocTest::TearDown();
    }
    int ObjectCount() const { return static_cast<int>(doc->mCurrentList->GetCount()); }
    WZObject* Last() const { return static_cast<WZObject*>(doc->mCurrentList->GetTail()); }
    std::string Stored(const char* section, const char* name)
    {
        return app->GetProfileString(section, name, "none").str();
    }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<CWinApp> app;
    std::unique_ptr<CDocInfo> doc;
};

} // namespace

TEST_F(CoordinateDlgTest, ShownCoordinatesCarryTheOffsetAndEachAddIsOneStep)
{
    // A grid origin at x 10 m: shown x = world x - 10 m.
    doc->mDisplayOffset = WZVector3(-10.0, 0.0, 0.0);
    {
        CDrawLineDlg dialog(doc.get());
        user::TypeText(doc->FormatLength(0.0).str());
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_ESCAPE);
        dialog.DoModal();
    }
    ASSERT_EQ(ObjectCount(), 2);
    auto* line = dynamic_cast<WZLine*>(Last());
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->GetStartPoint().x, 10.0, 1e-9);
    EXPECT_NEAR(line->GetEndPoint().x, 0.0, 1e-9) << "End X untouched: stored 0, shown -10 m";
    EXPECT_GT(line->GetNumber(), 0);
    EXPECT_EQ(Stored("LineCoordinates", "StartX"), doc->FormatLength(10.0).str());
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(ObjectCount(), 0);

    // The next opening shows 0 again: an Add without typing makes the same line.
    {
        CDrawLineDlg dialog(doc.get());
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_ESCAPE);
        dialog.DoModal();
    }
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_NEAR(Last()->GetStartPoint().x, 10.0, 1e-9);
}

TEST_F(CoordinateDlgTest, CircleTakesCentreAndRadiusWithoutOffsetOnTheRadius)
{
    doc->mDisplayOffset = WZVector3(0.0, 2.0, 0.0);
    CDrawCircleDlg dialog(doc.get());
    user::TypeText(doc->FormatLength(1.0).str());
    user::TypeKey(VK_TAB);
    user::TypeText(doc->FormatLength(5.0).str());
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_TAB);
    user::TypeText(doc->FormatLength(0.5).str());
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    dialog.DoModal();

    ASSERT_EQ(ObjectCount(), 1);
    auto* circle = dynamic_cast<WZCircle*>(Last());
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->GetCentre().x, 1.0, 1e-9);
    EXPECT_NEAR(circle->GetCentre().y, 3.0, 1e-9);
    EXPECT_NEAR(circle->GetRadius(), 0.5, 1e-9);
    EXPECT_EQ(Stored("CircleCoordinates", "Radius"), doc->FormatLength(0.5).str());
    EXPECT_EQ(Stored("CircleCoordinates", "StartY"), doc->FormatLength(3.0).str());
}

TEST_F(CoordinateDlgTest, DoneWithoutAddOrUnreadableTextIsHarmless)
{
    {
        CDrawLineDlg dialog(doc.get());
        user::TypeText("12");
        user::TypeKey(VK_ESCAPE);
        dialog.DoModal();
    }
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(Stored("LineCoordinates", "StartX"), "none");

    // Text no length can be read from, however long, counts as 0.
    CDrawCircleDlg dialog(doc.get());
    user::TypeText(std::string(400, '9') + "e999");
    user::TypeKey(VK_TAB);
    user::TypeText("abc");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    dialog.DoModal();
    ASSERT_EQ(ObjectCount(), 1);
    auto* circle = dynamic_cast<WZCircle*>(Last());
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(std::isfinite(circle->GetCentre().x));
    EXPECT_EQ(circle->GetCentre().y, 0.0);
}
