// The part libraries' bars and palette: a library folder of 50 libraries of 200 parts listed again
// with current indexes and with none, the index of a 5,000-part library built, and the sectional
// palette of 200 pieces laid out and painted.

#include "document/CDocInfo.h"
#include "document/Library.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "partlib/BdfImport.h"
#include "partlib/LibraryIndex.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "preferences/CWZPreferences.h"
#include "ui/bars/LibraryBar.h"
#include "ui/bars/SectionalDlg.h"
#include "uikit/docking/SECFrameWnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder for one benchmark, removed with what it holds.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& name)
        : mPath(fs::temp_directory_path() / ("qvx-" + name + "-" + std::to_string(::getpid())))
    {
        fs::remove_all(mPath);
        fs::create_directories(mPath);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

// Straights and curves by turns, each with its own article number and name.
std::string TrackParts(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        const std::string name = " \"Piece " + std::to_string(i) + "\" ";
        if (i % 2 == 0)
            text += "Straight " + std::to_string(i) + name + std::to_string(50 + i % 150) + "\nEndStraight\n";
        else
            text += "Curve " + std::to_string(i) + name + std::to_string(300 + i % 400) + " 30\nEndCurve\n";
    }
    return text;
}

// Converts the parts into the library <folder>/<name>.qvx; its path, empty when it failed.
CString MakeLibrary(const fs::path& folder, const std::string& name, int parts)
{
    const fs::path bdf = folder / (name + ".bdf");
    std::ofstream(bdf, std::ios::binary) << TrackParts(parts);
    NullProgramServices quiet;
    qvx::partlib::BdfRun warnings;
    const bool saved = qvx::partlib::ImportBdfFile(bdf.string(), quiet, warnings).saved;
    fs::remove(bdf);
    return saved ? CString((folder / (name + ".qvx")).string().c_str()) : CString();
}

struct Preferences {
    Preferences()
    {
        ::setenv("QVX_REGISTRY", registry.c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        prefs->mDecimalDigits = 3;
        prefs->mMetricDefaults = 1;
    }
    ~Preferences()
    {
        prefs.reset();
        std::error_code ignored;
        fs::remove(registry, ignored);
        ::unsetenv("QVX_REGISTRY");
    }
    const std::string registry = (fs::temp_directory_path() / ("qvx-library-bench-registry-" +
                                                                std::to_string(::getpid()))).string();
    std::unique_ptr<CWZPreferences> prefs;
};

// The library bar lists a folder of 50 libraries of 200 parts as one tree. Arg 1: every index is
// current; arg 0: none is, so each library is read and its index written anew.
void BM_RebuildLibraryBar50x200(benchmark::State& state)
{
    const bool indexed = state.range(0) != 0;
    Preferences preferences;
    BenchFolder folder("library-bench");
    for (int i = 0; i < 50; ++i) {
        if (MakeLibrary(folder.Path(), "Library " + std::to_string(i), 200).IsEmpty()) {
            state.SkipWithError("a library could not be made");
            return;
        }
    }
    user::ResetWindowSystem();
    user::SetDesktopSize(1920, 1080);
    auto* frame = new SECFrameWnd;
    frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 800, 700));
    CLibraryBar bar;
    bar.Create(frame, "Library", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, 0, CLibraryBar::kBarId);
    preferences.prefs->mObjectLibraryPath = (folder.Path().string() + "/").c_str();
    preferences.prefs->mSingleTreeLibrary = 1;
    bar.RebuildTrees();
    std::size_t parts = 0;
    for (auto _ : state) {
        if (!indexed) {
            state.PauseTiming();
            for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
                if (entry.path().extension() == ".qvl")
                    fs::remove(entry.path());
            }
            state.ResumeTiming();
        }
        if (!bar.RebuildTrees()) {
            state.SkipWithError("the listing failed");
            break;
        }
        parts = bar.Tree().GetCount();
    }
    state.counters["items"] = static_cast<double>(parts);
    bar.DestroyWindow();
    frame->DestroyWindow();
    user::ResetWindowSystem();
}
BENCHMARK(BM_RebuildLibraryBar50x200)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The index of an open library of 5,000 parts: its parts listed in tree order and written to the file.
void BM_BuildIndex5000(benchmark::State& state)
{
    Preferences preferences;
    BenchFolder folder("index-bench");
    const CString path = MakeLibrary(folder.Path(), "large", 5000);
    CLibrary library;
    if (path.IsEmpty() || !library.Open(path)) {
        state.SkipWithError("the library could not be made");
        return;
    }
    const CString index = qvx::partlib::IndexPathFor(path);
    std::size_t entries = 0;
    for (auto _ : state) {
        const auto parts = qvx::partlib::ListLibraryParts(library.Doc(), path);
        benchmark::DoNotOptimize(qvx::partlib::WriteIndexFile(index, parts));
        entries = parts.size();
    }
    state.counters["parts"] = static_cast<double>(entries);
}
BENCHMARK(BM_BuildIndex5000)->Unit(benchmark::kMillisecond);

// The sectional palette of 200 pieces resized in turn to two sizes, its buttons laid out again and
// every one painted with its piece.
void BM_SectionalPalette200(benchmark::State& state)
{
    Preferences preferences;
    BenchFolder folder("sectional-bench");
    const CString path = MakeLibrary(folder.Path(), "sectional", 200);
    if (path.IsEmpty()) {
        state.SkipWithError("the library could not be made");
        return;
    }
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    user::ResetWindowSystem();
    user::SetDesktopSize(1920, 1080);
    CWnd owner;
    owner.CreateEx(0, nullptr, "Plan", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 900, nullptr, nullptr);
    CSectionalDlg* palette = CSectionalDlg::Open(path, doc, nullptr, &owner, nullptr);
    if (palette == nullptr || palette->Buttons().size() != 200) {
        state.SkipWithError("the palette did not open with 200 pieces");
        return;
    }
    user::PaintAll();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        palette->SetWindowPos(nullptr, 0, 0, wide ? 900 : 700, wide ? 700 : 600, SWP_NOZORDER | SWP_NOMOVE);
        palette->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        user::PaintAll();
    }
    state.counters["button_px"] = palette->ButtonSize().cx;
    palette->DestroyWindow();
    owner.DestroyWindow();
    user::ResetWindowSystem();
}
BENCHMARK(BM_SectionalPalette200)->Unit(benchmark::kMillisecond);

} // namespace
