#pragma once
// A dialog that shows one tip at a time from a text file, on a white panel with an icon and a
// heading, with Next and Previous and a show-at-start-up box.

#include <string>

#include "platform/mfc/DC.h"
#include "platform/mfc/Dialog.h"

class SECTipOfDay : public CDialog {
    DECLARE_DYNAMIC(SECTipOfDay)
public:
    enum : int {
        kIdOk = 43056,
        kIdNext = 43057,
        kIdPrevious = 43058,
        kIdHelp = 43059,
        kIdShowAtStartup = 43060,
        kIdPanel = 43061,
    };

    SECTipOfDay(LPCTSTR fileName, int startTip, BOOL showAtStartup, CWnd* parent = nullptr);

    BOOL CreateModeless();
    BOOL OnInitDialog() override;
    void CountTips();
    void ShowTip(int n);
    void SetHeading(LPCTSTR text) { m_heading = text; }
    virtual void OnHelp() {}

    const CString& GetTipText() const { return m_tipText; }
    const CRect& GetTextRect() const { return m_textRect; }
    int GetTipCount() const { return m_tipCount; }

    BOOL m_showAtStartup;
    int m_currentTip;

protected:
    afx_msg void OnPaint();
    afx_msg void OnNext();
    afx_msg void OnPrevious();
    afx_msg void OnHelpButton() { OnHelp(); }
    afx_msg void OnShowAtStartup() { m_showAtStartup = IsDlgButtonChecked(kIdShowAtStartup) == BST_CHECKED; }
    DECLARE_MESSAGE_MAP()

protected:
    CRect PanelRect() const;
    void PaintPanel(CDC& dc, const CRect& panel);
    void PaintText(CDC& dc, const CRect& panel);
    void Step(int delta);

    int m_tipCount = -1;
    CString m_fileName;
    CString m_tipText;
    CRect m_textRect{0, 0, 0, 0};
    CString m_heading;
    CFont* m_bodyFont = nullptr;
    CFont* m_headingFont = nullptr;
    UINT m_iconId;
};
