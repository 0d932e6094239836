// Archive throughput: scalar streams and a 100,000-object graph, stored to and loaded from memory.

#include "platform/core/Afx.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures a serialising archive working on an in-memory file, once with a flat run of mixed-width
// numbers and once with a list of linked objects. Each load benchmark first builds its input bytes
// with the matching store helper, so no storing falls inside its timed loop. The node class writes
// and reads its fields in one fixed order, and its link goes through the archive as an object
// pointer, so shared targets are stored once.
class BenchNode : public CObject {
    DECLARE_SERIAL(BenchNode)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << number << x << y << z << name << link;
        } else {
            ar >> number >> x >> y >> z >> name;
            CObject* p = nullptr;
            // The link comes back as a base pointer and is cast without a check, so the stored
            // object must be a BenchNode or null.
            ar >> p;
            link = static_cast<BenchNode*>(p);
        }
    }

    int number = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    CString name;
    BenchNode* link = nullptr;
};

} // namespace

IMPLEMENT_SERIAL(BenchNode, CObject, 1)

namespace {

constexpr int kScalars = 1 << 20;
constexpr int kNodes = 100000;

std::vector<BYTE> StoreScalars()
{
    CMemFile file(1 << 20);
    {
        // The inner scope destroys the archive, which flushes its 4096-byte buffer, before the
        // file's bytes are copied out.
        CArchive ar(&file, CArchive::store, 4096);
        // WORD and BYTE keep only the low bits: i = 65,537 stores 65,537, 32,768.5, 1 and 1.
        for (int i = 0; i < kScalars; ++i)
            ar << static_cast<DWORD>(i) << static_cast<double>(i) * 0.5 << static_cast<WORD>(i) << static_cast<BYTE>(i);
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

void BM_StoreScalars(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        CMemFile file(1 << 20);
        CArchive ar(&file, CArchive::store, 4096);
        for (int i = 0; i < kScalars; ++i)
            ar << static_cast<DWORD>(i) << static_cast<double>(i) * 0.5 << static_cast<WORD>(i) << static_cast<BYTE>(i);
        // Close flushes the buffer; without it GetLength would miss the tail still held by the
        // archive.
        ar.Close();
        bytes += file.GetLength();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_StoreScalars)->Unit(benchmark::kMillisecond);

void BM_LoadScalars(benchmark::State& state)
{
    std::vector<BYTE> data = StoreScalars();
    size_t bytes = 0;
    for (auto _ : state) {
        // The file reads the vector's memory in place, so data must outlive it.
        CMemFile file(data.data(), static_cast<UINT>(data.size()));
        CArchive ar(&file, CArchive::load, 4096);
        DWORD d = 0;
        double g = 0;
        WORD w = 0;
        BYTE b = 0;
        DWORD sum = 0;
        for (int i = 0; i < kScalars; ++i) {
            ar >> d >> g >> w >> b;
            sum += d + w + b;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(g);
        bytes += data.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_LoadScalars)->Unit(benchmark::kMillisecond);

// The caller owns the nodes. Links only point to nodes made earlier, so a list in this order
// stores each target before the node that refers to it, and the link becomes a back reference
// instead of a nested object.
std::vector<BenchNode*> MakeGraph()
{
    std::vector<BenchNode*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        BenchNode* node = new BenchNode;
        node->number = i;
        node->x = i * 0.25;
        node->name.Format("Node %d", i);
        node->link = i > 0 && i % 5 != 0 ? nodes[static_cast<size_t>((i * 7919LL) % i)] : nullptr;
        nodes.push_back(node);
    }
    return nodes;
}

std::vector<BYTE> StoreGraph(const CObList& list)
{
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store);
        ar << &list;
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

void BM_StoreGraph(benchmark::State& state)
{
    std::vector<BenchNode*> nodes = MakeGraph();
    CObList list;
    for (BenchNode* node : nodes)
        list.AddTail(node);
    size_t bytes = 0;
    for (auto _ : state)
        bytes += StoreGraph(list).size();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * kNodes);
    for (BenchNode* node : nodes)
        delete node;
}
BENCHMARK(BM_StoreGraph)->Unit(benchmark::kMillisecond);

void BM_LoadGraph(benchmark::State& state)
{
    std::vector<BenchNode*> nodes = MakeGraph();
    std::vector<BYTE> data;
    {
        CObList list;
        for (BenchNode* node : nodes)
            list.AddTail(node);
        data = StoreGraph(list);
    }
    for (BenchNode* node : nodes)
        delete node;
    size_t bytes = 0;
    for (auto _ : state) {
        CMemFile file(data.data(), static_cast<UINT>(data.size()));
        CArchive ar(&file, CArchive::load);
        CObList* list = nullptr;
        ar >> list;
        state.PauseTiming();
        // The list does not own its elements, so the loaded nodes are deleted first, outside the
        // timing; GetNext moves pos on before the node goes.
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            delete list->GetNext(pos);
        delete list;
        state.ResumeTiming();
        bytes += data.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_LoadGraph)->Unit(benchmark::kMillisecond);

} // namespace
