// The turnout's property sheet: its own page and the pages of its labels, living for one showing.

#include "track/TrackDataPage.h"
#include "track/TrackDocument.h"
#include "track/turnout/CWZTurnoutPropertyPage.h"
#include "track/turnout/CWZTurnoutSymbolPage.h"
#include "track/turnout/WZTurnout.h"

#include <optional>

int WZTurnout::ShowProperties(CPropertySheet* sheet)
{
    IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (sheet == nullptr || doc == nullptr)
        return IDCANCEL;
    // Crossings and slips have one label; the others one per route.
    const bool twoLabels = mData.type < WZTurnoutData::Crossing;
    CWZTurnoutPropertyPage turnoutPage(*this, *doc);
    CWZTurnoutSymbolPage left(twoLabels ? CWZTurnoutSymbolPage::kCaptionLeft : CWZTurnoutSymbolPage::kCaptionOnly);
    CWZTurnoutSymbolPage right(CWZTurnoutSymbolPage::kCaptionRight);
    left.Bind(*mSymbol, *doc);
    right.Bind(*mSymbol2, *doc);
    const ScopedSheetPage shownTurnout(*sheet, turnoutPage);
    const ScopedSheetPage shownLeft(*sheet, left);
    std::optional<ScopedSheetPage> shownRight;
    if (twoLabels)
        shownRight.emplace(*sheet, right);
    return WZObject::ShowProperties(sheet);
}
