// The object list on the headless desktop: its types and columns, turnouts folded by name, the
// selection followed both ways, the cost entry, and the export read back as comma-separated values.

#include "document/tests/DocFixture.h"
#include "objects/DocumentModel.h"
#include "objects/ProgramServices.h"
#include "platform/core/Profile.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "testsupport/CommandOutput.h"
#include "track/line/WZLine.h"
#include "track/turnout/WZTurnout.h"
#include "ui/layers/CObjectListDlg.h"
#include "ui/layers/CsvExport.h"
#include "ui/layers/ObjectListTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

using namespace qvx::ui;

namespace {

// Answers the cost entry with a given value and notes the value it was offered.
class CostServices : public NullProgramServices {
public:
    // The value goes both ways: it arrives as the proposed cost and leaves as the answer, so it
    // must be noted before it is overwritten. Returning true stands for an entry the user
    // accepted.
    bool PromptNumber(const CString&, IDocumentModel*, double& value) override
    {
        offered = value;
        value = answer;
        return true;
    }
    // Starts below zero, so a prompt that never came cannot pass for an offered cost.
    double offered = -1.0;
    double answer = 0.0;
};

class ObjectListTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        profile.SetRegistryKey("Tests");
        doc = NewDoc();
        doc->SetServices(&services);
    }
    void TearDown() override
    {
        // The list is a window, so it is closed while the desktop still exists. If it has closed
        // already, the callback given to Open has set the pointer to null.
        if (list != nullptr)
            list->Close();
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // The line runs along X from the origin, so length is its whole length. Style and layer are
    // set before the object joins the document.
    WZLine* AddLine(double length, int style = 0)
    {
        auto* line = new WZLine(doc.get());
        line->SetStartPoint(WZVector3(0.0, 0.0, 0.0));
        line->SetEndPoint(WZVector3(length, 0.0, 0.0));
        line->SetStyleIndex(style);
        line->SetLayer(doc->mCurrentLayer, FALSE);
        doc->AssignObjectNumber(line, TRUE, nullptr);
        doc->AddObject(line, TRUE, TRUE);
        return line;
    }
    // The document takes the turnout over; tests keep the pointer only to look at it or to name it
    // in messages.
    WZTurnout* AddTurnout(const char* name, const char* part, double cost)
    {
        auto* turnout = new WZTurnout(doc.get());
        turnout->SetName(name);
        turnout->SetPartNumber(part);
        turnout->SetCost(cost);
        turnout->SetLayer(doc->mCurrentLayer, FALSE);
        doc->AssignObjectNumber(turnout, TRUE, nullptr);
        doc->AddObject(turnout, TRUE, TRUE);
        return turnout;
    }
    // The kind and the summary switch reach the dialog through the profile, so both are written
    // before it opens. The kind is the stored number, not the list's type: 33 opens the turnouts.
    CObjectListDlg& OpenList(int kind, bool summary)
    {
        profile.WriteProfileInt("Settings", "ObjectListType", kind);
        profile.WriteProfileInt("Settings", "ObjectListSummarizeGroups", summary ? 1 : 0);
        list = CObjectListDlg::Open(*doc, "plan.qvx", &profile, nullptr, [this] { list = nullptr; });
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // Plain strings let a whole row be compared at once and printed when it differs.
    std::vector<std::string> Row(int row) const
    {
        std::vector<std::string> texts;
        for (const CString& text : list->RowTexts(row))
            texts.push_back(text.str());
        return texts;
    }
    bool RowSelected(int row) const { return (list->List().GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0; }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    CAppProfile profile{"Quorvantis"};
    // Declared before the document and so destroyed after it, because the document is given its
    // address.
    CostServices services;
    std::unique_ptr<CDocInfo> doc;
    CObjectListDlg* list = nullptr;
};

} // namespace

TEST_F(ObjectListTest, StoredKindsChooseTheirTypeAndLumberIsListedApart)
{
    // Pairs of stored kind and resulting list type.
    const std::pair<int, int> cases[] = {{1, 0}, {5, kObjectListGroups}, {33, kObjectListTurnouts}, {77, kObjectListPoints}};
    for (const auto& [kind, type] : cases) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(ObjectListTypeForKind(kind), type);
    }
    AddLine(2.0);
    // Style 12 makes the line a piece of lumber. Two of the three lines have it, so the list of
    // lines below holds one row, for object number 1.
    WZLine* wood = AddLine(3.0, 12);
    AddLine(1.5, 12);
    // A stored "Wood" (kind 1) opens as "Lines", where the lumber is not listed.
    CObjectListDlg& dialog = OpenList(1, false);
    EXPECT_EQ(dialog.Type(), 0);
    ASSERT_EQ(dialog.List().GetItemCount(), 1);
    EXPECT_EQ(Row(0)[0], "1");
    EXPECT_EQ(ObjectListColumns(kObjectListWood, false)[1].title, std::string("Name"));
    EXPECT_TRUE(ListsObject(kObjectListWood, *wood));
    EXPECT_FALSE(ListsObject(0, *wood));
    EXPECT_EQ(SummaryName(*wood), "Wood, 1x3");
    EXPECT_EQ(LumberName(35), "") << "past the last piece of wood";
}

TEST_F(ObjectListTest, EqualTurnoutsFoldIntoOneRowThatDeletionsCountDown)
{
    WZTurnout* first = AddTurnout("No. 6", "500", 2.0);
    WZTurnout* second = AddTurnout("No. 6", "500", 3.0);
    // Same name but another part number: rows fold only when both agree, so three turnouts give
    // two rows.
    AddTurnout("No. 6", "501", 4.0);
    CObjectListDlg& dialog = OpenList(33, true);
    ASSERT_EQ(dialog.List().GetItemCount(), 2);
    // The row is looked up by name and part, so the test does not depend on the order of rows.
    const int folded = dialog.FindSummaryRow("No. 6", "500");
    ASSERT_GE(folded, 0);
    // The folded row shows the count and the summed cost: 2.00 + 3.00 = 5.00.
    EXPECT_EQ(Row(folded), (std::vector<std::string>{"No. 6", "500", "2", "5.00"}));

    // The notice carries the object's address, and the turnout still exists when it is sent. Its
    // share leaves the row: 2 becomes 1 and 5.00 becomes 3.00.
    dialog.SendMessage(qvx::kMsgObjectListRemove, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(Row(dialog.FindSummaryRow("No. 6", "500")), (std::vector<std::string>{"No. 6", "500", "1", "3.00"}));
    dialog.SendMessage(qvx::kMsgObjectListRemove, 0, reinterpret_cast<LPARAM>(second));
    // With its last turnout gone the row goes too, and only part 501 is left.
    EXPECT_EQ(dialog.FindSummaryRow("No. 6", "500"), -1);
    EXPECT_EQ(dialog.List().GetItemCount(), 1);
}

TEST_F(ObjectListTest, ChangeCostStartsAtTheAverageAndSetsEveryFoldedTurnout)
{
    std::vector<WZTurnout*> turnouts;
    // The average is (1 + 2 + 3 + 4) / 4 = 2.5, which none of the four costs equals, so offering a
    // single turnout's cost would fail.
    for (double cost : {1.0, 2.0, 3.0, 4.0})
        turnouts.push_back(AddTurnout("Wye", "77", cost));
    CObjectListDlg& dialog = OpenList(33, true);
    dialog.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The answer must be in place before the keys are handled, since the prompt is answered at
    // once.
    services.answer = 6.5;
    // Shift+F10 opens the row's menu from the keyboard; C is its "Change cost...".
    dialog.List().SetFocus();
    user::TypeKey(VK_F10, true);
    user::TypeKey('C');
    // The keys typed above only wait in the queue; they are handled here.
    user::PumpPending();
    EXPECT_DOUBLE_EQ(services.offered, 2.5);
    for (WZTurnout* turnout : turnouts)
        EXPECT_DOUBLE_EQ(turnout->GetCost(), 6.5);
    // The folded row is summed anew: 4 * 6.5 = 26.00.
    EXPECT_EQ(Row(0)[3], "26.00");
    EXPECT_TRUE(doc->mModified);
}

TEST_F(ObjectListTest, RowsAndTheDocumentSelectEachOther)
{
    AddLine(1.0);
    WZLine* second = AddLine(2.0);
    CObjectListDlg& dialog = OpenList(1, false);
    ASSERT_EQ(dialog.List().GetItemCount(), 2);
    // Rows are found by object number, as their order is not assumed.
    const int row = dialog.FindRowOf(second->GetNumber());

    dialog.List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(doc->mSelection.GetCount(), 1);
    // The mask limits the change to the selected state, and 0 clears it.
    dialog.List().SetItemState(row, 0, LVIS_SELECTED);
    EXPECT_FALSE(second->IsSelected());

    // The document's notices move the rows without selecting anything again.
    doc->SelectObject(second, FALSE, TRUE, FALSE);
    // This notice carries the object's number, unlike the removal notice, which carries its
    // address.
    dialog.SendMessage(qvx::kMsgObjectSelected, 0, second->GetNumber());
    EXPECT_TRUE(RowSelected(row));
    // Still one: marking the row must not select the object a second time.
    EXPECT_EQ(doc->mSelection.GetCount(), 1);
    // Only the notice is sent, so the row has to follow it without any change in the document
    // before.
    dialog.SendMessage(qvx::kMsgAllDeselected, 0, 0);
    EXPECT_FALSE(RowSelected(row));
}

TEST_F(ObjectListTest, TheExportQuotesNamesAndWritesLengthsAndCostsAsNumbers)
{
    // The name holds a comma and quotes, and the part number an inch mark, so each needs doubled
    // quotes in the file.
    AddTurnout("Wye, \"left\"", "12\" long", 12.5);
    CObjectListDlg& dialog = OpenList(33, false);
    const std::string path = mFolder + "/objects.csv";
    dialog.SetExportPath(path.c_str());
    // The export runs as a button click on the dialog and writes to the path set just before.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(2743, BN_CLICKED), 0);
    std::ifstream in(path);
    std::string header;
    std::string row;
    std::getline(in, header);
    std::getline(in, row);
    EXPECT_TRUE(header.starts_with("\"Number\",\"Name\",\"Part #\",\"Cost\",\"Layer\",\"Length\",")) << header;
    // Number, cost and length stand without quotes, the texts with them. The length is 0 because
    // the turnout was given no geometry.
    EXPECT_TRUE(row.starts_with("1,\"Wye, \"\"left\"\"\",\"12\"\" long\",12.50,\"Base\",0.000000,")) << row;

    // Outside readers, in a document shown in feet and inches: python's csv module gives the cells back
    // and csvkit's csvclean finds no fault.
    doc->mUnitMode = 3;
    const std::string feet = mFolder + "/objects-feet.csv";
    dialog.SetExportPath(feet.c_str());
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(2743, BN_CLICKED), 0);
    // Prints the row count, 2 with the header, then cells 1 to 4 of the turnout: name, part
    // number, cost and layer.
    const std::string cells = qvx::test::RunAndRead("/usr/bin/python3 -c \"import csv,sys\n"
                                                    "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
                                                    "print(len(rows)); print('|'.join(rows[1][1:5]))\" " +
                                                    feet);
    EXPECT_EQ(cells, "2\nWye, \"left\"|12\" long|12.50|Base\n");
    // A plain condition instead of a skip, because the failing export below has to run in any
    // case.
    if (std::filesystem::exists("/usr/bin/csvclean")) {
        EXPECT_EQ(qvx::test::RunAndRead("cd " + mFolder + " && /usr/bin/csvclean -n objects-feet.csv 2>&1"),
                  "No errors.\n");
    }

    dialog.SetExportPath((mFolder + "/missing/objects.csv").c_str());
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(2743, BN_CLICKED), 0);
    // One box in all also shows that the two exports before it raised no message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Could not open file " + mFolder + "/missing/objects.csv");
}
