/*
 * Runs the edit commands on small plans and checks which objects are still listed, which are
 * selected and what Undo gives back. Objects are compared by pointer, because Undo must bring back
 * the same objects and not copies of them. Cars are coupled through object numbers kept in the
 * records of both neighbours, with 0 for no neighbour, so a command that breaks a coupling has to
 * clear two records. Several tests put the document into a state that must hold a command back,
 * run it anyway and then lift the state again.
 */
#include "commands/CommandTable.h"
#include "commands/tests/CommandFixture.h"
#include "animation/WZRollingStockData.h"
#include "objects/WZGroup.h"

using namespace qvx::test;

namespace {

class EditCommandsTest : public CommandFixture {
protected:
    // A car of rolling stock on the current layer, in the plan.
    WZGroup* AddCar(int number)
    {
        // The caller chooses the number, since the tests write these numbers into the neighbour
        // fields of other cars. A new car starts out unselected.
        auto* car = new WZGroup(&Info());
        car->SetNumber(number);
        car->mRollingStock = new WZRollingStockData();
        car->SetRollingStock(TRUE);
        car->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AddObject(car, TRUE, TRUE);
        return car;
    }
    static WZRollingStockData* CarRecord(WZGroup* car)
    {
        return dynamic_cast<WZRollingStockData*>(car->GetRollingStockData());
    }
};

bool Listed(CDocInfo& info, const WZObject* object)
{
    // Compares addresses and does not touch the object, so it can also be asked about one that has
    // left the plan. The cast is needed because Find takes a pointer to a non-const object.
    return info.mObjects.Find(const_cast<WZObject*>(object)) != nullptr;
}

TEST_F(EditCommandsTest, DeleteLeavesLockedObjectsAndOneUndoBringsTheRestBackSelected)
{
    WZLayer* frozen = AddLayer("Frozen");
    frozen->mFrozen = true;
    WZObject* locked = AddSelectedPoint(1.0, frozen);
    WZObject* free1 = AddSelectedPoint(2.0);
    WZObject* free2 = AddSelectedPoint(3.0);

    // Three objects are selected, but the one on the frozen layer is passed over. The command
    // empties the whole selection all the same, including the object that it left in place.
    ASSERT_TRUE(Run(cmd::kDelete));
    EXPECT_TRUE(Listed(Info(), locked));
    EXPECT_FALSE(Listed(Info(), free1));
    EXPECT_FALSE(Listed(Info(), free2));
    EXPECT_TRUE(Info().mSelection.IsEmpty());

    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_TRUE(Listed(Info(), free1));
    EXPECT_TRUE(Listed(Info(), free2));
    // Two and not three: Undo selects what it brought back, and the locked point was never
    // deleted.
    EXPECT_EQ(Info().mSelection.GetCount(), 2);
    EXPECT_NE(Info().mSelection.Find(free1), nullptr);
    EXPECT_EQ(Info().mObjects.GetCount(), 3);

    ASSERT_TRUE(Run(cmd::kRedo));
    EXPECT_FALSE(Listed(Info(), free1));
    EXPECT_FALSE(Listed(Info(), free2));
    EXPECT_EQ(Info().mObjects.GetCount(), 1);
}

TEST_F(EditCommandsTest, DeletedCarLeavesItsTrainUncoupled)
{
    WZGroup* front = AddCar(501);
    WZGroup* middle = AddCar(502);
    WZGroup* rear = AddCar(503);
    // Couples 501, 502 and 503 into a train, with each link written on both sides. Deleting 502
    // must clear the number in both outer cars, which would otherwise name a car that is gone. The
    // outer cars are not coupled to each other instead.
    CarRecord(front)->mRearNeighbour = 502;
    CarRecord(middle)->mFrontNeighbour = 501;
    CarRecord(middle)->mRearNeighbour = 503;
    CarRecord(rear)->mFrontNeighbour = 502;
    Info().SelectObject(middle, FALSE, TRUE, FALSE);

    ASSERT_TRUE(Run(cmd::kDelete));
    EXPECT_FALSE(Listed(Info(), middle));
    EXPECT_EQ(CarRecord(front)->mRearNeighbour, 0);
    EXPECT_EQ(CarRecord(rear)->mFrontNeighbour, 0);
}

TEST_F(EditCommandsTest, UncoupleCountsTheCarsItUncoupledThenTheCarsSelected)
{
    constexpr int kUncouple = 34398;
    WZGroup* front = AddCar(601);
    WZGroup* middle = AddCar(602);
    WZGroup* rear = AddCar(603);
    WZGroup* alone = AddCar(604);
    CarRecord(front)->mRearNeighbour = 602;
    CarRecord(middle)->mFrontNeighbour = 601;
    CarRecord(middle)->mRearNeighbour = 603;
    CarRecord(rear)->mFrontNeighbour = 602;
    // Two cars are selected, but only the middle one is coupled, which gives "1 of 2". The front
    // and rear cars lose their links too, yet are not counted because they are not selected.
    Info().SelectObject(middle, FALSE, TRUE, FALSE);
    Info().SelectObject(alone, FALSE, TRUE, FALSE);
    doc->SetModifiedFlag(FALSE);

    ASSERT_TRUE(Run(kUncouple));
    EXPECT_EQ(CarRecord(front)->mRearNeighbour, 0);
    EXPECT_EQ(CarRecord(middle)->mFrontNeighbour, 0);
    EXPECT_EQ(CarRecord(middle)->mRearNeighbour, 0);
    EXPECT_EQ(CarRecord(rear)->mFrontNeighbour, 0);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls.back(), "status 1 of 2 cars uncoupled");

    // The selection is unchanged, but no coupling is left, so the second run gives the other
    // message.
    ASSERT_TRUE(Run(kUncouple));
    EXPECT_EQ(services.calls.back(), "status No cars were selected for uncoupling");
}

TEST_F(EditCommandsTest, ResetConvergingClearsEveryTopLevelObject)
{
    constexpr int kResetConverging = 34554;
    WZObject* a = AddSelectedPoint(1.0);
    WZObject* b = AddSelectedPoint(2.0);
    a->SetConverging(TRUE);
    b->SetConverging(TRUE);
    // With nothing selected the command must still reach both points, so it can't be working from
    // the selection.
    Info().DeselectAll(TRUE, nullptr, nullptr, FALSE);
    ASSERT_TRUE(Run(kResetConverging));
    EXPECT_FALSE(a->IsConverging());
    EXPECT_FALSE(b->IsConverging());
}

TEST_F(EditCommandsTest, DeleteOfOnlyLockedObjectsRecordsNoStep)
{
    WZLayer* frozen = AddLayer("Frozen");
    frozen->mFrozen = true;
    AddSelectedPoint(1.0, frozen);
    // The command counts as handled although nothing was deleted. An empty step must not be
    // recorded, or the next Undo would appear to do nothing.
    ASSERT_TRUE(Run(cmd::kDelete));
    EXPECT_EQ(Info().mObjects.GetCount(), 1);
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0) << "nothing to undo";
}

TEST_F(EditCommandsTest, DeleteWaitsWhileHandlesAreEditedOrAnObjectIsHeld)
{
    WZObject* point = AddSelectedPoint(1.0);
    // There are two separate signs of an edit: this field holds the number of an object, the tool
    // input further down holds a pointer to one. Delete has to respect both, so they are tried one
    // at a time.
    Info().mHandleEditObject = point->GetNumber();
    Run(cmd::kDelete);
    EXPECT_TRUE(Listed(Info(), point));
    EXPECT_EQ(Info().mSelection.GetCount(), 1) << "the selection stays";
    Info().mHandleEditObject = 0;

    doc->Tools().mInput.editedObject = point;
    Run(cmd::kDelete);
    EXPECT_TRUE(Listed(Info(), point));
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0);
    doc->Tools().mInput.editedObject = nullptr;
}

TEST_F(EditCommandsTest, UndoAndRedoDoNothingIn3DOrWhileEditing)
{
    AddSelectedPoint(1.0);
    Run(cmd::kDelete);
    ASSERT_EQ(Info().mObjects.GetCount(), 0);

    Info().mIn3DMode = true;
    Run(cmd::kUndo);
    EXPECT_EQ(Info().mObjects.GetCount(), 0);
    Info().mIn3DMode = false;

    // The plan is empty here, so 99 names no object in it. Any edit number that is not zero holds
    // Undo back.
    Info().mHandleEditObject = 99;
    Run(cmd::kUndo);
    EXPECT_EQ(Info().mObjects.GetCount(), 0);
    Info().mHandleEditObject = 0;

    // The two refused attempts have not used up the step, so this Undo still finds it.
    Run(cmd::kUndo);
    EXPECT_EQ(Info().mObjects.GetCount(), 1);
}

TEST_F(EditCommandsTest, NothingToUndoBeeps)
{
    services.calls.clear();
    Run(cmd::kUndo);
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "beep"), services.calls.end());
}

TEST_F(EditCommandsTest, SelectAllSelectsTheVisibleObjects)
{
    AddSelectedPoint(1.0);
    AddSelectedPoint(2.0);
    // Takes away the selection that the helper made, so the count of two comes from the command.
    Info().DeselectAll(TRUE, nullptr, nullptr, FALSE);
    ASSERT_TRUE(Run(cmd::kSelectAll));
    EXPECT_EQ(Info().mSelection.GetCount(), 2);
}

} // namespace
