// Load, save and full audit of large DWG R12 (AC1009) and R14 (AC1014) files: the DXF benchmark's plan,
// about 50 MB.
#include "LargePlan.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/dwg/DwgR12Reader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Measures loading, saving and auditing of DWG files in two versions, all made from the same
// generated plan. Prepare writes one source file per version on first use and later benchmarks of
// that version reuse it, so they can run in any order or alone. TheFiles keeps the paths in static
// storage, and their destructor removes the temporary folders when the program ends. The template
// argument picks both the file slot and the format to save in.
constexpr int kEntities = 1150000;

struct Files {
    std::filesystem::path dir;
    std::string dwg, out;
    bool ready = false;

    ~Files()
    {
        // The error_code form reports failure without throwing, which matters in a destructor that
        // runs at program exit.
        std::error_code ec;
        // Slots of versions that were never prepared have an empty dir and nothing to remove.
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

Files& TheFiles(int version)
{
    // The version is used directly as the index, so it must lie between 0 and 6.
    static Files files[7];
    return files[version];
}

void Start()
{
    // A static initialiser runs once, so the toolkit is started a single time however many
    // benchmarks call this.
    static bool started = [] {
        int16_t error = 0;
        return DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error) == 1;
    }();
    (void)started;
}

bool Prepare(benchmark::State& state, int version)
{
    Start();
    Files& f = TheFiles(version);
    if (f.ready)
        return true;
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/dwgkit_dwg_bench_XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return false;
    }
    // Stored before anything is written, so the folder is removed at exit even if the save fails.
    f.dir = pattern;
    f.dwg = (f.dir / "large.dwg").string();
    f.out = (f.dir / "saved.dwg").string();
    DwgKitDrawing* d = BuildLargePlan(kEntities);
    bool ok = DwgKitSaveDrawing(d, f.dwg.c_str(), kDwgKitDwg, version, 0, 6, 1, 1) != 0;
    DwgKitFreeDrawing(d);
    if (!ok) {
        state.SkipWithError("could not write the test file");
        return false;
    }
    // Set only after a successful save; after a failure the next benchmark of this version tries
    // again.
    f.ready = true;
    return true;
}

template <int Version>
void BM_LoadDwg(benchmark::State& state)
{
    if (!Prepare(state, Version))
        return;
    const std::string& path = TheFiles(Version).dwg;
    for (auto _ : state) {
        DwgKitDrawing* d = DwgKitLoadDrawing(path.c_str(), 1);
        if (!d) {
            state.SkipWithError("load failed");
            return;
        }
        // Freeing the drawing is kept out of the load time.
        state.PauseTiming();
        DwgKitFreeDrawing(d);
        state.ResumeTiming();
    }
    // File size times passes lets the library report bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(path)) * state.iterations());
}

template <int Version>
void BM_SaveDwg(benchmark::State& state)
{
    if (!Prepare(state, Version))
        return;
    // Loaded once outside the loop, so each pass saves the same drawing over the same output file.
    DwgKitDrawing* d = DwgKitLoadDrawing(TheFiles(Version).dwg.c_str(), 1);
    if (!d) {
        state.SkipWithError("load failed");
        return;
    }
    const std::string& out = TheFiles(Version).out;
    for (auto _ : state) {
        if (!DwgKitSaveDrawing(d, out.c_str(), kDwgKitDwg, Version, 0, 6, 1, 1)) {
            state.SkipWithError("save failed");
            // Leaves the loop instead of returning, so that the drawing is still freed below.
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(out)) * state.iterations());
    DwgKitFreeDrawing(d);
}

template <int Version>
void BM_AuditDwg(benchmark::State& state)
{
    if (!Prepare(state, Version))
        return;
    std::ifstream in(TheFiles(Version).dwg, std::ios::binary);
    // The whole file is read into memory first, so the audit is timed without disk access.
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    for (auto _ : state) {
        if (DwgKitAuditDwg(bytes.data(), bytes.size(), kDwgKitAuditFull) != 0) {
            state.SkipWithError("audit found an error");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}

} // namespace

// Three fixed passes per benchmark; the work in Prepare lies outside the timed loop and does not
// count towards them.
BENCHMARK_TEMPLATE(BM_LoadDwg, kDwgKitAC1009)->Name("BM_LoadDwgR12")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_SaveDwg, kDwgKitAC1009)->Name("BM_SaveDwgR12")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_AuditDwg, kDwgKitAC1009)->Name("BM_AuditDwgR12")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_LoadDwg, kDwgKitAC1014)->Name("BM_LoadDwgR14")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_SaveDwg, kDwgKitAC1014)->Name("BM_SaveDwgR14")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_AuditDwg, kDwgKitAC1014)->Name("BM_AuditDwgR14")->Unit(benchmark::kMillisecond)->Iterations(3);
