#pragma once
// The Tool Kit: the toolbar of the four tool families and the current tool's methods. CToolKit is the
// bar; CToolKitBar is the face the tools and toolkit entries see (objects/tools/ToolKitBar.h).

#include <vector>

#include "objects/tools/ToolKitBar.h"
#include "uikit/toolbars/SECCustomToolBar.h"

class CToolKit : public SECCustomToolBar {
    DECLARE_DYNCREATE(CToolKit)
public:
    static constexpr UINT kBarId = 59403;
    static constexpr int kFamilyButtons = 4;

    // Floating, the bar is always four buttons wide. Docked at a side it never narrows again: a tool
    // with fewer methods would otherwise shift every window beside it.
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    // The rows stay as laid out.
    void BalanceRows(int, SECBtnRow*) override {}
    // The tool kit takes no buttons dragged from other bars.
    BOOL AcceptsDrops() const override { return FALSE; }
    // The width a floating tool kit takes: four buttons and three half separators.
    int FloatingWidth() const;

protected:
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    // A right click on a tool's button shows its demonstration, where it has one.
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    // The tool kit has no menu of its own: the right button belongs to the demonstrations.
    afx_msg void OnContextMenu(CWnd*, CPoint) {}
    DECLARE_MESSAGE_MAP()

private:
    int mWidestDocked = 0;
};

class CToolKitBar : public IToolKitBar {
public:
    void Attach(CToolKit* bar) { mBar = bar; }
    CToolKit* Bar() const { return mBar; }

    void InsertButton(int position, int commandId, bool separator, bool wrap) override;
    void RemoveButton(int index) override;
    int ButtonCount() const override;
    bool HasWindow() const override;
    void CalcDynamicLayout() override;
    int AddBitmap(int bitmapId) override;
    void AddButton(int imageIndex, int commandId, bool hidden, bool separator) override;

private:
    CToolKit* mBar = nullptr;
    // The picture resources added, by image index - 1 (0 means none).
    std::vector<int> mBitmaps;
};
