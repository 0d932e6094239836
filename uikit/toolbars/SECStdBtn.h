#pragma once
// SECStdBtn: a toolbar button that is not a window: a command, an image in the bitmap manager, style
// and state bits and a rectangle in its toolbar. It sizes itself from the toolbar's metrics, tracks a
// press, answers tool-tip queries and draws itself through the toolbar's off-screen context. A button
// with the separator bit is a separator.

#include "platform/core/Types.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/CommonControls.h"

class SECCustomToolBar;
class SECBtnDrawContext;
class SECStdBtn;

// Style bits: the low word the button's style, the high word its state (as the toolbar control's).
constexpr DWORD SEC_TBBS_SEPARATOR = 0x00000001;
constexpr DWORD SEC_TBBS_CHECKBOX = 0x00000002;
constexpr DWORD SEC_TBBS_DROPDOWN = 0x00000008;
constexpr DWORD SEC_TBBS_CHECKED = 0x00010000;
constexpr DWORD SEC_TBBS_PRESSED = 0x00020000;
constexpr DWORD SEC_TBBS_DISABLED = 0x00040000;
constexpr DWORD SEC_TBBS_HIDDEN = 0x00080000;
constexpr DWORD SEC_TBBS_INDETERMINATE = 0x00100000;
constexpr DWORD SEC_TBBS_WRAPPED = 0x00200000;
constexpr DWORD SEC_TBBS_SELECTED = 0x01000000;
constexpr DWORD SEC_TBBS_HOT = 0x02000000;
constexpr DWORD SEC_TBBS_NOUPDATEDISABLE = 0x10000000;
constexpr DWORD SEC_TBBS_VCENTER = 0x20000000;

// Class tags (SECStdBtn::m_nType).
enum SECBtnKind : int {
    kSECStdBtn = 0,
    kSECWndBtn = 2,
    kSECTBMenuBtn = 3,
    kSECCapMenuBtn = 4,
    kSECBtnCaption = 5,
    kSECComboBtn = 6,
};

// Notification codes a button or its toolbar sends to the toolbar's owner.
constexpr int SEC_TBN_DROPDOWN = -710;
constexpr int SEC_TBN_DROPMENU = -2120;
constexpr int SEC_TBN_CLOSEMENU = -2121;
constexpr int SEC_TBN_ENTERMENUMODE = -2122;
constexpr int SEC_TBN_EXITMENUMODE = -2123;

// Inform codes.
constexpr int SEC_INFORM_STYLE = 1;
constexpr int SEC_INFORM_WNDMSG = 257;

// Window-button notification codes (high word of wParam of "WM_SECTOOLBARWNDNOTIFY").
constexpr UINT SEC_WNDBTN_CREATED = 0x101;
constexpr UINT SEC_WNDBTN_ENTER = 0x201;

// The one registered message of window buttons.
UINT SECToolBarWndNotifyMessage();

// One record per concrete button class: the factory of a default-constructed button.
struct SECBtnClass {
    SECStdBtn* (*pfnCreate)();
};

// An entry of an application's button map; a null class ends the map.
struct SECBtnMapEntry {
    const SECBtnClass* pClass;
    UINT nID;
    DWORD dwStyle;
    DWORD classData[5];
};

// The style change Inform (1, ...) carries.
struct SECBtnStyleChange {
    DWORD set;
    DWORD clear;
};

// The message Inform (257, ...) forwards to a window button's window.
struct SECBtnWndMsg {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The record buttons and toolbars send with WM_NOTIFY.
struct SECTBNotify {
    NMHDR hdr;
    int iItem;      // the button's command id
    int nIndex;     // the button's index, -1 from the toolbar itself
    LPARAM param1;
    LPARAM param2;
};

class SECStdBtn {
public:
    SECStdBtn() = default;
    SECStdBtn(const SECStdBtn&) = delete;
    SECStdBtn& operator=(const SECStdBtn&) = delete;

    UINT m_nID = 0;
    int m_nImage = 0;
    DWORD m_nStyle = 0;
    int m_x = -1, m_y = -1;
    int m_cx = 23, m_cy = 22;
    int m_nType = kSECStdBtn;
    SECCustomToolBar* m_pToolBar = nullptr;
    int m_nMode = 0;

    virtual void SetMode(BOOL bVertical) { m_nMode = bVertical; }
    virtual void SetStyle(DWORD nStyle) { m_nStyle = nStyle; }
    virtual DWORD GetStyle() const { return m_nStyle; }
    virtual BOOL TestStyle(DWORD mask) const { return (m_nStyle & mask) == mask; }
    virtual void SetPos(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    virtual void Invalidate(BOOL bErase = FALSE) const;
    virtual void Init(SECCustomToolBar* pToolBar, const DWORD* pData);
    virtual BOOL CanDrag() const { return TRUE; }
    virtual void Draw(CDC& dc, SECBtnDrawContext& ctx);
    virtual BOOL OnLButtonDown(int x, int y);
    virtual void OnMouseMove(int x, int y);
    virtual void OnCancel();
    virtual UINT OnLButtonUp(int x, int y);
    virtual void OnVisibilityChange() {}
    virtual void OnBarStyleChange(DWORD) {}
    virtual int GetToolInfo(int x, int y, TOOLINFO* pTI);
    virtual void Inform(int nCode, void* pData);
    virtual void AdjustSize();
    virtual void GetStateData(int& nSize, BYTE*& pData) { nSize = 0, pData = nullptr; }
    virtual void SetStateData(int, const BYTE*) {}
    virtual LRESULT SendNotify(int nCode, LPARAM param1 = 0, LPARAM param2 = 0);
    virtual void DrawFace(SECBtnDrawContext& ctx, BOOL bNoFrame, int& x, int& y, int& cx, int& cy,
                          int nImageWidth = -1);
    virtual void DrawDisabled(SECBtnDrawContext& ctx, int x, int y, int cx, int cy);
    virtual void DrawChecked(SECBtnDrawContext& ctx, int x, int y, int cx, int cy);
    virtual void DrawIndeterminate(SECBtnDrawContext& ctx, int x, int y, int cx, int cy);
    virtual void DrawSelectFrame(SECBtnDrawContext& ctx);
    virtual void SelectImage(SECBtnDrawContext& ctx);
    virtual BOOL DrawSeparator(CDC& dc);
    virtual void DrawButton(SECBtnDrawContext& ctx);
    virtual void DrawImage(int x, int y, int cx, int cy, SECBtnDrawContext& ctx, int srcX, int srcY);
    virtual void BlendWithToolBar(CDC& dc, SECBtnDrawContext& ctx);
    virtual void DrawSelection(SECBtnDrawContext& ctx);
    virtual void Blit(CDC& dc, SECBtnDrawContext& ctx);
    virtual ~SECStdBtn() = default;
    virtual const SECBtnClass* GetButtonClass() const;

    static const SECBtnClass classSECStdBtn;

    CRect Rect() const { return CRect(m_x, m_y, m_x + m_cx, m_y + m_cy); }
    BOOL IsSeparator() const { return (m_nStyle & SEC_TBBS_SEPARATOR) != 0; }
    BOOL IsHidden() const { return (m_nStyle & SEC_TBBS_HIDDEN) != 0; }
    BOOL IsWrapped() const { return (m_nStyle & SEC_TBBS_WRAPPED) != 0; }

protected:
    // Paints the mask DC black where the composed button shows neither face nor highlight.
    void MakeMask(SECBtnDrawContext& ctx, int x, int y, int cx, int cy);
    // The classic frames of the face, shared with the menu buttons; moves the rectangle inward.
    void DrawClassicFrame(SECBtnDrawContext& ctx, BOOL bNoFrame, int& x, int& y, int& cx, int& cy, int& imageX,
                          int& imageY);
};

template <class T>
SECStdBtn* SECCreateButton()
{
    return new T;
}
