// The straight's "Dimensioning" page on a sheet of the headless desktop, driven with keys and clicks,
// and the sheets that carry it.

#include "objects/WZSymbol.h"
#include "track/line/WZLine.h"
#include "ui/properties/DimensionPage.h"
#include "ui/properties/tests/SheetTestSupport.h"

namespace {

enum : int {
    kShowLength = 3036, kCentered = 2894, kAbove = 2897, kBelow = 2900, kDistance = 3300, kFont = 3213,
    kBold = 3214, kSize = 3032, kHideAll = 3037,
};

class DimensionPageTest : public qvx::test::SheetTest {
protected:
    template <class Act>
    bool RunPage(WZObject& line, Act act)
    {
        CDimensionPage page(doc.get(), &line);
        return qvx::test::RunPageOnSheet(page, act);
    }
    static void Type(CPropertyPage& page, int id, const char* text)
    {
        page.GotoDlgCtrl(page.GetDlgItem(id));
        user::PumpPending();
        page.SendDlgItemMessage(id, EM_SETSEL, 0, -1);
        for (const char* c = text; *c != '\0'; ++c)
            page.SendDlgItemMessage(id, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*c)));
        user::PumpPending();
    }
    static bool Enabled(CPropertyPage& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // The document's default label, its dimension style.
    WZSymbol& Style()
    {
        auto* style = dynamic_cast<WZSymbol*>(doc->DefaultSymbolToEdit());
        EXPECT_NE(style, nullptr);
        return style != nullptr ? *style : mNoStyle;
    }
    double Parsed(const char* text) const
    {
        double metres = 0.0;
        doc->ParseLength(text, metres);
        return metres;
    }

private:
    WZSymbol mNoStyle;
};

// Opening and closing the page keeps the stored distance and size exactly, though their texts read
// back a little differently, and keeps a font this computer lacks; the centred position greys the
// distance.
TEST_F(DimensionPageTest, UntouchedPageKeepsTheStyle)
{
    WZLine line(WZVector3(0, 0, 0), WZVector3(1, 0, 0), doc.get());
    doc->mSettingLength4 = 0.0123456789;
    doc->mSymbolTextSize = 0.0234567891;
    Style().mFontName = "No Such Font Family";
    bool distanceEnabled = true;
    int fontChoice = 0;
    EXPECT_TRUE(RunPage(line, [&](CPropertyPage& page) {
        distanceEnabled = Enabled(page, kDistance);
        fontChoice = static_cast<int>(page.SendDlgItemMessage(kFont, CB_GETCURSEL));
    }));
    EXPECT_FALSE(distanceEnabled);
    EXPECT_EQ(fontChoice, CB_ERR);
    EXPECT_EQ(doc->mSettingLength4, 0.0123456789);
    EXPECT_EQ(doc->mSymbolTextSize, 0.0234567891);
    EXPECT_EQ(Style().mFontName, "No Such Font Family");
    EXPECT_FALSE(line.GetShowLength());
    EXPECT_EQ(Style().mAbove || Style().mBelow, false);
}

// Keys and clicks: the straight shows its length, the dimensions go below it at a typed distance
// with a typed size, bold, and every dimension hidden.
TEST_F(DimensionPageTest, EditsReachTheLineAndTheDocument)
{
    WZLine line(WZVector3(0, 0, 0), WZVector3(1, 0, 0), doc.get());
    bool distanceEnabled = false;
    EXPECT_TRUE(RunPage(line, [&](CPropertyPage& page) {
        page.GotoDlgCtrl(page.GetDlgItem(kShowLength));
        user::PumpPending();
        user::TypeKey(VK_SPACE);
        page.SendDlgItemMessage(kBelow, BM_CLICK);
        user::PumpPending();
        distanceEnabled = Enabled(page, kDistance);
        Type(page, kDistance, "0.05");
        Type(page, kSize, "0.01");
        page.SendDlgItemMessage(kBold, BM_CLICK);
        page.SendDlgItemMessage(kHideAll, BM_CLICK);
    }));
    EXPECT_TRUE(distanceEnabled);
    EXPECT_TRUE(line.GetShowLength());
    EXPECT_FALSE(Style().mAbove);
    EXPECT_TRUE(Style().mBelow);
    EXPECT_DOUBLE_EQ(doc->mSettingLength4, Parsed("0.05"));
    EXPECT_DOUBLE_EQ(doc->mSymbolTextSize, Parsed("0.01"));
    EXPECT_TRUE(Style().mBold);
    EXPECT_TRUE(Style().mHidden);

    // Above, then back to centred: the position follows the last radio.
    for (const auto& [radio, above, below] : {std::tuple{kAbove, true, false}, std::tuple{kCentered, false, false}}) {
        EXPECT_TRUE(RunPage(line, [&](CPropertyPage& page) { page.SendDlgItemMessage(radio, BM_CLICK); }));
        EXPECT_EQ(Style().mAbove, above);
        EXPECT_EQ(Style().mBelow, below);
    }
}

} // namespace
