// The contour-line profile editor: its range and plot arithmetic alone, then the dialog on the
// headless desktop, driven by mouse messages at the markers it painted and by keys.

#include "document/tests/DocFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "track/polygon/WZPolygon.h"
#include "ui/dialogs/ContourLineProfileDlg.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

using qvx::ui::ContourHeightRange;

namespace {

// Checks the height range and plot scaling with plain numbers, then runs the dialog on a
// three-point or a 41-point line. The dialog tests either queue keys before DoModal, whose message
// loop takes them, or hand a script to ScriptedProfileDlg, which runs it from the first paint.
// Script or keys must also close the dialog, by EndDialog, Escape or Return, or DoModal would not
// return. Stored limits and locks travel through the application's profile, and results are read
// back from the polygon's vertices.
constexpr double kFootMetres = 0.3048;

} // namespace

// Free limits lie on a grid of half a foot or a quarter metre, on the next grid line strictly
// beyond the extreme heights: in metric 1.3 goes up to 1.5, while 0.5, already on the grid, goes
// to 0.75. Without heights the range is one step either side of 0.
TEST(ContourProfileRange, UnlockedLimitsEncloseEveryHeightOnTheGrid)
{
    struct Case {
        const char* name;
        std::vector<double> heights;
        bool metric;
        double minimum, maximum;
    };
    const Case cases[] = {
        {"all at 0 in feet", {0.0, 0.0, 0.0}, false, -0.5 * kFootMetres, 0.5 * kFootMetres},
        {"one foot up in feet", {0.0, kFootMetres}, false, -0.5 * kFootMetres, 1.5 * kFootMetres},
        {"metric quarter metres", {0.1, 1.3, -0.6}, true, -0.75, 1.5},
        {"metric on the grid", {0.5, -0.25}, true, -0.5, 0.75},
        {"no heights", {}, true, -0.25, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContourHeightRange r = qvx::ui::WidenedRange({}, c.heights, c.metric);
        EXPECT_NEAR(r.minimum, c.minimum, 1e-9);
        EXPECT_NEAR(r.maximum, c.maximum, 1e-9);
        for (double z : c.heights) {
            EXPECT_LE(r.minimum, z);
            EXPECT_GE(r.maximum, z);
        }
    }
    // Every height in a sweep stays inside, in both unit systems.
    for (bool metric : {false, true}) {
        // The increment of 0.0137 m fits neither grid, so the sweep meets heights at many
        // distances from the grid lines on both sides of zero, where rounding towards zero would
        // cut one off.
        for (double z = -20.0; z <= 20.0; z += 0.0137) {
            const double one[] = {z};
            const ContourHeightRange r = qvx::ui::WidenedRange({}, one, metric);
            ASSERT_TRUE(r.minimum <= z && z <= r.maximum) << z << (metric ? " m" : " ft");
        }
    }
}

// A locked limit stays even where heights lie beyond it: the minimum holds at 1 although one
// height is 0, while the free maximum goes from 2 to 2.25. With both limits locked at 3 the
// maximum is raised by a whole metre or a whole foot, so the range is not empty.
TEST(ContourProfileRange, LockedLimitsStayAndAnEmptyRangeGetsOneStep)
{
    const double heights[] = {0.0, 2.0};
    ContourHeightRange locked;
    locked.minimum = 1.0;
    locked.lockMin = true;
    const ContourHeightRange r = qvx::ui::WidenedRange(locked, heights, true);
    EXPECT_EQ(r.minimum, 1.0);
    EXPECT_NEAR(r.maximum, 2.25, 1e-9);

    ContourHeightRange both{3.0, 3.0, true, true};
    EXPECT_NEAR(qvx::ui::WidenedRange(both, heights, true).maximum, 4.0, 1e-12);
    EXPECT_NEAR(qvx::ui::WidenedRange(both, heights, false).maximum, 3.0 + kFootMetres, 1e-12);
}

// The number of steps is what gets rounded: 0.26 / 0.1 is 2.6, goes to 3 and gives 0.3; -0.25 /
// 0.1 is -2.5, goes to -3 and gives -0.3. A step of zero or less returns the height exactly as it
// came.
TEST(ContourProfileRange, SnapRoundsHalvesAwayFromZeroAndIgnoresNoStep)
{
    EXPECT_NEAR(qvx::ui::SnappedHeight(0.26, 0.1), 0.3, 1e-12);
    EXPECT_NEAR(qvx::ui::SnappedHeight(-0.25, 0.1), -0.3, 1e-12);
    EXPECT_EQ(qvx::ui::SnappedHeight(0.26, 0.0), 0.26);
    EXPECT_EQ(qvx::ui::SnappedHeight(0.26, -1.0), 0.26);
}

TEST(ContourProfilePlot, DegenerateProfilesGiveFiniteScales)
{
    const ContourHeightRange range{-1.0, 1.0, false, false};
    // A profile without length gets a horizontal scale of 0 instead of a division by 0, so even
    // distance 5 maps to the left edge.
    const qvx::ui::ContourPlot flat = qvx::ui::MakeContourPlot(RECT{0, 0, 400, 300}, 30, 0.0, range);
    EXPECT_EQ(flat.horizontalScale, 0.0);
    EXPECT_EQ(flat.XAt(5.0), flat.left);
    // This 12 x 8 rectangle is smaller than the 30 passed with it, yet the plot's edges must not
    // cross and a pixel row outside it must still give a finite height.
    const qvx::ui::ContourPlot tiny = qvx::ui::MakeContourPlot(RECT{0, 0, 12, 8}, 30, 10.0, range);
    EXPECT_GE(tiny.right, tiny.left);
    EXPECT_GE(tiny.bottom, tiny.top);
    EXPECT_TRUE(std::isfinite(tiny.HeightAtY(100)));
    const qvx::ui::ContourPlot wide = qvx::ui::MakeContourPlot(RECT{0, 0, 400, 300}, 30, 10.0, range);
    EXPECT_EQ(wide.XAt(10.0), wide.right);
    EXPECT_EQ(wide.YAt(-1.0), wide.bottom);
    EXPECT_EQ(wide.YAt(1.0), wide.top);
    EXPECT_EQ(wide.HeightAtY(-500), 1.0) << "a drag beyond the top stops at the maximum";
}

namespace {

class ContourProfileDlgTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        app.emplace("QvxContourProfile");
        doc = NewDoc();
        // The polygon is handed to the document through AddObject. The fixture keeps a plain
        // pointer to read heights from and does not delete it.
        line = new WZPolygon(doc.get());
        line->mLayer = doc->mCurrentLayer;
        for (double x : {0.0, 5.0, 10.0})
            line->AppendPoint(WZVector3(x, 0.0, 0.0));
        doc->AddObject(line, TRUE, FALSE);
    }
    void TearDown() override
    {
        // The resets fix the order of destruction. Left to the destructor, the members would go in
        // reverse order of declaration, with the desktop last, and only after DocTest::TearDown
        // had run.
        desktop.reset();
        CWnd::DeleteTempMap();
        doc.reset();
        app.reset();
        DocTest::TearDown();
    }
    double Height(int i) const { return line->GetVertices()[static_cast<size_t>(i)].pos.z; }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<CWinApp> app;
    std::unique_ptr<CDocInfo> doc;
    WZPolygon* line = nullptr;
};

// Runs a step once the graph has been painted, so the markers' places are known.
class ScriptedProfileDlg : public CContourLineProfileDlg {
public:
    ScriptedProfileDlg(WZPolygon* polygon, std::function<void(ScriptedProfileDlg&)> step)
        : CContourLineProfileDlg(polygon), mStep(std::move(step))
    {
    }
    // SendMessage returns when the message has been handled, so the whole drag is over when this
    // returns. The marker is hovered first and then pressed two pixels above its point; toY is a
    // client row and may lie outside the graph.
    void Drag(int vertex, int toY)
    {
        const POINT m = MarkerAt(vertex);
        SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m.x, m.y - 2));
        SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m.x, m.y - 2));
        SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(m.x, toY));
        SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(m.x, toY));
    }

protected:
    afx_msg void OnPaint()
    {
        CContourLineProfileDlg::OnPaint();
        if (!mStep)
            return;
        // The step is taken out before it runs, because a step that calls UpdateWindow comes back
        // into OnPaint and would start itself again. A moved-from function is in an unspecified
        // state, so mStep is also set to null.
        auto step = std::move(mStep);
        mStep = nullptr;
        step(*this);
    }
    DECLARE_MESSAGE_MAP()

private:
    std::function<void(ScriptedProfileDlg&)> mStep;
};

// Messages reach OnPaint through this map and not by a virtual call. Without the entry the base
// class would paint and the script would not run.
BEGIN_MESSAGE_MAP(ScriptedProfileDlg, CContourLineProfileDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST_F(ContourProfileDlgTest, FeetRangeOfAFlatLineAndDragsClampedAndSnapped)
{
    doc->mUnitMode = 0;
    ContourHeightRange shown;
    ScriptedProfileDlg feet(line, [&](ScriptedProfileDlg& d) {
        // Copied before the drag, so the later checks see the range offered for the flat line.
        shown = d.Range();
        d.Drag(1, d.Plot().top - 200);
        d.EndDialog(IDOK);
    });
    ASSERT_EQ(feet.DoModal(), IDOK);
    EXPECT_NEAR(shown.minimum, -0.5 * kFootMetres, 1e-9);
    EXPECT_NEAR(shown.maximum, 0.5 * kFootMetres, 1e-9);
    EXPECT_NEAR(Height(1), 0.5 * kFootMetres, 1e-9) << "a drag above the graph stops at the maximum";
    EXPECT_EQ(Height(0), 0.0);

    // Metric, snapping to 0.1 m, the range locked at 1 m from below.
    doc->mUnitMode = 7;
    doc->mSnapToGrid = true;
    doc->mSnapDistance[2] = 0.1;
    app->WriteProfileString("ContourLineProfileDlg", "MinHeight", "1m");
    app->WriteProfileInt("ContourLineProfileDlg", "LockMin", 1);
    ScriptedProfileDlg metric(line, [&](ScriptedProfileDlg& d) {
        d.Drag(0, d.Plot().bottom + 100);
        // The plot is fetched after the first drag, so the row is worked out with the scale in
        // force then. The target 1.26 m is 12.6 steps of 0.1 and snaps to 13, which is 1.3 m; a
        // row that reads anywhere between 1.25 and 1.35 gives the same result, so pixel rounding
        // does no harm.
        const qvx::ui::ContourPlot& p = d.Plot();
        const int y = p.bottom - 3 - static_cast<int>(std::lround((1.26 - p.minimum) * p.verticalScale));
        d.Drag(2, y);
        d.EndDialog(IDOK);
    });
    ASSERT_EQ(metric.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(Height(0), 1.0) << "the locked minimum holds the drag";
    EXPECT_NEAR(Height(2), 1.3, 1e-9) << "snapped to the z step";
}

TEST_F(ContourProfileDlgTest, ArrowsPickVerticesAndMoveThemAndTypedHeightsApplyBeforeClosing)
{
    doc->mUnitMode = 7;
    user::TypeKey(VK_TAB);   // from the edit to the next control, so the arrows reach the graph
    user::TypeKey(VK_RIGHT);
    user::TypeKey(VK_RIGHT);
    user::TypeKey(VK_UP);
    user::TypeKey(VK_UP);
    user::TypeKey(VK_LEFT);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_ESCAPE);
    // Selection starts at vertex 0, so two Rights reach vertex 2, where two Ups of 0.25 m give
    // 0.5. Left goes back to vertex 1, and one Down gives -0.25. Escape returns IDCANCEL but does
    // not take these moves back.
    CContourLineProfileDlg keys(line);
    EXPECT_EQ(keys.DoModal(), IDCANCEL);
    EXPECT_NEAR(Height(2), 0.5, 1e-9);
    EXPECT_NEAR(Height(1), -0.25, 1e-9);

    // A typed height and Enter: applied, still open; the second Enter closes.
    user::TypeKey('A', false, true);
    user::TypeText("2.5m");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_RETURN);
    // The first dialog left heights of 0, -0.25 and 0.5, which free limits of -0.5 and 0.75 would
    // enclose. The typed 2.5 lies well above them, where a drag would have been stopped.
    CContourLineProfileDlg typed(line);
    EXPECT_EQ(typed.DoModal(), IDOK);
    EXPECT_NEAR(Height(0), 2.5, 1e-9) << "typed heights are not held by the range";
}

TEST_F(ContourProfileDlgTest, AMinimumNotBelowTheMaximumIsRefusedAndKeepsTheLock)
{
    doc->mUnitMode = 7;
    app->WriteProfileString("ContourLineProfileDlg", "MaxHeight", "1m");
    app->WriteProfileInt("ContourLineProfileDlg", "LockMax", 1);
    // "Min" asks; the answer equals the maximum.
    user::TypeKey('M', false, false, true);
    user::TypeKey('A', false, true);
    user::TypeText("1m");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    CContourLineProfileDlg dialog(line);
    dialog.DoModal();
    // Must be an ASSERT, as back() on an empty vector is undefined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Minimum must be less than maximum");
    EXPECT_FALSE(dialog.Range().lockMin);
    // The default of 7 is neither 0 nor 1, so getting it back shows that no lock value was
    // written, not even a 0.
    EXPECT_EQ(app->GetProfileInt("ContourLineProfileDlg", "LockMin", 7), 7) << "nothing stored";
}

namespace {

// The window's pixels as the desktop shows them.
std::vector<std::uint32_t> WindowPixels(CWnd& window)
{
    CRect r;
    window.GetWindowRect(&r);
    int width = 0, height = 0;
    const std::uint32_t* desktop = user::DesktopPixels(&width, &height);
    std::vector<std::uint32_t> pixels;
    // The window's rectangle is clipped to the desktop, which keeps the row-by-row index inside
    // the pixel array. Parts off the screen are left out.
    for (int y = std::max<int>(0, r.top); y < std::min<int>(height, r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(width, r.right); ++x)
            pixels.push_back(desktop[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    return pixels;
}

int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // Captures of different size give -1, which fails a comparison with 0 and keeps the loop from
    // reading past the shorter one. Two empty captures count as equal, so callers must check for
    // that.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

} // namespace

// A drag paints only around the moved vertex while the scale stays, all of the graph once the range
// changes; either way the window shows what painting it whole shows.
TEST_F(ContourProfileDlgTest, DragsShowWhatAWholeRepaintShows)
{
    doc->mUnitMode = 7;
    // Both limits are free here, so the range follows the heights and can shrink during a drag.
    app->WriteProfileInt("ContourLineProfileDlg", "LockMin", 0);
    app->WriteProfileInt("ContourLineProfileDlg", "LockMax", 0);
    auto* wavy = new WZPolygon(doc.get());
    wavy->mLayer = doc->mCurrentLayer;
    for (int i = 0; i < 41; ++i)
        wavy->AppendPoint(WZVector3(0.25 * i, 0.0, 0.5 + 0.4 * std::sin(0.5 * i)));
    for (int i = 20; i < 41; ++i)
        wavy->GetVertices()[static_cast<size_t>(i)].colour = RGB(200, 0, 0);
    // One peak well above the rest holds the top of the range.
    const int peak = 30;
    // At 1.4 the peak puts the maximum at 1.5 while vertex 20 moves. The other heights reach at
    // most 0.9, for which 1.0 is enough, so lowering the peak far enough changes the scale.
    wavy->GetVertices()[peak].pos.z = 1.4;
    doc->AddObject(wavy, TRUE, FALSE);
    const double middle = wavy->GetVertices()[20].pos.z;
    std::vector<std::uint32_t> afterSmall, wholeSmall, afterShrunk, wholeShrunk;
    double top = 0.0, shrunkTop = 0.0;
    ScriptedProfileDlg dialog(wavy, [&](ScriptedProfileDlg& d) {
        const auto paintedAfterDrag = [&d](int vertex, int dy, std::vector<std::uint32_t>& after,
                                          std::vector<std::uint32_t>& whole) {
            const POINT m = d.MarkerAt(vertex);
            d.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m.x, m.y - 2));
            d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m.x, m.y - 2));
            // Painting after each move makes each partial repaint happen by itself. Without
            // UpdateWindow the invalid areas could merge into one larger paint and hide pixels
            // left behind between steps.
            for (int step = 1; step <= 6; ++step) {
                d.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(m.x, m.y - 2 + step * dy));
                d.UpdateWindow();
            }
            d.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(m.x, m.y - 2 + 6 * dy));
            d.UpdateWindow();
            after = WindowPixels(d);
            // The whole client area is marked and painted again with nothing moved in between, so
            // a pixel that differs from the first capture was left wrong by the partial paints.
            d.Invalidate(FALSE);
            d.UpdateWindow();
            whole = WindowPixels(d);
        };
        top = d.Range().maximum;
        paintedAfterDrag(20, 3, afterSmall, wholeSmall);
        paintedAfterDrag(peak, 20, afterShrunk, wholeShrunk);
        shrunkTop = d.Range().maximum;
        d.EndDialog(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Guards the pixel comparisons: if the drag had missed its marker, the graph would not have
    // changed and both captures would match anyway.
    EXPECT_LT(wavy->GetVertices()[20].pos.z, middle - 0.05) << "the drag moved the vertex down";
    EXPECT_LT(shrunkTop, top) << "the peak dragged down took the range's top with it";
    ASSERT_FALSE(afterSmall.empty());
    EXPECT_EQ(Differing(afterSmall, wholeSmall), 0);
    EXPECT_EQ(Differing(afterShrunk, wholeShrunk), 0);
}
