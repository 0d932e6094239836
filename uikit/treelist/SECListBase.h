/*
 * Declares one list class, shared by a control and a view, whose work is split into small virtual
 * steps over common state. Rows and columns sit in two vectors of owned records, while focus,
 * anchor, edited row, drop target and selection are row indices, so whatever inserts or deletes
 * rows has to keep those in step. Measuring and painting hand one SECListPaintContext from step to
 * step. The tip and the in-place editor reach back through SECListClient, which keeps them
 * independent of the template argument. Style questions are answered from two stored bit masks.
 */
#pragma once
// The owner-drawn multi-column list: rows of their own height, a header drawn in the client area, two
// scroll-bar children, selection with focus and anchor, type-ahead, in-place editing and tips. Written
// once over its window base: `SECListBaseC` is the control (on CWnd), `SECListBaseV` the view (on
// CView). Every step is a virtual of its own so that the tree and other derived lists replace single
// steps.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfc/Controls.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/ListView.h"
#include "uikit/treelist/SECListClient.h"
#include "uikit/treelist/SECListRecords.h"

class CView;
class SECListEdit;
class SECListTip;

namespace treelist {

// List style bits.
inline constexpr DWORD kViewMask = 0x0003;
// The style bits have the values of the common list view's LVS_ styles. The view is a two-bit
// number under kViewMask, not a flag: a view of 3 would also pass a bit test for 0x0001, so
// compare the masked value to ask for exactly this view.
inline constexpr DWORD kReportView = 0x0001;
inline constexpr DWORD kSingleSel = 0x0004;
inline constexpr DWORD kShowSelAlways = 0x0008;
inline constexpr DWORD kShareImageLists = 0x0040;
inline constexpr DWORD kSingleLineLabels = 0x0080;
inline constexpr DWORD kEditLabels = 0x0200;
inline constexpr DWORD kNoScroll = 0x2000;
inline constexpr DWORD kNoHeader = 0x4000;
inline constexpr DWORD kHeaderNotButtons = 0x8000;
// Covers each style bit above and leaves out 0x0C00. It stays in the low word; the high word of a
// window style holds the WS_ bits, so a list style and a window style can share one DWORD.
inline constexpr DWORD kListStyleBits = 0x0000F3FF;
// List extended style bits.
inline constexpr DWORD kExHeaderDrag = 0x00000010;
inline constexpr DWORD kExItemTips = 0x00100000;
inline constexpr DWORD kExRowLines = 0x00400000;
inline constexpr DWORD kExGridLines = 0x00800000;
inline constexpr DWORD kExFullRowSelect = 0x02000000;
inline constexpr DWORD kExFitColumns = 0x04000000;
inline constexpr DWORD kExKeepDeletedWidth = 0x08000000;
// Spans bits 20 to 28. That takes in the extended styles above except kExHeaderDrag: 0x10 &
// 0x1FF00000 is 0, so code that filters with this mask must carry that bit separately if it is to
// be kept.
inline constexpr DWORD kListExStyleBits = 0x1FF00000;
// Hit-test flags.
inline constexpr UINT kHitNowhere = 0x0001;
inline constexpr UINT kHitIcon = 0x0002;
inline constexpr UINT kHitLabel = 0x0004;
inline constexpr UINT kHitStateImage = 0x0008;
// Same value as kHitStateImage, as in the common list view's own hit flags. The bit alone cannot
// tell a state image from a point above the rows; the caller needs the row index or another flag
// as well.
inline constexpr UINT kHitAbove = 0x0008;
inline constexpr UINT kHitBelow = 0x0010;
// The directions are separate bits and can be joined: below and to the right is 0x0010 | 0x0020 =
// 0x0030. Test them with &, not with ==.
inline constexpr UINT kHitRight = 0x0020;
inline constexpr UINT kHitLeft = 0x0040;
inline constexpr UINT kHitDivider = 0x0800;
inline constexpr UINT kHitHeader = 0x1000;
inline constexpr UINT kHitRow = 0x2000;
inline constexpr UINT kHitLeftOfLabel = 0x4000;
inline constexpr UINT kHitRightOfLabel = 0x8000;
// Type-ahead flags.
inline constexpr UINT kTypeSearching = 1;
// The type-ahead flags are bits too, kept together in m_nTypeAheadFlags: a value of 5 means
// searching and failed at once.
inline constexpr UINT kTypeKeySinceTick = 2;
inline constexpr UINT kTypeFailed = 4;
inline constexpr UINT kTypeOff = 8;
// Scroll flags: which bars show.
inline constexpr DWORD kHorzBarShown = 0x100000;
// Both values equal the window styles WS_HSCROLL and WS_VSCROLL, but here they describe the
// scroll-bar children, not bars of the window frame.
inline constexpr DWORD kVertBarShown = 0x200000;

// Timer ids share one number space per window, so these three must differ from each other and from
// any timer a derived list starts. They are nonzero, which leaves 0 free to mean that no timer
// runs.
constexpr UINT_PTR kEditTimer = 1;
constexpr UINT_PTR kDragScrollTimer = 2;
constexpr UINT_PTR kTypeAheadTimer = 3;
constexpr UINT kEditDelay = 500;
constexpr UINT kHScrollBarId = 0xE910;
constexpr UINT kVScrollBarId = 0xE900;
constexpr UINT kEditorId = 1;
constexpr int kKeyboardHit = 70;
constexpr int kHorzLineStep = 15;
constexpr int kNewColumnWidth = 10;
constexpr int kMinFittedWidth = 20;
constexpr int kDispInfoCapacity = 2048;  // room offered to a parent that supplies texts on demand

}  // namespace treelist

// The member bodies that are not inline come from the .inl files, which SECListBase.cpp includes
// before it instantiates the template for CWnd and CView. A third window base needs its own
// instantiation there, or its users will not link.
template <class TWnd>
class SECListBase : public TWnd, public SECListClient {
public:
    SECListBase();
    // Defined out of line because destroying the unique_ptr members needs the complete editor and
    // tip types.
    ~SECListBase() override;
    // A copy would have two objects claim one window handle, and the unique_ptr members cannot be
    // copied anyway.
    SECListBase(const SECListBase&) = delete;
    SECListBase& operator=(const SECListBase&) = delete;

    // Window.
    virtual BOOL CreateEx(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateFromPlaceholder(UINT id, CWnd* parent);
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CScrollBar* GetScrollBarCtrl(int bar) const override;

    // Colours and fonts.
    virtual COLORREF GetBkColor() const;
    virtual COLORREF GetTextColor() const { return m_crText; }
    virtual COLORREF GetTextBkColor() const { return m_crTextBk; }
    virtual COLORREF GetGrayTextColor() const { return m_crGrayText; }
    virtual COLORREF GetRowBkColor() const { return m_crRowBk; }
    virtual COLORREF GetSelRowBkColor() const { return m_crSelRowBk; }
    virtual CFont* GetHeaderFont() const;
    // Answers just what SetNotifyWnd stored, null when nothing was set. GetNotifyWnd is the
    // separate, overridable question of where notifications go.
    virtual CWnd* GetStoredNotifyWnd() const { return m_pNotifyWnd; }
    virtual BOOL SetBkColor(COLORREF c);
    // The inline colour setters only store the value and answer TRUE. They invalidate nothing, so
    // a caller that wants the change on the screen at once has to repaint; several colours can
    // thus be set for one repaint.
    virtual BOOL SetTextColor(COLORREF c) { m_crText = c; return TRUE; }
    virtual BOOL SetTextBkColor(COLORREF c) { m_crTextBk = c; return TRUE; }
    virtual BOOL SetSelTextColor(COLORREF c) { m_crSelText = c; return TRUE; }
    virtual BOOL SetSelTextBkColor(COLORREF c) { m_crSelTextBk = c; return TRUE; }
    virtual BOOL SetGrayTextColor(COLORREF c) { m_crGrayText = c; return TRUE; }
    virtual BOOL SetRowBkColor(COLORREF c) { m_crRowBk = c; return TRUE; }
    virtual BOOL SetSelRowBkColor(COLORREF c) { m_crSelRowBk = c; return TRUE; }
    virtual BOOL SetTipBkColor(COLORREF c) { m_crTipBk = c; return TRUE; }
    virtual BOOL SetTipTextColor(COLORREF c) { m_crTipText = c; return TRUE; }
    // Only the pointer is kept; the font is not copied, so it has to stay alive while the list
    // uses it. Row heights measured with the former font are not reset here.
    virtual BOOL SetTextFont(CFont* font) { m_pTextFont = font; return TRUE; }
    virtual BOOL SetHeaderFont(CFont* font) { m_pHeaderFont = font; return TRUE; }
    virtual void SetNotifyWnd(CWnd* wnd) { m_pNotifyWnd = wnd; }
    virtual void SetTrackSysColors(bool on) { m_bTrackSysColors = on; }
    virtual bool GetTrackSysColors() const { return m_bTrackSysColors; }
    virtual void SetDragScrollTimer(UINT period);
    virtual void KillDragScrollTimer();

    // Rows on the screen.
    virtual void UpdateRows(int row, bool labelOnly, bool erase, bool toBottom, bool now);
    virtual void UpdateRowRange(int a, int b);
    virtual int GetTopIndex() const { return m_nTopIndex; }
    virtual int GetCountPerPage();
    virtual int GetCountAbove();
    virtual int GetMaxTopIndex();
    virtual int GetBottomIndex(SECListPaintContext* context = nullptr);
    virtual int GetFirstIndexBelow();
    virtual int GetPageUpIndex();
    virtual int GetIndexAtPoint(POINT point);
    // Goes through the virtual GetIndexAtPoint, so overriding that one changes both. Overriding
    // RowFromPoint alone leaves GetIndexAtPoint as it was.
    virtual int RowFromPoint(POINT point) { return GetIndexAtPoint(point); }
    virtual void SetItemHeight(int row, int height);
    virtual int GetRowsExtent(int a, int b, bool inclusive);
    virtual int GetRowsForExtent(int pixels, int start, bool forward);
    virtual void RecalcLayout();
    virtual void InvalidateRowSize(int row);

    // Columns.
    virtual BOOL DeleteColumnByHeading(const CString& heading);
    virtual BOOL DeleteColumn(int index);
    virtual BOOL DeleteAllColumns();
    int AddColumn(const CString& heading, int format = LVCFMT_LEFT, int width = -1, int image = -1);
    // The overloads share one name, so a derived list that overrides one of them hides the others
    // for its own callers unless it adds a using declaration. The same holds for InsertItem,
    // SetItem and GetItemText.
    virtual int InsertColumn(int index, const LVCOLUMNA* column);
    // Default arguments follow the static type of the call, not the object. An override that gives
    // other defaults would act differently through a base pointer than through its own type, so
    // repeat these exactly.
    virtual int InsertColumn(int index, const CString& heading, int format = LVCFMT_LEFT, int width = -1,
                             int subItem = -1, int image = -1, bool redraw = true);
    virtual int InsertColumn(int index, const SECListColumn& record, bool redraw);
    virtual BOOL MoveColumn(int from, int to, bool redraw);
    virtual BOOL GetColumn(int index, LVCOLUMNA* column) const;
    virtual BOOL SetColumn(int index, const LVCOLUMNA* column, bool redraw);
    virtual int GetColumnLeft(int index) const;
    virtual int GetColumnRight(int index) const;
    virtual BOOL SetColumnWidth(int index, int width);
    virtual int GetColumnWidth(int index) const;
    virtual BOOL SetColumnFormat(int index, int format);
    virtual int GetColumnFormat(int index) const;
    virtual BOOL SetColumnHeading(int index, const CString& heading);
    virtual CString GetColumnHeading(int index) const;
    BOOL SetColumnImage(int index, int image);
    int GetColumnImage(int index) const;
    virtual BOOL HasColumn(const CString& heading) const;
    virtual int GetColumnCount() const { return static_cast<int>(m_arrColumns.size()); }
    // Position and sub-item are two different numbers for a column, hence the two outputs. Methods
    // with a column or position parameter mean the place in the header; those with subItem mean
    // the cell's data. GetColumnSubItem converts from the first to the second.
    virtual BOOL FindColumn(const CString& heading, int* position, int* subItem) const;
    virtual SECListColumn* GetColumnRecord(int index) const;

    // Items.
    virtual LPARAM GetRowData(int row) const;
    virtual int GetItemCount() const { return static_cast<int>(m_arrItems.size()); }
    virtual int GetSubItemColumnCount() const { return m_nSubItemColumns; }
    virtual BOOL SetItem(LVITEMA* item, bool redraw);
    BOOL SetItem(int item, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM data);
    virtual BOOL SetItemEx(LVITEMA* item, const UINT* exRecord);
    virtual BOOL GetItem(LVITEMA* item, bool copy, bool notify);
    virtual BOOL GetItemEx(LVITEMA* item, UINT* exRecord, bool notify);
    virtual BOOL SetItemText(int item, int subItem, LPCSTR text);
    // Copies the cell text into `buffer` (terminated, whole characters) and answers the full length.
    int GetItemText(int item, int subItem, LPSTR buffer, int size);
    // The whole cell text, at any length.
    CString GetItemText(int item, int subItem);
    // The stored text of a cell without copying it; false when the parent supplies it.
    virtual bool PeekCellText(int item, int subItem, std::string_view* out);
    virtual BOOL DeleteItemByRecord(SECListItem* row);
    virtual BOOL DeleteItems(int first, int count);
    // Not virtual, but it calls the virtual DeleteItems with a count of 1, so a derived list that
    // overrides DeleteItems sees single deletions too.
    BOOL DeleteItem(int index) { return DeleteItems(index, 1); }
    virtual BOOL DeleteAllItems();
    // The size of the index vector itself, so an index entered twice would be counted twice.
    // Changes to the selection must keep each row in it at most once.
    virtual int GetSelectedCount() const { return static_cast<int>(m_arrSelected.size()); }
    virtual BOOL GetLabelIconRect(int item, RECT* rect, int part);
    virtual int InsertRow(int index, SECListItem* row);
    // Puts several new rows at `index` in one step (the list takes them); answers the index.
    int InsertRows(int index, std::vector<std::unique_ptr<SECListItem>> rows);
    int InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM data);
    int InsertItem(int index, LPCSTR text, int image);
    int InsertItem(int index, LPCSTR text);
    virtual int InsertItem(const LVITEMA* item);
    virtual int InsertItemAfter(SECListItem* row, const LVITEMA* item);
    virtual int InsertItemBefore(SECListItem* row, const LVITEMA* item);
    virtual void SetFocusItem(int index, bool select);
    virtual void MoveFocus(int index);
    virtual void DeselectAllExcept(int index);
    virtual void SelectRange(int a, int b, bool select);
    // Starts as -1, which means no row, since 0 is the first row. Check for it before using the
    // answer as an index.
    virtual int GetFocusItem() const { return m_nFocusItem; }
    virtual void GetContentExtent(SIZE* out, CDC* dc);
    virtual BOOL SetItemState(int item, UINT state, UINT mask);
    virtual UINT GetItemState(int item, UINT mask);
    virtual BOOL SetItemData(int item, LPARAM data);
    virtual LPARAM GetItemData(int item);
    virtual BOOL SelectItem(int index, bool select);
    virtual UINT GetCallbackMask() const { return m_nCallbackMask; }
    // Stores the mask and nothing more: rows already in the list are neither changed nor repainted
    // by it.
    virtual void SetCallbackMask(UINT mask) { m_nCallbackMask = mask; }
    virtual UINT GetExCallbackMask() const { return m_nExCallbackMask; }
    virtual void SetExCallbackMask(UINT mask) { m_nExCallbackMask = mask; }
    virtual int GetNextItem(int start, UINT flags);
    virtual void SetDropHilite(int index);
    virtual int GetDropHilite() const { return m_nDropHilite; }
    virtual CImageList* GetImageList(int kind) const;
    virtual CImageList* SetImageList(CImageList* list, int kind);
    virtual CImageList* CopyImageList(CImageList* list);
    virtual int HitTest(int x, int y, UINT* flags, int* column);
    virtual void SetTopIndex(int index);
    virtual void ScrollHorz(int delta);
    virtual void ScrollRows(int delta, bool fromBottom);
    virtual BOOL EnsureVisible(int index);
    virtual BOOL EnsureRangeVisible(int first, int last);
    virtual SECListEdit* EditLabel(int item, int column);
    // Null while there is no editor. The list keeps ownership, so callers must not delete the
    // pointer or hold it past the end of the edit.
    virtual SECListEdit* GetEditControl() const { return m_pEdit.get(); }
    virtual void KillEditTimer();

    // Styles.
    virtual bool HasListStyle(DWORD bits) const { return (m_dwListStyle & bits) == bits; }
    // Asks for all the given bits, not for one of them. With only kExRowLines set, asking for row
    // and grid lines together compares 0x00400000 with 0x00C00000 and answers false. Asking for 0
    // is true for any style.
    virtual bool HasListExStyle(DWORD bits) const { return (m_dwListExStyle & bits) == bits; }
    virtual void GetListStyles(DWORD* style, DWORD* exStyle) const;
    virtual void SetListStyles(DWORD style, DWORD exStyle, bool redraw);
    virtual DWORD GetListStyle() const { return m_dwListStyle; }
    virtual DWORD GetListExStyle() const { return m_dwListExStyle; }
    virtual void SetListStyle(DWORD style, bool redraw);
    virtual void SetListExStyle(DWORD exStyle, bool redraw);
    virtual void ModifyListStyle(DWORD remove, DWORD add, bool redraw);
    virtual void ModifyListExStyle(DWORD remove, DWORD add, bool redraw);
    virtual void ModifyListStyles(DWORD remove, DWORD add, DWORD removeEx, DWORD addEx, bool redraw);
    virtual void SetLabelWrap(bool wrap);
    virtual void SetItemTips(bool on);
    virtual void SetMultipleSelection(bool on);
    virtual bool GetItemTips() const { return (m_dwListExStyle & treelist::kExItemTips) != 0; }
    // The bit switches the header off, so the test is reversed: style 0 shows a header, style
    // 0x4000 does not.
    virtual bool IsHeaderVisible() const { return (m_dwListStyle & treelist::kNoHeader) == 0; }
    virtual void ShowHeader(bool show, bool buttons);
    // Reversed like the header test: multiple selection is what a list has until kSingleSel is
    // set.
    virtual bool IsMultipleSelection() const { return (m_dwListStyle & treelist::kSingleSel) == 0; }
    virtual void SetAutoUpdate(int on) { m_nAutoUpdate = on; }
    virtual int GetAutoUpdate() const { return m_nAutoUpdate; }

    // Layout and scrolling.
    virtual void UpdateScrollBars();
    virtual int GetContentWidth(CDC* dc = nullptr);
    // Equal to the item count here. It is a step of its own so that a derived list can scroll over
    // a different number of rows without changing what GetItemCount reports.
    virtual int GetScrollRowCount() const { return GetItemCount(); }
    // CWnd::GetClientRect is not virtual in MFC, so this one hides it: a call through a CWnd
    // pointer gets the window's own rectangle, a call through the list gets this one. Keep to one
    // of them within a calculation.
    virtual void GetClientRect(LPRECT rect) const;
    virtual CDC* GetMeasureDC(bool* callerDeletes);
    virtual void ResetRowHeights();
    virtual BOOL AutoSizeColumns();
    virtual CScrollBar* CreateScrollBarCtrl(DWORD style, UINT id);
    virtual void AddSubItems(SECListItem* row);
    virtual void RemoveSubItems(SECListItem* row);
    virtual void InitRow(SECListItem* row);
    virtual SECListItem* CreateRow();
    virtual void ShowScrollBarCtrl(int kind, bool show, const SCROLLINFO* info);

    // Measuring and painting.
    virtual void PrepareBkColor(SECListPaintContext* context);
    virtual void PrepareRowBkColor(SECListPaintContext* context);
    virtual void PrepareTextColors(SECListPaintContext* context);
    virtual void GetItemFont(SECListPaintContext* context);
    virtual CPen* GetRowLinePen();
    virtual CPen* GetColumnLinePen();
    virtual void MeasureRowIfDirty(SECListPaintContext* context);
    virtual void MeasureRow(int index, SECListPaintContext* context);
    virtual void MeasureItem(SECListPaintContext* context, int* height);
    virtual void GetIconRect(SECListPaintContext* context, RECT* rect);
    virtual void CalcLabelRect(SECListPaintContext* context, RECT* rect);
    virtual void RepositionScrollBars();
    virtual void FitColumnsToWidth();
    virtual int GetRowSpacing() const { return 0; }
    virtual int TrackColumnDivider(int x, int y, int column);
    virtual void Paint(CDC* dc);
    virtual BOOL PrepareItemPaint(SECListPaintContext* context);
    virtual SECListPaintContext* CreatePaintContext(CDC* dc);
    virtual CDC* CreateMemDC(CDC* dc, const CRect& rect);
    virtual void DrawHeader(SECListPaintContext* context);
    virtual void DrawHeaderItem(int column, bool pressed);
    virtual int DrawHeaderImage(CDC* dc, int column, RECT* rect, UINT* format);
    // The image that follows the mouse while a header item is dragged: the heading on grey, the
    // button face transparent. The caller owns it.
    virtual CImageList* CreateHeaderDragImage(int column);
    virtual void ShowHeaderDropMarker(int x, int y, int column);
    // An empty hook for derived lists; nothing in the base depends on its being overridden.
    virtual void OnColumnMoved(int /*from*/, int /*to*/) {}
    virtual void DrawRows(SECListPaintContext* context);
    virtual void DrawRow(SECListPaintContext* context);
    virtual void DrawItem(SECListPaintContext* context);
    virtual void DrawItemIcon(SECListPaintContext* context);
    virtual void DrawItemText(SECListPaintContext* context);
    virtual void DrawRowLine(CDC* dc, int row, const RECT& strip);
    virtual void DrawGridLines(CDC* dc, int row, const RECT& strip);
    virtual void UpdateVertScroll(int count);
    virtual void UpdateHorzScroll(int width);

    // Keys: focused row, sub-item, Shift, Ctrl.
    virtual void OnKeySpace(int focus, int subItem, bool shift, bool ctrl);
    virtual void OnKeyUp(int focus, int subItem, bool shift, bool ctrl);
    virtual void OnKeyDown(int focus, int subItem, bool shift, bool ctrl);
    virtual void OnKeyF2(int focus, int subItem, bool shift, bool ctrl);
    virtual void OnKeyReturn(int focus, int subItem, bool shift, bool ctrl);
    virtual void OnKeyHome(int focus, int subItem, bool shift, bool ctrl);
    virtual void OnKeyEnd(int focus, int subItem, bool shift, bool ctrl);
    // Left, Back, Right and Multiply do nothing in a flat list. They exist so that a derived list,
    // such as a tree, can give them a meaning without touching the key handling.
    virtual void OnKeyLeft(int /*focus*/, int /*subItem*/, bool /*shift*/, bool /*ctrl*/) {}
    virtual void OnKeyBack(int /*focus*/, int /*subItem*/, bool /*shift*/, bool /*ctrl*/) {}
    virtual void OnKeyRight(int /*focus*/, int /*subItem*/, bool /*shift*/, bool /*ctrl*/) {}
    virtual void OnKeyMultiply(int /*focus*/, int /*subItem*/, bool /*shift*/, bool /*ctrl*/) {}
    virtual void OnKeyPageUp(int focus, int subItem, bool shift, bool ctrl);
    virtual void OnKeyPageDown(int focus, int subItem, bool shift, bool ctrl);

    // Notifications.
    virtual LRESULT SendNotify(UINT code);
    // Notifications with an empty body here reach nobody until a derived class overrides them.
    // Those without a body in the class have an implementation of their own, for example
    // NotifyBeginLabelEdit and NotifyKeyDown.
    virtual void NotifyBeginDrag(int /*item*/, int /*x*/, int /*y*/) {}
    virtual BOOL NotifyBeginLabelEdit(int item, int subItem);
    virtual void NotifyBeginRDrag(int /*item*/, int /*x*/, int /*y*/) {}
    virtual void NotifyDeleteItem(int index);
    virtual BOOL NotifyEndLabelEdit(int item, int subItem, CString* text, bool accept);
    virtual void OnLabelEdited(int /*item*/, int /*subItem*/) {}
    virtual void NotifySelChanged(int /*newItem*/, int /*oldItem*/, int /*byMouse*/) {}
    // The base answers FALSE for each change. An override gets the new and the old row to decide
    // by, and either may be -1 if it stands for no row.
    virtual BOOL NotifySelChanging(int /*newItem*/, int /*oldItem*/, int /*byMouse*/) { return FALSE; }
    virtual void NotifyGetDispInfo(LVITEMA* item);
    virtual void NotifySetDispInfo(LVITEMA* /*item*/) {}
    virtual void NotifyGetExDispInfo(LVITEMA* /*item*/, UINT* /*exRecord*/) {}
    virtual void NotifyInsertItem(int index);
    virtual void NotifyKeyDown(UINT key);
    virtual void NotifyColumnClick(int position);
    virtual BOOL ChangeSelection(int index, UINT hitFlags, UINT keyFlags, bool byMouse);
    virtual void OnSelectionChanged(int /*index*/, bool /*byMouse*/) {}
    virtual CWnd* GetNotifyWnd() const;
    virtual void SplitCreateStyles(CREATESTRUCT* cs);
    virtual void EvaluateClick(POINT point, int row, UINT hitFlags, bool* pending, bool* select);

    // Owner services for the tip and the editor.
    HWND GetOwnerHwnd() const override { return this->m_hWnd; }
    // Reversed, because the stored bit asks for a single line: style 0 wraps, style 0x0080 does
    // not.
    BOOL IsLabelWrap() const override { return (m_dwListStyle & treelist::kSingleLineLabels) == 0; }
    BOOL EndLabelEdit(bool accept) override;
    // The editor and the tip work with header positions but fetch text by sub-item, so they need
    // this between GetCellRect, which takes a column, and GetCellText, which takes a sub-item.
    int GetColumnSubItem(int column) const override;
    BOOL GetScrollOrigin(POINT* origin) const override;
    void GetListArea(RECT* rect) const override;
    BOOL GetCellRect(int item, int column, RECT* rect, int part) override;
    // Uses the overload that returns a CString, so a long text is not cut to a buffer's size
    // before the tip or the editor gets it.
    CString GetCellText(int item, int subItem) override { return GetItemText(item, subItem); }
    void ClientToScreenRect(RECT* rect) const override;
    CWnd* SetCaptureTo(bool capture) override;
    BOOL IsItemSelected(int item) const override;
    // These four replace the client's default of 0, which is black, so the tip and the editor take
    // the list's own colours.
    COLORREF GetSelTextColor() const override { return m_crSelText; }
    COLORREF GetSelTextBkColor() const override { return m_crSelTextBk; }
    COLORREF GetTipTextColor() const override { return m_crTipText; }
    COLORREF GetTipBkColor() const override { return m_crTipBk; }
    CFont* GetTextFont() const override;

    // Type-ahead search: the first row from `start` on (wrapping) whose label starts with `text` in
    // either ASCII case; -1 when none.
    int FindItemByPrefix(int start, const std::string& text);
    int GetAnchorItem() const { return m_nAnchorItem; }
    int GetEditItem() const { return m_nEditItem; }
    SECListTip* GetTip() const { return m_pTip.get(); }
    // The list keeps ownership. Rows are held by unique_ptr, so a row's address survives
    // insertions and index shifts, but not its own deletion; prefer the pointer to an index across
    // calls that may move rows.
    SECListItem* GetRow(int index) const;
    DWORD GetScrollFlags() const { return m_dwScrollFlags; }
    POINT GetScrollOffset() const { return m_ptScrollOrigin; }
    int GetHeaderHeight() const { return m_nHeaderHeight; }

protected:
    // Message handlers.
    int OnCreate(LPCREATESTRUCT create);
    // The handlers are not virtual, so declaring one again in a derived class only hides it. To
    // change how a message is treated, override DispatchListMessage or one of the virtual steps.
    void OnDestroy();
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos);
    void OnVScroll(UINT code, UINT pos);
    BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnLButtonDblClk(UINT flags, POINT point);
    void OnRButtonDown(UINT flags, POINT point);
    void OnRButtonUp(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    void OnTimer(UINT_PTR id);
    void OnKeyDownMsg(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSetFocus();
    void OnKillFocus(HWND newFocus);
    void OnEnable(BOOL enable);
    void OnSysColorChange();
    BOOL OnSetCursor();
    void OnEditUpdate();
    // Handles one message of the list family; FALSE passes it on to the window base.
    virtual BOOL DispatchListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    LRESULT Notify(NMHDR* header, UINT code);
    void Gesture(int row, bool shift, bool ctrl, bool followUp);
    int SelectedPosition(int index) const;
    bool IsSelectedRow(int index) const;
    void AddSelected(int index);
    void RemoveSelected(int index);
    bool ItemHasCallbacks(const SECListItem* row) const;
    int PitchOf(int row);
    int MeasuredHeight(int row);
    void HideTip();
    bool HasFocus() const;
    // Repaints the header where a drop marker at this position was drawn.
    void RedrawHeaderAt(int position);
    void TrackHeaderDrag(POINT point, int column);
    void EndHeaderDragImage();

    int m_nTypeAheadTimeout = 250;
    int m_nWheelDelta = 0;
    int m_nTopIndex = 0;
    int m_nHeaderHeight = 20;
    // The row and column members that start at -1 hold no row or column yet; 0 would already name
    // the first one.
    int m_nEditCandidate = -1;
    int m_nCurColumn = 0;
    int m_nEditItem = -1;
    int m_nSubItemColumns = 0;
    int m_nFocusItem = -1;
    int m_nDropHilite = -1;
    int m_nAnchorItem = -1;
    int m_nHotColumn = -1;
    LRESULT m_nNotifyResult = 0;
    UINT m_nCallbackMask = 0;
    UINT m_nExCallbackMask = 0;
    // Zero in these three means no timer is running.
    UINT_PTR m_nEditTimer = 0;
    UINT_PTR m_nDragScrollTimer = 0;
    UINT_PTR m_nTypeAheadTimer = 0;
    UINT m_nTypeAheadFlags = 0;
    // All bits clear already describes a usable list: header shown, multiple selection and wrapped
    // labels, since those three are switched off by a set bit. Style 0x4004, for instance, has no
    // header and selects one row at a time.
    DWORD m_dwListStyle = 0;
    DWORD m_dwListExStyle = 0;
    DWORD m_dwScrollFlags = 0;
    // Zero is a real colour, black, not a mark for an unset one, so the colours need to be filled
    // in before the first paint.
    COLORREF m_crText = 0;
    COLORREF m_crTextBk = 0;
    COLORREF m_crSelText = 0;
    COLORREF m_crSelTextBk = 0;
    COLORREF m_crGrayText = 0;
    COLORREF m_crRowBk = 0;
    COLORREF m_crSelRowBk = 0;
    COLORREF m_crTipBk = 0;
    COLORREF m_crTipText = 0;
    COLORREF m_crBk = 0;
    bool m_bOnDivider = false;
    bool m_bSelVetoed = false;
    bool m_bEndingEdit = false;
    int m_nAutoUpdate = 0;
    bool m_bItemDrag = false;
    bool m_bHeaderDrag = false;
    bool m_bClickPending = false;
    bool m_bTrackSysColors = false;
    HCURSOR m_hDividerCursor = nullptr;
    CFont* m_pTextFont = nullptr;
    CFont* m_pHeaderFont = nullptr;
    CImageList* m_pImageLists[4] = {};
    // Holds the image lists that this object itself has to free, while m_pImageLists keeps plain
    // pointers. Both arrays have four entries, so an index by kind must lie from 0 to 3. When an
    // owned list is replaced, its plain pointer must not be left behind.
    std::unique_ptr<CImageList> m_ownLists[4];
    std::unique_ptr<CImageList> m_pHeaderDragImage;
    std::unique_ptr<SECListTip> m_pTip;
    POINT m_ptScrollOrigin{0, 0};
    POINT m_ptLastDown{0, 0};
    CString m_strEditOriginal;
    std::string m_strTypeAhead;
    // Order is header position, so moving a column reorders this vector and changes the positions
    // of the columns between.
    std::vector<std::unique_ptr<SECListColumn>> m_arrColumns;
    std::vector<std::unique_ptr<SECListItem>> m_arrItems;
    // These are row indices and go stale when rows shift. With 2, 5 and 9 selected, deleting row 3
    // must leave 2, 4 and 8, and inserting one row at 0 must then give 3, 5 and 9. The ascending
    // order has to survive each change.
    std::vector<int> m_arrSelected;  // sorted ascending
    // Declared after the rows and columns, and members are destroyed in reverse order, so an
    // editor still open goes before the records it may refer to.
    std::unique_ptr<SECListEdit> m_pEdit;
    // Not owned: the window set here must outlive the list or be replaced by null first.
    CWnd* m_pNotifyWnd = nullptr;
    int m_nPressedColumn = -1;
    int m_nDropColumn = -1;
    // The order matches SB_HORZ (0) and SB_VERT (1), so those can serve as the index. SB_BOTH is 3
    // and lies outside the array.
    std::unique_ptr<CScrollBar> m_bars[2];  // horizontal, vertical
};

using SECListBaseC = SECListBase<CWnd>;

// The list control: the list base with its run-time class.
class SECListCtrl : public SECListBaseC {
    DECLARE_DYNCREATE(SECListCtrl)
public:
    // Creation through the run-time class builds the object without arguments, so a default
    // constructor has to stay available.
    SECListCtrl() = default;
};
