// 1,000 bitmap plants in 3D, queued, sorted farthest first and drawn as billboards into a 1280 x 1000
// off-screen picture (goal: 20 ms).

#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "platform/gl/OffscreenGLContext.h"
#include "render3d/TranslucentOrder.h"
#include "render3d/WZTexture.h"
#include "objects/WZTextureRef.h"
#include "scenery/sprite/WZSprite.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times a grove of see-through sprites drawn in two passes over one view. Ready must come first:
// it creates the context, uploads the single picture that the sprites share, places them and sets
// the camera. Draw then lets the sprites enter themselves in the view's transparent list, moves
// that list into mQueued, sorts it and draws it with blending. The benchmark makes one Draw
// untimed and checks the length of the queue before it measures.
constexpr int kGroveWidth = 1280;
constexpr int kGroveHeight = 1000;

// Forty by twenty-five trees of 1 m, 64 x 128 pixels, seen from the side and above.
class SpriteGrove {
public:
    SpriteGrove()
    {
        mDoc.mIn3DMode = true;
        mView.mEyePoint = WZVector3(30.0, -25.0, 15.0);
    }

    bool Ready()
    {
        if (!mContext.Create(kGroveWidth, kGroveHeight) || !mContext.MakeCurrent())
            return false;
        mPicture.mImageWidth = mPicture.mWidth = 64;
        mPicture.mImageHeight = mPicture.mHeight = 128;
        for (int i = 0; i < 64 * 128; ++i) {
            // The fourth byte is the alpha: pixels 0, 3, 6 and so on are fully clear and the rest
            // solid, so the picture has holes to see through.
            const BYTE pixel[4] = {40, static_cast<BYTE>(100 + i % 100), 30, static_cast<BYTE>(i % 3 == 0 ? 0 : 255)};
            mPicture.mPixels.insert(mPicture.mPixels.end(), pixel, pixel + 4);
        }
        if (mPicture.Upload(false) == 0)
            return false;
        for (int i = 0; i < 1000; ++i) {
            auto sprite = std::make_unique<WZSprite>(&mDoc);
            sprite->SetWidth(1.0);
            auto ref = std::make_unique<WZTextureRef>();
            // This is a plain pointer to the member, so mPicture must outlive the sprites; it is
            // declared before mSprites for that.
            ref->mTexture = &mPicture;
            sprite->SetTextureRef(std::move(ref));
            sprite->PlaceAt(WZVector3(1.5 * (i % 40), 1.5 * (i / 40), 0.0));
            mSprites.push_back(std::move(sprite));
        }
        glViewport(0, 0, kGroveWidth, kGroveHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, double(kGroveWidth) / kGroveHeight, 0.1, 200.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(30.0, -25.0, 15.0, 30.0, 18.0, 0.0, 0.0, 0.0, 1.0);
        glEnable(GL_DEPTH_TEST);
        return true;
    }

    // The opaque pass queues every tree; the see-through pass draws them sorted, as the 3D view does.
    void Draw()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mView.mDeferredSwitch = false;
        for (auto& sprite : mSprites)
            sprite->Draw3D(mView, 0, 0);
        mQueued.clear();
        for (POSITION pos = mView.mTransparentList.GetHeadPosition(); pos != nullptr;)
            mQueued.push_back(static_cast<WZObject*>(mView.mTransparentList.GetNext(pos)));
        // Without this the next Draw would find the sprites of this one still in the list and draw
        // them twice.
        mView.mTransparentList.RemoveAll();
        qvx::view3d::SortFarthestFirst(mQueued);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The depth test stays on but nothing is written, so the clear parts of one tree cannot
        // hide another.
        glDepthMask(GL_FALSE);
        // The loop below replaces the camera matrix with each object's own; the push and pop bring
        // it back for the first pass of the next Draw.
        glPushMatrix();
        mView.mDeferredSwitch = true;
        {
            qvx::view3d::TranslucentTextureRun run;
            for (WZObject* object : mQueued) {
                run.Next(*object);
                glLoadMatrixf(object->mModelView);
                object->Draw3D(mView, 0, 0);
            }
        }
        glPopMatrix();
        // glClear obeys the depth mask, so with writing still off the next Draw could not clear
        // the depth buffer.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glFinish();
    }

    std::size_t Queued() const { return mQueued.size(); }

private:
    CDocInfo mDoc;
    WZTexture mPicture;
    std::vector<std::unique_ptr<WZSprite>> mSprites;
    std::vector<WZObject*> mQueued;
    CDrawContext mView;
    COffscreenGLContext mContext;
};

void BM_DrawSprites3D(benchmark::State& state)
{
    SpriteGrove grove;
    if (!grove.Ready()) {
        state.SkipWithError("no off-screen OpenGL");
        return;
    }
    grove.Draw();
    // With fewer trees in the queue the time would be for less work than the benchmark claims.
    if (grove.Queued() != 1000) {
        state.SkipWithError("not every tree was queued");
        return;
    }
    for (auto _ : state)
        grove.Draw();
}
BENCHMARK(BM_DrawSprites3D)->Unit(benchmark::kMillisecond);

}  // namespace
