/*
 * Builds a label by copying the default symbol's style and then setting the document's own values.
 * Both casts give null for a null pointer or another type, which ends in no label.
 */
#include "track/TrackLabel.h"

#include "document/CDocInfo.h"

namespace qvx::track {

std::optional<WZSymbol> DocumentLabel(const IDocumentModel* model, const CString& text)
{
    const auto* doc = dynamic_cast<const CDocInfo*>(model);
    const auto* style = doc != nullptr ? dynamic_cast<const WZSymbol*>(doc->DefaultSymbol()) : nullptr;
    if (style == nullptr)
        return std::nullopt;
    WZSymbol label;
    label.TakeStyleFrom(*style);
    label.mText = text;
    label.mHeight = doc->mSymbolTextSize;
    label.mOffset = doc->mSettingLength4;
    label.mHidden = style->mHidden;
    return label;
}

} // namespace qvx::track
