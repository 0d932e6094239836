#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Desktop.h"
#include "track/line/WZLine.h"
#include "ui/dialogs/ArrayDlg.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<CDocInfo> ArrayBenchDocument(int lines)
{
    auto doc = std::make_unique<CDocInfo>();
    auto* layer = new WZLayer(doc.get());
    layer->mName = "Base";
    doc->AddLayer(nullptr, layer, true);
    doc->SetCurrentLayer(layer);
    for (int i = 0; i < lines; ++i) {
        auto* line = new WZLine(WZVector3(0.0, 0.01 * i, 0.0), WZVector3(0.5, 0.01 * i, 0.0), doc.get());
        doc->AssignObjectNumber(line, TRUE, nullptr);
        doc->AddObject(line, TRUE, FALSE);
        doc->SelectObject(line, FALSE, TRUE, FALSE);
    }
    return doc;
}

// Notes how many copies the preview held when it was cancelled.
class CountingArrayDlg : public CArrayDlg {
public:
    using CArrayDlg::CArrayDlg;
    int mCopiesShown = 0;

protected:
    void OnCancel() override
    {
        mCopiesShown = PreviewCopies();
        CArrayDlg::OnCancel();
    }
};

// Goal: a preview of 100 objects x 100 copies builds under 200 ms and goes under 100 ms. The dialog
// opens with one copy each, the count 100 builds the preview, Escape removes it.
void BM_ArrayPreviewHundredByHundred(benchmark::State& state)
{
    user::ResetWindowSystem();
    auto doc = ArrayBenchDocument(100);
    for (auto _ : state) {
        CountingArrayDlg dialog(doc.get());
        user::TypeText("100");
        user::TypeKey(VK_ESCAPE);
        dialog.DoModal();
        state.counters["copies"] = dialog.mCopiesShown;
    }
    doc.reset();
    CWnd::DeleteTempMap();
    user::ResetWindowSystem();
}

} // namespace

BENCHMARK(BM_ArrayPreviewHundredByHundred)->Unit(benchmark::kMillisecond);
