// The terrain editor: its colour strip without a window (markers where their stops are, ends that
// neither move nor go, drags that stop short of the neighbours, added stops that keep the colouring,
// vertical ranges that must read above 0) and the window on the headless desktop (the strip's
// pixels, a marker dragged with the mouse, Undo from the view's copy, the stored placement).
#include "document/tests/DocFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "terrain/pages/CTerrainEditorDlg.h"
#include "terrain/pages/TerrainEditorModel.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 120;

// A 4 m square mesh with 1 m spacing in a fresh document, coloured from a base height of 0 over a
// range of 0.3 either way. Tests work on the model directly, without a window.
class TerrainEditorTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        mesh = std::make_unique<WZMesh>(doc.get());
        mesh->mSpacing = 1.0;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}})
            mesh->mOutlinePath.push_back(MeshNodePool::New({x, y, 0}, 0, mesh.get()));
        ASSERT_EQ(mesh->BuildRegularGrid(true, true), 0);
        // Heights across the colour band: -0.3 at x 0 up to 0.3 at x 4.
        for (WZMeshNode* n : mesh->mSurface.Vertices())
            n->pos.z = (n->pos.x - 2.0) * 0.15;
        mesh->mColouring.mBaseHeight = 0.0;
        mesh->mColouring.mColorRange = 0.3;
        // Colours and extent are derived from the heights, which were written straight into the
        // nodes above, so both are brought up to date afterwards.
        mesh->RecolourByHeight();
        mesh->RefreshExtent();
    }
    void TearDown() override
    {
        // The mesh was built with a pointer to the document, so it goes first.
        mesh.reset();
        doc.reset();
        DocTest::TearDown();
    }
    // Stop values are fractions of the colour range: -1 is the base height less 0.3 m here, 1 is
    // the base height plus 0.3 m.
    double StopValue(std::size_t i) const { return mesh->mColouring.Stops()[i].value; }
    // The vertex halfway up the lower half of the colour band (z about -0.15).
    const WZMeshNode* LowerHalfVertex() const
    {
        // Heights depend on x alone, so the vertices at x = 1 share z = -0.15. The strict
        // comparison keeps the first one met.
        const WZMeshNode* best = mesh->mSurface.Vertices().front();
        for (const WZMeshNode* n : mesh->mSurface.Vertices()) {
            if (std::abs(n->pos.z + 0.15) < std::abs(best->pos.z + 0.15))
                best = n;
        }
        return best;
    }
    // Four pixels into a hit box 8 wide and 9 high, which lands on the marker's own x.
    static CPoint MarkerPoint(const CMarker& m) { return CPoint(m.hit.left + 4, m.hit.top + 4); }

    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<WZMesh> mesh;
};

TEST_F(TerrainEditorTest, MarkersSitOnTheirStopsAndOnlyInnerOnesMove)
{
    TerrainEditorModel model(*doc, mesh.get());
    model.SetClientSize(kWidth, kHeight);
    const auto& markers = model.Markers();
    ASSERT_EQ(markers.size(), 3u);
    // The strip keeps 9 pixels free on the left and 8 on the right. For a width of 300, n is 283
    // and the markers stand at x = 9, 150 and 292.
    const int n = kWidth - 17;
    EXPECT_EQ(markers[0].corners[0].x, 9);
    EXPECT_EQ(markers[1].corners[0].x, 9 + n / 2);
    EXPECT_EQ(markers[2].corners[0].x, 9 + n);
    EXPECT_EQ(markers[1].corners[0].y, kHeight - 41);
    // Here that is (146, 71)-(154, 80). The bottom of a CRect is exclusive, so row 79, where the
    // corner lies, is still inside.
    EXPECT_EQ(markers[1].hit, CRect(9 + n / 2 - 4, kHeight - 49, 9 + n / 2 + 4, kHeight - 40));
    EXPECT_TRUE(markers[0].end && markers[2].end && !markers[1].end);

    // The middle marker dragged past either neighbour stops 0.025 short of it.
    const WZMeshNode* lower = LowerHalfVertex();
    // This vertex lies at -0.5 on the stop scale, between the lower end and the middle marker, so
    // its colour depends on where the middle stop ends up.
    const COLORREF before = lower->colour;
    model.Press(MarkerPoint(markers[1]));
    ASSERT_TRUE(model.Dragging());
    // One press serves both drags. The points lie outside the strip sideways and far above the
    // marker, yet the drag goes on and the value is held at the limit.
    EXPECT_TRUE(model.DragTo(CPoint(kWidth + 50, 0)));
    EXPECT_DOUBLE_EQ(StopValue(1), 1.0 - 0.025);
    EXPECT_TRUE(model.DragTo(CPoint(-50, 0)));
    EXPECT_DOUBLE_EQ(StopValue(1), -1.0 + 0.025);
    EXPECT_TRUE(model.Release());
    EXPECT_NE(lower->colour, before) << "the mesh recolours when the drag ends";

    // An end marker is selected but neither moves nor goes.
    model.Press(MarkerPoint(model.Markers()[0]));
    EXPECT_TRUE(model.SelectedIsEnd());
    // A refused drag returns false, although the press did select the marker.
    EXPECT_FALSE(model.DragTo(CPoint(kWidth / 2, 0)));
    EXPECT_DOUBLE_EQ(StopValue(0), -1.0);
    EXPECT_FALSE(model.DeleteSelectedMarker());
    EXPECT_EQ(mesh->mColouring.Stops().size(), 3u);

    // Pressing off every marker drops the selection.
    model.Press(CPoint(kWidth / 2, 5));
    EXPECT_EQ(model.Selected(), -1);
}

TEST_F(TerrainEditorTest, AnAddedMarkerKeepsTheStripsColoursAndCanBeDeleted)
{
    TerrainEditorModel model(*doc, mesh.get());
    model.SetClientSize(kWidth, kHeight);
    // x is 9 + 212 = 221, close to 0.5 on the stop scale. That lies between the middle stop and
    // the upper end, so the new stop must come in at index 2.
    const int x = 9 + (kWidth - 17) * 3 / 4;
    // Read before the marker is added, since the new stop has to take this colour. Multiplying by
    // the range of 0.3 turns the position into an elevation above the base height of 0.
    const COLORREF strip = mesh->mColouring.ColorForElevation(0.3 * model.PositionAt(x));
    std::vector<COLORREF> vertices;
    for (const WZMeshNode* n : mesh->mSurface.Vertices())
        vertices.push_back(n->colour);

    ASSERT_TRUE(model.AddMarkerAt(CPoint(x, kHeight - 30)));
    ASSERT_EQ(mesh->mColouring.Stops().size(), 4u);
    EXPECT_EQ(mesh->mColouring.Stops()[2].colour, strip);
    EXPECT_DOUBLE_EQ(StopValue(2), model.PositionAt(x));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const COLORREF now = mesh->mSurface.Vertices()[i]->colour;
        // Each byte of the colour is compared on its own. One step of difference is allowed
        // because blending towards the new stop, itself rounded to whole bytes, can round
        // differently.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((now >> shift) & 0xFF), static_cast<int>((vertices[i] >> shift) & 0xFF), 1);
    }
    ASSERT_EQ(model.Markers().size(), 4u);

    model.Press(MarkerPoint(model.Markers()[2]));
    EXPECT_FALSE(model.SelectedIsEnd());
    EXPECT_TRUE(model.DeleteSelectedMarker());
    EXPECT_EQ(mesh->mColouring.Stops().size(), 3u);
    EXPECT_EQ(model.Markers().size(), 3u);
}

TEST_F(TerrainEditorTest, VerticalRangeSpreadShapeAndElevations)
{
    TerrainEditorModel model(*doc, mesh.get());
    // Zero, a negative number, text that is no number and an empty field are each refused, and the
    // range in use stays exactly as it was.
    for (const char* refused : {"0", "-1", "abc", ""}) {
        EXPECT_FALSE(model.ApplyVerticalRange(refused)) << refused;
        EXPECT_EQ(mesh->mColouring.mColorRange, 0.3);
    }
    const CString half = doc->FormatLength(0.5);
    double typed = 0.0;
    // The expected value is what the formatted text reads back as, not 0.5 itself, because
    // formatting in the document's units may round.
    ASSERT_TRUE(doc->ParseLength(half, typed));
    EXPECT_TRUE(model.ApplyVerticalRange(half));
    EXPECT_DOUBLE_EQ(mesh->mColouring.mColorRange, typed);

    mesh->mSpread = 0.7;
    // The slider works in hundredths of the spread: 0.7 reads as 70, and 35 is stored as 0.35.
    EXPECT_EQ(model.SpreadPosition(), 70);
    model.SetSpreadPosition(35);
    EXPECT_DOUBLE_EQ(mesh->mSpread, 0.35);
    model.SetEditShape(4);
    EXPECT_EQ(doc->mMeshEditShape, 4);
    model.SetEditShape(5);
    EXPECT_EQ(doc->mMeshEditShape, 4) << "no sixth shape";

    // The display offset is added for the texts alone: the lowest point reads as -0.3 + 2.0 = 1.7
    // while the mesh keeps -0.3.
    doc->mDisplayOffset.z = 2.0;
    EXPECT_EQ(model.LowestText(), doc->FormatLength(mesh->GetStartPoint().z + 2.0));
    EXPECT_EQ(model.HighestText(), doc->FormatLength(mesh->GetEndPoint().z + 2.0));
    EXPECT_NEAR(mesh->GetStartPoint().z, -0.3, 1e-3);
    // The start corner (0, 0) plus this offset is (4, 4), where the height is (4 - 2) * 0.15 =
    // 0.3. The display offset of 2.0 is still set and does not enter the result.
    mesh->mEditOrigin = WZVector3(4.0, 4.0, 0.0);
    EXPECT_DOUBLE_EQ(model.FirstVertexElevation(), mesh->NearestVertex(mesh->GetStartPoint() + mesh->mEditOrigin).z);
    EXPECT_NEAR(model.FirstVertexElevation(), 0.3, 1e-3) << "the lower corner plus the edit offset";
}

// Records what the editor tells its view. The undo copy is a borrowed pointer that the test sets
// and keeps alive; null means there is nothing to restore.
class RecordingView : public ITerrainEditorView {
public:
    void SceneChanged() override { ++changes; }
    const WZMesh* UndoCopy() const override { return copy; }
    void EditorClosed() override { closed = true; }
    int changes = 0;
    const WZMesh* copy = nullptr;
    bool closed = false;
};

// Adds a headless desktop and an application to the mesh fixture, for tests that open the real
// editor window.
class TerrainEditorWindowTest : public TerrainEditorTest {
protected:
    void SetUp() override
    {
        TerrainEditorTest::SetUp();
        desktop.emplace();
        app.emplace("QvxTerrainEditor");
    }
    void TearDown() override
    {
        // The desktop goes first, then the temporary CWnd objects, then the application. The mesh
        // and document the editor was given are released last, by the base class.
        desktop.reset();
        CWnd::DeleteTempMap();
        app.reset();
        TerrainEditorTest::TearDown();
    }
    CTerrainEditorDlg* Open()
    {
        // The tests never delete the editor; they finish with DestroyWindow and do not use the
        // pointer after it. Creation is checked with EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        auto* editor = new CTerrainEditorDlg(*doc, mesh.get(), &view);
        EXPECT_TRUE(editor->Create(nullptr));
        editor->ShowWindow(SW_SHOW);
        user::PumpPending();
        return editor;
    }
    // A client point of the editor in desktop coordinates.
    static CPoint OnDesktop(CWnd& editor, CPoint p)
    {
        // ClientToScreen converts in place, which is why the point is taken by value.
        editor.ClientToScreen(&p);
        return p;
    }

    // Held as optionals so that SetUp can create them after the mesh and TearDown can destroy them
    // in its own order.
    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<CWinApp> app;
    RecordingView view;
};

TEST_F(TerrainEditorWindowTest, TheStripShowsTheColoursAndAMarkerDragsWithTheMouse)
{
    CTerrainEditorDlg* editor = Open();
    TerrainEditorModel& model = editor->Model();
    user::PaintAll();
    // Column 0 of the strip lies at client x = 9, so 9 is added to a column to get the pixel to
    // read.
    const int column = model.ColumnCount() / 4;
    EXPECT_EQ(user::GetWindowPixel(editor->m_hWnd, 9 + column, model.Height() - 28), model.ColumnColour(column));
    // A copy, because dragging changes the model's markers while the starting place is still
    // needed.
    const CMarker middle = model.Markers()[1];
    EXPECT_EQ(user::GetWindowPixel(editor->m_hWnd, middle.corners[0].x, middle.corners[0].y - 3),
              mesh->mColouring.Stops()[1].colour & 0xFFFFFF);

    const CPoint from = OnDesktop(*editor, MarkerPoint(middle));
    // Three quarters along the strip is 0.5 on a scale from -1 to 1. One column is 2 /
    // ColumnCount() wide on that scale, which is the tolerance used below.
    const CPoint to = OnDesktop(*editor, CPoint(9 + model.ColumnCount() * 3 / 4, middle.hit.top + 4));
    user::InjectMouseMove(from.x, from.y);
    user::InjectMouseButton(user::LeftButton, true, from.x, from.y);
    user::InjectMouseMove(to.x, to.y);
    user::InjectMouseButton(user::LeftButton, false, to.x, to.y);
    // The four mouse events are handled here, so the stop and the view's counter are read only
    // afterwards.
    user::PumpPending();
    EXPECT_NEAR(StopValue(1), 0.5, 2.0 / model.ColumnCount());
    EXPECT_EQ(view.changes, 1) << "the 3D scene is told once, when the drag ends";

    // Escape (the dialog manager's IDCANCEL) keeps the editor open and drops the markers.
    editor->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(::IsWindow(editor->m_hWnd));
    EXPECT_TRUE(model.Markers().empty());
    editor->DestroyWindow();
    EXPECT_TRUE(view.closed);
}

TEST_F(TerrainEditorWindowTest, UndoRestoresTheViewsCopyAndThePlacementComesBack)
{
    auto copy = std::make_unique<WZMesh>(doc.get());
    // Taken before the heights are raised by 1 m, so the copy holds what Undo has to bring back.
    copy->CopyFrom(mesh.get());
    for (WZMeshNode* n : mesh->mSurface.Vertices())
        n->pos.z += 1.0;
    view.copy = copy.get();
    const double original = copy->mSurface.Vertices().front()->pos.z;
    CTerrainEditorDlg* editor = Open();
    editor->EnableEditing(true);
    editor->SendMessage(WM_COMMAND, CTerrainEditorDlg::kUndo);
    // Exact equality holds because Undo copies the heights back instead of subtracting the metre
    // again.
    EXPECT_EQ(mesh->mSurface.Vertices().front()->pos.z, original);
    EXPECT_FALSE(editor->GetDlgItem(CTerrainEditorDlg::kUndo)->IsWindowEnabled());
    EXPECT_EQ(view.changes, 1);

    // A range that does not read leaves the apply button enabled.
    editor->SetDlgItemText(CTerrainEditorDlg::kVerticalRange, "0");
    EXPECT_TRUE(editor->GetDlgItem(CTerrainEditorDlg::kApplyRange)->IsWindowEnabled());
    editor->SendMessage(WM_COMMAND, CTerrainEditorDlg::kApplyRange);
    EXPECT_TRUE(editor->GetDlgItem(CTerrainEditorDlg::kApplyRange)->IsWindowEnabled());
    EXPECT_EQ(mesh->mColouring.mColorRange, 0.3);

    // 500 x 160 at (123, 77) gives the right and bottom edges 623 and 237 expected below.
    // SWP_NOZORDER makes the null window argument ignored.
    editor->SetWindowPos(nullptr, 123, 77, 500, 160, SWP_NOZORDER);
    editor->DestroyWindow();
    // This is a new editor object, so the rectangle can only come from what the first one stored.
    editor = Open();
    CRect placed;
    editor->GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(123, 77, 623, 237));
    editor->DestroyWindow();
}

}  // namespace
