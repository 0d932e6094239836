#include "ui/properties/DimensionPage.h"

#include "document/CDocInfo.h"
#include "objects/WZObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/DC.h"
#include "ui/properties/PropertyResources.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CDimensionPage, CPropertyPage)

namespace {

enum : int {
    kShowLength = 3036, kCentered = 2894, kAbove = 2897, kBelow = 2900, kAlign = 3034, kDistanceLabel = 3035,
    kDistance = 3300, kFont = 3213, kColour = 2903, kBold = 3214, kItalic = 3215, kOpaque = 3217, kSize = 3032,
    kHideAll = 3037,
};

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
    const qvx::DimensionStyle& style = mDoc->mDimensionStyle;
    mColour.SubclassDlgItem(kColour, this);
    mColour.SetColor(style.colour);
    mColour.SetPopupOption(TRUE);
    mColour.SetUsePalette(FALSE);
    CheckDlgButton(kBold, Checked(style.bold));
    CheckDlgButton(kItalic, Checked(style.italic));
    CheckDlgButton(kOpaque, Checked(style.opaque));
    CheckDlgButton(kHideAll, Checked(style.hideAll));
    CheckDlgButton(style.above != 0 ? kAbove : style.below != 0 ? kBelow : kCentered, BST_CHECKED);
    CheckDlgButton(kAlign, Checked(style.align));
    SetDlgItemText(kDistance, mDoc->FormatLength(mDoc->mSettingLength4));
    SetDlgItemText(kSize, mDoc->FormatLength(mDoc->mSymbolTextSize));
    CheckDlgButton(kShowLength, mLine->GetShowLength() ? BST_CHECKED : BST_UNCHECKED);
    EnableDistance();
    mFonts.SubclassDlgItem(kFont, this);
    if (mFonts.GetCount() == 0) {
        CClientDC screen(nullptr);
        ::EnumFontFamilies(screen.GetSafeHdc(), nullptr, AddDimensionFont, reinterpret_cast<LPARAM>(&mFonts));
    }
    mFonts.SetCurSel(style.fontName.IsEmpty() ? -1 : mFonts.FindString(-1, style.fontName));
    mSizeEdited = mDistanceEdited = false;
    mReady = true;
    return TRUE;
}

// 0 centred over the object, 1 above it, 2 below it.
int CDimensionPage::Position() const
{
    if (IsDlgButtonChecked(kAbove) == BST_CHECKED)
        return 1;
    return IsDlgButtonChecked(kBelow) == BST_CHECKED ? 2 : 0;
}

// A centred dimension has no distance from the centreline.
void CDimensionPage::EnableDistance()
{
    const BOOL on = Position() != 0 ? TRUE : FALSE;
    for (int id : {kDistanceLabel, kDistance}) {
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(on);
    }
}

BOOL CDimensionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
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
    double value = 0.0;
    if (mDoc->ParseLength(text, value) && std::isfinite(value))
        metres = value;
}

void CDimensionPage::OnOK()
{
    if (mDoc != nullptr && mLine != nullptr) {
        qvx::DimensionStyle& style = mDoc->mDimensionStyle;
        mLine->SetShowLength(IsDlgButtonChecked(kShowLength) == BST_CHECKED);
        style.bold = IsDlgButtonChecked(kBold) == BST_CHECKED ? 1 : 0;
        style.italic = IsDlgButtonChecked(kItalic) == BST_CHECKED ? 1 : 0;
        style.opaque = IsDlgButtonChecked(kOpaque) == BST_CHECKED ? 1 : 0;
        style.hideAll = IsDlgButtonChecked(kHideAll) == BST_CHECKED ? 1 : 0;
        style.colour = mColour.GetColor();
        // A font this computer lacks shows no choice; the style keeps it until another is chosen.
        if (mFonts.GetCurSel() >= 0)
            mFonts.GetLBText(mFonts.GetCurSel(), style.fontName);
        style.align = IsDlgButtonChecked(kAlign) == BST_CHECKED ? 1 : 0;
        if (mSizeEdited)
            StoreLength(kSize, mDoc->mSymbolTextSize);
        if (mDistanceEdited)
            StoreLength(kDistance, mDoc->mSettingLength4);
        const int position = Position();
        style.above = position == 1 ? 1 : 0;
        style.below = position == 2 ? 1 : 0;
    }
    CPropertyPage::OnOK();
}
