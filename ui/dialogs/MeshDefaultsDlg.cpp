/*
 * Edits a document's mesh spacing and side count together with a user preference for hiding other
 * objects. OnInitDialog copies the values into members before the base class fills the controls.
 * The spacing travels as text and is parsed by the document only in OnOK, and only if
 * mSpacingEdited says the user touched it. A refused spacing leaves both the document and the
 * preference unchanged.
 */
#include "ui/dialogs/MeshDefaultsDlg.h"

#include "document/CDocInfo.h"
#include "preferences/CWZPreferences.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <cmath>

namespace {

enum : int { kMeshSpacingEdit = 3012, kMeshSidesEdit = 3014, kHideOthersCheck = 3751 };

void RegisterMeshDefaultsTemplate()
{
    // The static runs the registration once, on the first dialog constructed.
    static const bool registered = [] {
        uikit::DialogTemplateBuilder(CMeshDefaults::kTemplate, "Mesh defaults", 186, 95)
            .Font(8, "MS Sans Serif")
            .LText("Spacing", -1, {10, 12, 90, 8})
            .EditText(kMeshSpacingEdit, {105, 10, 70, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("Sides in circular meshes", -1, {10, 30, 90, 8})
            .EditText(kMeshSidesEdit, {105, 28, 70, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .AutoCheckBox("Hide other objects while editing meshes", kHideOthersCheck, {10, 48, 170, 10}, WS_TABSTOP)
            .DefPushButton("OK", IDOK, {40, 72, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {100, 72, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMeshDefaults, CDialog)
    ON_EN_CHANGE(kMeshSpacingEdit, OnSpacingChanged)
END_MESSAGE_MAP()

CMeshDefaults::CMeshDefaults(CDocInfo* doc, CWnd* parent) : CDialog(kTemplate, parent), mDoc(doc)
{
    RegisterMeshDefaultsTemplate();
}

void CMeshDefaults::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The spacing is exchanged as plain text because its units belong to the document, so its
    // validity is checked in OnOK instead of here.
    DDX_Text(pDX, kMeshSpacingEdit, mSpacing);
    DDX_Text(pDX, kMeshSidesEdit, mSides);
    // Sides from 3 to 1000 pass. The check must directly follow the exchange of the sides edit,
    // the control it reports on.
    DDV_MinMaxInt(pDX, mSides, kMinSides, kMaxSides);
    DDX_Check(pDX, kHideOthersCheck, mHide);
}

BOOL CMeshDefaults::OnInitDialog()
{
    if (mDoc != nullptr) {
        mSides = mDoc->mMeshSides;
        mSpacing = mDoc->FormatLength(mDoc->mMeshSpacing);
    }
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Groups as (preferences exist and the flag is set) ? 1 : 0, the integer form DDX_Check needs.
    mHide = prefs != nullptr && prefs->mHideNonmeshObjects ? 1 : 0;
    CDialog::OnInitDialog();
    // Filling the spacing text notified a change; only the user's own edit counts.
    mSpacingEdited = false;
    // From here on each change notification marks the spacing as edited, even if the user types
    // the same text again.
    mReady = true;
    return TRUE;
}

void CMeshDefaults::OnSpacingChanged()
{
    if (mReady)
        mSpacingEdited = true;
}

void CMeshDefaults::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (mDoc != nullptr) {
        double spacing = 0.0;
        // Formatting may round, so parsing untouched text could shift the stored value. If, say,
        // 0.12345 were shown as 0.12, a mere OK would store 0.12.
        if (mSpacingEdited) {
            // The test comes before the first assignment to the document, so a bad spacing does
            // not let the sides through either.
            if (!mDoc->ParseLength(mSpacing, spacing) || !std::isfinite(spacing) || !(spacing > 0.0)) {
                AfxMessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            mDoc->mMeshSpacing = spacing;
        }
        mDoc->mMeshSides = mSides;
    }
    // The preference belongs to the user, not the document, so it is stored even when there is no
    // document.
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetHideNonmeshObjects(mHide != 0);
    EndDialog(IDOK);
}
