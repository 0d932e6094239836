#pragma once
// "Contour Line range": the heights of the lowest and the highest contour line of a mesh, their
// spacing and how often a major line comes. Heights are shown with the grid origin's height added.

#include "platform/mfc/Dialog.h"

class CDocInfo;
class WZObject;

class CContourLineDlg : public CDialog {
public:
    static constexpr unsigned kTemplate = 423;
    static constexpr int kMaxInterval = 100000;

    CContourLineDlg(CDocInfo* doc, WZObject* mesh, CWnd* parent = nullptr);

    // Metres, in the document's own heights (without the origin's height).
    double mLowest = 0.0;
    double mMaximum = 0.0;
    double mSpacing = 0.025400051;
    int mInterval = 5;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSpacingChanged();
    afx_msg void OnMaximumChanged();
    afx_msg void OnLowestChanged();
    DECLARE_MESSAGE_MAP()

private:
    // A typed length; false (with a message) when it is none.
    bool ReadLength(const CString& text, double& value) const;
    double OffsetZ() const;

    CDocInfo* mDoc;
    WZObject* mMesh;
    CString mSpacingText;
    CString mMaximumText;
    CString mLowestText;
    bool mSpacingChanged = false;
    bool mMaximumChanged = false;
    bool mLowestChanged = false;
    bool mReady = false;
};
