// The track path's profile: the graph alone, then the dialog pointed at on the headless desktop.

#include "document/tests/DocFixture.h"
#include "objects/WZPoint.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "track/line/WZLine.h"
#include "ui/dialogs/ProfileDlg.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>

using qvx::ui::ProfilePiece;
using qvx::ui::TrackProfileGraph;

// Checks how TrackProfileGraph turns a pixel column into a piece, a station and an elevation, then
// how CProfileDlg uses this to move a marker along a real path. The dialog test passes a script to
// PointedProfileDlg, which runs it after the first paint, when the graph has its final size. The
// script sends mouse moves, copies out what it sees and ends the dialog. The marker is an object
// in the document only while the dialog is open.
TEST(PathProfileGraph, StationsAndElevationsAlongThePieces)
{
    // 10 m rising 1 m, then 10 m level; the plot is 200 x 100 pixels.
    const TrackProfileGraph g({{10.0, 0.0, 1.0}, {10.0, 1.0, 1.0}}, RECT{0, 0, 220, 112});
    EXPECT_EQ(g.Plot().left, 10);
    EXPECT_EQ(g.Plot().right, 210);
    const auto left = g.PointAt(10);
    EXPECT_EQ(left.piece, 0);
    EXPECT_EQ(left.station, 0.0);
    EXPECT_NEAR(left.elevation, 0.0, 1e-9);
    // 20 m across 200 pixels is 10 pixels to the metre. Column 60 is 50 pixels from the left edge,
    // so station 5, halfway up the 1 m rise. Column 150 is station 14, which is 4 m into the
    // second 10 m piece, so t is 0.4.
    const auto middle = g.PointAt(60);
    EXPECT_NEAR(middle.station, 5.0, 1e-9);
    EXPECT_NEAR(middle.elevation, 0.5, 0.01);
    const auto second = g.PointAt(150);
    EXPECT_EQ(second.piece, 1);
    EXPECT_NEAR(second.t, 0.4, 1e-9);
    // Columns count from the left edge up to but not including the right one, so 210 gives -1 just
    // as column 5 outside the plot does.
    EXPECT_EQ(g.PointAt(210).piece, -1) << "the right end belongs to no piece";
    EXPECT_EQ(g.PointAt(5).piece, -1);
}

TEST(PathProfileGraph, DegeneratePathsGiveFiniteScales)
{
    const struct {
        const char* name;
        std::vector<ProfilePiece> pieces;
        RECT frame;
    } cases[] = {
        {"one height", {{5.0, 2.0, 2.0}}, RECT{0, 0, 300, 200}},
        {"no length", {{0.0, 0.0, 1.0}}, RECT{0, 0, 300, 200}},
        {"empty", {}, RECT{0, 0, 300, 200}},
        {"tiny window", {{5.0, 0.0, 1.0}}, RECT{0, 0, 3, 3}},
        {"not finite", {{NAN, INFINITY, 1.0}}, RECT{0, 0, 300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackProfileGraph g(c.pieces, c.frame);
        // The limits must differ even for a level or empty path, since a span of 0 could not be
        // scaled to the plot's height.
        EXPECT_LT(g.Lowest(), g.Highest());
        EXPECT_TRUE(std::isfinite(g.Lowest()) && std::isfinite(g.Highest()));
        // The columns run from left of the frame to beyond its right edge, so positions that
        // belong to no piece must give finite numbers too.
        for (int x = -5; x < 310; x += 7) {
            const auto at = g.PointAt(x);
            ASSERT_TRUE(std::isfinite(at.station) && std::isfinite(at.elevation)) << x;
        }
    }
    const TrackProfileGraph flat({{5.0, 2.0, 2.0}}, RECT{0, 0, 300, 200});
    // A path at the single height 2 is given half a metre either way, 1.5 to 2.5.
    EXPECT_EQ(flat.Lowest(), 1.5);
    EXPECT_EQ(flat.Highest(), 2.5);
}

namespace {

class PathProfileDlgTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        app.emplace("QvxPathProfile");
        doc = NewDoc();
        // The second piece is stored end first: the path runs from its end point to its start.
        Piece(WZVector3(0.0, 0.0, 0.5), WZVector3(3.0, 4.0, 1.0));
        Piece(WZVector3(3.0, 12.0, 2.0), WZVector3(3.0, 4.0, 1.0));
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        doc.reset();
        app.reset();
        DocTest::TearDown();
    }
    // The line is put in both the document's list and its path, as the same object. The path is in
    // the order of the calls, so pieces must be added from its beginning to its end.
    void Piece(const WZVector3& a, const WZVector3& b)
    {
        auto* line = new WZLine(a, b, doc.get());
        line->SetLayer(doc->mCurrentLayer, FALSE);
        doc->AssignObjectNumber(line, TRUE, nullptr);
        doc->AddObject(line, FALSE, FALSE);
        doc->mPath.AddTail(line);
    }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<CWinApp> app;
    std::unique_ptr<CDocInfo> doc;
};

// Runs a script once, after the first paint has placed the graph, and gives it the means to point
// at a client position and to read the status text.
class PointedProfileDlg : public CProfileDlg {
public:
    PointedProfileDlg(CDocInfo* doc, std::function<void(PointedProfileDlg&)> step)
        : CProfileDlg(doc), mStep(std::move(step))
    {
    }
    void PointAt(int x, int y) { SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    std::string Status()
    {
        CString text;
        GetDlgItemText(2726, text);
        return text.str();
    }

protected:
    afx_msg void OnPaint()
    {
        CProfileDlg::OnPaint();
        if (!mStep)
            return;
        // The script is moved out and mStep cleared first, so a paint that happens while it runs
        // does not start it a second time.
        auto step = std::move(mStep);
        mStep = nullptr;
        step(*this);
    }
    DECLARE_MESSAGE_MAP()

private:
    std::function<void(PointedProfileDlg&)> mStep;
};

// Sends WM_PAINT to the OnPaint above; without this entry the base handler would be used and the
// script left out.
BEGIN_MESSAGE_MAP(PointedProfileDlg, CProfileDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST_F(PathProfileDlgTest, PointingPlacesTheMarkerAlongThePathAndClosingTakesItAway)
{
    // Taken before the dialog opens, as the marker must leave both the object count and the number
    // of undo steps as they were.
    const int objects = static_cast<int>(doc->mCurrentList->GetCount());
    const int steps = doc->CurrentUndo()->StepCount();
    std::string atLeft, inSecond;
    WZVector3 leftMarker, secondMarker;
    bool shown = false;
    int countWhileShown = 0;
    PointedProfileDlg dialog(doc.get(), [&](PointedProfileDlg& d) {
        const TrackProfileGraph& g = d.Graph();
        const int y = (g.Plot().top + g.Plot().bottom) / 2;
        d.PointAt(g.Plot().left, y);
        atLeft = d.Status();
        leftMarker = d.Marker()->GetStartPoint();
        shown = d.MarkerShown();
        countWhileShown = static_cast<int>(doc->mCurrentList->GetCount());
        // A quarter into the second piece, which runs from (3, 4) to (3, 12).
        const int x = g.LineStart(1).x + (g.LineEnd(1).x - g.LineStart(1).x) / 4;
        // The second piece is 8 m long, so a quarter of it is 2 m, from y 4 to y 6. Walked from
        // its stored start at y 12 it would give 10 instead. The tolerance of 0.15 allows for the
        // whole-pixel column.
        d.PointAt(x, y);
        secondMarker = d.Marker()->GetStartPoint();
        inSecond = d.Status();
        d.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    ASSERT_TRUE(shown);
    EXPECT_EQ(atLeft, "Station " + doc->FormatLength(0.0).str() + "   Elevation " + doc->FormatLength(0.5).str());
    EXPECT_NEAR(leftMarker.x, 0.0, 1e-9);
    EXPECT_NEAR(leftMarker.y, 0.0, 1e-9);
    EXPECT_EQ(countWhileShown, objects + 1);
    EXPECT_NEAR(secondMarker.x, 3.0, 1e-9);
    EXPECT_NEAR(secondMarker.y, 6.0, 0.15) << "the reversed piece is walked from its end point";
    EXPECT_NE(inSecond, atLeft);
    EXPECT_EQ(static_cast<int>(doc->mCurrentList->GetCount()), objects) << "the marker left with the dialog";
    // The marker can still be asked for because the dialog object outlives its window. The cast
    // only meets Find's parameter type; the pointer is looked up, to show that the selection does
    // not keep it.
    EXPECT_EQ(doc->mSelection.Find(const_cast<WZPoint*>(dialog.Marker())), nullptr);
    EXPECT_EQ(doc->CurrentUndo()->StepCount(), steps) << "no undo step";
}
