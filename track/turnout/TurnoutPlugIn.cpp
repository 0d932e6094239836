/*
 * Passes a turnout design to an outside library as a packed record and takes its answer back only
 * after checking it. Loading yields an object only when both exports were found, so the function
 * pointers need no null test later. Calculate first asks whether the design is supported, then
 * lets the library overwrite a copy of the record, and writes to the design only once the whole
 * answer has passed. If either step fails, the user gets a message and the design keeps its
 * values.
 */
#include "track/turnout/TurnoutPlugIn.h"

#include "foundation/LogFile.h"
#include "objects/ProgramServices.h"
#include "platform/core/PlugInLibrary.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace qvx::turnout {

namespace {

constexpr unsigned int kNotSupported = 5456;
// Upper limit for the lengths and radii of an answer; zero is the lower one.
constexpr double kLargest = 100000.0;

// Adds the message only when the string table has no text under that number, so a text already
// there wins. The once flag keeps this to a single run, even with several threads.
void EnsurePlugInStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!StringTable::Contains(kNotSupported))
            StringTable::Set(kNotSupported, CString("This style of Turnout is not supported"));
    });
}

bool InRange(double v, double low, double high)
{
    return std::isfinite(v) && v >= low && v <= high;
}

// A usable answer: every value finite and in range, the type and scale as they were asked.
bool UsableAnswer(const TurnoutPlugInRecord& asked, const TurnoutPlugInRecord& answer)
{
    const double lengths[] = {answer.entryLength, answer.normalLength, answer.routingLength, answer.closureRadius,
                              answer.entryLength2, answer.routingLength2, answer.closureRadius2, answer.radiusN,
                              answer.radiusR};
    for (double v : lengths) {
        if (!InRange(v, 0.0, kLargest))
            return false;
    }
    // Both frog angles must lie between 0.001 and a quarter turn, also when the design has one
    // route. The lower limit keeps the tangent in FrogValue away from zero. The scale is compared
    // byte by byte because the plug-in has to hand it back untouched.
    return InRange(answer.frogAngle, 0.001, 1.5707963267948966) &&
           InRange(answer.frogAngle2, 0.001, 1.5707963267948966) && answer.type == asked.type &&
           std::memcmp(&answer.modelScale, &asked.modelScale, sizeof(double)) == 0;
}

// A frog angle in the record's own frog form: a number or degrees.
double FrogValue(double angle, int frogIsNumber)
{
    // Frog number 6 is an angle of about 0.1663 radians: tan(0.08314) is 0.0833, and 0.5 / 0.0833
    // gives 6. In degrees the same angle is about 9.53.
    return frogIsNumber != 0 ? 0.5 / std::tan(angle / 2.0) : angle * 180.0 / 3.141592653589793;
}

} // namespace

TurnoutPlugInRecord MakePlugInRecord(const WZTurnoutData& d, double modelScale)
{
    TurnoutPlugInRecord r{};
    d.ComputeFrogAngles(r.frogAngle, r.frogAngle2);
    r.entryLength = d.entryLength;
    r.normalLength = d.normalLength;
    r.routingLength = d.routingLength;
    r.closureRadius = d.closureRadius;
    r.entryLength2 = d.entryLength2;
    r.routingLength2 = d.routingLength2;
    r.closureRadius2 = d.closureRadius2;
    r.radiusN = d.radiusN;
    r.radiusR = d.radiusR;
    r.modelScale = modelScale;
    r.type = d.type;
    return r;
}

// The library is kept beside the pointers taken from it, as they are valid only while it stays
// loaded.
TurnoutPlugIn::TurnoutPlugIn(std::unique_ptr<PlugInLibrary> library, Function query, Function calculate)
    : mLibrary(std::move(library)), mQuery(query), mCalculate(calculate)
{
}

TurnoutPlugIn::~TurnoutPlugIn() = default;

std::unique_ptr<TurnoutPlugIn> TurnoutPlugIn::Load(bool allowed, std::string& reason)
{
    if (!allowed) {
        reason = "custom turnouts are switched off";
        return nullptr;
    }
    return LoadFrom(ProgramPlugInFolder(), reason);
}

std::unique_ptr<TurnoutPlugIn> TurnoutPlugIn::LoadFrom(const std::string& folder, std::string& reason)
{
    std::unique_ptr<PlugInLibrary> library = PlugInLibrary::OpenInFolder(folder, kPlugInFileName, reason);
    Function query = nullptr;
    Function calculate = nullptr;
    if (library != nullptr) {
        query = reinterpret_cast<Function>(library->Symbol("querySupport"));
        calculate = reinterpret_cast<Function>(library->Symbol("calculateTurnout"));
        if (query == nullptr || calculate == nullptr)
            reason = folder + kPlugInFileName + " lacks \"querySupport\" or \"calculateTurnout\"";
    }
    if (query == nullptr || calculate == nullptr) {
        LogPrintfLevel(LogWarning, "No turnout plug-in: %s\n", reason.c_str());
        return nullptr;
    }
    return std::unique_ptr<TurnoutPlugIn>(new TurnoutPlugIn(std::move(library), query, calculate));
}

bool TurnoutPlugIn::Supports(const WZTurnoutData& d, double modelScale) const
{
    // The plug-in receives a pointer it may write through, so it gets a record made for this call
    // and the design cannot change.
    TurnoutPlugInRecord r = MakePlugInRecord(d, modelScale);
    return mQuery(&r) != 0;
}

TurnoutPlugIn::Outcome TurnoutPlugIn::Calculate(WZTurnoutData& d, double modelScale, IProgramServices& services) const
{
    if (!Supports(d, modelScale)) {
        EnsurePlugInStrings();
        CString text;
        text.LoadString(kNotSupported);
        services.MessageBox(text, MB_OK, 0);
        return Outcome::Unsupported;
    }
    const TurnoutPlugInRecord asked = MakePlugInRecord(d, modelScale);
    TurnoutPlugInRecord answer = asked;
    // The untouched record stays in asked, so the type and scale can be compared after the plug-in
    // has written to answer.
    if (mCalculate(&answer) == 0 || !UsableAnswer(asked, answer)) {
        LogPrintfLevel(LogWarning, "The turnout plug-in gave no usable answer for type %d\n", asked.type);
        services.MessageBox(CString("The turnout plug-in could not calculate this turnout; nothing was changed."),
                            MB_OK, 0);
        return Outcome::Refused;
    }
    // The record carries angles only, so each is turned back into the form the design uses, number
    // or degrees.
    d.frogValue = FrogValue(answer.frogAngle, d.frogIsNumber);
    d.frogValue2 = FrogValue(answer.frogAngle2, d.frogIsNumber);
    d.entryLength = answer.entryLength;
    d.normalLength = answer.normalLength;
    d.routingLength = answer.routingLength;
    d.closureRadius = answer.closureRadius;
    d.entryLength2 = answer.entryLength2;
    d.routingLength2 = answer.routingLength2;
    d.closureRadius2 = answer.closureRadius2;
    d.radiusN = answer.radiusN;
    d.radiusR = answer.radiusR;
    return Outcome::Applied;
}

} // namespace qvx::turnout
