// Document defaults, object lists and numbers, layers, cut-and-fill records, print pages, selection.

#include "DocFixture.h"

#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/tests/RecordingProgramServices.h"
#include "objects/tests/ToolFakes.h"
#include "objects/tools/WZTool.h"
#include "platform/core/Profile.h"

#include <set>
#include <thread>

// Checks the state a CDocInfo keeps by calling it directly and then reading its fields, with
// recorded messages standing in for windows. Tests of construction build a bare document, while
// most others start from NewDoc, which also supplies a current layer. NewPoint numbers a point but
// does not list it, so each test decides whether it goes in through AddObject, straight into
// mObjects, or not at all. Points that end up outside the object list are deleted by the test.
// Message boxes land in the fixture's boxes and are answered with IDOK, so a repair can be judged
// by its text.
class DocStateTest : public DocTest {};

TEST_F(DocStateTest, MetricAndImperialDefaults)
{
    // The preference must be set before the document is constructed, because no other call is made
    // before the defaults are read back. The second half repeats this with a second document.
    prefs->mMetricDefaults = 1;
    CDocInfo metric;
    EXPECT_EQ(metric.mUnitMode, 7);
    EXPECT_DOUBLE_EQ(metric.mTrackDimensions[2][0], 0.148);
    EXPECT_DOUBLE_EQ(metric.mTrackDimensions[2][1], 0.116);
    EXPECT_EQ(metric.mTrackStandardNames[1], "Meter gauge");
    EXPECT_DOUBLE_EQ(metric.mSnapDistance[2], 0.05);

    prefs->mMetricDefaults = 0;
    CDocInfo imperial;
    EXPECT_EQ(imperial.mUnitMode, 4);
    EXPECT_DOUBLE_EQ(imperial.mTrackDimensions[0][1], 0.9144);
    EXPECT_DOUBLE_EQ(imperial.mTrackDimensions[3][1], 0.4572);
    EXPECT_DOUBLE_EQ(imperial.mTrackDimensions[4][1], 2.286);
    EXPECT_EQ(imperial.mTrackStandardNames[2], "Other");
    EXPECT_DOUBLE_EQ(imperial.mCameraTarget.x, 3.048);
    EXPECT_DOUBLE_EQ(imperial.mDrawingSize.y, 6.096012192);
    // A new document is not empty: it already holds one cut-and-fill record and two layer sets.
    // CutAndFillRecords depends on this when it expects the first added record to get number 1.
    EXPECT_EQ(imperial.mCutAndFills.GetCount(), 1);
    EXPECT_EQ(imperial.mLayerSets.GetCount(), 2);
}

TEST_F(DocStateTest, ScaleTableKeepsGaugesAboveAMillimetre)
{
    CDocInfo doc;
    // A scale of zero could not be used as a divisor, so ApplyScale replaces it with 1 and stores
    // that back in mModelScale.
    doc.mModelScale = 0.0;
    doc.ApplyScale();
    EXPECT_EQ(doc.mModelScale, 1.0);
    // Dividing by 1e9 pushes the dimensions far below a millimetre. Entry [0][0] is held at 0.001,
    // while [1][0] is allowed to go lower, so it still carries its full value and can be
    // multiplied back.
    doc.mModelScale = 1e9;
    doc.ApplyScale();
    EXPECT_EQ(doc.mTrackDimensionsScaled[0][0], 0.001);
    EXPECT_LT(doc.mTrackDimensionsScaled[1][0], 0.001);
    doc.UnscaleTrackStandards();
    EXPECT_DOUBLE_EQ(doc.mTrackDimensions[1][0], doc.mTrackDimensionsScaled[1][0] * 1e9);
}

TEST_F(DocStateTest, NewLayersTakeTheLowestFreeNumber)
{
    auto doc = NewDoc();
    // With false as the last argument AddLayer keeps the number the layer already has, and with
    // true it picks one. Numbers 0, 1 and 3 are taken here, so the fresh layer gets 2 and not 4.
    auto* one = new WZLayer(doc.get());
    auto* three = new WZLayer(doc.get());
    one->mNumber = 1;
    three->mNumber = 3;
    doc->AddLayer(nullptr, one, false);
    doc->AddLayer(nullptr, three, false);
    auto* fresh = new WZLayer(doc.get());
    EXPECT_EQ(doc->AddLayer(nullptr, fresh, true), 2);

    // Removing the current layer must not leave mCurrentLayer pointing at it; the next layer, one,
    // takes over. Number 0 is free again, so the following layer receives it.
    WZLayer* base = doc->FindLayer(0);
    doc->SetCurrentLayer(base);
    ASSERT_NE(doc->RemoveLayer(base), nullptr);
    EXPECT_EQ(doc->mCurrentLayer, one);
    EXPECT_EQ(doc->AddLayer(one, new WZLayer(doc.get()), true), 0);
    // The first argument of AddLayer is the layer to insert behind. The new layer therefore sits
    // at index 1, right after one, although its number 0 is the lowest.
    EXPECT_EQ(static_cast<WZLayer*>(doc->mLayers.GetAt(doc->mLayers.FindIndex(1)))->mNumber, 0);
}

TEST_F(DocStateTest, LayersHoldingObjectsCannotBeRemoved)
{
    auto doc = NewDoc();
    WZLayer* base = doc->mCurrentLayer;
    WZPoint* p = NewPoint(*doc, 1.0);
    doc->AddObject(p, TRUE, TRUE);
    // CountLayerContents also stores the count in each layer, as ExtentsCountsAndScaling shows. It
    // runs again once the point has gone, so that the layer is known to be empty before the second
    // attempt to remove it.
    EXPECT_EQ(doc->CountLayerContents(), 1);
    EXPECT_EQ(doc->RemoveLayer(base), nullptr);
    doc->RemoveObject(p, TRUE, TRUE);
    delete p;
    doc->CountLayerContents();
    EXPECT_NE(doc->RemoveLayer(base), nullptr);
    // Even the last layer may be removed, so code using mCurrentLayer has to expect null.
    EXPECT_EQ(doc->mCurrentLayer, nullptr);
}

TEST_F(DocStateTest, LayerOrderAndEditableLayer)
{
    auto doc = NewDoc();
    WZLayer* a = doc->mCurrentLayer;
    auto* b = new WZLayer(doc.get());
    doc->AddLayer(nullptr, b, true);
    // Layer a is already first and b already last, so both moves must leave the order alone
    // instead of wrapping around or failing.
    doc->MoveLayerUp(a);
    doc->MoveLayerDown(b);
    EXPECT_EQ(doc->mLayers.GetHead(), a);
    doc->MoveLayerUp(b);
    EXPECT_EQ(doc->mLayers.GetHead(), b);
    // Now b heads the list but is hidden, and a is frozen, so neither can be edited. The call
    // still returns a, which is also the current layer, instead of null.
    a->mFrozen = 1;
    b->mVisible = 0;
    EXPECT_EQ(doc->GetFirstEditableLayer(), a);
    a->mFrozen = 0;
    EXPECT_EQ(doc->GetFirstEditableLayer(), a);
}

TEST_F(DocStateTest, ThreeObjectsSharingANumberAreRepairedAndReported)
{
    auto doc = NewDoc();
    WZPoint* points[3];
    for (int i = 0; i < 3; ++i) {
        points[i] = NewPoint(*doc, i);
        // The number is forced before the point is added, which gives three distinct objects with
        // number 7. Being distinct, none may be dropped; they have to be told apart by new
        // numbers.
        points[i]->SetNumber(7);
        doc->AddObject(points[i], TRUE, TRUE);
    }
    WZPoint* other = NewPoint(*doc, 9.0);
    doc->AddObject(other, TRUE, TRUE);
    const auto [dropped, changed] = doc->FixDuplicateObjectNumbers();
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(changed, 2);
    // The last of the three keeps number 7 and the two before it are renumbered, which is why
    // three duplicates are reported but only two changes.
    EXPECT_EQ(points[2]->GetNumber(), 7);
    std::set<int> numbers;
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
        numbers.insert(static_cast<WZObject*>(doc->mObjects.GetNext(pos))->GetNumber());
    // Four different numbers for four objects shows that the new ones collide neither with each
    // other nor with the unrelated point.
    EXPECT_EQ(numbers.size(), 4u);
    EXPECT_EQ(doc->mDuplicateNumberObjects.GetCount(), 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("3 duplicate object numbers were found"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("2 object numbers were changed"), std::string::npos) << boxes[0];
}

TEST_F(DocStateTest, AnObjectListedTwiceKeepsOneOccurrence)
{
    auto doc = NewDoc();
    WZPoint* p = NewPoint(*doc, 1.0);
    // Appending to mObjects directly puts the same pointer in twice. That is a surplus entry and
    // not a clash between two objects, so the repair drops one entry and leaves the number as it
    // was.
    doc->mObjects.AddTail(p);
    doc->mObjects.AddTail(p);
    const auto [dropped, changed] = doc->FixDuplicateObjectNumbers();
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(doc->mObjects.GetCount(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("1 duplicate object was found"), std::string::npos) << boxes[0];
}

TEST_F(DocStateTest, FreshNumbersNeedNoCheckButReturningObjectsDo)
{
    auto doc = NewDoc();
    WZPoint* p = NewPoint(*doc, 1.0);
    doc->AddObject(p, TRUE, TRUE);
    // NewPoint takes its number from the document, so adding the point raises no doubt about
    // uniqueness.
    EXPECT_FALSE(doc->NumbersNeedCheck());
    // CreateSame copies the number too. AddObject only notes that a check is due; the numbers stay
    // equal until CheckObjectNumbers separates them and clears the note.
    auto* copy = static_cast<WZPoint*>(p->CreateSame());
    doc->AddObject(copy, TRUE, TRUE);
    EXPECT_TRUE(doc->NumbersNeedCheck());
    doc->CheckObjectNumbers();
    EXPECT_NE(copy->GetNumber(), p->GetNumber());
    EXPECT_FALSE(doc->NumbersNeedCheck());
}

TEST_F(DocStateTest, BoundingSphereGrowsWithObjects)
{
    auto doc = NewDoc();
    doc->mBoundingSphere = WZSphere{WZVector3(0, 0, 0), 1.0, 1.0};
    WZPoint* inside = NewPoint(*doc, 0.0);
    // The farthest reach of this object is 0.2 + 0.1 = 0.3, well inside the radius of 1, so the
    // sphere must stay exactly as it was.
    inside->mCenter = WZVector3(0.2, 0, 0);
    inside->mRadius = 0.1;
    inside->mRadiusSq = 0.01;
    doc->AddObject(inside, TRUE, TRUE);
    EXPECT_EQ(doc->mBoundingSphere.radius, 1.0);
    WZPoint* same = NewPoint(*doc, 0.0);
    // The centres coincide, so there is no direction in which to shift the sphere. The larger
    // radius is simply taken over and the centre stays put.
    same->mCenter = WZVector3(0, 0, 0);
    same->mRadius = 2.0;
    same->mRadiusSq = 4.0;
    doc->AddObject(same, TRUE, TRUE);
    EXPECT_EQ(doc->mBoundingSphere.radius, 2.0);
    EXPECT_EQ(doc->mBoundingSphere.center.x, 0.0);
}

TEST_F(DocStateTest, OriginsStayOutOfOpenGroups)
{
    auto doc = NewDoc();
    ASSERT_EQ(doc->PushUndoLevel(), 0);
    auto* origin = new WZOrigin(doc.get());
    // The flag is cleared so that the later check can only be met by AddObject. The origin is
    // turned away from the list while the undo level is open, yet the document counts as modified,
    // and the test still has to delete the origin.
    doc->mModified = false;
    doc->AddObject(origin, TRUE, TRUE);
    EXPECT_TRUE(doc->mObjects.IsEmpty());
    EXPECT_TRUE(doc->mModified);
    delete origin;
}

TEST_F(DocStateTest, TwentyOneNestedGroupLevelsWorkAndTheNextIsRefused)
{
    auto doc = NewDoc();
    for (int level = 1; level <= 21; ++level) {
        ASSERT_EQ(doc->PushUndoLevel(), 0) << level;
        EXPECT_NE(doc->CurrentUndo(), nullptr);
    }
    // The refused push returns 5108 and leaves the level at 21, so the 21 pops that follow match
    // the pushes that succeeded.
    EXPECT_EQ(doc->PushUndoLevel(), 5108);
    EXPECT_EQ(doc->mUndoLevel, 21);
    for (int level = 21; level >= 1; --level)
        doc->PopUndoLevel();
    EXPECT_EQ(doc->mUndoLevel, 0);
    // A pop too many at level 0 is ignored; the level does not go negative and CurrentUndo still
    // returns something usable.
    doc->PopUndoLevel();
    EXPECT_EQ(doc->mUndoLevel, 0);
    EXPECT_NE(doc->CurrentUndo(), nullptr);
}

TEST_F(DocStateTest, DisabledPrintPages)
{
    auto doc = NewDoc();
    // With 3 rows and 2 columns, page 4 counted down the columns is the top of the second column,
    // which is page 2 when counted across the rows. The second argument tells which count the
    // caller uses; the list keeps the count across.
    doc->mPrintPageRows[2] = 3;
    doc->mPrintPageColumns[2] = 2;
    doc->DisablePage(2);
    EXPECT_TRUE(doc->IsPageDisabled(4, false));
    EXPECT_TRUE(doc->IsPageDisabled(2, true));
    doc->TogglePageDisabled(5);
    doc->TogglePageDisabled(5);
    EXPECT_EQ(doc->mDisabledPages, (std::list<int>{2}));
    // The list need not be sorted for trimming. The limit itself is kept, so 6 stays while 7 and 9
    // go.
    doc->mDisabledPages = {2, 9, 6, 7};
    doc->TrimDisabledPages(6);
    EXPECT_EQ(doc->mDisabledPages, (std::list<int>{2, 6}));
    // Without rows a page number cannot be converted, so the answer is false even though page 2 is
    // still listed.
    doc->mPrintPageRows[2] = 0;
    EXPECT_FALSE(doc->IsPageDisabled(4, false));
}

TEST_F(DocStateTest, CutAndFillRecords)
{
    auto doc = NewDoc();
    auto* second = new WZCutAndFill;
    EXPECT_EQ(doc->AddCutAndFill(second, true), 1);
    EXPECT_EQ(doc->FindCutAndFill(1), second);
    // GetFirstCutAndFill starts a walk whose position the document remembers, and
    // GetNextCutAndFill continues it until null. The two must be called in this order.
    EXPECT_EQ(doc->GetFirstCutAndFill()->mNumber, 0);
    EXPECT_EQ(doc->GetNextCutAndFill(), second);
    EXPECT_EQ(doc->GetNextCutAndFill(), nullptr);
    EXPECT_EQ(doc->RemoveCutAndFill(second), 0);
    // This record was never added and lives on the stack, so RemoveCutAndFill has to report 5003
    // and leave it alone.
    WZCutAndFill stranger;
    EXPECT_EQ(doc->RemoveCutAndFill(&stranger), 5003);
}

TEST_F(DocStateTest, SelectingAListNotifiesOnceForTheDataBar)
{
    auto doc = NewDoc();
    qvx::test::RecordingWindows windows;
    qvx::test::RecordingProgramServices services;
    services.windows = &windows;
    doc->SetServices(&services);
    IToolHost host;
    WZToolSet tools(*doc, host);
    tools.CreateTools();
    tools.CreateEntries();
    doc->mToolSet = &tools;
    ASSERT_NE(tools.ToolOfKind(qvx::kToolDraw)->SelectPrototype(qvx::kKindPoint), nullptr);
    // This template is what the document falls back to as its current object when nothing is
    // selected, as checked after DeselectAll.
    WZObject& tmpl = *tools.PrototypeTemplate(qvx::kKindPoint);
    CObList list;
    for (int i = 0; i < 3; ++i) {
        WZPoint* p = NewPoint(*doc, i);
        doc->AddObject(p, TRUE, TRUE);
        list.AddTail(p);
    }
    // The object list hears of each of the three points, while the main frame and the plan view
    // get a single message for the whole batch. The last point selected becomes the current
    // object.
    doc->SelectObjectList(list);
    EXPECT_EQ(windows.Count(DocWindow::MainFrame, qvx::kMsgObjectDataChanged), 1);
    EXPECT_EQ(windows.Count(DocWindow::PlanView, qvx::kMsgSelectionChanged), 1);
    EXPECT_EQ(windows.Count(DocWindow::ObjectList, qvx::kMsgObjectSelected), 3);
    EXPECT_EQ(doc->mSelection.GetCount(), 3);
    EXPECT_EQ(doc->mCurrentObject, list.GetTail());

    // Earlier messages are dropped so that the count below belongs to DeselectAll alone.
    windows.messages.clear();
    doc->DeselectAll(TRUE, nullptr, nullptr, TRUE);
    EXPECT_TRUE(doc->mSelection.IsEmpty());
    EXPECT_FALSE(static_cast<WZObject*>(list.GetHead())->IsSelected());
    EXPECT_EQ(windows.Count(DocWindow::ObjectList, qvx::kMsgAllDeselected), 1);
    EXPECT_EQ(doc->mCurrentObject, &tmpl);
    // The document is declared first and so destroyed last, after the services and the tools. Both
    // pointers must be cleared here or its destructor could reach objects that are gone.
    doc->SetServices(nullptr);
    doc->mToolSet = nullptr;
}

TEST_F(DocStateTest, SelectAllSkipsFrozenHiddenAndOtherLayers)
{
    auto doc = NewDoc();
    WZLayer* base = doc->mCurrentLayer;
    auto* frozen = new WZLayer(doc.get());
    frozen->mFrozen = 1;
    auto* hidden = new WZLayer(doc.get());
    hidden->mVisible = 0;
    doc->AddLayer(nullptr, frozen, true);
    doc->AddLayer(nullptr, hidden, true);
    for (WZLayer* layer : {base, frozen, hidden}) {
        WZPoint* p = NewPoint(*doc, 0.0);
        p->SetLayer(layer, FALSE);
        doc->AddObject(p, TRUE, TRUE);
    }
    doc->SelectAll(FALSE);
    EXPECT_EQ(doc->mSelection.GetCount(), 1);
    // Each call starts a new selection: the counts go from 1 to 2 and back to 1 without a
    // DeselectAll in between.
    doc->SelectAll(TRUE);
    EXPECT_EQ(doc->mSelection.GetCount(), 2);
    doc->mOnlyCurrentLayerEditable = true;
    doc->SelectAll(TRUE);
    EXPECT_EQ(doc->mSelection.GetCount(), 1);
    doc->mLockPassword = "secret";
    // The selection is emptied first, so that finding it empty afterwards proves that SelectAll
    // added nothing while a lock password is set.
    doc->DeselectAll(TRUE, nullptr, nullptr, FALSE);
    doc->SelectAll(TRUE);
    EXPECT_TRUE(doc->mSelection.IsEmpty());
    EXPECT_EQ(doc->GetFirstSelected(), nullptr);
}

TEST_F(DocStateTest, DeletingASelectedObjectLeavesTheSelection)
{
    auto doc = NewDoc();
    WZPoint* p = NewPoint(*doc, 0.0);
    doc->AddObject(p, TRUE, TRUE);
    doc->SelectObject(p, TRUE, FALSE, TRUE);
    // RemoveObject must also take the point out of the selection, since the delete that follows
    // would otherwise leave a dangling pointer there.
    doc->RemoveObject(p, TRUE, TRUE);
    delete p;
    EXPECT_TRUE(doc->mSelection.IsEmpty());
}

TEST_F(DocStateTest, SmallServices)
{
    auto doc = NewDoc();
    // The extension is dropped and the trailing digits become the counter: "Snap12.png" gives
    // "Snap" and 12, and the counter moves on to 13. A base without digits falls back to the
    // document title and uses the running counter, hence "Yard-13".
    doc->mNumberedNameBase = "Snap12.png";
    EXPECT_EQ(doc->NextNumberedName("%s%d"), "Snap12");
    EXPECT_EQ(doc->mNameCounter, 13);
    doc->mNumberedNameBase = "plain";
    doc->mDocumentTitle = "Yard";
    EXPECT_EQ(doc->NextNumberedName("%s-%d"), "Yard-13");
    EXPECT_EQ(doc->mNameCounter, 14);

    WZPoint* a = NewPoint(*doc, 1.0);
    WZPoint* b = NewPoint(*doc, 2.0);
    // Both points share a number from here on. That makes the second one a duplicate for the
    // unique list, and lets ClearHoverIfSame(b) clear a hover on a, as objects are compared by
    // number and not by address.
    b->SetNumber(a->GetNumber());
    doc->AddUniqueByNumber(a);
    doc->AddUniqueByNumber(b);
    EXPECT_EQ(doc->GetUniqueObjects()->GetCount(), 1);
    doc->ClearUniqueObjects();
    // A point that was never numbered is refused by the secondary list, which matches its entries
    // by number.
    WZPoint unnumbered(doc.get());
    doc->AddSecondaryObject(&unnumbered);
    EXPECT_TRUE(doc->mSecondaryObjects.IsEmpty());
    doc->mHoverObject = a;
    doc->ClearHoverIfSame(b);
    EXPECT_EQ(doc->mHoverObject, nullptr);
    delete a;
    delete b;

    EXPECT_TRUE(doc->GetUndoMark());
    doc->SetUndoMark(false);
    EXPECT_FALSE(doc->GetUndoMark());
    EXPECT_TRUE(doc->IsUndoAtBottom());
    EXPECT_FALSE(doc->HasRedo());
}

TEST_F(DocStateTest, ExtentsCountsAndScaling)
{
    auto doc = NewDoc();
    // With no objects to measure, the bounding sphere shrinks to radius 0 at the visible centre.
    doc->mVisibleCentre = WZVector3(1, 2, 0);
    doc->RecomputeExtents(TRUE);
    EXPECT_EQ(doc->mBoundingSphere.radius, 0.0);
    EXPECT_EQ(doc->mBoundingSphere.radiusSq, 0.0);
    EXPECT_EQ(doc->mBoundingSphere.center.y, 2.0);

    WZVector3 upper;
    WZVector3 lower;
    doc->mOrigin3D = WZVector3(7, 7, 7);
    doc->GetSelectionExtents(upper, lower);
    EXPECT_EQ(lower.x, 7.0);
    WZPoint* p = NewPoint(*doc, 3.0);
    doc->AddObject(p, TRUE, TRUE);
    // There is now an object but no selection, so the limits keep their inverted starting values,
    // lower above upper. Callers must recognise this case before using them. An empty document
    // returned mOrigin3D instead.
    doc->GetSelectionExtents(upper, lower);
    EXPECT_EQ(lower.x, 999999999999.9);
    EXPECT_EQ(upper.x, -999999999999.9);
    doc->SelectObject(p, TRUE, FALSE, TRUE);
    WZVector3 size;
    WZVector3 centre;
    doc->GetWorkingExtents(upper, lower, size, centre);
    EXPECT_EQ(centre.x, 3.0);

    EXPECT_EQ(doc->CountLayerContents(), 1);
    EXPECT_EQ(doc->mCurrentLayer->mObjectCount, 1);
    const double height = doc->mCurrentLayer->mBallastHeight;
    doc->ScaleLayers(2.0);
    EXPECT_DOUBLE_EQ(doc->mCurrentLayer->mBallastHeight, 2.0 * height);

    ASSERT_NE(doc->mOriginMarker, nullptr);
    EXPECT_EQ(doc->mSnapshotPoints[9]->GetStartPoint().z, 99999.9);
}

TEST_F(DocStateTest, RollingStockSharingANumberIsReported)
{
    auto doc = NewDoc();
    auto* car = new WZGroup(doc.get());
    auto* twin = new WZGroup(doc.get());
    auto* plain = new WZGroup(doc.get());
    car->SetRollingStock(TRUE);
    twin->SetRollingStock(TRUE);
    car->SetNumber(5);
    twin->SetNumber(6);
    // This group shares number 5 with the car but is not rolling stock, so it neither counts as a
    // clash nor enters the index.
    plain->SetNumber(5);
    for (WZGroup* g : {car, twin, plain})
        doc->mObjects.AddTail(g);
    EXPECT_TRUE(doc->CheckRollingStockNumbers());
    EXPECT_EQ(doc->mRollingStockIndex.size(), 2u);
    twin->SetNumber(5);
    EXPECT_FALSE(doc->CheckRollingStockNumbers());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Rolling stock with same object number detected!");
}

TEST_F(DocStateTest, SettingsComeFromTheRegistryWhenAProfileIsGiven)
{
    CAppProfile profile("Quorvantis");
    profile.SetRegistryKey("Zeltor");
    profile.WriteProfileString("Settings", "FavoriteModelScale", "160");
    profile.WriteProfileInt("Settings", "FavoriteDisplayMode", 9);
    profile.WriteProfileInt("Settings", "FavoriteGridLineStyle", 2);
    // The profile is shared by all documents and is a local here, so it is taken away again as
    // soon as the constructor has read it. The values written above go to the fixture's temporary
    // registry folder.
    CDocInfo::SetSettingsProfile(&profile);
    CDocInfo doc;
    CDocInfo::SetSettingsProfile(nullptr);
    EXPECT_EQ(doc.mModelScale, 160.0);
    EXPECT_DOUBLE_EQ(doc.mTrackDimensionsScaled[0][0], doc.mTrackDimensions[0][0] / 160.0);
    EXPECT_EQ(doc.mUnitMode, 9);
    EXPECT_EQ(doc.mGridLineStyle, 2);
}

TEST_F(DocStateTest, PastedObjectsFindOrMakeTheirLayers)
{
    // Answers the question about several layers without a dialog and counts how often it is put.
    struct AskingDoc : CDocInfo {
        int AskMultiLayerPaste() override
        {
            ++asked;
            return answer;
        }
        int asked = 0;
        int answer = IDOK;
    };
    for (int answer : {IDOK, IDCANCEL}) {
        AskingDoc doc;
        doc.answer = answer;
        auto* base = new WZLayer(&doc);
        base->mName = "Base";
        doc.AddLayer(nullptr, base, true);
        doc.SetCurrentLayer(base);
        // Two objects with unknown layers follow, but the question is asked once and its answer
        // serves both. IDOK creates the missing layers; IDCANCEL puts the objects on the current
        // layer and creates none.
        doc.BeginPaste();
        WZPoint a(&doc);
        WZPoint b(&doc);
        const CString bridge = "Bridge";
        const CString river = "River";
        a.MoveToLayer(&bridge);
        b.MoveToLayer(&river);
        EXPECT_EQ(doc.asked, 1);
        if (answer == IDOK) {
            EXPECT_EQ(a.GetLayer()->mName, "Bridge");
            EXPECT_EQ(b.GetLayer()->mName, "River");
            EXPECT_EQ(doc.mLayers.GetCount(), 3);
        } else {
            EXPECT_EQ(a.GetLayer(), base);
            EXPECT_EQ(b.GetLayer(), base);
            EXPECT_EQ(doc.mLayers.GetCount(), 1);
        }
    }
}

TEST_F(DocStateTest, EmptyingStopsTheCalculationThreadFirst)
{
    auto doc = NewDoc();
    // Only a non-null mCalcThread matters here, to tell the document that a calculation is
    // running; the real work is done by the worker below.
    int marker = 0;
    doc->mCalcThread = &marker;
    // The worker leaves its loop only when mStopCalcThread is set, and then reports its end.
    // DeleteContents has to raise that flag, or join would never return.
    std::thread worker([&doc] {
        while (!doc->mStopCalcThread)
            doc->mStepRequest.Wait(1000);
        doc->mCalcThreadEnded = true;
    });
    doc->DeleteContents();
    worker.join();
    EXPECT_EQ(doc->mCalcThread, nullptr);
    EXPECT_TRUE(doc->mCalcThreadEnded);
    // With no thread left, emptying an already empty document must return without waiting for one.
    doc->DeleteContents();
}

TEST_F(DocStateTest, NumberingAGroupNumbersItsMembersAndRemapsReferences)
{
    struct Remapping : WZGroup {
        using WZGroup::WZGroup;
        void RemapReferences(const std::map<int, int>& numbers) override { seen = numbers; }
        std::map<int, int> seen;
    };
    auto doc = NewDoc();
    Remapping group(doc.get());
    auto* member = new WZPoint(doc.get());
    // The old number 500 is also used as the group's start link. Members are numbered first and
    // the group next, so the group's number is one higher, and the link is translated from 500 to
    // the member's new number.
    member->SetNumber(500);
    group.AddMember(member);
    group.SetStartLink(500);
    const int number = doc->AssignObjectNumber(&group, TRUE, nullptr);
    EXPECT_NE(member->GetNumber(), 500);
    EXPECT_EQ(number, member->GetNumber() + 1);
    EXPECT_EQ(group.GetStartLink(), member->GetNumber());
    // The map runs from old to new numbers. It has one entry, for the member, because the group
    // had no number before.
    ASSERT_EQ(group.seen.size(), 1u);
    EXPECT_EQ(group.seen.at(500), member->GetNumber());
}
