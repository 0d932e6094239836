#pragma once
// A list box with a check box before each item (owner-drawn with strings). Clicking the box or
// pressing Space changes it and tells the parent with CLBN_CHKCHANGE.

#include <vector>

#include "platform/mfc/Controls.h"

constexpr UINT CLBN_CHKCHANGE = 40;

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    // The style gets LBS_OWNERDRAWFIXED and LBS_HASSTRINGS unless it is owner-drawn already.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetCheckStyle(UINT nStyle);
    UINT GetCheckStyle() const { return m_checkStyle; }
    void SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex) const;
    void Enable(int nIndex, BOOL bEnabled = TRUE);
    BOOL IsEnabled(int nIndex) const;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Check {
        int state = 0;  // 0 clear, 1 checked, 2 indeterminate
        bool enabled = true;
    };
    static constexpr int kMinimumItemHeight = 14;

    bool validIndex(int i) const { return i >= 0 && i < static_cast<int>(m_checks.size()); }
    int boxWidth() const;
    int minimumItemHeight() const;
    void toggle(int i);

    std::vector<Check> m_checks;  // one per item, kept in step with the list's own
    UINT m_checkStyle = BS_AUTOCHECKBOX;
};
