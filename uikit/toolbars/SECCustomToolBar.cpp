/*
 * Keeps a toolbar as an ordered list of heap-allocated button objects and carries creation,
 * selection, command updates, hit testing, painting and saved state through that list. Buttons are
 * built from ids by CreateButton and CreateSeparator, which look up classes and images in the
 * attached manager or, without one, in the bar's own maps and bitmap manager. The selected and hot
 * buttons are held as indices, with -1 for none, so code that inserts or removes a button must
 * shift them. Edits to the list mark the floating, horizontal and vertical layouts dirty, and
 * events such as creation, selection and hiding reach the manager through NotifyManager once a
 * window exists.
 */
#include "uikit/toolbars/SECCustomToolBar.h"

#include <algorithm>

#include "platform/mfc/DC.h"
#include "platform/user/Paint.h"
#include "platform/gdi/SysColors.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/toolbars/SECBmpMgr.h"
#include "uikit/toolbars/SECBtnDrawContext.h"
#include "uikit/toolbars/SECCustomToolBarInfoEx.h"
#include "uikit/toolbars/SECToolBarManager.h"

IMPLEMENT_DYNCREATE(SECCustomToolBar, SECControlBar)

BOOL SECCustomToolBar::s_bCommandInProgress = FALSE;
BOOL SECCustomToolBar::s_bAltDrag = FALSE;

UINT SECNoDelayHideMessage()
{
    // Registering the same string again gives the same number, so separate modules agree on the
    // message. The function-local static also lets other code ask for it before this file's
    // globals are initialised.
    static const UINT message = ::RegisterWindowMessage("WM_NODELAYHIDE");
    return message;
}

namespace {

// The message map entry for a registered message stores the address of a UINT variable, so the
// function result has to live in one.
const UINT kNoDelayHideMessage = SECNoDelayHideMessage();

// Command update of one button through the toolbar's style setter.
class SECCustomToolCmdUI : public CCmdUI {
public:
    SECCustomToolBar* m_pBar = nullptr;

    void Enable(BOOL bOn) override
    {
        // CCmdUI::DoUpdate reads this flag after the update handler has run. Left unset, a
        // handler's own choice would be overridden by the automatic disabling of commands without
        // a handler.
        m_bEnableChanged = TRUE;
        const DWORD style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        // SetButtonStyle returns early when the style is unchanged, so repeated idle updates cause
        // no repaint.
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex),
                               bOn ? (style & ~SEC_TBBS_DISABLED) : (style | SEC_TBBS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        DWORD style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        // The old state is cleared first because checked and indeterminate exclude each other. A
        // count of 0 leaves just the checkbox bit, 1 adds checked and 2 adds indeterminate.
        style &= ~(SEC_TBBS_CHECKED | SEC_TBBS_INDETERMINATE | SEC_TBBS_CHECKBOX);
        style |= SEC_TBBS_CHECKBOX;
        if (nCheck == 1)
            style |= SEC_TBBS_CHECKED;
        else if (nCheck == 2)
            style |= SEC_TBBS_INDETERMINATE;
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), style);
    }
    void SetText(LPCTSTR) override {}
};

// Scans up to the entry with a null class and keeps going after a match, so the last entry for an
// id wins and a later one can override an earlier one. A null map gives null.
const SECBtnMapEntry* findEntry(const SECBtnMapEntry* map, UINT nID)
{
    const SECBtnMapEntry* found = nullptr;
    for (; map && map->pClass; ++map) {
        if (map->nID == nID)
            found = map;
    }
    return found;
}

}  // namespace

BEGIN_MESSAGE_MAP(SECCustomToolBar, SECControlBar)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SHOWWINDOW()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_NCPAINT()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(TB_ADDBUTTONS, OnAddButtons)
    ON_MESSAGE(TB_DELETEBUTTON, OnDeleteButton)
    ON_REGISTERED_MESSAGE(kNoDelayHideMessage, OnNoDelayHide)
END_MESSAGE_MAP()

SECCustomToolBar::SECCustomToolBar()
{
    // The bar starts with a bitmap manager of its own, so images can be loaded before a toolbar
    // manager is attached. SetBmpMgr or the destructor releases it.
    m_pBmpMgr = new SECBmpMgr;
    m_cyTopBorder = m_cyBottomBorder = 3;
    // Lead, line, gap, line and trail add up to 0 + 3 + 1 + 3 + 2 = 9 in both directions. CreateEx
    // replaces them for the single grip.
    m_gripper.m_nHorzLead = m_gripper.m_nVertLead = 0;
    m_gripper.m_nHorzLine1 = m_gripper.m_nVertLine1 = 3;
    m_gripper.m_nHorzGap = m_gripper.m_nVertGap = 1;
    m_gripper.m_nHorzLine2 = m_gripper.m_nVertLine2 = 3;
    m_gripper.m_nHorzTrail = m_gripper.m_nVertTrail = 2;
    m_gripper.m_nMargin = 0;
    // A stock object needs no DeleteObject, which is why the destructor leaves the font alone.
    m_hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

SECCustomToolBar::~SECCustomToolBar()
{
    // The list holds owning raw pointers, so whatever takes a button out of it must also delete
    // it.
    for (SECStdBtn* btn : m_btns)
        delete btn;
    m_btns.clear();
    if (m_pBmpMgr)
        m_pBmpMgr->Release();
}

// Gives null both without a manager and with one of another type, so callers have to test the
// result.
SECToolBarManager* SECCustomToolBar::GetToolBarMgr() const { return dynamic_cast<SECToolBarManager*>(m_pManager); }

// Takes over the manager's bitmap manager too, while a null manager leaves the current one in
// place. Attach the manager before making buttons, because CreateButton stores an image index
// looked up at that moment.
void SECCustomToolBar::SetManager(SECToolBarManager* pMgr)
{
    m_pManager = pMgr;
    if (pMgr)
        SetBmpMgr(pMgr->GetBmpMgr());
}

void SECCustomToolBar::SetBmpMgr(SECBmpMgr* pMgr)
{
    if (pMgr == m_pBmpMgr)
        return;
    // The new manager is referenced before the old one is released, so the bar at no point holds a
    // pointer it has no reference for. Null is accepted, and the image size getters then fall back
    // to 16 by 15.
    if (pMgr)
        pMgr->AddRef();
    if (m_pBmpMgr)
        m_pBmpMgr->Release();
    m_pBmpMgr = pMgr;
}

void SECCustomToolBar::NotifyManager(int nCode)
{
    // The control id identifies the bar to the manager, so nothing is sent before the window is
    // created or after it is gone.
    if (SECToolBarManager* mgr = GetToolBarMgr(); mgr && m_hWnd)
        mgr->Notify(static_cast<UINT>(GetDlgCtrlID()), nCode);
}

// Creation ----------------------------------------------------------------------------------------

BOOL SECCustomToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle)
{
    return CreateEx(0, pParentWnd, dwStyle, nID, lpszTitle);
}

BOOL SECCustomToolBar::CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle)
{
    // The single grip drops the second line and the trailing space, so its parts add up to 1 + 3 +
    // 2 + 0 + 0 = 6 instead of 9, and the top and bottom borders shrink from 3 to 1.
    if (dwExStyle & BAREX_SINGLE_GRIP) {
        m_cyTopBorder = m_cyBottomBorder = 1;
        m_gripper.m_nHorzLead = m_gripper.m_nVertLead = 1;
        m_gripper.m_nHorzLine1 = m_gripper.m_nVertLine1 = 3;
        m_gripper.m_nHorzGap = m_gripper.m_nVertGap = 2;
        m_gripper.m_nHorzLine2 = m_gripper.m_nVertLine2 = 0;
        m_gripper.m_nHorzTrail = m_gripper.m_nVertTrail = 0;
    }
    if (!SECControlBar::Create(nullptr, lpszTitle, nID, dwStyle, dwExStyle, CRect(0, 0, 0, 0), pParentWnd, nullptr))
        return FALSE;
    // Has to follow the successful creation, since NotifyManager does nothing without a window
    // handle.
    NotifyManager(kBarCreated);
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
    m_dwExStyle = dwExStyle | BAREX_THEMED | BAREX_FIXED_SIZE;
    return TRUE;
}

// The class name, rectangle and last argument are ignored, and the window starts with an empty
// rectangle. Unlike CreateEx, this form adds CBRS_HIDE_INPLACE and leaves the gripper measures as
// they are.
BOOL SECCustomToolBar::Create(LPCTSTR, LPCTSTR lpszWindowName, UINT nID, DWORD dwStyle, DWORD dwExStyle, const RECT&,
                              CWnd* pParentWnd, void*)
{
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
    if (!SECControlBar::Create(nullptr, lpszWindowName, nID, dwStyle | CBRS_HIDE_INPLACE,
                               dwExStyle | BAREX_THEMED | BAREX_FIXED_SIZE, CRect(0, 0, 0, 0), pParentWnd, nullptr))
        return FALSE;
    NotifyManager(kBarCreated);
    return TRUE;
}

// Buttons ------------------------------------------------------------------------------------------

SECStdBtn* SECCustomToolBar::GetButton(int nIndex) const
{
    // Out-of-range indices, including the -1 used for "none", give null here. The getters built on
    // this turn that into 0 or an empty rectangle, and the setters into no action.
    if (nIndex < 0 || nIndex >= GetBtnCount())
        return nullptr;
    return m_btns[static_cast<size_t>(nIndex)];
}

UINT SECCustomToolBar::GetButtonID(int nIndex) const
{
    const SECStdBtn* btn = GetButton(nIndex);
    return btn ? btn->m_nID : 0;
}

int SECCustomToolBar::CommandToIndex(UINT nID) const
{
    // With duplicate ids the leftmost button is returned.
    for (int i = 0; i < GetBtnCount(); ++i) {
        if (m_btns[static_cast<size_t>(i)]->m_nID == nID)
            return i;
    }
    return -1;
}

int SECCustomToolBar::IndexOfButton(const SECStdBtn* pBtn) const
{
    auto it = std::find(m_btns.begin(), m_btns.end(), pBtn);
    return it == m_btns.end() ? -1 : static_cast<int>(it - m_btns.begin());
}

DWORD SECCustomToolBar::GetButtonStyle(int nIndex) const
{
    const SECStdBtn* btn = GetButton(nIndex);
    return btn ? btn->GetStyle() : 0;
}

void SECCustomToolBar::SetButtonStyle(int nIndex, DWORD nStyle)
{
    SECStdBtn* btn = GetButton(nIndex);
    // The comparison spares a repaint when nothing changes, which matters because command updates
    // come through here again and again.
    if (!btn || btn->GetStyle() == nStyle)
        return;
    btn->SetStyle(nStyle);
    InvalidateButton(nIndex);
}

void SECCustomToolBar::HideButton(int nIndex, BOOL bHide)
{
    SECStdBtn* btn = GetButton(nIndex);
    if (!btn)
        return;
    // Goes to the button directly instead of through SetButtonStyle, so OnVisibilityChange is
    // called even if the hidden bit was already as wanted.
    btn->SetStyle(bHide ? (btn->GetStyle() | SEC_TBBS_HIDDEN) : (btn->GetStyle() & ~SEC_TBBS_HIDDEN));
    btn->OnVisibilityChange();
}

void SECCustomToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    const SECStdBtn* btn = GetButton(nIndex);
    *lpRect = btn ? btn->Rect() : CRect(0, 0, 0, 0);
}

void SECCustomToolBar::InvalidateButton(int nIndex)
{
    if (SECStdBtn* btn = GetButton(nIndex))
        btn->Invalidate();
}

int SECCustomToolBar::GetImageWidth() const
{
    if (!m_pBmpMgr)
        return 16;
    return m_pBmpMgr->IsSmallMode() ? m_pBmpMgr->GetSmallImageSize().cx : m_pBmpMgr->GetLargeImageSize().cx;
}

int SECCustomToolBar::GetImageHeight() const
{
    if (!m_pBmpMgr)
        return 15;
    return m_pBmpMgr->IsSmallMode() ? m_pBmpMgr->GetSmallImageSize().cy : m_pBmpMgr->GetLargeImageSize().cy;
}

int SECCustomToolBar::GetImageIndex(UINT nID, HBITMAP* pBitmap) const
{
    HBITMAP bitmap = nullptr;
    int index = 0;
    // On failure the result is 0, the same as a valid first index, and *pBitmap stays untouched. A
    // caller that must tell the two apart should set its handle to null beforehand.
    if (!m_pBmpMgr || !m_pBmpMgr->GetBitmap(nID, bitmap, index, FALSE))
        return 0;
    if (pBitmap)
        *pBitmap = bitmap;
    return index;
}

// Makes a button without adding it to the list, so the caller owns it until it is inserted.
// Manager, maps and images come from this bar even when the button is made for another one, while
// the owner and orientation come from pToolBar.
SECStdBtn* SECCustomToolBar::CreateButton(UINT nID, SECCustomToolBar* pToolBar)
{
    if (!pToolBar)
        pToolBar = this;
    SECToolBarManager* mgr = GetToolBarMgr();
    // An attached manager's maps replace the bar's own ones; the two are not merged. The button
    // map is tried before the menu bar map, and an id found in neither becomes a plain SECStdBtn.
    const SECBtnMapEntry* entry = findEntry(mgr ? mgr->GetButtonMap() : m_pBtnMap, nID);
    if (!entry)
        entry = findEntry(mgr ? mgr->GetMenuBarMap() : m_pMenuBtnMap, nID);
    SECStdBtn* btn = entry ? entry->pClass->pfnCreate() : new SECStdBtn;
    if (entry)
        btn->m_nStyle = entry->dwStyle;
    btn->m_nID = nID;
    btn->m_nImage = btn->m_nType == kSECTBMenuBtn ? 0 : GetImageIndex(nID);
    // Id, style and image are set before Init, so a button class can rely on them there.
    btn->Init(pToolBar, entry ? entry->classData : nullptr);
    btn->SetMode(pToolBar->m_bVertical);
    return btn;
}

SECStdBtn* SECCustomToolBar::CreateSeparator(SECCustomToolBar* pToolBar)
{
    if (!pToolBar)
        pToolBar = this;
    auto* btn = new SECStdBtn;
    btn->m_nStyle = SEC_TBBS_SEPARATOR;
    btn->m_cx = m_nSepWidth;
    // This height is only a start: InsertButton replaces it with the height of the tallest button
    // in the row, if it finds one.
    btn->m_cy = GetButtonHeight();
    btn->Init(pToolBar, nullptr);
    return btn;
}

// Replaces the whole list, with an id of 0 standing for a separator. A null array or a count of 0
// empties the bar and still returns TRUE. Nothing is laid out or repainted here; the layouts are
// only marked dirty.
BOOL SECCustomToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    RemoveAllButtons();
    // The pressed index is already -1 by now. The call still matters when the manager has this bar
    // recorded as the selected one, because it clears that record and sends the notice.
    DeselectButton(FALSE);
    for (int i = 0; lpIDArray && i < nIDCount; ++i)
        m_btns.push_back(lpIDArray[i] ? CreateButton(lpIDArray[i]) : CreateSeparator());
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
    return TRUE;
}

void SECCustomToolBar::RemoveAllButtons()
{
    if (m_nHot != -1 && m_hWnd)
        KillTimer(SEC_TIMER_HOTTRACK);
    m_nHot = -1;
    // Must come before the deletes, since DeselectButton changes the style of the button that
    // m_nPressed points to.
    if (m_nPressed != -1 && m_bCustomizing)
        DeselectButton(FALSE);
    m_nPressed = -1;
    for (SECStdBtn* btn : m_btns)
        delete btn;
    m_btns.clear();
}

void SECCustomToolBar::RecalcButtonSizes()
{
    // The maxima go back to the plain button size before the buttons adjust, so a large button
    // that has since been removed no longer counts.
    m_cxLargest = GetButtonWidth();
    m_cyLargest = GetButtonHeight();
    for (SECStdBtn* btn : m_btns)
        btn->AdjustSize();
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
}

BOOL SECCustomToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    std::vector<UINT> ids;
    int width = 0, height = 0;
    if (!SECReadToolBarResource(lpszResourceName, ids, width, height, TRUE))
        return FALSE;
    // Bitmaps are loaded before the buttons are made because CreateButton looks up image indices.
    // The old buttons are only dropped in SetButtons, so if either load fails they stay.
    if (!m_pBmpMgr || !m_pBmpMgr->LoadToolBarResource(lpszResourceName, nullptr, TRUE))
        return FALSE;
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL SECCustomToolBar::LoadBitmap(UINT nIDBitmap, const UINT* lpIDArray, int nIDCount)
{
    // The same id array labels the images and then builds the buttons, so the order in the bitmap
    // is also the order on the bar.
    if (!m_pBmpMgr || !m_pBmpMgr->AddBitmapResource(MAKEINTRESOURCE(nIDBitmap), nullptr, lpIDArray, nIDCount, TRUE))
        return FALSE;
    return SetButtons(lpIDArray, nIDCount);
}

// Finds the tallest non-separator around a position within its row. A wrapped button starts a row,
// so the forward scan stops before it, while the backward scan counts it and then stops. With
// heights 22 and 30 followed by a wrapped 40, a scan forward from 1 and back from 0 gives 30. The
// result is 0 if only separators are met.
int SECCustomToolBar::RowButtonHeight(int nFrom, int nBackFrom, BOOL bBackward) const
{
    int cy = 0;
    for (int i = nFrom; i < GetBtnCount(); ++i) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (b->IsWrapped())
            break;
        if (!b->IsSeparator())
            cy = std::max(cy, b->m_cy);
    }
    for (int i = nBackFrom; bBackward && i >= 0; --i) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (!b->IsSeparator())
            cy = std::max(cy, b->m_cy);
        if (b->IsWrapped() && !b->IsSeparator())
            break;
    }
    return cy;
}

// Companion to RowButtonHeight that writes the height found into the separators of the row. The
// backward pass handles a wrapped entry before stopping, as that entry still belongs to the row.
void SECCustomToolBar::RowSeparatorsTo(int nFrom, int nBackFrom, BOOL bBackward, int cy)
{
    for (int i = nFrom; i < GetBtnCount(); ++i) {
        SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (b->IsWrapped())
            break;
        if (b->IsSeparator())
            b->m_cy = cy;
    }
    for (int i = nBackFrom; bBackward && i >= 0; --i) {
        SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (b->IsSeparator())
            b->m_cy = cy;
        if (b->IsWrapped())
            break;
    }
}

void SECCustomToolBar::InsertButton(int nIndex, UINT nID, BOOL bSeparator, BOOL bNoUpdate)
{
    // Out-of-range positions are accepted: -1 inserts at the front, and anything past the end
    // appends.
    nIndex = std::clamp(nIndex, 0, GetBtnCount());
    SECStdBtn* btn = bSeparator ? CreateSeparator() : CreateButton(nID);
    m_btns.insert(m_btns.begin() + nIndex, btn);

    const SECStdBtn* next = GetButton(nIndex + 1);
    const BOOL backward = !(next && next->IsWrapped());
    if (btn->IsSeparator()) {
        // A result of 0 means no button was found to match, and the separator keeps the height
        // CreateSeparator gave it.
        if (const int cy = RowButtonHeight(nIndex + 1, nIndex - 1, backward))
            btn->m_cy = cy;
    } else {
        // Only ever raises a separator. A new button 30 high lifts separators of 22 to 30, whereas
        // one 18 high leaves them at 22.
        auto raise = [&](SECStdBtn* b) {
            if (b->IsSeparator() && b->m_cy < btn->m_cy)
                b->m_cy = btn->m_cy;
        };
        for (int i = nIndex + 1; i < GetBtnCount() && !m_btns[static_cast<size_t>(i)]->IsWrapped(); ++i)
            raise(m_btns[static_cast<size_t>(i)]);
        for (int i = nIndex - 1; backward && i >= 0; --i) {
            SECStdBtn* b = m_btns[static_cast<size_t>(i)];
            raise(b);
            if (b->IsWrapped() && !b->IsSeparator())
                break;
        }
    }
    m_nMRUWidth += static_cast<UINT>(btn->m_cx);
    // Keeps the index on the same button: with button 2 pressed, an insertion at 1 moves it to 3.
    // An index of -1 stays put because nIndex is at least 0 here.
    if (m_nPressed >= nIndex) {
        ++m_nPressed;
        if (m_hWnd)
            Invalidate();
    }
    if (m_nHot >= nIndex)
        ++m_nHot;
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
    // Fetches the enabled and checked state at once, so that the new button is not first drawn in
    // a stale state.
    UpdateButton(nIndex);
    // Lets a caller add several buttons and pay for one layout, as OnAddButtons does by setting
    // the flag for all but its last record.
    if (bNoUpdate || !m_hWnd)
        return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
    Invalidate();
    UpdateWindow();
}

// Returns TRUE while buttons remain. FALSE means a bad index or a bar that is now empty, and in
// the second case the window may have been destroyed as well, so callers should check before using
// it.
BOOL SECCustomToolBar::RemoveButton(int nIndex, BOOL bNoUpdate)
{
    if (nIndex < 0 || nIndex >= GetBtnCount())
        return FALSE;
    SECStdBtn* removed = m_btns[static_cast<size_t>(nIndex)];
    m_btns.erase(m_btns.begin() + nIndex);
    std::vector<SECStdBtn*> gone{removed};

    // A removed button that was wrapped started its row, so what stands before it belongs to the
    // row above and must not be measured or changed.
    const BOOL backward = !removed->IsWrapped();
    if (!removed->IsSeparator()) {
        // After the erase, nIndex already names the button that followed the removed one.
        int cy = RowButtonHeight(nIndex, nIndex - 1, backward);
        // With no button left in the row to set the height, it is derived from the separator width
        // in integer arithmetic: a width of 8 gives 16 / 3 = 5.
        if (cy == 0)
            cy = m_nSepWidth * 2 / 3;
        RowSeparatorsTo(nIndex, nIndex - 1, backward, cy);
    }

    // At most one separator goes with it, so none leads, trails or doubles.
    int extra = -1;
    // The empty list has to be tested first, as front and back are undefined on it. Taking B out
    // of A, sep, B, sep, C leaves two separators side by side at 1 and 2, and the one at 2 goes.
    // Taking C out leaves one at the end, which goes instead.
    const int count = GetBtnCount();
    if (count == 0)
        extra = -1;
    else if (nIndex == 0 && m_btns.front()->IsSeparator())
        extra = 0;
    else if (m_btns.back()->IsSeparator())
        extra = count - 1;
    else if (nIndex > 0 && nIndex < count && m_btns[static_cast<size_t>(nIndex - 1)]->IsSeparator() &&
             m_btns[static_cast<size_t>(nIndex)]->IsSeparator())
        extra = nIndex;

    // Run once per erased button, in the order of the erasures, because the second position refers
    // to the already shortened list. If button 2 and then a separator at 2 are removed, a hot
    // index of 4 becomes 3 and then 2. An index that hits the removed button becomes -1 and sets
    // its flag.
    auto shiftIndex = [&](int& index, int at, bool& hit) {
        if (index == at)
            hit = true, index = -1;
        else if (index > at)
            --index;
    };
    bool selectionGone = false, hotGone = false;
    int oldExtraPos = extra;
    shiftIndex(m_nPressed, nIndex, selectionGone);
    shiftIndex(m_nHot, nIndex, hotGone);
    if (extra != -1) {
        gone.push_back(m_btns[static_cast<size_t>(extra)]);
        m_btns.erase(m_btns.begin() + extra);
        shiftIndex(m_nPressed, oldExtraPos, selectionGone);
        shiftIndex(m_nHot, oldExtraPos, hotGone);
    }
    for (SECStdBtn* b : gone)
        delete b;
    if (selectionGone && m_bCustomizing) {
        // DeselectButton can't do this, as the selected button is deleted and its index gone, so
        // the manager's record is cleared directly.
        if (SECToolBarManager* mgr = GetToolBarMgr(); mgr && mgr->GetSelectedToolBar() == this) {
            mgr->SetSelectedToolBar(nullptr);
            NotifyManager(kBarSelection);
        }
    }
    if (hotGone && m_hWnd)
        KillTimer(SEC_TIMER_HOTTRACK);
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;

    const BOOL remain = !m_btns.empty();
    // With bNoUpdate set, an emptied user toolbar also survives, and both layout and removal of
    // the window are left to the caller.
    if (bNoUpdate || !m_hWnd)
        return remain;
    // A user toolbar goes with its last button; the menu bar's id lies outside that range.
    const UINT id = static_cast<UINT>(GetDlgCtrlID());
    if (!remain && id > SEC_IDW_LAST_DEFAULT_TOOLBAR && id < SEC_IDW_MENUBAR) {
        // The frame is fetched first, because it is needed after DestroyWindow to close the gap
        // and the bar is not consulted again from then on.
        CFrameWnd* frame = GetDockingFrame();
        DestroyWindow();
        if (frame)
            frame->RecalcLayout();
        return FALSE;
    }
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
    Invalidate();
    UpdateWindow();
    return remain;
}

LRESULT SECCustomToolBar::OnAddButtons(WPARAM wParam, LPARAM lParam)
{
    const auto* records = reinterpret_cast<const TBBUTTON*>(lParam);
    const int count = static_cast<int>(wParam);
    for (int i = 0; records && i < count; ++i) {
        const int index = GetBtnCount();
        // Records with command 0 become separators. The index was read before the insertion, so it
        // names the button just appended.
        InsertButton(index, static_cast<UINT>(records[i].idCommand), records[i].idCommand == 0, i + 1 < count);
        if (SECStdBtn* btn = GetButton(index))
            btn->SetStyle(btn->GetStyle() | static_cast<DWORD>(records[i].fsState) << 16 | records[i].fsStyle);
    }
    return TRUE;
}

LRESULT SECCustomToolBar::OnDeleteButton(WPARAM wParam, LPARAM)
{
    RemoveButton(static_cast<int>(wParam), FALSE);
    return TRUE;
}

// Modes, selection ---------------------------------------------------------------------------------

void SECCustomToolBar::SetCustomizeMode(BOOL bOn)
{
    // Comparing the negations treats every non-zero value as TRUE, so setting the current mode
    // again does not drop the selection.
    if (!bOn == !m_bCustomizing)
        return;
    DeselectButton(FALSE);
    m_bCustomizing = bOn ? TRUE : FALSE;
    if (m_hWnd)
        Invalidate();
}

void SECCustomToolBar::SetVertical(BOOL bVertical)
{
    if (!bVertical == !m_bVertical)
        return;
    m_bVertical = bVertical ? TRUE : FALSE;
    for (SECStdBtn* btn : m_btns)
        btn->SetMode(m_bVertical);
}

void SECCustomToolBar::InformButtons(UINT nID, int nCode, void* pData, BOOL bViaManager)
{
    // With a manager the call is handed over completely and the local loop is skipped. A manager
    // passing it on to its bars has to give bViaManager as FALSE, or the call would come straight
    // back.
    if (SECToolBarManager* mgr = GetToolBarMgr(); bViaManager && mgr) {
        mgr->InformButtons(nID, nCode, pData);
        return;
    }
    for (SECStdBtn* btn : m_btns) {
        if (btn->m_nID == nID)
            btn->Inform(nCode, pData);
    }
}

// A pointer that is not on this bar turns into -1, which clears the selection and selects nothing.
void SECCustomToolBar::SelectButton(SECStdBtn* pBtn, BOOL bRedraw) { SelectButton(IndexOfButton(pBtn), bRedraw); }

void SECCustomToolBar::SelectButton(int nIndex, BOOL bRedraw)
{
    // One selection is shared by the bars of a manager, so the one on another bar is cleared
    // first. That happens before the index is checked, which makes an invalid index a plain
    // deselect.
    SECToolBarManager* mgr = GetToolBarMgr();
    if (mgr && mgr->GetSelectedToolBar())
        mgr->GetSelectedToolBar()->DeselectButton(TRUE);
    else
        DeselectButton(TRUE);
    SECStdBtn* btn = GetButton(nIndex);
    if (!btn)
        return;
    if (mgr)
        mgr->SetSelectedToolBar(this);
    m_nPressed = nIndex;
    btn->SetStyle(btn->GetStyle() | SEC_TBBS_SELECTED);
    if (bRedraw)
        InvalidateButton(nIndex);
    NotifyManager(kBarSelection);
}

void SECCustomToolBar::DeselectButton(BOOL bRedraw)
{
    SECToolBarManager* mgr = GetToolBarMgr();
    // The selection belongs to another bar or to none, so clearing it here would wipe out that
    // bar's record.
    if (mgr && mgr->GetSelectedToolBar() != this)
        return;
    if (SECStdBtn* btn = GetButton(m_nPressed)) {
        btn->SetStyle(btn->GetStyle() & ~SEC_TBBS_SELECTED);
        if (bRedraw)
            InvalidateButton(m_nPressed);
    }
    // Without a manager there is nothing to clear and no notice is needed. With one, the code goes
    // on even at -1, because this bar is still recorded as selected.
    if (!mgr && m_nPressed == -1)
        return;
    if (mgr)
        mgr->SetSelectedToolBar(nullptr);
    m_nPressed = -1;
    NotifyManager(kBarSelection);
}

// Painting ------------------------------------------------------------------------------------------

SECBtnDrawContext* SECCustomToolBar::DrawContext()
{
    // The manager's context comes first so that its bars share one. The bar's own is made at the
    // first paint that needs it and then kept.
    if (SECToolBarManager* mgr = GetToolBarMgr(); mgr && mgr->GetDrawContext())
        return mgr->GetDrawContext();
    if (!m_pOwnDrawContext)
        m_pOwnDrawContext = std::make_unique<SECBtnDrawContext>();
    return m_pOwnDrawContext.get();
}

void SECCustomToolBar::DoPaint(CDC* pDC)
{
    SECControlBar::DoPaint(pDC);
    if (m_btns.empty())
        return;
    SECBtnDrawContext* ctx = DrawContext();
    // The lower limit of 1 keeps a zero size out of Prepare. If Prepare fails the buttons are not
    // drawn, and Cleanup is called only after it has succeeded.
    if (!ctx->Prepare(*pDC, std::max(m_cxLargest, 1), std::max(m_cyLargest, 1)))
        return;
    for (SECStdBtn* btn : m_btns) {
        if (!btn->IsHidden())
            btn->Draw(*pDC, *ctx);
    }
    ctx->Cleanup();
}

void SECCustomToolBar::DrawBorders(CDC* pDC, CRect& rect)
{
    if (!(m_dwStyle & CBRS_BORDER_ANY))
        return;
    if (IsCoolLook()) {
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        // Without the 3D style the left and top edges use the shadow colour too, giving a flat
        // frame.
        const COLORREF light = (m_dwStyle & CBRS_BORDER_3D) ? ::GetSysColor(COLOR_BTNHIGHLIGHT) : shadow;
        if (m_dwStyle & CBRS_BORDER_LEFT)
            pDC->FillSolidRect(0, 0, 1, rect.Height() - 1, light);
        if (m_dwStyle & CBRS_BORDER_TOP)
            pDC->FillSolidRect(0, 0, rect.Width() - 1, 1, light);
        if (m_dwStyle & CBRS_BORDER_RIGHT)
            pDC->FillSolidRect(rect.right - 1, 1, 1, rect.Height() - 2, shadow);
        if (m_dwStyle & CBRS_BORDER_BOTTOM)
            pDC->FillSolidRect(0, rect.bottom - 1, rect.Width() - 1, 1, shadow);
        // A bar without a dock context gets a two-line groove across its full width, shadow above
        // highlight, painted over the top edge drawn before.
        if (!m_pDockContext) {
            pDC->FillSolidRect(0, 0, rect.Width(), 1, shadow);
            pDC->FillSolidRect(0, 1, rect.Width(), 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        }
    } else {
        // The rectangle is passed by reference, so the caller sees it one unit smaller as well.
        rect.right -= 1;
        rect.bottom -= 1;
    }
    SECControlBar::DrawBorders(pDC, rect);
}

void SECCustomToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    SECControlBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
    for (SECStdBtn* btn : m_btns)
        btn->OnBarStyleChange(dwNewStyle);
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
}

// Command update, tips, hit testing -----------------------------------------------------------------

void SECCustomToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    SECCustomToolCmdUI state;
    state.m_pBar = this;
    state.m_nIndexMax = static_cast<UINT>(GetBtnCount());
    for (int i = 0; i < GetBtnCount(); ++i) {
        const SECStdBtn* btn = m_btns[static_cast<size_t>(i)];
        if (btn->IsSeparator())
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = btn->m_nID;
        // Buttons with this style stay enabled when their command has no handler; a handler that
        // runs can still disable them.
        state.DoUpdate(pTarget, (btn->GetStyle() & SEC_TBBS_NOUPDATEDISABLE) ? FALSE : bDisableIfNoHndler);
    }
    // Controls placed on the bar as child windows are not in the button list's update loop and get
    // their turn here.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void SECCustomToolBar::UpdateButton(int nIndex)
{
    const SECStdBtn* btn = GetButton(nIndex);
    if (!btn || btn->IsSeparator() || !m_hWnd)
        return;
    // The owner may be a window that is not a frame. The parent frame then takes its place, since
    // the auto-disable setting is read from a frame.
    CFrameWnd* target = dynamic_cast<CFrameWnd*>(GetToolBarOwner());
    if (!target)
        target = GetParentFrame();
    if (!target)
        return;
    SECCustomToolCmdUI state;
    state.m_pBar = this;
    state.m_nIndexMax = static_cast<UINT>(GetBtnCount());
    state.m_nIndex = static_cast<UINT>(nIndex);
    state.m_nID = btn->m_nID;
    state.DoUpdate(target, (btn->GetStyle() & SEC_TBBS_NOUPDATEDISABLE) ? FALSE : target->m_bAutoMenuEnable);
}

// A window button's notification (a list's new choice) goes on to the frame the bar docks in, who
// acts on it: docked, the bar's parent is only a dock bar.
BOOL SECCustomToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (SECControlBar::OnCommand(wParam, lParam))
        return TRUE;
    // lParam is the control's handle and is 0 for menu and accelerator commands, so those are not
    // forwarded and the method returns FALSE for them.
    CWnd* site = lParam != 0 ? static_cast<CWnd*>(m_pDockSite) : nullptr;
    if (site == nullptr || site->m_hWnd == nullptr)
        return FALSE;
    site->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

INT_PTR SECCustomToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // The base class goes first so that tools it knows of take precedence over the drawn buttons.
    const INT_PTR hit = SECControlBar::OnToolHitTest(point, pTI);
    if (hit != -1)
        return hit;
    const int index = HitTest(point.x, point.y);
    if (index < 0)
        return -1;
    return m_btns[static_cast<size_t>(index)]->GetToolInfo(point.x, point.y, pTI);
}

int SECCustomToolBar::HitTest(int x, int y, CRect* pRect) const
{
    for (int i = 0; i < GetBtnCount(); ++i) {
        const SECStdBtn* btn = m_btns[static_cast<size_t>(i)];
        // PtInRect leaves out the right and bottom edges, so with neighbours at 0 to 24 and 24 to
        // 48 the point x = 24 belongs to the second alone.
        if (btn->IsHidden() || !btn->Rect().PtInRect(CPoint(x, y)))
            continue;
        // A separator ends the search with -1, the same result as empty space, and *pRect is left
        // unchanged in both cases.
        if (btn->IsSeparator())
            return -1;
        if (pRect)
            *pRect = btn->Rect();
        return i;
    }
    return -1;
}

// State record ----------------------------------------------------------------------------------------

void SECCustomToolBar::GetBarInfoEx(SECControlBarInfo* pInfo)
{
    auto* ex = new SECCustomToolBarInfoEx;
    if (m_hWnd)
        GetWindowText(ex->m_strTitle);
    for (SECStdBtn* btn : m_btns) {
        int size = 0;
        BYTE* data = nullptr;
        btn->GetStateData(size, data);
        // Separators are written as id 0, which SetBarInfoEx reads back as a call to
        // CreateSeparator.
        ex->AddButton(btn->IsSeparator() ? 0 : btn->m_nID, data, size);
    }
    // The record owns its extension, so an earlier one is deleted before the new one takes its
    // place.
    delete pInfo->m_pExtension;
    pInfo->m_pExtension = ex;
}

void SECCustomToolBar::SetBarInfoEx(SECControlBarInfo* pInfo, CFrameWnd*)
{
    auto* ex = dynamic_cast<SECCustomToolBarInfoEx*>(pInfo->m_pExtension);
    // A record with no extension or one of another kind leaves the current buttons alone, which is
    // why this test precedes RemoveAllButtons.
    if (!ex)
        return;
    RemoveAllButtons();
    if (!ex->m_strTitle.IsEmpty() && m_hWnd)
        SetWindowText(ex->m_strTitle);
    for (const SECBtnInfo& info : ex->m_btnInfo) {
        SECStdBtn* btn = info.nID ? CreateButton(info.nID) : CreateSeparator();
        // Applied after creation, so saved state has the last word over the defaults from the
        // button map.
        btn->SetStateData(static_cast<int>(info.data.size()), info.data.data());
        m_btns.push_back(btn);
    }
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
}

// Messages ----------------------------------------------------------------------------------------------

void SECCustomToolBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    const DWORD borders = m_dwStyle & CBRS_BORDER_ANY;
    // The base handler runs as if the bar had no borders, and the bits are put back right after.
    // No return may be placed between the two steps, or the borders would be lost.
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle |= borders;
    // A dynamically sized bar can rearrange its buttons when its size changes, so the whole of it
    // is repainted and not just the uncovered strip.
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(lpWndPos->flags & SWP_NOSIZE))
        Invalidate();
    if (lpWndPos->flags & SWP_SHOWWINDOW)
        NotifyManager(kBarShown);
    else if (lpWndPos->flags & SWP_HIDEWINDOW)
        NotifyManager(kBarHidden);
}

void SECCustomToolBar::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CControlBar::OnShowWindow(bShow, nStatus);
    // ShowWindow also leads to a position change that OnWindowPosChanging reports, so the manager
    // has to cope with hearing of the same change twice.
    NotifyManager(bShow ? kBarShown : kBarHidden);
}

void SECCustomToolBar::OnSysColorChange()
{
    CControlBar::OnSysColorChange();
    // Either context may be the one DrawContext returns, so the brushes of both are rebuilt for
    // the new colours.
    if (m_pOwnDrawContext)
        m_pOwnDrawContext->RebuildDitherBrush();
    if (SECToolBarManager* mgr = GetToolBarMgr(); mgr && mgr->GetDrawContext())
        mgr->GetDrawContext()->RebuildDitherBrush();
    if (m_pBmpMgr)
        m_pBmpMgr->ReloadBitmaps(TRUE);
}

int SECCustomToolBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // Clicking a docked bar while customizing leaves the active window as it is, yet the mouse
    // message still arrives and can select a button.
    if (m_bCustomizing && !IsFloating())
        return MA_NOACTIVATE;
    return CControlBar::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

LRESULT SECCustomToolBar::OnNoDelayHide(WPARAM, LPARAM)
{
    // Cleared first, whatever the outcome, so that the message can be posted again.
    m_bNoDelayHidePosted = FALSE;
    SECToolBarManager* mgr = GetToolBarMgr();
    if (mgr && mgr->IsFrameCustomizing() && IsFloating()) {
        // The last FALSE asks for hiding at once instead of a delayed one. The pending delayHide
        // flag is then dropped, so the bar is not hidden a second time later.
        if (CFrameWnd* frame = GetDockingFrame())
            frame->ShowControlBar(this, FALSE, FALSE);
        m_nStateFlags &= ~delayHide;
    }
    return 0;
}

void SECCustomToolBar::OnDestroy()
{
    // Deselection and notice come before the base handler, while the window handle that
    // NotifyManager needs is still valid.
    DeselectButton(FALSE);
    NotifyManager(kBarDestroyed);
    if (m_nHot != -1)
        KillTimer(SEC_TIMER_HOTTRACK);
    m_nHot = -1;
    SECControlBar::OnDestroy();
}

void SECCustomToolBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == SEC_TIMER_HOTTRACK) {
        UpdateHotButton(TRUE);
        return;
    }
    HandleTimer(nIDEvent);
}

LRESULT SECCustomToolBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    // The bar takes its new size before the base class works out its share of the parent's space.
    FitToParent();
    return CControlBar::OnSizeParent(wParam, lParam);
}

void SECCustomToolBar::FitToParent()
{
    // Only bars without a dock context are stretched; the size of a dockable bar is left alone.
    if (m_pDockContext || !m_hWnd)
        return;
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect client, own;
    parent->GetClientRect(&client);
    GetWindowRect(&own);
    // Bars that are vertical or have one of these style bits fill the client height and keep their
    // width. The others fill the width and keep their height.
    if ((m_dwStyle & 0x5500) || m_bVertical)
        SetWindowPos(nullptr, 0, 0, own.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, 0, 0, client.Width(), own.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SECCustomToolBar::AddGripperSize(CSize& size, BOOL bHorz)
{
    SECControlBar::AddGripperSize(size, bHorz);
    if (m_dwExStyle & BAREX_CLOSE_BUTTON) {
        // The close button takes 2 more units along the bar's length, which is the width when
        // horizontal and the height when vertical.
        if (bHorz)
            size.cx += 2;
        else
            size.cy += 2;
    }
}

LRESULT SECCustomToolBar::SendToolBarNotify(int nCode)
{
    CWnd* owner = GetToolBarOwner();
    if (!owner || !m_hWnd)
        return 0;
    SECTBNotify nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(nCode);
    // Marks a notification about the bar as a whole and not about one button.
    nm.nIndex = -1;
    // SendMessage returns only after the owner has handled it, so the structure can live on the
    // stack. A result of 0 may also mean that there was no owner or window.
    return owner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

CWnd* SECCustomToolBar::GetToolBarOwner() const
{
    // An explicitly set owner wins over the dock site, and the ordinary window owner is the last
    // resort. UpdateButton, SendToolBarNotify and SetOwnerStatus depend on this order.
    if (m_pOwnerWnd)
        return m_pOwnerWnd;
    if (m_pDockSite)
        return m_pDockSite;
    return GetOwner();
}

void SECCustomToolBar::SetOwnerStatus(UINT nID)
{
    if (CWnd* owner = GetToolBarOwner())
        owner->SendMessage(WM_SETMESSAGESTRING, nID, 0);
}
