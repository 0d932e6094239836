/*
 * Runs the property page that shows a spline's points and edits its type and straightening.
 * Construction registers the dialog template and column texts once per process, and the optional
 * model holds the values between the spline and the controls. OnInitDialog loads the model and
 * fills the controls, DoDataExchange then carries values both ways, and OnOK applies them to the
 * spline. Without a model the handlers do nothing beyond the base class work. The mFilling flag
 * separates the page's own writes from the user's typing.
 */
#include "track/spline/CWZSplinePropertyPage.h"

#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "platform/core/StringTable.h"
#include "platform/user/ListView.h"
#include "track/spline/WZSpline.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <mutex>

IMPLEMENT_DYNAMIC(CWZSplinePropertyPage, CPropertyPage)

namespace {

enum : int {
    kPercent = 3758, kRows = 3295, kType = 3296, kCount = 3312, kPercentLabel = 3313, kBendsLabel = 3315,
    kStraighten = 3762, kCatmullRom = 3763, kSlider = 3764, kOptimize = 3765, kBends1 = 3766, kBends2 = 3768,
    kBends3 = 3769, kTypeLabel = 3783,
};

// The control numbers used here have to match those in the message map and DoDataExchange, which
// find the controls by them.
void RegisterTemplate()
{
    uikit::DialogTemplateBuilder(CWZSplinePropertyPage::kTemplate, "Spline", 221, 196)
        .Page()
        .ComboBox(kType, {123, 3, 81, 66}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .RText("Type", kTypeLabel, {96, 5, 24, 9})
        .LText("Vertices", kCount, {8, 10, 73, 9})
        .Control("List1", kRows, "SysListView32", LVS_REPORT | LVS_ALIGNLEFT | WS_BORDER | WS_TABSTOP, {3, 21, 213,
            138})
        .AutoCheckBox("&Catmull-Rom", kCatmullRom, {8, 162, 59, 10})
        .LText("Bends per segment", kBendsLabel, {70, 162, 71, 9})
        .AutoRadioButton("1", kBends1, {151, 162, 17, 11}, WS_GROUP)
        .AutoRadioButton("2", kBends2, {174, 162, 17, 11})
        .AutoRadioButton("3", kBends3, {197, 162, 17, 11})
        .AutoCheckBox("&Straighten", kStraighten, {8, 174, 54, 10})
        .Control("", kSlider, "msctls_trackbar32", WS_TABSTOP, {58, 173, 112, 12})
        .EditText(kPercent, {171, 174, 37, 11}, ES_AUTOHSCROLL)
        .LText("%", kPercentLabel, {211, 175, 8, 9})
        .AutoCheckBox("&Optimize", kOptimize, {8, 186, 54, 10})
        .Register();
}

// The trackbar's notice that it let the mouse go.
constexpr UINT kReleasedCapture = NM_FIRST - 16;

struct ControlPointColumn {
    UINT textId;
    const char* text;
};
constexpr ControlPointColumn kControlPointColumns[] = {{5253, "X"}, {5254, "Y"}, {5255, "Z"}};
constexpr int kControlPointColumnWidth = 90;
// The position in this array is the selection index exchanged with typeIndex, so reordering the
// names would change which type a choice stands for.
constexpr const char* kSplineTypeNames[] = {"Cubic spline", "Rounded spline", "MA spline", "Vindral Route"};
constexpr int kStraighteningControls[] = {kStraighten, kCatmullRom, kSlider, kPercent, kPercentLabel};
constexpr int kAlwaysHidden[] = {kOptimize, kBendsLabel, kBends1, kBends2, kBends3};

void LoadResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterTemplate();
        for (const ControlPointColumn& c : kControlPointColumns) {
            // A text already in the table wins; the built-in letters only fill gaps.
            if (!StringTable::Contains(c.textId))
                StringTable::Set(c.textId, CString(c.text));
        }
    });
}

} // namespace

BEGIN_MESSAGE_MAP(CWZSplinePropertyPage, CPropertyPage)
    ON_WM_HSCROLL()
    ON_CBN_SELCHANGE(kType, OnTypeChanged)
    ON_EN_CHANGE(kPercent, OnPercentChanged)
    ON_NOTIFY(kReleasedCapture, kSlider, OnSliderReleased)
END_MESSAGE_MAP()

CWZSplinePropertyPage::CWZSplinePropertyPage() : CPropertyPage(kTemplate)
{
    LoadResources();
}

CWZSplinePropertyPage::CWZSplinePropertyPage(WZSpline& spline, IDocumentModel* doc) : CWZSplinePropertyPage()
{
    mModel.emplace(spline, doc);
}

void CWZSplinePropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kRows, mRows);
    DDX_Control(pDX, kSlider, mSlider);
    DDX_Control(pDX, kType, mTypes);
    // The controls are attached even without a model, but there are no values to exchange.
    if (!mModel)
        return;
    // DDX_Check works on int references, so the three flags pass through locals and are copied
    // back afterwards. When filling the controls this writes the same values back.
    int straighten = mModel->straighten;
    int catmullRom = mModel->catmullRom;
    int optimize = mModel->optimize;
    DDX_CBIndex(pDX, kType, mModel->typeIndex);
    DDX_Check(pDX, kStraighten, straighten);
    DDX_Check(pDX, kCatmullRom, catmullRom);
    DDX_Check(pDX, kOptimize, optimize);
    DDX_Radio(pDX, kBends1, mModel->bends);
    DDX_Text(pDX, kPercent, mModel->percentText);
    mModel->straighten = straighten;
    mModel->catmullRom = catmullRom;
    mModel->optimize = optimize;
}

BOOL CWZSplinePropertyPage::OnInitDialog()
{
    // The base call runs a first data exchange that attaches the list, slider and combo box
    // members, so it has to come before they are used.
    CPropertyPage::OnInitDialog();
    if (!mModel)
        return TRUE;
    for (int i = 0; i < static_cast<int>(std::size(kControlPointColumns)); ++i) {
        CString text;
        StringTable::Lookup(kControlPointColumns[i].textId, text);
        mRows.InsertColumn(i, text, LVCFMT_LEFT, kControlPointColumnWidth, i);
    }
    for (const char* name : kSplineTypeNames)
        mTypes.AddString(name);
    // Loading comes before the rows, count, slider position and visibility, which are all read
    // from the model.
    mModel->Load();
    FillRows();
    SetDlgItemText(kCount, mModel->CountText());
    mSlider.SetRange(0, 100);
    mSlider.SetPageSize(10);
    mSlider.SetPos(mModel->sliderPosition);
    UpdateVisibility();
    // Writing the percent field raises a change notice just as typing does. The flag makes
    // OnPercentChanged ignore it, so opening the page does not count as an edit.
    mFilling = true;
    UpdateData(FALSE);
    mFilling = false;
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(mTypes.m_hWnd), TRUE);
    // Focus has been set explicitly to the type list, and FALSE keeps the dialog manager from
    // moving it to the first control.
    return FALSE;
}

void CWZSplinePropertyPage::FillRows()
{
    for (int i = 0; i < static_cast<int>(mModel->rows.size()); ++i) {
        const auto& row = mModel->rows[static_cast<size_t>(i)];
        mRows.InsertItem(i, row[0]);
        mRows.SetItemText(i, 1, row[1]);
        mRows.SetItemText(i, 2, row[2]);
    }
}

void CWZSplinePropertyPage::UpdateVisibility()
{
    // The straightening controls and the type choice appear only when the model asks for them.
    // Hidden controls still exist and still take part in the data exchange.
    const int straightening = mModel->ShowsStraightening() ? SW_SHOW : SW_HIDE;
    for (int id : kStraighteningControls) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(straightening);
    }
    for (int id : kAlwaysHidden) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    }
    const int type = mModel->ShowsType() ? SW_SHOW : SW_HIDE;
    for (int id : {kType, kTypeLabel}) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(type);
    }
}

void CWZSplinePropertyPage::OnTypeChanged()
{
    if (!mModel)
        return;
    // The new selection has to reach the model first, because the visibility is decided from it.
    UpdateData(TRUE);
    UpdateVisibility();
}

void CWZSplinePropertyPage::OnHScroll(UINT, UINT, CScrollBar*)
{
    if (!mModel)
        return;
    // Pending input is read into the model before the slider changes it; otherwise the write-back
    // below would replace what the user had entered in the other controls.
    UpdateData(TRUE);
    mModel->SliderMoved(mSlider.GetPos());
    mFilling = true;
    UpdateData(FALSE);
    mFilling = false;
}

void CWZSplinePropertyPage::OnPercentChanged()
{
    // Only a change made by the user marks the model; writes made under mFilling are skipped.
    if (mModel && !mFilling)
        mModel->changed = true;
}

void CWZSplinePropertyPage::OnSliderReleased(NMHDR*, LRESULT* result)
{
    *result = 0;
}

void CWZSplinePropertyPage::OnOK()
{
    // A page never shown holds nothing the user chose.
    if (mModel && m_hWnd != nullptr && UpdateData(TRUE))
        mModel->Apply();
    // The base class is called even when nothing was applied, either because the window was never
    // created or because the exchange failed.
    CPropertyPage::OnOK();
}
