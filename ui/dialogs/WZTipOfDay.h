#pragma once
// The tip window as the program shows it: its caption follows the local time (day or night), its
// buttons carry the program's own texts, Help is hidden and the tips are set in 9-point Arial.

#include "uikit/controls/SECTipOfDay.h"

class WZTipOfDay : public SECTipOfDay {
public:
    WZTipOfDay(LPCTSTR fileName, int startTip, BOOL showAtStartup, CWnd* parent = nullptr);

    // The caption for an hour of the day (0 to 23): the day's from 04:00 to 19:59.
    static CString CaptionForHour(int hour);

    BOOL OnInitDialog() override;

private:
    CFont mTipFont;
};
