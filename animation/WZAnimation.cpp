/*
 * Keeps the stored side of an animation action: defaults, copies, descriptions, scaling, and the
 * way to and from archives and state buffers. One field table drives defaults, copying and both
 * record formats; the methods around it add what the table does not cover, such as object
 * pointers, rotator state and adjustments for older files. A copy keeps the document but loses its
 * group and objects, so SetOwner has to bind it again. Older animation data enters through
 * FromAnimationData, which reduces each vector to a single number. Descriptions are built from the
 * stored values alone and change nothing.
 */
#include "animation/WZAnimation.h"

#include "animation/WZAnimationData.h"
#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/TransferContext.h"
#include "objects/WZGroup.h"
#include "platform/core/CArchive.h"
#include "preferences/CWZPreferences.h"

#include <array>
#include <cmath>

// The schema number stays apart from the file version: differences in layout are decided in
// Serialize through FileVersionOf.
IMPLEMENT_SERIAL(WZAnimation, CObject, 1)

namespace qvx {

// Shares its codes 0 to 4 with EndActionDescription, which words them differently. A new code
// needs an entry in both arrays and a higher bound in both checks.
const char* EndActionPageText(int code)
{
    static const char* const texts[] = {"No limit", "Stop animation", "Set new delta", "Change phase", "Hold position"};
    return code >= 0 && code < 5 ? texts[code] : "None";
}

const char* EndActionDescription(int code)
{
    static const char* const texts[] = {"None", "Stop", "Reset", "New phase", "Continue"};
    return code >= 0 && code < 5 ? texts[code] : "None";
}

// An unknown kind gives an empty string here, whereas AnimationKindName and
// AnimationKindDescription answer "None".
const char* AnimationKindText(int kind)
{
    static const char* const texts[] = {"Rotate the group around Axis Object", "Move the group along Axis Object",
                                        "Run a script"};
    return kind >= 0 && kind < 3 ? texts[kind] : "";
}

// A lower action of 1 with an upper action of 3 reads "Stop / New phase".
CString EndActionsText(int actionMin, int actionMax)
{
    CString text = EndActionDescription(actionMin);
    text += " / ";
    text += EndActionDescription(actionMax);
    return text;
}

CString AngleText(const IDocumentModel* doc, double radians)
{
    constexpr double kDegreesPerRadian = 57.29577951308232;
    const double degrees = radians * kDegreesPerRadian;
    // A dynamic_cast of a null pointer yields null, so a missing document and one that is not a
    // CDocInfo both fall through to the fixed format below.
    if (const auto* info = dynamic_cast<const CDocInfo*>(doc))
        return info->FormatAngle(degrees);
    CString text;
    // The two escaped bytes are the degree sign in UTF-8. Pi radians come out as 180.000 followed
    // by that sign.
    text.Format("%.3f\xC2\xB0", degrees);
    return text;
}

} // namespace qvx

namespace {

using qvx::FileVersionOf;
using qvx::ExportVersionOf;

// The sign Describe applies to a rotation before showing it. Without a preferences object it is
// -1, so a positive mDelta then reads as a negative angle.
double RotationDirection()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->mRotationDirection : -1.0;
}

// The first line of a script, without leading blanks and line breaks.
CString FirstScriptLine(const CString& script)
{
    const std::string& s = script.str();
    const size_t start = s.find_first_not_of(" \t\r\n");
    // A script that is empty or made of blanks and line breaks has no line to show, so the result
    // is empty.
    if (start == std::string::npos)
        return CString();
    const size_t newline = s.find('\n', start);
    // The search for the line break begins at the first visible character, so leading empty lines
    // do not end the result early. "\r\n  a = 1\r\nb = 2" gives "a = 1\r" here, and the carriage
    // return is dropped next.
    std::string line = newline == std::string::npos ? s.substr(start) : s.substr(start, newline - start);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return CString(line);
}

} // namespace

// Row order is the order of the fields in a file, while State(n) gives the place in a state
// record, so the two layouts are independent and moving or renumbering a row changes a stored
// format. Rows with FileBit share one byte, named by the first number, with the bit as the second.
// A member may have several rows: the end actions stand at 14 to 17 and again at 34 to 37 in state
// records, and mInts[3] occurs twice in files.
const qvx::fields::Table<WZAnimation>& WZAnimation::Fields()
{
    using R = WZAnimation;
    using qvx::fields::Coding;
    using qvx::fields::Reserved;
    // Exports to version 119 leave out the script, those to 191 also the name and the last number.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mPeriod).Default(10).State(1),
        QVX_FIELD(R, mKind).Default(kRotate).FileAs(Coding::Byte).State(0),
        // The limit flag byte.
        QVX_FIELD(R, mMaintainSpeedMin).FileBit(1, 2).State(31, Coding::Byte),
        QVX_FIELD(R, mMaintainSpeedMax).FileBit(1, 3).State(30, Coding::Byte),
        QVX_FIELD(R, mSecondMaintain).FileBit(1, 4).State(33, Coding::Byte),
        QVX_FIELD(R, mSpeedActionMaintain).FileBit(1, 5).State(32, Coding::Byte),
        QVX_FIELD(R, mHidden).FileBit(1, 6).State(19, Coding::Byte),
        QVX_FIELD(R, mVirtualMove).Default(1).FileBit(1, 7).State(18, Coding::Byte),
        QVX_FIELD(R, mCurDelta).NoState(),
        QVX_FIELD(R, mDelta).State(2),
        QVX_FIELD(R, mLimitMax).State(3),
        QVX_FIELD(R, mLimitMin).State(4),
        QVX_FIELD(R, mNewDeltaMax).State(5),
        QVX_FIELD(R, mNewDeltaMin).State(6),
        QVX_FIELD(R, mSpeedValue).State(7),
        QVX_FIELD(R, mKeptValue3).State(8),
        QVX_FIELD(R, mAcceleration).Default(100.0).State(9),
        QVX_FIELD(R, mKeptValue1).State(12),
        QVX_FIELD(R, mKeptValue2).State(13),
        QVX_FIELD(R, mEndActionMax).FileAs(Coding::Byte).State(34, Coding::Byte),
        QVX_FIELD(R, mEndActionMin).FileAs(Coding::Byte).State(35, Coding::Byte),
        QVX_FIELD(R, mSpeedAction).FileAs(Coding::Byte).State(36, Coding::Byte),
        QVX_FIELD(R, mSpeedAction2).FileAs(Coding::Byte).State(37, Coding::Byte),
        QVX_FIELD(R, mJoint).State(40),
        Reserved<R, BYTE>("reserved"),
        Reserved<R, BYTE>("reserved"),
        // The drive flag byte.
        QVX_FIELD(R, mScaleByTurn).FileBit(2, 0).State(23, Coding::Byte),
        QVX_FIELD(R, mScaleByGrade).FileBit(2, 1).State(22, Coding::Byte),
        QVX_FIELD(R, mThirdDrive).FileBit(2, 2).State(28, Coding::Byte),
        QVX_FIELD(R, mScaleBySpeed).FileBit(2, 3).State(24, Coding::Byte),
        QVX_FIELD(R, mScaleByChange).FileBit(2, 4).State(25, Coding::Byte),
        QVX_FIELD(R, mCarriedDrive1).FileBit(2, 5).State(27, Coding::Byte),
        QVX_FIELD(R, mCarriedDrive2).FileBit(2, 6).State(26, Coding::Byte),
        QVX_FIELD(R, mIndependentMotion).FileBit(2, 7).State(20, Coding::Byte),
        QVX_FIELD(R, mInts[3]).NoState().Again(),
        QVX_FIELD(R, mInts[0]).NoState().NoCopy(),
        QVX_FIELD(R, mInts[1]).NoState().NoCopy(),
        QVX_FIELD(R, mInts[2]).NoState().NoCopy(),
        QVX_FIELD(R, mPhase).Default("First phase").State(45),
        QVX_FIELD(R, mNextPhaseMax).State(46),
        QVX_FIELD(R, mNextPhaseMin).State(47),
        QVX_FIELD(R, mNextPhaseSpeed).State(48),
        QVX_FIELD(R, mFourthPhase).State(49),
        QVX_FIELD(R, mMotionNumber).State(50),
        QVX_FIELD(R, mReferenceNumber).State(51),
        QVX_FIELD(R, mAlignmentNumber).State(53),
        QVX_FIELD(R, mAxisNumber).State(52),
        QVX_FIELD(R, mInts[3]).NoState().NoCopy(),
        // Version 132: the third flag byte, the short value, the flag word, deceleration, four ints.
        QVX_FIELD(R, mScaleByThrottle).FileBit(3, 0).Since(132).NoState(),
        QVX_FIELD(R, mIncludeSubgroups).FileBit(3, 1).Since(132).State(38, Coding::Byte),
        QVX_FIELD(R, mPrimary).FileBit(3, 2).Since(132).State(39, Coding::Byte),
        Reserved<R, BYTE>("reserved").Since(132),
        QVX_FIELD(R, mShortValue).Since(132).State(29, Coding::Byte),
        QVX_FIELD(R, mFlagWord).Since(132).State(21, Coding::Byte),
        QVX_FIELD(R, mDeceleration).Default(100.0).Since(132).State(10),
        QVX_FIELD(R, mInts[4]).Since(132).NoState().NoCopy(),
        QVX_FIELD(R, mInts[5]).Since(132).NoState().NoCopy(),
        QVX_FIELD(R, mInts[6]).Since(132).NoState().NoCopy(),
        QVX_FIELD(R, mInts[7]).Since(132).NoState().NoCopy(),
        QVX_FIELD(R, mScript).Since(133).ExportFrom(120).State(43),
        QVX_FIELD(R, mName).Since(195).ExportFrom(192).State(44),
        QVX_FIELD(R, mFinalInt).Since(212).ExportFrom(192).State(42),
        // State records only: the extra number, a byte that holds nothing, the end actions first.
        QVX_FIELD(R, mExtraInt).NoFile().State(11).NoCopy(),
        Reserved<R, BYTE>("reserved").NoFile().State(41, Coding::Zero),
        QVX_FIELD(R, mEndActionMax).NoFile().State(14, Coding::Byte).Again(),
        QVX_FIELD(R, mEndActionMin).NoFile().State(15, Coding::Byte).Again(),
        QVX_FIELD(R, mSpeedAction).NoFile().State(16, Coding::Byte).Again(),
        QVX_FIELD(R, mSpeedAction2).NoFile().State(17, Coding::Byte).Again(),
        // Motion state: copies take the drive and approach values and reset the step counters.
        QVX_FIELD(R, mCurDeltaRate).NoFile().NoState(),
        QVX_FIELD(R, mApproachRate).NoFile().NoState(),
        QVX_FIELD(R, mApproachSpare[0]).NoFile().NoState(),
        QVX_FIELD(R, mApproachSpare[1]).NoFile().NoState(),
        QVX_FIELD(R, mDriveValue).NoFile().NoState(),
        QVX_FIELD(R, mDriveRate).NoFile().NoState(),
        QVX_FIELD(R, mSavedAcceleration).NoFile().NoState(),
        QVX_FIELD(R, mLastStep).NoFile().NoState(),
        QVX_FIELD(R, mLastDriveValue).NoFile().NoState(),
        QVX_FIELD(R, mStepValue).NoFile().NoState(),
        QVX_FIELD(R, mSpeedFactor).Default(1.0).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mElapsed).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mMaxFired).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mMinFired).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mSpeedActionFired).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mFiredSpare).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mStopping).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mBraking).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mRunning).NoFile().NoState().NoCopy(),
    };
    // The table is built on the first call and then shared by every record; it describes members
    // and holds no record's values.
    return table;
}

WZAnimation::WZAnimation()
{
    SetDefaults();
}

// Group and document are set first and survive, because SetDefaults leaves both alone. A null
// group gives a null document.
WZAnimation::WZAnimation(WZGroup* group) : mGroup(group), mDocument(group != nullptr ? group->mDoc : nullptr)
{
    SetDefaults();
}

// The bases are default-constructed, so the rotator state of the source does not carry over.
// SetDefaults has to run before CopyFrom, which leaves some members, such as mAligned, as it finds
// them.
WZAnimation::WZAnimation(const WZAnimation& source) : CObject(), WZRotator(), IGroupRecord(), INamedRecord()
{
    SetDefaults();
    CopyFrom(source);
}

void WZAnimation::SetDefaults()
{
    qvx::fields::SetDefaults(Fields(), *this);
    // These pointers, mAligned and the rotator part have no rows in the field table, so they are
    // cleared by hand.
    mReference = mAlignment = mMotion = mAxis = nullptr;
    mAligned = false;
    Reset();
    mRotatorAxis = nullptr;
}

void WZAnimation::CopyFrom(const WZAnimation& s)
{
    // A self-copy must stop here, since the lines below would cut the record off from its own
    // group and objects.
    if (&s == this)
        return;
    qvx::fields::Copy(Fields(), *this, s);
    mDocument = s.mDocument;
    mRotatorAxis = nullptr;
    // The pointers refer to objects bound for the source, so they are dropped. The copied object
    // numbers remain, and from them ResetForGroup can bind this record to the objects of its new
    // group.
    mReference = mAlignment = mMotion = mAxis = nullptr;
    mGroup = nullptr;
}

// A source of another type is ignored and this record stays as it was.
void WZAnimation::CopyRecord(const CObject& source)
{
    if (const auto* animation = dynamic_cast<const WZAnimation*>(&source))
        CopyFrom(*animation);
}

void WZAnimation::SetOwner(WZGroup* group, IDocumentModel* doc)
{
    mGroup = group;
    mDocument = doc;
}

// The caller gets a newly allocated record that points to the group but is not added to it here.
// Members without a counterpart in the data, such as the script and the name, keep their defaults.
WZAnimation* WZAnimation::FromAnimationData(const WZAnimationData& data, WZGroup* group)
{
    auto* a = new WZAnimation(group);
    a->mPeriod = data.mPeriod;
    a->mKind = data.mKind;
    a->mHidden = data.mHidden;
    const bool move = data.mKind == kMove;
    // A move is stored as a distance along its axis, so (3, 4, 0) becomes 5; a rotation has its
    // angle in x. A length has no sign, so the direction of a move is recovered further down.
    const auto scalar = [move](const WZVector3& v) { return move ? v.Length() : v.x; };
    a->mDelta = scalar(data.mInitialVelocity);
    a->mLimitMax = scalar(data.mLimitMaxVec);
    a->mLimitMin = scalar(data.mLimitMinVec);
    a->mNewDeltaMax = scalar(data.mNewVelocityMax);
    a->mNewDeltaMin = scalar(data.mNewVelocityMin);
    a->mAcceleration = scalar(data.mInitialAcceleration);
    a->mKeptValue1 = scalar(data.mVelocityMax);
    a->mKeptValue2 = scalar(data.mVelocityMin);
    a->mSpeedValue = scalar(data.mNewAccelerationMax);
    a->mKeptValue3 = scalar(data.mNewAccelerationMin);
    // Only a rotation can get here with a negative value, because lengths are never below zero.
    // The replacement has to come before the next assignment, so that deceleration starts from the
    // corrected value.
    if (a->mAcceleration < 0.0)
        a->mAcceleration = 100.0;
    a->mDeceleration = a->mAcceleration;
    a->mEndActionMax = data.mEndActionMax;
    a->mEndActionMin = data.mEndActionMin;
    // The maximum side goes to mSpeedAction and the minimum side to mSpeedAction2. The phases and
    // maintain flags below follow suit: mFourthPhase and mSecondMaintain take the minimum side.
    a->mSpeedAction = data.mVelocityEndActionMax;
    a->mSpeedAction2 = data.mVelocityEndActionMin;
    a->mPhase = data.mPhase;
    a->mNextPhaseMax = data.mNextPhaseMax;
    a->mNextPhaseMin = data.mNextPhaseMin;
    a->mNextPhaseSpeed = data.mNextPhaseVelocityMax;
    a->mFourthPhase = data.mNextPhaseVelocityMin;
    a->mMaintainSpeedMax = data.mMaintain[WZAnimationData::kPositionMax];
    a->mMaintainSpeedMin = data.mMaintain[WZAnimationData::kPositionMin];
    a->mSpeedActionMaintain = data.mMaintain[WZAnimationData::kVelocityMax];
    a->mSecondMaintain = data.mMaintain[WZAnimationData::kVelocityMin];
    a->mScaleByTurn = data.mScaleByTurn;
    a->mScaleByGrade = data.mScaleByGrade;
    a->mThirdDrive = data.mThirdDrive;
    a->mScaleBySpeed = data.mSpeedDrive;
    a->mScaleByChange = data.mScaleByChange;
    a->mCarriedDrive1 = data.mCarriedDrive1;
    a->mCarriedDrive2 = data.mCarriedDrive2;
    if (move) {
        // The older record names one object for both roles, so its number serves as reference and
        // as axis.
        a->mReferenceNumber = a->mAxisNumber = data.mReferenceNumber;
        a->mMotionNumber = data.mMotionNumber;
        WZObject* reference = a->mDocument != nullptr ? a->mDocument->FindObjectByNumber(data.mReferenceNumber) : nullptr;
        if (reference != nullptr && reference->GetKind() == qvx::kKindLine) {
            const WZVector3 line = reference->GetEndPoint() - reference->GetStartPoint();
            // A negative dot product means the old velocity ran against the line. With a line
            // along (10, 0, 0) and a velocity of (-3, 0, 0) the product is -30, so mDelta changes
            // from 3 to -3. Without a document, or when the reference is not a line, mDelta stays
            // positive.
            if (WZVector3::Dot(line, data.mInitialVelocity) < 0.0)
                a->mDelta = -a->mDelta;
        }
    } else {
        // For a rotation the old reference number is the axis; the motion number of the data is
        // not taken over.
        a->mAxisNumber = data.mReferenceNumber;
        a->mMotionNumber = -1;
        a->mReferenceNumber = 0;
    }
    a->mLastStep = data.mLastStep;
    a->mLastDriveValue = data.mLastDriveValue;
    return a;
}

CString WZAnimation::Describe() const
{
    // A name given by the user wins over any generated text, whatever the kind.
    if (!mName.IsEmpty())
        return mName;
    if (mKind == kScript)
        return FirstScriptLine(mScript);
    if (mKind != kRotate && mKind != kMove)
        return CString();
    CString period;
    period.Format("every %d ms", mPeriod);
    CString text;
    if (mKind == kMove) {
        const CString delta = mDocument != nullptr ? mDocument->FormatLength(mDelta) : CString();
        text.Format("Move %s %s", delta.c_str(), period.c_str());
    } else {
        // mDelta is in radians. With 0.1 and a direction of -1, the fallback format of AngleText
        // gives -5.730 degrees.
        const CString angle = qvx::AngleText(mDocument, mDelta * RotationDirection());
        text.Format("Rotate %s %s", angle.c_str(), period.c_str());
    }
    // The bracket appears as soon as one side has an action; the other side then reads "None".
    if (mEndActionMax != 0 || mEndActionMin != 0) {
        text += " [";
        text += qvx::EndActionsText(mEndActionMin, mEndActionMax);
        text += "]";
    }
    return text;
}

void WZAnimation::Scale(double f)
{
    // Rotations hold angles here, which do not change with the size of a drawing.
    if (mKind != kMove)
        return;
    // A new member that holds a distance or a rate of a move has to join this list, or it keeps
    // its old size when the group is scaled.
    for (double* v : {&mCurDelta, &mDelta, &mLimitMax, &mLimitMin, &mNewDeltaMax, &mNewDeltaMin, &mAcceleration,
                      &mDeceleration, &mSavedAcceleration, &mKeptValue1, &mKeptValue2, &mSpeedValue, &mKeptValue3})
        *v *= f;
}

// The turn is carried by sine and cosine; the angle itself is not needed.
void WZAnimation::RotateRecord(int axis, double angle, double sine, double cosine)
{
    qvx::TurnDirection(axis, mTranslation, sine, cosine);
}

bool WZAnimation::WriteState(ByteBuffer& b) const
{
    return qvx::fields::WriteState(Fields(), b, *this);
}

const BYTE* WZAnimation::ReadState(const BYTE* p, const BYTE* end)
{
    return qvx::fields::ReadState(Fields(), p, end, *this);
}

void WZAnimation::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The version comes from the archive, so an export to an older format can leave out fields
        // which that format does not have.
        qvx::fields::Store(Fields(), ar, *this, ExportVersionOf(ar));
        return;
    }
    const int v = FileVersionOf(ar);
    qvx::fields::Load(Fields(), ar, *this, v);
    // A stored deceleration of zero takes over the acceleration: 50 and 0 load as 50 and 50. Files
    // before 132 have no such field, so the test does not apply to them.
    if (v >= 132 && mDeceleration == 0.0)
        mDeceleration = mAcceleration;
    // In files before 185 the stored bit is overridden for rotations; moves and scripts keep what
    // was read.
    if (v < 185 && mKind == kRotate)
        mVirtualMove = false;
}
