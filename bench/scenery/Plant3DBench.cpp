// The 3D lists of 1,000 oaks in summer leaf: compiling them (goal: 1.5 s) and replaying them into a
// 1280 x 1000 off-screen picture (goal: 150 ms).

#include "document/CDocInfo.h"
#include "foundation/RandomMT.h"
#include "objects/DrawContext.h"
#include "platform/gl/OffscreenGLContext.h"
#include "scenery/plant/WZRuleFractal.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1000;

// A grove of oaks on a summer day, looked at from above through the whole picture.
class Grove {
public:
    Grove()
    {
        mDoc.mFractalSetting = 180;
        CRandomMT::Seed(5);
        for (int i = 0; i < 1000; ++i) {
            auto oak = std::make_unique<WZRuleFractal>(&mDoc);
            oak->PlaceAt(WZVector3(0.3 * (i % 40), 0.3 * (i / 40), 0.0), 36, 87.1);
            oak->RefreshBox();
            mOaks.push_back(std::move(oak));
        }
        mView.mEyePoint = WZVector3(6.0, 4.0, 50.0);
    }

    bool Ready()
    {
        if (!mContext.Create(kWidth, kHeight) || !mContext.MakeCurrent())
            return false;
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.5, 12.5, -0.5, 9.5, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        return true;
    }

    // Draws every oak; with stale lists each is compiled (and drawn) again.
    void Draw(bool recompile)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (auto& oak : mOaks) {
            if (recompile)
                oak->MarkDisplayListStale();
            oak->Draw3D(mView, 0, 0);
        }
        glFinish();
    }

private:
    CDocInfo mDoc;
    std::vector<std::unique_ptr<WZRuleFractal>> mOaks;
    CDrawContext mView;
    COffscreenGLContext mContext;
};

void BM_CompileOaks3D(benchmark::State& state)
{
    Grove grove;
    if (!grove.Ready()) {
        state.SkipWithError("no off-screen OpenGL");
        return;
    }
    for (auto _ : state)
        grove.Draw(true);
}
BENCHMARK(BM_CompileOaks3D)->Unit(benchmark::kMillisecond);

void BM_ReplayOaks3D(benchmark::State& state)
{
    Grove grove;
    if (!grove.Ready()) {
        state.SkipWithError("no off-screen OpenGL");
        return;
    }
    grove.Draw(true);
    for (auto _ : state)
        grove.Draw(false);
}
BENCHMARK(BM_ReplayOaks3D)->Unit(benchmark::kMillisecond);

}  // namespace
