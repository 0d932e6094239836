// Comma-separated exports: quoting, money values, atomic files, and the layer list of a document in
// feet and inches read back by outside readers (python's csv module, csvkit's csvclean).

#include "document/tests/DocFixture.h"
#include "testsupport/CommandOutput.h"
#include "ui/layers/CsvExport.h"
#include "ui/layers/LayerListExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace qvx::ui;
using qvx::test::RunAndRead;

namespace {

// Checks the comma-separated export from single cells up to a file that other programs read.
// FileText reads files back as bytes, so line ends are compared as written. The fixture's Path
// puts each file in the test's own folder. The last test sends a document's layer list through
// LayerListCsv and WriteCsvFile to python, and compares the result with the texts LayerRowTexts
// gives for the same layers.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LayerExportTest : public DocTest {
protected:
    std::string Path(const char* name) const { return mFolder + "/" + name; }
};

} // namespace

TEST(CsvExportTest, CellsAreQuotedWhereTheyMustBe)
{
    struct Case {
        const char* text;
        unsigned flags;
        const char* cell;
    };
    // As shown, a cell gets quotes only if it holds a comma, a quote or a line break, and an inner
    // quote is doubled: 5' 6 1/2" ends in three quotes. As text it is quoted even when empty,
    // while an empty cell without flags stays empty.
    const Case cases[] = {
        {"12", kCsvAsShown, "12"},
        {"Yard, east", kCsvAsShown, "\"Yard, east\""},
        {"5' 6 1/2\"", kCsvAsShown, "\"5' 6 1/2\"\"\""},
        {"two\nlines", kCsvAsShown, "\"two\nlines\""},
        {"Main", kCsvText, "\"Main\""},
        {"", kCsvText, "\"\""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvCell(c.text, c.flags), c.cell) << c.text;
    // CsvRow joins cells that are already quoted and adds the line end; quoting them again would
    // spoil "b".
    EXPECT_EQ(CsvRow({"a", "\"b\"", ""}), "a,\"b\",\n");
    EXPECT_EQ(CsvMoney(10.0 / 4), "2.50");
    // Money has two decimals and no thousands separator, as a comma there would split the cell.
    EXPECT_EQ(CsvMoney(1234567.891), "1234567.89");
}

TEST_F(LayerExportTest, AFailedWriteReportsAndLeavesWhatWasThere)
{
    const std::string blocked = Path("blocked.csv");
    std::filesystem::create_directory(blocked);
    // The file inside shows that a failed write does not clear the folder standing in its way.
    std::ofstream(blocked + "/inside") << "old\n";
    EXPECT_FALSE(WriteCsvFile(blocked, {"new\n"})) << "a folder in the file's place";
    EXPECT_EQ(FileText(blocked + "/inside"), "old\n");
    EXPECT_FALSE(WriteCsvFile(Path("missing/folder.csv"), {"x\n"}));

    const std::string path = Path("kept.csv");
    std::ofstream(path) << "old\n";
    ASSERT_TRUE(WriteCsvFile(path, {"a,b\n", "1,2\n"}));
    EXPECT_EQ(FileText(path), "a,b\n1,2\n");
    // The count covers the failed writes above as well as the one that succeeded.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder))
        entries += entry.path().filename().string().find("qvxtmp") != std::string::npos ? 1 : 0;
    EXPECT_EQ(entries, 0) << "no temporary is left behind";
}

TEST_F(LayerExportTest, FeetAndInchLayersReadBackThroughOutsideReaders)
{
    auto doc = NewDoc();
    doc->mUnitMode = 3;
    auto* second = new WZLayer(doc.get());
    second->mName = "Yard, \"east\"";
    second->mFrozen = 1;
    // In metres: 1.524 + 0.1651 = 1.6891, which is 5' 6 1/2".
    second->mDefaultElevation = 0.3048 * 5 + 0.0254 * 6.5;
    doc->AddLayer(nullptr, second, true);
    WZLayer* first = doc->mCurrentLayer;
    first->mName = "12\" shelf";
    first->mTotalTrackLength = 0.3048 * 2;

    const std::vector<std::string> lines = LayerListCsv(*doc);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\"Layer name\",\"Status\",\"Objects\",\"Def. Elev.\",\"Flex track\",\"Sectional\"\n");
    const std::string path = Path("layers.csv");
    ASSERT_TRUE(WriteCsvFile(path, lines));

    // Each cell back, one per line, as python's csv module reads it.
    const std::string read = RunAndRead("/usr/bin/python3 -c \"import csv,sys\n"
                                        "for row in csv.reader(open(sys.argv[1], newline='')):\n"
                                        "    print(len(row), '|'.join(row))\" " +
                                        path);
    std::string expected = "6 Layer name|Status|Objects|Def. Elev.|Flex track|Sectional\n";
    // Each line starts with the cell count, so a comma that escaped its quotes would show as 7
    // instead of 6.
    for (WZLayer* layer : {first, second}) {
        std::string row = "6 ";
        const std::vector<CString> texts = LayerRowTexts(*doc, *layer);
        for (size_t i = 0; i < texts.size(); ++i)
            row += (i > 0 ? "|" : "") + texts[i].str();
        expected += row + "\n";
    }
    EXPECT_EQ(read, expected);
    // The expected text comes from the program itself, so these checks make sure it really holds
    // the cases meant.
    EXPECT_NE(expected.find("5' 6 1/2\""), std::string::npos) << "the elevation is shown in feet and inches";
    EXPECT_NE(expected.find("Active"), std::string::npos);
    EXPECT_NE(expected.find("Frozen"), std::string::npos);

    // The skip leaves the test at once, so checks that do not need csvkit belong above it.
    if (!std::filesystem::exists("/usr/bin/csvclean"))
        GTEST_SKIP() << "csvkit is not installed (scripts/install-deps)";
    EXPECT_EQ(RunAndRead("cd " + mFolder + " && /usr/bin/csvclean -n layers.csv 2>&1"), "No errors.\n");
}
