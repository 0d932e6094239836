/*
 * Holds two import dialogs whose templates come from one embedded resource script, loaded by
 * either constructor. The scaling dialog turns a chosen unit into a factor in an edit, and only
 * that edit's text counts on OK, so a typed factor overrides the unit. The GPS dialog loads its
 * members from the settings in its constructor, passes them through the data exchange, and stores
 * them again on OK.
 */
#include "ui/dialogs/ImportDialogs.h"

#include "platform/core/Registry.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Resources.h"
#include "ui/dialogs/TypedNumber.h"

#include <array>
#include <cmath>

namespace {

constexpr UINT kScalingTemplate = 169;
constexpr UINT kGpsTemplate = 7051;
constexpr int kUnitsCombo = 2694;
constexpr int kFactorEdit = 2695;
constexpr int kCommaRadio = 3674;
constexpr int kPositionCombo = 3676;
constexpr int kTimeCombo = 3677;
constexpr double kSmallestFactor = 1e-7;
constexpr double kLargestFactor = 100000.0;
constexpr int kGpsColumns = 10;

// The factor is the length of one file unit in metres.
struct ImportUnit {
    const char* label;
    double factor;
};
// The order here is the order in the combo box, because the selected index is used directly as the
// index into this table. The combo must therefore stay unsorted.
constexpr std::array<ImportUnit, 6> kImportUnits = {{{"Treat file units as yards", 0.9144},
                                         {"Treat file units as feet", 0.3048},
                                         {"Treat file units as inches", 0.0254},
                                         {"Treat file units as mm", 0.001},
                                         {"Treat file units as cm", 0.01},
                                         {"Treat file units as meters", 1.0}}};
// Index of the feet row in kImportUnits; it must move with that row.
constexpr int kFeet = 1;

// The numbers in the script repeat the constants above and must change with them. Radio 3204 has
// no constant, since it is reached only as the second button of the group that starts at 3674.
// WS_GROUP on 3674 and on combo 3676 marks where that group begins and ends, which DDX_Radio
// relies on.
const char kImportScript[] = R"script(
169 DIALOG 0, 0, 200, 76
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "File import scaling"
FONT 8, "MS Sans Serif"
BEGIN
    COMBOBOX 2694, 8, 8, 184, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    LTEXT "Scaling factor", -1, 8, 30, 60, 8
    EDITTEXT 2695, 72, 28, 120, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 86, 54, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 142, 54, 50, 14
END

7051 DIALOG 0, 0, 200, 104
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER
CAPTION "GPS Data Import"
FONT 8, "MS Sans Serif"
BEGIN
    AUTORADIOBUTTON "CSV - Comma Separated Values", 3674, 8, 8, 184, 10, WS_GROUP
    AUTORADIOBUTTON "Text - Tab Separated Values", 3204, 8, 22, 184, 10
    LTEXT "Position column", -1, 8, 42, 70, 8
    COMBOBOX 3676, 82, 40, 110, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP
    LTEXT "Time column", -1, 8, 60, 70, 8
    COMBOBOX 3677, 82, 58, 110, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    DEFPUSHBUTTON "OK", IDOK, 86, 82, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 142, 82, 50, 14
END
)script";

} // namespace

void LoadImportDialogResources()
{
    // The static makes the script load once, however many dialogs are constructed.
    [[maybe_unused]] static const bool loaded = user::LoadResourceScript(kImportScript);
}

namespace {

void AddComboItem(CDialog& dialog, int id, const char* text)
{
    dialog.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

} // namespace

BEGIN_MESSAGE_MAP(CCadrailScalingDlg, CDialog)
    ON_CBN_SELCHANGE(kUnitsCombo, OnUnitsChanged)
END_MESSAGE_MAP()

CCadrailScalingDlg::CCadrailScalingDlg(CWnd* parent) : CDialog(kScalingTemplate, parent)
{
    LoadImportDialogResources();
}

BOOL CCadrailScalingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const ImportUnit& unit : kImportUnits)
        AddComboItem(*this, kUnitsCombo, unit.label);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is called by hand to put the feet
    // factor, 0.3048, into the edit.
    SendDlgItemMessage(kUnitsCombo, CB_SETCURSEL, kFeet);
    OnUnitsChanged();
    return TRUE;
}

void CCadrailScalingDlg::OnUnitsChanged()
{
    const auto chosen = static_cast<int>(SendDlgItemMessage(kUnitsCombo, CB_GETCURSEL));
    // CB_GETCURSEL answers -1 when nothing is selected; the factor text then stays as it is.
    if (chosen < 0 || chosen >= static_cast<int>(kImportUnits.size()))
        return;
    CString text;
    // %lg keeps six significant digits, enough to show each factor of the table exactly.
    text.Format("%lg", kImportUnits[static_cast<size_t>(chosen)].factor);
    SetDlgItemText(kFactorEdit, text);
}

void CCadrailScalingDlg::OnOK()
{
    CString text;
    GetDlgItemText(kFactorEdit, text);
    double value = 0.0;
    // Writing the range as a negated "inside" test also refuses NaN, for which both comparisons
    // are false. Both limits are allowed; 1e-8 is refused.
    if (!qvx::ui::ParseTypedNumber(text.GetString(), value) || !(value >= kSmallestFactor && value <= kLargestFactor)) {
        AfxMessageBox("Please enter a number between 1e-007 and 100000.", MB_OK | MB_ICONEXCLAMATION);
        // The dialog stays open with the focus on the factor, and mFactor keeps its earlier value.
        GetDlgItem(kFactorEdit)->SetFocus();
        return;
    }
    mFactor = value;
    CDialog::OnOK();
}

CImportGPSDlg::CImportGPSDlg(CWnd* parent) : CDialog(kGpsTemplate, parent)
{
    LoadImportDialogResources();
    CWinApp* app = AfxGetApp();
    // Without an application object the member initialisers stand: tabs, position in index 1, time
    // in index 2.
    if (app == nullptr)
        return;
    mTabs = app->GetProfileInt("Settings", "GPSText", 1) != 0 ? 1 : 0;
    mPositionColumn = static_cast<int>(app->GetProfileInt("Settings", "PositionColumn", 1));
    mTimeColumn = static_cast<int>(app->GetProfileInt("Settings", "TimeColumn", 2));
    // A stored index outside 0 to 9 matches no combo item, so it falls back to the default.
    if (mPositionColumn < 0 || mPositionColumn >= kGpsColumns)
        mPositionColumn = 1;
    if (mTimeColumn < 0 || mTimeColumn >= kGpsColumns)
        mTimeColumn = 2;
}

BOOL CImportGPSDlg::OnInitDialog()
{
    // The items must be added before the base class runs: its data exchange selects by index, and
    // an empty list has nothing to select. Labels count from 1 and indexes from 0, so the default
    // position index 1 shows as "Column 2".
    for (const int id : {kPositionCombo, kTimeCombo}) {
        for (int i = 1; i <= kGpsColumns; ++i) {
            CString item;
            item.Format("Column %d", i);
            AddComboItem(*this, id, item.GetString());
        }
    }
    return CDialog::OnInitDialog();
}

void CImportGPSDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // DDX_Radio numbers the buttons of the group from its first one, so comma is 0 and tab is 1.
    // It must be given the first button's id.
    DDX_Radio(pDX, kCommaRadio, mTabs);
    DDX_CBIndex(pDX, kPositionCombo, mPositionColumn);
    DDX_CBIndex(pDX, kTimeCombo, mTimeColumn);
}

void CImportGPSDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (CWinApp* app = AfxGetApp()) {
        // One write of the settings store, not three: each is a whole, synced file, and the file
        // dialog waits for them.
        qvx::RegistryBatch batch;
        // The batch has to be declared ahead of the calls it groups. It ends with this block,
        // before the base class closes the dialog.
        app->WriteProfileInt("Settings", "GPSText", mTabs);
        app->WriteProfileInt("Settings", "PositionColumn", mPositionColumn);
        app->WriteProfileInt("Settings", "TimeColumn", mTimeColumn);
    }
    CDialog::OnOK();
}
