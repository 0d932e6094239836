#pragma once
// The multi-line style: a line pattern, one, two or three parallel lines and the width between the
// outer ones, read from the first selected object or the drawing template and shown on a sample.

#include "platform/mfc/Dialog.h"

class CDocInfo;

class CMultilineDlg : public CDialog {
public:
    explicit CMultilineDlg(CDocInfo* doc, CWnd* parent = nullptr);

    // The object style index of a pattern (0 solid, 1 dash, 2 dot, 3 dash dot, 4 dash dot dot), and back
    // (-1 for a style no pattern has).
    static int StyleOfPattern(int pattern);
    static int PatternOfStyle(int style);
    // The sample's pen in pixels for a width in metres.
    static int SamplePenWidth(double metres);

    int mLines = 0;   // 0 single, 1 double, 2 triple
    int mPattern = 0;
    double mWidth = 0.0;

    int StyleIndex() const { return StyleOfPattern(mPattern); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnPatternChosen(UINT id);
    afx_msg void OnLinesChosen();
    afx_msg void OnWidthChanged();
    afx_msg void OnWidthDone();
    DECLARE_MESSAGE_MAP()

private:
    void ReadControls();
    void ReadWidth();
    void ShowWidth();
    void RepaintSample();

    CDocInfo* mDoc;
    bool mShowingWidth = false;
    bool mWidthTyped = false;
};
