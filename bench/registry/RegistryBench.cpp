// Loading a store of 5,000 values, one change written to such a store, and one profile read.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/core/RegistryFile.h"
#include "platform/core/RegistryStore.h"

namespace {

// Measures the cost of reading, changing and querying a registry store on disk. Each benchmark has
// MakeStore write a new file into a temporary folder of its own, and removes that folder after its
// loop. LoadStore is given the path directly, while the benchmarks that use the registry functions
// or CAppProfile must point QVX_REGISTRY at the file before their first call.
constexpr int kKeys = 50;
constexpr int kValuesPerKey = 100;

// A store shaped like the program's: sections of numbers, texts and small binaries.
std::string MakeStore()
{
    std::string folder = std::filesystem::temp_directory_path() / "qvx-registry-bench-XXXXXX";
    // mkdtemp replaces the X's inside the string itself, so folder then holds the real name.
    if (mkdtemp(folder.data()) == nullptr)
        std::abort();
    std::string path = folder + "/registry";
    qvx::registry::Tree tree;
    // The set benchmarks open this same path under HKEY_CURRENT_USER, so the names must stay equal
    // in both places.
    auto* branch = tree.roots[1]->AddSubkey("Software")->AddSubkey("Zeltor")->AddSubkey("Quorvantis");
    for (int k = 0; k < kKeys; ++k) {
        auto* key = branch->AddSubkey("Section " + std::to_string(k));
        for (int v = 0; v < kValuesPerKey; ++v) {
            std::string name = "Value-" + std::to_string(v);
            // With v from 0 to 99 a section gets 34 numbers, 33 texts and 33 binaries. Value-0 and
            // Value-3, which the benchmarks below use, are both numbers.
            switch (v % 3) {
            // The lowest byte comes first, and v stays below 100, so one byte holds it: Value-3 is
            // 3, 0, 0, 0 and reads as 3.
            case 0: key->SetValue(name, REG_DWORD, {BYTE(v), 0, 0, 0}); break;
            case 1: {
                std::string text = "C:\\Users\\Public\\Documents\\Quorvantis\\Library " + std::to_string(v);
                std::vector<BYTE> data(text.begin(), text.end());
                // The iterator range leaves out the terminating null, which REG_SZ data carries by
                // convention.
                data.push_back(0);
                key->SetValue(name, REG_SZ, std::move(data));
                break;
            }
            default: key->SetValue(name, REG_BINARY, std::vector<BYTE>(40, BYTE(v))); break;
            }
        }
    }
    qvx::registry::FileIdentity identity;
    std::string error;
    if (!qvx::registry::SaveStore(path, tree, identity, error))
        std::abort();
    return path;
}

void BM_LoadStore5000Values(benchmark::State& state)
{
    std::string path = MakeStore();
    for (auto _ : state) {
        // A new tree for each pass, so that no load meets the values of the one before; making and
        // destroying it is part of the measured time.
        qvx::registry::Tree tree;
        auto result = qvx::registry::LoadStore(path, tree);
        benchmark::DoNotOptimize(result);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_LoadStore5000Values)->Unit(benchmark::kMillisecond);

// One RegSetValueEx that changes a value: the whole store is written and synced.
void BM_SetValueIn5000ValueStore(benchmark::State& state)
{
    std::string path = MakeStore();
    setenv("QVX_REGISTRY", path.c_str(), 1);
    HKEY key = nullptr;
    RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Section 7", 0, KEY_ALL_ACCESS, &key);
    DWORD value = 0;
    for (auto _ : state) {
        // Value-0 starts as 0 and the first write stores 1, so each write differs from the stored
        // value and is a real change.
        ++value;
        RegSetValueEx(key, "Value-0", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    RegCloseKey(key);
    unsetenv("QVX_REGISTRY");
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SetValueIn5000ValueStore)->Unit(benchmark::kMillisecond);

// 1,000 changes to a 5,000-value store, each written on its own (0) or in one batch (1).
void BM_ThousandSetsIn5000ValueStore(benchmark::State& state)
{
    std::string path = MakeStore();
    setenv("QVX_REGISTRY", path.c_str(), 1);
    HKEY key = nullptr;
    RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Section 7", 0, KEY_ALL_ACCESS, &key);
    DWORD value = 0;
    for (auto _ : state) {
        // The batch lives for one pass and ends inside the timed loop, so the work done at its end
        // is counted. With argument 0 it stays empty. The reported time is for 1,000 sets, not for
        // one.
        std::optional<qvx::RegistryBatch> batch;
        if (state.range(0) != 0)
            batch.emplace();
        for (int i = 0; i < 1000; ++i) {
            ++value;
            RegSetValueEx(key, "Value-0", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        }
    }
    RegCloseKey(key);
    unsetenv("QVX_REGISTRY");
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_ThousandSetsIn5000ValueStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One profile read as the preferences do it: the section key is opened (created when missing) each time.
void BM_GetProfileIntIn5000ValueStore(benchmark::State& state)
{
    std::string path = MakeStore();
    setenv("QVX_REGISTRY", path.c_str(), 1);
    CAppProfile profile("Quorvantis");
    // These two names match the branch that MakeStore fills.
    profile.SetRegistryKey("Zeltor");
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.GetProfileInt("Section 7", "Value-3", 0));
    unsetenv("QVX_REGISTRY");
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_GetProfileIntIn5000ValueStore)->Unit(benchmark::kMicrosecond);

} // namespace
