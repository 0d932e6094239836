/*
 * Shows a picture and a line of progress text while the program starts. OnInitDialog draws the
 * picture's index, loads the JPEG or else the built-in picture, and gives the window that
 * picture's size. At most one of mJpeg and mBuiltIn gets set, and OnPaint tells by them what to
 * draw. SetMessage stores a text and forces a repaint, so it works without a running message loop.
 */
#include "app/SplashScreen.h"

#include "app/AppIds.h"
#include "app/QvxApp.h"
#include "app/SplashArt.h"
#include "foundation/HiResClock.h"
#include "foundation/RandomMT.h"
#include "platform/mfc/DC.h"
#include "platform/user/Resources.h"
#include "preferences/CWZPreferences.h"
#include "uikit/images/CDib.h"
#include "uikit/images/SECJpeg.h"
#include "ui/textures/SplashPicture.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Pictures larger than this are not the folder's: the program's own is shown instead.
constexpr std::uintmax_t kLargestPictureFile = 16u << 20;

} // namespace

BEGIN_MESSAGE_MAP(CSplashScreen, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CSplashScreen::CSplashScreen() = default;
// Defined here, where CDib and SECJpeg are complete types; the header only declares them, and
// unique_ptr needs the full type to delete its object.
CSplashScreen::~CSplashScreen() = default;

BOOL CSplashScreen::Create(CWnd* parent)
{
    // The dialog gets WM_INITDIALOG inside this call, so the picture is loaded and the window
    // placed before it is first shown.
    if (!CDialog::Create(appid::kSplashDialog, parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

BOOL CSplashScreen::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The cast goes through long long because converting a double beyond the range of unsigned
    // directly is undefined.
    std::srand(static_cast<unsigned>(static_cast<long long>(TheClock().NowMs() * 1000.0)));
    mIndex = qvx::ui::SplashPictureIndex(CRandomMT::Next());
    CRect client;
    GetClientRect(&client);
    mStatusRect = qvx::ui::SplashStatusRect(client, mIndex);
    // Index 0 goes straight to the built-in picture, and a JPEG that fails to load ends there too.
    // If neither loads, the window keeps its size and OnPaint fills it with white.
    if (mIndex != 0 && LoadJpeg(mIndex))
        PlaceOverMainWindow(CSize(mJpeg->GetWidth(), mJpeg->GetHeight()));
    else if (LoadBuiltIn())
        PlaceOverMainWindow(mBuiltIn->GetSize());
    return TRUE;
}

bool CSplashScreen::LoadJpeg(int index)
{
    const CWZPreferences* preferences = QvxPreferences();
    if (preferences == nullptr)
        return false;
    const std::filesystem::path path =
        std::filesystem::path(preferences->mInstallPath.GetString()) / "Splash" / qvx::ui::SplashPictureFile(index);
    std::error_code error;
    // With the error code a missing file is reported instead of thrown, so it simply leads to the
    // built-in picture. A file of exactly 16 MB (16,777,216 bytes) is still accepted.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestPictureFile)
        return false;
    auto jpeg = std::make_unique<SECJpeg>();
    if (!jpeg->LoadFromPath(path.string().c_str()) || !jpeg->HasPicture())
        return false;
    // The member is set only after a complete load, because OnPaint takes a non-null mJpeg as
    // ready to draw.
    mJpeg = std::move(jpeg);
    mDark = qvx::ui::IsDarkPicture(mJpeg->mBits.data(), mJpeg->mBits.size(), mJpeg->GetWidth(), mJpeg->GetHeight(),
                                   true);
    return true;
}

bool CSplashScreen::LoadBuiltIn()
{
    using namespace qvx::splash;
    const std::vector<std::uint32_t> pixels = BuiltInPicture(kBuiltInWidth, kBuiltInHeight);
    // A static, so the bitmap is registered once per process; later splash windows reuse the
    // outcome, a failure included.
    static const bool registered = user::AddBitmapResource(kBuiltInBitmap, kBuiltInWidth, kBuiltInHeight, pixels);
    auto dib = std::make_unique<CDib>();
    if (!registered || !dib->Load(kBuiltInBitmap))
        return false;
    mBuiltIn = std::move(dib);
    // The dark test reads the picture as its pixels lie in memory: four bytes each.
    std::vector<BYTE> bytes(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The bytes go in as blue, green, red and a zero: 0x1F3F7F becomes 7F 3F 1F 00.
        bytes[4 * i] = static_cast<BYTE>(pixels[i]);
        bytes[4 * i + 1] = static_cast<BYTE>(pixels[i] >> 8);
        bytes[4 * i + 2] = static_cast<BYTE>(pixels[i] >> 16);
    }
    mDark = qvx::ui::IsDarkPicture(bytes.data(), bytes.size(), kBuiltInWidth, kBuiltInHeight, false);
    return true;
}

// The picture's size, centred on the main window's restored rectangle.
void CSplashScreen::PlaceOverMainWindow(CSize size)
{
    CRect centre(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Without another main window the splash is centred on the screen: 660 x 480 on 1920 x 1080
    // lands at 630, 300. The splash may itself be the main window this early, hence the test
    // against this.
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main != this && main->m_hWnd != nullptr) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        // The normal position is the restored rectangle even while the main window is minimised or
        // maximised.
        if (main->GetWindowPlacement(&placement))
            centre = placement.rcNormalPosition;
    }
    const int x = (centre.left + centre.right) / 2 - size.cx / 2;
    const int y = (centre.top + centre.bottom) / 2 - size.cy / 2;
    SetWindowPos(nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSplashScreen::SetMessage(const CString& text)
{
    if (m_hWnd == nullptr)
        return;
    mMessage = text;
    // Painted at once: the texts come while the program is busy starting.
    InvalidateRect(&mStatusRect, FALSE);
    // UpdateWindow sends WM_PAINT directly instead of waiting for the queue. OnPaint then draws
    // the picture again below the text, which removes the previous message.
    UpdateWindow();
}

BOOL CSplashScreen::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, since OnPaint covers it; erasing first would make each new
    // message flicker.
    return TRUE;
}

void CSplashScreen::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (mJpeg != nullptr) {
        // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining their
        // colours.
        dc.SetStretchBltMode(COLORONCOLOR);
        mJpeg->StretchDIBits(&dc, 0, 0, client.Width(), client.Height(), 0, 0, mJpeg->GetWidth(), mJpeg->GetHeight(),
                             mJpeg->mBits.data(), mJpeg->BitmapInfo(), DIB_RGB_COLORS, SRCCOPY);
    } else if (mBuiltIn != nullptr) {
        mBuiltIn->Draw(&dc);
    } else {
        dc.FillSolidRect(&client, RGB(255, 255, 255));
    }
    // The program's name over its own picture's sky, the progress text in the status rectangle.
    dc.SetBkMode(TRANSPARENT);
    if (mJpeg == nullptr) {
        dc.SetTextColor(RGB(255, 255, 255));
        CRect title(client.left, client.top + 24, client.right, client.top + 60);
        dc.DrawText("Quorvantis", -1, &title, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
    dc.SetTextColor(mDark ? RGB(240, 240, 240) : RGB(0, 0, 0));
    CRect status = mStatusRect;
    dc.DrawText(mMessage.GetString(), -1, &status, DT_LEFT | DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
}

void CSplashScreen::OnClose()
{
    // A modeless dialog has to be destroyed, as EndDialog would only hide it. Afterwards m_hWnd is
    // null and SetMessage does nothing.
    DestroyWindow();
}
