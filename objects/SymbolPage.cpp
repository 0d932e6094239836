/*
 * Moves a label's values into page fields and, on OK, back into the label. SetUp has to run before
 * Ok, because Ok stores the text, style and position fields whether or not they were changed, and
 * unfilled ones would overwrite the label. Size and distance differ: they are written only after
 * EditSize or EditDistance has marked them.
 */
#include "objects/SymbolPage.h"

#include "objects/DocumentModel.h"
#include "objects/ProgramServices.h"

#include <cmath>
#include <mutex>

namespace {

constexpr unsigned int kShowSymbolsQuestion = 5297;

// Adds the question only when the string table lacks it, so a text already there is kept;
// call_once limits the check to one run per process.
void EnsureSymbolPageStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!StringTable::Contains(kShowSymbolsQuestion))
            StringTable::Set(kShowSymbolsQuestion, CString("You have entered a symbol, but symbols are not displayed.\n\n"
                                                           "Would you like to turn on symbol display for the drawing?"));
    });
}

} // namespace

SymbolPage::SymbolPage(WZSymbol& symbol, IDocumentModel& doc, WZSymbol* defaults)
    : mSymbol(symbol), mDoc(doc), mDefaults(defaults)
{
}

void SymbolPage::SetUp()
{
    text = mSymbol.mText;
    fontName = mSymbol.mFontName;
    colour = mSymbol.mColor;
    bold = mSymbol.mBold;
    italic = mSymbol.mItalic;
    opaque = mSymbol.mOpaque;
    align = mSymbol.mAlignToObject;
    // Above wins when a label has both flags set; Ok then writes back at most one of them.
    position = mSymbol.mAbove ? kAbove : mSymbol.mBelow ? kBelow : kCentered;
    sizeText = mDoc.FormatLength(mSymbol.mHeight);
    distanceText = mDoc.FormatLength(mSymbol.mOffset);
    showSymbols = mDoc.mSymbolDisplay;
    favourite = false;
    mSizeEdited = mDistanceEdited = false;
}

void SymbolPage::EditSize(const CString& value)
{
    sizeText = value;
    mSizeEdited = true;
}

void SymbolPage::EditDistance(const CString& value)
{
    distanceText = value;
    mDistanceEdited = true;
}

bool SymbolPage::Ok(IProgramServices& services)
{
    double size = mSymbol.mHeight;
    double distance = mSymbol.mOffset;
    // Only edited texts are parsed, so an untouched size keeps its exact stored number instead of
    // a round trip through its formatted text. Parsing goes into locals, which lets a bad distance
    // leave a good new size unstored.
    if ((mSizeEdited && !(mDoc.ParseLength(sizeText, size) && std::isfinite(size))) ||
        (mDistanceEdited && !(mDoc.ParseLength(distanceText, distance) && std::isfinite(distance)))) {
        services.MessageBoxOf(5364u, MB_OK);
        return false;
    }
    if (!text.IsEmpty() && !showSymbols && !mDoc.mSymbolDisplay) {
        EnsureSymbolPageStrings();
        if (services.MessageBoxOf(kShowSymbolsQuestion, MB_YESNO) == IDYES)
            showSymbols = true;
    }
    mDoc.mSymbolDisplay = showSymbols;
    mSymbol.mText = text;
    const bool above = position == kAbove;
    const bool below = position == kBelow;
    const auto style = [&](WZSymbol& s) {
        s.mBold = bold;
        s.mItalic = italic;
        s.mOpaque = opaque;
        s.mColor = colour;
        s.mFontName = fontName;
        s.mAlignToObject = align;
    };
    // The default label takes style and position here, but not the label's text.
    if (favourite && mDefaults != nullptr) {
        style(*mDefaults);
        mDefaults->mAbove = above;
        mDefaults->mBelow = below;
    }
    style(mSymbol);
    // A new size or distance becomes the document's default as well, favourite or not.
    if (mSizeEdited) {
        mSymbol.mHeight = size;
        if (mDefaults != nullptr)
            mDefaults->mHeight = size;
    }
    if (mDistanceEdited) {
        mSymbol.mOffset = distance;
        if (mDefaults != nullptr)
            mDefaults->mOffset = distance;
    }
    mSymbol.mAbove = above;
    mSymbol.mBelow = below;
    return true;
}
