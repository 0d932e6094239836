#pragma once
// C3DAdjustDlg: the small modeless window that adjusts stereo viewing while the 3D view shows
// stereographic or anaglyphic pictures: its slider sets the distance between the two eyes, which
// the document keeps for each stereo kind.

#include "platform/mfc/Dialog.h"

class COpenGLView;

class C3DAdjustDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 7095;
    static constexpr int kSeparationSlider = 3394;
    static constexpr int kSeparationText = 3395;

    explicit C3DAdjustDlg(COpenGLView& view);
    // Makes and shows the window over the view's top left; false when it could not be made.
    bool Open();
    // The slider and its text from the view's present stereo kind.
    void UpdateControls();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

private:
    void ShowValue(int value);

    COpenGLView& mView;
};
