#pragma once
// The curve's "Data" page on the object's property sheet. Its controls join it with the page's
// dialog template; until then the sheet shows the page empty and changes nothing.

#include "track/TrackDataPage.h"

class WZCurve;

class CWZCurvePropertyPage : public CTrackDataPage {
    DECLARE_DYNAMIC(CWZCurvePropertyPage)
public:
    static constexpr unsigned kTemplate = 7324;
    CWZCurvePropertyPage() : CTrackDataPage(kTemplate, nullptr, nullptr) {}
    CWZCurvePropertyPage(WZCurve* curve, IDocumentModel* doc);
};
