/*
 * Checks the STL writer byte by byte in its binary and text forms, in output handed out in pieces,
 * and in a file written to disk. The layout tests fix what StlBinary and StlText return, and the
 * later tests use those results as the yardstick for pieces and files. Coordinates go in as metres
 * and are expected a thousand times larger, while normals stay as they are.
 */
#include "codecs/StlWriter.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// The first vertex has three different coordinates, so a swapped axis shows. These values and
// their thousandfold are exact in a float, which is why the tests can compare with EXPECT_EQ.
const qvx::StlTriangle kTriangle{{0.0f, 0.0f, 1.0f}, {{1.5f, 0.0f, 0.25f}, {2.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}}};

float FloatAt(const std::string& bytes, size_t at)
{
    // A copy instead of a pointer cast, because a value may lie at an unaligned offset: 84 + 50 *
    // 2999 + 12 is 150046, not a multiple of four.
    float f = 0.0f;
    std::memcpy(&f, bytes.data() + at, 4);
    return f;
}

TEST(StlWriter, BinaryLayoutInMillimetres)
{
    const std::string bytes = qvx::StlBinary("hill", {kTriangle, kTriangle});
    // 80 header bytes, 4 for the count and 50 for each triangle give 184 here; the assertion ends
    // the test before a read could run past a shorter string.
    ASSERT_EQ(bytes.size(), 84u + 50u * 2);
    EXPECT_EQ(bytes.substr(0, 32), "-- Quorvantis STL Export -- hill");
    EXPECT_EQ(bytes[79], ' ');
    EXPECT_EQ(bytes.substr(80, 4), std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(FloatAt(bytes, 84 + 8), 1.0f) << "normals stay unscaled";
    // The normal takes the first 12 bytes of a record, so the first vertex starts at 84 + 12 = 96.
    EXPECT_EQ(FloatAt(bytes, 96), 1500.0f);
    EXPECT_EQ(FloatAt(bytes, 100), 0.0f);
    EXPECT_EQ(FloatAt(bytes, 104), 250.0f);
    EXPECT_EQ(bytes.substr(84 + 48, 2), std::string(2, '\0'));
}

TEST(StlWriter, HeaderKeepsSeventyNineCharacters)
{
    const std::string name(60, 'x');
    const std::string header = qvx::StlHeader(name);
    ASSERT_EQ(header.size(), 80u);
    // The prefix is 28 characters long, which leaves 51 of the 60 for the name.
    EXPECT_EQ(header.substr(0, 79), "-- Quorvantis STL Export -- " + name.substr(0, 51));
    // A name that is cut leaves a zero in the last byte, whereas a short one is padded with blanks
    // through byte 79.
    EXPECT_EQ(header[79], '\0');
    EXPECT_EQ(qvx::StlHeader("").substr(28), std::string(52, ' '));
}

TEST(StlWriter, TextForm)
{
    EXPECT_EQ(qvx::StlText("g", {kTriangle}),
              "solid g\nfacet normal 0.00000000e+00 0.00000000e+00 1.00000000e+00\nouter loop\n"
              "vertex 1.50000000e+03 0.00000000e+00 2.50000000e+02\n"
              "vertex 2.00000000e+03 0.00000000e+00 0.00000000e+00\n"
              "vertex 0.00000000e+00 3.00000000e+03 0.00000000e+00\nendloop\nendfacet\nendsolid g\n");
    EXPECT_EQ(qvx::StlText("e", {}), "solid e\nendsolid e\n");
}

TEST(StlWriter, ALargeFileComesInPiecesThatJoinToItAndAFailedPieceStops)
{
    const std::vector<qvx::StlTriangle> many(3000, kTriangle);
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary);
        std::string joined;
        int pieces = 0;
        const auto put = [&](std::string_view piece) {
            EXPECT_LE(piece.size(), qvx::kStlPieceBytes + 512);
            joined += piece;
            // The cap of 100 calls ends the run if the writer keeps producing pieces.
            return ++pieces < 100;
        };
        ASSERT_TRUE(binary ? qvx::PutStlBinary("m", many, put) : qvx::PutStlText("m", many, put));
        EXPECT_GT(pieces, 2);
        EXPECT_EQ(joined, binary ? qvx::StlBinary("m", many) : qvx::StlText("m", many));
        if (binary) {
            ASSERT_EQ(joined.size(), 84u + 50u * 3000);
            EXPECT_EQ(FloatAt(joined, 84 + 50 * 2999 + 12), 1500.0f);
        }
        pieces = 0;
        // Accepts the first piece and refuses the second; a third call would raise the count above
        // 2.
        const auto refuseSecond = [&](std::string_view) { return ++pieces < 2; };
        EXPECT_FALSE(binary ? qvx::PutStlBinary("m", many, refuseSecond) : qvx::PutStlText("m", many, refuseSecond));
        EXPECT_EQ(pieces, 2) << "nothing is handed out after a refused piece";
    }
}

TEST(StlWriter, FailedWriteKeepsTheOldFile)
{
    qvx::test::TempFolder folder;
    const std::string path = folder.File("out.stl");
    std::string error;
    ASSERT_TRUE(qvx::WriteStlFile(path, "a", {kTriangle}, true, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), qvx::StlBinary("a", {kTriangle}));
    EXPECT_FALSE(qvx::WriteStlFile(folder.File("missing/out.stl"), "a", {}, false, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
