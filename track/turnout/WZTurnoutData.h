#pragma once
// WZTurnoutData: the geometry record of one turnout design (name, part numbers, type, frogs,
// lengths, radii and cost). Turnouts embed one, the document keeps the last used one per type and
// turnout libraries are lists of them.

#include "objects/FieldTable.h"
#include "platform/core/Afx.h"

class WZTurnoutData : public CObject {
    DECLARE_SERIAL(WZTurnoutData)
public:
    // Type codes, in the order of the property page's type list.
    enum Type { Straight = 0, Snap, Curved, Offset, Wye, ThreeWay, Crossing, SingleSlip, DoubleSlip };

    WZTurnoutData();
    WZTurnoutData(const WZTurnoutData& other) : CObject() { CopyFrom(other); }
    WZTurnoutData& operator=(const WZTurnoutData& other)
    {
        CopyFrom(other);
        return *this;
    }

    void CopyFrom(const WZTurnoutData& source);
    bool operator==(const WZTurnoutData& other) const;

    // The description of the fields below: defaults, file and state forms.
    static const qvx::fields::Table<WZTurnoutData>& Fields();

    // The file form; the archive's document gives the file version (and the export version).
    void Serialize(CArchive& ar) override;
    // The state form of undo, copies and the clipboard; false as soon as the buffer cannot grow.
    bool WriteState(ByteBuffer& buffer) const;
    // Reads the state form at pos; the position after it, or null when it would pass end.
    const BYTE* ReadState(const BYTE* pos, const BYTE* end);

    // The frog angle in radians of a frog value: a frog number N or an angle in degrees. Serves the
    // page's switch between angle and number.
    static double FrogAngle(double frogValue, int frogIsNumber);
    // The frog angles of both routes that turnouts are built with (never below 0.001 rad).
    void ComputeFrogAngles(double& first, double& second) const;

    // Multiplies the nine lengths and radii by factor (not the frog values or cost), leaving the
    // fields that hold arc angles for this type (routing length of Snap and Offset, normal of Offset).
    void ScaleLengths(double factor);

    double frogValue;
    double entryLength;
    double normalLength;
    double routingLength;
    double closureRadius;
    double entryLength2;
    double routingLength2;
    double closureRadius2;
    double frogValue2;
    double radiusN;
    double radiusR;
    double cost;
    int type;
    int frogIsNumber;
    CString name;
    CString partLeft;
    CString partRight;
};
