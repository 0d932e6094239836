// Saving the workspace "Primary" (about 1,000 values) into a settings store that already holds
// 5,000 values, and opening it again.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Registry.h"
#include "uikit/persist/SECPersistentTreeNode.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"

namespace {

// Measures saving and reopening a workspace through a registry store kept in a temporary folder,
// which an environment variable points to. Each benchmark first fills such a store with unrelated
// values, then initialises a workspace manager on the same root key, and at the end removes the
// folder. The manager's own content comes from an override that adds a fixed tree of nodes while
// saving.
constexpr int kBars = 40;
constexpr int kValuesPerBar = 25;

// A layout the size of a busy program's: 40 bars of 25 values each.
class BusyLayout : public SECWorkspaceManagerEx {
public:
    // Builds DockState with children Bar-0 to Bar-39 below the root. The values are bar * 1000 +
    // value, so they are all different: bar 39, value 24 gives 39024.
    void OnBeforeSaveTree(SECPTNFactory* factory, SECPersistentTreeNode* root, const CString&) override
    {
        SECPersistentTreeNode* dock = factory->CreateNode("DockState", root);
        for (int bar = 0; bar < kBars; ++bar) {
            SECPersistentTreeNode* node = factory->CreateNode("Bar-" + CString(std::to_string(bar)), dock);
            for (int value = 0; value < kValuesPerBar; ++value)
                node->AddValue("Value" + CString(std::to_string(value)), bar * 1000 + value, TRUE);
        }
    }
};

// A store of 50 keys with 100 values each, in its own temporary folder.
std::filesystem::path MakeStore()
{
    std::string folder = std::filesystem::temp_directory_path() / "qvx-workspace-bench-XXXXXX";
    // mkdtemp replaces the six X characters in place, so folder holds the real path afterwards.
    // Without a folder there is nothing to measure, hence the abort.
    if (mkdtemp(folder.data()) == nullptr)
        std::abort();
    // Must come before the first registry call below, so that the test data goes into the
    // temporary folder.
    setenv("QVX_REGISTRY", (folder + "/registry").c_str(), 1);
    qvx::TakeRegistryProblem();
    // Groups the 5,000 writes that follow; the result of End tells whether the store was written,
    // and a failure stops the program.
    qvx::RegistryBatch batch;
    for (int k = 0; k < 50; ++k) {
        HKEY key = nullptr;
        const std::string path = "Software\\Zeltor\\Quorvantis\\Section " + std::to_string(k);
        RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        for (int v = 0; v < 100; ++v) {
            // REG_SZ data includes its terminating zero, which is why the size passed below is the
            // text length plus one.
            const std::string text = "C:\\Users\\Public\\Documents\\Quorvantis\\Library " + std::to_string(v);
            RegSetValueEx(key, ("Value-" + std::to_string(v)).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
        }
        RegCloseKey(key);
    }
    if (batch.End() != ERROR_SUCCESS)
        std::abort();
    return folder;
}

// Undoes MakeStore: later code no longer sees the variable, and the folder goes with all its
// contents. Needed at the end of each benchmark, as each call of MakeStore makes a new folder.
void Finish(const std::filesystem::path& folder)
{
    unsetenv("QVX_REGISTRY");
    std::filesystem::remove_all(folder);
}

void BM_SavePrimaryInto5000ValueStore(benchmark::State& state)
{
    const std::filesystem::path folder = MakeStore();
    BusyLayout manager;
    manager.Initialize(WorkspaceRegistryKey("Software\\Zeltor\\Quorvantis", false), TRUE, HKEY_CURRENT_USER, FALSE);
    // The first pass adds the workspace to the store; later ones save under the same name, so they
    // measure replacing it.
    for (auto _ : state) {
        if (!manager.SaveWorkspace("Primary"))
            state.SkipWithError("save failed");
    }
    Finish(folder);
}
BENCHMARK(BM_SavePrimaryInto5000ValueStore)->Unit(benchmark::kMillisecond);

void BM_OpenPrimaryFrom5000ValueStore(benchmark::State& state)
{
    const std::filesystem::path folder = MakeStore();
    BusyLayout manager;
    manager.Initialize(WorkspaceRegistryKey("Software\\Zeltor\\Quorvantis", false), TRUE, HKEY_CURRENT_USER, FALSE);
    // Saved once, untimed, so that the loop has something to open.
    if (!manager.SaveWorkspace("Primary"))
        state.SkipWithError("save failed");
    for (auto _ : state) {
        if (!manager.OpenWorkspace("Primary", TRUE))
            state.SkipWithError("open failed");
    }
    Finish(folder);
}
BENCHMARK(BM_OpenPrimaryFrom5000ValueStore)->Unit(benchmark::kMillisecond);

}  // namespace
