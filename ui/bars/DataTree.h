#pragma once
// The data tree: a heading row and one row per property of the object the main frame shows, or the
// summary of a multiple selection. A typed value replaces the object by an edited copy with undo.

#include "ui/bars/DataRows.h"
#include "platform/mfc/ImageList.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/treelist/SECTreeBase.h"

#include <vector>

class CDocInfo;
class IDocumentModel;
class WZObject;

class CDataTree : public SECTreeCtrl {
public:
    static constexpr UINT kTreeId = 34302;

    // Rebuilds the rows when forced or when the kind differs; else rewrites the changed ones.
    void ShowObjectData(WZObject* object, bool force);
    // Without a document the tree is emptied.
    void ShowSelectionSummary(CDocInfo* doc);
    // The heading only: no rows.
    void Reset(const CString& title);
    // A closing document takes its objects with it: the tree lets go of them.
    void ForgetDocument(const CDocInfo& doc);
    void SetTitle(const CString& title) { mTitle = title; }
    const DataRowCache& Rows() const { return mCache; }
    // Applies the text to the shown object's row as the edit of a label would.
    bool ApplyRowText(size_t index, const CString& text);

    // A ticked row's flag is cleared; a clear one (or any, right after a value was typed straight into
    // the template) is set and keeps the value the row shows.
    void ToggleRowCheck(size_t index);

    BOOL NotifyBeginLabelEdit(int item, int subItem) override;
    BOOL NotifyEndLabelEdit(int item, int subItem, CString* text, bool accept) override;
    // The layer and cut-and-fill rows drop a chooser over the row that moves the selection's editable
    // objects; other rows start editing their text.
    void EditSelectedRow(size_t index);

    // Space flips the focused row's check box; on other rows it selects as usual.
    void OnKeySpace(int focus, int subItem, bool shift, bool ctrl) override;
    // A click on a row's check box flips it; a click on the row already chosen, or a double click,
    // edits the row as in a property grid.
    LRESULT SendNotify(UINT code) override;
    void OnKeyF2(int focus, int subItem, bool shift, bool ctrl) override;
    // A character typed on a row that can be edited starts editing it with that character.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The right-click menu (DataTreeMenu.cpp): "Change value" for the row under the cursor, the fixed
    // end, proportional resizing and the layer pop-up's width; its commands go to the main window.
    void ShowRowMenu(POINT screen);
    // "Change value": edits the row the menu was opened on.
    void EditMenuRow();

    CString mTitle;
    WZObject* mObject = nullptr;
    CDocInfo* mSummaryOf = nullptr;
    bool mRebuilt = false;

private:
    // The document of the shown object, noted when it is shown: the object may be gone by the time
    // its document closes.
    const IDocumentModel* mObjectDocument = nullptr;
    // The window's items follow the cache; nothing to do before the window exists.
    void FillItems(bool rebuild);
    // The index of the cached row an item shows, or -1 for the heading and unknown items.
    int RowIndexOf(HTREEITEM item) const;

    void CreateStateImages();
    // The document whose selection the choosers change, when it may be changed now.
    CDocInfo* SelectionDocument() const;
    bool IsChooserRow(size_t index) const;
    // The row under the cursor when the click hit its icon or label; -1 otherwise.
    int ClickedRow();
    bool IsEditableRow(size_t index) const;

    DataRowCache mCache;
    CImageList mStates;
    // Set when a value went straight into a template object; the next check-box flip sets its flag.
    bool mEditedDirectly = false;
    bool mBoxesShown = false;
    int mMenuRow = -1;
    HTREEITEM mHeading = nullptr;
    // The row chosen when the mouse button went down: a click on it edits it.
    HTREEITEM mChosenAtPress = nullptr;
    std::vector<HTREEITEM> mItems;
};

// The "Object Data Window" bar: the data tree over its whole inside.
class CDataBar : public SECControlBar {
    DECLARE_DYNCREATE(CDataBar)
public:
    static constexpr UINT kBarId = 59404;
    void ResetTree() { mDataPane.Reset(CString()); }
    CDataTree mDataPane;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
