#pragma once
// WZTurnoutData: the geometry record of one turnout design (name, part numbers, type, frogs,
// lengths, radii and cost). Turnouts embed one, the document keeps the last used one per type and
// turnout libraries are lists of them.

#include "platform/core/Afx.h"

class ByteBuffer;

class WZTurnoutData : public CObject {
    DECLARE_SERIAL(WZTurnoutData)
public:
    // Type codes, in the order of the property page's type list.
    enum Type { Straight = 0, Snap, Curved, Offset, Wye, ThreeWay, Crossing, SingleSlip, DoubleSlip };

    WZTurnoutData() = default;
    WZTurnoutData(const WZTurnoutData& other) : CObject() { CopyFrom(other); }
    WZTurnoutData& operator=(const WZTurnoutData& other)
    {
        CopyFrom(other);
        return *this;
    }

    void CopyFrom(const WZTurnoutData& source);
    bool operator==(const WZTurnoutData& other) const;

    // The file form; the archive's document gives the file version (and the export version).
    void Serialize(CArchive& ar) override;
    // The state form of undo, copies and the clipboard; false as soon as the buffer cannot grow.
    bool WriteState(ByteBuffer& buffer) const;
    // Reads the state form at pos; the position after it, or null when it would pass end.
    const BYTE* ReadState(const BYTE* pos, const BYTE* end);

    // The frog angle in radians of a frog value: a frog number N or an angle in degrees.
    static double FrogAngle(double frogValue, int frogIsNumber);

    double frogValue = 6.0;
    double entryLength = 0.0920748984;
    double normalLength = 0.219075;
    double routingLength = 0.219075;
    double closureRadius = 1.09219998984;
    double entryLength2 = 0.0920748984;
    double routingLength2 = 0.219075;
    double closureRadius2 = 1.09219998984;
    double frogValue2 = 6.0;
    double radiusN = 0.9144;
    double radiusR = 0.8382;
    double cost = 0.0;
    int type = Straight;
    int frogIsNumber = 1;
    CString name;
    CString partLeft;
    CString partRight;
};
