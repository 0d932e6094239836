/*
 * Shows and edits a tunnel opening's settings in a property page whose dialog template is built in
 * code. The template is registered before a page is used, and the edited values are kept in a
 * TunnelPage, apart from the controls. Data exchange carries values between the two; a click on a
 * check box or a slider move reads the controls first and then refreshes what is enabled or
 * visible. OK reads them a last time, lets the TunnelPage apply them and marks the document
 * modified.
 */
#include "scenery/tunnel/WZTunnelOpeningPropertyPage.h"

#include "document/CustomColors.h"
#include "objects/DocumentModel.h"
#include "platform/mfc/ColorDialog.h"
#include "platform/user/CommonControls.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <mutex>

IMPLEMENT_DYNAMIC(WZTunnelOpeningPropertyPage, CPropertyPage)

namespace {

// These ids tie the template's controls to the message map, the data exchange and ShowState, so a
// control must keep one id in all of them.
enum : int {
    kTunnelHeight = 2848, kTunnelCover = 3046, kTunnelFaceColour = 3049, kTunnelSlope = 3053, kTunnelSlopeGroup = 3054,
    kTunnelTerrainColour = 3055, kTunnelRecut = 3620, kTunnelColourGroup = 3621, kTunnelLeftLabel = 3622,
    kTunnelRightLabel = 3623,
};

void AddTunnelTemplate()
{
    constexpr DWORD kSlider = TBS_HORZ | TBS_NOTICKS | WS_TABSTOP;
    uikit::DialogTemplateBuilder page(WZTunnelOpeningPropertyPage::kTemplate, "Tunnel Opening", 250, 190);
    // Frames follow the controls they frame, so that they are painted under them.
    page.Page()
        .LText("Height", -1, {5, 7, 40, 8})
        .EditText(kTunnelHeight, {50, 5, 60, 12}, ES_AUTOHSCROLL)
        .AutoCheckBox("Cover tunnel opening with terrain to form vertical face", kTunnelCover, {12, 36, 226, 10})
        .PushButton("Face color...", kTunnelFaceColour, {20, 64, 70, 14})
        .AutoCheckBox("Use terrain color", kTunnelTerrainColour, {100, 66, 100, 10})
        .LText("Left end descends to ground elevation", kTunnelLeftLabel, {20, 100, 100, 16})
        .RText("Right end descends to ground elevation", kTunnelRightLabel, {130, 100, 100, 16})
        .Control("", kTunnelSlope, TRACKBAR_CLASS, kSlider, {20, 118, 210, 14})
        .GroupBox("Face color", kTunnelColourGroup, {12, 52, 226, 34})
        .GroupBox("Slope of top edge", kTunnelSlopeGroup, {12, 90, 226, 48})
        .GroupBox("Retaining wall", -1, {5, 24, 240, 120})
        .LText("If you have already cut the Tunnel Opening in the Mesh, you need to repair the Mesh and re-cut the "
               "opening.",
               kTunnelRecut, {5, 150, 240, 24})
        .Register();
}

} // namespace

// Both constructors call this, so the template exists before a window is made from it. call_once
// also covers calls from several threads.
void LoadTunnelPageResources()
{
    static std::once_flag once;
    std::call_once(once, AddTunnelTemplate);
}

BEGIN_MESSAGE_MAP(WZTunnelOpeningPropertyPage, CPropertyPage)
    ON_BN_CLICKED(kTunnelCover, OnSwitch)
    ON_BN_CLICKED(kTunnelTerrainColour, OnSwitch)
    ON_BN_CLICKED(kTunnelFaceColour, OnFaceColour)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

WZTunnelOpeningPropertyPage::WZTunnelOpeningPropertyPage() : CPropertyPage(kTemplate)
{
    LoadTunnelPageResources();
}

// SetUp runs before there is a window; OnInitDialog later sends the values to the controls.
WZTunnelOpeningPropertyPage::WZTunnelOpeningPropertyPage(WZTunnelOpening& tunnel, IDocumentModel& doc)
    : CPropertyPage(kTemplate), mDoc(&doc), mLogic(std::make_unique<TunnelPage>(tunnel, doc))
{
    LoadTunnelPageResources();
    mLogic->SetUp();
}

WZTunnelOpeningPropertyPage::~WZTunnelOpeningPropertyPage() = default;

BOOL WZTunnelOpeningPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The range is set before UpdateData sends the position, because a trackbar holds its position
    // within its range. Twice the middle value puts kSliderMiddle at the centre.
    if (CWnd* slider = GetDlgItem(kTunnelSlope))
        slider->SendMessage(TBM_SETRANGEMAX, FALSE, 2 * TunnelPage::kSliderMiddle);
    UpdateData(FALSE);
    ShowState();
    return TRUE;
}

void WZTunnelOpeningPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    if (mLogic == nullptr)
        return;
    TunnelPage& t = *mLogic;
    // DDX_Check works on int, so the two bools pass through locals and are copied back afterwards;
    // when values go to the controls the copy changes nothing.
    int covered = t.covered ? 1 : 0;
    int terrainColour = t.terrainColour ? 1 : 0;
    DDX_Text(pDX, kTunnelHeight, t.height);
    DDX_Check(pDX, kTunnelCover, covered);
    DDX_Check(pDX, kTunnelTerrainColour, terrainColour);
    DDX_Slider(pDX, kTunnelSlope, t.slider);
    t.covered = covered != 0;
    t.terrainColour = terrainColour != 0;
}

void WZTunnelOpeningPropertyPage::ShowState()
{
    if (mLogic == nullptr)
        return;
    const bool covered = mLogic->covered;
    for (const int id : {kTunnelColourGroup, kTunnelSlopeGroup, kTunnelLeftLabel, kTunnelRightLabel, kTunnelSlope,
                         kTunnelTerrainColour}) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(covered);
    }
    // With the cover on and the terrain colour chosen, this button is grey while the check box
    // beside it stays usable.
    if (CWnd* colour = GetDlgItem(kTunnelFaceColour))
        colour->EnableWindow(covered && !mLogic->terrainColour);
    if (CWnd* warning = GetDlgItem(kTunnelRecut))
        warning->ShowWindow(mLogic->RecutWarningShown() ? SW_SHOW : SW_HIDE);
}

void WZTunnelOpeningPropertyPage::OnSwitch()
{
    // ShowState goes by the stored values, not the controls, so these must be read first.
    UpdateData(TRUE);
    ShowState();
}

void WZTunnelOpeningPropertyPage::OnFaceColour()
{
    if (mLogic == nullptr)
        return;
    CColorDialog dialog(mLogic->face, CC_FULLOPEN, this);
    UseDocumentCustomColors(dialog, mDoc);
    // The choice is kept in the page's logic; cancelling the colour dialog leaves the earlier
    // colour.
    if (dialog.DoModal() == IDOK)
        mLogic->face = dialog.GetColor();
}

// The arguments aren't needed: data exchange reads the slider's position, and ShowState then
// updates the re-cut warning, which depends on the slope.
void WZTunnelOpeningPropertyPage::OnHScroll(UINT, UINT, CScrollBar*)
{
    UpdateData(TRUE);
    ShowState();
}

void WZTunnelOpeningPropertyPage::OnOK()
{
    if (mLogic != nullptr) {
        // The controls are read before Ok so that edits without a handler of their own, such as
        // the height, are included.
        UpdateData(TRUE);
        mLogic->Ok();
        if (mDoc != nullptr)
            mDoc->MarkModified();
    }
    CPropertyPage::OnOK();
}

int WZTunnelOpening::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr || mDoc == nullptr)
        return IDCANCEL;
    WZTunnelOpeningPropertyPage page(*this, *mDoc);
    sheet->AddPage(&page);
    const int answer = WZObject::ShowProperties(sheet);
    // The page lives on this function's stack, so the sheet must let go of it before the return.
    sheet->RemovePage(&page);
    return answer;
}
