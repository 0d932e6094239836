/*
 * Stores and transforms the older form of an animation action, whose velocities, limits and
 * accelerations are vectors. Serialize picks between the table-driven layout and a hand-written
 * reader for earlier versions, then tidies the values that both can bring in. The field table also
 * serves defaults, copies and state records, while AllVectors gives the mirroring, scaling and
 * turning methods one common list to work on. For a move the vectors are directions in space; for
 * a rotation x holds the angle. WZAnimation::FromAnimationData relies on that split when it
 * converts a record.
 */
#include "animation/WZAnimationData.h"

#include "animation/WZAnimation.h"
#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"

#include <array>

IMPLEMENT_SERIAL(WZAnimationData, CObject, 1)

namespace qvx {

// The names begin with a blank, so a caller can append them directly to other text; "None" has no
// such blank.
const char* AnimationKindName(int kind)
{
    static const char* const names[] = {" Rotate", " Translate", " Script"};
    return kind >= 0 && kind < 3 ? names[kind] : "None";
}

const char* AnimationKindDescription(int kind)
{
    static const char* const texts[] = {"Rotate the group around the Axis Object", "Move the group in 3-space",
                                        "Perform the actions in a Script"};
    return kind >= 0 && kind < 3 ? texts[kind] : "None";
}

} // namespace qvx

namespace {

using qvx::FileVersionOf;

// Bounds from files up to version 47 that lie beyond this value in either direction are loaded as
// 0.
constexpr double kOldLimit = 999999999.9;

// Files before version 44 hold only the x of each vector.
void GetVector(CArchive& ar, WZVector3& v, bool xOnly)
{
    // Clearing first leaves y and z at zero when the file supplies x alone.
    v = WZVector3();
    ar >> v.x;
    if (!xOnly)
        ar >> v.y >> v.z;
}

// A phase read as "Name [first]..." is "Name".
void DropFirstSuffix(CString& phase)
{
    // The search includes the blank before the bracket, so "Walk [first] 2" becomes "Walk" with no
    // trailing blank. A phase without the suffix is left alone.
    const int at = phase.Find(" [first]");
    if (at >= 0)
        phase = phase.Left(at);
}

// Files of this layout: from version 130 on, and the version-119 exports of this program.
bool HoldsCurrentLayout(int version)
{
    // Versions 120 to 129 therefore go to the older reader although they are higher than 119.
    return version > 129 || version == 119;
}

} // namespace

// Row order gives the file layout and State(n) the place in a state record, so neither may change
// for existing data. ReadOlderLayout also uses the rows of flag byte 1 to spread its flags, which
// ties those bit positions to the older files too.
const qvx::fields::Table<WZAnimationData>& WZAnimationData::Fields()
{
    using R = WZAnimationData;
    using qvx::fields::Coding;
    using qvx::fields::Reserved;
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mPeriod).Default(10).State(1),
        QVX_FIELD(R, mKind).Default(kRotate).FileAs(Coding::Byte).State(0),
        // The limit flag byte, then the drive flag byte.
        QVX_FIELD(R, mStoredFlag).FileBit(1, 1).State(16, Coding::Byte),
        QVX_FIELD(R, mMaintain[kPositionMin]).FileBit(1, 2).State(25, Coding::Byte),
        QVX_FIELD(R, mMaintain[kPositionMax]).FileBit(1, 3).State(24, Coding::Byte),
        QVX_FIELD(R, mMaintain[kVelocityMin]).FileBit(1, 4).State(27, Coding::Byte),
        QVX_FIELD(R, mMaintain[kVelocityMax]).FileBit(1, 5).State(26, Coding::Byte),
        QVX_FIELD(R, mHidden).FileBit(1, 6).State(17, Coding::Byte),
        QVX_FIELD(R, mScaleByTurn).FileBit(2, 0).State(19, Coding::Byte),
        QVX_FIELD(R, mScaleByGrade).FileBit(2, 1).State(20, Coding::Byte),
        QVX_FIELD(R, mThirdDrive).FileBit(2, 2).NoState(),
        QVX_FIELD(R, mSpeedDrive).FileBit(2, 3).NoState(),
        QVX_FIELD(R, mScaleByChange).FileBit(2, 4).State(18, Coding::Byte),
        QVX_FIELD(R, mCarriedDrive1).FileBit(2, 5).NoState(),
        QVX_FIELD(R, mCarriedDrive2).FileBit(2, 6).NoState(),
        Reserved<R, BYTE>("reserved"),
        QVX_FIELD(R, mFileInts[0]).FileAs(Coding::ReadOnly).NoState().KeptByCopy(),
        QVX_FIELD(R, mFileInts[1]).FileAs(Coding::ReadOnly).NoState().KeptByCopy(),
        QVX_FIELD(R, mInitialVelocity).State(2),
        QVX_FIELD(R, mLimitMaxVec).State(3),
        QVX_FIELD(R, mLimitMinVec).State(4),
        QVX_FIELD(R, mNewVelocityMax).State(5),
        QVX_FIELD(R, mNewVelocityMin).State(6),
        QVX_FIELD(R, mNewAccelerationMax).State(7),
        QVX_FIELD(R, mNewAccelerationMin).State(8),
        QVX_FIELD(R, mInitialAcceleration).State(9),
        QVX_FIELD(R, mVelocityMax).State(10),
        QVX_FIELD(R, mVelocityMin).State(11),
        QVX_FIELD(R, mEndActionMax).FileAs(Coding::Byte).State(28, Coding::Byte),
        QVX_FIELD(R, mEndActionMin).FileAs(Coding::Byte).State(29, Coding::Byte),
        QVX_FIELD(R, mVelocityEndActionMax).FileAs(Coding::Byte).State(30, Coding::Byte),
        QVX_FIELD(R, mVelocityEndActionMin).FileAs(Coding::Byte).State(31, Coding::Byte),
        QVX_FIELD(R, mPhase).Default("First phase").State(32),
        QVX_FIELD(R, mNextPhaseMax).State(33),
        QVX_FIELD(R, mNextPhaseMin).State(34),
        QVX_FIELD(R, mNextPhaseVelocityMax).State(35),
        QVX_FIELD(R, mNextPhaseVelocityMin).State(36),
        QVX_FIELD(R, mThirdNumber).State(37),
        QVX_FIELD(R, mReferenceNumber).State(38),
        QVX_FIELD(R, mMotionNumber).State(39),
        // State records: three bytes that hold nothing among the flags, the end actions first.
        Reserved<R, BYTE>("reserved").NoFile().State(21, Coding::Zero),
        Reserved<R, BYTE>("reserved").NoFile().State(22, Coding::Zero),
        Reserved<R, BYTE>("reserved").NoFile().State(23, Coding::Zero),
        QVX_FIELD(R, mEndActionMax).NoFile().State(12, Coding::Byte).Again(),
        QVX_FIELD(R, mEndActionMin).NoFile().State(13, Coding::Byte).Again(),
        QVX_FIELD(R, mVelocityEndActionMax).NoFile().State(14, Coding::Byte).Again(),
        QVX_FIELD(R, mVelocityEndActionMin).NoFile().State(15, Coding::Byte).Again(),
        // Motion state: copies take some, reset the drive and leave the rest.
        QVX_FIELD(R, mVelocity).NoFile().NoState(),
        QVX_FIELD(R, mWrapped).NoFile().NoState(),
        QVX_FIELD(R, mFirstStep).Default(1).NoFile().NoState(),
        QVX_FIELD(R, mDriveValue).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mDriveRate).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mOffset).NoFile().NoState().KeptByCopy(),
        QVX_FIELD(R, mAccelerationVec).NoFile().NoState().KeptByCopy(),
        QVX_FIELD(R, mLastAngle).NoFile().NoState().KeptByCopy(),
        QVX_FIELD(R, mLastStep).NoFile().NoState().KeptByCopy(),
        QVX_FIELD(R, mLastDriveValue).NoFile().NoState().KeptByCopy(),
        QVX_FIELD(R, mElapsed).NoFile().NoState().KeptByCopy(),
    };
    return table;
}

// SetDefaults has to come first: the rows marked KeptByCopy are skipped by CopyFrom and would
// otherwise stay uninitialized in a new object.
WZAnimationData::WZAnimationData(const WZAnimationData& source) : CObject(), WZRotator(), IGroupRecord()
{
    SetDefaults();
    CopyFrom(source);
}

// The pointers lead into this object and are valid only as long as it lives. A new vector member
// must be added here and counted in kVectorCount, or mirroring, scaling and turning will pass it
// by.
std::array<WZVector3*, WZAnimationData::kVectorCount> WZAnimationData::AllVectors()
{
    return {&mVelocity,       &mOffset,           &mInitialVelocity,    &mLimitMaxVec,       &mLimitMinVec,
            &mNewVelocityMax, &mNewVelocityMin,   &mInitialAcceleration, &mAccelerationVec,  &mVelocityMax,
            &mVelocityMin,    &mNewAccelerationMax, &mNewAccelerationMin};
}

void WZAnimationData::SetDefaults()
{
    qvx::fields::SetDefaults(Fields(), *this);
    // mFired and the rotator part have no rows in the table, so they are reset separately.
    for (BYTE& fired : mFired)
        fired = 0;
    WZRotator::Reset();
    mRotatorAxis = nullptr;
}

void WZAnimationData::CopyFrom(const WZAnimationData& s)
{
    if (&s == this)
        return;
    // Each row decides whether its member is taken over, reset or left as it is in the target, so
    // after a copy mOffset and mElapsed still hold the target's own values.
    qvx::fields::Copy(Fields(), *this, s);
    mRotatorAxis = nullptr;
}

void WZAnimationData::CopyRecord(const CObject& source)
{
    if (const auto* data = dynamic_cast<const WZAnimationData*>(&source))
        CopyFrom(*data);
}

CString WZAnimationData::Describe(const IDocumentModel* doc) const
{
    // Scripts and unknown kinds have no description.
    if (mKind != kRotate && mKind != kMove)
        return CString();
    CString period;
    period.Format("every %d ms", mPeriod);
    CString text;
    if (mKind == kMove) {
        CString axes;
        const char* const names[3] = {"X", "Y", "Z"};
        const double components[3] = {mInitialVelocity.x, mInitialVelocity.y, mInitialVelocity.z};
        for (int i = 0; i < 3; ++i) {
            // Only axes with movement are named, without their amounts: a velocity of (1, 0, 2) at
            // the default period reads "Move in X, Z every 10 ms", and a zero velocity reads "Move
            // (none) every 10 ms".
            if (components[i] == 0.0)
                continue;
            axes += axes.IsEmpty() ? "in " : ", ";
            axes += names[i];
        }
        text.Format("Move %s %s", axes.IsEmpty() ? "(none)" : axes.c_str(), period.c_str());
    } else {
        // The sign is always reversed here, whereas WZAnimation::Describe takes it from the
        // preferences.
        const CString angle = qvx::AngleText(doc, -mInitialVelocity.x);
        text.Format("Rotate %s %s", angle.c_str(), period.c_str());
    }
    if (mEndActionMax != 0 || mEndActionMin != 0) {
        text += ", limited (";
        text += qvx::EndActionsText(mEndActionMin, mEndActionMax);
        text += ")";
    }
    return text;
}

// The axis counts from x, so it must be 0, 1 or 2. The kind is not consulted: with axis 0 the
// angle of a rotation, kept in x, changes sign as well.
void WZAnimationData::MirrorAxis(int axis)
{
    for (WZVector3* v : AllVectors())
        (&v->x)[axis] = -(&v->x)[axis];
}

// Scales one component only and, unlike Scale, applies to each kind of record.
void WZAnimationData::ScaleAxis(int axis, double factor)
{
    for (WZVector3* v : AllVectors())
        (&v->x)[axis] *= factor;
}

void WZAnimationData::Scale(double factor)
{
    // The x of a rotation is an angle, which must not grow with the drawing.
    if (mKind != kMove)
        return;
    for (WZVector3* v : AllVectors())
        *v *= factor;
}

void WZAnimationData::RotateAbout(int axis, double sine, double cosine)
{
    // Only the vectors of a move are directions in space. Turning a rotation's vectors would
    // spread the angle from x into the other components.
    if (mKind != kMove)
        return;
    for (WZVector3* v : AllVectors())
        qvx::TurnDirection(axis, *v, sine, cosine);
}

bool WZAnimationData::WriteState(ByteBuffer& b) const
{
    return qvx::fields::WriteState(Fields(), b, *this);
}

// Returns the position after the record, which is where the caller continues reading.
const BYTE* WZAnimationData::ReadState(const BYTE* p, const BYTE* end)
{
    return qvx::fields::ReadState(Fields(), p, end, *this);
}

void WZAnimationData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // No row in this table depends on a version, so no export version is asked for.
        qvx::fields::Store(Fields(), ar, *this, 0);
        return;
    }
    const int v = FileVersionOf(ar);
    if (!HoldsCurrentLayout(v)) {
        ReadOlderLayout(ar, v);
        return;
    }
    qvx::fields::Load(Fields(), ar, *this, v);
    // Keeps the low 26 bits of the period, as the older reader does, so the result lies between 0
    // and 67108863.
    mPeriod &= 0x3FFFFFF;
    DropFirstSuffix(mPhase);
    // Of the versions that reach this point only 119 is below 128. Its third number has to be read
    // to keep the archive in step, but the value is not used.
    if (v < 128) {
        mThirdNumber = 0;
        mLastAngle = 0.0;
    }
}

// The layouts before version 130: periods in hundreds (before 62), vectors of x alone (before 44),
// no drive flags, fewer vectors, end actions and phases.
void WZAnimationData::ReadOlderLayout(CArchive& ar, int v)
{
    // Reads must follow the exact order of the file, since one value too many or too few shifts
    // everything after it. Most members that a version lacks keep what they held before the call.
    const bool xOnly = v < 44;
    if (v < 62) {
        WORD hundreds = 0;
        ar >> hundreds;
        // A stored 5 becomes 500 ms, and the largest 16-bit value, 6553500, still fits an int.
        mPeriod = hundreds * 100;
    } else {
        DWORD period = 0;
        ar >> period;
        mPeriod = static_cast<int>(period & 0x3FFFFFF);
    }
    BYTE kind = 0;
    BYTE flags = 0;
    ar >> kind >> flags;
    mKind = kind;
    // The flag byte is present in each older version, but up to version 50 it is read and not
    // applied.
    if (v > 50)
        qvx::fields::SetFileBits(Fields(), 1, flags, *this);
    if (v < 62) {
        WORD ignored = 0;
        // Takes two bytes out of the stream that have no member here.
        ar >> ignored;
    }
    if (v < 47) {
        WZVector3 older;
        GetVector(ar, older, xOnly);
        // Versions before 47 have one more vector in front, which is kept as mVelocity; the loop
        // below then reads mInitialVelocity from the file.
        mVelocity = mInitialVelocity = older;
    }
    for (WZVector3* vec : {&mInitialVelocity, &mLimitMaxVec, &mLimitMinVec, &mNewVelocityMax, &mNewVelocityMin})
        GetVector(ar, *vec, xOnly);
    if (v >= 48) {
        GetVector(ar, mNewAccelerationMax, xOnly);
        GetVector(ar, mNewAccelerationMin, xOnly);
    }
    for (WZVector3* vec : {&mInitialAcceleration, &mVelocityMax, &mVelocityMin})
        GetVector(ar, *vec, xOnly);
    BYTE actions[4] = {0, 0, 0, 0};
    if (v < 44) {
        ar >> actions[0];
        // Before version 44 there is one action byte. It is read to move on and then cleared, so
        // these files load without end actions.
        actions[0] = 0;
    } else {
        ar >> actions[0] >> actions[1];
        // Versions 44 to 47 have only the two position actions; the velocity actions stay 0.
        if (v >= 48)
            ar >> actions[2] >> actions[3];
    }
    mEndActionMax = actions[0];
    mEndActionMin = actions[1];
    mVelocityEndActionMax = actions[2];
    mVelocityEndActionMin = actions[3];
    // Two phases are present in each older version; from 50 on three more follow.
    ar >> mPhase >> mNextPhaseMax;
    if (v > 49)
        ar >> mNextPhaseMin >> mNextPhaseVelocityMax >> mNextPhaseVelocityMin;
    DropFirstSuffix(mPhase);
    if (v >= 44)
        ar >> mThirdNumber >> mReferenceNumber;
    if (v > 45)
        ar >> mMotionNumber;
    if (v <= 47) {
        for (int axis = 0; axis < 3; ++axis) {
            double& high = (&mLimitMaxVec.x)[axis];
            double& low = (&mLimitMinVec.x)[axis];
            // For these files a limit of 1000000000 or -1000000000 becomes 0, while one of 500 is
            // kept. The tests are one-sided: high is checked only upwards and low only downwards.
            if (high > kOldLimit)
                high = 0.0;
            if (low < -kOldLimit)
                low = 0.0;
        }
    }
    if (v < 128) {
        // The number was read above for the sake of the stream position; its value is dropped
        // here, as Serialize does for version 119.
        mThirdNumber = 0;
        mLastAngle = 0.0;
    }
}
