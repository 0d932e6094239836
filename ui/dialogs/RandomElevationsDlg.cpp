/*
 * Asks for three length limits and keeps them in the user's profile between uses. The row order of
 * kRandomFields ties the code together: row i supplies the control, profile name and default for
 * mTexts[i] and for the value pointer at i in OnInitDialog and OnOK. Values travel from the
 * profile to formatted text when the dialog opens, and from text through ParseLength back to the
 * members and the profile on OK.
 */
#include "ui/dialogs/RandomElevationsDlg.h"

#include "document/CDocInfo.h"
#include "platform/mfc/WinApp.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kSection = "RandomElevationsDlg";

struct RandomField {
    int id;
    const char* label;
    const char* name;
    double fallback;
};

constexpr RandomField kRandomFields[3] = {
    {2822, "Maximum elevation change", "MaximumElevation", CRandomElevationsDlg::kDefaultMaximum},
    {2825, "Minimum elevation change", "MinimumElevation", CRandomElevationsDlg::kDefaultMinimum},
    {2829, "Maximum change between points", "MaximumChange", CRandomElevationsDlg::kDefaultBetweenPoints},
};

// The static initialiser runs once, so later dialogs reuse the template. The rows start at y 10,
// 28 and 46, above the buttons at 72.
void RegisterRandomElevationsTemplate()
{
    static const bool registered = [] {
        uikit::DialogTemplateBuilder builder(CRandomElevationsDlg::kTemplate, "Random elevation control", 186, 95);
        builder.Font(8, "MS Sans Serif");
        int y = 10;
        for (const RandomField& f : kRandomFields) {
            builder.LText(f.label, -1, {8, y + 2, 105, 8}).EditText(f.id, {115, y, 62, 12}, ES_AUTOHSCROLL | WS_TABSTOP);
            y += 18;
        }
        builder.DefPushButton("OK", IDOK, {40, 72, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {100, 72, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

// A stored text that is not a finite number gives the default.
double StoredValue(const RandomField& f)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return f.fallback;
    const CString text = app->GetProfileString(kSection, f.name, "");
    char* end = nullptr;
    const double v = std::strtod(text.GetString(), &end);
    // Text with no leading number leaves end at its start; "inf" does convert but fails isfinite.
    return end == text.GetString() || !std::isfinite(v) ? f.fallback : v;
}

void StoreValue(const RandomField& f, double v)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    CString text;
    // Writes the plain value with six decimals, so 0.1524 is stored as 0.152400 however the
    // document formats its lengths.
    text.Format("%lf", v);
    app->WriteProfileString(kSection, f.name, text);
}

}  // namespace

CRandomElevationsDlg::CRandomElevationsDlg(CDocInfo* doc, CWnd* parent) : CDialog(kTemplate, parent), mDoc(doc)
{
    RegisterRandomElevationsTemplate();
}

void CRandomElevationsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 3; ++i)
        DDX_Text(pDX, kRandomFields[i].id, mTexts[i]);
}

BOOL CRandomElevationsDlg::OnInitDialog()
{
    double* values[3] = {&mMaximum, &mMinimum, &mBetweenPoints};
    for (int i = 0; i < 3; ++i) {
        *values[i] = StoredValue(kRandomFields[i]);
        mTexts[i] = mDoc != nullptr ? mDoc->FormatLength(*values[i]) : CString();
    }
    // The texts must be ready by now, because the base call copies them to the controls.
    return CDialog::OnInitDialog();
}

// Every value is read and remembered: the texts are filled when the dialog opens.
void CRandomElevationsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    double* values[3] = {&mMaximum, &mMinimum, &mBetweenPoints};
    for (int i = 0; i < 3; ++i) {
        double v = 0.0;
        // Text that cannot be read counts as 0, which is stored as well, and the dialog still
        // closes.
        if (mDoc == nullptr || !mDoc->ParseLength(mTexts[i], v) || !std::isfinite(v))
            v = 0.0;
        *values[i] = v;
        StoreValue(kRandomFields[i], v);
    }
    EndDialog(IDOK);
}
