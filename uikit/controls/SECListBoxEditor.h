#pragma once
// Turns a dialog's list box into an editable list of texts: a header strip with a caption and up to
// four buttons (New, Delete, Move Up, Move Down) above it, keyboard commands, editing a row in place
// and reordering by dragging. Every change is reported through hooks a derived editor overrides.

#include <array>
#include <memory>

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/Controls.h"

class SECListBoxEditorHelper;
class SECListBoxEdit;

class SECListBoxEditor : public CWnd {
    DECLARE_DYNAMIC(SECListBoxEditor)
public:
    // The style word given to Initialize.
    enum : UINT {
        kBrowseButton = 0x1,        // editing shows a "..." button; F2 in the list edits
        kTypeToEdit = 0x2,          // a typed character starts editing with it
        kHeaderButtons = 0x4,       // the header shows its buttons and answers clicks on them
        kToolTips = 0x8,            // tips for the header buttons (with kHeaderButtons)
        kKeys = 0x10,               // Insert, Delete, Alt+Up, Alt+Down
        kDragRows = 0x20,           // rows can be dragged to a new place
        kNoPlaceholder = 0x40,      // no empty last row standing for a new item
        kShowNew = 0x100,
        kShowDelete = 0x200,
        kShowMoveUp = 0x400,
        kShowMoveDown = 0x800,
    };
    enum Button { kNew, kDelete, kMoveUp, kMoveDown, kButtonCount };
    // Ids and codes inside the control family and to the dialog.
    static constexpr int kEditId = 100;
    static constexpr int kBrowseId = 101;
    static constexpr UINT kEditEnded = 1000;
    static constexpr UINT kKeyMessage = 0x500;  // wParam 0 at each key, 1 when Escape cancels
    static constexpr WORD kItemDeleted = 10;
    static constexpr WORD kItemMoved = 11;

    SECListBoxEditor();
    ~SECListBoxEditor() override;

    virtual BOOL Initialize(UINT id, CWnd* parent, UINT style);
    virtual BOOL Initialize(CWnd* parent, UINT id, UINT style);
    virtual void SetSpaceAdvance(BOOL advance) { mSpaceAdvance = advance; }
    virtual void EndEdit();
    virtual void OnEditStarted();
    virtual void OnEditEnded();
    virtual void OnItemRenamed(int index, const CString& oldText, const CString& newText);
    virtual void OnItemAdded(int index, const CString& text);
    virtual void OnItemMoved(int source, int target, const CString& text);
    // True: the item may go.
    virtual BOOL OnItemDeleting(int index, const CString& text);
    virtual void NewItem();
    virtual void DeleteSelected();
    virtual BOOL MoveSelectedDown();
    virtual BOOL MoveSelectedUp();
    virtual void EditSelected(UINT character);
    virtual int CalcHeaderHeight();
    virtual void LayoutButtons();
    virtual void UpdateToolTips();
    virtual void UpdateLayout();
    virtual void SetButtonStyle(UINT style);
    virtual void StartEdit(int index, BOOL isNewItem, LPCTSTR initialText);
    virtual int MoveItemUp(int index);
    virtual BOOL DeleteItem(int index);
    virtual void SetSpaceAdvanceCount(int count) { mSpaceAdvanceCount = count; }
    virtual void OnBrowse() {}

    CListBox& GetListBox();
    bool IsEditing() const { return mEdit != nullptr; }
    SECListBoxEdit* GetEdit() const { return mEdit.get(); }
    const CRect& GetButtonRect(int button) const { return mButtonRects[static_cast<size_t>(button)]; }
    // Runs a header button's command.
    void RunButton(int button);
    // Posts (selection changed) or sends a notification to the dialog.
    void Notify(WORD code, bool post);
    // The editor's part of a click and of the keys in the list box.
    void OnListClicked(UINT flags, CPoint point);
    bool OnListKey(UINT message, WPARAM key);
    void SetEditCancelled(bool cancelled) { mEditCancelled = cancelled; }
    UINT GetEditorStyle() const { return mStyle; }
    bool HasPlaceholder() const { return (mStyle & kNoPlaceholder) == 0; }

    CButton mBrowseButton;
    CToolTipCtrl mToolTip;
    std::unique_ptr<SECListBoxEdit> mEdit;
    std::unique_ptr<SECListBoxEditorHelper> mListBox;
    std::array<CRect, kButtonCount> mButtonRects;
    std::array<bool, kButtonCount> mButtonShown{true, true, true, true};
    UINT mStyle = 0;
    bool mInitialized = false;
    int mHeaderHeight = 0;
    CString mOldText;
    bool mEditCancelled = false;
    int mLastIndex = -1;
    int mLastTarget = -1;
    BOOL mSpaceAdvance = FALSE;
    int mSpaceAdvanceCount = 1;
    bool mIsNewItem = false;

protected:
    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    void EnsureEmptyLastRow();
    bool IsPlaceholderRow(int index);
    int SingleSelection();
    // Selects a row that a move placed, draws the list again and reports the move.
    void SelectMovedItem(int from, int placed);
    void PlaceBrowseButton(CRect& editRect);
    void AddTools();
    void RemoveTools();

    std::array<CBitmap, kButtonCount> mBitmaps;
    // The edit that ended last: its window is gone, its object may still be on the call stack.
    std::unique_ptr<SECListBoxEdit> mEndedEdit;
};
