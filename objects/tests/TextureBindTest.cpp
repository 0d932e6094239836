/*
 * Binds WZTextureRef objects in a real 8 by 8 offscreen GL context and reads the outcome back from
 * GL itself: enables, planes, wrap modes, current colour. The fixture makes the context first and
 * then two named textures; the binding tests pass its view to Bind and Unbind, which note there
 * which reference supplies alpha and go by its texture stack. The last two tests leave binding:
 * one queues a point in a view of its own, the other draws strips and reads back the centre pixel.
 */
#include "objects/DrawContext.h"
#include "objects/WZObject.h"
#include "objects/WZPoint.h"
#include "objects/WZTextureBase.h"
#include "objects/WZTextureRef.h"
#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "platform/gl/OffscreenGLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// A texture with a real GL name, as an uploaded one has.
class UploadedStandIn : public WZTextureBase {
public:
    UploadedStandIn() { glGenTextures(1, &mName); }
    ~UploadedStandIn() override { glDeleteTextures(1, &mName); }
    bool HasPixels() const override { return true; }
    bool IsEqual(const WZTextureBase& other) const override { return &other == this; }
    DWORD GetKey() const override { return 1; }
    CString GetName() const override { return "uploaded"; }
    unsigned int GetGLName() const override { return mName; }
    bool WriteState(ByteBuffer&) const override { return false; }
    const BYTE* ReadState(const BYTE*, const BYTE*) override { return nullptr; }
    GLuint mName = 0;
};

// A document of one layer, for objects to queue with.
struct QueueDoc : IDocumentModel {
    QueueDoc()
    {
        mLayers.AddTail(&layer);
        mCurrentLayer = &layer;
    }
    // The list holds the address of a member, not of a heap object, so it is emptied before layer
    // is destroyed and the base destructor runs.
    ~QueueDoc() override { mLayers.RemoveAll(); }
    WZLayer layer;
};

class BindOnGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp and gtest skips the test body, so no texture is made
        // without a context.
        ASSERT_TRUE(mContext.Create(8, 8)) << mContext.LastError();
        mOuter = std::make_unique<UploadedStandIn>();
        mInner = std::make_unique<UploadedStandIn>();
    }
    static GLint Bound()
    {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }
    // Asks about the texture bound at the time of the call, since GL keeps wrap modes per texture
    // object.
    static GLint Wrap(GLenum which)
    {
        GLint mode = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, which, &mode);
        return mode;
    }

    // Declared first so that it is destroyed last: the textures below call glDeleteTextures in
    // their destructors and need the context still there.
    COffscreenGLContext mContext;
    CDrawContext mView;
    std::unique_ptr<UploadedStandIn> mOuter;
    std::unique_ptr<UploadedStandIn> mInner;
};

} // namespace

TEST_F(BindOnGL, BindSetsPlanesThroughTheOriginAndUnbindUndoesIt)
{
    WZTextureRef ref;
    ref.mTexture = mOuter.get();
    // Each plane's last term must come out as minus the dot product of its first three with this
    // origin. S gives -(10*1) = -10; T gives -(10*2 + 1*3) = -23.
    ref.mOrigin[0] = 1.0;
    ref.mOrigin[1] = 2.0;
    ref.mOrigin[2] = 3.0;
    ref.mPlaneS[0] = 10.0;
    ref.mPlaneT[1] = 10.0;
    ref.mPlaneT[2] = 1.0;
    ref.mReplaceColor = 1;
    // A dark colour beforehand, red about 0.04, so that the 1.0 read later can only come from
    // Bind.
    glColor3ub(10, 20, 30);
    EXPECT_EQ(ref.Bind(mView, true), 1);
    EXPECT_EQ(Bound(), static_cast<GLint>(mOuter->mName));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_TRUE);
    EXPECT_EQ(ref.mGenerated, 1);
    GLdouble s[4] = {}, t[4] = {};
    glGetTexGendv(GL_S, GL_OBJECT_PLANE, s);
    glGetTexGendv(GL_T, GL_OBJECT_PLANE, t);
    EXPECT_DOUBLE_EQ(s[3], -10.0);
    EXPECT_DOUBLE_EQ(t[3], -23.0);
    EXPECT_EQ(Wrap(GL_TEXTURE_WRAP_S), GL_REPEAT);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f) << "replace colour draws the texture on white";
    EXPECT_EQ(mView.mAlphaTexture, nullptr) << "no alpha used";

    ref.Unbind(mView);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T), GL_FALSE);
    EXPECT_EQ(Wrap(GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BindOnGL, ATextureNotUploadedChangesNothing)
{
    // The inherited constructor still makes a GL name, but GetGLName answers 0 for this one, which
    // must count the same as a null texture.
    class NotUploaded : public UploadedStandIn {
        unsigned int GetGLName() const override { return 0; }
    } texture;
    for (WZTextureBase* target : {static_cast<WZTextureBase*>(&texture), static_cast<WZTextureBase*>(nullptr)}) {
        WZTextureRef ref;
        ref.mTexture = target;
        ref.mUseAlpha = 1;
        ref.mReplaceColor = 1;
        EXPECT_EQ(ref.Bind(mView, true), 1) << "the flag is answered all the same";
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
        EXPECT_EQ(ref.mGenerated, 0);
        EXPECT_EQ(mView.mAlphaTexture, nullptr);
    }
}

TEST_F(BindOnGL, UseAlphaMarksTheViewOutsideTheTranslucentPassOnly)
{
    WZTextureRef ref;
    ref.mTexture = mOuter.get();
    ref.mUseAlpha = 1;
    // With mDeferredSwitch set the view is in the translucent pass and Bind must leave
    // mAlphaTexture null; bound with it clear, the same reference is noted there until Unbind.
    mView.mDeferredSwitch = true;
    ref.Bind(mView, false);
    EXPECT_EQ(mView.mAlphaTexture, nullptr);
    ref.Unbind(mView);
    mView.mDeferredSwitch = false;
    ref.Bind(mView, false);
    EXPECT_EQ(mView.mAlphaTexture, &ref);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_FALSE) << "no coordinates generated";
    ref.Unbind(mView);
    EXPECT_EQ(mView.mAlphaTexture, nullptr);
}

TEST_F(BindOnGL, AnInnerUnbindHandsBackTheStackedTexture)
{
    WZTextureRef outer, inner;
    outer.mTexture = mOuter.get();
    inner.mTexture = mInner.get();
    // The translucent pass around a queued object.
    mView.mTextureStack.push_back(&outer);
    // Outer is bound with generated coordinates and inner over it without them, so GEN_S being on
    // after inner's Unbind shows outer's settings in force, not inner's.
    outer.Bind(mView, true);
    inner.Bind(mView, false);
    EXPECT_EQ(Bound(), static_cast<GLint>(mInner->mName));
    inner.Unbind(mView);
    EXPECT_EQ(Bound(), static_cast<GLint>(mOuter->mName));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_TRUE);
    outer.Unbind(mView);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE) << "the queued object's own unbind ends texturing";
    mView.mTextureStack.clear();
}

TEST_F(BindOnGL, QueuedObjectsKeepTheBoundTextureAndTheCulling)
{
    QueueDoc doc;
    WZTextureRef ref;
    for (const bool cull : {true, false}) {
        SCOPED_TRACE(cull);
        CDrawContext view;
        view.mCullFace = cull;
        view.mAlphaTexture = cull ? &ref : nullptr;
        WZPoint p(&doc);
        ASSERT_TRUE(p.QueueTransparent(view));
        EXPECT_EQ(p.QueuedWithCulling(), cull);
        EXPECT_EQ(p.mDeferredRef, view.mAlphaTexture);
        EXPECT_EQ(view.mTransparentList.GetCount(), 1);
        view.mTransparentList.RemoveAll();
    }
}

TEST_F(BindOnGL, AStripUnderThreeVerticesDrawsNothingAndKeepsItsColour)
{
    const struct {
        int vertices;
        COLORREF colourAfter;
        // Pixels come as 0xAARRGGBB, while COLORREF has red in its lowest byte: RGB(255, 0, 0) is
        // 0x000000FF as a colour and 0xFFFF0000 as a pixel.
        std::uint32_t centre;
    } cases[] = {{2, RGB(1, 2, 3), 0xFF000000u}, {0, RGB(1, 2, 3), 0xFF000000u}, {4, RGB(255, 0, 0), 0xFFFF0000u}};
    // Zigzag order for a strip: the two lower corners, then the two upper ones, which together
    // span -1 to 1 both ways.
    const WZVector3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertices);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        CQuadStrip strip;
        strip.mColor = RGB(1, 2, 3);
        for (int i = 0; i < c.vertices; ++i)
            strip.AddVertex(corners[i], {0, 0, 1});
        strip.Draw(RGB(255, 0, 0));
        EXPECT_EQ(strip.mColor, c.colourAfter);
        // Index 4 * 8 + 4 = 36 is column 4 of row 4 in an image 8 pixels wide.
        EXPECT_EQ(mContext.ReadPixels()[4 * 8 + 4], c.centre);
    }
}
