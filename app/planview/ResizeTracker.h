#pragma once
// CResizeTracker: the selection's resize tracker, a rectangle with its eight handles drawn outside
// it; while a handle is dragged the view resizes the selection live.

#include "platform/mfc/RectTracker.h"

class CQvxView;

class CResizeTracker : public CRectTracker {
public:
    static constexpr int kMinimumPixels = 8;
    // The mode of a selection holding an image: only the corners resize, keeping its proportions.
    static constexpr int kCornersOnly = 1;

    CResizeTracker(const RECT& device, CQvxView* view, int mode);

    int Mode() const { return mMode; }
    void SetMode(int mode) { mMode = mode; }
    // Fills each handle's rectangle with the window colour.
    void EraseHandles(CDC* dc) const;
    // The handle rectangle of a handle code 0..7 (outside the rectangle).
    CRect HandleRect(int handle) const;

    void AdjustRect(int nHandle, LPRECT lpRect) override;
    // The four corners in the corners-only mode, else all eight handles; drawing, hit tests and
    // erasing follow it.
    UINT GetHandleMask() const override;

private:
    CQvxView* mView;
    int mMode;
};
