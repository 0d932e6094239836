// Closing a plan with changes: the caption marks them, and Close and Exit ask before anything is lost.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/frame/MainFrame.h"
#include "app/tests/ShellFixture.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "platform/mfc/View.h"
#include "track/line/WZLine.h"
#include "ui/bars/DataTree.h"

namespace {

class CloseQuestion : public qvx::test::ShellTest {
protected:
    // A straight added as an edit does it: the document state is marked, not the class library's flag.
    static void AddStraight(CQvxDoc& doc)
    {
        CDocInfo& info = doc.Info();
        auto* line = new WZLine(WZVector3(0.0, 0.0, 0.0), WZVector3(0.2, 0.0, 0.0), &info);
        line->SetLayer(info.mCurrentLayer, FALSE);
        // The line gets its layer and its number before it is added, so it enters the plan
        // complete.
        info.AssignObjectNumber(line, TRUE, nullptr);
        info.AddObject(line, FALSE, TRUE);
    }
    // Reads the title of the frame around the first view, so the document must still have a view.
    std::string Caption(CQvxDoc& doc)
    {
        POSITION pos = doc.GetFirstViewPosition();
        CFrameWnd* frame = doc.GetNextView(pos)->GetParentFrame();
        CString text;
        frame->GetWindowText(text);
        return text.GetString();
    }
    // Counts the plans anywhere below the test's folder. The documents folder lies in it too, so a
    // file saved under a default name would be found.
    int PlanFiles() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.File("")))
            count += entry.path().extension() == ".qvx" ? 1 : 0;
        return count;
    }
    // Pump just empties the message queue, so the idle pass, after which the caption is compared,
    // is called by hand.
    void Idle()
    {
        Pump();
        app.OnIdle(0);
    }
};

TEST_F(CloseQuestion, CancelKeepsNoDiscardsAndTheCaptionMarksChanges)
{
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    Idle();
    EXPECT_FALSE(doc->IsModified()) << "a new plan has no changes";
    // Kept as the base for the marked caption and for the name in the question.
    const std::string clean = Caption(*doc);
    EXPECT_EQ(clean.find('*'), std::string::npos) << clean;

    AddStraight(*doc);
    Idle();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Caption(*doc), clean + "*");

    // The reply to the next message box; the text of each box shown is collected in boxes.
    answer = IDCANCEL;
    Main().SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    ASSERT_EQ(boxes.size(), 1u);
    // The question names the plan by its caption without the star.
    EXPECT_EQ(boxes[0], "Save changes to " + clean + "?");
    // Fatal, since doc is read again on the next line.
    ASSERT_EQ(app.GetActiveDocument(), doc) << "Cancel keeps the plan";
    EXPECT_EQ(doc->Info().mObjects.GetCount(), 1);

    answer = IDNO;
    Main().SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    Pump();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(app.GetActiveDocument(), nullptr) << "No closes the plan";
    EXPECT_EQ(PlanFiles(), 0) << "and writes nothing";
}

TEST_F(CloseQuestion, YesSavesUnderTheNameGivenAndASavedPlanClosesWithoutAsking)
{
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    AddStraight(*doc);
    const std::string path = folder.File("kept.qvx");
    // Has to be set up before the command is sent: SendMessage does not return until the Save
    // dialog has been answered.
    InNextDialog([&](HWND dlg) {
        ::SetDlgItemText(dlg, 1152, path.c_str());
        qvx::test::PressButton(dlg, IDOK);
    });
    answer = IDYES;
    Main().SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    Pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(app.GetActiveDocument(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(path));

    // Opened again, the plan holds the straight and has no changes: closing asks nothing.
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    // The first document was closed, so the old pointer is dead and the newly opened plan is
    // fetched.
    doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Info().mObjects.GetCount(), 1);
    EXPECT_FALSE(doc->IsModified());
    Main().SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    Pump();
    // Still the one question of the first close; the second close added none.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(app.GetActiveDocument(), nullptr);
}

// The Data bar shows the straight just drawn; closing its plan must leave no pointer to it behind.
TEST_F(CloseQuestion, ClosingThePlanEmptiesTheDataBarThatShowedItsObject)
{
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    AddStraight(*doc);
    CDataTree* pane = Main().DataPane();
    ASSERT_NE(pane, nullptr);
    // The straight is the only object of the new plan, so it is the head of the list.
    auto* straight = static_cast<WZObject*>(doc->Info().mObjects.GetHead());
    doc->Info().mSelection.AddTail(straight);
    ASSERT_TRUE(Main().RefreshObjectData(1, &doc->Info()));
    // The bar must really hold the pointer at this point, or finding it null after closing would
    // prove nothing.
    ASSERT_EQ(pane->mObject, straight);

    answer = IDNO;
    Main().SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    Pump();
    ASSERT_EQ(app.GetActiveDocument(), nullptr);
    EXPECT_EQ(pane->mObject, nullptr);
    EXPECT_TRUE(pane->mTitle.IsEmpty()) << pane->mTitle.GetString();
    // The rows describe the object as well, so they have to go together with the pointer and the
    // title.
    EXPECT_TRUE(pane->Rows().Rows().empty());
}

// Exit asks for every changed plan; Cancel keeps the program and its plan.
TEST_F(CloseQuestion, ExitWithChangesAsksAndCancelKeepsTheProgram)
{
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    AddStraight(*doc);
    answer = IDCANCEL;
    Main().SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(boxes.size(), 1u);
    // Checked before Main() is used, which dereferences this pointer.
    ASSERT_NE(app.mMainFrame, nullptr);
    EXPECT_TRUE(::IsWindow(Main().m_hWnd));
    EXPECT_EQ(app.GetActiveDocument(), doc);
}

} // namespace
