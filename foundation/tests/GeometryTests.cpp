/*
 * Checks vectors, 4x4 matrices, angle conversions and the error text table against hand-worked
 * values. Matrix functions change their last argument or the matrix they are given, so tests build
 * an input, apply the operation and then inspect the matrix or send a point through it. The
 * inverse transpose is also compared with a separate elimination routine on random input. The
 * error texts can be extended by a shared table, which its test takes out again.
 */
#include "foundation/Angles.h"
#include "foundation/ErrorCodes.h"
#include "foundation/WZMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

WZMatrix Multiply(const WZMatrix& a, const WZMatrix& b)
{
    // PreMultiply stores the product in its second argument, so b is copied first and stays
    // unchanged.
    WZMatrix m = b;
    WZMatrix::PreMultiply(a, m);
    return m;
}

// Plain Gauss-Jordan inverse, independent of the cofactor code.
WZMatrix DirectInverse(const WZMatrix& M)
{
    // The left half holds M and the right half the identity. Row operations that turn the left
    // half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = M.at(r, c);
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        // The row with the largest absolute value in the column becomes the pivot row, which
        // limits rounding errors and avoids a zero pivot where another row has a usable value. A
        // singular matrix would still lead to a division by zero, so callers must pass an
        // invertible one.
        int p = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[p][c]))
                p = r;
        }
        for (int k = 0; k < 8; ++k)
            std::swap(a[c][k], a[p][k]);
        // The pivot is copied because the loop overwrites a[c][c] in its own course. The factor f
        // below is copied for the same reason.
        const double d = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    WZMatrix inv;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            inv.at(r, c) = a[r][c + 4];
    }
    return inv;
}

}  // namespace

TEST(Vector, CoincidenceAtOneHundredthMicron)
{
    const WZVector3 a(1, 2, 3);
    // The two offsets lie just below and just above the limit of 1e-8.
    EXPECT_TRUE(WZVector3::Coincide(a, a + WZVector3(0.9e-8, 0, 0)));
    EXPECT_FALSE(WZVector3::Coincide(a, a + WZVector3(1.1e-8, 0, 0)));
    WZVector3 u;
    // The direction runs from the second point to the first: (3, 4, 0) / 5 = (0.6, 0.8, 0).
    WZVector3::UnitDirection(WZVector3(3, 4, 0), WZVector3(0, 0, 0), u);
    EXPECT_NEAR(u.x, 0.6, 1e-15);
    EXPECT_NEAR(u.y, 0.8, 1e-15);
}

TEST(Matrix, RotationAboutZTurnsXIntoY)
{
    WZMatrix m;
    WZMatrix::RotationAboutAxis(std::numbers::pi / 2, WZVector3(0, 0, 1), m);
    WZVector3 p(1, 0, 0);
    WZMatrix::TransformPoint(p, m);
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_NEAR(p.y, 1.0, 1e-15);
    EXPECT_NEAR(p.z, 0.0, 1e-15);
}

TEST(Matrix, RotationActsAfterTheHeldTransform)
{
    WZMatrix m = WZMatrix::Translation(1, 0, 0);
    // The origin is first moved to (1, 0, 0) and then turned to (0, 1, 0). In the opposite order
    // it would end at (1, 0, 0).
    WZMatrix::RotationAboutAxis(std::numbers::pi / 2, WZVector3(0, 0, 1), m);
    WZVector3 p(0, 0, 0);
    WZMatrix::TransformPoint(p, m);
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_NEAR(p.y, 1.0, 1e-15);
}

TEST(Matrix, PreMultiplyWithItselfSquares)
{
    WZMatrix m;
    WZMatrix::RotationAboutAxis(0.3, WZVector3(0, 0, 1), m);
    m.at(0, 3) = 2.0;
    const WZMatrix expected = Multiply(WZMatrix(m), WZMatrix(m));
    // Source and target are the same matrix here, so a product written in place too early would
    // spoil its own input. The expected value is made from separate copies.
    WZMatrix::PreMultiply(m, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], expected.m[i], 1e-14);
}

TEST(Matrix, PreScaleScalesRows)
{
    WZMatrix m = WZMatrix::Translation(1, 2, 3);
    WZMatrix::PreScale(m, 2, 3, 4);
    WZVector3 p(1, 1, 1);
    WZMatrix::TransformPoint(p, m);
    // Scaling follows the translation: (1 + 1) * 2 = 4, (1 + 2) * 3 = 9 and (1 + 3) * 4 = 16.
    EXPECT_DOUBLE_EQ(p.x, 4.0);
    EXPECT_DOUBLE_EQ(p.y, 9.0);
    EXPECT_DOUBLE_EQ(p.z, 16.0);
}

TEST(Matrix, SingularMatrixLeavesOutputUntouched)
{
    WZMatrix m;
    // A row of zeros makes the determinant exactly 0. The 7 placed in the output must survive the
    // refused call.
    m.at(2, 0) = m.at(2, 1) = m.at(2, 2) = m.at(2, 3) = 0.0;
    EXPECT_EQ(WZMatrix::Determinant(m), 0.0);
    WZMatrix out = WZMatrix::Translation(7, 7, 7);
    EXPECT_EQ(WZMatrix::InverseTranspose(m, out), qvx::kErrInvalidArgument);
    EXPECT_EQ(out.at(0, 3), 7.0);
}

TEST(Matrix, InverseTransposeOfTranslation)
{
    WZMatrix out;
    ASSERT_EQ(WZMatrix::InverseTranspose(WZMatrix::Translation(2, -3, 5), out), 0);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(out.at(r, c), r == c ? 1.0 : 0.0, 1e-15);
        EXPECT_NEAR(out.at(r, 3), 0.0, 1e-15);
    }
    // The inverse moves by (-2, 3, -5). Transposing carries these values from the last column into
    // the bottom row.
    EXPECT_NEAR(out.at(3, 0), -2.0, 1e-15);
    EXPECT_NEAR(out.at(3, 1), 3.0, 1e-15);
    EXPECT_NEAR(out.at(3, 2), -5.0, 1e-15);
    EXPECT_NEAR(out.at(3, 3), 1.0, 1e-15);
}

TEST(Matrix, InverseTransposeMatchesDirectInverseOnRandomMatrices)
{
    // The fixed seed repeats the same sequence, so a failure can be reproduced.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-3.0, 3.0);
    for (int trial = 0; trial < 50; ++trial) {
        WZMatrix m;
        for (double& v : m.m)
            v = dist(gen);
        // Every third trial gets the bottom row 0, 0, 0, 1 of an affine transform; the others stay
        // general.
        if (trial % 3 == 0) {
            m.at(1, 2) = 0.0;  // exercise the pivot choice with exact zeros
            m.at(3, 0) = m.at(3, 1) = m.at(3, 2) = 0.0;
            m.at(3, 3) = 1.0;
        }
        const WZMatrix inv = DirectInverse(m);
        WZMatrix it;
        ASSERT_EQ(WZMatrix::InverseTranspose(m, it), 0);
        for (int r = 0; r < 4; ++r) {
            // The indices of the direct inverse are swapped because the tested result is
            // transposed. The tolerance grows with the size of the element, since nearly singular
            // matrices have large inverses.
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(it.at(r, c), inv.at(c, r), 1e-9 * (1.0 + std::fabs(inv.at(c, r))));
        }
    }
}

TEST(Matrix, InverseTransposeOfRotationIsTheRotation)
{
    WZMatrix m;
    // The axis has length 1, as 0.36 + 0.64 = 1. The inverse of a rotation is its transpose, so
    // transposing it again gives back the rotation.
    WZMatrix::RotationAboutAxis(0.7, WZVector3(0.6, 0.0, 0.8), m);
    WZMatrix it;
    ASSERT_EQ(WZMatrix::InverseTranspose(m, it), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(it.m[i], m.m[i], 1e-14);
}

TEST(Matrix, DeterminantsAgreeWithKnownValues)
{
    const double m3[9] = {2, 0, 1, 1, 3, 2, 1, 1, 1};
    // The expansion gives 2 * 1 + 1 * (-2) = 0, so this matrix is singular.
    EXPECT_DOUBLE_EQ(WZMatrix::Determinant3(m3), 2 * (3 - 2) - 0 + 1 * (1 - 3));
    WZMatrix m = WZMatrix::Translation(4, 5, 6);
    WZMatrix::PreScale(m, 2, 3, 4);
    // The translation adds nothing to the determinant: 2 * 3 * 4 = 24.
    EXPECT_DOUBLE_EQ(WZMatrix::Determinant(m), 24.0);
    double minor[9];
    // Striking out the last row and column leaves the scale factors on the diagonal of the 3x3
    // part.
    WZMatrix::Minor(m.m, 3, 3, minor);
    EXPECT_DOUBLE_EQ(minor[0], 2.0);
    EXPECT_DOUBLE_EQ(minor[4], 3.0);
    EXPECT_DOUBLE_EQ(minor[8], 4.0);
}

struct AngleCase {
    double a, b, expected;
};

TEST(Angles, LineAngleDifferenceTable)
{
    // Lines have no direction, so differences are reduced by multiples of pi to at most pi / 2
    // either way. For 3 and -3 the difference 6 becomes 6 - 2 pi = -0.2832. Exactly pi / 2 keeps
    // its sign.
    const AngleCase cases[] = {
        {0.1, 0.3, -0.2},
        {3.0, -3.0, 6.0 - 2 * std::numbers::pi},
        {0.0, std::numbers::pi / 2, -std::numbers::pi / 2},
        {std::numbers::pi / 2, 0.0, std::numbers::pi / 2},
        {10.0, 0.0, 10.0 - 3 * std::numbers::pi},
        {1.234, 1.234 + std::numbers::pi, 0.0},
        {-2.0, -2.0 + std::numbers::pi, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LineAngleDifference(c.a, c.b), c.expected, 1e-9) << c.a << " " << c.b;
    EXPECT_NEAR(LineAngleDifference(3.0, -3.0), -0.2832, 1e-4);
    EXPECT_NEAR(LineAngleDifference(10.0, 0.0), 0.5752, 1e-4);
}

TEST(Angles, HeadingConversions)
{
    // With -1 the heading is 90 degrees minus the angle, brought into positive range: for pi that
    // is 90 - 180 = -90, hence 270.
    EXPECT_NEAR(AngleToHeading(0.0, -1.0), 90.0, 1e-12);
    EXPECT_NEAR(AngleToHeading(std::numbers::pi, -1.0), 270.0, 1e-12);
    EXPECT_NEAR(HeadingToAngle(0.0, -1.0), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(HeadingToAngle(180.0, -1.0), -std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(AngleToHeading(HeadingToAngle(30.0, -1.0), -1.0), 30.0, 1e-9);
}

TEST(ErrorTexts, KnownUnknownAndSuccess)
{
    EXPECT_STREQ(ErrorText(5011), "Could not open the requested object");
    EXPECT_STREQ(ErrorText(5047), "The object is already initialized");
    EXPECT_STREQ(ErrorText(4999), "Unknown error");
    EXPECT_STREQ(ErrorText(0), "");
    // The entry with a null text ends the table. Static storage keeps it valid for as long as it
    // is registered.
    static const ErrorTextEntry extra[] = {{6001, "Extra"}, {0, nullptr}};
    SetExtraErrorTexts(extra);
    EXPECT_STREQ(ErrorText(6001), "Extra");
    SetExtraErrorTexts(nullptr);
    EXPECT_STREQ(ErrorText(6001), "Unknown error");
}

TEST(Angles, ExtremeAnglesEndQuickly)
{
    EXPECT_TRUE(std::isnan(LineAngleDifference(std::numeric_limits<double>::infinity(), 0.0)));
    EXPECT_TRUE(std::isnan(LineAngleDifference(0.0, std::nan(""))));
    const double big = 1e300;
    // Near 1e300 neighbouring doubles lie so far apart that subtracting pi changes nothing, so
    // reducing the angles by repeated steps would not end.
    const double d = LineAngleDifference(big, big);
    EXPECT_NEAR(d, 0.0, 1e-9);
    EXPECT_NEAR(LineAngleDifference(100.0 + 0.3, 100.0), 0.3, 1e-9);
}
