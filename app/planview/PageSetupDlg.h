#pragma once
// The page set-up (dialog 460): output scale, rows and columns of pages, the tiling's position,
// printer and paper, print order, minimum line width and the print options, on a live preview of
// the plan with every page outlined green (printed) or red (disabled). Shift-click or Shift-drag
// over pages switches them; a plain drag moves the tiling. Cancel leaves the document as it was.

#include "platform/mfc/Dialog.h"

#include <list>

class CDocInfo;
class CDC;

class CPageSetupDlg : public CDialog {
public:
    CPageSetupDlg(CDocInfo* doc, BOOL printMode, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The preview rectangle of a page (row and column from 0), in dialog client pixels.
    CRect PageRect(int row, int column) const;
    // The page (1-based, row by row) under a client point; 0 for none.
    int PageAt(CPoint point) const;
    int Rows() const { return mRows; }
    int Columns() const { return mColumns; }

    // Bound to the dialog's fields.
    double mOutputScale = 0.0;
    int mPrintOrder = -1;
    double mMinLineWidth = 0.0;
    CString mPositionXText;
    CString mPositionYText;
    int mRotateOpposite = 0;
    int mRoadbedOutlineOnly = 0;
    int mPageNumbers = 0;
    int mRegistrationMarks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnPaint();
    afx_msg void OnPrinterSetup();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnSetScale();
    afx_msg void OnCommonScales();
    afx_msg void OnSetPositionX();
    afx_msg void OnSetPositionY();
    afx_msg void OnRowsChanged();
    afx_msg void OnColumnsChanged();
    afx_msg void OnMinLineWidthKillFocus();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    // What Cancel puts back: everything the dialog may change in the document at once.
    struct Snapshot {
        std::list<int> disabledPages;
        double minLineWidth = 0.0;
        int margins[6] = {};
        bool landscape = false;
    };
    // What OK stores in the document, as the dialog holds it.
    struct Settings {
        int rows = 1;
        int columns = 1;
        double positionX = 0.0;
        double positionY = 0.0;
        double scale = 1.0;
        double panX = 0.0;
        double panY = 0.0;
        double zoom = 1.0;
        bool byRows = false;
        double minLineWidth = 0.0;
        bool registrationMarks = false;
        bool pageNumbers = false;
        int margins[6] = {};
    };

    Settings ChosenSettings() const;
    // Whether OK changes what the document held when the dialog opened: its settings, paper, pages
    // toggled or orientation.
    bool ChangesDocument(const Settings& chosen) const;
    void StoreSettings(const Settings& chosen);

    int Direction() const;
    double ExtentX() const;
    double ExtentY() const;
    void ReadGridValue(int id, int& value);
    void UpdatePaperTexts();
    void UpdatePositionTexts();
    void UpdatePreview();
    void UpdateCountText();
    void UpdateScrollBars();
    void DrawPreview(CDC& dc);
    void ToggleAt(CPoint point);
    // The margins and paper a printer set-up answered, into the dialog; Write also into the document.
    void ReadPageMetrics(const class CPageSetupDialog& setup);
    void WritePageMetrics(const class CPageSetupDialog& setup);
    // The application's printer: its name, paper and orientation.
    void ReadPrinterDefaults();

    CDocInfo* mDoc;
    Snapshot mSaved;
    // The settings as the dialog opened with them.
    Settings mShown;
    CRect mPreview{9, 10, 348, 349};
    double mFitScale = 1.0;
    double mZoom = 1.0;
    double mPanX = 0.0;
    double mPanY = 0.0;
    double mScale = 1.0; // model metres per printed foot
    double mPositionX = 0.0;
    double mPositionY = 0.0;
    int mRows = 1;
    int mColumns = 1;
    int mMargins[6] = {};
    CPoint mDragStart;
    int mHoverPage = 0;
    int mToggleRow = 0;
    int mToggleColumn = 0;
    bool mToggling = false;
    bool mToggleTarget = false;
    bool mDragging = false;
    bool mZoomInMode = false;
    bool mPrintMode;
    bool mInitialised = false;
    bool mMetric = false;
};
