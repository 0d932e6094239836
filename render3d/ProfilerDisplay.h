#pragma once
// The profiler overlay: the frame rate, run time and lag, one row per profile point with a smoothed
// time or deviation, and the analysis panel whose pattern map learns which points take time
// together; drawn with GLTextOverlay in window pixels, once per frame of the 3D view.

#include "render3d/ProfilerStatistics.h"

#include <cstdint>
#include <string>
#include <vector>

class CProfilePoint;
class WZFrameTiming;

namespace qvx::view3d {

// What the overlay needs of the view it draws in: its client size and the cursor (y from the bottom).
struct OverlayView {
    int width = 0;
    int height = 0;
    int mouseX = -1;
    int mouseY = -1;
    bool leftDown = false;
};

struct ProfilerRow {
    int serial = -1;
    SmoothedStat self;
    SmoothedStat hierarchical;
    SmoothedStat value;
    double shown = 0.0;
    int key = 0;
};

class CProfilerDisplay {
public:
    static constexpr int kMaxRows = 512;
    static constexpr int kPrimingUpdates = 20;
    static constexpr int kPanelCell = 16;
    static constexpr int kPanelSize = PatternMap::kSide * kPanelCell;
    static constexpr int kPanelOffset = 300;

    CProfilerDisplay();

    // The compact display (the mini tracker) at the left edge, a text line below the top.
    void SetMode(int mode, bool learning, const WZFrameTiming& timing);
    // The full display with its top near the top of the view; without a view nothing is drawn.
    void Draw(int mode, const OverlayView* view, bool learning, const WZFrameTiming& timing);
    void SetMouse(bool picking, float x, float y);
    void SetCompact(bool learning);
    void SetModeValue(int mode);

    // One update at a clock reading in seconds with the clock's ticks since the previous one.
    void Update(double nowSeconds, double ticks);

    static const char* ModeTitle(int mode);
    // The colour of a row from its self mean and deviation (level 1).
    static void RowColour(double mean, double deviation, float (&rgb)[3]);
    // Points of secondary profilers are left out of the rows.
    static bool Listed(const CProfilePoint& point);
    // Whether the tick rate wanders against the millisecond clock.
    bool ClockUnreliable() const;

    int Mode() const { return mMode; }
    int Updates() const { return mUpdates; }
    const std::vector<int>& ShownRows() const { return mShown; }
    const ProfilerRow& Row(int serial) const { return mRows[static_cast<std::size_t>(serial)]; }
    const PatternMap& Map() const { return mMap; }
    int HoveredColumn() const { return mHoverColumn; }
    int HoveredRow() const { return mHoverRow; }
    int ChosenCell() const { return mChosen; }
    const SmoothedStat& FrameStat() const { return mFrame; }

    // The lines of the full display as text, in drawing order (for checks that need no GL).
    std::vector<std::string> HeaderLines(const WZFrameTiming& timing) const;
    std::string RowText(int serial) const;

private:
    void UpdatePoints(bool prime);
    void RebuildShownRows();
    void TrainMap();
    void TrackPanelMouse(float left, float top);
    void DrawFull(float top, const WZFrameTiming& timing);
    void DrawCompact(float top, const WZFrameTiming& timing);
    float DrawRows(float y);
    void DrawPanel(float left, float top);
    void DrawChosen(float left, float top);
    float DrawPatterns(float left, float top);
    float LineHeight() const;

    ProfilerRow mRows[kMaxRows];
    std::vector<int> mShown;
    SmoothedStat mFrame;
    SmoothedStat mTickRate;
    double mFactors[SmoothedStat::kLevels] = {};
    int mUpdates = 0;
    double mLastUpdate = 0.0;
    double mLastTicks = 0.0;
    double mStep = 0.001;
    int mMode = 0;
    bool mLearning = false;
    bool mPicking = true;
    float mMouseX = -1.0f;
    float mMouseY = -1.0f;
    bool mLeftDown = false;
    bool mLeftWasDown = false;
    int mHoverColumn = -1;
    int mHoverRow = -1;
    int mChosen = -1;
    std::vector<Pattern> mChosenPatterns;
    bool mToggled[3] = {};
    float mColumnWidths[7] = {220, 280, 90, 60, 10, 90, 10};
    PatternMap mMap;
};

} // namespace qvx::view3d
