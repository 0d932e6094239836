#pragma once
// The script-trigger texts of a document and the cars that pass them: when the point of a car that a
// text watches comes within reach of the text's point, the text's chunk runs once for that passage,
// with the car as the triggering object.

#include "foundation/WZVector3.h"

#include <cstdint>
#include <vector>

class CDocInfo;
class WZGroup;
class WZText;

namespace qvx {

// Where a moving car is, front and rear taken in its way of travel.
struct CarPoints {
    WZVector3 leadPivot;
    WZVector3 rearPivot;
    WZVector3 leadCoupler; // the coupler's far end; the pivot without a coupler
    WZVector3 rearCoupler;
    double heightTolerance = 0.0; // how far above or below a text's point the car still reaches it
};

// The car point a text watches, by its trigger switches.
WZVector3 WatchedPoint(const WZText& text, const CarPoints& car);

class TriggerTexts {
public:
    explicit TriggerTexts(CDocInfo& doc) : mDoc(doc) {}
    // The texts are checked afresh before the next check: a new frame, or a chunk that may have
    // changed the document. The document is walked again only when its objects changed.
    void Forget() { mListed = false; }
    // The car moved by distance. Runs the chunk of the first text within reach whose number differs
    // from lastTrigger, which then takes that number: a car passing the same text twice in a row
    // (back and forth) fires it once, and another text fired in between arms it again. True when a
    // chunk ran.
    bool Check(WZGroup& car, const CarPoints& points, double distance, int& lastTrigger);

private:
    void List();

    CDocInfo& mDoc;
    std::vector<WZText*> mAllTexts; // every text in the document, as of mWalkedSerial
    std::uint64_t mWalkedSerial = 0;
    bool mWalked = false;
    std::vector<WZText*> mTexts; // the triggers among them, this frame
    bool mListed = false;
};

} // namespace qvx
