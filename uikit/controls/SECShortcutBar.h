#pragma once
// A child window holding a row of entries, each a button with a label and a pane window of its own.
// At most one entry is open: its pane fills the room the buttons leave, the buttons of the entries
// before it above (or left of) it and those after it below (or right of) it.

#include <vector>

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/View.h"
#include "platform/mfc/Wnd.h"
#include "uikit/controls/SECBar.h"
#include "uikit/controls/SECListBar.h"

// Style bits given to Create; the window itself gets the style without them.
enum : DWORD {
    BAR_VERTICAL = 0x01,      // entries stacked from top to bottom
    BAR_HORIZONTAL = 0x02,    // entries side by side, labels rotated
    BAR_TRACK_PRESS = 0x04,   // a press captures the mouse; the entry opens on release on its button
    BAR_CONTEXT_MENU = 0x08,  // a right click on a button shows that entry's menu
    BAR_ANIMATE = 0x10,       // switching from one open entry to another slides the panes
    BAR_FRAME_ACTIVE = 0x20,  // the open entry's button is framed
};

class SECShortcutBar : public CWnd {
    DECLARE_DYNAMIC(SECShortcutBar)
public:
    static constexpr DWORD kOrientationBits = 0x03;
    static constexpr DWORD kBarStyleBits = 0x3F;
    static constexpr UINT kFirstPaneId = 0xEB00;

    SECShortcutBar();
    ~SECShortcutBar() override;

    virtual BOOL Create(CWnd* parent, DWORD style, UINT id);
    // An entry whose pane is a shortcut list made from the list-control class; the entry owns it.
    virtual SECBar* AddListBar(LPCTSTR label, BOOL redraw = TRUE);
    virtual SECBar* InsertListBar(int index, LPCTSTR label, BOOL redraw = TRUE);
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;
    // A pane made from a runtime class (id -1: 0xEB00 plus the number of entries); the entry owns it.
    virtual SECBar* AddBar(CRuntimeClass* paneClass, LPCTSTR label, CCreateContext* context = nullptr,
                           BOOL redraw = TRUE, int id = -1);
    virtual SECBar* InsertBar(int index, CRuntimeClass* paneClass, LPCTSTR label, CCreateContext* context = nullptr,
                              BOOL redraw = TRUE, int id = -1);
    // A pane window of the caller's: destroyed with the entry, its object not deleted.
    virtual SECBar* AddBar(CWnd* pane, LPCTSTR label, BOOL redraw = TRUE);
    virtual SECBar* InsertBar(int index, CWnd* pane, LPCTSTR label, BOOL redraw = TRUE);
    virtual BOOL RemoveBar(int index);
    virtual BOOL RenameBar(int index, LPCTSTR label);
    virtual void SelectBar(int index);
    virtual BOOL RecalcLayout();
    virtual BOOL DisableBar(int index);
    virtual BOOL EnableBar(int index);
    virtual void OnBarStyleChanged(DWORD removed, DWORD added);
    virtual BOOL IsBarEnabled(int index);
    // Hooks: FALSE vetoes.
    virtual BOOL OnRemoveBar(int) { return TRUE; }
    virtual BOOL OnDisableBar(int) { return TRUE; }
    virtual BOOL OnEnableBar(int) { return TRUE; }
    virtual BOOL OnCreateClient(CWnd*) { return TRUE; }
    virtual BOOL OnAddBar(SECBar*) { return TRUE; }
    virtual void CreateFonts();
    virtual void DeleteGdiObjects();
    virtual void DistributeSpace(int length, int previousLength);
    virtual void PositionBars(BOOL vertical, const CRect& client);
    virtual void MoveClientWindows();
    virtual void InvalidateBar(const SECBar* bar);
    virtual void InvalidateBar(int index);
    virtual SECBar* CreateBarObject();
    virtual SECBar* CreateListBarObject();
    virtual void DrawBars(CDC& dc);
    virtual void ShowBar(int index);
    virtual void AnimateBars(int from, int to);
    virtual void FindPrevEnabled(int& index);
    virtual void FindNextEnabled(int& index);
    BOOL PreTranslateMessage(MSG* msg) override;

    CWnd* CreateClientWindow(CRuntimeClass* paneClass, CCreateContext* context, UINT id);
    SECBar* GetBar(int index) const;
    CWnd* GetBarWnd(int index) const;
    SECBar* GetActiveBar() const { return GetBar(mActiveIndex); }
    int GetActiveIndex() const { return mActiveIndex; }
    int GetBarCount() const { return static_cast<int>(mBars.size()); }
    int BarFromPoint(CPoint point) const;
    BOOL HasBarStyle(DWORD bits) const { return ((mOrientation | mBehaviour) & bits) != 0; }
    void ModifyBarStyle(DWORD remove, DWORD add, BOOL redraw = TRUE);
    DWORD GetOrientation() const { return mOrientation; }
    DWORD GetBehaviour() const { return mBehaviour; }
    void SetOrientation(DWORD bits);
    CRuntimeClass* GetBarClass() const { return mBarClass; }
    void SetBarClass(CRuntimeClass* barClass) { mBarClass = barClass; }
    CRuntimeClass* GetListBarClass() const { return mListBarClass; }
    void SetListBarClass(CRuntimeClass* listBarClass) { mListBarClass = listBarClass; }
    CRuntimeClass* GetListCtrlClass() const { return mListCtrlClass; }
    void SetListCtrlClass(CRuntimeClass* listCtrlClass) { mListCtrlClass = listCtrlClass; }
    int GetFontHeight() const { return mFontHeight; }
    void SetFontHeight(int height);
    const CString& GetFontFace() const { return mFontFace; }
    void SetFontFace(LPCTSTR face);
    void SetBarFont(CFont* font, int index = -1);
    void SetBarFont(HFONT font, int index = -1) { SetBarFont(CFont::FromHandle(font), index); }
    void SetBarTextColor(COLORREF colour, int index = -1);
    COLORREF GetBarTextColor(int index = -1) const;
    void SetBarBackColor(COLORREF colour, int index = -1);
    COLORREF GetBarBackColor(int index = -1) const;
    void SetBarFrameColor(COLORREF colour, int index = -1);
    COLORREF GetBarFrameColor(int index = -1) const;
    void SetBarMenu(HMENU menu, int index = -1);
    // The menu itself, or its sub-menu at that position.
    void SetBarMenu(CMenu* menu, int index = -1, int subMenu = -1);
    // The background of the shortcut list in one entry's pane, or with -1 in every such pane.
    void SetListBkColor(COLORREF colour, int index = -1);
    COLORREF GetListBkColor(int index = -1) const;
    void SetFlatLook(BOOL flat);
    BOOL GetFlatLook() const { return mFlatLook; }
    // A copy of the brush; none: the face colour in the flat look, else the window colour.
    void SetBackgroundBrush(CBrush* brush);
    void SetBackgroundColor(COLORREF colour);
    CBrush* GetBackgroundBrush() { return &mBackground; }
    void SetAnimationDelay(int milliseconds) { mAnimationDelay = milliseconds; }
    int GetAnimationDelay() const { return mAnimationDelay; }
    void SetAnimationSteps(int steps) { mAnimationSteps = steps; }
    int GetAnimationSteps() const { return mAnimationSteps; }
    void SetStoredSize(int size);
    int GetStoredSize() const { return mStoredSize; }
    int GetButtonsTotal() const { return mButtonsTotal; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    int mPressedIndex = -1;
    int mActiveIndex = -1;
    int mStoredSize = 25;
    int mButtonsTotal = 0;
    int mOpenMarker = 25;
    int mFontHeight = 15;
    int mAnimationDelay = 7;
    int mAnimationSteps = 8;
    BOOL mHasActive = FALSE;
    BOOL mTracking = FALSE;
    DWORD mOrientation = BAR_VERTICAL;
    DWORD mBehaviour = 0;
    CRuntimeClass* mBarClass;
    CRuntimeClass* mListBarClass;
    CRuntimeClass* mListCtrlClass;
    int mLastWidth = 0;
    int mLastHeight = 0;
    CString mFontFace;
    CBrush mBackground;
    CFont mFont;
    CFont mRotatedFont;
    COLORREF mBarTextColor;
    COLORREF mBarBackColor;
    COLORREF mListBkColor;
    BOOL mFlatLook = FALSE;
    std::vector<SECBar*> mBars;

private:
    bool IsValid(int index) const { return index >= 0 && index < GetBarCount(); }
    // Every entry for index -1, else the entry at index.
    template <typename Apply>
    void ForBars(int index, Apply apply)
    {
        for (int i = 0; i < GetBarCount(); ++i) {
            if (index == -1 || i == index)
                apply(*mBars[static_cast<size_t>(i)]);
        }
    }
    bool IsVertical() const { return (mOrientation & BAR_VERTICAL) != 0; }
    CFont* OrientationFont() { return IsVertical() ? &mFont : &mRotatedFont; }
    SECBar* PlaceBar(int index, CWnd* pane, LPCTSTR label, bool askHook, bool listBar = false);
    SECShortcutListCtrl* CreateListPane();
    // The shortcut list in an entry's pane, or null.
    static SECShortcutListCtrl* ListOf(const SECBar& bar);
    SECBar* AdoptPane(SECBar* bar, CWnd* pane);
    void MeasureBars();
    void DestroyBar(SECBar* bar);
    // A pane made for an entry that was not added: its window destroyed, its object deleted.
    void DiscardPane(CWnd* pane);
    void DestroyAllBars();
    // An object of the runtime class when it is a `kind`, else none (also on a class-library exception).
    static CObject* CreateKind(CRuntimeClass* runtimeClass, CRuntimeClass* kind);
    void ActivatePane(SECBar& bar);
    void WaitForAnimationStep(DWORD& lastStep);
};
