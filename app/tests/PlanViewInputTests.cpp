// The plan view's input on the memory desktop: right clicks, arrow keys, private messages and the
// periodic work reaching the document.
#include "app/AppMessages.h"
#include "app/planview/QvxView.h"
#include "app/tests/ShellFixture.h"
#include "document/QvxDoc.h"
#include "foundation/PlanProjection.h"
#include "objects/WZObject.h"
#include "objects/WZPoint.h"
#include "objects/tools/WZTool.h"
#include "platform/mfc/DC.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <filesystem>

namespace {

// Sends window messages and injected input to the active plan view of a started application, then
// checks what reached the document: objects, selection, current tool, animations, preferences and
// the auto-saved file. The fixture finds the view first, takes the document from it, and fixes
// zoom and scroll origin so that the model points used for clicks fall on known pixels. A right
// click opens a menu whose own message loop holds the sending call, so a message hook records the
// selection and closes the menu from inside that loop. Results are read from the document's info,
// which the view and the tools share.
constexpr double kZoom = 1000.0;

// The view and document pointers are borrowed from the started application and hold only between
// SetUp and TearDown. The menu hook and the static pointer to the running test exist for right
// clicks alone.
class PlanViewInputTest : public qvx::test::ShellTest {
protected:
    void SetUp() override
    {
        qvx::test::ShellTest::SetUp();
        // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs.
        // TearDown must therefore not rely on view or doc being set.
        ASSERT_TRUE(Start());
        view = dynamic_cast<CQvxView*>(Main().ActivePlanView());
        ASSERT_NE(view, nullptr);
        doc = view->Document();
        ASSERT_NE(doc, nullptr);
        // The clicked points lie inside the view and on whole pixels (12 pixels are 125 logical units), so
        // the pixel a click lands on maps back to the point itself.
        PlanPair corner;
        ModelToDevice(kZoom, Info().mViewDirection, corner, WZVector3(0.025, 0.175, 0));
        // One model unit is 1000 logical units at this zoom. The point (0.15, 0.05) lies 0.125
        // right of and below the corner (0.025, 0.175), which is 125 logical units or exactly 12
        // pixels each way.
        view->ShowAt(kZoom, CPoint(corner.x, corner.y));
    }
    // The hook goes before the application is shut down, and the static pointer is cleared so that
    // it does not outlive this fixture object.
    void TearDown() override
    {
        if (menuHook)
            UnhookWindowsHookEx(menuHook);
        sTest = nullptr;
        qvx::test::ShellTest::TearDown();
    }
    CDocInfo& Info() { return doc->Info(); }
    // The client point where the view shows a model point.
    CPoint DevicePointOf(const WZVector3& p)
    {
        // Three steps: the model point becomes plan units at the current zoom, the scroll origin
        // is subtracted, and the prepared context turns the logical units into pixels. Without
        // OnPrepareDC the client context would still be in MM_TEXT, and logical units would pass
        // for pixels.
        PlanPair plan;
        ModelToDevice(Info().mZoom, Info().mViewDirection, plan, p);
        const CPoint origin = CPoint(Info().mScrollOrigin);
        CPoint device(plan.x - origin.x, plan.y - origin.y);
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(&device);
        return device;
    }
    // The call returns only after the menu has closed, so tests can read the recorded values right
    // away. The hook is set once and reused by later clicks of the same test.
    void RightClick(const WZVector3& at)
    {
        const CPoint device = DevicePointOf(at);
        sTest = this;
        if (!menuHook)
            menuHook = SetWindowsHookEx(WH_MSGFILTER, CloseMenu, nullptr, 0);
        user::InjectMouseMove(1, 1); // something for the menu's loop to take
        view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(device.x, device.y));
    }
    // The list is copied from head to tail, so comparing it with a vector also compares the order.
    std::vector<WZObject*> Selection()
    {
        std::vector<WZObject*> out;
        for (POSITION pos = Info().mSelection.GetHeadPosition(); pos != nullptr;)
            out.push_back(static_cast<WZObject*>(Info().mSelection.GetNext(pos)));
        return out;
    }
    // EXPECT does not stop the function on a wrong count, hence the check for an empty list before
    // GetHead; a zero vector is returned then.
    WZVector3 OnlySelectedStart()
    {
        EXPECT_EQ(Info().mSelection.GetCount(), 1);
        if (Info().mSelection.IsEmpty())
            return WZVector3();
        return static_cast<WZObject*>(Info().mSelection.GetHead())->GetStartPoint();
    }
    // WM_KEYDOWN carries no modifier, so Ctrl or Shift has to be held down as injected input while
    // the key is sent. The release is pumped as well, so that the modifier does not stay down for
    // the next key.
    void KeyWithModifier(int modifier, UINT key)
    {
        user::InjectKey(modifier, true);
        Pump();
        view->SendMessage(WM_KEYDOWN, key, 1);
        user::InjectKey(modifier, false);
        Pump();
    }

    CQvxView* view = nullptr;
    CQvxDoc* doc = nullptr;
    // What the selection was while the menu was open.
    std::vector<WZObject*> selectionInMenu;
    // Both a result and a latch: once true, CloseMenu ignores further menus, so a test that clicks
    // twice must set it back to false in between.
    bool menuShown = false;

private:
    // Runs inside the menu's loop, while the right click is still being handled. The flag and the
    // selection are copied before EndMenu, because they are wanted as they are with the menu open.
    // Returning 0 lets the menu go on handling the message.
    static LRESULT CloseMenu(int code, WPARAM, LPARAM)
    {
        if (code == MSGF_MENU && sTest != nullptr && !sTest->menuShown) {
            sTest->menuShown = sTest->view->mMenuShown;
            sTest->selectionInMenu = sTest->Selection();
            EndMenu();
        }
        return 0;
    }
    HHOOK menuHook = nullptr;
    // A hook procedure gets no pointer of the caller's own, so the running test is reached through
    // this static.
    static inline PlanViewInputTest* sTest = nullptr;
};

TEST_F(PlanViewInputTest, ARightClickOnAnUnselectedObjectSelectsOnlyItBeforeTheMenuOpens)
{
    WZObject* first = Info().AddTestPoint(WZVector3(0.05, 0.05, 0));
    WZObject* second = Info().AddTestPoint(WZVector3(0.15, 0.05, 0));
    ASSERT_NE(second, nullptr);
    Info().SelectObject(first, TRUE, TRUE, FALSE);

    RightClick(WZVector3(0.15, 0.05, 0));
    EXPECT_TRUE(menuShown);
    // Comparing with a list of one shows that the click replaced the earlier selection of the
    // first point instead of adding to it.
    EXPECT_EQ(selectionInMenu, std::vector<WZObject*>{second});
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolSelect);
    EXPECT_FALSE(view->mMenuShown) << "cleared once the menu closed";
}

// The hover highlight marks its object as the tools' drag does; a right click still finds it.
TEST_F(PlanViewInputTest, ARightClickOnTheHighlightedObjectSelectsIt)
{
    WZObject* point = Info().AddTestPoint(WZVector3(0.15, 0.05, 0));
    doc->HighlightObject(point);
    // Without this check a highlight that failed to start would turn the test into a plain right
    // click on an unselected object.
    ASSERT_EQ(Info().mHoverObject, point);

    RightClick(WZVector3(0.15, 0.05, 0));
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(selectionInMenu, std::vector<WZObject*>{point});
}

// The object under the select tool's cursor is painted in the highlight colour over the plan until
// the highlight ends, also when the view paints the object's place anew.
TEST_F(PlanViewInputTest, TheHoveredObjectIsPaintedHighlightedUntilTheHighlightEnds)
{
    WZObject* point = Info().AddTestPoint(WZVector3(0.15, 0.05, 0));
    const CPoint at = DevicePointOf(WZVector3(0.15, 0.05, 0));
    // UpdateWindow paints what is invalid at once, so the samples are current. The context stays
    // in MM_TEXT, where GetPixel takes client pixels; 21 by 21 of them, 441 in all, are read row
    // by row round the point.
    const auto pixels = [&] {
        view->UpdateWindow();
        CClientDC dc(view);
        std::vector<COLORREF> out;
        for (int y = at.y - 10; y <= at.y + 10; ++y)
            for (int x = at.x - 10; x <= at.x + 10; ++x)
                out.push_back(dc.GetPixel(x, y));
        return out;
    };
    // One pixel of exactly the highlight colour is enough. That is why the plain picture is first
    // checked to hold none.
    const auto lit = [&](const std::vector<COLORREF>& seen) {
        return std::find(seen.begin(), seen.end(), Info().SelectionHighlightColour()) != seen.end();
    };
    view->Invalidate(TRUE);
    const std::vector<COLORREF> plain = pixels();
    ASSERT_FALSE(lit(plain));

    doc->HighlightObject(point);
    // No Invalidate comes before this check: starting the highlight has to bring about the
    // painting itself.
    EXPECT_TRUE(lit(pixels()));
    view->Invalidate(TRUE);
    EXPECT_TRUE(lit(pixels())) << "a whole repaint keeps it";
    doc->ClearHighlight();
    // Comparing all the samples with the plain picture also catches remains of the highlight in
    // other colours.
    EXPECT_EQ(pixels(), plain);
}

// A docked Tool Kit stays put: hiding it would move the plan under the pointer.
TEST_F(PlanViewInputTest, RightClicksLeaveADockedToolKitShown)
{
    ASSERT_TRUE(Main().IsToolKitVisible());
    ASSERT_FALSE(Main().IsToolKitFloating());
    Info().AddTestPoint(WZVector3(0.15, 0.05, 0));

    RightClick(WZVector3(0.15, 0.05, 0));
    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(Main().IsToolKitVisible()) << "on an object";
    // With the flag still true the hook would not end the second menu, and the right click would
    // not return.
    menuShown = false;
    RightClick(WZVector3(0.05, 0.15, 0));
    EXPECT_TRUE(menuShown) << "the plan's menu, not the kit's toggle";
    EXPECT_TRUE(Main().IsToolKitVisible()) << "on empty plan";
}

// Escape reaches the tool while the kit is docked: a handle edit begun by a double click (on an
// object that shows no handles, as a finished mesh) ends, and the commands it greyed come back.
TEST_F(PlanViewInputTest, EscapeWithADockedToolKitEndsAHandleEditAndTheSelection)
{
    ASSERT_TRUE(Main().IsToolKitVisible());
    ASSERT_FALSE(Main().IsToolKitFloating());
    WZObject* point = Info().AddTestPoint(WZVector3(0.15, 0.05, 0));
    doc->SelectToolFamily(qvx::kToolSelect, false);
    const CPoint device = DevicePointOf(WZVector3(0.15, 0.05, 0));
    // The double click is sent alone, without the press and release that normally precede it, so
    // the edit has to start from this message.
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(device.x, device.y));
    ASSERT_TRUE(doc->IsEditInProgress());

    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(doc->IsEditInProgress());
    EXPECT_EQ(Selection(), std::vector<WZObject*>{point}) << "the object is back, selected";
    // The first Escape ended only the edit and kept the selection; it takes a second one to clear
    // it.
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(Main().IsToolKitVisible());
}

TEST_F(PlanViewInputTest, ARightClickOnASelectedObjectKeepsTheSelection)
{
    WZObject* first = Info().AddTestPoint(WZVector3(0.05, 0.05, 0));
    WZObject* second = Info().AddTestPoint(WZVector3(0.15, 0.05, 0));
    Info().SelectObject(first, TRUE, TRUE, FALSE);
    Info().SelectObject(second, TRUE, TRUE, FALSE);

    RightClick(WZVector3(0.15, 0.05, 0));
    EXPECT_TRUE(menuShown);
    // Both points were selected before the click, so a count of two means that clicking one of
    // them did not drop the other.
    EXPECT_EQ(selectionInMenu.size(), 2u);
}

TEST_F(PlanViewInputTest, CtrlArrowMovesTheSelectionByTheMoveDistanceAsOneUndoStep)
{
    // The expected positions below are worked out from this value, so a changed preference should
    // stop the test here.
    ASSERT_EQ(CWZPreferences::Instance()->mMoveDistance, 0.000254);
    WZObject* point = Info().AddTestPoint(WZVector3(1, 1, 0));
    Info().SelectObject(point, TRUE, TRUE, FALSE);

    KeyWithModifier(VK_CONTROL, VK_LEFT);
    WZVector3 moved = OnlySelectedStart();
    EXPECT_DOUBLE_EQ(moved.x, 1 - 0.000254);
    EXPECT_DOUBLE_EQ(moved.y, 1);

    KeyWithModifier(VK_CONTROL, VK_UP);
    moved = OnlySelectedStart();
    EXPECT_DOUBLE_EQ(moved.x, 1 - 0.000254);
    EXPECT_DOUBLE_EQ(moved.y, 1 + 0.000254);

    // Two key presses made two steps, so two undos lead back to (1, 1): the first takes back the
    // move in y, the second the one in x.
    ASSERT_EQ(Info().UndoAction(), 0);
    ASSERT_EQ(Info().UndoAction(), 0);
    // The object is fetched from the list again, so the check does not depend on undo keeping the
    // same instance.
    const WZVector3 back = static_cast<WZObject*>(Info().mObjects.GetTail())->GetStartPoint();
    EXPECT_DOUBLE_EQ(back.x, 1);
    EXPECT_DOUBLE_EQ(back.y, 1);
}

TEST_F(PlanViewInputTest, TheEditKeysOfThePlanReachTheDocumentsCommands)
{
    // With Ctrl held, a letter arrives in WM_CHAR as its place in the alphabet: A is 1, Y is 25, Z
    // is 26. No modifier needs to be injected for these.
    constexpr UINT kCtrlA = 1, kCtrlZ = 26, kCtrlY = 25;
    Info().AddTestPoint(WZVector3(1, 1, 0));
    Info().AddTestPoint(WZVector3(2, 1, 0));
    view->SendMessage(WM_CHAR, kCtrlA, 1);
    Pump();
    ASSERT_EQ(Info().mSelection.GetCount(), 2);

    view->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    Pump();
    EXPECT_EQ(Info().mObjects.GetCount(), 0);
    view->SendMessage(WM_CHAR, kCtrlZ, 1);
    Pump();
    EXPECT_EQ(Info().mObjects.GetCount(), 2);
    // Undoing the deletion has to restore the selection as well as the objects.
    EXPECT_EQ(Info().mSelection.GetCount(), 2);
    view->SendMessage(WM_CHAR, kCtrlY, 1);
    Pump();
    EXPECT_EQ(Info().mObjects.GetCount(), 0);
}

TEST_F(PlanViewInputTest, ShiftArrowNudgesTenPixels)
{
    WZObject* point = Info().AddTestPoint(WZVector3(1, 1, 0));
    Info().SelectObject(point, TRUE, TRUE, FALSE);
    // Two points are converted and subtracted so that the context's origin cancels out. Ten pixels
    // are about 104 logical units, which puts the point near x = 0.896.
    CPoint pixels[2] = {CPoint(0, 0), CPoint(-10, 0)};
    {
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        dc.DPtoLP(pixels, 2);
    }
    KeyWithModifier(VK_SHIFT, VK_LEFT);
    EXPECT_DOUBLE_EQ(OnlySelectedStart().x, 1 + (pixels[1].x - pixels[0].x) / kZoom);
    // Guards the line above, which would also hold if both the move and the converted distance
    // were zero.
    EXPECT_LT(OnlySelectedStart().x, 1);
}

TEST_F(PlanViewInputTest, AnAnimationIsRemovedOnlyWhenItRunsInTheDocument)
{
    struct Probe : CObject {
        explicit Probe(bool* gone) : mGone(gone) {}
        ~Probe() override { *mGone = true; }
        bool* mGone;
    };
    bool listedGone = false;
    bool strangerGone = false;
    // On the heap because removal deletes it; the other probe is on the stack and must never be
    // deleted by the view. Each destructor sets a flag declared earlier, which therefore outlives
    // the probe.
    auto* listed = new Probe(&listedGone);
    Probe stranger(&strangerGone);
    Info().AddViewAnimation(listed);

    // An unknown pointer and a null one must both leave the list as it is.
    view->SendMessage(0x8837, 0, reinterpret_cast<LPARAM>(&stranger));
    view->SendMessage(0x8837, 0, 0);
    EXPECT_EQ(Info().mViewAnimations.GetCount(), 1);
    EXPECT_FALSE(listedGone);

    view->SendMessage(0x8837, 0, reinterpret_cast<LPARAM>(listed));
    EXPECT_TRUE(listedGone);
    EXPECT_TRUE(Info().mViewAnimations.IsEmpty());
    EXPECT_FALSE(strangerGone);
}

TEST_F(PlanViewInputTest, PolygonSidesAreKeptWithinTheirRange)
{
    CWZPreferences& prefs = *CWZPreferences::Instance();
    view->SendMessage(0x884F, 7);
    EXPECT_EQ(prefs.mPolygonSides, 7);
    // The earlier 7 has to survive each value, which shows that bad values are refused and not
    // clamped to the nearest limit.
    for (const WPARAM bad : {WPARAM{0}, WPARAM{2}, WPARAM{100000}}) {
        view->SendMessage(0x884F, bad);
        EXPECT_EQ(prefs.mPolygonSides, 7) << bad;
    }
}

TEST_F(PlanViewInputTest, ThePeriodicTickSavesANeverSavedDocumentIntoTheDocumentsFolder)
{
    CWZPreferences::Instance()->SetEnableAutoSave(1);
    // Puts the base time 11 * 60 * 1000 = 660,000 ms before the last idle time, so that a save is
    // due without waiting.
    app.mAutoSaveBaseTime = app.mLastIdleTime - 11 * 60 * 1000.0;
    // With the countdown at 1, the first tick only uses it up and the second one saves.
    doc->mOnOpenCountdown = 1;
    Info().MarkModified();

    view->SendMessage(appmsg::kPlanTick);
    EXPECT_EQ(doc->mOnOpenCountdown, 0);
    EXPECT_TRUE(doc->GetUnsavedAutoSavePath().IsEmpty()) << "the countdown tick saves nothing";

    view->SendMessage(appmsg::kPlanTick);
    const CString saved = doc->GetUnsavedAutoSavePath();
    ASSERT_FALSE(saved.IsEmpty());
    EXPECT_EQ(std::filesystem::path(saved.GetString()).parent_path(),
              std::filesystem::path(DocumentsFolder() + "AutoSave"));
    EXPECT_TRUE(std::filesystem::exists(saved.GetString()));
}

TEST_F(PlanViewInputTest, APressDragAndReleaseDrawsALineWithTheDrawTool)
{
    doc->SelectTool(qvx::kToolDraw, qvx::kKindLine, 34000);
    ASSERT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolDraw);
    const int before = static_cast<int>(Info().mObjects.GetCount());
    // The tools take events at most every 200 ms.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    EXPECT_TRUE(view->mLeftPressed);
    // 250 ms exceeds the tools' 200 ms limit, so the move and the release are not dropped.
    usleep(250 * 1000);
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 100));
    usleep(250 * 1000);
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 100));
    EXPECT_FALSE(view->mLeftPressed);
    ASSERT_EQ(static_cast<int>(Info().mObjects.GetCount()), before + 1);
    const auto* line = static_cast<WZObject*>(Info().mObjects.GetTail());
    EXPECT_EQ(line->GetKind(), qvx::kKindLine);
    // The ends lie under the press and the release, within a pixel (about 10 mm at this zoom).
    const WZVector3 press = view->ModelPointAt(CPoint(100, 100));
    const WZVector3 release = view->ModelPointAt(CPoint(300, 100));
    // A pixel is 125 / 12 = 10.4 logical units, or 0.0104 in the model at zoom 1000; 0.011 leaves
    // a little room for rounding.
    EXPECT_NEAR(line->GetStartPoint().x, press.x, 0.011);
    EXPECT_NEAR(line->GetStartPoint().y, press.y, 0.011);
    EXPECT_NEAR(line->GetEndPoint().x, release.x, 0.011);
    EXPECT_NEAR(line->GetEndPoint().y, release.y, 0.011);
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << "the finished action lets the mouse go";
}

// With every click a click of click-move-click, the first click of a double click places a point;
// the double click only ends the drawing, so the point goes again.
TEST_F(PlanViewInputTest, ADoubleClickWithTheDrawToolLeavesNoObjectOfItsFirstClick)
{
    CWZPreferences::Instance()->mCMCOption = 1;
    doc->SelectTool(qvx::kToolDraw, qvx::kKindPoint, 34014);
    const int before = static_cast<int>(Info().mObjects.GetCount());
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    ASSERT_EQ(static_cast<int>(Info().mObjects.GetCount()), before + 1) << "the first click placed a point";
    // Windows sends a double click as press, release, double click, release: the second press
    // arrives as this message and not as another WM_LBUTTONDOWN.
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 100));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(static_cast<int>(Info().mObjects.GetCount()), before);
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolSelect);
}

TEST_F(PlanViewInputTest, AZoomClickGoesBackToThePreviousToolNotToTheFamilyToReturnTo)
{
    doc->SelectToolFamily(qvx::kToolSelect, false);
    doc->SetCurrentTool(doc->Tools().ToolOfKind(qvx::kToolZoom), false);
    // Set to a family other than the previous tool's, so that the kind checked below tells which
    // of the two was used.
    doc->Tools().mInput.returnFamily = qvx::kToolDraw;
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolSelect);
    EXPECT_GT(Info().mZoom, kZoom) << "the click zoomed in";
}

TEST_F(PlanViewInputTest, TheActivePlanViewIsWhereTheToolsWork)
{
    EXPECT_EQ(doc->Tools().PlanView(), view);
    EXPECT_TRUE(view->IsActive());
}

TEST_F(PlanViewInputTest, AnUpdateHintNamesAnObjectOnlyWhenTheDocumentHoldsIt)
{
    WZObject* own = Info().AddTestPoint(WZVector3(1, 1, 0));
    // Built on the same document info but never added to its objects, so only a look into the
    // object list can tell it apart.
    WZPoint stranger(&Info());
    EXPECT_EQ(view->DocumentObjectOfHint(own), own);
    EXPECT_EQ(view->DocumentObjectOfHint(&stranger), nullptr);
    EXPECT_EQ(view->DocumentObjectOfHint(nullptr), nullptr);
}

} // namespace
