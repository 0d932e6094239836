/*
 * Lets the user pick an alpha method and a target colour for a texture, with the picture itself as
 * the colour source. OnInitDialog loads the stored settings into the controls and fits the picture
 * into mPreview; painting, the cursor and clicks all work from that rectangle, and an empty one
 * switches them off. A click on the preview saves its colour at once, while the method is saved
 * and handed to the getters in OnOK.
 */
#include "ui/textures/CAlphaSetupDlg.h"

#include "platform/core/Profile.h"
#include "platform/mfc/DC.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursor.h"
#include "render3d/WZTexture.h"
#include "ui/dialogs/ViewSetupRules.h"
#include "ui/textures/TextureThumbnail.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

constexpr char kAlphaSettings[] = "Settings";
// Taken from the name table, so the clamp in OnOK follows when a method is added.
constexpr int kMethodCount = static_cast<int>(std::size(qvx::ui::kAlphaMethods));

} // namespace

void LoadAlphaSetupResources()
{
    static std::once_flag once;
    // Each constructor calls this, but the template is registered once per process. The controls
    // start at x 104, which leaves the left side to the preview.
    std::call_once(once, [] {
        uikit::DialogTemplateBuilder(CAlphaSetupDlg::kTemplate, "Alpha setup", 230, 100)
            .LText("Transparency method", -1, {104, 8, 118, 8})
            .ComboBox(CAlphaSetupDlg::kMethod, {104, 18, 118, 80}, CBS_DROPDOWNLIST | WS_TABSTOP)
            .LText("Target color", CAlphaSetupDlg::kColourLabel, {104, 40, 118, 8})
            .PushButton("", CAlphaSetupDlg::kColour, {104, 50, 50, 14}, BS_OWNERDRAW)
            .DefPushButton("OK", IDOK, {118, 80, 50, 14})
            .PushButton("Cancel", IDCANCEL, {172, 80, 50, 14})
            .Register();
    });
}

BEGIN_MESSAGE_MAP(CAlphaSetupDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CAlphaSetupDlg::CAlphaSetupDlg(const WZTexture& picture, const CAppProfile* profile, CWnd* parent)
    : CDialog(kTemplate, parent), mPicture(picture), mProfile(profile)
{
    LoadAlphaSetupResources();
}

BOOL CAlphaSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The controls exist only after the base call above, so subclassing has to follow it.
    mMethod.SubclassDlgItem(kMethod, this);
    // The box is not sorted, so a row's index is also its index in kAlphaMethods.
    for (const char* name : qvx::ui::kAlphaMethods)
        mMethod.AddString(name);
    int stored = qvx::ui::kDefaultAlphaMode;
    if (mProfile != nullptr) {
        // The default is passed as the fallback, so a missing entry leaves it in place.
        stored = static_cast<int>(mProfile->GetProfileInt(kAlphaSettings, "AlphaMode", stored));
        // The mask keeps the three colour bytes: a stored -1 becomes 0xFFFFFF, white.
        mColour = static_cast<COLORREF>(mProfile->GetProfileInt(kAlphaSettings, "AlphaColor", 0)) & 0xFFFFFF;
    }
    mMethod.SetCurSel(qvx::ui::AlphaIndexFromMode(stored));
    mWell.SubclassDlgItem(kColour, this);
    mWell.SetColor(mColour);
    // Reads the box's selection, so it must come after SetCurSel.
    EnableColour();
    if (qvx::ui::TexturePictureSize(mPicture, mPictureWidth, mPictureHeight)) {
        const SIZE size = qvx::ui::AlphaPreviewSize(mPictureWidth, mPictureHeight);
        // The limit is 10 + 128 = 138. A fitted width of 100 ends at 110; anything wider than 128
        // is cut at 138.
        const int limit = kPreviewOrigin + kPreviewSide;
        mPreview = CRect(kPreviewOrigin, kPreviewOrigin, std::min(kPreviewOrigin + size.cx, limit),
                         std::min(kPreviewOrigin + size.cy, limit));
    }
    return TRUE;
}

BOOL CAlphaSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kMethod && HIWORD(wParam) == CBN_SELCHANGE) {
        EnableColour();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAlphaSetupDlg::EnableColour()
{
    const bool colour = qvx::ui::AlphaUsesColour(mMethod.GetCurSel());
    mWell.EnableWindow(colour ? TRUE : FALSE);
    if (CWnd* label = GetDlgItem(kColourLabel))
        label->EnableWindow(colour ? TRUE : FALSE);
}

void CAlphaSetupDlg::OnPaint()
{
    // Constructed even when there is nothing to draw: it validates the update region, without
    // which WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!mPreview.IsRectEmpty())
        qvx::ui::DrawTexturePicture(dc.GetSafeHdc(), mPicture, mPictureWidth, mPictureHeight, mPreview);
}

BOOL CAlphaSetupDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // WM_SETCURSOR carries no position, so the cursor is asked for and converted from screen to
    // client pixels.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (hitTest == HTCLIENT && mPreview.PtInRect(point)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
        return TRUE;
    }
    return CDialog::OnSetCursor(wnd, hitTest, message);
}

// The preview shows the picture's own pixels, so the colour under the cursor is read from them.
COLORREF CAlphaSetupDlg::ColourAt(CPoint point) const
{
    // Scales preview pixels to picture pixels: with a 256 pixel wide picture in a 128 pixel wide
    // preview, 64 pixels in gives column 128. The point must lie inside a non-empty preview;
    // PtInRect in the caller ensures that, so the division is by a nonzero width and the column
    // stays below the picture's width.
    const int column = (point.x - mPreview.left) * mPictureWidth / mPreview.Width();
    const int fromTop = (point.y - mPreview.top) * mPictureHeight / mPreview.Height();
    // GetPixel takes the row first, counted from the bottom, so the top line of the preview reads
    // row mPictureHeight - 1.
    return mPicture.GetPixel(mPictureHeight - 1 - fromTop, column) & 0xFFFFFF;
}

void CAlphaSetupDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (!mPreview.PtInRect(point)) {
        CDialog::OnLButtonDown(flags, point);
        return;
    }
    mColour = ColourAt(point);
    mWell.SetColor(mColour);
    if (mProfile != nullptr)
        mProfile->WriteProfileInt(kAlphaSettings, "AlphaColor", static_cast<int>(mColour));
}

void CAlphaSetupDlg::OnOK()
{
    // Without a selection GetCurSel gives -1, which the clamp turns into the first method.
    mMode = qvx::ui::AlphaModeFromIndex(std::clamp(mMethod.GetCurSel(), 0, kMethodCount - 1));
    mColour = mWell.GetColor();
    if (mProfile != nullptr) {
        mProfile->WriteProfileInt(kAlphaSettings, "AlphaMode", mMode);
        mProfile->WriteProfileInt(kAlphaSettings, "AlphaColor", static_cast<int>(mColour));
    }
    CDialog::OnOK();
}
