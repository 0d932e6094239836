/*
 * Lets the user edit a light on a property page that works on a copy of its settings.
 * LightPageValues::Of fills the copy when the page is built, DoDataExchange moves it to and from
 * the controls, and the colour buttons change it directly. The light itself is written only in
 * OnOK, so cancelling leaves it as it was. The dialog template is built in code and must be
 * registered before the page's window is created, which both constructors see to.
 */
#include "scenery/light/CWZLightPropertyPage.h"

#include "document/CustomColors.h"
#include "objects/DocumentModel.h"
#include "objects/PointPropertyPage.h"
#include "platform/mfc/ColorDialog.h"
#include "platform/user/CommonControls.h"
#include "scenery/light/WZLight.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <cmath>
#include <mutex>

IMPLEMENT_DYNAMIC(CWZLightPropertyPage, CPropertyPage)

namespace {

enum : int {
    kAmbient = 3303, kDiffuse = 3304, kSpecular = 3305, kOn = 3306, kDimmer = 3307, kLinearLoss = 3308,
    kInverseSquare = 3309, kFocus = 3310,
};

constexpr int kLossMax = 100;
constexpr int kFocusMax = 250;

// Turns a stored float into a slider position. NaN and infinity become 0, because converting NaN
// to int is undefined; other values are limited and cut to whole steps, so with a maximum of 100,
// 42.9 gives 42 and 300 gives 100.
int SliderOf(float value, int max)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(max)));
}

// The control numbers used here tie the template to the message map, OnInitDialog and
// DoDataExchange. Labels carry -1 since no code looks them up.
void AddLightTemplate()
{
    constexpr DWORD kSlider = TBS_HORZ | TBS_NOTICKS | WS_TABSTOP;
    uikit::DialogTemplateBuilder page(CWZLightPropertyPage::kTemplate, "Lighting", 250, 170);
    // The frame follows the sliders it frames, so that it is painted under them.
    page.Page()
        .LText("None", -1, {70, 15, 30, 8})
        .RText("Full", -1, {205, 15, 30, 8})
        .LText("Dimmer", -1, {12, 28, 55, 8})
        .Control("", kDimmer, TRACKBAR_CLASS, kSlider, {70, 26, 165, 14})
        .LText("Linear loss", -1, {12, 46, 55, 8})
        .Control("", kLinearLoss, TRACKBAR_CLASS, kSlider, {70, 44, 165, 14})
        .LText("Inverse square", -1, {12, 64, 55, 8})
        .Control("", kInverseSquare, TRACKBAR_CLASS, kSlider, {70, 62, 165, 14})
        .LText("Focus", -1, {12, 94, 55, 8})
        .LText("Normal", -1, {70, 106, 40, 8})
        .RText("Spotlight", -1, {195, 106, 40, 8})
        .Control("", kFocus, TRACKBAR_CLASS, kSlider, {70, 92, 165, 14})
        .PushButton("Change ambient color", kAmbient, {5, 122, 78, 14})
        .PushButton("Change diffuse color", kDiffuse, {86, 122, 78, 14})
        .PushButton("Change specular color", kSpecular, {167, 122, 78, 14})
        .AutoCheckBox("Light is on", kOn, {5, 146, 80, 10})
        .GroupBox("Attenuation", -1, {5, 5, 240, 80})
        .Register();
}

} // namespace

LightPageValues LightPageValues::Of(const WZLight& light)
{
    LightPageValues v;
    v.dimmer = SliderOf(light.dimmer, kLossMax);
    v.linearLoss = SliderOf(light.linearLoss, kLossMax);
    v.inverseSquare = SliderOf(light.inverseSquare, kLossMax);
    v.focus = SliderOf(light.focus, kFocusMax);
    v.ambient = light.ambient;
    v.diffuse = light.diffuse;
    v.specular = light.specular;
    // Reduced to 0 or 1 because a check box transfer also knows 2, the undetermined state.
    v.on = light.on != 0 ? 1 : 0;
    return v;
}

// Limits the numbers again on the way back, so the light gets values within the slider ranges
// whatever the copy holds.
void LightPageValues::ApplyTo(WZLight& light) const
{
    light.dimmer = static_cast<float>(std::clamp(dimmer, 0, kLossMax));
    light.linearLoss = static_cast<float>(std::clamp(linearLoss, 0, kLossMax));
    light.inverseSquare = static_cast<float>(std::clamp(inverseSquare, 0, kLossMax));
    light.focus = static_cast<float>(std::clamp(focus, 0, kFocusMax));
    light.ambient = ambient;
    light.diffuse = diffuse;
    light.specular = specular;
    light.on = on != 0 ? 1 : 0;
}

void LoadLightPageResources()
{
    static std::once_flag once;
    // Each page constructor comes through here, but the template is registered just once, even
    // with several threads.
    std::call_once(once, AddLightTemplate);
}

BEGIN_MESSAGE_MAP(CWZLightPropertyPage, CPropertyPage)
    ON_BN_CLICKED(kAmbient, OnAmbient)
    ON_BN_CLICKED(kDiffuse, OnDiffuse)
    ON_BN_CLICKED(kSpecular, OnSpecular)
END_MESSAGE_MAP()

CWZLightPropertyPage::CWZLightPropertyPage() : CPropertyPage(kTemplate)
{
    LoadLightPageResources();
}

CWZLightPropertyPage::CWZLightPropertyPage(WZLight& light, IDocumentModel& doc)
    : CPropertyPage(kTemplate), mLight(&light), mDoc(&doc), mValues(LightPageValues::Of(light))
{
    LoadLightPageResources();
}

BOOL CWZLightPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const std::pair<int, int> ranges[] = {
        {kDimmer, kLossMax}, {kLinearLoss, kLossMax}, {kInverseSquare, kLossMax}, {kFocus, kFocusMax}};
    for (const auto& [id, max] : ranges) {
        if (CWnd* slider = GetDlgItem(id))
            slider->SendMessage(TBM_SETRANGEMAX, FALSE, max);
    }
    // The base call above has already transferred the values once, while the sliders still had
    // their default range of 0 to 100. A focus of 180 would have stopped at 100, so the transfer
    // is repeated now that the ranges are set.
    UpdateData(FALSE);
    return TRUE;
}

void CWZLightPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Slider(pDX, kDimmer, mValues.dimmer);
    DDX_Slider(pDX, kLinearLoss, mValues.linearLoss);
    DDX_Slider(pDX, kInverseSquare, mValues.inverseSquare);
    DDX_Slider(pDX, kFocus, mValues.focus);
    DDX_Check(pDX, kOn, mValues.on);
}

// Works on a colour in mValues, passed by reference, and changes it only when the dialog is
// confirmed.
void CWZLightPropertyPage::ChooseColour(COLORREF& colour)
{
    CColorDialog dialog(colour, CC_FULLOPEN | CC_RGBINIT, this);
    UseDocumentCustomColors(dialog, mDoc);
    if (dialog.DoModal() == IDOK)
        colour = dialog.GetColor();
}

void CWZLightPropertyPage::OnAmbient()
{
    ChooseColour(mValues.ambient);
}

void CWZLightPropertyPage::OnDiffuse()
{
    ChooseColour(mValues.diffuse);
}

void CWZLightPropertyPage::OnSpecular()
{
    ChooseColour(mValues.specular);
}

void CWZLightPropertyPage::OnOK()
{
    if (mLight != nullptr) {
        // The slider and check box states are already in mValues: MFC transfers them when the page
        // loses activation, which comes before this call.
        mValues.ApplyTo(*mLight);
        mLight->MarkDisplayListStale();
        if (mDoc != nullptr)
            mDoc->MarkModified();
    }
    CPropertyPage::OnOK();
}

int WZLight::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr || mDoc == nullptr)
        return IDCANCEL;
    // A lamp is a point: its Data page comes first.
    CWZPointPropertyPage data(*this, *mDoc);
    // Both pages are locals and the sheet keeps only pointers to them, so they are removed below
    // before they go out of scope.
    CWZLightPropertyPage page(*this, *mDoc);
    sheet->AddPage(&data);
    sheet->AddPage(&page);
    const int answer = WZObject::ShowProperties(sheet);
    sheet->RemovePage(&page);
    sheet->RemovePage(&data);
    return answer;
}
