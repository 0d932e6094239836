#pragma once
// The "Data" page of an arc or helix: centre, ends, radius, length, end headings and grade; the
// radius can be typed, and for a helix its turns.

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
    CString mShownRadius;
};
