#pragma once
// "Custom spiral lengths": the document's short, medium and long spiral presets (1..100), which of
// them or the fixed length new connections use, the fixed length and how long a spiral may be against
// its radius (1.5 or pi times). An untouched fixed length keeps its stored value exactly.

#include "platform/mfc/Dialog.h"

class CDocInfo;

class CSpiralLengthDlg : public CDialog {
public:
    static constexpr unsigned kTemplate = 459;
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kShortFactor = 1.5;

    explicit CSpiralLengthDlg(CDocInfo* doc, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnFixedLengthChanged();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPosition(int slider);

    CDocInfo* mDoc;
    bool mFixedLengthEdited = false;
    bool mReady = false;
};
