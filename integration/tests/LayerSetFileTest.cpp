// Layer sets in document files: only the user's sets are stored, a damaged layer number that reads as
// the sets' separator is renumbered, and damaged counts are refused.

#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives the sets in list order, which the tests rely on: the built-in ones come first. The list
// stores bare pointers, so the cast holds only while nothing but CLayerList is put into it.
std::vector<CLayerList*> StoredSets(const CDocInfo& doc)
{
    std::vector<CLayerList*> sets;
    for (POSITION pos = doc.mLayerSets.GetHeadPosition(); pos != nullptr;)
        sets.push_back(static_cast<CLayerList*>(doc.mLayerSets.GetNext(pos)));
    return sets;
}

class LayerSetFileTest : public qvx::test::QvxTestFolder {};

} // namespace

TEST_F(LayerSetFileTest, FilesHoldOnlyTheUsersSets)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    const std::string builtInsOnly = qvx::test::Store(writer);

    auto* set = new CLayerList;
    set->mName = "Yard, \"east\"";
    set->mActiveLayer = 3;
    // The separator -1 and the repeated 3 must both come back, in this order.
    set->mLayerNumbers = {0, 3, -1, 3};
    writer.mDocInfo.mLayerSets.AddTail(set);
    const std::string withOne = qvx::test::Store(writer);
    // The name has 12 characters after one length byte, so the set adds 1 + 12 + 4 + 4 + 16 = 37
    // bytes.
    EXPECT_EQ(withOne.size(), builtInsOnly.size() + 1 + set->mName.GetLength() + 4 + 4 + 4 * 4)
        << "one set adds its name, active number, count and entries; the built-ins add nothing";

    CQvxDoc reader;
    ASSERT_EQ(qvx::test::Load(withOne, reader), "");
    const std::vector<CLayerList*> sets = StoredSets(reader.mDocInfo);
    // The file held one set; the other two are the built-ins, which the reader makes for itself.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_TRUE(sets[0]->mPermanent && sets[0]->mShowAll);
    EXPECT_TRUE(sets[1]->mPermanent && !sets[1]->mShowAll);
    EXPECT_EQ(sets[2]->mName, set->mName);
    EXPECT_EQ(sets[2]->mActiveLayer, 3);
    EXPECT_EQ(sets[2]->mLayerNumbers, set->mLayerNumbers);
    EXPECT_FALSE(sets[2]->mPermanent);
}

TEST_F(LayerSetFileTest, ALayerNumberedAsTheSeparatorIsRenumberedOnLoading)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    auto* damaged = new WZLayer(&writer.mDocInfo);
    damaged->mName = "Damaged";
    writer.mDocInfo.AddLayer(nullptr, damaged, true);
    // Set after AddLayer, so the number that goes into the file is -1 whatever the layer was given
    // on being added.
    damaged->mNumber = -1;
    const std::string bytes = qvx::test::Store(writer);

    CQvxDoc reader;
    ASSERT_EQ(qvx::test::Load(bytes, reader), "");
    WZLayer* loaded = reader.mDocInfo.FindLayerByName("Damaged");
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->mNumber, CLayerList::kLayerSetSeparator);
    EXPECT_EQ(reader.mDocInfo.FindLayer(-1), nullptr);
    EXPECT_EQ(reader.mDocInfo.FindLayer(loaded->mNumber), loaded) << "no other layer shares the new number";
}

// A set's entry count that is negative, beyond any plausible set or beyond the file is refused with a
// message, without reading on.
TEST_F(LayerSetFileTest, DamagedEntryCountsAreRefused)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    auto* set = new CLayerList;
    set->mName = "Yard";
    set->mLayerNumbers = {0, -1};
    writer.mDocInfo.mLayerSets.AddTail(set);
    const std::string bytes = qvx::test::Store(writer);
    const size_t name = bytes.find("Yard");
    ASSERT_NE(name, std::string::npos);
    // Behind the four letters of the name come the active layer, four bytes, and then the count.
    const size_t countAt = name + 4 + 4;
    int stored = 0;
    std::memcpy(&stored, bytes.data() + countAt, 4);
    // Proves that the offset points at the count. If the layout changed, the cases below would
    // damage some other field and might be refused for the wrong reason.
    ASSERT_EQ(stored, 2);

    struct Case {
        const char* what;
        int count;
    };
    const Case cases[] = {
        {"negative", -1},
        {"the largest number", 0x7FFFFFFF},
        {"beyond the file", 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so only the count differs from a file that is in order.
        std::string damaged = bytes;
        std::memcpy(damaged.data() + countAt, &c.count, 4);
        CQvxDoc reader;
        EXPECT_NE(qvx::test::Load(damaged, reader), "");
    }
}
