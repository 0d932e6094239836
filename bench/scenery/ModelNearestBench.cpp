// The nearest point on an imported model of 100,000 triangles, in the plan and in 3D (goal: 3 ms).

#include "scenery/model/WZObj.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Times the search for the nearest point on a ground mesh read from an OBJ file. GroundModel
// writes the file, loads it and removes its folder when it goes. Nearest builds one before the
// timed loop, so writing and reading are not measured, and then asks about the same point in each
// round. The two benchmarks differ in the flag that picks the plan or the 3D query.
constexpr int kQuadsAcross = 250;
constexpr int kQuadsDeep = 200; // 250 x 200 quads, two triangles each

// A rolling ground of 100,000 triangles, written once into a folder of its own.
class GroundModel {
public:
    GroundModel()
    {
        mFolder = std::filesystem::temp_directory_path() / ("qvx-bench-model-" + std::to_string(getpid()));
        std::filesystem::create_directories(mFolder);
        const std::string path = (mFolder / "ground.obj").string();
        {
            // The stream must be closed before the model is loaded, or the last buffered lines
            // could be absent from the file; the block sees to that.
            std::ofstream out(path, std::ios::binary);
            for (int j = 0; j <= kQuadsDeep; ++j) {
                for (int i = 0; i <= kQuadsAcross; ++i)
                    out << "v " << i * 0.1 << ' ' << ((i * 7 + j * 3) % 11) * 0.01 << ' ' << j * 0.1 << '\n';
            }
            // OBJ counts vertices from 1, and a row has 251 of them, one more than its quads:
            // vertex(0, 0) is 1 and vertex(0, 1) is 252.
            const auto vertex = [](int i, int j) { return j * (kQuadsAcross + 1) + i + 1; };
            for (int j = 0; j < kQuadsDeep; ++j) {
                for (int i = 0; i < kQuadsAcross; ++i) {
                    out << "f " << vertex(i, j) << ' ' << vertex(i + 1, j) << ' ' << vertex(i + 1, j + 1) << '\n';
                    out << "f " << vertex(i, j) << ' ' << vertex(i + 1, j + 1) << ' ' << vertex(i, j + 1) << '\n';
                }
            }
        }
        loaded = obj.SetSharedModel(path.c_str(), (mFolder / "plan.qvx").string());
    }
    ~GroundModel() { std::filesystem::remove_all(mFolder); }
    // A copy would share the folder, and the first of the two to go would delete it for both.
    GroundModel(const GroundModel&) = delete;
    GroundModel& operator=(const GroundModel&) = delete;

    WZObj obj;
    bool loaded = false;

private:
    std::filesystem::path mFolder;
};

void Nearest(benchmark::State& state, bool plan)
{
    GroundModel ground;
    if (!ground.loaded || ground.obj.GetModel() == nullptr) {
        state.SkipWithError("the model was not read");
        return;
    }
    WZVector3 mid;
    ground.obj.GetMidPoint(mid);
    const WZVector3 p(mid.x + 0.013, mid.y - 0.021, mid.z + 0.5);
    for (auto _ : state) {
        WZVector3 out;
        if (plan)
            benchmark::DoNotOptimize(ground.obj.DistanceSquared2D(p, TRUE));
        else
            ground.obj.NearestPointOnObject(out, p);
        benchmark::DoNotOptimize(out);
    }
}

void BM_ModelNearestPlan(benchmark::State& state) { Nearest(state, true); }
void BM_ModelNearest3D(benchmark::State& state) { Nearest(state, false); }

} // namespace

BENCHMARK(BM_ModelNearestPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelNearest3D)->Unit(benchmark::kMillisecond);
