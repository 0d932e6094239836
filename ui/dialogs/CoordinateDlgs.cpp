/*
 * Turns typed coordinates into lines and circles in the document. The base dialog works from a
 * field table supplied by its subclass: it fills the edits from the stored profile, and on Add
 * reads them in table order into an array that the subclass's MakeObject turns into an object. The
 * edits show values with the document's display offset added, while the array and the profile hold
 * world values without it.
 */
#include "ui/dialogs/CoordinateDlgs.h"

#include "document/CDocInfo.h"
#include "platform/mfc/WinApp.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kStartXEdit = 2659;
// Size of the value array in OnAdd, which the line's table fills completely; a longer table needs
// a larger number here.
constexpr int kMostFields = 6;

// MakeObject takes its values by position, so the row order here decides which coordinate each
// edit feeds.
const CCoordinateDlg::Field kLineFields[] = {
    {2659, "StartX", 0}, {2663, "StartY", 1}, {2667, "StartZ", 2},
    {2661, "EndX", 0},   {2665, "EndY", 1},   {2669, "EndZ", 2},
};
const CCoordinateDlg::Field kCircleFields[] = {
    {2659, "StartX", 0}, {2663, "StartY", 1}, {2667, "StartZ", 2}, {2676, "Radius", -1},
};

// Text that cannot be read, or a value no length can hold, counts as 0.
double CoordinateLength(const CDocInfo& doc, const CString& text)
{
    double metres = 0.0;
    if (!doc.ParseLength(text, metres) || !std::isfinite(metres))
        return 0.0;
    return metres;
}

} // namespace

BEGIN_MESSAGE_MAP(CCoordinateDlg, CDialog)
    ON_BN_CLICKED(2785, OnAdd)
END_MESSAGE_MAP()

CCoordinateDlg::CCoordinateDlg(UINT templateId, const char* section, const Field* fields, int count, CDocInfo* doc,
                               CWnd* parent)
    : CDialog(templateId, parent), mDoc(doc), mSection(section), mFields(fields), mCount(count)
{
    qvx::ui::LoadValueDialogResources();
}

// With an x offset of 10, a stored world x of 5 is shown as 15, and OnAdd turns a typed 15 back
// into 5. Axis -1 gives 0, so a radius is not shifted.
double CCoordinateDlg::OffsetOf(int axis) const
{
    const WZVector3& offset = mDoc->mDisplayOffset;
    return axis == 0 ? offset.x : axis == 1 ? offset.y : axis == 2 ? offset.z : 0.0;
}

BOOL CCoordinateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mDoc == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CWinApp* app = AfxGetApp();
    for (int i = 0; i < mCount; ++i) {
        const Field& field = mFields[i];
        const CString stored = app != nullptr ? app->GetProfileString(mSection, field.name, "0.0") : CString("0.0");
        const double world = CoordinateLength(*mDoc, stored);
        SetDlgItemText(field.id, mDoc->FormatLength(world + OffsetOf(field.axis)));
    }
    if (CWnd* start = GetDlgItem(kStartXEdit))
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(start->GetSafeHwnd()), TRUE);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
    // first control itself.
    return FALSE;
}

void CCoordinateDlg::OnAdd()
{
    if (mDoc == nullptr)
        return;
    CWinApp* app = AfxGetApp();
    double values[kMostFields] = {};
    for (int i = 0; i < mCount; ++i) {
        const Field& field = mFields[i];
        CString text;
        GetDlgItemText(field.id, text);
        const double world = CoordinateLength(*mDoc, text) - OffsetOf(field.axis);
        values[i] = world;
        if (app != nullptr)
            app->WriteProfileString(mSection, field.name, mDoc->FormatLength(world));
        // The edit is rewritten with the value as understood. Unreadable text counts as a shown 0,
        // so with an offset of 10 the world value is -10 and the edit reads 0 again.
        SetDlgItemText(field.id, mDoc->FormatLength(world + OffsetOf(field.axis)));
    }
    std::unique_ptr<WZObject> made(MakeObject(values));
    if (!made)
        return;
    made->GetBounds(mDoc->PlanContext());
    // Until here the unique_ptr would delete the object if a call threw; from now on it no longer
    // owns it.
    WZObject* object = made.release();
    mDoc->AssignObjectNumber(object, TRUE, nullptr);
    mDoc->AddObject(object, TRUE, TRUE);
    mDoc->RecordChange(nullptr, object, FALSE);
    mDoc->UpdateAllViews(1, object);
}

CDrawLineDlg::CDrawLineDlg(CDocInfo* doc, CWnd* parent)
    : CCoordinateDlg(qvx::ui::kDrawLineTemplate, "LineCoordinates", kLineFields, 6, doc, parent)
{
}

WZObject* CDrawLineDlg::MakeObject(const double* values)
{
    auto* line = new WZLine(mDoc);
    line->SetStartPoint(WZVector3(values[0], values[1], values[2]));
    line->SetEndPoint(WZVector3(values[3], values[4], values[5]));
    return line;
}

CDrawCircleDlg::CDrawCircleDlg(CDocInfo* doc, CWnd* parent)
    : CCoordinateDlg(qvx::ui::kDrawCircleTemplate, "CircleCoordinates", kCircleFields, 4, doc, parent)
{
}

WZObject* CDrawCircleDlg::MakeObject(const double* values)
{
    const WZVector3 centre(values[0], values[1], values[2]);
    auto* circle = new WZCircle(mDoc);
    circle->SetStartPoint(centre);
    circle->SetEndPoint(centre);
    circle->SetCentre(centre);
    circle->SetRadius(values[3]);
    return circle;
}
