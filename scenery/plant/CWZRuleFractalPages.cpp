/*
 * Builds the dialog templates of a plant's property pages in code and runs the pages for the plant
 * itself, its leaves and its flowers, plus a dialog for the growth parameters. Each window owns an
 * mLogic object that is set up in the constructor; DoDataExchange moves values between it and the
 * controls, and OnOK hands them over through mLogic.Ok(). Pages then call Changed, which makes the
 * plant's 3D list stale and marks the document modified. The templates must be registered before a
 * window is created, so the constructors see to that. ShowProperties keeps the pages on its stack
 * and lends them to the sheet while it is shown.
 */
#include "scenery/plant/CWZRuleFractalPages.h"

#include "document/CustomColors.h"
#include "objects/DocumentModel.h"
#include "platform/core/StringTable.h"
#include "platform/mfc/ColorDialog.h"
#include "platform/user/CommonControls.h"
#include "scenery/plant/WZRuleFractal.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <mutex>

IMPLEMENT_DYNAMIC(PlantPageWindow, CPropertyPage)
IMPLEMENT_DYNAMIC(WZRuleFractalPropertyPage, PlantPageWindow)
IMPLEMENT_DYNAMIC(CWZRuleFractalLeafPage, PlantPageWindow)
IMPLEMENT_DYNAMIC(CWZRuleFractalFlowerPage, PlantPageWindow)

namespace {

// These numbers tie the controls in the templates to the exchange functions and button handlers
// below. The sliders of the parameter rows have their numbers in kParameterRows instead.
enum : int {
    kPlantName = 3174, kPlantTrunk = 2907, kPlantComplexity = 2955, kPlantAdvanced = 2944, kPlantRule = 2905,
    kPlantMaxWidthForLeaves = 2938, kPlantTwist = 2939,
    kLeafNeedles = 2927, kLeafDeciduous = 2916, kLeafSpring = 2919, kLeafSummer = 2920, kLeafAutumn = 2922,
    kLeafWinter = 2924, kLeafLength = 2925, kLeafWidth = 2929, kLeastLeaves = 2918, kMostLeaves = 2917,
    kFlowers = 2945, kFlowerColour1 = 2946, kFlowerColour2 = 2947, kColourMix = 2948, kBloom = 2950,
    kBloomDays = 2949, kFlowerLength = 2951, kFlowerWidth = 2952, kLeastFlowers = 2953, kMostFlowers = 2954,
    // The four clustering choices, the same on both pages.
    kClusterEven = 2931, kClusterEnd = 2933, kClusterAround = 2934, kClusterOnlyEnd = 2937,
};

// The position in this list is the index into mLogic.colours: the first three buttons stand in the
// spring row, the last three in the autumn row.
constexpr int kLeafColourIds[6] = {2908, 2910, 2912, 2913, 2914, 2915};
// In the order of mLogic.seasons and of the four headings above the lists.
constexpr int kSeasonIds[4] = {kLeafSpring, kLeafSummer, kLeafAutumn, kLeafWinter};
constexpr DWORD kPlantList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kPlantSlider = TBS_HORZ | TBS_NOTICKS | WS_TABSTOP;
constexpr int kPlantSliderLeast = 1;
constexpr int kPlantSliderMost = 100;

// One line of the parameters dialog: the caption and the control numbers of its two sliders, the
// minimum and the range added to it.
struct ParameterRow {
    const char* name;
    int least;
    int range;
};
// The order is shared with the values array in CWZRuleFractalParametersDlg::DoDataExchange, which
// has two entries for each row here.
constexpr ParameterRow kParameterRows[] = {{"Trunk width", 2921, 2923}, {"Narrowing", 2926, 2928},
    {"Shortening", 2930, 2932}, {"Sun effect", 2935, 2936}, {"Rotation", 2940, 2941}, {"Tilt", 2942, 2943}};

// Adds the four choices as one radio group. DDX_Radio numbers them 0 to 3 by their order in the
// template, not by their control numbers, which have gaps. Only the first starts a group; as
// nothing closes it, this must stay the last addition to a page, or a following control would need
// WS_GROUP.
void AddClustering(uikit::DialogTemplateBuilder& page, const char* what, int top)
{
    const CString names[4] = {CString(what) + " evenly spread on branch", CString(what) + " more common at end",
                              CString(what) + " clustered around end", CString(what) + " only at end"};
    const int ids[4] = {kClusterEven, kClusterEnd, kClusterAround, kClusterOnlyEnd};
    for (int i = 0; i < 4; ++i)
        page.AutoRadioButton(names[i].GetString(), ids[i], {10, top + 12 * i, 200, 10},
                             i == 0 ? WS_GROUP | WS_TABSTOP : 0);
}

void AddPlantTemplates()
{
    // A text already in the table, such as a translated one, is kept; the English one only fills
    // the gap.
    if (!StringTable::Contains(qvx::plant::kUnequalBracketsMessage))
        StringTable::Set(qvx::plant::kUnequalBracketsMessage, "The number of left and right brackets must be the same");
    uikit::DialogTemplateBuilder plant(WZRuleFractalPropertyPage::kTemplate, "Plant", 210, 80);
    plant.Page()
        .LText("Name", -1, {5, 7, 50, 8})
        .EditText(kPlantName, {60, 5, 140, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
        .LText("Trunk / stem", -1, {5, 27, 50, 8})
        .PushButton("Color...", kPlantTrunk, {60, 24, 60, 14})
        .LText("Complexity", -1, {5, 47, 50, 8})
        .ComboBox(kPlantComplexity, {60, 45, 80, 60}, kPlantList)
        .PushButton("&Advanced...", kPlantAdvanced, {145, 44, 60, 14})
        .Register();

    // Rows of a minimum size and a size range; the last two rows have one slider each.
    uikit::DialogTemplateBuilder controls(CWZRuleFractalParametersDlg::kTemplate, "Fractal Plant controls", 280, 200);
    controls.Font(8, "MS Sans Serif")
        .LText("&Rule", -1, {7, 9, 30, 8})
        .EditText(kPlantRule, {40, 7, 233, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
        .CText("Minimum size", -1, {90, 25, 90, 8})
        .CText("Size range", -1, {185, 25, 90, 8});
    // Rows are 18 units apart: six of them take y from 36 to 144. The two single sliders then
    // stand at 144 and 162 and the buttons at 184, ending at 198 in a dialog 200 high. Another row
    // needs a higher dialog.
    int y = 36;
    for (const auto& [name, least, range] : kParameterRows) {
        controls.LText(name, -1, {7, y + 3, 80, 8})
            .Control("", least, TRACKBAR_CLASS, kPlantSlider, {90, y, 90, 14})
            .Control("", range, TRACKBAR_CLASS, kPlantSlider, {185, y, 90, 14});
        y += 18;
    }
    controls.LText("Max trunk width for leaves", -1, {7, y + 3, 100, 8})
        .Control("", kPlantMaxWidthForLeaves, TRACKBAR_CLASS, kPlantSlider, {110, y, 165, 14})
        .LText("Twist between levels", -1, {7, y + 21, 100, 8})
        .Control("", kPlantTwist, TRACKBAR_CLASS, kPlantSlider, {110, y + 18, 165, 14})
        .DefPushButton("OK", IDOK, {85, y + 40, 50, 14}, WS_TABSTOP)
        .PushButton("Cancel", IDCANCEL, {145, y + 40, 50, 14}, WS_TABSTOP)
        .Register();

    uikit::DialogTemplateBuilder leaves(CWZRuleFractalLeafPage::kTemplate, "Leaves", 250, 200);
    leaves.Page()
        .AutoCheckBox("Needles or thin leaves", kLeafNeedles, {5, 5, 115, 10})
        .AutoCheckBox("Drops leaves in autumn", kLeafDeciduous, {125, 5, 120, 10})
        .LText("Spring", -1, {5, 20, 55, 8})
        .LText("Summer", -1, {65, 20, 55, 8})
        .LText("Autumn", -1, {125, 20, 55, 8})
        .LText("Winter", -1, {185, 20, 55, 8});
    // The lists stand at x = 5, 65, 125 and 185, each under its season's heading.
    for (int i = 0; i < 4; ++i)
        leaves.ComboBox(kSeasonIds[i], {5 + 60 * i, 30, 55, 100}, kPlantList);
    leaves.LText("Spring", -1, {5, 53, 40, 8}).LText("Autumn", -1, {5, 71, 40, 8});
    // Three buttons to a row: i = 4 gives column 1 and row 1, so x = 50 + 65 = 115 and y = 50 + 18
    // = 68, beside the second label, Autumn.
    for (int i = 0; i < 6; ++i) {
        CString name;
        name.Format("leaf color %d", i + 1);
        leaves.PushButton(name.GetString(), kLeafColourIds[i], {50 + 65 * (i % 3), 50 + 18 * (i / 3), 60, 14});
    }
    leaves.LText("Leaf length", -1, {5, 93, 50, 8})
        .Control("", kLeafLength, TRACKBAR_CLASS, kPlantSlider, {60, 91, 180, 14})
        .LText("Leaf width", -1, {5, 111, 50, 8})
        .Control("", kLeafWidth, TRACKBAR_CLASS, kPlantSlider, {60, 109, 180, 14})
        .LText("leaves per branch", -1, {5, 131, 70, 8})
        .EditText(kLeastLeaves, {80, 129, 30, 12}, ES_NUMBER | WS_TABSTOP)
        .CText("-", -1, {112, 131, 6, 8})
        .EditText(kMostLeaves, {120, 129, 30, 12}, ES_NUMBER | WS_TABSTOP);
    AddClustering(leaves, "Leaves", 148);
    leaves.Register();

    uikit::DialogTemplateBuilder flowers(CWZRuleFractalFlowerPage::kTemplate, "Flowers", 250, 190);
    flowers.Page()
        .AutoCheckBox("Plant has flowers", kFlowers, {5, 5, 120, 10})
        .PushButton("Flower 1", kFlowerColour1, {5, 20, 60, 14})
        .PushButton("Flower 2", kFlowerColour2, {70, 20, 60, 14})
        .LText("Color mix", -1, {150, 5, 40, 8})
        .Control("", kColourMix, TRACKBAR_CLASS, TBS_VERT | TBS_NOTICKS | WS_TABSTOP, {200, 3, 20, 50})
        .LText("Start of bloom", -1, {5, 44, 60, 8})
        .ComboBox(kBloom, {70, 42, 60, 100}, kPlantList)
        .LText("Length of bloom", -1, {5, 62, 60, 8})
        .EditText(kBloomDays, {70, 60, 30, 12}, ES_NUMBER | WS_TABSTOP)
        .LText("days", -1, {104, 62, 20, 8})
        .LText("Flower length", -1, {5, 82, 50, 8})
        .Control("", kFlowerLength, TRACKBAR_CLASS, kPlantSlider, {60, 80, 180, 14})
        .LText("Flower width", -1, {5, 100, 50, 8})
        .Control("", kFlowerWidth, TRACKBAR_CLASS, kPlantSlider, {60, 98, 180, 14})
        .LText("Flowers per branch", -1, {5, 120, 70, 8})
        .EditText(kLeastFlowers, {80, 118, 30, 12}, ES_NUMBER | WS_TABSTOP)
        .CText("-", -1, {112, 120, 6, 8})
        .EditText(kMostFlowers, {120, 118, 30, 12}, ES_NUMBER | WS_TABSTOP);
    AddClustering(flowers, "Flowers", 138);
    flowers.Register();
}

// Fills a list with the names of 0 to count - 1, so that the list index equals the stored value. A
// missing list is passed over, and one that has entries is left alone, which keeps a second call
// from doubling them.
void FillList(CWnd& page, int id, int count, CString (*name)(int))
{
    CWnd* list = page.GetDlgItem(id);
    if (list == nullptr || list->SendMessage(CB_GETCOUNT) > 0)
        return;
    // The string from name(i) lives until the end of this statement, long enough because
    // SendMessage returns only after the list has taken the text.
    for (int i = 0; i < count; ++i)
        list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name(i).GetString()));
}

// The choice is not checked: it must lie from 0 to kComplexityChoices - 1, as FillList passes it.
CString ComplexityName(int choice)
{
    const char* const names[qvx::plant::kComplexityChoices] = {"Low", "Medium", "High", "Very high"};
    return names[choice];
}

// The index in the list is the number of the half month, which DDX_CBIndex exchanges directly.
void FillDates(CWnd& page, int id)
{
    FillList(page, id, qvx::plant::kHalfMonths, qvx::plant::HalfMonthName);
}

// Called before UpdateData(FALSE) sets the positions, since a trackbar holds a position within the
// range it has at that moment. FALSE leaves out a redraw for each limit.
void SetSliderRange(CWnd& page, int id)
{
    if (CWnd* slider = page.GetDlgItem(id)) {
        slider->SendMessage(TBM_SETRANGEMIN, FALSE, kPlantSliderLeast);
        slider->SendMessage(TBM_SETRANGEMAX, FALSE, kPlantSliderMost);
    }
}

// DDX_Check works on an int, so the bool goes through one. The copy back is right in both
// directions: when the control is being filled, the value returns unchanged.
void ExchangeCheck(CDataExchange* pDX, int id, bool& value)
{
    int on = value ? 1 : 0;
    DDX_Check(pDX, id, on);
    value = on != 0;
}

// A whole number typed between 0 and most; a value out of range is refused with the page's message.
void ExchangeUpTo(CDataExchange* pDX, int id, int& value, int most)
{
    // The range check has to follow its own exchange directly, because a refusal puts the focus on
    // the control exchanged last. It also breaks off the exchange, so fields after it keep their
    // old values.
    DDX_Text(pDX, id, value);
    DDV_MinMaxInt(pDX, value, 0, most);
}

} // namespace

// May be called any number of times: the templates are registered on the first call, and a thread
// calling meanwhile waits until they are complete.
void LoadPlantPageResources()
{
    static std::once_flag once;
    std::call_once(once, AddPlantTemplates);
}

// The plant and the document are kept as pointers and must outlive the page.
PlantPageWindow::PlantPageWindow(UINT templateId, WZRuleFractal& plant, IDocumentModel& doc)
    : CPropertyPage(templateId), mPlant(&plant), mDoc(&doc)
{
    LoadPlantPageResources();
}

// Serves the colour buttons registered with BindColour. The picked colour goes into the bound
// field of the page's mLogic, and Changed is not called here; that waits for OnOK. A click on a
// bound button counts as handled even when the colour dialog is cancelled.
BOOL PlantPageWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const auto& [id, colour] : mColours) {
            if (id != static_cast<int>(LOWORD(wParam)))
                continue;
            CColorDialog dialog(*colour, CC_FULLOPEN, this);
            UseDocumentCustomColors(dialog, mDoc);
            if (dialog.DoModal() == IDOK)
                *colour = dialog.GetColor();
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// Called after new values have been handed over, so that the plant is drawn anew and the document
// knows it has something to save.
void PlantPageWindow::Changed()
{
    mPlant->MarkDisplayListStale();
    mDoc->MarkModified();
}

WZRuleFractalPropertyPage::WZRuleFractalPropertyPage(WZRuleFractal& plant, IDocumentModel& doc)
    : PlantPageWindow(kTemplate, plant, doc), mLogic(plant)
{
    // SetUp comes first so that the values are ready when OnInitDialog shows them. BindColour
    // keeps the address of the field, so the dialog opens with whatever colour it holds at the
    // time of the click.
    mLogic.SetUp();
    BindColour(kPlantTrunk, &mLogic.trunk);
}

BOOL WZRuleFractalPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The list must have its entries before UpdateData(FALSE), as DDX_CBIndex selects by index and
    // an empty list has nothing to select.
    FillList(*this, kPlantComplexity, qvx::plant::kComplexityChoices, ComplexityName);
    UpdateData(FALSE);
    return TRUE;
}

void WZRuleFractalPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kPlantName, mLogic.name);
    DDX_CBIndex(pDX, kPlantComplexity, mLogic.complexity);
}

// There is no UpdateData here: a property page takes over its controls when it is left or
// accepted, before OnOK runs. Unlike the leaf and flower pages, this one calls Changed without
// asking whether Ok changed anything.
void WZRuleFractalPropertyPage::OnOK()
{
    mLogic.Ok();
    Changed();
    CPropertyPage::OnOK();
}

BOOL WZRuleFractalPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The parameters dialog works on the plant through its own mLogic, not this page's. Its OK
    // takes effect at once, with Changed called here instead of in the page's OnOK.
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kPlantAdvanced) {
        CWZRuleFractalParametersDlg controls(*mPlant, *mDoc, this);
        if (controls.DoModal() == IDOK)
            Changed();
        return TRUE;
    }
    return PlantPageWindow::OnCommand(wParam, lParam);
}

// The document is kept for its message box; marking it modified is left to the page that opened
// the dialog.
CWZRuleFractalParametersDlg::CWZRuleFractalParametersDlg(WZRuleFractal& plant, IDocumentModel& doc, CWnd* parent)
    : CDialog(kTemplate, parent), mLogic(plant), mDoc(&doc)
{
    LoadPlantPageResources();
    mLogic.SetUp();
}

BOOL CWZRuleFractalParametersDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The least trunk width, the greatest width for leaves and the twist run from 1 to 100, so
    // they cannot be set to zero. The other sliders keep the trackbar's default range of 0 to 100.
    for (const int id : {2921, static_cast<int>(kPlantMaxWidthForLeaves), static_cast<int>(kPlantTwist)})
        SetSliderRange(*this, id);
    UpdateData(FALSE);
    return TRUE;
}

void CWZRuleFractalParametersDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kPlantRule, mLogic.rule);
    // Two entries for each line of kParameterRows, least before range, in the same order. The
    // fourth line, Sun effect, takes entries 6 and 7, sunLeast and sunRange. A line added there
    // without its pair here would read past the end.
    int* const values[] = {&mLogic.widthLeast, &mLogic.widthRange, &mLogic.narrowLeast, &mLogic.narrowRange,
        &mLogic.shrinkLeast, &mLogic.shrinkRange, &mLogic.sunLeast, &mLogic.sunRange, &mLogic.rotateLeast,
        &mLogic.rotateRange, &mLogic.tiltLeast, &mLogic.tiltRange};
    int i = 0;
    for (const ParameterRow& row : kParameterRows) {
        DDX_Slider(pDX, row.least, *values[i++]);
        DDX_Slider(pDX, row.range, *values[i++]);
    }
    DDX_Slider(pDX, kPlantMaxWidthForLeaves, mLogic.maxWidthForLeaves);
    DDX_Slider(pDX, kPlantTwist, mLogic.twist);
}

// Closes the dialog only when both the exchange and mLogic.Ok() accept the input; otherwise it
// stays open with what was typed.
void CWZRuleFractalParametersDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Ok returns 0 when the values are accepted, otherwise the number of the message to show. The
    // focus then goes to the rule so that it can be corrected.
    if (const UINT refused = mLogic.Ok()) {
        mDoc->Services().MessageBoxOf(refused, MB_OK);
        GotoDlgCtrl(GetDlgItem(kPlantRule));
        return;
    }
    // Ends the dialog directly, because the base OnOK would run the exchange a second time.
    EndDialog(IDOK);
}

CWZRuleFractalLeafPage::CWZRuleFractalLeafPage(WZRuleFractal& plant, IDocumentModel& doc)
    : PlantPageWindow(kTemplate, plant, doc), mLogic(plant)
{
    // The six buttons are bound by position to mLogic.colours, as kLeafColourIds lists them.
    mLogic.SetUp();
    for (int i = 0; i < 6; ++i)
        BindColour(kLeafColourIds[i], &mLogic.colours[i]);
}

BOOL CWZRuleFractalLeafPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The season lists are filled and the sliders given their range before UpdateData(FALSE) sets
    // selections and positions in them.
    for (const int id : kSeasonIds)
        FillDates(*this, id);
    SetSliderRange(*this, kLeafLength);
    SetSliderRange(*this, kLeafWidth);
    UpdateData(FALSE);
    return TRUE;
}

void CWZRuleFractalLeafPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    PlantLeafPage& l = mLogic;
    ExchangeCheck(pDX, kLeafNeedles, l.needles);
    ExchangeCheck(pDX, kLeafDeciduous, l.deciduous);
    for (int i = 0; i < 4; ++i)
        DDX_CBIndex(pDX, kSeasonIds[i], l.seasons[i]);
    DDX_Slider(pDX, kLeafLength, l.length);
    DDX_Slider(pDX, kLeafWidth, l.width);
    // A count is stored in a byte: the page keeps it within one instead of cutting it.
    ExchangeUpTo(pDX, kMostLeaves, l.mostLeaves, PlantLeafPage::kMaxCount);
    ExchangeUpTo(pDX, kLeastLeaves, l.leastLeaves, PlantLeafPage::kMaxCount);
    // Names only the first button of the group; the value is the position of the chosen one, 0 for
    // evenly spread to 3 for only at the end.
    DDX_Radio(pDX, kClusterEven, l.clustering);
}

void CWZRuleFractalLeafPage::OnOK()
{
    // Ok tells whether there is something to renew; without it the document is not marked modified
    // just because the sheet was closed with OK.
    if (mLogic.Ok())
        Changed();
    CPropertyPage::OnOK();
}

CWZRuleFractalFlowerPage::CWZRuleFractalFlowerPage(WZRuleFractal& plant, IDocumentModel& doc)
    : PlantPageWindow(kTemplate, plant, doc), mLogic(plant)
{
    mLogic.SetUp();
    BindColour(kFlowerColour1, &mLogic.colours[0]);
    BindColour(kFlowerColour2, &mLogic.colours[1]);
}

BOOL CWZRuleFractalFlowerPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    FillDates(*this, kBloom);
    for (const int id : {kColourMix, kFlowerLength, kFlowerWidth})
        SetSliderRange(*this, id);
    UpdateData(FALSE);
    return TRUE;
}

void CWZRuleFractalFlowerPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    PlantFlowerPage& f = mLogic;
    ExchangeCheck(pDX, kFlowers, f.flowers);
    DDX_Slider(pDX, kColourMix, f.colourMix);
    DDX_CBIndex(pDX, kBloom, f.bloom);
    // A typed number of days above kMaxBloomDays is refused, not cut down, and so are the flower
    // counts above kMaxCount.
    ExchangeUpTo(pDX, kBloomDays, f.bloomDays, PlantFlowerPage::kMaxBloomDays);
    DDX_Slider(pDX, kFlowerLength, f.length);
    DDX_Slider(pDX, kFlowerWidth, f.width);
    ExchangeUpTo(pDX, kLeastFlowers, f.leastFlowers, PlantFlowerPage::kMaxCount);
    ExchangeUpTo(pDX, kMostFlowers, f.mostFlowers, PlantFlowerPage::kMaxCount);
    DDX_Radio(pDX, kClusterEven, f.clustering);
}

void CWZRuleFractalFlowerPage::OnOK()
{
    // Flowers do not shape the skeleton: no regrowth, only a new 3D list.
    if (mLogic.Ok())
        Changed();
    CPropertyPage::OnOK();
}

// Shows the sheet with the three plant pages added and returns its answer. Without a sheet or a
// document nothing is shown and the answer is IDCANCEL, because the pages need a valid reference
// to the document.
int WZRuleFractal::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr || mDoc == nullptr)
        return IDCANCEL;
    WZRuleFractalPropertyPage plant(*this, *mDoc);
    CWZRuleFractalLeafPage leaves(*this, *mDoc);
    CWZRuleFractalFlowerPage flowers(*this, *mDoc);
    // The casts give the list one element type. The order here is the order of the tabs.
    for (CPropertyPage* page : {static_cast<CPropertyPage*>(&plant), static_cast<CPropertyPage*>(&leaves),
                                static_cast<CPropertyPage*>(&flowers)})
        sheet->AddPage(page);
    const int answer = WZObject::ShowProperties(sheet);
    // The sheet belongs to the caller and holds pointers to these local pages, so they are taken
    // out before they are destroyed at the return, in the reverse order of adding.
    for (CPropertyPage* page : {static_cast<CPropertyPage*>(&flowers), static_cast<CPropertyPage*>(&leaves),
                                static_cast<CPropertyPage*>(&plant)})
        sheet->RemovePage(page);
    return answer;
}
