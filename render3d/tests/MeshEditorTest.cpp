// The 3D view's mesh editor: what a drag and a slider work out, and in a real view the hover's three
// selection passes, the drag through the mesh's target and the editor menu's commands, on a small
// stand-in surface.

#include "platform/gl/OffscreenGLContext.h"
#include "preferences/CWZPreferences.h"
#include "render3d/MeshEditing.h"
#include "render3d/tests/TestViewWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qvx::view3d;

namespace {

TEST(MeshEditing, SmoothingFollowsTheSliderAcrossItsRange)
{
    struct Case {
        int position, low, high, smoothing;
    };
    const Case cases[] = {
        {20, 20, 90, 0},    {90, 20, 90, 255}, {55, 20, 90, 128}, // 127.5 rounds away from zero
        {0, 0, 255, 0},     {255, 0, 255, 255}, {30, 30, 30, 0},  // an empty range
        {50, 90, 20, 0},    {200, 20, 90, 255}, {-5, 20, 90, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmoothingOfSlider(c.position, c.low, c.high), c.smoothing) << c.position << " in " << c.low << ".." << c.high;
}

TEST(MeshEditing, DragFactorsByShapeAndKeys)
{
    struct Case {
        int shape;
        bool shift, ctrl;
        double growth, spread;
    };
    const Case cases[] = {
        {0, true, false, 1.05, 1.0}, {1, true, true, 1.0, 3.0},  {1, true, false, 1.0, 1.0},
        {2, true, true, 1.05, 1.0},  {2, true, false, 1.05, 0.5}, {3, true, true, 3.0, 0.25},
        {4, true, false, 10.0, 1.0}, {0, false, true, 1.0, 0.5}, {3, false, false, 1.0, 1.0},
        {1, false, true, 1.0, 3.0},  {4, false, false, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        const DragFactors f = DragFactorsFor(c.shape, c.shift, c.ctrl);
        EXPECT_DOUBLE_EQ(f.growth, c.growth) << c.shape << c.shift << c.ctrl;
        EXPECT_DOUBLE_EQ(f.spread, c.spread) << c.shape << c.shift << c.ctrl;
    }
    // Ten pixels up raise by the edit size; down lowers.
    EXPECT_DOUBLE_EQ(DragHeight(0.05, -10), 0.05);
    EXPECT_DOUBLE_EQ(DragHeight(0.05, 4), -0.02);
}

TEST(MeshEditing, HoverPickWindowStaysInsideTheView)
{
    const PickWindow middle = HoverPickWindow(10.0, 120, 80, 240, 160);
    EXPECT_EQ(middle.x, 115);
    EXPECT_EQ(middle.y, 75);
    EXPECT_EQ(middle.width, 10);
    const PickWindow corner = HoverPickWindow(10.0, 238, 1, 240, 160);
    EXPECT_EQ(corner.x, 230);
    EXPECT_EQ(corner.y, 0);
    const PickWindow huge = HoverPickWindow(1e9, 5, 5, 240, 160);
    EXPECT_EQ(huge.width, 160);
    EXPECT_EQ(huge.x + huge.width <= 240 && huge.y + huge.height <= 160, true);
    EXPECT_EQ(HoverPickWindow(std::nan(""), 5, 5, 240, 160).width, 1);
    EXPECT_EQ(HoverPickWindow(0.0, 5, 5, 240, 160).width, 1);
}

TEST(MeshEditing, NearestVertexOfEveryNameByPlanDistanceFromTheEye)
{
    const std::map<std::uint32_t, WZVector3> at = {{1, {5, 0, 0}}, {2, {1, 1, 9}}, {3, {-1, 1, 0}}};
    const auto position = [&](std::uint32_t n, WZVector3& p) {
        const auto found = at.find(n);
        if (found == at.end())
            return false;
        p = found->second;
        return true;
    };
    std::uint32_t name = 0;
    WZVector3 where;
    // Name 0 and names that are no vertex are passed over; of equals the first wins; height does not count.
    ASSERT_TRUE(NearestVertex({0, 7, 1, 2, 3}, WZVector3(0, 0, 100), position, name, where));
    EXPECT_EQ(name, 2u);
    EXPECT_EQ(where.z, 9.0);
    EXPECT_FALSE(NearestVertex({0, 7}, WZVector3(), position, name, where));
    // Names of whole records only: the last record does not fit the buffer.
    const std::uint32_t buffer[] = {1, 5, 6, 11, 2, 1, 2, 12, 13, 3, 0, 0, 14};
    EXPECT_EQ(NamesOfHits(buffer, 13, -1), (std::vector<std::uint32_t>{11, 12, 13}));
    EXPECT_EQ(NamesOfHits(buffer, 13, 1), (std::vector<std::uint32_t>{11}));
}

TEST(MeshEditing, QuadSelectorKeepsWhatThePickVolumeClipsToSomething)
{
    // Identity matrices: the pick volume is the cube -1..1.
    std::array<double, 16> identity{};
    identity[0] = identity[5] = identity[10] = identity[15] = 1.0;
    const auto square = [](double x0, double y0, double side, double z) {
        return PickQuad{WZVector3(x0, y0, z), WZVector3(x0 + side, y0, z), WZVector3(x0 + side, y0 + side, z),
                        WZVector3(x0, y0 + side, z)};
    };
    const auto reversed = [](const PickQuad& q) { return PickQuad{q[3], q[2], q[1], q[0]}; };
    struct Case {
        const char* what;
        PickQuad quad;
        bool cullBack, kept;
    };
    const Case cases[] = {
        {"inside", square(-0.5, -0.5, 0.2, 0.0), false, true},
        {"across an edge", square(0.9, 0.0, 0.5, 0.0), false, true},
        {"right of the volume", square(1.1, 0.0, 0.5, 0.0), false, false},
        // Culled as a whole face before it is clipped to the line it shares with the volume.
        {"touching an edge, culled", square(1.0, 0.0, 0.5, 0.0), true, true},
        {"beyond the far plane", square(-0.5, -0.5, 0.2, 1.5), false, false},
        // Every corner outside, each by another plane, the middle covering the volume.
        {"around the volume", square(-5.0, -5.0, 10.0, 0.0), false, true},
        // Corners outside by two planes each, the quad passing the volume's corner.
        {"past a corner", PickQuad{WZVector3(0.5, 1.6, 0), WZVector3(1.6, 0.5, 0), WZVector3(2.5, 1.5, 0),
                                   WZVector3(1.5, 2.5, 0)},
         false, false},
        {"counter-clockwise, culled", square(-0.5, -0.5, 0.2, 0.0), true, true},
        {"clockwise, culled", reversed(square(-0.5, -0.5, 0.2, 0.0)), true, false},
        {"clockwise, not culled", reversed(square(-0.5, -0.5, 0.2, 0.0)), false, true},
    };
    for (const Case& c : cases) {
        QuadSelector selector(identity, identity, c.cullBack, kPickBufferWords);
        selector.Offer(9, c.quad);
        EXPECT_EQ(selector.Names().size(), c.kept ? 1u : 0u) << c.what;
    }
    // A perspective projection: the eye at the origin looking down -z, near 1, far 10.
    std::array<double, 16> perspective{};
    perspective[0] = perspective[5] = 1.0;
    perspective[10] = -11.0 / 9.0;
    perspective[11] = -1.0;
    perspective[14] = -20.0 / 9.0;
    QuadSelector seen(identity, perspective, false, kPickBufferWords);
    seen.Offer(1, square(-0.5, -0.5, 1.0, -5.0));
    seen.Offer(2, square(-0.5, -0.5, 1.0, 5.0)); // behind the eye
    seen.Offer(3, PickQuad{WZVector3(-0.1, -0.1, 3.0), WZVector3(0.1, -0.1, 3.0), WZVector3(0.1, 0.5, -3.0),
                           WZVector3(-0.1, 0.5, -3.0)}); // from behind the eye into the view
    EXPECT_EQ(seen.Names(), (std::vector<std::uint32_t>{1, 3}));
    // Names past the buffer are lost, as records past a full selection buffer are.
    QuadSelector full(identity, identity, false, 10);
    for (std::uint32_t name = 1; name <= 5; ++name)
        full.Offer(name, square(-0.5, -0.5, 0.2, 0.0));
    EXPECT_EQ(full.Names(), (std::vector<std::uint32_t>{1, 2}));

    // A face is skipped only when all of it lies beyond one plane, or nothing more can be kept.
    QuadSelector faces(identity, identity, false, kPickBufferWords);
    EXPECT_FALSE(faces.MayKeepWithin(WZVector3(1.1, 0, 0), WZVector3(3, 0, 0), WZVector3(2, 5, 0)));
    EXPECT_FALSE(faces.MayKeepWithin(WZVector3(-1, -1, 1.5), WZVector3(1, -1, 1.5), WZVector3(0, 1, 1.5)));
    EXPECT_TRUE(faces.MayKeepWithin(WZVector3(-5, -5, 0), WZVector3(5, -5, 0), WZVector3(0, 5, 0)))
        << "corners outside by different planes around the volume";
    EXPECT_TRUE(faces.MayKeepWithin(WZVector3(0.9, 0, 0), WZVector3(3, 0, 0), WZVector3(2, 5, 0)));
    EXPECT_FALSE(full.MayKeepWithin(WZVector3(-5, -5, 0), WZVector3(5, -5, 0), WZVector3(0, 5, 0)));
}

// A flat 5 x 5 patch of vertices 0.25 apart over (0..1, 0..1). Open in the editor and picking, it
// names a square around each vertex by the rule the real mesh keeps (pass 1 within 1 m in plan of
// the editing point, pass 2 within sqrt(10) m, pass 0 all); otherwise it draws grey.
class PatchSurface : public WZObject {
public:
    explicit PatchSurface(IDocumentModel* doc) : WZObject(doc)
    {
        mStart = WZVector3(0, 0, 0);
        mEnd = WZVector3(1, 1, 0);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                vertices[static_cast<std::uint32_t>(1 + i * 5 + j)] = WZVector3(0.25 * i, 0.25 * j, 0.0);
    }
    void Draw3D(CDrawContext& view, int, COLORREF) override
    {
        if (view.mPicking && view.mEditedMesh == this) {
            ForEachRegion(view.mEditPickAttempt, view.mEditPoint, [](std::uint32_t name, const PickQuad& quad) {
                glPushName(name);
                glBegin(GL_QUADS);
                for (const WZVector3& p : quad)
                    glVertex3d(p.x, p.y, p.z);
                glEnd();
                glPopName();
            });
            return;
        }
        for (const auto& [name, p] : vertices) {
            glBegin(GL_QUADS);
            for (const WZVector3& corner : Square(p))
                glVertex3d(corner.x, corner.y, corner.z);
            glEnd();
        }
    }
    void ForEachRegion(int attempt, const WZVector3& around, const PickQuadVisitor& visit)
    {
        attempts.push_back(attempt);
        const double reachSq = attempt == 1 ? 1.0 : attempt == 2 ? 10.0 : -1.0;
        for (const auto& [name, p] : vertices)
            if (reachSq < 0.0 || WZVector3::PlanDistanceSq(p, around) <= reachSq)
                visit(name, Square(p));
    }
    static PickQuad Square(const WZVector3& p)
    {
        return {WZVector3(p.x - 0.12, p.y - 0.12, p.z), WZVector3(p.x + 0.12, p.y - 0.12, p.z),
                WZVector3(p.x + 0.12, p.y + 0.12, p.z), WZVector3(p.x - 0.12, p.y + 0.12, p.z)};
    }
    std::map<std::uint32_t, WZVector3> vertices;
    std::vector<int> attempts;
};

struct Edit {
    std::uint32_t name;
    double height;
    int shape;
    double spread, growth;
};

class PatchTarget : public IMeshEditTarget {
public:
    explicit PatchTarget(PatchSurface& patch) : mPatch(patch) {}
    bool VertexPosition(std::uint32_t name, WZVector3& out) const override
    {
        const auto found = mPatch.vertices.find(name);
        if (found == mPatch.vertices.end())
            return false;
        out = found->second;
        return true;
    }
    // Its squares stand around vertices, not in faces: nothing is skipped.
    void ForEachPickRegion(int attempt, const WZVector3& around, const PickFaceTest&,
                           const PickQuadVisitor& visit) const override
    {
        mPatch.ForEachRegion(attempt, around, visit);
    }
    bool CullsUnderside() const override { return false; }
    double EditSize() const override { return 0.05; }
    double BrushSize() const override { return 1.0; }
    WZVector3 StartPoint() const override { return mPatch.mStart; }
    WZVector3 ConeOffset() const override { return offset; }
    void SetConeOffset(const WZVector3& o) override { offset = o; }
    bool EditAt(std::uint32_t name, double height, int shape, double spread, double growth, bool) override
    {
        edits.push_back({name, height, shape, spread, growth});
        mPatch.vertices[name].z += height;
        return true;
    }
    void Refresh() override { ++refreshes; }
    void SetSmoothing(int value) override { smoothing = value; }
    bool Smooth() override { return calls += "smooth ", true; }
    bool ConformToObjects() override { return calls += "objects ", true; }
    bool ConformToContours() override { return calls += "contours ", true; }

    WZVector3 offset;
    std::vector<Edit> edits;
    int refreshes = 0;
    int smoothing = -1;
    std::string calls;

private:
    PatchSurface& mPatch;
};

class EditorWindow : public ITerrainEditorLink {
public:
    explicit EditorWindow(bool& closed) : mClosed(closed) {}
    ~EditorWindow() override { mClosed = true; }
    void ShowVertex(const WZVector3& p) override { shown = p, ++shows; }
    void BeginDrag() override { ++begins; }
    void EndDrag() override { ++ends; }
    bool SmoothingSlider(int& p, int& lo, int& hi) const override
    {
        p = position;
        lo = 20;
        hi = 90;
        return true;
    }
    WZVector3 shown;
    int shows = 0, begins = 0, ends = 0, position = 20;

private:
    bool& mClosed;
};

struct MeshEditorView : ::testing::Test {
    MeshEditorView()
    {
        setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "qvx-render3d-mesh-editor-registry").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        EXPECT_TRUE(window.Doc().OnNewDocument());
        CDocInfo& info = window.Doc().mDocInfo;
        patch = new PatchSurface(&info);
        patch->SetLayer(info.mCurrentLayer, FALSE);
        patch->SetNumber(77);
        info.AddObject(patch, FALSE, FALSE);
    }
    // The view with the patch open in its editor, one frame drawn; null without GL.
    COpenGLView* Open(const WZVector3& coneOffset)
    {
        view = window.Open();
        if (view == nullptr)
            return nullptr;
        auto owned = std::make_unique<PatchTarget>(*patch);
        target = owned.get();
        target->offset = coneOffset;
        EXPECT_TRUE(view->OpenMeshEditor(*patch, std::move(owned)));
        auto link = std::make_unique<EditorWindow>(editorClosed);
        editor = link.get();
        view->SetTerrainEditor(std::move(link));
        view->RequestRedraw();
        EXPECT_TRUE(view->RenderFrame());
        return view;
    }
    std::unique_ptr<CWZPreferences> prefs;
    qvx::test::TestViewWindow window;
    PatchSurface* patch = nullptr;
    PatchTarget* target = nullptr;
    EditorWindow* editor = nullptr;
    bool editorClosed = false;
    COpenGLView* view = nullptr;
};

} // namespace

TEST_F(MeshEditorView, HoverWidensItsPassesUntilAVertexIsFoundAndMovesTheCone)
{
    // The cone starts far from every vertex: only the third pass (every vertex) can hit.
    if (Open(WZVector3(20, 20, 0)) == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsMeshEditorActive());
    patch->attempts.clear();
    // As when the mouse comes before the first frame after the editor opened.
    window.Doc().mDocInfo.mWorkingCamera.valid = false;
    // The camera looks at the patch's middle: the view's centre shows vertex (0.5, 0.5).
    ASSERT_TRUE(view->HoverMeshAt(view->ClientWidth() / 2, view->ClientHeight() / 2));
    EXPECT_EQ(patch->attempts, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(view->CurrentMeshVertex(), 13u);
    EXPECT_NEAR(view->MeshEditPoint().x, 0.5, 1e-12);
    EXPECT_NEAR(target->offset.y, 0.5, 1e-12);
    EXPECT_EQ(editor->shows, 1);
    // Now the cone is near: the first pass finds it.
    patch->attempts.clear();
    ASSERT_TRUE(view->HoverMeshAt(view->ClientWidth() / 2, view->ClientHeight() / 2));
    EXPECT_EQ(patch->attempts, (std::vector<int>{1}));
    // Off the patch (the sky at the top) nothing is found and the cone stays.
    EXPECT_FALSE(view->HoverMeshAt(view->ClientWidth() / 2, 0));
    EXPECT_EQ(view->CurrentMeshVertex(), 13u);
}

TEST_F(MeshEditorView, DragRaisesTheCurrentVertexThroughTheMeshAndCommandsRunItsOperations)
{
    if (Open(WZVector3()) == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    // No current vertex yet: a drag changes nothing.
    view->DragMesh(0, -10);
    EXPECT_TRUE(target->edits.empty());
    ASSERT_TRUE(view->HoverMeshAt(view->ClientWidth() / 2, view->ClientHeight() / 2));
    view->SetMeshEditShape(kSmoothShape);
    view->DragMesh(MK_SHIFT, -10);
    view->DragMesh(MK_SHIFT, 4);
    view->EndMeshDrag();
    ASSERT_EQ(target->edits.size(), 2u);
    EXPECT_EQ(target->edits[0].name, 13u);
    EXPECT_DOUBLE_EQ(target->edits[0].height, 0.05) << "10 pixels up raise by the edit size";
    EXPECT_DOUBLE_EQ(target->edits[1].height, -0.02);
    EXPECT_DOUBLE_EQ(target->edits[0].growth, (0.05 + 1.0) * 10.0);
    EXPECT_EQ(target->edits[0].shape, kSmoothShape);
    EXPECT_EQ(target->refreshes, 2);
    EXPECT_EQ(editor->begins, 1);
    EXPECT_EQ(editor->ends, 1);
    EXPECT_NEAR(view->MeshEditPoint().z, 0.03, 1e-12) << "the cone follows the vertex";

    // Smooth in the smoothing shape takes the slider first: its minimum gives 0, its maximum 255.
    view->RunMeshCommand(kMeshSmoothCommand);
    EXPECT_EQ(target->smoothing, 0);
    editor->position = 90;
    view->RunMeshCommand(kMeshSmoothCommand);
    EXPECT_EQ(target->smoothing, 255);
    view->SetMeshEditShape(1);
    editor->position = 55;
    target->calls.clear();
    view->RunMeshCommand(kMeshSmoothCommand);
    EXPECT_EQ(target->smoothing, 255) << "other shapes keep the mesh's smoothing";
    view->RunMeshCommand(kMeshConformObjectsCommand);
    view->RunMeshCommand(kMeshConformContoursCommand);
    view->RunMeshCommand(kMeshConformBothCommand);
    view->RunMeshCommand(kMeshSmoothCommand + 1);
    EXPECT_EQ(target->calls, "smooth objects contours contours objects ");
    // The Edit menu's mesh commands reach the editor's mesh in 3D.
    target->calls.clear();
    for (UINT id : {kEditMenuSmooth, kEditMenuConformObjects, kEditMenuConformContours, kEditMenuConformBoth})
        view->SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(target->calls, "smooth objects contours contours objects ");
    EXPECT_FALSE(window.Doc().mDocInfo.mLongOperationBusy);
}

TEST_F(MeshEditorView, RandomMouseAndKeysKeepTheEditorFinite)
{
    if (Open(WZVector3()) == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    view->SetFocus();
    CDocInfo& info = window.Doc().mDocInfo;
    std::uint32_t seed = 4711;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const UINT messages[] = {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN};
    const UINT flags[] = {0, MK_LBUTTON, MK_SHIFT | MK_LBUTTON, MK_CONTROL, MK_SHIFT | MK_CONTROL | MK_LBUTTON};
    const int keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT};
    for (int i = 0; i < 300; ++i) {
        view->SetMeshEditShape(static_cast<int>(next() % 6));
        const UINT message = messages[next() % std::size(messages)];
        // Points well outside the view as well: a captured drag goes on past its edges.
        const auto x = static_cast<short>(static_cast<int>(next() % 1200) - 400);
        const auto y = static_cast<short>(static_cast<int>(next() % 1200) - 400);
        if (message == WM_KEYDOWN)
            view->SendMessage(message, static_cast<WPARAM>(keys[next() % std::size(keys)]), 1);
        else
            view->SendMessage(message, flags[next() % std::size(flags)], MAKELPARAM(x, y));
        if (i % 10 == 0) {
            ASSERT_TRUE(view->RenderFrame());
        }
        const WZVector3& cone = view->MeshEditPoint();
        ASSERT_TRUE(std::isfinite(cone.x) && std::isfinite(cone.y) && std::isfinite(cone.z)) << "step " << i;
        ASSERT_TRUE(std::isfinite(info.mCameraEye.LengthSq()) && std::isfinite(info.mCameraTarget.LengthSq()));
    }
    view->SendMessage(WM_LBUTTONUP, 0, 0);
    for (const Edit& e : target->edits)
        ASSERT_TRUE(std::isfinite(e.height) && std::isfinite(e.growth) && e.growth > 0.0);
    EXPECT_FALSE(target->edits.empty()) << "some of the drags reached the patch";
}

TEST_F(MeshEditorView, EditorClosesWhenItsMeshLeavesTheDocument)
{
    if (Open(WZVector3()) == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    CDocInfo& info = window.Doc().mDocInfo;
    ASSERT_TRUE(view->IsMeshEditorActive());
    // The editor's own warm light shines while it is open (the scene has no lights of its own).
    GLfloat diffuse[4] = {};
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FLOAT_EQ(diffuse[2], 224.0f / 255.0f);
    ASSERT_EQ(info.RemoveObject(patch, FALSE, FALSE), patch);
    // Its target and its window went with the editor: nothing below may reach them.
    EXPECT_FALSE(view->IsMeshEditorActive());
    EXPECT_TRUE(editorClosed);
    EXPECT_EQ(view->TerrainEditor(), nullptr);
    view->DragMesh(0, -10);
    view->RunMeshCommand(kMeshSmoothCommand);
    EXPECT_FALSE(view->HoverMeshAt(10, 10));
    EXPECT_TRUE(patch->attempts.empty());
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0)) << "its light goes with it";
    // Back in the document, which deletes it.
    info.AddObject(patch, FALSE, FALSE);
}

// Mesa's selection mode keeps two buffers of its own once a context has picked, and the driver
// does not free them with the context; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n";
}
