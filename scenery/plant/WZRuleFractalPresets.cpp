// The thirteen plant presets of the tool kit: each sets a rule and a few parameters on a freshly randomised
// plant, and gives the height a full-grown plant of it reaches.

#include "scenery/plant/WZRuleFractal.h"

namespace {

// Writes one colour after another from entry first on, so first plus the length of the list must
// stay within mLeafColor: Willow's six colours from 0 fill entries 0 to 5.
void SetLeafColours(WZRuleFractal& p, int first, std::initializer_list<COLORREF> colours)
{
    for (COLORREF c : colours)
        p.mLeafColor[first++] = c;
}

// Leaf colours 3..5 of the needle trees.
void PineAutumn(WZRuleFractal& p)
{
    SetLeafColours(p, 3, {RGB(133, 227, 128), RGB(132, 232, 121), RGB(147, 222, 97)});
}

// Grow divides the plant's size by basis / (u * range / 10 + 5) + 1, with u drawn from 0 to 1, and
// adds the result to the step at every turn. A larger basis therefore pulls less: (100, 0) gives
// size / 21, while (4, 1) gives about size / 1.8.
void Sun(WZRuleFractal& p, BYTE basis, BYTE range)
{
    p.mSunBasis = basis;
    p.mSunRange = range;
}

void Leaves(WZRuleFractal& p, BYTE least, BYTE most)
{
    p.mMinLeavesPerBranch = least;
    p.mMaxLeavesPerBranch = most;
}

// Length comes before width; both are bytes, so swapped arguments would still compile.
void LeafSize(WZRuleFractal& p, BYTE length, BYTE width)
{
    p.mLeafLength = length;
    p.mLeafWidth = width;
}

// Also switches flowers on. Cherry and Dogwood set only the flag and so keep the counts they had.
void Flowers(WZRuleFractal& p, BYTE least, BYTE most)
{
    p.mHasFlowers = true;
    p.mMinFlowersPerBranch = least;
    p.mMaxFlowersPerBranch = most;
}

// One segment forward, then one branch for each of the four turns; each bracket puts the turtle
// back at the fork. Five F at depth 2 lay up to 5^3 = 125 segments.
constexpr const char* kFourWay = "F[+F][-F][#F][$F]";

} // namespace

// Each case writes only what differs, so a field it leaves out keeps its earlier value: Oak and
// Cherry grow from the rule already set. Grow reads the rule, sun and width fields directly, while
// the shrink, narrow, rotate and tilt fields act through the factors and angles that Randomize
// draws from them.
double WZRuleFractal::ApplySpecies(int code)
{
    mName = SpeciesName(code);
    WZRuleFractal& p = *this;
    switch (code) {
    case 36: // Oak
        mDepth = 3;
        mMaxWidthForLeaves = 50;
        return 20.0;
    case 37: // Birch
        mRule = "F[+F][#F][-F]F[$F][-F]F";
        mDepth = 2;
        LeafSize(p, 50, 25);
        Leaves(p, 2, 4);
        mTwistBetweenLevels = 6;
        mColor = RGB(118, 82, 27);
        mLeafColor[2] = RGB(189, 240, 96);
        mLeafColor[4] = RGB(249, 225, 132);
        mLeafColor[5] = RGB(253, 239, 74);
        return 1.75;
    case 38: // Pittosporum
        mRule = kFourWay;
        mDepth = 2;
        Sun(p, 20, 1);
        Leaves(p, 5, 10);
        LeafSize(p, 50, 30);
        mColor = RGB(45, 27, 9);
        mLeafColor[0] = RGB(132, 232, 121);
        SetLeafColours(p, 3, {RGB(133, 227, 128), RGB(132, 232, 121), RGB(147, 222, 97)});
        mIsDeciduous = false;
        return 3.0;
    case 39: // Weed
        mRule = "F[+F][#F]F[-F][$F]";
        mDepth = 2;
        Sun(p, 4, 1);
        Leaves(p, 0, 0);
        mColor = RGB(225, 199, 9);
        mIsDeciduous = false;
        return 0.25;
    case 40: // Pine
        mRule = "F[+F][-F][#F]F[+F][-F][#F]F";
        mDepth = 2;
        PineAutumn(p);
        Sun(p, 30, 20);
        Leaves(p, 3, 7);
        mHasNeedles = true;
        mIsDeciduous = false;
        mLeafClustering = 0;
        return 1.75;
    case 41: // Willow
        mRule = kFourWay;
        mDepth = 2;
        Sun(p, 20, 2);
        Leaves(p, 2, 4);
        LeafSize(p, 70, 50);
        mIsDeciduous = false;
        SetLeafColours(p, 0, {RGB(200, 0, 0), RGB(0, 128, 0), RGB(100, 0, 0), RGB(0, 128, 0), RGB(128, 0, 0),
                              RGB(0, 128, 0)});
        return 2.5;
    case 42: // Bamboo
        // The first F is laid at a quarter of the step and *4 restores it for the branches. The
        // factors nest with the levels, so at depth 2 the very first segment has 0.25^3 = 1/64 of
        // the starting step.
        mRule = "*.25F*4[+F][-F][#F]F";
        mDepth = 2;
        mColor = RGB(35, 129, 18);
        PineAutumn(p);
        Sun(p, 60, 20);
        mHasNeedles = true;
        mIsDeciduous = false;
        return 15.0;
    case 43: // Gingko
        mRule = "F[+F][#F]F[-F][$F]F";
        mDepth = 2;
        mColor = RGB(100, 73, 17);
        Sun(p, 100, 0);
        mTiltBasis = 80;
        return 1.75;
    case 44: // Cherry
        mDepth = 3;
        mMaxWidthForLeaves = 50;
        mHasFlowers = true;
        return 15.0;
    case 45: // Juniper
        mRule = kFourWay;
        mDepth = 2;
        Sun(p, 20, 2);
        Leaves(p, 2, 8);
        Flowers(p, 3, 5);
        LeafSize(p, 70, 50);
        mFlowerColor[0] = RGB(200, 200, 0);
        mFlowerColor[1] = RGB(220, 220, 0);
        return 3.5;
    case 46: // Honey locust
        mRule = kFourWay;
        mDepth = 2;
        Sun(p, 20, 2);
        Leaves(p, 2, 8);
        Flowers(p, 3, 5);
        LeafSize(p, 60, 40);
        return 2.5;
    case 47: // Dogwood
        mHasFlowers = true;
        mFlowerColor[0] = RGB(253, 238, 245);
        return 12.0;
    case 48: // Redwood
        // The turns stand before their factors because a '-' right after a number would be read as
        // part of that number and not as a turn.
        mRule = "F[*.7F][+*.3F][-*.3F][#*.3F][$*.3F]";
        mDepth = 2;
        mIsDeciduous = false;
        mHasNeedles = true;
        mWidthBasis = 65;
        mWidthRange = 8;
        mNarrowBasis = 72;
        mNarrowRange = 0;
        // With a range of 0 Randomize gets 100 / 100 = 1, so a bracket by itself does not shorten
        // the step; the factors in the rule do.
        mShrinkBasis = 100;
        mShrinkRange = 0;
        mRotateBasis = 0;
        mRotateRange = 24;
        // Randomize makes this 100 / 100 + 0.5 = 1.5 radians for all four turns, close to a right
        // angle.
        mTiltBasis = 100;
        mTiltRange = 0;
        Sun(p, 100, 0);
        LeafSize(p, 81, 20);
        mFlowerLength = 40;
        mFlowerWidth = 30;
        mMaxWidthForLeaves = 4;
        mTwistBetweenLevels = 20;
        Leaves(p, 2, 4);
        mLeafClustering = 0;
        mFlowerClustering = 1;
        PineAutumn(p);
        return 20.0;
    default:
        return kUnknownSpeciesHeight;
    }
}
