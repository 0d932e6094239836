#pragma once
// The object list: a modeless window listing the document's objects of one type, one row per object or,
// for groups, turnouts and lumber, one row per name with counts and costs. It follows the document's
// selection both ways, opens an object's sheet, changes costs, deletes and exports the table.

#include "platform/core/Profile.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "ui/layers/CExtListCtrl.h"
#include "ui/layers/DialogPlacement.h"
#include "ui/layers/ObjectListTable.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class CDocInfo;
class WZObject;

class CObjectListDlg : public CDialog {
public:
    CObjectListDlg(CDocInfo& doc, const CAppProfile* profile);

    // Opens the window for the document, titled after it; closed tells its owner when it goes. Null when
    // it could not be made.
    static CObjectListDlg* Open(CDocInfo& doc, const CString& title, const CAppProfile* profile, CWnd* parent,
        std::function<void()> closed);

    // The file the export writes; without one the user is asked through the file dialog.
    void SetExportPath(const CString& path) { mExportPath = path; }
    void Close();

    CExtListCtrl& List() { return mList; }
    int Type() const { return mType; }
    bool IsSummary() const;
    // The row of an object number, or of a summary name; -1 when none.
    int FindRowOf(int number) const;
    int FindSummaryRow(const CString& name, const CString& part) const;
    std::vector<CString> RowTexts(int row) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd* window, CPoint screen);
    afx_msg LRESULT OnObjectSelected(WPARAM, LPARAM number);
    afx_msg LRESULT OnObjectDeselected(WPARAM, LPARAM number);
    afx_msg LRESULT OnAllDeselected(WPARAM, LPARAM);
    afx_msg LRESULT OnObjectAdded(WPARAM, LPARAM object);
    afx_msg LRESULT OnObjectRemoved(WPARAM, LPARAM object);
    afx_msg LRESULT OnObjectChanged(WPARAM, LPARAM object);
    DECLARE_MESSAGE_MAP()

private:
    void Rebuild();
    void InsertColumns();
    void AddObject(WZObject& object, bool rewrite);
    void AddMembers(WZObject& object, bool rewrite);
    void AddSummaryRow(WZObject& object, bool rewrite);
    void AddObjectRow(WZObject& object, bool rewrite);
    void RemoveObject(WZObject& object);
    void ApplyPendingCost(WZObject& object, const CString& key);
    void SelectRowQuietly(int row, bool select);
    void OnRowSelection(int row, bool selected);
    void SelectSummaryObjects(const CString& name, bool select);
    WZObject* RowObject(int row) const;
    bool RowsInNumberOrder() const;
    int NumberRowBound(int number) const;
    void ShowRowProperties(int row);
    void RenameGroups(int row);
    void ShowCostMenu(CPoint screen);
    void AskCost();
    // The cost typed for the selected rows: set on their objects by a rebuild.
    void ChangeCost(double cost);
    void OnTypeChanged();
    void OnExport();
    void PlaceWindow();
    void LayoutControls(int cx, int cy);
    void StoreSetting(const char* name, int value) const;
    CString WidthsKey() const;

    CDocInfo& mDoc;
    const CAppProfile* mProfile;
    qvx::ui::DialogPlacement mPlacement;
    CExtListCtrl mList;
    CComboBox mTypes;
    std::vector<qvx::ui::ObjectListColumn> mColumns;
    std::function<void()> mClosed;
    CString mExportPath;
    CString mTitle;
    int mType = qvx::ui::kObjectListGroups;
    bool mRecursive = false;
    bool mSummarize = false;
    bool mInitialised = false;
    bool mRebuilding = false;
    // Row selections the window makes for the document are not passed back to it.
    bool mFollowingDocument = false;
    CSize mMargins;
    // The cost typed for the rows whose keys are listed, set on their objects by the next rebuild.
    std::set<std::string> mCostKeys;
    double mNewCost = 0.0;
    bool mCostPending = false;
};
