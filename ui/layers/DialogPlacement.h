#pragma once
// Where a resizable dialog was last left, kept under the program's "Settings": read once when the
// dialog opens (moved onto the desktop when it would open off it), written on moves and sizes only
// after that.

#include "platform/core/Profile.h"
#include "platform/gdi/Geometry.h"

class CWnd;

namespace qvx::ui {

struct PlacementNames {
    const char* width;
    const char* height;
    const char* left;
    const char* top;
};

class DialogPlacement {
public:
    DialogPlacement(const CAppProfile* profile, PlacementNames names) : mProfile(profile), mNames(names) {}

    // The saved rectangle, the window's own values standing in for missing ones, kept on the desktop.
    CRect Read(const CRect& window, const CRect& desktop) const;
    // Moves the dialog to where it was left and answers the margins of its client area around the
    // list, which its layout keeps as it is resized.
    CSize Place(CWnd& dialog, CWnd& list) const;
    // The frame offsets of a move (x - 4, y - 23) and the size, once placed.
    void SaveMove(int x, int y) const;
    void SaveSize(int width, int height) const;
    void MarkPlaced() { mPlaced = true; }
    bool IsPlaced() const { return mPlaced; }

private:
    int Get(const char* name, int fallback) const;
    const CAppProfile* mProfile;
    PlacementNames mNames;
    bool mPlaced = false;
};

} // namespace qvx::ui
