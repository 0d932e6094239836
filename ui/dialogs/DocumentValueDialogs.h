#pragma once
// Dialogs that edit a few of a document's values in place: the connect tool's radii, the grid
// origin, the size of a portal notch, the spacing of points when a contour line is laid on the
// terrain, and the names of the four track standards. Only edits the user
// touched are read back, so untouched values keep their stored precision.

#include "platform/mfc/Dialog.h"

class CDocInfo;

class CFixedRadiusDlg : public CDialog {
public:
    explicit CFixedRadiusDlg(CDocInfo* doc, CWnd* parent = nullptr);

    CString mConnectRadius;
    CString mVerticalEasementRadius;
    CString mMaxVindralRadius;
    int mExtendVindral = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CDocInfo* mDoc;
};

class CGridOriginDlg : public CDialog {
public:
    explicit CGridOriginDlg(CDocInfo* doc, CWnd* parent = nullptr);

    CString mText[3];  // X, Y, Z
    int mChanged[3] = {0, 0, 0};

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnXChanged() { mChanged[0] = 1; }
    afx_msg void OnYChanged() { mChanged[1] = 1; }
    afx_msg void OnZChanged() { mChanged[2] = 1; }
    DECLARE_MESSAGE_MAP()

private:
    CDocInfo* mDoc;
};

class CPortalNotchDlg : public CDialog {
public:
    explicit CPortalNotchDlg(CDocInfo* doc, CWnd* parent = nullptr);

    CString mText[3];  // width, height, setback
    int mChanged[3] = {0, 0, 0};

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnWidthChanged() { mChanged[0] = 1; }
    afx_msg void OnHeightChanged() { mChanged[1] = 1; }
    afx_msg void OnSetbackChanged() { mChanged[2] = 1; }
    DECLARE_MESSAGE_MAP()

private:
    CDocInfo* mDoc;
};

class CGetCrossSectionDataDlg : public CDialog {
public:
    explicit CGetCrossSectionDataDlg(CDocInfo* doc, CWnd* parent = nullptr);

    CString mSpacing;
    int mTilt = 1;
    int mSpacingChanged = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSpacingChanged() { mSpacingChanged = 1; }
    DECLARE_MESSAGE_MAP()

private:
    CDocInfo* mDoc;
};

class CGageNamesDlg : public CDialog {
public:
    explicit CGageNamesDlg(CDocInfo* doc, CWnd* parent = nullptr);

    CString mNames[4];

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CDocInfo* mDoc;
};
