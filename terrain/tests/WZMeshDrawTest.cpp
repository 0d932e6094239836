// A mesh drawn in the plan: pixels of a GDI memory surface.
#include "objects/DrawContext.h"
#include "objects/WZGroup.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

constexpr COLORREF kUpColour = RGB(200, 30, 30);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Two triangles, each mirrored about y = 0.5 so the plan's vertical sense does not matter: the left
// one faces up, the right one down.
void TwoTriangles(WZMesh& m)
{
    // Both triangles run counter-clockwise in plan, so their corner order would make both face up.
    // The right one faces down only through the normal set further on.
    const WZVector3 at[6] = {{0.1, 0.1, 0}, {0.45, 0.5, 0}, {0.1, 0.9, 0},
                             {0.9, 0.1, 0}, {0.9, 0.9, 0}, {0.55, 0.5, 0}};
    std::vector<WZMeshNode*> nodes;
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(MeshNodePool::New(at[i], 0, &m));
        nodes.back()->mIdentity = 1 + static_cast<std::uint32_t>(i);
    }
    for (int t = 0; t < 2; ++t) {
        MeshFace* f = MeshFacePool::NewBlank();
        // Faces name their corners by node identity, counted from 1: face 0 has 1, 2, 3 and face 1
        // has 4, 5, 6. Each face is owned by the node of its first corner.
        for (int c = 0; c < 3; ++c)
            f->cornerIds[c] = static_cast<std::uint32_t>(1 + 3 * t + c);
        // The down-facing triangle gets this colour too, so an underside colour on screen must
        // come from its normal.
        f->colour = kUpColour;
        nodes[static_cast<std::size_t>(3 * t)]->mOwnedFaces.push_back(f);
    }
    m.mSurface.ReplaceVertices(std::move(nodes), &m);
    // Written after ReplaceVertices, so nothing that call does to the faces can replace these
    // normals.
    m.mSurface.Vertices()[0]->mOwnedFaces[0]->normal[2] = 1.0f;
    m.mSurface.Vertices()[3]->mOwnedFaces[0]->normal[2] = -1.0f;
    m.RefreshExtent();
}

// A square of two up-facing triangles whose corners are on the perimeter: one outline loop.
void Square(WZMesh& m)
{
    const WZVector3 at[4] = {{0.1, 0.1, 0}, {0.9, 0.1, 0}, {0.9, 0.9, 0}, {0.1, 0.9, 0}};
    std::vector<WZMeshNode*> nodes;
    for (int i = 0; i < 4; ++i) {
        nodes.push_back(MeshNodePool::New(at[i], 0, &m));
        nodes.back()->mIdentity = 1 + static_cast<std::uint32_t>(i);
        // The perimeter flag on each of the four corners marks them as the outline, which a later
        // test expects to have four entries.
        nodes.back()->mNodeFlags = qvx::kNodePerimeter;
    }
    // Both faces start at identity 1 and share the diagonal from (0.1, 0.1) to (0.9, 0.9), so the
    // first node owns them both.
    for (const auto& ids : {std::array<std::uint32_t, 3>{1, 2, 3}, std::array<std::uint32_t, 3>{1, 3, 4}}) {
        MeshFace* f = MeshFacePool::NewBlank();
        for (int c = 0; c < 3; ++c)
            f->cornerIds[c] = ids[static_cast<std::size_t>(c)];
        f->colour = kUpColour;
        nodes[0]->mOwnedFaces.push_back(f);
    }
    m.mSurface.ReplaceVertices(std::move(nodes), &m);
    m.RefreshExtent();
}

// A square grid of cells x cells, two faces each, over (0, 0)..(1, 1), every vertex in one colour.
void Grid(WZMesh& m, int cells, COLORREF colour)
{
    // Identities run row by row from 1, in the order the nodes are pushed, so id - 1 is the index
    // into nodes. With 40 cells a row has 41 nodes and the second row starts at 42.
    const auto id = [cells](int i, int j) { return static_cast<std::uint32_t>(1 + i + (cells + 1) * j); };
    std::vector<WZMeshNode*> nodes;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            nodes.push_back(MeshNodePool::New({double(i) / cells, double(j) / cells, 0.0}, colour, &m));
            nodes.back()->mIdentity = id(i, j);
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
            for (const auto& ids : {std::array<std::uint32_t, 3>{id(i, j), id(i + 1, j), id(i + 1, j + 1)},
                                    std::array<std::uint32_t, 3>{id(i, j), id(i + 1, j + 1), id(i, j + 1)}}) {
                MeshFace* f = MeshFacePool::NewBlank();
                std::copy(ids.begin(), ids.end(), f->cornerIds);
                f->colour = colour;
                // The lower left node of a cell owns both of its faces, which are split along the
                // diagonal to the upper right.
                nodes[id(i, j) - 1]->mOwnedFaces.push_back(f);
            }
    m.mSurface.ReplaceVertices(std::move(nodes), &m);
    m.RefreshExtent();
}

// At zoom 100 a metre is 100 pixels, so the unit square fills the surface and x = 0.22 lies in
// column 22. Colour mode 3 is the one these tests use for a filled mesh.
struct MeshPlan : ::testing::Test {
    MeshPlan()
    {
        view.mZoom = 100.0;
        view.mColorMode = 3;
        TwoTriangles(mesh);
    }
    CDrawContext view;
    WZMesh mesh;
    qvx::test::WhiteSurface surface;
};

}  // namespace

TEST_F(MeshPlan, FacesFillInTheirColourAndDownFacingOnesInTheUnderside)
{
    ASSERT_EQ(mesh.TriangleCount(), 2);
    EXPECT_EQ(mesh.Draw2D(view, nullptr, &surface.dc), 1);
    // Along the middle row the left triangle spans columns 10 to 45 and the right one 55 to 90.
    // Row 50 is the mirror line, so it is the same whichever way y runs.
    EXPECT_EQ(surface.dc.GetPixel(22, 50), kUpColour);
    EXPECT_EQ(surface.dc.GetPixel(78, 50), mesh.mUndersideColor);
    EXPECT_EQ(surface.dc.GetPixel(50, 50), kWhite) << "nothing between the triangles";
    EXPECT_EQ(surface.dc.GetPixel(50, 5), kWhite);
}

TEST_F(MeshPlan, HiddenStylesPassesAndHiddenFacesDrawNoFill)
{
    // Each case departs in one setting from what the test above draws with, so that setting alone
    // must keep the fill away.
    const struct {
        const char* name;
        int colourMode;
        int pass;
        bool hideFaces;
    } cases[] = {
        {"questionable-track style", 5, 0, false},
        {"a pass the mesh sits out", 3, 2, false},
        {"faces hidden", 3, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new white surface for each case, so no pixel of an earlier one can be mistaken for
        // this one.
        qvx::test::WhiteSurface fresh;
        view.mColorMode = c.colourMode;
        view.mDrawingPass = c.pass;
        mesh.mHideFaces = c.hideFaces;
        mesh.Draw2D(view, nullptr, &fresh.dc);
        EXPECT_EQ(fresh.dc.GetPixel(22, 50), kWhite);
        EXPECT_EQ(fresh.dc.GetPixel(78, 50), kWhite);
    }
}

TEST_F(MeshPlan, PreviewShowsEdgesInTheFaceColourAndFacesLargerThanItself)
{
    mesh.mColor = RGB(0, 0, 250);
    mesh.Draw2D(view, nullptr, &surface.dc);
    // Establishes the ordinary edge colour first; without it the preview check below could pass
    // for a mesh that shows no edge in its own colour at all.
    ASSERT_EQ(surface.dc.GetPixel(10, 50), mesh.mColor) << "the left edge in the line colour";
    view.mPreviewB = true;
    qvx::test::WhiteSurface preview;
    mesh.Draw2D(view, nullptr, &preview.dc);
    EXPECT_EQ(preview.dc.GetPixel(10, 50), kUpColour) << "in a preview the edge takes the face colour";
    // Zoomed in: every corner of the left face lies far outside the preview, which it covers.
    qvx::test::WhiteSurface close;
    view.mZoom = 1000.0;
    // The left face now spans x from -0.1 to 0.25, or -100 to 250 pixels at this zoom. The surface
    // shows a tenth of a metre, which lies wholly inside the face.
    mesh.Translate({-0.2, -0.45, 0.0});
    mesh.Draw2D(view, nullptr, &close.dc);
    for (const POINT p : {POINT{1, 1}, POINT{50, 50}, POINT{98, 98}})
        EXPECT_EQ(close.dc.GetPixel(p.x, p.y), kUpColour) << p.x << ", " << p.y;
}

TEST(MeshPlanOutline, OutlineDrawsInTheObjectColourAndInnerEdgesInTheFill)
{
    CDrawContext view;
    view.mZoom = 100.0;
    view.mColorMode = 3;
    WZMesh mesh;
    Square(mesh);
    mesh.mColor = RGB(0, 0, 250);
    ASSERT_EQ(mesh.mSurface.Outline().size(), 4u);
    qvx::test::WhiteSurface surface;
    mesh.Draw2D(view, nullptr, &surface.dc);
    EXPECT_EQ(surface.dc.GetPixel(10, 50), RGB(0, 0, 250)) << "the outline's left side";
    // (50, 50) lies on the edge the two faces share. Neither face may draw it in the object
    // colour, as it is no part of the outline.
    EXPECT_EQ(surface.dc.GetPixel(50, 50), kUpColour) << "the diagonal shows no edge";
    EXPECT_EQ(surface.dc.GetPixel(95, 50), kWhite);
}

TEST(MeshPlanPath, FinishedPathShowsEachSegmentInItsStartColour)
{
    CDrawContext view;
    view.mZoom = 100.0;
    view.mColorMode = 3;
    WZMesh mesh;
    // The path runs right along y = 0.5 and then along x = 0.9 to y = 0.9. A segment takes the
    // colour of its first point, so red and blue are looked for and the last point's green is not.
    const struct {
        WZVector3 at;
        COLORREF colour;
    } points[] = {{{0.1, 0.5, 0}, RGB(250, 0, 0)}, {{0.9, 0.5, 0}, RGB(0, 0, 250)}, {{0.9, 0.9, 0}, RGB(0, 250, 0)}};
    for (const auto& p : points)
        mesh.mOutlinePath.push_back(MeshNodePool::New(p.at, p.colour, &mesh));
    for (const bool creating : {false, true}) {
        SCOPED_TRACE(creating ? "being drawn: one pen" : "finished");
        mesh.mBeingCreated = creating;
        qvx::test::WhiteSurface surface;
        mesh.Draw2D(view, nullptr, &surface.dc);
        // The second segment lies at row 70 or row 30, depending on which way y runs in the plan.
        // The row that is not white is the one to read.
        const COLORREF side = surface.dc.GetPixel(90, 70) == kWhite ? surface.dc.GetPixel(90, 30)
                                                                    : surface.dc.GetPixel(90, 70);
        if (creating) {
            EXPECT_EQ(side, surface.dc.GetPixel(50, 50));
            continue;
        }
        EXPECT_EQ(surface.dc.GetPixel(50, 50), RGB(250, 0, 0));
        EXPECT_EQ(side, RGB(0, 0, 250));
    }
}

TEST_F(MeshPlan, ScreenBoundsCoverWhatIsDrawn)
{
    // The views repaint and cull by this rectangle: a mesh outside its own never shows.
    mesh.GetBounds(view);
    const RECT& r = mesh.mScreenRect;
    // The triangles span 0.1 to 0.9, or pixels 10 to 90. The rectangle must contain that, and the
    // limit on its width keeps the allowance beyond it below 20 pixels in total.
    EXPECT_LE(r.left, 10);
    EXPECT_GE(r.right, 90);
    EXPECT_LE(r.top, 10);
    EXPECT_GE(r.bottom, 90);
    EXPECT_LT(r.right - r.left, 100);
}

// ------------------------------------------------------------------------------------------- 3D

namespace {

constexpr int kGlSize = 100;
constexpr COLORREF kGroundColour = RGB(10, 200, 30);

// The square seen from above (unit square over the view) or from the side (looking along +y, z
// from -1 at the bottom to +1 at the top), lighting off so pixels show the colours drawn.
class MeshGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context is shared, so the first test creates it and the others find it valid. Where
        // none can be had, the test is skipped.
        if (!context.IsValid() && !context.Create(kGlSize, kGlSize))
            GTEST_SKIP() << context.LastError();
        context.MakeCurrent();
        Square(mesh);
        for (WZMeshNode* n : mesh.mSurface.Vertices()) {
            n->colour = kGroundColour;
            n->Set(qvx::kNodeFascia, true);
        }
        mesh.mFasciaColor = RGB(200, 100, 0);
        mesh.mColor = RGB(0, 0, 250);
        view.mColorMode = 3;
    }
    void TearDown() override
    {
        // TearDown runs even after a skip, hence the check. The list has to be deleted while a
        // context exists, before the mesh is destroyed.
        if (context.IsValid())
            mesh.DeleteDisplayList();
    }
    // Clears the image and sets both matrices, so a pixel read after the next draw belongs to that
    // draw. It leaves the modelview matrix current, as drawing expects.
    void Look(bool fromSide)
    {
        glViewport(0, 0, kGlSize, kGlSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (fromSide)
            glOrtho(0, 1, -1, 1, -10, 10);
        else
            glOrtho(0, 1, 0, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (fromSide)
            glRotated(-90.0, 1.0, 0.0, 0.0);
    }
    // The pixel at (x, y) counted from the bottom left, as RGB.
    COLORREF At(int x, int y)
    {
        // The image is stored top row first, so y is flipped. Its pixels have red in the high
        // byte, whereas a COLORREF has red in the low one, hence the repacking.
        const std::uint32_t p = context.ReadPixels()[static_cast<std::size_t>((kGlSize - 1 - y) * kGlSize + x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Every hit's names while the mesh is drawn for picking round the pixel (x, y).
    std::vector<std::vector<GLuint>> Pick(int x, int y)
    {
        // The buffer has to be given before selection mode is entered, and the name stack can only
        // be reset once in that mode.
        std::vector<GLuint> buffer(512);
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        GLint viewport[4] = {0, 0, kGlSize, kGlSize};
        // The pick matrix must come before glOrtho: it narrows the finished view to 3 x 3 pixels
        // round (x, y), counted from the bottom left.
        gluPickMatrix(x, y, 3, 3, viewport);
        glOrtho(0, 1, 0, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        view.mPicking = true;
        mesh.Draw3D(view, 0, 0);
        view.mPicking = false;
        // Going back to GL_RENDER returns the number of hits. It is negative when the buffer
        // overflowed; the loop then does not run and the result is empty.
        const GLint hits = glRenderMode(GL_RENDER);
        std::vector<std::vector<GLuint>> out;
        std::size_t at = 0;
        for (GLint h = 0; h < hits; ++h) {
            const GLuint names = buffer[at];
            // A hit record is the number of names, the least and greatest depth, then the names
            // themselves. Three entries are skipped, and the next record starts after the last
            // name.
            out.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(at + 3),
                             buffer.begin() + static_cast<std::ptrdiff_t>(at + 3 + names));
            at += 3 + names;
        }
        return out;
    }
    // One context for every test, never destroyed: the software driver keeps its selection buffer
    // until the process ends.
    static inline COffscreenGLContext& context = *new COffscreenGLContext;
    CDrawContext view;
    WZMesh mesh;
};

}  // namespace

TEST_F(MeshGL, SurfaceShowsTheVertexColoursFlatOrSmooth)
{
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "flat");
        mesh.SetFlagB(WZMesh::kSmoothShading, smooth);
        // Drops what the previous shading prepared, so the second round cannot show the first
        // one's surface.
        mesh.ReleaseDrawCaches();
        Look(false);
        mesh.Draw3D(view, 0, 0);
        EXPECT_EQ(At(50, 50), kGroundColour);
        EXPECT_EQ(At(30, 70), kGroundColour);
        // The square starts at pixel 10, so this one shows the background.
        EXPECT_EQ(At(3, 50), RGB(0, 0, 0));
    }
}

// A large smooth mesh draws only the tiles of its arrays that the view's cone may see: here a
// narrow cone straight down on (0.2, 0.5) of a 40 x 40 grid.
TEST_F(MeshGL, SmoothSurfaceLeavesOutTilesTheConeCannotSee)
{
    WZMesh grid;
    Grid(grid, 40, kGroundColour);
    grid.BuildVertexArrays();
    ASSERT_GT(grid.mArrayTiles.size(), 4u);
    std::set<std::array<std::uint32_t, 3>> faces;
    // The index at which the next tile has to start. After the loop it is the total of the counts,
    // which must use up the index array exactly.
    std::uint32_t next = 0;
    for (const WZMesh::ArrayTile& tile : grid.mArrayTiles) {
        EXPECT_EQ(tile.first, next) << "tiles follow each other without gaps";
        next += tile.count;
        for (std::uint32_t k = tile.first; k < tile.first + tile.count; k += 3) {
            std::array<std::uint32_t, 3> face{};
            for (std::uint32_t c = 0; c < 3; ++c) {
                face[c] = grid.mArrayIndices[k + c];
                const float* p = grid.mArrayVertices[face[c]].position;
                // A corner outside its tile's sphere could vanish while still in view. The small
                // allowance covers positions stored as floats.
                EXPECT_LE(std::sqrt(WZVector3::DistanceSq(WZVector3(p[0], p[1], p[2]), tile.centre)),
                          tile.radius + 1e-6);
            }
            // With sorted corners a face has one key whichever corner it starts from. The 40 x 40
            // cells with two faces each must give 3200 different keys.
            std::sort(face.begin(), face.end());
            faces.insert(face);
        }
    }
    EXPECT_EQ(next, grid.mArrayIndices.size());
    EXPECT_EQ(faces.size(), 3200u) << "every face once";

    // The tangent of the cone's half angle; the squared cosine, squared sine and inverse sine
    // below follow from it. From 10 m up the cone is 0.1 m in radius at the ground, covering x
    // from 0.1 to 0.3.
    const double t = 0.01;
    view.mCone.apex = WZVector3(0.2, 0.5, 10.0);
    view.mCone.axis = WZVector3(0.0, 0.0, -1.0);
    // A sphere of radius 6 about z = 5 reaches from z = -1 to 11, so it holds the cone from its
    // apex down to the ground.
    view.mCone.centre = WZVector3(0.2, 0.5, 5.0);
    view.mCone.radius = 6.0;
    view.mCone.cos2 = 1.0 / (1.0 + t * t);
    view.mCone.sin2 = t * t / (1.0 + t * t);
    view.mCone.invSin = std::sqrt(1.0 + t * t) / t;
    for (const bool placed : {true, false}) {
        SCOPED_TRACE(placed ? "cone placed" : "no cone");
        // The projection is the same in both rounds and shows the whole grid, so a dark pixel at x
        // = 0.9 can only come from tiles left out. The round without a cone proves that the pixel
        // is otherwise drawn.
        view.mConePlaced = placed;
        Look(false);
        grid.Draw3D(view, 0, 0);
        EXPECT_EQ(At(20, 50), kGroundColour);
        EXPECT_EQ(At(90, 50), placed ? RGB(0, 0, 0) : kGroundColour);
    }
    view.mConePlaced = false;
}

TEST_F(MeshGL, FlatSurfaceIsCompiledOnceAndDrawnAgainAfterAChange)
{
    mesh.SetFlagB(WZMesh::kSmoothShading, false);
    Look(false);
    mesh.Draw3D(view, 0, 0);
    ASSERT_NE(mesh.mDisplayList, 0u);
    EXPECT_FALSE(mesh.IsDisplayListStale());
    // Clearing the image first means the colour read below must come from the second draw.
    Look(false);
    mesh.Draw3D(view, 0, 0);
    EXPECT_EQ(At(50, 50), kGroundColour) << "the list draws the surface";
    // A change of elevation takes the new colours: the list is compiled anew.
    mesh.mSurface.Vertices()[0]->colour = RGB(250, 0, 0);
    // The colour above is written straight into the node, which tells the mesh nothing; it is
    // RaiseBy that makes the list stale.
    mesh.RaiseBy(0.5);
    EXPECT_TRUE(mesh.IsDisplayListStale());
}

TEST_F(MeshGL, HiddenStyleHiddenFacesAndTranslucencyDrawNothingInThisPass)
{
    IDocumentModel doc;
    mesh.mDoc = &doc;
    const struct {
        const char* name;
        int colourMode;
        bool hideFaces;
        BYTE fillStyle;
    } cases[] = {
        {"questionable-track style", 5, false, 1},
        {"faces hidden", 3, true, 1},
        {"transparent fill", 3, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.mColorMode = c.colourMode;
        mesh.mHideFaces = c.hideFaces;
        mesh.mFillStyle = c.fillStyle;
        mesh.ReleaseDrawCaches();
        Look(false);
        mesh.Draw3D(view, 0, 0);
        EXPECT_EQ(At(50, 50), RGB(0, 0, 0));
    }
    // The view is shared by the three cases, so a count of one also shows that the hidden style
    // and the hidden faces queued nothing.
    EXPECT_EQ(view.mTransparentList.GetCount(), 1) << "the translucent mesh waits for its pass";
    view.mTransparentList.RemoveAll();
    // The document is local to this test and the mesh outlives it, so the pointer must not stay
    // behind.
    mesh.mDoc = nullptr;
}

TEST_F(MeshGL, FasciaHangsBelowTheEdgeInTheSecondPass)
{
    Look(true);
    mesh.Draw3D(view, 0, 0);
    // The first pass only registers the mesh. The surface itself is seen edge-on at row 50, so the
    // rows below it stay dark until the fascia is drawn.
    ASSERT_EQ(view.mSecondPassList.size(), 1u) << "the fascia asks for the second pass";
    EXPECT_EQ(At(50, 45), RGB(0, 0, 0)) << "not drawn with the surface";
    view.mSecondPass = true;
    // The image is not cleared in between: the second pass draws over the first, as in a real
    // frame.
    mesh.Draw3D(view, 0, 0);
    view.mSecondPass = false;
    // The bottom line lies the fascia height below the base height (0): z -0.2032 is row 39.8.
    EXPECT_EQ(At(50, 45), mesh.mFasciaColor);
    EXPECT_EQ(At(50, 42), mesh.mFasciaColor);
    EXPECT_EQ(At(50, 37), RGB(0, 0, 0));
    EXPECT_EQ(At(50, 60), RGB(0, 0, 0));
}

TEST_F(MeshGL, FasciaOnlyBetweenTwoFlaggedVertices)
{
    // Two opposite corners without the flag: every side has one flagged end, so no side has a band.
    for (WZMeshNode* n : mesh.mSurface.Vertices()) {
        // Picks out (0.9, 0.1) and (0.1, 0.9), which are opposite corners, so each side of the
        // square joins a flagged and an unflagged one.
        if ((n->pos.x > 0.5) != (n->pos.y > 0.5))
            n->Set(qvx::kNodeFascia, false);
    }
    Look(true);
    view.mSecondPass = true;
    mesh.Draw3D(view, 0, 0);
    view.mSecondPass = false;
    EXPECT_NE(At(50, 45), mesh.mFasciaColor);
}

TEST_F(MeshGL, UndersideCullingFollowsTheMeshAloneOrInAGroup)
{
    // Clockwise fronts: the upper side, the one drawn, counts as the underside.
    glFrontFace(GL_CW);
    // The outcome follows the mesh's own switch in each case listed: it shows exactly when
    // hideUnderside is false. The group's culling flag neither hides a mesh that shows its
    // underside nor reveals one that hides it.
    const struct {
        const char* name;
        bool inGroup, groupCulls, hideUnderside, shows;
    } cases[] = {
        {"alone, underside hidden", false, false, true, false},
        {"alone, underside shown", false, false, false, true},
        {"in a culling group, underside shown", true, true, false, true},
        {"in a group that shows undersides, underside hidden", true, false, true, false},
        {"in a culling group, underside hidden", true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WZGroup group;
        // Allocated on the heap because a group takes its members over. The test deletes the mesh
        // itself only when it was never added to one.
        auto* member = new WZMesh;
        Square(*member);
        for (WZMeshNode* n : member->mSurface.Vertices())
            n->colour = kGroundColour;
        member->SetGroupSwitchD(c.hideUnderside ? TRUE : FALSE);
        EXPECT_EQ(member->Has(member->mFlagsA, WZMesh::kHideUnderside), c.hideUnderside);
        group.mGroupFlags2 = c.groupCulls ? 0x04 : 0;
        Look(false);
        if (c.inGroup) {
            group.AddMember(member);
            group.Draw3D(view, 0, 0);
        } else {
            member->Draw3D(view, 0, 0);
        }
        EXPECT_EQ(At(50, 50) == kGroundColour, c.shows);
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "culling is off again outside the group";
        // The list is released here, before the mesh goes, either with the group at the end of
        // this round or by the delete below.
        member->DeleteDisplayList();
        if (!c.inGroup)
            delete member;
    }
    // The context serves the other tests as well, so the usual winding is put back.
    glFrontFace(GL_CCW);
}

TEST_F(MeshGL, PickingNamesNoOrdinaryMeshAndTheEditedMeshByVertex)
{
    // A number other than 0 shows that the mesh's own number is not what ends up on the name
    // stack.
    mesh.mNumber = 7;
    auto hits = Pick(50, 50);
    ASSERT_FALSE(hits.empty());
    for (const auto& names : hits)
        EXPECT_EQ(names, std::vector<GLuint>{0u}) << "a surface never picks";
    view.mEditedMesh = &mesh;
    // The first corner lies at pixel (10, 10); its third of each face it belongs to answers there.
    const struct {
        const char* name;
        int attempt;
        WZVector3 point;
        bool hit;
    } cases[] = {
        {"within 1 m", 1, WZVector3(0.5, 0.5, 0.0), true},
        {"beyond 1 m", 1, WZVector3(1.6, 0.0, 0.0), false},
        {"within sqrt(10) m", 2, WZVector3(2.5, 0.0, 0.0), true},
        {"beyond sqrt(10) m", 2, WZVector3(4.0, 0.0, 0.0), false},
        {"any distance", 0, WZVector3(40.0, 0.0, 0.0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.mEditPickAttempt = c.attempt;
        view.mEditPoint = c.point;
        hits = Pick(12, 12);
        EXPECT_EQ(!hits.empty(), c.hit);
        // The name is the identity of the nearest corner, not its index in the vertex list.
        for (const auto& names : hits)
            EXPECT_EQ(names, std::vector<GLuint>{mesh.mSurface.Vertices()[0]->mIdentity});
    }
    view.mEditedMesh = nullptr;
}

TEST_F(MeshGL, EditedMeshShowsItsMarkerAboveTheEditingPoint)
{
    view.mEditedMesh = &mesh;
    view.mEditPoint = WZVector3(0.5, 0.0, 0.0);
    // The eye stands on the -y side and looks along +y, which agrees with the side view set up by
    // Look.
    view.mEyePoint = WZVector3(0.5, -20.0, 0.0);
    view.mTargetPoint = WZVector3(0.5, 0.0, 0.0);
    mesh.mConeColor = RGB(250, 250, 0);
    Look(true);
    mesh.Draw3D(view, 0, 0);
    // r = 0.127: the upper ring at 0.508 is row 75, the lower at 0.254 row 62.
    EXPECT_EQ(At(50, 70), mesh.mConeColor);
    EXPECT_EQ(At(50, 80), RGB(0, 0, 0));
    EXPECT_EQ(mesh.mDisplayList, 0u) << "the edited mesh is drawn directly";
    view.mEditedMesh = nullptr;
}

TEST(MeshArrays, IndicesFollowAFaceChangeWithTheSameVertexCount)
{
    WZMesh mesh;
    Square(mesh);
    mesh.BuildVertexArrays();
    ASSERT_EQ(mesh.mArrayVertices.size(), 4u);
    EXPECT_EQ(mesh.mArrayIndices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    // The other diagonal: the same vertices, other corners.
    const auto& v = mesh.mSurface.Vertices();
    // The first node owns both faces, which meet along the diagonal from corner 0 to corner 2.
    // Changing one corner in each moves it to run from 1 to 3.
    MeshFace* first = v[0]->mOwnedFaces[0];
    MeshFace* second = v[0]->mOwnedFaces[1];
    // Only the corner pointers change, not cornerIds, and the vertex count stays at 4. The second
    // build must therefore read the faces again and not take an equal count for an unchanged mesh.
    first->corners[2] = v[3];
    second->corners[0] = v[1];
    mesh.BuildVertexArrays();
    EXPECT_EQ(mesh.mArrayIndices, (std::vector<std::uint32_t>{0, 1, 3, 1, 2, 3}));
    EXPECT_EQ(sizeof(WZMesh::ArrayVertex), 36u);
}

TEST(MeshTransforms, RotationsAboutPlanAxesTurnPointsAndNormals)
{
    WZMesh mesh;
    Square(mesh);
    // Normals are brought up to date first, so that the rotation has an upward normal to turn.
    mesh.UpdateNormals();
    const WZVector3 centre(0.1, 0.1, 0.0);
    // The angle is given together with its cosine and sine, here exactly 0 and 1, so no rounding
    // from computing them enters the expected positions.
    mesh.RotateX(WZRotation{qvx::kPi / 2, 0.0, 1.0, centre});
    // y' = cy + c dy + s dz, z' = cz + c dz - s dy: (0.9, 0.9, 0) goes to (0.9, 0.1, -0.8).
    const WZMeshNode* far = mesh.mSurface.Vertices()[2];
    EXPECT_NEAR(far->pos.y, 0.1, 1e-12);
    EXPECT_NEAR(far->pos.z, -0.8, 1e-12);
    EXPECT_NEAR(far->normal[1], 1.0f, 1e-6f) << "the up normal turns to +y";
    EXPECT_NEAR(far->normal[2], 0.0f, 1e-6f);
    // Starts from the result of the first rotation. The node is turned in place, so the pointer
    // taken above still refers to the same corner.
    mesh.RotateY(WZRotation{qvx::kPi / 2, 0.0, 1.0, centre});
    // z' = cz + c dz + s dx, x' = cx + c dx - s dz: (0.9, 0.1, -0.8) goes to (0.9, 0.1, 0.8).
    EXPECT_NEAR(far->pos.x, 0.9, 1e-12);
    EXPECT_NEAR(far->pos.z, 0.8, 1e-12);
    EXPECT_NEAR(mesh.mEnd.z, 0.8, 1e-12) << "the corners follow";
}

TEST(MeshTransforms, MirroredSurfaceStillFacesUpAndKeepsItsOutline)
{
    for (const bool alongX : {true, false}) {
        SCOPED_TRACE(alongX ? "MirrorX" : "MirrorY");
        WZMesh mesh;
        Square(mesh);
        // One raised corner makes the surface uneven, so the test also shows that mirroring in
        // plan leaves heights alone.
        mesh.mSurface.Vertices()[2]->pos.z = 0.3;
        mesh.UpdateNormals();
        const WZVector3 point(1.0, 1.0, 0.0);
        alongX ? mesh.MirrorX(point) : mesh.MirrorY(point);
        const WZMeshNode* raised = mesh.mSurface.Vertices()[2];
        // Mirroring about 1.0 sends 0.9 to 2 * 1.0 - 0.9 = 1.1 and 0.1 to 1.9. The smaller value
        // is now the start of the extent, as checked at the end.
        EXPECT_NEAR(alongX ? raised->pos.x : raised->pos.y, 1.1, 1e-12);
        EXPECT_NEAR(raised->pos.z, 0.3, 1e-12);
        // A mirror reverses the order in which a face's corners run, which by itself would turn
        // its normal downward. The first vertex owns both faces, so this loop covers the whole
        // surface.
        for (const MeshFace* f : mesh.mSurface.Vertices()[0]->mOwnedFaces)
            EXPECT_GT(f->normal[2], 0.0f) << "the top stays on top";
        EXPECT_EQ(mesh.mSurface.Outline().size(), 4u);
        EXPECT_NEAR(alongX ? mesh.mStart.x : mesh.mStart.y, 1.1, 1e-12);
    }
}
