#pragma once
// SECMultiDocTemplate: a multiple-document template whose documents live either in MDI child frames
// or in dockable frames hosted by control bars, and which moves a document's views from one kind of
// frame to the other. ISECVwDockFeedBack tells a view that implements it when it moves.

#include <vector>

#include "platform/mfc/DocTemplate.h"
#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECMDIFrameWnd.h"

class CFrameWnd;
class CView;

// Implemented by a view beside its view base to hear about moves between frames.
class ISECVwDockFeedBack {
public:
    virtual ~ISECVwDockFeedBack() = default;
    virtual void OnViewDocking(CFrameWnd* pOldFrame, CFrameWnd* pNewFrame) = 0;
    virtual void OnViewDocked(CFrameWnd* pNewFrame) = 0;
    virtual void OnViewUndocking(CFrameWnd* pOldFrame, CFrameWnd* pNewFrame) = 0;
    virtual void OnViewUndocked(CFrameWnd* pNewFrame) = 0;
};

// The feedback for views with embedded in-place items. This system embeds none, so saving and
// restoring an item does nothing.
class SECVwDockFeedBackOleImp : public ISECVwDockFeedBack {
public:
    void OnViewDocking(CFrameWnd* pOldFrame, CFrameWnd* pNewFrame) override { SaveInPlaceItem(pOldFrame, pNewFrame); }
    void OnViewDocked(CFrameWnd* pNewFrame) override { RestoreInPlaceItem(pNewFrame); }
    void OnViewUndocking(CFrameWnd* pOldFrame, CFrameWnd* pNewFrame) override
    {
        SaveInPlaceItem(pOldFrame, pNewFrame);
    }
    void OnViewUndocked(CFrameWnd* pNewFrame) override { RestoreInPlaceItem(pNewFrame); }
    virtual void SaveInPlaceItem(CFrameWnd*, CFrameWnd*) {}
    virtual void RestoreInPlaceItem(CFrameWnd*) {}
};

class SECMultiDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(SECMultiDocTemplate)
public:
    // Option bits for the frames' caption features.
    static constexpr DWORD kOptionOn = 0x1;
    static constexpr DWORD kOptionNoButton = 0x2;
    static constexpr DWORD kOptionNoDblClk = 0x4;
    static constexpr DWORD kOptionNoMenu = 0x8;
    static constexpr DWORD kDefaultOptions = 7;

    SECMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pViewClass,
                        DWORD dwOptions = static_cast<DWORD>(-1));
    SECMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                        CRuntimeClass* pViewClass, UINT nIDDockResource, CRuntimeClass* pDockFrameClass,
                        CRuntimeClass* pBarClass, DWORD dwOptions = static_cast<DWORD>(-1));
    ~SECMultiDocTemplate() override;

    CRuntimeClass* m_pDockFrameClass;
    CRuntimeClass* m_pBarClass;
    BOOL m_bCreateDocked = FALSE;
    UINT m_nIDDockResource;
    DWORD m_dwChildOptions;
    DWORD m_dwDockOptions;
    UINT m_nDockID = 0;
    bool m_bKeepFrames = false;
    std::vector<HWND> m_listKeptFrames;
    HMENU m_hMenuDock = nullptr;    // owned
    HACCEL m_hAccelDock = nullptr;  // owned

    void LoadTemplate() override;
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override;

    virtual CFrameWnd* CreateNewFrameEx(CDocument* pDoc, CFrameWnd* pOther, BOOL bDocked, UINT nDockID);
    virtual CDocument* OpenDocumentFileEx(LPCTSTR lpszPathName, BOOL bMakeVisible, BOOL bDocked, UINT nDockID);
    virtual CFrameWnd* ToggleDockState(CFrameWnd* pFrame);
    virtual CFrameWnd* CreateDockedFrame(CDocument* pDoc, CFrameWnd* pOther, UINT nDockBarID, const SECDockPos* pPos,
                                         const SECDockSize* pSize);
    virtual BOOL IsDockableFrame(const CFrameWnd* pFrame) const;
    // 0 top, 1 left, 2 bottom, 3 right, 4 floating, -1 not a docked or floating dockable frame.
    virtual int GetDockSide(CFrameWnd* pFrame) const;
    virtual CFrameWnd* DockMDIChild(CFrameWnd* pFrame, UINT nDockBarID, const SECDockPos* pPos,
                                    const SECDockSize* pSize);
    virtual CFrameWnd* DockMDIChild(CFrameWnd* pFrame) { return DockMDIChild(pFrame, 0, nullptr, nullptr); }
    virtual CFrameWnd* UndockToMDIChild(CFrameWnd* pFrame);
    virtual void MoveChildWindows(CWnd* pFrom, CWnd* pTo);
    virtual BOOL ActivateNewFrame(CFrameWnd* pFrame);
    virtual void ApplyFrameOptions(CFrameWnd* pFrame, DWORD dwOptions);
    virtual void EnableCaptionButton(BOOL bEnable, BOOL bApplyNow);
    virtual void EnableCaptionDblClk(BOOL bEnable, BOOL bApplyNow);
    virtual void EnableCaptionMenu(BOOL bEnable, BOOL bApplyNow);
    virtual BOOL IsCaptionButtonEnabled() const { return !(m_dwChildOptions & kOptionNoButton); }
    virtual BOOL IsCaptionDblClkEnabled() const { return !(m_dwChildOptions & kOptionNoDblClk); }
    virtual BOOL IsCaptionMenuEnabled() const { return !(m_dwChildOptions & kOptionNoMenu); }
    virtual void ModifyOptions(DWORD dwRemove, DWORD dwAdd, BOOL bApplyNow);
    virtual void ApplyOptionsToFrames();
    virtual ISECVwDockFeedBack* GetDockFeedBack(CView* pView) const;
    virtual void DiscardFrame(CFrameWnd* pFrame);

    BOOL ActivateDocFrame(CDocument* pDoc);
    void EnableFrameKeeping() { m_bKeepFrames = true; }
    void KeepFrame(CWnd* pFrame);
    void ForgetFrame(CWnd* pFrame);
    BOOL IsKeptFrame(const CWnd* pFrame) const;
    const std::vector<HWND>& GetKeptFrames() const { return m_listKeptFrames; }

private:
    // The default place at a given dock bar: row from the end and a new row for top and left.
    static SECDockPos DefaultDockPos(UINT nDockBarID);
    static SECMDIFrameWnd* MainFrame();
    // Moves the active view's notifications around a frame change: before (true) and after.
    void NotifyMove(CView* pView, CFrameWnd* pOld, CFrameWnd* pNew, bool bDocking, bool bBefore) const;
    static CView* AdoptFirstView(CFrameWnd* pFrame);
};
