/*
 * Adapts the library's tip window by changing its controls after the base class has set them up.
 * The texts come from a small string table embedded here, which has to be loaded before a string
 * is read; both the constructor and CaptionForHour see to that, and repeated calls cost nothing.
 */
#include "ui/dialogs/WZTipOfDay.h"

#include "platform/user/Resources.h"

#include <ctime>
#include <mutex>

namespace {

constexpr UINT kDayCaption = 5295;
constexpr UINT kNightCaption = 5384;
constexpr UINT kNextText = 5392;
constexpr UINT kPreviousText = 5393;
constexpr UINT kShowAtStartupText = 5394;

const char kTipStrings[] = R"script(
STRINGTABLE
BEGIN
    5295 "Quorvantis  Tip of the Day"
    5384 "Quorvantis  Tip of the Night"
    5392 "&Next Tip"
    5393 "&Previous Tip"
    5394 "&Show Tips at Startup"
END
)script";

void LoadTipStrings()
{
    static std::once_flag once;
    // call_once also covers several threads: a second caller waits until the strings are in.
    std::call_once(once, [] { user::LoadResourceScript(kTipStrings); });
}

CString TipText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

int LocalHour()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour;
}

} // namespace

WZTipOfDay::WZTipOfDay(LPCTSTR fileName, int startTip, BOOL showAtStartup, CWnd* parent)
    : SECTipOfDay(fileName, startTip, showAtStartup, parent)
{
    LoadTipStrings();
}

// Static and usable without a dialog, so it cannot count on the constructor having loaded the
// strings.
CString WZTipOfDay::CaptionForHour(int hour)
{
    LoadTipStrings();
    return TipText(hour > 3 && hour < 20 ? kDayCaption : kNightCaption);
}

BOOL WZTipOfDay::OnInitDialog()
{
    SECTipOfDay::OnInitDialog();
    SetWindowText(CaptionForHour(LocalHour()));
    if (CWnd* help = GetDlgItem(kIdHelp))
        help->ShowWindow(SW_HIDE);
    SetDlgItemText(kIdNext, TipText(kNextText));
    SetDlgItemText(kIdPrevious, TipText(kPreviousText));
    SetDlgItemText(kIdShowAtStartup, TipText(kShowAtStartupText));
    CClientDC dc(this);
    // A negative height asks for the character height without internal leading, which is what a
    // point size means. Adding 36 rounds to the nearest pixel: at 96 dpi, (864 + 36) / 72 gives
    // 12.
    const int height = -(9 * dc.GetDeviceCaps(LOGPIXELSY) + 36) / 72;
    mTipFont.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    // The base class gets only a pointer, so the font is a member and lives as long as the dialog.
    m_bodyFont = &mTipFont;
    return TRUE;
}
