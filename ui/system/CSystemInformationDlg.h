#pragma once
// The support report: program version, processor, display, timer resolution and operating system,
// five lines tagged "[qvy1]".."[qvy5]" that the user copies into a support request. The system
// timer is measured once, a moment after the dialog opens.

#include "platform/mfc/Dialog.h"

#include <string>

class CSystemInformationDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 437;

    explicit CSystemInformationDlg(const CString& programVersion, CWnd* parent = nullptr);

    const std::string& GetReport() const { return mReport; }
    bool IsMeasured() const { return mMeasured; }
    // Counts how often the millisecond tick changes in one second of the real clock; never waits
    // longer than three seconds in all.
    void MeasureTimer();

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnCopyToClipboard();
    DECLARE_MESSAGE_MAP()

private:
    std::string DisplayText() const;
    bool CopyReport();

    CString mVersion;
    std::string mReport;
    bool mMeasured = false;
};
