/*
 * Shows and edits the dimension style held in the document's default symbol, along with one line's
 * own show-length switch. OnInitDialog reads the style and fills the controls, then sets mReady so
 * that OnCommand begins to track edits of the size and distance. OnOK asks the document for an
 * editable symbol and copies the controls into it. The size and distance themselves are members of
 * the document, not of the symbol.
 */
#include "ui/properties/DimensionPage.h"
#include "ui/properties/EntryControls.h"

#include "document/CDocInfo.h"
#include "objects/WZObject.h"
#include "objects/WZSymbol.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/DC.h"
#include "ui/properties/PropertyResources.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CDimensionPage, CPropertyPage)

namespace {

enum : int {
    kShowLength = 3036, kCentered = 2894, kAbove = 2897, kBelow = 2900, kAlign = 3034,
    kDistance = 3300, kFont = 3213, kColour = 2903, kBold = 3214, kItalic = 3215, kOpaque = 3217, kSize = 3032,
    kHideAll = 3037,
};

// Called by EnumFontFamilies for each font family, with the combo box passed through as the
// LPARAM. A face already listed is skipped, and the nonzero return keeps the enumeration going.
int CALLBACK AddDimensionFont(const LOGFONT* font, const TEXTMETRIC*, DWORD, LPARAM list)
{
    auto* fonts = reinterpret_cast<CComboBox*>(list);
    if (fonts->FindStringExact(-1, font->lfFaceName) < 0)
        fonts->AddString(font->lfFaceName);
    return 1;
}

UINT Checked(BYTE on)
{
    return on != 0 ? BST_CHECKED : BST_UNCHECKED;
}

} // namespace

CDimensionPage::CDimensionPage(CDocInfo* doc, WZObject* line)
    : CPropertyPage(qvx::ui::kDimensionPageTemplate), mDoc(doc), mLine(line)
{
    qvx::ui::LoadPropertyResources();
}

BOOL CDimensionPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mDoc == nullptr || mLine == nullptr)
        return TRUE;
    // The document's default label is its dimension style.
    const auto* stored = dynamic_cast<const WZSymbol*>(mDoc->DefaultSymbol());
    // Stands in when the document has no default symbol, so the page opens with the values of a
    // newly made one. It must outlive the reference below.
    const WZSymbol blank;
    const WZSymbol& style = stored != nullptr ? *stored : blank;
    mColour.SubclassDlgItem(kColour, this);
    mColour.SetColor(style.mColor);
    mColour.SetPopupOption(TRUE);
    mColour.SetUsePalette(FALSE);
    CheckDlgButton(kBold, Checked(style.mBold));
    CheckDlgButton(kItalic, Checked(style.mItalic));
    CheckDlgButton(kOpaque, Checked(style.mOpaque));
    CheckDlgButton(kHideAll, Checked(style.mHidden));
    // Above wins if both flags are set, and centred is shown when neither is.
    CheckDlgButton(style.mAbove ? kAbove : style.mBelow ? kBelow : kCentered, BST_CHECKED);
    CheckDlgButton(kAlign, Checked(style.mAlignToObject));
    SetDlgItemText(kDistance, mDoc->FormatLength(mDoc->mSettingLength4));
    SetDlgItemText(kSize, mDoc->FormatLength(mDoc->mSymbolTextSize));
    CheckDlgButton(kShowLength, mLine->GetShowLength() ? BST_CHECKED : BST_UNCHECKED);
    // Reads the position buttons, so it has to follow the line that checks one of them.
    EnableDistance();
    mFonts.SubclassDlgItem(kFont, this);
    if (mFonts.GetCount() == 0) {
        CClientDC screen(nullptr);
        ::EnumFontFamilies(screen.GetSafeHdc(), nullptr, AddDimensionFont, reinterpret_cast<LPARAM>(&mFonts));
    }
    mFonts.SetCurSel(style.mFontName.IsEmpty() ? -1 : mFonts.FindString(-1, style.mFontName));
    // Filling the two edits above raised EN_CHANGE; tracking starts from here, with both marked as
    // untouched.
    mSizeEdited = mDistanceEdited = false;
    mReady = true;
    return TRUE;
}

// 0 centred over the object, 1 above it, 2 below it.
int CDimensionPage::Position() const
{
    // The buttons are the only record of the position while the page is open; with neither Above
    // nor Below checked the answer is 0.
    if (IsDlgButtonChecked(kAbove) == BST_CHECKED)
        return 1;
    return IsDlgButtonChecked(kBelow) == BST_CHECKED ? 2 : 0;
}

// A centred dimension has no distance from the centreline: the page then shows no distance entry.
void CDimensionPage::EnableDistance()
{
    qvx::EnableEntryControls(*this, Position() != 0 ? 1 : 0);
}

BOOL CDimensionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The base class sees every command first, and its answer is returned for those this page does
    // not track.
    const BOOL handled = CPropertyPage::OnCommand(wParam, lParam);
    if (!mReady)
        return handled;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == EN_CHANGE && id == kDistance)
        mDistanceEdited = true;
    else if (code == EN_CHANGE && id == kSize)
        mSizeEdited = true;
    else if (code == BN_CLICKED && (id == kCentered || id == kAbove || id == kBelow))
        EnableDistance();
    else
        return handled;
    return TRUE;
}

// A text that reads as no length leaves the value as it was.
void CDimensionPage::StoreLength(int id, double& metres)
{
    CString text;
    GetDlgItemText(id, text);
    // Parsing goes into a local, so a failed or non-finite result never reaches the caller's
    // value.
    double value = 0.0;
    if (mDoc->ParseLength(text, value) && std::isfinite(value))
        metres = value;
}

void CDimensionPage::OnOK()
{
    // The editable symbol is requested only on OK, while opening the page uses the read-only
    // lookup. Without a document or such a symbol nothing is written, not even the line's switch,
    // and the sheet still gets its OnOK.
    auto* style = mDoc != nullptr ? dynamic_cast<WZSymbol*>(mDoc->DefaultSymbolToEdit()) : nullptr;
    if (style != nullptr && mLine != nullptr) {
        mLine->SetShowLength(IsDlgButtonChecked(kShowLength) == BST_CHECKED);
        style->mBold = IsDlgButtonChecked(kBold) == BST_CHECKED;
        style->mItalic = IsDlgButtonChecked(kItalic) == BST_CHECKED;
        style->mOpaque = IsDlgButtonChecked(kOpaque) == BST_CHECKED;
        style->mHidden = IsDlgButtonChecked(kHideAll) == BST_CHECKED;
        style->mColor = mColour.GetColor();
        // A font this computer lacks shows no choice; the style keeps it until another is chosen.
        if (mFonts.GetCurSel() >= 0)
            mFonts.GetLBText(mFonts.GetCurSel(), style->mFontName);
        style->mAlignToObject = IsDlgButtonChecked(kAlign) == BST_CHECKED;
        // The edit shows formatted text, which may hold fewer digits than the stored number, so it
        // is parsed only after an edit.
        if (mSizeEdited)
            StoreLength(kSize, mDoc->mSymbolTextSize);
        if (mDistanceEdited)
            StoreLength(kDistance, mDoc->mSettingLength4);
        // One position becomes two flags that are never both set: 2 gives mAbove false and mBelow
        // true, and 0 clears both.
        const int position = Position();
        style->mAbove = position == 1;
        style->mBelow = position == 2;
    }
    CPropertyPage::OnOK();
}
