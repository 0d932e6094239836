#pragma once
// CGroupEditorDlg: the modeless window beside the 3D view while a group's colours are edited. The
// marked members' colours (lines, fronts, backs as ticked) stand as swatches; a click shows which
// members use one, a double click replaces that colour in them through the colour dialog. Done keeps
// the changes, Esc puts the colours back as they were; either way the view leaves 3D.

#include "objects/WZGroup.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/TreeCtrl.h"

#include <functional>
#include <vector>

class CDocInfo;

namespace qvx::ui {

// Where the editor's parts go in a client area of width x height holding count swatches.
struct GroupEditorLayout {
    int columns = 1;
    int treeWidth = 0;
    int swatchWidth = 0; // the swatch area at the left, up to the tree
};
GroupEditorLayout LayOutGroupEditor(int width, int height, int count);
// Swatch i of a grid of columns, its top row starting under the check boxes.
RECT SwatchRect(int index, int columns, int top);

} // namespace qvx::ui

// Registers the dialog's template; its constructor does so too.
void LoadGroupEditorResources();

class CGroupEditorDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 3407;
    static constexpr int kLines = 2722;
    static constexpr int kFronts = 3056;
    static constexpr int kBacks = 3057;
    static constexpr int kWhereUsedLabel = 3105;
    static constexpr int kWhereUsed = 3106;
    static constexpr int kOnlyShowObject = 3107;
    static constexpr int kShowCompleteObject = 3108;
    // The tree's right-click menu: the sub-menu "Group Editor" of the program's context menus.
    static constexpr UINT kContextMenus = 7062;
    static constexpr int kEditorSubMenu = 9;
    static constexpr UINT kChangeFrontSurface = 34280;
    // Posted by the view when Tab or Enter is pressed in it: closes the editor as Done.
    static constexpr UINT kMsgCloseEditor = 0x885E;
    static constexpr char kSection[] = "GroupEditor";

    // changed: the group's look changed (the view redraws it); closed: the editor went, true when
    // the user gave the changes back (the colours are back already).
    CGroupEditorDlg(CDocInfo& doc, WZGroup& group, std::function<void()> changed, std::function<void(bool)> closed);
    ~CGroupEditorDlg() override;
    bool Open(CWnd* beside);

    const std::vector<WZGroup::ColorEntry>& Swatches() const { return mSwatches; }
    int Columns() const { return mColumns; }
    void CollectSwatches();
    void Layout();
    // The swatch under a client point, or -1.
    int SwatchAt(CPoint point) const;
    // Replaces swatch index's colour in the marked members, as the ticked boxes say.
    void ReplaceSwatchColour(int index, COLORREF colour);
    // Gives up without a word: the view is going.
    void Abandon();

    CTreeCtrl& Tree() { return mTree; }
    // Tab goes back to the plan, as Done does.
    BOOL PreTranslateMessage(MSG* msg) override;
    // After the item's tick box changed: ticked, its subtree and its ancestors are ticked with it;
    // unticked, its subtree goes with it. The swatches follow.
    void ItemTickChanged(HTREEITEM item);
    // Turns over the front surface of the item's object (the tree menu's Change front surface).
    void ChangeFrontSurface(HTREEITEM item);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnBoxClicked();
    afx_msg void OnDisplayBoxClicked();
    afx_msg LRESULT OnTickFollows(WPARAM, LPARAM item);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg LRESULT OnCloseEditor(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool Ticked(int id) const;
    void FillTree(WZGroup& group, HTREEITEM parent);
    void Tick(HTREEITEM item, bool on);
    void TickSubtree(HTREEITEM item, bool on);
    void TickAll(bool on);
    // The swatches again, and the 3D view drawn anew.
    void TicksChanged();
    void OnTreeSelected();
    void OnTreeRightClick();
    // Collapsed, with the members that use the chosen swatch in bold.
    void ShowWhereUsed(HTREEITEM parent);
    WZObject* ItemObject(HTREEITEM item) const;
    // Every object's colours as the editor found them, for Esc.
    void KeepColours();
    void RestoreColours();
    void Close(bool cancelled);
    int SwatchTop() const;

    CDocInfo& mDoc;
    WZGroup& mGroup;
    std::function<void()> mChanged;
    std::function<void(bool)> mClosed;
    CTreeCtrl mTree;
    std::vector<WZGroup::ColorEntry> mSwatches;
    struct KeptColours {
        WZObject* object;
        COLORREF line, fill, back;
    };
    std::vector<KeptColours> mKept;
    // Objects whose front surface the editor turned over, for Esc to turn back.
    std::vector<WZObject*> mFlipped;
    int mColumns = 1;
    int mHovered = -1;
    int mSelected = -1;
    bool mInitialised = false;
    bool mClosing = false;
};
