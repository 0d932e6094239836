#pragma once
// Extended system commands: a document frame moves between an MDI child, a frame docked at a side
// of the main window and a floating frame. Requests travel as a registered message to the frame and
// are handled by a filter in the frame's filter tree; the caption button, the right double-click
// and the caption menu send them.

#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/docking/SECMsgFilter.h"

class SECMultiDocTemplate;
class CDocTemplate;

namespace nsSysCommandEx {

// Requests (wParam, low four bits masked off).
constexpr UINT kExecute = 0xC000;
constexpr UINT kGetMenu = 0xC010;
constexpr UINT kShowMenu = 0xC020;

// Commands, which are also the frame forms they produce.
enum Command : int {
    kDefault = -1,
    kMDIChild = 1,
    kMinimized = 2,
    kMaximized = 3,
    kRestored = 4,
    kDocked = 5,
    kLeft = 6,
    kTop = 7,
    kRight = 8,
    kBottom = 9,
    kFloating = 10,
};

// The identifiers of the standard filter table.
enum FilterID : int {
    kRowID = 256,
    kHandlerID = 257,
    kButtonID = 258,
    kDblClkID = 259,
    kMaxChildButtonID = 260,
    kMaxChildDblClkID = 261,
    kContextMenuID = 262,
};

struct ScxCommandParams {
    static constexpr DWORD kHasPoint = 0x1;
    static constexpr DWORD kHasSize = 0x2;
    HWND m_hWnd = nullptr;
    DWORD m_dwFlags = 0;
    CPoint m_pt{0, 0};
    CSize m_size{0, 0};
    CRect m_rectButton{0, 0, 0, 0};
    HMENU m_hMenu = nullptr;
    int m_nCommand = 0;
    SECDockPos* m_pDockPos = nullptr;
    SECDockSize* m_pDockSize = nullptr;
    int m_reserved[13] = {};
};

// The registered message's identifier.
UINT GetMessageID();
// 1 for commands 1-4, 5 for 5-9, 10 for 10, else 0.
int GetCommandGroup(int nCommand);
// Sends a request to the frame the block names; the message's result.
LRESULT SendRequest(UINT nRequest, ScxCommandParams& params);

class ScxMsgFilter : public SECMsgFilter {
    DECLARE_DYNCREATE(ScxMsgFilter)
public:
    ScxMsgFilter() = default;
    ScxMsgFilter(const ScxMsgFilter& other) : SECMsgFilter(other) {}
    SECMsgFilter* Clone() const override { return new ScxMsgFilter(*this); }

    BOOL m_bIsClone = FALSE;

    UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual UINT OnShowMenu(ScxCommandParams& params, LRESULT* pResult);
    virtual UINT OnGetMenu(ScxCommandParams& params, LRESULT* pResult);
    virtual UINT OnExecute(ScxCommandParams& params, LRESULT* pResult);
    virtual HMENU QueryMenu(const ScxCommandParams& params);
    virtual int TrackMenu(HMENU hMenu, const ScxCommandParams& params);
    virtual void SendExecute(int nCommand, const ScxCommandParams& params);
    virtual HMENU BuildMenu(CFrameWnd* pFrame, int nState);
    virtual HMENU GetCommandMenu(const ScxCommandParams& params);
    virtual CFrameWnd* MakeMDIChild(CFrameWnd* pFrame, int nState, int nCommand, SECMultiDocTemplate* pTemplate,
                                    ScxCommandParams& params);
    virtual CFrameWnd* MakeDocked(CFrameWnd* pFrame, int nState, int nCommand, SECMultiDocTemplate* pTemplate,
                                  ScxCommandParams& params);
    virtual CFrameWnd* MakeFloating(CFrameWnd* pFrame, int nState, int nCommand, SECMultiDocTemplate* pTemplate,
                                    ScxCommandParams& params);
    virtual CFrameWnd* ToggleMDIChildDocked(CFrameWnd* pFrame, SECMultiDocTemplate* pTemplate);
    virtual BOOL ToggleBarFloating(CFrameWnd* pFrame, SECMultiDocTemplate* pTemplate, const ScxCommandParams& params);
    virtual CFrameWnd* DockMDIChild(CFrameWnd* pFrame, SECMultiDocTemplate* pTemplate, UINT nDockBarID,
                                    const SECDockPos* pPos, const SECDockSize* pSize);
    virtual int GetCommandGroup(int nCommand) const { return nsSysCommandEx::GetCommandGroup(nCommand); }
    virtual int GetDefaultCommand(int nState) const { return GetCommandGroup(nState) == 1 ? kDocked : kMDIChild; }
    virtual int GetFrameState(CFrameWnd* pFrame, SECMultiDocTemplate* pTemplate) const;
    virtual CDocTemplate* FindDocTemplate(const ScxCommandParams& params, CRuntimeClass* pClass) const;
    virtual BOOL NeedsClone(UINT nRequest) const { return nRequest == kExecute || nRequest == kShowMenu; }
};

class ScxButtonMsgFilter : public SECCaptionControlMsgFilter {
    DECLARE_DYNCREATE(ScxButtonMsgFilter)
public:
    ScxButtonMsgFilter();
    SECMsgFilter* Clone() const override { return new ScxButtonMsgFilter(*this); }

    UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void Draw() override;
    void SendCommand(int nCode, CPoint pt) override;
    // Requests travel in a block on the sender's stack, so nothing is posted.
    BOOL GetCommand(int, CPoint, CWnd*&, UINT&, WPARAM&, LPARAM&) override { return FALSE; }
    BOOL QueryButtonState(BOOL* pDisabled) override;
    // The request for a click (0), right press (1) or hold (2), filled into the block.
    virtual BOOL GetRequest(int nCode, CPoint pt, CWnd*& pTarget, UINT& nRequest, ScxCommandParams& params);
};

class ScxButtonMDIChildMsgFilter : public ScxButtonMsgFilter {
    DECLARE_DYNCREATE(ScxButtonMDIChildMsgFilter)
public:
    SECMsgFilter* Clone() const override { return new ScxButtonMDIChildMsgFilter(*this); }
    UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL QueryButtonState(BOOL* pDisabled) override;
};

class ScxButtonMDIMaxChildMsgFilter : public ScxButtonMsgFilter {
    DECLARE_DYNCREATE(ScxButtonMDIMaxChildMsgFilter)
public:
    SECMsgFilter* Clone() const override { return new ScxButtonMDIMaxChildMsgFilter(*this); }
    virtual CMDIChildWnd* GetMaximizedChild() const;
    UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL GetRequest(int nCode, CPoint pt, CWnd*& pTarget, UINT& nRequest, ScxCommandParams& params) override;
    BOOL QueryButtonState(BOOL* pDisabled) override;
};

class ScxCaptionNCRDBLClkFilter : public SECCaptionMsgFilter {
    DECLARE_DYNCREATE(ScxCaptionNCRDBLClkFilter)
public:
    SECMsgFilter* Clone() const override { return new ScxCaptionNCRDBLClkFilter(*this); }
    UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class ScxNCRDBLClkMDIMaxChildMsgFilter : public SECNcMsgFilter {
    DECLARE_DYNCREATE(ScxNCRDBLClkMDIMaxChildMsgFilter)
public:
    SECMsgFilter* Clone() const override { return new ScxNCRDBLClkMDIMaxChildMsgFilter(*this); }
    UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class ScxContextMenuFilter : public SECMsgFilter {
    DECLARE_DYNCREATE(ScxContextMenuFilter)
public:
    SECMsgFilter* Clone() const override { return new ScxContextMenuFilter(*this); }
    UINT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The host tables of the three frame kinds.
void FillMDIFrameTable(SECMsgFilter::DescriptorTable& table);
void FillMDIChildTable(SECMsgFilter::DescriptorTable& table);
void FillDockableFrameTable(SECMsgFilter::DescriptorTable& table);
// Applies a child or dockable frame's option word, then switches the row's standard buttons off.
void ApplyCaptionOptions(SECMsgFilter& root, const SECMsgFilter::DescriptorTable& table, DWORD dwOptions);
// Switches off the five standard buttons of the row 256, keeping their places.
void DisableStandardButtons(SECMsgFilter& root);

}  // namespace nsSysCommandEx
