/*
 * Edits one label through a dialog page: Bind creates the logic for a label and its document,
 * OnInitDialog lets it set up its values and shows them, and OnOK reads the controls back and asks
 * the logic to commit. Size and distance are also passed on while they are being typed, once
 * mReady says that set-up is over. The font is handled apart from the other values: FillFonts
 * selects it, and the saving exchange reads it as text.
 */
#include "track/turnout/CWZTurnoutSymbolPage.h"

#include "document/CustomColors.h"
#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "platform/core/StringTable.h"
#include "platform/mfc/DC.h"
#include "track/TrackDialogResources.h"

#include <mutex>

IMPLEMENT_DYNAMIC(CWZTurnoutSymbolPage, CPropertyPage)

namespace {

enum : int {
    kFavourite = 2700, kText = 2891, kCentred = 2894, kAbove = 2897, kBelow = 2900, kColour = 2903,
    kShowSymbols = 3031, kSize = 3032, kAlign = 3034, kDistanceLabel = 3035, kFonts = 3213, kBold = 3214,
    kItalic = 3215, kOpaque = 3217, kDistance = 3300,
};

// Adds the page captions to the string table once per process. An id that already has a text keeps
// it.
void EnsureCaptions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const struct {
            UINT id;
            const char* text;
        } captions[] = {{CWZTurnoutSymbolPage::kCaptionLeft, "Symbol, left"},
                        {CWZTurnoutSymbolPage::kCaptionRight, "Symbol, right"},
                        {CWZTurnoutSymbolPage::kCaptionOnly, "Symbol"}};
        for (const auto& c : captions) {
            if (!StringTable::Contains(c.id))
                StringTable::Set(c.id, CString(c.text));
        }
    });
}

// Called once for each font family, with the combo box as its argument. A name already listed is
// skipped.
int CALLBACK AddFamily(const LOGFONT* font, const TEXTMETRIC*, DWORD, LPARAM list)
{
    auto* fonts = reinterpret_cast<CComboBox*>(list);
    if (fonts->FindStringExact(-1, font->lfFaceName) < 0)
        fonts->AddString(font->lfFaceName);
    // A nonzero result keeps the enumeration going; 0 would end it after this font.
    return 1;
}

} // namespace

BEGIN_MESSAGE_MAP(CWZTurnoutSymbolPage, CPropertyPage)
    ON_EN_CHANGE(kSize, OnSizeChanged)
    ON_EN_CHANGE(kDistance, OnDistanceChanged)
    ON_BN_CLICKED(kCentred, OnPosition)
    ON_BN_CLICKED(kAbove, OnPosition)
    ON_BN_CLICKED(kBelow, OnPosition)
END_MESSAGE_MAP()

CWZTurnoutSymbolPage::CWZTurnoutSymbolPage(UINT caption) : CPropertyPage(qvx::track::kSymbolPageTemplate, caption)
{
    qvx::track::LoadTrackDialogResources();
    EnsureCaptions();
}

CWZTurnoutSymbolPage::~CWZTurnoutSymbolPage() = default;

// Replaces any earlier logic, so values edited for a previously bound label are dropped. If the
// document's default is not a WZSymbol, the cast hands the logic a null pointer.
void CWZTurnoutSymbolPage::Bind(WZSymbol& symbol, IDocumentModel& doc)
{
    mDoc = &doc;
    mColour.SetOwnerColors(DocumentCustomColors(&doc));
    mLogic = std::make_unique<SymbolPage>(symbol, doc, dynamic_cast<WZSymbol*>(doc.DefaultSymbolToEdit()));
}

// Flags travel as int for the check box helper and become bool again on saving. The position is
// the index of the chosen radio button, counted from kCentred.
void CWZTurnoutSymbolPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    SymbolPage& s = *mLogic;
    int bold = s.bold, italic = s.italic, opaque = s.opaque, align = s.align;
    int show = s.showSymbols, favourite = s.favourite;
    DDX_Text(pDX, kText, s.text);
    DDX_Check(pDX, kBold, bold);
    DDX_Check(pDX, kItalic, italic);
    DDX_Check(pDX, kOpaque, opaque);
    DDX_Check(pDX, kAlign, align);
    DDX_Check(pDX, kShowSymbols, show);
    DDX_Check(pDX, kFavourite, favourite);
    DDX_Radio(pDX, kCentred, s.position);
    DDX_Text(pDX, kSize, s.sizeText);
    DDX_Text(pDX, kDistance, s.distanceText);
    DDX_WellButton(pDX, mColour, s.colour);
    if (pDX->m_bSaveAndValidate) {
        s.bold = bold != 0;
        s.italic = italic != 0;
        s.opaque = opaque != 0;
        s.align = align != 0;
        s.showSymbols = show != 0;
        s.favourite = favourite != 0;
        // Read on saving only; in the other direction FillFonts selects the entry.
        GetDlgItemText(kFonts, s.fontName);
    }
}

BOOL CWZTurnoutSymbolPage::OnInitDialog()
{
    mReady = false;
    CPropertyPage::OnInitDialog();
    if (mLogic == nullptr)
        return TRUE;
    mColour.SubclassDlgItem(kColour, this);
    mLogic->SetUp();
    // Repeats the exchange that the base class already ran, because SetUp has since filled in the
    // values and the colour button is now attached.
    UpdateData(FALSE);
    EnableDistance();
    FillFonts();
    mReady = true;
    return TRUE;
}

// The control is attached and the families are listed only the first time; later calls just
// select. A font that is not in the list leaves the selection as it is.
void CWZTurnoutSymbolPage::FillFonts()
{
    if (mFonts.m_hWnd == nullptr)
        mFonts.SubclassDlgItem(kFonts, this);
    if (mFonts.GetCount() == 0) {
        CClientDC screen(nullptr);
        ::EnumFontFamilies(screen.GetSafeHdc(), nullptr, AddFamily, reinterpret_cast<LPARAM>(&mFonts));
    }
    const int at = mFonts.FindStringExact(-1, mLogic->fontName);
    if (at >= 0)
        mFonts.SetCurSel(at);
}

void CWZTurnoutSymbolPage::EnableDistance()
{
    const BOOL on = mLogic->DistanceEnabled() ? TRUE : FALSE;
    for (int id : {kDistance, kDistanceLabel}) {
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(on);
    }
}

// Setting the text by program also raises this notification, so it counts as an edit only once
// mReady is set.
void CWZTurnoutSymbolPage::OnSizeChanged()
{
    if (!mReady)
        return;
    CString text;
    GetDlgItemText(kSize, text);
    mLogic->EditSize(text);
}

void CWZTurnoutSymbolPage::OnDistanceChanged()
{
    if (!mReady)
        return;
    CString text;
    GetDlgItemText(kDistance, text);
    mLogic->EditDistance(text);
}

// The chosen radio button must be stored first, since DistanceEnabled answers from the logic and
// not from the controls.
void CWZTurnoutSymbolPage::OnPosition()
{
    UpdateData(TRUE);
    EnableDistance();
}

// Without a bound label there is nothing to commit and the base class alone runs. Otherwise a
// refusal by the logic returns before the base class is told to accept.
void CWZTurnoutSymbolPage::OnOK()
{
    if (mLogic == nullptr || mDoc == nullptr) {
        CPropertyPage::OnOK();
        return;
    }
    UpdateData(TRUE);
    if (!mLogic->Ok(mDoc->Services()))
        return;
    CPropertyPage::OnOK();
}
