/*
 * Edits user tools through a list box whose rows point, by item data, to copies owned by m_copies.
 * Menu text goes into the selected copy as it is typed, while command, arguments and folder stay
 * in the controls until CommitEdits runs. Selecting, adding and moving therefore commit first and
 * then call ShowSelection, which refills the fields from the copy. DoDataExchange fills the list
 * on the way in and, on OK, gives the copies to the caller's array in row order.
 */
#include "uikit/toolbars/SECUserToolsDlg.h"

#include <algorithm>

#include "platform/core/MessageBox.h"
#include "uikit/toolbars/ShortcutResources.h"

using namespace uikit;

BEGIN_MESSAGE_MAP(SECUserToolsDlg, CDialog)
    ON_LBN_SELCHANGE(kIdcToolList, OnSelectTool)
    ON_EN_CHANGE(kIdcMenuText, OnMenuTextChange)
    ON_EN_KILLFOCUS(kIdcMenuText, OnMenuTextKillFocus)
    ON_BN_CLICKED(kIdcAddTool, OnAdd)
    ON_BN_CLICKED(kIdcRemoveTool, OnRemove)
    ON_BN_CLICKED(kIdcMoveUp, OnMoveUp)
    ON_BN_CLICKED(kIdcMoveDown, OnMoveDown)
END_MESSAGE_MAP()

namespace {

// Controls that need a selected row. The move buttons are left out because they also depend on
// where the row stands.
constexpr UINT kSelectionControls[] = {kIdcRemoveTool,    kIdcMenuText,      kIdcMenuTextLabel, kIdcCommand,
                                       kIdcCommandLabel,  kIdcArguments,     kIdcArgumentsLabel, kIdcDirectory,
                                       kIdcDirectoryLabel};

} // namespace

// The comma expression registers the dialog templates before the base class receives the template
// id.
SECUserToolsDlg::SECUserToolsDlg(CWnd* parent)
    : CDialog((LoadShortcutResources(), kUserToolsDialog), parent),
      m_commandEdit(std::make_unique<SECBrowseFileEdit>()), m_directoryEdit(std::make_unique<SECBrowseDirEdit>())
{
}

SECUserToolsDlg::~SECUserToolsDlg() = default;

BOOL SECUserToolsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_toolList.SubclassDlgItem(kIdcToolList, this);
    m_commandEdit->SetTitle(LoadShortcutString(kStrSelectProgram));
    m_commandEdit->SetFilter(LoadShortcutString(kStrProgramFilter));
    m_directoryEdit->SetTitle(LoadShortcutString(kStrSelectDirectory));
    m_commandEdit->Initialize(kIdcCommand, this);
    m_directoryEdit->Initialize(kIdcDirectory, this);
    // The fill adds rows to m_toolList, so it comes after the list is attached.
    UpdateData(FALSE);
    CenterWindow();
    return TRUE;
}

void SECUserToolsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_pTools == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate) {
        for (INT_PTR i = 0; i < m_pTools->GetSize(); ++i) {
            m_copies.push_back(std::unique_ptr<SECUserTool>(static_cast<SECUserTool*>((*m_pTools)[i])->Clone()));
            const int row = m_toolList.AddString(m_copies.back()->m_strMenuText);
            m_toolList.SetItemDataPtr(row, m_copies.back().get());
        }
        if (m_toolList.GetCount() > 0)
            m_toolList.SetCurSel(0);
        ShowSelection();
        return;
    }
    // The last typed command, arguments and folder may still be only in the controls, so they are
    // committed before the copies are handed over.
    CommitEdits();
    SECFreeUserTools(*m_pTools);
    // Walking the rows rather than m_copies gives the array the order on screen. release() passes
    // ownership to the array, so the clear() below does not delete the tools just added.
    for (int row = 0; row < m_toolList.GetCount(); ++row) {
        SECUserTool* tool = ToolAt(row);
        auto owned = std::find_if(m_copies.begin(), m_copies.end(), [tool](const auto& p) { return p.get() == tool; });
        if (owned != m_copies.end())
            m_pTools->Add(owned->release());
    }
    m_copies.clear();
    m_pEditing = nullptr;
}

void SECUserToolsDlg::OnCancel()
{
    // With m_pEditing null, a focus change while the dialog closes makes OnMenuTextKillFocus
    // return before it could touch a deleted copy.
    m_pEditing = nullptr;
    m_copies.clear();
    CDialog::OnCancel();
}

// GetCurSel returns -1 when nothing is selected; that becomes a null tool here, which callers test
// for.
SECUserTool* SECUserToolsDlg::ToolAt(int row) const
{
    return row < 0 ? nullptr : static_cast<SECUserTool*>(m_toolList.GetItemDataPtr(row));
}

// The menu text is missing here because OnMenuTextChange has already stored it.
void SECUserToolsDlg::CommitEdits()
{
    if (m_pEditing == nullptr)
        return;
    GetDlgItemText(kIdcCommand, m_pEditing->m_strCommand);
    GetDlgItemText(kIdcArguments, m_pEditing->m_strArgs);
    GetDlgItemText(kIdcDirectory, m_pEditing->m_strDirectory);
}

void SECUserToolsDlg::ShowSelection()
{
    m_pEditing = ToolAt(m_toolList.GetCurSel());
    // Setting the menu text raises EN_CHANGE. The flag makes OnMenuTextChange ignore it; otherwise
    // each refill would read the text back and rebuild the row.
    m_filling = true;
    SetDlgItemText(kIdcMenuText, m_pEditing ? m_pEditing->m_strMenuText : CString());
    SetDlgItemText(kIdcCommand, m_pEditing ? m_pEditing->m_strCommand : CString());
    SetDlgItemText(kIdcArguments, m_pEditing ? m_pEditing->m_strArgs : CString());
    SetDlgItemText(kIdcDirectory, m_pEditing ? m_pEditing->m_strDirectory : CString());
    m_filling = false;
    UpdateControls();
}

void SECUserToolsDlg::UpdateControls()
{
    const int row = m_toolList.GetCurSel();
    const int count = m_toolList.GetCount();
    GetDlgItem(kIdcAddTool)->EnableWindow(count < kMaxUserToolsInMenu);
    for (UINT id : kSelectionControls)
        GetDlgItem(id)->EnableWindow(row >= 0);
    // With three rows, row 0 can move only down and row 2 only up. With no selection row is -1 and
    // both buttons are off.
    GetDlgItem(kIdcMoveUp)->EnableWindow(row > 0);
    GetDlgItem(kIdcMoveDown)->EnableWindow(row >= 0 && row < count - 1);
}

void SECUserToolsDlg::OnSelectTool()
{
    CommitEdits();
    ShowSelection();
}

// A list box cannot change a row's text in place, so the row is deleted and inserted again with
// its item data. insertAt counts rows after the deletion: moving row 1 of 3 down deletes row 1,
// then inserts at 2, the end of the two left. SetCurSel sends no LBN_SELCHANGE, so OnSelectTool
// does not run.
void SECUserToolsDlg::ReplaceRow(int row, SECUserTool* tool, int insertAt)
{
    m_toolList.SetRedraw(FALSE);
    m_toolList.DeleteString(static_cast<UINT>(row));
    const int at = m_toolList.InsertString(insertAt, tool->m_strMenuText);
    m_toolList.SetItemDataPtr(at, tool);
    m_toolList.SetCurSel(at);
    m_toolList.SetRedraw(TRUE);
}

void SECUserToolsDlg::OnMenuTextChange()
{
    const int row = m_toolList.GetCurSel();
    SECUserTool* selected = ToolAt(row);
    if (m_filling || selected == nullptr)
        return;
    GetDlgItemText(kIdcMenuText, selected->m_strMenuText);
    ReplaceRow(row, selected, row);
}

void SECUserToolsDlg::OnMenuTextKillFocus()
{
    if (m_pEditing == nullptr || !m_pEditing->m_strMenuText.IsEmpty())
        return;
    AfxMessageBox(LoadShortcutString(kStrBlankMenuText), MB_OK);
    GetDlgItem(kIdcMenuText)->SetFocus();
}

void SECUserToolsDlg::OnAdd()
{
    if (m_toolList.GetCount() >= kMaxUserToolsInMenu)
        return;
    CommitEdits();
    m_copies.push_back(std::make_unique<SECUserTool>());
    SECUserTool* tool = m_copies.back().get();
    tool->m_strMenuText = LoadShortcutString(kStrNewTool);
    // The list template has no LBS_SORT, so the new row goes to the end.
    const int row = m_toolList.AddString(tool->m_strMenuText);
    m_toolList.SetItemDataPtr(row, tool);
    m_toolList.SetCurSel(row);
    ShowSelection();
    GetDlgItem(kIdcMenuText)->SetFocus();
    // Selects the whole placeholder text, so the first key typed replaces it.
    SendDlgItemMessage(kIdcMenuText, EM_SETSEL, 0, -1);
}

void SECUserToolsDlg::OnRemove()
{
    const int row = m_toolList.GetCurSel();
    SECUserTool* tool = ToolAt(row);
    if (tool == nullptr)
        return;
    m_pEditing = nullptr; // nothing is committed into the removed tool
    m_toolList.DeleteString(static_cast<UINT>(row));
    // The row goes before its copy, so no row is left pointing to a deleted tool.
    std::erase_if(m_copies, [tool](const auto& p) { return p.get() == tool; });
    const int count = m_toolList.GetCount();
    // Selects the row that moved up, or the new last one: removing row 2 of 3 leaves two rows and
    // picks min(2, 1) = 1. With an empty list, ShowSelection blanks and disables the fields.
    if (count > 0)
        m_toolList.SetCurSel(std::min(row, count - 1));
    ShowSelection();
}

void SECUserToolsDlg::MoveSelection(int by)
{
    const int row = m_toolList.GetCurSel();
    SECUserTool* tool = ToolAt(row);
    if (tool == nullptr)
        return;
    const int target = row + by;
    if (target < 0 || target >= m_toolList.GetCount())
        return;
    // ShowSelection below rewrites the fields from the tool, so typing not committed here would be
    // lost.
    CommitEdits();
    ReplaceRow(row, tool, target);
    ShowSelection();
}

void SECUserToolsDlg::OnMoveUp()
{
    MoveSelection(-1);
}

void SECUserToolsDlg::OnMoveDown()
{
    MoveSelection(1);
}
