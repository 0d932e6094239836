// The script commands: a quick script runs in the document's script and its error is shown; the
// document's script changes only on OK of its editor.

#include "commands/tests/CommandFixture.h"
#include "objects/ObjectKinds.h"
#include "scripting/lua/LuaScriptManager.h"

#include <gtest/gtest.h>

namespace qvx::test {
namespace {

constexpr int kQuickScript = 34720;
constexpr int kEditDocumentScript = 35274;

// The editor as a test drives it: it answers with the text and button it was given.
class ScriptEditorHost : public StandInHost {
public:
    int answer = IDCANCEL;
    CString typed;
    std::vector<std::string> titles;
    int EditScript(CQvxDoc&, const CString& title, bool showRun, CString& text) override
    {
        titles.push_back(title.str() + (showRun ? " with Run" : ""));
        if (answer != IDCANCEL)
            text = typed;
        return answer;
    }
};

class ScriptCommandsTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, &editor));
        Info().mScriptManager = std::make_unique<CLuaScriptManager>(Info());
    }
    ScriptEditorHost editor;
};

TEST_F(ScriptCommandsTest, AQuickScriptRunsAtOnceAndItsErrorIsShown)
{
    editor.answer = ICommandHost::kRunScript;
    editor.typed = "draw.line(0, 0, 0, 1, 2, 0)";
    ASSERT_TRUE(Run(kQuickScript));
    ASSERT_EQ(Info().mObjects.GetCount(), 1);
    EXPECT_EQ(static_cast<WZObject*>(Info().mObjects.GetHead())->GetKind(), qvx::kKindLine);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(services.boxes.empty());

    editor.typed = "draw.line(0, 0, 0, 1, 2";
    ASSERT_TRUE(Run(kQuickScript));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_NE(services.boxes[0].str().find("stopped with an error"), std::string::npos) << services.boxes[0].str();
    EXPECT_NE(services.boxes[0].str().find("Console"), std::string::npos) << services.boxes[0].str();

    // OK keeps the text for the next time without running it; the editor offers Run every time.
    editor.answer = IDOK;
    editor.typed = "draw.point(1, 1, 1)";
    ASSERT_TRUE(Run(kQuickScript));
    EXPECT_EQ(Info().mObjects.GetCount(), 1);
    EXPECT_EQ(editor.titles, (std::vector<std::string>(3, "Quick Script with Run")));

    Info().mScriptsOn = false;
    editor.answer = ICommandHost::kRunScript;
    ASSERT_TRUE(Run(kQuickScript));
    EXPECT_EQ(Info().mObjects.GetCount(), 1);
    EXPECT_EQ(services.boxes.back().str(), "Scripts are turned off.");
}

// A script run by hand is one undo step however much it drew or changed, with or without stacking
// of its own: one Undo takes it all away, the extents with it, and leaves what was there before.
TEST_F(ScriptCommandsTest, AQuickScriptIsOneUndoStepThatUndoesWholly)
{
    constexpr int kUndo = 57643;
    constexpr int kRedo = 57644;
    Info().RecordChange(nullptr, AddSelectedPoint(1.0), FALSE);
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Info().RecomputeExtents(FALSE);
    const double radiusBefore = Info().mBoundingSphere.radius;

    struct Case {
        const char* script;
        int added;
    };
    const Case cases[] = {
        {"draw.line(0, 0, 0, 420, 0, 0) draw.circle(5, 5, 0, 2) obj.move(0, 3, 0, 0)", 2},
        {"script.setStacking(0) draw.line(0, 0, 0, 420, 0, 0) draw.point(2, 2, 0)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        editor.answer = ICommandHost::kRunScript;
        editor.typed = c.script;
        ASSERT_TRUE(Run(kQuickScript));
        ASSERT_TRUE(services.boxes.empty()) << services.boxes.back().str();
        ASSERT_EQ(Info().mObjects.GetCount(), 1 + c.added);
        EXPECT_GT(Info().mBoundingSphere.radius, 200.0);

        ASSERT_TRUE(Run(kUndo));
        ASSERT_EQ(Info().mObjects.GetCount(), 1) << "one Undo takes the whole run away";
        EXPECT_EQ(static_cast<WZObject*>(Info().mObjects.GetHead())->GetKind(), qvx::kKindPoint);
        EXPECT_NEAR(Info().mBoundingSphere.radius, radiusBefore, 1e-9) << "the extents return";

        ASSERT_TRUE(Run(kRedo));
        EXPECT_EQ(Info().mObjects.GetCount(), 1 + c.added) << "one Redo brings it all back";
        ASSERT_TRUE(Run(kUndo));
        ASSERT_EQ(Info().mObjects.GetCount(), 1);
    }
    // The stacking the script asked for stays; the run by hand stacked only while it ran.
    EXPECT_FALSE(static_cast<CLuaScriptManager&>(*Info().mScriptManager).mStacking);
    ASSERT_TRUE(Run(kUndo));
    EXPECT_EQ(Info().mObjects.GetCount(), 0) << "the point drawn before is a step of its own";
}

TEST_F(ScriptCommandsTest, TheDocumentScriptChangesOnlyOnOk)
{
    Info().mAnimationScript = "x = 1";
    ASSERT_NE(Info().RunConsoleScript(Info().mAnimationScript), nullptr);
    doc->SetModifiedFlag(FALSE);

    // An editor that leaves the text as it was changes nothing either.
    editor.answer = IDOK;
    editor.typed = "x = 1";
    ASSERT_TRUE(Run(kEditDocumentScript));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(Info().mConsoleScript, nullptr);

    editor.answer = IDCANCEL;
    editor.typed = "x = 2";
    ASSERT_TRUE(Run(kEditDocumentScript));
    EXPECT_EQ(Info().mAnimationScript.str(), "x = 1");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(Info().mConsoleScript, nullptr);

    editor.answer = IDOK;
    editor.typed = "x = 2";
    ASSERT_TRUE(Run(kEditDocumentScript));
    EXPECT_EQ(Info().mAnimationScript.str(), "x = 2");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Info().mConsoleScript, nullptr) << "the old compiled script must go";
    EXPECT_EQ(editor.titles, (std::vector<std::string>(3, "Document Script")));
}

TEST_F(ScriptCommandsTest, RunConsoleScriptRunsTheDocumentScriptOnlyWhileScriptsMayRun)
{
    constexpr int kRunConsoleScript = 35186;
    EXPECT_EQ(Query(kRunConsoleScript).enabled, 0);
    Info().mAnimationScript = "draw.point(1, 1, 1)";
    EXPECT_EQ(Query(kRunConsoleScript).enabled, 1);

    Info().mScriptsOn = false;
    ASSERT_TRUE(Run(kRunConsoleScript));
    EXPECT_EQ(Info().mObjects.GetCount(), 0);

    Info().mScriptsOn = true;
    ASSERT_TRUE(Run(kRunConsoleScript));
    ASSERT_TRUE(Run(kRunConsoleScript));
    EXPECT_EQ(Info().mObjects.GetCount(), 2);
}

TEST_F(ScriptCommandsTest, MacrosAndCreateScriptOnlyTellTheyAreToBeAdded)
{
    for (int id : {35201, 35195}) {
        services.boxes.clear();
        EXPECT_EQ(Query(id).enabled, 1) << id;
        ASSERT_TRUE(Run(id));
        ASSERT_EQ(services.boxes.size(), 1u) << id;
        EXPECT_EQ(services.boxes.back(), "To be added...");
    }
    EXPECT_TRUE(Info().mObjects.IsEmpty());
}

} // namespace
} // namespace qvx::test
