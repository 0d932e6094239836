#pragma once
// Parameters of transform commands: the rotate, tilt or roll angle, the snap grid, and slicing a path
// (or marking stations) at a distance.

#include "platform/mfc/Dialog.h"

class CDocInfo;

class CRotateObjectDlg : public CDialog {
public:
    // angle: radians, read and written; captionId 0 keeps "Rotate Object".
    CRotateObjectDlg(CDocInfo* doc, double* angle, UINT captionId, CWnd* parent = nullptr);

    CString mAngleText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    double RotationDirection() const;
    CDocInfo* mDoc;
    double* mAngle;
    UINT mCaptionId;
};

class CSnapSettingsDlg : public CDialog {
public:
    static constexpr double kSmallestSnap = 1e-6;

    explicit CSnapSettingsDlg(CDocInfo* doc, CWnd* parent = nullptr);

    CString mText[3];
    int mChanged[3] = {0, 0, 0};
    int mFavorite = 0;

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

class CSliceAtDistanceDlg : public CDialog {
public:
    static constexpr int kMostPoints = 100000;

    // distance (metres) and count are written on OK.
    CSliceAtDistanceDlg(CDocInfo* doc, double* distance, int* count, CWnd* parent = nullptr);

    // 0 slices the objects, 1 adds station marks; kept until the program ends.
    static int Mode();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCountChanged();
    afx_msg void OnDistanceChanged();
    DECLARE_MESSAGE_MAP()

private:
    void ShowDistance();
    bool ReadDistance(double& metres) const;
    bool ReadCount(int& count) const;

    CDocInfo* mDoc;
    double* mResultDistance;
    int* mResultCount;
    double mLength = 0.0;
    double mDistance = 0.0;
    int mCount = 2;
    // Our own text changes do not count as the user's.
    bool mFilling = false;
};
