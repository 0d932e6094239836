#pragma once
// The library bar: the object library folder as one tree of folders, libraries and parts, or, grouped
// by category, as one pane of a shortcut bar for each of its sub-folders and libraries.

#include "ui/bars/LibraryTree.h"
#include "uikit/controls/SECShortcutBar.h"
#include "uikit/docking/SECControlBar.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// The shortcut bar of the category panes: the click that opens a pane adds nothing to the plan.
class CLibraryView : public SECShortcutBar {
public:
    void SelectBar(int index) override;
    // The trees of the panes, in pane order.
    std::vector<std::unique_ptr<WZTreeCtrl>> mPanes;
};

class CLibraryBar : public SECControlBar {
    DECLARE_DYNCREATE(CLibraryBar)
public:
    static constexpr UINT kBarId = 59407;
    static constexpr UINT kTreeId = 34594;
    static constexpr UINT kShortcutBarId = 197;
    static constexpr int kMaxPanes = 100;

    // The tabbed bar lists with its own rules for indexes and sorting.
    explicit CLibraryBar(bool inDockingWindow = false) : mInDockingWindow(inDockingWindow) {}

    void SetHost(ILibraryHost* host);
    // Lists the folder named by the object library preference again, as one tree or as one pane per
    // category as that preference says; a refresh asked of the libraries is then done. False when the
    // bar has no window or the listing was stopped.
    bool RebuildTrees();
    // The same listing one entry of the folder at a time, so that the window answers between them:
    // BeginRebuild, then RebuildStep until it returns false. BeginRebuild is false when there is
    // nothing to list; RebuildTrees then says how it ended.
    bool BeginRebuild();
    bool RebuildStep();
    bool IsRebuilding() const { return mScanning; }
    WZTreeCtrl& Tree() { return mTree; }
    CLibraryView& Panes() { return mView; }

protected:
    // The single tree and the category panes, children of the parent over the rectangle; false when
    // either window cannot be made.
    bool CreateLibraryWindows(CWnd& parent, const CRect& rect);
    // Both fill the rectangle; the one the preference names is shown.
    void PlaceLibraryWindows(const CRect& rect);
    ILibraryHost* Host() const { return mHost; }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void RemoveAllPanes();
    // A new pane's tree, or null when no more panes fit or its window cannot be made.
    WZTreeCtrl* AddPane(const std::string& title);
    struct PendingEntry {
        std::string name;
        bool folder = false;
    };
    void AddEntry(const PendingEntry& entry);
    void StopRebuild();
    void FinishRebuild();
    bool Stopped() const { return mHost != nullptr && mHost->ListingStopped(); }

    WZTreeCtrl mTree;
    CLibraryView mView;
    ILibraryHost* mHost = nullptr;
    bool mInDockingWindow = false;
    // The rebuild under way: the folder, its entries not listed yet, the form it takes.
    std::string mScanFolder;
    std::deque<PendingEntry> mPending;
    bool mScanning = false;
    bool mSingle = true;
    bool mScanDone = false;
    bool mListedAny = false;
    bool mStepping = false;
};
