// Documents in a workspace: their frames and docked views written below "ChildFrames" and reopened
// through their templates; the template utility that names templates.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/user/Resources.h"
#include "uikit/persist/SECDocTemplateUtils.h"
#include "uikit/persist/SECPTNStrategy.h"
#include "uikit/tests/WorkspaceTestSupport.h"

namespace {

// Saves open documents into a workspace tree, reopens them from it, and compares frames,
// visibility and activation. StartMdi registers the plan template, loads an MDI main frame and
// plugs the workspace manager into it; the app must already exist, so each test declares its own
// first. OpenPlan supplies empty files as documents. On saving, DocumentWorkspaces adds the child
// frames to the tree, and the tests read the stored nodes as text. On opening, templates are found
// again by a string and an ordinal, the rule that the last test checks directly.
constexpr UINT IDR_PLAN = 7063;
// Shares the extension .qvx and the file type id Qvx.Doc with the plan template. Only the order of
// registration or the type name, "Qvx Sketch" against "Qvx Plan", tells the two apart.
constexpr UINT IDR_SKETCH = 7064;
constexpr UINT IDR_MAIN = 128;

class CWsDoc : public CDocument {
    DECLARE_DYNCREATE(CWsDoc)
public:
    // Reads and writes nothing, so an empty file is a complete document.
    void Serialize(CArchive&) override {}
};
IMPLEMENT_DYNCREATE(CWsDoc, CDocument)

class CWsView : public CView {
    DECLARE_DYNCREATE(CWsView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CWsView, CView)

class CWsFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CWsFrame)
};
IMPLEMENT_DYNCREATE(CWsFrame, CMDIChildWnd)

const char* kResources = R"(
7063 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New", 57600
    END
END

7064 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New", 57600
    END
END

128 MENU
BEGIN
    POPUP "&Window"
    BEGIN
        MENUITEM "&Cascade", 57650
    END
END

STRINGTABLE
BEGIN
    7063 "\nPlan\nPlan\nPlan (*.qvx)\n.qvx\nQvx.Doc\nQvx Plan"
    7064 "\nSketch\nSketch\nSketch (*.qvx)\n.qvx\nQvx.Doc\nQvx Sketch"
    128 "Quorvantis"
END
)";

// Saves the documents too, as a program that wants them in its workspaces does.
class DocumentWorkspaces : public SECWorkspaceManagerEx {
public:
    // Hooks into the save before the tree is written. The "Frames" node is already there, and the
    // child frames go below it. The active child is passed along so that its node can be marked;
    // with a main frame that is not MDI it stays null.
    void OnBeforeSaveTree(SECPTNFactory* factory, SECPersistentTreeNode* root, const CString&) override
    {
        CFrameWnd* active = nullptr;
        if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(mFrame))
            active = mdi->MDIGetActive();
        SaveChildFrames(factory, root->FindChild("Frames"), active);
    }
};

class WorkspaceDocuments : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        std::string error;
        // Has to precede StartMdi, whose templates and main frame take their strings and menus
        // from these resources.
        ASSERT_TRUE(user::LoadResourceScript(kResources, &error)) << error;
    }
    void TearDown() override
    {
        // main stays null in a test that never reached StartMdi, and its window may already be
        // gone.
        if (main != nullptr && ::IsWindow(main->m_hWnd))
            main->DestroyWindow();
        WorkspaceTest::TearDown();
    }

    void StartMdi(CWinApp& app)
    {
        plans = new CMultiDocTemplate(IDR_PLAN, RUNTIME_CLASS(CWsDoc), RUNTIME_CLASS(CWsFrame), RUNTIME_CLASS(CWsView));
        // The app owns the template from here on; plans is only a borrowed pointer. Being
        // registered first gives it ordinal 0.
        app.AddDocTemplate(plans);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN));
        app.m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        docs.Initialize(WorkspaceRegistryKey(kBranch, false), TRUE, HKEY_CURRENT_USER, FALSE);
        ASSERT_TRUE(docs.PlugInTo(main));
    }

    // A second template of the same document type, shown in its own kind of frame.
    static CMultiDocTemplate* AddSketchTemplate(CWinApp& app)
    {
        auto* sketches =
            new CMultiDocTemplate(IDR_SKETCH, RUNTIME_CLASS(CWsDoc), RUNTIME_CLASS(CWsFrame), RUNTIME_CLASS(CWsView));
        app.AddDocTemplate(sketches);
        return sketches;
    }

    CDocument* OpenPlan(CWinApp& app, const char* name)
    {
        const CString path = folder.File(name);
        // The temporary stream closes at the end of this statement, so the file exists and is
        // released before the app opens it.
        std::ofstream(path.str()) << "";
        return app.OpenDocumentFile(path);
    }

    // Counts views, which equals the number of frames because each frame here holds a single view.
    static int FrameCount(CDocument* doc)
    {
        int count = 0;
        // GetNextView moves pos forward itself and sets it to null after the last view.
        for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr; doc->GetNextView(pos))
            ++count;
        return count;
    }
    // Walks index + 1 steps through the views, so index must be below FrameCount(doc).
    static CFrameWnd* FrameOf(CDocument* doc, int index = 0)
    {
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = nullptr;
        for (int i = 0; i <= index; ++i)
            view = doc->GetNextView(pos);
        return view->GetParentFrame();
    }
    // Searches by full path among the plan template's documents only, and returns null if none
    // matches. Needed after a reopen, when the earlier document pointers are no longer valid.
    CDocument* FindOpen(const std::string& name)
    {
        for (POSITION pos = plans->GetFirstDocPosition(); pos != nullptr;) {
            CDocument* doc = plans->GetNextDoc(pos);
            if (doc->GetPathName() == CString(folder.File(name)))
                return doc;
        }
        return nullptr;
    }

    CMultiDocTemplate* plans = nullptr;
    CMDIFrameWnd* main = nullptr;
    DocumentWorkspaces docs;
};

}  // namespace

TEST_F(WorkspaceDocuments, FramesAndHiddenFramesComeBackWithTheirDocuments)
{
    CWinApp app;
    StartMdi(app);
    CDocument* a = OpenPlan(app, "a.qvx");
    ASSERT_NE(a, nullptr);
    // A second frame on the same document, so the tree gets one Document node with two ViewFrame
    // nodes.
    CFrameWnd* second = plans->CreateNewFrame(a, FrameOf(a));
    plans->InitialUpdateFrame(second, a);
    CDocument* b = OpenPlan(app, "b.qvx");
    ASSERT_NE(b, nullptr);
    FrameOf(b)->ShowWindow(SW_HIDE);
    // Comes last, so that the second frame of a.qvx is the active one at the time of saving.
    main->MDIActivate(second);
    ASSERT_TRUE(docs.SaveWorkspace("Docs"));

    // Documents and their frames are numbered from 0 in the order they were opened: a.qvx is
    // Document-0 and its second frame ViewFrame-1.
    const CString tree = docs.mBaseKey + "Docs\\WorkState_v1_2\\Frames\\ChildFrames";
    const std::string first = Dump(tree + "\\Document-0\\ViewFrame-0");
    EXPECT_NE(first.find("DocPathName=" + folder.File("a.qvx")), std::string::npos) << first;
    EXPECT_NE(first.find("DocumentString=Qvx.Doc"), std::string::npos);
    EXPECT_NE(first.find("DocTemplateIndex=0"), std::string::npos);
    EXPECT_NE(first.find("WindowPlacement="), std::string::npos);
    EXPECT_NE(first.find("IsActiveChildFrame=False"), std::string::npos);
    EXPECT_NE(Dump(tree + "\\Document-0\\ViewFrame-1").find("IsActiveChildFrame=True"), std::string::npos);
    EXPECT_NE(Dump(tree + "\\Document-1\\ViewFrame-0").find("IsFrameVisible=False"), std::string::npos);

    ASSERT_TRUE(docs.CloseWorkspace());
    // With nothing left open, the two documents counted after the reopen can only come from the
    // stored tree.
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);

    ASSERT_TRUE(docs.OpenWorkspace("Docs", FALSE));
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
    CDocument* a2 = FindOpen("a.qvx");
    CDocument* b2 = FindOpen("b.qvx");
    ASSERT_NE(a2, nullptr);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(FrameCount(a2), 2) << "opened once, with a second frame";
    EXPECT_FALSE(FrameOf(b2)->IsWindowVisible());
    EXPECT_TRUE(FrameOf(a2)->IsWindowVisible());
    // Index 1 is the second frame, the one stored with IsActiveChildFrame=True.
    EXPECT_EQ(main->MDIGetActive(), FrameOf(a2, 1));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WorkspaceDocuments, OldTreesNameTemplatesByTypeNameAndMissingPartsAreSkipped)
{
    CWinApp app;
    StartMdi(app);
    CMultiDocTemplate* sketches = AddSketchTemplate(app);
    std::ofstream(folder.File("s.qvx")) << "";
    {
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("WorkState_v1_1", nullptr);
        SECPersistentTreeNode* children = factory.CreateNode("ChildFrames", factory.CreateNode("Frames", root));
        // Adds one frame entry by hand, reusing the document's node if it exists. The frame's
        // number is the count of children so far, so the first is ViewFrame-0. No template index
        // is written, and the string is a type name such as "Qvx Sketch" instead of an id.
        const auto frame = [&](int doc, const char* type, const std::string& path) {
            SECPersistentTreeNode* docNode = children->FindChild("Document-" + CString(std::to_string(doc)));
            if (docNode == nullptr)
                docNode = factory.CreateNode("Document-" + CString(std::to_string(doc)), children);
            SECPersistentTreeNode* node =
                factory.CreateNode("ViewFrame-" + CString(std::to_string(docNode->GetChildNames().size())), docNode);
            node->AddValue("DocPathName", CString(path), TRUE);
            node->AddValue("DocumentString", CString(type), TRUE);
        };
        // Three entries, one good: an unknown type, a known type whose file is missing, and one
        // that can be opened. The bad ones come first to show that they do not stop the rest.
        frame(0, "No Such Type", folder.File("s.qvx"));
        frame(1, "Qvx Sketch", folder.File("missing.qvx"));
        frame(2, "Qvx Sketch", folder.File("s.qvx"));
        SECPTNStrategyRegistry strategy(docs.mBaseKey + "Old");
        ASSERT_TRUE(root->SaveTree(&strategy));
    }
    ASSERT_TRUE(docs.OpenWorkspace("Old", FALSE));
    // Only the third entry opens. The unknown type is passed over without a message, so the single
    // box belongs to the missing file.
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    POSITION pos = sketches->GetFirstDocPosition();
    ASSERT_NE(pos, nullptr) << "found by the file-type name";
    EXPECT_STREQ(sketches->GetNextDoc(pos)->GetPathName(), CString(folder.File("s.qvx")));
    EXPECT_EQ(boxes.size(), 1u) << "the template reports the missing file as usual";
}

TEST_F(WorkspaceDocuments, DockedViewsGoThroughTheDockingLink)
{
    CWinApp app;
    StartMdi(app);
    FakeDockingLink link;
    docs.SetDockingLink(&link);
    CDocument* a = OpenPlan(app, "a.qvx");
    ASSERT_NE(a, nullptr);
    link.dockedFrame = FrameOf(a);
    link.barId = 7;
    auto* floating = new CFrameWnd;  // deletes itself with its window
    // 200 wide and 150 high at 20,30, the numbers expected in the "float" call after reopening.
    ASSERT_TRUE(floating->Create(nullptr, "Floating", WS_OVERLAPPEDWINDOW, CRect(20, 30, 220, 180)));
    link.floatingFrame = floating;
    ASSERT_TRUE(docs.SaveWorkspace("Docked"));
    const std::string node = Dump(docs.mBaseKey + "Docked\\WorkState_v1_2\\Frames\\ChildFrames\\Document-0\\ViewFrame-0");
    EXPECT_NE(node.find("DockedViewBarID=7"), std::string::npos) << node;
    EXPECT_NE(node.find("DockedViewFloating=True"), std::string::npos);
    EXPECT_NE(node.find("DockedViewFloatingWP="), std::string::npos);
    EXPECT_EQ(node.find("WindowPlacement="), std::string::npos) << "a docked view has no placement of its own";

    // Drops whatever saving logged, so the indexes below count calls made by OpenWorkspace alone.
    link.calls.clear();
    ASSERT_TRUE(docs.OpenWorkspace("Docked", FALSE));
    // Must be fatal, because the next checks index up to calls[2].
    ASSERT_GE(link.calls.size(), 3u);
    EXPECT_EQ(link.calls[1], "open docked 7");
    EXPECT_EQ(link.calls[2], "float 200x150 at 20,30");
    // The workspace is opened while a.qvx is still open, and the document must not end up open
    // twice.
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    // This frame has no parent, so destroying the main frame in TearDown would not take it along.
    floating->DestroyWindow();
}

TEST_F(WorkspaceDocuments, TemplatesAreNamedByStringAndOrdinal)
{
    CWinApp app;
    StartMdi(app);
    CMultiDocTemplate* sketches = AddSketchTemplate(app);
    // By default, templates are matched by the file type id, which both share here.
    SECDocTemplateUtils byId;
    EXPECT_EQ(byId.GetTemplateOrdinal(plans, "Qvx.Doc"), 0);
    // The ordinal counts only templates whose string matches, in order of registration: plans 0,
    // sketches 1.
    EXPECT_EQ(byId.GetTemplateOrdinal(sketches, "Qvx.Doc"), 1);
    EXPECT_EQ(byId.GetTemplateOrdinal(sketches, "Other"), -1);
    EXPECT_EQ(byId.FindTemplate("Qvx.Doc", 0), plans);
    EXPECT_EQ(byId.FindTemplate("Qvx.Doc", 5), sketches) << "fewer matches: the last";
    EXPECT_EQ(byId.FindTemplate("Qvx Sketch", 0), nullptr);
    // With 0 the type name is compared instead, as the old trees need. It is unique here, so
    // sketches has ordinal 0.
    SECDocTemplateUtils byName(0);
    EXPECT_EQ(byName.FindTemplate("Qvx Sketch", 0), sketches);
    EXPECT_EQ(byName.GetTemplateOrdinal(sketches, "Qvx Sketch"), 0);

    // Same classes in both: the frame's resource id decides.
    CDocument* doc = sketches->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    EXPECT_EQ(byId.FindTemplateForView(doc, view, view->GetParentFrame()), sketches);
    // Without a frame, the document and view classes fit both templates, so the answer is null
    // rather than a guess.
    EXPECT_EQ(byId.FindTemplateForView(doc, view, nullptr), nullptr);
}
