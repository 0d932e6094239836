// Lines and circles typed as coordinates, on the headless desktop with keys.

#include "document/tests/DocFixture.h"
#include "dwgkit/core/DwgKitContext.h"
#include "formats/dwg/DxfChoices.h"
#include "formats/dwg/DxfExport.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "ui/dialogs/ArrayDlg.h"
#include "ui/dialogs/CoordinateDlgs.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// Runs the line and circle dialogs by queued keys and checks what they leave in the document's
// current list, in the undo history and in the application's profile. Shown coordinates are world
// coordinates plus mDisplayOffset, so a typed value has the offset subtracted before it is used
// and stored. Return adds an object and leaves the dialog open, so key sequences for these two
// dialogs end with Escape. The last test carries a line on through the array dialog and a DXF file
// to an outside reader.
class CoordinateDlgTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        app.emplace("QvxCoordinateDialogs");
        doc = NewDoc();
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        doc.reset();
        app.reset();
        DocTest::TearDown();
    }
    int ObjectCount() const { return static_cast<int>(doc->mCurrentList->GetCount()); }
    // The list must not be empty; the tests assert the object count before calling this. New
    // objects are expected at the tail.
    WZObject* Last() const { return static_cast<WZObject*>(doc->mCurrentList->GetTail()); }
    // Gives "none" for a value that was never written, which tells it apart from a stored zero
    // length.
    std::string Stored(const char* section, const char* name)
    {
        return app->GetProfileString(section, name, "none").str();
    }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<CWinApp> app;
    std::unique_ptr<CDocInfo> doc;
};

} // namespace

TEST_F(CoordinateDlgTest, ShownCoordinatesCarryTheOffsetAndEachAddIsOneStep)
{
    // A grid origin at x 10 m: shown x = world x - 10 m.
    doc->mDisplayOffset = WZVector3(-10.0, 0.0, 0.0);
    {
        CDrawLineDlg dialog(doc.get());
        user::TypeText(doc->FormatLength(0.0).str());
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_ESCAPE);
        dialog.DoModal();
    }
    ASSERT_EQ(ObjectCount(), 2);
    auto* line = dynamic_cast<WZLine*>(Last());
    ASSERT_NE(line, nullptr);
    // The typed 0 minus the offset of -10 gives world x 10, and that world value is also what the
    // profile stores, not the 0 that was shown.
    EXPECT_NEAR(line->GetStartPoint().x, 10.0, 1e-9);
    EXPECT_NEAR(line->GetEndPoint().x, 0.0, 1e-9) << "End X untouched: stored 0, shown -10 m";
    EXPECT_GT(line->GetNumber(), 0);
    EXPECT_EQ(Stored("LineCoordinates", "StartX"), doc->FormatLength(10.0).str());
    // Two Returns made two lines, and each undo takes away just one of them: the count goes from 2
    // to 1 to 0.
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(ObjectCount(), 0);

    // The next opening shows 0 again: an Add without typing makes the same line.
    {
        CDrawLineDlg dialog(doc.get());
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_ESCAPE);
        dialog.DoModal();
    }
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_NEAR(Last()->GetStartPoint().x, 10.0, 1e-9);
}

TEST_F(CoordinateDlgTest, CircleTakesCentreAndRadiusWithoutOffsetOnTheRadius)
{
    // Only y is shifted: a shown 5 becomes 5 - 2 = 3 in the world, while x stays 1. The radius is
    // a length and not a position, so the typed 0.5 is used and stored unchanged.
    doc->mDisplayOffset = WZVector3(0.0, 2.0, 0.0);
    CDrawCircleDlg dialog(doc.get());
    user::TypeText(doc->FormatLength(1.0).str());
    user::TypeKey(VK_TAB);
    user::TypeText(doc->FormatLength(5.0).str());
    // Two Tabs in a row pass over one field, which keeps its value, before the radius.
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_TAB);
    user::TypeText(doc->FormatLength(0.5).str());
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    dialog.DoModal();

    ASSERT_EQ(ObjectCount(), 1);
    auto* circle = dynamic_cast<WZCircle*>(Last());
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->GetCentre().x, 1.0, 1e-9);
    EXPECT_NEAR(circle->GetCentre().y, 3.0, 1e-9);
    EXPECT_NEAR(circle->GetRadius(), 0.5, 1e-9);
    EXPECT_EQ(Stored("CircleCoordinates", "Radius"), doc->FormatLength(0.5).str());
    EXPECT_EQ(Stored("CircleCoordinates", "StartY"), doc->FormatLength(3.0).str());
}

// Closing with Escape drops typed text: no object is made and no profile entry written. Unreadable
// centre coordinates, in contrast, do not stop an Add.
TEST_F(CoordinateDlgTest, DoneWithoutAddOrUnreadableTextIsHarmless)
{
    {
        CDrawLineDlg dialog(doc.get());
        user::TypeText("12");
        user::TypeKey(VK_ESCAPE);
        dialog.DoModal();
    }
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(Stored("LineCoordinates", "StartX"), "none");

    // Text no length can be read from, however long, counts as 0.
    CDrawCircleDlg dialog(doc.get());
    // 400 digits alone are beyond the range of a double, before the exponent is even applied. The
    // check for a finite centre makes sure no infinity gets into the document.
    user::TypeText(std::string(400, '9') + "e999");
    user::TypeKey(VK_TAB);
    user::TypeText("abc");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    dialog.DoModal();
    ASSERT_EQ(ObjectCount(), 1);
    auto* circle = dynamic_cast<WZCircle*>(Last());
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(std::isfinite(circle->GetCentre().x));
    EXPECT_EQ(circle->GetCentre().y, 0.0);
}

// The outside check: a typed line and its array copies written as DXF and read by ezdxf lie at the
// world coordinates typed (the shown ones plus the grid origin's offset).
TEST_F(CoordinateDlgTest, TypedLineAndArrayCopiesReachADxfFileAtTheirWorldCoordinates)
{
    doc->mDisplayOffset = WZVector3(-10.0, 0.0, 0.0);
    {
        CDrawLineDlg dialog(doc.get());
        user::TypeText(doc->FormatLength(0.0).str());
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_ESCAPE);
        dialog.DoModal();
    }
    ASSERT_EQ(ObjectCount(), 1);
    // The array dialog copies the selection, so the line has to be selected first. A count of 2
    // means two copies besides the original, each 0.5 m further in y, which makes three objects.
    doc->SelectObject(Last(), FALSE, TRUE, FALSE);
    doc->mArrayOffset = WZVector3(0.0, 0.5, 0.0);
    {
        CArrayDlg dialog(doc.get());
        user::TypeText("2");
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    ASSERT_EQ(ObjectCount(), 3);

    int16_t error = -1;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    constexpr int kMillimetres = 3;
    qvx::FixedDxfChoices millimetres(kMillimetres);
    const std::string dxf = mFolder + "/typed.dxf";
    // The result is kept in a variable so that DwgKitTerm runs before the ASSERT, which would
    // leave the test at once on failure. The export has to lie between DwgKitInit and DwgKitTerm.
    const bool saved = qvx::WriteDxfDwgFile(dxf.c_str(), *doc, true, millimetres).saved;
    DwgKitTerm();
    ASSERT_TRUE(saved);
    // A failing import means that Python or ezdxf is not there. Only the reading back is skipped
    // then; the dialogs and the export have been checked by this point.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        GTEST_SKIP() << "no ezdxf";
    const std::string command = "/usr/bin/python3 -c 'import sys, ezdxf\n"
                                "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                                "    print(e.dxftype(), \"%g %g %g %g\" % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))' " +
                                dxf;
    std::vector<std::string> seen;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[256];
        // fgets keeps the line break, which is why the expected strings end in one.
        while (std::fgets(line, sizeof line, pipe) != nullptr)
            seen.emplace_back(line);
        EXPECT_EQ(::pclose(pipe), 0);
    }
    // World x 10 m is 10000 in millimetres, and the copies' y of 0.5 and 1 m are 500 and 1000. The
    // order is that of the objects in the file, original first.
    const std::vector<std::string> expected = {"LINE 10000 0 0 0\n", "LINE 10000 500 0 500\n", "LINE 10000 1000 0 1000\n"};
    EXPECT_EQ(seen, expected);
}
