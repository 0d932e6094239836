/*
 * Shows a mesh's settings on a property page and passes the user's changes to a MeshFasciaModel.
 * OnInitDialog attaches the slider and colour button, loads the model and fills the controls;
 * DoDataExchange moves the values both ways; OnOK applies the model. The change handlers only mark
 * which heights were edited, since those alone are parsed again. A page built without a mesh has
 * no model, so each use of the model is guarded.
 */
#include "terrain/pages/WZMeshFasciaPage.h"
#include "document/CustomColors.h"

#include "uikit/templates/DialogTemplateBuilder.h"

IMPLEMENT_DYNAMIC(WZMeshFasciaPage, CPropertyPage)

namespace {

// The slider's two labels need ids of their own because EnableSmoothing looks them up; labels that
// no code looks up use -1 in the template.
enum : int {
    kSlider = 3642,
    kSmoothLabel = 3643,
    kBumpyLabel = 3644,
    kShowFascia = 3004,
    kColour = 3007,
    kTypical = 3008,
    kSetAll = 3009,
    kLockPerimeter = 3011,
    kMinimum = 3013,
    kBase = 3016,
    kCentreOrigin = 3041,
    kSmoothAfter = 3042,
    kNoUnderside = 3043,
    kSmoothShading = 2798,
    kInnerDetail = 2799,
    kColourByHeight = 2800,
    kCounts = 3748,
};

void RegisterMeshPageTemplate()
{
    // The static's initialiser runs once, so building further pages does not register the template
    // again.
    static const bool registered = [] {
        // Rectangles give left, top, width and height. The fascia rows end at 192 + 14 = 206,
        // inside the group box, which ends at 136 + 74 = 210 on a page 215 high, so a further row
        // needs the box and the page made taller.
        uikit::DialogTemplateBuilder(WZMeshFasciaPage::kTemplate, "Mesh", 240, 215)
            .Page()
            .RText("", kCounts, {120, 4, 114, 8})
            .AutoCheckBox("Smooth shading", kSmoothShading, {7, 16, 110, 10})
            .AutoCheckBox("Mesh is for terrain - color by height", kColourByHeight, {7, 28, 180, 10})
            .AutoCheckBox("Show inner detail in 2D view", kInnerDetail, {7, 40, 180, 10})
            .AutoCheckBox("Do not show underside of mesh", kNoUnderside, {7, 52, 180, 10})
            .AutoCheckBox("Lock perimeter elevation while editing", kLockPerimeter, {7, 64, 180, 10})
            .AutoCheckBox("Center 3D origin on mesh when editing", kCentreOrigin, {7, 76, 180, 10})
            .LText("Base height (center of color range)", -1, {7, 92, 130, 8})
            .EditText(kBase, {140, 90, 60, 12}, ES_AUTOHSCROLL)
            .AutoCheckBox("Smooth after conforming", kSmoothAfter, {7, 108, 110, 10})
            .LText("Smooth", kSmoothLabel, {7, 122, 30, 8})
            .Control("", kSlider, "msctls_trackbar32", WS_TABSTOP, {38, 120, 130, 12})
            .LText("Bumpy", kBumpyLabel, {170, 122, 30, 8})
            .AutoCheckBox("Show fascia", kShowFascia, {10, 148, 100, 10})
            .LText("Typical height of fascia", -1, {10, 162, 90, 8})
            .EditText(kTypical, {102, 160, 50, 12}, ES_AUTOHSCROLL)
            .PushButton("Set all heights", kSetAll, {158, 159, 70, 14})
            .LText("Minimum height of fascia", -1, {10, 178, 90, 8})
            .EditText(kMinimum, {102, 176, 50, 12}, ES_AUTOHSCROLL)
            .LText("Fascia Color", -1, {10, 194, 90, 8})
            .PushButton("Color", kColour, {102, 192, 50, 14}, BS_OWNERDRAW)
            // After the controls it frames: siblings paint in creation order.
            .GroupBox("Fascia", -1, {4, 136, 232, 74})
            .Register();
        return true;
    }();
    (void)registered;
}

}  // namespace

// The edit boxes report changes made by code as well as by typing, so code that fills them must
// reset the edited marks. Check boxes without an entry are read at the next UpdateData(TRUE).
BEGIN_MESSAGE_MAP(WZMeshFasciaPage, CPropertyPage)
    ON_EN_CHANGE(kTypical, OnTypicalChanged)
    ON_EN_CHANGE(kMinimum, OnMinimumChanged)
    ON_EN_CHANGE(kBase, OnBaseChanged)
    ON_BN_CLICKED(kSetAll, OnSetAllHeights)
    ON_BN_CLICKED(kSmoothAfter, OnSmoothAfterConform)
END_MESSAGE_MAP()

WZMeshFasciaPage::WZMeshFasciaPage() : CPropertyPage(kTemplate)
{
    RegisterMeshPageTemplate();
}

WZMeshFasciaPage::WZMeshFasciaPage(WZMesh& mesh, IDocumentModel* doc) : WZMeshFasciaPage()
{
    mModel.emplace(mesh, doc);
    mWell.SetOwnerColors(DocumentCustomColors(doc));
}

void WZMeshFasciaPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    if (!mModel)
        return;
    MeshFasciaModel& m = *mModel;
    DDX_Text(pDX, kTypical, m.typicalHeight);
    DDX_Text(pDX, kMinimum, m.minimumHeight);
    DDX_Text(pDX, kBase, m.baseHeight);
    DDX_Check(pDX, kShowFascia, m.showFascia);
    DDX_Check(pDX, kLockPerimeter, m.lockPerimeter);
    DDX_Check(pDX, kCentreOrigin, m.centreOrigin);
    DDX_Check(pDX, kSmoothAfter, m.smoothAfterConform);
    DDX_Check(pDX, kNoUnderside, m.noUnderside);
    DDX_Check(pDX, kSmoothShading, m.smoothShading);
    DDX_Check(pDX, kInnerDetail, m.innerDetail);
    DDX_Check(pDX, kColourByHeight, m.colourByHeight);
    DDX_WellButton(pDX, mWell, m.fasciaColour);
    if (pDX->m_bSaveAndValidate)
        m.smoothing = mSlider.GetPos();
    else
        mSlider.SetPos(m.smoothing);
}

BOOL WZMeshFasciaPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!mModel)
        return TRUE;
    mSlider.SubclassDlgItem(kSlider, this);
    mWell.SubclassDlgItem(kColour, this);
    mWell.SetPopupOption(TRUE);
    mWell.SetUsePalette(FALSE);
    // The range must be set before UpdateData moves the slider: a trackbar starts with 0 to 100
    // and would hold a smoothing of 200 at 100.
    mSlider.SetRange(1, 255);
    mModel->Load();
    SetDlgItemText(kCounts, mModel->CountText());
    UpdateData(FALSE);
    // Filling the texts notified their changes; only the user's own edits count.
    mModel->typicalEdited = mModel->minimumEdited = mModel->baseEdited = false;
    EnableSmoothing();
    return TRUE;
}

void WZMeshFasciaPage::EnableSmoothing()
{
    // Reads the model and not the check box, so a click needs UpdateData(TRUE) first, as in
    // OnSmoothAfterConform.
    const bool on = mModel && mModel->smoothAfterConform != FALSE;
    for (int id : {kSlider, kSmoothLabel, kBumpyLabel}) {
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(on);
    }
}

void WZMeshFasciaPage::OnTypicalChanged()
{
    if (mModel)
        mModel->typicalEdited = true;
}

void WZMeshFasciaPage::OnMinimumChanged()
{
    if (mModel)
        mModel->minimumEdited = true;
}

void WZMeshFasciaPage::OnBaseChanged()
{
    if (mModel)
        mModel->baseEdited = true;
}

void WZMeshFasciaPage::OnSetAllHeights()
{
    if (!mModel || !UpdateData(TRUE) || !mModel->SetAllHeights())
        return;
    // Shows the height as the model reformatted it. This can raise OnTypicalChanged again, so the
    // mark is cleared afterwards; Apply then keeps the mesh's own height instead of parsing the
    // rounded text.
    UpdateData(FALSE);
    mModel->typicalEdited = false;
}

void WZMeshFasciaPage::OnSmoothAfterConform()
{
    if (mModel && UpdateData(TRUE))
        EnableSmoothing();
}

// mApplied lets the values be written once: it stays false after a refused height, so a later call
// tries again, and once true it keeps Apply from running.
void WZMeshFasciaPage::OnOK()
{
    // A page never shown holds nothing the user chose.
    if (mModel && m_hWnd != nullptr && UpdateData(TRUE) && !mApplied)
        mApplied = mModel->Apply();
    CPropertyPage::OnOK();
}
