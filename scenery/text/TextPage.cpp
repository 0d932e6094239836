/*
 * Carries a text's properties between the text and the page's controls. SetUp copies them out and
 * formats the lengths, the Edit methods mark a length as typed, and Ok checks the marked ones
 * before it writes anything back. SetUp has to run first, as it also finds out whether the text is
 * a trigger.
 */
#include "scenery/text/TextPage.h"

#include "objects/DocumentModel.h"
#include "objects/ProgramServices.h"
#include "scenery/text/WZText.h"

#include <cmath>

namespace {

constexpr unsigned int kNotValid = 5364;

// Leaves out as it was on failure. Zero passes here, so the size needs its own test.
bool ParsedLength(const IDocumentModel& doc, const CString& text, double& out)
{
    double value = 0.0;
    if (!doc.ParseLength(text, value) || !std::isfinite(value) || value < 0.0)
        return false;
    out = value;
    return true;
}

} // namespace

TextPage::TextPage(WZText& text, const IDocumentModel& doc) : mText(text), mDoc(doc) {}

void TextPage::SetUp()
{
    const WZVector3& o = mDoc.mGridOrigin;
    // Points are shown with the grid origin added: x = 10 with an origin of 1000 reads 1010.
    const double values[4] = {mText.mStart.x + o.x, mText.mStart.y + o.y, mText.mEnd.x + o.x, mText.mEnd.y + o.y};
    for (int i = 0; i < 4; ++i)
        corners[i] = mDoc.FormatLength(values[i]);
    text = mText.mText;
    fontName = mText.mFontName;
    const DWORD format = mText.mFormat;
    // Right wins if both bits are set. Ok puts the list index straight back as the format bits.
    alignment = (format & qvx::text::kAlignRight) != 0 ? kRight : static_cast<int>(format & qvx::text::kAlignCentre);
    bold = mText.mBold;
    italic = mText.mItalic;
    opaque = mText.mOpaque;
    border = mText.mBorder;
    useWindowColor = mText.mUseWindowColor;
    singleLine = mText.mSingleLine;
    showIn3D = mText.mShowIn3D;
    sizeText = mDoc.FormatLength(mText.GetSize());
    thicknessText = mDoc.FormatLength(mText.mThickness);
    mIsTrigger = mText.mScript;
    // The first flag set wins. Lead coupler has no flag of its own: it is what remains when the
    // other four are clear.
    trigger = mText.mTriggerCenter       ? kTriggerCentre
              : mText.mTriggerLeadPivot  ? kTriggerLeadPivot
              : mText.mTriggerRearPivot  ? kTriggerRearPivot
              : mText.mTriggerRearCoupler ? kTriggerRearCoupler
                                          : kTriggerLeadCoupler;
    mSizeEdited = mThicknessEdited = false;
}

void TextPage::EditSize(const CString& value)
{
    sizeText = value;
    mSizeEdited = true;
}

void TextPage::EditThickness(const CString& value)
{
    thicknessText = value;
    mThicknessEdited = true;
}

bool TextPage::Ok(IProgramServices& services)
{
    double size = mText.GetSize();
    double thickness = mText.mThickness;
    // An unedited length keeps the value read above and skips the test. An edited size of 0 is
    // refused, a thickness of 0 accepted.
    if ((mSizeEdited && (!ParsedLength(mDoc, sizeText, size) || size <= 0.0)) ||
        (mThicknessEdited && !ParsedLength(mDoc, thicknessText, thickness))) {
        services.MessageBoxOf(kNotValid, MB_OK);
        return false;
    }
    mText.SetText(text);
    const int align = alignment >= kLeft && alignment <= kRight ? alignment : kLeft;
    // Format bits outside the alignment mask are kept.
    mText.SetFormat((mText.GetFormat() & ~qvx::text::kAlignMask) | static_cast<DWORD>(align));
    mText.mUseWindowColor = useWindowColor;
    if (mIsTrigger) {
        mText.mTriggerCenter = trigger == kTriggerCentre;
        mText.mTriggerLeadPivot = trigger == kTriggerLeadPivot;
        mText.mTriggerRearPivot = trigger == kTriggerRearPivot;
        mText.mTriggerRearCoupler = trigger == kTriggerRearCoupler;
    }
    // A face the list does not offer leaves nothing chosen: the text keeps its own.
    if (!fontName.IsEmpty())
        mText.SetFontName(fontName);
    if (mSizeEdited)
        mText.SetSize(size);
    if (mThicknessEdited)
        mText.mThickness = static_cast<float>(thickness);
    mText.mBold = bold;
    mText.mItalic = italic;
    mText.mOpaque = opaque;
    mText.mBorder = border;
    mText.mShowIn3D = showIn3D;
    mText.mSingleLine = singleLine;
    return true;
}
