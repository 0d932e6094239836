#pragma once
// The "Data" page of an arc or helix: centre, ends, radius, length, end headings and grade, read
// only; for a helix also its turns, the one value the page edits.

#include "track/TrackDataPage.h"

class CWZCirclePropertyPage : public CTrackDataPage {
    DECLARE_DYNAMIC(CWZCirclePropertyPage)
public:
    CWZCirclePropertyPage() = default;
    CWZCirclePropertyPage(WZObject* circle, IDocumentModel* doc);

    // The whole turns typed (1..100); 1 for an arc, whose edit stays hidden.
    int mTurns = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnTurnsChanged();
    DECLARE_MESSAGE_MAP()

private:
    void ShowValues(const WZObject& shown);
    bool mReady = false;
};
