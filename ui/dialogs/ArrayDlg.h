#pragma once
// A row of equally spaced copies of the selection. While the dialog is open the copies are in the
// document as a preview, rebuilt after every change; OK keeps them as one undo step, Cancel removes them.

#include "foundation/WZVector3.h"
#include "platform/mfc/Dialog.h"

#include <vector>

class CDocInfo;
class WZObject;

class CArrayDlg : public CDialog {
public:
    // Every preview copy exists at once in the document, so their number is bounded.
    static constexpr int kMostCopies = 100000;

    explicit CArrayDlg(CDocInfo* doc, CWnd* parent = nullptr);
    ~CArrayDlg() override;

    int PreviewCopies() const { return static_cast<int>(mPreview.size()); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnMove(int x, int y);
    afx_msg void OnXChanged() { NoteChange(kX); }
    afx_msg void OnYChanged() { NoteChange(kY); }
    afx_msg void OnZChanged() { NoteChange(kZ); }
    afx_msg void OnElevationChanged() { NoteChange(kElevation); }
    afx_msg void OnAzimuthChanged() { NoteChange(kAzimuth); }
    afx_msg void OnDistanceChanged() { NoteChange(kDistance); }
    afx_msg void OnXLeft() { ApplyEdit(kX); }
    afx_msg void OnYLeft() { ApplyEdit(kY); }
    afx_msg void OnZLeft() { ApplyEdit(kZ); }
    afx_msg void OnElevationLeft() { ApplyEdit(kElevation); }
    afx_msg void OnAzimuthLeft() { ApplyEdit(kAzimuth); }
    afx_msg void OnDistanceLeft() { ApplyEdit(kDistance); }
    afx_msg void OnCountChanged();
    afx_msg void OnCountEntered();
    DECLARE_MESSAGE_MAP()

private:
    enum Edit { kX, kY, kZ, kElevation, kAzimuth, kDistance, kEditCount };

    void NoteChange(Edit edit);
    void ApplyEdit(Edit edit);
    void ReadEdit(Edit edit);
    void PolarFromOffset();
    void OffsetFromPolar();
    void ShowOffset();
    void ShowPolar();
    void SetText(int id, const CString& text);
    // Rebuilds the preview for a count; the field shows it unless it shows what was typed already.
    void SetCount(int count, const CString* typed = nullptr);
    void BuildPreview();
    void RemovePreview();
    void UpdateSelectedViews();
    std::vector<WZObject*> Sources() const;

    CDocInfo* mDoc;
    std::vector<WZObject*> mPreview;
    WZVector3 mOffset;
    int mCount = 1;
    // The count when the field took the focus, which a refused count falls back to.
    int mCountOnEntry = 1;
    double mElevation = 0.0;
    double mAzimuth = 0.0;
    double mDistance = 0.0;
    int mChanged[kEditCount] = {0, 0, 0, 0, 0, 0};
    bool mPreviewShown = false;
    // Our own text changes are not the user's.
    bool mFilling = false;
};
