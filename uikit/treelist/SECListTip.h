#pragma once
// The tip that shows the whole text of a cut-off label over it. Mouse input on the tip goes on to the
// row below.

#include "platform/mfc/Wnd.h"
#include "uikit/treelist/SECListClient.h"

class SECListTip : public CWnd {
    DECLARE_DYNAMIC(SECListTip)
public:
    static constexpr UINT_PTR kTimerId = 61441;
    static constexpr int kMaxChars = 259;

    explicit SECListTip(SECListClient* owner) : m_pOwner(owner) {}
    ~SECListTip() override;

    virtual void Hide();
    // Shows the tip for a cut-off label under the point; answers whether a tip shows.
    virtual BOOL Show(UINT hitFlags, int item, int column, int x, int y);
    void SetText(const CString& text) { m_strText = text; }
    const CString& GetText() const { return m_strText; }
    void Refresh();
    int GetItem() const { return m_nItem; }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void PaintTip();
    bool EnsureWindow();

    int m_nItem = -1;
    int m_nSubItem = -1;
    SECListClient* m_pOwner;
    CString m_strText;
    RECT m_rcCell{};
};
