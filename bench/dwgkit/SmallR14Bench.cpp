// Loading R14 and R13 drawings of the size planners bring along (0.2-0.5 MB): mixed entities of the large plan
// plus anonymous blocks of each kind with their inserts, written by our own writer; and drawings made the
// way other programs' R13 files are: every entity with an application's extended data, on hundreds of
// layers, without the lightweight polyline class; and polylines of thousands of vertices.
#include "LargePlan.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// Lines, texts and circles spread over `layers` layers, each with extended data of one application (a
// name, a number and a point), as drawings of other programs carry; no lightweight polyline class.
DwgKitDrawing* BuildApplicationDrawing(int entities, int layers)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    for (DwgKitListNode* k = d->classes->first; k; k = k->next)
        if (std::strcmp(DwgKitNodeRecord<DwgKitClassRecord>(k).dxfName, "LWPOLYLINE") == 0) {
            DwgKitListRemoveNode(d->classes, k);
            delete k;
            break;
        }
    d->classCodes[kDwgKitClassLwPolyline] = 0;
    DwgKitRegAppRecord app;
    DwgKitSetText(app.name, "RAILPLAN");
    DwgKitNextHandle(d, &app.handle);
    DwgKitAddRegApp(d, &app);
    std::vector<DwgKitHandle> layerHandles;
    for (int i = 0; i < layers; ++i) {
        DwgKitLayerRecord r;
        DwgKitLayerDefaults(d, &r);
        std::snprintf(r.name, sizeof r.name, "L%03d-TRACK", i);
        DwgKitNextHandle(d, &r.handle);
        DwgKitAddLayer(d, &r);
        layerHandles.push_back(r.handle);
    }
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    for (int i = 0; i < entities; ++i) {
        const double x = (i % 1000) * 1.25, y = (i / 1000) * 2.5;
        static const int16_t types[3] = {kDwgKitLine, kDwgKitText, kDwgKitCircle};
        c.type = types[i % 3];
        DwgKitEntityDefaults(d, &c, &data);
        c.layer = layerHandles[static_cast<size_t>(i * 7) % layerHandles.size()];
        data.line.start = {x, y, 0};
        data.line.end = {x + 1, y + 0.5, 0};
        if (c.type == kDwgKitText) {
            data.text.insertion = {x, y, 0};
            data.text.height = 0.25;
            DwgKitSetText(data.textValue, "Signal box");
        } else if (c.type == kDwgKitCircle) {
            data.circle.centre = {x, y, 0};
            data.circle.radius = 0.4;
        }
        c.xdata = DwgKitBlobNew();
        DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(c.xdata);
        DwgKitEedItem item;
        item.code = 1001;
        item.SetHandle(app.handle);
        DwgKitBlobWriteEedItem(cur, &item);
        item = DwgKitEedItem();
        item.code = 1000;
        std::snprintf(reinterpret_cast<char*>(item.value), sizeof item.value, "piece %d", i);
        DwgKitBlobWriteEedItem(cur, &item);
        item = DwgKitEedItem();
        item.code = 1070;
        const int16_t kind = static_cast<int16_t>(i % 7);
        std::memcpy(item.value, &kind, 2);
        DwgKitBlobWriteEedItem(cur, &item);
        item = DwgKitEedItem();
        item.code = 1010;
        const double at[3] = {x, y, 0};
        std::memcpy(item.value, at, sizeof at);
        DwgKitBlobWriteEedItem(cur, &item);
        DwgKitBlobClose(cur);
        DwgKitNextHandle(d, &c.handle);
        DwgKitAddEntity(d, d->modelSpace, &c, &data);
    }
    return d;
}

// Polylines of many vertices each (contours, surveyed tracks), stored as POLYLINE with VERTEX entities;
// the load gathers each into a lightweight polyline.
DwgKitDrawing* BuildLongPolylines(int polylines, int vertices)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    auto add = [&](int16_t type, int p, int v) {
        c.type = type;
        DwgKitEntityDefaults(d, &c, &data);
        if (type == kDwgKitVertex)
            data.vertex.location = {v * 0.5, p * 3.0 + (v % 7) * 0.25, 0};
        DwgKitNextHandle(d, &c.handle);
        DwgKitAddEntity(d, d->modelSpace, &c, &data);
    };
    for (int p = 0; p < polylines; ++p) {
        add(kDwgKitPolyline, p, 0);
        for (int v = 0; v < vertices; ++v)
            add(kDwgKitVertex, p, v);
        add(kDwgKitSeqend, p, 0);
    }
    return d;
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

// Saves the drawing as the version and frees it.
bool Write(SmallFile& file, DwgKitDrawing* d, int version)
{
    char pattern[] = "/tmp/dwgkit_small_r14_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        DwgKitFreeDrawing(d);
        return false;
    }
    file.dir = pattern;
    file.path = (file.dir / "small.dwg").string();
    const bool ok = DwgKitSaveDrawing(d, file.path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1) != 0;
    DwgKitFreeDrawing(d);
    return ok;
}

DwgKitDrawing* BuildPlanWithBlocks(int entities, int blocks)
{
    DwgKitDrawing* d = BuildLargePlan(entities);
    AddAnonymousBlocks(d, blocks);
    return d;
}

// Loads the drawing build (range 0, range 1) makes, written as the version.
template <int Version, DwgKitDrawing* (*Build)(int, int)>
void BM_LoadSmallDwg(benchmark::State& state)
{
    static const bool started = [] {
        int16_t error = 0;
        return DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error) == 1;
    }();
    SmallFile file;
    if (!started || !Write(file, Build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), Version)) {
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

void BM_LoadSmallDwgR14(benchmark::State& state) { BM_LoadSmallDwg<kDwgKitAC1014, BuildPlanWithBlocks>(state); }
// R13 files hold their lightweight polylines as polylines with vertices.
void BM_LoadSmallDwgR13(benchmark::State& state) { BM_LoadSmallDwg<kDwgKitAC1012, BuildPlanWithBlocks>(state); }
void BM_LoadLongPolylinesDwgR14(benchmark::State& state) { BM_LoadSmallDwg<kDwgKitAC1014, BuildLongPolylines>(state); }
void BM_LoadApplicationDwgR14(benchmark::State& state)
{
    BM_LoadSmallDwg<kDwgKitAC1014, BuildApplicationDrawing>(state);
}
void BM_LoadApplicationDwgR13(benchmark::State& state)
{
    BM_LoadSmallDwg<kDwgKitAC1012, BuildApplicationDrawing>(state);
}

// (entities, anonymous blocks): about 0.23, 0.38 and 0.53 MB.
BENCHMARK(BM_LoadSmallDwgR14)->Args({3000, 200})->Args({5000, 300})->Args({7000, 400})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmallDwgR13)->Args({3000, 200})->Args({5000, 300})->Args({7000, 400})->Unit(benchmark::kMillisecond);
// Dimensions of an R13 drawing each bring an anonymous block: about 0.5 MB of blocks alone.
BENCHMARK(BM_LoadSmallDwgR14)->Args({500, 2500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmallDwgR13)->Args({500, 2500})->Unit(benchmark::kMillisecond);
// (entities, layers): about 0.5 MB.
BENCHMARK(BM_LoadApplicationDwgR14)->Args({5000, 300})->Args({4000, 1500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadApplicationDwgR13)->Args({5000, 300})->Args({4000, 1500})->Unit(benchmark::kMillisecond);
// (polylines, vertices each): about 0.5 MB.
BENCHMARK(BM_LoadLongPolylinesDwgR14)->Args({12, 1000})->Args({1, 16000})->Unit(benchmark::kMillisecond);
