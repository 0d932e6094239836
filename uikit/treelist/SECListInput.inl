// Messages, mouse, keys, selection gestures, type-ahead and in-place editing of the list base
// (included once by SECListBase.cpp).

template <class TWnd>
BOOL SECListBase<TWnd>::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(style, 0, rect, parent, id);
}

template <class TWnd>
void SECListBase<TWnd>::SplitCreateStyles(CREATESTRUCT* cs)
{
    const DWORD listBits = static_cast<DWORD>(cs->style) & treelist::kListStyleBits;
    const DWORD exBits = cs->dwExStyle & treelist::kListExStyleBits;
    cs->style &= ~static_cast<LONG>(listBits);
    cs->dwExStyle &= ~exBits;
    ModifyListStyle(0, listBits, false);
    ModifyListExStyle(0, exBits, false);
}

template <class TWnd>
BOOL SECListBase<TWnd>::CreateEx(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id)
{
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(style);
    cs.dwExStyle = exStyle;
    SplitCreateStyles(&cs);
    return TWnd::CreateEx(cs.dwExStyle, nullptr, nullptr, static_cast<DWORD>(cs.style), rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

template <class TWnd>
BOOL SECListBase<TWnd>::CreateFromPlaceholder(UINT id, CWnd* parent)
{
    CWnd* placeholder = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!placeholder)
        return FALSE;
    const DWORD style = placeholder->GetStyle();
    const DWORD exStyle = placeholder->GetExStyle();
    CRect rect;
    placeholder->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    placeholder->DestroyWindow();
    return CreateEx(style | WS_BORDER, exStyle, rect, parent, id);
}

template <class TWnd>
BOOL SECListBase<TWnd>::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (DispatchListMessage(message, wParam, lParam, &result)) {
        if (pResult)
            *pResult = result;
        return TRUE;
    }
    return TWnd::OnWndMsg(message, wParam, lParam, pResult);
}

template <class TWnd>
BOOL SECListBase<TWnd>::DispatchListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_CREATE: {
        LRESULT base = 0;
        TWnd::OnWndMsg(message, wParam, lParam, &base);
        *result = base == -1 ? -1 : OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        return TRUE;
    }
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_ERASEBKGND:
        *result = 1;
        return TRUE;
    case WM_SIZE:
        OnSize(flags, LOWORD(lParam), HIWORD(lParam));
        return FALSE;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_MOUSEWHEEL: {
        POINT screen{point};
        *result = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), screen);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, point);
        return TRUE;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, point);
        return TRUE;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, point);
        return TRUE;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, point);
        return TRUE;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, point);
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, point);
        return TRUE;
    case WM_MOUSELEAVE:
        if (m_nHotColumn >= 0) {
            const int hot = m_nHotColumn;
            m_nHotColumn = -1;
            DrawHeaderItem(hot, false);
        }
        return FALSE;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return TRUE;
    case WM_KEYDOWN:
        OnKeyDownMsg(flags, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_SYSKEYDOWN:
        NotifyKeyDown(flags);
        return FALSE;
    case WM_CHAR:
        OnChar(flags, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_SETFOCUS:
        OnSetFocus();
        return FALSE;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<HWND>(wParam));
        return FALSE;
    case WM_ENABLE:
        OnEnable(static_cast<BOOL>(wParam));
        return FALSE;
    case WM_CANCELMODE:
        HideTip();
        return FALSE;
    case WM_GETDLGCODE:
        *result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        return TRUE;
    case WM_SETCURSOR:
        if (OnSetCursor()) {
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) != treelist::kEditorId || !m_pEdit->m_hWnd || reinterpret_cast<HWND>(lParam) != m_pEdit->m_hWnd)
            return FALSE;
        if (HIWORD(wParam) == EN_KILLFOCUS)
            EndLabelEdit(true);
        else if (HIWORD(wParam) == EN_UPDATE)
            OnEditUpdate();
        return TRUE;
    default:
        return FALSE;
    }
}

template <class TWnd>
int SECListBase<TWnd>::OnCreate(LPCREATESTRUCT create)
{
    m_hDividerCursor = ::LoadCursor(nullptr, IDC_SIZEWE);
    const bool report = (create && (create->style & treelist::kReportView)) || (m_dwListStyle & treelist::kViewMask) == treelist::kReportView;
    if (!report) {
        ModifyListStyle(0, treelist::kNoHeader, false);
        InsertColumn(0, CString(), 0, 20, -1, 0, true);
    }
    return 0;
}

template <class TWnd>
void SECListBase<TWnd>::OnDestroy()
{
    KillDragScrollTimer();
    EndHeaderDragImage();
    if (m_pEdit->m_hWnd)
        m_pEdit->DestroyWindow();
    for (int kind = 0; kind < 4; ++kind) {
        m_ownLists[kind].reset();
        m_pImageLists[kind] = nullptr;
    }
    if (m_pTip->m_hWnd)
        m_pTip->DestroyWindow();
    DeleteAllItems();
    DeleteAllColumns();
    for (auto& bar : m_bars)
        bar.reset();
    m_dwScrollFlags = 0;
}

template <class TWnd>
void SECListBase<TWnd>::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

template <class TWnd>
void SECListBase<TWnd>::OnSize(UINT /*type*/, int /*cx*/, int /*cy*/)
{
    RepositionScrollBars();
    if (GetColumnCount() > 0) {
        AutoSizeColumns();
        RecalcLayout();
    }
}

template <class TWnd>
void SECListBase<TWnd>::OnSysColorChange()
{
    if (!m_bTrackSysColors)
        return;
    m_crText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crTextBk = ::GetSysColor(COLOR_WINDOW);
    m_crSelText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crSelTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
    m_crGrayText = ::GetSysColor(COLOR_GRAYTEXT);
    m_crRowBk = ::GetSysColor(COLOR_WINDOW);
    m_crSelRowBk = ::GetSysColor(COLOR_WINDOW);
    m_crTipBk = ::GetSysColor(COLOR_INFOBK);
    m_crTipText = ::GetSysColor(COLOR_INFOTEXT);
    m_crBk = ::GetSysColor(COLOR_WINDOW);
}

template <class TWnd>
BOOL SECListBase<TWnd>::OnSetCursor()
{
    if (!m_bOnDivider || !m_hDividerCursor)
        return FALSE;
    ::SetCursor(m_hDividerCursor);
    return TRUE;
}

// Scrolling messages.
template <class TWnd>
void SECListBase<TWnd>::OnVScroll(UINT code, UINT /*pos*/)
{
    EndLabelEdit(true);
    HideTip();
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (!m_bars[1] || !m_bars[1]->GetScrollInfo(&info, SIF_ALL))
        return;
    const int page = static_cast<int>(info.nPage);
    int target = m_nTopIndex;
    switch (code) {
    case SB_LINEUP:
        if (info.nPos > 0)
            target = m_nTopIndex - 1;
        break;
    case SB_LINEDOWN:
        if (info.nPos + page <= info.nMax)
            target = m_nTopIndex + 1;
        break;
    case SB_PAGEUP:
        target = m_nTopIndex - GetCountAbove();
        break;
    case SB_PAGEDOWN:
        target = std::min(info.nMax - page + 1, m_nTopIndex + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        target = info.nTrackPos;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = IsLabelWrap() ? GetMaxTopIndex() : info.nMax - page + 1;
        break;
    default:
        return;
    }
    if (target != m_nTopIndex)
        SetTopIndex(std::max(0, target));
}

template <class TWnd>
void SECListBase<TWnd>::OnHScroll(UINT code, UINT /*pos*/)
{
    EndLabelEdit(true);
    HideTip();
    RECT area{};
    GetListArea(&area);
    const int width = area.right - area.left;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (m_bars[0])
        m_bars[0]->GetScrollInfo(&info, SIF_ALL);
    switch (code) {
    case SB_LINELEFT:
        ScrollHorz(treelist::kHorzLineStep);
        break;
    case SB_LINERIGHT:
        ScrollHorz(-treelist::kHorzLineStep);
        break;
    case SB_PAGELEFT:
        ScrollHorz(width);
        break;
    case SB_PAGERIGHT:
        ScrollHorz(-width);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollHorz(m_ptScrollOrigin.x - info.nTrackPos);
        break;
    case SB_LEFT:
        ScrollHorz(m_ptScrollOrigin.x);
        break;
    case SB_RIGHT:
        ScrollHorz(-GetContentWidth());
        break;
    default:
        break;
    }
}

template <class TWnd>
BOOL SECListBase<TWnd>::OnMouseWheel(UINT /*flags*/, short delta, POINT /*point*/)
{
    m_nWheelDelta += delta;
    const int notches = m_nWheelDelta / WHEEL_DELTA;
    if (notches == 0)
        return TRUE;
    HideTip();
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if ((m_dwScrollFlags & treelist::kVertBarShown) && m_bars[1] && m_bars[1]->GetScrollInfo(&info, SIF_ALL)) {
        const bool canMove = notches > 0 ? info.nPos > 0 : info.nPos + static_cast<int>(info.nPage) <= info.nMax;
        if (canMove)
            SetTopIndex(std::max(0, m_nTopIndex - notches));
    } else if (m_dwScrollFlags & treelist::kHorzBarShown) {
        ScrollHorz(treelist::kHorzLineStep * notches);
    }
    m_nWheelDelta = 0;
    return TRUE;
}

// Hit testing and clicks.
template <class TWnd>
int SECListBase<TWnd>::HitTest(int x, int y, UINT* flags, int* column)
{
    UINT hit = 0;
    int col = -1;
    int answer = -1;
    RECT client{};
    GetClientRect(&client);
    if (y < client.top)
        hit |= treelist::kHitAbove;
    if (y >= client.bottom)
        hit |= treelist::kHitBelow;
    if (x < client.left)
        hit |= treelist::kHitLeft;
    if (x >= client.right)
        hit |= treelist::kHitRight;
    if (hit || GetColumnCount() == 0) {
        if (flags)
            *flags = hit ? hit : treelist::kHitNowhere;
        if (column)
            *column = -1;
        return -1;
    }
    if (GetColumnCount() >= 2) {
        int left = -m_ptScrollOrigin.x;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int right = left + GetColumnWidth(c);
            if (x >= left && x < right)
                col = c;
            left = right;
        }
    } else {
        col = 0;
    }
    RECT area{};
    GetListArea(&area);
    if (y >= area.top) {
        int top = area.top;
        for (int i = m_nTopIndex; i < GetItemCount() && top < area.bottom; ++i) {
            const int rowTop = top + GetRowSpacing();
            const int rowBottom = rowTop + MeasuredHeight(i);
            top = rowBottom;
            if (y < rowTop || y >= rowBottom || x < -m_ptScrollOrigin.x || x >= area.right)
                continue;
            answer = i;
            hit = treelist::kHitRow;
            if (GetColumnSubItem(col) == 0) {
                const SECListItem* row = GetRow(i);
                const int origin = GetColumnLeft(col);
                const auto inside = [&](const RECT& r, bool fullHeight) {
                    return x >= origin + r.left && x < origin + r.right &&
                           (fullHeight || (y >= rowTop + r.top && y < rowTop + r.bottom));
                };
                if (inside(row->m_rcLabel, true))
                    hit |= treelist::kHitLabel;
                else if (inside(row->m_rcIcon, false))
                    hit |= treelist::kHitIcon;
                else if (inside(row->m_rcState, false))
                    hit |= treelist::kHitStateImage;
                else
                    hit |= x >= origin + row->m_rcLabel.left ? treelist::kHitRightOfLabel : treelist::kHitLeftOfLabel;
            }
            break;
        }
    } else if ((m_dwListStyle & treelist::kViewMask) == treelist::kReportView && IsHeaderVisible()) {
        const int counted = GetColumnCount() - (HasListExStyle(treelist::kExFitColumns) ? 1 : 0);
        int left = -m_ptScrollOrigin.x;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int right = left + GetColumnWidth(c);
            if (c < counted && std::abs(x - right) <= 4) {
                hit = treelist::kHitDivider;
                answer = c;
                break;
            }
            if (x >= left && x < right) {
                hit = treelist::kHitHeader;
                answer = c;
            }
            left = right;
        }
        col = answer;
    }
    if (!hit)
        hit = treelist::kHitNowhere;
    if (flags)
        *flags = hit;
    if (column)
        *column = col;
    return answer;
}

template <class TWnd>
void SECListBase<TWnd>::EvaluateClick(POINT point, int row, UINT hitFlags, bool* pending, bool* select)
{
    *pending = false;
    *select = false;
    if (hitFlags & (treelist::kHitIcon | treelist::kHitLabel)) {
        *pending = *select = true;
        return;
    }
    if (HasListExStyle(treelist::kExHeaderDrag) && (hitFlags & treelist::kHitHeader)) {
        *pending = row > 0;
        return;
    }
    if ((hitFlags & treelist::kHitRow) && !(hitFlags & treelist::kHitStateImage)) {
        if (HasListExStyle(treelist::kExFullRowSelect)) {
            *select = true;
        } else if (const SECListItem* r = GetRow(row)) {
            int labelColumn = 0;
            for (int c = 0; c < GetColumnCount(); ++c)
                if (GetColumnSubItem(c) == 0)
                    labelColumn = c;
            *select = point.x >= GetColumnLeft(labelColumn) + r->m_rcIcon.right && (hitFlags & treelist::kHitLeftOfLabel);
        }
        *pending = *select;
    }
}

template <class TWnd>
BOOL SECListBase<TWnd>::ChangeSelection(int index, UINT /*hitFlags*/, UINT keyFlags, bool byMouse)
{
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    const int oldFocus = m_nFocusItem;
    const bool shift = (keyFlags & MK_SHIFT) != 0;
    const bool ctrl = (keyFlags & MK_CONTROL) != 0;
    if (!IsMultipleSelection() || (!shift && !ctrl)) {
        if (index == m_nFocusItem && IsSelectedRow(index))
            return TRUE;
        // A press on a row of a multiple selection waits for the release, so the selection can be
        // dragged; the right button keeps the selection as well.
        const bool keep = (keyFlags & MK_RBUTTON) || (byMouse && m_bClickPending && GetSelectedCount() > 1);
        if (keep && IsSelectedRow(index)) {
            HideTip();
            const int anchor = m_nAnchorItem;
            MoveFocus(index);
            m_nAnchorItem = anchor;
            return TRUE;
        }
        m_bSelVetoed = NotifySelChanging(index, oldFocus, byMouse) != 0;
        if (m_bSelVetoed)
            return FALSE;
        HideTip();
        DeselectAllExcept(index);
        SetFocusItem(index, true);
        NotifySelChanged(index, oldFocus, byMouse);
        return TRUE;
    }
    if (m_bSelVetoed)
        return FALSE;
    if (shift) {
        const bool goes = (!byMouse && index == m_nFocusItem) || (m_nAnchorItem >= 0 && index != m_nFocusItem);
        if (!goes || m_nAnchorItem < 0)
            return FALSE;
        if (NotifySelChanging(index, oldFocus, byMouse))
            return FALSE;
        HideTip();
        const int anchor = m_nAnchorItem;
        DeselectAllExcept(-1);
        SelectRange(anchor, index, true);
        SetFocusItem(index, true);
        m_nAnchorItem = anchor;
        UpdateRowRange(anchor, index);
        NotifySelChanged(index, oldFocus, byMouse);
        return TRUE;
    }
    if (!byMouse) {
        const int anchor = m_nAnchorItem;
        MoveFocus(index);
        m_nAnchorItem = anchor;
        if (index != oldFocus)
            return TRUE;
    }
    HideTip();
    if (m_bClickPending)
        return TRUE;
    if (NotifySelChanging(index, oldFocus, byMouse))
        return FALSE;
    const int anchor = m_nAnchorItem;
    MoveFocus(index);
    m_nAnchorItem = byMouse ? index : anchor;
    SetItemState(index, IsSelectedRow(index) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    NotifySelChanged(index, oldFocus, byMouse);
    return TRUE;
}

template <class TWnd>
void SECListBase<TWnd>::OnLButtonDown(UINT flags, POINT point)
{
    if (!HasFocus())
        this->SetFocus();
    UINT hit = 0;
    int column = -1;
    const int row = HitTest(point.x, point.y, &hit, &column);
    m_nCurColumn = std::max(0, column);
    m_bClickPending = false;
    const int counted = GetColumnCount() - (HasListExStyle(treelist::kExFitColumns) ? 1 : 0);
    if ((hit & treelist::kHitDivider) && row >= 0 && row < counted) {
        const int change = TrackColumnDivider(point.x, point.y, row);
        SECListColumn& col = *m_arrColumns[static_cast<size_t>(row)];
        col.m_nWidth = std::max(5, col.m_nWidth + change);
        if (HasListExStyle(treelist::kExFitColumns) && row + 1 < GetColumnCount()) {
            SECListColumn& next = *m_arrColumns[static_cast<size_t>(row + 1)];
            next.m_nWidth = std::max(5, next.m_nWidth - change);
        }
        RecalcLayout();
        this->Invalidate();
        return;
    }
    bool select = false;
    EvaluateClick(point, row, hit, &m_bClickPending, &select);
    if (!HasListStyle(treelist::kHeaderNotButtons) && (hit & treelist::kHitHeader)) {
        m_nPressedColumn = row;
        DrawHeaderItem(row, true);
        this->SetCapture();
    }
    if (select) {
        ChangeSelection(row, hit, flags, true);
        OnSelectionChanged(row, true);
    }
    m_ptLastDown = point;
    m_bItemDrag = false;
    m_bHeaderDrag = false;
}

template <class TWnd>
void SECListBase<TWnd>::OnLButtonUp(UINT flags, POINT point)
{
    m_bClickPending = false;
    if (m_bItemDrag) {
        m_bItemDrag = false;
        return;
    }
    if (m_bHeaderDrag) {
        m_bHeaderDrag = false;
        EndHeaderDragImage();
        RedrawHeaderAt(m_nDropColumn);
        if (CWnd::GetCapture() == this)
            ::ReleaseCapture();
        const int pressed = m_nPressedColumn;
        DrawHeaderItem(pressed, false);
        if (m_nDropColumn >= 0 && m_nDropColumn != pressed && m_nDropColumn != pressed + 1)
            MoveColumn(pressed, m_nDropColumn, true);
        m_nPressedColumn = -1;
        this->Invalidate();
        return;
    }
    if (!HasListStyle(treelist::kHeaderNotButtons) && m_nPressedColumn >= 0) {
        if (CWnd::GetCapture() == this)
            ::ReleaseCapture();
        const int pressed = m_nPressedColumn;
        m_nPressedColumn = -1;
        DrawHeaderItem(pressed, false);
        NotifyColumnClick(pressed);
    }
    UINT hit = 0;
    int column = -1;
    const int row = HitTest(point.x, point.y, &hit, &column);
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool ctrl = (flags & MK_CONTROL) != 0;
    if (row >= 0 && (hit & treelist::kHitRow) && IsSelectedRow(row) && GetSelectedCount() > 1 && !shift && !ctrl) {
        DeselectAllExcept(-1);
        ChangeSelection(row, hit, flags, true);
    }
    if (ctrl && row >= 0 && (hit & treelist::kHitRow))
        ChangeSelection(row, hit, flags, true);
    bool pending = false;
    bool select = false;
    EvaluateClick(point, row, hit, &pending, &select);
    if (select && row >= 0 && row == m_nEditCandidate)
        m_nEditTimer = this->SetTimer(treelist::kEditTimer, treelist::kEditDelay, nullptr);
    const bool onLabel = (hit & treelist::kHitLabel) != 0;
    const bool fullRowCell = HasListExStyle(treelist::kExFullRowSelect) && (hit & treelist::kHitRow) && column > 0 && m_nCurColumn > 0;
    m_nEditCandidate = (HasListStyle(treelist::kEditLabels) && row >= 0 && IsSelectedRow(row) && (onLabel || fullRowCell)) ? row : -1;
    SendNotify(NM_CLICK);
}

template <class TWnd>
void SECListBase<TWnd>::OnLButtonDblClk(UINT /*flags*/, POINT /*point*/)
{
    m_nEditCandidate = -1;
    KillEditTimer();
    SendNotify(NM_DBLCLK);
}

template <class TWnd>
void SECListBase<TWnd>::OnRButtonDown(UINT flags, POINT point)
{
    if (!HasFocus())
        this->SetFocus();
    UINT hit = 0;
    int column = -1;
    const int row = HitTest(point.x, point.y, &hit, &column);
    m_bClickPending = false;
    if (!(hit & treelist::kHitDivider)) {
        bool pending = false;
        bool select = false;
        EvaluateClick(point, row, hit, &pending, &select);
        if (select) {
            ChangeSelection(row, hit, flags | MK_RBUTTON, true);
            OnSelectionChanged(row, true);
        }
    }
    m_ptLastDown = point;
    m_bItemDrag = false;
}

template <class TWnd>
void SECListBase<TWnd>::OnRButtonUp(UINT /*flags*/, POINT /*point*/)
{
    m_bClickPending = false;
    if (m_bItemDrag) {
        m_bItemDrag = false;
        return;
    }
    SendNotify(NM_RCLICK);
}

template <class TWnd>
void SECListBase<TWnd>::OnMouseMove(UINT flags, POINT point)
{
    if (m_bItemDrag && !m_bHeaderDrag)
        return;
    UINT hit = 0;
    int column = -1;
    const int row = HitTest(point.x, point.y, &hit, &column);
    const int counted = GetColumnCount() - (HasListExStyle(treelist::kExFitColumns) ? 1 : 0);
    m_bOnDivider = (hit & treelist::kHitDivider) && row < counted;
    if (!HasListStyle(treelist::kHeaderNotButtons) && m_nPressedColumn >= 0 && !(hit & treelist::kHitHeader) && !m_bHeaderDrag) {
        if (CWnd::GetCapture() == this)
            ::ReleaseCapture();
        DrawHeaderItem(m_nPressedColumn, false);
        m_bClickPending = false;
        m_nPressedColumn = -1;
    }
    const bool button = (flags & (MK_LBUTTON | MK_RBUTTON)) != 0;
    const bool moved4 = std::abs(point.x - m_ptLastDown.x) >= 4 || std::abs(point.y - m_ptLastDown.y) >= 4;
    if (m_nFocusItem >= 0 && m_bClickPending && m_nPressedColumn < 0 && !(hit & (treelist::kHitHeader | treelist::kHitDivider)) && button && moved4) {
        m_bItemDrag = true;
        m_bClickPending = false;
    }
    const bool moved2 = std::abs(point.x - m_ptLastDown.x) >= 2 || std::abs(point.y - m_ptLastDown.y) >= 2;
    if (m_nPressedColumn > 0 && m_bClickPending && (flags & MK_LBUTTON) && moved2) {
        m_bHeaderDrag = true;
        m_bClickPending = false;
        m_nDropColumn = -1;
        if (!m_pHeaderDragImage) {
            m_pHeaderDragImage.reset(CreateHeaderDragImage(m_nPressedColumn));
            if (m_pHeaderDragImage) {
                CImageList::DragShowNolock(TRUE);
                m_pHeaderDragImage->BeginDrag(0, CPoint(point.x - GetColumnLeft(m_nPressedColumn), 0));
            }
        }
    }
    if (m_bHeaderDrag && (flags & MK_LBUTTON))
        TrackHeaderDrag(point, column);
    if (HasListExStyle(treelist::kExItemTips) && !IsLabelWrap()) {
        if (m_bItemDrag || m_bHeaderDrag || (row >= 0 && row == m_nEditItem))
            HideTip();
        else
            m_pTip->Show(hit, row, column, point.x, point.y);
    }
    if (m_bItemDrag) {
        if (flags & MK_LBUTTON)
            NotifyBeginDrag(m_nFocusItem, m_ptLastDown.x, m_ptLastDown.y);
        else
            NotifyBeginRDrag(m_nFocusItem, m_ptLastDown.x, m_ptLastDown.y);
    }
}

template <class TWnd>
void SECListBase<TWnd>::TrackHeaderDrag(POINT point, int column)
{
    RECT area{};
    GetListArea(&area);
    const RECT strip{0, 0, area.right, m_nHeaderHeight + 30};
    // The marker and the header are drawn with the image hidden, so its inverted copy never mixes
    // with what lies under it.
    CImageList::DragLeave(this);
    if (!::PtInRect(&strip, point)) {
        RedrawHeaderAt(m_nDropColumn);
        return;
    }
    const int oldTarget = m_nDropColumn;
    ShowHeaderDropMarker(point.x, point.y, column);
    if (m_nDropColumn != oldTarget)
        RedrawHeaderAt(oldTarget);
    CImageList::DragEnter(this, CPoint(point.x, 0));
    CImageList::DragMove(CPoint(point.x, 0));
}

template <class TWnd>
void SECListBase<TWnd>::EndHeaderDragImage()
{
    if (!m_pHeaderDragImage)
        return;
    CImageList::EndDrag();
    m_pHeaderDragImage.reset();
}

template <class TWnd>
void SECListBase<TWnd>::OnTimer(UINT_PTR id)
{
    if (id == treelist::kEditTimer) {
        KillEditTimer();
        if (m_nEditCandidate >= 0 && m_nEditCandidate == m_nFocusItem)
            EditLabel(m_nEditCandidate, m_nCurColumn);
    } else if (id == treelist::kDragScrollTimer && m_bItemDrag) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        this->ScreenToClient(&cursor);
        UINT hit = 0;
        const int row = HitTest(cursor.x, cursor.y, &hit, nullptr);
        if (row >= 0 && GetItemCount() > 2) {
            if (row <= m_nTopIndex && m_nTopIndex > 0) {
                SetDropHilite(-1);
                SetTopIndex(m_nTopIndex - 1);
            } else if (row >= GetBottomIndex() && GetBottomIndex() < GetItemCount() - 1) {
                SetDropHilite(-1);
                SetTopIndex(m_nTopIndex + 1);
            }
        }
    } else if (id == treelist::kTypeAheadTimer) {
        if (!(m_nTypeAheadFlags & treelist::kTypeSearching) || !(m_nTypeAheadFlags & treelist::kTypeKeySinceTick)) {
            this->KillTimer(treelist::kTypeAheadTimer);
            m_nTypeAheadTimer = 0;
            m_nTypeAheadFlags &= treelist::kTypeOff;
            m_strTypeAhead.clear();
        }
        m_nTypeAheadFlags &= ~treelist::kTypeKeySinceTick;
    }
}

template <class TWnd>
void SECListBase<TWnd>::SetDragScrollTimer(UINT period)
{
    KillDragScrollTimer();
    if (period && this->m_hWnd)
        m_nDragScrollTimer = this->SetTimer(treelist::kDragScrollTimer, period, nullptr);
}

template <class TWnd>
void SECListBase<TWnd>::KillDragScrollTimer()
{
    if (m_nDragScrollTimer && this->m_hWnd)
        this->KillTimer(treelist::kDragScrollTimer);
    m_nDragScrollTimer = 0;
}

template <class TWnd>
void SECListBase<TWnd>::KillEditTimer()
{
    if (m_nEditTimer && this->m_hWnd)
        this->KillTimer(treelist::kEditTimer);
    m_nEditTimer = 0;
}

// Focus and state.
template <class TWnd>
void SECListBase<TWnd>::OnSetFocus()
{
    if (!IsMultipleSelection() && m_nFocusItem >= 0)
        UpdateRows(m_nFocusItem, true, true, false, false);
    else
        this->Invalidate();
    SendNotify(NM_SETFOCUS);
}

template <class TWnd>
void SECListBase<TWnd>::OnKillFocus(HWND newFocus)
{
    if (m_pEdit->m_hWnd && newFocus == m_pEdit->m_hWnd)
        return;
    EndLabelEdit(true);
    if (!IsMultipleSelection() && m_nFocusItem >= 0)
        UpdateRows(m_nFocusItem, false, true, false, false);
    else
        this->Invalidate();
    SendNotify(NM_KILLFOCUS);
}

template <class TWnd>
void SECListBase<TWnd>::OnEnable(BOOL enable)
{
    if (!enable)
        HideTip();
    this->Invalidate();
}

template <class TWnd>
void SECListBase<TWnd>::HideTip()
{
    if (m_pTip)
        m_pTip->Hide();
}

// Keys.
template <class TWnd>
void SECListBase<TWnd>::Gesture(int row, bool shift, bool ctrl, bool followUp)
{
    const UINT keys = (shift ? MK_SHIFT : 0) | (ctrl ? MK_CONTROL : 0);
    const BOOL changed = ChangeSelection(row, treelist::kKeyboardHit, keys, false);
    if (followUp) {
        OnSelectionChanged(row, false);
        this->Invalidate();
    } else if (changed) {
        OnSelectionChanged(row, false);
        EnsureVisible(row);
    }
}

template <class TWnd>
void SECListBase<TWnd>::OnKeyDownMsg(UINT key, UINT /*repeat*/, UINT /*flags*/)
{
    NotifyKeyDown(key);
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const int focus = m_nFocusItem;
    const int sub = GetColumnSubItem(m_nCurColumn);
    switch (key) {
    case VK_BACK:
        OnKeyBack(focus, sub, shift, ctrl);
        break;
    case VK_TAB:
        if (CWnd* parent = this->GetParent())
            parent->PostMessage(WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        break;
    case VK_RETURN:
        OnKeyReturn(focus, sub, shift, ctrl);
        break;
    case VK_ESCAPE:
        if (CWnd* parent = this->GetParent())
            parent->PostMessage(WM_COMMAND, IDCANCEL, 0);
        break;
    case VK_SPACE:
        OnKeySpace(focus, sub, shift, ctrl);
        break;
    case VK_PRIOR:
        OnKeyPageUp(focus, sub, shift, ctrl);
        break;
    case VK_NEXT:
        OnKeyPageDown(focus, sub, shift, ctrl);
        break;
    case VK_END:
        OnKeyEnd(focus, sub, shift, ctrl);
        break;
    case VK_HOME:
        OnKeyHome(focus, sub, shift, ctrl);
        break;
    case VK_LEFT:
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        OnKeyLeft(focus, sub, shift, ctrl);
        break;
    case VK_UP:
        OnKeyUp(focus, sub, shift, ctrl);
        break;
    case VK_RIGHT:
    case VK_ADD:
    case VK_OEM_PLUS:
        OnKeyRight(focus, sub, shift, ctrl);
        break;
    case VK_DOWN:
        OnKeyDown(focus, sub, shift, ctrl);
        break;
    case VK_MULTIPLY:
        OnKeyMultiply(focus, sub, shift, ctrl);
        break;
    case VK_F2:
        OnKeyF2(focus, sub, shift, ctrl);
        break;
    default:
        break;
    }
}

template <class TWnd>
void SECListBase<TWnd>::OnKeySpace(int focus, int, bool shift, bool ctrl)
{
    if (focus >= 0)
        Gesture(focus, shift, ctrl, false);
}

template <class TWnd>
void SECListBase<TWnd>::OnKeyUp(int focus, int, bool shift, bool ctrl)
{
    if (focus > 0)
        Gesture(focus - 1, shift, ctrl, false);
}

template <class TWnd>
void SECListBase<TWnd>::OnKeyDown(int focus, int, bool shift, bool ctrl)
{
    if (focus < GetItemCount() - 1)
        Gesture(focus + 1, shift, ctrl, false);
}

template <class TWnd>
void SECListBase<TWnd>::OnKeyF2(int focus, int, bool, bool)
{
    if (focus >= 0 && HasListStyle(treelist::kEditLabels))
        EditLabel(focus, m_nCurColumn);
}

template <class TWnd>
void SECListBase<TWnd>::OnKeyReturn(int, int, bool, bool)
{
    SendNotify(NM_RETURN);
}

template <class TWnd>
void SECListBase<TWnd>::OnKeyHome(int, int, bool shift, bool ctrl)
{
    if (GetItemCount() == 0)
        return;
    if (m_dwScrollFlags & treelist::kVertBarShown)
        this->SendMessage(WM_VSCROLL, SB_TOP, 0);
    Gesture(0, shift, ctrl, true);
}

template <class TWnd>
void SECListBase<TWnd>::OnKeyEnd(int, int, bool shift, bool ctrl)
{
    if (GetItemCount() == 0)
        return;
    if (m_dwScrollFlags & treelist::kVertBarShown)
        this->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    Gesture(GetItemCount() - 1, shift, ctrl, true);
}

template <class TWnd>
void SECListBase<TWnd>::OnKeyPageUp(int focus, int sub, bool shift, bool ctrl)
{
    if (!(m_dwScrollFlags & treelist::kVertBarShown)) {
        OnKeyHome(focus, sub, shift, ctrl);
        return;
    }
    if (focus == m_nTopIndex)
        this->SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    Gesture(m_nTopIndex, shift, ctrl, true);
}

template <class TWnd>
void SECListBase<TWnd>::OnKeyPageDown(int focus, int sub, bool shift, bool ctrl)
{
    if (!(m_dwScrollFlags & treelist::kVertBarShown)) {
        OnKeyEnd(focus, sub, shift, ctrl);
        return;
    }
    if (focus == GetBottomIndex())
        this->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    Gesture(GetBottomIndex(), shift, ctrl, true);
}

// Type-ahead.
template <class TWnd>
int SECListBase<TWnd>::FindItemByPrefix(int start, const std::string& text)
{
    const int count = GetItemCount();
    if (count == 0 || text.empty())
        return -1;
    start = std::clamp(start, 0, count - 1);
    const std::string wanted = treelist::FoldCase(text);
    const auto matches = [&](std::string_view label) {
        return treelist::StartsWithFolded(label, wanted);
    };
    int i = start;
    do {
        std::string_view label;
        if (PeekCellText(i, 0, &label)) {
            if (matches(label))
                return i;
        } else {
            const CString cell = GetCellText(i, 0);
            if (matches(std::string_view(cell.GetString(), static_cast<size_t>(cell.GetLength()))))
                return i;
        }
        i = GetNextItem(i, LVNI_BELOW);
        if (i < 0)
            i = 0;
    } while (i != start);
    return -1;
}

template <class TWnd>
void SECListBase<TWnd>::OnChar(UINT ch, UINT /*repeat*/, UINT /*flags*/)
{
    if ((m_nTypeAheadFlags & treelist::kTypeOff) || ch == VK_RETURN || ch == VK_ESCAPE || ch == VK_SPACE || GetItemCount() == 0 || ch < 0x20)
        return;
    if (m_nTypeAheadFlags & treelist::kTypeFailed) {
        m_nTypeAheadFlags |= treelist::kTypeKeySinceTick;
        return;
    }
    const bool first = !(m_nTypeAheadFlags & treelist::kTypeSearching);
    if (first) {
        m_nTypeAheadFlags |= treelist::kTypeSearching;
        m_strTypeAhead.clear();
        m_nTypeAheadTimer = this->SetTimer(treelist::kTypeAheadTimer, static_cast<UINT>(m_nTypeAheadTimeout), nullptr);
    }
    m_strTypeAhead.push_back(static_cast<char>(ch));
    int start = std::max(0, m_nFocusItem);
    if (first) {
        start = GetNextItem(m_nFocusItem, LVNI_BELOW);
        if (start < 0)
            start = 0;
    }
    const int found = FindItemByPrefix(start, m_strTypeAhead);
    if (found >= 0) {
        if (ChangeSelection(found, treelist::kKeyboardHit, 0, false)) {
            OnSelectionChanged(found, false);
            EnsureVisible(found);
        }
        m_nTypeAheadFlags |= treelist::kTypeKeySinceTick;
    } else {
        ::MessageBeep(0xFFFFFFFF);
        m_nTypeAheadFlags |= treelist::kTypeKeySinceTick | treelist::kTypeFailed;
    }
}

// In-place editing.
template <class TWnd>
SECListEdit* SECListBase<TWnd>::EditLabel(int item, int column)
{
    if (m_pEdit->m_hWnd || !this->m_hWnd || !GetRow(item))
        return nullptr;
    HideTip();
    EndLabelEdit(true);
    column = std::clamp(column, 0, std::max(0, GetColumnCount() - 1));
    m_nCurColumn = column;
    const int sub = std::max(0, GetColumnSubItem(column));
    m_nEditCandidate = -1;
    m_nEditItem = item;
    EnsureVisible(item);
    RECT label{};
    GetCellRect(item, column, &label, LVIR_LABEL);
    RECT area{};
    GetListArea(&area);
    label.left -= 4;
    label.top -= 1;
    label.bottom += 1;
    label.right += 10;
    if (label.left < 0) {
        label.right -= label.left;
        label.left = 0;
    }
    label.right = std::min(label.right, area.right);
    const DWORD style = WS_CHILD | WS_BORDER | ES_MULTILINE | (IsLabelWrap() ? ES_AUTOVSCROLL : (ES_AUTOHSCROLL | ES_WANTRETURN));
    if (!m_pEdit->Create(style, label, this, treelist::kEditorId)) {
        m_nEditItem = -1;
        return nullptr;
    }
    const CString text = GetCellText(item, sub);
    m_pEdit->SetWindowText(text);
    m_pEdit->SetFont(GetTextFont());
    m_pEdit->SetSel(0, -1);
    if (NotifyBeginLabelEdit(item, sub) == 1) {
        m_pEdit->DestroyWindow();
        m_nEditItem = -1;
        m_nEditCandidate = -1;
        return nullptr;
    }
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->SetFocus();
    m_strEditOriginal = text;
    UpdateRows(item, false, true, false, false);
    m_bEndingEdit = false;
    return m_pEdit.get();
}

template <class TWnd>
void SECListBase<TWnd>::OnEditUpdate()
{
    if (m_nEditItem < 0 || !m_pEdit->m_hWnd || m_bEndingEdit)
        return;
    CString text;
    m_pEdit->GetWindowText(text);
    const int item = m_nEditItem;
    const int sub = std::max(0, GetColumnSubItem(m_nCurColumn));
    SECListItem* row = GetRow(item);
    if (!row)
        return;
    const int before = row->m_rcLabel.bottom - row->m_rcLabel.top;
    SetItemText(item, sub, text);
    row->m_bDirty = true;
    MeasureRow(item, nullptr);
    if (row->m_rcLabel.bottom - row->m_rcLabel.top != before) {
        RecalcLayout();
        UpdateRows(item, false, true, true, false);
    }
    RECT label{};
    GetCellRect(item, m_nCurColumn, &label, LVIR_LABEL);
    RECT area{};
    GetListArea(&area);
    CRect now;
    m_pEdit->GetWindowRect(&now);
    this->ScreenToClient(&now);
    const int limit = GetColumnCount() < 2 ? area.right : GetColumnRight(m_nCurColumn);
    const int width = std::min(static_cast<int>(label.right - label.left) + 18, limit - static_cast<int>(now.left));
    m_pEdit->SetWindowPos(nullptr, 0, 0, std::max(10, width), (label.bottom - label.top) + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

template <class TWnd>
BOOL SECListBase<TWnd>::EndLabelEdit(bool accept)
{
    if (!m_pEdit || !m_pEdit->m_hWnd || m_bEndingEdit)
        return FALSE;
    m_bEndingEdit = true;
    CString text;
    m_pEdit->GetWindowText(text);
    const int item = m_nEditItem;
    const int sub = std::max(0, GetColumnSubItem(m_nCurColumn));
    if (NotifyEndLabelEdit(item, sub, &text, accept)) {
        SetItemText(item, sub, text);
        OnLabelEdited(item, sub);
    } else if (GetRow(item)) {
        SetItemText(item, sub, m_strEditOriginal);
    }
    m_pEdit->DestroyWindow();
    m_nEditItem = -1;
    RecalcLayout();
    this->Invalidate();
    m_bEndingEdit = false;
    return TRUE;
}
