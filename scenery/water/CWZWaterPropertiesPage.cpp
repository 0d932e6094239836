/*
 * Shows and edits a water's settings as one page of its property sheet. ShowProperties puts the
 * page on the sheet, DoDataExchange carries values between the controls and a WaterPage object,
 * and OnOK calls that object's Ok and marks the document modified when it returns true. The dialog
 * template is built in code and must be registered before the page's window is created, which both
 * constructors see to.
 */
#include "scenery/water/CWZWaterPropertiesPage.h"

#include "objects/DocumentModel.h"
#include "scenery/water/WZWater.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <mutex>

IMPLEMENT_DYNAMIC(CWZWaterPropertiesPage, CPropertyPage)

namespace {

enum : int {
    kWaterStartX = 2659, kWaterStartY = 2663, kWaterStartZ = 2667, kWaterEndX = 2661, kWaterEndY = 2665,
    kWaterEndZ = 2669, kWaterRows = 2581, kWaterRainSize = 2582, kWaterColumns = 2583, kWaterRainIntensity = 2584,
    kWaterBoundary = 3777,
};

// OnInitDialog writes corners[i] into entry i, so this order and that of the corner texts must
// agree.
constexpr int kWaterCornerIds[6] = {kWaterStartX, kWaterStartY, kWaterStartZ, kWaterEndX, kWaterEndY, kWaterEndZ};

void AddWaterTemplate()
{
    uikit::DialogTemplateBuilder page(CWZWaterPropertiesPage::kTemplate, "Data", 210, 154);
    page.Page()
        .LText("X", -1, {40, 5, 50, 8})
        .LText("Y", -1, {95, 5, 50, 8})
        .LText("Z", -1, {150, 5, 50, 8})
        .LText("Start", -1, {5, 17, 30, 8})
        .LText("", kWaterStartX, {40, 17, 50, 8})
        .LText("", kWaterStartY, {95, 17, 50, 8})
        .LText("", kWaterStartZ, {150, 17, 50, 8})
        .LText("End", -1, {5, 29, 30, 8})
        .LText("", kWaterEndX, {40, 29, 50, 8})
        .LText("", kWaterEndY, {95, 29, 50, 8})
        .LText("", kWaterEndZ, {150, 29, 50, 8})
        .LText("Rows", 2690, {5, 49, 60, 8})
        .EditText(kWaterRows, {70, 47, 40, 12}, ES_NUMBER)
        .LText("Columns", 2692, {5, 67, 60, 8})
        .EditText(kWaterColumns, {70, 65, 40, 12}, ES_NUMBER)
        .LText("Rain size", 2691, {5, 85, 60, 8})
        .EditText(kWaterRainSize, {70, 83, 40, 12}, ES_NUMBER)
        .LText("(0-255)", 2694, {115, 85, 40, 8})
        .LText("Rain intensity", 2693, {5, 103, 60, 8})
        .EditText(kWaterRainIntensity, {70, 101, 40, 12}, ES_NUMBER)
        .LText("(0-255)", 2695, {115, 103, 40, 8})
        .LText("Boundary", 2696, {5, 121, 60, 8})
        .ComboBox(kWaterBoundary, {70, 119, 70, 40}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .Register();
}

} // namespace

void LoadWaterPageResources()
{
    static std::once_flag once;
    std::call_once(once, AddWaterTemplate);
}

CWZWaterPropertiesPage::CWZWaterPropertiesPage() : CPropertyPage(kTemplate)
{
    LoadWaterPageResources();
}

CWZWaterPropertiesPage::CWZWaterPropertiesPage(WZWater& water, IDocumentModel& doc)
    : CPropertyPage(kTemplate), mDoc(&doc), mLogic(std::make_unique<WaterPage>(water, doc))
{
    LoadWaterPageResources();
    mLogic->SetUp();
}

CWZWaterPropertiesPage::~CWZWaterPropertiesPage() = default;

BOOL CWZWaterPropertiesPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mBoundary.m_hWnd == nullptr)
        mBoundary.SubclassDlgItem(kWaterBoundary, this);
    // The position in the list is the boundary value itself, Reflect 0 and Absorb 1, so the order
    // of the strings must not change.
    if (mBoundary.GetCount() == 0) {
        for (const char* name : {"Reflect", "Absorb"})
            mBoundary.AddString(name);
    }
    if (mLogic != nullptr) {
        for (int i = 0; i < 6; ++i)
            SetDlgItemText(kWaterCornerIds[i], mLogic->corners[i]);
    }
    // The base class has already exchanged data once, when the list was still empty and had
    // nothing to select; this second pass sets the boundary.
    UpdateData(FALSE);
    return TRUE;
}

void CWZWaterPropertiesPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    if (mLogic == nullptr)
        return;
    WaterPage& w = *mLogic;
    // Each range check directly follows its own field, since a failed check returns the focus to
    // the control exchanged last. On saving, a failure throws, so the fields after it are not
    // read.
    DDX_Text(pDX, kWaterRows, w.rows);
    DDV_MinMaxInt(pDX, w.rows, WZWater::kMinGrid, WZWater::kMaxGrid);
    DDX_Text(pDX, kWaterColumns, w.columns);
    DDV_MinMaxInt(pDX, w.columns, WZWater::kMinGrid, WZWater::kMaxGrid);
    DDX_Text(pDX, kWaterRainSize, w.rainSize);
    DDV_MinMaxInt(pDX, w.rainSize, 0, 255);
    DDX_Text(pDX, kWaterRainIntensity, w.rainIntensity);
    DDV_MinMaxInt(pDX, w.rainIntensity, 0, 255);
    DDX_CBIndex(pDX, kWaterBoundary, w.boundary);
}

void CWZWaterPropertiesPage::OnOK()
{
    if (mLogic != nullptr && mLogic->Ok() && mDoc != nullptr)
        mDoc->MarkModified();
    CPropertyPage::OnOK();
}

int WZWater::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr || mDoc == nullptr)
        return IDCANCEL;
    // The sheet keeps a pointer to this local page, so the page has to be removed before the
    // function returns; the answer waits in a variable until then.
    CWZWaterPropertiesPage page(*this, *mDoc);
    sheet->AddPage(&page);
    const int answer = WZObject::ShowProperties(sheet);
    sheet->RemovePage(&page);
    return answer;
}
