/*
 * Holds one button entry with its label, icon, colours and pane, and measures and paints it on a
 * device context supplied by the caller. CalcSize sets the button rectangle from the label, and
 * the drawing methods work from that rectangle or from one set later. Draw runs background, icon
 * and label in that order, with the pressed state taken from mState. Colours are plain values,
 * while the brushes made from them belong to the entry and are rebuilt by CreateBrushes.
 */
#include "uikit/controls/SECBar.h"

#include "platform/gdi/SysColors.h"

IMPLEMENT_DYNCREATE(SECBar, CObject)

namespace {

// The font selected for the scope of one measurement or drawing.
class FontScope {
public:
    // With a null font nothing is selected and mOld stays null, so the destructor leaves the
    // device context alone.
    FontScope(CDC& dc, CFont* font) : mDc(dc), mOld(font != nullptr ? dc.SelectObject(font) : nullptr) {}
    ~FontScope()
    {
        if (mOld != nullptr)
            mDc.SelectObject(mOld);
    }
    // A copy would put the old font back a second time, possibly after another font had been
    // selected.
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    CDC& mDc;
    CFont* mOld;
};

}  // namespace

SECBar::SECBar()
    : mTextColor(GetSysColor(COLOR_MENUTEXT)),
      mDisabledTextColor(GetSysColor(COLOR_GRAYTEXT)),
      mBackColor(GetSysColor(COLOR_BTNFACE))
{
}

// The default constructor runs first so that the fields Copy leaves out, such as the frame colour,
// still have their starting values.
SECBar::SECBar(const SECBar& other) : SECBar()
{
    Copy(other);
}

SECBar& SECBar::operator=(const SECBar& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

SECBar::~SECBar()
{
    DeleteBrushes();
}

void SECBar::Copy(const SECBar& other)
{
    // Font, menu, pane handle and owned pane are copied as references to the same objects, so
    // DeleteOwnedClient may run on just one of the entries. Brushes are not copied, because each
    // entry deletes its own; the target's stay as they were until CreateBrushes runs.
    mLabel = other.mLabel;
    mClient = other.mClient;
    mUserValue = other.mUserValue;
    mMenu = other.mMenu;
    mAutoDelete = other.mAutoDelete;
    mAlignment = other.mAlignment;
    mTextColor = other.mTextColor;
    mBackColor = other.mBackColor;
    mIcon = other.mIcon;
    mState = other.mState;
    mFont = other.mFont;
    mButtonRect = other.mButtonRect;
    mPaneRect = other.mPaneRect;
    mEnabled = other.mEnabled;
    mOwnedClient = other.mOwnedClient;
}

void SECBar::SetClient(CWnd* window)
{
    mClient = window != nullptr ? window->m_hWnd : nullptr;
}

void SECBar::SetOwnedClient(CWnd* window)
{
    mOwnedClient = window;
}

void SECBar::DestroyClient()
{
    // The pane may already have been destroyed along with its parent, so the handle is tested
    // before use.
    if (mClient != nullptr && ::IsWindow(mClient))
        ::DestroyWindow(mClient);
    mClient = nullptr;
}

void SECBar::DeleteOwnedClient()
{
    delete mOwnedClient;
    mOwnedClient = nullptr;
}

void SECBar::SetBackColor(COLORREF colour)
{
    mBackColor = colour;
    CreateBrushes();
}

void SECBar::SetFrameColor(COLORREF colour)
{
    mFrameColor = colour;
    CreateBrushes();
}

void SECBar::CreateBrushes()
{
    // A brush object must be empty before it can take a new handle.
    DeleteBrushes();
    mFrameBrush.CreateSolidBrush(mFrameColor);
    // With the standard button colour no brush is made. HasBackBrush is then false and DrawButton
    // leaves the face of the push button visible.
    if (mBackColor != GetSysColor(COLOR_BTNFACE))
        mBackBrush.CreateSolidBrush(mBackColor);
}

void SECBar::DeleteBrushes()
{
    mFrameBrush.DeleteObject();
    mBackBrush.DeleteObject();
}

BOOL SECBar::SetIcon(UINT resourceId, int cx, int cy)
{
    // A 32 by 32 request on a button 20 high loads 16 by 16. Before CalcSize the height is 0, so
    // large requests are reduced then too.
    if (cx >= 32 && mButtonRect.Height() < cx) {
        cx = 16;
        cy = 16;
    }
    return mIcon.LoadIcon(resourceId, cx, cy);
}

void SECBar::SetIcon(HICON icon)
{
    mIcon.SetIcon(icon);
}

void SECBar::CalcSize(CDC& dc, BOOL vertical)
{
    mButtonRect.SetRect(0, 0, 0, 0);
    // The measurement uses the same font as DrawLabel, otherwise the label would not fit its
    // button.
    FontScope font(dc, mFont);
    const CSize extent = dc.GetTextExtent(mLabel, mLabel.GetLength());
    // The thickness is the text height plus 5 either way.
    if (vertical)
        mButtonRect.SetRect(0, 0, extent.cx + 5, extent.cy + 5);
    else
        mButtonRect.SetRect(0, 0, extent.cy + 5, extent.cx + 5);
    mButtonSize = extent.cy + 5;
    mNaturalSize = mButtonSize;
}

void SECBar::Draw(CDC& dc, BOOL rotated)
{
    const BOOL pressed = (mState & kPressed) != 0;
    // The button comes first because it fills the whole rectangle and would cover the icon and
    // label.
    DrawButton(dc, pressed);
    DrawIcon(dc, pressed, rotated);
    DrawLabel(dc, pressed, rotated);
}

void SECBar::DrawButton(CDC& dc, BOOL pressed)
{
    // Visual styles are never active on this system: the classic push button.
    CRect rect = mButtonRect;
    dc.DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    // The brush covers the entire push button, edges included, so the optional frame has to be
    // drawn after it.
    if (HasBackBrush())
        dc.FillRect(&mButtonRect, &mBackBrush);
    if (mState & kFramed) {
        CRect frame = mButtonRect;
        frame.DeflateRect(2, 1);
        if (pressed)
            frame.OffsetRect(1, 1);
        dc.FrameRect(&frame, &mFrameBrush);
    }
}

void SECBar::DrawIcon(CDC& dc, BOOL pressed, BOOL)
{
    if (mIcon.GetIcon() == nullptr)
        return;
    const CRect& r = mButtonRect;
    const int shift = pressed ? 1 : 0;
    const int x = r.left + 4 + shift;
    const int y = r.top + (r.Height() - mIcon.GetHeight()) / 2 + shift;
    // A 32-pixel icon on an unpressed button 20 high would start 6 pixels above it. It is drawn 16
    // high instead, and a width of 32 becomes 32 * 16 / 32 = 16.
    if (y >= r.top) {
        mIcon.Draw(&dc, x, y, nullptr);
        return;
    }
    // Taller than the button: shrunk to it with a 2-pixel margin, the width by the same factor.
    const int height = std::max(1, r.Height() - 4);
    const int width = mIcon.GetHeight() > 0 ? mIcon.GetWidth() * height / mIcon.GetHeight() : mIcon.GetWidth();
    mIcon.Draw(&dc, x, r.top + 2, width, height, nullptr);
}

void SECBar::DrawLabel(CDC& dc, BOOL, BOOL rotated)
{
    const CRect& r = mButtonRect;
    FontScope font(dc, mFont);
    const CSize extent = dc.GetTextExtent(mLabel, mLabel.GetLength());
    const int usableRight = rotated ? r.right : r.right - 4;
    CRect text;
    POINT origin;
    if (!rotated) {
        // For a button 100 wide and a label of 40, the text starts at 28 when centred, 4 at the
        // start and 52 at the end.
        int left = r.left + (usableRight - r.left - extent.cx) / 2;
        if (mAlignment == kAlignStart)
            left = r.left + 4;
        else if (mAlignment == kAlignEnd)
            left = r.right - 8 - extent.cx;
        const int top = r.top + (r.Height() - extent.cy) / 2;
        text.SetRect(left, top, usableRight, top + extent.cy);
        // The origin is the corner where the text begins.
        origin = {text.left, text.top};
    } else {
        // Reads upwards: the text runs from the bottom of its rectangle to the top.
        int top = r.top + (r.Height() - extent.cx) / 2;
        if (mAlignment == kAlignStart)
            top = r.bottom - 4 - extent.cx;
        else if (mAlignment == kAlignEnd)
            top = r.top + 4;
        const int left = r.left + (usableRight - r.left - extent.cy) / 2;
        text.SetRect(left, top, left + extent.cy, top + extent.cx);
        // Nothing here turns the text, so the selected font must itself be rotated. Text height
        // and width swap roles: a label 40 long on a button 100 high spans 30 to 70 and starts at
        // 70.
        origin = {text.left, text.bottom};
    }
    const COLORREF oldColour = dc.SetTextColor(mTextColor);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.ExtTextOut(origin.x, origin.y, ETO_CLIPPED, &text, mLabel, mLabel.GetLength(), nullptr);
    // Mode and colour are put back because the device context belongs to the caller.
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
}
