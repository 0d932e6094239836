#pragma once
// The "Data" page of a clothoid easement: the centre of the circle it meets at its end, its visible
// start and its end, radius, length, end heading, offset and grade, read only.

#include "track/TrackDataPage.h"

class CWZClothoidPropertyPage : public CTrackDataPage {
    DECLARE_DYNAMIC(CWZClothoidPropertyPage)
public:
    static constexpr unsigned kTemplate = 3429;
    CWZClothoidPropertyPage();
    CWZClothoidPropertyPage(WZObject* clothoid, CDocInfo* doc);

protected:
    BOOL OnInitDialog() override;
};
