#pragma once
// The docking bars of the main frame whose contents come with the dialogs and bars of a later issue:
// until then they are empty bars with their titles, ids, styles and places, and their operations do
// nothing.

#include "ui/animation/AnimationBar.h"
#include "ui/bars/DataTree.h"
#include "ui/bars/DockingWnd.h"
#include "ui/bars/LibraryBar.h"
#include "ui/bars/SnapshotBar.h"
#include "uikit/docking/SECControlBar.h"


