/*
 * Converts small definition files in a temporary folder and checks the library files that appear
 * beside them, by opening them again in a new document or by looking at the disk. Single files and
 * whole folders go through the same BdfRun argument, which carries settings such as the scale from
 * one file to the next. Message boxes are recorded by the services object, so a test can tell
 * which failures were shown to the user. The last test checks the text that sums up a list of
 * results.
 */
#include "partlib/BdfImport.h"

#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "partlib/tests/BdfTestSupport.h"
#include "testsupport/TempFolder.h"
#include "track/turnout/WZTurnout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The temporary stream is closed at the end of the statement, so the file is complete when the
// import opens it. Binary mode keeps the line ends as given.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Three sections but two parts: the left and right turnouts have the same geometry and become one,
// and the straight is the second.
const char* const kPairFile = "Header\nScale N\nEndHeader\n"
                              "Turnout_Left 7 \"X Left\"\nStraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\nEndTurnout\n"
                              "Turnout_Right 8 \"X Right\"\nStraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\n"
                              "EndTurnout\nStraight 9 G 100\nEndStraight\n";

} // namespace

TEST(BdfImport, LibraryIsSavedBesideTheFileAndReadsBack)
{
    qvx::test::TempFolder folder;
    qvx::partlib::test::BoxRecordingServices services;
    qvx::partlib::BdfRun warnings;
    const std::string source = folder.File("Track System.bdf");
    WriteText(source, kPairFile);
    const auto result = qvx::partlib::ImportBdfFile(source, services, warnings);
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.library, folder.File("Track System.qvx"));
    EXPECT_EQ(result.outcome.partsPlaced, 2);

    // A new document is used so that the values checked below come from the saved file and not
    // from memory.
    CQvxDoc read;
    read.mDocInfo.SetServices(&services);
    ASSERT_TRUE(read.OnOpenDocument(result.library.c_str()));
    EXPECT_DOUBLE_EQ(read.mDocInfo.mModelScale, 160.0);
    ASSERT_EQ(read.mDocInfo.mObjects.GetCount(), 2);
    const auto* turnout = dynamic_cast<WZTurnout*>(static_cast<WZObject*>(read.mDocInfo.mObjects.GetHead()));
    ASSERT_NE(turnout, nullptr);
    // The words Left and Right are dropped from the common name, while both article numbers are
    // kept.
    EXPECT_EQ(turnout->GetData().name, "X");
    EXPECT_EQ(turnout->GetData().partLeft, "7");
    EXPECT_EQ(turnout->GetData().partRight, "8");
    EXPECT_TRUE(services.boxes.empty());
}

TEST(BdfImport, NothingIsWrittenWithoutParts)
{
    qvx::test::TempFolder folder;
    qvx::partlib::test::BoxRecordingServices services;
    qvx::partlib::BdfRun warnings;
    const std::string source = folder.File("empty.bdf");
    WriteText(source, "Header\nScale N\nEndHeader\nFooo 1\n");
    // This file stands where the library would be written, so any write, even of an empty library,
    // would change its text.
    WriteText(folder.File("empty.qvx"), "earlier library");
    auto result = qvx::partlib::ImportBdfFile(source, services, warnings);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(ReadText(folder.File("empty.qvx")), "earlier library");

    result = qvx::partlib::ImportBdfFile(folder.File("missing.bdf"), services, warnings);
    EXPECT_FALSE(result.saved);
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing.qvx")));
    // Both imports share the services, so the single box also shows that the unknown keyword in
    // the first file raised none.
    EXPECT_EQ(services.boxes.size(), 1u) << "the file that did not open is shown once";
}

TEST(BdfImport, FolderConvertsEveryDefinitionFileAlike)
{
    qvx::test::TempFolder folder;
    qvx::partlib::test::BoxRecordingServices services;
    qvx::partlib::BdfRun warnings;
    // The first file sets scale N; the second has no header and takes the run's scale N.
    WriteText(folder.File("a.bdf"), kPairFile);
    // The upper-case extension must be found too, while c.txt holds valid text and must be passed
    // over because of its name.
    WriteText(folder.File("b.BDF"), "Straight 1 a 100\nEndStraight\n");
    WriteText(folder.File("c.txt"), "Straight 1 a 100\nEndStraight\n");
    const auto results = qvx::partlib::ImportBdfFolder(folder.Path().string(), services, warnings);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].saved);
    EXPECT_TRUE(results[1].saved);
    CQvxDoc read;
    read.mDocInfo.SetServices(&services);
    ASSERT_TRUE(read.OnOpenDocument(results[1].library.c_str()));
    EXPECT_DOUBLE_EQ(read.mDocInfo.mModelScale, 160.0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("c.qvx")));
}

// The user reads what went wrong without the log: the bad line's number and reason under its file,
// a long list cut with the count of the rest.
TEST(BdfImport, TheReportNamesTheBadLinesUnderTheirFile)
{
    qvx::test::TempFolder folder;
    qvx::partlib::test::BoxRecordingServices services;
    qvx::partlib::BdfRun warnings;
    WriteText(folder.File("a.bdf"), "Straight 1 a 100\nEndStraight\nWibble 3\n");
    WriteText(folder.File("b.bdf"), kPairFile);
    std::vector<qvx::partlib::BdfImportResult> results =
        qvx::partlib::ImportBdfFolder(folder.Path().string(), services, warnings);
    ASSERT_EQ(results.size(), 2u);
    // Built by hand with opened set and no part placed, which gives the wording for a file that
    // was read but wrote nothing.
    qvx::partlib::BdfImportResult many;
    many.source = "many.bdf";
    many.outcome.opened = true;
    for (int line = 1; line <= 20; ++line)
        many.outcome.messages.push_back("Unrecognized keyword, line " + std::to_string(line) + ": X");
    results.push_back(many);

    const std::string report = qvx::partlib::ConversionReport(results);
    SCOPED_TRACE(report);
    const std::size_t b = report.find(folder.File("b.bdf") + ": 2 parts in ");
    ASSERT_NE(b, std::string::npos);
    // Position 0 means the report begins with the first file. One part is written in the singular,
    // two in the plural above.
    EXPECT_EQ(report.find(folder.File("a.bdf") + ": 1 part in " + folder.File("a.qvx") +
                          "\n    Unrecognized keyword, line 3: Wibble\n"),
              0u);
    const std::size_t cut = report.find("many.bdf: no part, nothing written\n");
    ASSERT_NE(cut, std::string::npos);
    // Searching from this heading on keeps the other files' messages out of the checks. Of 20
    // messages 12 are shown, which leaves 8 for the closing line.
    const std::string last = report.substr(cut);
    EXPECT_NE(last.find("    Unrecognized keyword, line 12: X\n"), std::string::npos);
    EXPECT_EQ(last.find("line 13:"), std::string::npos) << "twelve shown";
    EXPECT_NE(last.find("    ... 8 more in the log\n"), std::string::npos);
    EXPECT_EQ(qvx::partlib::ConversionReport({}), "No part-library definition files (*.bdf) were found.");
}
