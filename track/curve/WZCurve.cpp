// The connection curve as an object: construction, defining from ends and directions, copies,
// the file record and the state record.

#include "track/curve/WZCurve.h"

#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "platform/core/MessageBox.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"
#include "track/curve/CurveGeometry.h"
#include "track/curve/CurveSettings.h"
#include "track/TrackPreferences.h"

#include <cmath>
#include <new>

// The archive makes an empty curve through the default constructor and then lets Serialize fill
// it.
IMPLEMENT_SERIAL(WZCurve, CObject, 1)

namespace {

using qvx::curve::ClosestApproachOfLines;
using qvx::curve::Segment;

constexpr double kValueLimit = 1e10;

using qvx::track::MetricDefaults;

// Records hold this number in place of the pointer; a curve without a document gives 0.
int CutAndFillNumberOf(const WZCurve& c)
{
    return c.mDoc != nullptr ? c.mDoc->CutAndFillNumber(c.mCutAndFill) : 0;
}

void WriteCutAndFill(CArchive& ar, const WZCurve& c, int)
{
    ar << CutAndFillNumberOf(c);
}

void ReadCutAndFill(CArchive& ar, WZCurve& c, int)
{
    int number = 0;
    ar >> number;
    // The number is read even without a document, so that the archive stands at the next field.
    // mDoc has to be set before loading for the record to be found.
    c.mCutAndFill = c.mDoc != nullptr ? c.mDoc->FindCutAndFill(number) : nullptr;
}

// A direction given to Define: flat, unit, and the x axis when it has no plan length.
WZVector3 FlatDirection(WZVector3 u)
{
    u.z = 0.0;
    if (u.LengthSq() >= 1e-32)
        u.Normalize();
    // A vertical direction (0, 0, 1) is zero after flattening, is not normalised above and ends
    // here as (1, 0, 0).
    if (u.x * u.x + u.y * u.y < 1e-16)
        u.x = 1.0;
    return u;
}

} // namespace

// One table serves the file record, the state record and the copy made by ChainImage, so a field
// that must survive these belongs here. CopyFrom and CopyAttributes don't use it and list their
// fields themselves.
const qvx::fields::Table<WZCurve>& WZCurve::Fields()
{
    using R = WZCurve;
    using qvx::fields::Coding;
    // Built on the first call and then shared by all curves.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mStart).State(0),
        // Files and state records hold the chain's end and end direction here (see ChainImage).
        QVX_FIELD(R, mEnd).State(1),
        QVX_FIELD(R, mNoEasements).FileBit(1, 0, 4).State(33),
        QVX_FIELD(R, mFixedRadiusOn).FileBit(1, 1, 4).State(34),
        QVX_FIELD(R, muvStart).State(3),
        QVX_FIELD(R, muvEnd).State(4),
        QVX_FIELD(R, mFixedRadius).Default(1.0).Range(-kValueLimit, kValueLimit).State(18),
        QVX_FIELD(R, mEntryEasementFactor).Default(0.1).Range(0.0, 1.0).State(20),
        QVX_FIELD(R, mExitEasementFactor).Default(0.1).Range(0.0, 1.0).State(21),
        QVX_FIELD(R, mMaxRadius).Default(2.0).Range(-kValueLimit, kValueLimit).Since(kMaxRadiusVersion).State(19),
        QVX_ARRAY(R, mReserved).Since(kReservedVersion).NoState().NoCopy(),
        qvx::fields::Custom<R>("cutAndFill", WriteCutAndFill, ReadCutAndFill),
        QVX_FIELD(R, mCentre).NoFile().State(2),
        QVX_FIELD(R, mBisector).NoFile().State(5),
        QVX_FIELD(R, mAxis).NoFile().State(6),
        QVX_ARRAY(R, mAxisLine).NoFile().State(7),
        QVX_FIELD(R, mArcStart).NoFile().State(9),
        QVX_FIELD(R, mArcEnd).NoFile().State(10),
        QVX_FIELD(R, mArcMiddle).NoFile().State(11),
        QVX_FIELD(R, mVertex).NoFile().State(12),
        QVX_FIELD(R, mAttachPoint).NoFile().State(13),
        QVX_FIELD(R, mEntrySpiralStart).NoFile().State(14),
        QVX_FIELD(R, mExitSpiralEnd).NoFile().State(15),
        QVX_FIELD(R, mArcRadius).NoFile().State(16),
        QVX_FIELD(R, mTurn).NoFile().State(17),
        QVX_FIELD(R, mEntryShift).NoFile().State(22),
        QVX_FIELD(R, mExitShift).NoFile().State(23),
        QVX_FIELD(R, mVertexAngle).NoFile().State(24),
        QVX_FIELD(R, mLength).NoFile().State(25),
        QVX_FIELD(R, mEntrySpiralLength).NoFile().State(26),
        QVX_FIELD(R, mExitSpiralLength).NoFile().State(27),
        QVX_FIELD(R, mLeadInLength).NoFile().State(28),
        QVX_FIELD(R, mLeadOutLength).NoFile().State(29),
        QVX_FIELD(R, mSweep).NoFile().State(30),
        QVX_FIELD(R, mEditEnd).NoFile().State(31),
        QVX_FIELD(R, mStraight).NoFile().State(32),
    };
    return table;
}

WZCurve::WZCurve() : WZObject()
{
    InitCurve(nullptr);
}

WZCurve::WZCurve(IDocumentModel* doc) : WZObject(doc)
{
    InitCurve(doc);
}

// The base part is default-constructed because CopyFrom copies it as well. For a curve with a
// partner, CopyFrom comes back here once for each further curve of the chain.
WZCurve::WZCurve(const WZCurve& source) : WZObject()
{
    InitCurve(nullptr);
    CopyFrom(&source);
}

WZCurve::~WZCurve()
{
    DeletePartner();
}

// Sets the starting values in layers: first the defaults for the unit system, then the document's
// radii where they are set, since 0 there means not set. Without a document the first layer
// stands.
void WZCurve::InitCurve(IDocumentModel* doc)
{
    mKind = qvx::kKindCurve;
    const bool metric = MetricDefaults();
    mFixedRadius = metric ? 1.0 : 0.9144;
    mMaxRadius = metric ? 2.0 : 3.048;
    mEntryEasementFactor = mExitEasementFactor = 0.1;
    if (doc == nullptr)
        return;
    const qvx::curve::CurveSettings settings = qvx::curve::CurveSettingsOf(doc, doc->mCurrentLayer);
    if (settings.connectRadius > 0.0)
        mFixedRadius = settings.connectRadius;
    if (settings.maxConnectRadius > 0.0)
        mMaxRadius = settings.maxConnectRadius;
    // The percentage is held to 1..100, so the factors lie within 0.01..1; 50 gives 0.5.
    mEntryEasementFactor = mExitEasementFactor = 0.01 * settings.easementPercent;
    mCutAndFill = qvx::track::CurrentCutAndFill(doc);
    if (doc->mCurrentLayer != nullptr)
        SetBit(mFlags, qvx::kFlagTrack, (doc->mCurrentLayer->mNewObjectsAsTrack & 1) != 0);
}

// A curve owns its partner. The partner's destructor calls this again, so the whole rest of the
// chain goes with it.
void WZCurve::DeletePartner()
{
    delete mPartner;
    mPartner = nullptr;
}

// Follows the partners to the curve that ends the chain, which is this one when it has none. The
// chain must not loop, or the walk would not end.
const WZCurve& WZCurve::Last() const
{
    const WZCurve* c = this;
    while (c->mPartner != nullptr)
        c = c->mPartner;
    return *c;
}

void WZCurve::Define(const WZVector3& start, const WZVector3& end, const WZVector3& startDirection,
                     const WZVector3& endDirection, double radius)
{
    DefineWithOwner(nullptr, start, end, startDirection, endDirection, radius);
}

// Drops any earlier solution, links and partner, then prepares the curve from its ends and
// flattened directions. When the two direction lines have a common perpendicular, only mArcMiddle
// is placed and the lengths stay 0; parallel lines are solved at once.
void WZCurve::DefineWithOwner(WZCurve* owner, const WZVector3& start, const WZVector3& end, const WZVector3& u0,
                              const WZVector3& u1, double radius)
{
    mStart = start;
    mEnd = end;
    muvStart = FlatDirection(u0);
    muvEnd = FlatDirection(u1);
    // A radius of 0 or less leaves the radius free and keeps the former mFixedRadius for later
    // use.
    mFixedRadiusOn = radius > 0.0 ? 1 : 0;
    if (mFixedRadiusOn)
        mFixedRadius = radius;
    mLeadInLength = mLeadOutLength = mEntryShift = mExitShift = 0.0;
    mEditEnd = mEditState = mStraight = 0;
    mTurn = mSweep = 1.0;
    DeletePartner();
    mOwner = owner;
    mStartLinked = mEndLinked = nullptr;
    mVertex = WZVector3();
    mAttachPoint = kNoPoint;
    mParallel = 0;
    mArcRadius = 1.0;
    mVertexAngle = mLength = mEntrySpiralLength = mExitSpiralLength = 0.0;

    // The end points are one unit along the directions; only the lines through them matter below,
    // not these lengths.
    const Segment startLine{mStart, mStart + muvStart};
    const Segment endLine{mEnd, mEnd + muvEnd};
    WZVector3 meet;
    // Start (0, 0, 0) along x and end (10, 10, 0) along y meet at (10, 0, 0), which becomes
    // mArcMiddle. For lines at different heights it is the middle of their shortest connection.
    if (ClosestApproachOfLines(startLine, endLine, meet) >= 0.0) {
        mArcMiddle = meet;
        return;
    }
    mParallel = 1;
    const WZVector3 middle = qvx::curve::MidPoint(mStart, mEnd);
    // Parallel unit directions that differ are opposite, so their difference runs along muvStart.
    // Start (0, 0, 0) along x and end (0, 4, 0) along minus x give the middle (0, 2, 0) and
    // mArcMiddle (1, 2, 0).
    if (WZVector3::DistanceSq(muvStart, muvEnd) >= 1e-16)
        mArcMiddle = middle + qvx::curve::Normalise(muvStart - muvEnd);
    else
        mArcMiddle = middle + qvx::curve::Normalise(muvStart);
    Solve(true);
}

// Replaces only the bad coordinates with 0, after a message for each bad direction when there is a
// document to show it. The result need not have unit length; the loading code passes it through
// FlatDirection afterwards.
void WZCurve::CheckDirections()
{
    const auto check = [this](WZVector3& u, const char* format) {
        if (!qvx::curve::PointIsInvalid(u))
            return;
        if (mDoc != nullptr) {
            CString text;
            text.Format(format, mNumber);
            mDoc->Services().MessageBox(text, MB_OK, 0);
        }
        qvx::curve::SanitisePoint(u);
    };
    check(muvStart, "Bad muvStart in WZCurve #%d");
    check(muvEnd, "Bad muvEnd in WZCurve #%d");
}

// Takes over the style and, from another curve, the radius and easement settings. Ends, directions
// and the solution stay as they are, and nothing is solved again here. A source that is not a
// curve gives its style only.
void WZCurve::CopyAttributes(const WZObject* source)
{
    if (source == nullptr)
        return;
    CopyStyleFrom(source);
    const auto* other = dynamic_cast<const WZCurve*>(source);
    if (other == nullptr)
        return;
    mNoEasements = other->mNoEasements;
    mFixedRadiusOn = other->mFixedRadiusOn;
    mFixedRadius = other->mFixedRadius;
    mMaxRadius = other->mMaxRadius;
    mEntryEasementFactor = other->mEntryEasementFactor;
    mExitEasementFactor = other->mExitEasementFactor;
}

void WZCurve::CopyFrom(const WZObject* source)
{
    // Copying onto itself must stop here, because DeletePartner below would destroy the chain that
    // is about to be copied.
    if (source == this)
        return;
    WZObject::CopyFrom(source);
    // Set again so that the object stays a curve whatever the base copy did with the kind.
    mKind = qvx::kKindCurve;
    const auto* other = dynamic_cast<const WZCurve*>(source);
    if (other == nullptr)
        return;
    // Attachments and links describe the source's place among its neighbours, so the copy starts
    // without them.
    mStartAttached = mEndAttached = mStartAttached2 = mEndAttached2 = mParallel = mExtend = 0;
    mMarkStart = mMarkEnd = 1;
    mStartLinked = mEndLinked = mOwner = nullptr;
    for (double& r : mReserved)
        r = 0.0;
    // The solution is copied along with the settings, so the copy needs no new solve.
    mEditEnd = other->mEditEnd;
    mEditState = other->mEditState;
    mStraight = other->mStraight;
    mNoEasements = other->mNoEasements;
    mFixedRadiusOn = other->mFixedRadiusOn;
    mCutAndFill = other->mCutAndFill;
    muvStart = other->muvStart;
    muvEnd = other->muvEnd;
    mTurn = other->mTurn;
    mArcRadius = other->mArcRadius;
    mFixedRadius = other->mFixedRadius;
    mMaxRadius = other->mMaxRadius;
    mEntryEasementFactor = other->mEntryEasementFactor;
    mExitEasementFactor = other->mExitEasementFactor;
    mSweep = other->mSweep;
    mAxis = other->mAxis;
    mCentre = other->mCentre;
    mEntrySpiralStart = other->mEntrySpiralStart;
    mExitSpiralEnd = other->mExitSpiralEnd;
    mAxisLine[0] = other->mAxisLine[0];
    mAxisLine[1] = other->mAxisLine[1];
    mEntrySpiral = other->mEntrySpiral;
    mExitSpiral = other->mExitSpiral;
    mArcStart = other->mArcStart;
    mArcEnd = other->mArcEnd;
    mBisector = other->mBisector;
    mArcMiddle = other->mArcMiddle;
    mVertex = other->mVertex;
    mAttachPoint = other->mAttachPoint;
    mEntryShift = other->mEntryShift;
    mExitShift = other->mExitShift;
    mVertexAngle = other->mVertexAngle;
    mLength = other->mLength;
    mEntrySpiralLength = other->mEntrySpiralLength;
    mExitSpiralLength = other->mExitSpiralLength;
    mLeadInLength = other->mLeadInLength;
    mLeadOutLength = other->mLeadOutLength;
    DeletePartner();
    if (other->mPartner == nullptr)
        return;
    // The copy owns a chain of its own.
    mPartner = new (std::nothrow) WZCurve(*other->mPartner);
    // Without memory for the partner the copy stays a single curve.
    if (mPartner == nullptr)
        return;
    // The copy constructor left the partner without an owner. CopyAttributes then gives it the
    // style and settings of this curve.
    mPartner->mOwner = this;
    mPartner->CopyAttributes(this);
}

WZObject* WZCurve::CreateSame() const
{
    // Gives null when the memory cannot be had.
    return new (std::nothrow) WZCurve(*this);
}

// Links this curve and its partner to each other as neighbours, apart from the ownership that
// mPartner and mOwner express. Curves further down the chain are not touched.
void WZCurve::LinkChain()
{
    if (mPartner == nullptr)
        return;
    mPartner->mStartLinked = this;
    mEndLinked = mPartner;
}

// Clears the pointer in this curve and, by recursion, in the rest of the chain, so that none of
// them still refers to the record.
void WZCurve::ForgetCutAndFill(WZCutAndFill* record)
{
    if (mCutAndFill == record)
        mCutAndFill = nullptr;
    if (mPartner != nullptr)
        mPartner->ForgetCutAndFill(record);
}

namespace {

// The fields the records hold, with the chain's far end and far direction in place of the owner's.
struct ChainImage {
    // Partners are not written, so the record has to span the chain: a curve from A to B with a
    // partner from B to C is stored as A to C. mReserved is copied by hand because the table marks
    // it NoCopy, and mDoc is needed to turn the cut and fill pointer into its number.
    explicit ChainImage(const WZCurve& c)
    {
        qvx::fields::Copy(WZCurve::Fields(), curve, c);
        std::copy(std::begin(c.mReserved), std::end(c.mReserved), std::begin(curve.mReserved));
        curve.mDoc = c.mDoc;
        curve.mCutAndFill = c.mCutAndFill;
        curve.mEnd = c.Last().mEnd;
        curve.muvEnd = c.Last().muvEnd;
    }
    // Runs before the member's own destructor, so the temporary curve is destroyed without a
    // document.
    ~ChainImage() { curve.mDoc = nullptr; }
    WZCurve curve;
};

} // namespace

// Replaces unusable coordinates by 0, silently for the ends and with a message for the directions.
// Both loading paths call it before they use the values.
void WZCurve::RepairLoaded()
{
    for (WZVector3* p : {&mStart, &mEnd})
        qvx::curve::SanitisePoint(*p);
    CheckDirections();
}

void WZCurve::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        // A curve without a record takes the document's first one, so storing can change the curve
        // itself.
        if (mCutAndFill == nullptr && mDoc != nullptr)
            mCutAndFill = mDoc->FirstCutAndFill();
        const ChainImage image(*this);
        qvx::fields::Store(Fields(), ar, image.curve, qvx::ExportVersionOf(ar));
        return;
    }
    mKind = qvx::kKindCurve;
    // A file holds no partner, so one left from before would not belong to the loaded curve.
    DeletePartner();
    qvx::fields::Load(Fields(), ar, *this, qvx::FileVersionOf(ar));
    RepairLoaded();
    // Resets everything the file does not hold. Passing 0 for a free radius keeps the switch off
    // and the loaded mFixedRadius unchanged.
    Define(mStart, mEnd, muvStart, muvEnd, mFixedRadiusOn ? mFixedRadius : 0.0);
}

int WZCurve::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    // Remembered so that a failure further down also removes the base part, and the buffer never
    // keeps half a record.
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    if (mCutAndFill == nullptr && mDoc != nullptr)
        const_cast<WZCurve*>(this)->mCutAndFill = mDoc->FirstCutAndFill();
    const ChainImage image(*this);
    // The number comes after the table's fields, and ReadState has to read it in the same place.
    if (!qvx::fields::WriteState(Fields(), buffer, image.curve) || !buffer.PushInt(CutAndFillNumberOf(*this))) {
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

// Reads what WriteState wrote and returns the position after it, or null when the data is too
// short. A null result does not mean an unchanged object, since the base part is read first.
const BYTE* WZCurve::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    // Tested before the first field of the curve is read.
    if (p == nullptr || end - p < kStateSize)
        return nullptr;
    p = qvx::fields::ReadState(Fields(), p, end, *this);
    int number = 0;
    p = ReadInt(p, end, number);
    if (p == nullptr)
        return nullptr;
    mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(number) : nullptr;
    // The record holds no links, so pointers from the former state must not stay.
    mStartLinked = mEndLinked = nullptr;
    mExtend = 0;
    // The record never carries a partner: one this curve owned is deleted, not leaked.
    DeletePartner();
    mOwner = nullptr;
    for (WZVector3* v : {&mCentre, &mBisector, &mAxis, &mAxisLine[0], &mAxisLine[1], &mArcStart, &mArcEnd,
                         &mArcMiddle, &mVertex, &mEntrySpiralStart, &mExitSpiralEnd})
        qvx::curve::SanitisePoint(*v);
    // The order matters: bad coordinates become 0 first, then the directions become flat unit
    // vectors, and only then does Solve use them. NaN left in a direction would pass through
    // FlatDirection.
    RepairLoaded();
    muvStart = FlatDirection(muvStart);
    muvEnd = FlatDirection(muvEnd);
    Solve(true);
    return p;
}

// Gives the unit direction that points out of the curve at the chosen end, with the slope in z.
void WZCurve::GetEndDirection(WZVector3& out, bool atEnd) const
{
    if (mStraight) {
        // Either way the chord points away from the curve; one too short to normalise is returned
        // as it is.
        const WZVector3 chord = atEnd ? mEnd - mStart : mStart - mEnd;
        const double length = chord.Length();
        out = length < 1e-16 ? chord : chord * (1.0 / length);
        return;
    }
    // muvStart points into the curve, so it is reversed to point outward. The far direction comes
    // from the last curve of the chain.
    WZVector3 plan = atEnd ? Last().muvEnd : muvStart * -1.0;
    plan.z = 0.0;
    if (plan.PlanLengthSq() >= 1e-32)
        plan = qvx::curve::NormalisePlan(plan);
    const double length = Length3D();
    // One grade serves the whole chain: a rise of 1 on a length of 10 gives 0.1 at the end and
    // -0.1 at the start, where the direction runs backwards. A zero length counts as level.
    const double grade = length > 0.0 ? (Last().mEnd.z - mStart.z) / length : 0.0;
    out = WZVector3(plan.x, plan.y, atEnd ? grade : -grade);
    if (out.LengthSq() >= 1e-32)
        out.Normalize();
}

// Like the three setters below, writes the value to this curve and the partners after it, so that
// the chain keeps one setting. A call on a partner leaves the curves before it alone, and none of
// these setters solves the curve again.
void WZCurve::SetFixedRadius(double r)
{
    for (WZCurve* c = this; c != nullptr; c = c->mPartner)
        c->mFixedRadius = r;
}

void WZCurve::SetMaxRadius(double r)
{
    for (WZCurve* c = this; c != nullptr; c = c->mPartner)
        c->mMaxRadius = r;
}

void WZCurve::SetEntryEasementFactor(double f)
{
    for (WZCurve* c = this; c != nullptr; c = c->mPartner)
        c->mEntryEasementFactor = f;
}

void WZCurve::SetExitEasementFactor(double f)
{
    for (WZCurve* c = this; c != nullptr; c = c->mPartner)
        c->mExitEasementFactor = f;
}

// Reads the document and layer anew at each call, so a changed setting shows in the next result
// without any update here.
qvx::curve::CurveSettings WZCurve::Settings() const
{
    return qvx::curve::CurveSettingsOf(mDoc, mLayer);
}

void qvx::curve::RegisterCurveKind()
{
    // Passing the document to the constructor gives a curve made by the factory the document's
    // radii, easement factors and cut and fill record.
    RegisterObjectFactory(qvx::kKindCurve, [](IDocumentModel* d) -> WZObject* { return new WZCurve(d); });
}
