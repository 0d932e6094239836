// Documents, views and templates on the headless desktop: names, window numbers, close rules,
// shared menus, recent files, the command line, printing to PDF and the preview.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/MdiFrame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/PrintPreview.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/tests/DialogStepsTest.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/PrinterSettings.h"
#include "platform/user/Resources.h"

namespace {

// The resource script further down writes these ids as the plain numbers 7063 and 128, so the
// constants and the script have to change together.
constexpr UINT IDR_PLAN = 7063;
constexpr UINT IDR_MAIN = 128;

// Goes up and down with each CPlanDoc, including the ones a test puts on its own stack. A test
// with a stack document must add it to the count it expects.
int liveDocuments = 0;

// Templates create documents through the runtime class, which needs the DYNCREATE macros and a
// constructor without arguments. Counting in the constructor and destructor lets a test see when
// the framework deletes a document.
class CPlanDoc : public CDocument {
    DECLARE_DYNCREATE(CPlanDoc)
public:
    CPlanDoc() { ++liveDocuments; }
    ~CPlanDoc() override { --liveDocuments; }
    // The one string is the whole file format, so storing and loading must stay mirror images of
    // each other.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << text;
        else
            ar >> text;
    }
    CString text;
};
IMPLEMENT_DYNCREATE(CPlanDoc, CDocument)

// Draws a blue band on every page it prints; three pages, each with its number of bands.
class CPlanView : public CView {
    DECLARE_DYNCREATE(CPlanView)
public:
    // Paints the view's window. Printed and previewed pages come from OnPrint, which does not call
    // this.
    void OnDraw(CDC* pDC) override { pDC->FillSolidRect(0, 0, 40, 40, RGB(0, 0, 255)); }
    // Keeps only the hint and leaves the window alone, since the base class is not called. Updates
    // sent while a frame is being set up land here too, so a test clears the list before it looks
    // for a particular hint.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject*) override { updates.push_back(lHint); }
    // The page count has to be set before DoPreparePrinting, because the print dialog takes its
    // last page from it. The result decides whether the job goes on: when the user cancels,
    // OnBeginPrinting is not reached and calls stays empty.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(3);
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { calls.push_back("begin"); }
    // Page n gets n blue squares, one inch wide and one inch from the left, with their tops at 1,
    // 3 and 5 inches. Page 2 therefore has squares at 1 and 3 inches, and the preview test tells
    // the pages apart by looking at the 3 inch mark.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("page " + std::to_string(pInfo->m_nCurPage));
        // Taking the inch from the device keeps the squares at the same place on paper whether the
        // target is a PDF page or the preview's bitmap.
        const int inch = pDC->GetDeviceCaps(LOGPIXELSX);
        for (UINT i = 0; i < pInfo->m_nCurPage; ++i)
            pDC->FillSolidRect(inch, inch * (1 + 2 * static_cast<int>(i)), inch, inch, RGB(0, 0, 255));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
    std::vector<LPARAM> updates;
    // The printing callbacks in the order they came. The view does not empty the list when a new
    // job starts, so a test that prints more than once clears it in between.
    std::vector<std::string> calls;
};
IMPLEMENT_DYNCREATE(CPlanView, CView)

class CPlanFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CPlanFrame)
};
IMPLEMENT_DYNCREATE(CPlanFrame, CMDIChildWnd)

class CPlanMain : public CFrameWnd {
    DECLARE_DYNCREATE(CPlanMain)
};
IMPLEMENT_DYNCREATE(CPlanMain, CFrameWnd)

const char* kResources = R"(
7063 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New", 57600
        MENUITEM "Plan only", 33300
    END
    POPUP "&Window"
    BEGIN
        MENUITEM "&Cascade", 57650
    END
END

128 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New", 57600
    END
    POPUP "&Window"
    BEGIN
        MENUITEM "&Cascade", 57650
    END
END

STRINGTABLE
BEGIN
    7063 "\nPlan\nPlan\nPlan (*.qvx)\n.qvx\nQvx.Doc\nQvx Plan"
    128 "Quorvantis"
END
)";

// Each test gets a temporary folder of its own that holds its documents, its PDF files and its
// registry. The members boxes, answer and steps are not declared here but come with
// DialogStepsTest: the messages shown, the reply to give them, and what to do in a dialog that
// opens.
class DocView : public DialogStepsTest {
protected:
    void SetUp() override
    {
        DialogStepsTest::SetUp();
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qvx-docview-XXXXXX";
        folder = ::mkdtemp(pattern);
        // Settings such as the recent file list are then kept inside the test's folder and
        // disappear with it.
        setenv("QVX_REGISTRY", (folder / "registry").c_str(), 1);
        qvx::TakeRegistryProblem();
        std::string error;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without its menus and strings.
        ASSERT_TRUE(user::LoadResourceScript(kResources, &error)) << error;
        // A test that failed half way may have left documents behind, and the next one must still
        // count from zero.
        liveDocuments = 0;
    }
    // The base class is torn down first, while the registry setting and the folder still exist.
    // The folder goes last.
    void TearDown() override
    {
        DialogStepsTest::TearDown();
        unsetenv("QVX_REGISTRY");
        std::filesystem::remove_all(folder);
    }

    // An MDI program: main frame 128 with a Window menu, one template for plans.
    CMultiDocTemplate* StartMdi(CWinApp& app)
    {
        // Not deleted by the tests: once added, the template belongs to the application.
        auto* docTemplate = new CMultiDocTemplate(IDR_PLAN, RUNTIME_CLASS(CPlanDoc), RUNTIME_CLASS(CPlanFrame),
                                                  RUNTIME_CLASS(CPlanView));
        app.AddDocTemplate(docTemplate);
        // A frame window deletes itself when its window is destroyed. Tests therefore finish with
        // DestroyWindow, not delete, and must not use main after that.
        main = new CMDIFrameWnd;
        EXPECT_TRUE(main->LoadFrame(IDR_MAIN));
        // Document frames are made as children of the application's main window, so this has to be
        // set before the first document is opened.
        app.m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        return docTemplate;
    }

    // The name is joined as it stands, so "./a.qvx" keeps its dot. One test relies on that to
    // reach the same file by a different spelling.
    CString Path(const char* name) const { return CString((folder / name).string()); }
    // The application prints to this file (empty: to the spooler).
    static void PrintTo(CWinApp& app, const CString& file, short copies = 1, bool collate = false)
    {
        // Starts from fresh settings on each call, so nothing carries over from the printer chosen
        // before.
        user::PrinterSettings printer;
        printer.output = file.str();
        printer.mode.dmCopies = copies;
        printer.mode.dmCollate = collate ? 1 : 0;
        // Both handles start as null, and Write fills them in. Mind the order: Write takes the
        // mode first and the names second, while SelectPrinter takes the names first.
        HGLOBAL mode = nullptr, names = nullptr;
        printer.Write(&mode, &names);
        app.SelectPrinter(names, mode);
    }
    // What pdfinfo reports of a file, runs of blanks as one.
    std::string PdfInfo(const CString& file) const
    {
        // The same text file is overwritten by each call. If pdfinfo cannot be run or rejects the
        // PDF, the returned words match none of the searched texts, so the calling test fails and
        // prints them.
        const std::string info = Path("info.txt").str();
        if (std::system(("/usr/bin/pdfinfo '" + file.str() + "' > " + info).c_str()) != 0)
            return "pdfinfo failed";
        std::ifstream in(info);
        std::string text;
        // A blank is dropped only when the text already ends in one, so "Pages:     3" becomes
        // "Pages: 3". Line ends are kept, which lets a test search for "Pages: 3\n" without also
        // matching 30 pages.
        for (char c; in.get(c);)
            if (c != ' ' || text.empty() || text.back() != ' ')
                text += c;
        return text;
    }
    static CString Text(CWnd* w)
    {
        CString t;
        w->GetWindowText(t);
        return t;
    }
    // Gives the frame of the document's first view, which for a plan with two frames is the older
    // one. The document needs at least one view, as the result is used without a null check.
    static CFrameWnd* FrameOf(CDocument* doc)
    {
        POSITION pos = doc->GetFirstViewPosition();
        return doc->GetNextView(pos)->GetParentFrame();
    }
    // Walks the view list, counting from 0, so index must be smaller than the number of views. The
    // unchecked cast holds because the templates in these tests make CPlanView and nothing else.
    static CPlanView* ViewOf(CDocument* doc, int index = 0)
    {
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = nullptr;
        for (int i = 0; i <= index; ++i)
            view = doc->GetNextView(pos);
        return static_cast<CPlanView*>(view);
    }

    std::filesystem::path folder;
    // Set by StartMdi and null in tests that do not call it.
    CMDIFrameWnd* main = nullptr;
};

}  // namespace

TEST_F(DocView, TemplateStringsNewNamesAndWindowNumbers)
{
    CWinApp app;
    CMultiDocTemplate* plans = StartMdi(app);
    CString text;
    // String 7063 is split at its line breaks, counted from 0. Field 5 is "Qvx.Doc" and field 6 is
    // "Qvx Plan". Field 0, the window title, is empty, yet asking for it still succeeds.
    ASSERT_TRUE(plans->GetDocString(text, CDocTemplate::regFileTypeId));
    EXPECT_STREQ(text, "Qvx.Doc");
    ASSERT_TRUE(plans->GetDocString(text, CDocTemplate::regFileTypeName));
    EXPECT_STREQ(text, "Qvx Plan");
    ASSERT_TRUE(plans->GetDocString(text, CDocTemplate::windowTitle));
    EXPECT_STREQ(text, "");

    // With one template there is nothing to choose from, so no dialog appears. The titles are the
    // template's name "Plan" and a running number.
    app.OnFileNew();
    app.OnFileNew();
    ASSERT_EQ(liveDocuments, 2);
    POSITION pos = plans->GetFirstDocPosition();
    CDocument* first = plans->GetNextDoc(pos);
    CDocument* second = plans->GetNextDoc(pos);
    EXPECT_STREQ(first->GetTitle(), "Plan1");
    EXPECT_STREQ(second->GetTitle(), "Plan2");
    EXPECT_STREQ(Text(FrameOf(first)), "Plan1");
    // The program's title comes from string 128, followed by the active document, which is the one
    // opened last.
    EXPECT_STREQ(Text(main), "Quorvantis - Plan2");

    // A second frame on the first plan: both frames are numbered; views other than the sender hear updates.
    CFrameWnd* other = plans->CreateNewFrame(first, FrameOf(first));
    ASSERT_NE(other, nullptr);
    // Completes the new frame and sends its view the first update. The window numbers are checked
    // only after this.
    plans->InitialUpdateFrame(other, first);
    EXPECT_STREQ(Text(FrameOf(first)), "Plan1:1");
    EXPECT_STREQ(Text(other), "Plan1:2");
    // Setting up the frames has already recorded hints. Without clearing both lists, the sender's
    // list would not be empty and the other would hold more than the 7.
    ViewOf(first, 0)->updates.clear();
    ViewOf(first, 1)->updates.clear();
    first->UpdateAllViews(ViewOf(first, 0), 7);
    EXPECT_TRUE(ViewOf(first, 0)->updates.empty());
    EXPECT_EQ(ViewOf(first, 1)->updates, std::vector<LPARAM>{7});

    // Closing one frame keeps the document; closing the last one deletes it.
    other->SendMessage(WM_CLOSE);
    EXPECT_EQ(liveDocuments, 2);
    // With a single frame left, the title loses its ":1" again.
    EXPECT_STREQ(Text(FrameOf(first)), "Plan1");
    FrameOf(first)->SendMessage(WM_CLOSE);
    EXPECT_EQ(liveDocuments, 1);
    // Destroying the main window takes the remaining plan with it. The plan was not modified, so
    // no question is asked, as the empty boxes confirm.
    main->DestroyWindow();
    EXPECT_EQ(liveDocuments, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DocView, OpeningAnOpenFileActivatesItsFrameAndTheRecentListKeepsIt)
{
    {
        // The inner block ends the application's life, so the checks after it read what was stored
        // and not what is still in memory.
        CWinApp app;
        // Sets up the recent file list with room for four names. It must come before the first
        // file is opened, or that file would not be recorded.
        app.LoadStdProfileSettings(4);
        StartMdi(app);
        // A document used without template or frame, only to write a valid file. It stays alive to
        // the end of the block and is counted in liveDocuments.
        CPlanDoc source;
        source.text = "layout";
        ASSERT_TRUE(source.OnSaveDocument(Path("a.qvx")));

        CDocument* opened = app.OpenDocumentFile(Path("a.qvx"));
        ASSERT_NE(opened, nullptr);
        EXPECT_STREQ(static_cast<CPlanDoc*>(opened)->text, "layout");
        EXPECT_STREQ(opened->GetTitle(), "a.qvx");
        // The new plan takes the activation away from the opened one, so that the next open can be
        // seen to give it back.
        app.OnFileNew();
        EXPECT_NE(main->MDIGetActive(), FrameOf(opened));
        // The other spelling of the path must lead to the very same document object, and the count
        // of open documents stays at 2.
        EXPECT_EQ(app.OpenDocumentFile(Path("./a.qvx")), opened);
        EXPECT_EQ(main->MDIGetActive(), FrameOf(opened));
        EXPECT_EQ(app.GetOpenDocumentCount(), 2);

        // Files that cannot be read (missing, cut short): a message each, no new document or frame.
        {
            std::ofstream cut(Path("cut.qvx").str(), std::ios::binary);
            // The first byte announces a string of five characters but only one follows, so
            // loading runs out of data after the document object has been made.
            cut << '\x05' << 'a';
        }
        EXPECT_EQ(app.OpenDocumentFile(Path("missing.qvx")), nullptr);
        EXPECT_EQ(app.OpenDocumentFile(Path("cut.qvx")), nullptr);
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_EQ(app.GetOpenDocumentCount(), 2);
        EXPECT_EQ(liveDocuments, 3) << "the two open plans and the source";
        ASSERT_NE(app.GetRecentFileList(), nullptr);
        // The two failed files did not push their way to the front of the list.
        EXPECT_STREQ((*app.GetRecentFileList())[0], Path("a.qvx"));
        main->DestroyWindow();
        // Called by hand, because no test runs the application's message loop to its end.
        app.ExitInstance();
    }
    CAppProfile profile("Quorvantis");
    EXPECT_STREQ(profile.GetProfileString("Recent File List", "File1"), Path("a.qvx"));
    // Entries that are not plausible paths are skipped when the list is read.
    profile.WriteProfileString("Recent File List", "File1", "bad\x01path");
    profile.WriteProfileString("Recent File List", "File2", Path("b.qvx"));
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    list.ReadList(profile);
    // The reader looks for File1 to File4. File1 holds a control character and is dropped, File3
    // and File4 do not exist, and File2 moves up to index 0. The size counts the names found, not
    // the four places.
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_STREQ(list[0], Path("b.qvx"));
}

TEST_F(DocView, ClosingAModifiedDocumentAsksAndTheMenuFollowsTheActiveFrame)
{
    CWinApp app;
    CMultiDocTemplate* plans = StartMdi(app);
    // Remembered before the first document opens, because the template's menu takes its place in
    // the main frame while a plan is active.
    HMENU own = ::GetMenu(main->m_hWnd);
    app.OnFileNew();
    EXPECT_EQ(::GetMenu(main->m_hWnd), plans->m_hMenuShared);
    POSITION pos = plans->GetFirstDocPosition();
    CDocument* doc = plans->GetNextDoc(pos);
    doc->SetModifiedFlag();

    // The reply has to be set before the close message, since the question is asked and answered
    // inside SendMessage. Cancel must leave both the document and its frame in place.
    answer = IDCANCEL;
    FrameOf(doc)->SendMessage(WM_CLOSE);
    EXPECT_EQ(liveDocuments, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Plan1"), std::string::npos);

    // No closes the plan without saving. With the last frame gone, the main frame gets back its
    // own menu and its plain title.
    answer = IDNO;
    FrameOf(doc)->SendMessage(WM_CLOSE);
    EXPECT_EQ(liveDocuments, 0);
    EXPECT_EQ(::GetMenu(main->m_hWnd), own);
    EXPECT_STREQ(Text(main), "Quorvantis");
    main->DestroyWindow();
}

TEST_F(DocView, OneDocumentTemplateReusesItsDocument)
{
    CWinApp app;
    // There is no StartMdi here: this template makes the program's main window itself, together
    // with its first document.
    auto* single = new CSingleDocTemplate(IDR_PLAN, RUNTIME_CLASS(CPlanDoc), RUNTIME_CLASS(CPlanMain), RUNTIME_CLASS(CPlanView));
    app.AddDocTemplate(single);
    CDocument* doc = single->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app.m_pMainWnd, FrameOf(doc));
    EXPECT_STREQ(doc->GetTitle(), "Plan");
    // A second open without a file name empties and reuses the document object. The pointer stays
    // the same and the count stays at 1, so views attached to it remain valid.
    EXPECT_EQ(single->OpenDocumentFile(nullptr), doc);
    EXPECT_EQ(liveDocuments, 1);
    EXPECT_STREQ(Text(app.m_pMainWnd), "Plan");  // no program title in the strings: the document's alone
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    EXPECT_EQ(liveDocuments, 0);
    // The closed frame has deleted itself, so the application must not keep pointing at it.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(CommandLine, ArgumentsBecomeAShellCommand)
{
    // Both "-" and "/" introduce a switch, yet an absolute path starts with "/" as well, so the
    // parser has to tell "/p" from "/tmp/plan.qvx". After "-pt" the first name is the file and the
    // next one the printer, which must not replace it.
    struct Case {
        std::vector<const char*> args;
        int command;
        const char* file;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{"plan.qvx"}, CCommandLineInfo::FileOpen, "plan.qvx"},
        {{"/p", "plan.qvx"}, CCommandLineInfo::FilePrint, "plan.qvx"},
        {{"-pt", "plan.qvx", "Printer"}, CCommandLineInfo::FilePrintTo, "plan.qvx"},
        {{"/reg=Acme", "plan.qvx"}, CCommandLineInfo::FileOpen, "plan.qvx"},
        {{"/Unregister"}, CCommandLineInfo::AppUnregister, ""},
        // An absolute path is a file, not a switch.
        {{"/home/user/plan.qvx"}, CCommandLineInfo::FileOpen, "/home/user/plan.qvx"},
        {{"/p", "/tmp/plan.qvx"}, CCommandLineInfo::FilePrint, "/tmp/plan.qvx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        // A new application for each case, so one command line cannot influence the next.
        CWinApp app;
        // Entry 0 is the program's own name and is not parsed as an argument. The casts only
        // satisfy the usual argv type: the strings are literals, so the code under test must not
        // write to them.
        std::vector<char*> argv{const_cast<char*>("qvx")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_STREQ(info.m_strFileName, c.file);
    }
}

TEST_F(DocView, PrintingWritesPdfPagesAndHandsTheFileToTheSpoolerByArgumentVector)
{
    CWinApp app;
    StartMdi(app);
    app.OnFileNew();
    POSITION t = app.GetFirstDocTemplatePosition();
    CDocTemplate* plans = app.GetNextDocTemplate(t);
    POSITION d = plans->GetFirstDocPosition();
    CDocument* doc = plans->GetNextDoc(d);
    CPlanView* view = ViewOf(doc);

    PrintTo(app, Path("out.pdf"));
    // TRUE prints straight away with the selected printer. FALSE, used in a later test, shows the
    // print dialog first.
    ASSERT_TRUE(view->PrintDocument(TRUE));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"begin", "page 1", "page 2", "page 3", "end"}));
    const std::string report = PdfInfo(Path("out.pdf"));
    EXPECT_NE(report.find("Pages: 3\n"), std::string::npos) << report;
    // Letter paper is 8.5 by 11 inches, and at 72 points to the inch that gives 612 by 792.
    EXPECT_NE(report.find("Page size: 612 x 792 pts"), std::string::npos) << report;

    // The copies the printer is asked for are all in the file: whole sets when collated, else each
    // page repeated.
    const struct {
        // The expected calls show that copies are made by asking the view for the page again. Two
        // copies of three pages give six OnPrint calls between one begin and one end, and six
        // pages in the file.
        short copies;
        bool collate;
        std::vector<std::string> calls;
    } copyCases[] = {
        {2, true, {"begin", "page 1", "page 2", "page 3", "page 1", "page 2", "page 3", "end"}},
        {2, false, {"begin", "page 1", "page 1", "page 2", "page 2", "page 3", "page 3", "end"}},
    };
    for (const auto& c : copyCases) {
        SCOPED_TRACE(c.collate ? "collated" : "not collated");
        view->calls.clear();
        PrintTo(app, Path("copies.pdf"), c.copies, c.collate);
        ASSERT_TRUE(view->PrintDocument(TRUE));
        EXPECT_EQ(view->calls, c.calls);
        const std::string copies = PdfInfo(Path("copies.pdf"));
        EXPECT_NE(copies.find("Pages: 6\n"), std::string::npos) << copies;
    }

    // No output file: a temporary PDF goes to the spooler as one argument, title and all.
    const CString spooler = Path("lp");
    {
        std::ofstream script(spooler.str());
        script << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > " << Path("args.txt").str()
               << "\ncp \"$3\" " << Path("spooled.pdf").str() << "\n";
    }
    // A newly written file is not executable, so the spooler could not be started without this.
    std::filesystem::permissions(spooler.str(), std::filesystem::perms::owner_all);
    PrintTo(app, CString());
    app.m_strSpooler = spooler;
    // A title that a shell would split at the semicolon and the blanks. Arriving as the single
    // line "[Plan; rm -rf x]" shows that no shell took the command apart.
    doc->SetTitle("Plan; rm -rf x");
    ASSERT_TRUE(view->PrintDocument(TRUE));
    // Read directly after printing, so PrintDocument must not return before the spooler has
    // finished.
    std::ifstream args(Path("args.txt").str());
    std::string line1, line2, line3;
    std::getline(args, line1);
    std::getline(args, line2);
    std::getline(args, line3);
    EXPECT_EQ(line1, "[-t]");
    EXPECT_EQ(line2, "[Plan; rm -rf x]");
    // Position 0 is the only place tried, which makes this a test of the beginning: the third
    // argument is an absolute path.
    EXPECT_EQ(line3.rfind("[/", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(Path("spooled.pdf").str()));
    // Removes the brackets: "[/tmp/x]" has 8 characters, and taking 6 of them from position 1
    // leaves "/tmp/x".
    EXPECT_FALSE(std::filesystem::exists(line3.substr(1, line3.size() - 2))) << "the temporary file is removed";
    main->DestroyWindow();
}

// Without a spooler the pages go to a PDF file the user names; cancelling the name prints nothing.
TEST_F(DocView, PrintingWithoutASpoolerAsksWhereThePdfGoes)
{
    CWinApp app;
    StartMdi(app);
    app.OnFileNew();
    POSITION t = app.GetFirstDocTemplatePosition();
    CDocTemplate* plans = app.GetNextDocTemplate(t);
    POSITION d = plans->GetFirstDocPosition();
    CDocument* doc = plans->GetNextDoc(d);
    CPlanView* view = ViewOf(doc);
    PrintTo(app, CString());
    // A path in the test's folder where no file exists, so there is no spooler to start.
    app.m_strSpooler = Path("no-spooler");

    // The key is queued before the dialog exists and is read by the dialog's own message loop.
    // Sent after PrintDocument it would come too late, because that call returns only when the
    // dialog has closed.
    user::TypeKey(VK_ESCAPE);
    EXPECT_FALSE(view->PrintDocument(TRUE));
    EXPECT_TRUE(view->calls.empty());
    EXPECT_TRUE(boxes.empty()) << "a cancelled name is no failure";

    // A saved plan suggests its own name in its own folder.
    doc->SetPathName(Path("plan.qvx"), FALSE);
    // Enter accepts the suggested name unchanged. It is the document's path with a new extension,
    // so plan.qvx leads to plan.pdf beside it.
    user::TypeKey(VK_RETURN);
    ASSERT_TRUE(view->PrintDocument(TRUE));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"begin", "page 1", "page 2", "page 3", "end"}));
    const std::string report = PdfInfo(Path("plan.pdf"));
    EXPECT_NE(report.find("Pages: 3\n"), std::string::npos) << report;
    EXPECT_TRUE(boxes.empty());
    main->DestroyWindow();
}

TEST_F(DocView, PrintSetupAndThePrintDialogChooseThePaperThePagesAndTheFile)
{
    CWinApp app;
    CMultiDocTemplate* plans = StartMdi(app);
    app.OnFileNew();
    POSITION d = plans->GetFirstDocPosition();
    CPlanView* view = ViewOf(plans->GetNextDoc(d));

    // The first use makes the default printer: Letter, and no file (a job's temporary one is its own).
    PRINTDLG pd{};
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&pd));
    // The caller receives the application's own handle and not a copy.
    EXPECT_EQ(pd.hDevMode, app.m_hDevMode);
    user::PrinterSettings printer;
    printer.Read(app.m_hDevMode, app.m_hDevNames);
    EXPECT_EQ(printer.mode.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(printer.output, "");

    // Print Setup, routed from the main frame to the application: A4 landscape.
    steps = [](HWND dlg) {
        // The start index -1 searches the list from its beginning, and the text only has to match
        // the start of an entry.
        SendDlgItemMessage(dlg, PAGE_PAPER, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("A4"));
        SendDlgItemMessage(dlg, PAGE_LANDSCAPE, BM_CLICK, 0, 0);
        Press(dlg, IDOK);
    };
    main->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
    // Read again from the application, because the dialog's choice is kept there and the local
    // settings are still the old ones.
    printer.Read(app.m_hDevMode, app.m_hDevNames);
    EXPECT_EQ(printer.mode.dmPaperSize, DMPAPER_A4);
    EXPECT_TRUE(printer.Landscape());

    user::InjectMouseMove(2, 2);
    steps = [](HWND dlg) { Press(dlg, IDCANCEL); };
    EXPECT_FALSE(view->PrintDocument(FALSE));
    EXPECT_TRUE(view->calls.empty());

    // Pages 2 to 3 of the view's 3, to a file, on the paper chosen above.
    const CString file = Path("range.pdf");
    user::InjectMouseMove(3, 3);
    steps = [&](HWND dlg) {
        // The box already holds 3, the page count the view gave in OnPreparePrinting. Only the
        // first page is typed below, so the range becomes 2 to 3.
        EXPECT_EQ(GetDlgItemInt(dlg, PRINT_TO, nullptr, FALSE), 3u);
        SendDlgItemMessage(dlg, PRINT_PAGES, BM_CLICK, 0, 0);
        SetDlgItemText(dlg, PRINT_FROM, "2");
        SendDlgItemMessage(dlg, PRINT_TOFILE, BM_CLICK, 0, 0);
        SetDlgItemText(dlg, PRINT_FILE, file);
        Press(dlg, IDOK);
    };
    ASSERT_TRUE(view->PrintDocument(FALSE));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"begin", "page 2", "page 3", "end"}));
    const std::string report = PdfInfo(file);
    EXPECT_NE(report.find("Pages: 2\n"), std::string::npos) << report;
    // A4 is 8.268 by 11.693 inches. Times 72 that is 595.296 and 841.896 points, and landscape
    // puts the longer side first.
    EXPECT_NE(report.find("Page size: 841.896 x 595.296 pts"), std::string::npos) << report;
    EXPECT_TRUE(boxes.empty());
    main->DestroyWindow();
}

TEST_F(DocView, AMaximisedDocumentIsNamedInBracketsInTheMainTitle)
{
    CWinApp app;
    CMultiDocTemplate* plans = StartMdi(app);
    app.OnFileNew();
    POSITION d = plans->GetFirstDocPosition();
    auto* first = static_cast<CMDIChildWnd*>(FrameOf(plans->GetNextDoc(d)));
    EXPECT_STREQ(Text(main), "Quorvantis - Plan1");
    first->MDIMaximize();
    EXPECT_STREQ(Text(main), "Quorvantis - [Plan1]");
    // A new document opens maximised too and takes the title.
    app.OnFileNew();
    EXPECT_STREQ(Text(main), "Quorvantis - [Plan2]");
    d = plans->GetFirstDocPosition();
    // The result is dropped on purpose: this steps over Plan1 so that the next call yields Plan2.
    plans->GetNextDoc(d);
    auto* second = static_cast<CMDIChildWnd*>(FrameOf(plans->GetNextDoc(d)));
    second->MDIRestore();
    EXPECT_STREQ(Text(main), "Quorvantis - Plan2");
    main->DestroyWindow();
}

TEST_F(DocView, PreviewShowsThePagesTheViewPrints)
{
    CWinApp app;
    CMultiDocTemplate* plans = StartMdi(app);
    app.OnFileNew();
    POSITION d = plans->GetFirstDocPosition();
    CPlanView* view = ViewOf(plans->GetNextDoc(d));

    CPrintPreviewFrame* preview = CPrintPreviewFrame::Open(view);
    ASSERT_NE(preview, nullptr);
    EXPECT_STREQ(Text(preview), "Print Preview - Page 1");
    // One band on page 1 (at 1 inch), none at 3 inches; page 2 has both.
    CDC* page = preview->GetPageDC();
    // The page image has a fixed resolution that does not depend on the window's size. The points
    // tested lie 5 pixels inside a square, away from its edges.
    const int inch = CPrintPreviewFrame::kPreviewDpi;
    EXPECT_EQ(page->GetPixel(inch + 5, inch + 5), RGB(0, 0, 255));
    EXPECT_EQ(page->GetPixel(inch + 5, 3 * inch + 5), RGB(255, 255, 255));
    preview->SendMessage(WM_KEYDOWN, VK_NEXT);
    EXPECT_STREQ(Text(preview), "Print Preview - Page 2");
    // The device context fetched for page 1 is still used here, so changing the page has to redraw
    // into the same one.
    EXPECT_EQ(page->GetPixel(inch + 5, 3 * inch + 5), RGB(0, 0, 255));
    preview->SendMessage(WM_KEYDOWN, VK_NEXT);
    // The first of these two presses reaches page 3, the second must have no effect.
    preview->SendMessage(WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(preview->GetCurrentPage(), 3u) << "no page past the last";
    // The window shows the page scaled: its middle is paper or band, not the workspace.
    CRect client;
    preview->GetClientRect(&client);
    const COLORREF middle = user::GetWindowPixel(preview->m_hWnd, client.Width() / 2, client.Height() / 2);
    EXPECT_NE(middle, ::GetSysColor(COLOR_APPWORKSPACE));
    // Escape closes the preview, which also ends the print job. The preview pointer is not used
    // after this.
    preview->SendMessage(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(view->calls.back(), "end");
    main->DestroyWindow();
}

TEST_F(DocView, RecentFilesReplaceTheirPlaceholderInTheFileMenu)
{
    CWinApp app;
    app.LoadStdProfileSettings(4);
    app.AddToRecentFileList(Path("a.qvx"));
    app.AddToRecentFileList(Path("b&c.qvx"));
    // Adding a name again moves it to the front instead of listing it twice, so the order is
    // a.qvx, then b&c.qvx.
    app.AddToRecentFileList(Path("a.qvx"));
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, ID_FILE_NEW, "&New");
    file.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    file.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    AfxUpdateMenuPopup(&file, &app, TRUE);
    // New, the two files and Exit: the single placeholder has been replaced by as many items as
    // there are names.
    ASSERT_EQ(file.GetMenuItemCount(), 4);
    CString text;
    file.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&1 " + Path("a.qvx"));
    file.GetMenuString(2, text, MF_BYPOSITION);
    // A single "&" in a menu text underlines the next letter, so the one in the file name is
    // doubled to be shown as itself.
    EXPECT_STREQ(text, "&2 " + Path("b&&c.qvx"));
    EXPECT_EQ(file.GetMenuString(9, text, MF_BYPOSITION), 0);
    EXPECT_STREQ(text, "") << "an item that is not there has no text";
    EXPECT_EQ(file.GetMenuItemID(2), ID_FILE_MRU_FILE1 + 1);
    EXPECT_FALSE(file.GetMenuState(2, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(file.GetMenuItemID(3), ID_APP_EXIT);

    // The store holds the list as it changes, without waiting for the exit a crash never reaches.
    CAppProfile profile("Quorvantis");
    EXPECT_STREQ(profile.GetProfileString("Recent File List", "File1"), Path("a.qvx"));
    // The doubling belongs to the menu text only; the stored path keeps its single "&".
    EXPECT_STREQ(profile.GetProfileString("Recent File List", "File2"), Path("b&c.qvx"));

    // Choosing an entry whose file is gone drops it from the list, and from the store.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app.GetRecentFileList()->GetSize(), 1);
    // The default value comes back, so the entry was removed from the store and not left there
    // with its old text.
    EXPECT_STREQ(profile.GetProfileString("Recent File List", "File2", "gone"), "gone");
}

namespace {

// A 1000 x 800 pixel area with a green square at (150, 120).
class CAreaView : public CScrollView {
    DECLARE_DYNCREATE(CAreaView)
public:
    // The scroll range must be known before the view can be scrolled, and one unit is one pixel in
    // MM_TEXT.
    void OnInitialUpdate() override { SetScrollSizes(MM_TEXT, CSize(1000, 800)); }
    void OnDraw(CDC* pDC) override
    {
        pDC->FillSolidRect(0, 0, 1000, 800, RGB(255, 255, 255));
        pDC->FillSolidRect(150, 120, 10, 10, RGB(0, 255, 0));
    }
};
IMPLEMENT_DYNCREATE(CAreaView, CScrollView)

}  // namespace

TEST_F(DocView, ScrollViewDrawsAtItsScrollPosition)
{
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Area", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 250)));
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CAreaView);
    auto* view = static_cast<CAreaView*>(frame->CreateView(&context));
    ASSERT_NE(view, nullptr);
    // Gives the view its size inside the frame before the initial update sets its scroll range.
    frame->RecalcLayout();
    frame->InitialUpdateFrame(nullptr, TRUE);
    EXPECT_EQ(frame->GetActiveView(), view);
    view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100));
    // The horizontal position was asked for exactly, but the size of one line step is the view's
    // own choice, so the test reads it back and only requires it to be above 0.
    const CPoint at = view->GetScrollPosition();
    EXPECT_EQ(at.x, 100);
    EXPECT_GT(at.y, 0);
    view->Invalidate();
    view->UpdateWindow();
    // The point (155, 125) lies inside the green square. Taking off the scroll position turns it
    // into a window coordinate, with x at 55, and the point 10 pixels to its left must be white.
    EXPECT_EQ(user::GetWindowPixel(view->m_hWnd, 155 - at.x, 125 - at.y), RGB(0, 255, 0));
    EXPECT_EQ(user::GetWindowPixel(view->m_hWnd, 145 - at.x, 125 - at.y), RGB(255, 255, 255));
    // Scrolling never passes the ends.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5000));
    CRect client;
    view->GetClientRect(&client);
    // The last position shows the right edge of the area at the right edge of the window, so the
    // 5000 asked for is cut to 1000 minus the visible width.
    EXPECT_EQ(view->GetScrollPosition().x, 1000 - client.Width());
    frame->DestroyWindow();
}

namespace {

int refusingViewsAlive = 0;

// A view whose window refuses to be made: its OnCreate fails.
class CRefusingView : public CView {
    DECLARE_DYNCREATE(CRefusingView)
public:
    CRefusingView() { ++refusingViewsAlive; }
    ~CRefusingView() override { --refusingViewsAlive; }
    void OnDraw(CDC*) override {}

protected:
    // Returning -1 from WM_CREATE makes the system destroy the half-made window, and the creating
    // call then fails.
    afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRefusingView, CView)
BEGIN_MESSAGE_MAP(CRefusingView, CView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

}  // namespace

// The window's destruction deletes the view; creation must not touch it afterwards (the sanitizer
// build catches a use after free).
TEST_F(DocView, AViewWhoseCreationFailsIsDeletedOnceAndTheFrameHasNoView)
{
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Refused", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 250)));
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CRefusingView);
    refusingViewsAlive = 0;
    EXPECT_EQ(frame->CreateView(&context), nullptr);
    // A leaked view would leave 1 here, and a second run of the destructor -1.
    EXPECT_EQ(refusingViewsAlive, 0);
    // The view would have carried this id, so finding nothing shows that no window was left in the
    // frame.
    EXPECT_EQ(frame->GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE), nullptr);
    frame->DestroyWindow();
}

TEST_F(DocView, SaveAndCloseCommandsReachTheActiveDocument)
{
    CWinApp app;
    StartMdi(app);
    CPlanDoc source;
    source.text = "old";
    ASSERT_TRUE(source.OnSaveDocument(Path("p.qvx")));
    auto* doc = static_cast<CPlanDoc*>(app.OpenDocumentFile(Path("p.qvx")));
    ASSERT_NE(doc, nullptr);
    doc->text = "new";
    doc->SetModifiedFlag();
    // Sent to the main frame, which has no document of its own. The command has to travel through
    // the active child frame to reach the plan.
    main->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_FALSE(doc->IsModified());
    // A separate document reads the file back, so the check sees what was written and not what the
    // first document holds in memory.
    CPlanDoc check;
    ASSERT_TRUE(check.OnOpenDocument(Path("p.qvx")));
    EXPECT_STREQ(check.text, "new");

    main->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    EXPECT_EQ(liveDocuments, 2) << "source and check remain";
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_TRUE(boxes.empty());
    main->DestroyWindow();
}

namespace {

DialogTemplate okCancelTemplate(DWORD style)
{
    DialogTemplate t;
    t.style = style;
    t.caption = "Properties";
    t.cx = 160;
    t.cy = 60;
    t.items.push_back({WC_EDIT, "", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 5, 5, 80, 12, 100});
    // A property page is a child window and gets no buttons, because OK and Cancel belong to the
    // sheet around it. A dialog of its own needs both.
    if (!(style & WS_CHILD)) {
        t.items.push_back({WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 50, 40, 50, 14, IDOK});
        t.items.push_back({WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP, 0, 105, 40, 50, 14, IDCANCEL});
    }
    return t;
}

class CTemplatePage : public CPropertyPage {
public:
    // Points the page at a template in memory instead of a resource. Only the pointer is kept, so
    // the template must outlive the page.
    explicit CTemplatePage(const DialogTemplate* t) { m_lpDialogTemplate = t; }
};

}  // namespace

// Keys reach the plan again once a dialog or sheet opened from it closes, however it closes.
TEST_F(DocView, TheViewHasTheFocusBackAfterAModalDialogOrSheetCloses)
{
    CWinApp app;
    CMultiDocTemplate* plans = StartMdi(app);
    app.OnFileNew();
    POSITION pos = plans->GetFirstDocPosition();
    CPlanView* view = ViewOf(plans->GetNextDoc(pos));
    view->SetFocus();
    // Without the focus at the start, the checks after closing would prove nothing.
    ASSERT_EQ(::GetFocus(), view->m_hWnd);

    const DialogTemplate dialogTemplate = okCancelTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    const DialogTemplate pageTemplate = okCancelTemplate(WS_CHILD | WS_CAPTION);
    // Each way of closing is tried on a dialog and on a sheet, and both must return the same
    // result for it.
    struct Close {
        const char* how;
        std::function<void(HWND)> step;
        INT_PTR result;
    };
    const Close closes[] = {
        {"Enter", [](HWND) { user::TypeKey(VK_RETURN); }, IDOK},
        {"Esc", [](HWND) { user::TypeKey(VK_ESCAPE); }, IDCANCEL},
        {"Cancel", [](HWND dlg) { Press(dlg, IDCANCEL); }, IDCANCEL},
    };
    for (const Close& c : closes) {
        CDialog dlg;
        dlg.InitModalIndirect(&dialogTemplate, view);
        // Set before DoModal, which does not return until this step has closed the dialog.
        steps = c.step;
        EXPECT_EQ(dlg.DoModal(), c.result) << c.how;
        EXPECT_EQ(::GetActiveWindow(), main->m_hWnd) << "dialog, " << c.how;
        EXPECT_EQ(::GetFocus(), view->m_hWnd) << "dialog, " << c.how;

        // Declared before the sheet, so it is destroyed after the sheet that refers to it.
        CTemplatePage page(&pageTemplate);
        CPropertySheet sheet("Properties", view);
        sheet.AddPage(&page);
        steps = c.step;
        EXPECT_EQ(sheet.DoModal(), c.result) << c.how;
        EXPECT_EQ(::GetActiveWindow(), main->m_hWnd) << "sheet, " << c.how;
        EXPECT_EQ(::GetFocus(), view->m_hWnd) << "sheet, " << c.how;
    }
    main->DestroyWindow();
}
