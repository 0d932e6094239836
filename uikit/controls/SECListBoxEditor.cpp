/*
 * Builds the editor around a list box that already exists in the dialog: Initialize cuts a strip
 * off its top for the caption and buttons and subclasses the list through SECListBoxEditorHelper.
 * Initialize must succeed before rows are touched, since the row methods use mListBox without a
 * test. Header clicks and keys lead to the same commands, which change the rows and then report
 * through the virtual hooks and Notify. An edit opens in StartEdit and comes back through the
 * helper as EndEdit, where mOldText and mIsNewItem decide which hook runs.
 */
#include "uikit/controls/SECListBoxEditor.h"

#include "platform/core/StringTable.h"
#include "platform/gdi/SysColors.h"
#include "platform/mfc/DC.h"
#include "platform/user/Controls.h"
#include "uikit/controls/ListBoxEditorResources.h"
#include "uikit/controls/SECListBoxDragWnd.h"
#include "uikit/controls/SECListBoxEditorHelper.h"
#include "uikit/controls/Theme.h"

IMPLEMENT_DYNAMIC(SECListBoxEditor, CWnd)

BEGIN_MESSAGE_MAP(SECListBoxEditor, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SIZE()
    ON_WM_MOVE()
END_MESSAGE_MAP()

namespace {

// Works on a copy because CString trims in place; the hooks use the result to treat a text of
// blanks as empty.
CString TrimmedRight(const CString& text)
{
    CString copy = text;
    copy.TrimRight();
    return copy;
}

CString TrimmedLeft(const CString& text)
{
    CString copy = text;
    copy.TrimLeft();
    return copy;
}

// Single-selection lists work with GetCurSel and SetCurSel, the other two styles with SetSel and
// GetSelItems, so callers branch on this.
bool IsMultipleSelection(const CListBox& list)
{
    return (list.GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

}  // namespace

SECListBoxEditor::SECListBoxEditor()
{
    uikit::LoadListBoxEditorResources();
}

// The edit window belongs to the editor and is destroyed; the list box belongs to the dialog, so
// it is only released from the subclassing and lives on.
SECListBoxEditor::~SECListBoxEditor()
{
    if (mEdit != nullptr && mEdit->m_hWnd != nullptr)
        mEdit->DestroyWindow();
    if (mListBox != nullptr && mListBox->m_hWnd != nullptr)
        mListBox->UnsubclassWindow();
}

// Valid only after Initialize has succeeded; until then mListBox is null.
CListBox& SECListBoxEditor::GetListBox()
{
    return *mListBox;
}

BOOL SECListBoxEditor::Initialize(UINT id, CWnd* parent, UINT style)
{
    return Initialize(parent, id, style);
}

// Returns FALSE, with the list still in its old place, when the parent is null, has no child with
// this id, or the strip's window cannot be created.
BOOL SECListBoxEditor::Initialize(CWnd* parent, UINT id, UINT style)
{
    CWnd* list = parent != nullptr ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (list == nullptr)
        return FALSE;
    mStyle = style;
    user::RegisterControlClasses();
    // Searches downward for a child id the dialog does not use yet: with 32767 and 32766 taken,
    // the strip gets 32765.
    int freeId = 32767;
    while (freeId > 1 && parent->GetDlgItem(freeId) != nullptr)
        --freeId;
    if (!CreateEx(0, WC_STATIC, "", WS_CHILD | SS_SUNKEN, CRect(0, 0, 0, 0), parent, static_cast<UINT>(freeId)))
        return FALSE;
    // The font has to be set before CalcHeaderHeight measures with it, and the bitmaps below have
    // to be loaded by then too.
    SetFont(parent->GetFont(), FALSE);
    for (int i = 0; i < kButtonCount; ++i)
        mBitmaps[static_cast<size_t>(i)].LoadBitmap(uikit::kListEditorFirstBitmap + static_cast<UINT>(i));
    mHeaderHeight = CalcHeaderHeight();

    // Strip and list share the list's old rectangle. With top 20, height 100, a header of 18 and a
    // gap of 2, the strip covers 20 to 38 and the list gets top 40 and height 80, so the bottom
    // edge stays at 120.
    CRect old;
    list->GetWindowRect(&old);
    parent->ScreenToClient(&old);
    const int gap = 2 * GetSystemMetrics(SM_CYBORDER);
    // The strip goes directly ahead of the list in the window order, which is also the dialog's
    // tab order; a list that was first gets the strip at the top.
    CWnd* before = list->GetWindow(GW_HWNDPREV);
    ::SetWindowPos(m_hWnd, before != nullptr ? before->m_hWnd : HWND_TOP, old.left, old.top, old.Width(),
                   mHeaderHeight, SWP_NOACTIVATE);
    list->MoveWindow(old.left, old.top + mHeaderHeight + gap, old.Width(),
                     std::max(0, old.Height() - mHeaderHeight - gap));

    SetButtonStyle(style);
    mListBox = std::make_unique<SECListBoxEditorHelper>(*this);
    mListBox->SubclassWindow(list->m_hWnd);
    // Sets the button rectangles that AddTools hands to the tip control, so it has to come first.
    LayoutButtons();
    if ((style & kHeaderButtons) && (style & kToolTips) && mToolTip.Create(this, TTS_ALWAYSTIP)) {
        AddTools();
        mToolTip.Activate(TRUE);
    }
    if (HasPlaceholder())
        EnsureEmptyLastRow();
    // Posted, so the dialog handles it from its message loop and not in the middle of this call.
    Notify(LBN_SELCHANGE, true);
    ShowWindow(SW_SHOW);
    // Until this is set, UpdateLayout ignores the size and move messages that the placing above
    // causes.
    mInitialized = true;
    return TRUE;
}

// The four show bits follow one another in Button order, so a shift finds each: i = 2 gives 0x100
// << 2 = 0x400, kShowMoveUp. Only the flags change here; UpdateLayout brings rectangles, tips and
// picture into line.
void SECListBoxEditor::SetButtonStyle(UINT style)
{
    for (int i = 0; i < kButtonCount; ++i)
        mButtonShown[static_cast<size_t>(i)] = (style & (kShowNew << i)) != 0;
}

int SECListBoxEditor::CalcHeaderHeight()
{
    CClientDC dc(this);
    CFont* font = GetFont();
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    if (old != nullptr)
        dc.SelectObject(old);
    // The taller of text and pictures wins: a text height of 13 with borders of 1 gives 17, a 16
    // pixel picture gives 18, so the header is 18 high. Bitmaps that did not load are passed over.
    int height = metrics.tmHeight + 4 * GetSystemMetrics(SM_CYBORDER);
    for (CBitmap& bitmap : mBitmaps) {
        BITMAP info{};
        if (bitmap.GetSafeHandle() != nullptr && bitmap.GetBitmap(&info))
            height = std::max(height, static_cast<int>(info.bmHeight) + 2);
    }
    return height;
}

// Places the buttons from the right edge leftward, starting with the last one, so they read in
// Button order from left to right. In a strip 200 wide with four 16 pixel pictures, Move Down gets
// 184 to 200 and New 136 to 152. A hidden button gets an empty rectangle and leaves no gap.
void SECListBoxEditor::LayoutButtons()
{
    CRect band;
    GetClientRect(&band);
    band.bottom = band.top + mHeaderHeight;
    int right = band.right;
    for (int i = kButtonCount - 1; i >= 0; --i) {
        CRect& rect = mButtonRects[static_cast<size_t>(i)];
        BITMAP info{};
        if (!mButtonShown[static_cast<size_t>(i)] || !mBitmaps[static_cast<size_t>(i)].GetBitmap(&info)) {
            rect.SetRectEmpty();
            continue;
        }
        rect.SetRect(right - info.bmWidth, band.top, right, band.top + info.bmHeight);
        right -= info.bmWidth;
    }
}

void SECListBoxEditor::AddTools()
{
    for (int i = 0; i < kButtonCount; ++i) {
        if (!mButtonShown[static_cast<size_t>(i)])
            continue;
        CString tip;
        tip.LoadString(uikit::kListEditorFirstTip + static_cast<UINT>(i));
        mToolTip.AddTool(this, tip, &mButtonRects[static_cast<size_t>(i)], uikit::kListEditorFirstTip + static_cast<UINT>(i));
    }
}

// Goes through all ids without looking at mButtonShown, because the flags may have changed since
// the tools were added.
void SECListBoxEditor::RemoveTools()
{
    for (int i = 0; i < kButtonCount; ++i)
        mToolTip.DelTool(this, uikit::kListEditorFirstTip + static_cast<UINT>(i));
}

// The tip control keeps its own copy of each rectangle, so after LayoutButtons the tools are taken
// out and added again.
void SECListBoxEditor::UpdateToolTips()
{
    if (!(mStyle & kHeaderButtons) || !(mStyle & kToolTips) || mToolTip.m_hWnd == nullptr)
        return;
    RemoveTools();
    AddTools();
}

// Lets a caller size strip and list as one: give the strip the whole rectangle, and it shrinks
// back to the header height while the list takes the rest. The MoveWindow on the strip sends a
// size message that leads back here, but by then the height matches, so the nested call does not
// resize again.
void SECListBoxEditor::UpdateLayout()
{
    if (!mInitialized || mListBox == nullptr)
        return;
    CRect rect;
    GetWindowRect(&rect);
    GetParent()->ScreenToClient(&rect);
    if (rect.Height() != mHeaderHeight) {
        const int gap = 2 * GetSystemMetrics(SM_CYBORDER);
        // The gap is dropped when the rectangle has no room beyond header and gap; the list then
        // starts right below the strip, its height held at zero or more.
        const int listTop = rect.top + mHeaderHeight + (rect.Height() > mHeaderHeight + gap ? gap : 0);
        MoveWindow(rect.left, rect.top, rect.Width(), mHeaderHeight, FALSE);
        mListBox->MoveWindow(rect.left, listTop, rect.Width(), std::max(0, static_cast<int>(rect.bottom) - listTop), FALSE);
    }
    LayoutButtons();
    UpdateToolTips();
    Invalidate();
    mListBox->Invalidate();
}

void SECListBoxEditor::OnSize(UINT, int, int)
{
    Default();
    UpdateLayout();
}

void SECListBoxEditor::OnMove(int, int)
{
    Default();
    UpdateLayout();
}

// Claiming the background is erased prevents a default erase from flickering beneath what OnPaint
// draws.
BOOL SECListBoxEditor::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

LRESULT SECListBoxEditor::OnNcHitTest(CPoint)
{
    // A static window is transparent to the mouse; the header takes its clicks.
    return HTCLIENT;
}

void SECListBoxEditor::OnPaint()
{
    CPaintDC dc(this);
    CRect band;
    GetClientRect(&band);
    band.bottom = band.top + mHeaderHeight;
    CRect face = band;
    face.bottom -= 2;
    dc.FillSolidRect(&face, GetSysColor(COLOR_BTNFACE));
    CString caption;
    GetWindowText(caption);
    CFont* old = GetFont() != nullptr ? dc.SelectObject(GetFont()) : nullptr;
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkMode(TRANSPARENT);
    CRect text = face;
    text.left += 2 * GetSystemMetrics(SM_CXBORDER);
    dc.DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (old != nullptr)
        dc.SelectObject(old);
    // Without kHeaderButtons the strip shows its caption alone, even though LayoutButtons may have
    // set rectangles.
    if (!(mStyle & kHeaderButtons))
        return;
    // Visual styles are never active here: the pictures always get their raised edge.
    for (int i = 0; i < kButtonCount; ++i) {
        if (mButtonShown[static_cast<size_t>(i)] && !mButtonRects[static_cast<size_t>(i)].IsRectEmpty())
            SECDrawHeaderButton(dc, mButtonRects[static_cast<size_t>(i)], mBitmaps[static_cast<size_t>(i)], false);
    }
}

// The tip control learns of the mouse through the messages relayed here, limited to those meant
// for the strip itself.
BOOL SECListBoxEditor::PreTranslateMessage(MSG* msg)
{
    if ((mStyle & kToolTips) && mToolTip.m_hWnd != nullptr && msg->hwnd == m_hWnd &&
        msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        mToolTip.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

// Presses are ignored while an edit is open. Otherwise Track runs its own message loop until the
// button is released or the capture is lost, and the command runs only after a release inside the
// button.
void SECListBoxEditor::OnLButtonDown(UINT, CPoint point)
{
    if (!(mStyle & kHeaderButtons) || IsEditing())
        return;
    for (int i = 0; i < kButtonCount; ++i) {
        const CRect& rect = mButtonRects[static_cast<size_t>(i)];
        if (!mButtonShown[static_cast<size_t>(i)] || !rect.PtInRect(point))
            continue;
        SECFakeButton button(*this, rect, mBitmaps[static_cast<size_t>(i)]);
        if (button.Track())
            RunButton(i);
        return;
    }
}

void SECListBoxEditor::OnLButtonDblClk(UINT flags, CPoint point)
{
    // A quick second click on a button is a second press.
    OnLButtonDown(flags, point);
}

void SECListBoxEditor::RunButton(int button)
{
    switch (button) {
    case kNew: NewItem(); break;
    case kDelete: DeleteSelected(); break;
    case kMoveUp: MoveSelectedUp(); break;
    case kMoveDown: MoveSelectedDown(); break;
    default: break;
    }
}

// Builds the WM_COMMAND a list box would send, with its id, the code and its handle, so the dialog
// can use ordinary control notification handlers. A sent code is handled before this returns,
// while mLastIndex and mLastTarget still describe the event.
void SECListBoxEditor::Notify(WORD code, bool post)
{
    CWnd* parent = GetParent();
    if (parent == nullptr || mListBox == nullptr)
        return;
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(mListBox->GetDlgCtrlID()), code);
    const LPARAM lParam = reinterpret_cast<LPARAM>(mListBox->m_hWnd);
    if (post)
        parent->PostMessage(WM_COMMAND, wParam, lParam);
    else
        parent->SendMessage(WM_COMMAND, wParam, lParam);
}

// Adds a row only if the list is empty or its last row has text, so repeated calls do not pile up
// empty rows. InsertString with -1 appends without sorting.
void SECListBoxEditor::EnsureEmptyLastRow()
{
    const int count = mListBox->GetCount();
    if (count == 0 || mListBox->GetTextLen(count - 1) > 0)
        mListBox->InsertString(-1, "");
}

bool SECListBoxEditor::IsPlaceholderRow(int index)
{
    return HasPlaceholder() && index == mListBox->GetCount() - 1 && mListBox->GetTextLen(index) == 0;
}

void SECListBoxEditor::OnEditStarted()
{
    Notify(LBN_SELCHANGE, true);
}

// Makes sure a non-empty list has a selection after an edit by falling back to the last row.
void SECListBoxEditor::OnEditEnded()
{
    const int last = mListBox->GetCount() - 1;
    if (IsMultipleSelection(*mListBox)) {
        if (mListBox->GetSelCount() == 0 && last >= 0)
            mListBox->SetSel(last);
    } else if (mListBox->GetCurSel() < 0 && last >= 0) {
        mListBox->SetCurSel(last);
    }
    Notify(LBN_SELCHANGE, true);
}

// A row renamed to blanks is deleted. Text given to the last row in placeholder mode uses up the
// placeholder, so a new empty row is appended.
void SECListBoxEditor::OnItemRenamed(int index, const CString&, const CString& newText)
{
    if (TrimmedRight(newText).IsEmpty()) {
        DeleteItem(index);
        return;
    }
    if (HasPlaceholder() && index == mListBox->GetCount() - 1)
        mListBox->InsertString(-1, "");
}

void SECListBoxEditor::OnItemAdded(int index, const CString& text)
{
    if (TrimmedRight(text).IsEmpty())
        DeleteItem(index);
}

// The indices are stored before the notification is sent, so the dialog can read both in its
// handler.
void SECListBoxEditor::OnItemMoved(int source, int target, const CString&)
{
    mLastIndex = source;
    mLastTarget = target;
    Notify(kItemMoved, false);
}

// Asked before the row is removed, so index and text still match the list; an override that
// returns FALSE keeps the row.
BOOL SECListBoxEditor::OnItemDeleting(int, const CString&)
{
    return TRUE;
}

// In placeholder mode a second empty row is appended and the one before it is edited: A, B and an
// empty row become four rows, and index 2 is edited while index 3 stays as the placeholder.
// Without placeholders, the empty last row itself is edited.
void SECListBoxEditor::NewItem()
{
    EnsureEmptyLastRow();
    int index = mListBox->GetCount() - 1;
    if (HasPlaceholder()) {
        mListBox->InsertString(-1, "");
        index = mListBox->GetCount() - 2;
    }
    StartEdit(index, TRUE, nullptr);
    // Together with an empty mOldText, this flag leads EndEdit to OnItemAdded instead of
    // OnItemRenamed.
    mIsNewItem = true;
}

// Refuses an index out of range, such as -1 for no selection, and the placeholder row.
BOOL SECListBoxEditor::DeleteItem(int index)
{
    if (index < 0 || index >= mListBox->GetCount() || IsPlaceholderRow(index))
        return FALSE;
    CString text;
    mListBox->GetText(index, text);
    if (!OnItemDeleting(index, text))
        return FALSE;
    mListBox->SetRedraw(FALSE);
    mListBox->DeleteString(static_cast<UINT>(index));
    // The row that slid into the gap becomes the selection: after deleting row 2 of five, the
    // former row 3 is selected at index 2.
    if (!IsMultipleSelection(*mListBox))
        mListBox->SetCurSel(index);
    mListBox->SetRedraw(TRUE);
    mListBox->Invalidate();
    mLastIndex = index;
    Notify(kItemDeleted, false);
    return TRUE;
}

void SECListBoxEditor::DeleteSelected()
{
    if (!IsMultipleSelection(*mListBox)) {
        DeleteItem(mListBox->GetCurSel());
        return;
    }
    // Fetches the first selected row anew each time because a deletion shifts the rows after it:
    // with 1 and 3 selected, the second pass finds 2. A refused deletion must stop the loop, or
    // the same row would come up forever.
    while (mListBox->GetSelCount() > 0) {
        int first = -1;
        mListBox->GetSelItems(1, &first);
        if (!DeleteItem(first))
            return;
    }
}

int SECListBoxEditor::SingleSelection()
{
    if (!IsMultipleSelection(*mListBox))
        return mListBox->GetCurSel();
    int index = -1;
    return mListBox->GetSelCount() == 1 && mListBox->GetSelItems(1, &index) == 1 ? index : -1;
}

// Needs an index of at least 1, since inserting at -1 would append the row at the end.
// DeleteString drops the item data, so it is saved first and set again on the new row.
int SECListBoxEditor::MoveItemUp(int index)
{
    CString text;
    mListBox->GetText(index, text);
    const DWORD_PTR data = mListBox->GetItemData(index);
    mListBox->DeleteString(static_cast<UINT>(index));
    const int placed = mListBox->InsertString(index - 1, text);
    mListBox->SetItemData(placed, data);
    return placed;
}

// The placeholder neither moves nor is passed: with four rows including it, movable is 3, so rows
// 1 and 2 can go up.
BOOL SECListBoxEditor::MoveSelectedUp()
{
    const int index = SingleSelection();
    const int movable = mListBox->GetCount() - (HasPlaceholder() ? 1 : 0);
    if (index < 1 || index >= movable)
        return FALSE;
    mListBox->SetRedraw(FALSE);
    SelectMovedItem(index, MoveItemUp(index));
    return TRUE;
}

BOOL SECListBoxEditor::MoveSelectedDown()
{
    const int index = SingleSelection();
    const int movable = mListBox->GetCount() - (HasPlaceholder() ? 1 : 0);
    if (index < 0 || index >= movable - 1)
        return FALSE;
    // Drawing stays off until SelectMovedItem turns it on again, so each path from here must reach
    // that call.
    mListBox->SetRedraw(FALSE);
    // Moving the row below up one places this one below it.
    MoveItemUp(index + 1);
    SelectMovedItem(index, index + 1);
    return TRUE;
}

void SECListBoxEditor::SelectMovedItem(int from, int placed)
{
    if (IsMultipleSelection(*mListBox))
        mListBox->SetSel(placed);
    else
        mListBox->SetCurSel(placed);
    mListBox->SetRedraw(TRUE);
    mListBox->Invalidate();
    CString text;
    mListBox->GetText(placed, text);
    OnItemMoved(from, placed, text);
}

void SECListBoxEditor::EditSelected(UINT character)
{
    // With space advance on, Space goes to the next control and Backspace to the previous one, and
    // no edit opens, even when there is no neighbour.
    if ((character == ' ' || character == VK_BACK) && mSpaceAdvance) {
        CWnd* dialog = GetParent();
        CWnd* next = dialog != nullptr ? dialog->GetNextDlgTabItem(mListBox.get(), character == VK_BACK) : nullptr;
        if (next != nullptr) {
            next->SetFocus();
            if (next->IsKindOf(RUNTIME_CLASS(CEdit)) || (next->GetStyle() & ES_AUTOHSCROLL))
                next->SendMessage(EM_SETSEL, 0, -1);
        }
        return;
    }
    if (character == ' ' || character == VK_BACK)
        character = 0;
    const int selected = mListBox->GetCurSel();
    if (selected < 0)
        return;
    // EndEdit compares the row with this text to tell a rename from an unchanged row.
    mListBox->GetText(selected, mOldText);
    const char initial[2] = {static_cast<char>(character), 0};
    StartEdit(selected, FALSE, character != 0 ? initial : nullptr);
}

void SECListBoxEditor::StartEdit(int index, BOOL isNewItem, LPCTSTR initialText)
{
    OnEditStarted();
    mEditCancelled = false;
    auto edit = std::make_unique<SECListBoxEdit>();
    // Taken before the edited row is selected, so that cancelling a new item can return to it.
    edit->mPreviousSelection = mListBox->GetCurSel();
    mListBox->SetCurSel(index);
    CRect rect;
    mListBox->GetItemRect(index, &rect);
    rect.InflateRect(0, 2);
    const bool browse = (mStyle & kBrowseButton) != 0;
    CRect browseRect;
    if (browse) {
        CClientDC dc(mListBox.get());
        CFont* old = mListBox->GetFont() != nullptr ? dc.SelectObject(mListBox->GetFont()) : nullptr;
        const int width = dc.GetTextExtent(" ... ", 5).cx + 2 * GetSystemMetrics(SM_CXBORDER);
        if (old != nullptr)
            dc.SelectObject(old);
        // The button takes its width from the right end of the row: with a row from 0 to 200 and a
        // width of 20, the edit ends at 180 and the button fills the rest.
        browseRect = rect;
        rect.right -= width;
        browseRect.left = rect.right;
    }
    // Created hidden, because the edit accepts its text on losing the focus only while visible. If
    // creation fails, mEdit stays as it was.
    if (!edit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, rect, mListBox.get(), kEditId))
        return;
    edit->mDeleteOnCancel = isNewItem != FALSE;
    edit->mIndex = index;
    edit->mBrowseId = browse ? kBrowseId : 0;
    edit->mSpaceAdvance = mSpaceAdvance;
    edit->mSpaceAdvanceCount = mSpaceAdvanceCount;
    edit->SetFont(mListBox->GetFont(), FALSE);
    CString text;
    if (initialText != nullptr)
        text = initialText;
    else
        mListBox->GetText(index, text);
    edit->SetWindowText(text);
    // A typed first character leaves the caret behind it, so typing goes on; existing text is
    // selected whole, so typing replaces it.
    if (initialText != nullptr)
        edit->SetSel(text.GetLength(), text.GetLength());
    else
        edit->SetSel(0, -1);
    mEdit = std::move(edit);
    if (browse)
        mBrowseButton.Create("...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, browseRect, mListBox.get(), kBrowseId);
    mEdit->ShowWindow(SW_SHOW);
    mEdit->SetFocus();
}

void SECListBoxEditor::EndEdit()
{
    if (mBrowseButton.m_hWnd != nullptr)
        mBrowseButton.DestroyWindow();
    if (mEdit != nullptr) {
        const bool hadFocus = CWnd::GetFocus() == mEdit.get();
        // This runs inside a message sent by the edit itself, so the object is parked, not freed.
        // mEdit is null from here on, and IsEditing is false while the focus moves.
        mEndedEdit = std::move(mEdit);
        // The list takes the focus only if the edit still had it; after a click on another control
        // the focus stays there.
        if (hadFocus)
            mListBox->SetFocus();
        if (mEndedEdit->m_hWnd != nullptr)
            mEndedEdit->DestroyWindow();
    }
    const int selected = mListBox->GetCurSel();
    // After a cancel none of the add or rename hooks run. Otherwise a changed last row that had
    // text is a rename, a new item or filled placeholder is an addition, and any other changed row
    // is a rename.
    if (selected >= 0 && !mEditCancelled) {
        CString text;
        mListBox->GetText(selected, text);
        const bool lastRow = selected == mListBox->GetCount() - 1;
        if (lastRow && !mOldText.IsEmpty() && mOldText != text) {
            OnItemRenamed(selected, mOldText, text);
        } else if (mIsNewItem || (lastRow && HasPlaceholder())) {
            // Worked out before OnItemAdded, which may delete the row and so change the count.
            const bool placeholder = lastRow && HasPlaceholder() && !mIsNewItem;
            OnItemAdded(selected, text);
            if (placeholder && !TrimmedLeft(text).IsEmpty())
                mListBox->InsertString(-1, "");
        } else if (text != mOldText) {
            OnItemRenamed(selected, mOldText, text);
        }
    }
    // Cleared for the next edit; NewItem relies on finding mOldText empty.
    mOldText.Empty();
    mIsNewItem = false;
    OnEditEnded();
}

void SECListBoxEditor::OnListClicked(UINT, CPoint)
{
    // The list box has handled the click already; with dragging on, the press may turn into a move.
    if (!(mStyle & kDragRows))
        return;
    SECListBoxDragWnd drag(*mListBox);
    drag.mKeepLastRow = HasPlaceholder();
    int source = -1;
    int target = -1;
    if (!drag.TrackDrag(source, target))
        return;
    // The drag has already moved the row, so its text is read at the target.
    CString text;
    mListBox->GetText(target, text);
    OnItemMoved(source, target, text);
}

// Returns true for a key the editor has used up, which the helper then keeps from the list box.
// Alt with an arrow arrives as WM_SYSKEYDOWN.
bool SECListBoxEditor::OnListKey(UINT message, WPARAM key)
{
    if (message == WM_KEYDOWN) {
        if ((mStyle & kKeys) && key == VK_INSERT) {
            NewItem();
            return true;
        }
        if ((mStyle & kKeys) && key == VK_DELETE) {
            DeleteSelected();
            return true;
        }
        if ((mStyle & kBrowseButton) && key == VK_F2) {
            EditSelected(0);
            return true;
        }
        return false;
    }
    if (message == WM_SYSKEYDOWN && (mStyle & kKeys) && (key == VK_UP || key == VK_DOWN)) {
        if (key == VK_UP)
            MoveSelectedUp();
        else
            MoveSelectedDown();
        return true;
    }
    // In WM_CHAR the key is a character code, so Enter (13) and Escape (27) lie below the space
    // and pass on to the list. A negative key state means Ctrl is held, and such characters do not
    // start an edit.
    const bool typed = key >= ' ' || key == VK_BACK;
    if (message == WM_CHAR && (mStyle & kTypeToEdit) && typed && GetKeyState(VK_CONTROL) >= 0) {
        EditSelected(static_cast<UINT>(key));
        return true;
    }
    return false;
}
