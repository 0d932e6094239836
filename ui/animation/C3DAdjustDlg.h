#pragma once
// C3DAdjustDlg: the small modeless window that tunes stereo viewing while the 3D view shows
// stereographic or anaglyphic pictures: depth, focal distance, whether the focus follows the
// target, the black surround, swapped eyes, and the distance between the eyes. It always edits
// the set of settings of the stereo kind the view shows; keys go on to the view.

#include "platform/mfc/Dialog.h"

class COpenGLView;

// Registers the dialog's template; its constructor does so too.
void LoadAdjust3DResources();

class C3DAdjustDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 432;
    static constexpr int kDepthSlider = 3125;
    static constexpr int kFocalSlider = 3129;
    static constexpr int kReverse = 3130;
    static constexpr int kBlack = 3132;
    static constexpr int kFollow = 3135;
    static constexpr int kSeparationSlider = 3394;
    static constexpr int kSeparationText = 3395;

    // Where the window was last left, in screen pixels.
    static constexpr char kSection[] = "Adjust3D";

    explicit C3DAdjustDlg(COpenGLView& view);
    // Makes and shows the window where it was last left (at first over the view's top left); false
    // when it could not be made.
    bool Open();
    // Every control from the view's present stereo kind.
    void UpdateControls();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnFollow();
    afx_msg void OnBlack();
    afx_msg void OnReverse();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    DECLARE_MESSAGE_MAP()

private:
    void ShowValue(int value);
    bool Checked(int id) const;
    void Changed();
    // The view marks where the eyes converge for a moment after each change.
    void ShowOverlay();

    COpenGLView& mView;
    bool mPlaced = false;  // moves are kept only once the window stands where it was left
};
