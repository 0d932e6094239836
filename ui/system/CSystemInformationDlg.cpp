/*
 * Builds a plain-text support report when the dialog opens, shows its facts in the controls and
 * lets the user copy it. OnInitDialog gathers the facts into mReport and arms a one-shot window
 * timer, whose handler runs the clock measurement and fills the report's two placeholders. The
 * measurement spins on the calling thread, so the dialog answers no input while it runs.
 * CopyReport takes mReport as it stands at that moment.
 */
#include "ui/system/CSystemInformationDlg.h"

#include "foundation/HiResClock.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SysColors.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Paint.h"
#include "ui/system/SystemDialogResources.h"
#include "ui/system/SystemReport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kVersionText = 3156;
constexpr int kOsText = 3153;
constexpr int kCpuText = 3154;
constexpr int kDisplayText = 3155;
constexpr int kTimerText = 3152;
constexpr int kHighResolutionTick = 3158;
constexpr int kTickCountTick = 3159;
constexpr int kCopyButton = 216;
constexpr UINT_PTR kMeasureTimer = 5;

using SteadyClock = std::chrono::steady_clock;

// The real clock in whole milliseconds: the measurement never rests on the window system's clock,
// which tests run virtual.
long long TickCount()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

std::string FormatMs(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2lfms", ms);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CSystemInformationDlg, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(kCopyButton, OnCopyToClipboard)
END_MESSAGE_MAP()

CSystemInformationDlg::CSystemInformationDlg(const CString& programVersion, CWnd* parent)
    : CDialog(kTemplate, parent), mVersion(programVersion)
{
    qvx::ui::LoadSystemDialogResources();
}

std::string CSystemInformationDlg::DisplayText() const
{
    const char* name = std::getenv("DISPLAY");
    HDC dc = ::GetDC(nullptr);
    const int bits = dc != nullptr ? ::GetDeviceCaps(dc, BITSPIXEL) : 0;
    const int refresh = dc != nullptr ? ::GetDeviceCaps(dc, VREFRESH) : 0;
    if (dc != nullptr)
        ::ReleaseDC(nullptr, dc);
    std::string device = name != nullptr && *name != '\0' ? std::string("X display ") + name : "Memory desktop";
    // At most 200 characters of the name, four numbers of up to 11 characters and 21 characters of
    // fixed text make 265, which fits the 320-byte buffer.
    if (device.size() > qvx::ui::kLongestReportField)
        device.resize(qvx::ui::kLongestReportField);
    char text[320];
    std::snprintf(text, sizeof text, "%s, %dx%d, %d bits/pixel, %d Hz", device.c_str(), ::GetSystemMetrics(SM_CXSCREEN),
                  ::GetSystemMetrics(SM_CYSCREEN), bits, refresh);
    return qvx::ui::CleanProcessorName(text);
}

BOOL CSystemInformationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const qvx::ui::SystemFacts facts = qvx::ui::ReadLocalFacts(mVersion.GetString(), DisplayText());
    mReport = qvx::ui::BuildSystemReport(facts);
    SetDlgItemText(kVersionText, facts.version.c_str());
    SetDlgItemText(kOsText, facts.os.c_str());
    SetDlgItemText(kCpuText, facts.cpu.c_str());
    SetDlgItemText(kDisplayText, facts.display.c_str());
    SetDlgItemText(kTimerText, facts.timer.c_str());
    if (CWnd* ok = GetDlgItem(IDOK))
        GotoDlgCtrl(ok);
    // The measurement waits for a timer so that OnInitDialog can return before the thread is held.
    SetTimer(kMeasureTimer, 1, nullptr);
    // FALSE tells the dialog manager to leave the focus where GotoDlgCtrl put it.
    return FALSE;
}

void CSystemInformationDlg::OnTimer(UINT_PTR id)
{
    if (id != kMeasureTimer)
        return;
    // Window timers repeat until killed; stopping this one first makes the measurement run once
    // per opening.
    KillTimer(kMeasureTimer);
    MeasureTimer();
}

void CSystemInformationDlg::MeasureTimer()
{
    const auto deadline = SteadyClock::now() + std::chrono::seconds(3);
    // Waiting for the next change starts the count on a tick's edge, not somewhere inside a tick;
    // the deadline ends the wait if the tick never moves.
    const long long first = TickCount();
    while (TickCount() == first && SteadyClock::now() < deadline) {
    }
    const double highStart = TheClock().NowMs();
    const long long start = TickCount();
    long long last = start;
    int changes = 0;
    for (long long now = start; now - start < 1000 && SteadyClock::now() < deadline; now = TickCount()) {
        if (now != last) {
            ++changes;
            last = now;
        }
    }
    const double highElapsed = TheClock().NowMs() - highStart;
    // One change per millisecond gives 999 changes in the loop, as the reading that reaches 1000
    // ends it: last - start is 999, and 999 / 999 prints "1.00ms". Without a change n is 1, which
    // avoids a division by zero and gives a tick of "0.00ms".
    const int n = changes > 0 ? changes : 1;
    const std::string high = FormatMs(highElapsed / n);
    const std::string tick = FormatMs(static_cast<double>(last - start) / n);
    mReport = qvx::ui::WithMeasuredTimer(mReport, high, tick);
    mMeasured = true;
    if (m_hWnd == nullptr)
        return;
    SetDlgItemText(kHighResolutionTick, high.c_str());
    SetDlgItemText(kTickCountTick, tick.c_str());
    if (CWnd* copy = GetDlgItem(kCopyButton))
        GotoDlgCtrl(copy);
}

void CSystemInformationDlg::OnCopyToClipboard()
{
    CopyReport();
    if (CWnd* ok = GetDlgItem(IDOK))
        GotoDlgCtrl(ok);
}

bool CSystemInformationDlg::CopyReport()
{
    if (!::OpenClipboard(m_hWnd))
        return false;
    ::EmptyClipboard();
    // The extra zeroed byte is the terminator that CF_TEXT requires, since memcpy copies the
    // characters alone.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, mReport.size() + 1);
    if (block == nullptr) {
        ::CloseClipboard();
        return false;
    }
    std::memcpy(::GlobalLock(block), mReport.data(), mReport.size());
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
    // The system owns the block once SetClipboardData has accepted it, so it is not freed here.
    return true;
}
