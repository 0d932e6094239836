#pragma once
// "Random elevation control": the limits of a random change of vertex heights, remembered per user.
// A remembered value that is not a number gives its default.

#include "platform/mfc/Dialog.h"

class CDocInfo;

class CRandomElevationsDlg : public CDialog {
public:
    static constexpr unsigned kTemplate = 209;
    static constexpr double kDefaultMaximum = 0.1524;
    static constexpr double kDefaultMinimum = -0.1524;
    static constexpr double kDefaultBetweenPoints = 0.0762;

    explicit CRandomElevationsDlg(CDocInfo* doc, CWnd* parent = nullptr);

    double mMaximum = kDefaultMaximum;
    double mMinimum = kDefaultMinimum;
    double mBetweenPoints = kDefaultBetweenPoints;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CDocInfo* mDoc;
    CString mTexts[3];
};
