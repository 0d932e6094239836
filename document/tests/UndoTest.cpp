// Undo rings through the document: limits, actions, redo, overflow, flushing, and a random model.

#include "DocFixture.h"
#include "EditServiceObjects.h"
#include "objects/WZGroup.h"
#include "objects/tests/RecordingProgramServices.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

// The tags (x of the position) of the document's objects, sorted.
std::vector<double> Tags(const CDocInfo& doc)
{
    // The positions are sorted before they are returned, so a comparison sees which objects exist
    // but not their order in the list. Tests that care about order look at mObjects directly.
    std::vector<double> tags;
    for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;)
        tags.push_back(static_cast<const WZObject*>(doc.mObjects.GetNext(pos))->mStart.x);
    std::sort(tags.begin(), tags.end());
    return tags;
}

} // namespace

// The helpers change the document first and record the change second, with the old object, the new
// one, or both. Passing TRUE for more leaves the action open, so the following change joins it;
// FALSE closes it, and one UndoAction takes back everything since the previous close.
class UndoTest : public DocTest {
protected:
    void Add(CDocInfo& doc, double tag, BOOL more)
    {
        WZPoint* p = NewPoint(doc, tag);
        doc.AddObject(p, TRUE, TRUE);
        doc.RecordChange(nullptr, p, more);
    }
    // The removed object must stay alive after this call, because undo puts the same pointer back
    // into the list. The caller no longer owns it.
    void Delete(CDocInfo& doc, WZObject* o, BOOL more)
    {
        doc.RemoveObject(o, TRUE, TRUE);
        doc.RecordChange(o, nullptr, more);
    }
    // The change is made on a copy that takes the original's place, so the untouched original can
    // come back on undo. After the call the document holds the returned copy, and o is no longer
    // in it.
    WZObject* Edit(CDocInfo& doc, WZObject* o, double tag, BOOL more)
    {
        WZObject* copy = o->CreateSame();
        copy->mStart.x = tag;
        doc.ReplaceObject(copy, o, TRUE);
        doc.RecordChange(o, copy, more);
        return copy;
    }
};

TEST_F(UndoTest, ThreeLevelsKeepThreeCompleteActions)
{
    // Four complete adds against a limit of three push out the first one. Three undos take away 4,
    // 3 and 2; the fourth finds nothing and returns 5032, and object 1 can no longer be undone.
    prefs->mUndoLevels = 3;
    auto doc = NewDoc();
    for (int i = 1; i <= 4; ++i)
        Add(*doc, i, FALSE);
    EXPECT_EQ(doc->CurrentUndo()->CountActions(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(doc->UndoAction(), 5032);
    EXPECT_EQ(Tags(*doc), (std::vector<double>{1.0}));

    // A trailing unfinished action makes room for itself but is not counted yet.
    auto second = NewDoc();
    for (int i = 1; i <= 4; ++i)
        Add(*second, i, FALSE);
    // The ring holds 2, 3 and 4 when the open action arrives. One of them gives way, so two
    // complete actions are counted although three are held.
    Add(*second, 5.0, TRUE);
    EXPECT_EQ(second->CurrentUndo()->CountActions(), 2);
}

TEST_F(UndoTest, OneActionOfSeveralChangesUndoesAndRedoesTogether)
{
    auto doc = NewDoc();
    Add(*doc, 1.0, FALSE);
    Add(*doc, 2.0, FALSE);
    WZObject* a = static_cast<WZObject*>(doc->mObjects.GetHead());
    WZObject* b = static_cast<WZObject*>(doc->mObjects.GetTail());
    // The first delete leaves the action open and the second closes it, so a single undo has to
    // restore both objects.
    Delete(*doc, a, TRUE);
    Delete(*doc, b, FALSE);
    EXPECT_TRUE(doc->mObjects.IsEmpty());
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(Tags(*doc), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(doc->RedoAction(), 0);
    EXPECT_TRUE(doc->mObjects.IsEmpty());
    EXPECT_EQ(doc->UndoAction(), 0);
    // Comparing pointers shows that undo returned the original object, at its old place at the
    // head, and not an equal copy. Tags could not show this because it sorts.
    EXPECT_EQ(doc->mObjects.GetHead(), a);
}

TEST_F(UndoTest, ANewChangeDiscardsRedo)
{
    auto doc = NewDoc();
    Add(*doc, 1.0, FALSE);
    Add(*doc, 2.0, FALSE);
    // After two undos the document is empty but both adds can still be redone. The add of 3 then
    // cuts them off, and redo answers 5032 as undo does when it has nothing to do.
    doc->UndoAction();
    doc->UndoAction();
    EXPECT_TRUE(doc->CurrentUndo()->CanRedo());
    Add(*doc, 3.0, FALSE);
    EXPECT_FALSE(doc->CurrentUndo()->CanRedo());
    EXPECT_EQ(doc->RedoAction(), 5032);
    EXPECT_EQ(Tags(*doc), (std::vector<double>{3.0}));
}

TEST_F(UndoTest, ReplacementGoesBackInPlace)
{
    auto doc = NewDoc();
    for (int i = 1; i <= 3; ++i)
        Add(*doc, i, FALSE);
    // FindIndex counts from zero, so index 1 is the second of three objects. The middle one is
    // used because an undo that appended the original at the end would go unnoticed with the last.
    WZObject* middle = static_cast<WZObject*>(doc->mObjects.GetAt(doc->mObjects.FindIndex(1)));
    Edit(*doc, middle, 20.0, FALSE);
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(doc->mObjects.GetAt(doc->mObjects.FindIndex(1)), middle);
    EXPECT_EQ(doc->RedoAction(), 0);
    EXPECT_EQ(static_cast<WZObject*>(doc->mObjects.GetAt(doc->mObjects.FindIndex(1)))->mStart.x, 20.0);
}

TEST_F(UndoTest, RingFillsTo4999StepsAndDropsTheOldest)
{
    // The level limit lies far above what the ring can hold, so only the ring's own capacity
    // decides here.
    prefs->mUndoLevels = 100000;
    prefs->mUndoSize = -1;
    auto doc = NewDoc();
    for (int i = 0; i < 4999; ++i)
        Add(*doc, i, FALSE);
    EXPECT_EQ(doc->CurrentUndo()->StepCount(), 4999);
    // The 5000th add finds the ring full with 4999 steps. The oldest action goes, the count stays
    // the same, and the user sees no message, since a complete old action was dropped and not the
    // current one.
    Add(*doc, 5000.0, FALSE);
    EXPECT_EQ(doc->CurrentUndo()->StepCount(), 4999);
    EXPECT_EQ(doc->CurrentUndo()->CountActions(), 4999);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UndoTest, AnActionLargerThanTheRingIsNotRecordedAndRecordingResumes)
{
    prefs->mUndoLevels = 100000;
    auto doc = NewDoc();
    Add(*doc, -1.0, FALSE);
    // All 5200 changes form one action, because more turns FALSE only at i = 5199. That is beyond
    // the 4999 steps the ring can take.
    for (int i = 0; i < 5200; ++i)
        Add(*doc, i, i + 1 < 5200);
    // Exactly one message is expected for the whole action, not one for each change that no longer
    // fits.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "This step cannot be Undone");
    // The earlier add of -1 is gone from the history too. Keeping it would let undo jump over the
    // unrecorded changes to a state that no longer matches the document.
    EXPECT_EQ(doc->CurrentUndo()->StepCount(), 0);
    Add(*doc, 9999.0, FALSE);
    EXPECT_EQ(doc->CurrentUndo()->StepCount(), 1);
    EXPECT_EQ(doc->UndoAction(), 0);
    // The document keeps the first object and the 5200 of the large action, 5201 together; the
    // later add was recorded and undone again.
    EXPECT_EQ(doc->mObjects.GetCount(), 5201);
}

TEST_F(UndoTest, SizeLimitTrimsByBytesOfRemovedObjects)
{
    prefs->mUndoLevels = 100;
    // The level limit of 100 is above the twelve changes made here, so the byte limit is the one
    // that trims.
    prefs->mUndoSize = 3 * 312;
    auto doc = NewDoc();
    for (int i = 0; i < 6; ++i)
        Add(*doc, i, FALSE);
    for (int i = 0; i < 5; ++i)
        Delete(*doc, static_cast<WZObject*>(doc->mObjects.GetHead()), FALSE);
    Add(*doc, 99.0, FALSE);
    // Five objects were deleted, but the ring may hold at most the configured bytes. The lower
    // bound shows that trimming stops near the limit and does not simply empty the ring.
    EXPECT_LE(doc->CurrentUndo()->UndoMemory(), 3u * 312u);
    EXPECT_GE(doc->CurrentUndo()->UndoMemory(), 2u * 312u);
}

TEST_F(UndoTest, NegativeLimitsNeitherLoopNorRecord)
{
    // With a negative level limit an add, a delete and another add leave no steps. Trimming must
    // also end when the limit can never be reached by dropping steps.
    prefs->mUndoLevels = -7;
    prefs->mUndoSize = -1;
    auto doc = NewDoc();
    Add(*doc, 1.0, FALSE);
    Delete(*doc, static_cast<WZObject*>(doc->mObjects.GetHead()), FALSE);
    Add(*doc, 2.0, FALSE);
    EXPECT_EQ(doc->CurrentUndo()->StepCount(), 0);
    EXPECT_EQ(doc->UndoAction(), 5032);
}

TEST_F(UndoTest, EmptyChangesAndExcludedKinds)
{
    auto doc = NewDoc();
    Undo* ring = doc->CurrentUndo();
    // A change with neither object is ignored while the action stays open, but one that closes an
    // action takes a step, even with nothing before it.
    doc->RecordChange(nullptr, nullptr, TRUE);
    EXPECT_EQ(ring->StepCount(), 0);
    doc->RecordChange(nullptr, nullptr, FALSE);
    EXPECT_EQ(ring->StepCount(), 1);

    auto* oldOrigin = new WZOrigin(doc.get());
    auto* newOrigin = new WZOrigin(doc.get());
    // Adding the origin without RecordChange leaves the count at 1, so the checks below measure
    // the replacement alone.
    doc->AddObject(oldOrigin, FALSE, TRUE);
    doc->ReplaceObject(newOrigin, oldOrigin, TRUE);
    // Replacing an origin adds no step to the ring; it shows up in the deferred count instead.
    doc->RecordChange(oldOrigin, newOrigin, FALSE);
    EXPECT_EQ(ring->StepCount(), 1);
    EXPECT_EQ(ring->DeferredCount(), 1);
}

TEST_F(UndoTest, RecordingOffParksRemovalsAndRecordsAdditions)
{
    auto doc = NewDoc();
    Add(*doc, 1.0, FALSE);
    Undo* ring = doc->CurrentUndo();
    // With recording off, the delete adds no step and its object is parked in the unrecorded list,
    // while the add is still recorded. The first add and this one make two steps.
    ring->SetRecording(false);
    Delete(*doc, static_cast<WZObject*>(doc->mObjects.GetHead()), FALSE);
    Add(*doc, 2.0, FALSE);
    EXPECT_EQ(ring->UnrecordedCount(), 1);
    EXPECT_EQ(ring->StepCount(), 2);
    ring->SetRecording(true);
    // Turning recording on again does not empty the unrecorded list; that takes this separate
    // call.
    ring->FreeUnrecorded();
    EXPECT_EQ(ring->UnrecordedCount(), 0);
}

TEST_F(UndoTest, FlushRollsBackAnUnfinishedAction)
{
    auto doc = NewDoc();
    for (int i = 1; i <= 3; ++i)
        Add(*doc, i, FALSE);
    const int stepsBefore = doc->CurrentUndo()->StepCount();
    std::vector<WZObject*> originals;
    // The objects are gathered before editing because each Edit replaces an entry in the list that
    // this loop walks.
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
        originals.push_back(static_cast<WZObject*>(doc->mObjects.GetNext(pos)));
    // Every edit passes TRUE, so the action is never closed and the flush finds three open
    // replacements.
    for (size_t i = 0; i < originals.size(); ++i)
        Edit(*doc, originals[i], 10.0 + i, TRUE);
    doc->FlushIntermediateActions();
    EXPECT_EQ(Tags(*doc), (std::vector<double>{1.0, 2.0, 3.0}));
    // Rolling back takes the open steps out of the ring, leaving the three adds as they were, and
    // the abandoned edits cannot be brought back by redo.
    EXPECT_EQ(doc->CurrentUndo()->StepCount(), stepsBefore);
    EXPECT_FALSE(doc->CurrentUndo()->CanRedo());
}

TEST_F(UndoTest, NumbersHeldByTheRingAreNotHandedOutAgain)
{
    auto doc = NewDoc();
    Add(*doc, 1.0, FALSE);
    Add(*doc, 2.0, FALSE);
    WZObject* b = static_cast<WZObject*>(doc->mObjects.GetTail());
    const int held = b->GetNumber();
    Delete(*doc, b, FALSE);
    // After the delete, only the ring still refers to b. Renumbering has to count its number as
    // taken, or undo could bring back an object whose number is already in use.
    doc->FixDuplicateObjectNumbers();
    EXPECT_GT(doc->mNextObjectNumber, held);
    Add(*doc, 3.0, FALSE);
    // The two undos take away 3 and restore b, leaving two objects. A set of two numbers means
    // that neither is repeated.
    doc->UndoAction();
    doc->UndoAction();
    std::set<int> numbers;
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
        numbers.insert(static_cast<WZObject*>(doc->mObjects.GetNext(pos))->GetNumber());
    EXPECT_EQ(numbers.size(), 2u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UndoTest, UndoRefusedWhileAnObjectIsEdited)
{
    auto doc = NewDoc();
    Add(*doc, 1.0, FALSE);
    // This pointer is static and outlives the test's document, so it has to be cleared again
    // before the test ends.
    WZObject::sEditedObject = static_cast<WZObject*>(doc->mObjects.GetHead());
    EXPECT_EQ(doc->UndoAction(), 5032);
    WZObject::sEditedObject = nullptr;
    // The refused undo left its step in the ring, so the same action can be undone once editing is
    // over.
    EXPECT_EQ(doc->UndoAction(), 0);
}

// Thousands of random edits, undos and redos against a model of the document's contents; the
// sanitizers watch for leaks and double frees of the objects the ring owns.
TEST_F(UndoTest, RandomEditsMatchAModel)
{
    // A fixed seed gives the same sequence on every run, so the round and step printed on failure
    // can be reached again.
    std::mt19937 random(12345);
    for (int round = 0; round < 6; ++round) {
        const int levels = 2 + static_cast<int>(random() % 12);
        prefs->mUndoLevels = levels;
        auto doc = NewDoc();
        // states lists the contents after each action that can still be reached, and current is
        // the index of the one the document shows. Undo moves current down, redo moves it up, and
        // index 0 is as far back as undo may go.
        std::vector<std::vector<double>> states{Tags(*doc)};
        size_t current = 0;
        double nextTag = 1.0;
        for (int step = 0; step < 1500; ++step) {
            const unsigned op = random() % 10;
            if (op < 6) {
                const int changes = 1 + static_cast<int>(random() % 4);
                for (int c = 0; c < changes; ++c) {
                    // Only the last change of the group closes the action, so one to four changes
                    // count as one entry in the model.
                    const BOOL more = c + 1 < changes;
                    const unsigned kind = random() % 3;
                    const int count = static_cast<int>(doc->mObjects.GetCount());
                    // An empty document gives no target, which also avoids taking a remainder by
                    // zero. The step then falls back to an add.
                    WZObject* target = count == 0 ? nullptr
                                                  : static_cast<WZObject*>(doc->mObjects.GetAt(
                                                        doc->mObjects.FindIndex(static_cast<int>(random() % count))));
                    if (kind == 0 || target == nullptr)
                        Add(*doc, nextTag++, more);
                    else if (kind == 1)
                        Delete(*doc, target, more);
                    else
                        Edit(*doc, target, nextTag++, more);
                }
                // States after current were reachable only by redo, and a new action discards
                // them.
                states.resize(current + 1);
                states.push_back(Tags(*doc));
                ++current;
                // The first state is the starting point and not an action, hence the minus one.
                // With levels at 2, a third action makes four states; the oldest is erased and
                // current goes from 3 to 2.
                if (states.size() - 1 > static_cast<size_t>(levels)) {
                    states.erase(states.begin());
                    --current;
                }
            } else if (op < 8) {
                const int result = doc->UndoAction();
                if (current == 0) {
                    ASSERT_EQ(result, 5032);
                } else {
                    ASSERT_EQ(result, 0);
                    --current;
                }
            } else {
                const int result = doc->RedoAction();
                // When current is the last state there is nothing to redo.
                if (current + 1 >= states.size()) {
                    ASSERT_EQ(result, 5032);
                } else {
                    ASSERT_EQ(result, 0);
                    ++current;
                }
            }
            // The contents are compared after refused calls as well, so a refusal that still
            // changed the document would be caught.
            ASSERT_EQ(Tags(*doc), states[current]) << "round " << round << " step " << step;
        }
    }
}

namespace {

// Every window counts as open, and sent and posted messages go into one log in the order they
// arrive. Only posted notices that carry an object are counted apart.
struct ListWindows : IDocWindows {
    bool IsOpen(DocWindow) override { return true; }
    void Send(DocWindow w, UINT m, WPARAM wParam, LPARAM) override { sent.push_back({w, m, wParam}); }
    void Post(DocWindow w, UINT m, WPARAM wParam, LPARAM) override
    {
        sent.push_back({w, m, wParam});
        // A posted notice arrives later, when the object it carried may be gone.
        if (m == qvx::kMsgObjectListAdd || m == qvx::kMsgObjectListRemove || m == qvx::kMsgObjectListUpdate)
            ++postedWithObject;
    }
    int postedWithObject = 0;
    struct Entry {
        DocWindow window;
        UINT message;
        WPARAM wParam;
    };
    std::vector<Entry> sent;
    std::vector<UINT> To(DocWindow w) const
    {
        std::vector<UINT> out;
        for (const Entry& e : sent) {
            if (e.window == w)
                out.push_back(e.message);
        }
        return out;
    }
};

} // namespace

TEST_F(UndoTest, ObjectListAndMapHearOfEveryStep)
{
    auto doc = NewDoc();
    ListWindows windows;
    qvx::test::RecordingProgramServices services;
    services.windows = &windows;
    doc->SetServices(&services);
    Add(*doc, 1.0, FALSE);
    EXPECT_EQ(windows.To(DocWindow::ObjectList), (std::vector<UINT>{qvx::kMsgObjectListAdd}));
    EXPECT_EQ(windows.To(DocWindow::MapWindow), (std::vector<UINT>{qvx::kMsgMapObjectChanged}));
    // The log is cleared before each step so that the following checks see that step's messages
    // alone.
    windows.sent.clear();
    Edit(*doc, static_cast<WZObject*>(doc->mObjects.GetHead()), 2.0, FALSE);
    EXPECT_EQ(windows.To(DocWindow::ObjectList), (std::vector<UINT>{qvx::kMsgObjectListUpdate}));
    // An edit is one update for the object list but two messages for the map window.
    EXPECT_EQ(windows.To(DocWindow::MapWindow).size(), 2u);
    windows.sent.clear();
    doc->UndoAction();
    EXPECT_EQ(windows.To(DocWindow::ObjectList), (std::vector<UINT>{qvx::kMsgObjectListUpdate}));
    windows.sent.clear();
    doc->UndoAction();
    // Undoing the add reaches the list as a removal, just as undoing the edit reached it as
    // another update.
    EXPECT_EQ(windows.To(DocWindow::ObjectList), (std::vector<UINT>{qvx::kMsgObjectListRemove}));
    EXPECT_EQ(windows.postedWithObject, 0) << "notices carrying an object are sent while it exists";
    // Locals are destroyed in reverse order, so services and windows go before doc. Detaching them
    // keeps the document from pointing at objects that no longer exist.
    doc->SetServices(nullptr);
}

// Random edits with a few actions larger than the ring: such an action empties the history and
// the objects it removed are freed once it ends.
TEST_F(UndoTest, RandomEditsWithActionsLargerThanTheRing)
{
    prefs->mUndoLevels = 100;
    std::mt19937 random(777);
    auto doc = NewDoc();
    std::vector<std::vector<double>> states{Tags(*doc)};
    size_t current = 0;
    double nextTag = 1.0;
    for (int step = 0; step < 400; ++step) {
        const unsigned op = random() % 20;
        // Of twenty outcomes, eleven make a small action, one makes an action of 5100 changes,
        // five undo and three redo.
        if (op < 11 || op == 19) {
            const int changes = op == 19 ? 5100 : 1 + static_cast<int>(random() % 4);
            for (int c = 0; c < changes; ++c) {
                const BOOL more = c + 1 < changes;
                const int count = static_cast<int>(doc->mObjects.GetCount());
                const bool remove = count > 0 && random() % 3 == 0;
                if (remove)
                    Delete(*doc, static_cast<WZObject*>(doc->mObjects.GetHead()), more);
                else
                    Add(*doc, nextTag++, more);
            }
            // The large action leaves no history, so the model starts again with the present
            // contents as its only state. Until another action is recorded, both undo and redo
            // must be refused.
            if (changes > 4999) {
                states = {Tags(*doc)};
                current = 0;
                continue;
            }
            states.resize(current + 1);
            states.push_back(Tags(*doc));
            ++current;
            if (states.size() - 1 > 100u) {
                states.erase(states.begin());
                --current;
            }
        } else if (op < 16) {
            const int result = doc->UndoAction();
            ASSERT_EQ(result == 0, current > 0) << step;
            if (result == 0)
                --current;
        } else {
            const int result = doc->RedoAction();
            ASSERT_EQ(result == 0, current + 1 < states.size()) << step;
            if (result == 0)
                ++current;
        }
        ASSERT_EQ(Tags(*doc), states[current]) << "step " << step;
    }
    // The message box shows that the random sequence really contained an action too large for the
    // ring.
    EXPECT_FALSE(boxes.empty());
}

TEST_F(UndoTest, UndoOfAMovedGroupRestoresItsMembers)
{
    auto doc = NewDoc();
    auto* group = new WZGroup(doc.get());
    group->AddMember(NewPoint(*doc, 1.0));
    auto* inner = new WZGroup(doc.get());
    inner->AddMember(NewPoint(*doc, 2.0));
    group->AddMember(inner);
    // The group is added without being recorded, so the move below is the only action in the ring.
    doc->AssignObjectNumber(group, FALSE, nullptr);
    doc->AddObject(group, TRUE, TRUE);

    WZObject* moved = group->CreateSame();
    moved->Translate(WZVector3(10, 0, 0));
    doc->ReplaceObject(moved, group, TRUE);
    doc->RecordChange(group, moved, FALSE);
    // The helper expects a leaf at the head and a nested group at the tail, and returns the x of
    // the outer leaf and of the inner one.
    const auto leaves = [](const CObject* object) {
        const auto* outer = static_cast<const WZGroup*>(object);
        const auto* nested = static_cast<const WZGroup*>(outer->Members().GetTail());
        return std::vector<double>{static_cast<const WZObject*>(outer->Members().GetHead())->mStart.x,
                                   static_cast<const WZObject*>(nested->Members().GetHead())->mStart.x};
    };
    EXPECT_EQ(leaves(doc->mObjects.GetHead()), (std::vector<double>{11.0, 12.0}));

    ASSERT_EQ(doc->UndoAction(), 0);
    ASSERT_EQ(doc->mObjects.GetHead(), group);
    // The points read 1 and 2 again only if the copy had members of its own at both levels; with
    // shared members, moving the copy would have shifted these to 11 and 12.
    EXPECT_EQ(leaves(group), (std::vector<double>{1.0, 2.0}));
    ASSERT_EQ(doc->RedoAction(), 0);
    EXPECT_EQ(leaves(doc->mObjects.GetHead()), (std::vector<double>{11.0, 12.0}));
}
