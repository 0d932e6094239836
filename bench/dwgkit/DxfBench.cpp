// Load and save of a large DXF file: 500,000 entities, about 50 MB as ASCII.
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kEntities = 500000;

struct Files {
    std::filesystem::path dir;
    std::string ascii, binary, out;
    bool ready = false;

    ~Files()
    {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

// A plan of lines, arcs, circles, texts and lightweight polylines on a few layers.
DwgKitDrawing* BuildLargeDrawing()
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitHandle layers[4];
    const char* names[4] = {"TRACK", "SCENERY", "TERRAIN", "LABELS"};
    for (int i = 0; i < 4; ++i) {
        DwgKitLayerRecord r;
        DwgKitLayerDefaults(d, &r);
        DwgKitSetText(r.name, names[i]);
        r.colour = static_cast<int16_t>(i + 1);
        DwgKitNextHandle(d, &r.handle);
        DwgKitAddLayer(d, &r);
        layers[i] = r.handle;
    }
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    for (int i = 0; i < kEntities; ++i) {
        double x = (i % 1000) * 1.25 + 0.123456, y = (i / 1000) * 2.5 + 0.654321;
        int kind = i % 5;
        static const int16_t types[5] = {kDwgKitLine, kDwgKitArc, kDwgKitCircle, kDwgKitText, kDwgKitLine};
        c.type = types[kind];
        DwgKitEntityDefaults(d, &c, &data);
        c.layer = layers[i % 4];
        switch (kind) {
        case 0:
        case 4:
            data.line.start = {x, y, 0};
            data.line.end = {x + 1.0625, y + 0.75, 0};
            break;
        case 1:
            data.arc.centre = {x, y, 0};
            data.arc.radius = 0.625;
            data.arc.startAngle = 0.3;
            data.arc.endAngle = 2.1;
            break;
        case 2:
            data.circle.centre = {x, y, 0};
            data.circle.radius = 0.4375;
            break;
        case 3:
            data.text.insertion = {x, y, 0};
            data.text.height = 0.25;
            DwgKitSetText(data.textValue, "Signal box");
            break;
        }
        DwgKitNextHandle(d, &c.handle);
        DwgKitAddEntity(d, d->modelSpace, &c, &data);
    }
    return d;
}

bool Prepare(benchmark::State& state)
{
    Files& f = TheFiles();
    if (f.ready)
        return true;
    char pattern[] = "/tmp/dwgkit_bench_XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return false;
    }
    f.dir = pattern;
    f.ascii = (f.dir / "large.dxf").string();
    f.binary = (f.dir / "large_binary.dxf").string();
    f.out = (f.dir / "saved.dxf").string();
    DwgKitDrawing* d = BuildLargeDrawing();
    bool ok = DwgKitSaveDrawing(d, f.ascii.c_str(), 1, 4, 0, 6, 1, 1) &&
              DwgKitSaveDrawing(d, f.binary.c_str(), 2, 4, 0, 6, 1, 1);
    DwgKitFreeDrawing(d);
    if (!ok) {
        state.SkipWithError("could not write the test files");
        return false;
    }
    f.ready = true;
    return true;
}

void Start()
{
    static bool started = [] {
        int16_t error = 0;
        return DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error) == 1;
    }();
    (void)started;
}

// Loads one of the prepared files again and again.
void LoadDxf(benchmark::State& state, const std::string& path)
{
    Start();
    if (!Prepare(state))
        return;
    int64_t bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        DwgKitDrawing* d = DwgKitLoadDrawing(path.c_str(), 1);
        if (!d) {
            state.SkipWithError("load failed");
            return;
        }
        state.PauseTiming();
        DwgKitFreeDrawing(d);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes * state.iterations());
}

void BM_LoadAsciiDxf(benchmark::State& state) { LoadDxf(state, TheFiles().ascii); }

void BM_LoadBinaryDxf(benchmark::State& state) { LoadDxf(state, TheFiles().binary); }

void BM_SaveAsciiDxf(benchmark::State& state)
{
    Start();
    if (!Prepare(state))
        return;
    DwgKitDrawing* d = DwgKitLoadDrawing(TheFiles().ascii.c_str(), 1);
    if (!d) {
        state.SkipWithError("load failed");
        return;
    }
    const std::string& out = TheFiles().out;
    for (auto _ : state) {
        if (!DwgKitSaveDrawing(d, out.c_str(), 1, 4, 0, 6, 1, 1)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(out)) * state.iterations());
    DwgKitFreeDrawing(d);
}

} // namespace

BENCHMARK(BM_LoadAsciiDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadBinaryDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveAsciiDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
