#pragma once
// The wait dialog's progress bar: a bar drawn from a picture that slides along with the bar's end
// (the picture's middle column meets it), or a flat two-colour bar without a picture.

#include "uikit/controls/SECProgressCtrl.h"
#include "uikit/images/CDib.h"

class CImageProgressCtrl : public SECProgressCtrl {
public:
    static constexpr COLORREF kBackgroundColour = RGB(170, 189, 255);
    static constexpr COLORREF kBarColour = RGB(92, 128, 255);
    static constexpr int kFromFile = -1;

    CImageProgressCtrl();

    // Nonzero when the picture loaded; the range follows it.
    BOOL LoadBitmapResource(UINT id);
    BOOL LoadBitmapFile(const CString& path);
    // With a picture the range is 0 .. half its width; without one 0 .. the client width.
    void UpdateBitmapSize();

    int GetOrigin() const { return mOrigin; }
    DWORD GetUpper() const { return m_upper; }

    void DrawBar(CDC* dc, const CRect& barRect) override;
    void DrawBackground(CDC* dc, const CRect& restRect) override;

private:
    bool HasBitmap() const { return mBitmap.GetSafeHandle() != nullptr; }

    CDib mBitmap;
    int mOrigin = 0;
    int mPictureOffset = 0;
    // The client width at the first picture drawing: later resizes keep it.
    int mDrawnWidth = 0;
};
