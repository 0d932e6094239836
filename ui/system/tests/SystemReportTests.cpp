// The support report's readers and lines, and the dialog's measurement and copy on the headless desktop.

#include "platform/user/Clipboard.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/system/CSystemInformationDlg.h"
#include "ui/system/SystemReport.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

using namespace qvx::ui;

// PRETTY_NAME wins over NAME, NAME and VERSION are joined when it is missing, and an empty or
// unusable text falls back to "Linux". Quotes of either kind are stripped and escaped quotes
// inside them unescaped.
TEST(SystemReport, OsReleaseNames)
{
    struct Case {
        const char* text;
        const char* name;
    };
    // The texts are plain C strings, so the last one ends at its first NUL: the reader sees just
    // the line without an equals sign.
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Alpine \\\"edge\\\"'\n", "Alpine \"edge\""},
        {"NAME=Fedora\nVERSION=\"40 (Workstation)\"\n", "Fedora 40 (Workstation)"},
        {"", "Linux"},
        {"PRETTY_NAME=\n", "Linux"},
        {"garbage without equals\n\0\0\n", "Linux"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadOsReleaseName(c.text), c.name);
    }
    // 5000 characters are cut to kLongestReportField, so one odd file cannot swell the report.
    const std::string longName = "PRETTY_NAME=" + std::string(5000, 'x') + "\n";
    EXPECT_EQ(ReadOsReleaseName(longName).size(), kLongestReportField);
}

// The name is found under different keys depending on the architecture. The lower-case "processor
// : 0" is a running number and must not be mistaken for the name.
TEST(SystemReport, ProcessorNames)
{
    struct Case {
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"processor\t: 0\nmodel name\t: Intel(R) Core(TM)  i7-8650U CPU @ 1.90GHz\n", "Intel Core i7-8650U CPU @ 1.90GHz"},
        {"Processor\t: ARMv7 Processor rev 4 (v7l)\n", "ARMv7 Processor rev 4 (v7l)"},
        {"cpu\t\t: POWER9 (raw), altivec supported\n", "POWER9 (raw), altivec supported"},
        {"processor\t: 0\nBogoMIPS\t: 50.00\n", ""},  // an architecture that names nothing
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadCpuName(c.text), c.name);
    }
    // Leading and trailing blanks go, the (R) and (TM) marks go, and each run of blanks left
    // inside becomes one.
    EXPECT_EQ(CleanProcessorName("  AMD(R)    Ryzen(TM)   5  "), "AMD Ryzen 5");
    // This line has no newline at its end, so the reader must also accept a name that runs to the
    // end of the text.
    const std::string longLine = "model name : " + std::string(100000, 'y');
    EXPECT_EQ(ReadCpuName(longLine).size(), kLongestReportField);
}

TEST(SystemReport, FiveTaggedLinesAndTheMeasuredValues)
{
    SystemFacts facts{"9.00.014", "Debian 12    Version 6.1.0, Build #1 x86_64", "Some CPU", "Memory desktop, 1920x1080, 32 bits/pixel, 60 Hz", "1ms"};
    const std::string report = BuildSystemReport(facts);
    EXPECT_EQ(report, "[qvy1] Quorvantis v9.00.014\r\n[qvy2] Some CPU\r\n"
                      "[qvy3] Memory desktop, 1920x1080, 32 bits/pixel, 60 Hz\r\n[qvy4]  MM-1ms N/A n/f\r\n"
                      "[qvy5] Debian 12    Version 6.1.0, Build #1 x86_64\r\n");
    const std::string measured = WithMeasuredTimer(report, "1.00ms", "1.01ms");
    EXPECT_NE(measured.find("[qvy4]  MM-1ms 1.00ms 1.01ms\r\n"), std::string::npos);
    EXPECT_EQ(measured.find("N/A"), std::string::npos);
    EXPECT_EQ(measured.find("n/f"), std::string::npos);
    // A processor called "N/A" is left alone: only line 4 is measured.
    facts.cpu = "N/A";
    EXPECT_NE(WithMeasuredTimer(BuildSystemReport(facts), "a", "b").find("[qvy2] N/A"), std::string::npos);
}

// The values differ from machine to machine, so the test checks their form alone.
TEST(SystemReport, ThisMachine)
{
    const SystemFacts facts = ReadLocalFacts("1.0", "d");
    EXPECT_NE(facts.os.find("Version "), std::string::npos);
    EXPECT_TRUE(std::regex_match(facts.timer, std::regex("[0-9]+ms"))) << facts.timer;
}

namespace {

// Gives an empty string when the clipboard cannot be opened or holds no CF_TEXT. The characters
// are copied before CloseClipboard, because the handle belongs to the clipboard and may not be
// used after that.
std::string ClipboardText()
{
    if (!::OpenClipboard(nullptr))
        return {};
    std::string text;
    if (HANDLE data = ::GetClipboardData(CF_TEXT))
        text = static_cast<const char*>(::GlobalLock(data));
    ::CloseClipboard();
    return text;
}

} // namespace

TEST(SystemInformationDialog, MeasuresThenCopiesFiveLines)
{
    // The desktop is declared outside the inner block, so it outlives the dialog whose window
    // lives on it.
    std::optional<qvx::test::HeadlessDesktop> desktop;
    desktop.emplace();
    {
        CSystemInformationDlg dialog("9.00.014");
        ASSERT_TRUE(dialog.Create(CSystemInformationDlg::kTemplate));
        // The test has not advanced the clock yet, so the dialog must still show its placeholder.
        user::PumpPending();
        EXPECT_FALSE(dialog.IsMeasured());
        CString shown;
        dialog.GetDlgItemText(3158, shown);
        EXPECT_STREQ(shown.GetString(), "Measuring");
        // The measurement runs from the dialog's timer, a moment after it opened.
        MSG m;
        // At most 20 steps of 5 on the clock: a dialog that never measures fails the assertion
        // below instead of hanging the test.
        for (int i = 0; i < 20 && !dialog.IsMeasured(); ++i) {
            user::AdvanceClock(5);
            while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessage(&m);
        }
        ASSERT_TRUE(dialog.IsMeasured());
        dialog.GetDlgItemText(3158, shown);
        EXPECT_TRUE(std::regex_match(shown.GetString(), std::regex("[0-9]+\\.[0-9]{2}ms"))) << shown.GetString();
        // Sends what a click on button 216 would send: the control's id in the low word and the
        // notification in the high word.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(216, BN_CLICKED), 0);
        const std::string copied = ClipboardText();
        EXPECT_EQ(copied, dialog.GetReport());
        const std::regex lines("\\[qvy1\\] Quorvantis v9\\.00\\.014\r\n\\[qvy2\\] .*\r\n\\[qvy3\\] .*\r\n"
                               "\\[qvy4\\]  MM-[0-9]+ms [0-9.]+ms [0-9.]+ms\r\n\\[qvy5\\] .*\r\n");
        EXPECT_TRUE(std::regex_match(copied, lines)) << copied;
        dialog.DestroyWindow();
    }
    CWnd::DeleteTempMap();
}
