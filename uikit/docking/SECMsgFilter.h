#pragma once
// Message filters: small objects a frame hands some of its messages to, so that caption buttons,
// caption double-clicks and menus join a frame without subclassing it. Filters form a tree under
// the host's root filter; descriptor tables say which filters a host may have and switch them.

#include <memory>
#include <vector>

#include "platform/core/CObject.h"
#include "platform/mfc/Wnd.h"

class SECMsgFilter : public CObject {
    DECLARE_DYNCREATE(SECMsgFilter)
public:
    // Result flags of FilterMessage: handled (the host skips its default processing), stop (no
    // later sibling sees the message); consuming handlers answer kConsumed or kConsumed | kStop.
    static constexpr UINT kHandled = 1;
    static constexpr UINT kStop = 8;
    static constexpr UINT kConsumed = 7;

    struct Descriptor {
        static constexpr DWORD kAlwaysOn = 0x1;  // a table cannot switch it off
        int m_nID = -1;
        int m_nParentID = -1;
        CRuntimeClass* m_pFilterClass = nullptr;
        DWORD m_dwFlags = 0;
        virtual ~Descriptor() = default;
        virtual Descriptor* Clone() const { return new Descriptor(*this); }
    };
    using DescriptorTable = std::vector<std::unique_ptr<Descriptor>>;

    SECMsgFilter() = default;
    SECMsgFilter(CWnd* pWnd, int nID) : m_nID(nID), m_pWnd(pWnd) {}
    SECMsgFilter(const SECMsgFilter& other);
    SECMsgFilter& operator=(const SECMsgFilter&) = delete;
    ~SECMsgFilter() override;

    int m_nID = -1;
    BOOL m_bEnabled = TRUE;
    BOOL m_bOwnsChildren = TRUE;
    std::vector<SECMsgFilter*> m_arrChildren;  // owned while m_bOwnsChildren
    CWnd* m_pWnd = nullptr;

    virtual SECMsgFilter* Clone() const { return new SECMsgFilter(*this); }
    virtual CWnd* GetWnd() const { return m_pWnd; }
    virtual void SetWnd(CWnd* pWnd, BOOL bRecursive = TRUE);
    virtual UINT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual UINT DispatchToChildren(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual SECMsgFilter* FindOrCreateFilter(int nID, CRuntimeClass* pClass, int nDepth);
    virtual void ApplyDescriptor(const Descriptor* pDescriptor, BOOL bEnable);
    virtual void ApplyDescriptorTable(const DescriptorTable& table, const std::vector<BOOL>& enables);
    virtual void ApplyDescriptorTable(const DescriptorTable& table, BOOL bEnable);
    // The message the class library is dispatching on this thread when pMsg is null.
    UINT FilterMessage(const MSG* pMsg, LRESULT* pResult);

    // Adds a descriptor to a host's table.
    static void AddDescriptor(DescriptorTable& table, int nID, int nParentID, CRuntimeClass* pClass, DWORD dwFlags);
};

class SECNcMsgFilter : public SECMsgFilter {
    DECLARE_DYNCREATE(SECNcMsgFilter)
public:
    using SECMsgFilter::SECMsgFilter;
    SECMsgFilter* Clone() const override { return new SECNcMsgFilter(*this); }
};

class SECCaptionMsgFilter : public SECNcMsgFilter {
    DECLARE_DYNCREATE(SECCaptionMsgFilter)
public:
    using SECNcMsgFilter::SECNcMsgFilter;
    SECMsgFilter* Clone() const override { return new SECCaptionMsgFilter(*this); }

    // The caption band in window coordinates.
    virtual CRect GetCaptionRect() const;
    virtual CSize GetMetricButtonSize(int nXMetric, int nYMetric) const;
    virtual CSize GetButtonSize() const;
    // The top-left corner of the rightmost button.
    virtual CPoint GetFirstButtonPos(const CRect& caption, CSize button) const;
};

class SECCaptionControlMsgFilter;

// The invisible child window that carries a caption button's hold timer.
class SECCaptionControlMsgFilterTimer : public CWnd {
public:
    SECCaptionControlMsgFilterTimer(SECCaptionControlMsgFilter* pFilter, int nDelay, CPoint ptPress)
        : m_pFilter(pFilter), m_nDelay(nDelay), m_ptPress(ptPress)
    {
    }
    SECCaptionControlMsgFilter* m_pFilter;
    int m_nDelay;
    BOOL m_bTimerSet = FALSE;
    BOOL m_bFired = FALSE;
    CPoint m_ptPress;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

class SECCaptionControlMsgFilter : public SECCaptionMsgFilter {
    DECLARE_DYNCREATE(SECCaptionControlMsgFilter)
public:
    // Button parts: those of DrawFrameControl's caption buttons.
    enum Part { kClose = 0, kMinimize = 1, kMaximize = 2, kRestore = 3, kHelp = 4 };

    SECCaptionControlMsgFilter() : SECCaptionControlMsgFilter(nullptr, -1, 0, DFC_CAPTION) {}
    SECCaptionControlMsgFilter(CWnd* pWnd, int nID, UINT nState, UINT nFrameControlType);
    SECCaptionControlMsgFilter(const SECCaptionControlMsgFilter& other);
    ~SECCaptionControlMsgFilter() override;
    SECMsgFilter* Clone() const override { return new SECCaptionControlMsgFilter(*this); }

    CRect m_rect;
    UINT m_nFrameControlType = DFC_CAPTION;
    UINT m_nState = 0;
    BOOL m_bTracking = FALSE;
    int m_nHoldDelay = -1;
    std::unique_ptr<SECCaptionControlMsgFilterTimer> m_pHoldTimer;

    // The button part, or -1 when the identifier names none.
    int Part() const { return m_nID >= 0 && m_nID <= 4095 ? m_nID : -1; }

    UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void Draw();
    virtual BOOL HitTest(CPoint ptScreen) const;
    virtual void OnButtonDown(CPoint pt);
    virtual void OnButtonUp(CPoint pt);
    virtual void OnButtonHeld(CPoint pt);
    virtual void OnTrackMove(CPoint pt);
    virtual void SendCommand(int nCode, CPoint pt);
    // The message a click (0), right press (1) or hold (2) sends; FALSE when it sends none.
    virtual BOOL GetCommand(int nCode, CPoint pt, CWnd*& pTarget, UINT& message, WPARAM& wParam, LPARAM& lParam);
    virtual void BeginTracking(BOOL bPush, BOOL bRedraw);
    virtual void EndTracking(BOOL bRelease, BOOL bRedraw);
    virtual void StopHoldTimer();
    virtual void StartHoldTimer(CPoint pt);
    virtual BOOL QueryButtonState(BOOL* pDisabled);
};

class SECCaptionControlListMsgFilter : public SECCaptionMsgFilter {
    DECLARE_DYNCREATE(SECCaptionControlListMsgFilter)
public:
    SECCaptionControlListMsgFilter();
    SECCaptionControlListMsgFilter(const SECCaptionControlListMsgFilter& other);
    SECMsgFilter* Clone() const override { return new SECCaptionControlListMsgFilter(*this); }

    DescriptorTable m_tableButtons;

    virtual void LayoutButtons();
    UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class SECCapConLstMDIMaxChildMsgFilter : public SECCaptionControlListMsgFilter {
    DECLARE_DYNCREATE(SECCapConLstMDIMaxChildMsgFilter)
public:
    SECMsgFilter* Clone() const override { return new SECCapConLstMDIMaxChildMsgFilter(*this); }
    CSize GetButtonSize() const override;
    CPoint GetFirstButtonPos(const CRect& caption, CSize button) const override;
};
