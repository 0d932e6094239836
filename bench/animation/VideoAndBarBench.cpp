// Recording the 3D view (frames a second into a video beside the temporary folder), refilling the
// Animations bar of a large plan and the group editor's swatches of a large group.

#include "animation/PhaseTree.h"
#include "animation/WZAnimation.h"
#include "codecs/AviWriter.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "bench/AnimatedGroup.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A moving test pattern, 24-bit, bottom row first, as the view reads its frames: bands and noise
// that Motion JPEG cannot flatten away.
std::vector<std::uint8_t> Pattern(int width, int height, int frame)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(frame);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>((x + frame * 4) & 0xFF);
            p[1] = static_cast<std::uint8_t>((y * 2 + (noise & 15)) & 0xFF);
            p[2] = static_cast<std::uint8_t>(((x ^ y) + frame) & 0xFF);
        }
    }
    return pixels;
}

// Arguments: width, height, Motion JPEG (1) or uncompressed (0). Items are frames.
void BM_RecordFrames(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    qvx::AviSettings settings;
    settings.width = width;
    settings.height = height;
    settings.codec = state.range(2) != 0 ? qvx::AviCodec::kMotionJpeg : qvx::AviCodec::kUncompressed;
    settings.quality = 90;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back(Pattern(width, height, i));
    const std::string path = (std::filesystem::temp_directory_path() / "qvx_record_bench.avi").string();
    qvx::AviWriter writer(path);
    if (!writer.Open(settings)) {
        state.SkipWithError(writer.Error().c_str());
        return;
    }
    std::size_t n = 0;
    for (auto _ : state) {
        const auto& frame = frames[n++ % frames.size()];
        if (!writer.AddFrame(frame.data(), frame.size(), qvx::AviFrameLayout::kBgrBottomUp)) {
            state.SkipWithError(writer.Error().c_str());
            break;
        }
    }
    writer.Close();
    std::filesystem::remove(path);
    state.SetItemsProcessed(static_cast<std::int64_t>(n));
}
BENCHMARK(BM_RecordFrames)
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Args({1280, 720, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 2,000 animated groups with five phases each: the bar's whole tree built anew.
void BM_AnimationBarRebuild(benchmark::State& state)
{
    CObList objects;
    for (int g = 0; g < 2000; ++g) {
        auto* group = new WZGroup();
        group->SetNumber(g + 1);
        NameAndAnimate(*group, g, 5);
        objects.AddTail(group);
    }
    std::size_t items = 0;
    for (auto _ : state) {
        const std::vector<qvx::PhaseTreeItem> tree = qvx::BuildPhaseTree(objects);
        items = tree.size();
        benchmark::DoNotOptimize(tree.data());
    }
    state.counters["branches"] = static_cast<double>(items);
    while (!objects.IsEmpty()) {
        auto* group = static_cast<WZGroup*>(objects.RemoveHead());
        while (!group->mAnimations->IsEmpty())
            delete group->mAnimations->RemoveHead();
        delete group->mAnimations;
        group->mAnimations = nullptr;
        delete group;
    }
}
BENCHMARK(BM_AnimationBarRebuild)->Unit(benchmark::kMillisecond);

// The group editor's swatches of a group of 20,000 marked members, their line colours drawn from as
// many distinct colours as the argument says; fronts and backs ticked too.
void BM_GroupEditorSwatches(benchmark::State& state)
{
    const int colours = static_cast<int>(state.range(0));
    WZGroup group;
    for (int i = 0; i < 20000; ++i) {
        auto* point = new WZPoint();
        point->SetLineColor(static_cast<COLORREF>((i % colours) * 2654435761u & 0xFFFFFFu));
        point->mFlags4 |= qvx::kFlag4Selected;
        group.AddMember(point);
    }
    std::size_t swatches = 0;
    for (auto _ : state) {
        std::vector<WZGroup::ColorEntry> table;
        group.CollectMarkedColors(table, TRUE, TRUE, TRUE);
        swatches = table.size();
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["swatches"] = static_cast<double>(swatches);
}
BENCHMARK(BM_GroupEditorSwatches)->Arg(16)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
