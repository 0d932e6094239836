#pragma once
// The icon list of a shortcut-bar pane: one column of items, a large icon with its label centred below
// (or a small icon with the label beside it), two arrow buttons inside the list in place of a scroll bar,
// a raised frame on the item under the mouse and a sunken one on the pressed item, a click notification
// to the owner, and dragging items to another place in the same or another shortcut list of the program.

#include <memory>
#include <string>

#include "platform/core/Guid.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/OleDragDrop.h"
#include "uikit/treelist/SECListBase.h"

// Notification codes to the owner.
inline constexpr UINT WM_SHORTCUT_ITEMDROP = 1100;
inline constexpr UINT WM_SHORTCUT_ITEMCLICK = 1101;

// What the owner gets with a click: the header and the item (-1 when none).
struct SECShortcutListNotify {
    NMHDR hdr;
    int iItem;
};

class SECShortcutListCtrl : public SECListCtrl {
    DECLARE_DYNCREATE(SECShortcutListCtrl)
public:
    // Item look bits, kept in the item state.
    static constexpr UINT kLookMask = 0x0C00;
    static constexpr UINT kLookHot = 0x0400;
    static constexpr UINT kLookPressed = 0x0800;
    static constexpr int kItemSpacing = 12;
    static constexpr UINT_PTR kScrollTimer = 0xF0F0;
    static constexpr UINT kScrollPeriod = 250;
    static constexpr int kDragSlop = 5;
    // Hit-test answers for the arrow buttons.
    static constexpr int kHitUpButton = -10;
    static constexpr int kHitDownButton = -11;
    // Insertion mark positions.
    static constexpr int kMarkTop = -1;
    static constexpr int kMarkEnd = -2;

    class ScrollButton {
    public:
        explicit ScrollButton(bool up) : m_bUp(up) {}
        virtual ~ScrollButton() = default;
        virtual void Draw(CDC* dc);
        bool IsPressed() const { return (m_nState & kPressed) != 0; }
        void SetPressed(bool pressed) { m_nState = pressed ? (m_nState | kPressed) : (m_nState & ~kPressed); }

        static constexpr UINT kPressed = 0x1;
        RECT m_rect{};
        UINT m_nState = 0;
        bool m_bUp;
    };

    class ListDropTarget : public COleDropTarget {
    public:
        DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
        DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
        void OnDragLeave(CWnd* wnd) override;
        BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

        SECShortcutListCtrl* m_pOwner = nullptr;
        RECT m_rcMarker{};
        GUID m_sourceId{};

    private:
        bool FromThisProcess() const;
        void EraseMarker();
    };

    // The record dragged between lists: the item's image, data and label (not an address).
    struct DragItem {
        GUID source{};
        int image = 0;
        LPARAM data = 0;
        std::string label;
    };
    // The drag format; 0 when it cannot be registered.
    static CLIPFORMAT DragFormat();
    // The identifier of this process's shortcut lists, made on first use.
    static const GUID& ProcessId();
    // The block for a drag, and its reader (false for a block of another shape).
    static HGLOBAL EncodeDragItem(const DragItem& item);
    static bool DecodeDragItem(HGLOBAL block, DragItem* item);

    SECShortcutListCtrl();
    ~SECShortcutListCtrl() override;

    void SetFlatLook(BOOL flat);
    BOOL GetFlatLook() const { return m_bFlatLook; }
    int GetHoverIndex() const { return m_nHoverIndex; }
    UINT_PTR GetScrollTimer() const { return m_nTimer; }
    const ScrollButton* GetUpButton() const { return m_pUpButton.get(); }
    const ScrollButton* GetDownButton() const { return m_pDownButton.get(); }
    ListDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }
    void StartScrollTimer();
    void StopScrollTimer();
    // Item index of the gap under the point: the item just above and just below it.
    int GapAbove(CPoint point);
    int GapBelow(CPoint point);
    // Inserts a dragged item after `after` (-1: at the start); the new index or -1.
    int InsertDragItem(const DragItem& item, int after);

    // Overrides of the list's steps.
    BOOL SetTextColor(COLORREF c) override;
    BOOL DeleteItemByRecord(SECListItem* row) override;
    BOOL DeleteItems(int first, int count) override;
    BOOL DeleteAllItems() override;
    int HitTest(int x, int y, UINT* flags, int* column) override;
    void RecalcLayout() override;
    int GetRowSpacing() const override { return kItemSpacing; }
    void Paint(CDC* dc) override;
    void DrawRows(SECListPaintContext* context) override;
    void DrawItemIcon(SECListPaintContext* context) override;
    void DrawItemText(SECListPaintContext* context) override;

    // Steps of its own.
    virtual void RedrawItem(int index);
    virtual void DrawDropMarker(CDC* dc, const RECT& rect, int where);
    virtual void DrawScrollButtons(CDC* dc);
    virtual void PrepareDragData(COleDataSource* source, int index);
    virtual void OnContextMenuHook(CMenu* /*menu*/) {}
    virtual std::unique_ptr<ListDropTarget> CreateDropTarget();
    virtual std::unique_ptr<ScrollButton> CreateUpButton();
    virtual std::unique_ptr<ScrollButton> CreateDownButton();
    virtual void ScrollDown();
    virtual void ScrollUp();
    virtual void MarkerLeft(CDC* dc, const RECT& rect, int where);
    virtual void MarkerRight(CDC* dc, const RECT& rect, int where);
    virtual UINT GetItemLook(int index);
    virtual void SetItemLook(int index, UINT bits);
    virtual void SendNotify(UINT code, int item);
    using SECListCtrl::SendNotify;

protected:
    BOOL DispatchListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    int OnShortcutCreate();
    void OnShortcutDestroy();
    void LoadColors();
    void RecalcScrollButtons();
    void OnPress(CPoint point);
    void OnRelease(CPoint point);
    void OnMove(UINT flags, CPoint point);
    void OnScrollTimer();
    void OnWheel(short delta, CPoint screen);
    void OnContextMenu(CPoint screen);
    void SetView(DWORD view);
    bool LineScroll(bool down);
    void ClearAllLooks();
    void ClearHover();
    void StartDrag(int index);
    bool IsLargeView() const { return (m_dwListStyle & treelist::kViewMask) == 0; }

    int m_nHoverIndex = -1;
    UINT_PTR m_nTimer = 0;
    int m_nLastWheelDelta = 0;
    std::unique_ptr<ListDropTarget> m_pDropTarget;
    std::unique_ptr<ScrollButton> m_pUpButton;
    std::unique_ptr<ScrollButton> m_pDownButton;
    int m_nPressX = -1;
    int m_nPressY = -1;
    BOOL m_bFlatLook = FALSE;
};
