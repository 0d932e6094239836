// 1,000 texts shown in 3D: their letters compiled on the first drawing (goal: 300 ms) and replayed
// into a 1280 x 1000 off-screen picture (goal: 40 ms). The first drawing builds the shared font too.

#include "objects/DrawContext.h"
#include "platform/gl/OffscreenGLContext.h"
#include "render3d/OutlineFontCache.h"
#include "scenery/text/WZText.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times text objects drawn in 3D, once with fresh texts and fonts and once with what an earlier
// drawing has left ready. LetteredField is used in a fixed order: Ready creates the context and
// camera, Letter drops the shared outline fonts and makes new texts, and Draw draws them. The
// first benchmark repeats Letter in each round with the clock stopped; the second calls it once
// and makes one untimed Draw.
constexpr int kLetteredWidth = 1280;
constexpr int kLetteredHeight = 1000;

// Forty by twenty-five signs of two words, 10 cm high, seen from 12 m above through a 40 degree view.
class LetteredField {
public:
    LetteredField() = default;
    ~LetteredField()
    {
        // The fonts are shared and outlive this object unless freed here. The destructor's body
        // runs before the members are destroyed, so the context still exists and can be made
        // current.
        if (mContext.MakeCurrent())
            qvx::view3d::FreeOutlineFonts();
    }
    LetteredField(const LetteredField&) = delete;
    LetteredField& operator=(const LetteredField&) = delete;

    bool Ready()
    {
        if (!mContext.Create(kLetteredWidth, kLetteredHeight) || !mContext.MakeCurrent())
            return false;
        glViewport(0, 0, kLetteredWidth, kLetteredHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, double(kLetteredWidth) / kLetteredHeight, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(6.0, 4.0, 12.0, 6.0, 4.0, 0.0, 0.0, 1.0, 0.0);
        glEnable(GL_DEPTH_TEST);
        return true;
    }

    void Letter()
    {
        // Dropping the fonts along with the texts makes the next Draw start from nothing; new
        // texts alone would still find the old letters.
        qvx::view3d::FreeOutlineFonts();
        mTexts.clear();
        for (int i = 0; i < 1000; ++i) {
            auto text = std::make_unique<WZText>();
            const WZVector3 at(0.3 * (i % 40), 0.3 * (i / 40), 0.0);
            text->mStart = at;
            // A sign is 0.28 wide and the columns are 0.3 apart, which leaves a gap of 0.02.
            text->mEnd = at + WZVector3(0.28, 0.1, 0.0);
            text->SetSize(0.1);
            text->SetText("Main yard");
            text->mShowIn3D = true;
            mTexts.push_back(std::move(text));
        }
    }

    void Draw()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (auto& text : mTexts)
            text->Draw3D(mView, 0, 0);
        glFinish();
    }

private:
    std::vector<std::unique_ptr<WZText>> mTexts;
    CDrawContext mView;
    COffscreenGLContext mContext;
};

void BM_CompileTexts3D(benchmark::State& state)
{
    LetteredField field;
    if (!field.Ready()) {
        state.SkipWithError("no off-screen OpenGL");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        field.Letter();
        state.ResumeTiming();
        field.Draw();
    }
}
BENCHMARK(BM_CompileTexts3D)->Unit(benchmark::kMillisecond);

void BM_ReplayTexts3D(benchmark::State& state)
{
    LetteredField field;
    if (!field.Ready()) {
        state.SkipWithError("no off-screen OpenGL");
        return;
    }
    field.Letter();
    field.Draw();
    for (auto _ : state)
        field.Draw();
}
BENCHMARK(BM_ReplayTexts3D)->Unit(benchmark::kMillisecond);

}  // namespace
