/*
 * Sends command ids to a document and checks what they leave behind: restyled copies, groups,
 * track lengths, clearance marks, selections, and library files on disk. A test first puts the
 * user's answer into the fixture's services or host, which stand in for prompts and dialogs, then
 * calls Run with an id and reads the result from the document, the host's recorded calls or the
 * message boxes. Run also returns true for commands that were refused or cancelled, so the state
 * checked after it is what proves the outcome. Objects added by the helpers leave no undo step,
 * which lets IsUndoAtBottom show that a command recorded nothing.
 */
#include "commands/CommandTable.h"
#include "commands/TurnoutLibraryConvert.h"
#include "commands/tests/CommandFixture.h"

#include "document/Library.h"
#include "objects/WZGroup.h"
#include "objects/WZTextureRef.h"
#include "render3d/WZTexture.h"
#include "track/line/WZLine.h"
#include "track/turnout/WZTurnout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using qvx::test::CommandFixture;

// Some tests use further ids, written as bare numbers or as constants beside their use.
constexpr int kLineStyleDash = 32805;
constexpr int kNativeWidth = 32835;
constexpr int kLineColour = 34215;
constexpr int kMultiLine = 32809;
constexpr int kChangeLineStyle = 34268;
constexpr int kGroup = 32790;
constexpr int kUngroup = 32791;
constexpr int kSelectTexts = 35298;
constexpr int kConvertTrn = 34282;
constexpr int kConvertTdf = 34358;

// Lengths are in metres: the prompt answer "2 mm" is expected back as a width of 0.002.
class AppearanceCommands : public CommandFixture {
protected:
    // The line runs 1 m along x at the given y, so the number of track lines measured equals the
    // length in metres. Without a layer it goes on the current one. The document holds the line
    // afterwards, and tests only keep the pointer.
    WZLine* AddLine(double y, WZLayer* layer = nullptr)
    {
        auto* line = new WZLine(WZVector3(0, y, 0), WZVector3(1, y, 0), &Info());
        line->SetLayer(layer != nullptr ? layer : Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(line, TRUE, nullptr);
        Info().AddObject(line, TRUE, TRUE);
        line->RefreshPlanBounds();
        return line;
    }
    // Reads mObjects and not mCurrentList, so a group counts as one entry even while it is open
    // and mCurrentList holds its members.
    std::vector<WZObject*> TopLevel()
    {
        std::vector<WZObject*> objects;
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;)
            objects.push_back(static_cast<WZObject*>(Info().mObjects.GetNext(pos)));
        return objects;
    }
    // Adds to the selection without clearing it first. A test that may already have something
    // selected has to call DeselectAll before this.
    void SelectBoth(WZObject* a, WZObject* b)
    {
        Info().SelectObject(a, FALSE, TRUE, FALSE);
        Info().SelectObject(b, FALSE, TRUE, FALSE);
    }
};

TEST_F(AppearanceCommands, EachChangeReplacesTheSelectionByCopiesAsOneUndoStep)
{
    // The answer function runs before the command. The changed function must hold for the copies
    // and fail for the originals, so a case is useful only if its expected values differ from the
    // starting style 1 and draw mode 1.
    struct Case {
        const char* name;
        int id;
        std::function<void(qvx::test::ToolServices&, qvx::test::StandInHost&)> answer;
        std::function<bool(const WZObject&)> changed;
    };
    const Case cases[] = {
        {"dashed", kLineStyleDash, [](qvx::test::ToolServices&, qvx::test::StandInHost&) {},
         [](const WZObject& o) { return o.GetStyleIndex() == 5 && o.mTrackDrawMode == 0; }},
        {"native width 2 mm", kNativeWidth,
         [](qvx::test::ToolServices& services, qvx::test::StandInHost&) {
             services.textOk = true;
             services.text = "2 mm";
         },
         [](const WZObject& o) { return std::abs(o.GetWidth() - 0.002) < 1e-9; }},
        {"line colour", kLineColour,
         [](qvx::test::ToolServices&, qvx::test::StandInHost& host) {
             host.colourOk = true;
             host.colour = 0x0000FF;
         },
         [](const WZObject& o) { return o.GetLineColor() == 0x0000FF; }},
        {"triple dotted lines 1 cm apart", kMultiLine,
         [](qvx::test::ToolServices&, qvx::test::StandInHost& host) { host.multiLine = std::make_tuple(2, 6, 0.01); },
         [](const WZObject& o) {
             // The dialog's tuple arrives field by field: 2 as the draw mode, 6 as the style index
             // and 0.01 as the width, which here is the distance between the lines.
             return o.mTrackDrawMode == 2 && o.GetStyleIndex() == 6 && std::abs(o.GetWidth() - 0.01) < 1e-9;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undo at the end of the previous case can leave its lines selected. They would be counted
        // with the new pair and break the check for exactly two selected objects.
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        WZLine* a = AddLine(0.0);
        WZLine* b = AddLine(1.0);
        // The width shows only on styles above hairline; a plain style or width makes one line again.
        a->SetStyleIndex(1);
        b->SetStyleIndex(1);
        a->mTrackDrawMode = b->mTrackDrawMode = 1;
        SelectBoth(a, b);
        c.answer(services, host);
        ASSERT_TRUE(Run(c.id));
        // The command leaves its copies selected in place of the originals, so the selection is
        // the way to reach them.
        const std::vector<WZObject*> selected = doc->SelectedObjects();
        ASSERT_EQ(selected.size(), 2u);
        for (const WZObject* copy : selected) {
            EXPECT_NE(copy, a);
            EXPECT_NE(copy, b);
            EXPECT_TRUE(c.changed(*copy));
        }
        // A single undo must bring back both lines, which shows that the two replacements were
        // recorded as one step.
        ASSERT_TRUE(Run(cmd::kUndo));
        const std::vector<WZObject*> back = TopLevel();
        // Lines of earlier cases are still in the document, so the pair is searched for by pointer
        // and not by count. Finding the same pointers shows that undo returns the original objects
        // and not new ones.
        EXPECT_NE(std::find(back.begin(), back.end(), a), back.end());
        EXPECT_NE(std::find(back.begin(), back.end(), b), back.end());
        EXPECT_FALSE(c.changed(*a));
        EXPECT_FALSE(c.changed(*b));
    }
}

TEST_F(AppearanceCommands, RefusedAnswersChangeNothing)
{
    WZLine* a = AddLine(0.0);
    WZLine* b = AddLine(1.0);
    a->SetLineColor(0x123456);
    SelectBoth(a, b);
    // Cancelled colour dialog: it opened on the first object's colour.
    ASSERT_TRUE(Run(kLineColour));
    // The host was not told to accept a colour, so the dialog counts as cancelled. The colour it
    // was shown is still recorded.
    EXPECT_EQ(host.shownColour, 0x123456u);
    // A width that is no length is refused with a message.
    services.textOk = true;
    services.text = "wide";
    ASSERT_TRUE(Run(kNativeWidth));
    EXPECT_FALSE(services.boxes.empty());
    const std::vector<WZObject*> selected = doc->SelectedObjects();
    ASSERT_EQ(selected.size(), 2u);
    // The original pointer is still selected, so no copy was made, and the undo stack below
    // confirms that neither attempt left an empty step.
    EXPECT_EQ(selected[0], a);
    EXPECT_TRUE(Info().IsUndoAtBottom());
}

TEST_F(AppearanceCommands, WithNothingSelectedOnlyTheDrawTemplateChanges)
{
    // The draw tool family is chosen first, and the template that the command changes is then
    // asked for and must exist.
    doc->SelectToolFamily(qvx::kToolDraw, false);
    WZObject* templ = Info().DrawToolTemplate();
    ASSERT_NE(templ, nullptr);
    WZLine* line = AddLine(0.0);
    ASSERT_TRUE(Run(kLineStyleDash));
    EXPECT_EQ(templ->GetStyleIndex(), 5);
    // The line is in the document but not selected, so it must keep its style. A template change
    // is no document change and leaves no undo step.
    EXPECT_NE(line->GetStyleIndex(), 5);
    EXPECT_TRUE(Info().IsUndoAtBottom());
}

TEST_F(AppearanceCommands, LineStylePopupMarksTheCurrentObjectsStyleAndAStyleButtonHidesIt)
{
    doc->SelectToolFamily(qvx::kToolDraw, false);
    Info().DrawToolTemplate()->SetStyleIndex(2);
    ASSERT_TRUE(Run(kChangeLineStyle));
    WZLine* line = AddLine(0.0);
    line->SetStyleIndex(7);
    Info().SelectObject(line, FALSE, TRUE, FALSE);
    ASSERT_TRUE(Run(kChangeLineStyle));
    ASSERT_TRUE(Run(kLineStyleDash));
    // The first popup opens with nothing selected and marks the template's style 2. The second
    // opens with the line selected and marks its style 7. The dash button then closes the popup.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"line styles 2", "line styles 7", "hide line styles"}));
    // The selected object is now the copy that replaced the line, so it is read from the selection
    // and not through the old pointer.
    EXPECT_EQ(doc->SelectedObjects().front()->GetStyleIndex(), 5);
}

TEST_F(AppearanceCommands, GroupAndUngroupAreUndoSteps)
{
    WZLine* a = AddLine(0.0);
    WZLine* b = AddLine(1.0);
    SelectBoth(a, b);
    ASSERT_TRUE(Run(kGroup));
    std::vector<WZObject*> top = TopLevel();
    ASSERT_EQ(top.size(), 1u);
    auto* group = dynamic_cast<WZGroup*>(top[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Members().GetCount(), 2);

    // Only the group may be selected for ungrouping, so whatever the grouping left selected is
    // cleared first.
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Info().SelectObject(group, FALSE, TRUE, FALSE);
    ASSERT_TRUE(Run(kUngroup));
    EXPECT_EQ(TopLevel().size(), 2u);
    ASSERT_TRUE(Run(cmd::kUndo));
    top = TopLevel();
    ASSERT_EQ(top.size(), 1u);
    // Undoing the ungroup puts back the same group object, not a new group around the two lines.
    EXPECT_EQ(top[0], group);
}

TEST_F(AppearanceCommands, GroupRefusesMembersOfAnOpenGroup)
{
    WZLine* a = AddLine(0.0);
    WZLine* b = AddLine(1.0);
    SelectBoth(a, b);
    ASSERT_TRUE(Run(kGroup));
    auto* group = static_cast<WZGroup*>(TopLevel()[0]);
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Info().OpenGroup(group);
    ASSERT_EQ(Info().OpenGroupCount(), 1);
    // Opening the group makes mCurrentList the list of its two members, while the top level still
    // holds just the group.
    ASSERT_EQ(Info().mCurrentList->GetCount(), 2);
    Info().SelectObject(static_cast<WZObject*>(Info().mCurrentList->GetHead()), FALSE, TRUE, FALSE);
    Run(kGroup);
    EXPECT_EQ(Info().mCurrentList->GetCount(), 2);
    EXPECT_EQ(TopLevel().size(), 1u);
}

TEST_F(AppearanceCommands, FileScaleOpensItsDialogOnlyOutsideGroupsAndEdits)
{
    constexpr int kFileScale = 34564;
    int shown = 0;
    host.fileScale = [&shown](CQvxDoc&) { return ++shown > 0; };
    ASSERT_TRUE(Run(kFileScale));
    EXPECT_EQ(shown, 1);
    WZLine* a = AddLine(0.0);
    WZLine* b = AddLine(1.0);
    SelectBoth(a, b);
    ASSERT_TRUE(Run(kGroup));
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Info().OpenGroup(static_cast<WZGroup*>(TopLevel()[0]));
    ASSERT_TRUE(Run(kFileScale));
    // The count stays at 1: with a group open the command ends before the dialog.
    EXPECT_EQ(shown, 1);
}

TEST_F(AppearanceCommands, TrackLengthSumsVisibleTopLevelObjects)
{
    WZLayer* hidden = AddLayer("hidden");
    hidden->mVisible = 0;
    WZLine* shown = AddLine(0.0);
    WZLine* other = AddLine(1.0);
    WZLine* invisible = AddLine(2.0, hidden);
    // All three lines are made track, so the hidden one can be left out of the sum only because of
    // its layer.
    for (WZLine* line : {shown, other, invisible})
        line->SetTrack(TRUE, FALSE);
    // With nothing selected the two visible lines give 1 + 1 = 2 m. Once one is selected, only the
    // selection is measured, which gives 1 m.
    EXPECT_NEAR(Commands().MeasureTrack().flex, 2.0, 1e-9);
    Info().SelectObject(shown, FALSE, TRUE, FALSE);
    EXPECT_NEAR(Commands().MeasureTrack().flex, 1.0, 1e-9);
    EXPECT_EQ(Commands().MeasureTrack().sectional, 0.0);
    ASSERT_TRUE(Run(34548));
    ASSERT_FALSE(services.boxes.empty());
    EXPECT_NE(services.boxes.back().Find("Flex track length:"), -1);
}

// Alt+Q clears the strict switch and Alt+Shift+Q sets it; the menu checks the one that matches.
TEST_F(AppearanceCommands, QuestionableTrackTwiceKeepsTheStyleFromBeforeTheFirst)
{
    Info().mColorMode = 3;
    Info().mQuestionableStrict = true;
    ASSERT_TRUE(Run(34505));
    ASSERT_TRUE(Run(34505));
    EXPECT_EQ(Info().mColorMode, 5);
    // The second run finds style 5 already set. Storing that as the earlier style would lose the
    // 3, so the remembered style is taken only when coming from another one.
    EXPECT_EQ(Commands().StyleBeforeQuestionable(), 3);
    EXPECT_FALSE(Info().mQuestionableStrict);
    EXPECT_EQ(Query(34505).checked, 1);
    EXPECT_EQ(Query(35271).checked, 0);
    // Going from one form to the other while style 5 is shown changes the strict switch alone; the
    // remembered style stays 3.
    ASSERT_TRUE(Run(35271));
    EXPECT_EQ(Info().mColorMode, 5);
    EXPECT_EQ(Commands().StyleBeforeQuestionable(), 3);
    EXPECT_TRUE(Info().mQuestionableStrict);
    EXPECT_EQ(Query(34505).checked, 0);
    EXPECT_EQ(Query(35271).checked, 1);
    Info().mColorMode = 1;
    EXPECT_EQ(Query(35271).checked, 0) << "another style checks neither";
}

// While questionable track is shown, undo and redo check the clearances again; the document keeps
// the pieces the last check found, and a piece that leaves it leaves the list.
TEST_F(AppearanceCommands, QuestionableTrackIsCheckedAgainAfterUndoAndRedo)
{
    WZLine* a = AddLine(0.0);
    // Parallel to the first line and only 2 cm away, which is close enough for the clearance check
    // to report both.
    WZLine* b = AddLine(0.02);
    for (WZLine* line : {a, b})
        line->SetTrack(TRUE, FALSE);
    ASSERT_TRUE(Run(34505));
    EXPECT_TRUE(Info().mClearancesChecked);
    EXPECT_EQ(Info().mClearanceConflicts, (std::vector<WZObject*>{a, b}));
    EXPECT_TRUE(a->IsClearanceConflict());

    Info().SelectObject(b, FALSE, TRUE, FALSE);
    ASSERT_TRUE(Run(cmd::kDelete));
    EXPECT_TRUE(Info().mClearanceConflicts.empty());
    EXPECT_FALSE(a->IsClearanceConflict()) << "checked again with the second piece gone";
    ASSERT_TRUE(Run(cmd::kUndo));
    // Undo brings the second line back and the check runs again, so both lines are listed once
    // more without the command being repeated.
    EXPECT_EQ(Info().mClearanceConflicts.size(), 2u);
    EXPECT_TRUE(a->IsClearanceConflict());
    ASSERT_TRUE(Run(cmd::kRedo));
    EXPECT_TRUE(Info().mClearanceConflicts.empty());
    EXPECT_FALSE(a->IsClearanceConflict());

    // With another display no check runs, and the piece deleted still leaves the list (the undo
    // selects the piece it brings back).
    ASSERT_TRUE(Run(cmd::kUndo));
    Info().mColorMode = 0;
    ASSERT_TRUE(Run(cmd::kDelete));
    // The deleted line has left the list, but the first stays in it although nothing is near it
    // any more. That leftover entry shows that no new check ran.
    EXPECT_EQ(Info().mClearanceConflicts, (std::vector<WZObject*>{a}));
}

TEST_F(AppearanceCommands, SelectByKindLeavesGroupMembersOut)
{
    WZLine* a = AddLine(0.0);
    WZLine* b = AddLine(1.0);
    SelectBoth(a, b);
    ASSERT_TRUE(Run(kGroup));
    ASSERT_TRUE(Run(kSelectTexts));
    // Neither the group nor the lines inside it are picked, so the selection ends empty.
    EXPECT_TRUE(Info().mSelection.IsEmpty());
}

TEST_F(AppearanceCommands, ObjectsWithErrorsSelectsWhatHeldAMissingTextureFileWhenOpened)
{
    constexpr int kObjectsWithErrors = 34591;
    constexpr int kDelete = 32789;
    // Textures kept as files; one without pixels writes no file, so reading misses it. Its user sits
    // inside a group: the top-level group is what the user can select.
    Info().SetSwitch(1, 4, true);
    // The texture is given a size of 2 by 2 but no pixel data, which is what keeps its file from
    // being written on saving.
    auto* texture = new WZTexture;
    texture->mName = "sky";
    texture->mWidth = texture->mHeight = texture->mImageWidth = texture->mImageHeight = 2;
    Info().mTextures.AddTail(texture);
    auto* inner = new WZGroup(&Info());
    inner->mTexture = new WZTextureRef;
    inner->mTexture->mTexture = texture;
    inner->AddMember(new WZLine(WZVector3(0, 0, 0), WZVector3(1, 0, 0), &Info()));
    auto* outer = new WZGroup(&Info());
    outer->AddMember(inner);
    Info().AssignObjectNumber(outer, TRUE, nullptr);
    Info().AddObject(outer, TRUE, TRUE);
    // An ordinary line without a texture, which the command must not select.
    AddLine(2.0);
    const CString path = (mFolder / "plan.qvx").string().c_str();
    ASSERT_TRUE(doc->OnSaveDocument(path));

    // The missing file is noticed on reading, so the plan is opened in a new document. Pointers
    // into the replaced one must not be used after this. Services go in before opening, and the
    // command target is made anew because it is bound to its document.
    doc = std::make_unique<CQvxDoc>();
    doc->mDocInfo.SetServices(&services);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, &host));
    doc->SelectToolFamily(qvx::kToolSelect, false);
    ASSERT_EQ(Info().mObjects.GetCount(), 2);
    ASSERT_TRUE(Run(kObjectsWithErrors));
    ASSERT_EQ(Info().mSelection.GetCount(), 1);
    EXPECT_EQ(Info().mSelection.GetHead(), Info().mObjects.GetHead()) << "the outer group, not the line";
    EXPECT_EQ(services.Count("status  "), 1) << "the status bar is blanked";

    ASSERT_TRUE(Run(kDelete));
    // The outer group was the selected object, so deleting it leaves only the line.
    ASSERT_EQ(Info().mObjects.GetCount(), 1);
    ASSERT_TRUE(Run(kObjectsWithErrors));
    EXPECT_TRUE(Info().mSelection.IsEmpty()) << "a deleted object is not selected again";
}

TEST_F(AppearanceCommands, ObjectsWithErrorsSelectsTheObjectsWhoseDuplicateNumbersWereChanged)
{
    constexpr int kObjectsWithErrors = 34591;
    WZLine* a = AddLine(0.0);
    WZLine* b = AddLine(1.0);
    WZLine* other = AddLine(2.0);
    b->SetNumber(a->GetNumber());
    const auto [dropped, renumbered] = Info().FixDuplicateObjectNumbers();
    // Either way of resolving the clash is accepted, dropping a number or giving a new one, as
    // long as exactly one object was changed.
    EXPECT_EQ(dropped + renumbered, 1);
    ASSERT_NE(a->GetNumber(), b->GetNumber());
    ASSERT_TRUE(Run(kObjectsWithErrors));
    // Both objects that shared the number are selected, not just the one that was changed, while
    // the third line is left out.
    EXPECT_EQ(Info().mSelection.GetCount(), 2);
    EXPECT_NE(Info().mSelection.Find(a), nullptr);
    EXPECT_NE(Info().mSelection.Find(b), nullptr);
    EXPECT_EQ(Info().mSelection.Find(other), nullptr);
}

// Reads in binary mode so that files compare byte for byte. A file that cannot be opened gives an
// empty string.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TurnoutLibraryConvert, OutputNamesCutTheFileNameAtItsLastDot)
{
    struct Case {
        const char* in;
        bool toPartLibrary;
        const char* out;
    };
    // The flag picks the new ending, .qvx for a part library and .tdf otherwise.
    // "x/Tracks.old.trn" loses only ".trn" and becomes "x/Tracks.old.tdf". In "b.c/Tracks" the dot
    // belongs to the folder, so nothing is cut and the ending is just added.
    for (const Case& c : {Case{"a/turnouts.tdf", true, "a/turnouts.qvx"}, Case{"a/turnouts", true, "a/turnouts.qvx"},
                          Case{"x/Tracks.old.trn", false, "x/Tracks.old.tdf"}, Case{"Tracks", false, "Tracks.tdf"},
                          Case{"b.c/Tracks", false, "b.c/Tracks.tdf"}}) {
        EXPECT_EQ(qvx::TurnoutLibraryOutputPath(c.in, c.toPartLibrary), c.out) << c.in;
    }
}

// The three records differ only in their quoted names, so any difference in where the turnouts are
// placed comes from their order.
constexpr const char* kThreeTurnouts = "\"No. 6|L-6|R-6\",6,0.1,0.2,0.3,1.5,0.9,0.8,12.5,5,1,8,0.11,0.33,1.25\n"
                                       "\"No. 8|L-8|R-8\",6,0.1,0.2,0.3,1.5,0.9,0.8,12.5,5,1,8,0.11,0.33,1.25\n"
                                       "\"No. 10|L-10|R-10\",6,0.1,0.2,0.3,1.5,0.9,0.8,12.5,5,1,8,0.11,0.33,1.25\n";

TEST_F(AppearanceCommands, ConvertTdfWritesOneTurnoutPerRecordDownwards)
{
    const std::filesystem::path source = mFolder / "turnouts.tdf";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // command reads it.
    std::ofstream(source) << kThreeTurnouts;
    host.chosenFile = source.string().c_str();
    ASSERT_TRUE(Run(kConvertTdf));
    CLibrary library;
    ASSERT_TRUE(library.Open((mFolder / "turnouts.qvx").string().c_str()));
    const CObList& parts = library.Doc().mObjects;
    ASSERT_EQ(parts.GetCount(), 3);
    // The expected y starts at 0 and falls by 0.1 for each record, giving 0, -0.1 and -0.2, while
    // x stays at 0.5.
    double y = 0.0;
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr; y -= 0.1) {
        auto* turnout = dynamic_cast<WZTurnout*>(static_cast<WZObject*>(parts.GetNext(pos)));
        ASSERT_NE(turnout, nullptr);
        EXPECT_NEAR(turnout->GetStartPoint().x, 0.5, 1e-9);
        EXPECT_NEAR(turnout->GetStartPoint().y, y, 1e-9);
        EXPECT_NEAR(turnout->GetStartPoint().z, 0.0, 1e-9);
    }
}

TEST_F(AppearanceCommands, ConversionsKeepTheOldOutputWhenNothingCanBeWritten)
{
    const std::filesystem::path source = mFolder / "empty.tdf";
    std::ofstream(source) << "";
    const std::filesystem::path old = mFolder / "empty.qvx";
    std::ofstream(old) << "old library";
    // Calls the writer directly to see its return value. With no record to convert it must report
    // failure before it touches the existing output.
    EXPECT_FALSE(qvx::WriteTurnoutPartLibrary(source.string(), old.string(), services));
    EXPECT_EQ(ReadWhole(old), "old library");
}

TEST_F(AppearanceCommands, ConvertTrnWritesMetresBesideIt)
{
    const std::filesystem::path source = mFolder / "Tracks.old.trn";
    std::ofstream(source) << kThreeTurnouts;
    host.chosenFile = source.string().c_str();
    ASSERT_TRUE(Run(kConvertTrn));
    // Only the last ending is replaced, so the output keeps "old" in its name and lies in the
    // source's folder.
    const std::string written = ReadWhole(mFolder / "Tracks.old.tdf");
    EXPECT_NE(written.find("No. 10"), std::string::npos);
    ASSERT_FALSE(services.boxes.empty());
    EXPECT_NE(services.boxes.back().Find("New library saved as"), -1);
}

TEST_F(AppearanceCommands, AddToLibraryCopiesTheSelectionAndKeepsIt)
{
    const std::filesystem::path path = mFolder / "parts.qvx";
    {
        // The empty library is made in its own block, so this document is gone before the command
        // opens the file.
        CQvxDoc empty;
        empty.mDocInfo.SetServices(&services);
        ASSERT_TRUE(empty.OnNewDocument());
        ASSERT_TRUE(empty.OnSaveDocument(path.string().c_str()));
    }
    WZLine* a = AddLine(0.0);
    WZLine* b = AddLine(1.0);
    SelectBoth(a, b);
    host.chosenFile = path.string().c_str();
    ASSERT_TRUE(Run(34363));
    // The selection is copied, not moved: the plan keeps its two lines, still selected, and the
    // library gains two objects.
    EXPECT_EQ(TopLevel().size(), 2u);
    EXPECT_EQ(doc->SelectedObjects().size(), 2u);
    CLibrary library;
    ASSERT_TRUE(library.Open(path.string().c_str()));
    EXPECT_EQ(library.Doc().mObjects.GetCount(), 2);

    // A library that cannot be read is named in a message and nothing is written.
    const std::filesystem::path broken = mFolder / "broken.qvx";
    std::ofstream(broken) << "no library";
    host.chosenFile = broken.string().c_str();
    // Clears the messages of the first run, so that the one found below must come from the
    // unreadable library.
    services.boxes.clear();
    ASSERT_TRUE(Run(34363));
    ASSERT_FALSE(services.boxes.empty());
    EXPECT_NE(services.boxes.back().Find("problem opening the library"), -1);
    EXPECT_EQ(ReadWhole(broken), "no library");
}

TEST_F(AppearanceCommands, CancelledSaveAsKeepsTheVersionCounter)
{
    Info().mVersionCounter = 7;
    // Without a window layer no name is asked, as when the user cancels.
    ASSERT_TRUE(Run(57604));
    EXPECT_EQ(Info().mVersionCounter, 7u);
}

TEST_F(AppearanceCommands, ASaveStampsTheLastSaveTime)
{
    // The time belongs to the class and not to a document, so an earlier save in the same process
    // may have set it. That is why it is compared with its value at the start and not with zero.
    const double before = CQvxDoc::LastSaveTimeMs();
    doc->SetModifiedFlag(TRUE);
    EXPECT_EQ(CQvxDoc::LastSaveTimeMs(), before);
    doc->SetModifiedFlag(FALSE);
    // Clearing the modified flag is what stamps the time. Equality is allowed because a save just
    // before could fall on the same clock reading.
    EXPECT_GE(CQvxDoc::LastSaveTimeMs(), before);
    EXPECT_GT(CQvxDoc::LastSaveTimeMs(), 0.0);
}

} // namespace
