/*
 * Handles the messages behind the editor: those of the subclassed list box, of the edit placed
 * over a row, and of a header button while it is pressed. The helper sees the list's messages
 * first and passes clicks, keys and the end of an edit to SECListBoxEditor. The edit writes its
 * text into the row itself, then tells the list, which calls EndEdit and destroys the edit's
 * window; mEnded keeps this from happening twice. SECFakeButton holds the mouse capture in a loop
 * of its own until the press is over.
 */
#include "uikit/controls/SECListBoxEditorHelper.h"

#include <optional>

#include "platform/gdi/SysColors.h"
#include "platform/mfc/DC.h"
#include "uikit/controls/SECListBoxEditor.h"
#include "uikit/controls/TrackingLoop.h"

IMPLEMENT_DYNAMIC(SECListBoxEditorHelper, CListBox)
IMPLEMENT_DYNAMIC(SECListBoxEdit, CEdit)
IMPLEMENT_DYNAMIC(SECFakeButton, CWnd)

BEGIN_MESSAGE_MAP(SECFakeButton, CWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

// Checks the window class instead of the C++ type, as a control reached through its handle may not
// be wrapped in a CEdit. Class names ignore case.
bool IsEditWindow(HWND window)
{
    char name[32] = {};
    ::GetClassName(window, name, sizeof name);
    return CString(name).CompareNoCase(WC_EDIT) == 0;
}

// Gives the focus to the next (or previous) control of the dialog, its text selected when it is an edit.
void FocusNeighbour(HWND dialog, HWND from, bool previous)
{
    CWnd* owner = CWnd::FromHandle(dialog);
    CWnd* next = owner != nullptr ? owner->GetNextDlgTabItem(CWnd::FromHandle(from), previous) : nullptr;
    if (next == nullptr)
        return;
    next->SetFocus();
    if (IsEditWindow(next->m_hWnd))
        next->SendMessage(EM_SETSEL, 0, -1);
}

}  // namespace

LRESULT SECListBoxEditorHelper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    SECListBoxEditor& editor = *mEditor;
    switch (message) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (wParam == SECListBoxEditor::kEditId && header != nullptr && header->code == SECListBoxEditor::kEditEnded) {
            editor.EndEdit();
            return 0;
        }
        break;
    }
    case SECListBoxEditor::kKeyMessage:
        // Value 1 comes from Cancel just before the edit ends and makes EndEdit skip its add and
        // rename hooks; value 0 comes with each key and clears the flag.
        editor.SetEditCancelled(wParam == 1);
        return 0;
    case WM_COMMAND:
        // A click on the browse button and F2 in the edit both arrive as this command.
        if (LOWORD(wParam) == SECListBoxEditor::kBrowseId) {
            editor.OnBrowse();
            return 0;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
        if (editor.OnListKey(message, wParam))
            return 0;
        break;
    case WM_LBUTTONDBLCLK: {
        // The list box goes first, so the double-clicked row is already selected when EditSelected
        // asks for it.
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        editor.EditSelected(0);
        return result;
    }
    case WM_LBUTTONDOWN: {
        // Holds a value only if no edit was open at the click; when one was, EndEdit has already
        // posted the selection change.
        std::optional<int> before;
        if (SECListBoxEdit* edit = editor.GetEdit()) {
            // A click in the list ends an open edit: text is accepted, an empty edit is cancelled,
            // which also removes the row of a new item. If the focus did not come back to the
            // list, the click goes no further.
            if (edit->GetWindowTextLength() > 0)
                edit->Accept();
            else
                edit->Cancel();
            if (::GetFocus() != m_hWnd)
                return 0;
        } else {
            before = GetCurSel();
        }
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        editor.OnListClicked(static_cast<UINT>(wParam), CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
        if (before.has_value() && *before != GetCurSel())
            editor.Notify(LBN_SELCHANGE, true);
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        mFocusLost = message == WM_KILLFOCUS;
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        if (editor.m_hWnd != nullptr)
            editor.SendMessage(message, wParam);
        return result;
    }
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// Sent, not posted, so EndEdit has finished when this returns. mEnded is set first because EndEdit
// moves the focus, and the resulting WM_KILLFOCUS would otherwise call Accept again.
void SECListBoxEdit::TellEnded()
{
    // The list box ends the edit: this window is gone when the call returns.
    mEnded = true;
    NMHDR header{m_hWnd, static_cast<UINT_PTR>(SECListBoxEditor::kEditId), SECListBoxEditor::kEditEnded};
    ::SendMessage(::GetParent(m_hWnd), WM_NOTIFY, SECListBoxEditor::kEditId, reinterpret_cast<LPARAM>(&header));
}

// A list box cannot change a row's text in place, so the row is deleted and inserted again at the
// same index, with its item data and selection restored. If mIndex is no longer in range, the edit
// ends without writing.
void SECListBoxEdit::Accept()
{
    if (mEnded)
        return;
    CListBox* list = static_cast<CListBox*>(GetParent());
    CString text;
    GetWindowText(text);
    if (mIndex >= 0 && mIndex < list->GetCount()) {
        const DWORD_PTR data = list->GetItemData(mIndex);
        list->SetRedraw(FALSE);
        list->DeleteString(static_cast<UINT>(mIndex));
        list->InsertString(mIndex, text);
        list->SetItemData(mIndex, data);
        list->SetCurSel(mIndex);
        list->SetRedraw(TRUE);
        list->Invalidate();
    }
    TellEnded();
}

void SECListBoxEdit::Cancel()
{
    if (mEnded)
        return;
    CListBox* list = static_cast<CListBox*>(GetParent());
    if (mDeleteOnCancel) {
        list->SetCurSel(mPreviousSelection);
        list->DeleteString(static_cast<UINT>(mIndex));
    }
    // Has to precede TellEnded, since EndEdit reads the cancelled flag.
    list->SendMessage(SECListBoxEditor::kKeyMessage, 1);
    TellEnded();
}

void SECListBoxEdit::AcceptAndMoveFocus(bool previous)
{
    // Both handles are taken now because Accept destroys this window, after which its parent can
    // no longer be asked for.
    const HWND list = ::GetParent(m_hWnd);
    const HWND dialog = ::GetParent(list);
    Accept();
    FocusNeighbour(dialog, list, previous);
}

// Measures how far the caret stands beyond the text without its trailing blanks. With a count of
// 3, "abc" and two spaces give 5 - 3 = 2, which reaches the limit of 2; a caret inside the text
// gives a negative distance.
bool SECListBoxEdit::CaretPastText()
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (start != end)
        return false;
    CString text;
    GetWindowText(text);
    text.TrimRight();
    return start - text.GetLength() >= mSpaceAdvanceCount - 1;
}

void SECListBoxEdit::OnKey(WPARAM key)
{
    const HWND list = ::GetParent(m_hWnd);
    switch (key) {
    case VK_RETURN:
        Accept();
        break;
    case VK_ESCAPE:
        Cancel();
        break;
    case VK_F2:
        // The focus goes to the browse button, which WM_KILLFOCUS exempts, so the edit stays open
        // while the posted command runs.
        if (mBrowseId != 0) {
            if (HWND browse = ::GetDlgItem(list, mBrowseId))
                ::SetFocus(browse);
            ::PostMessage(list, WM_COMMAND, static_cast<WPARAM>(mBrowseId), 0);
        }
        break;
    case VK_TAB:
        AcceptAndMoveFocus(GetKeyState(VK_SHIFT) < 0);
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        // The text is accepted first, then the key is posted to the list, which moves its
        // selection from the edited row.
        Accept();
        ::PostMessage(list, WM_KEYDOWN, key, 0);
        break;
    default:
        break;
    }
}

LRESULT SECListBoxEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Without this the dialog would take Enter, Escape and Tab for itself before OnKey could
        // see them.
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: {
        if (mEnded)
            return 0;
        ::SendMessage(::GetParent(m_hWnd), SECListBoxEditor::kKeyMessage, 0, 0);
        const bool handled = wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB || wParam == VK_PRIOR ||
                             wParam == VK_NEXT || wParam == VK_END || wParam == VK_HOME || wParam == VK_UP ||
                             wParam == VK_DOWN || (wParam == VK_F2 && mBrowseId != 0);
        if (!handled)
            return CEdit::WindowProc(message, wParam, lParam);
        OnKey(wParam);
        return 0;
    }
    case WM_CHAR: {
        // These characters follow keys already handled in WM_KEYDOWN and must not reach the edit
        // as text.
        if (mEnded || wParam == '\r' || wParam == '\n' || wParam == 0x1B || wParam == '\t')
            return 0;
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        // Tested after the edit has inserted the space, so that CaretPastText counts it.
        if (wParam == ' ' && mSpaceAdvance && CaretPastText())
            AcceptAndMoveFocus(false);
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        const HWND to = reinterpret_cast<HWND>(wParam);
        const HWND browse = mBrowseId != 0 ? ::GetDlgItem(::GetParent(m_hWnd), mBrowseId) : nullptr;
        // Losing the focus accepts the text, except when it goes to the browse button, the edit is
        // hidden, or the end was already told.
        if (!mEnded && IsWindowVisible() && (browse == nullptr || to != browse))
            Accept();
        return result;
    }
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}

SECFakeButton::SECFakeButton(CWnd& owner, const CRect& rect, CBitmap& picture)
    : mNormalBitmap(&picture), mRect(rect), mOwner(owner), mOwnerRect(rect)
{
    // mRect becomes screen coordinates for testing the cursor, while mOwnerRect stays in the
    // owner's for drawing.
    owner.ClientToScreen(&mRect);
}

void SECFakeButton::MakePressedImage()
{
    CClientDC screen(&mOwner);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    // Made compatible with the window's device context, since a new memory context holds a
    // monochrome bitmap and would yield another.
    mPressedBitmap.CreateCompatibleBitmap(&screen, mOwnerRect.Width(), mOwnerRect.Height());
    CBitmap* old = memory.SelectObject(&mPressedBitmap);
    SECDrawHeaderButton(memory, CRect(0, 0, mOwnerRect.Width(), mOwnerRect.Height()), *mNormalBitmap, true);
    memory.SelectObject(old);
}

void SECFakeButton::Show(bool pressed)
{
    CClientDC dc(&mOwner);
    if (!pressed) {
        SECDrawHeaderButton(dc, mOwnerRect, *mNormalBitmap, false);
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&mPressedBitmap);
    dc.BitBlt(mOwnerRect.left, mOwnerRect.top, mOwnerRect.Width(), mOwnerRect.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

bool SECFakeButton::CursorInside(CPoint point)
{
    ClientToScreen(&point);
    return mRect.PtInRect(point) != FALSE;
}

// Returns TRUE only for a release inside the button. The popup has no size and is never shown; it
// exists to own the capture and receive the mouse messages.
BOOL SECFakeButton::Track()
{
    MakePressedImage();
    if (!CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr))
        return FALSE;
    SetCapture();
    mPressed = TRUE;
    Show(true);
    // Losing the capture to another window also ends the loop; mDone is then still false, so no
    // command runs.
    while (!mDone && ::GetCapture() == m_hWnd) {
        MSG msg;
        if (!uikit::TakeNextMessage(msg))
            continue;
        // The quit message is posted again so that the outer message loop ends as well.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        uikit::DispatchThroughThread(msg);
    }
    const BOOL released = mDone && mPressed;
    Show(false);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    DestroyWindow();
    return released;
}

void SECFakeButton::OnMouseMove(UINT, CPoint point)
{
    const BOOL inside = CursorInside(point) ? TRUE : FALSE;
    // Redraws only when the cursor crosses the button's edge, not on each move.
    if (inside == mPressed)
        return;
    mPressed = inside;
    Show(inside != FALSE);
}

void SECFakeButton::OnLButtonUp(UINT, CPoint point)
{
    mPressed = CursorInside(point) ? TRUE : FALSE;
    mDone = TRUE;
}

// Takes the size from the picture and only the top left corner from rect; draws nothing if the
// picture has no bitmap.
void SECDrawHeaderButton(CDC& dc, const CRect& rect, CBitmap& picture, bool pressed)
{
    BITMAP info{};
    if (!picture.GetBitmap(&info))
        return;
    const int shift = pressed ? 1 : 0;
    const CRect edge(rect.left, rect.top, rect.left + info.bmWidth, rect.top + info.bmHeight);
    // The shifted picture leaves the top row and left column bare, so the face colour is laid down
    // first.
    if (pressed)
        dc.FillSolidRect(&edge, GetSysColor(COLOR_BTNFACE));
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&picture);
    // Shrinks by the shift to stay inside the edge: a pressed 16 by 16 picture is drawn as 15 by
    // 15, one pixel in.
    dc.BitBlt(rect.left + shift, rect.top + shift, info.bmWidth - shift, info.bmHeight - shift, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    dc.Draw3dRect(&edge, pressed ? dark : light, pressed ? light : dark);
}
