// Layer sets: capturing and applying the layers' flags, and the built-in sets.

#include "DocFixture.h"

#include "objects/WZLayer.h"

#include <string>
#include <vector>

namespace {

// Layers numbered 0, 1, ... in order: 'v' visible, 'h' hidden; upper case when frozen.
void AddLayersAsFlags(CDocInfo& doc, const std::string& flags, int current)
{
    for (char flag : flags) {
        auto* layer = new WZLayer(&doc);
        layer->mVisible = flag == 'v' || flag == 'V';
        layer->mFrozen = flag == 'V' || flag == 'H';
        doc.AddLayer(nullptr, layer, true);
    }
    doc.SetCurrentLayer(doc.FindLayer(current));
}

std::string LayerFlags(const CDocInfo& doc)
{
    std::string flags;
    for (POSITION pos = doc.mLayers.GetHeadPosition(); pos != nullptr;) {
        const auto* layer = static_cast<const WZLayer*>(doc.mLayers.GetNext(pos));
        const char flag = layer->mVisible ? 'v' : 'h';
        flags += layer->mFrozen ? static_cast<char>(flag - 'a' + 'A') : flag;
    }
    return flags;
}

std::vector<CLayerList*> Sets(const CDocInfo& doc)
{
    std::vector<CLayerList*> sets;
    for (POSITION pos = doc.mLayerSets.GetHeadPosition(); pos != nullptr;)
        sets.push_back(static_cast<CLayerList*>(doc.mLayerSets.GetNext(pos)));
    return sets;
}

class LayerSetsTest : public DocTest {};

} // namespace

TEST_F(LayerSetsTest, CaptureTakesVisibleThenFrozenAndTheActiveNumberOnlyWhenNew)
{
    CDocInfo doc;
    AddLayersAsFlags(doc, "vhVH", 2);
    CLayerList set;
    set.CaptureLayers(doc, true);
    EXPECT_EQ(set.mLayerNumbers, (std::vector<int>{0, 2, -1, 2, 3}));
    EXPECT_EQ(set.mActiveLayer, 2);

    CDocInfo unfrozen;
    AddLayersAsFlags(unfrozen, "vhv", 0);
    set.CaptureLayers(unfrozen, false);
    EXPECT_EQ(set.mLayerNumbers, (std::vector<int>{0, 2, -1})) << "nothing frozen: one separator last";
    EXPECT_EQ(set.mActiveLayer, 2) << "updating keeps the number the set was made with";
}

TEST_F(LayerSetsTest, ApplySetsFlagsAndKeepsAVisibleCurrentLayer)
{
    struct Case {
        const char* what;
        const char* before;
        int current;
        std::vector<int> entries;
        int active;
        CLayerList::ApplyOptions options;
        const char* after;
        int currentAfter;
    };
    const Case cases[] = {
        {"hides the current layer: the set's one becomes current", "vvv", 0, {1, -1, 2}, 1, {}, "hvH", 1},
        {"only deleted layers: all hidden, current unchanged", "vvv", 0, {7, -1}, 7, {}, "hhh", 0},
        {"no candidate: the first visible layer becomes current", "vvv", 0, {2, -1}, 5, {}, "hhv", 2},
        {"keep frozen adds to the frozen ones", "vHv", 0, {0, 1, 2, -1, 2}, 0, {false, true, false}, "vVV", 0},
        {"without keep frozen only the set's are frozen", "vHv", 0, {0, 1, 2, -1, 2}, 0, {}, "vvV", 0},
        {"keep visible keeps the others shown", "vvh", 0, {2, -1}, 2, {true, false, false}, "vvv", 0},
        {"current still visible: the candidate waits", "vvv", 0, {0, 1, -1}, 1, {}, "vvh", 0},
        {"re-activate makes the candidate current", "vvv", 0, {0, 1, -1}, 1, {false, false, true}, "vvh", 1},
        {"no separator: nothing is frozen or thawed", "vHv", 0, {0}, 0, {}, "vHh", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDocInfo doc;
        AddLayersAsFlags(doc, c.before, c.current);
        CLayerList set;
        set.mLayerNumbers = c.entries;
        set.mActiveLayer = c.active;
        set.ApplyToLayers(doc, c.options);
        EXPECT_EQ(LayerFlags(doc), c.after);
        ASSERT_NE(doc.mCurrentLayer, nullptr);
        EXPECT_EQ(doc.mCurrentLayer->mNumber, c.currentAfter);
        EXPECT_EQ(doc.mCurrentLayer->mIsCurrent, 1);
    }
}

TEST_F(LayerSetsTest, OneEntrySwitchesEveryLayerOfThatNumberAndTheFirstBecomesCurrent)
{
    CDocInfo doc;
    AddLayersAsFlags(doc, "vhh", 0);
    auto* twin = static_cast<WZLayer*>(doc.mLayers.GetTail());
    twin->mNumber = 1;
    CLayerList set;
    set.mLayerNumbers = {1, -1};
    set.mActiveLayer = 1;
    set.ApplyToLayers(doc, {});
    EXPECT_EQ(LayerFlags(doc), "hvv");
    EXPECT_EQ(doc.mCurrentLayer, doc.mLayers.GetAt(doc.mLayers.FindIndex(1)));
}

TEST_F(LayerSetsTest, BuiltInSetsShowAllOrOnlyTheCurrentLayerAndKeepFrozenFlags)
{
    CDocInfo doc;
    AddLayersAsFlags(doc, "hHvv", 2);
    const std::vector<CLayerList*> sets = Sets(doc);
    ASSERT_GE(sets.size(), 2u);
    EXPECT_EQ(sets[0]->mName, " All Layers");
    EXPECT_EQ(sets[1]->mName, " No Layers");

    sets[0]->ApplyToLayers(doc, {});
    EXPECT_EQ(LayerFlags(doc), "vVvv");
    sets[1]->ApplyToLayers(doc, {});
    EXPECT_EQ(LayerFlags(doc), "hHvh");
    EXPECT_EQ(doc.mCurrentLayer->mNumber, 2);
}
