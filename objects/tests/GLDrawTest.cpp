// 3D drawing of points and reference points, read back from an off-screen OpenGL context.

#include "objects/GroupInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "platform/gl/OffscreenGLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

constexpr int kSize = 200;

// A document with one layer, which is also the current one. The layer is a member of the struct,
// so the list holds a plain pointer to it and owns nothing.
struct GLDrawDoc : IDocumentModel {
    GLDrawDoc()
    {
        mLayers.AddTail(&layer);
        mCurrentLayer = &layer;
    }
    // The member layer is destroyed before the base class that holds the list, so the pointer is
    // taken out first; otherwise the base destructor would run with a list entry to a dead layer.
    ~GLDrawDoc() override { mLayers.RemoveAll(); }
    WZLayer layer;
};

class GLDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so no context is made current and the test body
        // does not run on machines where none can be created.
        if (!context.Create(kSize, kSize))
            GTEST_SKIP() << context.LastError();
        context.MakeCurrent();
    }
    // World units to pixels: the view shows scale pixels per unit, origin at the bottom left.
    void Begin(double scale)
    {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // At scale 2 the 200 pixels span 100 units, so a point at 50 lands on pixel 100. Depth
        // runs from -10 to 10, which keeps objects at z = 0 well inside the view.
        glOrtho(0, kSize / scale, 0, kSize / scale, -10, 10);
        // The modelview matrix stays selected on return. The drawing code and the later
        // glLoadIdentity calls work on it.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Whether the pixel at (x, y) from the bottom left is lit.
    bool Lit(const std::vector<std::uint32_t>& px, int x, int y) const
    {
        // The pixel rows come top row first, so y = 0 is row 199 of the buffer. The mask drops the
        // top byte, so a black pixel counts as unlit whatever that byte holds.
        return (px[static_cast<size_t>((kSize - 1 - y) * kSize + x)] & 0x00FFFFFF) != 0;
    }
    // Width of the lit run along row y.
    int LitWidth(const std::vector<std::uint32_t>& px, int y) const
    {
        // Both bounds start outside the row, so a row without lit pixels ends with hi < lo and
        // gives 0. Gaps inside the run are counted too: pixels 57 and 143 alone give 87.
        int lo = kSize;
        int hi = -1;
        for (int x = 0; x < kSize; ++x) {
            if (Lit(px, x, y)) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        return hi < lo ? 0 : hi - lo + 1;
    }
    COffscreenGLContext context;
};

} // namespace

TEST_F(GLDrawTest, PointMarkerIsASquareOfSixUnitsAroundADot)
{
    GLDrawDoc doc;
    CDrawContext view;
    WZPoint point(&doc);
    // The half puts the point in the middle of pixel 100, so rounding cannot move it to a
    // neighbour.
    point.mStart = WZVector3(100.5, 100.5, 0.0);
    point.mStyle = 0;
    Begin(1.0);
    point.Draw3D(view, 0, 0x00FFFFFF);
    const auto px = context.ReadPixels();
    // The dot lights pixel 100. The square reaches three units to each side, so its right edge
    // runs through 103.5, that is pixel 103. Pixel 101 lies between dot and edge and stays dark.
    EXPECT_TRUE(Lit(px, 100, 100));
    EXPECT_TRUE(Lit(px, 103, 101));
    EXPECT_FALSE(Lit(px, 101, 101));
    EXPECT_FALSE(Lit(px, 110, 100));
    EXPECT_NE(doc.mPointDisplayList, 0u);
    // The marker list belongs to the document, not to the point, and is deleted here while the
    // context that holds it is still current.
    point.DeleteDisplayList();
}

TEST_F(GLDrawTest, AGroupDrawsItsMembersMovedByItsAnimationAndLeavesTheMatrixAsItWas)
{
    // A chain of one record that moves by 30 along y.
    struct MoveAlongY : ITransformChain {
        void ApplyTo(WZMatrix& m) const override { m.at(1, 3) += 30.0; }
    } chain;
    GLDrawDoc doc;
    CDrawContext view;
    WZGroup group(&doc);
    auto* point = new WZPoint(&doc);
    point->mStart = point->mEnd = WZVector3(100.5, 100.5, 0.0);
    point->mStyle = 1;
    point->mColor = 0x00FFFFFF; // the group draws each member in its own colour
    group.AddMember(point);
    Begin(1.0);
    // The offset adds 40 to x and the chain adds 30 to y, so the point stored at pixel (100, 100)
    // shows at (140, 130).
    group.mAnimOffset = WZVector3(40.0, 0.0, 0.0);
    group.mRotatorChain = &chain;
    group.Draw3D(view, 0, 0x00FFFFFF);
    const auto px = context.ReadPixels();
    EXPECT_TRUE(Lit(px, 140, 130));
    EXPECT_FALSE(Lit(px, 100, 100)) << "the stored place is not drawn";
    double after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    // Indices 0, 5, 10 and 15 are the diagonal, so this expects the identity that Begin loaded. A
    // missing pop in Draw3D would leave the group's movement here.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], i % 5 == 0 ? 1.0 : 0.0) << i;

    // With a turn the OpenGL matrix is the one picking uses.
    group.mAnimAngleZ = 30.0;
    group.mAnimAngleX = 20.0;
    WZMatrix expected;
    group.BuildMatrix(expected, TRUE);
    // ApplyTransformGL multiplies onto the current matrix, so starting from the identity leaves
    // just the group's own transform to compare.
    glLoadIdentity();
    group.ApplyTransformGL(TRUE);
    double drawn[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, drawn);
    // OpenGL returns the matrix column by column, so row r, column c is at 4 * c + r: the y
    // movement, at (1, 3), is element 13.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(drawn[4 * c + r], expected.at(r, c), 1e-6) << r << " " << c;
    // The chain is a local object of this test, so it is taken off the group before the group's
    // destructor runs.
    group.mRotatorChain = nullptr;
    point->DeleteDisplayList();
}

TEST_F(GLDrawTest, PointsShareOneMarkerListAndAStaleMarkRebuildsIt)
{
    GLDrawDoc doc;
    CDrawContext view;
    WZPoint a(&doc);
    WZPoint b(&doc);
    a.mStart = WZVector3(50.5, 50.5, 0.0);
    b.mStart = WZVector3(150.5, 150.5, 0.0);
    Begin(1.0);
    a.Draw3D(view, 0, 0x00FFFFFF);
    const unsigned int list = doc.mPointDisplayList;
    b.Draw3D(view, 0, 0x00FFFFFF);
    EXPECT_EQ(doc.mPointDisplayList, list);
    auto px = context.ReadPixels();
    // This pixel is on the right edge of b's square, so the list compiled while drawing a is not
    // tied to a's position.
    EXPECT_TRUE(Lit(px, 153, 151));

    a.mStyle = 1;
    a.MarkDisplayListStale();
    EXPECT_TRUE(doc.mPointListStale);
    // Begin also clears the picture, so pixels of the earlier squares cannot be mistaken for the
    // rebuilt marker.
    Begin(1.0);
    a.Draw3D(view, 0, 0x00FFFFFF);
    b.Draw3D(view, 0, 0x00FFFFFF);
    EXPECT_FALSE(doc.mPointListStale);
    px = context.ReadPixels();
    EXPECT_TRUE(Lit(px, 150, 150));
    EXPECT_FALSE(Lit(px, 153, 151)) << "the rebuilt list draws the dot only, for every point";
    a.DeleteDisplayList();
}

TEST_F(GLDrawTest, ReferencePointMarkerKeepsItsScreenSizeAtAnyZoom)
{
    GLDrawDoc doc;
    CDrawContext view;
    WZReferencePoint r(&doc);
    int widths[2] = {0, 0};
    const double zooms[2] = {1.0, 2.0};
    for (int i = 0; i < 2; ++i) {
        // The view's zoom and the scale given to Begin must agree. Dividing the position by the
        // zoom keeps the marker at pixel 100 both times, so row 143 cuts it at the same height.
        view.mZoom = zooms[i];
        r.mStart = WZVector3(100.0 / zooms[i], 100.0 / zooms[i], 0.0);
        Begin(zooms[i]);
        r.Draw3D(view, 0, 0x00FFFFFF);
        widths[i] = LitWidth(context.ReadPixels(), 100 + 43);
    }
    EXPECT_GT(widths[0], 80);
    EXPECT_NEAR(widths[0], widths[1], 2);
}

TEST_F(GLDrawTest, DisplayListIsCompiledOnceThenCalled)
{
    GLDrawDoc doc;
    CDrawContext view;
    WZReferencePoint r(&doc);
    r.mStart = WZVector3(100, 100, 0);
    r.mColor = 0x00FFFFFF; // the list is drawn in the colour the document chooses: here the object's
    view.mColorMode = 3;
    Begin(1.0);
    // The answer is 1 when a list was compiled and 0 when one already exists, whatever the last
    // argument says.
    EXPECT_EQ(r.BuildDisplayList(view, 0, FALSE), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsList(r.mDisplayList));
    EXPECT_NE(r.mDisplayList, 0u);
    EXPECT_EQ(r.BuildDisplayList(view, 0, FALSE), 0);
    EXPECT_EQ(r.BuildDisplayList(view, 0, TRUE), 0);
    // Clearing again makes sure that the pixels read below come from glCallList and not from the
    // compilation.
    Begin(1.0);
    glCallList(r.mDisplayList);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(LitWidth(context.ReadPixels(), 143), 80);
    r.DeleteDisplayList();
    EXPECT_EQ(r.mDisplayList, 0u);
}

namespace {

// Overrides nothing, so the marker drawing under test is the one of WZObject itself.
class Stick : public WZObject {
public:
    explicit Stick(IDocumentModel* doc) : WZObject(doc) {}
};

} // namespace

namespace {

// Notes whether filled faces are pushed back in depth while it is drawn.
class OffsetProbe : public WZObject {
public:
    explicit OffsetProbe(IDocumentModel* doc) : WZObject(doc) {}
    void Draw3D(CDrawContext&, int, COLORREF) override { offset = glIsEnabled(GL_POLYGON_OFFSET_FILL) == GL_TRUE; }
    bool offset = false;
};

} // namespace

TEST_F(GLDrawTest, AGroupThatOffsetsItsPolygonsDrawsItsMembersPushedBack)
{
    GLDrawDoc doc;
    CDrawContext view;
    WZGroup outer(&doc);
    auto* probe = new OffsetProbe(&doc);
    auto* inner = new WZGroup(&doc);
    auto* innerProbe = new OffsetProbe(&doc);
    inner->AddMember(innerProbe);
    outer.AddMember(probe);
    outer.AddMember(inner);
    outer.SetOffsetPolygons(TRUE);
    // This must follow the call on the outer group, which passes its setting on to member groups
    // and would switch the inner one on again.
    inner->SetOffsetPolygons(FALSE);
    Begin(1.0);
    outer.Draw3D(view, 0, 0);
    EXPECT_TRUE(probe->offset);
    EXPECT_FALSE(innerProbe->offset) << "a member group that does not offset draws as it says";
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL)) << "off again after the group";
}

TEST_F(GLDrawTest, EndMarkersScaleWithTheirZoomAndOnlyShowFromAbove)
{
    GLDrawDoc doc;
    CDrawContext view;
    Stick stick(&doc);
    stick.mStart = WZVector3(10.0, 100.5, 0.0);
    stick.mEnd = WZVector3(100.5, 100.5, 0.0);
    // A bar across the end, 50 pixels to each side at the zoom it was sized at.
    int heights[2] = {0, 0};
    // The marker's own zoom stays 1 while the view's changes. The end point stays at pixel 100.5,
    // so both bars cross the same pixel column.
    for (int i = 0; i < 2; ++i) {
        const double zoom = i == 0 ? 1.0 : 2.0;
        view.mZoom = zoom;
        stick.mEndMarkerZoom = 1.0f;
        stick.mStart = WZVector3(10.0 / zoom, 100.5 / zoom, 0.0);
        stick.mEnd = WZVector3(100.5 / zoom, 100.5 / zoom, 0.0);
        Begin(zoom);
        glColor3ub(255, 255, 255);
        stick.DrawEndMarker3D(view, 0xFFFFFF, 1, 1, 0.0);
        const auto px = context.ReadPixels();
        int lit = 0;
        for (int y = 0; y < kSize; ++y)
            lit += Lit(px, 100, y) ? 1 : 0;
        heights[i] = lit;
    }
    // Fifty pixels to each side give 100. At twice the zoom the bar would run from 0.5 to 200.5,
    // which fills the 200 pixel rows almost entirely.
    EXPECT_NEAR(heights[0], 100, 2);
    EXPECT_GE(heights[1], 195) << "twice the zoom, twice the size (clipped at the view)";

    view.mZoom = 1.0;
    stick.mEnd = WZVector3(100.5, 100.5, 0.0);
    view.mViewDirection = 0;
    Begin(1.0);
    stick.DrawEndMarker3D(view, 0xFFFFFF, 1, 1, 0.0);
    const auto px = context.ReadPixels();
    // The bar would pass through this pixel, so a dark pixel here means that nothing was drawn for
    // view direction 0.
    EXPECT_FALSE(Lit(px, 100, 100));
}
