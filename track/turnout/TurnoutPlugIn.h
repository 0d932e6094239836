#pragma once
// The optional turnout-calculation plug-in: an outside library in the program's plug-in folder
// with two exports, "querySupport" and "calculateTurnout", each given one 104-byte record. Its
// answers are checked before a turnout takes any of them.

#include "track/turnout/WZTurnoutData.h"

#include <cstdint>
#include <memory>
#include <string>

class IProgramServices;

namespace qvx {
class PlugInLibrary;
}

namespace qvx::turnout {

#pragma pack(push, 1)
struct TurnoutPlugInRecord {
    double frogAngle; // radians, at least 0.001
    double entryLength;
    double normalLength;
    double routingLength;
    double closureRadius;
    double entryLength2;
    double routingLength2;
    double closureRadius2;
    double frogAngle2;
    double radiusN;
    double radiusR;
    double modelScale;
    std::int32_t type;
    std::uint8_t unused[4]; // always zero
};
#pragma pack(pop)
static_assert(sizeof(TurnoutPlugInRecord) == 104, "the plug-in record is 104 bytes");

// The record of a design for the plug-in.
TurnoutPlugInRecord MakePlugInRecord(const WZTurnoutData& d, double modelScale);

constexpr const char* kPlugInFileName = "Vandrel.so";

class TurnoutPlugIn {
public:
    using Function = int (*)(TurnoutPlugInRecord*);

    ~TurnoutPlugIn();
    TurnoutPlugIn(const TurnoutPlugIn&) = delete;
    TurnoutPlugIn& operator=(const TurnoutPlugIn&) = delete;

    // The program's plug-in when the preference allows custom turnouts; null with the reason (which
    // is logged) when it is off, missing, unsafe or lacks an export.
    static std::unique_ptr<TurnoutPlugIn> Load(bool allowed, std::string& reason);
    // The same from a given folder (the program's own, or a test's).
    static std::unique_ptr<TurnoutPlugIn> LoadFrom(const std::string& folder, std::string& reason);

    // Whether the plug-in handles this design ("Custom..." is offered only then).
    bool Supports(const WZTurnoutData& d, double modelScale) const;

    enum class Outcome { Applied, Unsupported, Refused };
    // Asks the plug-in for the design. Applied: d holds its answer. Unsupported: 5456 was shown.
    // Refused: the answer was unusable, a message said so and d is unchanged.
    Outcome Calculate(WZTurnoutData& d, double modelScale, IProgramServices& services) const;

private:
    TurnoutPlugIn(std::unique_ptr<PlugInLibrary> library, Function query, Function calculate);

    std::unique_ptr<PlugInLibrary> mLibrary;
    Function mQuery;
    Function mCalculate;
};

} // namespace qvx::turnout
