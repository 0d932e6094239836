/*
 * Edits the lights of the 3D view through sliders. LightAdjustment holds a working copy of one
 * colour and four settings of a light: ShowLight reads the light into it and sets the controls,
 * and MoveSlider changes one value, writes them all back and has the view repainted. Vertical and
 * horizontal scroll messages both reach MoveSlider through SliderScrolled. The kSliders table ties
 * each slider control to its value and its edit, and the template, the set-up and the moves all
 * rely on it.
 */
#include "render3d/CLightAdjustDlg.h"

#include "document/CDocInfo.h"
#include "platform/mfc/Controls.h"
#include "platform/user/CommonControls.h"
#include "preferences/CWZPreferences.h"
#include "render3d/LightSliders.h"
#include "render3d/OpenGLView.h"
#include "render3d/WZLightData.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <utility>

namespace qvx::view3d {

namespace {

constexpr int kSliderTop = 255;

// The bit position of a channel in a COLORREF: red in the low byte, then green, then blue. Every
// other slider would also get 16, so only the colour sliders may be passed.
int ChannelShift(LightAdjustment::Slider slider)
{
    return slider == LightAdjustment::Slider::kRed ? 0 : slider == LightAdjustment::Slider::kGreen ? 8 : 16;
}

// Returns a reference so that Read and Apply share one choice of colour. A kind that is neither
// ambient nor specular means diffuse.
COLORREF& ColourOfKind(WZLightData& light, int kind)
{
    return kind == LightAdjustment::kAmbient ? light.ambient
           : kind == LightAdjustment::kSpecular ? light.specular
                                                 : light.diffuse;
}

} // namespace

void LightAdjustment::Read(const WZLightData& light, int colourKind)
{
    // The cast only lets a const light through ColourOfKind; nothing is written to it here.
    mColour = ColourOfKind(const_cast<WZLightData&>(light), colourKind);
    mDim = LossSliderOf(light.dimmer);
    mLinear = LossSliderOf(light.linearLoss);
    mInverseSquare = LossSliderOf(light.inverseSquare);
    mSpot = FocusSliderOf(light.focus);
}

void LightAdjustment::Move(Slider slider, int position)
{
    const int p = std::clamp(position, 0, kSliderTop);
    switch (slider) {
    case Slider::kRed:
    case Slider::kGreen:
    case Slider::kBlue: {
        const int shift = ChannelShift(slider);
        // Clears the channel's byte and puts the inverted position there. Green moved to 55 gives
        // 255 - 55 = 200 (0xC8), so 0x00102030 becomes 0x0010C830 and the other channels stay.
        mColour = (mColour & ~(0xFFu << shift)) | (static_cast<unsigned int>(kSliderTop - p) << shift);
        break;
    }
    case Slider::kDim: mDim = static_cast<float>(p); break;
    case Slider::kLinear: mLinear = static_cast<float>(p); break;
    case Slider::kInverseSquare: mInverseSquare = static_cast<float>(p); break;
    case Slider::kSpot: mSpot = static_cast<float>(p); break;
    }
}

// Writes all the values, not just the moved one, so they must have been read from this same light
// and colour kind; otherwise the light takes over another's settings.
void LightAdjustment::Apply(WZLightData& light, int colourKind) const
{
    ColourOfKind(light, colourKind) = mColour;
    light.dimmer = LossOfSlider(mDim);
    light.linearLoss = LossOfSlider(mLinear);
    light.inverseSquare = LossOfSlider(mInverseSquare);
    light.focus = FocusOfSlider(mSpot);
}

float LightAdjustment::Position(Slider slider) const
{
    switch (slider) {
    case Slider::kRed:
    case Slider::kGreen:
    // Colour positions are worked out from mColour each time, so the three sliders have no state
    // of their own to keep in step.
    case Slider::kBlue: return static_cast<float>(ChannelSliderOf(static_cast<int>((mColour >> ChannelShift(slider)) & 0xFF)));
    case Slider::kDim: return mDim;
    case Slider::kLinear: return mLinear;
    case Slider::kInverseSquare: return mInverseSquare;
    case Slider::kSpot: return mSpot;
    }
    return 0.0f;
}

int LightAdjustment::Text(Slider slider) const
{
    return SliderText(Position(slider));
}

} // namespace qvx::view3d

namespace {

using Slider = qvx::view3d::LightAdjustment::Slider;

// The sliders by control, with the edit under each (the spot slider has none).
struct SliderControl {
    int id;
    int edit;
    Slider slider;
};
// The order matters: the template builder lays out the first six entries as columns under its
// labels, and the spot slider must stay last.
constexpr SliderControl kSliders[] = {
    {CLightAdjustDlg::kRedSlider, 3626, Slider::kRed},
    {CLightAdjustDlg::kGreenSlider, 3628, Slider::kGreen},
    {CLightAdjustDlg::kBlueSlider, 3630, Slider::kBlue},
    {CLightAdjustDlg::kDimSlider, 3632, Slider::kDim},
    {CLightAdjustDlg::kLinearSlider, 3634, Slider::kLinear},
    {CLightAdjustDlg::kInverseSquareSlider, 3636, Slider::kInverseSquare},
    {CLightAdjustDlg::kSpotSlider, 0, Slider::kSpot},
};

} // namespace

void LoadLightAdjustResources()
{
    // The template is registered once per process, however many dialogs are constructed.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    uikit::DialogTemplateBuilder dlg(CLightAdjustDlg::kTemplate, "Adjust lighting", 196, 170);
    dlg.ComboBox(CLightAdjustDlg::kLightCombo, {6, 6, 90, 80}, CBS_DROPDOWNLIST | WS_TABSTOP)
        .ComboBox(CLightAdjustDlg::kColourKindCombo, {102, 6, 88, 60}, CBS_DROPDOWNLIST | WS_TABSTOP);
    const char* labels[] = {"R", "G", "B", "Dim", "1/x", "1/x"};
    for (int i = 0; i < 6; ++i) {
        // Columns are 31 units apart and 24 wide: the sixth starts at 8 + 5 * 31 = 163 and ends at
        // 187, inside the dialog's width of 196.
        const int x = 8 + i * 31;
        dlg.CText(labels[i], -1, {x, 24, 24, 8})
            .Control("", kSliders[i].id, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_VERT | TBS_NOTICKS, {x + 4, 34, 16, 80})
            .EditText(kSliders[i].edit, {x, 116, 24, 12}, ES_READONLY);
    }
    dlg.LText("Spot", -1, {6, 136, 20, 8})
        .Control("", CLightAdjustDlg::kSpotSlider, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                 {28, 134, 110, 12})
        .DefPushButton("OK", IDOK, {140, 150, 50, 14})
        .Register();
}

BEGIN_MESSAGE_MAP(CLightAdjustDlg, CDialog)
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_CBN_SELCHANGE(kLightCombo, OnLightChosen)
    ON_CBN_SELCHANGE(kColourKindCombo, OnColourKindChosen)
END_MESSAGE_MAP()

CLightAdjustDlg::CLightAdjustDlg(COpenGLView& view) : CDialog(kTemplate, &view), mView(view)
{
    LoadLightAdjustResources();
}

BOOL CLightAdjustDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mLight = nullptr;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Without preferences the dialog starts on 1, diffuse; a stored value outside 0..2 is pulled
    // to the nearest kind.
    const int kind = prefs != nullptr ? std::clamp(static_cast<int>(prefs->mLightDlgColorType), 0, 2) : 1;
    // The entries stand in the order of kAmbient, kDiffuse and kSpecular, because ColourKind takes
    // the combo's index as the kind.
    for (const char* name : {"Ambient", "Diffuse", "Specular"})
        SendDlgItemMessage(kColourKindCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendDlgItemMessage(kColourKindCombo, CB_SETCURSEL, kind, 0);
    // The range must be set before ShowLight sets positions, since a trackbar starts with 0..100
    // and would cut off higher ones.
    for (const SliderControl& s : kSliders)
        SendDlgItemMessage(s.id, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    int selected = -1;
    for (WZObject* object : mView.SceneLights()) {
        auto* light = dynamic_cast<WZLightData*>(object);
        if (light == nullptr)
            continue;
        CString text;
        text.Format("Light %d", object->GetNumber());
        const auto index = static_cast<int>(SendDlgItemMessage(kLightCombo, CB_ADDSTRING, 0,
                                                               reinterpret_cast<LPARAM>(static_cast<const char*>(text))));
        // The combo keeps the bare pointer, which OnLightChosen casts back, so the light must stay
        // alive while it is listed.
        SendDlgItemMessage(kLightCombo, CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(light));
        if (mLight == nullptr && (mRememberedLight == 0 || mRememberedLight == object->GetNumber())) {
            mLight = light;
            selected = index;
        }
    }
    // With no light found, selected is still -1, which leaves the combo without a selection.
    SendDlgItemMessage(kLightCombo, CB_SETCURSEL, selected, 0);
    ShowLight();
    return TRUE;
}

int CLightAdjustDlg::ColourKind() const
{
    const auto kind = static_cast<int>(const_cast<CLightAdjustDlg*>(this)->SendDlgItemMessage(kColourKindCombo, CB_GETCURSEL, 0, 0));
    // With no selection CB_GETCURSEL gives -1, which becomes 0, ambient.
    return std::clamp(kind, 0, 2);
}

void CLightAdjustDlg::ShowLight()
{
    // Without a light the controls show whatever mValues already holds.
    if (mLight != nullptr)
        mValues.Read(*mLight, ColourKind());
    for (const SliderControl& s : kSliders) {
        SendDlgItemMessage(s.id, TBM_SETPOS, TRUE, mValues.Text(s.slider));
        if (s.edit == 0)
            continue;
        CString text;
        text.Format("%d", mValues.Text(s.slider));
        SetDlgItemText(s.edit, text);
    }
}

void CLightAdjustDlg::OnLightChosen()
{
    const auto index = static_cast<int>(SendDlgItemMessage(kLightCombo, CB_GETCURSEL, 0, 0));
    // With nothing chosen the index is -1 and the item data comes back as CB_ERR, which is not
    // null as a pointer, so the test below checks for both.
    auto* light = reinterpret_cast<WZLightData*>(SendDlgItemMessage(kLightCombo, CB_GETITEMDATA, index, 0));
    // An entry without a light (or none chosen) keeps the light shown.
    if (index >= 0 && light != nullptr && reinterpret_cast<LRESULT>(light) != CB_ERR)
        mLight = light;
    ShowLight();
}

// Earlier moves are already in the light, so nothing is lost when ShowLight replaces the working
// colour with that of the new kind.
void CLightAdjustDlg::OnColourKindChosen()
{
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetLightDlgColorType(ColourKind());
    ShowLight();
}

void CLightAdjustDlg::OnVScroll(UINT, UINT, CScrollBar* bar)
{
    SliderScrolled(bar);
}

void CLightAdjustDlg::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    SliderScrolled(bar);
}

// The position is asked of the control, because a scroll message carries one only for thumb codes.
// A null bar means the message came from no slider and is ignored.
void CLightAdjustDlg::SliderScrolled(CScrollBar* bar)
{
    if (bar == nullptr)
        return;
    const int id = bar->GetDlgCtrlID();
    MoveSlider(id, static_cast<int>(SendDlgItemMessage(id, TBM_GETPOS, 0, 0)));
}

void CLightAdjustDlg::MoveSlider(int sliderId, int position)
{
    const auto found = std::find_if(std::begin(kSliders), std::end(kSliders),
                                    [&](const SliderControl& s) { return s.id == sliderId; });
    if (found == std::end(kSliders))
        return;
    mValues.Move(found->slider, position);
    // Sets the control too, so that a call that did not come from scrolling also moves the slider,
    // and an out-of-range position shows as clamped.
    SendDlgItemMessage(found->id, TBM_SETPOS, TRUE, mValues.Text(found->slider));
    if (found->edit != 0) {
        CString text;
        text.Format("%d", mValues.Text(found->slider));
        SetDlgItemText(found->edit, text);
    }
    // Without a light the slider and its edit still follow the move, but nothing is written.
    if (mLight == nullptr)
        return;
    mValues.Apply(*mLight, ColourKind());
    // The frame takes the lights' new settings.
    mView.RequestRedraw();
    mView.Invalidate(FALSE);
}
