// The turnout's property sheet: its own page and the pages of its labels, living for one showing.

#include "document/CDocInfo.h"
#include "track/TrackDocument.h"
#include "track/turnout/CWZTurnoutPropertyPage.h"
#include "track/turnout/CWZTurnoutSymbolPage.h"
#include "track/turnout/WZTurnout.h"

int WZTurnout::ShowProperties(CPropertySheet* sheet)
{
    CDocInfo* doc = qvx::track::DocInfoOf(mDoc);
    if (sheet == nullptr || doc == nullptr)
        return IDCANCEL;
    // Crossings and slips have one label; the others one per route.
    const bool twoLabels = mData.type < WZTurnoutData::Crossing;
    CWZTurnoutPropertyPage turnoutPage(*this, *doc);
    CWZTurnoutSymbolPage left(twoLabels ? CWZTurnoutSymbolPage::kCaptionLeft : CWZTurnoutSymbolPage::kCaptionOnly);
    CWZTurnoutSymbolPage right(CWZTurnoutSymbolPage::kCaptionRight);
    left.Bind(*mSymbol, *doc);
    right.Bind(*mSymbol2, *doc);
    sheet->AddPage(&turnoutPage);
    sheet->AddPage(&left);
    if (twoLabels)
        sheet->AddPage(&right);
    WZObject::ShowProperties(sheet);
    const int result = static_cast<int>(sheet->DoModal());
    sheet->RemovePage(&turnoutPage);
    sheet->RemovePage(&left);
    if (twoLabels)
        sheet->RemovePage(&right);
    return result;
}
