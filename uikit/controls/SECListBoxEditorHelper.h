#pragma once
// The list editor's companions: the subclassed list box, the edit laid over a row while it is
// edited, and the pressed look of a header button while the mouse is held on it.

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/Controls.h"

class SECListBoxEditor;

// The dialog's list box, subclassed: keys, clicks, drags and the edit's notifications go to the editor.
class SECListBoxEditorHelper : public CListBox {
    DECLARE_DYNAMIC(SECListBoxEditorHelper)
public:
    explicit SECListBoxEditorHelper(SECListBoxEditor& editor) : mEditor(&editor) {}

    SECListBoxEditor* mEditor;
    bool mFocusLost = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SECListBoxEdit : public CEdit {
    DECLARE_DYNAMIC(SECListBoxEdit)
public:
    // Ends the edit with the row's text taken over, as Enter does.
    void Accept();
    // Ends the edit as Escape does: a new row goes, an old one keeps its text.
    void Cancel();

    bool mDeleteOnCancel = false;
    int mIndex = -1;
    int mPreviousSelection = -1;
    int mBrowseId = 0;
    BOOL mSpaceAdvance = FALSE;
    int mSpaceAdvanceCount = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnKey(WPARAM key);
    void TellEnded();
    void AcceptAndMoveFocus(bool previous);
    bool CaretPastText();
    bool mEnded = false;
};

// Holds a header button down: the pressed picture while the cursor is on it, the plain one off it,
// until the mouse button is released.
class SECFakeButton : public CWnd {
    DECLARE_DYNAMIC(SECFakeButton)
public:
    // owner draws the button at rect (its client coordinates) from the picture.
    SECFakeButton(CWnd& owner, const CRect& rect, CBitmap& picture);
    // True when the release happened on the button.
    BOOL Track();

    BOOL mPressed = FALSE;
    BOOL mDone = FALSE;
    CBitmap mPressedBitmap;
    CBitmap* mNormalBitmap;
    CRect mRect;  // on the screen

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void MakePressedImage();
    void Show(bool pressed);
    bool CursorInside(CPoint point);
    CWnd& mOwner;
    CRect mOwnerRect;
};

// Draws a header picture at the top-left of rect with its raised or sunken edge.
void SECDrawHeaderButton(CDC& dc, const CRect& rect, CBitmap& picture, bool pressed);
