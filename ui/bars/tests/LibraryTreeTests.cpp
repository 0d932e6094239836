// The library tree on the headless desktop: a folder of converted libraries listed, and clicks that put
// parts into a document.

#include "animation/WZRollingStockData.h"
#include "document/tests/DocFixture.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "partlib/BdfImport.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "preferences/CWZPreferences.h"
#include "scenery/sprite/WZSprite.h"
#include "testsupport/TempFolder.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/turnout/WZTurnout.h"
#include "track/turnout/WZTurnoutData.h"
#include "ui/bars/DockingWnd.h"
#include "ui/bars/LibraryBar.h"
#include "ui/bars/LibraryIcons.h"
#include "ui/bars/LibraryTree.h"
#include "ui/bars/PartPlacement.h"
#include "uikit/docking/SECFrameWnd.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>

#include <sys/stat.h>

namespace {

// Stands in for the program around the tree. It answers every question from plain fields that a
// test sets beforehand, and stores what it is told in others that the test reads afterwards. It
// does not own the document it hands out.
class FixedHost : public ILibraryHost {
public:
    CDocInfo* ActiveDocument() override { return doc; }
    // A fixed point lets a test predict where a clicked part lands: the click test expects the
    // part's midpoint at x 1 and y 2.
    WZVector3 PlacementPoint(CDocInfo&) override { return WZVector3(1.0, 2.0, 0.0); }
    void PartAdded(CDocInfo&) override { ++added; }
    void ShowStatus(const CString& text, int durationMs) override
    {
        statuses.emplace_back(text.GetString(), durationMs);
        // Samples the loading flag at the moment of each message. The flag is down again by the
        // time a rebuild returns, so this record is how a test can tell that it was up during the
        // listing.
        loadingAtStatus.push_back(loading);
    }
    bool ListingStopped() override { return stopped; }
    void SetLibraryLoading(bool on) override { loading = on; }
    bool PlaceByDrag(CDocInfo&, std::unique_ptr<WZObject> part) override
    {
        // Takes the part over and keeps it outside the document. A test can then examine the
        // dragged part while the document's object count stays at 0.
        dragged.push_back(std::move(part));
        return true;
    }
    CDocInfo* doc = nullptr;
    std::vector<std::unique_ptr<WZObject>> dragged;
    bool loading = false;
    std::vector<bool> loadingAtStatus;
    int added = 0;
    // Each message with its duration exactly as passed, sign included, so a loading text is
    // expected as -2000 and the closing "Ready" as -3000.
    std::vector<std::pair<std::string, int>> statuses;
    bool stopped = false;
};

// Answers the count question: offered is the count it was asked with.
class CountServices : public NullProgramServices {
public:
    // The value goes both ways: it comes in as the proposed count and leaves as the answer. It is
    // overwritten even when the method returns false, so the caller has to look at the result
    // before it stores the number.
    bool PromptInteger(UINT, int& value) override
    {
        offered = value;
        value = answer;
        return accept;
    }
    // Starts at -1, a count the tests do not offer, so a question that was not asked can be told
    // from one that was.
    int offered = -1;
    int answer = 1;
    bool accept = true;
};

// Gives each test its own temporary folder, registry file, headless desktop, document and tree.
// The libraries are made on disk by Convert, and the tree's items are then read back through
// Children and Child.
class LibraryTreeTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        ::setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        qvx::TakeRegistryProblem();
        // The desktop has to exist before the windows below are created on it, and the document
        // before the host is pointed at it.
        desktop.emplace();
        doc = NewDoc();
        host.doc = doc.get();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "Library", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &owner, 34594));
        tree.SetHost(&host);
    }
    void TearDown() override
    {
        // Takedown runs in reverse: the items go while the tree's window still exists, then the
        // tree before its owner, and the desktop after both.
        tree.RemoveAll();
        tree.DestroyWindow();
        owner.DestroyWindow();
        desktop.reset();
        // Drops the temporary window wrappers, so that the next test's desktop cannot meet one
        // left over from a handle of this desktop.
        CWnd::DeleteTempMap();
        ::unsetenv("QVX_REGISTRY");
        DocTest::TearDown();
    }
    // Writes the text as a .bdf file and imports it, after which the tests use the .qvx of the
    // same name beside it. A failed assertion leaves this helper but not the calling test, which
    // runs on with the failure recorded.
    void Convert(const std::string& bdfPath, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(bdfPath).parent_path());
        // The stream is a temporary, so it is closed at the end of this statement and the whole
        // text is on disk before the import reads it.
        std::ofstream(bdfPath, std::ios::binary) << text;
        NullProgramServices services;
        qvx::partlib::BdfRun warnings;
        ASSERT_TRUE(qvx::partlib::ImportBdfFile(bdfPath, services, warnings).saved) << bdfPath;
    }
    // Gives the texts of one level in the tree's own order, without descending. A null parent
    // stands for the top level, and an item without children gives an empty list.
    std::vector<std::string> Children(HTREEITEM parent)
    {
        std::vector<std::string> out;
        for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
            out.emplace_back(tree.GetItemText(c, 0).GetString());
        return out;
    }
    // Counts from zero and steps through the siblings, so index 2 takes two steps from the first
    // child. It gives null when the level has too few items, which the callers would pass on as a
    // parent meaning the top level.
    HTREEITEM Child(HTREEITEM parent, int index)
    {
        HTREEITEM c = tree.GetChildItem(parent);
        for (int i = 0; i < index && c != nullptr; ++i)
            c = tree.GetNextSiblingItem(c);
        return c;
    }
    int ObjectCount() const { return static_cast<int>(doc->mObjects.GetCount()); }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
    // Declared after the document and before the tree, and members are destroyed in reverse order.
    // The tree therefore goes before the host it points to, and the dragged parts held by the host
    // go before the document they refer to.
    FixedHost host;
    CWnd owner;
    WZTreeCtrl tree;
    qvx::test::TempFolder folder;
};

// Two straight sections in the text format that Convert imports. The 100 of part A becomes a part
// length of 0.1 in the document's units, which the scale test relies on.
const char kTrack[] = "Straight 1 \"A\" 100\nEndStraight\nStraight 2 \"B\" 50\nEndStraight\n";

} // namespace

TEST_F(LibraryTreeTest, FolderListsSubFoldersThenLibrariesAndSkipsHiddenOnes)
{
    Convert(folder.File("Track/flex.bdf"), kTrack);
    Convert(folder.File("zeta.bdf"), kTrack);
    Convert(folder.File(".hidden/secret.bdf"), kTrack);
    // The name alone earns a place in the tree, so this file is expected as an item without
    // children rather than being left out.
    std::ofstream(folder.File("broken.qvx"), std::ios::binary) << "not a library";
    // Following this link would enter the same folder again at every level, and the listing would
    // not come to an end.
    std::filesystem::create_directory_symlink(folder.Path(), folder / "Loop");
    // Pipes would block the reader: neither a pipe named as a library nor one in an index's place is read.
    ASSERT_EQ(::mkfifo(folder.File("pipe.qvx").c_str(), 0600), 0);
    // Creating a pipe fails when the name is taken, so this assertion also shows that converting a
    // library leaves no index beside it. The flex.qvl checked further down was therefore written
    // by the listing itself.
    ASSERT_EQ(::mkfifo(folder.File("zeta.qvl").c_str(), 0600), 0);
    tree.AddFolder(TVI_ROOT, folder.Path().string());
    EXPECT_EQ(Children(nullptr), (std::vector<std::string>{"Track", "broken", "zeta"}))
        << "a link back to the folder is not followed";
    // Item 2 is zeta, the library with a pipe where its index belongs. Its parts still appear, so
    // they come from the library file.
    EXPECT_EQ(Children(Child(nullptr, 2)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Children(Child(nullptr, 0)), (std::vector<std::string>{"flex"}));
    EXPECT_EQ(Children(Child(Child(nullptr, 0), 0)), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(Children(Child(nullptr, 1)).empty()) << "a damaged library lists nothing";
    EXPECT_TRUE(std::filesystem::exists(folder.File("Track/flex.qvl")));

    // A folder of more files than a listing takes ends its listing there.
    std::filesystem::create_directories(folder / "many");
    // The names run from 10000 to 15004, which is five more than the 5000 the listing is expected
    // to return.
    for (int i = 0; i < 5005; ++i)
        std::ofstream(folder.File("many/" + std::to_string(10000 + i) + ".qvx"));
    const qvx::ui::FolderEntries many = qvx::ui::ListLibraryFolder(folder.File("many"));
    EXPECT_EQ(many.libraries.size(), 5000u);
}

TEST_F(LibraryTreeTest, ClicksAddPartsButNotTheActivatingClickOrALibraryItem)
{
    Convert(folder.File("track.bdf"), kTrack);
    // The library item is inserted by hand, and AddLibraryFile then hangs the parts below it. This
    // leaves the folder listing out of the test.
    const HTREEITEM library = tree.InsertItem("track");
    tree.AddLibraryFile(library, folder.File("track.qvx").c_str());
    const HTREEITEM partA = Child(library, 0);
    ASSERT_NE(tree.EntryOf(partA), nullptr);

    EXPECT_STREQ(tree.LibraryOfItem(partA).GetString(), folder.File("track.qvx").c_str());
    EXPECT_STREQ(tree.LibraryOfItem(library).GetString(), folder.File("track.qvx").c_str()) << "by its first part";
    EXPECT_TRUE(tree.LibraryOfItem(nullptr).IsEmpty());
    tree.ClickItem(library);
    EXPECT_EQ(ObjectCount(), 0) << "a library item opens, it adds nothing";
    // The mark is used up by one click: the first click on A is swallowed and the same click
    // repeated adds the part.
    tree.SetJustActivated();
    tree.ClickItem(partA);
    EXPECT_EQ(ObjectCount(), 0) << "the click that activated the pane";
    tree.ClickItem(partA);
    ASSERT_EQ(ObjectCount(), 1);

    const auto* copy = static_cast<const WZObject*>(doc->mObjects.GetHead());
    WZVector3 middle;
    // The part is centred on the host's placement point, not set there by its start, so its
    // midpoint is compared with 1 and 2.
    copy->GetMidPoint(middle);
    EXPECT_NEAR(middle.x, 1.0, 1e-9);
    EXPECT_NEAR(middle.y, 2.0, 1e-9);
    EXPECT_EQ(copy->GetKind(), qvx::kKindGroup);
    EXPECT_EQ(copy->GetCutAndFill(), doc->CurrentCutAndFill());
    EXPECT_EQ(doc->mSelection.GetCount(), 1);
    EXPECT_EQ(host.added, 1);

    EXPECT_EQ(tree.AddSelectedPartToDrawing(partA, 0), 0);
    EXPECT_EQ(tree.AddSelectedPartToDrawing(partA, 3), 3);
    // One object from the click, none from the request for 0 copies and three from the request for
    // 3 make 4.
    EXPECT_EQ(ObjectCount(), 4);

    // "Add multiple to drawing" asks from the last count; Cancel adds nothing and keeps the count.
    CountServices counts;
    // The counting services live on this test's stack, so the document's own services are
    // remembered here and put back before the test ends.
    IProgramServices& before = doc->Services();
    doc->SetServices(&counts);
    CWZPreferences::Instance()->mMultipleObjectCount = 5;
    counts.answer = 2;
    EXPECT_EQ(tree.AddMultiplePartsToDrawing(partA), 2);
    // The count of 5 stored in the preferences is what the question proposes. The answer 2 then
    // replaces it, and becomes the proposal for the next question.
    EXPECT_EQ(counts.offered, 5);
    EXPECT_EQ(CWZPreferences::Instance()->mMultipleObjectCount, 2);
    counts.accept = false;
    EXPECT_EQ(tree.AddMultiplePartsToDrawing(partA), 0);
    EXPECT_EQ(counts.offered, 2);
    EXPECT_EQ(CWZPreferences::Instance()->mMultipleObjectCount, 2);
    // The 4 objects from before plus the 2 answered; the cancelled request added none.
    EXPECT_EQ(ObjectCount(), 6);
    doc->SetServices(&before);
    // The tree still shows the item, but placing a part needs the library file, so the request
    // reports 0 copies.
    std::filesystem::remove(folder.File("track.qvx"));
    EXPECT_EQ(tree.AddSelectedPartToDrawing(partA, 1), 0) << "the library is gone";
}

TEST_F(LibraryTreeTest, APartDraggedOutOfTheTreeGoesToThePlanAsACopyAndItsReleaseAddsNothingHere)
{
    Convert(folder.File("track.bdf"), kTrack);
    const HTREEITEM library = tree.InsertItem("track");
    tree.AddLibraryFile(library, folder.File("track.qvx").c_str());
    // A row inside a closed item has no rectangle, so the library is opened before the row of B is
    // measured.
    tree.Expand(library, TVE_EXPAND);
    const HTREEITEM partB = Child(library, 1);
    RECT row{};
    ASSERT_TRUE(tree.GetItemRect(partB, &row, TRUE));
    // The owner is a frameless popup at the screen's corner and the tree fills it from the same
    // corner. The tree's client coordinates therefore serve as the screen coordinates that the
    // injected mouse input needs.
    const int x = (row.left + row.right) / 2, y = (row.top + row.bottom) / 2;

    // Pressed, then moved at once far out of the tree: the tree kept the mouse and sees the drag.
    user::InjectMouseButton(user::LeftButton, true, x, y);
    user::PumpPending();
    // The tree is 300 wide and the next move goes 600 to the right. Without the capture that move
    // and the release would go to whatever lies there, and the tree would miss the drag.
    EXPECT_EQ(CWnd::GetCapture(), &tree);
    user::InjectMouseMove(x + 600, y + 20);
    user::PumpPending();
    user::InjectMouseButton(user::LeftButton, false, x + 600, y + 20);
    user::PumpPending();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ASSERT_EQ(host.dragged.size(), 1u);
    const WZObject& part = *host.dragged.front();
    EXPECT_EQ(part.GetDocument(), doc.get()) << "ready for the plan";
    EXPECT_EQ(part.GetCutAndFill(), doc->CurrentCutAndFill());
    EXPECT_GT(part.GetNumber(), 0);
    EXPECT_EQ(ObjectCount(), 0) << "the plan adds it where it is dropped; the release adds nothing here";

    // Pressed and let go in place: a click, which adds the part here.
    user::Click(x, y);
    user::PumpPending();
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(host.dragged.size(), 1u);
}

TEST_F(LibraryTreeTest, APressOnALibrarysOpenBoxOpensOrClosesItAndAddsNothing)
{
    std::string text;
    // Thirty parts, S1 of length 10 up to S30 of length 300, need more rows than a pane 200 high
    // can show, which forces the scrolling this test is about.
    for (int i = 1; i <= 30; ++i)
        text += "Straight " + std::to_string(i) + " \"S" + std::to_string(i) + "\" " + std::to_string(10 * i) + "\nEndStraight\n";
    Convert(folder.File("track.bdf"), text);
    // A pane as the library bar makes it, short enough that opening the library scrolls it.
    tree.ShowWindow(SW_HIDE);
    // The pane takes the same place on the owner as the fixture's tree, which is hidden first so
    // that the clicks reach the pane. The pane also has the button styles that the fixture's tree
    // lacks.
    WZTreeCtrl pane;
    ASSERT_TRUE(pane.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 300, 200),
        &owner, 34595));
    pane.SetHost(&host);
    pane.CreateImages(folder.File("icons").c_str());
    // Six rows above push the library down the pane, so that its row has room to move up when it
    // opens.
    for (int i = 0; i < 6; ++i)
        pane.InsertItem(("closed " + std::to_string(i)).c_str());
    const HTREEITEM library = pane.InsertItem("track", qvx::ui::kLibraryItemIcon, qvx::ui::kLibraryItemIcon);
    pane.AddLibraryFile(library, folder.File("track.qvx").c_str());
    // Looks for the open box by moving a point rightwards along the library's row until the hit
    // test reports the button, stopping at the label. It gives false when the row is not visible
    // or has no button. The position holds until the next scroll, so it is looked up anew before
    // each click.
    const auto openBox = [&](CPoint& at) {
        user::PumpPending();
        RECT label{};
        if (!pane.GetItemRect(library, &label, TRUE))
            return false;
        at.y = (label.top + label.bottom) / 2;
        for (at.x = 0; at.x < label.left; ++at.x) {
            UINT flags = 0;
            if (pane.HitTest(at, &flags) == library && (flags & TVHT_ONITEMBUTTON) != 0)
                return true;
        }
        return false;
    };

    CPoint box;
    ASSERT_TRUE(openBox(box));
    user::Click(box.x, box.y);
    user::PumpPending();
    EXPECT_TRUE(pane.IsItemExpanded(library));
    UINT flags = 0;
    // The row has moved away from under the pointer between press and release. Unless the release
    // is tied to the press, it would count as a click on the part now lying there and add it.
    EXPECT_NE(pane.HitTest(box, &flags), library) << "opening scrolled a part under the pointer";
    EXPECT_EQ(ObjectCount(), 0) << "the release over that part is no click on it";

    ASSERT_TRUE(openBox(box));
    user::Click(box.x, box.y);
    user::PumpPending();
    EXPECT_FALSE(pane.IsItemExpanded(library));
    EXPECT_EQ(ObjectCount(), 0);
    // The pane belongs to this test and not to the fixture, whose TearDown clears its own tree, so
    // it is emptied and destroyed here while the owner still exists.
    pane.RemoveAll();
    pane.DestroyWindow();
}

TEST_F(LibraryTreeTest, RemovingAPartAsksAndRewritesOnlyItsOwnLibrary)
{
    Convert(folder.File("track.bdf"), kTrack);
    Convert(folder.File("other.bdf"), kTrack);
    // An index that names another library: the entries still name the library they lie beside.
    const int number = qvx::partlib::IndexedLibraryParts(folder.File("track.qvx").c_str()).front().mObjectNumber;
    // The index lists a single part under the number that A has in track.qvx, but gives other.qvx
    // as its library. Removing by the path in the index would change the wrong file, which holds a
    // part named A as well.
    std::ofstream(folder.File("track.qvl"), std::ios::binary)
        << "10," << number << ",5,9\r\n" << folder.File("other.qvx") << "\r\nA\r\n";
    // An index older than its library would be passed over and the library read instead. A time
    // one hour ahead makes sure that the misleading index is the one listed.
    std::filesystem::last_write_time(folder.File("track.qvl"),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    // Keeps the whole file as bytes, so that any rewrite that changes the contents shows up in the
    // later comparison. The stream is closed when the lambda returns, before the library is
    // touched.
    const std::string otherBefore = [&] {
        std::ifstream in(folder.File("other.qvx"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const HTREEITEM library = tree.InsertItem("track");
    tree.AddLibraryFile(library, folder.File("track.qvx").c_str());
    const HTREEITEM partA = Child(library, 0);

    // The hook below captures this variable by reference, so changing it between the two calls
    // changes the reply: first Cancel, which must remove nothing, then OK.
    int answer = IDCANCEL;
    std::vector<std::string> asked;
    auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& request) {
        asked.push_back(request.text);
        return answer;
    });
    EXPECT_FALSE(tree.RemoveSelectedPart(partA));
    answer = IDOK;
    EXPECT_TRUE(tree.RemoveSelectedPart(partA));
    // The hook refers to locals of this test, so the previous one is put back as soon as the
    // questions are over.
    qvx::SetMessageBoxHook(previous);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Are you sure you want to remove the object \"A\"?");

    const std::string otherAfter = [&] {
        std::ifstream in(folder.File("other.qvx"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_EQ(otherAfter, otherBefore) << "the library the index named is untouched";
    // Reads the list again after the removal. B is present although the misleading index left it
    // out, and A is gone.
    const auto left = qvx::partlib::IndexedLibraryParts(folder.File("track.qvx").c_str());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_STREQ(left[0].mName, "B");
}

// A library drawn at half the document's model scale: a plain line comes in twice as long, a fixed-size
// track piece as it is; with the library's or the plan's warning on, No keeps the size and Cancel adds
// nothing; a car of another scale is always asked about.
TEST_F(LibraryTreeTest, PartsOfAnotherScaleAreResizedUnlessFixedOrDeclined)
{
    Convert(folder.File("track.bdf"), std::string(kTrack) + "Curvedturnout_Right 5 \"P\"\n600 15\n800 12\nEndTurnout\n");
    const CString path(folder.File("track.qvx").c_str());
    int lineNumber = 0;
    int carNumber = 0;
    {
        // The inner block closes this library once it is saved, before the cases open the same
        // file again.
        CLibrary library;
        ASSERT_TRUE(library.Open(path));
        // A plain line of length 1, so the expected lengths can be read as factors: 2.0 is resized
        // and 1.0 is kept.
        auto* line = new WZLine(WZVector3(0, 0, 0), WZVector3(1, 0, 0), &library.Doc());
        library.Doc().AssignObjectNumber(line, TRUE, nullptr);
        library.Doc().AddObject(line, FALSE, FALSE);
        lineNumber = line->GetNumber();
        auto* car = new WZGroup(&library.Doc());
        car->AddMember(new WZLine(WZVector3(0, 0, 0.05), WZVector3(0.2, 0, 0.05), &library.Doc()));
        car->mRollingStock = new WZRollingStockData();
        car->SetRollingStock(TRUE);
        car->RefreshPlanBounds();
        library.Doc().AssignObjectNumber(car, TRUE, nullptr);
        library.Doc().AddObject(car, FALSE, FALSE);
        carNumber = car->GetNumber();
        // Parts are resized by the library's scale value over the plan's, here 2. The line goes
        // from 1 to 2 and the car from 0.2 to 0.4. The value must be set before the library is
        // saved, since each case reads it back from the file.
        library.Doc().mModelScale = doc->mModelScale * 2.0;
        ASSERT_TRUE(library.Save());
    }
    const auto parts = qvx::partlib::IndexedLibraryParts(path);
    const int pieceNumber = parts.front().mObjectNumber;
    // A turnout has a type below 9 in the index, and that tells it from the other parts in the
    // list.
    const auto turnoutEntry = std::find_if(parts.begin(), parts.end(), [](const auto& e) { return e.mTurnoutType < 9; });
    ASSERT_NE(turnoutEntry, parts.end());
    // A part's size: a line's length, a turnout's straight route, a section's length.
    auto size = [](const WZObject& part) {
        if (part.GetKind() == qvx::kKindLine)
            return part.Length2D();
        if (const auto* turnout = dynamic_cast<const WZTurnout*>(&part))
            return turnout->GetData().normalLength;
        // A car is a group too, so it is picked out by its rolling stock flag. It lies along the x
        // axis, so its length is the difference of the two x extents.
        if (part.GetKind() == qvx::kKindGroup && static_cast<const WZGroup&>(part).IsRollingStock()) {
            WZVector3 upper, lower;
            part.GetExtents(upper, lower);
            return upper.x - lower.x;
        }
        return part.GetPartLength();
    };
    // The turnout's expected size is measured in the library itself, before any placing, so the
    // case proves that the size is kept without a number written by hand.
    double turnoutSize = 0.0;
    {
        CLibrary library;
        ASSERT_TRUE(library.Open(path));
        ASSERT_NE(library.FindObjectById(turnoutEntry->mObjectNumber), nullptr);
        turnoutSize = size(*library.FindObjectById(turnoutEntry->mObjectNumber));
        ASSERT_GT(turnoutSize, 0.0);
    }
    // The switches of the library or of the plan (its scale dialog): 0x40 asks first, 0x80 keeps the size.
    struct Case {
        const char* what;
        int number;
        bool warn;
        int answer;
        bool added;
        double length;
        BYTE planFlags = 0;
        int asks = -1; // -1: asked exactly when the library warns about a line
    } cases[] = {
        {"a plain line is resized", lineNumber, false, IDOK, true, 2.0},
        {"asked, Yes resizes", lineNumber, true, IDYES, true, 2.0},
        {"asked, No keeps the size", lineNumber, true, IDNO, true, 1.0},
        {"asked, Cancel adds nothing", lineNumber, true, IDCANCEL, false, 0.0},
        {"a sectional piece keeps its size", pieceNumber, true, IDCANCEL, true, 0.1},
        // Placed into a plan that holds objects, its parts' numbers clash with none (nothing is reported).
        {"a turnout of a library not titled NMRA keeps its size", turnoutEntry->mObjectNumber, true, IDCANCEL, true,
         turnoutSize},
        {"the plan's warning asks too", lineNumber, false, IDNO, true, 1.0, 0x40, 1},
        {"the plan's keep-size switch keeps it without a word", lineNumber, true, IDCANCEL, true, 1.0, 0x80, 0},
        {"a car of another scale is always asked about: Yes resizes", carNumber, false, IDYES, true, 0.4, 0, 1},
        {"a car of another scale, No keeps its size", carNumber, false, IDNO, true, 0.2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLibrary library;
        ASSERT_TRUE(library.Open(path));
        // Sets the switch on the opened copy alone. The library is not saved again, so each case
        // starts from the file as it was written above.
        library.Doc().mOwnerFlags = c.warn ? 0x40 : 0;
        const BYTE planBefore = doc->mOwnerFlags;
        doc->mOwnerFlags = c.planFlags;
        int asked = 0;
        auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest&) {
            ++asked;
            return c.answer;
        });
        // The plan keeps the parts placed by earlier cases, so the expected count is relative to
        // this one rather than to zero.
        const int before = ObjectCount();
        WZObject* added = AddPartToDocument(*doc, library, c.number, WZVector3(0, 0, 0));
        qvx::SetMessageBoxHook(previous);
        doc->mOwnerFlags = planBefore;
        EXPECT_EQ(added != nullptr, c.added);
        EXPECT_EQ(ObjectCount(), before + (c.added ? 1 : 0));
        // The default rule gives 0 for the sectional piece and the turnout, although their library
        // warns. Their prepared answer is Cancel, so a question put by mistake would also show as
        // a part that was not added.
        EXPECT_EQ(asked, c.asks >= 0 ? c.asks : (c.warn && c.number == lineNumber ? 1 : 0));
        if (added != nullptr) {
            EXPECT_NEAR(size(*added), c.length, 1e-9);
        }
    }
}

// A library's parts in tree order: single-line sections, turnouts by type, other groups, then
// sprites by name, each with its icon.
TEST_F(LibraryTreeTest, PartsComeAsSectionsTurnoutsGroupsThenSpritesByName)
{
    // The text names the structure first, then the turnout, then the sections. The expected order
    // A, B, P, House is therefore a sorting by kind and not the order of the source.
    Convert(folder.File("mixed.bdf"), "Structure 9 \"House\"\nRectangle 0 0 50 50\nLine 0 0 50 0\nEndStructure\n"
                                      "Curvedturnout_Right 5 \"P\"\n600 15\n800 12\nEndTurnout\n" +
                                          std::string(kTrack));
    const CString path(folder.File("mixed.qvx").c_str());
    CLibrary library;
    ASSERT_TRUE(library.Open(path));
    // Oak is added before Birch, so the list can show Birch first only if sprites are sorted by
    // name.
    for (const char* name : {"Oak", "Birch"}) {
        auto* sprite = new WZSprite(&library.Doc());
        sprite->SetName(name);
        library.Doc().AssignObjectNumber(sprite, TRUE, nullptr);
        library.Doc().AddObject(sprite, FALSE, FALSE);
    }
    std::vector<std::pair<std::string, int>> listed;
    for (const qvx::partlib::LibraryIndexEntry& entry : qvx::partlib::ListLibraryParts(library.Doc(), path))
        listed.emplace_back(entry.mName.GetString(), entry.mIcon);
    using Listed = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(listed, (Listed{{"A", 10}, {"B", 10}, {"P", 3}, {"House", 23}, {"Birch", 9}, {"Oak", 9}}));
}

// Two turnouts of one type: the one chosen for the turnout tool is the document's remembered design of
// that type and the only one marked; placing the other from the library makes it the remembered one.
// Grouped by category, each sub-folder and each library of the library folder is a pane of its own;
// the click that opens a pane adds nothing; a single tree comes back when the preference says so.
TEST_F(LibraryTreeTest, GroupedByCategoryEachFolderAndLibraryIsAPane)
{
    Convert(folder.File("lib/Track/flex.bdf"), kTrack);
    Convert(folder.File("lib/zeta.bdf"), kTrack);
    std::filesystem::create_directories(folder / "lib/.hidden");
    // Nothing here deletes the frame: an MFC frame window deletes its own object when its window
    // is destroyed, so the pointer is dead after the DestroyWindow at the end.
    auto* frame = new SECFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 600, 500)));
    CLibraryBar bar;
    ASSERT_TRUE(bar.Create(frame, "Library", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, 0, CLibraryBar::kBarId));
    bar.SetHost(&host);
    CWZPreferences* prefs = CWZPreferences::Instance();
    prefs->mObjectLibraryPath = folder.File("lib/").c_str();
    prefs->mSingleTreeLibrary = 0;

    ASSERT_TRUE(bar.RebuildTrees());
    CLibraryView& view = bar.Panes();
    // Track and zeta make two panes; the folder whose name starts with a dot gets none.
    ASSERT_EQ(view.GetBarCount(), 2);
    EXPECT_STREQ(view.GetBar(0)->GetLabel(), "Track");
    EXPECT_STREQ(view.GetBar(1)->GetLabel(), "zeta");
    EXPECT_FALSE(bar.Tree().IsWindowVisible());
    WZTreeCtrl& track = *view.mPanes[0];
    WZTreeCtrl& zeta = *view.mPanes[1];
    EXPECT_STREQ(track.GetItemText(track.GetChildItem(nullptr), 0), "flex");
    // A folder's pane starts with its libraries, while a library's pane starts directly with its
    // parts. That is why this top item already has an entry that can be placed.
    const HTREEITEM a = zeta.GetChildItem(nullptr);
    ASSERT_NE(zeta.EntryOf(a), nullptr);
    // Selecting the pane arms the same one-click guard as activating the tree does, so of the two
    // clicks below the second adds the part.
    view.SelectBar(1);
    zeta.ClickItem(a);
    EXPECT_EQ(ObjectCount(), 0) << "the click that opened the pane";
    zeta.ClickItem(a);
    EXPECT_EQ(ObjectCount(), 1);

    prefs->mSingleTreeLibrary = 1;
    ASSERT_TRUE(bar.RebuildTrees());
    EXPECT_EQ(view.GetBarCount(), 0);
    EXPECT_TRUE(view.mPanes.empty());
    EXPECT_TRUE(bar.Tree().IsWindowVisible());
    WZTreeCtrl& tree = bar.Tree();
    EXPECT_STREQ(tree.GetItemText(tree.GetChildItem(nullptr), 0), "Track");

    // More categories than panes: the first hundred are listed and nothing breaks.
    for (int i = 0; i < 120; ++i)
        std::filesystem::create_directories(folder / ("lib/c" + std::to_string(1000 + i)));
    prefs->mSingleTreeLibrary = 0;
    ASSERT_TRUE(bar.RebuildTrees());
    // The folder holds 122 categories by now: Track, c1000 to c1119 and zeta. The bar and the
    // vector of trees have to stop at the same number, because they are matched by position.
    EXPECT_EQ(view.GetBarCount(), CLibraryBar::kMaxPanes);
    EXPECT_EQ(view.mPanes.size(), static_cast<std::size_t>(CLibraryBar::kMaxPanes));
    EXPECT_STREQ(view.GetBar(0)->GetLabel(), "Track");
    bar.DestroyWindow();
    frame->DestroyWindow();
}

// The library bar lists a library from an index as new as the library even when a refresh was asked;
// the tabbed bar wants an index written after the library, and reads every library on a refresh.
TEST_F(LibraryTreeTest, IndexesStandInForLibrariesByEachBarsRules)
{
    Convert(folder.File("zeta.bdf"), kTrack);
    const CString library = folder.File("zeta.qvx").c_str();
    const CString index = qvx::partlib::IndexPathFor(library);
    // The index times below are set relative to this one, so the cases need no waiting and do not
    // depend on how fast the files were written.
    const auto libraryTime = std::filesystem::last_write_time(library.GetString());
    CWZPreferences* prefs = CWZPreferences::Instance();
    struct Case {
        int indexSecondsLater;
        bool docking;
        int refresh;
        // "FromIndex" is a name that exists in the index alone, while "A" is what the library
        // holds. The first item's text thus tells which of the two files was listed.
        const char* firstPart;
    } const cases[] = {
        {0, false, 1, "FromIndex"},
        {-2, false, 0, "A"},
        {0, true, 0, "A"},
        {2, true, 0, "FromIndex"},
        {2, true, 1, "A"},
    };
    for (const Case& c : cases) {
        // The index is written anew for each case, because a listing that reads the library may
        // have replaced it.
        auto parts = qvx::partlib::IndexedLibraryParts(library);
        ASSERT_EQ(parts.size(), 2u);
        parts.front().mName = "FromIndex";
        ASSERT_TRUE(qvx::partlib::WriteIndexFile(index, parts));
        // Has to come after the write, which gives the file the current time. With an offset of 0
        // the library bar takes the index and the tabbed bar does not; with 2 the tabbed bar takes
        // it too, unless a refresh is asked.
        std::filesystem::last_write_time(index.GetString(), libraryTime + std::chrono::seconds(c.indexSecondsLater));
        prefs->mFastLibraryUpdate = c.refresh;
        tree.RemoveAll();
        tree.SetInDockingWindow(c.docking);
        tree.AddLibrary(TVI_ROOT, folder.Path().string(), "zeta.qvx");
        EXPECT_EQ(Children(nullptr).front(), c.firstPart)
            << "index " << c.indexSecondsLater << " s, docking " << c.docking << ", refresh " << c.refresh;
    }
    prefs->mFastLibraryUpdate = 1;
}

// A user's sort value for a folder or library file name sorts what it lists by text, all levels
// down; the tabbed bar does not read them.
TEST_F(LibraryTreeTest, LibrarySortValuesSortFoldersAndLibraries)
{
    // Zed stands before Alpha in the file, so the file's order and the order by text differ and
    // the two results can be told apart.
    const char reversed[] = "Straight 1 \"Zed\" 100\nEndStraight\nStraight 2 \"Alpha\" 50\nEndStraight\n";
    Convert(folder.File("lib/Track/flex.bdf"), kTrack);
    Convert(folder.File("lib/alpha.bdf"), reversed);
    // Writing profile values needs an application object. They land in the registry file that
    // SetUp placed in the test's folder, so they do not reach other tests.
    CWinApp app("QvxLibrarySortTest");
    const std::string lib = folder.File("lib");
    tree.AddFolder(TVI_ROOT, lib);
    EXPECT_EQ(Children(nullptr), (std::vector<std::string>{"Track", "alpha"}));
    EXPECT_EQ(Children(Child(nullptr, 1)), (std::vector<std::string>{"Zed", "Alpha"}));

    // The values are named by the last part of the path: "lib" for the folder and "alpha.qvx",
    // with its extension, for the library.
    app.WriteProfileInt("LibrarySort", "lib", 1);
    app.WriteProfileInt("LibrarySort", "alpha.qvx", 1);
    for (const bool docking : {false, true}) {
        tree.RemoveAll();
        tree.SetInDockingWindow(docking);
        tree.AddFolder(TVI_ROOT, lib);
        // Sorted, alpha comes before Track, so the comparison ignores case and a folder no longer
        // goes ahead of a library. The tabbed bar keeps folders first despite the same values.
        const auto top = docking ? std::vector<std::string>{"Track", "alpha"} : std::vector<std::string>{"alpha", "Track"};
        EXPECT_EQ(Children(nullptr), top) << docking;
        const auto parts = docking ? std::vector<std::string>{"Zed", "Alpha"} : std::vector<std::string>{"Alpha", "Zed"};
        // Sorting also moves the library itself, so alpha is item 0 in the library bar and item 1
        // in the tabbed bar.
        EXPECT_EQ(Children(Child(nullptr, docking ? 1 : 0)), parts) << docking;
    }
}

// A listing says which library loads and "Ready" at its end, and a refresh asked for is then done; a
// listing stopped by the program's end says nothing more and leaves the refresh asked for.
TEST_F(LibraryTreeTest, RebuildSaysWhatLoadsAndStopsWhenTheProgramEnds)
{
    Convert(folder.File("lib/zeta.bdf"), kTrack);
    auto* frame = new SECFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 600, 500)));
    CLibraryBar bar;
    ASSERT_TRUE(bar.Create(frame, "Library", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, 0, CLibraryBar::kBarId));
    bar.SetHost(&host);
    CWZPreferences* prefs = CWZPreferences::Instance();
    prefs->mObjectLibraryPath = folder.File("lib/").c_str();
    prefs->mSingleTreeLibrary = 0;
    prefs->mFastLibraryUpdate = 1;

    ASSERT_TRUE(bar.RebuildTrees());
    using Status = std::pair<std::string, int>;
    EXPECT_EQ(host.statuses, (std::vector<Status>{{"Loading \"zeta.qvx\"...", -2000}, {"Ready", -3000}}));
    // A completed listing uses up the request for a refresh, so the next one may work from the
    // indexes again.
    EXPECT_EQ(prefs->mFastLibraryUpdate, 0);

    // Forgets the messages of the first rebuild, so that an empty list afterwards means the
    // stopped one said nothing.
    host.statuses.clear();
    host.stopped = true;
    prefs->mFastLibraryUpdate = 1;
    EXPECT_FALSE(bar.RebuildTrees());
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_EQ(prefs->mFastLibraryUpdate, 1);
    bar.DestroyWindow();
    frame->DestroyWindow();
}

// At start-up the bar is listed one entry of the folder at a time, so the window answers between
// libraries; the single tree then ends with "Ready" in place of the last library's loading text.
TEST_F(LibraryTreeTest, AListingInStepsTakesOneLibraryEachAndEndsReady)
{
    Convert(folder.File("lib/alpha.bdf"), kTrack);
    Convert(folder.File("lib/zeta.bdf"), kTrack);
    auto* frame = new SECFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 600, 500)));
    CLibraryBar bar;
    ASSERT_TRUE(bar.Create(frame, "Library", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, 0, CLibraryBar::kBarId));
    bar.SetHost(&host);
    CWZPreferences* prefs = CWZPreferences::Instance();
    prefs->mObjectLibraryPath = folder.File("lib/").c_str();
    prefs->mSingleTreeLibrary = 1;
    using Status = std::pair<std::string, int>;

    ASSERT_TRUE(bar.BeginRebuild());
    EXPECT_TRUE(bar.IsRebuilding());
    // Beginning the rebuild lists nothing by itself; the tree stays empty until the first step.
    EXPECT_EQ(bar.Tree().GetCount(), 0u);
    // True means that more is left: alpha is listed and zeta is waiting.
    EXPECT_TRUE(bar.RebuildStep());
    EXPECT_EQ(host.statuses, (std::vector<Status>{{"Loading \"alpha.qvx\"...", -2000}}));
    // The step that takes the last entry also finishes the listing. It returns false and reports
    // "Ready" itself, so no further empty step is needed.
    EXPECT_FALSE(bar.RebuildStep());
    EXPECT_FALSE(bar.IsRebuilding());
    EXPECT_EQ(host.statuses, (std::vector<Status>{{"Loading \"alpha.qvx\"...", -2000},
                                                  {"Loading \"zeta.qvx\"...", -2000},
                                                  {"Ready", -3000}}));
    std::vector<std::string> listed;
    for (HTREEITEM item = bar.Tree().GetRootItem(); item != nullptr; item = bar.Tree().GetNextSiblingItem(item))
        listed.push_back(bar.Tree().GetItemText(item).GetString());
    EXPECT_EQ(listed, (std::vector<std::string>{"alpha", "zeta"}));
    bar.DestroyWindow();
    frame->DestroyWindow();
}

// The tabbed bar opens on its Data tab; its Library tab lists the folder with the tabbed bar's rules
// (an index only as new as its library is not used) and its trees fill the tab's page.
TEST_F(LibraryTreeTest, TabbedBarHasDataAndLibraryTabs)
{
    Convert(folder.File("lib/zeta.bdf"), kTrack);
    const CString library = folder.File("lib/zeta.qvx").c_str();
    auto parts = qvx::partlib::IndexedLibraryParts(library);
    ASSERT_FALSE(parts.empty());
    // Marks the index with a name the library does not have, so the part text checked at the end
    // shows which file was read.
    parts.front().mName = "FromIndex";
    ASSERT_TRUE(qvx::partlib::WriteIndexFile(qvx::partlib::IndexPathFor(library), parts));
    std::filesystem::last_write_time(qvx::partlib::IndexPathFor(library).GetString(),
                                     std::filesystem::last_write_time(library.GetString()));
    auto* frame = new SECFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 600, 500)));
    CDockingWnd bar;
    ASSERT_TRUE(bar.Create(frame, "Info Bar", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, 0, CDockingWnd::kBarId));
    bar.SetHost(&host);
    bar.MoveWindow(0, 0, 236, 400);
    CWZPreferences* prefs = CWZPreferences::Instance();
    prefs->mObjectLibraryPath = folder.File("lib/").c_str();
    prefs->mSingleTreeLibrary = 1;
    // A refresh would read the library whatever the index's age. With it off, the equal times set
    // above are what decides.
    prefs->mFastLibraryUpdate = 0;

    SEC3DTabWnd& tabs = bar.Tabs();
    ASSERT_EQ(tabs.GetTabCount(), 2);
    const char* const labels[] = {"Data", "Library"};
    CWnd* const pages[] = {&bar.mDataPane, &bar.LibraryPage()};
    for (int i = 0; i < 2; ++i) {
        CString label;
        BOOL selected = FALSE;
        CWnd* page = nullptr;
        INT_PTR extra1 = 0;
        INT_PTR extra2 = 0;
        ASSERT_TRUE(tabs.GetTabInfo(i, label, selected, page, extra1, extra2));
        EXPECT_STREQ(label, labels[i]);
        EXPECT_EQ(page, pages[i]);
        EXPECT_EQ(selected != FALSE, i == CDockingWnd::kDataTab);
    }
    EXPECT_TRUE(bar.mDataPane.IsWindowVisible());

    // The tabbed bar's rebuild raises the loading flag while it lists and lowers it after.
    ASSERT_TRUE(bar.RebuildLibrary());
    // The check below is true for an empty list as well, so at least one recorded message is
    // required first.
    ASSERT_FALSE(host.loadingAtStatus.empty());
    EXPECT_TRUE(std::ranges::all_of(host.loadingAtStatus, [](bool on) { return on; }));
    EXPECT_FALSE(host.loading);
    bar.SelectTab(CDockingWnd::kLibraryTab);
    EXPECT_EQ(bar.ActiveTab(), CDockingWnd::kLibraryTab);
    EXPECT_FALSE(bar.mDataPane.IsWindowVisible());
    WZTreeCtrl& tree = bar.Tree();
    EXPECT_TRUE(tree.IsWindowVisible());
    EXPECT_EQ(tree.GetParent(), &bar.LibraryPage());
    CRect page;
    CRect shown;
    bar.LibraryPage().GetClientRect(&page);
    tree.GetWindowRect(&shown);
    // One rectangle is in client and the other in screen coordinates, so their sizes can be
    // compared but not their corners.
    EXPECT_EQ(shown.Size(), page.Size());
    const HTREEITEM zeta = tree.GetChildItem(nullptr);
    ASSERT_NE(zeta, nullptr);
    EXPECT_STREQ(tree.GetItemText(tree.GetChildItem(zeta), 0), "A") << "the index is not newer than its library";
    bar.DestroyWindow();
    frame->DestroyWindow();
}

// A 24-bit picture of `count` 16 x 16 cells, all grey.
void WriteIconStrip(const std::string& path, int count)
{
    const int width = 16 * count;
    // Rows of a bitmap file are padded to a multiple of 4 bytes. For 48 cells the width is 768 and
    // the row 2304 bytes, which needs no padding, as holds for any number of 16-pixel cells.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * 16;
    // Appends a number with its lowest byte first, as the bitmap format wants it. For 48 cells the
    // file size is 54 + 36864 = 36918, hexadecimal 9036, which is written as 36 90 00 00.
    auto put = [](std::string& out, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    std::string bmp = "BM";
    put(bmp, static_cast<unsigned>(54 + pixelBytes), 4);
    put(bmp, 0, 4);
    // The pixels start after the 14-byte file header and the 40-byte info header, and 14 + 40 is
    // 54.
    put(bmp, 54, 4);
    put(bmp, 40, 4);
    put(bmp, static_cast<unsigned>(width), 4);
    put(bmp, 16, 4);
    put(bmp, 1, 2);
    put(bmp, 24, 2);
    put(bmp, 0, 4);
    put(bmp, static_cast<unsigned>(pixelBytes), 4);
    put(bmp, 2835, 4);
    put(bmp, 2835, 4);
    put(bmp, 0, 8);
    // Every colour byte is the same half value, which makes each pixel grey and leaves the order
    // of rows and colours without effect.
    bmp.append(static_cast<std::size_t>(pixelBytes), static_cast<char>(0x80));
    std::ofstream(path, std::ios::binary) << bmp;
}

TEST_F(LibraryTreeTest, FoldersAndLibrariesShowTheirPicturesFromEitherStrip)
{
    Convert(folder.File("parts/Track/flex.bdf"), kTrack);
    const std::string own = folder.File("bmp/LibIcons.bmp");
    std::filesystem::create_directories(folder / "bmp");
    struct Case {
        bool userStrip;
        int images;
        int folderImage;
    };
    // The program's own strip has the folder pictures four places further on.
    for (const Case& c : {Case{false, 46, 44}, Case{true, 48, 40}}) {
        // The case without a user's strip has to run first, because the file written here stays in
        // the folder from then on.
        if (c.userStrip)
            WriteIconStrip(own, 48);
        tree.RemoveAll();
        // The folder's picture number depends on which strip is loaded, 44 or 40, so the images
        // are made before the items are added.
        tree.CreateImages((folder / "bmp").c_str());
        tree.AddFolder(TVI_ROOT, folder.File("parts"));
        ASSERT_NE(tree.GetImageList(TVSIL_NORMAL), nullptr);
        EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->GetImageCount(), c.images);
        int normal = -1;
        int selected = -1;
        const HTREEITEM track = Child(nullptr, 0);
        tree.GetItemImage(track, normal, selected);
        EXPECT_EQ(normal, c.folderImage);
        // The picture for a selected folder directly follows the normal one: 44 and 45 in the
        // program's strip, where 45 is the last of 46 images.
        EXPECT_EQ(selected, c.folderImage + 1);
        tree.GetItemImage(Child(track, 0), normal, selected);
        EXPECT_EQ(normal, 28) << "a library";
    }
}

TEST_F(LibraryTreeTest, AChosenTurnoutIsRememberedAndMarkedForItsType)
{
    Convert(folder.File("turnouts.bdf"), "Curvedturnout_Right 5 \"P\"\n600 15\n800 12\nEndTurnout\n"
                                         "Curvedturnout_Right 6 \"Q\"\n500 15\n700 12\nEndTurnout\n"
                                         "Straight 1 \"A\" 100\nEndStraight\n");
    const HTREEITEM library = tree.InsertItem("turnouts");
    tree.AddLibraryFile(library, folder.File("turnouts.qvx").c_str());
    ASSERT_EQ(Children(library), (std::vector<std::string>{"A", "P", "Q"}));
    const HTREEITEM straight = Child(library, 0);
    const HTREEITEM p = Child(library, 1);
    const HTREEITEM q = Child(library, 2);
    const int type = tree.EntryOf(p)->mTurnoutType;
    // The type is used as an index into the document's remembered turnouts below, so it is checked
    // to lie between 0 and 8 first.
    ASSERT_GE(type, 0);
    ASSERT_LT(type, 9);
    auto image = [&](HTREEITEM item) {
        int normal = -1;
        int selected = -1;
        tree.GetItemImage(item, normal, selected);
        return normal;
    };
    // Reads the document's slot for this type at each call, so it gives the current choice. The
    // slot must hold a turnout, so it is first called after P has been chosen.
    auto remembered = [&] { return CString(static_cast<const WZTurnoutData*>(doc->mTurnoutSettings[type].get())->name); };

    EXPECT_FALSE(tree.UseWithConnectAndDrawTools(straight, false)) << "not a turnout";
    EXPECT_FALSE(doc->mModified);
    const bool snapBefore = doc->Switch(1, 7);
    ASSERT_TRUE(tree.UseWithConnectAndDrawTools(p, true));
    EXPECT_STREQ(remembered(), "P");
    EXPECT_TRUE(doc->mModified);
    // A marked turnout shows the picture 13 places after the plain one of its type, so type 0
    // would go from 0 to 13. Q, of the same type, keeps the plain picture.
    EXPECT_EQ(image(p), type + 13);
    EXPECT_EQ(image(q), type);
    EXPECT_EQ(doc->Switch(1, 7), snapBefore) << "only the straight and snap types set the connect tool's choice";

    // A click and a drag re-mark the rows themselves, as the menu's choice does.
    ASSERT_EQ(tree.AddSelectedPartToDrawing(q, 1), 1);
    EXPECT_STREQ(remembered(), "Q");
    EXPECT_EQ(image(p), type);
    EXPECT_EQ(image(q), type + 13);

    ASSERT_TRUE(tree.DragPartToDrawing(p));
    EXPECT_STREQ(remembered(), "P") << "a turnout dragged out is the tool's turnout, as one clicked";
    EXPECT_EQ(image(p), type + 13);
    EXPECT_EQ(image(q), type);
}

// A car of the library placed with a piece of track selected stands on its rails; placed with that car
// selected, the next car stands behind it on the track and is coupled to it. Without a selection a car
// goes to the placement point like any part.
TEST_F(LibraryTreeTest, ACarIsSetOnTheSelectedTrackOrCoupledToTheSelectedCar)
{
    Convert(folder.File("cars.bdf"), kTrack);
    const CString path(folder.File("cars.qvx").c_str());
    int carNumber = 0;
    {
        CLibrary library;
        ASSERT_TRUE(library.Open(path));
        CDocInfo& parts = library.Doc();
        auto* car = new WZGroup(&parts);
        // The car's body is a flat outline 0.2 long and 0.04 wide at height 0.05, centred across
        // the x axis. The first corner is repeated as the fifth point to close it.
        auto* plate = new WZPolygon(&parts);
        for (const auto& [x, y] : {std::pair{0.0, -0.02}, {0.2, -0.02}, {0.2, 0.02}, {0.0, 0.02}, {0.0, -0.02}})
            plate->AddPoint(WZVector3(x, y, 0.05), FALSE);
        car->AddMember(plate);
        car->mRollingStock = new WZRollingStockData();
        car->SetRollingStock(TRUE);
        car->RefreshPlanBounds();
        parts.AssignObjectNumber(car, TRUE, nullptr);
        parts.AddObject(car, FALSE, FALSE);
        carNumber = car->GetNumber();
        // Library and plan share one scale here. A car of another scale would raise a question,
        // which this test does not answer.
        parts.mModelScale = doc->mModelScale;
        ASSERT_TRUE(library.Save());
    }
    auto* track = new WZLine(WZVector3(0, 0, 0), WZVector3(10, 0, 0), doc.get());
    track->SetTrack(TRUE, FALSE);
    doc->AssignObjectNumber(track, TRUE, nullptr);
    doc->AddObject(track, TRUE, TRUE);
    // Gives the positions of the car's pivots, found by number among the group's own members. A
    // number without a member is skipped, so a car that was not set on a track gives an empty
    // list.
    const auto pivots = [](WZObject& car) {
        const auto& record = dynamic_cast<const WZRollingStockData&>(*static_cast<WZGroup&>(car).mRollingStock);
        std::vector<WZVector3> out;
        for (int number : {record.mPivotNumber1, record.mPivotNumber2})
            if (const WZObject* pivot = static_cast<WZGroup&>(car).FindByNumber(number))
                out.push_back(pivot->GetStartPoint());
        return out;
    };

    CLibrary library;
    ASSERT_TRUE(library.Open(path));
    // The selection decides where a car goes, so it is cleared before each placement that sets up
    // its own.
    doc->DeselectAll(TRUE, nullptr, nullptr, TRUE);
    WZObject* loose = AddPartToDocument(*doc, library, carNumber, WZVector3(3, 1, 0));
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(pivots(*loose).empty()) << "without a selection the car only goes to the placement point";

    doc->DeselectAll(TRUE, nullptr, nullptr, TRUE);
    doc->SelectObject(track, FALSE, FALSE, TRUE);
    WZObject* first = AddPartToDocument(*doc, library, carNumber, WZVector3(3, 1, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(pivots(*first).size(), 2u);
    for (const WZVector3& p : pivots(*first)) {
        EXPECT_NEAR(p.y, 0.0, 1e-9) << "on the selected track";
        // The placement point (3, 1) lies beside the track, and the nearest point on it is (3, 0).
        // The pivots sit either side of that, within half the car's length of 0.2.
        EXPECT_NEAR(p.x, 3.0, 0.1);
    }
    // The next placement depends on this: with the first car selected instead of the track, the
    // second is coupled to it.
    ASSERT_EQ(doc->GetFirstSelected(), first) << "the new car is selected";
    WZObject* second = AddPartToDocument(*doc, library, carNumber, WZVector3(3, 1, 0));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(pivots(*second).size(), 2u);
    for (const WZVector3& p : pivots(*second))
        EXPECT_NEAR(p.y, 0.0, 1e-9) << "on the track behind the selected car";
    // Matching pivots of two cars standing end to end are about one car length of 0.2 apart; two
    // cars on the same spot would give 0.
    EXPECT_GT(std::fabs(pivots(*second)[0].x - pivots(*first)[0].x), 0.19) << "beside it, not on it";
    const auto& a = dynamic_cast<const WZRollingStockData&>(*static_cast<WZGroup*>(first)->mRollingStock);
    const auto& b = dynamic_cast<const WZRollingStockData&>(*static_cast<WZGroup*>(second)->mRollingStock);
    // Which end is coupled is left open, but the link must be held on both sides, each car naming
    // the other by number.
    EXPECT_TRUE(a.mFrontNeighbour == second->GetNumber() || a.mRearNeighbour == second->GetNumber());
    EXPECT_TRUE(b.mFrontNeighbour == first->GetNumber() || b.mRearNeighbour == first->GetNumber());

    // A curve selected while the placement point lies off its ends: the car stands in the curve's
    // middle, on its rails, rather than at an end with half of it on the next piece.
    auto* curve = new WZCircle(doc.get());
    // A half circle of radius 2 around (20, 0), running from (20, -2) through (22, 0) to (20, 2).
    // The end points and the angles of minus and plus 90 degrees are set separately and have to
    // agree.
    curve->SetCentre(WZVector3(20, 0, 0));
    curve->SetRadius(2.0);
    curve->SetStartPoint(WZVector3(20, -2, 0));
    curve->SetEndPoint(WZVector3(20, 2, 0));
    curve->SetArcStartAngle(-std::numbers::pi / 2.0);
    curve->SetArcEndAngle(std::numbers::pi / 2.0);
    curve->SetTrack(TRUE, FALSE);
    curve->RefreshPlanBounds();
    doc->AssignObjectNumber(curve, TRUE, nullptr);
    doc->AddObject(curve, TRUE, TRUE);
    doc->DeselectAll(TRUE, nullptr, nullptr, TRUE);
    doc->SelectObject(curve, FALSE, FALSE, TRUE);
    WZObject* onCurve = AddPartToDocument(*doc, library, carNumber, WZVector3(3, 1, 0));
    ASSERT_NE(onCurve, nullptr);
    ASSERT_EQ(pivots(*onCurve).size(), 2u);
    for (const WZVector3& p : pivots(*onCurve)) {
        EXPECT_NEAR(std::hypot(p.x - 20.0, p.y), 2.0, 1e-6) << "on the curve";
        // At the middle x is close to 22: a pivot 0.1 to the side still has x of about 21.997. At
        // either end of the curve x would be near 20.
        EXPECT_GT(p.x, 21.9) << "in its middle";
    }
}
