/*
 * Shows a polygon's vertices, type and colour blending on a property page and writes the choices
 * back on OK. The values live in a page model: OnInitDialog loads it, fills the lists and pushes
 * it to the controls, while OnOK pulls the controls back through DoDataExchange and then applies
 * it. Selecting a row asks the document to mark that vertex. A page made by the default
 * constructor has no model, and the handlers that need one test for it.
 */
#include "track/polygon/CWZPolygonPropertyPage.h"

#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "platform/core/StringTable.h"
#include "track/TrackDialogResources.h"
#include "track/polygon/WZPolygon.h"

#include <mutex>

IMPLEMENT_DYNAMIC(CWZPolygonPropertyPage, CPropertyPage)

namespace {

enum : int { kBlending = 2810, kRows = 3295, kType = 3296, kCount = 3312 };

struct VertexColumn {
    UINT textId;
    const char* text;
};
constexpr VertexColumn kVertexColumns[] = {{5253, "X"}, {5254, "Y"}, {5255, "Z"}};
constexpr int kVertexColumnWidth = 90;
// The selected index is exchanged directly with the model's type, so the order of these names is
// the numbering of the types.
constexpr const char* kPolygonTypeNames[] = {"Polygon", "Polyline", "Contour line", "Contour plane"};

void EnsureColumnTexts()
{
    static std::once_flag once;
    // Registers the headings once per process, and a text already present under an id is kept.
    std::call_once(once, [] {
        for (const VertexColumn& c : kVertexColumns) {
            if (!StringTable::Contains(c.textId))
                StringTable::Set(c.textId, CString(c.text));
        }
    });
}

} // namespace

BEGIN_MESSAGE_MAP(CWZPolygonPropertyPage, CPropertyPage)
    ON_BN_CLICKED(kBlending, OnBlendingClicked)
    ON_NOTIFY(LVN_ITEMCHANGED, kRows, OnRowChanged)
END_MESSAGE_MAP()

CWZPolygonPropertyPage::CWZPolygonPropertyPage() : CPropertyPage(qvx::track::kPolygonPageTemplate)
{
    qvx::track::LoadTrackDialogResources();
}

CWZPolygonPropertyPage::CWZPolygonPropertyPage(WZPolygon& polygon, IDocumentModel* doc) : CWZPolygonPropertyPage()
{
    mModel.emplace(polygon, doc);
    mDoc = doc;
}

void CWZPolygonPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kRows, mRows);
    DDX_Control(pDX, kType, mTypes);
    if (!mModel)
        return;
    // The check box exchange needs an int variable, so the flag goes through a local in both
    // directions.
    int blending = mModel->colorBlending;
    DDX_CBIndex(pDX, kType, mModel->type);
    DDX_Check(pDX, kBlending, blending);
    mModel->colorBlending = blending;
}

BOOL CWZPolygonPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!mModel)
        return TRUE;
    EnsureColumnTexts();
    for (int i = 0; i < static_cast<int>(std::size(kVertexColumns)); ++i) {
        CString text;
        StringTable::Lookup(kVertexColumns[i].textId, text);
        mRows.InsertColumn(i, text, LVCFMT_LEFT, kVertexColumnWidth, i);
    }
    for (const char* name : kPolygonTypeNames)
        mTypes.AddString(name);
    // The type names must be in the combo box before UpdateData selects one by index, and the rows
    // exist only after Load.
    mModel->Load();
    FillRows();
    SetDlgItemText(kCount, mModel->CountText());
    UpdateData(FALSE);
    // The focus goes to the type; the class library must not move it.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(mTypes.m_hWnd), TRUE);
    return FALSE;
}

void CWZPolygonPropertyPage::FillRows()
{
    for (int i = 0; i < static_cast<int>(mModel->rows.size()); ++i) {
        const auto& row = mModel->rows[static_cast<size_t>(i)];
        mRows.InsertItem(i, row[0]);
        mRows.SetItemText(i, 1, row[1]);
        mRows.SetItemText(i, 2, row[2]);
    }
}

void CWZPolygonPropertyPage::OnOK()
{
    // A page never shown holds nothing the user chose.
    if (mModel && m_hWnd != nullptr && UpdateData(TRUE))
        mModel->Apply();
    CPropertyPage::OnOK();
}

void CWZPolygonPropertyPage::OnBlendingClicked()
{
    SetModified(TRUE);
}

void CWZPolygonPropertyPage::OnRowChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (!mModel || mDoc == nullptr || !(change->uChanged & LVIF_STATE))
        return;
    // Reacts only to a row going from unselected to selected; focus changes and deselection also
    // send this notification.
    if (!(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
        return;
    // The row's texts, as the user sees them, name the point.
    const int row = change->iItem;
    // The control reports -1 when a change concerns all rows at once.
    if (row < 0 || row >= static_cast<int>(mModel->rows.size()))
        return;
    for (int column = 0; column < 3; ++column)
        mModel->rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = mRows.GetItemText(row, column);
    mDoc->Services().ShowShrinkingCircle(mModel->RowPoint(row), kMarkerColour);
}
