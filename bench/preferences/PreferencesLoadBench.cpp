// Loading the whole preferences store from a filled registry, as every start does.

#include "preferences/CWZPreferences.h"
#include "platform/core/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A registry in a temporary folder with every option, menu slot, window size and colour stored.
class FilledStore {
public:
    FilledStore()
    {
        char pattern[] = "/tmp/qvx-prefs-bench-XXXXXX";
        if (mkdtemp(pattern))
            mFolder = pattern;
        // Set before the preferences object below is made, so that its Load and setters work on
        // the file in the new folder.
        setenv("QVX_REGISTRY", (mFolder + "/registry").c_str(), 1);

        CWZPreferences prefs;
        prefs.Load();
        for (int bar = 0; bar < CWZPreferences::kMenuBars; ++bar)
            for (int slot = 0; slot < CWZPreferences::kMenuSlots; ++slot)
                prefs.SetMenuButtonId(bar, slot, 33000 + slot);
        // Each index gets its own size, so a mix-up shows: index 5 becomes 645 x 485, and
        // BM_LoadFullStore looks for that 645.
        for (int index = 0; index < CWZPreferences::kWindowSizes; ++index)
            prefs.SetWindowSize(index, 640 + index, 480 + index);
        for (int kind = 0; kind < CWZPreferences::kNamedObjectKinds; ++kind)
            prefs.SetObjectTypeColor(kind, 0x00102030u + static_cast<COLORREF>(kind));
// The Setter column of an option row picks one of these four macros by token pasting. Std and
// Deferred call the option's Set function; MemOnly and Own expand to nothing, so such options are
// not set here.
#define BENCH_SET_Std(Name, Value) prefs.Set##Name(Value);
#define BENCH_SET_Deferred(Name, Value) prefs.Set##Name(Value);
#define BENCH_SET_MemOnly(Name, Value)
#define BENCH_SET_Own(Name, Value)
#define BENCH_FLAG(Name, Key, Def, Setter) BENCH_SET_##Setter(Name, Def)
#define BENCH_INT(Name, Key, Def, Min, Max, Setter) BENCH_SET_##Setter(Name, Def)
#define BENCH_COLOUR(Name, Key, Def, Setter) BENCH_SET_##Setter(Name, Def)
#define BENCH_DOUBLE(Name, Key, Def, Min, Max, Setter) BENCH_SET_##Setter(Name, 1.5)
#define BENCH_TEXT(Name, Key, Def, Setter) BENCH_SET_##Setter(Name, "/home/user/Documents/Quorvantis/Folder/")
        QVX_PREFERENCE_OPTIONS(BENCH_FLAG, BENCH_INT, BENCH_DOUBLE, BENCH_TEXT, BENCH_COLOUR)
        QVX_SETTINGS_OPTIONS(BENCH_INT, BENCH_TEXT)
    }

    ~FilledStore()
    {
        // The error_code overload reports a failed removal in error instead of throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

private:
    std::string mFolder;
};

void BM_LoadFullStore(benchmark::State& state)
{
    // Static, so the store is filled once even when the library calls this function several times;
    // its folder stays until the program ends.
    static FilledStore store;
    CWZPreferences prefs;
    for (auto _ : state) {
        prefs.Load();
        benchmark::DoNotOptimize(prefs.mUndoLevels);
    }
    if (prefs.mWindowSize[5].width != 645 || prefs.mObjectTypeColor[61] != 0x00102030u + 61)
        state.SkipWithError("the store was not filled");
}
BENCHMARK(BM_LoadFullStore)->Unit(benchmark::kMicrosecond);

} // namespace
