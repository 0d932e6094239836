// Saving and opening a document of 100,000 points and 1,000 groups, and the memory an open needs at
// its peak compared with what the objects it reads occupy.

#include "document/QvxBackup.h"
#include "document/QvxDoc.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "platform/core/MessageBox.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <unistd.h>

namespace {

// Times saving and opening a large document and weighs the open's memory peak against what stays
// allocated afterwards. The global new and delete operators are replaced so that each block they
// handle adjusts a live total, and each rise may lift a recorded peak. The open benchmark reads
// the live total, sets the peak back to it, opens the file and reports both differences. Memory
// taken directly with malloc is not counted.
std::atomic<long long> sLive{0};
std::atomic<long long> sPeak{0};

void Count(void* p)
{
    if (p == nullptr)
        throw std::bad_alloc();
    // The usable size may exceed the size asked for; Release subtracts the same measure, so the
    // total balances.
    const long long live = sLive += static_cast<long long>(malloc_usable_size(p));
    long long peak = sPeak.load();
    // A failed exchange reloads peak, so the loop ends once the peak is at least live. With live
    // 120 and peak 100, another thread storing 130 first makes the exchange fail and the loop stop
    // at 130.
    while (live > peak && !sPeak.compare_exchange_weak(peak, live)) {
    }
}

// The size must be read before the block is freed.
void Release(void* p)
{
    if (p != nullptr)
        sLive -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

void* operator new(std::size_t n)
{
    void* p = std::malloc(n);
    Count(p);
    return p;
}
void* operator new[](std::size_t n)
{
    void* p = std::malloc(n);
    Count(p);
    return p;
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
// The size passed in is ignored, because the total was raised by the usable size.
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

namespace {

constexpr int kGroups = 1000;
constexpr int kPointsPerGroup = 10;
// 100,000 - 1,000 * 10 leaves 90,000 loose points, so the grouped ones bring the total to 100,000.
constexpr int kLoosePoints = 100000 - kGroups * kPointsPerGroup;

CString TempPath(const char* name)
{
    CString path;
    path.Format("/tmp/qvx-document-bench-%d-%s", static_cast<int>(::getpid()), name);
    return path;
}

WZPoint* NewPoint(CDocInfo& info, int i)
{
    auto* point = new WZPoint(&info);
    // Start and end coincide. Point 1,000 lies at x = 10.0 and, as 1,000 % 977 is 23, y = 0.46.
    point->mStart = point->mEnd = WZVector3(i * 0.01, (i % 977) * 0.02, 0.0);
    point->mLayer = info.mCurrentLayer;
    info.AssignObjectNumber(point, FALSE, nullptr);
    return point;
}

void Fill(CQvxDoc& doc)
{
    CDocInfo& info = doc.mDocInfo;
    int n = 0;
    for (int i = 0; i < kLoosePoints; ++i)
        info.mObjects.AddTail(NewPoint(info, n++));
    for (int g = 0; g < kGroups; ++g) {
        auto* group = new WZGroup(&info);
        // Members go into the group and not into the document's own list; n runs on, so the first
        // one is point 90,000.
        for (int i = 0; i < kPointsPerGroup; ++i)
            group->AddMember(NewPoint(info, n++));
        info.AssignObjectNumber(group, FALSE, nullptr);
        group->RefreshPlanBounds();
        info.mObjects.AddTail(group);
    }
}

struct Quiet {
    Quiet()
    {
        ::setenv("QVX_REGISTRY", TempPath("registry"), 1);
        qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDNO; });
    }
};

void BM_SaveDocument(benchmark::State& state)
{
    static Quiet quiet;
    CQvxDoc doc;
    doc.OnNewDocument();
    Fill(doc);
    const CString path = TempPath("save.qvx");
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path))
            state.SkipWithError("save failed");
    }
    ::unlink(path);
    // Repeated saves to one path can leave numbered versions beside it; unlinking a name that does
    // not exist does no harm.
    for (unsigned int i = 0; i < 100; ++i)
        ::unlink(qvx::NumberedVersionName(path, i));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenDocument(benchmark::State& state)
{
    static Quiet quiet;
    const CString path = TempPath("open.qvx");
    {
        CQvxDoc doc;
        doc.OnNewDocument();
        Fill(doc);
        doc.OnSaveDocument(path);
    }
    long long objectBytes = 0;
    long long peakBytes = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<CQvxDoc>();
        // Taken after the empty document is built, so its own blocks stay out of both figures.
        const long long before = sLive.load();
        sPeak = before;
        if (!doc->OnOpenDocument(path))
            state.SkipWithError("open failed");
        objectBytes = sLive.load() - before;
        peakBytes = sPeak.load() - before;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["objects_MB"] = static_cast<double>(objectBytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakBytes) / 1e6;
    // A ratio of 1.2 means the open needed, at its peak, a fifth more than it left allocated. The
    // figures come from the last iteration.
    state.counters["peak_ratio"] = objectBytes > 0 ? static_cast<double>(peakBytes) / static_cast<double>(objectBytes) : 0.0;
    ::unlink(path);
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
