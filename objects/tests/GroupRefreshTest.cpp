// A group's refresh for 3D drawing: groups nested deeper than the GL matrix stack allows are flagged,
// and the message saying so is asked for once per rendering context, for the main thread to show.

#include "objects/GroupRefresh.h"
#include "objects/WZGroup.h"
#include "objects/tests/RecordingProgramServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RefreshDoc : public IDocumentModel {
public:
    WZGroup* GetAnimatingGroup() const override { return nullptr; }
    double GetPickTolerance(bool) const override { return 0.1; }
    bool AreTextsPickable() const override { return true; }
};

// Groups nested count deep, the outermost first; each numbered by its depth.
struct Nest {
    explicit Nest(int count, IDocumentModel* doc)
    {
        for (int depth = 1; depth <= count; ++depth) {
            auto* group = new WZGroup;
            group->mNumber = depth;
            group->mDoc = doc;
            group->SetName(CString(("g" + std::to_string(depth)).c_str()));
            if (!levels.empty())
                levels.back()->AddMember(group);
            levels.push_back(group);
        }
    }
    ~Nest() { delete levels.front(); }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

    // The depth of the shallowest group flagged too deep, 0 when none is.
    int FirstTooDeep() const
    {
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i]->IsNestedTooDeep())
                return static_cast<int>(i) + 1;
        return 0;
    }
    std::vector<WZGroup*> levels;
};

std::vector<std::string> Later(const qvx::test::RecordingProgramServices& services)
{
    std::vector<std::string> texts;
    for (const std::string& call : services.calls)
        if (call.rfind("later ", 0) == 0)
            texts.push_back(call.substr(6));
    return texts;
}

} // namespace

TEST(GroupRefresh, TheMatrixStackLimitsNestingAndTheMessageComesOncePerContext)
{
    qvx::test::RecordingProgramServices services;
    RefreshDoc doc;
    doc.SetServices(&services);
    struct Case {
        int stackDepth;
        int groups;
        int firstTooDeep;
    };
    // The limit is the stack depth, at most 64; a group at the limit less one is too deep.
    for (const Case& c : {Case{32, 33, 31}, Case{100, 64, 63}, Case{32, 30, 0}}) {
        SCOPED_TRACE(c.stackDepth);
        services.calls.clear();
        qvx::SetMatrixStackDepth(c.stackDepth);
        Nest nest(c.groups, &doc);
        nest.levels.front()->Refresh3D();
        EXPECT_EQ(nest.FirstTooDeep(), c.firstTooDeep);
        for (WZGroup* group : nest.levels)
            EXPECT_TRUE(group->IsDisplayListStale() && group->IsPreparedFor3D());
        const std::vector<std::string> later = Later(services);
        if (c.firstTooDeep == 0) {
            EXPECT_TRUE(later.empty());
            continue;
        }
        const std::string name = "g" + std::to_string(c.firstTooDeep);
        ASSERT_EQ(later.size(), 1u) << "one message for the whole refresh";
        EXPECT_EQ(later[0],
            "Group \"" + name + "\" stacked too deeply, object number " + std::to_string(c.firstTooDeep));
        services.calls.clear();
        nest.levels.front()->Refresh3D();
        EXPECT_TRUE(Later(services).empty()) << "shown already for this context";
    }
    // A new context lets it show again; the nesting count is back at nothing after every refresh.
    qvx::SetMatrixStackDepth(32);
    Nest again(33, &doc);
    services.calls.clear();
    again.levels.front()->Refresh3D();
    EXPECT_EQ(Later(services).size(), 1u);
    qvx::RefreshDepthScope scope;
    EXPECT_EQ(scope.Depth(), 1);
}
