#pragma once
// The workspace manager dialog: the recent workspaces in a list where the user picks one to open or
// save to, renames, deletes and reorders entries. It changes nothing stored: the edits go into three
// name lists that the manager applies when the dialog ends with OK.

#include <memory>

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "uikit/controls/SECListBoxEditor.h"

class SECWsMgrDialogEx;

// The list editor of the dialog: what renames, additions, moves and deletions do to the three lists.
class SECWSLBEditorEx : public SECListBoxEditor {
public:
    SECWSLBEditorEx(CStringArray& stored, CStringArray& edited, CStringArray& deleted, SECWsMgrDialogEx& dialog);
    SECWSLBEditorEx(const SECWSLBEditorEx&) = delete;
    SECWSLBEditorEx& operator=(const SECWSLBEditorEx&) = delete;

    void OnEditStarted() override;
    void OnEditEnded() override;
    void OnItemRenamed(int index, const CString& oldName, const CString& newName) override;
    void OnItemAdded(int index, const CString& name) override;
    void OnItemMoved(int source, int target, const CString& name) override;
    // True: the row may go.
    BOOL OnItemDeleting(int index, const CString& name) override;

    CStringArray& mStoredNames;
    CStringArray& mEditedNames;
    CStringArray& mDeletedNames;
    SECWsMgrDialogEx& mDialog;

private:
    int Tell(UINT textId, const CString& name, UINT type);
    void RestoreRow(int index, const CString& text);
    void DeleteRow(int index);
    bool NameTaken(const CString& name, const CString& except) const;
};

class SECWsMgrDialogEx : public CDialog {
    DECLARE_DYNAMIC(SECWsMgrDialogEx)
public:
    enum : int {
        kIdList = 43072,
        kIdActiveName = 43105,
        kIdOpen = 43001,
        kIdSave = 43000,
        kIdDone = 43053,
    };
    // The list box style of the editor in save mode, and without New and the new-name row.
    static constexpr unsigned kSaveModeStyle = 3902;
    static constexpr unsigned kOtherModeStyle = 3710;

    SECWsMgrDialogEx(CStringArray& stored, CStringArray& edited, CStringArray& deleted, CString& chosenName,
                     BOOL openMode, BOOL saveMode, CWnd* parent);
    ~SECWsMgrDialogEx() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Enables Open, Save and Done (Open and Save by mode), or disables all three.
    void EnableChoices(BOOL enable);
    CListBox& List() { return mEditor->GetListBox(); }
    SECWSLBEditorEx& Editor() { return *mEditor; }
    unsigned EditorStyle() const { return mSaveMode ? kSaveModeStyle : kOtherModeStyle; }

    std::unique_ptr<SECWSLBEditorEx> mEditor;
    CStringArray& mStoredNames;
    CString& mChosenName;
    BOOL mOldWindows = FALSE;
    BOOL mOpenMode;
    BOOL mSaveMode;

protected:
    afx_msg void OnChoose();
    afx_msg void OnDone();
    DECLARE_MESSAGE_MAP()
};
