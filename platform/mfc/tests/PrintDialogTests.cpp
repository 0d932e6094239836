/*
 * Tests drive the print and page setup dialogs without a user and check what comes back in their
 * records. A test puts its edits and button presses in steps, which runs with the dialog's window
 * while DoModal waits, and then finds the texts of refused entries in boxes. Settings written
 * through pd and psd before DoModal reach the dialog, because both refer to the records inside the
 * dialog objects. The first test also prints through the resulting device context and has pdfinfo
 * read the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/tests/DialogStepsTest.h"
#include "platform/user/Controls.h"

namespace fs = std::filesystem;

namespace {

class PrintDialogTest : public DialogStepsTest {
protected:
    void TearDown() override
    {
        // The global blocks stay with whoever asked for them, so the four handles are freed here,
        // including one that a test allocates itself.
        for (HGLOBAL* h : {&pd.hDevMode, &pd.hDevNames, &psd.hDevMode, &psd.hDevNames})
            GlobalFree(*h);
        fs::remove_all(folder);
        DialogStepsTest::TearDown();
    }
    void Click(HWND dlg, int id) { SendDlgItemMessage(dlg, id, BM_CLICK, 0, 0); }

    CPrintDialog printDialog{FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES};
    CPageSetupDialog pageDialog{PSD_MARGINS};
    PRINTDLG& pd = printDialog.m_pd;
    PAGESETUPDLG& psd = pageDialog.m_psd;
    // The process id keeps parallel runs apart. Tests that do not create the folder can still tear
    // down, as remove_all accepts a missing path.
    std::string folder = fs::temp_directory_path() / ("qvx-print-test-" + std::to_string(::getpid()));
};

} // namespace

TEST_F(PrintDialogTest, PagesCopiesAndFileGiveAPrinterDcWritingThatFile)
{
    fs::create_directories(folder);
    const std::string file = folder + "/out.pdf";
    pd.nMinPage = 1;
    pd.nMaxPage = 9;
    steps = [&](HWND d) {
        Click(d, PRINT_PAGES);
        SetDlgItemText(d, PRINT_FROM, "2");
        SetDlgItemText(d, PRINT_TO, "12"); // past the last page: refused
        Press(d, IDOK);
        SetDlgItemText(d, PRINT_TO, "4");
        SetDlgItemText(d, PRINT_COPIES, "3");
        Click(d, PRINT_TOFILE);
        SetDlgItemText(d, PRINT_FILE, file.c_str());
        Press(d, IDOK);
    };
    ASSERT_EQ(printDialog.DoModal(), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "This value is not within the page range.\nEnter a number between 1 and 9.");
    EXPECT_TRUE(printDialog.PrintRange());
    EXPECT_TRUE(printDialog.PrintToFile());
    EXPECT_EQ(printDialog.GetFromPage(), 2);
    EXPECT_EQ(printDialog.GetToPage(), 4);
    EXPECT_EQ(printDialog.GetCopies(), 3);
    EXPECT_STREQ(printDialog.GetDeviceName(), "PDF");
    EXPECT_STREQ(printDialog.GetPortName(), file.c_str());

    // The DC is the PDF printer at the device mode's paper: Letter at 300 dpi.
    HDC dc = printDialog.GetPrinterDC();
    ASSERT_NE(dc, nullptr);
    // Letter is 8.5 inches wide: 8.5 x 300 = 2550 dots.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
    // The output name is null, so the file must come from the device context, which was made for
    // the port checked above.
    DOCINFO info{sizeof(DOCINFO), "Test", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    // The range and copy count are answers for the program to act on: two pages are begun here,
    // and two are expected in the file despite the 2 to 4 and the 3 above.
    for (int page = 0; page < 2; ++page) {
        StartPage(dc);
        EndPage(dc);
    }
    ASSERT_GT(EndDoc(dc), 0);
    // EndDoc has to come first, since it completes the file. Without pdfinfo at this path the
    // output stays empty and the searches below fail.
    const std::string command = "/usr/bin/pdfinfo '" + file + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe))
        for (const char* c = buf; *c; ++c)
            if (*c != ' ' || out.empty() || out.back() != ' ')
                out += *c; // runs of blanks as one
    ::pclose(pipe);
    EXPECT_NE(out.find("Pages: 2\n"), std::string::npos) << out;
    // In points of 1/72 inch, 8.5 x 11 inches is 612 x 792.
    EXPECT_NE(out.find("Page size: 612 x 792 pts"), std::string::npos) << out;
}

TEST_F(PrintDialogTest, DefaultsComeWithoutADialogAndCancelKeepsTheRecord)
{
    ASSERT_TRUE(printDialog.GetDefaults());
    ASSERT_NE(printDialog.GetDevMode(), nullptr);
    EXPECT_EQ(printDialog.GetDevMode()->dmPaperSize, DMPAPER_LETTER);
    EXPECT_STREQ(printDialog.GetDriverName(), "qvxpdf");
    const CString temporary = printDialog.GetPortName(); // no file asked for: a new temporary one
    EXPECT_FALSE(temporary.IsEmpty());
    // TearDown clears just the test's own folder, so this file has to go here.
    fs::remove(static_cast<LPCTSTR>(temporary));
    // Defaults are answered into new blocks only.
    EXPECT_FALSE(printDialog.GetDefaults());

    pd.Flags &= ~PD_RETURNDC;
    steps = [&](HWND d) {
        SetDlgItemText(d, PRINT_COPIES, "0"); // refused
        Press(d, IDOK);
        Press(d, IDCANCEL);
    };
    EXPECT_EQ(printDialog.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(printDialog.GetCopies(), 1);

    // A names block whose offsets run past its end reads as no names.
    GlobalFree(pd.hDevNames);
    // GHND zeroes the block. The driver and device offsets point at the two bytes behind the
    // header, while 4000 is far past the end.
    pd.hDevNames = GlobalAlloc(GHND, sizeof(DEVNAMES) + 2);
    auto* dn = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
    dn->wDriverOffset = dn->wDeviceOffset = sizeof(DEVNAMES);
    dn->wOutputOffset = 4000;
    EXPECT_TRUE(printDialog.GetDeviceName().IsEmpty());
}

TEST_F(PrintDialogTest, PageSetupEditsPaperOrientationAndMarginsInThousandthsOfAnInch)
{
    psd.rtMargin = {500, 750, 500, 1000};
    steps = [&](HWND d) {
        char left[16] = {};
        GetDlgItemText(d, PAGE_LEFT, left, sizeof left);
        EXPECT_STREQ(left, "0.5");
        SendDlgItemMessage(d, PAGE_PAPER, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("A4"));
        SendDlgItemMessage(d, PAGE_LANDSCAPE, BM_CLICK, 0, 0);
        SetDlgItemText(d, PAGE_LEFT, "6");
        SetDlgItemText(d, PAGE_RIGHT, "6"); // 12 inches of margins on an 11.69-inch page
        Press(d, IDOK);
        SetDlgItemText(d, PAGE_LEFT, "x");
        Press(d, IDOK);
        SetDlgItemText(d, PAGE_LEFT, "0.25");
        SetDlgItemText(d, PAGE_RIGHT, "1.5");
        Press(d, IDOK);
    };
    ASSERT_EQ(pageDialog.DoModal(), IDOK);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "The margins overlap or they are off the paper.\nEnter a correct margin measurement.");
    EXPECT_TRUE(psd.Flags & PSD_INTHOUSANDTHSOFINCHES);
    // A4 is 210 x 297 mm, or 8268 x 11693 thousandths of an inch; landscape swaps the two.
    EXPECT_EQ(pageDialog.GetPaperSize(), CSize(11693, 8268));
    RECT margins, minimum;
    pageDialog.GetMargins(&margins, &minimum);
    EXPECT_EQ(margins.left, 250);
    EXPECT_EQ(margins.right, 1500);
    EXPECT_EQ(margins.bottom, 1000);
    ASSERT_NE(pageDialog.GetDevMode(), nullptr);
    EXPECT_EQ(pageDialog.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);

    // Asked again for the defaults with these blocks, in hundredths of a millimetre: no dialog.
    psd.Flags = PSD_MARGINS | PSD_RETURNDEFAULT | PSD_INHUNDREDTHSOFMILLIMETERS;
    psd.rtMargin = {1000, 1000, 1000, 1000};
    ASSERT_EQ(pageDialog.DoModal(), IDOK);
    // 11693 x 2.54 gives 29700.2 and 8268 x 2.54 gives 21000.7, hence 21001 and not 21000.
    EXPECT_EQ(pageDialog.GetPaperSize(), CSize(29700, 21001)); // A4 landscape, through thousandths of an inch
    EXPECT_EQ(psd.rtMargin.left, 1000);

    psd.Flags = PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS; // two units: refused
    EXPECT_EQ(pageDialog.DoModal(), IDCANCEL);
}
