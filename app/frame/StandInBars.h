#pragma once
// The docking bars of the main frame whose contents come with the dialogs and bars of a later issue:
// until then they are empty bars with their titles, ids, styles and places, and their operations do
// nothing (the tabbed bar shows the library tree).

#include "ui/animation/AnimationBar.h"
#include "ui/bars/LibraryBar.h"
#include "uikit/docking/SECControlBar.h"

class CDocInfo;
class WZObject;

// What a data pane shows: a title and the rows of one object, or the summary of a selection. The
// rows themselves come with the data tree; the pane keeps what it was asked to show.
class CObjectDataPane {
public:
    void ShowObjectData(const WZObject* object, bool rebuild)
    {
        mObject = object;
        mRebuilt = rebuild;
        mSummaryOf = nullptr;
    }
    // Without a document the pane is emptied.
    void ShowSelectionSummary(const CDocInfo* doc)
    {
        if (!doc)
            Reset(CString());
        mSummaryOf = doc;
    }
    // The title only: no rows.
    void Reset(const CString& title)
    {
        mTitle = title;
        mObject = nullptr;
        mSummaryOf = nullptr;
    }
    void SetTitle(const CString& title) { mTitle = title; }

    CString mTitle;
    const WZObject* mObject = nullptr;
    const CDocInfo* mSummaryOf = nullptr;
    bool mRebuilt = false;
};

// The tabbed Data/Library bar: its library tree until its data tab comes with the data tree.
class CDockingWnd : public CLibraryBar {
    DECLARE_DYNCREATE(CDockingWnd)
public:
    static constexpr UINT kBarId = 59402;
    void CreateFonts() {}
    CObjectDataPane mDataPane;
};

class CDataBar : public SECControlBar {
    DECLARE_DYNCREATE(CDataBar)
public:
    static constexpr UINT kBarId = 59404;
    void ResetTree() { mDataPane.Reset(CString()); }
    CObjectDataPane mDataPane;
};

class CSnapshotBar : public SECControlBar {
    DECLARE_DYNCREATE(CSnapshotBar)
public:
    static constexpr UINT kBarId = 59405;
};

