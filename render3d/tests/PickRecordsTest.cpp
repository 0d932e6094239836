/*
 * Checks the reading of selection hit records and the choice among them, the switching of turnouts
 * by the part that was hit, and the view's mode texts, hints, stereo steps and camera menu items.
 * Buffer packs names and depths into the flat words that ReadHitRecords parses, and the parsed
 * records go on to NearestRecord and FindMovingRecord. FakeTurnout keeps two switch positions in
 * memory, so that SwitchTurnoutByPart can be checked by its effect alone.
 */
#include "render3d/PickRecords.h"
#include "render3d/ViewStatus.h"

#include "foundation/WZVector3.h"
#include "objects/tools/DrawingHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace qvx::view3d;

namespace {

// Records of {names..., min depth} laid out as selection mode writes them.
std::vector<std::uint32_t> Buffer(const std::vector<std::pair<std::vector<std::uint32_t>, std::uint32_t>>& records)
{
    // A record is a name count, the least depth, the greatest depth and then the names, so it
    // takes three words more than it has names. {7, 3} at 500 becomes 2, 500, 510, 7, 3.
    std::vector<std::uint32_t> words;
    for (const auto& [names, depth] : records) {
        words.push_back(static_cast<std::uint32_t>(names.size()));
        words.push_back(depth);
        words.push_back(depth + 10);
        words.insert(words.end(), names.begin(), names.end());
    }
    return words;
}

// A turnout whose parts 11 and 12 belong to the first switch, 21 and 22 to the second.
class FakeTurnout : public ITurnoutSwitches {
public:
    explicit FakeTurnout(int type) : mType(type) {}
    int TurnoutType() const override { return mType; }
    // Integer division sorts the parts: 11 / 10 is 1 and 21 / 10 is 2, while 99 / 10 is 9 and
    // gives 0, meaning no switch.
    int SwitchOfPart(int part) const override { return part / 10 == 1 ? 1 : part / 10 == 2 ? 2 : 0; }
    // Any number but 2 falls to the first slot, so a 0 from SwitchOfPart cannot index outside the
    // array.
    bool IsThrown(int which) const override { return thrown[which == 2 ? 1 : 0]; }
    void SetThrown(int which, bool on) override { thrown[which == 2 ? 1 : 0] = on; }
    void SwitchesChanged() override { ++changes; }
    bool thrown[2] = {false, false};
    // Counts the notices, so a test can tell one update per switching from none or several.
    int changes = 0;

private:
    int mType;
};

} // namespace

TEST(PickRecordsTest, ReadsWholeRecordsOnly)
{
    // These records take 5, 4, 3 and 6 words, 18 in all. Leaving off the last word therefore cuts
    // only the fourth.
    const std::vector<std::uint32_t> words = Buffer({{{7, 3}, 500}, {{9}, 400}, {{}, 300}, {{4, 5, 6}, 200}});
    const std::vector<HitRecord> all = ReadHitRecords(words.data(), words.size(), 4);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].first, 7u);
    EXPECT_EQ(all[0].second, 3u);
    // The record {9} has a single name, and its absent second name reads as 0.
    EXPECT_EQ(all[1].second, 0u);
    EXPECT_EQ(all[2].nameCount, 0u);
    EXPECT_EQ(all[3].minDepth, 200u);

    // An overflow (-1) reads what fits; a record cut by the buffer's end is left out.
    EXPECT_EQ(ReadHitRecords(words.data(), words.size() - 1, -1).size(), 3u);
    EXPECT_EQ(ReadHitRecords(words.data(), words.size(), -1).size(), 4u);
    // A hit count smaller than what the buffer holds limits the reading, so the words after the
    // second record are not touched.
    EXPECT_EQ(ReadHitRecords(words.data(), words.size(), 2).size(), 2u);
    // A name count no buffer could hold ends the reading instead of running past it.
    std::vector<std::uint32_t> wild = words;
    // In 32-bit arithmetic this count plus the three leading words wraps round to 2, which would
    // seem to fit the buffer.
    wild[0] = 0xFFFFFFFFu;
    EXPECT_TRUE(ReadHitRecords(wild.data(), wild.size(), -1).empty());
    EXPECT_TRUE(ReadHitRecords(nullptr, 10, 3).empty());
}

TEST(PickRecordsTest, NearestFirstOfEqualsAndTheMovingPass)
{
    const std::vector<std::uint32_t> words = Buffer({{{0, 1}, 100}, {{5}, 300}, {{6}, 200}, {{8}, 200}});
    const std::vector<HitRecord> records = ReadHitRecords(words.data(), words.size(), -1);
    EXPECT_EQ(NearestRecord(records), 0) << "any record may be the nearest";
    EXPECT_EQ(NearestRecord({records[2], records[3]}), 0) << "equal depths: the first";

    // The moving pass never takes a record named 0 and offers the best so far after each record.
    std::vector<std::uint32_t> offered;
    // Record 0 is passed over for its name 0 although it is nearest. Name 5 at depth 300 is
    // offered and refused, then name 6 at 200 is nearer, is offered and accepted, and its index 2
    // is returned.
    const int found = FindMovingRecord(records, [&](const HitRecord& r) {
        offered.push_back(r.first);
        return r.first == 6;
    });
    EXPECT_EQ(found, 2);
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{5, 6}));
    // The callback accepts only name 0, which is never offered, so the search ends with -1.
    EXPECT_EQ(FindMovingRecord(records, [](const HitRecord& r) { return r.first == 0; }), -1);
}

TEST(PickRecordsTest, SwitchingTurnoutsByPart)
{
    // The start flags are the switch positions before the call; first and second are the positions
    // expected after it.
    struct Case {
        int type;
        int part;
        bool startFirst, startSecond;
        bool first, second;
    };
    const Case cases[] = {
        {6, 11, false, false, false, false}, // a crossing stays
        {5, 21, true, false, false, true},   // three-way: the second route, the first set back
        {5, 11, false, true, true, false},   // and the other way
        {5, 21, false, true, false, false},  // throwing a thrown route back
        {5, 99, true, true, false, false},   // neither route's part: both back
        {8, 21, false, false, false, true},  // double slip: the part's switch
        {8, 11, false, false, true, false},
        {2, 21, false, false, true, false},  // any other: the first switch
        {2, 11, true, false, false, false},
    };
    for (const Case& c : cases) {
        FakeTurnout turnout(c.type);
        turnout.thrown[0] = c.startFirst;
        turnout.thrown[1] = c.startSecond;
        SwitchTurnoutByPart(turnout, c.part);
        EXPECT_EQ(turnout.thrown[0], c.first) << "type " << c.type << " part " << c.part;
        EXPECT_EQ(turnout.thrown[1], c.second) << "type " << c.type << " part " << c.part;
        // One notice is due even when both switches move, as for type 5, part 21 with the first
        // route thrown. A crossing, left as it was, sends none.
        EXPECT_EQ(turnout.changes, c.type == 6 ? 0 : 1);
    }
}

TEST(ViewStatusTest, ModeTextsHintsAndStereo)
{
    struct Case {
        CameraModeState state;
        const char* text;
    };
    // A quarter turn to either side still reads F, and 0.01 beyond it reads R. With 1e-8 in place
    // of 0.003 the letter is dropped, whatever the angle.
    const double half = qvx::kPi / 2.0;
    const Case cases[] = {
        {{true, false, 0.0, false}, "Engineer"},
        {{true, false, 0.0, true}, "Backing"},
        {{true, true, 0.003, false, half}, "Engineer F"},
        {{true, true, 0.003, false, half + 0.01}, "Engineer R"},
        {{true, true, 0.003, true, -half}, "Backing F"},
        {{true, true, 1e-8, true, qvx::kPi}, "Backing"},
        {{false, false, 0, false, 0, false, false, true}, "Flyover"},
        {{}, "Explore"},
        {{false, false, 0, false, 0, true, true, false, true}, "Look from"},
        {{false, false, 0, false, 0, true, true}, "Following"},
        {{false, false, 0, false, 0, true, true, false, false, true}, "Viewpoints"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CameraModeText(CameraModeTextId(c.state)), c.text);

    const auto all = [](int) { return true; };
    // Stepping back from 0 wraps to 16, so the hint indices run from 0 to 16.
    EXPECT_EQ(NextHintIndex(0, -1, all), 16);
    EXPECT_EQ(NextHintIndex(16, 1, all), 0);
    EXPECT_EQ(HintId(13), 5446);
    EXPECT_EQ(NextHintIndex(12, 1, all), 14) << "5446 is never shown";
    EXPECT_EQ(NextHintIndex(14, -1, all), 12);
    // The search goes on past 16 and round to 0, the first index whose id the filter lets through.
    EXPECT_EQ(NextHintIndex(3, 1, [](int id) { return id == 5472; }), 0);
    // When the filter refuses every id, the search has to end and give back the index it started
    // from.
    EXPECT_EQ(NextHintIndex(3, 1, [](int) { return false; }), 3);

    EXPECT_EQ(ClampStereoSeparation(-5.0), 0.0);
    EXPECT_EQ(ClampStereoSeparation(1500.0), 1000.0);
    EXPECT_EQ(ClampStereoSeparation(250.0), 250.0);
    // The full slider: 10 mm between anaglyph eyes, 15 mm side by side; back again to the steps.
    EXPECT_DOUBLE_EQ(EyeSeparationOf(true, 1000.0), 0.01);
    EXPECT_DOUBLE_EQ(EyeSeparationOf(false, 1000.0), 0.015);
    EXPECT_DOUBLE_EQ(EyeSeparationOf(true, 1500.0), 0.01) << "stored values stay in range";
    EXPECT_EQ(SeparationForEyes(true, 0.0065), 650.0);
    // 0.0065 / 0.015 x 1000 is 433.3, given as the whole step 433. With the anaglyph range of 0.01
    // the same distance is step 650.
    EXPECT_EQ(SeparationForEyes(false, 0.0065), 433.0);
    // One metre would be far beyond the slider's end, so the result is held at 1000.
    EXPECT_EQ(SeparationForEyes(false, 1.0), 1000.0);
}

TEST(ViewStatusTest, LookingAtAndFromMovingObjects)
{
    FollowState state;
    ToggleLookAt(state);
    EXPECT_TRUE(state.tied);
    ToggleLookAt(state);
    EXPECT_FALSE(state.tied);
    // The second call lets go of the object but leaves the choice at 1, and the check mark below
    // follows that choice even though tied is false.
    EXPECT_EQ(state.lookAtChoice, 1);
    EXPECT_TRUE(CameraItemState(kCommandLookAtMovingObject, 1, state).checked) << "twice: untied, checked";
    EXPECT_FALSE(CameraItemState(kCommandLookFromMovingObject, 1, state).checked);

    ToggleLookFrom(state);
    EXPECT_TRUE(state.tied);
    // Looking from the object sets the choice back to 0, which moves the check mark from one item
    // to the other.
    EXPECT_EQ(state.lookAtChoice, 0);
    EXPECT_TRUE(CameraItemState(kCommandLookFromMovingObject, 1, state).checked);
    EXPECT_FALSE(CameraItemState(kCommandLookAtMovingObject, 1, state).checked);

    // Nothing to follow: all three disabled and unchecked.
    state.following = true;
    for (int command : {kCommandFollowMovingObject, kCommandLookFromMovingObject, kCommandLookAtMovingObject}) {
        const ItemState item = CameraItemState(command, 0, state);
        EXPECT_FALSE(item.enabled) << command;
        EXPECT_FALSE(item.checked) << command;
    }
    // The same state shows its check mark again once there are objects, so an empty plan only
    // hides the choice and does not clear it.
    EXPECT_TRUE(CameraItemState(kCommandFollowMovingObject, 2, state).checked);
}
