/*
 * Compares random numbers, calendar conversion and planet positions with known results: the
 * standard library's generator, fixed Julian Days and published coordinates. The three subjects do
 * not depend on each other. The generator keeps static state that outlives a test, so its tests
 * either search for their place in the output, work on an array of their own or check only ranges.
 */
#include "foundation/DateTime.h"
#include "foundation/Planets.h"
#include "foundation/RandomMT.h"
#include "foundation/WZVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace {
// Radians per degree; dividing an angle by it gives degrees.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
}

TEST(RandomMT, BlocksAlternateBetweenTwoArrays)
{
    // Seeding keeps the read position, so the block start is found by matching the outputs.
    std::srand(12345);
    // Rebuilds the two arrays as Seed fills them: a first, then b, each word the seed combined by
    // exclusive or with one rand() value.
    std::vector<std::uint32_t> a(CRandomMT::kDegree), b(CRandomMT::kDegree);
    for (auto& w : a)
        w = 77u ^ static_cast<std::uint32_t>(std::rand());
    for (auto& w : b)
        w = 77u ^ static_cast<std::uint32_t>(std::rand());
    // Restarts rand() so that Seed draws the same values as the loops above.
    std::srand(12345);
    CRandomMT::Seed(77u);
    std::vector<std::uint32_t> out;
    // Three blocks are enough: a start found within the first two still has the first word of the
    // following block in range.
    for (int i = 0; i < 3 * CRandomMT::kDegree; ++i)
        out.push_back(CRandomMT::Next());
    // Words are regenerated in place and in rising order, because later words build on ones
    // already renewed.
    for (int k = 0; k < CRandomMT::kDegree; ++k) {
        CRandomMT::RegenerateWord(a.data(), k);
        CRandomMT::RegenerateWord(b.data(), k);
    }
    // Which array is current depends on the history; both regenerated once.
    std::vector<std::uint32_t> twiceA = a, twiceB = b;
    // An array may have been renewed once or twice by the time its block is read, so both stages
    // are kept for comparison.
    for (int k = 0; k < CRandomMT::kDegree; ++k) {
        CRandomMT::RegenerateWord(twiceA.data(), k);
        CRandomMT::RegenerateWord(twiceB.data(), k);
    }
    // Locate the first output of a fresh block: it equals Temper of word 0 of a or b (regenerated twice).
    int start = -1;
    for (int i = 0; i < 2 * CRandomMT::kDegree && start < 0; ++i) {
        for (const auto* arr : {&a, &b, &twiceA, &twiceB}) {
            // Two words in a row must match, so that a single chance match is not taken for a
            // block start.
            if (out[static_cast<std::size_t>(i)] == CRandomMT::Temper((*arr)[0]) &&
                out[static_cast<std::size_t>(i) + 1] == CRandomMT::Temper((*arr)[1]))
                start = i;
        }
    }
    ASSERT_GE(start, 0);
    const std::uint32_t first = out[static_cast<std::size_t>(start)];
    const std::uint32_t next = out[static_cast<std::size_t>(start + CRandomMT::kDegree)];
    // The block after a block read from one array comes from the other one.
    const bool fromA = first == CRandomMT::Temper(a[0]) || first == CRandomMT::Temper(twiceA[0]);
    const auto& other = fromA ? b : a;
    const auto& otherTwice = fromA ? twiceB : twiceA;
    EXPECT_TRUE(next == CRandomMT::Temper(other[0]) || next == CRandomMT::Temper(otherTwice[0]));
}

TEST(RandomMT, SeedingFromAKnownPositionGivesTheStandardSequence)
{
    // Each array follows the MT19937 recurrence: regenerating a standard state
    // yields the same words as std::mt19937 does.
    std::mt19937 ref(5489u);
    std::vector<std::uint32_t> state(CRandomMT::kDegree);
    // std::mt19937 regenerates lazily; reconstruct its initial state from the seed.
    state[0] = 5489u;
    for (int i = 1; i < CRandomMT::kDegree; ++i)
        state[static_cast<std::size_t>(i)] =
            1812433253u * (state[static_cast<std::size_t>(i - 1)] ^ (state[static_cast<std::size_t>(i - 1)] >> 30)) +
            static_cast<std::uint32_t>(i);
    // The whole array is renewed before any word is read, as the standard generator's first output
    // already comes from a renewed state.
    for (int k = 0; k < CRandomMT::kDegree; ++k)
        CRandomMT::RegenerateWord(state.data(), k);
    for (int k = 0; k < CRandomMT::kDegree; ++k)
        EXPECT_EQ(CRandomMT::Temper(state[static_cast<std::size_t>(k)]), ref()) << k;
}

TEST(RandomMT, ValueFunctions)
{
    // The limit itself is excluded, so 1 leaves only 0.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(RandomBelow(1), 0u);
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 1000; ++i) {
        const double u = RandomUnit();
        EXPECT_GE(u, 0.0);
        EXPECT_LE(u, 1.0);
        const double s = RandomScaled(5.0);
        EXPECT_LE(s, 5.0);
        seen.insert(RandomBelow(10));
    }
    // With 1000 draws the chance of missing one of ten values is far below 1e-40, so a failure
    // points to the generator.
    EXPECT_EQ(seen.size(), 10u);
}

TEST(Calendar, JulianDayRoundTripAndGregorianGap)
{
    DateTime d;
    d.Set(TimeOfDay{12, 0, 0, 0}, 2000, 1, 1);
    // Julian Days begin at noon, so 12:00 gives a whole number and midnight ends in .5.
    EXPECT_DOUBLE_EQ(JulianDay(d), 2451545.0);
    const DateTime back = DateTime::FromJulian(2451545.0);
    EXPECT_EQ(back.year, 2000);
    EXPECT_EQ(back.month, 1);
    EXPECT_EQ(back.day, 1);
    EXPECT_EQ(back.hour, 12);
    EXPECT_EQ(back.minute, 0);

    // In the calendar change 4 October 1582 was followed directly by 15 October, so the two dates
    // must be one day apart.
    DateTime julianLast, gregorianFirst;
    julianLast.Set(TimeOfDay{}, 1582, 10, 4);
    gregorianFirst.Set(TimeOfDay{}, 1582, 10, 15);
    EXPECT_DOUBLE_EQ(JulianDay(gregorianFirst) - JulianDay(julianLast), 1.0);
    const DateTime g = DateTime::FromJulian(JulianDay(gregorianFirst));
    EXPECT_EQ(g.day, 15);
    const DateTime j = DateTime::FromJulian(JulianDay(julianLast));
    EXPECT_EQ(j.day, 4);

    // Starts in the Julian calendar, about ten days before the change, and the uneven step varies
    // the time of day; 1e-6 day is about 0.09 s, more than the hundredths the fields can hold.
    for (double jd = 2299150.25; jd < 2460000; jd += 1234.567) {
        const DateTime r = DateTime::FromJulian(jd);
        EXPECT_NEAR(JulianDay(r), jd, 1e-6) << jd;
    }
}

TEST(Calendar, ClampingAndTimeArithmetic)
{
    DateTime d;
    d.Set(TimeOfDay{}, 2000, 2, 1);
    d.ClampDay(31);
    // 2000 is divisible by 400 and is a leap year; 1900 is divisible by 100 only and is not.
    EXPECT_EQ(d.day, 29);
    d.Set(TimeOfDay{}, 1900, 2, 1);
    d.ClampDay(31);
    EXPECT_EQ(d.day, 28);
    d.ClampDay(0);
    EXPECT_EQ(d.day, 1);

    TimeOfDay t{1, 0, 0, 0};
    // 90000000 ms are 25 hours, so 1:00 becomes 26:00 and wraps to 2:00; the extra day is lost
    // because the type holds no date.
    t.AddMs(90000000.0);
    EXPECT_EQ(t.hour, 2);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.hundredths, 0);
}

TEST(Calendar, Texts)
{
    DateTime d;
    d.Set(TimeOfDay{13, 5, 9, 42}, 2014, 1, 5);
    EXPECT_EQ(d.FormatTime(1), "13:05:09 pm");
    EXPECT_EQ(d.FormatTime(2), "13:05:09.42");
    EXPECT_EQ(d.FormatDate(0), "05-Jan-14");
    EXPECT_EQ(d.FormatDate(1), "January 05, 2014");
    EXPECT_EQ(d.Format(0), "05-Jan-14 13:05:09");
    EXPECT_EQ(d.FormatUs(0.0), "01/05/2014 13:05:09.4200");
    EXPECT_EQ(d.Time().CompactText(0.0), "130509.4200");
    // A value too large for two places is held at 99, which keeps fixed-width texts aligned.
    EXPECT_EQ(TwoDigits(123), "99");
    DateTime bad = d;
    // A month without a name gives question marks in its place.
    bad.month = 13;
    EXPECT_EQ(bad.FormatDate(1).substr(0, 3), "???");
}

TEST(Planets, SeriesAtEpochAreFirstSeriesSums)
{
    for (int i = 0; i < 8; ++i) {
        const PlanetRecord& p = PlanetRecordAt(i);
        double sum = 0.0;
        // At the epoch the time is 0, so the higher powers vanish and each term shrinks to a *
        // cos(b); a term whose a is not positive ends the list.
        for (const VsopTerm* t = p.radius[0]; t->a > 0.0; ++t)
            sum += t->a * std::cos(t->b);
        EXPECT_DOUBLE_EQ(StarPosition(p, 2451545.0).radius, sum);
    }
    // An index outside 0 to 7 falls back to the first record.
    EXPECT_EQ(&PlanetRecordAt(8), &PlanetRecordAt(0));
    EXPECT_EQ(&PlanetRecordAt(-1), &PlanetRecordAt(0));
    EXPECT_NEAR(PlanetRecordAt(0).longitude[0][0].a, 4.40250710144, 1e-11);
}

TEST(Planets, PublishedPositionsOfVenusAndEarth)
{
    // 1992-12-20 0h dynamical time.
    const double jd = 2448976.5;
    const PlanetPosition venus = StarPosition(PlanetRecordAt(1), jd);
    EXPECT_NEAR(venus.longitude / kDeg, 26.11428, 0.005);
    EXPECT_NEAR(venus.latitude / kDeg, -2.62070, 0.02);
    EXPECT_NEAR(venus.radius, 0.724603, 2e-5);
    const PlanetPosition earth = StarPosition(PlanetRecordAt(2), jd);
    EXPECT_NEAR(earth.longitude / kDeg, 88.35704, 0.005);
    // Perihelion early in January at about 0.98329 au.
    double best = 10.0, bestJd = 0.0;
    // Steps through a year in quarter days and keeps the smallest distance from the Sun.
    for (double d = jd; d < jd + 365.0; d += 0.25) {
        const double r = StarPosition(PlanetRecordAt(2), d).radius;
        if (r < best) {
            best = r;
            bestJd = d;
        }
    }
    EXPECT_NEAR(best, 0.98329, 2e-4);
    EXPECT_NEAR(bestJd, 2448990.5, 3.0);  // 1993-01-04
    // Mean distances of the outer planets.
    EXPECT_NEAR(StarPosition(PlanetRecordAt(4), jd).radius, 5.2, 0.3);
    EXPECT_NEAR(StarPosition(PlanetRecordAt(7), jd).radius, 30.1, 0.5);
}

TEST(Planets, OnlyANegativeLongitudeIsBroughtUpByWholeTurns)
{
    const PlanetRecord& mercury = PlanetRecordAt(0);
    // A century after J2000 the series gives many turns, kept as they are.
    const double later = EvaluateVsopSeries(mercury.longitude, 0.1);
    ASSERT_GT(later, 100.0);
    EXPECT_EQ(StarPosition(mercury, 2451545.0 + 36525.0).longitude, later);
    // A century before it gives many negative turns, brought into one turn.
    const double earlier = EvaluateVsopSeries(mercury.longitude, -0.1);
    ASSERT_LT(earlier, -100.0);
    const double reduced = StarPosition(mercury, 2451545.0 - 36525.0).longitude;
    EXPECT_GE(reduced, 0.0);
    EXPECT_LT(reduced, qvx::kTwoPi);
    // Bringing the angle into range may add only whole turns, so the difference must be an integer
    // number of them.
    const double turns = (reduced - earlier) / qvx::kTwoPi;
    EXPECT_NEAR(turns, std::round(turns), 1e-9);
    // A date no calendar holds gives an answer, not an endless loop.
    EXPECT_TRUE(std::isfinite(StarPosition(mercury, -1e12).longitude));
}

TEST(Calendar, OutOfRangeJulianDaysAreHeld)
{
    // NaN is in the list because it fails ordinary comparisons and could slip past a simple range
    // check.
    for (double jd : {-1e300, 1e300, std::nan(""), 1e9}) {
        const DateTime d = DateTime::FromJulian(jd);
        EXPECT_GE(d.month, 1);
        EXPECT_LE(d.month, 12);
        EXPECT_GE(d.day, 1);
    }
    EXPECT_EQ(DateTime::FromJulian(1e9).year, 30000);
    // Day 0 falls in the year -4712, so an earlier day is held at that year and does not run back
    // into the one before.
    EXPECT_EQ(DateTime::FromJulian(-5.0).year, -4712);
}
