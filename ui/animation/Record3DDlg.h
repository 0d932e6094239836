#pragma once
// "3D Recording Settings": where a recording of numbered frame pictures goes (folder, name prefix),
// JPEG or BMP, and whether the frames of an earlier recording are overwritten. OK stores the
// choices in the preferences.

#include "platform/mfc/Dialog.h"
#include "uikit/controls/SECBrowseEdit.h"

class CRecord3DDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 433;

    explicit CRecord3DDlg(CWnd* parent = nullptr);

    CString mFolder;
    CString mPrefix;
    int mFormat = 0;  // 0 JPEG, 1 BMP
    int mDeleteAll = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    // Refuses with a message and puts the focus on the control; false then.
    bool Refuse(const char* message, int control);

    SECBrowseDirEdit mFolderEdit;
};
