/*
 * Lets the user pick, rename, add, delete and reorder workspaces in a list box, and leaves the
 * outcome in arrays and a string owned by the caller. The editor's hooks check a rename or
 * addition and either accept it or put the row back. Stored and edited names run in parallel:
 * entry i of one is the old name of entry i of the other, so a rename touches the edited array
 * alone while a move shifts both. The dialog's buttons are disabled from the start of a row edit
 * until its end.
 */
#include "uikit/persist/SECWsMgrDialogEx.h"

#include "platform/core/StringTable.h"
#include "uikit/persist/WorkspaceNames.h"
#include "uikit/persist/WorkspaceResources.h"

IMPLEMENT_DYNAMIC(SECWsMgrDialogEx, CDialog)

BEGIN_MESSAGE_MAP(SECWsMgrDialogEx, CDialog)
    ON_COMMAND(SECWsMgrDialogEx::kIdOpen, OnChoose)
    ON_COMMAND(SECWsMgrDialogEx::kIdSave, OnChoose)
    ON_COMMAND(SECWsMgrDialogEx::kIdDone, OnDone)
END_MESSAGE_MAP()

namespace {

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

SECWSLBEditorEx::SECWSLBEditorEx(CStringArray& stored, CStringArray& edited, CStringArray& deleted,
                                 SECWsMgrDialogEx& dialog)
    : mStoredNames(stored), mEditedNames(edited), mDeletedNames(deleted), mDialog(dialog)
{
}

int SECWSLBEditorEx::Tell(UINT textId, const CString& name, UINT type)
{
    CString text;
    text.Format(Text(textId), name);
    return mDialog.MessageBox(text, Text(uikit::kIdsWorkspaceManager), type);
}

void SECWSLBEditorEx::OnEditStarted()
{
    mDialog.EnableChoices(FALSE);
}

void SECWSLBEditorEx::OnEditEnded()
{
    mDialog.EnableChoices(TRUE);
}

bool SECWSLBEditorEx::NameTaken(const CString& name, const CString& except) const
{
    // Names are registry keys: two that differ in case alone are one workspace.
    for (INT_PTR index = 0; index < mEditedNames.GetSize(); ++index) {
        if (mEditedNames[index] != except && mEditedNames[index].CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

// The list box has no call to change a row's text, so the row is deleted and inserted again at its
// index. Deleting the selected row clears the selection, hence the save and restore around it.
void SECWSLBEditorEx::RestoreRow(int index, const CString& text)
{
    CListBox& list = mDialog.List();
    const int selected = list.GetCurSel();
    list.SetRedraw(FALSE);
    list.DeleteString(static_cast<UINT>(index));
    list.InsertString(index, text);
    list.SetCurSel(selected);
    list.SetRedraw(TRUE);
}

void SECWSLBEditorEx::DeleteRow(int index)
{
    // Not through the deletion hook: a refused new name must not enter the deleted list, where it
    // would take the stored workspace of the same name with it.
    mDialog.List().DeleteString(static_cast<UINT>(index));
}

void SECWSLBEditorEx::OnItemRenamed(int index, const CString& oldName, const CString& newName)
{
    if (!workspace::IsValidRegistryName(newName)) {
        Tell(uikit::kIdsInvalidName, newName, MB_OK);
        RestoreRow(index, oldName);
        return;
    }
    // The old name is excepted so that a change of case alone passes: when "Main" becomes "MAIN",
    // the entry "Main" is skipped and nothing else matches.
    if (NameTaken(newName, oldName)) {
        Tell(uikit::kIdsNameExists, newName, MB_OK);
        RestoreRow(index, oldName);
        return;
    }
    // The stored array keeps the old name at the same index; that pair is what ApplyWorkspaceEdits
    // later reads as from and to.
    for (INT_PTR entry = 0; entry < mEditedNames.GetSize(); ++entry) {
        if (mEditedNames[entry] == oldName) {
            mEditedNames[entry] = newName;
            break;
        }
    }
}

void SECWSLBEditorEx::OnItemAdded(int index, const CString& name)
{
    if (!workspace::IsValidRegistryName(name)) {
        Tell(uikit::kIdsInvalidNewName, name, MB_OK);
        DeleteRow(index);
        return;
    }
    if (NameTaken(name, CString())) {
        Tell(uikit::kIdsNewNameExists, name, MB_OK);
        DeleteRow(index);
        return;
    }
    // Posted, not sent: the command runs after this hook has returned, so OnChoose does not end
    // the dialog from inside the editor's callback. OnChoose takes the name from the selected row.
    if (Tell(uikit::kIdsSaveNewWorkspace, name, MB_YESNO) == IDYES)
        mDialog.PostMessage(WM_COMMAND, SECWsMgrDialogEx::kIdSave);
    else
        DeleteRow(index);
}

void SECWSLBEditorEx::OnItemMoved(int source, int target, const CString&)
{
    if (source == target)
        return;
    // The entry moves as its row did (for neighbours, as Move Up and Move Down do, an exchange).
    for (CStringArray* list : {&mStoredNames, &mEditedNames}) {
        if (source < 0 || target < 0 || source >= list->GetSize() || target >= list->GetSize())
            continue;
        // The target index counts in the shortened list: moving 0 to 2 in A, B, C gives B, C and
        // then B, C, A.
        const CString moved = (*list)[source];
        list->RemoveAt(source);
        list->InsertAt(target, moved);
    }
}

// Notes the shown name and leaves both parallel arrays alone, since ApplyWorkspaceEdits needs the
// pair to get from a renamed row back to its stored name.
BOOL SECWSLBEditorEx::OnItemDeleting(int, const CString& name)
{
    mDeletedNames.Add(name);
    return TRUE;
}

SECWsMgrDialogEx::SECWsMgrDialogEx(CStringArray& stored, CStringArray& edited, CStringArray& deleted,
                                   CString& chosenName, BOOL openMode, BOOL saveMode, CWnd* parent)
    : CDialog(uikit::kWorkspaceDialog, parent),
      mEditor(std::make_unique<SECWSLBEditorEx>(stored, edited, deleted, *this)),
      mStoredNames(stored),
      mChosenName(chosenName),
      mOpenMode(openMode),
      mSaveMode(saveMode)
{
    uikit::LoadWorkspaceResources();
}

SECWsMgrDialogEx::~SECWsMgrDialogEx() = default;

BOOL SECWsMgrDialogEx::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Inserting at -1 appends and, unlike LB_ADDSTRING, never sorts, so row i starts out as entry
    // i of the stored names.
    for (INT_PTR index = 0; index < mStoredNames.GetSize(); ++index)
        SendDlgItemMessage(kIdList, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(mStoredNames[index].GetString()));
    EnableChoices(TRUE);
    mEditor->Initialize(this, kIdList, EditorStyle());
    const UINT caption = mOpenMode ? uikit::kIdsOpenWorkspace
                         : mSaveMode ? uikit::kIdsSaveWorkspace
                                     : uikit::kIdsWorkspaceManager;
    SetWindowText(Text(caption));
    mEditor->SetWindowText(Text(uikit::kIdsWorkspaces));
    SetDlgItemText(kIdActiveName, mChosenName.IsEmpty() ? Text(uikit::kIdsNoActiveWorkspace) : mChosenName);
    return TRUE;
}

void SECWsMgrDialogEx::EnableChoices(BOOL enable)
{
    const auto set = [this](int id, BOOL on) {
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(on);
    };
    set(kIdOpen, enable && mOpenMode);
    set(kIdSave, enable && mSaveMode);
    set(kIdDone, enable);
}

void SECWsMgrDialogEx::OnOK()
{
    // Enter presses the default button, Open: only when it can be pressed.
    CWnd* open = GetDlgItem(kIdOpen);
    // The base class OnOK is not called, so Enter during a row edit, or in a mode without Open,
    // leaves the dialog up.
    if (open != nullptr && open->IsWindowEnabled())
        OnChoose();
}

void SECWsMgrDialogEx::OnChoose()
{
    const int selected = List().GetCurSel();
    if (selected < 0) {
        MessageBox(Text(uikit::kIdsSelectAnItem), Text(uikit::kIdsWorkspaceManager), MB_OK);
        return;
    }
    CString name;
    List().GetText(selected, name);
    if (!workspace::IsValidRegistryName(name)) {
        MessageBox(Text(uikit::kIdsInvalidName), Text(uikit::kIdsWorkspaceManager), MB_OK);
        return;
    }
    // This is the caller's string, so the choice outlives the dialog. OnDone also ends with IDOK
    // but leaves the string as it was.
    mChosenName = name;
    EndDialog(IDOK);
}

void SECWsMgrDialogEx::OnDone()
{
    EndDialog(IDOK);
}
