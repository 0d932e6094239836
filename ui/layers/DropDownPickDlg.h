#pragma once
// A caption-less pop-up holding one drop-down list that opens at once over a row of another window
// (or at the cursor) and closes with the list: OK when the user chose an item, Cancel otherwise.

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class CDropDownPickDlg : public CDialog {
public:
    // `row` is in the parent's client coordinates; null or empty opens the pop-up at the cursor.
    CDropDownPickDlg(UINT templateId, int comboId, CWnd* parent, const CRect* row);

    // The chosen item's data after OK.
    void* mChosenData = nullptr;
    bool mChosen = false;

protected:
    // Fills the list and selects the item now in effect.
    virtual void FillChoices(CComboBox& combo) = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg LRESULT OnDropChoices(WPARAM, LPARAM);
    afx_msg void OnChoose(UINT id);
    afx_msg void OnCloseUp(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void PlaceOverRow();
    void PlaceAtCursor();
    void TakeSelection();

    int mComboId;
    CWnd* mParentWnd;
    CRect mRow;
    CComboBox mCombo;
};

// Where the pop-up goes over a row: from 18 pixels right of the row's left edge (the parent's left edge
// when wide) to the parent's right edge, at the row's top; parent client coordinates.
CRect DropDownRowPlace(const CRect& row, const CRect& parentClient, bool wide, int height);
