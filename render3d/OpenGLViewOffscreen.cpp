// Pictures of the 3D view at any size, drawn on a context of their own so the window's context,
// size, viewport and projection are left as they were.

#include "render3d/OpenGLView.h"

#include "document/CDocInfo.h"
#include "foundation/Locks.h"
#include "render3d/OutlineFontCache.h"
#include "render3d/WZTexture.h"

#include <GL/gl.h>

namespace {

constexpr int kMaxPictureSide = 16384;

// What a picture changes in the view, put back however the picture ends.
class ViewStateRestorer {
public:
    ViewStateRestorer(qvx::view3d::ViewportLayout& layout, qvx::view3d::ProjectionValues& projection,
                      CDrawContext3D& draw, COffscreenGLContext& windowContext)
        : mLayout(layout), mProjection(projection), mDraw(draw), mWindowContext(windowContext),
          mSavedLayout(layout), mSavedProjection(projection), mSavedCone(draw.mCone), mSavedEye(draw.mEyePoint),
          mSavedNoLists(draw.mNoListState), mSavedOffScreen(draw.mOffScreen)
    {
    }
    ~ViewStateRestorer()
    {
        mLayout = mSavedLayout;
        mProjection = mSavedProjection;
        mDraw.mCone = mSavedCone;
        mDraw.mEyePoint = mSavedEye;
        mDraw.mNoListState = mSavedNoLists;
        mDraw.mOffScreen = mSavedOffScreen;
        mDraw.mTransparentList.RemoveAll();
        if (mWindowContext.IsValid())
            mWindowContext.MakeCurrent();
    }
    ViewStateRestorer(const ViewStateRestorer&) = delete;
    ViewStateRestorer& operator=(const ViewStateRestorer&) = delete;

private:
    qvx::view3d::ViewportLayout& mLayout;
    qvx::view3d::ProjectionValues& mProjection;
    CDrawContext3D& mDraw;
    COffscreenGLContext& mWindowContext;
    qvx::view3d::ViewportLayout mSavedLayout;
    qvx::view3d::ProjectionValues mSavedProjection;
    qvx::view3d::ViewCone mSavedCone;
    WZVector3 mSavedEye;
    bool mSavedNoLists;
    bool mSavedOffScreen;
};

// The picture's context has textures of its own: the window's names are put aside while it draws
// and given back after (the picture's names end with its context).
class WindowTexturesAside {
public:
    explicit WindowTexturesAside(CObList& textures)
    {
        for (POSITION pos = textures.GetHeadPosition(); pos != nullptr;)
            if (auto* texture = dynamic_cast<WZTexture*>(textures.GetNext(pos))) {
                mSaved.push_back({texture, texture->mGLName, texture->mUploaded});
                texture->mGLName = 0;
                texture->mUploaded = 0;
            }
    }
    ~WindowTexturesAside()
    {
        for (const Saved& saved : mSaved) {
            saved.texture->mGLName = saved.name;
            saved.texture->mUploaded = saved.uploaded;
        }
    }
    WindowTexturesAside(const WindowTexturesAside&) = delete;
    WindowTexturesAside& operator=(const WindowTexturesAside&) = delete;

private:
    struct Saved {
        WZTexture* texture;
        unsigned int name;
        BYTE uploaded;
    };
    std::vector<Saved> mSaved;
};

// The 3D letters' fonts built for the picture end with its context.
class PictureFonts {
public:
    explicit PictureFonts(COffscreenGLContext& picture) : mPicture(picture) {}
    ~PictureFonts()
    {
        if (mPicture.MakeCurrent())
            qvx::view3d::FreeOutlineFonts();
    }
    PictureFonts(const PictureFonts&) = delete;
    PictureFonts& operator=(const PictureFonts&) = delete;

private:
    COffscreenGLContext& mPicture;
};

} // namespace

bool COpenGLView::RenderOffscreen(int width, int height, std::vector<std::uint32_t>& pixels, std::string& error)
{
    pixels.clear();
    if (!mReady || mDoc == nullptr) {
        error = "The 3D view is not ready.";
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        error = "The picture size is not possible.";
        return false;
    }
    ViewStateRestorer restore(mLayout, mProjection, mDraw, mContext);
    COffscreenGLContext picture;
    if (!picture.Create(width, height)) {
        error = "No context for the picture: " + picture.LastError();
        return false;
    }
    PictureFonts pictureFonts(picture);
    mLayout = qvx::view3d::LayoutViewport(width, height, qvx::view3d::StereoMode::kOff, mAspectCorrection);
    // Display lists live in the window's context, not in this one.
    mDraw.mNoListState = true;
    mDraw.mOffScreen = true;
    const bool windowTexturesGrey = mTexturesGrey;
    {
        CInScopeLock lock(&mDoc->mDocumentMutex);
        WindowTexturesAside windowTextures(mDoc->mTextures);
        InitRenderState(width, height);
        ReloadTextures();
        if (!mDoc->mWorkingCamera.valid)
            TakeStoredCamera();
        WZVector3 eye, target;
        WorkingCamera(eye, target);
        RenderEye(0, eye, target, 0);
    }
    mTexturesGrey = windowTexturesGrey;
    glFinish();
    if (!picture.ReadPixelsBottomUp(pixels) ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        pixels.clear();
        error = "The picture could not be read back.";
        return false;
    }
    return true;
}
