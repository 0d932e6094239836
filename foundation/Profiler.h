#pragma once
// The profiler: named profile points timed per 3D frame in ticks of 0.1 microsecond,
// each keeping a ring of samples, grouped in profilers, written out as reports.

#include "foundation/DateTime.h"
#include "foundation/Locks.h"

#include "platform/core/CObject.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CProfiler;

// Sample flags.
constexpr std::uint32_t kSampleNoLimit = 0x100;
constexpr std::uint32_t kSampleDouble = 0x1000;
constexpr std::uint32_t kSampleText = 0x2000;
constexpr std::uint32_t kSampleBelow = 0x10000;
constexpr std::uint32_t kSampleAbove = 0x20000;
constexpr std::uint32_t kSampleInvalid = 0x80000;
constexpr std::uint32_t kSampleTimeReported = 0x100000;
constexpr std::uint32_t kSampleValueReported = 0x200000;

// Point flags.
constexpr std::uint32_t kPointSinceRunStart = 0x100;
constexpr std::uint32_t kPointTimed = 0x200;
constexpr std::uint32_t kPointValueField = 0x400;
constexpr std::uint32_t kPointValueOnly = 0x800;
constexpr std::uint32_t kPointHasDoubles = 0x1000;
constexpr std::uint32_t kPointValueColumn = 0x40000;

constexpr std::uint32_t kProfilerSecondary = 0x400000;

struct CProfileSample {
    std::int64_t start = 0;
    std::int64_t elapsed = 0;
    union {
        double d;
        char text[8];
        std::uint32_t count;
    } value{};
    int frame = 0;
    std::uint32_t flags = 0;
    char tag = 0;
};

class CProfilePoint {
public:
    CProfilePoint(const char* name, std::uint32_t flags, CProfiler* owner = nullptr);
    CProfilePoint(const char* name, const char* units);
    CProfilePoint(const char* name, CProfiler* owner, std::uint32_t flags, bool recordThreadTags, int userValue);
    ~CProfilePoint();
    CProfilePoint(const CProfilePoint&) = delete;
    CProfilePoint& operator=(const CProfilePoint&) = delete;

    int Enter();
    void Leave();
    int Mark();
    int EnterIf(bool condition);
    void AddValue(double v);
    void AddCount(std::uint32_t n);
    void SetDescription(const char* text);
    void SetUnits(const char* text);
    void SetDisplayName(const char* text);
    void SetLimits(double lower, double upper);

    int GetSampleCount() const;
    // Sample i counted from the oldest; null beyond the ring.
    const CProfileSample* SampleFromOldest(int i) const;
    CProfileSample* SampleFromOldest(int i);
    double SampleTimeMs(const CProfileSample& s) const;
    void BuildLabel();

    const char* GetName() const { return mName; }
    const char* GetDisplayName() const { return mDisplayName; }
    const char* GetUnits() const { return mUnits; }
    const char* GetDescription() const { return mDescription; }
    const char* GetLabel() const { return mLabel; }
    std::uint32_t GetFlags() const { return mFlags; }
    int GetSerial() const { return mSerial; }
    int GetIndex() const { return mIndex; }
    int GetKey() const { return mKey; }
    int GetEnterCount() const { return mEnterCount; }
    int GetLastCount() const { return mLastCount; }
    int GetDisplayNumber() const { return mDisplayNumber; }
    int GetRingSize() const { return mRingSize; }
    int GetUserValue() const { return mUserValue; }
    bool IsWrapped() const { return mWrapped != 0; }
    double GetLastValue() const { return mLastValue; }
    double GetHoldTime() const { return mHoldTime; }
    void SetHoldTime(double t) { mHoldTime = t; }
    CProfiler* GetOwner() const { return mOwner; }
    std::int64_t GetRunStart() const { return mRunStart; }
    static std::int64_t GetTotal(const CProfilePoint* p) { return p ? p->mTotal : 0; }
    static std::int64_t GetTotal2(const CProfilePoint* p) { return p ? p->mTotal2 : 0; }
    void ResetCounters();
    const double* TimeStatistics() const { return mTimeStats; }
    const double* ValueStatistics() const { return mValueStats; }

    // Key of a text: its first four characters, upper case lowered, first character highest.
    static int KeyOf(const char* text);

private:
    friend class CProfiler;
    void Construct(const char* name, std::uint32_t flags, CProfiler* owner);
    void Register();
    bool AllocateRing();
    bool TakeSample(bool restart);
    // Starts the point's run afresh: its start time and date, and display numbering from zero.
    void StartRun(std::int64_t now, const DateTime& date);

    std::int64_t mRunStart = 0;
    std::int64_t mTotal = 0;
    std::int64_t mTotal2 = 0;
    double mTimeStats[7] = {};
    double mValueStats[7] = {};
    double mUpper = 0.0;
    double mLower = 0.0;
    double mLastValue = 0.0;
    int mLastCount = 0;
    int mIndex = -1;
    int mSerial = 0;
    int mReportColumn = -1;
    int mRingSize = 0;
    int mKey = 0;
    int mReportCount = 0;
    std::uint32_t mFlags = 0;
    int mEnterCount = 0;
    int mTimeWidth = 0;
    int mValueWidth = 0;
    int mDisplayNumber = 0;
    char mName[32] = {};
    char mUnits[32] = {};
    char mDisplayName[32] = {};
    char mDescription[64] = {};
    char mLabel[64] = {};
    char mLastTag = ' ';
    double mHoldTime = 0.0;
    int mWrapped = 0;
    int mSkipNextLeave = 0;
    CProfiler* mOwner = nullptr;
    std::vector<CProfileSample> mRing;
    int mWrite = 0;
    int mCurrent = 0;
    CProfilePoint* mNext = nullptr;
    CProfilePoint* mPrevious = nullptr;
    DateTime mRunStartDate;
    int mUserValue = 0;
};

// Times a point for the length of a block.
class WZProfileScope {
public:
    explicit WZProfileScope(CProfilePoint& p) : mPoint(p) { mPoint.Enter(); }
    ~WZProfileScope() { mPoint.Leave(); }
    WZProfileScope(const WZProfileScope&) = delete;
    WZProfileScope& operator=(const WZProfileScope&) = delete;

private:
    CProfilePoint& mPoint;
};

class CProfiler : public CObject {
    DECLARE_DYNAMIC(CProfiler)
public:
    static constexpr int kMaxProfilers = 25;
    static constexpr int kMaxPoints = 500;

    CProfiler(std::uint32_t flags, int frames, const char* name);
    ~CProfiler() override;
    CProfiler(const CProfiler&) = delete;
    CProfiler& operator=(const CProfiler&) = delete;

    void BeginRun(const char* notes);
    void RestartRun();
    static CProfilePoint* FindPoint(int serial);
    static CProfilePoint* FindOrCreatePoint(const char* name, const char* profilerName, std::uint32_t flags);
    static CProfilePoint* FindOrCreatePoint(const char* name, const char* profilerName, const char* displayName,
                                            const char* units);
    static CProfiler* Create(const char* name, std::uint32_t flags, int frames);

    int GetSampleCount() const;
    static int GetTotalSampleCount();
    static int GetProfilerCount();
    static CProfiler* ProfilerAt(int index);
    CProfilePoint* PointAt(int index) const;
    int GetPointCount() const { return mPointCount; }
    const char* GetName() const { return mName; }
    const char* GetNotes() const { return mNotes; }
    std::uint32_t GetFlags() const { return mFlags; }
    int GetIndex() const { return mIndex; }
    bool IsSecondary() const { return (mFlags & kProfilerSecondary) != 0; }
    // (ProfileFrames + 15) x points x 40 + 2108 bytes.
    int MemoryUsed() const;

    // Reports.
    static void WriteReport();
    // Writes the report to the given base name (".pfl" and ".pfl.csv" appended).
    static bool WriteReportTo(const std::string& baseName);
    static bool ComputeWidths(CProfilePoint& p);
    static int ComputeStatistics(CProfilePoint& p);
    static double WriteRandomnessTest(std::FILE* f);

private:
    friend class CProfilePoint;
    bool AddPoint(CProfilePoint* p);
    void RemovePoint(CProfilePoint* p);

    char mName[32] = {};
    char mNotes[32] = {};
    int mPointCount = 0;
    std::uint32_t mFlags = 0;
    int mIndex = 0;
    CProfilePoint* mPoints[kMaxPoints] = {};
    DateTime mRunStartDate;
    std::int64_t mRunStart = 0;
};

// The main profiler "Main", which owns the system's points.
CProfiler& MainProfiler();

// The system's profile points, all owned by the main profiler, constructed in this order.
struct SystemProfilePoints {
    SystemProfilePoints();
    CProfilePoint idle, draw3D, moving, fixed, calc, alphaSort, alphaDraw, swapWait, unknown, ms, missedMs, fluidObj,
        h2oCalc;
};
SystemProfilePoints& TheSystemProfilePoints();

// Process-wide settings and state.
int GetProfileFrames();
// Ring size of points registered from now on.
void SetProfileFrames(int frames);
void SetRecordThreadTags();
void SetRecordThreadTags(bool on);
bool GetRecordThreadTags();
int GetProfilerErrorCount();
void AddProfilerError();
int GetProfilePointCount();
CProfilePoint* GetPointList();  // first point of the process-wide list
// The frame counter that samples are taken against (the current frame-timing record's).
void SetProfilerFrameCounter(const int* counter);
int CurrentProfilerFrame();
// The clock the points read, in ticks of 0.1 microsecond (the process clock by default).
void SetProfilerTimeSource(std::int64_t (*source)());
// Marks that a shut-down is going on: a report is then written at most once.
void SetProfilerShuttingDown(bool on);

// Statistics helpers of the reports.
double Median(const double* values, int n);
double Maximum(const double* values, int n);
double Minimum(const double* values, int n);
double Mean(const double* values, int n);
double SampleVariance(const double* values, int n);
double StandardDeviation(const double* values, int n);
double ChiSquare(const int* counts, int k);
double LetterChiSquare(const char* text, bool withDigits);
double DigitChiSquare(const char* text);
bool IsAllDigits(const char* text);
std::string RepeatChar(char c, int n);
const char* StatisticLabel(int row);
const char* StatisticFormula(int row);
