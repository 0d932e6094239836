/*
 * Runs the extrusion dialog until it yields a usable thickness or is cancelled. Remembered text
 * and typed text pass the same ReadThickness check, so a damaged setting is not offered. The
 * caller's outputs and the stored settings change only after OK with a valid length.
 */
#include "ui/dialogs/ExtrusionSettings.h"

#include "document/CDocInfo.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/ValueEntryDialogs.h"

#include <cmath>

namespace {

constexpr const char* kThicknessEntry = "3DSolidThickness";
constexpr const char* kSmoothEntry = "3DSolidSmoothShade";
constexpr double kOneFoot = 0.3048;

// Writes thickness only on success. So the offered one foot survives unreadable settings, and a
// cancelled dialog leaves the caller's value as it was.
bool ReadThickness(const CDocInfo& doc, const CString& text, double& thickness)
{
    double value = 0.0;
    if (!doc.ParseLength(text, value) || !std::isfinite(value) || value <= 0.0)
        return false;
    thickness = value;
    return true;
}

} // namespace

namespace qvx::ui {

bool AskExtrusion(CDocInfo& doc, double& thickness, bool& smooth, CWnd* parent)
{
    CWinApp* app = AfxGetApp();
    double offered = kOneFoot;
    if (app != nullptr)
        ReadThickness(doc, app->GetProfileString(CWZPreferences::kSettingsSection, kThicknessEntry, "1'"), offered);
    CGetExtrusionDataDlg dialog(parent);
    dialog.mThickness = doc.FormatLength(offered);
    // Groups as (no app, or stored value not 0) ? 1 : 0, so shading is on unless a 0 was stored.
    dialog.mSmooth = app == nullptr || app->GetProfileInt(CWZPreferences::kSettingsSection, kSmoothEntry, 1) != 0 ? 1 : 0;
    for (;;) {
        if (dialog.DoModal() != IDOK)
            return false;
        if (ReadThickness(doc, dialog.mThickness, thickness))
            break;
        AfxMessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION);
    }
    smooth = dialog.mSmooth != 0;
    if (app != nullptr) {
        app->WriteProfileString(CWZPreferences::kSettingsSection, kThicknessEntry, doc.FormatLength(thickness));
        app->WriteProfileInt(CWZPreferences::kSettingsSection, kSmoothEntry, smooth ? 1 : 0);
    }
    return true;
}

} // namespace qvx::ui
