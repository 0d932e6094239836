// Copy of 10,000 track pieces to the clipboard, their Paste into another document, and the export
// of a 20,000-object document for the 8.02 release.

#include "commands/ClipboardCommands.h"
#include "document/QvxDoc.h"
#include "objects/FileVersion.h"
#include "platform/core/MessageBox.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Times three bulk operations on documents filled with short track lines: copying the selection,
// pasting a block of it, and exporting to another file version. The documents are filled before
// the loops, so that work is not timed. The paste takes its block straight from memory rather than
// from the clipboard, and the process id in the temporary paths keeps simultaneous runs apart.
CString BenchPath(const char* name)
{
    CString path;
    path.Format("/tmp/qvx-clipboard-bench-%d-%s", static_cast<int>(::getpid()), name);
    return path;
}

// Each benchmark holds one as a function static, built before its first document. The hook answers
// message boxes with No, so that none waits for a user.
struct QuietDocuments {
    QuietDocuments()
    {
        ::setenv("QVX_REGISTRY", BenchPath("registry"), 1);
        qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDNO; });
    }
};

// Pieces in rows of 100, each 0.1 m long, added and (when asked) selected.
void AddPieces(CQvxDoc& doc, int count, bool select)
{
    CDocInfo& info = doc.mDocInfo;
    for (int i = 0; i < count; ++i) {
        // For i = 250 the column is 50 and the row 2, so the piece starts at (6.0, 0.1); the 0.12
        // step leaves 0.02 between neighbours.
        const WZVector3 start((i % 100) * 0.12, (i / 100) * 0.05, 0.0);
        auto* line = new WZLine(start, start + WZVector3(0.1, 0.0, 0.0), &info);
        line->mLayer = info.mCurrentLayer;
        info.AssignObjectNumber(line, FALSE, nullptr);
        line->RefreshPlanBounds();
        info.mObjects.AddTail(line);
        if (select)
            info.mSelection.AddTail(line);
    }
}

void BM_CopyPieces(benchmark::State& state)
{
    static QuietDocuments quiet;
    CQvxDoc doc;
    doc.OnNewDocument();
    AddPieces(doc, 10000, true);
    for (auto _ : state)
        qvx::CopySelection(doc);
}
BENCHMARK(BM_CopyPieces)->Unit(benchmark::kMillisecond);

void BM_PastePieces(benchmark::State& state)
{
    static QuietDocuments quiet;
    CQvxDoc source;
    source.OnNewDocument();
    AddPieces(source, 10000, true);
    const qvx::SelectionBlock block = qvx::WriteSelectionBlock(source);
    CQvxDoc doc;
    doc.OnNewDocument();
    for (auto _ : state) {
        if (!qvx::PasteBlock(doc, block.bytes.data(), block.bytes.size(), false))
            state.SkipWithError("paste refused");
        state.PauseTiming();
        // Takes the paste back and drops the undo history outside the timing, so pieces do not
        // pile up over the iterations.
        doc.mDocInfo.UndoAction();
        doc.mDocInfo.ClearUndo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PastePieces)->Unit(benchmark::kMillisecond);

void BM_ExportVersion8(benchmark::State& state)
{
    static QuietDocuments quiet;
    CQvxDoc doc;
    doc.OnNewDocument();
    AddPieces(doc, 20000, false);
    const CString path = BenchPath("v8.qvx");
    for (auto _ : state) {
        if (!doc.ExportAsVersion(qvx::kExportVersion191, path))
            state.SkipWithError("export failed");
    }
    ::unlink(path);
}
BENCHMARK(BM_ExportVersion8)->Unit(benchmark::kMillisecond);

} // namespace
