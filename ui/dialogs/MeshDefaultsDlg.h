#pragma once
// "Mesh defaults": the spacing and the sides of elliptical meshes a document's new meshes take, and
// whether other objects hide while meshes are edited. An untouched spacing text keeps the stored
// spacing exactly.

#include "platform/mfc/Dialog.h"

class CDocInfo;

class CMeshDefaults : public CDialog {
public:
    static constexpr unsigned kTemplate = 408;
    static constexpr int kMinSides = 3;
    static constexpr int kMaxSides = 1000;

    explicit CMeshDefaults(CDocInfo* doc, CWnd* parent = nullptr);

    int mSides = 0;
    CString mSpacing;
    int mHide = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSpacingChanged();
    DECLARE_MESSAGE_MAP()

private:
    CDocInfo* mDoc;
    bool mSpacingEdited = false;
    bool mReady = false;
};
