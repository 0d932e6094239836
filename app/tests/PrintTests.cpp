// Printing the plan on its page grid, the page set-up dialog and the overview map.

#include "ShellFixture.h"

#include "app/PlanPictureExport.h"
#include "app/planview/MapDlg.h"
#include "app/planview/PageSetupDlg.h"
#include "app/planview/PrintPages.h"
#include "app/planview/QvxView.h"
#include "document/QvxDoc.h"
#include "objects/DrawContext.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/PrinterSettings.h"
#include "preferences/CWZPreferences.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using qvx::test::ShellTest;

// A black bar between two model points, on a layer.
class TestBar : public WZObject {
public:
    TestBar(IDocumentModel* doc, WZLayer* layer, WZVector3 a, WZVector3 b) : WZObject(doc), mA(a), mB(b)
    {
        // The layer decides whether the overview map draws the bar: the map test puts one bar on a
        // layer that is kept out of the map.
        mLayer = layer;
    }
    int Draw2D(const CDrawContext& view, CPen*, CDC* dc) override
    {
        // The pen passed in is ignored, so the bar is black whatever the caller chose, and only
        // the printing flag changes its width.
        CPen pen(PS_SOLID, view.mPrinting ? 20 : 3, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        const POINT a = view.WorldToPlan(mA);
        const POINT b = view.WorldToPlan(mB);
        view.DrawLine2D(dc, a.x, a.y, b.x, b.y);
        // The old pen goes back before the local one is destroyed at the end of the scope; GDI
        // must not lose a pen that is still selected.
        dc->SelectObject(old);
        return 0;
    }
    WZVector3 mA;
    WZVector3 mB;
};

// A 3 x 2 grid of the top view with page 2 disabled.
void SetGrid(CDocInfo& doc, int across, int down, std::list<int> disabled)
{
    // Grid size and layout are held per view direction, so the direction set here and the index 2
    // below have to agree. The disabled list is replaced, not added to, and its page numbers count
    // from 1 along the rows.
    doc.mViewDirection = 2;
    doc.mPrintPageColumns[2] = across;
    doc.mPrintPageRows[2] = down;
    doc.mDisabledPages = std::move(disabled);
}

} // namespace

// Printed pages count from 1 and skip disabled ones, while index, row and column count from 0. The
// index is the place in the chosen order with the disabled page still counted: by rows, printed
// page 2 has index 2 because index 1 is the disabled page; by columns the disabled page has index
// 2, so printed page 3 has index 3.
TEST(PrintPages, EnabledPagesPrintInRowOrColumnOrder)
{
    CDocInfo doc;
    SetGrid(doc, 3, 2, {2});
    EXPECT_EQ(CountEnabledPages(doc), 5);
    struct Case {
        bool byRows;
        int expected[5][3]; // index, row, column of printed pages 1..5
    };
    const Case cases[] = {
        {true, {{0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}, {5, 1, 2}}},
        // By columns, grid page 2 (row 0, column 1) is the third in column order.
        {false, {{0, 0, 0}, {1, 1, 0}, {3, 1, 1}, {4, 0, 2}, {5, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byRows ? "by rows" : "by columns");
        doc.mPrintByRows = c.byRows;
        for (int n = 1; n <= 5; ++n) {
            PrintGridPage page;
            ASSERT_TRUE(FindPrintedPage(doc, n, page)) << n;
            EXPECT_EQ(page.index, c.expected[n - 1][0]) << n;
            EXPECT_EQ(page.row, c.expected[n - 1][1]) << n;
            EXPECT_EQ(page.column, c.expected[n - 1][2]) << n;
        }
        // Five pages are enabled, so 6 is one past the last, and 0 lies before the first.
        PrintGridPage none;
        EXPECT_FALSE(FindPrintedPage(doc, 6, none));
        EXPECT_FALSE(FindPrintedPage(doc, 0, none));
    }
    // Takes row and column from 0 and shows them from 1, row first.
    EXPECT_EQ(PageLabel(0, 0), CString("1, 1"));
    EXPECT_EQ(PageLabel(0, 1), CString("1, 2"));
}

TEST(PrintPages, PageSizeRefusesPaperWithoutRoomAndKeepsTheZoomAtLeastOne)
{
    CDocInfo doc;
    doc.mViewDirection = 2;
    // Thousandths of an inch: four margins, then paper width and height. The printable width is
    // 8500 - 500 - 500 = 7500, or 7.5 in.
    int margins[6] = {500, 500, 500, 500, 8500, 11000};
    std::copy(std::begin(margins), std::end(margins), doc.mPrintMargins);
    // The scale is model metres per printed foot. At 1:87 a foot of paper stands for 87 ft, which
    // is 0.3048 * 87 = 26.5176 m.
    doc.mPrintLayout[2][kLayoutScale] = 0.3048 * 87.0; // 1:87
    PrintPageSize size;
    ASSERT_TRUE(ComputePrintPageSize(doc, size));
    EXPECT_DOUBLE_EQ(size.printableWidth, 7500.0);
    // 7.5 in of paper is 0.1905 m, times 87 gives 16.5735 m of the model. The zoom is then 7500 /
    // 16.5735, about 452.5 thousandths of an inch for each metre.
    EXPECT_NEAR(size.modelWidth, 7.5 * 0.0254 * 87.0, 1e-9);
    EXPECT_NEAR(size.zoom, 7500.0 / size.modelWidth, 1e-9);

    doc.mPrintLayout[2][kLayoutScale] = 1e6; // a page the size of a county: zoom raised to 1
    ASSERT_TRUE(ComputePrintPageSize(doc, size));
    // Unraised it would be 7500 / 625000 = 0.012, since 7.5 in at this scale covers 625000 m.
    EXPECT_DOUBLE_EQ(size.zoom, 1.0);

    struct Bad {
        const char* what;
        int left, right, width;
        double scale;
    };
    // Margins of 5000 + 4000 exceed the paper's 8500, and zero paper leaves a width of 0. NaN has
    // its own case because it compares false with every number, so a test such as scale <= 0 alone
    // would let it through.
    for (const Bad& bad : {Bad{"margins wider than the paper", 5000, 4000, 8500, 10.0},
                           Bad{"zero paper", 0, 0, 0, 10.0}, Bad{"zero scale", 500, 500, 8500, 0.0},
                           Bad{"scale not a number", 500, 500, 8500, std::nan("")}}) {
        SCOPED_TRACE(bad.what);
        // All four values are written in every round, so nothing is left over from the case
        // before; top and bottom margins and the paper height keep their good values.
        doc.mPrintMargins[kMarginLeft] = bad.left;
        doc.mPrintMargins[kMarginRight] = bad.right;
        doc.mPrintMargins[kPaperWidth] = bad.width;
        doc.mPrintLayout[2][kLayoutScale] = bad.scale;
        EXPECT_FALSE(ComputePrintPageSize(doc, size));
    }
}

TEST(PrintPages, ShiftDragSetsTheSpannedPagesAndTheCountNamesNone)
{
    CDocInfo doc;
    SetGrid(doc, 3, 2, {});
    // Shift-click on page 2 disables it; dragging to page 6 spans rows 0-1, columns 1-2.
    doc.TogglePageDisabled(2);
    // The arguments are rows, columns, the row and column where the drag began, the page under the
    // mouse and the state to set. Page 6 is row (6 - 1) / 3 = 1, column (6 - 1) % 3 = 2. Page 2
    // was disabled already and must not enter the list twice.
    SetPageSpan(doc, 2, 3, 0, 1, 6, true);
    // Sorted because the order in which a span adds its pages is no part of what is checked.
    doc.mDisabledPages.sort();
    EXPECT_EQ(doc.mDisabledPages, (std::list<int>{2, 3, 5, 6}));
    SetPageSpan(doc, 2, 3, 0, 1, 99, false);
    EXPECT_EQ(doc.mDisabledPages.size(), 4u) << "a page off the grid changes nothing";

    EXPECT_EQ(EnabledPagesText(0), CString("*** No pages enabled ***"));
    EXPECT_EQ(EnabledPagesText(1), CString("1 page enabled"));
    EXPECT_EQ(EnabledPagesText(4), CString("4 pages enabled"));
}

TEST(MapView, ASmallViewGetsCrossLines)
{
    // The map is 200 by 100 pixels and the plan 20 by 10 m, so both directions give 10 pixels per
    // metre.
    const CRect map(1, 1, 201, 101);
    const double scale = MapScale(WZVector3(20.0, 10.0, 0.0), map);
    EXPECT_DOUBLE_EQ(scale, 10.0);
    // Ten by five metres make 100 by 50 pixels, and the outline is one pixel larger each way.
    // Model y grows upwards and map y downwards, so y = 0 lies at the map's bottom edge, 101.
    const MapViewRect wide = ComputeMapViewRect(WZVector3(0, 0, 0), WZVector3(10, 5, 0), scale, map);
    EXPECT_EQ(wide.rect, CRect(2, 50, 103, 101));
    EXPECT_FALSE(wide.crossLines);
    // One metre by half a metre is only 10 by 5 pixels, too small an outline to find on the map,
    // so lines through its centre are asked for.
    const MapViewRect small = ComputeMapViewRect(WZVector3(5, 5, 0), WZVector3(6, 5.5, 0), scale, map);
    EXPECT_TRUE(small.crossLines);
    EXPECT_EQ(small.centre, CPoint(57, 48));
    // Empty extents and an empty map still give a finite scale; far-out coordinates stay in range.
    EXPECT_GT(MapScale(WZVector3(0, 0, 0), CRect(0, 0, 0, 0)), 0.0);
    // At this scale 1e12 m would be 1e13 pixels, more than an int holds, and converting such a
    // double is undefined in C++. The outline has to be limited first and still keep left before
    // right.
    const MapViewRect far = ComputeMapViewRect(WZVector3(-1e12, -1e12, 0), WZVector3(1e12, 1e12, 0), scale, map);
    EXPECT_LT(far.rect.left, far.rect.right);
}

namespace {

// Adds to the started program what printing and map tests need: its document and plan view, layers
// and bars to draw, and a printer that writes to a file. Doc() and all that goes through it are
// for use after Start(), which brings up the program and its document.
class PrintShell : public ShellTest {
protected:
    CQvxDoc* Doc() { return app.GetActiveDocument(); }
    CQvxView* View()
    {
        // The rulers beside the plan view are views of the document too.
        for (POSITION pos = Doc()->GetFirstViewPosition(); pos != nullptr;)
            if (auto* view = dynamic_cast<CQvxView*>(Doc()->GetNextView(pos)))
                return view;
        return nullptr;
    }
    WZLayer* Layer(const char* name)
    {
        // The plan's list takes the raw pointer and the tests never delete it; the same goes for
        // the bars added below.
        auto* layer = new WZLayer(&Doc()->Info());
        layer->mName = name;
        Doc()->Info().mLayers.AddTail(layer);
        return layer;
    }
    void AddBar(WZLayer* layer, WZVector3 a, WZVector3 b)
    {
        Doc()->Info().mObjects.AddTail(new TestBar(&Doc()->Info(), layer, a, b));
    }
    // Selects a printer whose output is the given file, so that the next print job leaves a PDF
    // the test can read.
    void PrintTo(const std::string& file)
    {
        user::PrinterSettings printer;
        printer.output = file;
        HGLOBAL mode = nullptr, names = nullptr;
        printer.Write(&mode, &names);
        // Write fills the mode before the names, but SelectPrinter takes the names first.
        app.SelectPrinter(names, mode);
    }
    // Gives back what the command writes to its standard output. A command that cannot be started
    // or that fails gives an empty or short text, which then shows up as a failed search in the
    // caller.
    static std::string Run(const std::string& command)
    {
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                out.append(buffer, n);
            ::pclose(pipe);
        }
        return out;
    }
};

} // namespace

TEST_F(PrintShell, PrintedPdfHasTheEnabledPagesWithLabelsMarksAndThePlan)
{
    for (const char* tool : {"/usr/bin/pdfinfo", "/usr/bin/pdftotext", "/usr/bin/pdftoppm"})
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << tool << " is not installed";
    ASSERT_TRUE(Start());
    CDocInfo& doc = Doc()->Info();
    // With 1 the page set-up dialog would open before printing, and this test queues no steps to
    // close it.
    CWZPreferences::Instance()->mPresentPageSetup = 0;
    int margins[6] = {500, 500, 500, 500, 8500, 11000};
    std::copy(std::begin(margins), std::end(margins), doc.mPrintMargins);
    SetGrid(doc, 3, 2, {2});
    doc.mPrintByRows = true;
    // One printed foot is one model metre: a page is 0.625 m by 0.833 m of the plan.
    doc.mPrintLayout[2][kLayoutScale] = 1.0;
    // The model point at the top left of the grid is (0, 2), so page 1 covers x from 0 to 0.625
    // and y from 2 down to about 1.167.
    doc.mPrintLayout[2][kLayoutPositionX] = 0.0;
    doc.mPrintLayout[2][kLayoutPositionY] = 2.0;
    doc.SetSwitch(kRegistrationMarksSwitch[0], kRegistrationMarksSwitch[1], true);
    doc.SetSwitch(kPageNumbersSwitch[0], kPageNumbersSwitch[1], true);
    // A vertical bar through the middle of grid page 1 (x 0.3125 m, y from 2 down to 1.2 m).
    AddBar(Layer("Track"), WZVector3(0.3125, 1.9, 0), WZVector3(0.3125, 1.3, 0));

    const std::string pdf = folder.File("plan.pdf");
    PrintTo(pdf);
    ASSERT_TRUE(View()->PrintDocument(TRUE));
    EXPECT_FALSE(doc.mPrinting);
    const std::string info = Run("/usr/bin/pdfinfo '" + pdf + "'");
    // Six grid pages less the disabled one. The line break in the search text makes sure the count
    // ends after the 5.
    EXPECT_NE(info.find("Pages:           5\n"), std::string::npos) << info;
    // Points are 1/72 in: 8.5 * 72 = 612 and 11 * 72 = 792.
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
    // The labels name the grid's row and column: page 2 of the grid is left out.
    for (auto [page, label] : {std::pair{1, "1, 1"}, {2, "1, 3"}, {3, "2, 1"}, {5, "2, 3"}}) {
        // The same number for first and last page picks out one page, and the closing dash sends
        // its text to standard output.
        const std::string text = Run("/usr/bin/pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                     " '" + pdf + "' -");
        EXPECT_NE(text.find(label), std::string::npos) << "page " << page << ": " << text;
    }
    // At 100 dpi (0.5 in margins, 12 in per model metre): the bar runs down x 4.25 in from y 1.7 in to 8.9 in;
    // the registration frame's corner strokes meet 0.75 in from the paper's top left.
    Run("/usr/bin/pdftoppm -r 100 -f 1 -l 1 -gray '" + pdf + "' '" + folder.File("page") + "'");
    std::ifstream in(folder.File("page-1.pgm"), std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels; left unread, it would
    // shift the whole picture by one.
    in.get();
    // These two stop the test, since the buffer size and the pixel positions below rest on the
    // header: 8.5 in at 100 dpi is 850 pixels.
    ASSERT_EQ(magic, "P5");
    ASSERT_EQ(width, 850);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // Rows are stored from the top down, one byte a pixel. There is no range check, so the points
    // asked for must lie inside the picture.
    const auto at = [&](int x, int y) { return static_cast<int>(pixels[static_cast<size_t>(y) * width + x]); };
    // The darkest pixel within two of a point (lines are antialiased).
    const auto darkest = [&](int x, int y) {
        // 0 is black and 255 white, so the search starts at white and keeps the lowest value.
        int value = 255;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                value = std::min(value, at(x + dx, y + dy));
        return value;
    };
    // x is 0.5 + 0.3125 * 12 = 4.25 in, or pixel 425. The bar starts at 0.5 + (2 - 1.9) * 12 = 1.7
    // in, or row 170, so row 150 is still paper even with two pixels of reach.
    EXPECT_LT(darkest(425, 500), 128) << "the bar on page 1";
    EXPECT_GT(darkest(425, 150), 128) << "the bar starts 1.7 in from the top";
    EXPECT_LT(darkest(62, 75), 128) << "the registration frame's corner";
    EXPECT_GT(at(300, 600), 128) << "paper";
}

TEST_F(PrintShell, PrintingRefusesAPageThatCannotBePrinted)
{
    ASSERT_TRUE(Start());
    CDocInfo& doc = Doc()->Info();
    CWZPreferences::Instance()->mPresentPageSetup = 0;
    PrintTo(folder.File("none.pdf"));
    SetGrid(doc, 1, 1, {1});
    EXPECT_FALSE(View()->PrintDocument(TRUE));
    // Enables the page again, so that the second refusal can only come from the margins.
    SetGrid(doc, 1, 1, {});
    doc.mPrintMargins[kMarginLeft] = 9000;
    EXPECT_FALSE(View()->PrintDocument(TRUE));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("no page is enabled"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("margins leave no room"), std::string::npos) << boxes[1];
    // Both refusals come before any output is begun, so not even an empty file is left.
    EXPECT_FALSE(std::filesystem::exists(folder.File("none.pdf")));
    EXPECT_FALSE(doc.mPrinting);
}

// A plan caught half made (here: while it closes) prints empty pages, no labels and no plan.
TEST_F(PrintShell, PagesStayEmptyWhileThePlanIsClosing)
{
    if (!std::filesystem::exists("/usr/bin/pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(Start());
    CDocInfo& doc = Doc()->Info();
    CWZPreferences::Instance()->mPresentPageSetup = 0;
    SetGrid(doc, 1, 1, {});
    // Labels are switched on, so their absence from the text can be put down to the closing plan.
    doc.SetSwitch(kPageNumbersSwitch[0], kPageNumbersSwitch[1], true);
    const std::string pdf = folder.File("closing.pdf");
    PrintTo(pdf);
    doc.mEmptying = true;
    const bool printed = View()->PrintDocument(TRUE);
    // Cleared before the assertion, which leaves the test on failure; otherwise the flag would
    // still be set when the fixture shuts the program down.
    doc.mEmptying = false;
    ASSERT_TRUE(printed);
    const std::string text = Run("/usr/bin/pdftotext '" + pdf + "' -");
    EXPECT_EQ(text.find("1, 1"), std::string::npos) << text;
}

TEST_F(PrintShell, PageSetupCancelRestoresTogglesAndLineWidthOkMarksModified)
{
    ASSERT_TRUE(Start());
    CDocInfo& doc = Doc()->Info();
    SetGrid(doc, 3, 2, {});
    doc.mPrintSetting = 0.25;
    doc.mModified = false;
    // Sends a shift-click or shift-drag between the centres of two pages numbered from 1.
    // SendMessage returns only when the dialog has dealt with each message, so the result can be
    // read straight afterwards. With from equal to to, one page is toggled.
    const auto shiftDrag = [](CPageSetupDlg& dlg, int from, int to) {
        const auto centre = [&](int page) {
            return dlg.PageRect((page - 1) / dlg.Columns(), (page - 1) % dlg.Columns()).CenterPoint();
        };
        const CPoint a = centre(from), b = centre(to);
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(a.x, a.y));
        dlg.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(b.x, b.y));
        dlg.SendMessage(WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(b.x, b.y));
    };
    {
        CPageSetupDlg dlg(&doc, FALSE);
        std::list<int> during;
        CString count;
        // Steps have to be queued before DoModal, which does not return until one of them closes
        // the dialog.
        InNextDialog([&](HWND hwnd) {
            shiftDrag(dlg, 2, 6);
            // Copied while the dialog is open, because Cancel is about to restore the list.
            during = doc.mDisabledPages;
            dlg.SetDlgItemText(2595, "3");
            // Setting the text moves no focus, so the notice of leaving the field is sent by hand
            // to have the dialog take up the new width.
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(2595, EN_KILLFOCUS), 0);
            dlg.GetDlgItemText(3785, count);
            qvx::test::PressButton(hwnd, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        during.sort();
        EXPECT_EQ(during, (std::list<int>{2, 3, 5, 6}));
        // The span 2, 3, 5, 6 is disabled, which leaves pages 1 and 4.
        EXPECT_EQ(count, CString("2 pages enabled"));
    }
    EXPECT_TRUE(doc.mDisabledPages.empty()) << "Cancel puts the toggles back";
    EXPECT_DOUBLE_EQ(doc.mPrintSetting, 0.25);
    EXPECT_FALSE(doc.mModified);

    // Opened with TRUE, as for printing, the dialog names its OK button "Print".
    CPageSetupDlg dlg(&doc, TRUE);
    CString okText;
    CString count;
    InNextDialog([&](HWND hwnd) {
        dlg.GetDlgItemText(IDOK, okText);
        // No page is disabled at this point, so one click on each disables all six.
        for (int page = 1; page <= 6; ++page)
            shiftDrag(dlg, page, page);
        dlg.GetDlgItemText(3785, count);
        qvx::test::PressButton(hwnd, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(okText, CString("Print"));
    EXPECT_EQ(count, CString("*** No pages enabled ***"));
    EXPECT_EQ(doc.mDisabledPages.size(), 6u);
    EXPECT_TRUE(doc.mModified) << "kept changes mark the document";
}

// Opening the page set-up to print and printing as it stands changes nothing in the plan; a setting
// changed there does.
TEST_F(PrintShell, PageSetupOkMarksThePlanOnlyWhenASettingChanged)
{
    ASSERT_TRUE(Start());
    CDocInfo& doc = Doc()->Info();
    CWZPreferences::Instance()->mPresentPageSetup = 1;
    const std::string pdf = folder.File("plan.pdf");
    PrintTo(pdf);
    doc.mModified = false;
    // Presses OK in the set-up dialog that PrintDocument opens because of the preference above.
    InNextDialog([&](HWND hwnd) { qvx::test::PressButton(hwnd, IDOK); });
    ASSERT_TRUE(View()->PrintDocument(TRUE));
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_FALSE(doc.mModified) << "printed with the settings as they were";

    const struct {
        const char* what;
        int control;
        const char* text;
    } changes[] = {{"rows", 2581, "3"}, {"output scale", 2585, "50"}, {"minimum line width", 2595, "2"}};
    // Changes stay in the plan from one round to the next; only the modified flag is reset. Each
    // round first shows that OK alone, with the fields read back from their text, does not count
    // as a change.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        doc.mModified = false;
        {
            CPageSetupDlg dlg(&doc, FALSE);
            InNextDialog([&](HWND hwnd) { qvx::test::PressButton(hwnd, IDOK); });
            EXPECT_EQ(dlg.DoModal(), IDOK);
        }
        EXPECT_FALSE(doc.mModified) << "OK with nothing changed";
        CPageSetupDlg dlg(&doc, FALSE);
        InNextDialog([&](HWND hwnd) {
            // No focus notice is sent here, so pressing OK itself must pick up the text in the
            // field.
            dlg.SetDlgItemText(change.control, change.text);
            qvx::test::PressButton(hwnd, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(doc.mModified);
    }
}

// View to file: a name asking for a kind of picture that is not offered is refused with a message, and
// the file dialog asks again with the name proposed without its extension.
TEST_F(PrintShell, ViewToFileAsksAgainAfterARefusedName)
{
    ASSERT_TRUE(Start());
    const std::string refused = folder.File("plan.png");
    const std::string kept = folder.File("plan.bmp");
    char proposed[512] = {};
    // Three dialogs follow one another: picture size, file name, file name again. The fixture
    // holds one set of steps at a time and takes it out before running it, so each set queues the
    // next before pressing the button that leads there.
    InNextDialog([&](HWND size) {
        InNextDialog([&](HWND file) {
            InNextDialog([&](HWND again) {
                ::GetDlgItemText(again, 1152, proposed, sizeof proposed);
                ::SetDlgItemText(again, 1152, kept.c_str());
                qvx::test::PressButton(again, IDOK);
            });
            ::SetDlgItemText(file, 1152, refused.c_str());
            qvx::test::PressButton(file, IDOK);
        });
        qvx::test::PressButton(size, IDOK);
    });
    ExportPlanPicture(*Doc());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("plan.png asks for another kind"), std::string::npos) << boxes[0];
    EXPECT_EQ(std::string(proposed), "plan") << "proposed again without the refused extension";
    EXPECT_FALSE(std::filesystem::exists(refused));
    std::ifstream in(kept, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM") << "the second name is written";
}

TEST_F(PrintShell, MapLeavesOutLayersNotIncludedAndOutlinesTheView)
{
    ASSERT_TRUE(Start());
    CDocInfo& doc = Doc()->Info();
    doc.mViewDirection = 2;
    // Ten metres each way, so the map's scale can be worked out below as its width divided by 10.
    doc.mDrawingSize = WZVector3(10.0, 10.0, 1.0);
    WZLayer* shown = Layer("Shown");
    WZLayer* left = Layer("Left out");
    left->mInDocumentMap = 0;
    AddBar(shown, WZVector3(2, 1, 0), WZVector3(2, 9, 0));
    AddBar(left, WZVector3(7, 1, 0), WZVector3(7, 9, 0));
    doc.mVisibleMin = WZVector3(4.0, 4.0, 0.0);
    doc.mVisibleMax = WZVector3(4.5, 4.5, 0.0);

    CMapDlg* map = CMapDlg::Open(&doc, &Main());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(doc.mMapWindow, map);
    CClientDC screen(nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and one
    // compatible with that would lose the magenta.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen.m_hDC, 400, 400);
    HGDIOBJ old = ::SelectObject(memory.m_hDC, bitmap);
    memory.FillSolidRect(0, 0, 400, 400, RGB(255, 255, 255));
    map->DrawMap(memory);
    const CRect& r = map->MapRect();
    const double scale = r.Width() / 10.0;
    // Five metres up from the bottom edge, halfway along both bars, which run from y = 1 to 9.
    const int y = r.bottom - static_cast<int>(5 * scale);
    EXPECT_EQ(memory.GetPixel(r.left + static_cast<int>(2 * scale), y), RGB(0, 0, 0)) << "included layer";
    EXPECT_EQ(memory.GetPixel(r.left + static_cast<int>(7 * scale), y + 3), RGB(255, 255, 255)) << "left-out layer";
    EXPECT_TRUE(map->ViewRect().crossLines);
    // Two pixels below the map's top edge, far from the small view itself, so only a line running
    // the full height can colour it.
    EXPECT_EQ(memory.GetPixel(map->ViewRect().centre.x, r.top + 2), RGB(255, 0, 255)) << "the cross line";
    ::SelectObject(memory.m_hDC, old);
    ::DeleteObject(bitmap);
    EXPECT_TRUE(left->mVisible) << "the plan view still shows the layer";

    // Pump lets messages still queued by the closing run before the document's pointer is checked.
    map->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(doc.mMapWindow, nullptr);
}
