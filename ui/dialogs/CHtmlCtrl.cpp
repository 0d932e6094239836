/*
 * Plays a GIF in a child window, or shows a text when there is no picture. Navigate sorts out the
 * address and resets the state, Show reads and decodes the file, and a timer then advances mFrame
 * through the decoded frames, each step invalidating the window so that OnPaint draws the current
 * one. The frames, the frame index and the message are the whole state between these steps.
 */
#include "ui/dialogs/CHtmlCtrl.h"

#include "platform/core/AtomicFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/DC.h"

#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT_PTR kFrameTimer = 1;
// A GIF that asks for no delay is shown at ten frames a second, as viewers do.
constexpr UINT kDefaultDelayMs = 100;
constexpr UINT kShortestDelayMs = 20;
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
constexpr COLORREF kPageColour = RGB(255, 255, 255);

// The file's bytes, or an empty vector with why it could not be read.
std::vector<BYTE> ReadPictureFile(const CString& path, CString& why)
{
    std::vector<BYTE> bytes;
    const int fd = qvx::OpenRegularFile(path.GetString());
    if (fd < 0) {
        why = "The picture " + path + " cannot be found.";
        return bytes;
    }
    BYTE block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0)
            break;
        // Tested before the block is appended, so the vector does not grow past the limit; a file
        // of exactly 64 MiB still passes.
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxFileBytes) {
            bytes.clear();
            why = "The picture " + path + " is too large to show.";
            break;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    ::close(fd);
    return bytes;
}

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    // A text shorter than the prefix comes back whole from Left and so fails the comparison.
    const CString start = text.Left(static_cast<int>(std::char_traits<char>::length(prefix)));
    return start.CompareNoCase(prefix) == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CHtmlCtrl, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CHtmlCtrl::CreateFromStatic(UINT id, CWnd* parent)
{
    CWnd* placeholder = parent != nullptr ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (placeholder == nullptr)
        return FALSE;
    CRect place;
    placeholder->GetWindowRect(&place);
    parent->ScreenToClient(&place);
    // Destroyed before the new window takes over its id, so that GetDlgItem finds the control from
    // here on; pointers to the old static are dead after this.
    placeholder->DestroyWindow();
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, place, parent, id);
}

void CHtmlCtrl::Navigate(const CString& url)
{
    // Returns before anything is reset, so a picture already playing goes on.
    if (StartsWithNoCase(url, "app:")) {
        OnAppCmd(url.Mid(4));
        return;
    }
    KillTimer(kFrameTimer);
    // Picture and index are reset together, because OnPaint and ScheduleNextFrame use mFrame as an
    // index into the frames without a range check.
    mPicture = gif::Animation();
    mFrame = 0;
    if (!StartsWithNoCase(url, "file:")) {
        mMessage = "Only pictures on this computer are shown.";
        Invalidate();
        return;
    }
    CString path = url.Mid(5);
    path.TrimLeft('\\');
    if (path.Left(2) == "//")
        path = path.Mid(2);
    Show(path);
}

void CHtmlCtrl::Show(const CString& path)
{
    mMessage.Empty();
    const std::vector<BYTE> bytes = ReadPictureFile(path, mMessage);
    // The message was emptied above, so an empty one here means the file was read and can be
    // decoded.
    if (mMessage.IsEmpty() && !gif::ReadFrames(bytes.data(), bytes.size(), mPicture))
        mMessage = "The picture " + path + " cannot be shown: " + CString(mPicture.error.c_str()) + ".";
    ScheduleNextFrame();
    Invalidate();
}

void CHtmlCtrl::ScheduleNextFrame()
{
    if (m_hWnd == nullptr || mPicture.frames.size() < 2)
        return;
    const int delay = mPicture.frames[static_cast<std::size_t>(mFrame)].delay;
    // GIF delays count hundredths of a second: 5 gives 50 ms, 1 would give 10 ms and is raised to
    // 20, and 0 takes the default of 100.
    SetTimer(kFrameTimer, delay > 0 ? std::max(kShortestDelayMs, static_cast<UINT>(delay) * 10) : kDefaultDelayMs,
        nullptr);
}

void CHtmlCtrl::OnTimer(UINT_PTR id)
{
    if (id != kFrameTimer || mPicture.frames.empty()) {
        CWnd::OnTimer(id);
        return;
    }
    // Window timers repeat, but each frame has its own delay, so the timer is stopped and set anew
    // for the next frame.
    KillTimer(kFrameTimer);
    mFrame = (mFrame + 1) % static_cast<int>(mPicture.frames.size());
    ScheduleNextFrame();
    Invalidate();
}

void CHtmlCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // OnEraseBkgnd reports the background as erased without painting, so this fill is what clears
    // the old frame or text.
    dc.FillSolidRect(&client, kPageColour);
    if (mPicture.frames.empty()) {
        CRect text = client;
        text.DeflateRect(8, 8);
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(mMessage, &text, DT_LEFT | DT_WORDBREAK);
        return;
    }
    // Undrawn pixels show the page behind the picture.
    const std::span<const std::uint32_t> shown = mPicture.frames[static_cast<std::size_t>(mFrame)].pixels;
    // Works on a copy, so the decoded frame keeps the alpha bytes that mark its undrawn pixels.
    std::vector<std::uint32_t> pixels(shown.begin(), shown.end());
    for (std::uint32_t& p : pixels)
        if ((p >> 24) == 0)
            p = 0xFFFFFFu;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = mPicture.width;
    info.bmiHeader.biHeight = -mPicture.height; // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Centred; a picture larger than the window gets a negative origin and is cut off evenly at
    // both sides.
    const int left = (client.Width() - mPicture.width) / 2;
    const int top = (client.Height() - mPicture.height) / 2;
    ::SetDIBitsToDevice(dc.GetSafeHdc(), left, top, static_cast<DWORD>(mPicture.width),
        static_cast<DWORD>(mPicture.height), 0, 0, 0, static_cast<UINT>(mPicture.height), pixels.data(), &info,
        DIB_RGB_COLORS);
}
