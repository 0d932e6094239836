// WZLine: construction, copies, the file and state records, measures and transforms.

#include "track/line/WZLine.h"

#include "track/line/LinePlanLine.h"

#include "track/TrackDocument.h"

#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "objects/tools/DragScratch.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackPreferences.h"

#include <algorithm>
#include <cmath>

// Keeps a straight piece as two end points, with a roll and a section depth that matter to the
// solid styles, and stores, measures and moves it. Archive and undo-style state records both pack
// the cut-and-fill number and the show-length flag into one word, and both repair damaged numbers
// after reading. The measures work from the ends alone, some in space, some in plan and some in
// the current view, so callers must pick the matching one. The transforms change the ends first of
// all; for solid styles a rotation also works out the roll again from a reference point taken
// before the ends move. The solid and the joined objects are derived state, dropped whenever the
// line is overwritten by a copy or a state record.
IMPLEMENT_SERIAL(WZLine, WZObject, 2)

namespace {

constexpr COLORREF kNewLineColour = RGB(251, 217, 147);

using qvx::track::Prefs;

// Missing preferences count as the option being off, so lines can be made before any preferences
// exist.
bool PrefOn(int CWZPreferences::*member)
{
    return Prefs() != nullptr && Prefs()->*member != 0;
}

// The flag decides how many bytes leave the archive, 8 or 4; a wrong choice would shift every
// field read after it.
float ReadRealAsFloat(CArchive& ar, bool asDouble)
{
    if (asDouble) {
        double d = 0.0;
        ar >> d;
        return static_cast<float>(d);
    }
    float f = 0.0f;
    ar >> f;
    return f;
}

float FiniteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

// ------------------------------------------------------------------------------------------- construction

void WZLine::InitLine(IDocumentModel* doc)
{
    mKind = qvx::kKindLine;
    mRadius = 0.0;
    mRadiusSq = -1e-9;
    mCenter = mStart = mEnd = mMid = WZVector3();
    // A new line gets a length of one metre or one foot (0.3048 m) along x, so its direction is
    // defined from the start. Without preferences it is the foot.
    mEnd = WZVector3(PrefOn(&CWZPreferences::mMetricDefaults) ? 1.0 : 0.3048, 0.0, 0.0);
    mColor = kNewLineColour;
    SetShowLength(FALSE);
    if (doc == nullptr)
        return;
    // The document's template line, when there is one, gives only the style; the colour set above
    // stays.
    if (const WZObject* model = qvx::track::TemplateOf(doc, qvx::kKindLine))
        mStyle = static_cast<BYTE>(model->GetStyleIndex());
    if (doc->mCurrentLayer != nullptr)
        SetBit(mFlags, qvx::kFlagTrack, (doc->mCurrentLayer->mNewObjectsAsTrack & 1) != 0);
    mCutAndFill = doc->CurrentCutAndFill();
}

WZLine::WZLine() : WZObject()
{
    InitLine(nullptr);
}

WZLine::WZLine(IDocumentModel* doc) : WZObject(doc)
{
    InitLine(doc);
}

WZLine::WZLine(const WZVector3& start, double heading, IDocumentModel* doc)
    : WZLine(start, start + WZVector3(std::cos(heading), std::sin(heading), -start.z), doc)
{
}

// Sets no colour and takes no template style, unlike InitLine; only the layer's track choice and
// the current cut-and-fill record come from the document.
WZLine::WZLine(const WZVector3& start, const WZVector3& end, IDocumentModel* doc) : WZObject(doc)
{
    mKind = qvx::kKindLine;
    mStart = start;
    mEnd = end;
    if (doc != nullptr && doc->mCurrentLayer != nullptr)
        SetBit(mFlags, qvx::kFlagTrack, (doc->mCurrentLayer->mNewObjectsAsTrack & 1) != 0);
    if (doc != nullptr)
        mCutAndFill = doc->CurrentCutAndFill();
}

// Starts from an empty base object and lets CopyFrom do the work, so construction and assignment
// keep the same rules on what is left out.
WZLine::WZLine(const WZLine& source) : WZObject()
{
    CopyFrom(&source);
}

WZLine& WZLine::operator=(const WZLine& source)
{
    CopyFrom(&source);
    return *this;
}

WZLine::~WZLine() = default;

void WZLine::CopyFrom(const WZObject* source)
{
    if (source == nullptr || source == this)
        return;
    WZObject::CopyFrom(source);
    // The copy has no solid until one is built; an old one of this line must not outlive the copy.
    mSolid.reset();
    // Joins belong to the place of the old line in the track, so they are cleared even when the
    // source turns out below not to be a line.
    mStartObject = mEndObject = mShapeSource = nullptr;
    // A source of another kind gives only its base part; rotation, depth and cut-and-fill then
    // keep their former values.
    const auto* line = dynamic_cast<const WZLine*>(source);
    if (line == nullptr)
        return;
    SetExtendedEnd(line->IsExtendedEnd());
    SetShowLength(line->GetShowLength());
    mRotation = line->mRotation;
    mDepth = line->mDepth;
    mCutAndFill = line->mCutAndFill;
}

double WZLine::SpiralLengthFactor() const
{
    const std::optional<qvx::TrackSettings> stored = mDoc != nullptr ? mDoc->StoredTrackSettings() : std::nullopt;
    // The choice indexes three percentages, so anything outside 0 to 2 falls back to one half. A
    // chosen entry of 40 gives 0.4.
    if (!stored || stored->spiralLength < 0 || stored->spiralLength >= 3)
        return 0.5;
    return stored->spiralLengths[stored->spiralLength] / 100.0;
}

void WZLine::ForgetCutAndFill(WZCutAndFill* record)
{
    if (mCutAndFill != record)
        return;
    // The document may still name the very record being forgotten as its current one; taking it
    // again would keep the reference alive, so the line then has none.
    WZCutAndFill* current = mDoc != nullptr ? mDoc->CurrentCutAndFill() : nullptr;
    mCutAndFill = current != record ? current : nullptr;
}

BOOL WZLine::IsNearEnd(const WZObject* object, const WZVector3& p, BOOL exact) const
{
    // A turnout counts as near whatever the point is; the distance test is left to the base for
    // other kinds.
    if (object != nullptr && object->GetKind() == qvx::kKindTurnout)
        return TRUE;
    return WZObject::IsNearEnd(object, p, exact);
}

void WZLine::SetStyleIndex(int style)
{
    if (style == mStyle || style < 0 || style > qvx::kMaxStyle)
        return;
    mStyle = static_cast<BYTE>(style);
    // Only a width of 0 is replaced, so a width already set survives a change among styles 1 to 4.
    // The 0.1 keeps a product just under a whole number from losing one: 2.9999 gives 3, not 2.
    if (style >= 1 && style <= 4 && mWidth == 0.0f) {
        const CDrawContext& plan = PlanContext();
        mWidth = std::trunc((style + 1) * plan.Zoom() * plan.mLineWidthFactor + 0.1);
    } else if (style >= 10) {
        TakeStyleSection(style);
    }
}

// A lumber or girder style's cross-section as the document keeps it; nothing outside a document.
void WZLine::TakeStyleSection(int style)
{
    const std::optional<WZVector3> section = mDoc != nullptr ? mDoc->StyleSection(style, false) : std::nullopt;
    if (!section)
        return;
    // The section's y is the width and its z the depth; x is not used.
    mWidth = static_cast<float>(section->y);
    mDepth = static_cast<float>(section->z);
}

double WZLine::GetSolidWidth() const
{
    if (!IsSolidStyle())
        return 0.0;
    // From style 32 on, a vertical line swaps width and depth. GetSolidDepth makes the opposite
    // choice under the same test, so the two must be changed together.
    return mStyle >= 32 && IsVertical() ? mDepth : mWidth;
}

double WZLine::GetSolidDepth() const
{
    if (!IsSolidStyle())
        return 0.0;
    return mStyle >= 32 && IsVertical() ? mWidth : mDepth;
}

BOOL WZLine::IsVertical() const
{
    // The limit is on the square, so the ends may lie up to 1e-8 apart in plan. A line with both
    // ends at one height is not vertical, even with no length.
    return (mEnd - mStart).PlanLengthSq() < 1e-16 && mStart.z != mEnd.z;
}

void WZLine::GetCorners(WZVector3& maximum, WZVector3& minimum) const
{
    // A built solid reaches beyond the axis by its section, so its corners take precedence over
    // those of the two ends.
    if (mSolid) {
        mSolid->GetCorners(maximum, minimum);
        return;
    }
    maximum = WZVector3(std::max(mStart.x, mEnd.x), std::max(mStart.y, mEnd.y), std::max(mStart.z, mEnd.z));
    minimum = WZVector3(std::min(mStart.x, mEnd.x), std::min(mStart.y, mEnd.y), std::min(mStart.z, mEnd.z));
}

// ------------------------------------------------------------------------------------------- records

WZCutAndFill* WZLine::AttachedCutAndFill()
{
    // Late attachment: a line without a record takes the document's first one. Both writers call
    // this beforehand, because CutAndFillWord itself only reads the reference.
    if (mCutAndFill == nullptr && mDoc != nullptr)
        mCutAndFill = mDoc->FirstCutAndFill();
    return mCutAndFill;
}

unsigned int WZLine::CutAndFillWord() const
{
    // With no record at all the reference is 0.
    const int number = mCutAndFill != nullptr && mDoc != nullptr ? mDoc->CutAndFillNumber(mCutAndFill) : 0;
    // Bit 31 is then set or cleared explicitly, since widening a negative number would set it on
    // its own. Record 3 with the length shown gives 0x80000003, without it 3.
    unsigned int word = static_cast<unsigned int>(static_cast<int>(static_cast<short>(number)));
    if (GetShowLength())
        word |= qvx::kShowLengthBit;
    else
        word &= ~qvx::kShowLengthBit;
    return word;
}

// The reverse of CutAndFillWord. The number is looked up in the document, so mDoc must be set
// before a record is read, or the reference ends up null.
void WZLine::TakeCutAndFillWord(unsigned int word)
{
    SetShowLength((word & qvx::kShowLengthBit) != 0);
    const int number = static_cast<int>(word & ~qvx::kShowLengthBit);
    mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(number) : nullptr;
}

bool WZLine::RepairCoordinates()
{
    bool repaired = false;
    for (WZVector3* p : {&mStart, &mEnd}) {
        for (double* c : {&p->x, &p->y, &p->z}) {
            // Written as a negated comparison so that NaN, for which every comparison is false, is
            // caught along with infinities and values that are too large.
            if (!(std::fabs(*c) <= qvx::kLineCoordinateLimit)) {
                *c = 0.0;
                repaired = true;
            }
        }
    }
    return repaired;
}

void WZLine::Serialize(CArchive& ar)
{
    // The base part comes first because it also brings the style, which decides below whether a
    // depth follows in the archive.
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        AttachedCutAndFill();
        ar << mStart.x << mStart.y << mStart.z << mEnd.x << mEnd.y << mEnd.z;
        ar << mRotation;
        if (mStyle >= 10)
            ar << mDepth;
        ar << static_cast<int>(CutAndFillWord());
        return;
    }
    const int v = qvx::FileVersionOf(ar);
    ar >> mStart.x >> mStart.y >> mStart.z >> mEnd.x >> mEnd.y >> mEnd.z;
    RepairCoordinates();
    // Runs after the repair, so two ends that were both reset to 0 are spread too. The limit 1e-24
    // is a length of 1e-12; such a line becomes a visible diagonal of 0.5 by 0.5.
    if (LengthSquared3D() < 1e-24 && mDoc != nullptr && PrefOn(&CWZPreferences::mHighlightZeroLengthLines)) {
        mEnd.x = mStart.x + 0.5;
        mEnd.y = mStart.y + 0.5;
    }
    // These versions hold the rotation as a whole number of ten-thousandths of a radian: 15708 is
    // read as 1.5708. Older ones hold none, and nothing may be read for them.
    if (v >= 59 && v <= 114) {
        unsigned short turned = 0;
        ar >> turned;
        mRotation = static_cast<float>(turned / 10000.0);
    } else if (v >= 115) {
        // Versions 115 to 137 hold a double, later ones a float.
        mRotation = ReadRealAsFloat(ar, v <= 137);
    }
    if (v >= 64 && mStyle >= 10)
        mDepth = ReadRealAsFloat(ar, v <= 137);
    mRotation = FiniteOrZero(mRotation);
    mDepth = FiniteOrZero(mDepth);
    // The document's section replaces the width and depth for these styles in older files. The
    // stored depth still had to be read above to keep the archive in step.
    if (v < 208 && mStyle >= 10 && mStyle <= 20) {
        TakeStyleSection(mStyle);
    }
    // These versions end here without a cut-and-fill word, so the line takes the current record
    // and must return before the read below.
    if (v <= 96) {
        mCutAndFill = mDoc != nullptr ? mDoc->CurrentCutAndFill() : nullptr;
        return;
    }
    int word = 0;
    ar >> word;
    TakeCutAndFillWord(static_cast<unsigned int>(word));
}

int WZLine::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const_cast<WZLine*>(this)->AttachedCutAndFill();
    // Remembered so that a failure in the line's own part can also take back the base part,
    // leaving no half record in the buffer.
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    // Three values of 4 bytes make up kStatePartSize, 12. Depth goes before rotation, the other
    // way round than in the archive, and ReadState relies on this order.
    if (buffer.PushFloat(mDepth) && buffer.PushFloat(mRotation) && buffer.PushUInt(CutAndFillWord()))
        return 1;
    buffer.Truncate(before);
    return 0;
}

const BYTE* WZLine::ReadState(const BYTE* pos, const BYTE* end)
{
    // Whole or not at all: a record cut inside the line's part leaves the base untouched too.
    if (pos == nullptr || end == nullptr || end - pos < kStateImageSize + kStatePartSize)
        return nullptr;
    const BYTE* p = WZObject::ReadState(pos, end);
    // Read into locals first; the members change only once all three values have arrived.
    float depth = 0.0f, rotation = 0.0f;
    unsigned int word = 0;
    p = ReadFloat(p, end, depth);
    p = ReadFloat(p, end, rotation);
    p = ReadUInt(p, end, word);
    if (p == nullptr)
        return nullptr;
    mDepth = FiniteOrZero(depth);
    mRotation = FiniteOrZero(rotation);
    TakeCutAndFillWord(word);
    // State records get the same coordinate repair as files, but no spreading of zero-length
    // lines.
    RepairCoordinates();
    mSolid.reset();
    mStartObject = mEndObject = mShapeSource = nullptr;
    return p;
}

// ------------------------------------------------------------------------------------------- measures

double WZLine::LengthSquared2D() const
{
    // The axis the current view looks along is left out, so the result depends on the plan context
    // and not on the line alone. For a difference of (3, 4, 12), direction 2 gives 25, direction 0
    // gives 160 and direction 1 gives 153.
    const WZVector3 d = mEnd - mStart;
    switch (PlanContext().mViewDirection) {
    case 0:
    case 3: return d.y * d.y + d.z * d.z;
    case 2:
    case 5: return d.x * d.x + d.y * d.y;
    default: return d.x * d.x + d.z * d.z;
    }
}

double WZLine::Length2D() const
{
    return std::sqrt(LengthSquared2D());
}

double WZLine::GetHeading() const
{
    // Between -pi and pi, and 0 for a line without plan length.
    return std::atan2(mEnd.y - mStart.y, mEnd.x - mStart.x);
}

double WZLine::GetGradeAngle() const
{
    const WZVector3 d = mEnd - mStart;
    return std::atan2(d.z, std::sqrt(d.PlanLengthSq()));
}

double WZLine::GetEndAngle(BOOL atEnd) const
{
    // Both angles point out of the line, away from its other end. The start's angle is not brought
    // back into range and can reach 2 pi, so comparisons must allow for a full turn.
    return atEnd ? GetHeading() : GetHeading() + qvx::kPi;
}

double WZLine::AngleAtPoint(const WZVector3& p) const
{
    // At equal distances the end's angle is taken.
    return WZVector3::DistanceSq(p, mStart) < WZVector3::DistanceSq(p, mEnd) ? GetHeading() + qvx::kPi : GetHeading();
}

void WZLine::UnitDirection3D(WZVector3& out) const
{
    const WZVector3 d = mEnd - mStart;
    const double l = d.Length();
    // A line without length answers the x axis, so callers can count on a unit vector and no
    // division by zero happens.
    out = l > 0.0 ? d * (1.0 / l) : WZVector3(1.0, 0.0, 0.0);
}

void WZLine::UnitDirection2D(WZVector3& out) const
{
    const WZVector3 d(mEnd.x - mStart.x, mEnd.y - mStart.y, 0.0);
    const double l = d.Length();
    out = l > 0.0 ? d * (1.0 / l) : WZVector3(1.0, 0.0, 0.0);
}

void WZLine::TangentAtEnd(WZVector3& out, int whichEnd) const
{
    UnitDirection3D(out);
    // At the start the direction is turned round, so that at either end the tangent leads away
    // from the line.
    if (!whichEnd)
        out = out * -1.0;
}

int WZLine::GetSlope(double& out, int kind) const
{
    if (kind > 5)
        return 0;
    // For a difference of (2, 4, 1), kind 0 gives z over y, 0.25; kind 1 gives z over x, 0.5; kind
    // 2 gives y over x, 2.
    const WZVector3 d = mEnd - mStart;
    double rise = d.z, run = d.y;
    if (kind == 1 || kind == 4) {
        run = d.x;
    } else if (kind == 2 || kind == 5) {
        rise = d.y;
        run = d.x;
    }
    if (std::fabs(run) < 1e-7)
        return 3;
    out = rise / run;
    return 0;
}

// Carries the start back to where the run is 0. In kind 2 a start at x 2, y 5 with slope 2 gives
// 1.
double WZLine::GetIntercept(double slope, int kind) const
{
    switch (kind) {
    case 0:
    case 3: return mStart.z - slope * mStart.y;
    case 1:
    case 4: return mStart.z - slope * mStart.x;
    case 2:
    case 5: return mStart.y - slope * mStart.x;
    default: return 0.0;
    }
}

int WZLine::GetInterceptChecked(double& out, int kind) const
{
    double slope = 0.0;
    if (GetSlope(slope, kind) != 0)
        return 3;
    out = GetIntercept(slope, kind);
    return 0;
}

BOOL WZLine::IsParallel(const WZLine& other) const
{
    double m1 = 0.0, m2 = 0.0;
    const bool has1 = GetSlope(m1, 2) == 0;
    const bool has2 = other.GetSlope(m2, 2) == 0;
    // Compares plan slopes, so opposite directions count as parallel. The tolerance is on the
    // slope, not the angle: the steeper the lines, the closer their headings must agree.
    if (has1 && has2)
        return std::fabs(m1 - m2) < 0.001;
    // Lines with no usable plan run have no slope; two of them count as parallel, one alone does
    // not.
    return !has1 && !has2;
}

double WZLine::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    const WZVector3 d = mEnd - mStart;
    const double dd = d.LengthSq();
    if (dd <= 1e-24)
        return WZVector3::DistanceSq(p, mStart);
    const WZVector3 w = p - mStart;
    const double dot = WZVector3::Dot(w, d);
    const double t = dot / dd;
    if (clamp && !(t > 0.0 && t < 1.0))
        return WZVector3::DistanceSq(p, NearestVertex(p));
    // Pythagoras without finding the foot: the squared distance to the start less the squared part
    // along the line. For d (10, 0, 0) and w (3, 4, 0) it is 25 - 900 / 100 = 16. Rounding can
    // take this just below 0, which would upset the square root in Distance3D.
    return std::max(0.0, w.LengthSq() - dot * dot / dd);
}

double WZLine::Distance3D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared3D(p, clamp));
}

// The same method as DistanceSquared3D with heights ignored; a line that is vertical or has no
// length is treated as its start point.
double WZLine::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    const double dx = mEnd.x - mStart.x, dy = mEnd.y - mStart.y;
    const double dd = dx * dx + dy * dy;
    if (dd < 1e-15)
        return WZVector3::PlanDistanceSq(p, mStart);
    const double wx = p.x - mStart.x, wy = p.y - mStart.y;
    const double dot = wx * dx + wy * dy;
    const double t = dot / dd;
    if (clamp && !(t > 0.0 && t < 1.0))
        return std::min(WZVector3::PlanDistanceSq(p, mStart), WZVector3::PlanDistanceSq(p, mEnd));
    return std::max(0.0, wx * wx + wy * wy - dot * dot / dd);
}

double WZLine::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

double WZLine::DistanceSquaredInView(const WZVector3& p, int kind, BOOL clamp) const
{
    WZVector3 d = mEnd - mStart;
    WZVector3 w = p - mStart;
    const double planDd = d.PlanLengthSq();
    if (clamp && planDd > 0.0) {
        const double t = (w.x * d.x + w.y * d.y) / planDd;
        if (!(t > 0.0 && t < 1.0))
            return std::min(WZVector3::PlanDistanceSq(p, mStart), WZVector3::PlanDistanceSq(p, mEnd));
    }
    // Both vectors lose the axis the view looks along, so what follows measures in the flat
    // picture of that view.
    if (kind == 0 || kind == 3)
        d.x = w.x = 0.0;
    else if (kind == 2 || kind == 5)
        d.z = w.z = 0.0;
    else
        d.y = w.y = 0.0;
    const double dd = d.LengthSq();
    // A line seen end-on shrinks to a point here, and the distance to that point is the answer.
    if (dd <= 1e-24)
        return w.LengthSq();
    const double dot = WZVector3::Dot(w, d);
    return std::max(0.0, w.LengthSq() - dot * dot / dd);
}

WZVector3 WZLine::NearestVertex(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(p, mEnd) < WZVector3::PlanDistanceSq(p, mStart) ? mEnd : mStart;
}

WZVector3 WZLine::FarthestVertex(const WZVector3& p) const
{
    // Uses the same test as NearestVertex with the answers exchanged, so at a tie the two still
    // give different ends.
    return WZVector3::PlanDistanceSq(p, mEnd) < WZVector3::PlanDistanceSq(p, mStart) ? mStart : mEnd;
}

WZVector3 WZLine::NearestEndOrMiddle(const WZVector3& p) const
{
    const WZVector3 mid = (mStart + mEnd) * 0.5;
    const double m = WZVector3::PlanDistanceSq(p, mStart);
    const double t = WZVector3::PlanDistanceSq(p, mEnd);
    // Four times the square is twice the distance, so the middle must be less than half as far
    // away as an end to win. On a line from 0 to 12 a point at 4 still goes to the start, one at 5
    // to the middle: each of the three gets a third of the length.
    const double f = 4.0 * WZVector3::PlanDistanceSq(p, mid);
    if (m <= t && m <= f)
        return mStart;
    if (t < m && t <= f)
        return mEnd;
    return mid;
}

void WZLine::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    const WZVector3 d = mEnd - mStart;
    const double dd = d.PlanLengthSq();
    if (dd <= 1e-24) {
        out = mStart;
        return;
    }
    // The foot is found in plan and the height follows along the line; it may lie beyond the ends.
    // For a line from (0, 0, 0) to (10, 0, 5) and p (4, 3, 9), u is 0.4 and the result (4, 0, 2).
    const double u = ((p.x - mStart.x) * d.x + (p.y - mStart.y) * d.y) / dd;
    out = mStart + d * u;
}

void WZLine::ClosestPoint3D(WZVector3& out, const WZVector3& p) const
{
    const WZVector3 d = mEnd - mStart;
    const double dd = d.LengthSq();
    // Here the height of p counts as well: with the line and point of the example in
    // NearestPointOnObject the parameter is 85 / 125 = 0.68, giving (6.8, 0, 3.4).
    out = dd <= 1e-24 ? mStart : mStart + d * (WZVector3::Dot(p - mStart, d) / dd);
}

void WZLine::NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment, double* parameter) const
{
    // The parameter is 0 for a line, whatever the point; ParameterOfPoint gives the real position.
    if (parameter != nullptr)
        *parameter = 0.0;
    if ((mEnd - mStart).PlanLengthSq() <= 1e-24) {
        out = mStart;
        return;
    }
    ClosestPoint3D(out, p);
    if (segment == nullptr)
        return;
    WZVector3 u;
    UnitDirection3D(u);
    // The segment is input as well as output: a direction passed in that is not near zero decides
    // which way the answer runs, so a caller following track keeps its sense of travel.
    if (segment->LengthSq() >= 1e-16 && WZVector3::Dot(u, *segment) < 0.0)
        u = u * -1.0;
    *segment = u;
}

double WZLine::ParameterOfPoint(const WZVector3& p) const
{
    const WZVector3 d = mEnd - mStart;
    const double dd = d.LengthSq();
    // A line too short to divide by gives 0, which makes IsPointInside answer no.
    return dd <= 1e-13 ? 0.0 : WZVector3::Dot(p - mStart, d) / dd;
}

BOOL WZLine::IsPointInside(const WZVector3& p) const
{
    const double t = ParameterOfPoint(p);
    // Strict on both sides: the ends themselves are not inside.
    return t > 0.0 && t < 1.0;
}

BOOL WZLine::IsWithinPlanSpan(const WZVector3& p) const
{
    const WZVector3 d = mEnd - mStart;
    const double dd = d.PlanLengthSq();
    if (dd <= 1e-13)
        return FALSE;
    const double t = ((p.x - mStart.x) * d.x + (p.y - mStart.y) * d.y) / dd;
    return t > 0.0 && t < 1.0;
}

void WZLine::CollectPieces(CObList& list)
{
    // The list stores bare pointers and does not delete them, so the new piece belongs to whoever
    // takes the list.
    auto* piece = static_cast<WZLine*>(CreateSame());
    piece->mStart = mStart;
    piece->mEnd = mEnd;
    piece->RefreshPlanBounds();
    list.AddTail(piece);
}

// ------------------------------------------------------------------------------------------- transforms

void WZLine::Translate(const WZVector3& v)
{
    mStart += v;
    mEnd += v;
    mMid += v;
    mCenter += v;
    if (mDoc != nullptr && mDoc->mIn3DMode)
        DeleteDisplayList();
    // The built solid moves along with the ends and need not be built again.
    if (mSolid)
        mSolid->Translate(v);
}

void WZLine::Translate2D(double dx, double dy)
{
    for (WZVector3* p : {&mStart, &mEnd, &mMid, &mCenter}) {
        p->x += dx;
        p->y += dy;
    }
    if (mSolid)
        mSolid->Translate2D(dx, dy);
}

void WZLine::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    const double z = view.Zoom();
    // Zoom is pixels per model unit: 50 pixels at zoom 200 move the line by 0.25.
    Translate2D(dx / z, dy / z);
}

void WZLine::ScaleAbout(double factor, const WZVector3* center)
{
    // A copy, because the start is rewritten next while the end still needs the same fixed point.
    // Without a centre the start stays where it is.
    const WZVector3 q = center != nullptr ? *center : mStart;
    mStart = q + (mStart - q) * factor;
    mEnd = q + (mEnd - q) * factor;
    // From style 10 on the width is part of a solid's section and not a pen width, so it does not
    // scale.
    if (PrefOn(&CWZPreferences::mResizeLineWidths) && mStyle < 10)
        mWidth = static_cast<float>(mWidth * factor);
}

void WZLine::ScaleX(double factor, const WZVector3* center)
{
    const double k = center != nullptr ? center->x : mStart.x;
    mStart.x = k + (mStart.x - k) * factor;
    mEnd.x = k + (mEnd.x - k) * factor;
}

void WZLine::ScaleY(double factor, const WZVector3* center)
{
    const double k = center != nullptr ? center->y : mStart.y;
    mStart.y = k + (mStart.y - k) * factor;
    mEnd.y = k + (mEnd.y - k) * factor;
}

void WZLine::ScaleZ(double factor, const WZVector3* center)
{
    const double k = center != nullptr ? center->z : mStart.z;
    mStart.z = k + (mStart.z - k) * factor;
    mEnd.z = k + (mEnd.z - k) * factor;
}

void WZLine::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    if (oldRect.right == oldRect.left)
        return;
    // Only the widths of the rectangles count. Going from 100 to 150 scales by 1.5; the cast keeps
    // integer division from making that 1.
    ScaleAbout(static_cast<double>(newRect.right - newRect.left) / (oldRect.right - oldRect.left), center);
}

void WZLine::MirrorX(const WZVector3& p)
{
    // Reflection about p: with p at 5, a start at 3 goes to 7.
    mStart.x = 2.0 * p.x - mStart.x;
    mEnd.x = 2.0 * p.x - mEnd.x;
    RefreshPlanBounds();
}

void WZLine::MirrorY(const WZVector3& p)
{
    mStart.y = 2.0 * p.y - mStart.y;
    mEnd.y = 2.0 * p.y - mEnd.y;
    RefreshPlanBounds();
}

void WZLine::MirrorZ(const WZVector3& p)
{
    mStart.z = 2.0 * p.z - mStart.z;
    mEnd.z = 2.0 * p.z - mEnd.z;
    RefreshPlanBounds();
}

namespace {

// Rotates p about the axis (2 = z, 0 = x, 1 = y) through c.
void RotatePoint(WZVector3& p, const WZRotation& r, int axis)
{
    // The offset is taken before p is written, since each second assignment needs the old
    // coordinates. A positive sine turns x towards y about z, x towards z about y, but z towards y
    // about x.
    const WZVector3 d = p - r.center;
    const double c = r.cosine, s = r.sine;
    if (axis == 2) {
        p.x = r.center.x + c * d.x - s * d.y;
        p.y = r.center.y + c * d.y + s * d.x;
    } else if (axis == 0) {
        p.y = r.center.y + c * d.y + s * d.z;
        p.z = r.center.z + c * d.z - s * d.y;
    } else {
        p.x = r.center.x + c * d.x - s * d.z;
        p.z = r.center.z + c * d.z + s * d.x;
    }
}

// The upright normal h and the side vector of a direction u.
void CrossSection(const WZVector3& u, WZVector3& h)
{
    WZVector3 s = WZVector3::Cross(WZVector3(0.0, 0.0, 1.0), u);
    // A nearly vertical direction has no horizontal side of its own, so the y axis stands in;
    // otherwise normalising would divide by almost nothing.
    if (s.LengthSq() < 1e-10)
        s = WZVector3(0.0, 1.0, 0.0);
    double l = 0.0;
    s = s.NormalizeWithLength(l);
    // For a direction along x the side is (0, 1, 0) and h is (0, 0, -1). The sign does not matter
    // as long as both rotation methods below get h from here.
    h = WZVector3::Cross(s, u).NormalizeWithLength(l);
}

} // namespace

WZVector3 WZLine::GetRotationReference() const
{
    WZVector3 u, h;
    UnitDirection3D(u);
    CrossSection(u, h);
    WZMatrix m;
    WZMatrix::RotationAboutAxis(mRotation, u, m);
    WZMatrix::TransformPoint(h, m);
    // Exactly one unit from the start, which RotationFromReference relies on.
    return mStart + h;
}

double WZLine::RotationFromReference(const WZVector3& r) const
{
    WZVector3 u, h;
    UnitDirection3D(u);
    CrossSection(u, h);
    WZMatrix m;
    WZMatrix::RotationAboutAxis(mRotation, u, m);
    WZMatrix::TransformPoint(h, m);
    // Both vectors have length 1, so the product is the cosine of the angle between them. The
    // clamp keeps rounding such as 1.0000000001 from making acos answer NaN.
    const double q = std::clamp(WZVector3::Dot(h, r - mStart), -1.0, 1.0);
    return std::acos(q) + mRotation;
}

void WZLine::RotatePoints(const WZRotation& r, int axis)
{
    const bool solid = IsSolidStyle();
    // Must be taken before the ends turn, because it is built from their old direction and the old
    // roll. It is then rotated like the ends, and the new roll is read from it against their new
    // direction.
    WZVector3 reference = solid ? GetRotationReference() : WZVector3();
    RotatePoint(mStart, r, axis);
    RotatePoint(mEnd, r, axis);
    if (axis == 2)
        RotatePoint(mCenter, r, axis);
    if (solid) {
        RotatePoint(reference, r, axis);
        mRotation = static_cast<float>(RotationFromReference(reference));
    }
}

void WZLine::RotateZ(const WZRotation& r)
{
    RotatePoints(r, 2);
}

void WZLine::RotateX(const WZRotation& r)
{
    RotatePoints(r, 0);
}

void WZLine::RotateY(const WZRotation& r)
{
    RotatePoints(r, 1);
}

void WZLine::TransformByMatrix(const WZMatrix& m)
{
    WZMatrix::TransformPoint(mStart, m);
    WZMatrix::TransformPoint(mEnd, m);
    if (mSolid)
        mSolid->TransformByMatrix(m);
    if (mDoc != nullptr && mDoc->mIn3DMode)
        MarkDisplayListStale();
}

void WZLine::Reverse()
{
    std::swap(mStart, mEnd);
}

void WZLine::SetEnds(const WZVector3& start, const WZVector3& end, BOOL bumpNumber)
{
    mStart = start;
    mEnd = end;
    // Any change of the ends made directly must refresh the bounds like this, as they are kept and
    // not worked out on demand.
    RefreshPlanBounds();
    if (bumpNumber)
        ++mNumber;
}

// ------------------------------------------------------------------------------------------- kind 1

void RegisterLineKind()
{
    // The factory answers a bare pointer to a new line, so the receiver owns it. The two
    // registrations after it let general code free the line's drag objects and get its plain plan
    // line through the kind number alone.
    RegisterObjectFactory(qvx::kKindLine, [](IDocumentModel* d) -> WZObject* { return new WZLine(d); });
    qvx::RegisterDragScratch(qvx::kKindLine, &WZLine::FreeDragScratchObjects);
    qvx::RegisterPlainPlanLine(qvx::kKindLine, &PlainPlanLineOfLine);
}
