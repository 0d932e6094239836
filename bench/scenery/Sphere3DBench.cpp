// 1,000 spheres in 3D: prepared and compiled into their lists (goal: 300 ms) and replayed into a
// 1280 x 1000 off-screen picture (goal: 60 ms).

#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "objects/WZMath.h"
#include "platform/gl/OffscreenGLContext.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times the drawing of a field of spheres in two ways: prepared again before each drawing, and
// drawn again as they are. SphereField holds the document, the spheres, the view and the GL
// context. Its constructor needs no GL; Ready creates the context and sets up the camera, and must
// succeed before Draw is called. The replay benchmark makes one preparing Draw ahead of its timed
// loop.
constexpr int kSphereWidth = 1280;
constexpr int kSphereHeight = 1000;

// Forty by twenty-five spheres of 10 cm, seen from 12 m above through a 40 degree view.
class SphereField {
public:
    SphereField()
    {
        mDoc.mIn3DMode = true;
        for (int i = 0; i < 1000; ++i) {
            auto sphere = std::make_unique<WZMath>(&mDoc);
            sphere->mBodyRadius = 0.1;
            // The remainder gives the column and the quotient the row: sphere 999 is in column 39,
            // row 24, at (11.7, 7.2).
            sphere->SetCentre(WZVector3(0.3 * (i % 40), 0.3 * (i / 40), 0.0));
            mSpheres.push_back(std::move(sphere));
        }
        // The same eye point is given to gluLookAt in Ready; change both together.
        mView.mEyePoint = WZVector3(6.0, 4.0, 12.0);
    }

    bool Ready()
    {
        if (!mContext.Create(kSphereWidth, kSphereHeight) || !mContext.MakeCurrent())
            return false;
        glViewport(0, 0, kSphereWidth, kSphereHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, double(kSphereWidth) / kSphereHeight, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The view looks straight down the z axis, so y has to serve as the up direction; z would
        // be parallel to the line of sight.
        gluLookAt(6.0, 4.0, 12.0, 6.0, 4.0, 0.0, 0.0, 1.0, 0.0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        return true;
    }

    // Draws every sphere; prepared afresh, each is compiled (and drawn) again.
    void Draw(bool prepare)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (auto& sphere : mSpheres) {
            if (prepare)
                sphere->PrepareFor3D();
            sphere->Draw3D(mView, 0, 0);
        }
        glFinish();
    }

private:
    // The spheres hold the address of this document; declared before them, it is destroyed after
    // them.
    CDocInfo mDoc;
    std::vector<std::unique_ptr<WZMath>> mSpheres;
    CDrawContext mView;
    COffscreenGLContext mContext;
};

void BM_CompileSpheres3D(benchmark::State& state)
{
    SphereField field;
    if (!field.Ready()) {
        state.SkipWithError("no off-screen OpenGL");
        return;
    }
    for (auto _ : state)
        field.Draw(true);
}
BENCHMARK(BM_CompileSpheres3D)->Unit(benchmark::kMillisecond);

void BM_ReplaySpheres3D(benchmark::State& state)
{
    SphereField field;
    if (!field.Ready()) {
        state.SkipWithError("no off-screen OpenGL");
        return;
    }
    field.Draw(true);
    for (auto _ : state)
        field.Draw(false);
}
BENCHMARK(BM_ReplaySpheres3D)->Unit(benchmark::kMillisecond);

}  // namespace
