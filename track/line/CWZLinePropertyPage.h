#pragma once
// The "Data" page of a straight piece: its ends, length, heading and grade, read only.

#include "track/TrackDataPage.h"

class CWZLinePropertyPage : public CTrackDataPage {
    DECLARE_DYNAMIC(CWZLinePropertyPage)
public:
    CWZLinePropertyPage() = default;
    CWZLinePropertyPage(WZObject* line, IDocumentModel* doc);

protected:
    BOOL OnInitDialog() override;
    // A typed length changes the straight as one undo step.
    void OnOK() override;

private:
    CString mShownLength;
};
