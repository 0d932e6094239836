/*
 * Lets the user edit the z of an object's two ends as text measured from the document's grid
 * origin. Opening the dialog subtracts the origin and formats; OK reads the edits, parses them,
 * adds the origin back and writes both points to the object.
 */
#include "track/line/CZInputDlg.h"

#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "track/TrackDialogResources.h"

namespace {

constexpr int kStartEdit = 3208;
constexpr int kEndEdit = 3210;

} // namespace

CZInputDlg::CZInputDlg(IDocumentModel* doc, WZObject* line)
    : CDialog(qvx::track::kZInputTemplate), mObject(line), mDoc(doc)
{
    qvx::track::LoadTrackDialogResources();
}

double CZInputDlg::OriginZ() const
{
    return mDoc != nullptr ? mDoc->mGridOrigin.z : 0.0;
}

void CZInputDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kEndEdit, mEndZ);
    DDX_Text(pDX, kStartEdit, mStartZ);
}

BOOL CZInputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mObject != nullptr) {
        // Whole points are kept so that OnOK can hand back the same x and y with only z changed.
        mStart = mObject->GetStartPoint();
        mEnd = mObject->GetEndPoint();
    }
    const auto text = [this](double z) {
        if (mDoc != nullptr)
            return mDoc->FormatLength(z - OriginZ());
        CString s;
        s.Format("%g", z);
        return s;
    };
    mStartZ = text(mStart.z);
    mEndZ = text(mEnd.z);
    // The exchange in the base OnInitDialog ran before the strings were set, so they are sent to
    // the edits here.
    UpdateData(FALSE);
    if (CWnd* first = GetDlgItem(kStartEdit))
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first->GetSafeHwnd()), TRUE);
    // FALSE keeps the dialog manager from moving the focus set above.
    return FALSE;
}

// A height the document cannot read leaves that end where it was.
void CZInputDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const auto parse = [this](const CString& text, double& z) {
        double metres = 0.0;
        if (mDoc == nullptr || !mDoc->ParseLength(text, metres))
            return;
        // With the origin at 100, a stored 103 is shown as 3, and a typed 5 is stored as 105.
        z = metres + OriginZ();
    };
    parse(mStartZ, mStart.z);
    parse(mEndZ, mEnd.z);
    if (mObject != nullptr) {
        mObject->SetStartPoint(mStart);
        mObject->SetEndPoint(mEnd);
    }
    if (mDoc != nullptr)
        mDoc->MarkModified();
    CDialog::OnOK();
}
