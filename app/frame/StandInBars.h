#pragma once
// The docking bars of the main frame whose contents come with the dialogs and bars of a later issue:
// until then they are empty bars with their titles, ids, styles and places, and their operations do
// nothing.

#include "uikit/docking/SECControlBar.h"

class CDockingWnd : public SECControlBar {
    DECLARE_DYNCREATE(CDockingWnd)
public:
    static constexpr UINT kBarId = 59402;
    void CreateFonts() {}
};

class CLibraryBar : public SECControlBar {
    DECLARE_DYNCREATE(CLibraryBar)
public:
    static constexpr UINT kBarId = 59407;
};

class CDataBar : public SECControlBar {
    DECLARE_DYNCREATE(CDataBar)
public:
    static constexpr UINT kBarId = 59404;
    void ResetTree() {}
};

class CSnapshotBar : public SECControlBar {
    DECLARE_DYNCREATE(CSnapshotBar)
public:
    static constexpr UINT kBarId = 59405;
};

class CAnimationBar : public SECControlBar {
    DECLARE_DYNCREATE(CAnimationBar)
public:
    static constexpr UINT kBarId = 59406;
    void ClearTree() {}
};
