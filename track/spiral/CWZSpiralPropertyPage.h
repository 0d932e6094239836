#pragma once
// The "Data" page of a spiral easement: its end circle's centre, its first point and its end,
// radius, length, heading, offset and grade, read only.

#include "track/TrackDataPage.h"

class CWZSpiralPropertyPage : public CTrackDataPage {
    DECLARE_DYNAMIC(CWZSpiralPropertyPage)
public:
    static constexpr unsigned kTemplate = 3180;
    CWZSpiralPropertyPage();
    CWZSpiralPropertyPage(WZObject* spiral, CDocInfo* doc);

protected:
    BOOL OnInitDialog() override;
};
