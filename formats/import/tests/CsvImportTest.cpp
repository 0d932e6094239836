/*
 * Checks the CSV import in two steps: first the readers that turn text into points or into contour
 * lines, then the imports that read a file, scale the values and put one group into the document's
 * current list. The document tests use files in a temporary folder and read failures back from the
 * message boxes the services collect.
 */
#include "formats/import/CsvImport.h"

#include "document/QvxDoc.h"
#include "objects/WZGroup.h"
#include "objects/tests/ToolFakes.h"
#include "testsupport/TempFolder.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Compares exactly, so it suits values a double holds exactly, such as 1.5; scaled values that may
// round are compared with a tolerance instead.
void ExpectAt(const WZVector3& p, double x, double y, double z)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

TEST(CsvImport, PointLines)
{
    const auto points = qvx::ReadCsvPointValues("x, y, z\n1.5, 2\n-1,2,3\r\n7 8\n\n+4,nan\n,5\n");
    // The header, the empty line and ",5" start with no number and give no point. A missing z and
    // the "nan" are read as 0, and the carriage return after 3 does no harm.
    ASSERT_EQ(points.size(), 4u);
    ExpectAt(points[0], 1.5, 2, 0);
    ExpectAt(points[1], -1, 2, 3);
    // Without a comma the second value is not read.
    ExpectAt(points[2], 7, 0, 0);
    ExpectAt(points[3], 4, 0, 0);
}

TEST(CsvImport, ContourBlocks)
{
    const auto lines = qvx::ReadCsvContourValues("name,x\n0,0,1\n1,0,1\n\n\n+2,0,2\n-2,0,2\n3, 1\n\n\n");
    // Empty lines end a block, and several in a row do not make an empty contour. The "+2" line
    // gives no point here, although the point reader takes "+4", so the second contour starts at
    // -2.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 2u);
    ASSERT_EQ(lines[1].size(), 2u);
    ExpectAt(lines[1][0], -2, 0, 2);
    ExpectAt(lines[1][1], 3, 1, 0);
    // The last block counts without an empty line after it.
    EXPECT_EQ(qvx::ReadCsvContourValues("1,2,3\n\n4,5,6").size(), 2u);
    EXPECT_TRUE(qvx::ReadCsvContourValues("\n\nx\n").empty());
}

class CsvDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.mDocInfo.SetServices(&services);
        ASSERT_TRUE(doc.OnNewDocument());
    }
    std::string Write(const char* name, const std::string& text)
    {
        std::ofstream(folder.File(name), std::ios::binary) << text;
        // The stream above is already closed, so the caller can open the returned path at once.
        return folder.File(name);
    }
    qvx::test::TempFolder folder;
    qvx::test::ToolServices services;
    CQvxDoc doc;
};

TEST_F(CsvDocument, PointsAndContoursBecomeScaledGroups)
{
    CDocInfo& info = doc.mDocInfo;
    WZGroup* points = qvx::ImportCsvPoints(info, Write("p.csv", "10, 20, 30\n1,1\n"), 0.3048);
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->GetMemberCount(), 2);
    const auto* first = static_cast<const WZObject*>(points->Members().GetHead());
    // 10 * 0.3048 = 3.048 and 30 * 0.3048 = 9.144: the height is scaled like the plan.
    EXPECT_NEAR(first->GetStartPoint().x, 3.048, 1e-12);
    EXPECT_NEAR(first->GetStartPoint().z, 9.144, 1e-12);
    EXPECT_EQ(points->GetLayer(), info.mCurrentLayer);

    WZGroup* contours = qvx::ReadCsvContourLines(Write("c.csv", "0,0,1\n1,0,1\n\n0,1,2\n1,1,2\n"), info, 2.0);
    ASSERT_NE(contours, nullptr);
    ASSERT_EQ(contours->GetMemberCount(), 2);
    const auto* line = dynamic_cast<const WZPolygon*>(static_cast<const WZObject*>(contours->Members().GetTail()));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsOpen());
    // The second contour's last point (1, 1, 2) times 2.0.
    ExpectAt(line->GetVertices()[1].pos, 2, 2, 4);
    // One group from each import, however many members it has.
    EXPECT_EQ(info.mCurrentList->GetCount(), 2);
}

TEST_F(CsvDocument, NothingToImportSaysSo)
{
    CDocInfo& info = doc.mDocInfo;
    EXPECT_EQ(qvx::ImportCsvPoints(info, Write("e.csv", "a,b\n\n"), 1.0), nullptr);
    EXPECT_EQ(qvx::ReadCsvContourLines(Write("e2.csv", "a,b\n"), info, 1.0), nullptr);
    EXPECT_EQ(qvx::ImportCsvPoints(info, folder.File("none.csv"), 1.0), nullptr);
    EXPECT_EQ(qvx::ReadCsvContourLines(folder.File("none.csv"), info, 1.0), nullptr);
    // One box per call, in call order. The two imports word an unreadable file differently, and
    // only the contour one names the path.
    ASSERT_EQ(services.boxes.size(), 4u);
    EXPECT_EQ(services.boxes[0], "No data was found to import");
    EXPECT_EQ(services.boxes[1], "No data was found to import");
    EXPECT_EQ(services.boxes[2], "Unable to open file");
    EXPECT_EQ(services.boxes[3], CString(("Could not open file " + folder.File("none.csv")).c_str()));
    EXPECT_EQ(info.mCurrentList->GetCount(), 0);
}

} // namespace
