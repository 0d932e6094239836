// The group editor: where its swatches and boxes go for any size, the swatches of the ticked colour
// kinds and tree items, a colour replaced in the members that use it, the display boxes, a front
// surface turned over from the tree, and closing as Done or Tab (kept) or Esc (restored).

#include "document/tests/DesktopDocFixture.h"
#include "objects/WZGroup.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "render3d/OpenGLView.h"
#include "track/polygon/WZPolygon.h"
#include "ui/animation/GroupEditorDlg.h"

#include <memory>
#include <vector>

namespace {

// Checks the layout arithmetic without opening a window. In the first case the tree gets three
// fifths of 400, which is 240, and the swatches get 400 - 240 - 2 = 158, enough for six columns.
// The other cases are sizes that could give no column or a zero divisor.
TEST(GroupEditorLayout, ColumnsFitTheWidthAndEverySizeHasOne)
{
    const struct {
        int width, height, count, columns;
    } cases[] = {
        {400, 300, 3, 6},  // the tree takes three fifths, the rest holds six columns
        {60, 300, 3, 1},   // narrow: one column at least
        {400, 10, 40, 40}, // under one row high: the count is divided by one, not by nothing
        {0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const qvx::ui::GroupEditorLayout layout = qvx::ui::LayOutGroupEditor(c.width, c.height, c.count);
        EXPECT_EQ(layout.columns, c.columns) << c.width << "x" << c.height;
        // The 2 is the gap between tree and swatches, so the two widths and the gap add up to the
        // whole width even where the result goes below zero, as it does for a width of 0.
        EXPECT_EQ(layout.swatchWidth, c.width - layout.treeWidth - 2);
    }
    // Index 5 in four columns is the second swatch of the second row, so both the column step and
    // the row step enter the expected place. The third argument, 30, is part of the expected top.
    const RECT r = qvx::ui::SwatchRect(5, 4, 30);
    EXPECT_EQ(r.left, 28);
    EXPECT_EQ(r.top, 56);
    EXPECT_EQ(r.right - r.left, 22);
    EXPECT_EQ(r.bottom - r.top, 20);
}

class GroupEditorDlgTest : public DesktopDocTest {
protected:
    // Builds a group of three points coloured red, blue and red. The repeated red lets the tests
    // tell one swatch per colour from one swatch per member.
    void SetUp() override
    {
        DesktopDocTest::SetUp();
        doc = NewDoc();
        group = std::make_unique<WZGroup>(doc.get());
        for (COLORREF colour : {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)}) {
            // The member count grows as the loop runs, so the points are made with 0, 1 and 2.
            WZPoint* p = NewPoint(*doc, static_cast<double>(group->GetMemberCount()));
            p->SetLineColor(colour);
            group->AddMember(p);
        }
        doc->AssignObjectNumber(group.get(), TRUE, nullptr);
    }
    // Takes things down in the reverse order of SetUp: the editor was given references to the
    // group and the document, and the group was made with a pointer to the document.
    void TearDown() override
    {
        editor.reset();
        group.reset();
        doc.reset();
        DesktopDocTest::TearDown();
    }
    // Can be called again after the editor has closed. The new editor is constructed before the
    // old one is deleted, while changes and closings run on across both, so a second session adds
    // to the first one's counts. The pump handles what opening left in the queue.
    void Open()
    {
        editor = std::make_unique<CGroupEditorDlg>(*doc, *group, [this] { ++changes; },
                                                   [this](bool cancelled) { closings.push_back(cancelled); });
        ASSERT_TRUE(editor->Open(nullptr));
        user::PumpPending();
    }
    // CheckDlgButton sets the box without telling the dialog, so the click notification is sent by
    // hand. Without it the editor would not learn of the new tick.
    void Tick(int id, bool on)
    {
        editor->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    // Keeps the editor's own order, so comparisons with the result also check the order in which
    // the swatches stand.
    std::vector<COLORREF> Colours() const
    {
        std::vector<COLORREF> out;
        for (const auto& swatch : editor->Swatches())
            out.push_back(swatch.colour);
        return out;
    }
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<WZGroup> group;
    std::unique_ptr<CGroupEditorDlg> editor;
    int changes = 0;
    std::vector<bool> closings;
};

TEST_F(GroupEditorDlgTest, SwatchesFollowTheTickedKindsAndAColourIsReplacedWhereUsed)
{
    Open();
    // With fronts and backs off, only the line colours set in SetUp can produce swatches.
    Tick(CGroupEditorDlg::kFronts, false);
    Tick(CGroupEditorDlg::kBacks, false);
    EXPECT_EQ(Colours(), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)})) << "one swatch a colour";
    // Both red points stand behind the first swatch, which is why replacing its colour must reach
    // two members.
    EXPECT_EQ(editor->Swatches()[0].objects.size(), 2u);

    // The first swatch's place answers for it; outside every swatch nothing does.
    const CRect first(qvx::ui::SwatchRect(0, editor->Columns(), 0));
    EXPECT_EQ(editor->SwatchAt(CPoint(-5, -5)), -1);
    int found = -1;
    for (int y = 0; y < 200 && found < 0; ++y)
        found = editor->SwatchAt(CPoint(first.left + 2, y));
    EXPECT_EQ(found, 0);

    editor->ReplaceSwatchColour(0, RGB(0, 255, 0));
    EXPECT_EQ(Colours(), (std::vector<COLORREF>{RGB(0, 255, 0), RGB(0, 0, 255)}));
    EXPECT_GT(changes, 0);
    // Reads the colours from the members themselves and not from the swatches: the first and third
    // turn green, the blue one between them stays as it was.
    std::vector<COLORREF> members;
    for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;)
        members.push_back(static_cast<WZObject*>(group->Members().GetNext(pos))->GetLineColor());
    EXPECT_EQ(members, (std::vector<COLORREF>{RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 255, 0)}));

    Tick(CGroupEditorDlg::kLines, false);
    EXPECT_TRUE(editor->Swatches().empty()) << "nothing ticked, no swatch";
}

TEST_F(GroupEditorDlgTest, NarrowBoxesStackAndDoneKeepsWhileEscRestoresTheColours)
{
    Open();
    // SWP_NOMOVE makes the two zeros count for nothing; only the size changes, to a width too
    // small for the boxes to stand side by side.
    editor->SetWindowPos(nullptr, 0, 0, 90, 200, SWP_NOMOVE | SWP_NOZORDER);
    user::PumpPending();
    CRect lines, fronts;
    editor->GetDlgItem(CGroupEditorDlg::kLines)->GetWindowRect(&lines);
    editor->GetDlgItem(CGroupEditorDlg::kFronts)->GetWindowRect(&fronts);
    EXPECT_GT(fronts.top, lines.top) << "Fronts goes under Lines";
    EXPECT_GE(editor->Columns(), 1);
    editor->SetWindowPos(nullptr, 0, 0, 200, 20, SWP_NOMOVE | SWP_NOZORDER);
    user::PumpPending();
    EXPECT_GE(editor->Columns(), 1) << "a client lower than a row";

    editor->SendMessage(CGroupEditorDlg::kMsgCloseEditor, 0, 0);
    // The callback's flag tells whether the editor was cancelled, so false stands for Done.
    EXPECT_EQ(closings, std::vector<bool>{false});
    EXPECT_EQ(editor->m_hWnd, nullptr);
    EXPECT_EQ(group->Members().GetHead() != nullptr &&
                  (static_cast<WZObject*>(group->Members().GetHead())->mFlags4 & qvx::kFlag4Selected) != 0,
              false)
        << "the marks go with the editor";

    // Esc puts back the colours the editor found.
    Open();
    editor->ReplaceSwatchColour(0, RGB(0, 255, 0));
    // A dialog turns Esc into an IDCANCEL command, so this takes the same path as the key. The
    // first session changed no colour, so what must come back are the colours from SetUp.
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(closings, (std::vector<bool>{false, true}));
    std::vector<COLORREF> members;
    for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;)
        members.push_back(static_cast<WZObject*>(group->Members().GetNext(pos))->GetLineColor());
    EXPECT_EQ(members, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)}));
}

TEST_F(GroupEditorDlgTest, TreeTicksChooseTheMembersAndTheBoxesSetTheDocument)
{
    // A fourth member: a group holding a green triangle.
    auto* inner = new WZGroup(doc.get());
    // The triangle goes into the inner group and that group into the outer one, giving the tree an
    // item with a child. Both get their numbers before they are added.
    auto* triangle = new WZPolygon(doc.get());
    for (const WZVector3& at : {WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(1, 1, 0)})
        triangle->AppendPoint(at);
    triangle->SetLineColor(RGB(0, 128, 0));
    doc->AssignObjectNumber(triangle, TRUE, nullptr);
    inner->AddMember(triangle);
    doc->AssignObjectNumber(inner, TRUE, nullptr);
    group->AddMember(inner);
    Open();
    Tick(CGroupEditorDlg::kFronts, false);
    Tick(CGroupEditorDlg::kBacks, false);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 128, 0);
    EXPECT_EQ(Colours(), (std::vector<COLORREF>{red, blue, green})) << "every item ticked at first";

    CTreeCtrl& tree = editor->Tree();
    // Collects the root's siblings, one for each direct member in member order: top[0] to top[2]
    // are the points and top[3] is the inner group. The triangle is found below top[3].
    std::vector<HTREEITEM> top;
    for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextSiblingItem(item))
        top.push_back(item);
    ASSERT_EQ(top.size(), 4u);
    const HTREEITEM inside = tree.GetChildItem(top[3]);
    ASSERT_NE(inside, nullptr);
    // SetCheck changes the tick alone, so the editor is told separately; its handler then carries
    // the tick to children or parents and rebuilds the swatches.
    const auto setTick = [&](HTREEITEM item, bool on) {
        tree.SetCheck(item, on ? TRUE : FALSE);
        editor->ItemTickChanged(item);
    };
    // Unticking the blue point removes its colour, while red stays because two ticked points still
    // use it.
    setTick(top[1], false);
    EXPECT_EQ(Colours(), (std::vector<COLORREF>{red, green}));
    setTick(top[3], false);
    EXPECT_EQ(Colours(), (std::vector<COLORREF>{red})) << "an unticked group takes its members with it";
    EXPECT_FALSE(tree.GetCheck(inside));
    setTick(inside, true);
    EXPECT_TRUE(tree.GetCheck(top[3])) << "a ticked member ticks its group";
    EXPECT_EQ(Colours(), (std::vector<COLORREF>{red, green}));
    // Choosing an item leaves it alone ticked, with its subtree and its groups.
    tree.SelectItem(top[1]);
    EXPECT_EQ(Colours(), (std::vector<COLORREF>{blue}));
    EXPECT_FALSE(tree.GetCheck(top[0]));
    tree.SelectItem(inside);
    EXPECT_EQ(Colours(), (std::vector<COLORREF>{green}));
    EXPECT_TRUE(tree.GetCheck(top[3]));

    // The display boxes are the document's switches, which the 3D view reads.
    constexpr int byte = COpenGLView::kEditorSwitchByte;
    // Each pass ties one box to one bit of the same switch byte, and checks both setting and
    // clearing it.
    for (const auto& [box, bit] : {std::pair{CGroupEditorDlg::kOnlyShowObject, COpenGLView::kEditorOnlyShowBit},
                                   std::pair{CGroupEditorDlg::kShowCompleteObject, COpenGLView::kEditorShowCompleteBit}}) {
        Tick(box, true);
        EXPECT_TRUE(doc->Switch(byte, bit)) << box;
        Tick(box, false);
        EXPECT_FALSE(doc->Switch(byte, bit)) << box;
    }

    // Change front surface on the triangle's item turns it over; Esc turns it back.
    const auto corners = [&] {
        // Packs each corner into one number, x + 10y, so the order can be compared as a plain
        // list. The triangle gives 0, 1, 11 and, turned over, 11, 1, 0.
        std::vector<double> out;
        for (int i = 0; i < triangle->GetVertexCount(); ++i)
            out.push_back(triangle->GetVertexAt(i)->x + 10.0 * triangle->GetVertexAt(i)->y);
        return out;
    };
    const std::vector<double> before = corners();
    editor->ChangeFrontSurface(inside);
    EXPECT_EQ(corners(), std::vector<double>(before.rbegin(), before.rend()));
    editor->ChangeFrontSurface(top[0]); // a point has no front surface
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(closings, std::vector<bool>{true});
    EXPECT_EQ(corners(), before);
    EXPECT_EQ(doc->mGroupEditor, nullptr);

    // Tab closes it as Done.
    Open();
    // The document points to its editor while one is open; the check after Esc above shows that
    // closing clears the pointer.
    EXPECT_EQ(doc->mGroupEditor, editor.get());
    // The key message is built by hand and given straight to PreTranslateMessage, where Tab is
    // caught before normal dialog navigation. A true result means the message was used up.
    MSG tab{};
    tab.hwnd = editor->m_hWnd;
    tab.message = WM_KEYDOWN;
    tab.wParam = VK_TAB;
    EXPECT_TRUE(editor->PreTranslateMessage(&tab));
    EXPECT_EQ(closings, (std::vector<bool>{true, false}));
}

// Gives the test an application object whose profile holds the editor's stored place.
class EditorTestApp : public CWinApp {
public:
    EditorTestApp() : CWinApp("QvxGroupEditorTest") {}
};

TEST_F(GroupEditorDlgTest, APlaceStoredOffTheDesktopOpensOnIt)
{
    EditorTestApp app;
    // The place must be stored before Open, which reads it. One coordinate lies far to the left of
    // the desktop and the other far below it, so both directions are tried.
    app.WriteProfileInt(CGroupEditorDlg::kSection, "DlgLeft", -5000);
    app.WriteProfileInt(CGroupEditorDlg::kSection, "DlgTop", 90000);
    Open();
    CRect where;
    editor->GetWindowRect(&where);
    CRect desktop;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &desktop, 0);
    EXPECT_GE(where.left, desktop.left);
    EXPECT_GE(where.top, desktop.top);
    EXPECT_LE(where.bottom, desktop.bottom);
    // The editor is closed and deleted here and not in TearDown, because app is a local object and
    // is gone by then.
    editor->SendMessage(CGroupEditorDlg::kMsgCloseEditor, 0, 0);
    editor.reset();
}

} // namespace
