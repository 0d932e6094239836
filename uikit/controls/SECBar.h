#pragma once
// One entry of the shortcut bar: a button with its label, icon, colours and state, and the pane
// window that opens below (or beside) it. The bar creates, lays out, draws and removes entries.

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/Wnd.h"
#include "uikit/controls/SECIcon.h"

class SECBar : public CObject {
    DECLARE_DYNCREATE(SECBar)
public:
    // State bits.
    enum : UINT { kPressed = 0x1, kFramed = 0x4, kNoActivate = 0x8 };
    enum Alignment : int { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2 };

    SECBar();
    SECBar(const SECBar& other);
    SECBar& operator=(const SECBar& other);
    ~SECBar() override;
    // Label, pane, user value, menu, auto-delete, alignment, text and background colours, icon, state,
    // font, rectangles, enabled flag and the owned pane object (shared, not duplicated).
    void Copy(const SECBar& other);

    virtual void SetClient(CWnd* window);
    virtual void SetOwnedClient(CWnd* window);
    virtual void Draw(CDC& dc, BOOL rotated);
    virtual void CreateBrushes();
    virtual void DeleteBrushes();
    virtual void CalcSize(CDC& dc, BOOL vertical);
    virtual void DestroyClient();
    virtual void DeleteOwnedClient();
    virtual void DrawButton(CDC& dc, BOOL pressed);
    virtual void DrawIcon(CDC& dc, BOOL pressed, BOOL rotated);
    virtual void DrawLabel(CDC& dc, BOOL pressed, BOOL rotated);

    void SetLabel(LPCTSTR label) { mLabel = label; }
    const CString& GetLabel() const { return mLabel; }
    void SetFont(CFont* font) { mFont = font; }
    CFont* GetFont() const { return mFont; }
    void SetMenu(HMENU menu) { mMenu = menu; }
    HMENU GetMenu() const { return mMenu; }
    void SetTextColor(COLORREF colour) { mTextColor = colour; }
    COLORREF GetTextColor() const { return mTextColor; }
    void SetBackColor(COLORREF colour);
    COLORREF GetBackColor() const { return mBackColor; }
    void SetFrameColor(COLORREF colour);
    COLORREF GetFrameColor() const { return mFrameColor; }
    void SetState(UINT state) { mState = state; }
    UINT GetState() const { return mState; }
    void SetEnabled(BOOL enabled) { mEnabled = enabled; }
    BOOL IsEnabled() const { return mEnabled; }
    void SetAlignment(int alignment) { mAlignment = alignment; }
    int GetAlignment() const { return mAlignment; }
    void SetUserValue(DWORD value) { mUserValue = value; }
    DWORD GetUserValue() const { return mUserValue; }
    void SetAutoDelete(BOOL autoDelete) { mAutoDelete = autoDelete; }
    BOOL IsAutoDelete() const { return mAutoDelete; }
    // A 16 by 16 icon instead when cx is 32 or more and the button is lower than cx.
    BOOL SetIcon(UINT resourceId, int cx, int cy);
    // The drawing size is twice the icon's hot spot.
    void SetIcon(HICON icon);
    HICON GetIcon() const { return mIcon.GetIcon(); }
    CSize GetIconSize() const { return CSize(mIcon.GetWidth(), mIcon.GetHeight()); }
    const CRect& GetButtonRect() const { return mButtonRect; }
    void SetButtonRect(const CRect& rect) { mButtonRect = rect; }
    const CRect& GetPaneRect() const { return mPaneRect; }
    void SetPaneRect(const CRect& rect) { mPaneRect = rect; }
    int GetButtonSize() const { return mButtonSize; }
    int GetPaneSize() const { return mPaneSize; }
    void SetPaneSize(int size) { mPaneSize = size; }
    CWnd* GetClientWnd() const { return mClient != nullptr ? CWnd::FromHandle(mClient) : nullptr; }
    HWND GetClientHwnd() const { return mClient; }
    CWnd* GetOwnedClient() const { return mOwnedClient; }
    BOOL PtInButton(CPoint point) const { return mButtonRect.PtInRect(point); }
    bool HasBackBrush() const { return mBackBrush.GetSafeHandle() != nullptr; }

protected:
    BOOL mAutoDelete = TRUE;
    CRect mButtonRect{0, 0, 0, 0};
    CRect mPaneRect{0, 0, 0, 0};
    int mButtonSize = 0;
    int mPaneSize = 0;
    int mNaturalSize = 0;
    CFont* mFont = nullptr;
    CString mLabel;
    DWORD mUserValue = 0;
    HWND mClient = nullptr;
    HMENU mMenu = nullptr;
    COLORREF mTextColor;
    COLORREF mDisabledTextColor;
    COLORREF mFrameColor = RGB(255, 0, 0);
    COLORREF mBackColor;
    CBrush mBackBrush;
    CBrush mFrameBrush;
    // The icon and its drawing size; the handle belongs to whoever loaded it.
    SECIcon mIcon;
    UINT mState = 0;
    BOOL mEnabled = TRUE;
    int mAlignment = kAlignCentre;
    CWnd* mOwnedClient = nullptr;
};
