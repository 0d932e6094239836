/*
 * Edits a turnout through a private copy that serves as the preview. SetUp loads the copy,
 * ShowRecord turns its record into texts, and EditText replaces a text and marks it. ApplyEdits
 * reads the marked texts back, tries the result on a further copy and rebuilds the preview with
 * it. Ok does the same and then carries the result over to the real turnout, which stays unchanged
 * until that point.
 */
#include "track/turnout/TurnoutPage.h"

#include "objects/ProgramServices.h"
#include "track/turnout/TurnoutPlugIn.h"
#include "track/PlanMath.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace qvx::turnout {

namespace {

using qvx::track::kDegrees;
// Metric stand-ins for values too small to build with (0.9144 m is 3 ft).
constexpr double kRadiusNFallback = 0.9144;
constexpr double kRadiusRFallback = 0.8382;
constexpr double kClosureFallback = 0.9144;
// Used for a remembered design in ChangeType; ApplyEdits falls back to kClosureFallback instead.
constexpr double kRememberedClosureFallback = 1.0668;

// For these types radiusR is a value of the record that can be edited. For the others the page
// shows the closure radius the build arrived at, and ApplyEdits ignores an edit of it.
bool IsArcType(int type)
{
    return type == WZTurnoutData::Curved || type == WZTurnoutData::Offset;
}

} // namespace

TurnoutPage::TurnoutPage(WZTurnout& turnout, IDocumentModel& doc, const TurnoutPlugIn* plugIn)
    : mTurnout(turnout), mDoc(doc), mPlugIn(plugIn), mCopy(std::make_unique<WZTurnout>())
{
}

TurnoutPage::~TurnoutPage() = default;

CString TurnoutPage::Length(double metres) const
{
    return mDoc.FormatLength(metres);
}

CString TurnoutPage::Angle(double radians) const
{
    return mDoc.FormatAngle(radians * kDegrees);
}

// The frog angle is kept in degrees, so it is not converted here, unlike the radians that Angle
// takes.
CString TurnoutPage::FrogText(double value) const
{
    return frogIsNumber != 0 ? mDoc.FormatNumber(value) : mDoc.FormatAngle(value);
}

// A number as the page shows it: a decimal comma reads as the point, and text after the number (the
// degree sign) is left.
bool TurnoutPage::PlainNumber(const CString& text, double& value)
{
    std::string s = text.GetString();
    if (const size_t comma = s.find(','); comma != std::string::npos)
        s[comma] = '.';
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    return end != s.c_str() && std::isfinite(value);
}

// Types up to Offset use the first set of route values; for the later ones the copy's hand flag
// tells which of the two sets is shown and edited.
bool TurnoutPage::EditsFirstRoute() const
{
    return type <= WZTurnoutData::Offset || mCopy->IsLeftRoute();
}

void TurnoutPage::SetUp()
{
    const WZTurnoutData& d = mTurnout.GetData();
    name = d.name;
    cost = d.cost;
    frogIsNumber = d.frogIsNumber;
    standSideN = mTurnout.GetStandSideN();
    allowReverseTraffic = mTurnout.GetAllowReverseTraffic();
    frogOnOutsideRail = mTurnout.GetFrogOnOutsideRail();
    flexedStraight = mTurnout.GetFlexedStraight();
    type = d.type;
    mCopy->CopyFrom(&mTurnout);
    // Heading zero and a start at the origin make the preview independent of where the turnout
    // lies in the plan.
    mCopy->SetRotation(0.0);
    mCopy->Translate(WZVector3() - mCopy->GetStartPoint());
    mCopy->Rebuild();
    ShowRecord();
}

void TurnoutPage::ShowRecord()
{
    const WZTurnoutData& d = mCopy->GetData();
    partLeft = d.partLeft;
    partRight = d.partRight;
    const bool first = EditsFirstRoute();
    texts[kFrog] = FrogText(first ? d.frogValue : d.frogValue2);
    texts[kEntry] = Length(first ? d.entryLength : d.entryLength2);
    texts[kRouting] = type == WZTurnoutData::Snap || type == WZTurnoutData::Offset
                          ? Angle(d.routingLength)
                          : Length(first ? d.routingLength : d.routingLength2);
    texts[kClosure] = Length(first ? d.closureRadius : d.closureRadius2);
    texts[kNormal] = type == WZTurnoutData::Offset ? Angle(d.normalLength) : Length(d.normalLength);
    texts[kRadiusN] = Length(d.radiusN);
    const double radiusR =
        IsArcType(type) ? d.radiusR : (first ? mCopy->GetBuiltClosureRadius() : mCopy->GetBuiltClosureRadius2());
    texts[kRadiusR] = Length(radiusR);
    // ApplyEdits skips unmarked texts, so a value left alone keeps its full precision even where
    // its text is rounded.
    for (bool& e : edited)
        e = false;
}

void TurnoutPage::EditText(Edit edit, const CString& text)
{
    texts[edit] = text;
    edited[edit] = true;
}

// Angles are typed in degrees but recorded in radians, so 90 becomes about 1.571. The frog value
// stays as typed in either mode, and the other texts are lengths in the document's format.
bool TurnoutPage::ParseNumber(Edit edit, double& value) const
{
    const bool angle = (edit == kNormal && type == WZTurnoutData::Offset) ||
                       (edit == kRouting && (type == WZTurnoutData::Snap || type == WZTurnoutData::Offset));
    if (edit == kFrog || angle) {
        if (!PlainNumber(texts[edit], value))
            return false;
        if (angle)
            value /= kDegrees;
        return true;
    }
    return mDoc.ParseLength(texts[edit], value) && std::isfinite(value);
}

bool TurnoutPage::ApplyEdits()
{
    WZTurnoutData d = mCopy->GetData();
    // Every marked text is parsed before a field is changed, so one unreadable text refuses the
    // whole set and the copy stays as it was.
    double values[kEdits] = {};
    for (int e = 0; e < kEdits; ++e) {
        if (!edited[e])
            continue;
        if (!ParseNumber(static_cast<Edit>(e), values[e])) {
            mDoc.Services().MessageBoxOf(5364u, MB_OK);
            return false;
        }
    }
    const bool first = EditsFirstRoute();
    const auto take = [&](Edit e, double& firstField, double& secondField) {
        if (edited[e])
            (first ? firstField : secondField) = values[e];
    };
    take(kFrog, d.frogValue, d.frogValue2);
    take(kEntry, d.entryLength, d.entryLength2);
    take(kRouting, d.routingLength, d.routingLength2);
    take(kClosure, d.closureRadius, d.closureRadius2);
    if (edited[kNormal])
        d.normalLength = values[kNormal];
    if (edited[kRadiusN])
        d.radiusN = values[kRadiusN];
    if (edited[kRadiusR] && IsArcType(type))
        d.radiusR = values[kRadiusR];
    // These limits act on fields that were not edited as well, so a small value already in the
    // record is also replaced.
    if (d.radiusN < 0.01)
        d.radiusN = kRadiusNFallback;
    if (d.radiusR < 0.01)
        d.radiusR = kRadiusRFallback;
    if (d.closureRadius < 0.01)
        d.closureRadius = kClosureFallback;
    if (IsArcType(type) && d.closureRadius > d.normalLength)
        d.closureRadius = d.normalLength * 0.6666;
    d.type = type;
    d.frogIsNumber = frogIsNumber;
    d.partLeft = partLeft;
    d.partRight = partRight;
    // Values that give no turnout are refused: the preview keeps the last good one.
    WZTurnout trial(*mCopy);
    if (trial.Rebuild(&d) != 0) {
        mDoc.Services().MessageBox(CString("These values give no turnout; please correct them."), MB_OK, 0);
        return false;
    }
    mCopy->Rebuild(&d);
    ShowRecord();
    return true;
}

// Going from Straight to Curved on a turnout that can flex keeps the present design and derives
// the radii from its closure radius: 1 m gives radiusR 1 m and radiusN 3 m. Other changes start
// from the remembered design of the new type, or from default values if there is none, as a
// left-hand turnout. A type out of range is ignored.
void TurnoutPage::ChangeType(int newType)
{
    if (newType < 0 || newType > WZTurnoutData::DoubleSlip)
        return;
    if (mCopy->GetType() == WZTurnoutData::Straight && newType == WZTurnoutData::Curved && mCopy->CanFlex()) {
        WZTurnoutData d = mCopy->GetData();
        d.type = WZTurnoutData::Curved;
        d.radiusR = d.closureRadius;
        d.radiusN = 3.0 * d.closureRadius;
        frogOnOutsideRail = false;
        flexedStraight = true;
        mCopy->SetFrogOnOutsideRail(false);
        mCopy->SetFlexedStraight(true);
        type = newType;
        mCopy->Rebuild(&d);
        ShowRecord();
        return;
    }
    // EditsFirstRoute and the choice between angle and length texts depend on type, so it must be
    // set before ShowRecord.
    type = newType;
    WZTurnoutData d;
    if (auto* remembered = dynamic_cast<WZTurnoutData*>(mDoc.RememberedTurnoutDesign(newType))) {
        // Correct the remembered design as well, so that it builds next time too.
        if (remembered->radiusN < 0.01)
            remembered->radiusN = kRadiusNFallback;
        if (remembered->radiusR < 0.01)
            remembered->radiusR = kRadiusRFallback;
        if (remembered->closureRadius < 0.01)
            remembered->closureRadius = kRememberedClosureFallback;
        d = *remembered;
    }
    d.type = newType;
    name = d.name;
    frogIsNumber = d.frogIsNumber;
    flexedStraight = false;
    mCopy->SetFlexedStraight(false);
    mCopy->SetRotation(0.0);
    mCopy->SetLeftHand(true);
    mCopy->Rebuild(&d);
    ShowRecord();
}

// On types after Offset this picks the other route for editing; on the others it turns the hand.
// ShowRecord refills the texts, so edits not yet applied are dropped.
void TurnoutPage::FlipRoute()
{
    mCopy->SetLeftHand(!mCopy->IsLeftRoute());
    mCopy->Rebuild();
    ShowRecord();
}

// The tip names what FlipRoute would do next, hence the opposite of the present state.
const char* TurnoutPage::HandTip() const
{
    const bool left = mCopy->IsLeftRoute();
    if (mCopy->GetType() > WZTurnoutData::Offset)
        return left ? "Edit right route" : "Edit left route";
    return left ? "Make right turnout" : "Make left turnout";
}

// Converts between frog number N and angle by angle = 2 atan(1 / 2N). N = 6 gives 2 atan(0.08333),
// about 9.53 degrees; the way back is 0.5 / tan(4.76 degrees), again 6. An unreadable frog text is
// replaced by the value in the record.
void TurnoutPage::SetFrogMode(int mode)
{
    if (mode == frogIsNumber)
        return;
    double value = 0.0;
    if (!PlainNumber(texts[kFrog], value))
        value = EditsFirstRoute() ? mCopy->GetData().frogValue : mCopy->GetData().frogValue2;
    if (mode == 0) {
        value = 2.0 * std::atan(1.0 / (2.0 * value)) * kDegrees;
    } else {
        const double t = std::tan(value / kDegrees / 2.0);
        // An angle near zero would mean a division by zero or a huge number, so the value then
        // stays as it is.
        if (t > 1e-9)
            value = 0.5 / t;
    }
    frogIsNumber = mode;
    WZTurnoutData d = mCopy->GetData();
    d.frogIsNumber = mode;
    (EditsFirstRoute() ? d.frogValue : d.frogValue2) = value;
    mCopy->Rebuild(&d);
    // Just the frog text is replaced, without ShowRecord, so other pending edits survive. FrogText
    // already sees the new frogIsNumber here.
    texts[kFrog] = FrogText(value);
    edited[kFrog] = true;
}

// tip receives the reason when the answer is false and is cleared otherwise.
bool TurnoutPage::CustomAvailable(CString& tip) const
{
    if (mPlugIn == nullptr) {
        tip = "No turnout calculation plug-in is installed.";
        return false;
    }
    if (!mPlugIn->Supports(mCopy->GetData(), mDoc.mModelScale)) {
        tip = "The turnout calculation plug-in does not handle this type.";
        return false;
    }
    tip = CString();
    return true;
}

bool TurnoutPage::Custom(IProgramServices& services)
{
    if (mPlugIn == nullptr)
        return false;
    // The plug-in works on a copy of the record, so an outcome other than Applied leaves the page
    // unchanged.
    WZTurnoutData d = mCopy->GetData();
    if (mPlugIn->Calculate(d, mDoc.mModelScale, services) != TurnoutPlugIn::Outcome::Applied)
        return false;
    // The answer goes into the edits; OK (or the apply button) takes it.
    const bool first = EditsFirstRoute();
    EditText(kFrog, FrogText(first ? d.frogValue : d.frogValue2));
    EditText(kEntry, Length(first ? d.entryLength : d.entryLength2));
    EditText(kClosure, Length(first ? d.closureRadius : d.closureRadius2));
    EditText(kNormal, type == WZTurnoutData::Offset ? Angle(d.normalLength) : Length(d.normalLength));
    const bool routingAngle = type == WZTurnoutData::Snap || type == WZTurnoutData::Offset;
    EditText(kRouting, routingAngle ? Angle(d.routingLength) : Length(first ? d.routingLength : d.routingLength2));
    EditText(kRadiusN, Length(d.radiusN));
    EditText(kRadiusR, Length(d.radiusR));
    return true;
}

// The turnout is first touched after ApplyEdits has accepted the texts. The copy lies at the
// origin, so its position is not carried over, just the record, the hand and the flags.
bool TurnoutPage::Ok()
{
    if (!ApplyEdits())
        return false;
    mCopy->SetName(name);
    mTurnout.SetName(name);
    mTurnout.SetLeftHand(mCopy->IsLeftRoute());
    mTurnout.SetStandSideN(standSideN);
    mTurnout.SetAllowReverseTraffic(allowReverseTraffic);
    mTurnout.SetFrogOnOutsideRail(frogOnOutsideRail);
    mTurnout.SetFlexedStraight(flexedStraight);
    WZTurnoutData d = mCopy->GetData();
    d.name = name;
    d.cost = cost;
    mTurnout.Rebuild(&d);
    mTurnout.ConformToPlaneOf(mTurnout.GetMainLine(), false);
    return true;
}

} // namespace qvx::turnout
