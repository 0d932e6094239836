/*
 * Times and counts named events per frame and keeps the latest samples of each point in a ring. A
 * point registers itself on construction, joining its owner's table and a process-wide list.
 * Enter, Mark, AddValue and AddCount go through TakeSample, which opens one sample per frame
 * number; Leave then fills in the elapsed time. Tables, list and run starts change under one
 * process-wide lock, while sampling takes no lock. BeginRun and RestartRun stamp a common start
 * time that SampleTimeMs can measure from.
 */
#include "foundation/Profiler.h"

#include "foundation/HiResClock.h"
#include "foundation/LogFile.h"
#include "foundation/ZelThread.h"

#include "platform/core/Registry.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

IMPLEMENT_DYNAMIC(CProfiler, CObject)

namespace {

// 2^36 ticks of 0.1 microsecond is about 6872 seconds, nearly two hours. Leave records a longer
// interval as 1 tick.
constexpr std::int64_t kMaxElapsed = std::int64_t{1} << 36;

struct ProfilerState {
    Mutex lock;  // guards the point list and the profiler table
    CProfiler* profilers[CProfiler::kMaxProfilers] = {};
    int profilerCount = 0;
    CProfilePoint* first = nullptr;
    CProfilePoint* last = nullptr;
    int pointCount = 0;
    std::atomic<int> errors{0};
    int profileFrames = 1000;
    double upperLimit = 9999999999.0;
    double lowerLimit = 0.0;
    std::atomic<bool> recordTags{false};
    // Only counts up, so the serial of a destroyed point is not handed to a later one.
    int serial = 0;
};

ProfilerState& State()
{
    // Lives on the heap and is not deleted, so destructors of static points and profilers can
    // still take its lock at process exit. The local static also makes it usable from static
    // constructors in other source files, whatever their order.
    static ProfilerState* state = new ProfilerState();
    return *state;
}

int gDefaultFrame = 0;
// Holds the counter's address, so each sample reads the current number; the int pointed to must
// stay alive while it is set. Setting null goes back to gDefaultFrame, which stays 0.
std::atomic<const int*> gFrameCounter{&gDefaultFrame};

std::int64_t ClockTicks() { return TheClock().RawTicks(); }
std::atomic<std::int64_t (*)()> gTimeSource{&ClockTicks};

std::int64_t Now() { return gTimeSource.load()(); }

// Cuts the text at maxChars or size - 1, whichever is less, and always terminates it; a null
// source gives an empty string. A 40-character name copied into a 32-byte field with maxChars 30
// keeps 30 characters. The size must be at least 1, since size - 1 is unsigned.
void CopyText(char* dst, std::size_t size, const char* src, std::size_t maxChars)
{
    const std::size_t n = std::min(src ? std::strlen(src) : 0, std::min(maxChars, size - 1));
    if (n)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}

std::uint32_t ReadPreferenceDword(const char* value, std::uint32_t fallback)
{
    const std::string keyName = GetProductRegistryBranch() + "\\Preferences";
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return fallback;
    DWORD type = 0, data = 0, size = sizeof(data);
    // RegQueryValueEx takes the buffer size in and gives the stored length back, so type and size
    // are both checked before the data counts as a DWORD. Anything else yields the fallback.
    const LONG rc = RegQueryValueEx(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(data) ? data : fallback;
}

char CurrentTag()
{
    const CZelThread* t = CZelThread::Current();
    // A space stands for "no tag"; BuildLabel appends nothing for it.
    return t ? t->GetTag() : ' ';
}

}  // namespace

int GetProfileFrames() { return State().profileFrames; }
// Zero and negative sizes select the default of 1000.
void SetProfileFrames(int frames) { State().profileFrames = frames > 0 ? frames : 1000; }

// No point here names an owner, so Register hands each to the main profiler, creating that
// profiler first if need be.
SystemProfilePoints::SystemProfilePoints()
    : idle("Idle", kPointTimed), draw3D("Draw3D", kPointTimed), moving("Moving", kPointTimed),
      fixed("Fixed", kPointTimed), calc("Calc", kPointTimed), alphaSort("A_Sort", kPointTimed),
      alphaDraw("A_Draw", kPointTimed), swapWait("SwapWt", kPointTimed), unknown("Unknown", kPointTimed),
      ms("MS", "MS"), missedMs("MissedMS", "MissedMS"), fluidObj("FluidObj", kPointTimed),
      h2oCalc("H2Ocalc", kPointTimed)
{
}

SystemProfilePoints& TheSystemProfilePoints()
{
    static SystemProfilePoints* points = new SystemProfilePoints();
    return *points;
}
void SetRecordThreadTags() { State().recordTags = true; }
void SetRecordThreadTags(bool on) { State().recordTags = on; }
bool GetRecordThreadTags() { return State().recordTags; }
int GetProfilerErrorCount() { return State().errors; }
void AddProfilerError() { ++State().errors; }
void SetProfilerFrameCounter(const int* counter) { gFrameCounter.store(counter ? counter : &gDefaultFrame); }
int CurrentProfilerFrame() { return *gFrameCounter.load(); }
void SetProfilerTimeSource(std::int64_t (*source)()) { gTimeSource.store(source ? source : &ClockTicks); }

int GetProfilePointCount()
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    return s.pointCount;
}

CProfilePoint* GetPointList()
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    return s.first;
}

CProfiler& MainProfiler()
{
    // A frame count of 0 makes the constructor look up the ring size in the registry preferences.
    static CProfiler* main = new CProfiler(0, 0, "Main");
    return *main;
}

// ---- profile points ----

int CProfilePoint::KeyOf(const char* text)
{
    // Each round moves the earlier characters up one byte, and a text shorter than four is filled
    // with zeros: "Idle" gives 0x69646C65 and "MS" gives 0x6D730000.
    std::uint32_t key = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char c = (text && std::strlen(text) > static_cast<std::size_t>(i)) ? static_cast<unsigned char>(text[i]) : 0;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        key = (key << 8) | c;
    }
    return static_cast<int>(key);
}

CProfilePoint::CProfilePoint(const char* name, std::uint32_t flags, CProfiler* owner)
{
    Construct(name, flags, owner);
}

CProfilePoint::CProfilePoint(const char* name, const char* units)
{
    // 0xD00 combines kPointSinceRunStart, kPointValueField and kPointValueOnly. The units are
    // copied after this call because Construct writes "Data" into them.
    Construct(name, 0xD00, nullptr);
    CopyText(mUnits, sizeof mUnits, units, 30);
}

CProfilePoint::CProfilePoint(const char* name, CProfiler* owner, std::uint32_t flags, bool recordThreadTags,
                             int userValue)
{
    Construct(name, flags, owner);
    // Must follow Construct, which turns this process-wide setting off.
    State().recordTags = recordThreadTags;
    mUserValue = userValue;
}

void CProfilePoint::Construct(const char* name, std::uint32_t flags, CProfiler* owner)
{
    ProfilerState& s = State();
    {
        // The guard covers just the serial and is released before Register, which takes the same
        // lock.
        CInScopeLock guard(&s.lock);
        mSerial = s.serial++;
    }
    // Provisional: AddPoint replaces it with the position in the owner's table, so a point that
    // finds the table full keeps its serial here.
    mIndex = mSerial;
    mFlags = flags;
    CopyText(mName, sizeof mName, name, 30);
    CopyText(mDisplayName, sizeof mDisplayName, mName, 30);
    CopyText(mUnits, sizeof mUnits, "Data", 30);
    s.recordTags = false;
    mKey = KeyOf(mName);
    mLastTag = ' ';
    mOwner = owner;
    Register();
}

void CProfilePoint::Register()
{
    // Done before the guard below, because the first call to MainProfiler runs the CProfiler
    // constructor, which takes the lock itself.
    if (!mOwner)
        mOwner = &MainProfiler();
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    mRingSize = s.profileFrames;
    // AddPoint does not lock and relies on the guard held here. Its result is not used: a point
    // refused by a full table still gets a ring and a place in the process-wide list.
    mOwner->AddPoint(this);
    AllocateRing();
    ++s.pointCount;
    CopyText(mDisplayName, sizeof mDisplayName, mName, 30);
    mPrevious = s.last;
    if (s.last)
        s.last->mNext = this;
    else
        s.first = this;
    s.last = this;
}

CProfilePoint::~CProfilePoint()
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    // The owner is null when the profiler was destroyed first, as ~CProfiler clears the link.
    if (mOwner)
        mOwner->RemovePoint(this);
    if (mPrevious)
        mPrevious->mNext = mNext;
    else if (s.first == this)
        s.first = mNext;
    if (mNext)
        mNext->mPrevious = mPrevious;
    else if (s.last == this)
        s.last = mPrevious;
    --s.pointCount;
}

// Does nothing when a ring exists, so BeginRun can call it on every listed point without losing
// samples. If memory runs out the ring stays empty, sampling calls then record nothing, and the
// next BeginRun tries again.
bool CProfilePoint::AllocateRing()
{
    if (!mRing.empty())
        return true;
    ProfilerState& s = State();
    if (mRingSize <= 0)
        mRingSize = s.profileFrames;
    try {
        mRing.assign(static_cast<std::size_t>(mRingSize), CProfileSample{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Reached only when a ring is created, so limits given through SetLimits outlast later calls
    // for a point that has its ring.
    mUpper = s.upperLimit;
    mLower = s.lowerLimit;
    mWrite = mCurrent = 0;
    mWrapped = 0;
    return true;
}

// Returns true only when a new sample was opened; AddValue and AddCount use this to choose between
// setting and adding. With restart, a repeated call in the same frame moves the start time;
// without it, the first start stands.
bool CProfilePoint::TakeSample(bool restart)
{
    if (mRing.empty())
        return false;
    const int frame = CurrentProfilerFrame();
    CProfileSample& current = mRing[static_cast<std::size_t>(mCurrent)];
    // A zeroed slot carries frame 0, so while the counter still reads 0 the first slot matches
    // here and mWrite does not advance.
    if (current.frame == frame) {
        if (restart)
            current.start = Now();
        ++mEnterCount;
        return false;
    }
    mCurrent = mWrite;
    CProfileSample& s = mRing[static_cast<std::size_t>(mCurrent)];
    s = CProfileSample{};
    s.start = Now();
    s.frame = frame;
    if (State().recordTags) {
        const char tag = CurrentTag();
        s.tag = tag;
        mLastTag = tag;
    }
    // With a ring of 3, frames 1 to 3 fill slots 0 to 2 and mWrite returns to 0; frame 4 then
    // overwrites slot 0. From the first wrap on, mWrite is the slot of the oldest sample.
    if (++mWrite >= mRingSize) {
        mWrite = 0;
        mWrapped = 1;
    }
    ++mEnterCount;
    return true;
}

int CProfilePoint::Enter()
{
    TakeSample(true);
    return 1;
}

int CProfilePoint::Mark()
{
    // Keeps the start of a sample already open in this frame, so a following Leave measures from
    // that start.
    TakeSample(false);
    return 1;
}

int CProfilePoint::EnterIf(bool condition)
{
    if (!condition) {
        // Makes the matching Leave a no-op, so callers can pair the two without repeating the
        // condition. It is a flag and not a count: one Leave clears it.
        mSkipNextLeave = 1;
        return 0;
    }
    mSkipNextLeave = 0;
    return Enter();
}

void CProfilePoint::Leave()
{
    if (mRing.empty() || mSkipNextLeave) {
        mSkipNextLeave = 0;
        return;
    }
    CProfileSample& s = mRing[static_cast<std::size_t>(mCurrent)];
    std::int64_t elapsed = Now() - s.start;
    if (elapsed > kMaxElapsed)
        elapsed = 1;
    // The sample keeps the last interval of its frame while the totals add up all of them. Two
    // Enter/Leave pairs of 50 and 70 ticks in one frame leave elapsed at 70 and raise mTotal by
    // 120.
    s.elapsed = elapsed;
    mTotal += elapsed;
    mTotal2 += elapsed;
}

void CProfilePoint::AddValue(double v)
{
    const bool fresh = TakeSample(false);
    if (mRing.empty())
        return;
    CProfileSample& s = mRing[static_cast<std::size_t>(mCurrent)];
    // The value is a union, so the sample is marked as holding a double. The same bit on the point
    // is kPointHasDoubles.
    mFlags |= kSampleDouble;
    s.flags |= kSampleDouble;
    // Values within a frame add up: 2.5 and then 1.5 leave 4.0, and the next frame starts over.
    s.value.d = fresh ? v : s.value.d + v;
    mLastValue = s.value.d;
}

void CProfilePoint::AddCount(std::uint32_t n)
{
    const bool fresh = TakeSample(false);
    if (mRing.empty())
        return;
    CProfileSample& s = mRing[static_cast<std::size_t>(mCurrent)];
    // Uses the count member of the union and sets no flag. The unsigned sum wraps at 2^32.
    s.value.count = fresh ? n : s.value.count + n;
    mLastCount = static_cast<int>(s.value.count);
}

void CProfilePoint::SetDescription(const char* text)
{
    CopyText(mDescription, sizeof mDescription, text, 62);
    // The key now follows the description instead of the name. A null text empties the description
    // and gives key 0.
    mKey = KeyOf(mDescription);
}

void CProfilePoint::SetUnits(const char* text)
{
    // Null keeps the current units; FindOrCreatePoint passes its optional arguments straight
    // through and depends on this.
    if (text)
        CopyText(mUnits, sizeof mUnits, text, 31);
}

void CProfilePoint::SetDisplayName(const char* text)
{
    if (text)
        CopyText(mDisplayName, sizeof mDisplayName, text, 31);
}

void CProfilePoint::SetLimits(double lower, double upper)
{
    mLower = lower;
    mUpper = upper;
}

void CProfilePoint::ResetCounters()
{
    mTotal = 0;
    mTotal2 = 0;
    mEnterCount = 0;
}

int CProfilePoint::GetSampleCount() const
{
    // A nonzero mReportCount takes precedence. Otherwise, until the ring wraps, mWrite equals the
    // number of slots filled.
    if (mReportCount)
        return mReportCount;
    return mWrapped ? mRingSize : mWrite;
}

const CProfileSample* CProfilePoint::SampleFromOldest(int i) const
{
    if (i < 0 || i >= mRingSize || mRing.empty())
        return nullptr;
    // Slots fill in order, so a nonzero frame in the last one means the ring is full and the
    // oldest sample sits at mWrite. With size 3 and mWrite 1, sample 0 is slot 1 and sample 2 is
    // slot 0. Before that, i is the slot itself, and an unfilled slot comes back as a sample with
    // frame 0.
    const bool filled = mRing.back().frame != 0;
    const int slot = filled ? (i + mWrite) % mRingSize : i;
    return &mRing[static_cast<std::size_t>(slot)];
}

CProfileSample* CProfilePoint::SampleFromOldest(int i)
{
    return const_cast<CProfileSample*>(static_cast<const CProfilePoint*>(this)->SampleFromOldest(i));
}

double CProfilePoint::SampleTimeMs(const CProfileSample& s) const
{
    // Ticks of 0.1 microsecond times 0.0001 give milliseconds, so 25000 ticks are 2.5 ms.
    return ((mFlags & kPointSinceRunStart) ? s.start - mRunStart : s.elapsed) * 0.0001;
}

void CProfilePoint::BuildLabel()
{
    if (!mDescription[0])
        CopyText(mDescription, sizeof mDescription, mDisplayName, 63);
    // Stopping at 62 characters leaves room in the 64 bytes for the tag and the terminator.
    CopyText(mLabel, sizeof mLabel, mDescription, 62);
    if (!mRing.empty() && mLastTag != ' ') {
        const std::size_t n = std::strlen(mLabel);
        mLabel[n] = mLastTag;
        mLabel[n + 1] = '\0';
    }
}

// ---- profilers ----

CProfiler::CProfiler(std::uint32_t flags, int frames, const char* name)
{
    ProfilerState& s = State();
    mFlags = flags;
    CopyText(mName, sizeof mName, name ? name : "Main Profiler", 30);
    if (frames != 0) {
        // This sets the process-wide ring size, so it also applies to points that later register
        // with other profilers.
        s.profileFrames = frames;
    } else {
        const std::uint32_t stored = ReadPreferenceDword("ProfileFrames", 0);
        if (stored != 0 && stored <= 100000)
            s.profileFrames = static_cast<int>(stored);
    }
    CInScopeLock guard(&s.lock);
    // The table size at construction; it is not renumbered when entries shift, so it can differ
    // from the position ProfilerAt uses.
    mIndex = s.profilerCount;
    // A profiler beyond the limit can still own points, but walks over the table, such as BeginRun
    // and FindPoint, do not reach it.
    if (s.profilerCount >= kMaxProfilers)
        return;
    int at = s.profilerCount;
    // Keeps secondary profilers behind the others: a primary one goes in before the first
    // secondary. With Main, then a secondary A, a new primary B gives Main, B, A.
    if (!IsSecondary()) {
        for (int i = 0; i < s.profilerCount; ++i) {
            if (s.profilers[i]->IsSecondary()) {
                at = i;
                break;
            }
        }
    }
    for (int i = s.profilerCount; i > at; --i)
        s.profilers[i] = s.profilers[i - 1];
    s.profilers[at] = this;
    ++s.profilerCount;
}

CProfiler::~CProfiler()
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    // The points are not deleted. Clearing their owner keeps their destructors from calling into
    // this profiler once it is gone.
    for (int i = 0; i < mPointCount; ++i)
        mPoints[i]->mOwner = nullptr;
    for (int i = 0; i < s.profilerCount; ++i) {
        if (s.profilers[i] != this)
            continue;
        for (int j = i; j + 1 < s.profilerCount; ++j)
            s.profilers[j] = s.profilers[j + 1];
        s.profilers[--s.profilerCount] = nullptr;
        break;
    }
}

bool CProfiler::AddPoint(CProfilePoint* p)
{
    // Adding a point twice is harmless and reports success. The caller holds the lock, here and in
    // RemovePoint.
    for (int i = 0; i < mPointCount; ++i) {
        if (mPoints[i] == p)
            return true;
    }
    // The table is bounded: a point beyond it is timed but not listed.
    if (mPointCount >= kMaxPoints)
        return false;
    p->mIndex = mPointCount;
    mPoints[mPointCount++] = p;
    return true;
}

void CProfiler::RemovePoint(CProfilePoint* p)
{
    for (int i = 0; i < mPointCount; ++i) {
        if (mPoints[i] != p)
            continue;
        // Closes the gap while keeping the order, and renumbers the points that moved so mIndex
        // stays equal to the table position.
        for (int j = i; j + 1 < mPointCount; ++j) {
            mPoints[j] = mPoints[j + 1];
            mPoints[j]->mIndex = j;
        }
        mPoints[--mPointCount] = nullptr;
        return;
    }
}

void CProfilePoint::StartRun(std::int64_t now, const DateTime& date)
{
    mRunStart = now;
    mRunStartDate = date;
    mDisplayNumber = 0;
}

void CProfiler::BeginRun(const char* notes)
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    // Date and clock are read once, so all profilers and points stamped by this call share the
    // same start.
    const DateTime date = DateTime::Now();
    const std::int64_t now = Now();
    for (int i = 0; i < s.profilerCount; ++i) {
        CProfiler* prof = s.profilers[i];
        prof->mRunStartDate = date;
        prof->mRunStart = now;
        CopyText(prof->mNotes, sizeof prof->mNotes, notes, 30);
        for (int j = 0; j < prof->mPointCount; ++j) {
            CProfilePoint* p = prof->mPoints[j];
            p->AllocateRing();
            // Only points without a run start get one, so an earlier start survives repeated
            // calls. RestartRun overwrites it for every listed point.
            if (p->mRunStart == 0)
                p->StartRun(now, date);
        }
    }
}

void CProfiler::RestartRun()
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    const DateTime date = DateTime::Now();
    const std::int64_t now = Now();
    for (int i = 0; i < s.profilerCount; ++i) {
        CProfiler* prof = s.profilers[i];
        prof->mRunStartDate = date;
        prof->mRunStart = now;
        for (int j = 0; j < prof->mPointCount; ++j)
            prof->mPoints[j]->StartRun(now, date);
    }
}

CProfilePoint* CProfiler::FindPoint(int serial)
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    for (int i = 0; i < s.profilerCount; ++i) {
        for (int j = 0; j < s.profilers[i]->mPointCount; ++j) {
            if (s.profilers[i]->mPoints[j]->mSerial == serial)
                return s.profilers[i]->mPoints[j];
        }
    }
    return nullptr;
}

CProfilePoint* CProfiler::FindOrCreatePoint(const char* name, const char* profilerName, std::uint32_t flags)
{
    if (!name)
        return nullptr;
    CProfiler* owner = nullptr;
    {
        ProfilerState& s = State();
        CInScopeLock guard(&s.lock);
        for (int i = 0; i < s.profilerCount; ++i) {
            CProfiler* prof = s.profilers[i];
            for (int j = 0; j < prof->mPointCount; ++j) {
                // The name is looked up in all listed profilers, so an existing point is returned
                // whatever profiler or flags were asked for.
                if (std::strcmp(prof->mPoints[j]->mName, name) == 0)
                    return prof->mPoints[j];
            }
        }
        // Without a profiler name the call is a pure lookup.
        if (!profilerName)
            return nullptr;
        for (int i = 0; i < s.profilerCount && !owner; ++i) {
            if (std::strcmp(s.profilers[i]->mName, profilerName) == 0)
                owner = s.profilers[i];
        }
    }
    // Runs after the lock is released, since both constructors below take it. Passing the current
    // frame count, which is not zero, leaves the ring size as it is and skips the registry.
    if (!owner)
        owner = new CProfiler(0, GetProfileFrames(), profilerName);
    return new CProfilePoint(name, flags, owner);
}

CProfilePoint* CProfiler::FindOrCreatePoint(const char* name, const char* profilerName, const char* displayName,
                                            const char* units)
{
    // Flags follow from the texts given: neither gives time since run start, both give 0x600
    // (timed with a value field), a display name alone gives timed, and units alone give 0xD00 as
    // in the units constructor.
    std::uint32_t flags = 0x100;
    if (displayName && units)
        flags = 0x600;
    else if (displayName)
        flags = 0x200;
    else if (units)
        flags = 0xD00;
    CProfilePoint* p = FindOrCreatePoint(name, profilerName, flags);
    if (p) {
        // Applies to a point that already existed too, replacing its texts where the arguments are
        // not null.
        p->SetDisplayName(displayName);
        p->SetUnits(units);
    }
    return p;
}

CProfiler* CProfiler::Create(const char* name, std::uint32_t flags, int frames)
{
    {
        ProfilerState& s = State();
        CInScopeLock guard(&s.lock);
        for (int i = 0; i < s.profilerCount; ++i) {
            // A taken name yields null instead of the existing profiler. A null name skips the
            // check, and the constructor then uses "Main Profiler".
            if (name && std::strcmp(s.profilers[i]->mName, name) == 0)
                return nullptr;
        }
    }
    return new CProfiler(flags, frames, name);
}

int CProfiler::GetSampleCount() const
{
    int n = 0;
    for (int i = 0; i < mPointCount; ++i)
        n += mPoints[i]->GetSampleCount();
    return n;
}

int CProfiler::GetTotalSampleCount()
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    int n = 0;
    for (int i = 0; i < s.profilerCount; ++i)
        n += s.profilers[i]->GetSampleCount();
    return n;
}

int CProfiler::GetProfilerCount()
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    return s.profilerCount;
}

CProfiler* CProfiler::ProfilerAt(int index)
{
    ProfilerState& s = State();
    CInScopeLock guard(&s.lock);
    if (s.profilerCount == 0)
        return nullptr;
    // An index out of range falls back to the first profiler, so null means the table is empty.
    return s.profilers[index >= 0 && index < s.profilerCount ? index : 0];
}

CProfilePoint* CProfiler::PointAt(int index) const
{
    if (mPointCount == 0)
        return nullptr;
    // The index wraps both ways; adding mPointCount corrects the negative remainder. With 5
    // points, -1 gives the last one (4) and 7 gives 2.
    return mPoints[((index % mPointCount) + mPointCount) % mPointCount];
}

int CProfiler::MemoryUsed() const
{
    // An estimate using the current process-wide frame count, not each point's own ring size. With
    // 1000 frames and 13 points it gives 1015 x 13 x 40 + 2108 = 529908.
    return (GetProfileFrames() + 15) * mPointCount * 40 + 2108;
}
