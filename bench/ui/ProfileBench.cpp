#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "ui/dialogs/ContourLineProfileDlg.h"
#include "ui/dialogs/ProfileDlg.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Runs the measured steps once the graph has been painted, then closes.
class MeasuredProfileDlg : public CContourLineProfileDlg {
public:
    MeasuredProfileDlg(WZPolygon* polygon, std::function<void(MeasuredProfileDlg&)> steps)
        : CContourLineProfileDlg(polygon), mSteps(std::move(steps))
    {
    }
    void Repaint()
    {
        Invalidate();
        UpdateWindow();
    }

protected:
    afx_msg void OnPaint()
    {
        CContourLineProfileDlg::OnPaint();
        if (!mSteps)
            return;
        auto steps = std::move(mSteps);
        mSteps = nullptr;
        steps(*this);
        EndDialog(IDCANCEL);
    }
    DECLARE_MESSAGE_MAP()

private:
    std::function<void(MeasuredProfileDlg&)> mSteps;
};

BEGIN_MESSAGE_MAP(MeasuredProfileDlg, CContourLineProfileDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// A document of one layer with a contour line of the given vertices (none: no line).
struct ContourBench {
    CWZPreferences prefs;
    std::unique_ptr<CDocInfo> doc = std::make_unique<CDocInfo>();
    WZPolygon* line = nullptr;

    explicit ContourBench(int vertices)
    {
        user::ResetWindowSystem();
        auto* layer = new WZLayer(doc.get());
        layer->mName = "Base";
        doc->AddLayer(nullptr, layer, true);
        doc->SetCurrentLayer(layer);
        if (vertices == 0)
            return;
        line = new WZPolygon(doc.get());
        line->mLayer = layer;
        for (int i = 0; i < vertices; ++i)
            line->AppendPoint(WZVector3(0.01 * i, 0.0, 0.5 * std::sin(0.01 * i)));
        doc->AddObject(line, TRUE, FALSE);
    }
    ~ContourBench()
    {
        doc.reset();
        CWnd::DeleteTempMap();
        user::ResetWindowSystem();
    }
};

// Goal: a contour line of 10,000 vertices repaints its profile under 30 ms.
void BM_ContourProfileRepaint10000(benchmark::State& state)
{
    ContourBench bench(10000);
    MeasuredProfileDlg dialog(bench.line, [&state](MeasuredProfileDlg& d) {
        for (auto _ : state)
            d.Repaint();
    });
    dialog.DoModal();
}

// Goal: one pointing step over that profile (a vertex dragged one pixel, and the graph shown again)
// under 5 ms.
void BM_ContourProfileDragStep10000(benchmark::State& state)
{
    ContourBench bench(10000);
    MeasuredProfileDlg dialog(bench.line, [&state](MeasuredProfileDlg& d) {
        const POINT marker = d.MarkerAt(5000);
        d.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(marker.x, marker.y - 2));
        d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(marker.x, marker.y - 2));
        int step = 0;
        for (auto _ : state) {
            d.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(marker.x, marker.y - 2 - (step++ % 20)));
            d.UpdateWindow();
        }
        d.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(marker.x, marker.y - 2));
    });
    dialog.DoModal();
}

// The same for the track profile of a path.
class MeasuredPathDlg : public CProfileDlg {
public:
    MeasuredPathDlg(CDocInfo* doc, std::function<void(MeasuredPathDlg&)> steps) : CProfileDlg(doc), mSteps(std::move(steps))
    {
    }

protected:
    afx_msg void OnPaint()
    {
        CProfileDlg::OnPaint();
        if (!mSteps)
            return;
        auto steps = std::move(mSteps);
        mSteps = nullptr;
        steps(*this);
        EndDialog(IDCANCEL);
    }
    DECLARE_MESSAGE_MAP()

private:
    std::function<void(MeasuredPathDlg&)> mSteps;
};

BEGIN_MESSAGE_MAP(MeasuredPathDlg, CProfileDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// A path of straights climbing and falling gently, one after another along x.
void AddPath(CDocInfo& doc, int pieces)
{
    for (int i = 0; i < pieces; ++i) {
        const WZVector3 a(0.1 * i, 0.0, 0.05 * std::sin(0.01 * i));
        const WZVector3 b(0.1 * (i + 1), 0.0, 0.05 * std::sin(0.01 * (i + 1)));
        auto* line = new WZLine(a, b, &doc);
        line->SetLayer(doc.mCurrentLayer, FALSE);
        doc.AssignObjectNumber(line, TRUE, nullptr);
        doc.AddObject(line, FALSE, FALSE);
        doc.mPath.AddTail(line);
    }
}

// Goal: a path of 10,000 pieces repaints its profile under 30 ms.
void BM_PathProfileRepaint10000(benchmark::State& state)
{
    ContourBench bench(0);
    AddPath(*bench.doc, 10000);
    MeasuredPathDlg dialog(bench.doc.get(), [&state](MeasuredPathDlg& d) {
        for (auto _ : state) {
            d.Invalidate();
            d.UpdateWindow();
        }
    });
    dialog.DoModal();
}

// Goal: one pointing step along that profile (the marker placed on the path, the status shown)
// under 5 ms.
void BM_PathProfilePointing10000(benchmark::State& state)
{
    ContourBench bench(0);
    AddPath(*bench.doc, 10000);
    MeasuredPathDlg dialog(bench.doc.get(), [&state](MeasuredPathDlg& d) {
        const RECT& plot = d.Graph().Plot();
        const int y = (plot.top + plot.bottom) / 2;
        int x = plot.left;
        for (auto _ : state) {
            d.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            d.UpdateWindow();
            x = x < plot.right ? x + 1 : plot.left;
        }
    });
    dialog.DoModal();
}

} // namespace

BENCHMARK(BM_ContourProfileRepaint10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourProfileDragStep10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathProfileRepaint10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathProfilePointing10000)->Unit(benchmark::kMillisecond);
