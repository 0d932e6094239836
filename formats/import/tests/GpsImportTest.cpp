/*
 * Checks the import of GPS text logs. ReadGpsTrack turns the rows marked "Trackpoint" into scaled
 * positions and speeds, and ImportGpsTrack reads a file through it and adds a coloured line and a
 * ribbon mesh to the document. The point tests call the reader on text built in memory, and one
 * test compares it with what gpsbabel really writes. The document tests use temporary files and
 * read failures and refused lines from the collected message boxes.
 */
#include "formats/import/GpsImport.h"

#include "document/QvxDoc.h"
#include "objects/tests/ToolFakes.h"
#include "terrain/mesh/WZMesh.h"
#include "testsupport/TempFolder.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fields: kind, position, time, altitude (feet), ..., speed (eighth field).
std::string Point(const char* position, const char* altitude, const char* speed, char separator = '\t')
{
    const std::string s(1, separator);
    return "Trackpoint" + s + position + s + "10:00:00" + s + altitude + s + "x" + s + "x" + s + "x" + s + speed + "\n";
}

TEST(GpsImport, PositionsScaleAndSpeeds)
{
    // The four rows are a good point, one too close to it, one with neither altitude nor speed,
    // and one whose position cannot be read, so two points remain.
    const std::string text = "Header\tline\n" + Point("N47 30.000 E8 15.000", "100", "1.25") +
                             Point("N47 30.000 E8 15.0000001", "100", "3") + // nearer than 0.001: dropped
                             Point("N47 30.001 E8 15.000", "0", "0") + Point("bad", "1", "1");
    const auto points = qvx::ReadGpsTrack(text, {}, 87.0);
    ASSERT_EQ(points.size(), 2u);
    // Longitude is x and latitude y, at 100000 units a degree divided by the scale: 8 degrees 15
    // minutes is 8.25, and 825000 / 87 = 9482.7586.
    EXPECT_NEAR(points[0].position.x, 9482.7586, 1e-4);
    EXPECT_NEAR(points[0].position.y, 54597.7011, 1e-4);
    EXPECT_NEAR(points[0].position.z, 100 * 0.3048 / 87.0, 1e-12);
    // Speeds are kept in tenths and rounded: 1.25 becomes 12.5 and then 13.
    EXPECT_EQ(points[0].speed, 13);
    // No speed: the plan distance times 3600; no altitude: the previous height.
    const double d = 0.001 / 60.0 * 100000.0 / 87.0;
    EXPECT_EQ(points[1].speed, static_cast<int>(std::lround(d * 3600.0)));
    EXPECT_EQ(points[1].position.z, points[0].position.z);

    qvx::GpsSettings commas;
    commas.tabs = false;
    EXPECT_TRUE(qvx::ReadGpsTrack(text, commas, 87.0).empty()) << "a tab file read as commas has no track points";
    const std::string commaText = Point("N1 0 E1 0", "0", "1", ',') + Point("S1 0 W1 0", "0", "1", ',');
    EXPECT_TRUE(qvx::ReadGpsTrack(commaText, {}, 87.0).empty());
    const auto south = qvx::ReadGpsTrack(commaText, commas, 1.0);
    ASSERT_EQ(south.size(), 2u);
    // South and west give negative values: one degree west at scale 1 is -100000.
    EXPECT_EQ(south[1].position.x, -100000.0);
    // An over-long line is passed over whole.
    EXPECT_TRUE(qvx::ReadGpsTrack(Point("N1 0 E1 0", "0", std::string(3000, '1').c_str()), {}, 1.0).empty());
}

// A position that is not a finite number places no point: the line is refused by its number.
TEST(GpsImport, PositionsThatAreNotNumbersAreRefusedByLine)
{
    // The bad values stand in the degrees or in the minutes, of latitude or of longitude; "1e999"
    // looks like a number but overflows to infinity.
    const struct {
        const char* position;
        bool refused;
    } cases[] = {
        {"N47 30.010 E8 15.000", false}, {"S1 0 W1 nan", true},   {"N1 inf E1 0", true},
        {"N1e999 0 E1 0", true},          {"Nnan 0 E1 0", true},    {"N1 0 E-inf 0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const std::string text = "Header\n" + Point("N47 30.000 E8 15.000", "100", "1") + Point(c.position, "100", "2");
        std::vector<int> refused;
        const auto points = qvx::ReadGpsTrack(text, {}, 87.0, &refused);
        EXPECT_EQ(points.size(), c.refused ? 1u : 2u);
        EXPECT_EQ(refused, c.refused ? std::vector<int>{3} : std::vector<int>{});
        for (const auto& p : points)
            EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
    }
}

// A GPX file turned into the receiver's text form by gpsbabel, whose rows hold a temperature column
// the reader does not expect before the leg speed: that column is taken out. Positions come out as
// the degrees and minutes gpsbabel printed (three decimals of a minute).
TEST(GpsImport, ReadsTheTextGpsbabelMakesOfAGpxTrack)
{
    // The shell's "command -v" fails if the program is not on the path; the test is then skipped,
    // not failed.
    if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gpsbabel is not installed";
    qvx::test::TempFolder folder;
    const std::string gpx = folder.File("track.gpx");
    const std::string txt = folder.File("track.txt");
    std::ofstream(gpx) << R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>T</name><trkseg>
<trkpt lat="47.5" lon="8.25"><ele>400.5</ele><time>2020-05-01T10:00:00Z</time></trkpt>
<trkpt lat="47.500123" lon="8.250456"><ele>401</ele><time>2020-05-01T10:00:05Z</time></trkpt>
<trkpt lat="-33.8712345" lon="-151.2098765"><ele>12</ele><time>2020-05-01T10:00:10Z</time></trkpt>
</trkseg></trk></gpx>
)";
    const std::string command = "gpsbabel -i gpx -f '" + gpx + "' -o garmin_txt,dist=s -F '" + txt + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(txt);
    std::string text;
    // Each row is split at the tabs and joined again. Rows that are not track points pass through
    // unchanged, for the reader to ignore.
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');)
            fields.push_back(field);
        if (!fields.empty() && fields[0] == "Trackpoint" && fields.size() > 5)
            fields.erase(fields.begin() + 5);
        for (size_t i = 0; i < fields.size(); ++i)
            text += (i > 0 ? "\t" : "") + fields[i];
        text += "\n";
    }
    const auto points = qvx::ReadGpsTrack(text, {}, 1.0);
    ASSERT_EQ(points.size(), 3u) << text;
    // Degrees as printed: whole degrees and minutes to three decimals.
    const auto printed = [](double degrees) {
        const double whole = std::trunc(degrees);
        return whole + std::copysign(std::round(std::fabs(degrees - whole) * 60.0 * 1000.0) / 1000.0 / 60.0, degrees);
    };
    const double lat[] = {47.5, 47.500123, -33.8712345};
    const double lon[] = {8.25, 8.250456, -151.2098765};
    const double metres[] = {400.5, 401.0, 12.0};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].position.x / 100000.0, printed(lon[i]), 1e-6);
        EXPECT_NEAR(points[i].position.y / 100000.0, printed(lat[i]), 1e-6);
        // Rounding to a whole foot can be off by half a foot, which is the tolerance here, in
        // metres.
        EXPECT_NEAR(points[i].position.z, metres[i], 0.5 * 0.3048) << "altitude in whole feet";
    }
    EXPECT_EQ(points[1].speed, 170) << "17 mph, in tenths";
}

TEST(GpsImport, TrackAndRibbonAreTwoUndoSteps)
{
    qvx::test::TempFolder folder;
    qvx::test::ToolServices services;
    CQvxDoc doc;
    doc.mDocInfo.SetServices(&services);
    ASSERT_TRUE(doc.OnNewDocument());
    CDocInfo& info = doc.mDocInfo;
    // ImportGpsTrack is given no scale as an argument; it is set on the document beforehand.
    info.mModelScale = 87.0;
    const std::string path = folder.File("log.txt");
    std::ofstream(path) << Point("N47 30.000 E8 15.000", "100", "10") + Point("N47 30.010 E8 15.000", "100", "20") +
                               Point("N47 30.010 E8 15.010", "110", "30");
    ASSERT_TRUE(qvx::ImportGpsTrack(info, path, {}));
    ASSERT_EQ(info.mCurrentList->GetCount(), 2);
    const auto* line = dynamic_cast<const WZPolygon*>(static_cast<const WZObject*>(info.mCurrentList->GetHead()));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetVertexCount(), 3);
    // The speeds are 10, 20 and 30: the fastest point is pure red and the slowest is green with a
    // little red.
    EXPECT_EQ(line->GetVertices()[2].colour, RGB(255, 0, 0));
    EXPECT_EQ(line->GetVertices()[0].colour, RGB(85, 255, 0));
    WZVector3 lower, upper;
    line->GetMinCorner(lower);
    line->GetMaxCorner(upper);
    // Opposite corners that add up to 0 mean the track is centred on the origin in plan, although
    // its raw positions are thousands of units away.
    EXPECT_NEAR(lower.x + upper.x, 0.0, 1e-9);
    EXPECT_NEAR(lower.y + upper.y, 0.0, 1e-9);
    // The line is added first and the ribbon after it, so they are the head and the tail of the
    // list.
    const auto* ribbon = dynamic_cast<const WZMesh*>(static_cast<const WZObject*>(info.mCurrentList->GetTail()));
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->TriangleCount(), 12);

    EXPECT_FALSE(qvx::ImportGpsTrack(info, folder.File("none.txt"), {}));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0], "Unable to open file");
}

// A file the import does not read (a GPX track, say) is told, and so are refused points; nothing is
// added from a file without two usable points.
TEST(GpsImport, AFileWithoutATrackOrWithRefusedPointsIsTold)
{
    qvx::test::TempFolder folder;
    qvx::test::ToolServices services;
    CQvxDoc doc;
    doc.mDocInfo.SetServices(&services);
    ASSERT_TRUE(doc.OnNewDocument());
    CDocInfo& info = doc.mDocInfo;
    info.mModelScale = 87.0;
    const std::string gpx = folder.File("track.gpx");
    std::ofstream(gpx) << "<?xml version=\"1.0\"?>\n<gpx><trk><trkseg><trkpt lat=\"47.5\" lon=\"8.25\"/>"
                          "<trkpt lat=\"47.6\" lon=\"8.25\"/></trkseg></trk></gpx>\n";
    EXPECT_FALSE(qvx::ImportGpsTrack(info, gpx, {}));
    ASSERT_EQ(services.boxes.size(), 1u);
    // Find returns -1 when the text is absent, so 0 or more means the message contains it.
    EXPECT_GE(services.boxes[0].Find("holds no GPS track this import reads"), 0) << services.boxes[0].GetString();
    EXPECT_GE(services.boxes[0].Find(gpx.c_str()), 0) << services.boxes[0].GetString();
    EXPECT_TRUE(info.mObjects.IsEmpty());

    const std::string log = folder.File("log.txt");
    std::ofstream(log) << Point("N47 30.000 E8 15.000", "100", "10") + Point("N47 30.010 E8 nan", "100", "20") +
                              Point("N47 30.010 E8 15.010", "110", "30");
    // The box from the first import is removed, so that index 0 is the message of the second.
    services.boxes.clear();
    EXPECT_TRUE(qvx::ImportGpsTrack(info, log, {}));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_GE(services.boxes[0].Find("refused, on line 2."), 0) << services.boxes[0].GetString();
    EXPECT_EQ(info.mObjects.GetCount(), 2);
}

} // namespace
