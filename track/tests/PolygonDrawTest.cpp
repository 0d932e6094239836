// Polygons drawn in the plan view (pixels of a GDI surface) and in 3D (pixels read back from an
// off-screen OpenGL context), and exported into a toolkit drawing read back by ezdxf.

#include "document/tests/DocFixture.h"
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "objects/WZTextureBase.h"
#include "objects/WZTextureRef.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "testsupport/TempFolder.h"
#include "track/polygon/WZPolygon.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The fixture gives the tests of a polygon one document and one plan view. The view keeps state
// between draws of a test, such as its queue of translucent objects and its viewing direction, so
// later steps see what earlier ones left there. Googletest builds a new fixture for each test, so
// nothing passes from test to test.
class PolygonDrawTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        // At this zoom one unit is 100 pixels. A square from 0.2 to 0.8 covers about pixels 20 to
        // 80, which makes (50, 50) its middle and (20, 50) a point on its left outline.
        view.mZoom = 100.0;
        view.mColorMode = 3;
    }
    // The corners run counter-clockwise seen from above, so the square faces up until Reverse()
    // turns it. It sits on the document's current layer, and its bounds are taken for the
    // fixture's view. A test that later changes the outline or the view calls GetBounds again.
    std::unique_ptr<WZPolygon> Square(double x0, double y0, double x1, double y1)
    {
        auto p = std::make_unique<WZPolygon>(doc.get());
        p->mLayer = doc->mCurrentLayer;
        // Only the first element names std::pair: that is enough to deduce the list's element
        // type, and the bare braces after it convert to it.
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            p->AppendPoint(WZVector3(x, y, 0.0));
        p->GetBounds(view);
        return p;
    }
    std::unique_ptr<CDocInfo> doc;
    CDrawContext view;
};

// Runs the check script's "read" mode on a drawing and returns what it prints, one string per
// line. If the pipe can't be opened the list is empty, which the caller's check of the line count
// then catches.
std::vector<std::string> EzdxfEntities(const std::string& path)
{
    std::vector<std::string> lines;
    const std::string cmd = std::string("/usr/bin/python3 ") + DWGKIT_CHECK_SCRIPT + " read " + path;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr)
        return lines;
    char buffer[4096];
    // fgets hands over at most 4095 characters at a time, so a longer line would arrive as several
    // entries.
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) {
        std::string line = buffer;
        // Line ends must go completely, since the caller compares the tail of a line with an exact
        // string.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    // pclose waits for the script and gives its exit status. A failing script marks the test as
    // failed, but the lines read so far still go back to the caller.
    EXPECT_EQ(::pclose(p), 0);
    return lines;
}

// A texture of one green pixel, uploaded to the current GL context.
class GreenTexture : public WZTextureBase {
public:
    // Construction and destruction both call OpenGL, so a context must be current at both times.
    GreenTexture()
    {
        glGenTextures(1, &mName);
        glBindTexture(GL_TEXTURE_2D, mName);
        const unsigned char green[4] = {0, 255, 0, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
        // Nearest filtering reads level 0 alone, so no mipmaps are needed and every sample is
        // exactly (0, 255, 0).
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // With the texture unbound again, green on the surface shows that the polygon's drawing
        // bound it.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~GreenTexture() override { glDeleteTextures(1, &mName); }
    bool HasPixels() const override { return true; }
    bool IsEqual(const WZTextureBase& other) const override { return &other == this; }
    DWORD GetKey() const override { return 1; }
    CString GetName() const override { return "green"; }
    unsigned int GetGLName() const override { return mName; }
    bool WriteState(ByteBuffer&) const override { return false; }
    const BYTE* ReadState(const BYTE*, const BYTE*) override { return nullptr; }

private:
    GLuint mName = 0;
};

} // namespace

// Draw2D returns 1 when it draws and 0 when it refuses. The limit itself is still accepted; one
// vertex more refuses the whole polygon instead of cutting it short, and a polygon with no
// vertices is refused as well.
TEST_F(PolygonDrawTest, VertexLimitOfPlanDrawing)
{
    qvx::test::WhiteSurface surface;
    WZPolygon many;
    // The product 0.8 * i is formed first, so the division is done in doubles; i divided by the
    // limit as integers would give 0 for every vertex. Halfway through the loop x is 0.5, and it
    // stays below 0.9.
    for (int i = 0; i < qvx::kPolyMaxDrawnVertices; ++i)
        many.AppendPoint(WZVector3(0.1 + 0.8 * i / qvx::kPolyMaxDrawnVertices, 0.5, 0.0));
    many.SetOpen(TRUE);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_EQ(many.Draw2D(view, &pen, &surface.dc), 1);
    many.AppendPoint(WZVector3(0.95, 0.5, 0.0));
    EXPECT_EQ(many.Draw2D(view, &pen, &surface.dc), 0);
    WZPolygon none;
    EXPECT_EQ(none.Draw2D(view, &pen, &surface.dc), 0);
}

TEST_F(PolygonDrawTest, FillColourFollowsFacingAndBlending)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    {
        qvx::test::WhiteSurface surface;
        auto p = Square(0.2, 0.2, 0.8, 0.8);
        p->mColor = RGB(255, 0, 0);
        // A COLORREF keeps red in its low byte, so the corners alternate red and green. Their mean
        // is (255 + 0 + 255 + 0) / 4 = 127.5 in both channels, cut to 127 or 0x7F, which gives the
        // expected 0x007F7F. The plain red of mColor must not show.
        p->mVertices[0].colour = 0x0000FF;
        p->mVertices[1].colour = 0x00FF00;
        p->mVertices[2].colour = 0x0000FF;
        p->mVertices[3].colour = 0x00FF00;
        p->SetColorBlending(TRUE);
        ASSERT_EQ(p->Draw2D(view, &pen, &surface.dc), 1);
        EXPECT_EQ(surface.dc.GetPixel(50, 50), static_cast<COLORREF>(0x007F7F));
    }
    {
        qvx::test::WhiteSurface surface;
        auto p = Square(0.2, 0.2, 0.8, 0.8);
        p->mColor = RGB(255, 0, 0);
        p->mBackColor = RGB(0, 0, 255);
        // Reversing makes the outline clockwise from above, so the view sees its back and the fill
        // comes from mBackColor.
        p->Reverse();
        p->GetBounds(view);
        EXPECT_FALSE(p->IsFrontFacing());
        ASSERT_EQ(p->Draw2D(view, &pen, &surface.dc), 1);
        EXPECT_EQ(surface.dc.GetPixel(50, 50), RGB(0, 0, 255));
        // The vertices stay as they are here. IsFrontFacing takes no view, so a change of viewing
        // direction reaches it only through the next GetBounds.
        view.mViewDirection = 5;
        p->GetBounds(view);
        EXPECT_TRUE(p->IsFrontFacing());
    }
}

// The fill colour that pages, the paint bucket and imports set is the colour the face is drawn in.
TEST_F(PolygonDrawTest, TheFillColourSetIsTheFillDrawn)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    qvx::test::WhiteSurface surface;
    auto p = Square(0.2, 0.2, 0.8, 0.8);
    // Red goes in first so that a vertex or fill which SetFillColor missed would still be red and
    // fail the checks.
    p->SetColor(RGB(255, 0, 0));
    p->SetFillColor(RGB(0, 128, 0));
    EXPECT_EQ(p->GetFillColor(), RGB(0, 128, 0));
    for (const WZColorVertex& v : p->mVertices)
        EXPECT_EQ(v.colour, RGB(0, 128, 0)) << "every vertex of a closed polygon takes its colour";
    ASSERT_EQ(p->Draw2D(view, &pen, &surface.dc), 1);
    EXPECT_EQ(surface.dc.GetPixel(50, 50), RGB(0, 128, 0));
}

// A hatch is drawn in the fill colour; a bitmap fill shows its own picture, black on white, so that
// the checks of pattern 2 cover half the inside.
TEST_F(PolygonDrawTest, PatternFillsShowTheirPattern)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    struct Case {
        int style;
        int pattern;
        COLORREF ink;
        int least, most;
    };
    // The limits count pixels in a window of 16 by 16, or 256. A hatch inks lines only, so its
    // loose limits just rule out an empty and a solid fill; the checks must ink exactly half, 128.
    for (const Case c : {Case{2, HS_CROSS, RGB(200, 0, 0), 20, 200}, Case{3, 2, RGB(0, 0, 0), 128, 128}}) {
        SCOPED_TRACE(c.style);
        qvx::test::WhiteSurface surface;
        auto p = Square(0.2, 0.2, 0.8, 0.8);
        p->mColor = RGB(200, 0, 0);
        p->mFillStyle = static_cast<BYTE>(c.style);
        p->SetFillPattern(c.pattern);
        ASSERT_EQ(p->Draw2D(view, &pen, &surface.dc), 1);
        int inked = 0;
        // The window lies well inside the square, away from the outline. For a pattern that
        // repeats every 2, 4, 8 or 16 pixels, a width of 16 gives the same count wherever the
        // pattern starts.
        for (int y = 40; y < 56; ++y)
            for (int x = 40; x < 56; ++x)
                inked += surface.dc.GetPixel(x, y) == c.ink ? 1 : 0;
        EXPECT_GE(inked, c.least);
        EXPECT_LE(inked, c.most);
    }
}

TEST_F(PolygonDrawTest, ClosedOutlineLosesItsRepeatedVertex)
{
    auto p = Square(0.0, 0.0, 1.0, 1.0);
    // This fifth vertex repeats the first. After GetBounds the outline has four vertices and
    // counts as closed, so an index to the last vertex taken before that call no longer holds.
    p->AppendPoint(WZVector3(0.0, 0.0, 0.0));
    p->GetBounds(view);
    EXPECT_EQ(p->GetVertexCount(), 4);
    EXPECT_TRUE(p->IsClosedOutline());
    WZPolygon empty;
    empty.mStart = WZVector3(2.0, 2.0, 0.0);
    empty.mEnd = WZVector3(4.0, 4.0, 0.0);
    // With no vertices, the sphere's centre is the middle of mStart and mEnd, (2 + 4) / 2 = 3, and
    // its radius is 0, not half the diagonal.
    empty.ComputeBoundingSphere(nullptr);
    EXPECT_DOUBLE_EQ(empty.mCenter.x, 3.0);
    EXPECT_DOUBLE_EQ(empty.mRadius, 0.0);
}

TEST_F(PolygonDrawTest, ThreeDFillUsesTheBackColourFromBehindAndQueuesTranslucency)
{
    COffscreenGLContext context;
    constexpr int kSize = 100;
    if (!context.Create(kSize, kSize))
        GTEST_SKIP() << context.LastError();
    context.MakeCurrent();
    prefs->mFrontAndBack = 0;
    prefs->mSmoothShading = 0;
    // Sets up the GL state it relies on, draws one polygon and returns the middle pixel, so the
    // results of successive draws can be compared.
    const auto draw = [&](WZPolygon& p) {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The unit square fills the 100 pixel surface, so the coordinates match those of the plan
        // tests, and z = 0 lies between the clipping planes.
        glOrtho(0, 1, 0, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // Two-sided lighting lets a back face show its own material. Full ambient light and a lamp
        // without diffuse light keep the result independent of the normal, so a difference between
        // two draws comes from the face's colour.
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        const GLfloat ambient[] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        const GLfloat dark[] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_DIFFUSE, dark);
        p.Draw3D(view, 0, qvx::kDocumentColour);
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        const auto px = context.ReadPixels();
        // The mask removes the top byte and leaves 0x00RRGGBB.
        return px[static_cast<size_t>(50 * kSize + 50)] & 0x00FFFFFF;
    };
    auto front = Square(0.2, 0.2, 0.8, 0.8);
    front->mColor = RGB(255, 0, 0);
    front->mBackColor = RGB(0, 0, 255);
    const std::uint32_t seenFront = draw(*front);
    auto back = Square(0.2, 0.2, 0.8, 0.8);
    back->mColor = RGB(255, 0, 0);
    back->mBackColor = RGB(0, 0, 255);
    back->Reverse();
    const std::uint32_t seenBack = draw(*back);
    EXPECT_NE(seenFront, 0u);
    EXPECT_NE(seenBack, 0u);
    EXPECT_NE(seenFront, seenBack);

    auto glass = Square(0.2, 0.2, 0.8, 0.8);
    glass->mFillStyle = 4;
    glass->mAlpha = 100;
    glass->GetBounds(view);
    // A translucent polygon draws nothing in the normal pass and joins the view's list instead.
    // The two opaque squares before it were drawn at once, so the list holds this one alone.
    EXPECT_EQ(draw(*glass), 0u);
    EXPECT_EQ(view.mTransparentList.GetCount(), 1);
    // With the switch on, the same call draws the polygon instead of queuing it. Blending is
    // enabled just for this draw, over a black background, so the low byte, blue, must stay below
    // 255.
    view.mDeferredSwitch = true;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const std::uint32_t blended = draw(*glass);
    glDisable(GL_BLEND);
    EXPECT_NE(blended, 0u);
    EXPECT_LT(blended & 0xFF, 0xFFu);
}

// A box's four walls as one quad strip (as a part library's box sides make them), seen from the front
// with the light behind the eye: the front wall is lit evenly from edge to edge, with light on one
// side and on both.
TEST_F(PolygonDrawTest, WallsOfAQuadStripAreLitFromTheFrontOnEitherLighting)
{
    COffscreenGLContext context;
    constexpr int kSize = 100;
    if (!context.Create(kSize, kSize))
        GTEST_SKIP() << context.LastError();
    context.MakeCurrent();
    WZPolygon walls(doc.get());
    walls.mColor = RGB(255, 0, 0);
    const double x0 = 0.2, x1 = 0.8, y0 = 0.3, y1 = 0.7, z0 = 0.2, z1 = 0.8;
    // The first corner comes again at the end to close the ring. Five corners with a lower and an
    // upper vertex each make ten vertices, and a quad strip turns these into 10 / 2 - 1 = 4 walls.
    const double corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (const auto& c : corners) {
        // A quad strip needs its vertices in pairs, here lower then upper. In this order the front
        // wall runs clockwise as the eye sees it, which OpenGL takes for a back face by default,
        // so two-sided lighting would flip its normal. The wall must be bright either way.
        walls.AppendPoint(WZVector3(c[0], c[1], z0));
        walls.AppendPoint(WZVector3(c[0], c[1], z1));
    }
    walls.SetOpen(TRUE);
    walls.SetPrimitiveMode(WZPolygon::kQuadStripMode);
    for (const GLint bothSides : {GL_FALSE, GL_TRUE}) {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The far wall comes later in the strip than the front wall and would cover it without the
        // depth test.
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // A fourth component of 0 makes this a direction. OpenGL transforms it by the modelview
        // matrix current at this call, so it must be set before the rotation below to stay fixed
        // to the eye.
        const GLfloat towardsEye[] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, towardsEye);
        const GLfloat white[] = {1, 1, 1, 1};
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        const GLfloat dim[] = {0.1f, 0.1f, 0.1f, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dim);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, bothSides);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glShadeModel(GL_SMOOTH);
        // Looking along +y: world z is up on the screen.
        glRotated(-90.0, 1.0, 0.0, 0.0);
        walls.Draw3D(view, 0, qvx::kDocumentColour);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        const auto px = context.ReadPixels();
        // The columns lie just inside the wall's left edge, at its middle and just inside its
        // right edge. Ambient light alone gives about 25. A normal averaged between two walls, 45
        // degrees off, gives 0.1 + 0.707 = 0.807, or about 206, so more than 240 needs the wall's
        // own normal at its corners too.
        for (const int x : {22, 50, 78}) {
            const std::uint32_t red = (px[static_cast<size_t>(50 * kSize + x)] >> 16) & 0xFF;
            EXPECT_GT(red, 240u) << "at " << x << (bothSides ? ", both sides lit" : "");
        }
    }
}

TEST_F(PolygonDrawTest, EzdxfReadsFacesAndPolylines)
{
    const std::string check = std::string("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null");
    if (std::system(check.c_str()) != 0)
        GTEST_SKIP() << "ezdxf is not installed";
    int16_t error = -1;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    ASSERT_NE(d, nullptr);
    WZPolygon pentagon;
    pentagon.BuildShape(18, 5, WZVector3(0, 0, 0), WZVector3(2, 2, 0), 2);
    WZPolygon polyline;
    for (const WZVector3& p : {WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(1, 1, 0)})
        polyline.AppendPoint(p);
    polyline.SetOpen(TRUE);
    for (WZPolygon* p : {&pentagon, &polyline}) {
        // Each polygon is exported with a fresh record and data, so nothing of the pentagon's
        // export reaches the polyline's.
        DwgKitEntityRecord record;
        DwgKitEntityData data{};
        ASSERT_EQ(p->ExportToDwg(d, d->modelSpace, &record, &data, 1.0), 1);
    }
    qvx::test::TempFolder temp("polygon_export_");
    const std::string path = temp.File("polygons.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 4, 0, 6, 1, 1), 1);
    DwgKitFreeDrawing(d);
    DwgKitTerm();

    const std::vector<std::string> lines = EzdxfEntities(path);
    // The pentagon becomes 5 - 2 = 3 faces and the polyline one entity, four lines together.
    ASSERT_EQ(lines.size(), 4u);
    const std::string first = "(1,2,0)";
    for (int i = 0; i < 3; ++i) {
        // All three faces fan out from the pentagon's first vertex, (1, 2, 0), and each line also
        // ends with that point, which closes the triangle.
        EXPECT_EQ(lines[static_cast<size_t>(i)].rfind("0 3DFACE " + first, 0), 0u) << lines[static_cast<size_t>(i)];
        EXPECT_EQ(lines[static_cast<size_t>(i)].substr(lines[static_cast<size_t>(i)].size() - first.size()), first);
    }
    EXPECT_EQ(lines[3].find("PLINE"), 2u) << lines[3];
    EXPECT_NE(lines[3].find("(0,0,0)b0(1,0,0)b0(1,1,0)b0"), std::string::npos) << lines[3];
}

TEST_F(PolygonDrawTest, TrackPolygonsKeepTheirBox)
{
    auto p = Square(1.0, 2.0, 3.0, 4.0);
    p->SetTrack(TRUE, FALSE);
    p->mFlags |= qvx::kFlagTrack;
    // The box is taken again after the polygon has become a track, and it must still span the
    // vertices, from (1, 2) in mStart to (3, 4) in mEnd.
    p->GetBounds(view);
    EXPECT_DOUBLE_EQ(p->mStart.x, 1.0);
    EXPECT_DOUBLE_EQ(p->mEnd.y, 4.0);
}

// A polygon's own texture shows on its face in 3D; under a translucent texture (a group's) an opaque
// polygon waits for the translucent pass.
TEST_F(PolygonDrawTest, ThreeDFaceShowsTheOwnTextureAndWaitsUnderATranslucentOne)
{
    COffscreenGLContext context;
    constexpr int kSize = 100;
    if (!context.Create(kSize, kSize))
        GTEST_SKIP() << context.LastError();
    context.MakeCurrent();
    prefs->mSmoothShading = 0;
    prefs->mShowTextures = 1;
    const auto draw = [&](WZPolygon& p) {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        p.Draw3D(view, 0, qvx::kDocumentColour);
        const auto px = context.ReadPixels();
        return px[static_cast<size_t>(50 * kSize + 50)] & 0x00FFFFFF;
    };
    // Declared after the context, the texture is destroyed before it, while its GL name can still
    // be deleted. The references below only borrow it, so it must also outlive them.
    GreenTexture green;
    for (const bool textured : {false, true}) {
        SCOPED_TRACE(textured);
        auto p = Square(0.2, 0.2, 0.8, 0.8);
        p->mColor = RGB(255, 0, 0);
        if (textured) {
            p->mTextureRef = std::make_unique<WZTextureRef>();
            p->mTextureRef->mTexture = &green;
            // Replacing matters here: green multiplied by the red fill would give black.
            p->mTextureRef->mReplaceColor = 1;
        }
        p->GetBounds(view);
        // No lighting is switched on, so colours come back exactly. Pixels read back hold red in
        // the high colour byte, so RGB(255, 0, 0), which is 0x0000FF as a COLORREF, reads as
        // 0x00FF0000.
        EXPECT_EQ(draw(*p), textured ? 0x0000FF00u : 0x00FF0000u) << "green texture, else the red fill";
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE) << "the texture is let go after the face";
    }

    WZTextureRef glass;
    glass.mTexture = &green;
    glass.mUseAlpha = 1;
    view.mAlphaTexture = &glass;
    auto opaque = Square(0.2, 0.2, 0.8, 0.8);
    EXPECT_EQ(draw(*opaque), 0u);
    EXPECT_EQ(view.mTransparentList.GetCount(), 1);
    // The view outlives these local objects, so the pointer to the texture reference and the
    // queued entry are dropped before the objects go.
    view.mAlphaTexture = nullptr;
    view.mTransparentList.RemoveAll();
}

// A contour plane's outline takes its fill colour where its lines are hidden in 2D: by its layer or
// by the document's "Invisible lines around contour planes in 2D".
TEST_F(PolygonDrawTest, ContourPlaneLinesHiddenByTheLayerOrTheDocument)
{
    struct Case {
        const char* name;
        bool layer;
        bool document;
        bool hidden;
    };
    for (const Case& c : {Case{"shown", false, false, false}, Case{"layer", true, false, true},
                          Case{"document", false, true, true}}) {
        SCOPED_TRACE(c.name);
        // Both switches are set in every pass because the cases share one document and layer. The
        // square is made on that same current layer, so the layer's switch applies to it.
        doc->mCurrentLayer->mHideContourPlaneLines = c.layer ? 1 : 0;
        doc->SetSwitch(2, 0, c.document);
        auto plane = Square(0.2, 0.2, 0.8, 0.8);
        plane->SetContourPlane(TRUE);
        plane->mColor = RGB(0, 200, 0);
        plane->mFillStyle = 1;
        plane->GetBounds(view);
        qvx::test::WhiteSurface surface;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        plane->Draw2D(view, &pen, &surface.dc);
        EXPECT_EQ(surface.dc.GetPixel(20, 50), c.hidden ? RGB(0, 200, 0) : RGB(0, 0, 0));
    }
}
