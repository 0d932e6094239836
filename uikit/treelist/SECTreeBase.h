/*
 * Lays a tree over a flat list: the list base goes on working with rows by number, while the
 * overrides here turn a row into its item and back. GetItemAt goes from row to handle, ItemIndex
 * from handle to row, and GetNode from handle to node. Tree methods take handles, whereas the
 * list's callbacks arrive with row numbers. Texts of further columns can be held in a
 * SECSubItemTextStorage, which is absent at first. Bodies that are not inline come from two .inl
 * files compiled in SECTreeBase.cpp.
 */
#pragma once
// The owner-drawn multi-column tree on the list base: every item is a `_Node`, and every item that
// can be seen has one row of the list, in pre-order, whose data is the item's handle. Handles are
// stable ids, never reused in the control's life and looked up in a table, so a deleted item's handle
// answers null or 0 everywhere. Written once over its list base: `SECTreeBaseC` on the list control,
// `SECTreeBaseV` on the list view.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/user/TreeView.h"
#include "uikit/treelist/SECListBase.h"
#include "uikit/treelist/SECListView.h"
#include "uikit/treelist/SECSubItemTextStorage.h"
#include "uikit/treelist/SECTreeNode.h"

namespace treelist {

// Tree style bits kept by the tree, and those kept as list styles.
inline constexpr DWORD kTreeKeptBits = 0x417;
// Holds all of kTreeKeptBits and two bits more, 0x08 and 0x20, since 0x43F less 0x417 is 0x28.
inline constexpr DWORD kTreeSplitBits = 0x43F;
// Tree extended style bits.
inline constexpr DWORD kTreeExMultiSel = 0x0100000;
inline constexpr DWORD kTreeExLabelWrap = 0x0200000;
inline constexpr DWORD kTreeExHeader = 0x0400000;
inline constexpr DWORD kTreeExTips = 0x0800000;
inline constexpr DWORD kTreeExProgressive = 0x1000000;
inline constexpr DWORD kTreeExHoverExpand = 0x2000000;
inline constexpr DWORD kTreeExHeaderButtons = 0x4000000;
inline constexpr DWORD kTreeExHeaderDrag = 0x8000000;
// Sum of the six flags from kTreeExMultiSel to kTreeExHoverExpand; kTreeExHeaderButtons and
// kTreeExHeaderDrag lie outside this mask.
inline constexpr DWORD kTreeExSplitBits = 0x3F00000;
// Insert-after code for a descending sorted insert.
inline constexpr std::uintptr_t kSortDescending = 0xFFFF0010;
// Expansion code: collapse and delete the children.
inline constexpr UINT kCollapseReset = 0x8000;
inline constexpr UINT kTreeButtonMax = 15;
inline constexpr int kSingleLineMax = 259;

// Tree handles as the object tree's items and back (the root is -0x10000 in both).
inline std::intptr_t ToTreeItem(HTREEITEM item) { return reinterpret_cast<std::intptr_t>(item); }
inline HTREEITEM FromTreeItem(std::intptr_t item) { return reinterpret_cast<HTREEITEM>(item); }

}  // namespace treelist

// The tree's paint record: the item's record, its inherited extended state and the node.
struct SECTreePaintContext : SECListPaintContext {
    using SECListPaintContext::SECListPaintContext;
    TVITEMA m_tvItem{};
    UINT m_exState[3] = {};
    _Node* m_pNode = nullptr;
};

// The template is instantiated explicitly in SECTreeBase.cpp for SECListCtrl and SECListView, so
// use on another list base needs a further instantiation there. The using-declarations matter: a
// method declared here hides the base methods of the same name, so without them the row-number
// overloads could no longer be called on a tree. Base members are reached through this-> because
// TList is a template parameter and plain names would not be looked up in it.
template <class TList>
class SECTreeBase : public TList {
public:
    using TList::EnsureVisible;
    using TList::GetItem;
    using TList::GetItemText;
    using TList::GetNextItem;
    using TList::SelectItem;
    using TList::SelectRange;
    using TList::SetItem;
    using TList::SetItemData;
    using TList::GetItemData;
    using TList::GetItemState;
    using TList::SetItemState;
    using TList::SetItemText;
    using TList::DeleteItem;
    using TList::InsertItem;
    using TList::SetItemHeight;
    using TList::HitTest;
    using TList::EditLabel;
    using TList::InsertColumn;

    SECTreeBase();
    ~SECTreeBase() override;

    // Creation.
    BOOL CreateEx(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id) override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override { return CreateEx(style, 0, rect, parent, id); }
    void SplitCreateStyles(CREATESTRUCT* cs) override;
    // Replaces a dialog's control of that id, keeping its styles, place and z-order.
    BOOL CreateFromPlaceholder(UINT id, CWnd* dialog) override;
    // Dialog data exchange: makes the tree from its placeholder the first time.
    void DDXTreeControl(CDataExchange* dx, UINT id);

    // Handles.
    BOOL IsValidItem(HTREEITEM item) const;
    // The pointer is good only while the item lives; across calls that may delete items, keep the
    // handle instead.
    _Node* GetNode(HTREEITEM item) const;
    HTREEITEM GetItemAt(int row) const;
    // A negative answer means that the item has no row, for instance under a collapsed parent;
    // ItemHasRow rests on this.
    int ItemIndex(HTREEITEM item, int start = 0) const;

    // Insertion and deletion.
    HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert);
    HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM data,
                         HTREEITEM parent, HTREEITEM after);
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL InsertItems(TVITEMA** items, HTREEITEM parent, int count, bool redraw);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems() override;
    BOOL MoveItem(HTREEITEM item, HTREEITEM newParent, bool redraw, HTREEITEM after = TVI_LAST);
    virtual BOOL RemoveItem(HTREEITEM item);
    // A derived tree can override this to attach data of its own to each item. The object must
    // derive from _Node, which NodeOf counts on when it casts down without a check.
    virtual _Node* CreateNode() { return new _Node; }

    // Navigation.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code);
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetRootItem(HTREEITEM item = nullptr) const;
    HTREEITEM GetNextTreeItem(HTREEITEM item) const;
    HTREEITEM GetPrevTreeItem(HTREEITEM item) const;
    // Starts at the scroll position, whereas GetLastVisibleItem takes the last row of the whole
    // list: with 100 rows and the top row at 40, the two answer rows 40 and 99, whether or not row
    // 99 is on screen.
    HTREEITEM GetFirstVisibleItem() const { return GetItemAt(this->m_nTopIndex); }
    HTREEITEM GetLastVisibleItem() const { return GetItemAt(this->GetItemCount() - 1); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
    // The item of the focus row, which need not be the only selected one when multiple selection
    // is on; GetFirstSelectedItem and GetNextSelectedItem are there to walk the selection.
    HTREEITEM GetSelectedItem() const { return GetItemAt(this->m_nFocusItem); }
    HTREEITEM GetDropHilightItem() const { return GetItemAt(this->m_nDropHilite); }
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
    HTREEITEM GetPrevSelectedItem(HTREEITEM item) const;

    // Item data.
    virtual BOOL GetItem(TVITEMA* item, bool copyText, bool askOwner);
    BOOL GetItem(TVITEMA* item) { return GetItem(item, true, true); }
    virtual BOOL SetItem(TVITEMA* item);
    BOOL SetItem(UINT mask, HTREEITEM item, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM data);
    CString GetItemText(HTREEITEM item, int column = 0);
    virtual BOOL SetItemText(HTREEITEM item, int column, LPCSTR text);
    virtual BOOL SetItemLabel(HTREEITEM item, LPCSTR text);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage);
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    LPARAM GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, LPARAM data);
    UINT SetItemHeight(HTREEITEM item, UINT height);
    BOOL ItemHasChildren(HTREEITEM item) const;
    BOOL ItemReportsChildren(HTREEITEM item);
    BOOL IsItemExpanded(HTREEITEM item) const;
    BOOL IsItemVisible(HTREEITEM item) const;
    BOOL ItemHasRow(HTREEITEM item) const { return ItemIndex(item) >= 0; }
    BOOL IsItemSelectedItem(HTREEITEM item) const;
    BOOL GetItemRect(HTREEITEM item, RECT* rect, int flag);
    // Counts the table of live items, so children of collapsed parents are included; GetItemCount
    // of the list counts rows.
    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    int CountChildren(HTREEITEM item, bool recurse, bool expandedOnly) const;
    UINT GetIndent() const { return m_nIndent; }
    // Rounds an odd indent up to the next even number, 19 to 20, and leaves 20 alone, so half an
    // indent is a whole number of pixels. It only stores the value; nothing is laid out or
    // repainted here.
    void SetIndent(UINT indent) { m_nIndent = indent + (indent & 1); }
    HTREEITEM HitTest(POINT point, UINT* flags);
    HTREEITEM HitTest(TVHITTESTINFO* info);
    virtual BOOL SetItemExState(TVITEMA* item, const UINT* exRecord);
    virtual BOOL GetItemExState(TVITEMA* item, UINT* exRecord, bool askOwner);

    // Expansion, selection and visibility.
    virtual BOOL Expand(HTREEITEM item, UINT code, bool updateDisplay = true, bool force = false);
    BOOL ExpandAll(HTREEITEM item, bool redraw);
    BOOL CollapseAll(HTREEITEM item, bool redraw);
    HTREEITEM ExpandSelectedItem(UINT code);
    void SetScrollOnExpand(bool on) { m_bScrollOnExpand = on; }
    BOOL EnsureVisible(HTREEITEM item, bool keepParent = false);
    BOOL Select(HTREEITEM item, UINT code);
    BOOL SelectItem(HTREEITEM item);
    BOOL SelectDropTarget(HTREEITEM item, bool ensureVisible = true);
    BOOL SelectSetFirstVisible(HTREEITEM item);
    BOOL SelectRange(HTREEITEM a, HTREEITEM b, bool select);
    BOOL SelectSubtree(HTREEITEM item);
    SECListEdit* EditLabel(HTREEITEM item, int column = 0);
    virtual BOOL UpdateItem(HTREEITEM item, bool labelOnly = false, bool erase = true, bool toBottom = false, bool now = false);
    BOOL RedrawItem(HTREEITEM item);

    // Hidden and disabled items.
    BOOL SetItemHidden(HTREEITEM item, bool hide);
    void ShowAllItems();
    BOOL SetItemDisabled(HTREEITEM item, bool disable);
    void SetHideDisabled(bool on);
    bool GetHideDisabled() const { return m_bHideDisabled; }
    BOOL IsItemHidden(HTREEITEM item) const;
    BOOL IsItemDisabled(HTREEITEM item) const;
    // A null start asks NextWith for the first match; GetNextHiddenItem passes the last item found
    // to go on from there. The disabled pair works the same way with the other bit.
    HTREEITEM GetFirstHiddenItem() const { return NextWith(nullptr, _Node::kExHidden); }
    HTREEITEM GetNextHiddenItem(HTREEITEM item) const { return NextWith(item, _Node::kExHidden); }
    HTREEITEM GetFirstDisabledItem() const { return NextWith(nullptr, _Node::kExDisabled); }
    HTREEITEM GetNextDisabledItem(HTREEITEM item) const { return NextWith(item, _Node::kExDisabled); }
    BOOL SetAllItemsDisabled(bool disable);
    BOOL SetHiddenLevel(WORD level);
    // The level is kept in the root node, so before the root exists the answer is 0.
    WORD GetHiddenLevel() const { return m_pRoot ? m_pRoot->GetHiddenLevel() : 0; }

    // Sorting and columns.
    virtual int CompareItems(HTREEITEM a, HTREEITEM b);
    BOOL SortChildren(HTREEITEM item, bool recurse = false, bool ascending = true);
    BOOL SortChildrenCB(const TVSORTCB* sort, bool recurse = false);
    virtual SECSubItemTextStorage* EnableSubItemTextStorage(bool on);
    // The pointer itself is the switch: it starts null, so no column texts are stored per item
    // until storage is enabled.
    virtual bool HasSubItemTextStorage() const { return m_pStorage != nullptr; }
    // A subItem of -1 leaves the number to the control. Stored texts go by column number, so
    // inserting, deleting and moving columns have counterparts in SECSubItemTextStorage that shift
    // them; without that step texts would end up under the wrong headings.
    int InsertColumn(int index, const CString& heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1,
                     int image = -1, bool redraw = true) override;
    BOOL DeleteColumn(int index) override;
    BOOL DeleteColumnByHeading(const CString& heading) override;
    void OnColumnMoved(int from, int to) override;

    // Styles.
    BOOL GetTreeStyles(DWORD* style, DWORD* exStyle) const;
    void SetTreeStyles(DWORD style, DWORD exStyle, bool redraw);
    DWORD GetTreeStyle() const;
    DWORD GetTreeStyleEx() const { return m_dwTreeStyleEx; }
    void SetTreeStyle(DWORD style, bool redraw);
    void SetTreeStyleEx(DWORD exStyle, bool redraw);
    BOOL ModifyTreeStyle(DWORD remove, DWORD add, bool redraw);
    BOOL ModifyTreeStyleEx(DWORD remove, DWORD add, bool redraw);
    BOOL ModifyTreeStyles(DWORD remove, DWORD add, DWORD removeEx, DWORD addEx, bool redraw);
    void SetLabelWrap(bool wrap) override;
    void SetItemTips(bool on) override;
    void SetMultipleSelection(bool on) override;
    void ShowHeader(bool show, bool buttons) override;
    CImageList* SetImageList(CImageList* list, int kind) override;

    // Drawing the tree column.
    virtual BOOL GetButtonRect(int row, const RECT& cell, RECT* button);
    virtual void DrawLines(SECTreePaintContext* context);
    virtual void DrawButton(SECTreePaintContext* context);
    virtual void DrawHorzLine(CDC* dc, bool selected, int x1, int x2, int y);
    virtual void DrawVertLine(CDC* dc, bool selected, int y1, int y2, int x);
    virtual void MeasureLabel(CDC* dc, _Node* node, const std::string& text, RECT* rect);
    virtual CImageList* CreateDragImage(HTREEITEM item);
    // The drag image of the item, or of every selected row; `point` gets its top-left corner.
    CImageList* CreateDragImageEx(HTREEITEM item, POINT* point);
    // One record per selected row: its rectangle moved by its indentation, relative to the union.
    struct DragRect {
        RECT row;
        RECT label;
        int offset;
    };
    RECT GetSelectionDragRects(std::vector<DragRect>* rects, POINT* point);

    // Notifications.
    virtual void NotifyTreeGetDispInfo(TVITEMA* item);
    virtual void NotifyTreeSetDispInfo(TVITEMA* item);
    virtual void NotifyItemExpanded(HTREEITEM item, UINT code);
    virtual BOOL NotifyItemExpanding(HTREEITEM item, UINT code);
    virtual void NotifyTreeGetExDispInfo(TVITEMA* /*item*/, UINT* /*exRecord*/) {}
    virtual void NotifyTreeSetExDispInfo(TVITEMA* /*item*/, UINT* /*exRecord*/) {}
    virtual BOOL NotifyDeleteTreeItem(HTREEITEM item);

    // List-base steps the tree replaces.
    LPARAM GetRowData(int row) const override;
    // The LVITEMA overloads address a row by number and the TVITEMA ones an item by handle. Both
    // kinds are needed, as the first overrides the list base's virtual methods.
    BOOL SetItem(LVITEMA* item, bool redraw) override;
    BOOL GetItem(LVITEMA* item, bool copy, bool notify) override;
    BOOL SetItemEx(LVITEMA* item, const UINT* exRecord) override;
    BOOL GetItemEx(LVITEMA* item, UINT* exRecord, bool notify) override;
    void GetItemFont(SECListPaintContext* context) override;
    void MeasureRowIfDirty(SECListPaintContext* context) override;
    void MeasureItem(SECListPaintContext* context, int* height) override;
    BOOL PrepareItemPaint(SECListPaintContext* context) override;
    // List code that makes its contexts through this call gets a SECTreePaintContext in a tree, so
    // tree steps can cast back to it. The caller owns the object, as SECListView::AdvancePage
    // shows by putting it in a unique_ptr; deletion through the base pointer works because
    // SECListPaintContext has a virtual destructor.
    SECListPaintContext* CreatePaintContext(CDC* dc) override { return new SECTreePaintContext(dc); }
    void DrawItem(SECListPaintContext* context) override;
    void OnKeyReturn(int focus, int subItem, bool shift, bool ctrl) override;
    void OnKeyLeft(int focus, int subItem, bool shift, bool ctrl) override;
    // Calls the virtual OnKeyLeft, so a class that overrides that method changes Backspace with
    // it.
    void OnKeyBack(int focus, int subItem, bool shift, bool ctrl) override { OnKeyLeft(focus, subItem, shift, ctrl); }
    void OnKeyRight(int focus, int subItem, bool shift, bool ctrl) override;
    void OnKeyMultiply(int focus, int subItem, bool shift, bool ctrl) override;
    void NotifyBeginDrag(int item, int x, int y) override;
    void NotifyBeginRDrag(int item, int x, int y) override;
    BOOL NotifyBeginLabelEdit(int item, int subItem) override;
    BOOL NotifyEndLabelEdit(int item, int subItem, CString* text, bool accept) override;
    void OnLabelEdited(int item, int subItem) override;
    void NotifySelChanged(int newItem, int oldItem, int cause) override;
    BOOL NotifySelChanging(int newItem, int oldItem, int cause) override;
    void NotifyKeyDown(UINT key) override;
    void NotifyGetDispInfo(LVITEMA* item) override;
    void NotifySetDispInfo(LVITEMA* item) override;
    UINT GetRowState(int item, UINT mask) const override;
    // The view owns no characters, so it must be used before the cell's text is changed or freed.
    bool PeekCellText(int item, int subItem, std::string_view* out) override;

    // Checks that rows and items agree: every visible item has exactly one row, in pre-order, whose
    // data is its handle. For tests and the fuzz target.
    bool RowsMatchTree() const;

protected:
    // On SECListView the base version drops WM_PAINT during printing, so that message has to go on
    // to TList and not be handled at tree level.
    BOOL DispatchListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnTreeLButtonDown(UINT flags, POINT point);
    void OnTreeLButtonDblClk(UINT flags, POINT point);

    HTREEITEM HandleOf(const SECTreeNode* node) const;
    // Casts const away and goes down to _Node without a check, which holds only while each node
    // comes from CreateNode. Null stays null.
    _Node* NodeOf(const SECTreeNode* node) const { return static_cast<_Node*>(const_cast<SECTreeNode*>(node)); }
    _Node* ParentNode(HTREEITEM item) const;
    void MakeRoot();
    bool NodeVisible(const _Node* node) const;
    bool InheritedEx(const _Node* node, UINT bit) const;
    SECListItem* MakeRow(const _Node* node);
    void InsertRowFor(_Node* node);
    void InsertChildRows(_Node* node);
    void AppendVisibleSubtree(_Node* node, std::vector<std::unique_ptr<SECListItem>>& rows);
    void RemoveDescendantRows(_Node* node);
    BOOL SyncRows();
    void SyncRow(_Node* node);
    BOOL DeleteOne(_Node* node);
    HTREEITEM NextWith(HTREEITEM item, UINT bit) const;
    int Level(const _Node* node) const;
    int RootIndent() const;
    // Takes row numbers because the list reports selection changes by row; NMTREEVIEWA names the
    // items by handle.
    void FillTreeNotify(NMTREEVIEWA* info, int newRow, int oldRow) const;
    void CopyRecord(const _Node* node, TVITEMA* out) const;
    BOOL SortNode(_Node* parent, bool recurse, const std::function<int(_Node*, _Node*)>& compare);
    void RebuildAfterSort(_Node* item);
    // Works from handles, since a sort gives items new row numbers while their handles stay as
    // they were.
    void RestoreSelection(const std::vector<HTREEITEM>& selected, HTREEITEM caret);
    void LayoutAndRepaint();
    BOOL ExpandRecursive(_Node* node);

    std::unique_ptr<SECSubItemTextStorage> m_pStorage;
    // Plain pointer, null until the root is made; code that may run earlier has to test it, as
    // GetHiddenLevel does.
    _Node* m_pRoot = nullptr;
    UINT m_nIndent = 20;
    bool m_bHideDisabled = false;
    DWORD m_dwTreeStyle = 0;
    DWORD m_dwTreeStyleEx = 0;
    UINT_PTR m_nHoverTimer = 0;
    UINT m_nHoverDelay = 1000;
    UINT m_nAnimationSteps = 5;
    int m_nAnimationCounter = 0;
    bool m_bScrollOnExpand = true;

    // The map holds plain pointers: erasing an entry frees no node, so deletion has to do both.
    std::unordered_map<std::uint32_t, _Node*> m_nodes;  // live items by id
    // Starts at 1, so that the null handle names no item. Codes such as kSortDescending,
    // 0xFFFF0010, lie at the far end of the 32-bit range.
    std::uint32_t m_nNextId = 1;
    bool m_bDeletingAll = false;
    mutable int m_nRowHint = 0;
};

using SECTreeBaseC = SECTreeBase<SECListCtrl>;

// The tree control: the tree base with its run-time class.
class SECTreeCtrl : public SECTreeBaseC {
    // Needs the default constructor below, through which MFC makes the object from its run-time
    // class, and has its partner IMPLEMENT_DYNCREATE in SECTreeBase.cpp.
    DECLARE_DYNCREATE(SECTreeCtrl)
public:
    SECTreeCtrl() = default;
};

using SECTreeBaseV = SECTreeBase<SECListView>;

// The tree as a document view, printable like the list view.
class SECTreeView : public SECTreeBaseV {
    DECLARE_DYNCREATE(SECTreeView)
public:
    SECTreeView() = default;
};
