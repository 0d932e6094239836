// Growth of a plant's skeleton from its rule: every F is replaced by the whole rule mDepth times over,
// and at the deepest level lays down one segment. Turns, scaling and the sun's pull come from the
// plant's parameters.

#include "scenery/plant/WZRuleFractal.h"

#include "foundation/RandomMT.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

constexpr double kDuplicateDistanceSq = 1e-16;
constexpr double kMinWidth = 0.0001;
constexpr double kDroopLimit = -0.02;

double UnitOf(std::uint32_t draw)
{
    return draw / 4294967295.0;
}

double SharedUnit()
{
    return UnitOf(CRandomMT::Next());
}

// The number after a '*': the longest prefix of the run of digits, points and minus signs that reads
// as one; 0 when none does.
double ReadFactor(std::string_view run)
{
    double value = 0.0;
    const auto result = std::from_chars(run.data(), run.data() + run.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// How many segments the rule lays at that depth before repeats are skipped, at most limit.
size_t ForwardCount(std::string_view rule, int depth, size_t limit)
{
    const auto isStep = [](char c) { return c == 'F' || c == 'f'; };
    const auto steps = static_cast<double>(std::count_if(rule.begin(), rule.end(), isStep));
    const double count = std::pow(steps, depth + 1);
    return count < static_cast<double>(limit) ? static_cast<size_t>(count) : limit;
}

bool IsFactorChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

} // namespace

// Finds a segment laid down before from (nearly) the same start to (nearly) the same end. The starts
// are hashed by cells much larger than the match distance; a start near a cell's side looks into the
// neighbouring cell as well.
class WZRuleFractal::SegmentIndex {
public:
    explicit SegmentIndex(const std::vector<Segment>& segments) : mSegments(segments) {}

    bool Contains(const WZVector3& start, const WZVector3& end) const
    {
        if (!Finite(start))
            return false;
        int lo[3], hi[3];
        for (int axis = 0; axis < 3; ++axis) {
            const double v = (&start.x)[axis] / kCell;
            const double cell = std::floor(v);
            const double frac = v - cell;
            lo[axis] = frac < kSlack ? -1 : 0;
            hi[axis] = frac > 1.0 - kSlack ? 1 : 0;
        }
        const auto base = CellOf(start);
        for (int dx = lo[0]; dx <= hi[0]; ++dx) {
            for (int dy = lo[1]; dy <= hi[1]; ++dy) {
                for (int dz = lo[2]; dz <= hi[2]; ++dz) {
                    if (Matches(KeyOf(base[0] + dx, base[1] + dy, base[2] + dz), start, end))
                        return true;
                }
            }
        }
        return false;
    }

    // Room for that many segments at once, so that a large plant is not rehashed on the way.
    void Reserve(size_t count)
    {
        const size_t slots = SlotsFor(count + 1);
        if (slots > mSlots.size())
            mSlots.assign(slots, kEmpty);
    }

    void Add(size_t index)
    {
        const WZVector3& s = mSegments[index].start;
        if (!Finite(s) || index >= kEmpty)
            return;
        if (SlotsFor(mCount + 1) > mSlots.size())
            Grow();
        const auto c = CellOf(s);
        const std::uint64_t key = KeyOf(c[0], c[1], c[2]);
        Insert(SlotOf(key, static_cast<std::uint32_t>(index)), key);
        ++mCount;
    }

private:
    static constexpr double kCell = 1e-6;
    static constexpr double kSlack = 1e-8 / kCell;  // the match distance in cells

    static bool Finite(const WZVector3& p)
    {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) < 1e12 &&
               std::fabs(p.y) < 1e12 && std::fabs(p.z) < 1e12;
    }
    static std::array<std::int64_t, 3> CellOf(const WZVector3& p)
    {
        return {static_cast<std::int64_t>(std::floor(p.x / kCell)), static_cast<std::int64_t>(std::floor(p.y / kCell)),
                static_cast<std::int64_t>(std::floor(p.z / kCell))};
    }
    static std::uint64_t KeyOf(std::int64_t x, std::int64_t y, std::int64_t z)
    {
        std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        // The table probes from the low bits: mix the high ones down.
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 29);
    }
    bool Matches(std::uint64_t key, const WZVector3& start, const WZVector3& end) const
    {
        if (mSlots.empty())
            return false;
        const size_t mask = mSlots.size() - 1;
        const std::uint32_t tag = KeyTag(key);
        for (size_t i = key & mask; IndexOf(mSlots[i]) != kEmpty; i = (i + 1) & mask) {
            if (TagOf(mSlots[i]) != tag)
                continue;
            const Segment& s = mSegments[IndexOf(mSlots[i])];
            if ((s.start - start).LengthSq() < kDuplicateDistanceSq && (s.end - end).LengthSq() < kDuplicateDistanceSq)
                return true;
        }
        return false;
    }
    // Open addressing with linear probing, at most three quarters full: a pine's half million
    // segments cost no allocation each. A slot is 4 bytes, the segment's index (20 bits: growth
    // stops at a million segments) under 12 bits of the key's high half (its low bits pick the
    // slot), so a pine's table takes 4 MB of fresh memory, not 32.
    using Slot = std::uint32_t;
    static constexpr int kIndexBits = 20;
    static constexpr std::uint32_t kEmpty = (1u << kIndexBits) - 1;
    static std::uint32_t IndexOf(Slot slot) { return slot & kEmpty; }
    static std::uint32_t TagOf(Slot slot) { return slot >> kIndexBits; }
    static std::uint32_t KeyTag(std::uint64_t key) { return static_cast<std::uint32_t>(key >> (32 + kIndexBits)); }

    static size_t SlotsFor(size_t count)
    {
        size_t slots = 1024;
        while (slots * 3 < count * 4)
            slots *= 2;
        return slots;
    }
    static Slot SlotOf(std::uint64_t key, std::uint32_t index) { return KeyTag(key) << kIndexBits | index; }
    std::uint64_t KeyOfSegment(std::uint32_t index) const
    {
        const auto c = CellOf(mSegments[index].start);
        return KeyOf(c[0], c[1], c[2]);
    }
    void Insert(Slot slot, std::uint64_t key)
    {
        const size_t mask = mSlots.size() - 1;
        size_t i = key & mask;
        while (IndexOf(mSlots[i]) != kEmpty)
            i = (i + 1) & mask;
        mSlots[i] = slot;
    }
    void Insert(Slot slot) { Insert(slot, KeyOfSegment(IndexOf(slot))); }
    void Grow()
    {
        std::vector<Slot> old(std::max<size_t>(mSlots.size() * 2, SlotsFor(0)), kEmpty);
        old.swap(mSlots);
        for (const Slot slot : old) {
            if (IndexOf(slot) != kEmpty)
                Insert(slot);
        }
    }

    const std::vector<Segment>& mSegments;
    std::vector<Slot> mSlots;
    size_t mCount = 0;
};

void WZRuleFractal::Randomize()
{
    mSeed = CRandomMT::Next();
    mGrowDirection = WZVector3(0.0, 0.0, 1.0);
    mSizeFactor = 1.0;
    mHeadingOffset = 0.0;
    mWidthRandom = std::max(SharedUnit(), 0.001);
    mStepRandom = std::max(SharedUnit(), 0.001);
    mShrinkFactor = mShrinkBasis / 100.0 + std::max(SharedUnit(), 0.001) * mShrinkRange / 100.0;
    mNarrowFactor = mNarrowBasis / 100.0 + std::max(SharedUnit(), 0.001) * mNarrowRange / 100.0;
    for (int i = 0; i < 4; ++i) {
        const double spread = i < 3 ? i * 2.0 * std::numbers::pi / 3.0 : std::numbers::pi / 2.0;
        mRotation[i] = mRotateBasis / 100.0 + (mHeadingOffset - 0.5) + spread + SharedUnit() * mRotateRange / 100.0;
        mTilt[i] = mTiltBasis / 100.0 + 0.5 + SharedUnit() * mTiltRange / 100.0;
    }
}

std::mt19937 WZRuleFractal::OwnGenerator() const
{
    // The stored random values: the same plant after a save, undo or copy draws the same numbers.
    std::vector<std::uint32_t> words;
    for (double v : {mWidthRandom, mStepRandom, mRotation[0], mRotation[1], mRotation[2], mRotation[3], mTilt[0],
                     mTilt[1], mTilt[2], mTilt[3]}) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        words.push_back(static_cast<std::uint32_t>(bits));
        words.push_back(static_cast<std::uint32_t>(bits >> 32));
    }
    std::seed_seq seed(words.begin(), words.end());
    return std::mt19937(seed);
}

void WZRuleFractal::ClearSkeleton()
{
    mSegments.clear();
    mStartWidths.clear();
    mEndWidths.clear();
}

void WZRuleFractal::Grow(int depth, const GrowthLimits& limits)
{
    mLimits = limits;
    if (depth < 0)
        depth = mDepth;
    ClearSkeleton();
    mStack.clear();
    mSymbols = 0;
    const std::string_view rule(mRule.GetString(), static_cast<size_t>(mRule.GetLength()));
    mGrowthCut = false;
    mBase = WZVector3((mStart.x + mEnd.x) / 2.0, (mStart.y + mEnd.y) / 2.0, mStart.z);
    const double size = mSizeFactor * std::min(std::fabs(mEnd.x - mStart.x), std::fabs(mEnd.y - mStart.y));
    std::mt19937 random = OwnGenerator();
    Turtle turtle;
    turtle.position = mBase;
    turtle.step = mGrowDirection * (size / (mStepRandom + 3.0));
    const double widthDivisor = mWidthRange * mWidthRandom + mWidthBasis;
    turtle.width = widthDivisor > 0.0 ? size / widthDivisor : size;
    turtle.heading = mHeadingOffset;
    for (int k = 0; k < 4; ++k) {
        mTiltCosine[k] = std::cos(mTilt[k]);
        mTiltSine[k] = std::sin(mTilt[k]);
    }
    mHeadingTurns.clear();
    AddHeadingTurns(turtle.heading);
    const double u = UnitOf(random());
    mSunPull = WZVector3(0.0, 0.0, size / (mSunBasis / (u * mSunRange / 10.0 + 5.0) + 1.0));
    // Each F at the last level lays one segment: reserving for them spares the copies of growing
    // vectors (repeats are skipped, so a skeleton far below its reserve gives the rest back).
    const size_t expected = ForwardCount(rule, depth, mLimits.segments);
    mSegments.reserve(expected);
    mStartWidths.reserve(expected);
    mEndWidths.reserve(expected);
    SegmentIndex index(mSegments);
    index.Reserve(expected);
    GrowFrom(depth, turtle, index, random);
    if (mSegments.size() < mSegments.capacity() / 2) {
        mSegments.shrink_to_fit();
        mStartWidths.shrink_to_fit();
        mEndWidths.shrink_to_fit();
    }
}

void WZRuleFractal::GrowFrom(int depth, Turtle& turtle, SegmentIndex& index, std::mt19937& random)
{
    const std::string_view rule(mRule.GetString(), static_cast<size_t>(mRule.GetLength()));
    for (size_t i = 0; i < rule.size(); ++i) {
        if (mGrowthCut || mSegments.size() >= mLimits.segments || mSymbols >= mLimits.symbols) {
            mGrowthCut = true;
            return;
        }
        ++mSymbols;
        switch (rule[i]) {
        case 'F':
        case 'f':
            if (depth > 0)
                GrowFrom(depth - 1, turtle, index, random);
            else
                Forward(turtle, index);
            break;
        case '#': Turn(0, turtle); break;
        case '+': Turn(1, turtle); break;
        case '-': Turn(2, turtle); break;
        case '$': Turn(3, turtle); break;
        case '*': {
            size_t last = i + 1;
            while (last < rule.size() && IsFactorChar(rule[last]))
                ++last;
            turtle.step = turtle.step * ReadFactor(rule.substr(i + 1, last - i - 1));
            i = last - 1;
            break;
        }
        case '[':
            if (mStack.size() >= mLimits.stack) {
                mGrowthCut = true;
                return;
            }
            mStack.push_back(turtle);
            turtle.step = turtle.step * mShrinkFactor;
            turtle.heading += mTwistBetweenLevels / 20.0;
            if (mHeadingTurns.size() <= mStack.size())
                AddHeadingTurns(turtle.heading);
            break;
        case ']':
            // A closing bracket with nothing saved changes nothing.
            if (!mStack.empty()) {
                turtle = mStack.back();
                mStack.pop_back();
            }
            break;
        default:
            break;
        }
        if (turtle.step.z < kDroopLimit)
            turtle.step.z = -0.25 * turtle.step.z;
        else if (turtle.step.z < 0.0 && UnitOf(random()) > 0.5)
            turtle.step.z = -0.25 * turtle.step.z;
    }
}

void WZRuleFractal::AddHeadingTurns(double heading)
{
    HeadingTurns turns;
    for (int k = 0; k < 4; ++k) {
        turns.cosine[k] = std::cos(heading + mRotation[k]);
        turns.sine[k] = std::sin(heading + mRotation[k]);
    }
    mHeadingTurns.push_back(turns);
}

void WZRuleFractal::Turn(int k, Turtle& turtle) const
{
    WZVector3& s = turtle.step;
    const double tc = mTiltCosine[k], ts = mTiltSine[k];
    const double y = s.y * tc + s.z * ts;
    s.z = s.z * tc - s.y * ts;
    s.y = y;
    // The turtle's heading is the one of the stack depth it stands at.
    const HeadingTurns& turns = mHeadingTurns[mStack.size()];
    const double hc = turns.cosine[k], hs = turns.sine[k];
    const double x = s.x * hc - s.y * hs;
    s.y = s.x * hs + s.y * hc;
    s.x = x;
    s = s + mSunPull;
}

void WZRuleFractal::Forward(Turtle& turtle, SegmentIndex& index)
{
    const WZVector3 next = turtle.position + turtle.step;
    const double width = std::max(turtle.width * mNarrowFactor, kMinWidth);
    if (!index.Contains(turtle.position, next)) {
        mSegments.push_back(Segment{turtle.position, next});
        mStartWidths.push_back(turtle.width);
        mEndWidths.push_back(width);
        index.Add(mSegments.size() - 1);
    }
    turtle.position = next;
    turtle.width = width;
}

void WZRuleFractal::RefreshBox()
{
    if (mSegments.empty()) {
        mBoxMin = mBoxMax = mBase;
        mMaxBranchWidth = 0.0;
    } else {
        mBoxMin = WZVector3(999999999999.0, 999999999999.0, 999999999999.0);
        mBoxMax = WZVector3(-999999999999.0, -999999999999.0, -999999999999.0);
        for (const Segment& s : mSegments) {
            for (const WZVector3& p : {s.start, s.end}) {
                mBoxMin = WZVector3(std::min(mBoxMin.x, p.x), std::min(mBoxMin.y, p.y), std::min(mBoxMin.z, p.z));
                mBoxMax = WZVector3(std::max(mBoxMax.x, p.x), std::max(mBoxMax.y, p.y), std::max(mBoxMax.z, p.z));
            }
        }
        mMaxBranchWidth = *std::max_element(mStartWidths.begin(), mStartWidths.end());
    }
    mStart.z = mBoxMin.z;
    mEnd.z = mBoxMax.z;
}

void WZRuleFractal::RegrowAndFit()
{
    Grow(mDepth);
    RefreshBox();
    const WZVector3 diagonal = mBoxMax - mBoxMin;
    // An empty skeleton has no box to fit: the size stays.
    if (diagonal.x * diagonal.x + diagonal.y * diagonal.y < 1e-16)
        return;
    const double h = (mEnd - mStart).Length();
    const double r = diagonal.Length();
    if (!(std::fabs(h / r - 1.0) > 0.01))
        return;
    mSizeFactor *= h / r;
    Grow(mDepth);
    RefreshBox();
}
