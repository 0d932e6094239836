#pragma once
// "Setup for Printing 3D View": how large the 3D view is printed on the page (the whole printable
// area, or the view's shape across it, then a percentage), with a picture of the page. Every change
// is kept at once under Settings.

#include "platform/mfc/Dialog.h"
#include "ui/dialogs/ViewSetupRules.h"

// Registers the dialog's template; its constructor does so too.
void LoadPrint3DResources();

class CPrint3DDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 414;

    // The printer's page and the view's client size, in pixels.
    CPrint3DDlg(const qvx::ui::PrinterPage& page, SIZE viewClient, CWnd* parent = nullptr);
    // The page of a printer device context.
    static qvx::ui::PrinterPage PageOf(HDC printer);

    // After OK: the picture's size in printer pixels, and the high-resolution switch.
    SIZE mOutput{};
    bool mHighResolution = false;
    bool mFillPage = true;
    int mPercent = qvx::ui::kLargestPrintPercent;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSwitch();
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void ReadControls();
    void Recompute();

    qvx::ui::PrinterPage mPage;
    SIZE mViewClient;
    RECT mPageRect{};
    RECT mImageRect{};
};
