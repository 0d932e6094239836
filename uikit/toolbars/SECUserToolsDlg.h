#pragma once
// The dialog that edits the user tools. It works on copies of the caller's tools: OK hands the
// copies over in list order, Cancel drops them and leaves the caller's array as it was.

#include <memory>
#include <vector>

#include "platform/core/CObArray.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "uikit/controls/SECBrowseEdit.h"
#include "uikit/toolbars/SECUserTool.h"

class SECUserToolsDlg : public CDialog {
public:
    explicit SECUserToolsDlg(CWnd* parent = nullptr);
    ~SECUserToolsDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;

    CObArray* m_pTools = nullptr; // the caller's tools; set before DoModal

protected:
    afx_msg void OnSelectTool();
    afx_msg void OnMenuTextChange();
    afx_msg void OnMenuTextKillFocus();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    DECLARE_MESSAGE_MAP()

private:
    SECUserTool* ToolAt(int row) const;
    // The edited tool takes the command, arguments and folder edits.
    void CommitEdits();
    void ShowSelection();
    void UpdateControls();
    void ReplaceRow(int row, SECUserTool* tool, int insertAt);
    void MoveSelection(int by);

    CListBox m_toolList;
    std::unique_ptr<SECBrowseFileEdit> m_commandEdit;
    std::unique_ptr<SECBrowseDirEdit> m_directoryEdit;
    SECUserTool* m_pEditing = nullptr;
    std::vector<std::unique_ptr<SECUserTool>> m_copies; // owned until OK or Cancel
    bool m_filling = false; // the dialog itself is writing the edits
};
