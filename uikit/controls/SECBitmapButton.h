#pragma once
// A self-drawn push button with a bitmap beside, above, below or instead of its caption, and the
// loader that makes a bitmap's greys follow the current button colours.

#include "platform/core/CString.h"
#include "uikit/controls/SECOwnerDrawButton.h"

// Loads a bitmap resource; tables of 16-colour and 256-colour pictures get black, dark grey, light
// grey and white replaced by the button text, shadow, face and highlight colours. False when the
// resource is missing or malformed.
bool SECLoadSysColorBitmap(CBitmap& bitmap, LPCTSTR resourceName);

class SECBitmapButton : public SECOwnerDrawButton {
    DECLARE_DYNAMIC(SECBitmapButton)
public:
    // Where the image goes relative to the caption.
    enum ImageStyle : int { kImageLeft = 0, kImageRight = 1, kImageAbove = 2, kImageBelow = 3, kImageOnly = 4 };

    SECBitmapButton() = default;
    ~SECBitmapButton() override;

    void DrawFocusRect(CDC* dc, CRect rect) override;
    void DrawFace(CDC* dc, LPDRAWITEMSTRUCT item, CRect rect) override;
    virtual BOOL AttachBitmap(UINT id, int imageStyle, LPCTSTR bitmapName, CWnd* parent, DWORD defaultFlag = 0);
    virtual BOOL AttachBitmap(UINT id, int imageStyle, UINT bitmapId, CWnd* parent, DWORD defaultFlag = 0);
    virtual BOOL CreateWithBitmap(LPCTSTR caption, DWORD style, int imageStyle, UINT bitmapId, const RECT& rect,
                                  CWnd* parent, UINT id, DWORD defaultFlag = 0);
    virtual BOOL CreateWithBitmap(LPCTSTR caption, DWORD style, int imageStyle, LPCTSTR bitmapName, const RECT& rect,
                                  CWnd* parent, UINT id, DWORD defaultFlag = 0);
    virtual void LayoutImage();

    // Keeps the old bitmap and answers false when the new one cannot be loaded.
    BOOL SetBitmap(LPCTSTR bitmapName);
    BOOL SetBitmap(UINT bitmapId) { return SetBitmap(MAKEINTRESOURCE(bitmapId)); }
    void SetMargins(int x, int y);
    void GetMargins(int& x, int& y) const
    {
        x = m_marginX;
        y = m_marginY;
    }
    void SizeToContent();
    int GetImageStyle() const { return m_imageStyle; }
    const CRect& GetImageRect() const { return m_imageRect; }
    const CRect& GetTextRect() const { return m_textRect; }

protected:
    afx_msg void OnSysColorChange();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

protected:
    // The name as given: a copy of a string name, or the integer id itself.
    void KeepName(LPCTSTR name);
    LPCTSTR Name() const { return m_nameIsId ? MAKEINTRESOURCE(m_nameId) : m_name.GetString(); }
    bool LoadImage();
    CSize BitmapSize() const;
    CFont* CaptionFont() const;
    CSize CaptionExtent(CDC* dc) const;
    bool OffsetFace(LPDRAWITEMSTRUCT item) const;

    CString m_name;
    UINT m_nameId = 0;
    bool m_nameIsId = true;
    CBitmap m_bitmap;
    int m_marginX = 5;
    int m_marginY = 5;
    CRect m_imageRect;
    CRect m_textRect;
    int m_imageStyle = kImageLeft;
};
