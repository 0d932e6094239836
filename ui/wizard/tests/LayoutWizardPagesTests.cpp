// The wizard runs modeless on the headless desktop: its pages are walked with the sheet's buttons and
// their controls set as a user would.

#include "document/tests/DocFixture.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/ListView.h"
#include "platform/user/Paint.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/wizard/LayoutWizard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

using namespace qvx::wizard;

namespace {

class WizardTestApp : public CWinApp {
public:
    WizardTestApp() : CWinApp("Quorvantis") { SetRegistryKey("Zeltor"); }
};

// Owns a live wizard for one test. SetUp builds the desktop, then the application, then the
// document and the sheet over the state; TearDown releases the windowed parts in the reverse
// order, so the sheet goes while the application and desktop it was created under still exist.
class WizardPagesTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        app.emplace();
        doc = NewDoc();
        // Set before Reset so that the state takes mode 3 as the drawing's own units; the cancel
        // test expects that value back after a page has changed it to 9.
        doc->SetUnitMode(3);
        LoadWizardResources();
        state.Reset(*doc);
        sheet.emplace(state, nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so no test walks a sheet
        // without a window.
        ASSERT_TRUE(sheet->Create());
    }
    void TearDown() override
    {
        sheet.reset();
        app.reset();
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // Looks the control up on the page that is active now, so a handle fetched before Next or Back
    // belongs to the earlier page. Buttons of the sheet itself are not found this way.
    HWND Control(int id) const { return ::GetDlgItem(sheet->GetActivePage()->m_hWnd, id); }
    UINT ActiveTemplate() const { return sheet->GetActivePage()->TemplateId(); }
    // Pumping the queue after the press lets messages posted by the page change run before the
    // test looks at the new page.
    void Next()
    {
        sheet->PressButton(PSBTN_NEXT);
        user::PumpPending();
    }
    // Item index -1 addresses the whole list: the first message, with state still zero, clears
    // selection and focus everywhere, and the second sets both on the one item.
    void ChooseKind(int item)
    {
        LVITEM chosen{};
        chosen.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        HWND list = Control(kLayoutList);
        ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&chosen));
        chosen.state = chosen.stateMask;
        ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&chosen));
    }
    // BM_SETCHECK changes only the button it is sent to and sends the page no click, so the loop
    // has to clear the other nine radios itself.
    void ChooseUnit(int radio)
    {
        for (int id = kFirstUnitRadio; id < kFirstUnitRadio + 10; ++id)
            ::SendMessage(Control(id), BM_SETCHECK, id == radio ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // BM_CLICK acts like a mouse press and release, so unlike BM_SETCHECK it makes the button
    // notify its page.
    void Click(int id) { ::SendMessage(Control(id), BM_CLICK, 0, 0); }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<WizardTestApp> app;
    std::unique_ptr<CDocInfo> doc;
    LayoutWizardState state;
    std::optional<CLayoutWizardSheet> sheet;
};

TEST_F(WizardPagesTest, ARoomIsOutlinedSizedAndFinished)
{
    EXPECT_EQ(ActiveTemplate(), kSelectLayoutTemplate);
    ChooseKind(kRoomLayout);
    Next();
    ASSERT_EQ(ActiveTemplate(), kDimensionsTemplate);
    // The position of a radio is not the unit mode. Mode 3 shows as offset 4 here, offset 6 gives
    // mode 6 below, and offset 8 gives mode 9 in the module test.
    EXPECT_EQ(::SendMessage(Control(kFirstUnitRadio + 4), BM_GETCHECK, 0, 0), BST_CHECKED) << "fractional inches first";
    ChooseUnit(kFirstUnitRadio + 6); // "Decimal meters"
    Next();
    EXPECT_EQ(doc->mUnitMode, 6);
    ASSERT_EQ(ActiveTemplate(), kRoomTemplate);
    EXPECT_EQ(doc->GetCurrentLayer()->mName, CString("Room"));
    Next(); // the rectangle
    ASSERT_EQ(ActiveTemplate(), kRoomLayoutTemplate);
    // Leaving the room page with its offered shape has already put the walls into the document,
    // before Finish.
    ASSERT_EQ(state.wallCount, 4);
    EXPECT_EQ(state.WizardObjects()[3]->mEnd.x, 22.0) << "20 m by 15 m from (2 m, 2 m)";
    EXPECT_EQ(state.WizardObjects()[3]->mEnd.y, 17.0);

    // The first wall is chosen; a too short length is refused, a good one moves the walls that meet it.
    ::SetWindowText(Control(kWallLength), "0.005");
    Click(kApplyWall);
    // A refusal shows exactly one message box and leaves the wall's end at 22 m.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Please enter a valid length");
    EXPECT_EQ(state.WizardObjects()[0]->mEnd.x, 22.0);
    ::SetWindowText(Control(kWallLength), "25");
    Click(kApplyWall);
    // The wall starts at x = 2 m, so a length of 25 m ends it at 27 m. Wall 3 began at the shared
    // corner, x = 22 m, and has to follow.
    EXPECT_NEAR(state.WizardObjects()[0]->mEnd.x, 27.0, 1e-9);
    EXPECT_NEAR(state.WizardObjects()[3]->mStart.x, 27.0, 1e-9);

    Next();
    ASSERT_EQ(ActiveTemplate(), kLayersTemplate);
    Click(LayerRow(kMainTrackLayer).controlId); // stays on
    EXPECT_EQ(::SendMessage(Control(LayerRow(kMainTrackLayer).controlId), BM_GETCHECK, 0, 0), BST_CHECKED);
    Next();
    ASSERT_EQ(ActiveTemplate(), kFinishTemplate);
    char summary[512] = {};
    ::GetWindowText(Control(kSummaryText), summary, sizeof summary);
    EXPECT_NE(std::string(summary).find("Layout type\t\tRoom layout\n"), std::string::npos) << summary;
    // The Finish button is a child of the sheet, not of the page, hence the direct lookup instead
    // of Control.
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(sheet->m_hWnd, static_cast<int>(ID_WIZFINISH))));

    sheet->PressButton(PSBTN_FINISH);
    EXPECT_EQ(sheet->m_hWnd, nullptr);
    // The button only closes the window; the test applies the choices itself, and the layer
    // colours and the new current layer are checked after that.
    state.Finish();
    WZLayer* room = WizardFindLayer(*doc, "Room", false);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->mColor, RGB(255, 0, 0));
    EXPECT_EQ(state.WizardObjects()[0]->GetLayer(), room);
    EXPECT_EQ(doc->GetCurrentLayer(), WizardFindLayer(*doc, "Track, main", false));
}

TEST_F(WizardPagesTest, AModuleRunWalksItsPagesAndCancelUndoesIt)
{
    Next(); // N-Trak module is chosen at the start
    ChooseUnit(kFirstUnitRadio + 8); // "Meters, millimeters"
    Next();
    EXPECT_EQ(doc->mUnitMode, 9);
    ASSERT_EQ(ActiveTemplate(), kModuleTemplate);
    EXPECT_EQ(doc->GetCurrentLayer()->mName, CString("N-Trak module"));

    // Corner offers 3 and 4 ft, 4 chosen.
    HWND types = Control(kModuleTypeList);
    ::SendMessage(types, CB_SETCURSEL, kCornerModule, 0);
    ::SendMessage(sheet->GetActivePage()->m_hWnd, WM_COMMAND, MAKEWPARAM(kModuleTypeList, CBN_SELCHANGE),
        reinterpret_cast<LPARAM>(types));
    // CB_SETCURSEL sends no notification by itself, so CBN_SELCHANGE was sent by hand above; the
    // page needs it to offer the corner's lengths here.
    HWND lengths = Control(kModuleLengthList);
    ASSERT_EQ(::SendMessage(lengths, CB_GETCOUNT, 0, 0), 2);
    // CB_GETLBTEXT takes no buffer size, so the array must be large enough for the longest entry
    // and its terminator.
    char chosen[8] = {};
    ::SendMessage(lengths, CB_GETLBTEXT, static_cast<WPARAM>(::SendMessage(lengths, CB_GETCURSEL, 0, 0)),
        reinterpret_cast<LPARAM>(chosen));
    EXPECT_STREQ(chosen, "4");
    Click(TrackControlId(kSetupTrack));
    Next();
    EXPECT_TRUE(state.moduleChosen);
    EXPECT_EQ(state.moduleType, kCornerModule);
    EXPECT_TRUE(state.tracks[kSetupTrack]);
    ASSERT_EQ(ActiveTemplate(), kLayersTemplate);
    // Going back from the layers page depends on the kind of layout, since a room reaches the same
    // page from its wall page.
    sheet->PressButton(PSBTN_BACK);
    EXPECT_EQ(ActiveTemplate(), kModuleTemplate) << "a module's layers page goes back to the module";

    sheet->PressButton(PSBTN_CANCEL);
    // As with Finish, closing the sheet does not undo anything for the test; Cancel on the state
    // restores the layer name, the objects and the units.
    state.Cancel();
    EXPECT_EQ(doc->GetCurrentLayer()->mName, CString("Base"));
    EXPECT_EQ(doc->mObjects.GetCount(), 0);
    EXPECT_EQ(doc->mUnitMode, 3) << "Cancel gives the drawing its units back";
}

// The layers page shows its boxes in their groups: each box's label is drawn on the screen.
TEST_F(WizardPagesTest, TheLayersPageShowsEveryLayerBox)
{
    Next(); // N-Trak module
    Next(); // its units
    Next(); // its tracks
    ASSERT_EQ(ActiveTemplate(), kLayersTemplate);
    CWnd* page = sheet->GetActivePage();
    // Invalidate with UpdateWindow paints the page at once, so the pixels read below show its
    // present look.
    page->Invalidate();
    page->UpdateWindow();
    user::PumpPending();
    int width = 0, height = 0;
    const uint32_t* pixels = user::DesktopPixels(&width, &height);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < kWizardLayers; ++i) {
        SCOPED_TRACE(i);
        HWND box = Control(LayerRow(i).controlId);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(::IsWindowVisible(box));
        // Window rectangles are in screen coordinates, the same as the desktop's pixels, so they
        // index the pixel array without conversion. The loops clip them to the desktop to stay
        // inside it.
        RECT r{};
        ::GetWindowRect(box, &r);
        int ink = 0;
        for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height); ++y)
            for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, width); ++x) {
                const uint32_t p = pixels[y * width + x];
                // The sum of the three channels is compared as a whole: black text gives 0 and
                // counts, a light grey of 192 gives 576 and does not.
                ink += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 150 ? 1 : 0;
            }
        EXPECT_GT(ink, 20) << "the box's label is not drawn";
    }
}

// In feet the room page sizes the drawing to whole feet with about 3 ft to spare, however large or
// small it was: walls up to 22 ft make it 25 ft square.
TEST_F(WizardPagesTest, AnImperialRoomSizesTheDrawingToTwentyFiveFeet)
{
    // Sizes are held in metres, so 23 is far above the expected 25 ft, or 7.62 m; the page has to
    // shrink the drawing, not just grow it.
    doc->mDrawingSize = WZVector3(23.0, 23.0, 0.0);
    ChooseKind(kRoomLayout);
    Next();
    Next(); // fractional inches, as offered
    // Guards the premise of the test: the feet and inches mode offered here lies below 6, while 6
    // is decimal metres.
    ASSERT_LT(doc->mUnitMode, 6);
    Next(); // the rectangle
    ASSERT_EQ(ActiveTemplate(), kRoomLayoutTemplate);
    CWnd* page = sheet->GetActivePage();
    page->Invalidate();
    page->UpdateWindow();
    constexpr double kFt = 0.3048;
    EXPECT_NEAR(doc->mDrawingSize.x, 25 * kFt, 1e-9);
    EXPECT_NEAR(doc->mDrawingSize.y, 25 * kFt, 1e-9);
}

} // namespace
