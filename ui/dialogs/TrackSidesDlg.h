#pragma once
// The distances of the track side contours from the centreline and their heights below the rail,
// typed or taken from the ballast of the first selected object's layer.

#include "platform/mfc/Dialog.h"

class CDocInfo;

class CTrackSidesDlg : public CDialog {
public:
    explicit CTrackSidesDlg(CDocInfo* doc, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnRightChanged() { NoteChange(kRight); }
    afx_msg void OnRightZChanged() { NoteChange(kRightZ); }
    afx_msg void OnLeftChanged() { NoteChange(kLeft); }
    afx_msg void OnLeftZChanged() { NoteChange(kLeftZ); }
    afx_msg void OnUseBallast();
    DECLARE_MESSAGE_MAP()

private:
    // In the order of the document's stored values: left, right, left Z, right Z.
    enum Side { kLeft, kRight, kLeftZ, kRightZ, kSideCount };

    void NoteChange(Side side);
    void Show(Side side, double metres);

    CDocInfo* mDoc;
    int mChanged[kSideCount] = {0, 0, 0, 0};
    bool mFilling = false;
};
