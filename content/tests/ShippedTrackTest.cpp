// The shipped track libraries against the table they are made from: every piece is where its length,
// radius and angle say, and every library saves and reopens to the same bytes.

#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "testsupport/TempFolder.h"
#include "track/circle/WZCircle.h"
#include "track/turnout/WZTurnout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 1e-5; // 0.01 mm
// The table is in millimetres and the documents are in metres, so each table length is multiplied
// by this before it is compared.
constexpr double kMillimetre = 0.001;

// One line of the table: its kind and words, under the library it belongs to.
struct TableLine {
    // Not on the line itself: it is the name from the nearest "scale" line above.
    std::string library;
    std::string kind;
    // The words after the kind, kept as text because article numbers are built from their exact
    // spelling; they become numbers only where a length or angle is checked.
    std::vector<std::string> values;
};

// Reads the table in order and carries the current library from one line to the next. A "scale"
// line only changes that library and is not returned. A table that can't be opened gives an empty
// result, which the first test rejects.
std::vector<TableLine> ReadTable()
{
    std::vector<TableLine> lines;
    std::ifstream table(CONTENT_TRACK_TABLE);
    std::string text;
    std::string library;
    while (std::getline(table, text)) {
        // Everything from '#' on is a remark. Without one, find gives npos and substr keeps the
        // whole line.
        std::istringstream words(text.substr(0, text.find('#')));
        TableLine line;
        // Blank lines and lines with only a remark have no first word and are skipped.
        if (!(words >> line.kind))
            continue;
        for (std::string word; words >> word;)
            line.values.push_back(word);
        if (line.kind == "scale") {
            library = line.values.at(0);
            continue;
        }
        line.library = library;
        lines.push_back(line);
    }
    return lines;
}

// Throws when the text doesn't start with a number, which fails the running test.
double Number(const std::string& text) { return std::stod(text); }

// A frog as the table writes it: degrees, or 1:N for a frog number; in radians.
double FrogAngle(const std::string& text)
{
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // For 1:6 the angle is 2 * atan(1/12), about 0.1663 radians or 9.53 degrees.
    if (text.rfind("1:", 0) == 0)
        return 2.0 * std::atan(1.0 / (2.0 * Number(text.substr(2))));
    return Number(text) * std::numbers::pi / 180.0;
}

// The article numbers the definition files give: library, kind and values joined by "-".
std::string Article(const TableLine& line, const std::string& kind, std::size_t values, const std::string& hand = "")
{
    std::string article = line.library + "-" + kind;
    // Only the first values go into the number; a turnout's through length, for example, is left
    // out. A line with too few words throws at at().
    for (std::size_t i = 0; i < values; ++i) {
        std::string value = line.values.at(i);
        // A colon becomes a dash and a decimal point an underscore: library N, kind T, values 1:6
        // and 300.5 and hand L give N-T-1-6-300_5-L.
        for (char& c : value)
            c = c == ':' ? '-' : c == '.' ? '_' : c;
        article += "-" + value;
    }
    return hand.empty() ? article : article + "-" + hand;
}

// One shipped library opened as a document, with services of its own. The document is handed a
// pointer to mServices, so that member is declared first and is destroyed after mDoc.
class ShippedLibrary {
public:
    explicit ShippedLibrary(const std::string& name) : mPath(std::string(CONTENT_LIBRARY_FOLDER) + name + " Track.qvx")
    {
        mDoc.mDocInfo.SetServices(&mServices);
        // The result is kept instead of asserted, since a fatal gtest assertion can't be used in a
        // constructor. Tests check Opened() before they use the document.
        mOpened = mDoc.OnOpenDocument(mPath.c_str()) != FALSE;
    }
    bool Opened() const { return mOpened; }
    const std::string& Path() const { return mPath; }
    CQvxDoc& Doc() { return mDoc; }

    // The part whose article number (or either article number of a turnout) is the given one.
    WZObject* Find(const std::string& article)
    {
        // Looks at the top-level objects only and returns the first match, which still belongs to
        // the document. Turnouts are matched by their two part numbers, groups by their title.
        for (POSITION pos = mDoc.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(mDoc.mDocInfo.mObjects.GetNext(pos));
            if (auto* turnout = dynamic_cast<WZTurnout*>(object)) {
                const WZTurnoutData& data = turnout->GetData();
                if (article == data.partLeft.GetString() || article == data.partRight.GetString())
                    return object;
            } else if (auto* group = dynamic_cast<WZGroup*>(object); group && article == group->GetTitle().GetString()) {
                return object;
            }
        }
        return nullptr;
    }

private:
    NullProgramServices mServices;
    CQvxDoc mDoc;
    std::string mPath;
    bool mOpened = false;
};

// The end of a part farther from p.
WZVector3 FarEnd(const WZObject* part, const WZVector3& p)
{
    // Distances are taken in plan, without z. At equal distances the end point is returned.
    const WZVector3& a = part->GetStartPoint();
    const WZVector3& b = part->GetEndPoint();
    const double da = std::hypot(a.x - p.x, a.y - p.y);
    const double db = std::hypot(b.x - p.x, b.y - p.y);
    return da > db ? a : b;
}

// Checks that a part of the turnout reaches (x, y) of the turnout's own frame (start at the origin,
// through route along +x).
void ExpectReaches(const WZTurnout& turnout, WZTurnout::Slot slot, double x, double y, const char* what)
{
    SCOPED_TRACE(what);
    const WZObject* part = turnout.Part(slot);
    // A fatal assertion in a helper leaves only the helper, so the caller goes on to its next
    // route.
    ASSERT_NE(part, nullptr);
    const WZVector3& origin = turnout.GetStartPoint();
    // A part may run in either direction, so the end to measure is chosen by its distance from the
    // turnout's start and not by which one is called start.
    const WZVector3 end = FarEnd(part, origin);
    EXPECT_NEAR(end.x - origin.x, x, kTolerance);
    EXPECT_NEAR(end.y - origin.y, y, kTolerance);
}

// The diverging end of an arc of radius r turning by a from the origin along +x.
double ArcX(double r, double a) { return r * std::sin(a); }
// The offset to the left of the starting direction; callers negate it for a route that bends
// right. For r = 0.5 and a = 30 degrees, ArcX gives 0.25 and ArcY about 0.067.
double ArcY(double r, double a) { return r * (1.0 - std::cos(a)); }

// Checks both hands on the one stored turnout by switching and rebuilding it, so the turnout is
// changed and ends up right handed. Library documents used here should not be compared or saved
// afterwards.
void CheckTurnout(WZTurnout& turnout, const TableLine& line)
{
    const double mm = kMillimetre;
    // The expected coordinates assume a through route along +x, so they hold only for an unrotated
    // turnout.
    ASSERT_DOUBLE_EQ(turnout.GetRotation(), 0.0);
    // These two kinds are looked up by their left-hand number, so this is where the right-hand
    // number stored beside it is checked.
    if (line.kind == "turnout" || line.kind == "curved") {
        EXPECT_EQ(turnout.GetData().partLeft.Right(2), "-L");
        EXPECT_EQ(turnout.GetData().partRight.Right(2), "-R");
    }
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left hand" : "right hand");
        turnout.SetLeftHand(left);
        // The parts are measured only after a rebuild for the chosen hand has returned 0.
        ASSERT_EQ(turnout.Rebuild(), 0);
        const double side = left ? 1.0 : -1.0;
        if (line.kind == "turnout") {
            EXPECT_EQ(turnout.GetType(), WZTurnoutData::Snap);
            // The values of a turnout are the frog, the radius of the diverging route and the
            // length of the through route.
            const double a = FrogAngle(line.values[0]);
            const double r = Number(line.values[1]) * mm;
            ExpectReaches(turnout, WZTurnout::kMainLine, Number(line.values[2]) * mm, 0.0, "through route");
            ExpectReaches(turnout, WZTurnout::kDivergingLeg, ArcX(r, a), side * ArcY(r, a), "diverging route");
        } else if (line.kind == "curved") {
            EXPECT_EQ(turnout.GetType(), WZTurnoutData::Offset);
            // The values are inner radius, inner angle, outer radius and outer angle. The angles
            // are plain degrees and never 1:N.
            const double ri = Number(line.values[0]) * mm, ai = Number(line.values[1]) * std::numbers::pi / 180.0;
            const double ro = Number(line.values[2]) * mm, ao = Number(line.values[3]) * std::numbers::pi / 180.0;
            ExpectReaches(turnout, WZTurnout::kMainLine, ArcX(ro, ao), side * ArcY(ro, ao), "outer route");
            // The inner route branches off at the entry length, which documents keep at 0.1 mm or more.
            const double entry = turnout.GetData().entryLength;
            // Together with that minimum this holds the entry at 0.1 mm. That is ten times
            // kTolerance, so it has to be added to the expected x below.
            EXPECT_LE(entry, 1e-4);
            ExpectReaches(turnout, WZTurnout::kDivergingLeg, entry + ArcX(ri, ai), side * ArcY(ri, ai), "inner route");
        } else if (line.kind == "wye" || line.kind == "threeway") {
            // Both routes diverge, to +y first, whatever the hand.
            EXPECT_EQ(turnout.GetType(), line.kind == "wye" ? WZTurnoutData::Wye : WZTurnoutData::ThreeWay);
            const double a = FrogAngle(line.values[0]);
            const double r = Number(line.values[1]) * mm;
            ExpectReaches(turnout, WZTurnout::kDivergingLeg, ArcX(r, a), ArcY(r, a), "first route");
            ExpectReaches(turnout, WZTurnout::kDivergingLeg2, ArcX(r, a), -ArcY(r, a), "second route");
            if (line.kind == "threeway")
                ExpectReaches(turnout, WZTurnout::kMainLine, Number(line.values[2]) * mm, 0.0, "through route");
        } else {
            // Crossings and slips: both lines cross at their middles.
            const int type = line.kind == "crossing" ? WZTurnoutData::Crossing
                             : line.kind == "slip"   ? WZTurnoutData::SingleSlip
                                                     : WZTurnoutData::DoubleSlip;
            EXPECT_EQ(turnout.GetType(), type);
            const double a = FrogAngle(line.values[0]);
            // The value is the full length of each line, so they cross at half of it. With a
            // length of 0.2 and 30 degrees, the crossing line's far end is at x = 0.1 + 0.0866 and
            // y = 0.05, for both hands.
            const double half = Number(line.values[1]) * mm / 2.0;
            ExpectReaches(turnout, WZTurnout::kMainLine, 2.0 * half, 0.0, "through line");
            ExpectReaches(turnout, WZTurnout::kDivergingLeg, half + half * std::cos(a), half * std::sin(a),
                          "crossing line");
        }
    }
}

// The one track member of a sectional piece.
const WZObject* OnlyTrack(WZObject* part)
{
    // A null part stays null through the cast, so a piece that was not found also returns nullptr
    // here and is reported by CheckSection.
    auto* group = dynamic_cast<WZGroup*>(part);
    if (group == nullptr || group->GetMemberCount() != 1)
        return nullptr;
    POSITION pos = group->GetFirstMemberPosition();
    return static_cast<WZObject*>(group->Members().GetNext(pos));
}

// Checks a curve, straight or flex piece. The index picks the length among the values of the line;
// a curve ignores it and uses the first two values as radius and degrees.
void CheckSection(WZObject* part, const TableLine& line, std::size_t index)
{
    const WZObject* track = OnlyTrack(part);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->IsTrack());
    if (line.kind == "curve") {
        const auto* arc = dynamic_cast<const WZCircle*>(track);
        ASSERT_NE(arc, nullptr);
        EXPECT_NEAR(arc->GetRadius(), Number(line.values[0]) * kMillimetre, kTolerance);
        EXPECT_NEAR(arc->GetSweepAngle(), Number(line.values[1]) * std::numbers::pi / 180.0, 1e-9);
        return;
    }
    EXPECT_EQ(track->GetKind(), qvx::kKindLine);
    EXPECT_NEAR(track->Length2D(), Number(line.values.at(index)) * kMillimetre, kTolerance);
}

// Compares only with the last name added, so the lines of one library have to stand together in
// the table for it to be listed once.
std::vector<std::string> Libraries()
{
    std::vector<std::string> names;
    for (const TableLine& line : ReadTable())
        if (names.empty() || names.back() != line.library)
            names.push_back(line.library);
    return names;
}

// What a part is made of, as a text: its name, its turnout record and the ends of every track piece,
// to 1e-9 m.
void Describe(const WZObject& object, std::ostringstream& out)
{
    CString name;
    object.GetName(name);
    const WZVector3& s = object.GetStartPoint();
    const WZVector3& e = object.GetEndPoint();
    out << object.GetKind() << ' ' << name.GetString() << ' ' << s.x << ',' << s.y << ',' << s.z << ' ' << e.x << ','
        << e.y << ',' << e.z << '\n';
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&object)) {
        const WZTurnoutData& d = turnout->GetData();
        out << d.type << ' ' << d.frogIsNumber << ' ' << d.partLeft.GetString() << ' ' << d.partRight.GetString();
        for (double v : {d.frogValue, d.normalLength, d.routingLength, d.closureRadius, d.entryLength2,
                         d.routingLength2, d.closureRadius2, d.frogValue2, d.radiusN, d.radiusR, d.cost})
            out << ' ' << v;
        out << '\n';
        // A fixed visiting order keeps the texts of two equal turnouts equal. Empty slots add
        // nothing.
        for (const WZTurnout::Slot slot : WZTurnout::kVisitOrder)
            if (const WZObject* part = turnout->Part(slot))
                Describe(*part, out);
    } else if (const auto* group = dynamic_cast<const WZGroup*>(&object)) {
        out << group->GetTitle().GetString() << '\n';
        for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;)
            Describe(*static_cast<const WZObject*>(group->Members().GetNext(pos)), out);
    }
}

std::string Description(const WZObject& object)
{
    std::ostringstream out;
    // With std::fixed this counts digits after the point. The setting stays on the stream through
    // the whole recursion.
    out.precision(9);
    out << std::fixed;
    Describe(object, out);
    return out.str();
}

} // namespace

// Opens each library once, on its first line, and keeps it for the rest of the table.
TEST(ShippedTrack, EveryPieceLiesWhereTheTableSays)
{
    std::map<std::string, std::unique_ptr<ShippedLibrary>> libraries;
    const std::vector<TableLine> table = ReadTable();
    ASSERT_FALSE(table.empty()) << CONTENT_TRACK_TABLE;
    for (const TableLine& line : table) {
        // A new name inserts an empty pointer, which the next lines fill.
        auto& library = libraries[line.library];
        if (!library)
            library = std::make_unique<ShippedLibrary>(line.library);
        ASSERT_TRUE(library->Opened()) << library->Path();
        std::vector<std::string> articles;
        if (line.kind == "flex") {
            articles = {Article(line, "F", 1)};
        } else if (line.kind == "straight") {
            // One straight line lists several lengths, each a piece of its own. The article comes
            // from a copy holding one value, while the check gets the full line and the index of
            // that value.
            for (std::size_t i = 0; i < line.values.size(); ++i) {
                TableLine one = line;
                one.values = {line.values[i]};
                SCOPED_TRACE(line.library + " straight " + line.values[i]);
                CheckSection(library->Find(Article(one, "S", 1)), line, i);
            }
            continue;
        } else {
            // For each kind, the code used in the article number and how many leading values
            // follow it. An unknown kind throws at at(). The entry for "curved" has 0 because its
            // number takes the two radii, values 0 and 2, and is put together below.
            static const std::map<std::string, std::pair<std::string, std::size_t>> kArticles = {
                {"curve", {"C", 2}},    {"turnout", {"T", 2}}, {"curved", {"CT", 0}},   {"wye", {"Y", 2}},
                {"threeway", {"3W", 2}}, {"crossing", {"X", 2}}, {"slip", {"SS", 2}}, {"doubleslip", {"DS", 2}}};
            const auto& [kind, values] = kArticles.at(line.kind);
            if (line.kind == "turnout")
                articles = {Article(line, kind, values, "L")};
            else if (line.kind == "curved")
                articles = {line.library + "-CT-" + line.values[0] + "-" + line.values[2] + "-L"};
            else
                articles = {Article(line, kind, values)};
        }
        for (const std::string& article : articles) {
            SCOPED_TRACE(library->Path() + ": " + article);
            WZObject* part = library->Find(article);
            ASSERT_NE(part, nullptr);
            if (auto* turnout = dynamic_cast<WZTurnout*>(part))
                CheckTurnout(*turnout, line);
            else
                CheckSection(part, line, 0);
        }
    }
}

// Compares the two documents object by object in list order, through their descriptions, so a
// failure prints both texts.
TEST(ShippedTrack, EveryLibrarySavesAndReopensEqual)
{
    qvx::test::TempFolder folder;
    for (const std::string& name : Libraries()) {
        SCOPED_TRACE(name);
        ShippedLibrary shipped(name);
        ASSERT_TRUE(shipped.Opened()) << shipped.Path();
        const std::string saved = folder.File(name + ".qvx");
        ASSERT_TRUE(shipped.Doc().OnSaveDocument(saved.c_str()));
        // Declared before the document that points to it, so it is destroyed after it.
        NullProgramServices services;
        CQvxDoc reopened;
        reopened.mDocInfo.SetServices(&services);
        ASSERT_TRUE(reopened.OnOpenDocument(saved.c_str()));
        const CObList& before = shipped.Doc().mDocInfo.mObjects;
        const CObList& after = reopened.mDocInfo.mObjects;
        // Equal counts let the loop below reach the last object of both lists.
        ASSERT_EQ(after.GetCount(), before.GetCount());
        POSITION a = before.GetHeadPosition();
        POSITION b = after.GetHeadPosition();
        while (a != nullptr && b != nullptr) {
            const auto* was = static_cast<const WZObject*>(before.GetNext(a));
            const auto* is = static_cast<const WZObject*>(after.GetNext(b));
            EXPECT_EQ(Description(*was), Description(*is));
        }
    }
}
