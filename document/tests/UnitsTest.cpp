// Formatting and parsing lengths, angles and percentages.

#include "DocFixture.h"

#include <cmath>

namespace {

// One row holds the three document settings to apply, the length in metres and the exact text
// expected.
struct FormatCase {
    int mode;
    int precision;
    int denominator;
    double metres;
    const char* text;
};

} // namespace

class UnitsTest : public DocTest {};

TEST_F(UnitsTest, FormatLengthByMode)
{
    // The first eleven rows format zero in each mode. 0.0079375 m is 5/16 inch: mode 3 writes a
    // leading 0, mode 4 only for a negative value. In mode 9, 1.9996 m has 999.6 mm after the
    // metre, which rounds to 1000 and carries to 2m 0mm. The same 1e13 m fits in mode 6 but
    // overflows in mode 1.
    const FormatCase cases[] = {
        {0, 3, 32, 0.0, "0'"},
        {1, 3, 32, 0.0, "0'0\""},
        {2, 3, 32, 0.0, "0\""},
        {3, 3, 32, 0.0, "0\""},
        {4, 3, 32, 0.0, "0\""},
        {5, 3, 32, 0.0, "0 mi"},
        {6, 3, 32, 0.0, "0m"},
        {7, 3, 32, 0.0, "0cm"},
        {8, 3, 32, 0.0, "0mm"},
        {9, 3, 32, 0.0, "0m 0mm"},
        {10, 3, 32, 0.0, "0 km"},
        {6, 3, 32, 1.0, "1m"},
        {6, 3, 32, 1.25, "1.250m"},
        {1, 2, 32, 0.3048, "1'0\""},
        {1, 2, 32, 0.3, "0'11.81\""},
        {3, 3, 16, 0.0254, "1\""},
        {3, 3, 16, 0.0079375, "0 5/16\""},
        {4, 3, 16, 0.0079375, "5/16\""},
        {4, 3, 16, -0.0079375, "-0 5/16\""},
        {3, 3, 16, 0.3048 * 5 + 0.0254 * 6.5, "5' 6 1/2\""},
        {9, 3, 32, 1.9996, "2m 0mm"},
        {9, 3, 32, -1.5, "-1m 500mm"},
        {6, 3, 32, 2e13, "Overflow"},
        {6, 3, 32, 1e13, "10000000000000m"},
        {1, 3, 32, 1e13, "Overflow"},
        {11, 3, 32, 1.0, "Invalid Mode"},
    };
    auto doc = NewDoc();
    for (const FormatCase& c : cases) {
        doc->mUnitMode = c.mode;
        doc->mPrecision = static_cast<BYTE>(c.precision);
        doc->mFractionDenominator = c.denominator;
        EXPECT_EQ(std::string(doc->FormatLength(c.metres).GetString()), c.text) << "mode " << c.mode << " " << c.metres;
    }
}

TEST_F(UnitsTest, DecimalCommaAndModelScale)
{
    auto doc = NewDoc();
    doc->mUnitMode = 6;
    doc->mNumberFormat = 1;
    EXPECT_EQ(doc->FormatLength(1.25), "1,250m");
    doc->mNumberFormat = 0;
    // With a scale of 87, a model length of 1/87 m is shown as 1m, and parsing 1m divides by the
    // same scale.
    doc->mPrototypeUnits = true;
    doc->mModelScale = 87.0;
    EXPECT_EQ(doc->FormatLength(1.0 / 87.0), "1m");
    double m = 0.0;
    ASSERT_TRUE(doc->ParseLength("1m", m));
    EXPECT_DOUBLE_EQ(m, 1.0 / 87.0);
}

TEST_F(UnitsTest, ParseLengthGrammar)
{
    // A bare number takes the document's unit: 25 is 0.025 m in mode 8 and 0.25 m in mode 7. A
    // written unit overrides it. In mode 1 a bare 6 means feet but 3/8 means inches. When
    // millimetres follow, the fraction of the metres is dropped, so 2.7m 300mm gives 2.3.
    struct Case {
        int mode;
        const char* text;
        double metres;
    } cases[] = {
        {6, "1,5", 1.5},
        {6, "150cm", 1.5},
        {6, "2m 300mm", 2.3},
        {6, "2.7m 300mm", 2.3},
        {6, "300mm", 0.3},
        {6, "-1.5", -1.5},
        {6, "4dm", 0.4},
        {6, "2km", 2000.0},
        {6, "1mi", 1609.344},
        {8, "25", 0.025},
        {7, "25", 0.25},
        {1, "5'6 1/2\"", (5.0 + 6.5 / 12.0) / 3.2808398950131235},
        {1, "3/8", 0.375 / 12.0 / 3.2808398950131235},
        {1, "6", 6.0 / 3.2808398950131235},
        {2, "6", 0.5 / 3.2808398950131235},
        {1, "2'", 2.0 / 3.2808398950131235},
        {6, "12\"", 0.3048},
    };
    auto doc = NewDoc();
    for (const auto& c : cases) {
        doc->mUnitMode = c.mode;
        double m = -999.0;
        ASSERT_TRUE(doc->ParseLength(c.text, m)) << c.text;
        EXPECT_NEAR(m, c.metres, 1e-9) << c.text;
    }
}

TEST_F(UnitsTest, TextThatIsNotALengthIsReported)
{
    auto doc = NewDoc();
    doc->mUnitMode = 6;
    for (const char* text : {"abc", "", "1.5-", "m", "-", "'\"", "x/y", "mm"}) {
        // The preset 42 shows that a failed parse leaves the caller's value untouched.
        double m = 42.0;
        EXPECT_FALSE(doc->ParseLength(text, m)) << text;
        EXPECT_EQ(m, 42.0) << text;
    }
    double m = 0.0;
    // The text is all digits but 600 characters long, and it is still refused.
    EXPECT_FALSE(doc->ParseLength(CString('1', 600), m));
}

TEST_F(UnitsTest, AnglesAndPercentagesKeepDecimalsAndDropNegativeZero)
{
    auto doc = NewDoc();
    doc->mPrecision = 2;
    // At two decimals -0.001 rounds to zero and loses its sign, while -0.05 keeps it. The two
    // escaped bytes are the degree sign in UTF-8.
    EXPECT_EQ(doc->FormatAngle(-0.001), "0.00\xC2\xB0");
    EXPECT_EQ(doc->FormatAngle(-0.05), "-0.05\xC2\xB0");
    EXPECT_EQ(doc->FormatPercent(2.5), "2.50%");
    doc->mNumberFormat = 1;
    EXPECT_EQ(doc->FormatPercent(2.5), "2,50%");
}

TEST_F(UnitsTest, FormattedLengthsParseBack)
{
    auto doc = NewDoc();
    for (int mode : {0, 1, 2, 6, 7, 8, 10}) {
        doc->mUnitMode = mode;
        // Six decimals are needed for mode 10, where 1.234 m becomes 0.001234 km.
        doc->mPrecision = 6;
        for (double v : {0.5, 1.234, 12.0, -3.75}) {
            double back = 0.0;
            ASSERT_TRUE(doc->ParseLength(doc->FormatLength(v), back)) << mode << " " << v;
            // The tolerance grows with values above 1: it is 0.0001 for 0.5 and 0.0012 for 12.
            EXPECT_NEAR(back, v, 1e-4 * std::max(1.0, std::fabs(v))) << mode << " " << doc->FormatLength(v).GetString();
        }
    }
}
