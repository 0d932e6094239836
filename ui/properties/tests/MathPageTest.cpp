// The math body's "Object data" page on a sheet of the headless desktop, driven with keys and clicks.

#include "objects/WZMath.h"
#include "ui/properties/MathPage.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <cstring>
#include <string>

namespace {

enum : int {
    kShapeList = 3668, kNameEdit = 3174, kRadiusEdit = 2676, kSecondRadiusEdit = 2679, kEllipticityEdit = 2678,
    kFacetsEdit = 2677, kBrightnessEdit = 2681, kTemperatureColour = 2808, kTemperatureEdit = 2682,
    kCloseStart = 3631, kPositionX = 3195,
};

class MathPageTest : public qvx::test::SheetTest {
protected:
    template <class Act>
    bool RunPage(WZMath& body, Act act)
    {
        CMathPropertyPage page(&body, doc.get());
        return qvx::test::RunPageOnSheet(page, act);
    }
    // Types text into an edit as a user would: focus, select all, the characters.
    static void Type(CPropertyPage& page, int id, const char* text)
    {
        page.GotoDlgCtrl(page.GetDlgItem(id));
        user::PumpPending();
        page.SendDlgItemMessage(id, EM_SETSEL, 0, -1);
        for (const char* c = text; *c != '\0'; ++c)
            page.SendDlgItemMessage(id, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*c)));
        user::PumpPending();
    }
    static bool Shown(CPropertyPage& page, int id) { return page.GetDlgItem(id)->IsWindowVisible() != FALSE; }
    double Parsed(const char* text) const
    {
        double metres = 0.0;
        doc->ParseLength(text, metres);
        return metres;
    }
    static void Fill(WZMath& body)
    {
        body.SetName("Moon");
        body.mBodyRadius = 0.123456789;
        body.mRadius2 = 0.0987654321;
        body.mEllipticityZ = 0.1234567;
        body.mBrightness = 3.3f;
        body.mTemperature = 4321.5f;
    }
};

// An untouched page writes back what it showed without changing the numbers the user did not edit,
// even where their text reads back a little differently; it shows the body's name and centre.
TEST_F(MathPageTest, UntouchedPageKeepsStoredValues)
{
    WZMath body(doc.get());
    Fill(body);
    body.SetCentre(WZVector3(1.0, 2.0, 3.0));
    CString name, x;
    EXPECT_TRUE(RunPage(body, [&](CPropertyPage& page) {
        page.GetDlgItemText(kNameEdit, name);
        page.GetDlgItemText(kPositionX, x);
    }));
    EXPECT_EQ(name, "Moon");
    EXPECT_EQ(x, doc->FormatLength(1.0 + doc->mGridOrigin.x + doc->mDisplayOffset.x));
    EXPECT_EQ(body.mBodyRadius, 0.123456789);
    EXPECT_EQ(body.mRadius2, 0.0987654321);
    EXPECT_EQ(body.mEllipticityZ, 0.1234567);
    EXPECT_EQ(body.mBrightness, 3.3f);
    EXPECT_EQ(body.mTemperature, 4321.5f);
    EXPECT_EQ(body.GetBodyName(), "Moon");
    EXPECT_EQ(body.GetBodyKind(), WZMath::kSphere);
    EXPECT_EQ(body.mFacets, 24);
}

// Keys alone make a sphere a cylinder with new radii, flattening, facets and a colour from its
// temperature; the closed ends and the temperature show only once they apply.
TEST_F(MathPageTest, KeysEditTheBody)
{
    WZMath body(doc.get());
    Fill(body);
    bool closeShownBefore = true, closeShownAfter = false, temperatureBefore = true, temperatureAfter = false;
    EXPECT_TRUE(RunPage(body, [&](CPropertyPage& page) {
        closeShownBefore = Shown(page, kCloseStart);
        temperatureBefore = Shown(page, kTemperatureEdit);
        page.GotoDlgCtrl(page.GetDlgItem(kShapeList));
        user::PumpPending();
        user::TypeKey(VK_END); // "Cylinder"
        user::PumpPending();
        closeShownAfter = Shown(page, kCloseStart);
        Type(page, kRadiusEdit, "0.5");
        Type(page, kSecondRadiusEdit, "0.25");
        Type(page, kEllipticityEdit, "0.5x");
        Type(page, kFacetsEdit, "12");
        Type(page, kNameEdit, "Post");
        page.GotoDlgCtrl(page.GetDlgItem(kTemperatureColour));
        user::PumpPending();
        user::TypeKey(VK_SPACE);
        user::PumpPending();
        temperatureAfter = Shown(page, kTemperatureEdit);
        Type(page, kTemperatureEdit, "3000");
    }));
    EXPECT_FALSE(closeShownBefore);
    EXPECT_TRUE(closeShownAfter);
    EXPECT_FALSE(temperatureBefore);
    EXPECT_TRUE(temperatureAfter);
    EXPECT_EQ(body.GetBodyKind(), WZMath::kCylinder);
    EXPECT_DOUBLE_EQ(body.mBodyRadius, Parsed("0.5"));
    EXPECT_DOUBLE_EQ(body.mRadius2, Parsed("0.25"));
    EXPECT_EQ(body.mEllipticityZ, 0.5); // the readable start of the text
    EXPECT_EQ(body.mFacets, 12);
    EXPECT_EQ(body.GetBodyName(), "Post");
    EXPECT_EQ(body.mColorFromTemperature, 1);
    EXPECT_EQ(body.mTemperature, 3000.0f);
}

// Values out of range keep the sheet open with a message, and nothing is written.
TEST_F(MathPageTest, OutOfRangeValuesKeepTheSheetOpen)
{
    struct Case {
        int shape;
        int id;
        const char* text;
    };
    const Case cases[] = {
        {WZMath::kSphere, kFacetsEdit, "3"},         {WZMath::kSphere, kFacetsEdit, "1001"},
        {WZMath::kRing, kBrightnessEdit, "100.5"},   {WZMath::kRing, kBrightnessEdit, "-1"},
        {WZMath::kSphere, kTemperatureEdit, "0"},    {WZMath::kSphere, kTemperatureEdit, "-5"},
        {WZMath::kSphere, kTemperatureEdit, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.id));
        WZMath body(doc.get());
        Fill(body);
        body.SetKind(c.shape);
        body.mColorFromTemperature = 1;
        EXPECT_FALSE(RunPage(body, [&](CPropertyPage& page) { Type(page, c.id, c.text); }));
        EXPECT_EQ(body.mFacets, 24);
        EXPECT_EQ(body.mBrightness, 3.3f);
        EXPECT_EQ(body.mTemperature, 4321.5f);
    }
}

// The edges of the ranges are taken.
TEST_F(MathPageTest, RangeEdgesAreTaken)
{
    WZMath body(doc.get());
    Fill(body);
    body.SetKind(WZMath::kRing);
    EXPECT_TRUE(RunPage(body, [&](CPropertyPage& page) {
        Type(page, kFacetsEdit, "1000");
        Type(page, kBrightnessEdit, "100");
    }));
    EXPECT_EQ(body.mFacets, 1000);
    EXPECT_EQ(body.mBrightness, 100.0f);
}

// A shape the list does not offer stays; a radius of nothing is not taken; a temperature of 0 K from a
// file does not keep the sheet open while it is hidden, and stays.
TEST_F(MathPageTest, UnlistedShapeAndUnusableValuesStay)
{
    WZMath body(doc.get());
    Fill(body);
    body.SetKind(7);
    body.mTemperature = 0.0f;
    EXPECT_TRUE(RunPage(body, [&](CPropertyPage& page) { Type(page, kRadiusEdit, "0"); }));
    EXPECT_EQ(body.GetBodyKind(), 7);
    EXPECT_EQ(body.mBodyRadius, 0.123456789);
    EXPECT_EQ(body.mTemperature, 0.0f);
}

TEST(MathPageName, IsTheDisplayNameBeforeItsBracket)
{
    const struct {
        const char* display;
        const char* shown;
    } cases[] = {{"Moon [12]", "Moon"}, {"Moon [a] [b]", "Moon"}, {" [12] Moon", " [12] Moon"}, {"Moon", "Moon"}};
    for (const auto& c : cases)
        EXPECT_EQ(CMathPropertyPage::NameOf(c.display), c.shown) << c.display;
}

} // namespace
