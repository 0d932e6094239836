#pragma once
// The "Questionable track" page of a layer's sheet: which clearances and grade the clearance check
// holds the layer's track to, and whether trains stop when their couplers come apart.

#include "platform/mfc/PropertySheet.h"

class IDocumentModel;
class WZLayer;

class CLayerQuestionablePage : public CPropertyPage {
    DECLARE_DYNAMIC(CLayerQuestionablePage)
public:
    explicit CLayerQuestionablePage(WZLayer& layer);

    // After OK: whether a change asks for the clearance check to run again (the tolerance does not).
    bool ClearanceSettingsChanged() const { return mClearanceChanged; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnStopTrains();
    afx_msg void OnHorizontalEdited() { mHorizontalEdited = mReady; }
    afx_msg void OnVerticalEdited() { mVerticalEdited = mReady; }
    afx_msg void OnToleranceEdited() { mToleranceEdited = mReady; }
    DECLARE_MESSAGE_MAP()

private:
    void EnableTolerance();

    WZLayer& mLayer;
    IDocumentModel* mDoc;
    int mCheckHorizontal = 0;
    int mCheckVertical = 0;
    int mCheckMaxGrade = 0;
    int mStopTrains = 0;
    CString mHorizontal;
    CString mVertical;
    double mMaxGrade = 0.0;
    CString mTolerance;
    // Only texts the user typed are read back; filling the page is no edit.
    bool mReady = false;
    bool mHorizontalEdited = false;
    bool mVerticalEdited = false;
    bool mToleranceEdited = false;
    bool mClearanceChanged = false;
};
