#pragma once
// The curve's "Data" page on the object's property sheet: its ends, length and grade, read only.

#include "track/TrackDataPage.h"

class WZCurve;

class CWZCurvePropertyPage : public CTrackDataPage {
    DECLARE_DYNAMIC(CWZCurvePropertyPage)
public:
    CWZCurvePropertyPage() = default;
    CWZCurvePropertyPage(WZCurve* curve, IDocumentModel* doc);

protected:
    BOOL OnInitDialog() override;
};
