// The plan view joined with its frame on the memory desktop: the first display's remembered views,
// markers across repaints, rulers told of scrolling and the mouse, the view's own commands and the
// tools' cursor.

#include "app/planview/QvxView.h"
#include "app/planview/ResizeTracker.h"
#include "app/planview/RulerSplitterWnd.h"
#include "app/planview/RulerView.h"
#include "app/planview/ViewAnimation.h"
#include "app/planview/ViewAnimationHost.h"
#include "app/tests/ShellFixture.h"
#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/tools/WZToolSet.h"
#include "objects/tools/WZZoomTool.h"
#include "platform/mfc/DC.h"
#include "platform/user/Cursor.h"
#include "preferences/CWZPreferences.h"
#include "ui/bars/SectionalDlg.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace qvx::test {
namespace {

// Starts the whole program for each test and takes the active plan view, its document and its zoom
// tool. The pointers are borrowed from the running program. A failed ASSERT in SetUp keeps the
// test body from running, so the tests use them unchecked.
class PlanViewJoined : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        view = dynamic_cast<CQvxView*>(Main().ActivePlanView());
        ASSERT_NE(view, nullptr);
        doc = view->DocInfo();
        ASSERT_NE(doc, nullptr);
        zoomTool = dynamic_cast<WZZoomTool*>(doc->mToolSet->ToolOfKind(qvx::kToolZoom));
        ASSERT_NE(zoomTool, nullptr);
    }
    // The window's pixels in a square round a client point.
    std::vector<COLORREF> PixelsAround(CPoint centre, int half)
    {
        // Row by row from the top left, (2 * half + 1) squared pixels: a half of 45 gives 91 by
        // 91, or 8281. Two results compare pixel for pixel only with the same centre and half.
        std::vector<COLORREF> pixels;
        CClientDC dc(view);
        for (int y = centre.y - half; y <= centre.y + half; ++y)
            for (int x = centre.x - half; x <= centre.x + half; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    }
    CQvxView* view = nullptr;
    CDocInfo* doc = nullptr;
    WZZoomTool* zoomTool = nullptr;
};

TEST_F(PlanViewJoined, FirstDisplayRestoresTheRememberedViewOfEveryDirection)
{
    // Direction 0 gets a zoom of 0 to show how an unusable value is replaced; the others differ so
    // that mixed-up directions would show.
    const double zooms[6] = {0.0, 200.0, 300.0, 400.0, 500.0, 600.0};
    for (int d = 0; d < 6; ++d) {
        doc->mPlanScale[d] = zooms[d];
        doc->mViewCentre[d] = WZVector3(d + 0.5, d + 1.0, 0.0);
    }
    // Starts away from direction 2, so that ending there is the doing of OnInitialUpdate.
    doc->mViewDirection = 4;
    // An empty document opens on its whole drawing area instead, so the remembered views need an
    // object to come into play.
    doc->AddTestPoint(WZVector3(1, 1, 0));
    view->OnInitialUpdate();

    EXPECT_EQ(doc->mViewDirection, 2) << "the top view comes last";
    EXPECT_DOUBLE_EQ(doc->mZoom, 300.0);
    // Direction 2 has its position at (2.5, 3.0), and at a zoom of 300 that makes 2.5 * 300 = 750
    // and 3.0 * 300 = 900.
    EXPECT_EQ(CPoint(doc->mScrollOrigin), CPoint(750, 900)) << "direction 2's position at its zoom";
    for (int d = 0; d < 6; ++d) {
        SCOPED_TRACE(d);
        double zoom = 0.0;
        WZVector3 position;
        ASSERT_TRUE(zoomTool->CurrentView(d, zoom, position));
        EXPECT_DOUBLE_EQ(zoom, d == 0 ? 1.0 : zooms[d]) << "a zoom of 0 is remembered as 1";
        EXPECT_DOUBLE_EQ(position.x, d + 0.5);
        EXPECT_DOUBLE_EQ(position.y, d + 1.0);
    }
    // The replacement for 0 is written back to the document as well, not just kept in the zoom
    // tool.
    EXPECT_DOUBLE_EQ(doc->mPlanScale[0], 1.0);
}

TEST_F(PlanViewJoined, APlanSavedWithNoViewOpensOnAllItsObjects)
{
    const WZVector3 corners[2] = {WZVector3(1, 1, 0), WZVector3(3, 2, 0)};
    for (const WZVector3& p : corners)
        doc->AddTestPoint(p);
    // As a plan reads that no plan view ever saved: it holds no remembered top view.
    for (double& scale : doc->mPlanScale)
        scale = 0.0;
    view->OnInitialUpdate();
    view->Invalidate(TRUE);
    view->UpdateWindow();
    // The window shows both points, and not much more than the plan.
    EXPECT_LE(doc->mVisibleMin.x, 1.0);
    EXPECT_GE(doc->mVisibleMax.x, 3.0);
    EXPECT_LE(doc->mVisibleMin.y, 1.0);
    EXPECT_GE(doc->mVisibleMax.y, 2.0);
    // The points span 2 by 1 metres. The shorter side of the visible area is measured because the
    // window's proportions may stretch the other one well beyond the plan.
    EXPECT_LT(std::min(doc->mVisibleMax.x - doc->mVisibleMin.x, doc->mVisibleMax.y - doc->mVisibleMin.y), 4.0);
}

// Even directions get a NaN scale with a huge centre, odd ones a huge scale with a NaN centre.
// Direction 2, the one shown at the end, thus has to turn NaN into a zoom within the limits.
TEST_F(PlanViewJoined, RememberedViewsFromABadFileStayFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int d = 0; d < 6; ++d) {
        doc->mPlanScale[d] = d % 2 == 0 ? nan : 1e300;
        doc->mViewCentre[d] = WZVector3(d % 2 == 0 ? 1e12 : nan, -1e12, 0.0);
    }
    doc->AddTestPoint(WZVector3(1, 1, 0));
    view->OnInitialUpdate();
    EXPECT_TRUE(std::isfinite(doc->mZoom));
    EXPECT_GE(doc->mZoom, 1.0);
    EXPECT_LE(doc->mZoom, WZZoomTool::kZoomExtentLimit);
    // Painting with the repaired mapping is part of the test, since bad coordinates may do harm
    // only there.
    view->Invalidate(TRUE);
    view->UpdateWindow();
}

TEST_F(PlanViewJoined, BackFromThe3DViewThePlanKeepsItsPlace)
{
    view->ShowAt(777.0, CPoint(1234, 5678));
    // A remembered zoom unlike the present 777, so that a restore by mistake would show.
    doc->mPlanScale[2] = 50.0;
    // Tells OnInitialUpdate that this is a return to the plan and not a first display. The call
    // clears the flag, so it holds for one return only.
    doc->mViewSwitching = true;
    view->OnInitialUpdate();
    EXPECT_FALSE(doc->mViewSwitching);
    EXPECT_DOUBLE_EQ(doc->mZoom, 777.0);
    EXPECT_EQ(CPoint(doc->mScrollOrigin), CPoint(1234, 5678));
}

TEST_F(PlanViewJoined, AnEmptyDocumentOpensOnItsWholeDrawingAreaUnmodified)
{
    ASSERT_TRUE(doc->mCurrentList->IsEmpty());
    // Set beforehand, so that finding the document unmodified shows that OnInitialUpdate cleared
    // the flag.
    view->GetDocument()->SetModifiedFlag(TRUE);
    view->OnInitialUpdate();
    EXPECT_FALSE(view->GetDocument()->IsModified());
    double zoom = 0.0;
    WZVector3 corner;
    ASSERT_TRUE(zoomTool->CurrentView(2, zoom, corner));
    // The zoom tool may hold a whole-area zoom below 1, while the document's own zoom does not go
    // under 1.
    EXPECT_DOUBLE_EQ(doc->mZoom, std::max(zoom, 1.0));
}

// Takes the pixels once with the marker drawn, then repaints in four ways and expects the same
// pixels. A marker lost, drawn twice or left over from before would change them.
TEST_F(PlanViewJoined, RepaintsLeaveEachMarkerDrawnOnce)
{
    CRect client;
    view->GetClientRect(&client);
    const CPoint centre = client.CenterPoint();
    constexpr int kHalf = 45;
    view->Invalidate(TRUE);
    view->UpdateWindow();
    const std::vector<COLORREF> plain = PixelsAround(centre, kHalf);

    ASSERT_NE(qvx::ShowShrinkingCircle(*doc, view->ModelPointAt(centre), nullptr, RGB(255, 255, 0)), nullptr);
    // One step brings the marker onto the window. No other step follows, so the circle keeps its
    // size and the pictures stay comparable.
    qvx::RunViewAnimations(*view, *doc, qvx::AnimationRound::Step, 1000.0);
    const std::vector<COLORREF> marked = PixelsAround(centre, kHalf);
    // Without this the test would pass for a marker that never showed.
    ASSERT_NE(marked, plain);

    struct Case {
        const char* name;
        CRect area;
        BOOL erase;
    } cases[] = {
        {"whole view, erased", client, TRUE},
        {"whole view, painted over", client, FALSE},
        {"left half of the marker, erased", CRect(centre.x - kHalf, centre.y - kHalf, centre.x, centre.y + kHalf), TRUE},
        {"top half of the marker, painted over", CRect(centre.x - kHalf, centre.y - kHalf, centre.x + kHalf, centre.y),
         FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The half areas cut through the marker: the part repainted has to join up with the part
        // left alone. UpdateWindow paints at once, before the pixels are read.
        view->InvalidateRect(&c.area, c.erase);
        view->UpdateWindow();
        EXPECT_EQ(PixelsAround(centre, kHalf), marked);
    }
}

TEST_F(PlanViewJoined, RulersFollowTheViewsScrollingAndTheMouse)
{
    CRulerSplitterWnd* splitter = view->RulerSplitter();
    ASSERT_NE(splitter, nullptr);
    CRulerView& top = *splitter->Ruler(true);
    CRulerView& left = *splitter->Ruler(false);
    // The rulers paint once first, so that the mLowX read below comes from a real paint of the old
    // origin.
    top.UpdateWindow();
    left.UpdateWindow();

    const double lowX = top.mLowX;
    // Nothing here repaints the ruler after the scroll, so the new mLowX has to come from the view
    // telling it.
    view->ScrollByCode(true, SB_PAGERIGHT, 0);
    EXPECT_GT(top.mLowX, lowX) << "the horizontal ruler was drawn for the new origin";

    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
    // Each ruler marks only its own axis: from the client point (40, 30) the top one takes x and
    // the left one y.
    EXPECT_EQ(top.mMarkerX, 40);
    EXPECT_EQ(left.mMarkerY, 30);
}

TEST_F(PlanViewJoined, ThreeDOriginMovesToTheSelectionsCentreOnlyWithItsTracker)
{
    const WZVector3 before = doc->mOrigin3D;
    view->SendMessage(WM_COMMAND, CQvxView::kCmdMove3DOrigin);
    EXPECT_EQ(doc->mOrigin3D.x, before.x) << "no selection, no tracker";

    WZObject* a = doc->AddTestPoint(WZVector3(1, 1, 0));
    WZObject* b = doc->AddTestPoint(WZVector3(3, 2, 0));
    doc->SelectObject(a, TRUE, TRUE, FALSE);
    doc->SelectObject(b, TRUE, TRUE, FALSE);
    // The tracker comes with this message, which is sent directly so that it is in place before
    // the command.
    view->SendMessage(CQvxView::kMsgSelectionChanged, 0, 1);
    ASSERT_TRUE(view->IsTrackerShown());
    WZVector3 upper;
    WZVector3 lower;
    doc->GetSelectionExtents(upper, lower);

    view->SendMessage(WM_COMMAND, CQvxView::kCmdMove3DOrigin);
    EXPECT_DOUBLE_EQ(doc->mOrigin3D.x, (upper.x + lower.x) / 2);
    EXPECT_DOUBLE_EQ(doc->mOrigin3D.y, (upper.y + lower.y) / 2);
    // Extents that missed one of the points could still agree with the origin above; lying
    // strictly between 1 and 3 shows that both points count.
    EXPECT_GT(doc->mOrigin3D.x, 1.0);
    EXPECT_LT(doc->mOrigin3D.x, 3.0);
}

// The origin, hidden so far, moves to where the plan's menu was opened and is shown there.
TEST_F(PlanViewJoined, ThreeDOriginMovesWhereTheMenuWasOpened)
{
    const WZVector3 target(2.0, 1.5, 0.0);
    // The right-click point is kept in plan units, not in window pixels, so the target is
    // converted by the view's own mapping.
    view->mRightClickPoint = view->SyncContext().WorldToPlan(target);
    view->SendMessage(WM_COMMAND, CQvxView::kCmdMove3DOriginHere);
    // Plan units are whole numbers, so the way there and back can lose up to one unit, which is 1
    // / zoom metres.
    const double pixel = 1.0 / view->SyncContext().Zoom();
    EXPECT_NEAR(doc->mOrigin3D.x, target.x, pixel);
    EXPECT_NEAR(doc->mOrigin3D.y, target.y, pixel);
    EXPECT_EQ(doc->mOrigin3D.z, 0.0);
    int origins = 0;
    // GetNext returns the current object and moves pos on, so the loop needs no step of its own.
    // One origin is expected: the command shows it without adding a second.
    for (POSITION pos = doc->mCurrentList->GetHeadPosition(); pos != nullptr;)
        origins += static_cast<WZObject*>(doc->mCurrentList->GetNext(pos))->GetKind() == qvx::kKindOrigin ? 1 : 0;
    EXPECT_EQ(origins, 1);
}

// Two points selected in a view at 1000 units a metre with the drawing in sight, and their tracker.
class PlanViewResize : public PlanViewJoined {
protected:
    void SetUp() override
    {
        PlanViewJoined::SetUp();
        // With snapping on, the dragged corner could land on a grid point and the expected
        // positions would no longer hold.
        doc->mSnapToGrid = false;
        view->ShowAt(1000.0, CPoint(500, 2500));
        a = doc->AddTestPoint(WZVector3(1, 1, 0));
        b = doc->AddTestPoint(WZVector3(3, 2, 0));
        doc->SelectObject(a, TRUE, TRUE, FALSE);
        doc->SelectObject(b, TRUE, TRUE, FALSE);
        view->SendMessage(CQvxView::kMsgSelectionChanged, 0, 1);
        ASSERT_TRUE(view->IsTrackerShown());
        box = view->SelectionTracker()->m_rect;
        // Puts top above bottom and left before right, so that Width() and Height() are positive
        // in the drag below.
        box.NormalizeRect();
    }
    // The top-right corner dragged so that the box doubles, the bottom-left staying.
    void DragTopRightToDouble()
    {
        // A failed ASSERT here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(view->BeginResize(CRectTracker::hitTopRight));
        EXPECT_TRUE(a->IsPicked() && b->IsPicked()) << "the sources leave the picture";
        // Window y grows downwards, so the box grows upwards by a smaller top while left and
        // bottom stay. A box from (100, 100) to (300, 200) becomes (100, 0) to (500, 200).
        RECT dragged{box.left, box.bottom - 2 * box.Height(), box.left + 2 * box.Width(), box.bottom};
        view->ResizeSelectionToTracker(CRectTracker::hitTopRight, dragged);
    }
    // Reads the selection and not a and b: after a finished resize the selection holds the scaled
    // copies, in the order of their sources.
    std::vector<WZVector3> SelectedStarts()
    {
        std::vector<WZVector3> starts;
        for (POSITION pos = doc->mSelection.GetHeadPosition(); pos != nullptr;)
            starts.push_back(static_cast<WZObject*>(doc->mSelection.GetNext(pos))->GetStartPoint());
        return starts;
    }
    WZObject* a = nullptr;
    WZObject* b = nullptr;
    CRect box;
};

TEST_F(PlanViewResize, ACornerScalesTheCopiesAboutTheOppositeCornerInOneUndoStep)
{
    DragTopRightToDouble();
    view->EndResize(true);

    // The copies take the place of the sources, which leave the document but stay alive for undo,
    // so a and b can still be used.
    EXPECT_FALSE(doc->ContainsObject(a));
    EXPECT_FALSE(doc->ContainsObject(b));
    const std::vector<WZVector3> starts = SelectedStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0].x, 1.0, 0.05);
    EXPECT_NEAR(starts[0].y, 1.0, 0.05);
    // From the fixed corner near (1, 1) the distances double: x is 1 + 2 * (3 - 1) = 5 and y is 1
    // + 2 * (2 - 1) = 3. The margins allow for a box on whole units that need not run exactly
    // through the points.
    EXPECT_NEAR(starts[1].x, 5.0, 0.1) << "twice as far from the fixed corner";
    EXPECT_NEAR(starts[1].y, 3.0, 0.1);
    EXPECT_TRUE(doc->mModified);

    // A single undo has to bring back both sources and clear their picked marks; a resize recorded
    // in several steps would fail here.
    doc->UndoAction();
    EXPECT_TRUE(doc->ContainsObject(a));
    EXPECT_TRUE(doc->ContainsObject(b));
    EXPECT_DOUBLE_EQ(b->GetStartPoint().x, 3.0);
    EXPECT_FALSE(a->IsPicked() || b->IsPicked());
}

TEST_F(PlanViewResize, ACancelledResizeLeavesTheSourcesAsTheyWere)
{
    const int count = doc->mCurrentList->GetCount();
    // Adding the points may already have marked the document as modified, so the flag is cleared
    // to see what the cancelled resize does.
    doc->mModified = false;
    DragTopRightToDouble();
    view->EndResize(false);

    EXPECT_TRUE(doc->ContainsObject(a));
    EXPECT_TRUE(doc->ContainsObject(b));
    // The same count as before shows that no scaled copy was left in the list.
    EXPECT_EQ(doc->mCurrentList->GetCount(), count);
    EXPECT_DOUBLE_EQ(b->GetStartPoint().x, 3.0);
    EXPECT_FALSE(a->IsPicked() || b->IsPicked());
    EXPECT_FALSE(doc->mModified);
    EXPECT_FALSE(view->IsResizing());
}

TEST_F(PlanViewJoined, SectionalBuilderAsksForAMissingLibraryAndOpensOnePalettePerDocument)
{
    CWZPreferences& prefs = *CWZPreferences::Instance();
    prefs.SetSectionalLibraryPath(folder.File("gone/missing.qvx").c_str());
    bool dialogShown = false;
    // Set up before the command is sent: the dialog runs inside SendMessage, which returns only
    // after the handler has pressed Cancel.
    InNextDialog([&](HWND dialog) {
        dialogShown = true;
        PressButton(dialog, IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, CQvxView::kCmdSectionalBuilder);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(SectionalPaletteOf(*doc), nullptr) << "cancelled: nothing more";
    EXPECT_STREQ(prefs.mSectionalLibraryPath.GetString(), folder.File("gone/missing.qvx").c_str());

    // A file that is no library gives an empty palette.
    const std::string library = folder.File("track.qvx");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // path is used.
    std::ofstream(library) << "library";
    prefs.SetSectionalLibraryPath(library.c_str());
    app.Services().ShowToolKit();
    view->SendMessage(CQvxView::kMsgSectionalBuilder);
    CSectionalDlg* palette = SectionalPaletteOf(*doc);
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->Buttons().empty());
    // A missing file brings up the dialog, whereas one that exists but cannot be read as a library
    // is reported in a message box and the palette still opens.
    ASSERT_EQ(boxes.size(), 1u) << "the file that is no library is reported once";
    EXPECT_NE(boxes[0].find("track.qvx"), std::string::npos) << boxes[0];
    EXPECT_TRUE(Main().IsToolKitVisible()) << "a docked Tool Kit stays beside the palette";
    EXPECT_TRUE(app.Services().IsSectionalPaletteOpen());

    view->SendMessage(CQvxView::kMsgSectionalBuilder);
    // The second request finds the palette already open for this document and neither builds
    // another nor replaces it.
    EXPECT_EQ(SectionalPaletteOf(*doc), palette) << "open already: the same palette";
    palette->Close();
    EXPECT_EQ(SectionalPaletteOf(*doc), nullptr);
    EXPECT_FALSE(app.Services().IsSectionalPaletteOpen());
    EXPECT_TRUE(Main().IsToolKitVisible()) << "Done leaves the Tool Kit shown";
}

// Connect holds the mouse between its two clicks: the object list opened meanwhile gets its clicks.
TEST_F(PlanViewJoined, TheObjectListTakesItsOwnClicksWhileAToolWaitsForItsNext)
{
    constexpr UINT kObjectList = 34210;
    // Stands for a tool between its clicks. While the view holds the capture, mouse messages go to
    // it even over another window, so the command has to let go for the list to get any.
    view->SetCapture();
    ASSERT_TRUE(view->HasCapture());
    view->SendMessage(WM_COMMAND, kObjectList);
    EXPECT_FALSE(view->HasCapture());
    view->SendMessage(WM_COMMAND, kObjectList);
}

TEST_F(PlanViewJoined, ToolKitShowsAtTheLastRightClick)
{
    // Hidden first, so that finding it visible afterwards is the command's doing.
    Main().HideToolKit(true);
    ASSERT_FALSE(Main().IsToolKitVisible());
    // Plan units again: plan y grows upwards and the scroll origin is the window's top left, so
    // adding to x and taking from y gives a point inside the window.
    view->mRightClickPoint = CPoint(doc->mScrollOrigin.x + 500, doc->mScrollOrigin.y - 500);
    view->SendMessage(WM_COMMAND, CQvxView::kCmdShowToolKitHere);
    EXPECT_TRUE(Main().IsToolKitVisible());
}

TEST_F(PlanViewJoined, ToolCursorRequestsReachThePlanView)
{
    IProgramServices& services = app.Services();
    struct Case {
        int id;
        bool taken;
        HCURSOR shown;
    } cases[] = {
        {32649, true, ::LoadCursor(nullptr, IDC_HAND)},
        {161, true, ::LoadCursor(nullptr, IDC_CROSS)}, // a tool cursor without a picture yet
        {0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Read anew for each row, because a refused request must leave the cursor of the row
        // before: the last row expects 161 to stay.
        const int before = view->ToolCursor();
        EXPECT_EQ(services.SetCursorResource(c.id), c.taken);
        EXPECT_EQ(view->ToolCursor(), c.taken ? c.id : before);
        if (c.taken) {
            EXPECT_EQ(::GetCursor(), c.shown);
        }
    }
}

TEST(ResizeTracker, ImageSelectionsResizeByTheCornersOnly)
{
    const CRect box(100, 100, 200, 160);
    struct Case {
        int mode;
        UINT mask;
    };
    // In the mask each bit stands for the handle of that number. The corners are handles 0 to 3,
    // which gives 0x0F; the sides are 4 to 7 and complete 0xFF.
    for (const Case c : {Case{0, 0xFF}, Case{CResizeTracker::kCornersOnly, 0x0F}}) {
        SCOPED_TRACE(c.mode);
        CResizeTracker tracker(box, nullptr, c.mode);
        EXPECT_EQ(tracker.GetHandleMask(), c.mask);
        // Every handle of the mask is hit at its centre; a side handle only without the switch.
        for (int handle = CRectTracker::hitTopLeft; handle <= CRectTracker::hitLeft; ++handle) {
            const CPoint centre = tracker.HandleRect(handle).CenterPoint();
            const bool shown = (c.mask & (1u << handle)) != 0;
            // Checks both ways: a shown handle is hit at its centre and a hidden one is not. With
            // corners only, the middle of the top edge must not answer as the top handle.
            EXPECT_EQ(tracker.HitTest(centre) == handle, shown) << handle;
        }
    }
}

TEST_F(PlanViewJoined, APlanThatAsksForItsCommentsShowsThemWhenOpened)
{
    doc->mComments = "Mind the bridge";
    // The switch is saved with the plan and asks for the comments on opening; the text alone is
    // not what this test relies on.
    doc->SetSwitch(2, 2, true);
    const std::string saved = folder.File("saved.qvx");
    ASSERT_TRUE(doc->mDocument->OnSaveDocument(saved.c_str()));
    const std::string path = folder.File("commented.qvx");
    // The copy gives the opened plan a file name of its own, and the caption has to carry that
    // name.
    std::filesystem::copy_file(saved, path);
    std::string caption;
    // In place before the file is opened, as the sheet appears during OpenDocumentFile. The
    // caption is copied while the window still exists, and OK then lets the opening go on.
    InNextDialog([&](HWND sheet) {
        char text[256] = {};
        ::GetWindowText(sheet, text, sizeof text);
        caption = text;
        PressButton(sheet, IDOK);
    });
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(caption, "Comments for commented.qvx");
}

} // namespace
} // namespace qvx::test
