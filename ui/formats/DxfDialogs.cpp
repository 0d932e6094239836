/*
 * Runs the two modal dialogs that a DXF or DWG transfer needs: one picks the drawing unit, the
 * other the layers whose new objects become track. DxfDialogChoices is the entry point; it builds
 * a dialog, runs it and hands back the result. The unit travels as an index into kUnitButtons and
 * is remembered in the preferences, while the layer choice is written straight into the document's
 * layers. Both templates come from the resource script below, which has to be registered before a
 * dialog runs.
 */
#include "ui/formats/DxfDialogs.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "platform/user/Resources.h"
#include "preferences/CWZPreferences.h"

#include <vector>

namespace {

constexpr unsigned kScalingTemplate = 397;
constexpr unsigned kTrackLayerTemplate = 429;
// Together with the last entry of kUnitButtons this bounds the id range for the radio button
// calls. The ids have gaps, so a unit is found through the table and not by subtraction.
constexpr int kFirstUnitButton = 2886;
// The seven unit buttons in the order of the unit indexes.
constexpr int kUnitButtons[qvx::kDxfUnitCount] = {2886, 2888, 2890, 2893, 2896, 2899, 2902};
constexpr int kPrompt = 3063;
constexpr int kLayerList = 2514;
constexpr int kMaxTrackLayers = 4000;

const char kDxfDialogScript[] = R"script(
397 DIALOG 0, 0, 232, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "DXF/DWG Scaling"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Please select the dimensions in use when the file was created. In other words, ""1.0"" along any axis was in:", 3063, 8, 6, 216, 26
    AUTORADIOBUTTON "inches", 2886, 16, 36, 90, 10, WS_GROUP
    AUTORADIOBUTTON "feet", 2888, 16, 50, 90, 10
    AUTORADIOBUTTON "yards", 2890, 16, 64, 90, 10
    AUTORADIOBUTTON "millimeters", 2893, 120, 36, 90, 10
    AUTORADIOBUTTON "centimeters", 2896, 120, 50, 90, 10
    AUTORADIOBUTTON "decimeters", 2899, 120, 64, 90, 10
    AUTORADIOBUTTON "meters", 2902, 120, 78, 90, 10
    DEFPUSHBUTTON "OK", IDOK, 118, 128, 50, 14, WS_GROUP
    PUSHBUTTON "Cancel", IDCANCEL, 174, 128, 50, 14
END

429 DIALOG 0, 0, 220, 180
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "DXF / DWG Track Layer Setup"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Select the layers whose lines, circles and arcs become track:", -1, 8, 6, 204, 10
    LISTBOX 2514, 8, 20, 204, 130, LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP
    DEFPUSHBUTTON "OK", IDOK, 106, 158, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 162, 158, 50, 14
END
)script";

} // namespace

void LoadDxfDialogResources()
{
    // The static is initialised on the first call only, so the script is loaded once however many
    // dialogs are constructed.
    [[maybe_unused]] static const bool loaded = user::LoadResourceScript(kDxfDialogScript);
}

namespace {

CWZPreferences* Preferences() { return CWZPreferences::Instance(); }

} // namespace

CDXFScalingFactorDlg::CDXFScalingFactorDlg(bool import, CWnd* parent)
    : CDialog(kScalingTemplate, parent), mImport(import)
{
    LoadDxfDialogResources();
}

BOOL CDXFScalingFactorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CWZPreferences* prefs = Preferences();
    // Despite its name, mDxfDefaultLayer holds a unit index here; OnOK stores mUnit through its
    // setter.
    mUnit = prefs != nullptr ? prefs->mDxfDefaultLayer : qvx::kDxfDefaultUnit;
    // A stored index outside the table would read past kUnitButtons, so it is replaced by the
    // default unit.
    if (mUnit < 0 || mUnit >= qvx::kDxfUnitCount)
        mUnit = qvx::kDxfDefaultUnit;
    CheckRadioButton(kFirstUnitButton, kUnitButtons[qvx::kDxfUnitCount - 1], kUnitButtons[mUnit]);
    // The template carries the wording for import, and an export swaps in its own.
    if (!mImport)
        SetDlgItemText(kPrompt, "Please select the dimensions to use while creating the file. In other words, \"1.0\" "
                                "along any axis will be in:");
    return TRUE;
}

void CDXFScalingFactorDlg::OnOK()
{
    // With no button checked the call returns 0, which matches no id, and mUnit keeps the value
    // set in OnInitDialog.
    const int checked = GetCheckedRadioButton(kFirstUnitButton, kUnitButtons[qvx::kDxfUnitCount - 1]);
    for (int unit = 0; unit < qvx::kDxfUnitCount; ++unit)
        if (kUnitButtons[unit] == checked)
            mUnit = unit;
    if (CWZPreferences* prefs = Preferences())
        prefs->SetDxfDefaultLayer(mUnit);
    CDialog::OnOK();
}

CDXFTrackLayerDlg::CDXFTrackLayerDlg(CDocInfo& doc, CWnd* parent) : CDialog(kTrackLayerTemplate, parent), mDoc(doc)
{
    LoadDxfDialogResources();
}

void CDXFTrackLayerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kLayerList, mList);
}

BOOL CDXFTrackLayerDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches mList to the list box. The list can be
    // filled only after that.
    CDialog::OnInitDialog();
    for (POSITION pos = mDoc.mLayers.GetHeadPosition(); pos != nullptr;) {
        // GetNext returns the current layer and moves pos on, so the continue below cannot stall
        // the loop.
        auto* layer = static_cast<WZLayer*>(mDoc.mLayers.GetNext(pos));
        if (layer->mName == "0")
            continue;
        const int item = mList.AddString(layer->mName);
        // Each row keeps a pointer to its layer, so OnOK does not have to find layers by name or
        // rely on the order of rows. The layers must outlive the dialog.
        mList.SetItemDataPtr(item, layer);
        if (layer->mNewObjectsAsTrack != 0)
            mList.SetSel(item, TRUE);
    }
    return TRUE;
}

void CDXFTrackLayerDlg::OnOK()
{
    // GetSelItems writes at most kMaxTrackLayers row numbers, exactly the size of this buffer.
    std::vector<int> items(kMaxTrackLayers);
    const int count = mList.GetSelItems(kMaxTrackLayers, items.data());
    for (int i = 0; i < count; ++i)
        static_cast<WZLayer*>(mList.GetItemDataPtr(items[i]))->mNewObjectsAsTrack = 1;
    CDialog::OnOK();
}

namespace qvx::ui {

std::optional<int> DxfDialogChoices::ChooseUnit(bool import)
{
    CDXFScalingFactorDlg dialog(import);
    // Cancel gives an empty optional, so the caller can tell it from any unit, including index 0.
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.Unit();
}

void DxfDialogChoices::ChooseTrackLayers(CDocInfo& doc)
{
    CDXFTrackLayerDlg dialog(doc);
    // The answer is not needed: OK has already marked the layers, and Cancel changes none.
    dialog.DoModal();
}

} // namespace qvx::ui
