// Loading R14 and R13 drawings of the size planners bring along (0.2-0.5 MB): mixed entities of the large plan
// plus anonymous blocks of each kind with their inserts, written by our own writer.
#include "LargePlan.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Blocks *D1, *T2, *U3, *X4, *D5 ... each with a few lines, and one insert of each.
void AddAnonymousBlocks(DwgKitDrawing* d, int count)
{
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    const char kinds[] = {'D', 'T', 'U', 'X'};
    for (int i = 1; i <= count; ++i) {
        DwgKitBlockHeaderRecord r;
        const char stored[3] = {'*', kinds[i % 4], '\0'};
        DwgKitSetText(r.name, stored);
        r.flags = 1;
        DwgKitNextHandle(d, &r.handle);
        DwgKitAddBlockHeader(d, &r);
        DwgKitRecordList* list = DwgKitBlockEntityList(d, r.handle);
        auto add = [&](int16_t type, auto&& fill) {
            c.type = type;
            DwgKitEntityDefaults(d, &c, &data);
            fill();
            DwgKitNextHandle(d, &c.handle);
            DwgKitAddEntity(d, list, &c, &data);
        };
        add(kDwgKitBlock, [&] { std::snprintf(data.block.name, sizeof data.block.name, "*%c%d", kinds[i % 4], i); });
        for (int k = 0; k < 4; ++k)
            add(kDwgKitLine, [&] { data.line.start = {0, k * 1.0, 0}, data.line.end = {2.0, k * 1.0 + 0.5, 0}; });
        add(kDwgKitEndblk, [] {});
        list = d->modelSpace;
        add(kDwgKitInsert, [&] {
            data.insert.block = r.handle;
            data.insert.insertion = {i * 3.0, -5.0, 0};
        });
    }
}

struct SmallFile {
    std::filesystem::path dir;
    std::string path;
    ~SmallFile()
    {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

bool Write(SmallFile& file, int entities, int blocks, int version)
{
    char pattern[] = "/tmp/dwgkit_small_r14_XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return false;
    file.dir = pattern;
    file.path = (file.dir / "small.dwg").string();
    DwgKitDrawing* d = BuildLargePlan(entities);
    AddAnonymousBlocks(d, blocks);
    const bool ok = DwgKitSaveDrawing(d, file.path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1) != 0;
    DwgKitFreeDrawing(d);
    return ok;
}

template <int Version>
void BM_LoadSmallDwg(benchmark::State& state)
{
    static const bool started = [] {
        int16_t error = 0;
        return DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error) == 1;
    }();
    SmallFile file;
    if (!started || !Write(file, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), Version)) {
        state.SkipWithError("could not write the drawing");
        return;
    }
    for (auto _ : state) {
        DwgKitDrawing* d = DwgKitLoadDrawing(file.path.c_str(), 1);
        if (d == nullptr) {
            state.SkipWithError("load failed");
            return;
        }
        state.PauseTiming();
        DwgKitFreeDrawing(d);
        state.ResumeTiming();
    }
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(file.path));
    state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
    state.SetBytesProcessed(bytes * state.iterations());
}

} // namespace

void BM_LoadSmallDwgR14(benchmark::State& state) { BM_LoadSmallDwg<kDwgKitAC1014>(state); }
// R13 files hold their lightweight polylines as polylines with vertices.
void BM_LoadSmallDwgR13(benchmark::State& state) { BM_LoadSmallDwg<kDwgKitAC1012>(state); }

// (entities, anonymous blocks): about 0.23, 0.38 and 0.53 MB.
BENCHMARK(BM_LoadSmallDwgR14)->Args({3000, 200})->Args({5000, 300})->Args({7000, 400})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmallDwgR13)->Args({3000, 200})->Args({5000, 300})->Args({7000, 400})->Unit(benchmark::kMillisecond);
