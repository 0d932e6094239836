#pragma once
// The "Data" page of an easement: its end circle's centre, its visible start and its end, radius,
// length, heading, offset and grade, read only. The clothoid and the spiral show it on their own
// dialog templates.

#include "track/TrackDataPage.h"

class CEasementDataPage : public CTrackDataPage {
    DECLARE_DYNAMIC(CEasementDataPage)
public:
    CEasementDataPage() = default;
    CEasementDataPage(UINT templateId, WZObject* easement, IDocumentModel* doc);

protected:
    BOOL OnInitDialog() override;
};
