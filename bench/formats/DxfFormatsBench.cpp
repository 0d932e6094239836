// DWG/DXF import of a 100,000-entity drawing, of text drawings of lines at growing sizes, and export
// of 20,000 objects, as a user runs them: the file read or written, the document filled or walked.
#include "document/CDocInfo.h"
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "formats/dwg/DxfChoices.h"
#include "formats/dwg/DxfExport.h"
#include "formats/dwg/DxfImport.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Import and export share this one value, so both benchmarks run with the same fixed unit choice.
constexpr int kMillimetres = 3;

// Owns a temporary directory for one benchmark run. The destructor deletes it with its contents,
// so the object must outlive each read and write of a file inside it. If no directory could be
// made, dir stays empty and there is nothing to remove.
struct Folder {
    std::filesystem::path dir;
    Folder()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/qvx_formats_bench_XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            dir = pattern;
    }
    ~Folder()
    {
        // With an error_code, a failed removal is reported in ec and no filesystem_error leaves
        // the destructor.
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

// Prepares preferences and the drawing toolkit once per process. The local static keeps the first
// result, so a failed start is returned again by later calls and not retried. Benchmarks call this
// before they create a document or a drawing.
bool Start()
{
    static const bool started = [] {
        // Set before the preferences object is constructed, so the path is already in place by
        // then. The last argument replaces a value inherited from the environment.
        setenv("QVX_REGISTRY", "/tmp/qvx-formats-bench-registry", 1);
        // Static, so the preferences stay alive after the lambda returns and last until the
        // process ends.
        static CWZPreferences prefs;
        int16_t error = 0;
        return DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error) == 1;
    }();
    return started;
}

// Builds an empty document with the same four layer names that WriteDrawing gives its drawing, and
// makes the head of the layer list current. The layers are allocated here and handed to the
// document.
std::unique_ptr<CDocInfo> NewDocument()
{
    auto doc = std::make_unique<CDocInfo>();
    for (const char* name : {"TRACK", "SCENERY", "WALLS", "LABELS"}) {
        auto* layer = new WZLayer(doc.get());
        layer->mName = name;
        doc->AddLayer(nullptr, layer, true);
    }
    doc->SetCurrentLayer(static_cast<WZLayer*>(doc->mLayers.GetHead()));
    return doc;
}

// Lines, arcs, circles and closed polylines of four vertices, in millimetres, on four layers.
void WriteDrawing(const std::string& path, int entities)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitHandle layers[4];
    const char* names[4] = {"TRACK", "SCENERY", "WALLS", "LABELS"};
    for (int i = 0; i < 4; ++i) {
        DwgKitLayerRecord r;
        // Defaults are filled in first, so the name, colour and handle set below are not
        // overwritten by them.
        DwgKitLayerDefaults(d, &r);
        DwgKitSetText(r.name, names[i]);
        r.colour = static_cast<int16_t>(i + 1);
        DwgKitNextHandle(d, &r.handle);
        DwgKitAddLayer(d, &r);
        // Copied only after DwgKitNextHandle has filled it in, because the entities refer to their
        // layer by this handle.
        layers[i] = r.handle;
    }
    // One record and one data block serve for all entities; each call of add resets them before
    // filling them again.
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    // Appends one entity to model space. The type is set before the defaults are requested, and
    // fill runs after them so that its geometry survives. Each record takes a new handle just
    // before it is added.
    auto add = [&](int16_t type, const DwgKitHandle& layer, auto&& fill) {
        c.type = type;
        DwgKitEntityDefaults(d, &c, &data);
        c.layer = layer;
        fill();
        DwgKitNextHandle(d, &c.handle);
        DwgKitAddEntity(d, d->modelSpace, &c, &data);
    };
    for (int i = 0; i < entities; ++i) {
        // A grid of 500 entities to a row, 20 mm apart. For i = 1234 the remainder 234 gives x =
        // 4680 and the quotient 2 gives y = 40.
        const double x = (i % 500) * 20.0, y = (i / 500) * 20.0;
        // The same remainder picks layer and shape, so each layer holds a single kind: lines,
        // arcs, circles or polylines.
        const DwgKitHandle& layer = layers[i % 4];
        switch (i % 4) {
        case 0: add(kDwgKitLine, layer, [&] { data.line.start = {x, y, 0}, data.line.end = {x + 15, y + 5, 0}; }); break;
        case 1: add(kDwgKitArc, layer, [&] { data.arc = {{x, y, 0}, 8.0, 0.2, 2.4}; }); break;
        case 2: add(kDwgKitCircle, layer, [&] { data.circle = {{x, y, 0}, 6.0}; }); break;
        default:
            // A polyline is a header, four vertex records and an end record, six in all, yet it
            // stands for one of the requested entities. Flag 1 closes it, so the first vertex is
            // not repeated.
            add(kDwgKitPolyline, layer, [&] { data.polyline.flags = 1; });
            // The two bits of k choose the offsets: 0 to 3 give (0, 0), (10, 0), (0, 10) and (10,
            // 10).
            for (int k = 0; k < 4; ++k)
                add(kDwgKitVertex, layer, [&] { data.vertex.location = {x + (k & 1) * 10.0, y + (k >> 1) * 10.0, 0}; });
            add(kDwgKitSeqend, layer, [] {});
            break;
        }
    }
    DwgKitSaveDrawing(d, path.c_str(), 1, kDwgKitAC1009, 0, 6, 1, 1);
    DwgKitFreeDrawing(d);
}

// Imports the drawing once per iteration into a fresh document, timing only the import.
void ImportEachIteration(benchmark::State& state, const std::string& path)
{
    qvx::FixedDxfChoices choices(kMillimetres);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CDocInfo> doc = NewDocument();
        state.ResumeTiming();
        const qvx::DxfImportReport report = qvx::ImportDxfDwgFile(path.c_str(), *doc, choices);
        // range(0) is the number of entities written, so the import has to report one object for
        // each, with a polyline and its vertices counted once. A mismatch ends the run with an
        // error instead of a time.
        if (report.objects != state.range(0))
            return state.SkipWithError("objects went missing");
        state.PauseTiming();
        // The document is destroyed while the clock is stopped, so its teardown does not count as
        // import time.
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.range(0) * state.iterations());
}

void BM_ImportDxf(benchmark::State& state)
{
    if (!Start())
        return state.SkipWithError("toolkit did not start");
    Folder folder;
    const std::string path = (folder.dir / "large.dxf").string();
    // Written once, ahead of the timed loop; the iterations then read the same file.
    WriteDrawing(path, static_cast<int>(state.range(0)));
    ImportEachIteration(state, path);
}

// A text drawing of lines on layer 0 and nothing else, as a user's hand-made or exported file may be.
void WriteLines(const std::string& path, int lines)
{
    std::ofstream out(path);
    out << "0\nSECTION\n2\nENTITIES\n";
    // Each line is a run of group code and value pairs: 8 for the layer, 10, 20, 30 for the start
    // and 11, 21, 31 for the end. Line i runs from (i, 0, 0) to (i, 1, 0).
    for (int i = 0; i < lines; ++i)
        out << "0\nLINE\n8\n0\n10\n" << i << "\n20\n0\n30\n0\n11\n" << i << "\n21\n1\n31\n0\n";
    out << "0\nENDSEC\n0\nEOF\n";
}

// Time per line should not grow with the drawing.
void BM_ImportDxfLines(benchmark::State& state)
{
    if (!Start())
        return state.SkipWithError("toolkit did not start");
    Folder folder;
    const std::string path = (folder.dir / "lines.dxf").string();
    WriteLines(path, static_cast<int>(state.range(0)));
    ImportEachIteration(state, path);
}

void BM_ExportDxfDwg(benchmark::State& state)
{
    if (!Start())
        return state.SkipWithError("toolkit did not start");
    Folder folder;
    std::unique_ptr<CDocInfo> doc = NewDocument();
    for (int i = 0; i < state.range(0); ++i) {
        // 200 objects to a row, 0.05 apart, so the last of 20,000 starts at x = 9.95, y = 4.95.
        const double x = (i % 200) * 0.05, y = (i / 200) * 0.05;
        WZObject* object = nullptr;
        if (i % 2 == 0) {
            object = new WZLine(WZVector3(x, y, 0), WZVector3(x + 0.04, y + 0.01, 0), doc.get());
        } else {
            auto* arc = new WZCircle(doc.get());
            arc->mArcCenter = WZVector3(x, y, 0);
            arc->mArcRadius = 0.02;
            arc->mStartAngle = 0.1;
            arc->mEndAngle = 1.7;
            object = arc;
        }
        int index = 0;
        // Walks the layer list to find the one at position i % 4. Even i makes lines, so these
        // land on the first and third layers, and arcs on the second and fourth.
        for (POSITION pos = doc->mLayers.GetHeadPosition(); pos != nullptr; ++index) {
            auto* layer = static_cast<WZLayer*>(doc->mLayers.GetNext(pos));
            if (index == i % 4)
                object->SetLayer(layer, FALSE);
        }
        // The object has its geometry and layer before it is numbered and added.
        doc->AssignObjectNumber(object, TRUE, nullptr);
        doc->AddObject(object, TRUE, FALSE);
    }
    const bool dxf = state.range(1) != 0;
    const std::string path = (folder.dir / (dxf ? "plan.dxf" : "plan.dwg")).string();
    qvx::FixedDxfChoices choices(kMillimetres);
    for (auto _ : state) {
        // Each pass writes to the same path, and the reported object count has to match the number
        // added above.
        if (qvx::WriteDxfDwgFile(path.c_str(), *doc, dxf, choices).objects != state.range(0))
            return state.SkipWithError("objects went missing");
    }
    state.SetItemsProcessed(state.range(0) * state.iterations());
}

} // namespace

BENCHMARK(BM_ImportDxf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportDxfLines)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
// The second argument chooses the format: 1 writes DXF, 0 writes DWG.
BENCHMARK(BM_ExportDxfDwg)->Args({20000, 1})->Args({20000, 0})->Unit(benchmark::kMillisecond);
