// The "Data" pages of lines, arcs and helices and the line's height entry, run on the headless
// desktop with typed input.

#include "document/tests/DocFixture.h"
#include "objects/tests/RecordingProgramServices.h"
#include "platform/mfc/ListCtrl.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "track/circle/CWZCirclePropertyPage.h"
#include "track/clothoid/CWZClothoidPropertyPage.h"
#include "track/clothoid/WZClothoid.h"
#include "track/circle/WZHelix.h"
#include "track/curve/CWZCurvePropertyPage.h"
#include "track/curve/WZCurve.h"
#include "track/line/CWZLinePropertyPage.h"
#include "track/line/CZInputDlg.h"
#include "track/line/WZLine.h"
#include "track/polygon/CWZPolygonPropertyPage.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/CWZSpiralPropertyPage.h"
#include "track/spiral/WZSpiral.h"
#include "track/turnout/WZTurnout.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Texts a page showed, read while its sheet is open.
class ShownPage {
public:
    // The page is borrowed, so this object is of use only while RunSheet has the sheet open; once
    // it closes, the controls are gone.
    explicit ShownPage(CPropertyPage& page) : mPage(page) {}
    CString Text(int id) const
    {
        CString text;
        mPage.GetDlgItemText(id, text);
        return text;
    }
    // Reads the control's own WS_VISIBLE bit, not whether it can be seen on screen, so the state
    // of its parents doesn't matter. A control that doesn't exist counts as hidden.
    bool Visible(int id) const
    {
        CWnd* item = mPage.GetDlgItem(id);
        return item != nullptr && (item->GetStyle() & WS_VISIBLE) != 0;
    }

private:
    CPropertyPage& mPage;
};

// A sheet that notes the pages it was given and answers as told, without a window.
class AnsweringSheet : public CPropertySheet {
public:
    explicit AnsweringSheet(INT_PTR answer) : CPropertySheet("ObjectProperties"), mAnswer(answer) {}
    // The page names are noted here because ShowProperties takes the pages off again before it
    // returns; afterwards the sheet has none left to ask.
    INT_PTR DoModal() override
    {
        for (int i = 0; i < GetPageCount(); ++i)
            pages.emplace_back(GetPage(i)->GetRuntimeClass()->m_lpszClassName);
        return mAnswer;
    }
    // Class names in sheet order. DoModal appends to them, so each run needs a sheet of its own.
    std::vector<std::string> pages;

private:
    INT_PTR mAnswer;
};

// Gives each test a headless desktop and a document of its own. Tests build a piece and its page,
// run the page through RunSheet and then compare the texts read, the piece and the document.
class TrackPagesTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
        prefs->mRotationDirection = -1.0;
    }
    void TearDown() override
    {
        // The windows go first, then the temporary CWnd objects that calls such as GetDlgItem made
        // for their handles, and only then the base fixture.
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // Opens a modeless sheet with the page, types into it, hands the open page to look and presses
    // OK; true when the sheet closed.
    template <class Look>
    bool RunSheet(CPropertyPage& page, Look look, const char* typed = nullptr)
    {
        CPropertySheet sheet("Properties");
        sheet.AddPage(&page);
        if (!sheet.Create())
            return false;
        // Handles the messages queued by opening the sheet, so that the page is filled and an edit
        // can have the focus before any text is typed.
        user::PumpPending();
        if (typed != nullptr) {
            // Typed text is only queued here and goes to whichever control has the focus. The pump
            // delivers it, so look sees what the page makes of it.
            user::TypeText(typed);
            user::PumpPending();
        }
        // Runs after the typing and before OK, so it sees previews but no applied values. It may
        // also change controls, as the polygon test does with the type.
        look(ShownPage(page));
        sheet.PressButton(PSBTN_OK);
        user::PumpPending();
        // A page that refuses its input keeps the sheet open after OK, and then the window handle
        // is still set.
        const bool closed = sheet.m_hWnd == nullptr;
        // A sheet that was refused is cancelled so that its window doesn't outlive this local
        // object; the result stays false.
        if (!closed)
            sheet.PressButton(PSBTN_CANCEL);
        return closed;
    }
    // Optional so that it can be built after the base SetUp and destroyed before the base
    // TearDown.
    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
};

// The expected texts are made with the document's own formatting, so the test doesn't depend on
// the unit in use.
TEST_F(TrackPagesTest, LinePageShowsEndsLengthHeadingAndGrade)
{
    WZLine line(WZVector3(1, 2, 0), WZVector3(4, 6, 0.1), doc.get());
    CWZLinePropertyPage page(&line, doc.get());
    // Filled while the sheet is open and compared after it has closed, when the controls can no
    // longer be read.
    std::map<int, CString> shown;
    RunSheet(page, [&](const ShownPage& p) {
        for (int id : {2659, 2661, 2663, 2665, 2667, 2669, 2672, 2674, 2679})
            shown[id] = p.Text(id);
    });
    EXPECT_EQ(shown[2659], doc->FormatLength(1.0));
    EXPECT_EQ(shown[2665], doc->FormatLength(6.0));
    EXPECT_EQ(shown[2669], doc->FormatLength(0.1));
    EXPECT_EQ(shown[2672], doc->FormatLength(line.Length3D()));
    // Heading: north is 0, clockwise; (3, 4) points 36.87 degrees east of north.
    EXPECT_EQ(shown[2679], doc->FormatAngle(std::atan2(3.0, 4.0) * 180.0 / M_PI));
    // Compared with the line's own grade text: this checks that page and line agree, not the
    // number itself.
    CString grade;
    line.FormatGrade(grade);
    EXPECT_EQ(shown[2674], grade);
}

// The curve's page reports the whole chain: from its start to the far end of a partner curve.
TEST_F(TrackPagesTest, CurvePageShowsEndsLengthAndGrade)
{
    WZCurve curve(doc.get());
    curve.Define({1, 2, 0}, {5, 6, 0.2}, {1, 0, 0}, {0, 1, 0}, 0.0);
    curve.Solve(true);
    CWZCurvePropertyPage page(&curve, doc.get());
    std::map<int, CString> shown;
    EXPECT_TRUE(RunSheet(page, [&](const ShownPage& p) {
        for (int id : {2659, 2661, 2663, 2665, 2667, 2669, 2672, 2674})
            shown[id] = p.Text(id);
    }));
    EXPECT_EQ(shown[2659], doc->FormatLength(1.0));
    EXPECT_EQ(shown[2663], doc->FormatLength(2.0));
    EXPECT_EQ(shown[2661], doc->FormatLength(5.0));
    EXPECT_EQ(shown[2665], doc->FormatLength(6.0));
    // Taken from the curve and not from the 0.2 given to Define, so the check is about what the
    // page shows and not about how Solve treats the height.
    EXPECT_EQ(shown[2669], doc->FormatLength(curve.GetEndPoint().z));
    EXPECT_EQ(shown[2672], doc->FormatLength(curve.Length3D()));
    // The chord runs from (1, 2) to (5, 6), about 5.657 long. This keeps page and curve from
    // agreeing on a length that leaves out the bend.
    EXPECT_GT(curve.Length3D(), 4.0 * std::sqrt(2.0)) << "longer than the chord";
    CString grade;
    curve.FormatGrade(grade);
    EXPECT_EQ(shown[2674], grade);
}

// A length typed on the page changes the straight in the plan, and one undo takes it back; a text
// that is no length changes nothing.
TEST_F(TrackPagesTest, LinePageTakesATypedLengthAsOneUndoStep)
{
    prefs->mUndoLevels = 20;
    struct Case {
        const char* typed;
        double length;
    };
    // The length 5 is that of the untouched line, 3 by 4 in plan, and so also marks the case whose
    // text is typed as it stands and must be refused.
    for (const Case& c : {Case{"12", 12.0}, Case{"no length", 5.0}}) {
        SCOPED_TRACE(c.typed);
        // A new document for each case, so that neither objects nor undo steps carry over from the
        // one before.
        doc = NewDoc();
        auto* line = new WZLine(WZVector3(1, 2, 0), WZVector3(4, 6, 0), doc.get());
        doc->AssignObjectNumber(line, FALSE, nullptr);
        line->RefreshPlanBounds();
        doc->AddObject(line, FALSE, FALSE);
        const CString typed = c.length == 5.0 ? CString(c.typed) : doc->FormatLength(c.length);
        CWZLinePropertyPage page(line, doc.get());
        EXPECT_TRUE(RunSheet(page, [](const ShownPage&) {}, typed.GetString()));
        // Read before the undo below, while the line still has the length that OK gave it.
        EXPECT_NEAR(line->Length3D(), c.length, 1e-9);
        const bool changed = c.length != 5.0;
        // UndoAction answers 0 when it took a step back. In the refused case it must find none,
        // which also shows that adding the line with these arguments recorded no step.
        EXPECT_EQ(doc->UndoAction() == 0, changed);
        ASSERT_EQ(doc->mObjects.GetCount(), 1);
        // Fetched from the document again, because after an undo the list need not hold the object
        // that line points to.
        const auto* now = static_cast<const WZObject*>(doc->mObjects.GetHead());
        EXPECT_NEAR(now->Length3D(), 5.0, 1e-9) << "undone";
        // The start is back at x = 1, so the undo restored the position and not just the length.
        EXPECT_NEAR(now->NearestVertex(WZVector3(1, 2, 0)).x, 1.0, 1e-9);
    }
}

TEST_F(TrackPagesTest, CirclePageHidesTheHelixRowsAndWritesNothing)
{
    WZCircle arc(doc.get());
    arc.mArcCenter = WZVector3(5, 5, 0);
    arc.mArcRadius = 2.0;
    arc.mStartAngle = 0.0;
    arc.mEndAngle = M_PI_2;
    arc.RefreshPlanBounds();
    CWZCirclePropertyPage page(&arc, doc.get());
    // Cleared right before the sheet runs, so that a true value afterwards can come only from the
    // page.
    doc->mModified = false;
    // Starts as true so that the check below fails if the page was never looked at.
    bool turnsShown = true;
    CString radius, centre;
    EXPECT_TRUE(RunSheet(page, [&](const ShownPage& p) {
        turnsShown = p.Visible(3243);
        radius = p.Text(2676);
        centre = p.Text(3195);
    }));
    EXPECT_FALSE(turnsShown);
    EXPECT_EQ(radius, doc->FormatLength(2.0));
    EXPECT_EQ(centre, doc->FormatLength(5.0));
    EXPECT_FALSE(doc->mModified);
}

// A radius typed on an arc's page changes the arc as the data bar's radius row does, one undo
// step; a text that is no length changes nothing.
TEST_F(TrackPagesTest, CirclePageTakesATypedRadiusAsOneUndoStep)
{
    prefs->mUndoLevels = 20;
    // 0 stands for the text that is no length; the radius must then stay at 2.
    for (const double wanted : {3.0, 0.0}) {
        SCOPED_TRACE(wanted);
        doc = NewDoc();
        auto* arc = new WZCircle(doc.get());
        arc->mArcCenter = WZVector3(5, 5, 0);
        arc->mArcRadius = 2.0;
        arc->mStartAngle = 0.0;
        arc->mEndAngle = M_PI_2;
        doc->AssignObjectNumber(arc, FALSE, nullptr);
        arc->RefreshPlanBounds();
        doc->AddObject(arc, FALSE, FALSE);
        // Drops earlier messages, so that the count below belongs to this case alone.
        boxes.clear();
        const CString typed = wanted > 0.0 ? doc->FormatLength(wanted) : CString("no length");
        CWZCirclePropertyPage page(arc, doc.get());
        // The sheet closes in both cases: a radius that can't be read brings up one message but
        // doesn't hold the sheet open, unlike a number of turns outside the range.
        EXPECT_TRUE(RunSheet(page, [](const ShownPage&) {}, typed.GetString()));
        EXPECT_NEAR(arc->mArcRadius, wanted > 0.0 ? wanted : 2.0, 1e-9);
        EXPECT_EQ(boxes.size(), wanted > 0.0 ? 0u : 1u) << "the invalid value message";
        EXPECT_EQ(doc->UndoAction() == 0, wanted > 0.0);
        ASSERT_EQ(doc->mObjects.GetCount(), 1);
        // Holds for both cases: the accepted radius has been undone and the refused one was never
        // set.
        EXPECT_NEAR(static_cast<const WZObject*>(doc->mObjects.GetHead())->GetRadius(), 2.0, 1e-9) << "undone";
    }
}

TEST_F(TrackPagesTest, HelixTurnsPreviewWhileTypingAndApplyOnOk)
{
    WZHelix helix(doc.get());
    helix.mArcRadius = 1.0;
    helix.mStartAngle = 0.0;
    // Half a turn beyond the whole ones, which is where the .5 in the expected total comes from.
    helix.mEndAngle = M_PI;
    helix.mEnd.z = 0.3;
    helix.RefreshPlanBounds();
    // The helix starts with one whole turn, so the 3 typed below is a real change.
    ASSERT_EQ(helix.GetWholeTurns(), 1);
    CWZCirclePropertyPage page(&helix, doc.get());
    CString total;
    bool turnsShown = false;
    // The edit has the focus with its text selected: typing replaces it.
    EXPECT_TRUE(RunSheet(page, [&](const ShownPage& p) {
        turnsShown = p.Visible(3243);
        total = p.Text(3248);
    }, "3"));
    EXPECT_TRUE(turnsShown);
    // 3 whole turns and pi / (2 pi) = 0.5 of a turn make 3.5, read before OK was pressed.
    EXPECT_EQ(total, CString("3.500000")) << "the preview shows the copy's turns";
    EXPECT_EQ(helix.GetWholeTurns(), 3);
    EXPECT_TRUE(doc->mModified);
}

TEST_F(TrackPagesTest, HelixTurnsOutsideTheRangeAreRefused)
{
    WZHelix helix(doc.get());
    helix.mArcRadius = 1.0;
    helix.RefreshPlanBounds();
    CWZCirclePropertyPage page(&helix, doc.get());
    // False means that OK left the sheet open; RunSheet then cancelled it.
    EXPECT_FALSE(RunSheet(page, [](const ShownPage&) {}, "500"));
    EXPECT_FALSE(boxes.empty()) << "the range message";
    // Neither the typing, the refused OK nor the cancel reached the helix.
    EXPECT_EQ(helix.GetWholeTurns(), 1);
}

// Each track piece puts its own pages on the sheet before the shared flow runs it; the sheet's
// answer comes back, the pages come off again and the document forgets the edited object.
TEST_F(TrackPagesTest, PropertySheetsCarryEachPiecesOwnPages)
{
    // The type is set before Rebuild, which has to work from it. The result is moved into a
    // pointer to the base class, so it fits the object field of Case.
    auto turnout = [&](int type) {
        auto t = std::make_unique<WZTurnout>(doc.get());
        t->SetType(type);
        t->Rebuild();
        return std::unique_ptr<WZObject>(std::move(t));
    };
    const std::string data = "CWZLinePropertyPage";
    const std::string arc = "CWZCirclePropertyPage";
    const std::string turnoutPage = "CWZTurnoutPropertyPage";
    const std::string label = "CWZTurnoutSymbolPage";
    struct Case {
        const char* name;
        std::unique_ptr<WZObject> object;
        std::vector<std::string> pages;
    };
    // A named array, because the objects are held by unique_ptr and can't be copied out of an
    // initializer list. The straight turnout carries the symbol page twice, the crossing once.
    Case cases[] = {
        {"line", std::make_unique<WZLine>(WZVector3(0, 0, 0), WZVector3(1, 0, 0), doc.get()), {data}},
        {"arc", std::make_unique<WZCircle>(doc.get()), {arc}},
        {"helix", std::make_unique<WZHelix>(doc.get()), {arc}},
        {"straight turnout", turnout(WZTurnoutData::Straight), {turnoutPage, label, label}},
        {"crossing", turnout(WZTurnoutData::Crossing), {turnoutPage, label}},
        {"polygon", std::make_unique<WZPolygon>(doc.get()), {"CWZPolygonPropertyPage"}},
        {"curve", std::make_unique<WZCurve>(doc.get()), {"CWZCurvePropertyPage"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers are tried, since taking the pages off and forgetting the object must not
        // depend on OK.
        for (INT_PTR answer : {INT_PTR(IDOK), INT_PTR(IDCANCEL)}) {
            AnsweringSheet sheet(answer);
            // Selecting makes the object the document's property object. Without this and the
            // check after it, the null expected at the end would prove nothing.
            doc->SelectObject(c.object.get(), FALSE, FALSE, FALSE);
            ASSERT_EQ(doc->mPropertyObject, c.object.get());
            EXPECT_EQ(c.object->ShowProperties(&sheet), answer);
            EXPECT_EQ(sheet.pages, c.pages);
            EXPECT_EQ(sheet.GetPageCount(), 0);
            EXPECT_EQ(doc->mPropertyObject, nullptr);
        }
    }
}

// The polygon page lists the vertices as shown (with the display offset), flashes a marker when a
// row becomes selected, and on OK gives the polygon the type chosen.
TEST_F(TrackPagesTest, PolygonPageListsVerticesAndAppliesTheTypeOnOk)
{
    qvx::test::RecordingProgramServices services;
    doc->SetServices(&services);
    // Moves only what is shown: the second vertex lies at x = 2 and must be listed as 12, while
    // its height of 0.5 stays the same.
    doc->mDisplayOffset = WZVector3(10, 0, 0);
    WZPolygon polygon(doc.get());
    for (const WZVector3& p : {WZVector3(0, 0, 0), WZVector3(2, 0, 0.5), WZVector3(2, 1, 0)})
        polygon.AppendPoint(p);
    ASSERT_FALSE(polygon.IsOpen());
    CWZPolygonPropertyPage page(polygon, doc.get());
    int rows = 0;
    // Neither a valid index nor CB_ERR, which is -1, so a value that was never read differs from a
    // list without a selection.
    int typeShown = -2;
    CString x1, z1, count;
    int circles = 0;
    // Counts the marker circles asked of the program services so far.
    const auto flashes = [&] {
        return static_cast<int>(std::count(services.calls.begin(), services.calls.end(), "circle"));
    };
    EXPECT_TRUE(RunSheet(page, [&](const ShownPage& shown) {
        auto* list = dynamic_cast<CListCtrl*>(page.GetDlgItem(3295));
        CWnd* types = page.GetDlgItem(3296);
        // A failed ASSERT leaves only this lambda. RunSheet still closes the sheet, and the checks
        // after it then fail on the starting values.
        ASSERT_NE(list, nullptr);
        ASSERT_NE(types, nullptr);
        rows = list->GetItemCount();
        x1 = list->GetItemText(1, 0);
        z1 = list->GetItemText(1, 2);
        count = shown.Text(3312);
        typeShown = static_cast<int>(types->SendMessage(CB_GETCURSEL));
        // Selected twice on purpose: the first call changes the row's state, the second finds it
        // already set and must not flash again.
        list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        circles = flashes();
        // CB_SETCURSEL sends the page no selection notice, so the page has to read the chosen type
        // when OK is pressed.
        types->SendMessage(CB_SETCURSEL, PolygonPageModel::kPolyline);
    }));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(x1, doc->FormatLength(12.0));
    EXPECT_EQ(z1, doc->FormatLength(0.5));
    EXPECT_EQ(count, CString("3 vertices"));
    EXPECT_EQ(typeShown, PolygonPageModel::kPolygon);
    EXPECT_EQ(circles, 1) << "a row already selected flashes nothing";
    EXPECT_TRUE(polygon.IsOpen());
    EXPECT_TRUE(polygon.IsPlain());
    EXPECT_EQ(polygon.GetVertexCount(), 4) << "the polyline runs back to its first vertex";
    // The services object is local to this test while the document lives on in the fixture, so it
    // is detached before it goes out of scope.
    doc->SetServices(nullptr);
}

TEST_F(TrackPagesTest, HeightEntrySetsBothEndsFromTheGridOrigin)
{
    // Heights are entered relative to the grid origin: 0.25 gives 0.5 + 0.25 = 0.75 and 2.0 gives
    // 2.5.
    doc->mGridOrigin = WZVector3(0, 0, 0.5);
    WZLine line(WZVector3(1, 1, 0.5), WZVector3(1, 1, 0.5), doc.get());
    CZInputDlg dialog(doc.get(), &line);
    // The start edit has the focus: its text is replaced; Tab to the end's edit. Heights are typed
    // in the document's units.
    user::TypeText(doc->FormatLength(0.25).str());
    user::TypeKey(VK_TAB);
    user::TypeText(doc->FormatLength(2.0).str());
    user::TypeKey(VK_RETURN);
    // DoModal doesn't return until the dialog closes, so all the keys are queued beforehand; the
    // Return at the end closes it with OK.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(line.mStart.z, 0.75);
    EXPECT_DOUBLE_EQ(line.mEnd.z, 2.5);
    // Only the heights are taken from the entry; the plan position stays.
    EXPECT_DOUBLE_EQ(line.mEnd.x, 1.0);
    EXPECT_TRUE(doc->mModified);
}

TEST_F(TrackPagesTest, VerticalLineTakesItsHeightsFromTheEntry)
{
    qvx::test::RecordingProgramServices services;
    services.drawMethod = WZLine::kMethodVertical;
    doc->SetServices(&services);
    CDrawContext view;
    view.mZoom = 100.0;
    WZLine line(doc.get());
    line.mLayer = doc->mCurrentLayer;
    // Press and release are at the same point, so the line's length can come only from the heights
    // entered.
    line.OnPlanButton(view, 0, nullptr, 0, 100, 200);
    user::TypeText(doc->FormatLength(0.0).str());
    user::TypeKey(VK_TAB);
    user::TypeText(doc->FormatLength(1.5).str());
    user::TypeKey(VK_RETURN);
    // The release uses up the keys queued since the press, so they must be typed before this call.
    line.OnPlanRelease(view, 0, nullptr, 0, 100, 200);
    EXPECT_NEAR(line.mEnd.z - line.mStart.z, 1.5, 1e-9);
    EXPECT_NEAR(line.Length2D(), 0.0, 1e-9);
    EXPECT_EQ(doc->mCurrentObject, &line);

    // Cancelled: the line is left without length, which the tool drops.
    WZLine cancelled(doc.get());
    cancelled.mLayer = doc->mCurrentLayer;
    cancelled.OnPlanButton(view, 0, nullptr, 0, 100, 200);
    user::TypeKey(VK_ESCAPE);
    cancelled.OnPlanRelease(view, 0, nullptr, 0, 100, 200);
    // The squared length, so the bound stands for a length below 1e-12.
    EXPECT_LT(cancelled.LengthSquared3D(), 1e-24);
    doc->SetServices(nullptr);
}

} // namespace

// Runs the same checks on a spiral and a clothoid of equal shape, because the two have separate
// pages that use the same control numbers.
TEST_F(TrackPagesTest, EasementPagesShowTheVisiblePieceAndItsEndCircle)
{
    WZSpiral spiral(doc.get());
    spiral.mLength = 2.0;
    spiral.mArcRadius = 1.0;
    // Along a clothoid, radius times path length is constant, here 1 * 2. A radius of 4 is reached
    // 0.5 from the origin, so the visible piece starts there and not at the origin.
    spiral.SetStartRadius(4.0);
    spiral.mEnd.z = 0.25;
    spiral.RefreshPlanBounds();
    WZClothoid clothoid(doc.get());
    clothoid.mTotalLength = 2.0;
    clothoid.mEndRadius = 1.0;
    clothoid.SetStartRadius(4.0);
    clothoid.RefreshPlanBounds();
    for (WZObject* object : {static_cast<WZObject*>(&spiral), static_cast<WZObject*>(&clothoid)}) {
        SCOPED_TRACE(object->GetKind());
        CWZSpiralPropertyPage spiralPage(object, doc.get());
        CWZClothoidPropertyPage clothoidPage(object, doc.get());
        // Both pages are built for either object, but only the one that fits it is opened. The
        // casts give the two branches a common type.
        CPropertyPage& page = object == &spiral ? static_cast<CPropertyPage&>(spiralPage) : clothoidPage;
        std::map<int, CString> shown;
        EXPECT_TRUE(RunSheet(page, [&](const ShownPage& p) {
            for (int id : {2659, 2663, 2669, 2672, 2676, 3195, 3197, 3220})
                shown[id] = p.Text(id);
        }));
        WZVector3 centre;
        object->GetMidPoint(centre);
        EXPECT_EQ(shown[2659], doc->FormatLength(object->GetStartPoint().x)) << "the first point, not the origin";
        EXPECT_EQ(shown[2663], doc->FormatLength(object->GetStartPoint().y));
        EXPECT_EQ(shown[2669], doc->FormatLength(object->GetEndPoint().z));
        EXPECT_EQ(shown[2672], doc->FormatLength(object->Length3D()));
        EXPECT_EQ(shown[2676], doc->FormatLength(1.0));
        EXPECT_EQ(shown[3195], doc->FormatLength(centre.x));
        // The shift is that of the whole easement, length 2 down to radius 1, regardless of where
        // the visible piece starts.
        EXPECT_EQ(shown[3220], doc->FormatLength(CClothoid(2.0, 1.0, 0.0, 0.0).GetShift()));
        CString grade;
        object->FormatGrade(grade);
        EXPECT_EQ(shown[3197], grade);
    }
}
