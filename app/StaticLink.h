#pragma once
// A static control shown as a hyperlink: underlined, blue until visited and purple after, with the
// hand cursor; a click opens its target (its own text when none was set).

#include "platform/mfc/Controls.h"

class CStaticLink : public CStatic {
public:
    static constexpr COLORREF kUnvisited = RGB(0, 0, 255);
    static constexpr COLORREF kVisited = RGB(128, 0, 128);

    void SetTarget(const CString& target) { mTarget = target; }
    CString Target() const;
    bool Visited() const { return mVisited; }
    // Opens the target; a refused or failing target beeps, otherwise the link counts as visited.
    void Open();

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnClicked();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    CString mTarget;
    bool mVisited = false;
    CFont mUnderlined;
};
