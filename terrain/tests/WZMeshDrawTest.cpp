// A mesh drawn in the plan: pixels of a GDI memory surface.
#include "objects/DrawContext.h"
#include "objects/tests/WhiteSurface.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr COLORREF kUpColour = RGB(200, 30, 30);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Two triangles, each mirrored about y = 0.5 so the plan's vertical sense does not matter: the left
// one faces up, the right one down.
void TwoTriangles(WZMesh& m)
{
    const WZVector3 at[6] = {{0.1, 0.1, 0}, {0.45, 0.5, 0}, {0.1, 0.9, 0},
                             {0.9, 0.1, 0}, {0.9, 0.9, 0}, {0.55, 0.5, 0}};
    std::vector<WZMeshNode*> nodes;
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(MeshNodePool::New(at[i], 0, &m));
        nodes.back()->mIdentity = 1 + static_cast<std::uint32_t>(i);
    }
    for (int t = 0; t < 2; ++t) {
        MeshFace* f = MeshFacePool::NewBlank();
        for (int c = 0; c < 3; ++c)
            f->cornerIds[c] = static_cast<std::uint32_t>(1 + 3 * t + c);
        f->colour = kUpColour;
        nodes[static_cast<std::size_t>(3 * t)]->mOwnedFaces.push_back(f);
    }
    m.mSurface.ReplaceVertices(std::move(nodes), &m);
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
        nodes.back()->mNodeFlags = qvx::kNodePerimeter;
    }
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
    EXPECT_EQ(surface.dc.GetPixel(22, 50), kUpColour);
    EXPECT_EQ(surface.dc.GetPixel(78, 50), mesh.mUndersideColor);
    EXPECT_EQ(surface.dc.GetPixel(50, 50), kWhite) << "nothing between the triangles";
    EXPECT_EQ(surface.dc.GetPixel(50, 5), kWhite);
}

TEST_F(MeshPlan, HiddenStylesPassesAndHiddenFacesDrawNoFill)
{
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
        qvx::test::WhiteSurface fresh;
        view.mColorMode = c.colourMode;
        view.mDrawingPass = c.pass;
        mesh.mHideFaces = c.hideFaces;
        mesh.Draw2D(view, nullptr, &fresh.dc);
        EXPECT_EQ(fresh.dc.GetPixel(22, 50), kWhite);
        EXPECT_EQ(fresh.dc.GetPixel(78, 50), kWhite);
    }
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
    EXPECT_EQ(surface.dc.GetPixel(50, 50), kUpColour) << "the diagonal shows no edge";
    EXPECT_EQ(surface.dc.GetPixel(95, 50), kWhite);
}

TEST_F(MeshPlan, ScreenBoundsCoverWhatIsDrawn)
{
    // The views repaint and cull by this rectangle: a mesh outside its own never shows.
    mesh.GetBounds(view);
    const RECT& r = mesh.mScreenRect;
    EXPECT_LE(r.left, 10);
    EXPECT_GE(r.right, 90);
    EXPECT_LE(r.top, 10);
    EXPECT_GE(r.bottom, 90);
    EXPECT_LT(r.right - r.left, 100);
}
