// Stored docking layouts in the profile, archive and settings-tree forms, and bad stored layouts.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/CMemFile.h"
#include "platform/mfc/DockContext.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/docking/SECDockingWorkspaceLink.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"
#include "uikit/persist/SECPersistentTreeNode.h"
#include "uikit/tests/DockingTestSupport.h"

namespace {

// Fixture for the layout tests. ThreeBars builds a known layout, Scramble destroys it, and
// ExpectThreeBarsBack checks the result, so a test that restores nothing cannot pass by accident.
class DockState : public DockingTest {
protected:
    // Three library bars: top (two in a row), left, and one floating.
    void ThreeBars()
    {
        // A fixed frame size gives the docked bars the same room in each run.
        frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
        frame->DockControlBarEx(&NewBar(8000), AFX_IDW_DOCKBAR_TOP, 0, 0, 0.7f, 120);
        frame->DockControlBarEx(&NewBar(8001), AFX_IDW_DOCKBAR_TOP, 9, 0, 0.3f, 120);
        frame->DockControlBarEx(&NewBar(8002), AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 140);
        frame->RecalcLayout();
        // The bar was docked at the left first and is floated from there. ExpectThreeBarsBack
        // relies on this exact point.
        frame->FloatControlBar(bars[2].get(), 500, 300);
        frame->RecalcLayout();
    }
    // Moves everything away from where the layout put it.
    void Scramble()
    {
        // The floating bar is docked as well, so neither rows, sides nor the floating state
        // survive from the stored layout.
        for (auto& bar : bars)
            frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_BOTTOM);
        frame->RecalcLayout();
    }
    void ExpectThreeBarsBack()
    {
        // A 0 in the list separates rows, so both bars standing between two zeros means that they
        // share one row in their old order.
        EXPECT_EQ(Rows(Dock(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, 8000, 8001, 0}));
        EXPECT_NEAR(bars[0]->m_fShare, 0.7f, 1e-3);
        EXPECT_NEAR(bars[1]->m_fShare, 0.3f, 1e-3);
        // ASSERT, because the parent of a docked bar is no floating frame and the position check
        // below would measure the wrong window.
        ASSERT_TRUE(bars[2]->IsFloating());
        CRect r;
        bars[2]->GetParentFrame()->GetWindowRect(&r);
        EXPECT_EQ(r.TopLeft(), CPoint(500, 300));
    }
    static CString Section(int i)
    {
        // The number is the record's place in the stored list, counted from 0, not a bar id. The
        // prefix matches layouts saved under the name L.
        CString s;
        s.Format("L-Bar%d", i);
        return s;
    }
};

TEST_F(DockState, RoundTripsInAllThreeForms)
{
    ThreeBars();
    SECDockState saved;
    // One snapshot feeds all three forms, so a difference between them comes from the storing and
    // not from the layout.
    ASSERT_TRUE(saved.GetState(frame));

    // Profile.
    saved.SaveState("L");
    Scramble();
    frame->LoadBarState("L");
    ExpectThreeBarsBack();

    // Archive.
    CMemFile file;
    {
        // The archive buffers its output and writes it out when it is destroyed. The scope must
        // end before the file is rewound and read.
        CArchive ar(&file, CArchive::store);
        saved.Serialize(ar);
    }
    file.SeekToBegin();
    Scramble();
    {
        CArchive ar(&file, CArchive::load);
        SECDockState loaded;
        loaded.Serialize(ar);
        // Reading just fills the records; the frame's bars move when the state is applied here.
        loaded.SetState(frame);
    }
    ExpectThreeBarsBack();

    // Settings tree.
    SECPTNFactory tree;
    SECPersistentTreeNode* root = tree.CreateNode("Root", nullptr);
    ASSERT_TRUE(saved.SaveState(&tree, root));
    Scramble();
    SECDockState loaded;
    ASSERT_TRUE(loaded.LoadState(root));
    loaded.SetState(frame);
    ExpectThreeBarsBack();
}

TEST_F(DockState, WorkspacesCarryTheLayout)
{
    ThreeBars();
    SECDockingWorkspaceLink link;
    SECPTNFactory tree;
    SECPersistentTreeNode* root = tree.CreateNode("Workspace", nullptr);
    link.SaveDockingState(frame, tree, *root);
    ASSERT_NE(root->FindChild("DockState"), nullptr);
    // Hiding comes after the save, so the stored layout still has the bars visible and loading
    // must show them again as well as move them.
    link.HideControlBars(frame);
    for (auto& bar : bars)
        EXPECT_FALSE(bar->IsVisible());
    Scramble();
    link.LoadDockingState(frame, *root);
    ExpectThreeBarsBack();
    for (auto& bar : bars)
        EXPECT_TRUE(bar->IsVisible());
}

TEST_F(DockState, SharesAsTextAndEmptyDockBarsLeftOut)
{
    // Shares are stored as whole millionths: 0.5 becomes 500000 and 250000 reads back as 0.25. A
    // negative text counts as 0.
    EXPECT_EQ(SECControlBarInfo::ShareText(0.5f), CString("500000"));
    EXPECT_FLOAT_EQ(SECControlBarInfo::ShareFromText("-3"), 0.0f);
    EXPECT_NEAR(SECControlBarInfo::ShareFromText("250000"), 0.25f, 1e-6);

    SECDockState state;
    for (int i = 0; i < 3; ++i) {
        auto* info = new SECControlBarInfo;
        info->m_nBarID = 8000 + i;
        // Only the middle record, 8001, is marked as a dock bar, and it holds no bars, so saving
        // must skip it.
        info->m_bDockBar = i == 1;  // visible, docked, at the default place, no bars
        state.m_arrBarInfo.Add(info);
    }
    state.SaveState("E");
    EXPECT_EQ(app->GetProfileInt("E-Summary", "Bars", -1), 2u);
    EXPECT_EQ(app->GetProfileInt("E-Bar0", "BarID", 0), 8000u);
    // The records written are numbered without gaps: 8002 moves up to Bar1, where the skipped 8001
    // would have been. Keeping the old index would leave a hole behind a count of 2.
    EXPECT_EQ(app->GetProfileInt("E-Bar1", "BarID", 0), 8002u);

    // Spoils the stored value behind the library's back, to show that the limit applies on loading
    // a whole layout and not just in the text conversion.
    app->WriteProfileString("E-Bar0", "PctWidth", "-3");
    SECDockState loaded;
    loaded.LoadState("E");
    ASSERT_EQ(loaded.m_arrBarInfo.GetSize(), 2);
    EXPECT_FLOAT_EQ(loaded.Record(0)->m_fPctWidth, 0.0f);
}

// One floating record stored at 2048 x 1536 with its client at (400, 300).
TEST_F(DockState, ScaledToThisScreenInEveryForm)
{
    SECDockState source;
    auto* info = new SECControlBarInfo;
    info->m_nBarID = 8000;
    info->m_pointPos = CPoint(400, 300);
    info->m_bDocking = TRUE;
    info->m_ptMRUFloatPos = CPoint(800, 600);
    info->m_rectMRUDockPos = CRect(200, 100, 300, 150);
    source.m_arrBarInfo.Add(info);
    // Twice the 1024 x 768 test screen in both directions, so loaded positions must come out
    // halved.
    source.m_rectDevice = CRect(0, 0, 2048, 1536);

    auto expectHalved = [](const SECDockState& s, const char* form) {
        SCOPED_TRACE(form);
        ASSERT_EQ(s.m_arrBarInfo.GetSize(), 1);
        const SECControlBarInfo* r = s.Record(0);
        EXPECT_EQ(r->m_pointPos, CPoint(200, 150));
        EXPECT_EQ(r->m_ptMRUFloatPos, CPoint(400, 300));
        // The corner is scaled but the size is kept: (200, 100) becomes (100, 50), while the
        // rectangle stays 100 wide and 50 high.
        EXPECT_EQ(r->m_rectMRUDockPos, CRect(100, 50, 200, 100));
    };
    source.SaveState("S");
    SECDockState profile;
    profile.LoadState("S");
    expectHalved(profile, "profile");

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        source.Serialize(ar);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    SECDockState archived;
    archived.Serialize(ar);
    expectHalved(archived, "archive");

    SECPTNFactory tree;
    SECPersistentTreeNode* root = tree.CreateNode("Root", nullptr);
    source.SaveState(&tree, root);
    SECDockState fromTree;
    fromTree.LoadState(root);
    expectHalved(fromTree, "tree");
}

TEST_F(DockState, BadStoredLayoutsDropRecordsAndPlaceTheRest)
{
    ThreeBars();
    SECDockState saved;
    saved.GetState(frame);
    saved.SaveState("L");
    int count = static_cast<int>(app->GetProfileInt("L-Summary", "Bars", 0));
    ASSERT_GE(count, 4);
    // A record for a bar that is gone, naming a class that is no library bar.
    app->WriteProfileInt("L-Summary", "Bars", count + 3);
    CString gone = Section(count), dialog = Section(count + 1), wild = Section(count + 2);
    app->WriteProfileInt(gone, "BarID", 9100);
    app->WriteProfileString(gone, "ClassName", "CFrameWnd");
    app->WriteProfileInt(dialog, "BarID", 9101);
    app->WriteProfileString(dialog, "ClassName", "NoSuchClass");
    // Counts far beyond anything real, ids that are no bars, a placement of the wrong size.
    app->WriteProfileInt(wild, "BarID", 59420);
    // A count like this must be cut to kMaxCount when read. Taken as it stands, it would ask for
    // two billion ids.
    app->WriteProfileInt(wild, "Bars", 2000000000);
    app->WriteProfileInt(wild, "Bar#0", 0x7FFFFFFF);
    app->WriteProfileInt(wild, "MDIChild", 1);
    BYTE shortPlacement[10] = {1, 2, 3};
    app->WriteProfileBinary(wild, "MDIChildWindowPlacement", shortPlacement, sizeof(shortPlacement));
    // Far above the 1000000 that stands for a full share, and too big for 32 bits as well. It must
    // end up inside 0 to 1.
    app->WriteProfileString(Section(0), "PctWidth", "99999999999");
    app->WriteProfileInt(Section(0), "MRUFloatCX", -50);

    size_t barsBefore = static_cast<size_t>(frame->m_listControlBars.GetCount());
    Scramble();
    SECDockState loaded;
    loaded.LoadState("L");
    for (INT_PTR i = 0; i < loaded.m_arrBarInfo.GetSize(); ++i) {
        EXPECT_LE(loaded.Record(i)->m_arrBarID.GetSize(), CDockState::kMaxCount);
        EXPECT_GE(loaded.Record(i)->m_fPctWidth, 0.0f);
        EXPECT_LE(loaded.Record(i)->m_fPctWidth, 1.0f);
        EXPECT_GE(loaded.Record(i)->m_szMRUFloat.cx, 0);
    }
    loaded.SetState(frame);
    // Neither record with an unusable class name may lead to a new bar. The lines after it show
    // that the valid records were still applied.
    EXPECT_EQ(static_cast<size_t>(frame->m_listControlBars.GetCount()), barsBefore) << "nothing was created";
    EXPECT_EQ(frame->GetControlBar(9100), nullptr);
    EXPECT_TRUE(bars[2]->IsFloating());
    EXPECT_EQ(Rows(Dock(AFX_IDW_DOCKBAR_TOP)).size(), 4u);
}

TEST_F(DockState, FloatingFramesComeBackOnTheScreen)
{
    ThreeBars();
    SECDockState saved;
    saved.GetState(frame);
    // The floating frame's record moved far off the screen, above and right of it.
    for (INT_PTR i = 0; i < saved.m_arrBarInfo.GetSize(); ++i)
        if (saved.Record(i)->m_bFloating)
            saved.Record(i)->m_pointPos = CPoint(5000, -300);
    // With scaling off the point is taken as written, so the test sees the correction of
    // off-screen positions alone.
    saved.m_bScaling = FALSE;
    Scramble();
    saved.SetState(frame);
    ASSERT_TRUE(bars[2]->IsFloating());
    CRect r;
    bars[2]->GetParentFrame()->GetWindowRect(&r);
    EXPECT_GE(r.top, 0) << "the caption stays reachable";
    CRect visible;
    // Touching the screen is not enough: the next check wants at least 10 pixels of width left to
    // grab.
    EXPECT_TRUE(visible.IntersectRect(r, CRect(0, 0, 1024, 768)));
    EXPECT_GE(visible.Width(), 10);
}

TEST_F(DockState, LibraryBarsComeBackByClassName)
{
    SECDockState state;
    // Bars made while the state is applied are entered in this list, which is the frame's own, so
    // the final count of 1 shows that exactly one was made.
    state.m_pCreatedBars = &frame->m_listDynamicBars;
    auto* info = new SECControlBarInfo;
    // No bar with this id exists in the frame, so the state has to create one from the class name.
    info->m_nBarID = 8100;
    info->m_strClassName = "ChildBar";
    info->m_strWindowName = "Made";
    info->m_dwStyle = CBRS_ALIGN_TOP;
    info->m_fPctWidth = 1.0f;
    info->m_dwDockingStyle = CBRS_ALIGN_LEFT;
    state.m_arrBarInfo.Add(info);
    state.SetState(frame);
    auto* made = dynamic_cast<ChildBar*>(frame->GetControlBar(8100));
    ASSERT_NE(made, nullptr);
    CString title;
    made->GetWindowText(title);
    EXPECT_EQ(title, CString("Made"));
    // The record's two styles differ on purpose, top against left, to show that the allowed
    // docking sides come from m_dwDockingStyle and not from the window style.
    EXPECT_EQ(made->m_dwDockStyle, CBRS_ALIGN_LEFT);
    EXPECT_NE(made->m_pDockContext, nullptr);
    EXPECT_EQ(frame->m_listDynamicBars.GetCount(), 1);
}

// Cuts a valid archive at each length short of the whole, from 0 bytes up, and requires an MFC
// exception from the reader. A reader that stops early and returns normally counts as a failure.
TEST_F(DockState, ArchiveReaderSurvivesEveryCut)
{
    ThreeBars();
    SECDockState saved;
    saved.GetState(frame);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        saved.Serialize(ar);
    }
    // The length has to be read before Detach, which takes the buffer away from the file and
    // leaves it empty. From then on the caller owns the memory, hence the free after copying.
    UINT length = static_cast<UINT>(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> whole(bytes, bytes + length);
    free(bytes);
    for (UINT cut = 0; cut < whole.size(); ++cut) {
        std::vector<BYTE> part(whole.begin(), whole.begin() + cut);
        // The file reads straight from the vector without copying, so the vector is declared first
        // and outlives both file and archive.
        CMemFile in(part.data(), cut);
        CArchive ar(&in, CArchive::load);
        SECDockState loaded;
        try {
            loaded.Serialize(ar);
            // ADD_FAILURE does not end the test, so one run reports every cut that was wrongly
            // accepted.
            ADD_FAILURE() << "a cut archive read as whole at " << cut;
        } catch (CException* e) {
            e->Delete();
        }
    }
}

}  // namespace
