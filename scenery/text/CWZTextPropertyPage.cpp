/*
 * Builds and runs the dialog page on which a text is edited, and opens it from
 * WZText::ShowProperties. The page owns a TextPage that holds the values: on opening, OnInitDialog
 * has it take them from the text and DoDataExchange moves them into the controls. On OK they
 * travel the other way, and TextPage::Ok checks and stores them. Size and thickness also report
 * changes as they are typed, because only edited lengths are parsed. The dialog template has to be
 * registered before the page is created, which both constructors see to.
 */
#include "scenery/text/CWZTextPropertyPage.h"

#include "objects/DocumentModel.h"
#include "platform/mfc/DC.h"
#include "scenery/text/WZText.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <mutex>

IMPLEMENT_DYNAMIC(CWZTextPropertyPage, CPropertyPage)

namespace {

// The trigger group and its five radio buttons must keep consecutive numbers: ShowChoices walks
// from 3600 to 3601 + 4 = 3605, and DDX_Radio yields an index counted from kTriggerFirst.
enum : int {
    kStartX = 2659, kStartY = 2663, kEndX = 2661, kEndY = 2665, kSize = 3033, kContent = 3204,
    kAlignment = 3212, kFonts = 3213, kBold = 3214, kItalic = 3215, kOpaque = 3217, kBorder = 3219,
    kWindowColour = 3220, kSingleLine = 3221, kShowIn3D = 3222, kTriggerGroup = 3600, kTriggerFirst = 3601,
    kThickness = 3660, kThicknessLabel = 3661,
};

// Called back once per font family. The exact search keeps a name from being listed twice, and the
// nonzero result asks for the next family; 0 would end the enumeration.
int CALLBACK AddTextFamily(const LOGFONT* font, const TEXTMETRIC*, DWORD, LPARAM list)
{
    auto* fonts = reinterpret_cast<CComboBox*>(list);
    if (fonts->FindStringExact(-1, font->lfFaceName) < 0)
        fonts->AddString(font->lfFaceName);
    return 1;
}

void AddTextTemplate()
{
    // The content comes first in the tab order, the size and the 3D choices after it.
    uikit::DialogTemplateBuilder page(CWZTextPropertyPage::kTemplate, "Position and font", 250, 230);
    // The 3D and trigger controls start hidden, since which of them fit is known only once the
    // text is read. WS_GROUP on the first radio button opens their group, and the buttons stand in
    // the order of TextPage::Trigger, so that an index means the same in both.
    page.Page()
        .EditText(kContent, {5, 94, 240, 60}, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
        .LText("Size", -1, {160, 45, 25, 8})
        .EditText(kSize, {185, 43, 55, 12}, ES_AUTOHSCROLL)
        .AutoCheckBox("Show in 3D", kShowIn3D, {5, 173, 60, 10})
        .Hidden()
        .LText("Thickness", kThicknessLabel, {75, 174, 40, 8})
        .Hidden()
        .EditText(kThickness, {120, 172, 55, 12}, ES_AUTOHSCROLL)
        .Hidden()
        .LText("X", -1, {45, 5, 50, 8})
        .LText("Y", -1, {100, 5, 50, 8})
        .LText("Start", -1, {5, 17, 35, 8})
        .LText("", kStartX, {45, 17, 50, 8})
        .LText("", kStartY, {100, 17, 50, 8})
        .LText("End", -1, {5, 29, 35, 8})
        .LText("", kEndX, {45, 29, 50, 8})
        .LText("", kEndY, {100, 29, 50, 8})
        .LText("Font", -1, {5, 45, 40, 8})
        .ComboBox(kFonts, {45, 43, 110, 120}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
        .LText("Alignment", -1, {5, 63, 40, 8})
        .ComboBox(kAlignment, {45, 61, 70, 60}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .AutoCheckBox("Bold", kBold, {125, 62, 35, 10})
        .AutoCheckBox("Italic", kItalic, {165, 62, 35, 10})
        .AutoCheckBox("Opaque", kOpaque, {5, 79, 45, 10})
        .AutoCheckBox("Border", kBorder, {55, 79, 40, 10})
        .AutoCheckBox("Use Window color", kWindowColour, {100, 79, 80, 10})
        .AutoCheckBox("Single line text, rotate around upper-left corner", kSingleLine, {5, 159, 200, 10})
        .GroupBox("Triggered by:", kTriggerGroup, {5, 187, 240, 38})
        .Hidden()
        .AutoRadioButton("Center", kTriggerFirst, {10, 198, 45, 10}, WS_GROUP)
        .Hidden()
        .AutoRadioButton("Lead pivot", kTriggerFirst + 1, {60, 198, 55, 10})
        .Hidden()
        .AutoRadioButton("Lead coupler", kTriggerFirst + 2, {120, 198, 60, 10})
        .Hidden()
        .AutoRadioButton("Rear pivot", kTriggerFirst + 3, {10, 211, 55, 10})
        .Hidden()
        .AutoRadioButton("Rear coupler", kTriggerFirst + 4, {60, 211, 60, 10})
        .Hidden()
        .Register();
}

} // namespace

void LoadTextPageResources()
{
    static std::once_flag once;
    std::call_once(once, AddTextTemplate);
}

BEGIN_MESSAGE_MAP(CWZTextPropertyPage, CPropertyPage)
    ON_BN_CLICKED(kOpaque, OnOpaque)
    ON_EN_CHANGE(kSize, OnSizeChanged)
    ON_EN_CHANGE(kThickness, OnThicknessChanged)
END_MESSAGE_MAP()

CWZTextPropertyPage::CWZTextPropertyPage() : CPropertyPage(kTemplate)
{
    LoadTextPageResources();
}

CWZTextPropertyPage::CWZTextPropertyPage(WZText& text, IDocumentModel& doc)
    : CPropertyPage(kTemplate), mLogic(std::make_unique<TextPage>(text, doc)), mDoc(&doc)
{
    LoadTextPageResources();
}

CWZTextPropertyPage::~CWZTextPropertyPage() = default;

void CWZTextPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    TextPage& t = *mLogic;
    // DDX_Check works on int, so the flags pass through int copies, which are written back only
    // when saving.
    int bold = t.bold, italic = t.italic, opaque = t.opaque, border = t.border;
    int windowColour = t.useWindowColor, singleLine = t.singleLine, show = t.showIn3D;
    // The corners are for display: TextPage::Ok does not store them.
    const int cornerIds[4] = {kStartX, kStartY, kEndX, kEndY};
    for (int i = 0; i < 4; ++i)
        DDX_Text(pDX, cornerIds[i], t.corners[i]);
    DDX_Text(pDX, kContent, t.text);
    DDX_CBIndex(pDX, kAlignment, t.alignment);
    DDX_Check(pDX, kBold, bold);
    DDX_Check(pDX, kItalic, italic);
    DDX_Check(pDX, kOpaque, opaque);
    DDX_Check(pDX, kBorder, border);
    DDX_Check(pDX, kWindowColour, windowColour);
    DDX_Check(pDX, kSingleLine, singleLine);
    DDX_Check(pDX, kShowIn3D, show);
    DDX_Text(pDX, kSize, t.sizeText);
    DDX_Text(pDX, kThickness, t.thicknessText);
    // Other texts have no trigger point, so their hidden buttons stay out of the exchange.
    if (t.ShowsTrigger())
        DDX_Radio(pDX, kTriggerFirst, t.trigger);
    if (!pDX->m_bSaveAndValidate)
        return;
    t.bold = bold != 0;
    t.italic = italic != 0;
    t.opaque = opaque != 0;
    t.border = border != 0;
    t.useWindowColor = windowColour != 0;
    t.singleLine = singleLine != 0;
    t.showIn3D = show != 0;
    // The font list has no DDX call; FillFonts makes its choice on opening. An empty name tells
    // TextPage::Ok to leave the face alone.
    const int chosen = mFonts.m_hWnd != nullptr ? mFonts.GetCurSel() : -1;
    if (chosen >= 0)
        mFonts.GetLBText(chosen, t.fontName);
    else
        t.fontName.Empty();
}

BOOL CWZTextPropertyPage::OnInitDialog()
{
    mReady = false;
    CPropertyPage::OnInitDialog();
    if (mLogic == nullptr)
        return TRUE;
    if (mAlignment.m_hWnd == nullptr)
        mAlignment.SubclassDlgItem(kAlignment, this);
    // The names stand in the order of TextPage::Alignment and must be present before UpdateData
    // selects one by its index.
    if (mAlignment.GetCount() == 0) {
        for (const char* name : {"Left", "Center", "Right"})
            mAlignment.AddString(name);
    }
    // SetUp comes before UpdateData, which shows its values, and before FillFonts and ShowChoices,
    // which ask it for the face and the kind of text. EnableWindowColour follows UpdateData
    // because it reads the Opaque check box itself.
    mLogic->SetUp();
    UpdateData(FALSE);
    FillFonts();
    ShowChoices();
    EnableWindowColour();
    if (CWnd* content = GetDlgItem(kContent))
        content->SetFocus();
    mReady = true;
    // FALSE tells Windows that the focus was set here; TRUE would let it choose the control.
    return FALSE;
}

void CWZTextPropertyPage::FillFonts()
{
    if (mFonts.m_hWnd == nullptr)
        mFonts.SubclassDlgItem(kFonts, this);
    if (mFonts.GetCount() == 0) {
        CClientDC screen(nullptr);
        ::EnumFontFamilies(screen.GetSafeHdc(), nullptr, AddTextFamily, reinterpret_cast<LPARAM>(&mFonts));
    }
    // A face missing from the list gives -1, and SetCurSel(-1) clears the choice.
    const int at = mFonts.FindStringExact(-1, mLogic->fontName);
    mFonts.SetCurSel(at);
}

void CWZTextPropertyPage::ShowChoices()
{
    const int show3D = mLogic->Shows3D() ? SW_SHOW : SW_HIDE;
    for (int id : {kShowIn3D, kThickness, kThicknessLabel}) {
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(show3D);
    }
    const int showTrigger = mLogic->ShowsTrigger() ? SW_SHOW : SW_HIDE;
    for (int id = kTriggerGroup; id <= kTriggerFirst + 4; ++id) {
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(showTrigger);
    }
}

void CWZTextPropertyPage::EnableWindowColour()
{
    if (CWnd* item = GetDlgItem(kWindowColour))
        item->EnableWindow(IsDlgButtonChecked(kOpaque) ? TRUE : FALSE);
}

void CWZTextPropertyPage::OnOpaque()
{
    EnableWindowColour();
}

void CWZTextPropertyPage::OnSizeChanged()
{
    // Filling the box during set-up also sends EN_CHANGE. Counted as an edit, it would make OK
    // parse the displayed size and replace the stored one, even where the display is rounded.
    if (!mReady)
        return;
    CString text;
    GetDlgItemText(kSize, text);
    mLogic->EditSize(text);
}

void CWZTextPropertyPage::OnThicknessChanged()
{
    if (!mReady)
        return;
    CString text;
    GetDlgItemText(kThickness, text);
    mLogic->EditThickness(text);
}

void CWZTextPropertyPage::OnOK()
{
    if (mLogic == nullptr || mDoc == nullptr) {
        CPropertyPage::OnOK();
        return;
    }
    // The controls are read first, since Ok stores what the TextPage holds. When it refuses a
    // length, the base OnOK is not reached.
    UpdateData(TRUE);
    if (!mLogic->Ok(mDoc->Services()))
        return;
    CPropertyPage::OnOK();
}

int WZText::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr || mDoc == nullptr)
        return IDCANCEL;
    // The page lives on the stack and the sheet refers to it by address, so it is removed again
    // before this function returns, whatever the answer.
    CWZTextPropertyPage page(*this, *mDoc);
    sheet->AddPage(&page);
    const int answer = WZObject::ShowProperties(sheet);
    sheet->RemovePage(&page);
    // Content, face or size may have changed, so the box is fitted after OK; a cancelled sheet
    // leaves it as it was.
    if (answer == IDOK)
        GrowBoxToText();
    return answer;
}
