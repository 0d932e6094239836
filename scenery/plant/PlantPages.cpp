/*
 * Moves a plant's settings between the values it stores and the plain ints, flags and colours that
 * dialog controls edit. Each page object refers to one plant: SetUp fills the page's members from
 * it, the window changes them, and Ok writes them back. Ok stores every one of those members, so
 * SetUp has to run first or their zero defaults would overwrite the plant. Tests that can refuse
 * come before the first store, which leaves the plant untouched on refusal; other numbers are
 * clamped.
 */
#include "scenery/plant/PlantPages.h"

#include "scenery/plant/WZRuleFractal.h"

#include <algorithm>

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kPercent = 100;

// Saturates where a bare cast would wrap: 300 becomes 255 instead of 44, and -5 becomes 0 instead
// of 251.
BYTE Byte(int v)
{
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// Clamps to 0..23, so a stored date has a name in HalfMonthName; a -1 from HalfMonthIndex would
// end up as 0, "Jan 1".
BYTE HalfMonth(int v)
{
    return static_cast<BYTE>(std::clamp(v, 0, qvx::plant::kHalfMonths - 1));
}

bool InCounts(int least, int most, int limit)
{
    return least >= 0 && least <= limit && most >= 0 && most <= limit;
}

} // namespace

namespace qvx::plant {

CString HalfMonthName(int index)
{
    if (index < 0 || index >= kHalfMonths)
        return CString();
    CString text;
    // Two indexes share a month: 4 and 5 both pick kMonths[2], giving "Mar 1" for the even one and
    // "Mar 15" for the odd one.
    text.Format("%s %d", kMonths[index / 2], index % 2 == 0 ? 1 : 15);
    return text;
}

// Inverts HalfMonthName by generating each name and comparing, so a change to the format needs no
// second edit here. The match is exact, including case and the space.
int HalfMonthIndex(const CString& name)
{
    for (int i = 0; i < kHalfMonths; ++i) {
        if (HalfMonthName(i) == name)
            return i;
    }
    return -1;
}

UINT CheckRuleBrackets(const CString& rule)
{
    const char* text = rule.GetString();
    // Only the two totals are compared; an empty rule has none of either and passes.
    const auto opening = std::count(text, text + rule.GetLength(), '[');
    const auto closing = std::count(text, text + rule.GetLength(), ']');
    return opening == closing ? 0 : kUnequalBracketsMessage;
}

}  // namespace qvx::plant

void PlantPage::SetUp()
{
    name = mPlant.mName;
    trunk = mPlant.GetColor();
    // Depths 2..5 become choices 0..3. Other depths show as the nearest choice, so a plant of
    // depth 9 appears as 3 and Ok then stores depth 5.
    complexity = std::clamp(mPlant.mDepth - 2, 0, qvx::plant::kComplexityChoices - 1);
}

void PlantPage::Ok()
{
    mPlant.mName = name;
    mPlant.mDepth = static_cast<BYTE>(qvx::plant::DepthOfComplexity(
        std::clamp(complexity, 0, qvx::plant::kComplexityChoices - 1)));
    mPlant.SetColor(trunk);
    mPlant.RegrowAndFit();
}

void PlantLeafPage::SetUp()
{
    needles = mPlant.mHasNeedles;
    deciduous = mPlant.mIsDeciduous;
    seasons[0] = mPlant.mSpring;
    seasons[1] = mPlant.mSummer;
    seasons[2] = mPlant.mAutumn;
    seasons[3] = mPlant.mWinter;
    std::copy(std::begin(mPlant.mLeafColor), std::end(mPlant.mLeafColor), colours);
    length = mPlant.mLeafLength;
    width = mPlant.mLeafWidth;
    leastLeaves = mPlant.mMinLeavesPerBranch;
    mostLeaves = mPlant.mMaxLeavesPerBranch;
    clustering = mPlant.mLeafClustering;
}

bool PlantLeafPage::Ok()
{
    if (!InCounts(leastLeaves, mostLeaves, kMaxCount))
        return false;
    mPlant.mIsDeciduous = deciduous;
    mPlant.mHasNeedles = needles;
    mPlant.mLeafClustering = std::clamp(clustering, 0, 3);
    std::copy(std::begin(colours), std::end(colours), mPlant.mLeafColor);
    // Leaf sizes are percentages with a floor of 1, so a 0 is stored as 1.
    mPlant.mLeafLength = Byte(std::clamp(length, 1, kPercent));
    mPlant.mLeafWidth = Byte(std::clamp(width, 1, kPercent));
    // The test above has already limited both counts to 0..255, so Byte changes neither of them
    // here.
    mPlant.mMaxLeavesPerBranch = Byte(mostLeaves);
    mPlant.mMinLeavesPerBranch = Byte(leastLeaves);
    mPlant.mSpring = HalfMonth(seasons[0]);
    mPlant.mSummer = HalfMonth(seasons[1]);
    mPlant.mAutumn = HalfMonth(seasons[2]);
    mPlant.mWinter = HalfMonth(seasons[3]);
    mPlant.RegrowAndFit();
    return true;
}

void PlantFlowerPage::SetUp()
{
    flowers = mPlant.mHasFlowers;
    std::copy(std::begin(mPlant.mFlowerColor), std::end(mPlant.mFlowerColor), colours);
    colourMix = mPlant.mColorMix;
    bloom = mPlant.mBloom;
    bloomDays = mPlant.mBloomLength;
    length = mPlant.mFlowerLength;
    width = mPlant.mFlowerWidth;
    leastFlowers = mPlant.mMinFlowersPerBranch;
    mostFlowers = mPlant.mMaxFlowersPerBranch;
    clustering = mPlant.mFlowerClustering;
}

bool PlantFlowerPage::Ok()
{
    // Bloom days outside 0..100 are refused like the counts, whereas the sizes and the colour mix
    // below are pulled into 1..100.
    if (!InCounts(leastFlowers, mostFlowers, kMaxCount) || bloomDays < 0 || bloomDays > kMaxBloomDays)
        return false;
    mPlant.mHasFlowers = flowers;
    mPlant.mFlowerClustering = std::clamp(clustering, 0, 3);
    std::copy(std::begin(colours), std::end(colours), mPlant.mFlowerColor);
    mPlant.mBloom = HalfMonth(bloom);
    mPlant.mBloomLength = static_cast<WORD>(bloomDays);
    mPlant.mColorMix = Byte(std::clamp(colourMix, 1, kPercent));
    mPlant.mFlowerLength = Byte(std::clamp(length, 1, kPercent));
    mPlant.mFlowerWidth = Byte(std::clamp(width, 1, kPercent));
    mPlant.mMaxFlowersPerBranch = Byte(mostFlowers);
    mPlant.mMinFlowersPerBranch = Byte(leastFlowers);
    return true;
}

void PlantParameters::SetUp()
{
    rule = mPlant.mRule;
    // These four bases are shown from the opposite end: a width basis of 60 appears as 40, and Ok
    // turns 40 back into 60.
    widthLeast = kPercent - mPlant.mWidthBasis;
    widthRange = mPlant.mWidthRange;
    narrowLeast = kPercent - mPlant.mNarrowBasis;
    narrowRange = mPlant.mNarrowRange;
    shrinkLeast = kPercent - mPlant.mShrinkBasis;
    shrinkRange = mPlant.mShrinkRange;
    sunLeast = kPercent - mPlant.mSunBasis;
    sunRange = mPlant.mSunRange;
    // Rotation and tilt are shown as stored, without the subtraction, and Ok has to mirror that.
    rotateLeast = mPlant.mRotateBasis;
    rotateRange = mPlant.mRotateRange;
    tiltLeast = mPlant.mTiltBasis;
    tiltRange = mPlant.mTiltRange;
    maxWidthForLeaves = mPlant.mMaxWidthForLeaves;
    twist = mPlant.mTwistBetweenLevels;
}

UINT PlantParameters::Ok()
{
    if (const UINT refused = qvx::plant::CheckRuleBrackets(rule))
        return refused;
    mPlant.mRule = rule;
    // The subtraction happens in int before Byte clamps it, so a slider value above 100 stores a
    // basis of 0.
    mPlant.mWidthBasis = Byte(kPercent - widthLeast);
    mPlant.mWidthRange = Byte(widthRange);
    mPlant.mNarrowBasis = Byte(kPercent - narrowLeast);
    mPlant.mNarrowRange = Byte(narrowRange);
    mPlant.mShrinkBasis = Byte(kPercent - shrinkLeast);
    mPlant.mShrinkRange = Byte(shrinkRange);
    mPlant.mSunBasis = Byte(kPercent - sunLeast);
    mPlant.mSunRange = Byte(sunRange);
    mPlant.mRotateBasis = Byte(rotateLeast);
    mPlant.mRotateRange = Byte(rotateRange);
    mPlant.mTiltBasis = Byte(tiltLeast);
    mPlant.mTiltRange = Byte(tiltRange);
    mPlant.mMaxWidthForLeaves = Byte(maxWidthForLeaves);
    mPlant.mTwistBetweenLevels = Byte(twist);
    mPlant.RegrowAndFit();
    return 0;
}
