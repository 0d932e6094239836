#pragma once
// What the "Spline" property page shows and changes, without its window: the control-point rows,
// the type choice, straightening and its amount, applied on OK.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <array>
#include <vector>

class WZSpline;
class IDocumentModel;

class SplinePageModel {
public:
    // Combo entries: "Cubic spline", "Rounded spline", "MA spline", the route.
    static constexpr int kTypeEntries = 4;

    SplinePageModel(WZSpline& spline, IDocumentModel* doc);
    // The rows (x, y, z with the display offset) and the controls' starting state.
    void Load();
    // Whether the straightening controls show, and whether the type choice shows.
    bool ShowsStraightening() const;
    bool ShowsType() const;
    // The slider moved to a position: the amount follows it.
    void SliderMoved(int position);
    // The controls' state taken over by the spline (it is not rebuilt here).
    void Apply() const;
    CString CountText() const;

    std::vector<std::array<CString, 3>> rows;
    int typeIndex = -1;
    int sliderPosition = 0;
    CString percentText;
    BOOL straighten = FALSE;
    BOOL catmullRom = FALSE;
    BOOL optimize = FALSE;
    int bends = 0;
    // The slider or the amount was touched: only then is the amount stored.
    bool changed = false;

private:
    WZSpline& mSpline;
    IDocumentModel* mDoc;
};
