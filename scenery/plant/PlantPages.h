#pragma once
// What the plant's three pages and its parameter dialog do apart from their windows: the values as the
// pages show them, and OK, which checks and stores them. Dates are half-month indexes shown as
// "Jan 1", "Jan 15" ... "Dec 15".

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class WZRuleFractal;

namespace qvx::plant {

constexpr int kHalfMonths = 24;
// "Jan 1" for 0 ... "Dec 15" for 23; empty outside.
CString HalfMonthName(int index);
// The index of such a name; -1 for any other text.
int HalfMonthIndex(const CString& name);
// The depth a "Complexity" choice (0 "Low" ... 3 "Very high") grows to, and back.
constexpr int kComplexityChoices = 4;
constexpr int DepthOfComplexity(int choice) { return choice + 2; }
// The message that refuses a rule whose brackets do not pair up.
constexpr UINT kUnequalBracketsMessage = 5378;
// 0 when the rule's '[' and ']' counts agree, else kUnequalBracketsMessage.
UINT CheckRuleBrackets(const CString& rule);

}  // namespace qvx::plant

// The "Plant" page.
class PlantPage {
public:
    explicit PlantPage(WZRuleFractal& plant) : mPlant(plant) {}
    void SetUp();
    void Ok();

    CString name;
    COLORREF trunk = 0;
    int complexity = 0;

private:
    WZRuleFractal& mPlant;
};

// The "Leaves" page. Counts above 255 are refused rather than cut to their low byte.
class PlantLeafPage {
public:
    static constexpr int kMaxCount = 255;

    explicit PlantLeafPage(WZRuleFractal& plant) : mPlant(plant) {}
    void SetUp();
    // False, with nothing stored, when a count lies outside 0..255.
    bool Ok();

    bool needles = false;
    bool deciduous = false;
    int seasons[4] = {};  // spring, summer, autumn, winter
    COLORREF colours[6] = {};
    int length = 0;  // 1..100
    int width = 0;
    int leastLeaves = 0;
    int mostLeaves = 0;
    int clustering = 0;

private:
    WZRuleFractal& mPlant;
};

// The "Flowers" page; it does not regrow the plant.
class PlantFlowerPage {
public:
    static constexpr int kMaxCount = 255;
    static constexpr int kMaxBloomDays = 100;

    explicit PlantFlowerPage(WZRuleFractal& plant) : mPlant(plant) {}
    void SetUp();
    bool Ok();

    bool flowers = false;
    COLORREF colours[2] = {};
    int colourMix = 0;
    int bloom = 0;
    int bloomDays = 0;
    int length = 0;
    int width = 0;
    int leastFlowers = 0;
    int mostFlowers = 0;
    int clustering = 0;

private:
    WZRuleFractal& mPlant;
};

// The parameter dialog: the rule and the growth ranges. Sliders of the first four rows show 100 minus
// the basis.
class PlantParameters {
public:
    explicit PlantParameters(WZRuleFractal& plant) : mPlant(plant) {}
    void SetUp();
    // 0 when stored; the message number when the rule is refused (nothing is stored then).
    UINT Ok();

    CString rule;
    int widthLeast = 0, widthRange = 0;
    int narrowLeast = 0, narrowRange = 0;
    int shrinkLeast = 0, shrinkRange = 0;
    int sunLeast = 0, sunRange = 0;
    int rotateLeast = 0, rotateRange = 0;
    int tiltLeast = 0, tiltRange = 0;
    int maxWidthForLeaves = 0;
    int twist = 0;

private:
    WZRuleFractal& mPlant;
};
