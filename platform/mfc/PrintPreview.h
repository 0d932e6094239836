#pragma once
// The print-preview frame: a window that shows one page of a view's printout at a time, drawn by
// the view's own printing code on a raster page, scaled to fit. Page Down and Page Up turn pages,
// Escape (or closing the window) ends the preview.

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/Print.h"
#include "platform/gdi/CDC.h"

class CView;

constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304;

class CPrintPreviewFrame : public CFrameWnd {
public:
    // The resolution of the preview's raster page.
    static constexpr int kPreviewDpi = 96;

    CPrintPreviewFrame() = default;
    ~CPrintPreviewFrame() override;

    // Prepares printing in preview mode, creates the window and shows the first page; null when the
    // view declined or the window failed. The window deletes itself when it closes.
    static CPrintPreviewFrame* Open(CView* pView);
    // Shows page n when it exists.
    BOOL ShowPage(UINT nPage);
    UINT GetCurrentPage() const { return m_info.m_nCurPage; }
    CDC* GetPageDC() { return &m_pageDC; }
    CPrintInfo& GetPrintInfo() { return m_info; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnPreviewClose();
    afx_msg void OnPreviewNext();
    afx_msg void OnPreviewPrev();
    afx_msg void OnDestroy();

    bool Prepare(CView* pView);
    // Draws page n on the raster page; FALSE when the view has no such page.
    bool RenderPage(UINT nPage);
    CView* LiveView() const;
    void EndPreview();

    CView* m_pView = nullptr;
    HWND m_hWndView = nullptr;
    CPrintInfo m_info;
    CDC m_pageDC;
    HBITMAP m_hPage = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    bool m_bEnded = false;

    DECLARE_MESSAGE_MAP()
};
