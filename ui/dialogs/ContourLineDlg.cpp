/*
 * Runs a small modal form for contour heights, line spacing and major-line interval, and leaves
 * the results in public members for the caller. OnInitDialog turns the numbers into texts,
 * DoDataExchange carries the texts to and from the controls, and the change handlers mark the
 * fields the user has edited. OnOK parses only the marked fields, so an untouched value keeps its
 * exact number instead of going through formatted text. Spacing and interval are remembered in the
 * application profile; the two heights are not.
 */
#include "ui/dialogs/ContourLineDlg.h"

#include "document/CDocInfo.h"
#include "objects/WZObject.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/WinApp.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

enum : int { kContourLowestEdit = 2680, kContourMaximumEdit = 2684, kContourSpacingEdit = 3012, kContourIntervalEdit = 3017 };
constexpr const char* kContourSettingsSection = "Settings";
constexpr const char* kSpacingValue = "ContourLineDlgSpacing";
constexpr const char* kIntervalValue = "ContourLineDlgInterval";
constexpr const char* kDefaultSpacing = "0.025400051";

void RegisterContourLineTemplate()
{
    // The initialiser of a local static runs on the first call only, so later dialogs do not
    // register the template again.
    static const bool registered = [] {
        uikit::DialogTemplateBuilder(CContourLineDlg::kTemplate, "Contour Line range", 200, 110)
            .Font(8, "MS Sans Serif")
            .LText("Maximum height", -1, {10, 12, 100, 8})
            .EditText(kContourMaximumEdit, {115, 10, 75, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("Height of lowest Contour Line", -1, {10, 30, 100, 8})
            .EditText(kContourLowestEdit, {115, 28, 75, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("Spacing between lines", -1, {10, 48, 100, 8})
            .EditText(kContourSpacingEdit, {115, 46, 75, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("Major lines every", -1, {10, 66, 100, 8})
            .EditText(kContourIntervalEdit, {115, 64, 40, 12}, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP)
            .LText("lines", -1, {160, 66, 30, 8})
            .DefPushButton("OK", IDOK, {45, 88, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {105, 88, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CContourLineDlg, CDialog)
    ON_EN_CHANGE(kContourSpacingEdit, OnSpacingChanged)
    ON_EN_CHANGE(kContourMaximumEdit, OnMaximumChanged)
    ON_EN_CHANGE(kContourLowestEdit, OnLowestChanged)
END_MESSAGE_MAP()

CContourLineDlg::CContourLineDlg(CDocInfo* doc, WZObject* mesh, CWnd* parent)
    : CDialog(kTemplate, parent), mDoc(doc), mMesh(mesh)
{
    // The base class has only been told the template's number; the template itself must exist
    // before the dialog window is created from it.
    RegisterContourLineTemplate();
}

double CContourLineDlg::OffsetZ() const { return mDoc != nullptr ? mDoc->mDisplayOffset.z : 0.0; }

void CContourLineDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kContourMaximumEdit, mMaximumText);
    DDX_Text(pDX, kContourLowestEdit, mLowestText);
    DDX_Text(pDX, kContourSpacingEdit, mSpacingText);
    DDX_Text(pDX, kContourIntervalEdit, mInterval);
    DDV_MinMaxInt(pDX, mInterval, 0, kMaxInterval);
}

BOOL CContourLineDlg::OnInitDialog()
{
    CWinApp* app = AfxGetApp();
    const CString stored =
        app != nullptr ? app->GetProfileString(kContourSettingsSection, kSpacingValue, kDefaultSpacing) : CString(kDefaultSpacing);
    char* end = nullptr;
    const double spacing = std::strtod(stored.GetString(), &end);
    // Text with no leading number leaves end at the start of the string. That case, a non-finite
    // number and a spacing of zero or less all take the default: "0.5" is used as 0.5, "-1" is
    // not.
    mSpacing = end != stored.GetString() && std::isfinite(spacing) && spacing > 0.0 ? spacing : std::atof(kDefaultSpacing);
    if (app != nullptr)
        mInterval = static_cast<int>(app->GetProfileInt(kContourSettingsSection, kIntervalValue, 5));
    if (mMesh != nullptr) {
        WZVector3 highest, lowest;
        mMesh->GetCorners(highest, lowest);
        mMaximum = highest.z;
        mLowest = lowest.z;
    }
    if (mDoc != nullptr) {
        mSpacingText = mDoc->FormatLength(mSpacing);
        mMaximumText = mDoc->FormatLength(mMaximum + OffsetZ());
        mLowestText = mDoc->FormatLength(mLowest + OffsetZ());
    }
    // The base call sends the texts to the controls through DoDataExchange, so they must be
    // formatted before it. mReady is still false here, which makes the change handlers ignore the
    // notifications.
    CDialog::OnInitDialog();
    // Filling the texts notified changes; only the user's own edits count.
    mSpacingChanged = mMaximumChanged = mLowestChanged = false;
    mReady = true;
    return TRUE;
}

void CContourLineDlg::OnSpacingChanged() { mSpacingChanged = mSpacingChanged || mReady; }
void CContourLineDlg::OnMaximumChanged() { mMaximumChanged = mMaximumChanged || mReady; }
void CContourLineDlg::OnLowestChanged() { mLowestChanged = mLowestChanged || mReady; }

bool CContourLineDlg::ReadLength(const CString& text, double& value) const
{
    // Without a document there is nothing to parse a length with, so the text is refused.
    if (mDoc != nullptr && mDoc->ParseLength(text, value) && std::isfinite(value))
        return true;
    AfxMessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CContourLineDlg::OnOK()
{
    // A failed exchange, such as an interval outside 0 to kMaxInterval, keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    // Parsing goes into locals, so a refused field leaves the members as they were.
    double spacing = mSpacing;
    double maximum = mMaximum;
    double lowest = mLowest;
    if (mSpacingChanged && (!ReadLength(mSpacingText, spacing) || !(spacing > 0.0)))
        return;
    if (mMaximumChanged && !ReadLength(mMaximumText, maximum))
        return;
    if (mLowestChanged && !ReadLength(mLowestText, lowest))
        return;
    CWinApp* app = AfxGetApp();
    if (mSpacingChanged && app != nullptr) {
        char text[64];
        std::snprintf(text, sizeof(text), "%lf", spacing);
        app->WriteProfileString(kContourSettingsSection, kSpacingValue, text);
    }
    if (app != nullptr)
        app->WriteProfileInt(kContourSettingsSection, kIntervalValue, mInterval);
    mSpacing = spacing;
    // A typed height includes the origin's height and an untouched one does not, so only a typed
    // one has it taken off: with the origin at 100, a parsed 105 is kept as 5.
    mMaximum = mMaximumChanged ? maximum - OffsetZ() : maximum;
    mLowest = mLowestChanged ? lowest - OffsetZ() : lowest;
    EndDialog(IDOK);
}
