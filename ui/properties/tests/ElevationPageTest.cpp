// The Elevation page on a sheet of the headless desktop: the remembered quantity to work out, a typed
// end that changes the piece, an unreadable text and a typed elevation without an operation keeping
// the sheet open with their messages.

#include "document/CDocInfo.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "ui/properties/ElevationPage.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <string>

namespace {

enum : int {
    kStartEdit = 300,
    kEndEdit = 304,
    kCalculateStart = 306,
    kCalculateEnd = 308,
    kCalculateGrade = 310,
    kGradeEdit = 2674,
    kSubtractAll = 3221
};

class ElevationPageTest : public qvx::test::SheetTest {
protected:
    // Shows the page, lets act work on it, then presses OK; true when the sheet closed.
    template <class Act>
    bool RunPage(CPropertyPage& page, Act act)
    {
        return qvx::test::RunPageOnSheet(page, act);
    }
    static void TypeInto(CPropertyPage& page, int id, const char* text)
    {
        page.GotoDlgCtrl(page.GetDlgItem(id));
        user::PumpPending();
        page.SetDlgItemText(id, "");
        user::TypeText(text);
        user::PumpPending();
    }
};

TEST_F(ElevationPageTest, ATypedEndRaisesThePieceAndAnUnreadableOneKeepsTheSheetOpen)
{
    WZLine piece({0, 0, 0}, {10, 0, 0}, doc.get());
    CElevationPage page(doc.get(), &piece);
    EXPECT_TRUE(RunPage(page, [&](CPropertyPage& p) {
        EXPECT_EQ(p.IsDlgButtonChecked(kCalculateGrade), BST_CHECKED);
        TypeInto(p, kEndEdit, "0.5");
    }));
    EXPECT_GT(piece.GetEndPoint().z, 0.0);
    EXPECT_EQ(piece.GetStartPoint().z, 0.0);

    boxes.clear();
    const double end = piece.GetEndPoint().z;
    CElevationPage again(doc.get(), &piece);
    EXPECT_FALSE(RunPage(again, [&](CPropertyPage& p) { TypeInto(p, kEndEdit, "abc"); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), "The value in the field is not valid.");
    EXPECT_EQ(piece.GetEndPoint().z, end);
}

// The focus starts on an edit to type into; choosing to work out the quantity of the edit that had
// the focus moves it on, choosing another gives it back to that edit; the edit is remembered.
TEST_F(ElevationPageTest, TheFocusLeavesTheEditThatTurnsReadOnly)
{
    AfxGetApp()->WriteProfileInt("Settings", "FreeElevationControl", 0);
    WZLine piece({0, 0, 0}, {10, 0, 0}, doc.get());
    CElevationPage page(doc.get(), &piece);
    const auto focused = [] {
        CWnd* focus = CWnd::GetFocus();
        return focus != nullptr ? focus->GetDlgCtrlID() : 0;
    };
    const auto recent = [] { return AfxGetApp()->GetProfileInt("Settings", "RecentElevationControl", 0); };
    const auto choose = [](CPropertyPage& p, int id) {
        p.CheckRadioButton(kCalculateStart, kCalculateGrade, id);
        p.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        user::PumpPending();
    };
    RunPage(page, [&](CPropertyPage& p) {
        EXPECT_EQ(focused(), kEndEdit) << "the start is worked out: the end is typed";
        EXPECT_EQ(recent(), static_cast<UINT>(kEndEdit));
        choose(p, kCalculateEnd);
        EXPECT_EQ(focused(), kStartEdit);
        EXPECT_EQ(recent(), static_cast<UINT>(kStartEdit));
        p.GotoDlgCtrl(p.GetDlgItem(kGradeEdit));
        user::PumpPending();
        EXPECT_EQ(recent(), static_cast<UINT>(kGradeEdit));
        choose(p, kCalculateStart);
        EXPECT_EQ(focused(), kGradeEdit) << "back to the edit that had the focus";
    });
}

TEST_F(ElevationPageTest, TheRememberedQuantityIsChosenAndAValueNeedsAnOperation)
{
    AfxGetApp()->WriteProfileInt("Settings", "FreeElevationControl", 1);
    WZLine piece({0, 0, 0}, {10, 0, 0}, doc.get());
    CElevationPage page(doc.get(), &piece);
    RunPage(page, [&](CPropertyPage& p) { EXPECT_EQ(p.IsDlgButtonChecked(kCalculateEnd), BST_CHECKED); });

    WZPolygon polygon(doc.get());
    for (const WZVector3& v : {WZVector3(0, 0, 1), WZVector3(1, 0, 1), WZVector3(1, 1, 1)})
        polygon.AppendPoint(v);
    boxes.clear();
    CElevationPage single(doc.get(), &polygon);
    EXPECT_FALSE(RunPage(single, [&](CPropertyPage& p) { TypeInto(p, kStartEdit, "0.25"); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), "Please select \"Set all points...\" or \"another command");
    EXPECT_EQ(polygon.GetVertices().front().pos.z, 1.0);

    CElevationPage lowered(doc.get(), &polygon);
    EXPECT_TRUE(RunPage(lowered, [&](CPropertyPage& p) {
        TypeInto(p, kStartEdit, "0.25");
        p.CheckRadioButton(3218, kSubtractAll, kSubtractAll);
        p.SendMessage(WM_COMMAND, MAKEWPARAM(kSubtractAll, BN_CLICKED), 0);
    }));
    EXPECT_LT(polygon.GetVertices().front().pos.z, 1.0);
}

}  // namespace
