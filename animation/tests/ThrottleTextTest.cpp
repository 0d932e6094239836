/*
 * Checks the texts and limits of the throttle display: speeds in tenths, odometer, train length,
 * and the filter that holds back redraws. Values go in as model lengths or speeds with the scale,
 * and come out rounded in the document's units.
 */
#include "animation/ThrottleText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// At full throttle the speed is 12 km/h; 0.05 of it gives 6 tenths, shown as 0.6. In mph the same
// maximum is about 7.46, rounded to 75 tenths.
TEST(ThrottleText, SpeedsInTenthsAsShown)
{
    // A maximum whose display value is 12 scale km/h at scale 100: 12 / (100 x 216).
    const double max12 = 12.0 / (100.0 * 216.0);
    struct Case {
        double fraction;
        bool plainZero;
        const char* shown;
    } cases[] = {
        {0.05, true, "0.6"}, {0.5, true, "6"}, {0.0, true, "0"}, {0.0, false, "0.0"}, {1.0, false, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        const int tenths = qvx::ThrottleSpeedTenths(c.fraction, max12, 100.0, true);
        EXPECT_STREQ(qvx::ThrottleSpeedText(tenths, c.plainZero).GetString(), c.shown);
    }
    // Feet documents show mph.
    EXPECT_EQ(qvx::ThrottleSpeedTenths(1.0, max12, 100.0, false), 75);
    EXPECT_EQ(qvx::ThrottleSpeedTenths(1.0, 1e300, 1e300, true), 0) << "beyond any speed shows nothing";
}

TEST(ThrottleText, OdometerAndTrainLengthInTheDocumentsUnits)
{
    // 2 model metres at scale 87 are 0.174 scale km or 0.108 miles, shown to the tenth.
    EXPECT_STREQ(qvx::OdometerText(2.0, 87.0, true).GetString(), "000000.2");
    EXPECT_STREQ(qvx::OdometerText(2.0, 87.0, false).GetString(), "000000.1");
    // 1234.5 at scale 100 is 123.45 km, rounded up to 123.5.
    EXPECT_STREQ(qvx::OdometerText(1234.5, 100.0, true).GetString(), "000123.5");
    EXPECT_STREQ(qvx::OdometerText(std::nan(""), 87.0, true).GetString(), "");
    EXPECT_STREQ(qvx::OdometerText(1e300, 87.0, true).GetString(), "") << "a damaged odometer shows nothing";

    // With prototype set the length is multiplied by the scale first: 0.26 * 87 = 22.62, and 1.0 *
    // 87 is 87 m or 0.087 km, shown as 0.1.
    struct Case {
        double length;
        bool prototype;
        int unitMode;
        const char* shown;
    } cases[] = {
        {0.26, false, 7, "0.3 m"},          {0.26, true, 7, "22.6 m"}, {0.3048, false, 2, "1.0 '"},
        {1609.344, false, 5, "1.0 mi"}, {1.0, true, 10, "0.1 km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_STREQ(qvx::TrainLengthText(c.length, 87.0, c.prototype, c.unitMode).GetString(), c.shown);
    }
}

TEST(ThrottleText, NearlySameReportWithinHoldDrawsNothing)
{
    // The filter remembers what it last accepted, so the calls depend on their order. The last one
    // comes only 1 after the accepted report at 2001, yet passes because the speed changed enough.
    qvx::ThrottleSpeedFilter filter;
    EXPECT_TRUE(filter.Accept(0.5, 0.0));
    EXPECT_FALSE(filter.Accept(0.50005, 1999.0));
    EXPECT_TRUE(filter.Accept(0.50005, 2001.0)) << "after the hold time it is drawn again";
    EXPECT_TRUE(filter.Accept(0.51, 2002.0));
}

} // namespace
