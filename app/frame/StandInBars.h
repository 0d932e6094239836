#pragma once
// The docking bars of the main frame whose contents come with the dialogs and bars of a later issue:
// until then they are empty bars with their titles, ids, styles and places, and their operations do
// nothing (the tabbed bar shows the library tree).

#include "ui/animation/AnimationBar.h"
#include "ui/bars/DataTree.h"
#include "ui/bars/LibraryBar.h"
#include "ui/bars/SnapshotBar.h"
#include "uikit/docking/SECControlBar.h"

// The tabbed Data/Library bar: its library tree until its data tab comes with the data tree.
class CDockingWnd : public CLibraryBar {
    DECLARE_DYNCREATE(CDockingWnd)
public:
    static constexpr UINT kBarId = 59402;
    CDockingWnd() : CLibraryBar(true) {}
    void CreateFonts() {}
    CDataTree mDataPane;
};

