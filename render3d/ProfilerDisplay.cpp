/*
 * Turns the raw counters of the profile points into decaying averages and draws them over the view
 * as a table, beside a grid of learned frame patterns. SetMode and Draw both store mode and mouse,
 * call Update, track the mouse over the grid and then draw, the first a short readout and the
 * second the full table. Update resets the counters it reads, so each call covers the time since
 * the one before. A point's serial number is its index in the rows, in the map's frames and in the
 * pattern directions alike.
 */
#include "render3d/ProfilerDisplay.h"

#include "foundation/FrameTiming.h"
#include "foundation/HiResClock.h"
#include "foundation/Profiler.h"
#include "foundation/TextHelpers.h"
#include "render3d/GLTextOverlay.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qvx::view3d {

namespace {

constexpr std::uint32_t kPointValueFlags = kPointSinceRunStart | kPointValueField;
// Milliseconds in one tick of a point's totals: 25,000 ticks make 2.5 ms.
constexpr double kTickMs = 0.0001;
constexpr double kLongestSelfMs = 10000.0;
constexpr int kSkippedBusyFrames = 20;
constexpr float kGrey[3] = {0.7f, 0.7f, 0.7f};
constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};
constexpr float kGold[3] = {0.918f, 0.788f, 0.353f};
constexpr float kLime[3] = {0.8f, 1.0f, 0.6f};

// Busy first frames of a process are left out of the map once, whatever display is up.
int& SkippedBusyFrames()
{
    static int skipped = 0;
    return skipped;
}

void SetPanelColour(float r, float g, float b, float a)
{
    glColor4f(r, g, b, a);
}

void PanelBox(float x, float y, float width, float height, float r, float g, float b, float a)
{
    GLTextOverlay::Begin();
    SetPanelColour(r, g, b, a);
    GLTextOverlay::FillRect(x, y, width, height);
    GLTextOverlay::End();
}

// The half-pixel inset puts the lines through pixel centres, so the frame stays inside the box
// PanelBox fills with the same arguments.
void PanelFrame(float x, float y, float width, float height, const float (&rgb)[3])
{
    GLTextOverlay::Begin();
    SetPanelColour(rgb[0], rgb[1], rgb[2], 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x + 0.5f, y + 0.5f);
    glVertex2f(x + width - 0.5f, y + 0.5f);
    glVertex2f(x + width - 0.5f, y + height - 0.5f);
    glVertex2f(x + 0.5f, y + height - 0.5f);
    glEnd();
    GLTextOverlay::End();
}

void PanelText(float x, float y, const std::string& text, const float (&rgb)[3])
{
    const GLFont* font = GLTextOverlay::Font(0);
    if (!GLTextOverlay::BeginText(font))
        return;
    GLTextOverlay::DrawText(font, x, y, text.c_str(), rgb[0], rgb[1], rgb[2], 1.0f, 0.0f);
    GLTextOverlay::End();
}

// The format must take exactly one double; text beyond 63 characters is cut.
std::string FormatValue(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Works in whole hundredths of a second: 3,723,450 ms gives 372,345 hundredths and prints as
// 01:02:03.45. Zero, negative and NaN times print as zero, and hours run on past 24.
std::string FormatRunTime(double ms)
{
    const long long hundredths = ms > 0.0 ? static_cast<long long>(ms / 10.0) : 0;
    const long long seconds = hundredths / 100;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60,
                  hundredths % 100);
    return text;
}

// The five heaviest points of a pattern, each with its share of the pattern's weight.
std::string DescribePattern(const Pattern& pattern, std::vector<int>* points)
{
    std::vector<int> order(pattern.direction.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Sorts the point numbers and not the weights, since the number is needed to find the point.
    // Signs are ignored: a strong negative weight counts as much as a positive one.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::fabs(pattern.direction[static_cast<std::size_t>(a)]) >
               std::fabs(pattern.direction[static_cast<std::size_t>(b)]);
    });
    double total = 0.0;
    for (float w : pattern.direction)
        total += std::fabs(w);
    std::string text;
    // Shares are of all weights, so the five need not add up to 100: weights 3 and -1 give 75% and
    // 25%. A point that has gone still uses up one of the five places. A pattern of zeros yields
    // empty text and no division by zero.
    for (std::size_t i = 0; i < order.size() && i < 5 && total > 0.0; ++i) {
        CProfilePoint* point = CProfiler::FindPoint(order[i]);
        if (point == nullptr)
            continue;
        point->BuildLabel();
        if (!text.empty())
            text += ", ";
        text += point->GetLabel() +
                FormatValue(" %2.1f%%", 100.0 * std::fabs(pattern.direction[static_cast<std::size_t>(order[i])]) / total);
        if (points != nullptr)
            points->push_back(order[i]);
    }
    return text;
}

} // namespace

// The map's size is settled here from the points that exist now, at least 1 and at most kMaxRows.
// TrainMap relies on the lower bound when it reads the first entry of a frame.
CProfilerDisplay::CProfilerDisplay() : mMap(std::max(1, std::min(GetProfilePointCount(), kMaxRows)))
{
    static const char* const kSamples[7] = {"  7.00ms FPS 100.0 100.0  *100.0 ", "  7.00ms FPS 100.0", "0000.00",
                                            "0000.0 ", "/", " 00.00ms ", ":"};
    // The overlay font has to be loaded before the display is made, because the widths are
    // measured here and drawing only reads them.
    if (GLTextOverlay::Font(0) == nullptr)
        return;
    for (int i = 0; i < 7; ++i)
        mColumnWidths[i] = GLTextOverlay::TextWidth(kSamples[i]) + (i < 2 ? 8.0f : 0.0f);
}

// The order of the titles matches the cases in RebuildShownRows; change both together.
const char* CProfilerDisplay::ModeTitle(int mode)
{
    static const char* const kTitles[6] = {"Self", "Hier", "SDev", "HDev", "SPct", "HPct"};
    return mode >= 0 && mode < 6 ? kTitles[mode] : "Err!";
}

// Fades from green for steady times to near white once the deviation reaches half the mean. Mean 2
// and deviation 0.5 give s = 0.5 and the colour 0.625, 0.95, 0.575. Means under 0.01 stay green,
// where the ratio would be mostly noise.
void CProfilerDisplay::RowColour(double mean, double deviation, float (&rgb)[3])
{
    const double m = std::fabs(mean);
    double s = 0.0;
    if (m >= 0.01)
        s = std::clamp(2.0 * deviation / m, 0.0, 1.0);
    if (m < 0.0001)
        s = 0.0;
    rgb[0] = static_cast<float>(0.25 + 0.75 * s);
    rgb[1] = static_cast<float>(0.9 + 0.1 * s);
    rgb[2] = static_cast<float>(0.25 + 0.65 * s);
}

// Hides a point marked secondary itself or through its owner; one without an owner is shown. This
// affects the table alone: hidden points are still averaged and can still reach the map.
bool CProfilerDisplay::Listed(const CProfilePoint& point)
{
    if ((point.GetFlags() & kProfilerSecondary) != 0)
        return false;
    return point.GetOwner() == nullptr || !point.GetOwner()->IsSecondary();
}

// The tick rate should hardly change between updates. A deviation above a quarter of the mean,
// such as 3 million against 10 million ticks a second, brings up the warning in DrawFull.
bool CProfilerDisplay::ClockUnreliable() const
{
    return mTickRate.Deviation(1) > 0.25 * mTickRate.mean[1];
}

// These values last until the next SetMode or Draw, which both set picking and position anew.
void CProfilerDisplay::SetMouse(bool picking, float x, float y)
{
    mPicking = picking;
    mMouseX = x;
    mMouseY = y;
}

// Learning and picking exclude each other: while the map is being trained its cells cannot be
// hovered or chosen.
void CProfilerDisplay::SetCompact(bool learning)
{
    mLearning = learning;
    mPicking = !learning;
}

void CProfilerDisplay::SetModeValue(int mode)
{
    mMode = mode;
}

// Does more than store the mode: it runs a whole update, counter reset included, and draws the
// compact readout. It takes the mouse position but not the button from the overlay state; Draw
// leaves the old and new button states equal, so no fresh press is seen on this path.
void CProfilerDisplay::SetMode(int mode, bool learning, const WZFrameTiming& timing)
{
    mMode = mode;
    SetCompact(learning);
    const OverlayState& s = GLTextOverlay::State();
    mMouseX = static_cast<float>(s.mouseX);
    mMouseY = static_cast<float>(s.mouseY);
    Update(TheClock().NowMs() / 1000.0, static_cast<double>(TheClock().RawTicks()));
    const float top = static_cast<float>(s.height) - LineHeight();
    if (mMap.Built())
        TrackPanelMouse(static_cast<float>(kPanelOffset), top);
    if (GLTextOverlay::Font(0) != nullptr)
        DrawCompact(top, timing);
}

void CProfilerDisplay::Draw(int mode, const OverlayView* view, bool learning, const WZFrameTiming& timing)
{
    // Without a view nothing is updated either: the counters go on gathering, and the next update
    // covers the longer step.
    if (view == nullptr)
        return;
    OverlayState& s = GLTextOverlay::State();
    s.mouseX = view->mouseX;
    s.mouseY = view->mouseY;
    s.mouseDown = view->leftDown ? 1 : 0;
    mMode = mode;
    SetCompact(learning);
    mMouseX = static_cast<float>(s.mouseX);
    mMouseY = static_cast<float>(s.mouseY);
    mLeftDown = view->leftDown;
    Update(TheClock().NowMs() / 1000.0, static_cast<double>(TheClock().RawTicks()));
    // Overlay y grows upwards, so the top edge is the height less the offset and a gap of 4:
    // height 600 and offset 20 give 576. A very low view stops at 0.
    const float top = static_cast<float>(std::max(0, view->height - s.topOffset - 4));
    if (mMap.Built())
        TrackPanelMouse(static_cast<float>(kPanelOffset), top);
    if (GLTextOverlay::Font(0) != nullptr)
        DrawFull(top, timing);
    // Must come last: TrackPanelMouse compares the two states to find a press and DrawPatterns to
    // find a release.
    mLeftWasDown = mLeftDown;
}

// The order of steps matters. UpdatePoints clears the counters the first update sums, the rows
// need the new frame mean for their percentages, and the sort needs the keys RebuildShownRows has
// just copied.
void CProfilerDisplay::Update(double nowSeconds, double ticks)
{
    const bool first = mUpdates == 0;
    // There is no earlier time on the first update, so it counts as 1 ms. The same floor serves
    // for later calls that come too close together and keeps the tick rate's divisor above zero.
    mStep = first ? 0.001 : nowSeconds - mLastUpdate;
    if (mStep < 0.001)
        mStep = 0.001;
    mLastUpdate = nowSeconds;
    DecayFactors(mStep, mFactors);
    const bool prime = mUpdates < kPrimingUpdates;
    double tickCount = ticks - mLastTicks;
    // The first update has no earlier tick reading to subtract, so it takes the sum of the points'
    // totals instead. This has to happen before UpdatePoints resets them.
    if (first) {
        tickCount = 0.0;
        for (int serial = 0; serial < kMaxRows; ++serial)
            tickCount += static_cast<double>(CProfilePoint::GetTotal(CProfiler::FindPoint(serial)));
    }
    mLastTicks = ticks;
    mTickRate.Add(tickCount / mStep, mFactors, prime);
    UpdatePoints(prime);
    mFrame.Add(mStep, mFactors, prime);
    // Counted before TrainMap looks at it, which makes the last priming update the first one that
    // can train.
    ++mUpdates;
    RebuildShownRows();
    TrainMap();
    std::sort(mShown.begin(), mShown.end(), [this](int a, int b) {
        return mRows[static_cast<std::size_t>(a)].key < mRows[static_cast<std::size_t>(b)].key;
    });
}

void CProfilerDisplay::UpdatePoints(bool prime)
{
    // Points that have gone leave gaps in the serial numbers: look on until every point is found.
    const int points = GetProfilePointCount();
    for (int serial = 0, found = 0; serial < kMaxRows && found < points; ++serial) {
        CProfilePoint* point = CProfiler::FindPoint(serial);
        if (point == nullptr)
            continue;
        ++found;
        ProfilerRow& row = mRows[static_cast<std::size_t>(serial)];
        row.serial = serial;
        double self = static_cast<double>(CProfilePoint::GetTotal(point)) * kTickMs;
        // An impossibly long time is thrown away, not capped: 12,000 ms enters the average as 0.
        if (self > kLongestSelfMs)
            self = 0.0;
        const double hierarchical = static_cast<double>(CProfilePoint::GetTotal2(point)) * kTickMs;
        double value = point->GetEnterCount();
        // Both flags must be set for a point to report its own value; otherwise the value is its
        // enter count. A reported value is spread over the entries: 12 with 4 entries gives 3.
        if ((point->GetFlags() & kPointValueFlags) == kPointValueFlags) {
            value = (point->GetFlags() & kPointHasDoubles) != 0 ? point->GetLastValue() : point->GetLastCount();
            if (point->GetEnterCount() >= 2)
                value /= point->GetEnterCount();
        }
        row.self.Add(self, mFactors, prime);
        row.hierarchical.Add(hierarchical, mFactors, prime);
        row.value.Add(value, mFactors, prime);
        // Reset only after self, hierarchical and value have all been read, or the later ones
        // would be lost.
        point->ResetCounters();
    }
}

// Collects the serials of the existing points and works out the number each row shows in the
// current mode. A point whose hold time still lies ahead keeps its old number, but is listed and
// gets its key, so it does not lose its place in the table.
void CProfilerDisplay::RebuildShownRows()
{
    mShown.clear();
    const double nowMs = TheClock().GetLastReading();
    // The frame average is in seconds and the row averages in milliseconds; this brings them to
    // one unit.
    const double frameMs = mFrame.mean[1] * 1000.0;
    for (int i = 0; i < CProfiler::GetProfilerCount(); ++i) {
        const CProfiler* profiler = CProfiler::ProfilerAt(i);
        for (int j = 0; profiler != nullptr && j < profiler->GetPointCount(); ++j) {
            CProfilePoint* point = profiler->PointAt(j);
            if (point == nullptr || point->GetSerial() < 0 || point->GetSerial() >= kMaxRows)
                continue;
            ProfilerRow& row = mRows[static_cast<std::size_t>(point->GetSerial())];
            mShown.push_back(point->GetSerial());
            row.key = point->GetKey();
            if (point->GetHoldTime() > nowMs)
                continue;
            point->SetHoldTime(0.0);
            switch (mMode) {
            case 0: row.shown = row.self.mean[1]; break;
            case 1: row.shown = row.hierarchical.mean[1]; break;
            // The deviations are shown in microseconds: 0.02 ms becomes 20.
            case 2: row.shown = row.self.Deviation(1) * 1000.0; break;
            case 3: row.shown = row.hierarchical.Deviation(1) * 1000.0; break;
            // Share of the mean frame: 2 ms of self time in a 16 ms frame shows 12.5.
            case 4: row.shown = frameMs > 0.0 ? 100.0 * row.self.mean[1] / frameMs : 0.0; break;
            case 5: row.shown = frameMs > 0.0 ? 100.0 * row.hierarchical.mean[1] / frameMs : 0.0; break;
            // An unknown mode leaves the last number standing, under the title "Err!".
            default: break;
            }
        }
    }
}

void CProfilerDisplay::TrainMap()
{
    if (!mLearning || mUpdates <= kPrimingUpdates - 1)
        return;
    std::vector<float> frame(static_cast<std::size_t>(mMap.Dimensions()), 0.0f);
    // The map learns from average 0 of each row, while the table shows average 1.
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<float>(mRows[i].self.mean[0]);
    // A frame counts as busy when point 0 has more than 0.005 ms of self time. At most 20 such
    // frames are dropped, counted over all displays; after that busy frames are trained like the
    // rest.
    if (frame[0] > 0.005f && SkippedBusyFrames() < kSkippedBusyFrames) {
        ++SkippedBusyFrames();
        return;
    }
    mMap.Train(frame);
}

// The 14 stands in when no font is loaded, so that positions can still be worked out.
float CProfilerDisplay::LineHeight() const
{
    const GLFont* font = GLTextOverlay::Font(0);
    return font != nullptr && font->cellHeight > 0 ? static_cast<float>(font->cellHeight) : 14.0f;
}

// DrawFull cuts these lines apart by position to colour them: the first 8 characters of line one
// are the frame time, its last 7 the smoothed period, and line two ends with the mode title.
// Change the formats here and the cuts there together.
std::vector<std::string> CProfilerDisplay::HeaderLines(const WZFrameTiming& timing) const
{
    const bool errors = GetProfilerErrorCount() != 0;
    // Six places and "ms" make the 8 characters DrawFull expects, as in " 16.67ms"; from 1000 ms
    // on the text grows longer.
    std::string header = FormatValue("%6.02fms", timing.GetFrameTime());
    header += std::string(errors ? " ERR " : " FPS ") + FormatMs(timing.GetMeanFpsShort(), true) + " " +
              FormatMs(timing.GetMeanFpsLong(), true) + "  " + FormatMs(timing.GetSmoothedPeriod(), true);
    std::string second = FormatRunTime(timing.GetElapsed()) + "  Lag " + FormatValue("%+6.02lf   ", timing.GetDrift() / 1000.0);
    second += ModeTitle(mMode);
    return {header, second};
}

std::string CProfilerDisplay::RowText(int serial) const
{
    CProfilePoint* point = CProfiler::FindPoint(serial);
    if (point == nullptr)
        return {};
    // The label is built afresh before it is read. A point that has gone gave empty text above.
    point->BuildLabel();
    char text[96];
    std::snprintf(text, sizeof text, "%s %2d", point->GetLabel(), point->GetDisplayNumber());
    return text;
}

void CProfilerDisplay::DrawFull(float top, const WZFrameTiming& timing)
{
    const float line = LineHeight();
    const std::vector<std::string> lines = HeaderLines(timing);
    float y = top - line;
    // Covers both header lines: y is the lower edge of the first, so the box runs from one line
    // below it up to top.
    PanelBox(0.0f, y - line, mColumnWidths[0] + mColumnWidths[2], 2.0f * line, 0.1f, 0.3f, 0.0f, 0.78f);
    const std::string frameTime = lines[0].substr(0, 8);
    PanelText(0.0f, y, frameTime, kGrey);
    const float rateX = GLTextOverlay::TextWidth(frameTime.c_str());
    // The middle part is what remains after 8 characters in front and 7 behind. The fixed parts of
    // the header alone come to 16 characters, so the subtraction cannot wrap.
    const std::string rates = lines[0].substr(8, lines[0].size() - 8 - 7);
    PanelText(rateX, y, rates, kWhite);
    PanelText(rateX + GLTextOverlay::TextWidth(rates.c_str()), y, lines[0].substr(lines[0].size() - 7), kLime);
    y -= line;
    const std::string title = ModeTitle(mMode);
    const std::string clock = lines[1].substr(0, lines[1].size() - title.size());
    PanelText(0.0f, y, clock, kGrey);
    PanelText(GLTextOverlay::TextWidth(clock.c_str()), y, title, kGold);
    // The warning moves y down by two lines, and the table then starts beneath it. The box is as
    // wide as the first text plus 8, so that one has to stay the longer.
    if (ClockUnreliable()) {
        static const char* const kWarning[2] = {"WARNING: SpeedStep detected.  Results are unreliable!",
                                                "(Try running on a desktop machine instead.)"};
        const float width = GLTextOverlay::TextWidth(kWarning[0]) + 8.0f;
        PanelBox(0.0f, y - 2.0f * line, width, 2.0f * line, 0.9f, 0.1f, 0.1f, 0.85f);
        for (const char* text : kWarning) {
            y -= line;
            PanelText((width - GLTextOverlay::TextWidth(text)) / 2.0f, y, text, kWhite);
        }
    }
    DrawRows(y);
    if (mMap.Built())
        DrawPanel(static_cast<float>(kPanelOffset), top);
}

float CProfilerDisplay::DrawRows(float y)
{
    const float line = LineHeight();
    const float labelWidth = mColumnWidths[0];
    int index = 0;
    for (int serial : mShown) {
        CProfilePoint* point = CProfiler::FindPoint(serial);
        if (point == nullptr || !Listed(*point))
            continue;
        y -= line;
        // Counts drawn rows only, so the stripes keep alternating where unlisted points are
        // skipped.
        const bool odd = (index++ & 1) != 0;
        PanelBox(0.0f, y, labelWidth + mColumnWidths[2], line, odd ? 0.0f : 0.2f, odd ? 0.4f : 0.2f, 0.0f, 0.78f);
        const ProfilerRow& row = mRows[static_cast<std::size_t>(serial)];
        float rgb[3];
        // The colour follows the steadiness of self time in every mode, even when the number shown
        // is a hierarchical one.
        RowColour(row.self.mean[1], row.self.Deviation(1), rgb);
        const std::string label = RowText(serial);
        // Labels end at the number column; one too wide for it starts at 0 and runs on to the
        // right.
        PanelText(std::max(0.0f, labelWidth - GLTextOverlay::TextWidth(label.c_str())), y, label, rgb);
        PanelText(labelWidth, y, FormatValue("%5.2f ", row.shown), rgb);
    }
    return y;
}

// Finds the grid cell under the mouse and, on a fresh press, makes it the chosen one. Rows count
// down from the top although y grows upwards, hence top - mMouseY. It has to run before drawing,
// which reads the hover and the choice.
void CProfilerDisplay::TrackPanelMouse(float left, float top)
{
    // Rounding down makes a point just left of the grid column -1, where plain truncation would
    // give column 0.
    const int column = static_cast<int>(std::floor((mMouseX - left) / kPanelCell));
    const int row = static_cast<int>(std::floor((top - mMouseY) / kPanelCell));
    const bool inside = mMouseX >= left && mMouseY <= top && column >= 0 && column < PatternMap::kSide && row >= 0 &&
                        row < PatternMap::kSide;
    mHoverColumn = inside && mPicking ? column : -1;
    mHoverRow = inside && mPicking ? row : -1;
    if (mHoverColumn >= 0 && mLeftDown && !mLeftWasDown) {
        // Cells are numbered row by row; elsewhere the column comes back as the remainder by kSide
        // and the row as the quotient.
        mChosen = mHoverRow * PatternMap::kSide + mHoverColumn;
        // The toggles belonged to the patterns of the previous choice.
        mToggled[0] = mToggled[1] = mToggled[2] = false;
        std::vector<std::vector<float>> differences;
        for (int i = 0; i < PatternMap::kCells; ++i) {
            // A copy, since the chosen cell is subtracted from it in place and the map must stay
            // as it is. The chosen cell's own difference is all zeros.
            std::vector<float> d = mMap.Cell(i % PatternMap::kSide, i / PatternMap::kSide);
            const std::vector<float>& c = mMap.Cell(mHoverColumn, mHoverRow);
            for (std::size_t k = 0; k < d.size(); ++k)
                d[k] -= c[k];
            differences.push_back(std::move(d));
        }
        mChosenPatterns = FindPatterns(std::move(differences), std::vector<float>(), 3);
    }
}

void CProfilerDisplay::DrawPanel(float left, float top)
{
    PanelBox(left, top - kPanelSize, kPanelSize, kPanelSize, 0.0f, 0.0f, 0.0f, 1.0f);
    // The tiny floor avoids dividing by zero while no cell has any hits; all shares are then 0.
    const double largest = std::max(mMap.LargestHits(), 1e-9);
    GLTextOverlay::Begin();
    for (int row = 0; row < PatternMap::kSide; ++row) {
        for (int column = 0; column < PatternMap::kSide; ++column) {
            const double share = mMap.Hits(column, row) / largest;
            const bool won = row * PatternMap::kSide + column == mMap.Winner();
            const bool hovered = column == mHoverColumn && row == mHoverRow;
            // Blue grows with a cell's hits and the latest winner gets red as well. Hovering
            // overrides this with full red, and keeps blue only on the winner, so that it can
            // still be told apart.
            double rgb[3] = {0.0, 0.0, 0.75 * share};
            if (won)
                rgb[0] = 0.9 * share;
            if (hovered) {
                rgb[0] = 1.0;
                rgb[1] = 0.0;
                rgb[2] = won ? 0.9 : 0.0;
            }
            const float x = left + static_cast<float>(column * kPanelCell);
            // FillRect takes the lower edge, hence row + 1 for a grid whose row 0 is at the top.
            const float y = top - static_cast<float>((row + 1) * kPanelCell);
            // The square root lifts faint cells: a share of 0.04 gives blue 0.03, drawn as about
            // 0.17.
            SetPanelColour(static_cast<float>(std::sqrt(rgb[0])), static_cast<float>(std::sqrt(rgb[1])),
                   static_cast<float>(std::sqrt(rgb[2])), 1.0f);
            GLTextOverlay::FillRect(x + 1.0f, y + 1.0f, kPanelCell - 2.0f, kPanelCell - 2.0f);
            if (share >= 0.01) {
                SetPanelColour(1.0f, 1.0f, 1.0f, static_cast<float>(share));
                GLTextOverlay::FillRect(x + 5.0f, y + 5.0f, kPanelCell - 10.0f, kPanelCell - 10.0f);
            }
        }
    }
    GLTextOverlay::End();
    if (mChosen >= 0)
        DrawChosen(left + kPanelSize + 12.0f, top);
}

// Draws a second grid in which grey tells how far each cell is from the chosen one, black for the
// nearest and white for the farthest. With distances from 2 to 6, a cell at 3 gets 0.25. When all
// distances are equal the whole grid is black.
void CProfilerDisplay::DrawChosen(float left, float top)
{
    double nearest = 1e300, farthest = 0.0;
    for (int i = 0; i < PatternMap::kCells; ++i) {
        const double d = mMap.CellDistance(i, mChosen);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    GLTextOverlay::Begin();
    for (int i = 0; i < PatternMap::kCells; ++i) {
        const double span = farthest - nearest;
        const float grey = span > 0.0 ? static_cast<float>((mMap.CellDistance(i, mChosen) - nearest) / span) : 0.0f;
        SetPanelColour(grey, grey, grey, 1.0f);
        GLTextOverlay::FillRect(left + static_cast<float>(i % PatternMap::kSide * kPanelCell),
                                top - static_cast<float>((i / PatternMap::kSide + 1) * kPanelCell), kPanelCell,
                                kPanelCell);
    }
    GLTextOverlay::End();
    // Takes back the offset DrawPanel added, so the patterns start under the left edge of the
    // first grid.
    const float y = DrawPatterns(left - kPanelSize - 12.0f, top - kPanelSize);
    const int described = mPicking && mHoverColumn >= 0 ? mHoverRow * PatternMap::kSide + mHoverColumn : mChosen;
    // At least 1, so the percentage below can be worked out before anything has been trained.
    const double trained = std::max(mMap.TotalTrained(), 1.0);
    const double hits = mMap.Wins(described % PatternMap::kSide, described / PatternMap::kSide);
    if (mPicking)
        PanelText(left - kPanelSize - 12.0f, y - LineHeight(),
             FormatValue("Occurred %3.2f%% of the time.", std::min(100.0, 100.0 * hits / trained)), kWhite);
}

// Lists up to three patterns by which other cells differ from the chosen one, each with a switch
// box, a bar and its heaviest points. Returns the lower edge of the last line written, below which
// DrawChosen puts its percentage.
float CProfilerDisplay::DrawPatterns(float left, float top)
{
    const float line = LineHeight();
    float y = top;
    std::string joined;
    const std::vector<float>& chosen = mMap.Cell(mChosen % PatternMap::kSide, mChosen / PatternMap::kSide);
    // Without a hovered cell the chosen one is compared with itself, and each pattern's projection
    // comes out as 0.
    const int hovered = mHoverColumn >= 0 ? mHoverRow * PatternMap::kSide + mHoverColumn : mChosen;
    const std::vector<float>& other = mMap.Cell(hovered % PatternMap::kSide, hovered / PatternMap::kSide);
    for (std::size_t k = 0; k < mChosenPatterns.size() && k < 3; ++k) {
        y -= line + 2.0f;
        const Pattern& pattern = mChosenPatterns[k];
        const bool over = mMouseX >= left && mMouseX < left + line && mMouseY >= y && mMouseY < y + line;
        // Switches on release, not on press, so holding the button down does not flip the box on
        // each frame.
        if (over && !mLeftDown && mLeftWasDown)
            mToggled[k] = !mToggled[k];
        PanelBox(left, y, line, line, 0.2f, 0.2f, 0.2f, 0.9f);
        if (mToggled[k])
            PanelFrame(left, y, line, line, {0.0f, 1.0f, 0.0f});
        // Projects the difference between the two cells onto the pattern: a difference of (2, 1)
        // along (0.6, 0.8) gives 2.0. RangeScale places that within the pattern's range, and the
        // bar is capped at 40 wide.
        double along = 0.0;
        for (std::size_t i = 0; i < pattern.direction.size(); ++i)
            along += (other[i] - chosen[i]) * pattern.direction[i];
        const float range[3] = {pattern.minimum, pattern.maximum, 0.0f};
        PanelBox(left + line + 2.0f, y + 2.0f, static_cast<float>(std::min(1.0, RangeScale(range, along)) * 40.0), line - 4.0f,
            0.9f, 0.8f, 0.2f, 0.9f);
        std::vector<int> points;
        // Only patterns switched on hand over their points; these are joined by AND on one line
        // under the list. A point heavy in two of them appears twice.
        PanelText(left + line + 46.0f, y, DescribePattern(pattern, mToggled[k] ? &points : nullptr), kWhite);
        for (int serial : points) {
            CProfilePoint* point = CProfiler::FindPoint(serial);
            if (point != nullptr)
                joined += (joined.empty() ? "" : " AND ") + std::string(point->GetLabel());
        }
    }
    if (!joined.empty()) {
        y -= line;
        PanelText(left, y, joined, kGold);
    }
    return y;
}

void CProfilerDisplay::DrawCompact(float top, const WZFrameTiming& timing)
{
    const double smoothed = timing.GetMeanFpsShort();
    const double average = timing.GetMeanFpsLong();
    // Until the rates add up to 0.1 there is nothing to report, and the pattern grid is left out
    // too.
    if (smoothed + average < 0.1)
        return;
    // The trailing blank is measured with the first number and so makes the gap before the second.
    const std::string first = FormatMs(smoothed, true) + " ";
    const std::string second = FormatMs(average, true);
    const float line = LineHeight();
    const float width = GLTextOverlay::TextWidth((first + second).c_str());
    PanelBox(0.0f, top - line, width + 4.0f, line, 0.3f, 0.3f, 0.3f, 0.7f);
    PanelText(2.0f, top - line, first, kWhite);
    PanelText(2.0f + GLTextOverlay::TextWidth(first.c_str()), top - line, second, kGold);
    if (mMap.Built())
        DrawPanel(static_cast<float>(kPanelOffset), top);
}

} // namespace qvx::view3d
