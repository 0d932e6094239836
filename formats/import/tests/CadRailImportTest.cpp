/*
 * Builds small CadRail plans in memory, one as text and one as raw bytes, and checks them at two
 * levels. ParseCadRail alone turns the bytes into a CadRailDrawing of layers, items and groups;
 * CadRailReader goes on from a file to layers, objects and groups in a document. The fixture
 * writes the bytes to a temporary file, imports them into a new document and returns the result
 * code, after which the tests walk the top-level list and the group members. The binary plan has
 * counts first and records after, so its counts, its records and the offset at which one test cuts
 * it must change together.
 */
#include "formats/import/CadRailFormat.h"
#include "formats/import/CadRailReader.h"

#include "document/QvxDoc.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/tests/ToolFakes.h"
#include "scenery/text/WZText.h"
#include "testsupport/TempFolder.h"
#include "track/circle/WZCircle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>

namespace {

// Counts: lines 5 (four records, the last of type 0), arcs 2, skipped 1, points 2, groups 4, texts 1.
const char kCadRailText[] = "Cadrail 4 \n"
                            " 5 2 1 2 4 1\n"
                            "h1\nh2\nh3\nh4\nh5\n"
                            " 2 0 7 0 0 1 2 0 3 4 0\n"
                            " 2 3 1 0.5 0 0 0 0 1 0 0\n"
                            " 5 1 1 0 0 0 0 0 0 1 0\n"
                            " 5 0 0 0 0 0 0 0 0 0 0\n"
                            "--\n"
                            " 4 0 2 0 0 9 9 2 0 2 0 2 0 0 1.5707963267948966 0\n"
                            "--\n"
                            "--\n"
                            " 1 1 1 0 0 5 6 7\n"
                            "--\n"
                            "--\n"
                            " 1 3 0 Three\n"
                            "L1 L2\n"
                            "L3\n"
                            " 2 2 0 Mixed up\n"
                            "C 1 P1\n"
                            " 3 2 0 Again\n"
                            "L1 X9\n";

// Fields are appended one after another without padding, in the byte order of the machine running
// the test. The argument type alone fixes the width: 4 bytes for Int32, 2 for UInt16, 8 for each
// double.
class CadRailBinaryFile {
public:
    void Int32(std::int32_t v) { Raw(&v, sizeof v); }
    void UInt16(std::uint16_t v) { Raw(&v, sizeof v); }
    void Float(float v) { Raw(&v, sizeof v); }
    void Doubles(std::initializer_list<double> values)
    {
        for (double v : values)
            Raw(&v, sizeof v);
    }
    void Zeros(std::size_t n) { bytes.append(n, '\0'); }
    void String(const char* text)
    {
        // A string is a 16-bit length and then its characters, with no closing zero: "note" takes
        // 2 + 4 = 6 bytes.
        UInt16(static_cast<std::uint16_t>(std::strlen(text)));
        bytes += text;
    }
    std::string bytes;

private:
    void Raw(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
};

// The default values give a plan the parser accepts; the refusal cases change one value at a time,
// the version to 7.0 or groupLast to 3.
struct CadRailBinaryShape {
    float version = 6.5f;
    // The group's last place in the member list, counted from 1. The list has two entries, so 2 is
    // the highest value that fits.
    std::int32_t groupLast = 2;
    bool overlappingGroup = false; // a second group over the same members
};

// Two lines (the second numbered 0), an arc, a skipped record, a point, a text, three attribute records,
// a group of the line and the point, three layers and one 40-byte record.
std::string CadRailBinary(const CadRailBinaryShape& shape = {})
{
    CadRailBinaryFile f;
    f.Float(shape.version);
    f.Zeros(56 + 46);
    const std::uint16_t groups = shape.overlappingGroup ? 2 : 1;
    // The counts start in the order of the records below: 2 lines, 1 arc, 1 skipped record, 1
    // point, 1 text, 3 attribute records, then the groups. A record added below without its count
    // shifts everything read after it.
    for (const int c : {2, 1, 1, 1, 1, 3, int{groups}, 2, 2, 1, 0, 0})
        f.UInt16(static_cast<std::uint16_t>(c));
    f.Int32(1);
    f.Doubles({0, 10, 0, 0, 0, 0}); // x1 x2 y1 y2 z1 z2
    f.Zeros(16);
    // An item numbered 0 makes no object, so the import yields a single line from these two
    // records.
    f.Int32(0);
    f.Doubles({0, 5, 0, 0, 0, 0});
    f.Zeros(16);
    f.Int32(2);
    f.Doubles({0, 0, 1, 1.5707963267948966, 0, 0, 1, 0, 1, 0, 0});
    f.Zeros(16);
    f.Zeros(92);
    f.Int32(3);
    f.Doubles({1, 2, 3});
    f.Zeros(16);
    f.Int32(4);
    f.Zeros(4);
    f.Doubles({1, 1, 0, 0.5});
    f.String("Sans");
    f.String("Hello");
    f.Zeros(16);
    // Attribute records are matched by item number: the first belongs to the line (1), the second
    // to the arc (2), the third to the point (3). The text is number 4 and has none. The third
    // pair is out of range on purpose.
    for (const auto& [style, layer] : {std::pair{2, 1}, {4, 2}, {99, 5000}}) {
        f.Int32(style);
        f.Int32(layer);
        f.Zeros(56);
    }
    for (int g = 0; g < groups; ++g) {
        // First and last place in the member list below, not item numbers: 1 to 2 takes both
        // entries.
        f.Int32(1);
        f.Int32(shape.groupLast);
        f.Doubles({0});
        f.String("Siding");
        f.Zeros(12);
    }
    // The member list holds item numbers, 1 for the line and 3 for the point. The arc and the text
    // are not in it and so stay at the top level.
    f.Int32(1);
    f.Int32(3);
    for (const char* name : {"Base", "Rails", "Ground"}) {
        f.String(name);
        f.Int32(static_cast<std::int32_t>(RGB(1, 2, 3)));
        f.Zeros(16);
    }
    f.String("note");
    f.Zeros(28);
    return f.bytes;
}

class CadRailImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The services go in before the document is set up; the tests read the message boxes back
        // from them.
        mDoc.mDocInfo.SetServices(&mServices);
        ASSERT_TRUE(mDoc.OnNewDocument());
    }
    int Import(const std::string& bytes, double scale = 1.0)
    {
        const std::string path = mFolder.File("plan.crw");
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before the reader opens it. Binary mode keeps the bytes as built.
        std::ofstream(path, std::ios::binary) << bytes;
        return qvx::CadRailReader(scale, path, Info());
    }
    CDocInfo& Info() { return mDoc.mDocInfo; }
    std::vector<WZObject*> Top()
    {
        std::vector<WZObject*> out;
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;)
            out.push_back(static_cast<WZObject*>(Info().mObjects.GetNext(pos)));
        return out;
    }
    // The index counts from 0 and must be below the member count, as FindIndex gives a null
    // position past the end.
    static WZObject* Member(WZObject* group, int index)
    {
        CObList& members = static_cast<WZGroup*>(group)->Members();
        return static_cast<WZObject*>(members.GetAt(members.FindIndex(index)));
    }

    qvx::test::TempFolder mFolder;
    qvx::test::ToolServices mServices;
    // Declared last and therefore destroyed first, while the services it was given still exist.
    CQvxDoc mDoc;
};

TEST(CadRailFormat, TextRecordsStylesAndGroups)
{
    qvx::CadRailDrawing drawing;
    ASSERT_TRUE(qvx::ParseCadRail(kCadRailText, drawing));
    EXPECT_FALSE(drawing.binary);
    ASSERT_EQ(drawing.layers.size(), 10u);
    EXPECT_EQ(drawing.layers[9].name, "Layer 9");
    ASSERT_EQ(drawing.items.size(), 5u) << "the type 0 record makes nothing";
    // The first record starts with layer 2, kind 0, type 7, and the pair (0, 7) gives style 3.
    EXPECT_EQ(drawing.items[0].style, 3);
    EXPECT_EQ(drawing.items[1].style, 7) << "kind 3 whatever its type, a decimal fourth field read";
    EXPECT_EQ(drawing.items[2].number, 3);
    const qvx::CadRailItem& arc = drawing.items[3];
    EXPECT_EQ(arc.kind, qvx::CadRailItemKind::Arc);
    EXPECT_EQ(arc.radius, 2.0);
    EXPECT_EQ(arc.start.x, 2.0);
    EXPECT_EQ(arc.end.y, 2.0);
    EXPECT_EQ(drawing.items[4].start.z, 7.0);
    // The counts in the text are one above the number of records: 4 groups means three, 2 arcs
    // means one, 1 text means none.
    ASSERT_EQ(drawing.groups.size(), 3u);
    EXPECT_EQ(drawing.groups[1].name, "Mixed up");
    // The member is written "C 1" with a blank between letter and number, beside "P1" without one;
    // both forms are read.
    EXPECT_EQ(drawing.groups[1].members[0].kind, qvx::CadRailItemKind::Arc);
    EXPECT_EQ(drawing.groups[2].members.size(), 1u) << "X9 counts but names nothing";

    const std::pair<int, int> kinds[] = {{0, 2}, {0, 4}, {0, 7}, {0, 10}, {0, 3}, {1, 0}, {2, 9}, {4, 4}, {5, 2},
        {-1, 7}};
    // Each entry belongs to the pair at the same index in kinds. For kind 0 the type decides, and
    // type 3 falls through to 0, as do the unknown kinds 5 and -1.
    const int styles[] = {1, 2, 3, 4, 0, 5, 6, 8, 0, 0};
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(qvx::CadRailTextStyle(kinds[i].first, kinds[i].second), styles[i]) << i;
    EXPECT_EQ(qvx::CadRailBinaryStyle(0), 5);
    EXPECT_EQ(qvx::CadRailBinaryStyle(8), 4);
    EXPECT_EQ(qvx::CadRailBinaryStyle(9), 0);
}

TEST(CadRailFormat, DamagedFilesAreRefused)
{
    std::string text = kCadRailText;
    // Only the blank after the 4 is taken away; the rest is the text that parses above.
    const std::string noBlank = "Cadrail 4\n" + text.substr(text.find('\n') + 1);
    std::string hugeCounts = text;
    // A count far beyond the file's length must be refused, not used to reserve or read that many
    // records.
    hugeCounts.replace(hugeCounts.find(" 5 2 1"), 6, " 2000000000 2 1");
    std::string binary = CadRailBinary();
    const std::string cases[] = {noBlank, hugeCounts, text.substr(0, text.find(" 4 0 2")), // ends inside the arcs
        "Cadrail 4 \n 5 2 1 2 4 nan\n", CadRailBinary({7.0f, 2}),
        CadRailBinary({6.5f, 3}), // group past the member list
        binary.substr(0, binary.size() - 1), ""};
    for (const std::string& bytes : cases) {
        // A new drawing for each case, so that nothing from one refused file is left for the next.
        qvx::CadRailDrawing drawing;
        EXPECT_FALSE(qvx::ParseCadRail(bytes, drawing)) << bytes.substr(0, 40);
    }
}

TEST_F(CadRailImport, TextFormInFeetGroupsTakeTheirMembersLayer)
{
    ASSERT_EQ(Import(kCadRailText, 0.3048), 0);
    EXPECT_TRUE(mServices.boxes.empty());
    const std::vector<WZObject*> top = Top();
    ASSERT_EQ(top.size(), 3u);
    const char* names[] = {"Three", "Mixed up", "Again"};
    // A group takes the layer most of its members are on: in "Three" two lines are on 2 and one on
    // 5. "Mixed up" has an arc on 4 and a point on 1, a tie that goes to the lower layer.
    const char* layers[] = {"Layer 2", "Layer 1", "Layer 2"};
    const int members[] = {3, 2, 1};
    // A set drops duplicates, so it reaches 3 groups + 3 + 2 + 1 members = 9 only if no number is
    // used twice. L1 is listed in two groups and becomes two objects.
    std::set<int> numbers;
    for (std::size_t i = 0; i < top.size(); ++i) {
        ASSERT_TRUE(top[i]->IsGroup());
        auto* group = static_cast<WZGroup*>(top[i]);
        EXPECT_EQ(group->GetNameRef(), names[i]);
        EXPECT_EQ(group->GetLayer()->mName, layers[i]);
        EXPECT_EQ(group->Members().GetCount(), members[i]);
        numbers.insert(group->GetNumber());
        for (int m = 0; m < members[i]; ++m)
            numbers.insert(Member(group, m)->GetNumber());
    }
    EXPECT_EQ(numbers.size(), 9u) << "every object, the copy in the last group too, has its own number";
    EXPECT_EQ(static_cast<WZLayer*>(Info().mLayers.GetHead())->mName, "Layer 0");
    EXPECT_EQ(Info().mLayers.GetCount(), 10);

    WZObject* line = Member(top[0], 0);
    EXPECT_NEAR(line->mStart.x, 0.3048, 1e-12);
    EXPECT_NEAR(line->mEnd.y, 4 * 0.3048, 1e-12);
    EXPECT_FALSE(line->IsTrack());
    EXPECT_EQ(Member(top[2], 0)->mStart.x, line->mStart.x);
    auto* arc = dynamic_cast<WZCircle*>(Member(top[1], 0));
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->mArcCenter.x, 0.0, 1e-12);
    EXPECT_NEAR(arc->mArcRadius, 2 * 0.3048, 1e-12);

    ASSERT_EQ(Info().UndoAction(), 0);
    EXPECT_TRUE(Info().mObjects.IsEmpty()) << "the import is one undo step";
}

TEST_F(CadRailImport, BinaryFormLayersAttributesAndShift)
{
    ASSERT_EQ(Import(CadRailBinary(), 2.0), 0);
    const std::vector<WZObject*> top = Top();
    ASSERT_EQ(top.size(), 3u);
    WZObject* arc = top[0];
    EXPECT_EQ(arc->GetKind(), qvx::kKindCircle);
    EXPECT_EQ(arc->GetLayer()->mName, "Ground");
    EXPECT_EQ(arc->GetStyleIndex(), 0);
    // Y values come out 40 lower in this form: the centre at 0 lands on -40.
    EXPECT_NEAR(static_cast<WZCircle*>(arc)->mArcCenter.y, -40.0, 1e-12);
    // The text's point is its baseline: the object stands one letter height above it, scaled.
    auto* text = dynamic_cast<WZText*>(top[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_EQ(text->GetFontName(), "Sans");
    EXPECT_DOUBLE_EQ(text->GetSize(), 1.0);
    EXPECT_DOUBLE_EQ(text->mStart.x, 2.0);
    // Baseline 1 * 2.0, plus the letter height 0.5 * 2.0, less the shift of 40.
    EXPECT_DOUBLE_EQ(text->mStart.y, 2.0 + 1.0 - 40.0);
    EXPECT_GT(text->mEnd.x, text->mStart.x) << "its box is measured";
    EXPECT_EQ(text->GetLayer()->mName, "Base") << "no attribute record: the first layer";
    auto* group = static_cast<WZGroup*>(top[2]);
    ASSERT_TRUE(group->IsGroup());
    EXPECT_EQ(group->GetNameRef(), "Siding");
    EXPECT_EQ(group->GetLayer()->mName, "Base") << "one member on each: the lower layer";
    EXPECT_EQ(group->GetLayer()->mColor, RGB(1, 2, 3));
    WZObject* line = Member(group, 0);
    // As item 1 the line takes the first attribute record: style 2 becomes index 7, and layer
    // index 1 is "Rails", counted from "Base" as 0.
    EXPECT_EQ(line->GetStyleIndex(), 7);
    EXPECT_EQ(line->GetLayer()->mName, "Rails");
    EXPECT_EQ(line->mEnd.x, 20.0);
    EXPECT_EQ(line->mEnd.y, -40.0);
    EXPECT_EQ(Member(group, 1)->GetLayer()->mName, "Base") << "layer index 1000 or more reads as 0";
}

TEST_F(CadRailImport, RefusalsKeepWhatWasRead)
{
    const std::string binary = CadRailBinary();
    const int before = Info().mLayers.GetCount();
    // Header, twelve counts, two lines of 4 + 48 + 16 = 68 bytes, the arc, the skipped record,
    // then 20 of the point's 44 bytes. The cut falls inside the point, so the point is not added.
    const std::size_t pointsEnd = 4 + 56 + 46 + 24 + 2 * 68 + 108 + 92 + 20;
    ASSERT_EQ(Import(binary.substr(0, pointsEnd)), qvx::kCadRailBadFormat);
    ASSERT_EQ(mServices.boxes.size(), 1u);
    EXPECT_EQ(mServices.boxes[0], "CadRail document is not in the proper format.");
    EXPECT_EQ(Top().size(), 2u) << "the line and the arc read before the cut stay";
    const int layers = Info().mLayers.GetCount();
    EXPECT_EQ(layers, before + 2);

    // The objects kept from the cut file make the document non-empty, so even a good file is now
    // refused, and nothing is added.
    EXPECT_EQ(Import(kCadRailText), qvx::kCadRailDocumentNotEmpty);
    EXPECT_EQ(Top().size(), 2u);
    EXPECT_EQ(Info().mLayers.GetCount(), layers);
}

TEST_F(CadRailImport, UnreadableFileOrScale)
{
    const int layers = Info().mLayers.GetCount();
    EXPECT_EQ(qvx::CadRailReader(1.0, mFolder.File("missing.crw"), Info()), qvx::kCadRailBadFormat);
    // On Linux a folder can be opened like a file and only the reading fails, so this is a
    // different path from the missing file.
    EXPECT_EQ(qvx::CadRailReader(1.0, mFolder.Path().string(), Info()), qvx::kCadRailBadFormat) << "a folder";
    EXPECT_EQ(Import(kCadRailText, 0.0), qvx::kCadRailBadFormat);
    EXPECT_TRUE(Info().mObjects.IsEmpty());
    EXPECT_EQ(Info().mLayers.GetCount(), layers);
}

} // namespace
