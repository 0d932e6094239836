// Measuring and drawing the tree column, hit testing, keys and mouse of the tree base (included once
// by SECTreeBase.cpp).

namespace treelist::detail {

inline constexpr char kHangingIndent[] = "\\{HI}";
inline constexpr size_t kHangingIndentLength = 5;

// The button pens and the bold font are shared by every tree of the process.
inline CPen& ButtonFramePen()
{
    static CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    return pen;
}

inline CPen& ButtonSignPen()
{
    static CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    return pen;
}

inline CFont& BoldFont()
{
    static CFont font;
    return font;
}

inline bool IsSelectedState(const TVITEMA& item) { return (item.state & TVIS_SELECTED) != 0; }

}  // namespace treelist::detail

template <class TList>
int SECTreeBase<TList>::RootIndent() const
{
    const bool rootLines = (m_dwTreeStyle & TVS_LINESATROOT) && (m_dwTreeStyle & (TVS_HASBUTTONS | TVS_HASLINES));
    return rootLines ? static_cast<int>(m_nIndent) : 0;
}

template <class TList>
void SECTreeBase<TList>::GetItemFont(SECListPaintContext* context)
{
    TList::GetItemFont(context);
    auto* tree = dynamic_cast<SECTreePaintContext*>(context);
    if (!tree || !tree->m_pNode || !(tree->m_pNode->m_item.state & TVIS_BOLD) || !context->m_pFont)
        return;
    LOGFONT lf{};
    if (!context->m_pFont->GetLogFont(&lf))
        return;
    lf.lfWeight = FW_BOLD;
    CFont& bold = treelist::detail::BoldFont();
    bold.DeleteObject();
    if (bold.CreateFontIndirect(&lf))
        context->m_pFont = &bold;
}

template <class TList>
void SECTreeBase<TList>::MeasureRowIfDirty(SECListPaintContext* context)
{
    SECListItem* row = context->m_pRow;
    if (row && row->m_nHeight == -1) {
        const _Node* node = GetNode(reinterpret_cast<HTREEITEM>(row->m_lParam));
        if (node && node->m_nRowHeight)
            row->m_nHeight = static_cast<int>(node->m_nRowHeight);
    }
    TList::MeasureRowIfDirty(context);
}

template <class TList>
BOOL SECTreeBase<TList>::PrepareItemPaint(SECListPaintContext* context)
{
    auto* tree = dynamic_cast<SECTreePaintContext*>(context);
    const HTREEITEM handle = GetItemAt(context->m_item.iItem);
    _Node* node = GetNode(handle);
    if (!tree || !node)
        return FALSE;
    if (context->m_item.iSubItem != 0) {
        tree->m_pNode = node;
        return TList::PrepareItemPaint(context);
    }
    tree->m_pNode = node;
    std::vector<char> buffer(treelist::kDispInfoCapacity, '\0');
    TVITEMA& record = tree->m_tvItem;
    record = TVITEMA{};
    record.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
    record.hItem = handle;
    record.stateMask = 0xFFFF;
    record.pszText = buffer.data();
    record.cchTextMax = static_cast<int>(buffer.size());
    GetItem(&record, false, true);
    node = GetNode(handle);
    if (!node)
        return FALSE;
    tree->m_pNode = node;
    if (record.pszText && record.pszText != LPSTR_TEXTCALLBACK)
        context->m_text.assign(record.pszText, record.pszText == buffer.data() ? strnlen(buffer.data(), buffer.size()) : std::strlen(record.pszText));
    else
        context->m_text.clear();
    record.pszText = nullptr;
    const int row = context->m_item.iItem;
    LVITEMA& item = context->m_item;
    item.state = (record.state & (TVIS_CUT | TVIS_DROPHILITED | TVIS_OVERLAYMASK | TVIS_STATEIMAGEMASK)) |
                 (this->IsSelectedRow(row) ? LVIS_SELECTED : 0) | (row == this->m_nFocusItem ? LVIS_FOCUSED : 0);
    item.iImage = record.iImage;
    tree->m_exState[0] = 1;
    tree->m_exState[2] = _Node::kExDisabled | _Node::kExHidden;
    GetItemExState(&record, tree->m_exState, true);
    context->m_nItemFlags = (tree->m_exState[1] & _Node::kExDisabled) ? 0x100 : 0;
    context->m_nViewMode = static_cast<int>(this->m_dwListStyle & treelist::kViewMask);
    this->PrepareBkColor(context);
    this->PrepareRowBkColor(context);
    this->PrepareTextColors(context);
    GetItemFont(context);
    return TRUE;
}

template <class TList>
void SECTreeBase<TList>::MeasureLabel(CDC* dc, _Node* node, const std::string& text, RECT* rect)
{
    if (this->IsLabelWrap()) {
        const size_t marker = text.find(treelist::detail::kHangingIndent);
        const UINT format = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
        RECT calc{rect->left, 0, rect->right, 0};
        if (marker == std::string::npos) {
            node->m_bHeadMarked = 0;
            dc->DrawText(text.c_str(), static_cast<int>(text.size()), &calc, format);
        } else {
            node->m_bHeadMarked = 1;
            node->m_strHead = text.substr(0, marker + 1);
            node->m_strTail = text.substr(marker + treelist::detail::kHangingIndentLength);
            node->m_nHeadWidth = dc->GetTextExtent(node->m_strHead.c_str(), static_cast<int>(marker)).cx;
            calc.left = rect->left + node->m_nHeadWidth;
            dc->DrawText(node->m_strTail.c_str(), static_cast<int>(node->m_strTail.size()), &calc, format);
            calc.left = rect->left;
        }
        *rect = RECT{rect->left, 0, std::max(calc.right, rect->left), calc.bottom + 2};
        return;
    }
    const std::string line = treelist::FirstLine(text, treelist::kSingleLineMax);
    RECT calc{rect->left, 0, rect->left + 1, 0};
    dc->DrawText(line.c_str(), static_cast<int>(line.size()), &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
    const int width = std::max(static_cast<int>(calc.right - calc.left), static_cast<int>(dc->GetTextExtent(line.c_str(), static_cast<int>(line.size())).cx));
    *rect = RECT{rect->left, calc.top - 1, rect->left + width, calc.bottom + 1};
}

template <class TList>
void SECTreeBase<TList>::MeasureItem(SECListPaintContext* context, int* height)
{
    auto* tree = dynamic_cast<SECTreePaintContext*>(context);
    if (!tree || !tree->m_pNode || context->m_item.iSubItem != 0) {
        TList::MeasureItem(context, height);
        return;
    }
    _Node* node = tree->m_pNode;
    SECListItem* row = context->m_pRow;
    const int x0 = (Level(node) - 1) * static_cast<int>(m_nIndent) + RootIndent();
    RECT state{x0, 0, x0, 0};
    RECT image{x0, 0, x0, 0};
    int labelLeft = x0 + 6;
    CImageList* normal = this->GetImageList(LVSIL_NORMAL);
    CImageList* states = this->GetImageList(LVSIL_STATE);
    const int stateIndex = static_cast<int>((tree->m_tvItem.state & TVIS_STATEIMAGEMASK) >> 12);
    IMAGEINFO info{};
    if (states && states->m_hImageList && stateIndex && states->GetImageInfo(stateIndex, &info)) {
        state = RECT{x0, 0, x0 + (info.rcImage.right - info.rcImage.left), info.rcImage.bottom - info.rcImage.top};
        image = RECT{state.right, 0, state.right, state.bottom};
        labelLeft = state.right + 6;
    }
    const int imageIndex = treelist::detail::IsSelectedState(tree->m_tvItem) ? tree->m_tvItem.iSelectedImage : tree->m_tvItem.iImage;
    if (normal && normal->m_hImageList && imageIndex != _Node::kNoImage && normal->GetImageInfo(std::max(0, imageIndex), &info)) {
        image = RECT{state.right, 0, state.right + (info.rcImage.right - info.rcImage.left), info.rcImage.bottom - info.rcImage.top};
        labelLeft = image.right + 6;
    }
    int limit = 10000;
    if (this->GetColumnCount() > 1)
        limit = this->GetColumnWidth(context->m_nColumn) - 5;
    else if (this->IsLabelWrap()) {
        RECT client{};
        this->GetClientRect(&client);
        limit = client.right - 5;
    }
    RECT label{labelLeft, 0, std::max(labelLeft + 1, limit), 0};
    CFont* old = context->m_pFont ? context->m_pDC->SelectObject(context->m_pFont) : nullptr;
    MeasureLabel(context->m_pDC, node, context->m_text, &label);
    if (old)
        context->m_pDC->SelectObject(old);
    row->m_rcState = state;
    row->m_rcIcon = image;
    row->m_rcLabel = label;
    int h = std::max({static_cast<int>(state.bottom - state.top), static_cast<int>(image.bottom - image.top),
                      static_cast<int>(label.bottom - label.top), *height});
    *height = h + (h & 1);
}

template <class TList>
BOOL SECTreeBase<TList>::GetButtonRect(int row, const RECT& cell, RECT* button)
{
    const SECListItem* r = this->GetRow(row);
    const _Node* node = GetNode(GetItemAt(row));
    if (!r || !node || !button)
        return FALSE;
    const int level = Level(node);
    const int imageWidth = r->m_rcIcon.right - r->m_rcIcon.left;
    const int stateWidth = r->m_rcState.right - r->m_rcState.left;
    int cx = cell.left + (level - 2) * static_cast<int>(m_nIndent);
    int size = 8;
    if (imageWidth > 0) {
        cx += imageWidth / 2;
        size = std::min(static_cast<int>((r->m_rcIcon.bottom - r->m_rcIcon.top) / 1.65), static_cast<int>(treelist::kTreeButtonMax));
    } else if (stateWidth > 0) {
        cx += stateWidth / 2;
        size = std::min(static_cast<int>((r->m_rcIcon.bottom - r->m_rcIcon.top) / 1.65), static_cast<int>(treelist::kTreeButtonMax));
    } else {
        cx += 8;
    }
    int cy = cell.top + (cell.bottom - cell.top) / 2;
    if ((cy - 0) & 1)
        ++cy;
    if ((cx + this->m_ptScrollOrigin.x) & 1)
        ++cx;
    cx += RootIndent();
    const int extra = (size % 2 == 0) ? 1 : 0;
    const int left = cx - size / 2;
    const int top = cy - size / 2;
    *button = RECT{left, top, left + size + extra, top + size + extra};
    return TRUE;
}

template <class TList>
void SECTreeBase<TList>::DrawHorzLine(CDC* dc, bool /*selected*/, int x1, int x2, int y)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if ((x1 + this->m_ptScrollOrigin.x) & 1)
        --x1;
    if (dc->IsPrinting()) {
        dc->MoveTo(x1, y);
        dc->LineTo(x2, y);
        return;
    }
    const COLORREF dot = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF gap = this->GetBkColor();
    for (int x = x1; x < x2; x += 2) {
        dc->SetPixelV(x, y, dot);
        if (x + 1 < x2)
            dc->SetPixelV(x + 1, y, gap);
    }
}

template <class TList>
void SECTreeBase<TList>::DrawVertLine(CDC* dc, bool /*selected*/, int y1, int y2, int x)
{
    if (y1 > y2)
        std::swap(y1, y2);
    if (y1 & 1)
        --y1;
    if (dc->IsPrinting()) {
        dc->MoveTo(x, y1);
        dc->LineTo(x, y2);
        return;
    }
    const COLORREF dot = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF gap = this->GetBkColor();
    for (int y = y1; y < y2; y += 2) {
        dc->SetPixelV(x, y, dot);
        if (y + 1 < y2)
            dc->SetPixelV(x, y + 1, gap);
    }
}

template <class TList>
void SECTreeBase<TList>::DrawLines(SECTreePaintContext* context)
{
    _Node* node = context->m_pNode;
    const SECListItem* row = context->m_pRow;
    CDC* dc = context->m_pDC;
    const RECT& cell = context->m_rcCell;
    const int level = Level(node);
    const int indent = static_cast<int>(m_nIndent);
    const int imageWidth = row->m_rcIcon.right - row->m_rcIcon.left;
    int ym = cell.top + (cell.bottom - cell.top) / 2;
    int x = (level - 2) * indent + cell.left + (imageWidth > 0 ? imageWidth / 2 : 8);
    int lineEnd = cell.left - 1;
    if (row->m_rcState.right > row->m_rcState.left)
        lineEnd += row->m_rcState.left;
    else if (imageWidth > 0)
        lineEnd += row->m_rcIcon.left;
    else
        lineEnd += row->m_rcLabel.left;
    if (ym & 1)
        ++ym;
    if ((x + this->m_ptScrollOrigin.x) & 1)
        ++x;
    const bool rootLines = RootIndent() != 0;
    if (rootLines)
        x += indent;
    const bool selected = treelist::detail::IsSelectedState(context->m_tvItem);
    if (rootLines || level > 1)
        DrawHorzLine(dc, selected, x, lineEnd, ym);
    if (context->m_item.iItem > 0)
        DrawVertLine(dc, selected, cell.top, ym, x);
    bool visibleChild = false;
    for (const SECTreeNode* c = node->GetFirstChild(); c && !visibleChild; c = c->GetNextSibling())
        visibleChild = !(NodeOf(c)->m_nExState & _Node::kExHidden);
    if (visibleChild && node->IsExpanded()) {
        const RECT& half = imageWidth > 0 ? row->m_rcIcon : (row->m_rcState.right > row->m_rcState.left ? row->m_rcState : row->m_rcLabel);
        DrawVertLine(dc, selected, ym + (half.bottom - half.top) / 2, cell.bottom, x + indent);
    }
    const int levels = rootLines ? level : level - 1;
    const SECTreeNode* n = node;
    for (int k = 0; k < levels && n && n != m_pRoot; ++k, n = n->GetParent(), x -= indent) {
        bool laterSibling = false;
        for (const SECTreeNode* s = n->GetNextSibling(); s && !laterSibling; s = s->GetNextSibling())
            laterSibling = !(NodeOf(s)->m_nExState & _Node::kExHidden);
        if (laterSibling)
            DrawVertLine(dc, selected, k == 0 ? ym : cell.top, cell.bottom, x);
    }
}

template <class TList>
void SECTreeBase<TList>::DrawButton(SECTreePaintContext* context)
{
    _Node* node = context->m_pNode;
    bool visibleChild = false;
    for (const SECTreeNode* c = node->GetFirstChild(); c && !visibleChild; c = c->GetNextSibling())
        visibleChild = !(NodeOf(c)->m_nExState & _Node::kExHidden);
    if (!visibleChild && (node->GetFirstChild() || !ItemReportsChildren(node->m_item.hItem)))
        return;
    RECT box{};
    if (!GetButtonRect(context->m_item.iItem, context->m_rcCell, &box))
        return;
    CDC* dc = context->m_pDC;
    // Classic drawing: the theme wrappers answer that no theme is active.
    const bool enabled = !this->m_hWnd || this->IsWindowEnabled();
    dc->FillSolidRect(&box, enabled ? RGB(255, 255, 255) : this->GetBkColor());
    CPen* old = dc->SelectObject(&treelist::detail::ButtonFramePen());
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&box);
    dc->SelectObject(&treelist::detail::ButtonSignPen());
    const int width = box.right - box.left;
    int cx = box.left + width / 2;
    const int cy = box.top + (box.bottom - box.top) / 2;
    if ((cx + this->m_ptScrollOrigin.x) & 1)
        --cx;
    const int third = width / 3;
    dc->MoveTo(cx - third + 1, cy);
    dc->LineTo(cx + third, cy);
    if (!node->IsExpanded()) {
        dc->MoveTo(cx, cy - third + 1);
        dc->LineTo(cx, cy + third);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(old);
}

template <class TList>
void SECTreeBase<TList>::DrawItem(SECListPaintContext* context)
{
    auto* tree = dynamic_cast<SECTreePaintContext*>(context);
    if (!tree || !tree->m_pNode || context->m_item.iSubItem != 0) {
        TList::DrawItem(context);
        return;
    }
    CDC* dc = context->m_pDC;
    const RECT cell = context->m_rcCell;
    const SECListItem* row = context->m_pRow;
    const bool editing = context->m_item.iItem == this->m_nEditItem && context->m_nColumn == this->m_nCurColumn;
    dc->FillSolidRect(&cell, context->m_crCellBk);
    CImageList* normal = this->GetImageList(LVSIL_NORMAL);
    CImageList* states = this->GetImageList(LVSIL_STATE);
    const int stateIndex = static_cast<int>((tree->m_tvItem.state & TVIS_STATEIMAGEMASK) >> 12);
    if (states && states->m_hImageList && stateIndex > 0 && stateIndex < states->GetImageCount())
        states->Draw(dc, stateIndex, CPoint(cell.left + row->m_rcState.left, cell.top + row->m_rcState.top), ILD_NORMAL);
    int imageIndex = treelist::detail::IsSelectedState(tree->m_tvItem) || this->IsSelectedRow(context->m_item.iItem) ? tree->m_tvItem.iSelectedImage
                                                                                                                    : tree->m_tvItem.iImage;
    if (normal && normal->m_hImageList && imageIndex != _Node::kNoImage) {
        if (imageIndex < 0 || imageIndex >= normal->GetImageCount())
            imageIndex = 0;
        const int h = row->m_rcIcon.bottom - row->m_rcIcon.top;
        const UINT overlay = tree->m_tvItem.state & TVIS_OVERLAYMASK;
        normal->Draw(dc, imageIndex, CPoint(cell.left + row->m_rcIcon.left, cell.top + ((cell.bottom - cell.top) - h) / 2), ILD_NORMAL | overlay);
    }
    if (dc->IsPrinting() || dc->RectVisible(&cell)) {
        if (m_dwTreeStyle & TVS_HASLINES)
            DrawLines(tree);
        if (m_dwTreeStyle & TVS_HASBUTTONS)
            DrawButton(tree);
    }
    RECT labelBk{cell.left + row->m_rcLabel.left - 3, cell.top, cell.left + row->m_rcLabel.right + 3, cell.bottom};
    const bool fullRow = this->HasListExStyle(treelist::kExFullRowSelect) && this->GetColumnCount() > 0;
    if (fullRow)
        labelBk.right = cell.right;
    else if (this->GetColumnCount() > 1)
        labelBk.right = std::min(labelBk.right, static_cast<LONG>(cell.left + this->GetColumnWidth(context->m_nColumn) - 2));
    if (!editing || fullRow) {
        CFont* oldFont = context->m_pFont ? dc->SelectObject(context->m_pFont) : nullptr;
        const COLORREF oldText = dc->SetTextColor(context->m_crText);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        dc->FillSolidRect(&labelBk, context->m_crTextBk);
        RECT text{cell.left + row->m_rcLabel.left, cell.top + 1, cell.left + row->m_rcLabel.right, cell.bottom + 1};
        if (this->IsLabelWrap()) {
            const _Node* node = tree->m_pNode;
            const UINT format = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
            if (node->m_bHeadMarked) {
                RECT head{text.left, text.top, text.left + node->m_nHeadWidth, text.bottom};
                const int headLength = static_cast<int>(node->m_strHead.size()) - 1;
                dc->DrawText(node->m_strHead.c_str(), std::max(0, headLength), &head, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
                RECT tail{text.left + node->m_nHeadWidth, text.top, std::max(text.right, text.left + node->m_nHeadWidth + 1), text.bottom};
                dc->DrawText(node->m_strTail.c_str(), static_cast<int>(node->m_strTail.size()), &tail, format);
            } else {
                dc->DrawText(context->m_text.c_str(), static_cast<int>(context->m_text.size()), &text, format);
            }
        } else {
            const std::string line = treelist::FirstLine(context->m_text, treelist::kSingleLineMax);
            const int justify = context->m_pColumn ? context->m_pColumn->Justification() : 0;
            UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
            format |= justify == 1 ? DT_RIGHT : justify == 2 ? DT_CENTER : DT_LEFT;
            if (this->GetColumnCount() > 1)
                text.right = std::min(text.right, static_cast<LONG>(cell.left + this->GetColumnWidth(context->m_nColumn) - 5));
            dc->DrawText(line.c_str(), static_cast<int>(line.size()), &text, format);
        }
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldText);
        if (oldFont)
            dc->SelectObject(oldFont);
    }
    if ((!fullRow || this->GetColumnCount() == 1) && context->m_item.iItem == this->m_nFocusItem && this->HasFocus() && !editing)
        dc->DrawFocusRect(&labelBk);
}

template <class TList>
HTREEITEM SECTreeBase<TList>::HitTest(POINT point, UINT* flags)
{
    UINT hit = 0;
    int column = -1;
    const int row = TList::HitTest(point.x, point.y, &hit, &column);
    UINT out = 0;
    HTREEITEM item = nullptr;
    if (hit & treelist::kHitRow) {
        item = GetItemAt(row);
        if (hit & treelist::kHitLabel)
            out = TVHT_ONITEMLABEL | 0x4000;
        else if (hit & treelist::kHitIcon)
            out = TVHT_ONITEMICON | 0x4000;
        else if (hit & treelist::kHitRightOfLabel)
            out = TVHT_ONITEMRIGHT | 0x4000;
        else if (hit & treelist::kHitStateImage)
            out = TVHT_ONITEMSTATEICON | 0x4000;
        else if (hit & treelist::kHitLeftOfLabel) {
            RECT cell{};
            RECT button{};
            this->GetCellRect(row, 0, &cell, LVIR_BOUNDS);
            const bool onButton = (m_dwTreeStyle & TVS_HASBUTTONS) && GetButtonRect(row, cell, &button) && ::PtInRect(&button, point);
            out = (onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT) | 0x4000;
        } else {
            out = 0x4000;
            if (!this->HasListExStyle(treelist::kExFullRowSelect))
                item = nullptr;
        }
    } else if (hit & treelist::kHitDivider) {
        out = 0x1000;
    } else if (hit & treelist::kHitHeader) {
        out = 0x2000;
    } else if (hit != treelist::kHitNowhere && hit) {
        if (hit & treelist::kHitAbove)
            out |= TVHT_ABOVE;
        if (hit & treelist::kHitBelow)
            out |= TVHT_BELOW;
        if (hit & treelist::kHitLeft)
            out |= TVHT_TOLEFT;
        if (hit & treelist::kHitRight)
            out |= TVHT_TORIGHT;
    } else {
        out = TVHT_NOWHERE;
    }
    if (flags)
        *flags = out;
    return item;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::HitTest(TVHITTESTINFO* info)
{
    if (!info)
        return nullptr;
    info->hItem = HitTest(info->pt, &info->flags);
    return info->hItem;
}

// Keys.
template <class TList>
void SECTreeBase<TList>::OnKeyReturn(int, int, bool, bool)
{
    this->SendNotify(NM_RETURN);
}

template <class TList>
void SECTreeBase<TList>::OnKeyLeft(int focus, int, bool, bool)
{
    const HTREEITEM item = GetItemAt(focus);
    _Node* node = GetNode(item);
    if (!item || !node)
        return;
    if (node->IsExpanded() && (node->GetFirstChild() || ItemReportsChildren(item)))
        Expand(item, TVE_COLLAPSE, true);
    else if (const HTREEITEM parent = GetParentItem(item))
        Select(parent, TVGN_CARET);
    this->HideTip();
}

template <class TList>
void SECTreeBase<TList>::OnKeyRight(int focus, int, bool, bool)
{
    const HTREEITEM item = GetItemAt(focus);
    _Node* node = GetNode(item);
    if (!item || !node)
        return;
    if (node->IsExpanded() && node->GetFirstChild()) {
        if (const HTREEITEM child = GetChildItem(item))
            Select(child, TVGN_CARET);
    } else if (node->GetFirstChild() || ItemReportsChildren(item)) {
        Expand(item, TVE_EXPAND, true);
    }
    this->HideTip();
}

template <class TList>
void SECTreeBase<TList>::OnKeyMultiply(int focus, int, bool, bool)
{
    if (const HTREEITEM item = GetItemAt(focus))
        ExpandAll(item, true);
}

template <class TList>
BOOL SECTreeBase<TList>::DispatchListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_DESTROY:
        DeleteAllItems();
        return TList::DispatchListMessage(message, wParam, lParam, result);
    case WM_LBUTTONDOWN:
        OnTreeLButtonDown(static_cast<UINT>(wParam), point);
        return TRUE;
    case WM_LBUTTONDBLCLK:
        OnTreeLButtonDblClk(static_cast<UINT>(wParam), point);
        return TRUE;
    case WM_CHAR:
        if (wParam == '*' || wParam == '+' || wParam == '-' || wParam == '=' || wParam == '_')
            return TRUE;
        break;
    case WM_TIMER:
        if (m_nHoverTimer && wParam == m_nHoverTimer) {
            this->KillTimer(m_nHoverTimer);
            m_nHoverTimer = 0;
            const HTREEITEM drop = GetDropHilightItem();
            if ((m_dwTreeStyleEx & treelist::kTreeExHoverExpand) && drop && !IsItemExpanded(drop)) {
                Expand(drop, TVE_EXPAND, true);
                this->UpdateWindow();
            }
        }
        break;
    default:
        break;
    }
    return TList::DispatchListMessage(message, wParam, lParam, result);
}

template <class TList>
void SECTreeBase<TList>::OnTreeLButtonDown(UINT flags, POINT point)
{
    if (!this->HasFocus())
        this->SetFocus();
    UINT hit = 0;
    const HTREEITEM item = HitTest(point, &hit);
    const HTREEITEM caret = GetSelectedItem();
    const LPARAM lParam = MAKELPARAM(point.x, point.y);
    if ((m_dwTreeStyle & TVS_SINGLEEXPAND) && caret && item) {
        LRESULT ignored = 0;
        TList::DispatchListMessage(WM_LBUTTONDOWN, flags, lParam, &ignored);
        const HTREEITEM now = GetSelectedItem();
        if (now == caret && item == caret) {
            Expand(item, TVE_TOGGLE, true);
        } else if (now == item && now != caret) {
            _Node* previous = GetNode(caret);
            _Node* next = GetNode(item);
            if (previous && next && previous->IsExpanded() && !previous->IsAncestorOf(next))
                Expand(caret, TVE_COLLAPSE, true);
            if (GetNode(item))
                Expand(item, TVE_EXPAND, true);
        }
        return;
    }
    if (item && (hit & TVHT_ONITEMBUTTON)) {
        Expand(item, TVE_TOGGLE, true);
        return;
    }
    LRESULT ignored = 0;
    TList::DispatchListMessage(WM_LBUTTONDOWN, flags, lParam, &ignored);
}

template <class TList>
void SECTreeBase<TList>::OnTreeLButtonDblClk(UINT flags, POINT point)
{
    LRESULT ignored = 0;
    TList::DispatchListMessage(WM_LBUTTONDBLCLK, flags, MAKELPARAM(point.x, point.y), &ignored);
    if (this->m_nNotifyResult)
        return;
    UINT hit = 0;
    const HTREEITEM item = HitTest(point, &hit);
    if (item && !(flags & (MK_SHIFT | MK_CONTROL)) && (hit & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMBUTTON)))
        Expand(item, TVE_TOGGLE, true);
    this->HideTip();
}

template <class TList>
CImageList* SECTreeBase<TList>::CreateDragImage(HTREEITEM item)
{
    CImageList* normal = this->GetImageList(LVSIL_NORMAL);
    _Node* node = GetNode(item);
    if (!normal || !normal->m_hImageList || !node || node == m_pRoot || !this->m_hWnd)
        return nullptr;
    const CString label = GetItemText(item, 0);
    CClientDC client(this);
    CDC memory;
    memory.CreateCompatibleDC(&client);
    CFont* old = memory.SelectObject(this->GetTextFont());
    RECT size{0, 0, 0, 0};
    memory.DrawText(label, &size, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    const int width = std::max(1, static_cast<int>(size.right));
    const int height = std::max(1, static_cast<int>(size.bottom));
    int iconWidth = 0;
    IMAGEINFO info{};
    const int image = node->m_item.iImage;
    const bool hasIcon = image >= 0 && image < normal->GetImageCount() && normal->GetImageInfo(image, &info);
    if (hasIcon)
        iconWidth = info.rcImage.right - info.rcImage.left + 6;
    const int total = iconWidth + width;
    const int totalHeight = std::max(height, hasIcon ? static_cast<int>(info.rcImage.bottom - info.rcImage.top) : 0);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&client, total, totalHeight);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    const RECT all{0, 0, total, totalHeight};
    memory.FillSolidRect(&all, this->GetBkColor());
    if (hasIcon)
        normal->Draw(&memory, image, CPoint(0, 0), ILD_NORMAL);
    RECT text{iconWidth, 0, total, height};
    memory.SetBkMode(TRANSPARENT);
    memory.DrawText(label, &text, DT_NOPREFIX | DT_EXPANDTABS);
    memory.SelectObject(oldBitmap);
    memory.SelectObject(old);
    auto list = std::make_unique<CImageList>();
    if (!list->Create(total, totalHeight, ILC_COLOR32 | ILC_MASK, 1, 1))
        return nullptr;
    list->Add(&bitmap, this->GetBkColor());
    return list.release();
}

template <class TList>
RECT SECTreeBase<TList>::GetSelectionDragRects(std::vector<DragRect>* rects, POINT* point)
{
    RECT all{};
    std::vector<DragRect> found;
    for (int row : this->m_arrSelected) {
        const HTREEITEM item = GetItemAt(row);
        RECT bounds{};
        RECT label{};
        if (!GetItemRect(item, &bounds, LVIR_BOUNDS) || !GetItemRect(item, &label, LVIR_LABEL))
            continue;
        const int offset = (Level(GetNode(item)) - 1) * static_cast<int>(m_nIndent) + RootIndent();
        ::OffsetRect(&bounds, offset, 0);
        ::OffsetRect(&label, offset, 0);
        found.push_back(DragRect{bounds, label, offset});
        if (found.size() == 1)
            all = bounds;
        else
            ::UnionRect(&all, &all, &bounds);
    }
    for (DragRect& r : found) {
        ::OffsetRect(&r.row, -all.left, -all.top);
        ::OffsetRect(&r.label, -all.left, -all.top);
    }
    if (point)
        *point = POINT{all.left, all.top};
    if (rects)
        *rects = std::move(found);
    ::OffsetRect(&all, -all.left, -all.top);
    return all;
}

template <class TList>
CImageList* SECTreeBase<TList>::CreateDragImageEx(HTREEITEM item, POINT* point)
{
    if (this->GetSelectedCount() <= 1) {
        RECT image{};
        if (point && GetItemRect(item, &image, LVIR_ICON))
            *point = POINT{image.left, image.top};
        return CreateDragImage(item);
    }
    if (!this->m_hWnd)
        return nullptr;
    RECT all{};
    bool first = true;
    for (int row : this->m_arrSelected) {
        RECT bounds{};
        if (!GetItemRect(GetItemAt(row), &bounds, LVIR_BOUNDS))
            continue;
        if (first)
            all = bounds;
        else
            ::UnionRect(&all, &all, &bounds);
        first = false;
    }
    const int width = std::max(1, static_cast<int>(all.right - all.left));
    const int height = std::max(1, static_cast<int>(all.bottom - all.top));
    if (point)
        *point = POINT{all.left, all.top};
    CClientDC client(this);
    CDC memory;
    memory.CreateCompatibleDC(&client);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&client, width, height);
    CBitmap* old = memory.SelectObject(&bitmap);
    const RECT fill{0, 0, width, height};
    memory.FillSolidRect(&fill, this->GetBkColor());
    for (int row : std::vector<int>(this->m_arrSelected)) {
        const HTREEITEM selected = GetItemAt(row);
        RECT bounds{};
        if (!GetItemRect(selected, &bounds, LVIR_BOUNDS))
            continue;
        std::unique_ptr<CImageList> part(CreateDragImage(selected));
        if (part)
            part->Draw(&memory, 0, CPoint(bounds.left - all.left + (Level(GetNode(selected)) - 1) * static_cast<int>(m_nIndent), bounds.top - all.top), ILD_NORMAL);
    }
    memory.SelectObject(old);
    auto list = std::make_unique<CImageList>();
    if (!list->Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1))
        return nullptr;
    list->Add(&bitmap, this->GetBkColor());
    return list.release();
}
