// Load and save of a large DXF file: 500,000 entities, about 50 MB as ASCII.
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "LargePlan.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Measures loading of ASCII and binary DXF and saving of ASCII DXF, using one generated plan.
// Prepare writes both source files once, on first use, and a static Files object hands their paths
// to each benchmark and deletes the folder at program exit. Start must come before Prepare,
// because Prepare builds a drawing but does not start the toolkit itself.
constexpr int kEntities = 500000;

struct Files {
    std::filesystem::path dir;
    std::string ascii, binary, out;
    bool ready = false;

    ~Files()
    {
        // With an error_code a failed removal is ignored and does not throw out of the destructor.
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

bool Prepare(benchmark::State& state)
{
    Files& f = TheFiles();
    // The first benchmark to get here pays for building the plan; the others return at once.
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
    DwgKitDrawing* d = BuildLargePlan(kEntities);
    // The same drawing is written in both forms, so the two load figures compare like with like.
    // If the ASCII save fails, the binary one is not tried.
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
    // The static makes repeated calls harmless: the initialiser runs on the first one only.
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
    // The size can be read only after Prepare, since before it the file need not exist.
    int64_t bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        DwgKitDrawing* d = DwgKitLoadDrawing(path.c_str(), 1);
        if (!d) {
            state.SkipWithError("load failed");
            return;
        }
        // The clock stops here so that only loading is measured, not freeing.
        state.PauseTiming();
        DwgKitFreeDrawing(d);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes * state.iterations());
}

// On the first run the path is still empty at this call. LoadDxf takes it by reference and so sees
// the value Prepare fills in; a copy would stay empty.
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
            // Ends the loop but not the function, as the drawing has to be freed below.
            break;
        }
    }
    // Taken from the saved file, not the source, so the rate reflects the bytes written.
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(out)) * state.iterations());
    DwgKitFreeDrawing(d);
}

} // namespace

BENCHMARK(BM_LoadAsciiDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadBinaryDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveAsciiDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
