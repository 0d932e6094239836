#pragma once
// "Alpha setup": how a texture picture gets its transparency, by brightness or by a target colour.
// The picture is previewed at the top left; clicking on it takes the colour there as the target.
// The choices are kept between runs; after OK the caller applies the mode and colour to the texture.

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "uikit/controls/SECWellButton.h"

class CAppProfile;
class WZTexture;

// Registers the dialog's template; its constructor does so too.
void LoadAlphaSetupResources();

class CAlphaSetupDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 415;
    static constexpr int kMethod = 3079;
    static constexpr int kColour = 3080;
    static constexpr int kColourLabel = 3081;
    // The preview's top left corner and the square it is fitted into, in client pixels.
    static constexpr int kPreviewOrigin = 10;
    static constexpr int kPreviewSide = 128;

    // picture: the texture to preview; profile: where the choices are kept (none: not kept).
    CAlphaSetupDlg(const WZTexture& picture, const CAppProfile* profile, CWnd* parent = nullptr);

    // After OK: the mode 1..5 for the texture's alpha and the target colour.
    int GetMode() const { return mMode; }
    COLORREF GetColour() const { return mColour; }
    // The preview's rectangle in client pixels (empty without a picture).
    const CRect& PreviewRect() const { return mPreview; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The colour methods (index above 1) use the target colour.
    void EnableColour();
    // The picture's colour under a point of the preview.
    COLORREF ColourAt(CPoint point) const;

    const WZTexture& mPicture;
    const CAppProfile* mProfile;
    CComboBox mMethod;
    SECWellButton mWell;
    int mPictureWidth = 0;
    int mPictureHeight = 0;
    int mMode = 0;
    COLORREF mColour = 0;
    CRect mPreview;
};
