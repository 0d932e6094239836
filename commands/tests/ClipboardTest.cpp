/*
 * Checks copy, cut and paste of drawing objects by running them between two documents, one the
 * source and the other the target. A test puts objects into a document, fills its selection list
 * and then either goes through the system clipboard or takes the block of bytes directly, so that
 * it can read or damage the bytes before pasting. What arrives is judged from the object list of
 * the receiving document: place, length, numbers, layer, selection and what one undo takes back.
 * The clipboard and the target keep their contents between pastes within a test, so expected
 * counts add up from one paste to the next.
 */
#include "commands/ClipboardBlock.h"
#include "commands/ClipboardCommands.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/ByteBuffer.h"
#include "objects/ObjectKinds.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/tests/ToolFakes.h"
#include "platform/user/Clipboard.h"
#include "track/line/WZLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using qvx::test::QvxTestFolder;

// Holds an offset rather than a pointer, so that it stays valid for a copy of the block. The
// damage test relies on this: it overwrites the kind at `at` and the chain flag at `at + 4` in
// copies.
struct RecordHead {
    std::size_t at;
    int kind;
    int more;
};

// The heads of a block's records, read with the bounded readers the program does not use for this.
std::vector<RecordHead> RecordHeads(const std::vector<BYTE>& block)
{
    // A block that fails this check gives an empty list, so callers assert the number of heads
    // before indexing into it.
    const auto checked = qvx::CheckClipboardBlock(block.data(), block.size());
    std::vector<RecordHead> heads;
    if (!checked)
        return heads;
    // Declared outside the loop so that it outlives each object made against it.
    IDocumentModel scratch;
    const BYTE* pos = checked->records;
    while (pos != nullptr) {
        RecordHead head{static_cast<std::size_t>(pos - block.data()), 0, 0};
        int third = 0;
        ReadStateHeader(pos, checked->end, head.kind, head.more, third);
        heads.push_back(head);
        WZObject* made = nullptr;
        // The records are walked by building each object, since the reader returns where the next
        // one starts. Null ends the walk.
        pos = CreateObjectOfKind(pos, checked->end, WZVector3(), &scratch, &made, nullptr, nullptr);
        // The object was needed only to get past its record.
        delete made;
    }
    return heads;
}

// Compares exactly, with no tolerance, so it suits only points that must come through a paste
// unscaled and unmoved. A failure prints both points.
testing::AssertionResult Same(const WZVector3& a, const WZVector3& b)
{
    if (a.x == b.x && a.y == b.y && a.z == b.z)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Copies the eight bytes out, so the offset needs no alignment. Nothing checks the range: `at + 8`
// must not exceed the size of the block.
double DoubleAt(const std::vector<BYTE>& block, std::size_t at)
{
    double v = 0.0;
    std::memcpy(&v, block.data() + at, 8);
    return v;
}

class ClipboardTest : public QvxTestFolder {
protected:
    // Gives both documents the same recorded services and the same hand-driven clock. The services
    // are set before OnNewDocument, and the undo limits before either document is started.
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(0, 0);
        mPreferences->mUndoLevels = 50;
        mPreferences->mUndoSize = 20480000;
        for (CQvxDoc* doc : {&source, &target}) {
            doc->mDocInfo.SetServices(&mServices);
            ASSERT_TRUE(doc->OnNewDocument());
            doc->Tools().UseClock(mClock.clock);
        }
        // The clipboard outlives a test: start each empty.
        ::OpenClipboard(nullptr);
        ::EmptyClipboard();
        ::CloseClipboard();
    }

    // The document receives the layer as a raw pointer and the tests never delete it. Adding it
    // does not freeze it; tests set those flags on the returned layer.
    WZLayer* AddLayer(CQvxDoc& doc, const char* name)
    {
        auto* layer = new WZLayer(&doc.mDocInfo);
        layer->mName = name;
        doc.mDocInfo.AddLayer(nullptr, layer, true);
        return layer;
    }

    // Without a layer the line goes on the document's current one. The layer is set before the
    // line is numbered and added, and the line is not put into the selection list; tests do that
    // with Select.
    WZLine* AddLine(CQvxDoc& doc, WZVector3 a, WZVector3 b, WZLayer* layer = nullptr)
    {
        auto* line = new WZLine(a, b, &doc.mDocInfo);
        line->mLayer = layer != nullptr ? layer : doc.mDocInfo.mCurrentLayer;
        doc.mDocInfo.AssignObjectNumber(line, TRUE, nullptr);
        doc.mDocInfo.AddObject(line, TRUE, TRUE);
        line->RefreshPlanBounds();
        return line;
    }

    // Appends straight to the selection list without clearing it, so a test that wants a different
    // selection calls RemoveAll first.
    static void Select(CQvxDoc& doc, std::initializer_list<WZObject*> objects)
    {
        for (WZObject* o : objects)
            doc.mDocInfo.mSelection.AddTail(o);
    }

    // Finds only lines that stand directly in the document, in list order. Lines inside a group
    // are not counted, which is why a pasted group does not change the size of this list.
    static std::vector<WZLine*> Lines(CQvxDoc& doc)
    {
        std::vector<WZLine*> lines;
        for (POSITION pos = doc.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
            if (auto* line = dynamic_cast<WZLine*>(static_cast<CObject*>(doc.mDocInfo.mObjects.GetNext(pos))))
                lines.push_back(line);
        }
        return lines;
    }

    static bool ClipboardHoldsBlock()
    {
        return ::IsClipboardFormatAvailable(qvx::ClipboardFormat()) != 0;
    }

    // Members are destroyed in reverse order, so the clock declared here outlives the two
    // documents that were given it.
    qvx::test::ManualClock mClock;
    CQvxDoc source;
    CQvxDoc target;
};

TEST_F(ClipboardTest, CopyWritesAGroupOnceAndEndsTheChainOnTheLastRecordWritten)
{
    WZLayer* frozen = AddLayer(source, "Frozen");
    frozen->mFrozen = 1;
    auto* group = new WZGroup(&source.mDocInfo);
    group->mLayer = source.mDocInfo.mCurrentLayer;
    WZLine* a = new WZLine(WZVector3(0, 0, 0), WZVector3(1, 0, 0), &source.mDocInfo);
    WZLine* b = new WZLine(WZVector3(0, 1, 0), WZVector3(1, 1, 0), &source.mDocInfo);
    for (WZLine* member : {a, b}) {
        member->mLayer = source.mDocInfo.mCurrentLayer;
        group->AddMember(member);
    }
    source.mDocInfo.AssignObjectNumber(group, TRUE, nullptr);
    source.mDocInfo.AddObject(group, TRUE, TRUE);
    WZLine* loose = AddLine(source, WZVector3(3, 0, 0), WZVector3(4, 2, 0));
    WZLine* locked = AddLine(source, WZVector3(5, 0, 0), WZVector3(6, 0, 0), frozen);
    source.mDocInfo.mModelScale = 160.0;
    source.mDocInfo.mPrototypeUnits = true;
    // The group itself is not selected, only both its members. They must lead to a single group
    // record, so four selected objects give two records.
    Select(source, {a, b, loose, locked});

    const qvx::SelectionBlock block = qvx::WriteSelectionBlock(source);
    ASSERT_EQ(block.records, 2);
    const std::vector<RecordHead> heads = RecordHeads(block.bytes);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].kind, qvx::kKindGroup);
    // A chain flag of 1 says another record follows. The last selected object is skipped, so the
    // flag of the loose line has to depend on what was really written, not on what was selected.
    EXPECT_EQ(heads[0].more, 1);
    EXPECT_EQ(heads[1].kind, qvx::kKindLine);
    EXPECT_EQ(heads[1].more, 0) << "the locked line was skipped, the loose one ends the chain";

    // The lines are track pieces: their ballast reaches a little beyond their centre lines.
    EXPECT_NEAR(DoubleAt(block.bytes, 0), 4.0, 0.05) << "width";
    // The extent covers only the written objects: x from 0 to 4 and y from 0 to 2. Had the locked
    // line counted, the width would be 6.
    EXPECT_NEAR(DoubleAt(block.bytes, 8), 2.0, 0.05) << "height";
    EXPECT_EQ(DoubleAt(block.bytes, 16), 0.0);
    EXPECT_NEAR(DoubleAt(block.bytes, 24), 0.0, 0.05) << "left";
    EXPECT_NEAR(DoubleAt(block.bytes, 32), 2.0, 0.05) << "bottom: the larger plan y";
    EXPECT_EQ(DoubleAt(block.bytes, 40), 0.0);
    EXPECT_EQ(DoubleAt(block.bytes, 48), 160.0);
    std::int32_t entry = 0;
    std::memcpy(&entry, block.bytes.data() + 56, 4);
    EXPECT_EQ(entry, 1);
    std::int32_t layers = 0;
    std::memcpy(&layers, block.bytes.data() + 64, 4);
    // The table lists the layers of the whole document, including the frozen one that no written
    // record uses. Its count comes directly after the 64 bytes of header.
    EXPECT_EQ(layers, source.mDocInfo.mLayers.GetCount());
}

TEST_F(ClipboardTest, CopyOfNothingCopyableLeavesTheClipboardAsItWas)
{
    WZLayer* frozen = AddLayer(source, "Frozen");
    frozen->mFrozen = 1;
    Select(source, {AddLine(source, WZVector3(0, 0, 0), WZVector3(1, 0, 0))});
    qvx::CopySelection(source);
    ASSERT_TRUE(ClipboardHoldsBlock());

    source.mDocInfo.mSelection.RemoveAll();
    Select(source, {AddLine(source, WZVector3(5, 0, 0), WZVector3(6, 0, 0), frozen)});
    // Only a locked line is selected now, so this copy must not even empty the clipboard. The
    // paste below still finds the line that starts at x = 0.
    qvx::CopySelection(source);
    qvx::PasteFromClipboard(target, true);
    ASSERT_EQ(Lines(target).size(), 1u);
    EXPECT_EQ(Lines(target)[0]->mStart.x, 0.0) << "the first copy is still there";

    frozen->mAllowReferencesWhileFrozen = 1;
    // The selection still holds the locked line, and only the layer's flag has changed. The target
    // keeps its first line, so the new one is at index 1.
    qvx::CopySelection(source);
    qvx::PasteFromClipboard(target, true);
    ASSERT_EQ(Lines(target).size(), 2u);
    EXPECT_EQ(Lines(target)[1]->mStart.x, 5.0) << "a layer that lets its objects be picked while locked is copied";
}

TEST_F(ClipboardTest, PasteInLocationIntoAnotherDocumentKeepsPlaceAndSizeAndUndoesAsOneStep)
{
    WZLine* a = AddLine(source, WZVector3(1, 2, 0), WZVector3(3, 2, 0));
    WZLine* b = AddLine(source, WZVector3(1, 4, 0), WZVector3(1, 6, 0));
    source.mDocInfo.mModelScale = 160.0;
    Select(source, {a, b});
    qvx::CopySelection(source);
    // Noted before the paste, to show that the pasted lines take numbers from the target's own
    // counter instead of bringing the source's along.
    const int next = target.mDocInfo.mNextObjectNumber;

    qvx::PasteFromClipboard(target, true);

    const std::vector<WZLine*> lines = Lines(target);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Same(lines[0]->mStart, a->mStart));
    EXPECT_TRUE(Same(lines[0]->mEnd, a->mEnd));
    EXPECT_TRUE(Same(lines[1]->mEnd, b->mEnd));
    EXPECT_GE(lines[0]->GetNumber(), next);
    EXPECT_NE(lines[0]->GetNumber(), lines[1]->GetNumber());
    EXPECT_EQ(target.mDocInfo.mSelection.GetCount(), 2);
    EXPECT_FALSE(target.mDocInfo.mPasteInPlace) << "Paste in Location clears the switch afterwards";

    EXPECT_EQ(target.mDocInfo.UndoAction(), 0);
    EXPECT_TRUE(Lines(target).empty()) << "one undo takes both";
}

TEST_F(ClipboardTest, PlainPasteScalesByTheTwoScalesUntilTheSourceAskedToKeepSizes)
{
    WZLine* line = AddLine(source, WZVector3(0, 0, 0), WZVector3(2, 0, 0));
    Select(source, {line});
    source.mDocInfo.mModelScale = 160.0;
    target.mDocInfo.mModelScale = 80.0;
    qvx::CopySelection(source);

    // The factor is the source scale over the target scale: 160 / 80 = 2, so a line of length 2
    // becomes 4.
    qvx::PasteFromClipboard(target, false);
    ASSERT_EQ(Lines(target).size(), 1u);
    EXPECT_NEAR(Lines(target)[0]->Length3D(), 4.0, 1e-9) << "160 / 80 times as long";

    // A source with scale entry on: this and every later plain Paste keep sizes.
    source.mDocInfo.mPrototypeUnits = true;
    qvx::CopySelection(source);
    qvx::PasteFromClipboard(target, false);
    source.mDocInfo.mPrototypeUnits = false;
    // This block no longer asks to keep sizes, yet its line must arrive with length 2, because the
    // earlier paste left the switch on in the target.
    qvx::CopySelection(source);
    qvx::PasteFromClipboard(target, false);
    ASSERT_EQ(Lines(target).size(), 3u);
    EXPECT_NEAR(Lines(target)[1]->Length3D(), 2.0, 1e-9);
    EXPECT_NEAR(Lines(target)[2]->Length3D(), 2.0, 1e-9) << "the switch stays until Paste in Location";

    // This paste adds the line at index 3, whose length is not checked. The plain paste after it
    // adds index 4, back at the factor of 2.
    qvx::PasteFromClipboard(target, true);
    qvx::PasteFromClipboard(target, false);
    ASSERT_EQ(Lines(target).size(), 5u);
    EXPECT_NEAR(Lines(target)[4]->Length3D(), 4.0, 1e-9) << "Paste in Location cleared it";
}

TEST_F(ClipboardTest, RollingStockKeepsItsSizeWhereOtherObjectsScale)
{
    // The car is a group with one short line inside. At a factor of 2 that line would grow from
    // 0.2 to 0.4, while the test wants it unchanged and the loose line doubled to 4.
    auto* car = new WZGroup(&source.mDocInfo);
    car->mLayer = source.mDocInfo.mCurrentLayer;
    car->AddMember(new WZLine(WZVector3(0, 0, 0), WZVector3(0.2, 0, 0), &source.mDocInfo));
    car->SetRollingStock(TRUE);
    source.mDocInfo.AssignObjectNumber(car, TRUE, nullptr);
    source.mDocInfo.AddObject(car, TRUE, TRUE);
    Select(source, {car, AddLine(source, WZVector3(0, 1, 0), WZVector3(2, 1, 0))});
    source.mDocInfo.mModelScale = 160.0;
    target.mDocInfo.mModelScale = 80.0;
    qvx::CopySelection(source);

    qvx::PasteFromClipboard(target, false);

    // One and not two, because the car's line sits inside its group.
    ASSERT_EQ(Lines(target).size(), 1u);
    EXPECT_NEAR(Lines(target)[0]->Length3D(), 4.0, 1e-9);
    // The car was added to the source first and pasting keeps the order, so it is at the head.
    auto* pastedCar = dynamic_cast<WZGroup*>(static_cast<CObject*>(target.mDocInfo.mObjects.GetHead()));
    ASSERT_NE(pastedCar, nullptr);
    EXPECT_NEAR(static_cast<WZObject*>(pastedCar->Members().GetHead())->Length3D(), 0.2, 1e-9);
}

TEST_F(ClipboardTest, AScaleInTheHeaderThatIsNoPositiveNumberPastesAtOne)
{
    Select(source, {AddLine(source, WZVector3(0, 0, 0), WZVector3(2, 0, 0))});
    std::vector<BYTE> bytes = qvx::WriteSelectionBlock(source).bytes;
    // The last value is greater than zero but subnormal, so a plain test for a positive number
    // would let it through. It has to be treated like zero, a negative, NaN and infinity.
    for (double scale : {0.0, -87.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         1e-320}) {
        SCOPED_TRACE(scale);
        // Overwrites the model scale, the double at offset 48 of the header. The rest of the block
        // stays valid, so the paste must succeed rather than be refused.
        std::memcpy(bytes.data() + 48, &scale, 8);
        ASSERT_TRUE(qvx::PasteBlock(target, bytes.data(), bytes.size(), false));
        // Each pass adds a line to the same target, so the newest is the last one.
        EXPECT_NEAR(Lines(target).back()->Length3D(), 2.0, 1e-9);
    }
}

TEST_F(ClipboardTest, PasteSoonAfterASelectPressCentresOnThePointerElseOnThePlanView)
{
    Select(source, {AddLine(source, WZVector3(0, 0, 0), WZVector3(2, 1, 0))});
    qvx::CopySelection(source);
    qvx::test::FakeToolView view;
    view.context.mZoom = 100.0;
    // At zoom 100 this window shows 400 / 100 = 4 by 200 / 100 = 2 units, so its centre is (2, 1),
    // the place expected for the third paste.
    view.client = CRect(0, 0, 400, 200);
    target.Tools().SetPlanView(&view);
    target.mDocInfo.mDrawingMax = WZVector3(50, 50, 5);
    ToolInputState& input = target.Tools().mInput;
    input.selectPressMs = mClock.clock.NowMs();
    // The press point differs from the cursor point on purpose: the expected centre is (10, 20),
    // so the paste must follow where the pointer is now, not where the button went down.
    input.selectPressPoint = WZVector3(1, 2, 0);
    input.cursorPoint = WZVector3(10, 20, 0);

    mClock.Advance(4999);
    qvx::PasteFromClipboard(target, false);
    // By now 9998 ms have passed since the press but only 4999 since the first paste, and the
    // pointer is still used. A paste therefore starts the wait anew. The third comes a full 5000
    // ms after the second and falls back to the view.
    mClock.Advance(4999);
    qvx::PasteFromClipboard(target, false);
    mClock.Advance(5000);
    qvx::PasteFromClipboard(target, false);

    const std::vector<WZLine*> lines = Lines(target);
    ASSERT_EQ(lines.size(), 3u);
    const WZVector3 centres[] = {{10, 20, 0}, {10, 20, 0}, {2, 1, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const WZVector3 mid = (lines[i]->mStart + lines[i]->mEnd) * 0.5;
        EXPECT_NEAR(mid.x, centres[i].x, 0.02);
        EXPECT_NEAR(mid.y, centres[i].y, 0.02);
    }
    // The view is local to this test while the target belongs to the fixture, so the pointer is
    // taken back before the view goes away.
    target.Tools().SetPlanView(nullptr);
}

TEST_F(ClipboardTest, CutRemovesWhatIsNotLockedAndUndoBringsItBack)
{
    WZLayer* frozen = AddLayer(source, "Frozen");
    WZLine* unlocked = AddLine(source, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    WZLine* locked = AddLine(source, WZVector3(0, 1, 0), WZVector3(1, 1, 0), frozen);
    frozen->mFrozen = 1;
    // With both flags set, the locked line may be copied but not deleted. The cut therefore writes
    // two lines and removes one, and empties the selection although the locked line remains.
    frozen->mAllowReferencesWhileFrozen = 1;
    Select(source, {unlocked, locked});

    qvx::CutSelection(source);

    EXPECT_EQ(Lines(source), std::vector<WZLine*>{locked});
    EXPECT_TRUE(source.mDocInfo.mSelection.IsEmpty());
    qvx::PasteFromClipboard(target, true);
    EXPECT_EQ(Lines(target).size(), 2u) << "both were copied";
    EXPECT_EQ(source.mDocInfo.UndoAction(), 0);
    EXPECT_EQ(Lines(source).size(), 2u);
}

// The cross-section cut is left out of undo; a copy of it pasted is an ordinary line that one undo
// takes back with the rest of the paste.
TEST_F(ClipboardTest, APastedCrossSectionCutIsAnOrdinaryLineThatUndoTakesBack)
{
    WZLine* cut = AddLine(source, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    cut->mFlags |= qvx::kFlagSectionLine;
    Select(source, {AddLine(source, WZVector3(0, 1, 0), WZVector3(1, 1, 0)), cut});
    const std::vector<BYTE> block = qvx::WriteSelectionBlock(source).bytes;
    for (const bool inLocation : {false, true}) {
        SCOPED_TRACE(inLocation);
        ASSERT_TRUE(qvx::PasteBlock(target, block.data(), block.size(), inLocation));
        const std::vector<WZLine*> pasted = Lines(target);
        ASSERT_EQ(pasted.size(), 2u);
        for (const WZLine* line : pasted)
            EXPECT_FALSE(line->IsSectionLine());
        // A line still marked as the cut would be left out of undo and stay behind here. The undo
        // also empties the target for the second pass, which again expects exactly two lines.
        EXPECT_EQ(target.mDocInfo.UndoAction(), 0);
        EXPECT_TRUE(target.mDocInfo.mObjects.IsEmpty());
    }
}

TEST_F(ClipboardTest, PasteInGroupAddsToTheOneSelectedGroupAsOneStepAndBeepsOtherwise)
{
    Select(source, {AddLine(source, WZVector3(0, 0, 0), WZVector3(1, 0, 0))});
    qvx::CopySelection(source);
    auto* group = new WZGroup(&target.mDocInfo);
    group->mLayer = target.mDocInfo.mCurrentLayer;
    group->AddMember(new WZLine(WZVector3(5, 5, 0), WZVector3(6, 5, 0), &target.mDocInfo));
    target.mDocInfo.AssignObjectNumber(group, TRUE, nullptr);
    target.mDocInfo.AddObject(group, TRUE, TRUE);
    WZLine* other = AddLine(target, WZVector3(9, 9, 0), WZVector3(9, 8, 0));

    Select(target, {group, other});
    // Two objects are selected, so there is no single group to add to: one beep, and the document
    // keeps its two objects.
    qvx::PasteIntoGroup(target);
    EXPECT_EQ(mServices.Count("beep"), 1);
    EXPECT_EQ(target.mDocInfo.mObjects.GetCount(), 2);

    target.mDocInfo.mSelection.RemoveAll();
    Select(target, {group});
    qvx::PasteIntoGroup(target);
    ASSERT_EQ(target.mDocInfo.mObjects.GetCount(), 2);
    auto* replaced = dynamic_cast<WZGroup*>(static_cast<CObject*>(target.mDocInfo.mObjects.GetHead()));
    ASSERT_NE(replaced, nullptr);
    // The paste does not alter the group in place. A new group with both members takes its
    // position, and the old one is kept for undo, so the pointer `group` can still be used below.
    EXPECT_NE(replaced, group);
    EXPECT_EQ(replaced->Members().GetCount(), 2);
    auto* pasted = static_cast<WZObject*>(replaced->Members().GetTail());
    EXPECT_TRUE(Same(pasted->mStart, WZVector3(0, 0, 0))) << "in its copied place";
    EXPECT_NE(pasted->GetNumber(), static_cast<WZObject*>(replaced->Members().GetHead())->GetNumber());
    EXPECT_EQ(target.mDocInfo.mSelection.GetCount(), 1);
    EXPECT_EQ(target.mDocInfo.mSelection.GetHead(), replaced);

    EXPECT_EQ(target.mDocInfo.UndoAction(), 0);
    // Undo brings back the very same object, not a copy, with its single original member.
    EXPECT_EQ(target.mDocInfo.mObjects.GetHead(), group);
    EXPECT_EQ(group->Members().GetCount(), 1);
}

TEST_F(ClipboardTest, PastingIntoTheSamePlanGivesFreshNumbersWithoutARepair)
{
    CDocInfo& info = source.mDocInfo;
    WZLine* line = AddLine(source, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    auto* group = new WZGroup(&info);
    group->mLayer = info.mCurrentLayer;
    group->AddMember(new WZLine(WZVector3(5, 5, 0), WZVector3(6, 5, 0), &info));
    group->AddMember(new WZLine(WZVector3(6, 5, 0), WZVector3(6, 6, 0), &info));
    info.AssignObjectNumber(group, TRUE, nullptr);
    info.AddObject(group, TRUE, TRUE);
    Select(source, {line, group});
    qvx::CopySelection(source);
    // Each paste adds a line and a group, so the list grows from 2 to 6 objects.
    for (int paste = 0; paste < 2; ++paste)
        qvx::PasteFromClipboard(source, false);

    EXPECT_EQ(info.mObjects.GetCount(), 6);
    EXPECT_TRUE(info.mDuplicateNumberObjects.IsEmpty()) << "the repair for damaged files ran";
    std::vector<WZObject*> objects(static_cast<std::size_t>(info.CountObjects()));
    std::vector<int> numbers(objects.size());
    WZObject** o = objects.data();
    int* n = numbers.data();
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(info.mObjects.GetNext(pos))->CollectNumbers(o, n);
    // CollectNumbers moves both pointers on as it writes, so their distance from the start is the
    // count. Line, group and two members make 4 numbers, and three sets make 12.
    numbers.resize(static_cast<std::size_t>(n - numbers.data()));
    ASSERT_EQ(numbers.size(), 12u);
    std::sort(numbers.begin(), numbers.end());
    // After sorting, equal numbers would be neighbours, so finding no equal pair means every
    // number is unique.
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "a number taken twice";
}

TEST_F(ClipboardTest, ADamagedBlockPastesNothingAndBeeps)
{
    Select(source, {AddLine(source, WZVector3(0, 0, 0), WZVector3(1, 0, 0)),
                    AddLine(source, WZVector3(0, 1, 0), WZVector3(1, 1, 0))});
    const std::vector<BYTE> good = qvx::WriteSelectionBlock(source).bytes;
    const std::size_t table = qvx::kClipboardHeaderSize;
    const std::vector<RecordHead> heads = RecordHeads(good);
    ASSERT_EQ(heads.size(), 2u);

    // Works on a fresh copy each time, so every case has just one kind of damage. The patch must
    // fit inside the block, as nothing is inserted or checked.
    const auto patched = [&](std::size_t at, std::vector<BYTE> bytes) {
        std::vector<BYTE> block = good;
        std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
        return block;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> block;
    } cases[] = {
        {"header only", std::vector<BYTE>(good.begin(), good.begin() + 64)},
        {"layer count past the end", patched(table, {0xFF, 0xFF, 0x00, 0x00})},
        {"negative layer count", patched(table, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"name longer than the block", patched(table + 8, {0xFF, 0xFF})},
        {"unknown kind", patched(heads[1].at, {0xEE, 0, 0, 0})},
        {"chain says more follows after the last", patched(heads[1].at + 4, {1, 0, 0, 0})},
        {"non-finite width", patched(0, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The beeps add up across the cases, so each is compared with the count just before it: a
        // refusal beeps exactly once.
        const int beeps = mServices.Count("beep");
        EXPECT_FALSE(qvx::PasteBlock(target, c.block.data(), c.block.size(), false));
        EXPECT_EQ(mServices.Count("beep"), beeps + 1);
        EXPECT_TRUE(target.mDocInfo.mObjects.IsEmpty());
    }
    // Tries every shorter length from 0 up to one byte less than the whole, so no cut may pass,
    // wherever it falls in the header, layer table or records.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        ASSERT_FALSE(qvx::PasteBlock(target, good.data(), cut, false)) << cut;
    EXPECT_TRUE(target.mDocInfo.mObjects.IsEmpty());
    // The undamaged block must still paste, which shows that the refusals came from the damage and
    // that the failed attempts left the target usable.
    EXPECT_TRUE(qvx::PasteBlock(target, good.data(), good.size(), false));
    EXPECT_EQ(target.mDocInfo.mObjects.GetCount(), 2);
}

TEST_F(ClipboardTest, ACopyThatRunsOutOfMemoryWritesNothing)
{
    Select(source, {AddLine(source, WZVector3(0, 0, 0), WZVector3(1, 0, 0))});
    // The limit of 100 makes the write fail without using up real memory. The result must carry
    // the flag and no bytes, not a half-written block.
    const qvx::SelectionBlock block = qvx::WriteSelectionBlock(source, 100);
    EXPECT_TRUE(block.outOfMemory);
    EXPECT_TRUE(block.bytes.empty());
}

} // namespace

// Pieces all of one layer are no group of several layers: pasted into another plan, one with a layer
// of that name or one without, they ask nothing and land on the current layer as every paste does.
TEST_F(ClipboardTest, PiecesOfOneLayerPasteWithoutTheSeveralLayersQuestion)
{
    // Answers OK and counts, so a question asked by mistake would not stop the paste and only the
    // counter would reveal it.
    struct AskingServices : qvx::test::RecordingProgramServices {
        int AskMultiLayerPaste() override
        {
            ++asked;
            return IDOK;
        }
        int asked = 0;
    };
    WZLayer* main = AddLayer(source, "Track, main");
    std::vector<WZObject*> pieces;
    for (int i = 0; i < 8; ++i)
        pieces.push_back(AddLine(source, WZVector3(i, 0, 0), WZVector3(i, 1, 0), main));
    for (WZObject* piece : pieces)
        source.mDocInfo.mSelection.AddTail(piece);
    qvx::CopySelection(source);

    for (const bool targetHasTheLayer : {true, false}) {
        SCOPED_TRACE(targetHasTheLayer ? "the plan has the layer" : "the plan lacks the layer");
        CQvxDoc plan;
        AskingServices asking;
        plan.mDocInfo.SetServices(&asking);
        ASSERT_TRUE(plan.OnNewDocument());
        if (targetHasTheLayer)
            AddLayer(plan, "Track, main");
        WZLayer* current = plan.mDocInfo.mCurrentLayer;
        // If the layer of that name were the current one, the check of where the pieces land could
        // not tell a match by name from the current layer.
        ASSERT_NE(current->mName, CString("Track, main"));

        qvx::PasteFromClipboard(plan, false);

        EXPECT_EQ(asking.asked, 0);
        const std::vector<WZLine*> lines = Lines(plan);
        ASSERT_EQ(lines.size(), 8u);
        for (const WZLine* line : lines)
            EXPECT_EQ(line->mLayer, current);
    }
}
