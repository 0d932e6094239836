#pragma once
// CLightAdjustDlg: "Adjust lighting", opened over the 3D view. The user picks one of the view's
// lights and which of its three colours to edit, and moves sliders for red, green, blue, dimmer,
// linear and squared loss and spot focus; every move changes the light at once and the view
// repaints. The lights keep the changes (the dialog has no undo).

#include "platform/mfc/Dialog.h"

struct WZLightData;
class COpenGLView;

namespace qvx::view3d {

// What the dialog's sliders show of a light, and what their moves make of it.
class LightAdjustment {
public:
    static constexpr int kAmbient = 0;
    static constexpr int kDiffuse = 1;
    static constexpr int kSpecular = 2;
    enum class Slider { kRed, kGreen, kBlue, kDim, kLinear, kInverseSquare, kSpot };

    // The light's values: the colour of the kind, the losses and the focus as slider positions.
    void Read(const WZLightData& light, int colourKind);
    // A slider moved to position (0..255; a colour slider shows 255 - the channel).
    void Move(Slider slider, int position);
    // The colour of the kind and the four settings back into the light.
    void Apply(WZLightData& light, int colourKind) const;
    // Where a slider stands and the number its edit shows.
    float Position(Slider slider) const;
    int Text(Slider slider) const;

private:
    unsigned int mColour = 0;
    float mDim = 0.0f;
    float mLinear = 0.0f;
    float mInverseSquare = 0.0f;
    float mSpot = 0.0f;
};

} // namespace qvx::view3d

// Registers the dialog's template; its constructor does so too.
void LoadLightAdjustResources();

class CLightAdjustDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 7017;
    static constexpr int kLightCombo = 3624;
    static constexpr int kColourKindCombo = 3637;
    static constexpr int kSpotSlider = 3747;
    static constexpr int kRedSlider = 3625;
    static constexpr int kGreenSlider = 3627;
    static constexpr int kBlueSlider = 3629;
    static constexpr int kDimSlider = 3631;
    static constexpr int kLinearSlider = 3633;
    static constexpr int kInverseSquareSlider = 3635;
    static constexpr int kOpenCommand = 34721;

    explicit CLightAdjustDlg(COpenGLView& view);
    // The light shown, null when the view has none.
    WZLightData* Light() const { return mLight; }
    // A slider of the dialog moved to position: the light takes it and the view repaints.
    void MoveSlider(int sliderId, int position);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnLightChosen();
    afx_msg void OnColourKindChosen();
    DECLARE_MESSAGE_MAP()

private:
    int ColourKind() const;
    void ShowLight();
    void SliderScrolled(CScrollBar* bar);

    COpenGLView& mView;
    WZLightData* mLight = nullptr;
    int mRememberedLight = 0;
    qvx::view3d::LightAdjustment mValues;
};
