/*
 * Exercises the turnout library's text format through its whole path: parsing one line, loading a
 * file into records, and writing records back out. Small cases go through Parse, which hands one
 * line to ParseTurnoutCsvLine, while the file cases use a temporary folder with LoadTurnoutLibrary
 * and WriteTurnoutCsv. BoxServices collects the messages that would be shown to the user, so a
 * test can check their text, order and number. State passes from line to line: values that a short
 * line lacks may come from the record parsed before it, and the tests pin that down.
 */
#include "track/turnout/TurnoutLibrary.h"

#include "objects/ProgramServices.h"
#include "testsupport/TempFolder.h"
#include "track/tests/BoxServices.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace qvx::turnout;

namespace {

using qvx::test::BoxServices;

// Binary mode keeps "\r\n", NUL and high bytes exactly as given. The temporary stream is destroyed
// at the end of the statement, so the data is flushed and the file closed before a loader opens
// it.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Yields an empty string when the file cannot be opened, so a comparison with expected text fails
// instead of the read itself.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Outcome of one parsed line. The record is filled in even when ok is false, so check ok before
// relying on its fields.
struct Parsed {
    bool ok;
    WZTurnoutData record;
    std::vector<std::string> boxes;
};

Parsed Parse(const std::string& line, int number = 7, const WZTurnoutData& start = WZTurnoutData())
{
    BoxServices services;
    Parsed p{false, start, {}};
    {
        // The inner scope ends the life of messages before the boxes are copied, so anything
        // reported on its destruction would be in the copy as well.
        LibraryMessages messages(services);
        p.ok = ParseTurnoutCsvLine(line, number, p.record, messages);
    }
    p.boxes = services.boxes;
    return p;
}

// The 14-value form: a name with both part fields, ten values for the first route, then the second
// frog, entry length, routing length and closure radius. The second-route values differ from the
// first (0.11 against 0.1, 1.25 against 1.5), so a mix-up between them shows.
const char* kFull = "\"No. 6|L-6|R-6\",6,0.1,0.2,0.3,1.5,0.9,0.8,12.5,5,1,8,0.11,0.33,1.25";

} // namespace

TEST(TurnoutLibrary, AFullLineFillsEveryField)
{
    const Parsed p = Parse(kFull);
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.boxes.empty());
    EXPECT_EQ(p.record.name, "No. 6");
    EXPECT_EQ(p.record.partLeft, "L-6");
    EXPECT_EQ(p.record.partRight, "R-6");
    EXPECT_EQ(p.record.frogValue, 6.0);
    EXPECT_EQ(p.record.entryLength, 0.1);
    EXPECT_EQ(p.record.radiusR, 0.8);
    EXPECT_EQ(p.record.cost, 12.5);
    EXPECT_EQ(p.record.type, 5);
    EXPECT_EQ(p.record.frogIsNumber, 1);
    EXPECT_EQ(p.record.frogValue2, 8.0);
    EXPECT_EQ(p.record.closureRadius2, 1.25);
}

// Absent parts come back empty rather than failing the line: no bar leaves both parts blank, and
// one bar fills the left part alone. Text before the opening quote, such as "junk ", is skipped.
TEST(TurnoutLibrary, TheNameFieldSplitsAtBars)
{
    EXPECT_EQ(Parse("\"Plain\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1").record.partLeft, "");
    const Parsed one = Parse("junk \"A|B\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1");
    EXPECT_EQ(one.record.name, "A");
    EXPECT_EQ(one.record.partLeft, "B");
    EXPECT_EQ(one.record.partRight, "");
    // A quote inside the field belongs to it: the field runs to the last quote.
    EXPECT_EQ(Parse("\"say \"hi\"|x|y\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1").record.name, "say \"hi\"");
}

TEST(TurnoutLibrary, ShortLinesTakeTheMissingValuesFromTheFirstRoute)
{
    WZTurnoutData before;
    before.frogValue2 = 9.5;
    const Parsed thirteen = Parse("\"a\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1,8,0.11,0.33", 1, before);
    ASSERT_TRUE(thirteen.ok);
    EXPECT_EQ(thirteen.record.closureRadius2, 1.5);
    EXPECT_EQ(thirteen.record.routingLength2, 0.33);
    const Parsed ten = Parse("\"a\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1", 1, before);
    ASSERT_TRUE(ten.ok);
    EXPECT_EQ(ten.record.entryLength2, 0.1);
    EXPECT_EQ(ten.record.routingLength2, 0.3);
    EXPECT_EQ(ten.record.closureRadius2, 1.5);
    EXPECT_EQ(ten.record.frogValue2, 9.5);
}

TEST(TurnoutLibrary, BadLinesNameTheirLine)
{
    // The first two lines hold 11 and 12 values, counts that fit no accepted form. Next come a
    // value that is no number, then nan and inf, which are refused although C number parsing knows
    // them, and a type too large for a 32-bit int. The last two lack a closing quote or have no
    // quotes, which is reported as a name error instead.
    struct Case {
        const char* line;
        const char* box;
    } cases[] = {
        {"\"a\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1,8", "Bad turnout data, line 7"},
        {"\"a\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1,8,0.11", "Bad turnout data, line 7"},
        {"\"a\",6,0.1,x,0.3,1.5,0.9,0.8,0,0,1", "Bad turnout data, line 7"},
        {"\"a\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1,nan,0.11,0.33,1.2", "Bad turnout data, line 7"},
        {"\"a\",inf,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1", "Bad turnout data, line 7"},
        {"\"a\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,99999999999,1", "Bad turnout data, line 7"},
        {"\"a,6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1", "Bad turnout name field, line 7"},
        {"a,6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1", "Bad turnout name field, line 7"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.line);
        EXPECT_FALSE(p.ok) << c.line;
        ASSERT_EQ(p.boxes.size(), 1u) << c.line;
        EXPECT_EQ(p.boxes[0], c.box) << c.line;
    }
    // Blank lines and lines starting with a star also return false, but silently. A caller
    // therefore can't take false alone as a sign of bad data. The quotes in the second line show
    // that the star is decisive, not the lack of a name.
    for (const char* comment : {"", "* a comment \"x\""}) {
        const Parsed p = Parse(comment);
        EXPECT_FALSE(p.ok);
        EXPECT_TRUE(p.boxes.empty());
    }
}

TEST(TurnoutLibrary, NumbersAreReadInTheCFormWhateverTheLocale)
{
    // A locale with a decimal comma would turn "0.1" into 0 for the C scanner functions.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A null result means the locale isn't installed and the current one stays in force. The
    // checks still run then, and the failure text says so. The earlier name was copied into a
    // string because a later setlocale call may overwrite the returned buffer.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const Parsed p = Parse(kFull);
    // Formatting must happen before the locale is restored, or only the reading half would be
    // tested under the decimal comma.
    const std::string line = FormatTurnoutCsvLine(p.record);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(p.record.entryLength, 0.1);
    EXPECT_NE(line.find(",0.100000,"), std::string::npos) << line << (switched ? "" : " (locale not installed)");
}

TEST(TurnoutLibrary, LoadingCountsEveryLineAndConvertsFeet)
{
    qvx::test::TempFolder folder;
    const std::string path = folder.File("lib.trn");
    const std::string snap = "\"Snap\",6,1,2,0.5,3,3,2.75,0,1,1\r\n";
    const std::string offset = "\"Off\",6,1,0.25,0.5,3,3,2.75,0,3,1\n";
    WriteFile(path, "* header\r\n\r\n\"bad\r\n" + std::string(kFull) + "\r\n" + snap + offset + "\"x\",1,2");
    BoxServices services;
    // The true argument divides lengths and radii by kFeetPerMetre, while the frog value and cost
    // stay as read.
    const TurnoutLibrary feet = LoadTurnoutLibrary(path, true, services);
    ASSERT_EQ(feet.count, 3);
    // The vector is longer than count, since spare records follow the loaded ones. Code walking
    // the designs must stop at count, not at size().
    EXPECT_EQ(feet.records.size(), 3u + kSpareRecords);
    EXPECT_EQ(services.boxes, (std::vector<std::string>{"Bad turnout name field, line 3", "Bad turnout data, line 7"}));
    EXPECT_EQ(feet.records[0].frogValue, 6.0);
    EXPECT_EQ(feet.records[0].cost, 12.5);
    EXPECT_DOUBLE_EQ(feet.records[0].entryLength, 0.1 / kFeetPerMetre);
    EXPECT_DOUBLE_EQ(feet.records[0].radiusR, 0.8 / kFeetPerMetre);
    EXPECT_DOUBLE_EQ(feet.records[0].closureRadius2, 1.25 / kFeetPerMetre);
    // Arc angles stay: the routing angle of Snap and Offset, the normal angle of Offset.
    EXPECT_EQ(feet.records[1].routingLength, 0.5);
    EXPECT_DOUBLE_EQ(feet.records[1].normalLength, 2.0 / kFeetPerMetre);
    EXPECT_EQ(feet.records[2].normalLength, 0.25);
    EXPECT_EQ(feet.records[2].routingLength, 0.5);
    // The 10-value Snap line carries the second frog of the full line before it.
    EXPECT_EQ(feet.records[1].frogValue2, 8.0);
    // The first spare record is a plain default: neither the carried second frog value nor
    // anything from the failed last line leaks into it.
    EXPECT_EQ(feet.records[3], WZTurnoutData());
}

TEST(TurnoutLibrary, LinesThatAreNoDesignsTakeNoRoom)
{
    // Room was made for every line: a megabyte of line ends took 200 MB.
    qvx::test::TempFolder folder;
    const std::string path = folder.File("empty-lines.tdf");
    WriteFile(path, std::string(100000, '\n') + kFull + "\n");
    BoxServices services;
    const TurnoutLibrary lib = LoadTurnoutLibrary(path, false, services);
    ASSERT_EQ(lib.count, 1);
    EXPECT_EQ(lib.records.size(), 1u + kSpareRecords);
    EXPECT_EQ(lib.records[0].name.str(), "No. 6");
}

TEST(TurnoutLibrary, AnUnreadablePathGivesTenDefaultRecords)
{
    qvx::test::TempFolder folder;
    // A directory can on some systems be opened as a stream and fail only when read, so it is
    // tried beside the missing file and must give the same message.
    for (const std::string& path : {folder.File("missing.tdf"), folder.Path().string()}) {
        BoxServices services;
        const TurnoutLibrary lib = LoadTurnoutLibrary(path, false, services);
        EXPECT_EQ(lib.count, 0);
        // The vector is not empty even on failure, so count is what tells that nothing was loaded.
        ASSERT_EQ(lib.records.size(), 10u);
        EXPECT_EQ(lib.records[9], WZTurnoutData());
        EXPECT_EQ(services.boxes, std::vector<std::string>{"Could not open file " + path});
    }
}

TEST(TurnoutLibrary, OddBytesAndLongLinesAreKept)
{
    qvx::test::TempFolder folder;
    const std::string path = folder.File("odd.tdf");
    // The explicit length 7 is needed because the literal holds a NUL, at which construction from
    // a plain char pointer would stop. The name thus comes to 100007 bytes.
    const std::string name = std::string("Wei\xdf\0e ", 7) + std::string(100000, 'x');
    WriteFile(path, "\"" + name + "|\x80\",6,0.1,0.2,0.3,1.5,0.9,0.8,0,0,1,6,0.1,0.3,1.5\n");
    BoxServices services;
    const TurnoutLibrary lib = LoadTurnoutLibrary(path, false, services);
    ASSERT_EQ(lib.count, 1);
    EXPECT_EQ(lib.records[0].name.str(), name);
    EXPECT_EQ(lib.records[0].partLeft.str(), "\x80");
    // Types outside 0..8 are kept as read.
    EXPECT_TRUE(services.boxes.empty());
}

TEST(TurnoutLibrary, MoreThanTenBadLinesAreCountedInOneMessage)
{
    qvx::test::TempFolder folder;
    const std::string path = folder.File("bad.tdf");
    std::string text;
    for (int i = 0; i < 14; ++i)
        text += "no quote\n";
    WriteFile(path, text);
    BoxServices services;
    LoadTurnoutLibrary(path, false, services);
    // Ten lines get a message of their own, and the other four of the 14 are summed up in an
    // eleventh, which keeps a wrong file from flooding the user.
    ASSERT_EQ(services.boxes.size(), 11u);
    EXPECT_EQ(services.boxes[9], "Bad turnout name field, line 10");
    EXPECT_EQ(services.boxes[10], "4 more turnout library lines could not be read.");
}

TEST(TurnoutLibrary, WrittenRecordsReadBackToSixDecimals)
{
    qvx::test::TempFolder folder;
    const std::string path = folder.File("out.tdf");
    WZTurnoutData records[2];
    records[0] = Parse(kFull).record;
    // Values are written with six decimals, so 0.12345678 reads back as 0.123457. Later checks
    // need a tolerance for this field.
    records[0].entryLength = 0.12345678;
    records[1].name = "Second";
    records[1].type = 12;
    BoxServices services;
    ASSERT_TRUE(WriteTurnoutCsv(false, path, records, 2, services));
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.substr(0, 16), "\"No. 6|L-6|R-6\",");
    // Both bars are written even for empty parts, and 6.000000 is the frog value of a default
    // record.
    EXPECT_NE(text.find("\n\"Second||\",6.000000,"), std::string::npos);
    // With true as first argument the record is added after the two already in the file, hence
    // three on loading; false replaced the contents.
    ASSERT_TRUE(WriteTurnoutCsv(true, path, records, 1, services));
    const TurnoutLibrary lib = LoadTurnoutLibrary(path, false, services);
    ASSERT_EQ(lib.count, 3);
    EXPECT_NEAR(lib.records[0].entryLength, 0.123457, 1e-12);
    EXPECT_EQ(lib.records[1].name, "Second");
    EXPECT_EQ(lib.records[1].type, 12);
    EXPECT_EQ(lib.records[2].partRight, "R-6");
    EXPECT_TRUE(services.boxes.empty());
}

TEST(TurnoutLibrary, AFailedWriteKeepsTheOldFile)
{
    qvx::test::TempFolder folder;
    const std::string path = folder.File("keep.tdf");
    WriteFile(path, "old\n");
    WZTurnoutData bad;
    // A bar or a line end inside a part would change how the line splits on reading, so the write
    // is refused with one message. The old contents survive in both replace and append mode.
    bad.partLeft = "a|b";
    BoxServices services;
    EXPECT_FALSE(WriteTurnoutCsv(false, path, &bad, 1, services));
    bad.partLeft = "a\nb";
    EXPECT_FALSE(WriteTurnoutCsv(true, path, &bad, 1, services));
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_EQ(services.boxes.size(), 2u);
    // A folder that cannot take the temporary file.
    const std::string locked = folder.File("locked");
    ::mkdir(locked.c_str(), 0500);
    WZTurnoutData good;
    // Root is not held back by the folder's mode bits, so the check is skipped for it. The message
    // names the requested file, not the temporary one. The mode is widened afterwards so that the
    // folder can be cleaned up.
    if (::geteuid() != 0) {
        EXPECT_FALSE(WriteTurnoutCsv(false, locked + "/x.tdf", &good, 1, services));
        EXPECT_EQ(services.boxes.back(), "Could not open file " + locked + "/x.tdf");
    }
    ::chmod(locked.c_str(), 0700);
}

TEST(TurnoutLibrary, APythonCsvReaderAndWriterAgree)
{
    qvx::test::TempFolder folder;
    const std::string written = folder.File("ours.tdf");
    WZTurnoutData record = Parse(kFull).record;
    BoxServices services;
    ASSERT_TRUE(WriteTurnoutCsv(false, written, &record, 1, services));
    const std::string theirs = folder.File("theirs.tdf");
    const std::string script = folder.File("check.py");
    // The script first checks our file, 15 columns being the name plus 14 values, and then writes
    // one line of each accepted length. QUOTE_NONNUMERIC quotes the names and leaves the numbers
    // bare, as the loader needs.
    WriteFile(script, R"(import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='')))
assert len(rows) == 1 and len(rows[0]) == 15, rows
assert rows[0][0] == 'No. 6|L-6|R-6', rows[0][0]
assert abs(float(rows[0][2]) - 0.1) < 1e-9 and rows[0][9] == '5'
with open(sys.argv[2], 'w', newline='') as f:
    w = csv.writer(f, quoting=csv.QUOTE_NONNUMERIC, lineterminator='\r\n')
    w.writerow(['Ten|TL', 6.0, 0.1, 0.2, 0.3, 1.5, 0.9, 0.8, 0.0, 0, 1])
    w.writerow(['Thirteen', 6.0, 0.1, 0.2, 0.3, 1.5, 0.9, 0.8, 0.0, 4, 1, 7.0, 0.12, 0.25])
    w.writerow(['Fourteen||R', 6.0, 0.1, 0.2, 0.3, 1.5, 0.9, 0.8, 0.0, 5, 1, 7.0, 0.12, 0.25, 2.5])
)");
    const std::string command = "/usr/bin/python3 " + script + " " + written + " " + theirs;
    // A failed assert in the script makes Python exit with a nonzero status, which stops the test
    // here, before the second file is loaded.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const TurnoutLibrary lib = LoadTurnoutLibrary(theirs, false, services);
    ASSERT_EQ(lib.count, 3);
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_EQ(lib.records[0].partLeft, "TL");
    EXPECT_EQ(lib.records[0].closureRadius2, 1.5);
    EXPECT_EQ(lib.records[1].type, 4);
    EXPECT_EQ(lib.records[1].closureRadius2, 1.5);
    EXPECT_EQ(lib.records[2].partRight, "R");
    EXPECT_EQ(lib.records[2].closureRadius2, 2.5);
}
