/*
 * Edits a copy of the document's scale settings and writes them back only on OK. The constructor
 * loads the members, DoDataExchange moves them to and from the controls, and OnOK compares them
 * with the document to decide what must be refreshed. The combo only fills the edit field, and the
 * field holds the value that counts. The library switch is kept inverted in the owner flags: a set
 * bit means no rescaling.
 */
#include "ui/dialogs/ScaleDialog.h"

#include "document/CDocInfo.h"
#include "objects/DocumentModel.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <cmath>
#include <iterator>

namespace {

constexpr int kFsScaleEdit = 2607;
constexpr int kFsScaleCombo = 2606;
constexpr int kFsUseModelScale = 2709;
constexpr int kFsRescaleLibrary = 2956;
constexpr int kFsWarnRescale = 2959;
constexpr int kFsKindNone = 70;
// The owner flags' bits: warn when rescaling, and do not rescale objects from the object library.
constexpr BYTE kFsWarnRescaleBit = 0x40;
constexpr BYTE kFsNoRescaleBit = 0x80;

struct FsCommonScale {
    const char* name;
    double denominator;
};

constexpr FsCommonScale kFsCommonScales[] = {
    {"Z scale", 220.0},           {"N scale", 160.0},         {"TT scale", 120.0},
    {"HO scale", 87.08571428571}, {"OO scale", 76.2},         {"S scale", 64.0},
    {"O scale", 48.0},            {"O scale (17/64\")", 45.2}, {"7/16\" scale", 27.5},
    {"1/2\" scale", 24.1},        {"Gm scale (LGB)", 22.5},   {"G scale (1:20.3)", 20.3},
};

// The operators work on int, hence the cast back. Flags of 0xC0 with bit 0x40 switched off become
// 0x80, so the other bits stay as they were.
void FsSetFlag(BYTE& flags, BYTE bit, bool on)
{
    flags = static_cast<BYTE>(on ? flags | bit : flags & ~bit);
}

} // namespace

BEGIN_MESSAGE_MAP(CScaleDialog, CDialog)
    ON_CBN_SELCHANGE(kFsScaleCombo, OnScaleChosen)
    ON_BN_CLICKED(kFsRescaleLibrary, OnRescaleClicked)
END_MESSAGE_MAP()

CScaleDialog::CScaleDialog(CDocInfo* doc, CWnd* parent) : CDialog(qvx::ui::kScaleTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
    if (mDoc == nullptr)
        return;
    mScale = mDoc->mModelScale;
    mUseModelScale = mDoc->mPrototypeUnits ? 1 : 0;
    mWarnRescale = (mDoc->mOwnerFlags & kFsWarnRescaleBit) != 0 ? 1 : 0;
    mRescaleLibraryObjects = (mDoc->mOwnerFlags & kFsNoRescaleBit) != 0 ? 0 : 1;
}

// The tolerance lets a rounded scale find its entry: 87.09 is about 0.0043 away from the HO entry
// and gives index 3.
int CScaleDialog::CommonScaleIndex(double denominator)
{
    for (int i = 0; i < static_cast<int>(std::size(kFsCommonScales)); ++i) {
        if (std::fabs(kFsCommonScales[i].denominator - denominator) <= 0.01)
            return i;
    }
    return -1;
}

BOOL CScaleDialog::OnInitDialog()
{
    if (mDoc == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    for (const FsCommonScale& scale : kFsCommonScales)
        SendDlgItemMessage(kFsScaleCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(scale.name));
    // An index of -1 leaves the combo without a selection.
    SendDlgItemMessage(kFsScaleCombo, CB_SETCURSEL, static_cast<WPARAM>(CommonScaleIndex(mScale)));
    CDialog::OnInitDialog();
    // Reads the check box, so it has to follow the base call that sets it.
    EnableWarning();
    return TRUE;
}

void CScaleDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFsScaleEdit, mScale);
    // Has to follow its DDX_Text directly, since a failed check returns the focus to the field
    // exchanged last. The range also keeps zero and negative scales out.
    DDV_MinMaxDouble(pDX, mScale, 0.0001, 10000000.0);
    DDX_Check(pDX, kFsUseModelScale, mUseModelScale);
    DDX_Check(pDX, kFsRescaleLibrary, mRescaleLibraryObjects);
    DDX_Check(pDX, kFsWarnRescale, mWarnRescale);
}

void CScaleDialog::OnScaleChosen()
{
    const auto index = static_cast<int>(SendDlgItemMessage(kFsScaleCombo, CB_GETCURSEL));
    if (index < 0 || index >= static_cast<int>(std::size(kFsCommonScales)))
        return;
    CString text;
    // %g writes six significant digits, so the HO entry appears as 87.0857, still within the
    // tolerance of CommonScaleIndex.
    text.Format("%g", kFsCommonScales[index].denominator);
    SetDlgItemText(kFsScaleEdit, text);
}

void CScaleDialog::OnRescaleClicked()
{
    EnableWarning();
}

void CScaleDialog::EnableWarning()
{
    if (CWnd* warning = GetDlgItem(kFsWarnRescale))
        warning->EnableWindow(IsDlgButtonChecked(kFsRescaleLibrary) != 0);
}

// A changed scale changes the scaled track tables; a changed entry switch only how lengths read, so
// the views follow but the document is not marked changed by it alone.
void CScaleDialog::OnOK()
{
    if (mDoc == nullptr || !UpdateData(TRUE))
        return;
    CDocInfo& doc = *mDoc;
    // Worked out before the document is overwritten below. The second test is an equality because
    // the bit is inverted: the switch on while the no-rescale bit is set compares true with true,
    // which is a change. The warning switch has no part in it.
    bool changed = (mUseModelScale != 0) != doc.mPrototypeUnits ||
                   (mRescaleLibraryObjects != 0) == ((doc.mOwnerFlags & kFsNoRescaleBit) != 0);
    doc.mPrototypeUnits = mUseModelScale != 0;
    FsSetFlag(doc.mOwnerFlags, kFsWarnRescaleBit, mWarnRescale != 0);
    FsSetFlag(doc.mOwnerFlags, kFsNoRescaleBit, mRescaleLibraryObjects == 0);
    if (mScale != doc.mModelScale) {
        doc.mModelScale = mScale;
        doc.ApplyScale();
        doc.MarkModified();
        if (doc.mCurrentObject != nullptr)
            doc.SetCurrentObject(doc.mCurrentObject, kFsKindNone);
        changed = true;
    }
    doc.Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&doc), 0.0);
    if (changed)
        doc.UpdateAllViews(0, nullptr);
    EndDialog(IDOK);
}
