/*
 * Holds the data that turns a group into a rail car and carries it through files, copies and state
 * images. One table, Fields(), drives defaults, copying, archive and image, so a stored field is
 * declared once there. The object pointers stay outside the table: ClearLinks drops them on reset,
 * copy and image read, and mThrottleLink is handled apart from them. Serialize loads through the
 * table and then corrects values from older file versions, step by step. The remaining methods
 * adjust the record when its group is scaled, turned, renumbered or coupled.
 */
#include "animation/WZRollingStockData.h"

#include "animation/WZRotator.h"
#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/TransferContext.h"
#include "objects/WZGroup.h"
#include "platform/core/CArchive.h"

#include <algorithm>
#include <array>
#include <cmath>

IMPLEMENT_SERIAL(WZRollingStockData, CObject, 1)

namespace {

// Reference for the scale ratio in Serialize and its fallback when the document gives no usable
// scale; at this scale the ratio is 1 and the defaults apply unchanged.
constexpr double kPrototypeScale = 87.08571428571;

} // namespace

// The file record first, in its order; then the rest of the memory image that state records hold,
// with the links as zero bytes.
const qvx::fields::Table<WZRollingStockData>& WZRollingStockData::Fields()
{
    using R = WZRollingStockData;
    using qvx::fields::Coding;
    using qvx::fields::Reserved;
    // Exports to version 119 end after the couplers.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mPivotNumber1).State(33),
        QVX_FIELD(R, mPivotNumber2).State(34),
        QVX_FIELD(R, mPivot1.mHeight).State(22),
        QVX_FIELD(R, mPivot2.mHeight).State(26),
        QVX_FIELD(R, mAccelerationFactor).Default(100.0).State(5),
        QVX_FIELD(R, mDecelerationFactor).Default(200.0).State(6),
        QVX_FIELD(R, mMaxSpeed).Default(kDefaultMaxSpeed).State(7),
        Reserved<R, double>("default maximum speed").Default(kDefaultMaxSpeed),
        QVX_ARRAY(R, mStoredInts).Since(54).NoCopy().State(52),
        QVX_FIELD(R, mPreferredMaster).FileBit(1, 0).Since(56).State(60),
        QVX_FIELD(R, mCouplersValid).Default(1).FileBit(1, 1).Since(56).State(64),
        QVX_ARRAY(R, mCoupler).Defaults(kDefaultCoupler).Since(68).State(67),
        QVX_FIELD(R, mBrakingFactor).Default(40.0).Since(124).ExportFrom(120).State(12),
        QVX_FIELD(R, mUpVector).Default(WZVector3(0.0, 0.0, 1.0)).Since(124).ExportFrom(120).State(3),
        QVX_FIELD(R, mOdometer).Since(124).ExportFrom(120).State(19),
        QVX_ARRAY(R, mStoredValues).Since(186).ExportFrom(120).State(20),
        QVX_FIELD(R, mCenterlineOffset).Since(124).ExportFrom(120).State(18),
        QVX_FIELD(R, mThrottleTop).Since(124).ExportFrom(120).State(47),
        QVX_FIELD(R, mThrottleLeft).Since(124).ExportFrom(120).State(48),
        QVX_ARRAY(R, mStoredShorts).Since(124).ExportFrom(120).State(49),
        // The rest of the memory image of state records: motion state and links (written as zero).
        QVX_ARRAY(R, mWorkZero).NoFile().KeptByCopy().State(0),
        QVX_ARRAY(R, mWorkCopied).NoFile().State(1),
        QVX_FIELD(R, mScaledVector).NoFile().NoCopy().State(2),
        QVX_FIELD(R, mDirection).NoFile().KeptByCopy().State(4),
        QVX_FIELD(R, mTargetSpeed).NoFile().KeptByCopy().State(8),
        QVX_FIELD(R, mSpeedWork).NoFile().KeptByCopy().State(9),
        QVX_FIELD(R, mSpeed).NoFile().KeptByCopy().State(10),
        QVX_FIELD(R, mSpeedWork2).NoFile().KeptByCopy().State(11),
        QVX_ARRAY(R, mSmoothing).Default(0.99).NoFile().NoCopy().State(13),
        QVX_FIELD(R, mWorkValue).NoFile().KeptByCopy().State(14),
        QVX_FIELD(R, mTurnValue).NoFile().NoCopy().State(15),
        QVX_FIELD(R, mTurnRate).NoFile().NoCopy().State(16),
        QVX_FIELD(R, mWorkValue2).NoFile().KeptByCopy().State(17),
        QVX_ARRAY(R, mWorkValues).NoFile().KeptByCopy().State(21),
        QVX_ARRAY(R, mPivot1.mWorkPoints).NoFile().State(23),
        QVX_FIELD(R, mPivot1.mWorkValue).NoFile().State(24),
        QVX_ARRAY(R, mPivot1.mInts).NoFile().State(25),
        QVX_ARRAY(R, mPivot2.mWorkPoints).NoFile().State(27),
        QVX_FIELD(R, mPivot2.mWorkValue).NoFile().State(28),
        QVX_ARRAY(R, mPivot2.mInts).NoFile().State(29),
        QVX_ARRAY(R, mKeptInts).NoFile().State(30),
        QVX_FIELD(R, mFrontNeighbour).NoFile().KeptByCopy().State(31),
        QVX_FIELD(R, mRearNeighbour).NoFile().KeptByCopy().State(32),
        QVX_FIELD(R, mFrontCouplerLength).NoFile().State(45),
        QVX_FIELD(R, mRearCouplerLength).NoFile().State(46),
        QVX_FIELD(R, mFrontCoupling).NoFile().KeptByCopy().State(58),
        QVX_FIELD(R, mRearCoupling).NoFile().KeptByCopy().State(59),
        QVX_FIELD(R, mReversedOrientation).NoFile().State(61),
        QVX_FIELD(R, mMoving).NoFile().KeptByCopy().State(62),
        QVX_FIELD(R, mThrottleLocked).NoFile().KeptByCopy().State(63),
        QVX_FIELD(R, mHold).NoFile().NoCopy().State(65),
        QVX_FIELD(R, mWorkFlag).NoFile().NoCopy().State(66),
        Reserved<R, double>("link").NoFile().State(35, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(36, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(37, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(38, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(39, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(40, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(41, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(42, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(43, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(44, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(50, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(51, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(53, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(54, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(55, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(56, Coding::Zero),
        Reserved<R, double>("link").NoFile().State(57, Coding::Zero),
    };
    // Built on the first call and shared by all records. The State numbers above run from 0 to 67,
    // each used once and independent of row order, so a new image field needs a number of its own.
    return table;
}

// Measures the image by writing a default record once and keeping the length, so the size follows
// the table without a constant to maintain. ReadImage compares its input with this, so WriteImage
// must not depend on ImageSize, or the first call would re-enter itself.
UINT WZRollingStockData::ImageSize()
{
    static const UINT size = [] {
        const WZRollingStockData record;
        ByteBuffer buffer;
        record.WriteImage(buffer);
        return buffer.GetLength();
    }();
    return size;
}

// Many numeric members have no initialiser in the class, so SetDefaults is what gives them their
// first values.
WZRollingStockData::WZRollingStockData()
{
    SetDefaults();
}

WZRollingStockData::WZRollingStockData(const WZRollingStockData& source) : CObject(), IGroupRecord()
{
    // Defaults go in first because the table excludes some fields from copying; in a new record
    // those would otherwise be uninitialised.
    SetDefaults();
    CopyFrom(source);
}

WZRollingStockData& WZRollingStockData::operator=(const WZRollingStockData& source)
{
    // Without this test a self-assignment would reset the source before it is copied. Because of
    // the reset, fields the copy leaves alone end up at their defaults here, whereas a direct
    // CopyFrom does not reset them.
    if (&source != this) {
        SetDefaults();
        CopyFrom(source);
    }
    return *this;
}

WZRollingStockData::~WZRollingStockData()
{
    DeleteCompanion();
}

// The companion is the one object this record owns. The pointer is nulled so that a later call,
// such as the one from the destructor, deletes nothing twice.
void WZRollingStockData::DeleteCompanion()
{
    delete mCompanion;
    mCompanion = nullptr;
}

// Forgets the linked objects without touching them, except the companion, which is deleted.
// mThrottleLink is left to the callers: SetDefaults and ReadImage null it, CopyFrom takes it from
// the source.
void WZRollingStockData::ClearLinks()
{
    mFrontCoupler = mRearCoupler = nullptr;
    mFrontCar = mRearCar = nullptr;
    mFrontLink = mRearLink = nullptr;
    mPivotObject1 = mPivotObject2 = nullptr;
    mMaster = nullptr;
    mTruck1 = mTruck2 = nullptr;
    mReferenceObject = mMarkerObject = nullptr;
    mDirectionLink = nullptr;
    mConsist = nullptr;
    DeleteCompanion();
}

void WZRollingStockData::SetDefaults()
{
    // Works in a constructor too, because mCompanion is already null from its initialiser when it
    // is deleted.
    ClearLinks();
    mThrottleLink = nullptr;
    qvx::fields::SetDefaults(Fields(), *this);
}

void WZRollingStockData::CopyFrom(const WZRollingStockData& s)
{
    // Copying onto itself must stop here, or ClearLinks below would delete the record's own
    // companion.
    if (&s == this)
        return;
    qvx::fields::Copy(Fields(), *this, s);
    mThrottleLink = s.mThrottleLink;
    // The copy starts unlinked: sharing mCompanion would delete it twice, and the other pointers
    // describe the source's surroundings.
    ClearLinks();
}

void WZRollingStockData::CopyRecord(const CObject& source)
{
    if (const auto* record = dynamic_cast<const WZRollingStockData*>(&source))
        CopyFrom(*record);
}

int WZRollingStockData::WriteImage(ByteBuffer& buffer) const
{
    return qvx::fields::WriteState(Fields(), buffer, *this) ? 1 : 0;
}

const BYTE* WZRollingStockData::ReadImage(const BYTE* pos, const BYTE* end)
{
    // Checked before any field is read, so a short image leaves the record untouched. A null pos
    // is passed on as null, which lets a caller chain reads after a failure.
    if (pos == nullptr || end - pos < static_cast<std::ptrdiff_t>(ImageSize()))
        return nullptr;
    pos = qvx::fields::ReadState(Fields(), pos, end, *this);
    ClearLinks();
    mThrottleLink = nullptr;
    return pos;
}

// Index 0 means the first pivot and any other value the second. Pointer and number are set
// together, and a null object gives number 0, which RemapNumbers takes as no pivot.
void WZRollingStockData::SetPivot(int index, WZObject* object)
{
    const int number = object != nullptr ? object->mNumber : 0;
    if (index == 0) {
        mPivotObject1 = object;
        mPivotNumber1 = number;
    } else {
        mPivotObject2 = object;
        mPivotNumber2 = number;
    }
}

void WZRollingStockData::SetCouplers(WZObject* front, double frontLength, WZObject* rear, double rearLength)
{
    mFrontCoupler = front;
    mFrontCouplerLength = front != nullptr ? frontLength : 0.0;
    mRearCoupler = rear;
    mRearCouplerLength = rear != nullptr ? rearLength : 0.0;
}

// Each number is looked up once in the old numbering, so swaps work: with 3 to 7 and 7 to 3,
// pivots 3 and 7 become 7 and 3. Zero and numbers missing from the map stay as they are, and the
// pivot pointers are not touched.
void WZRollingStockData::RemapNumbers(const std::map<int, int>& numbers)
{
    for (int* pivot : {&mPivotNumber1, &mPivotNumber2})
        if (const auto found = numbers.find(*pivot); *pivot != 0 && found != numbers.end())
            *pivot = found->second;
}

void WZRollingStockData::LimitOldMaxSpeed(IDocumentModel* doc)
{
    const auto* info = dynamic_cast<const CDocInfo*>(doc);
    // Without a CDocInfo the document counts as not metric. The metric limit comes to about 40320,
    // and a speed below the limit is never raised.
    const bool metric = info != nullptr && info->mUnitMode >= 6;
    const double limit = metric ? kOldSpeedLimit * 1.609344 : kOldSpeedLimit;
    if (mMaxSpeed > limit)
        mMaxSpeed = limit;
}

void WZRollingStockData::ScaleRecord(double f)
{
    for (double* v : {&mPivot1.mHeight, &mPivot2.mHeight, &mTargetSpeed, &mSpeedWork, &mSpeed, &mMaxSpeed})
        *v *= f;
    mScaledVector *= f;
}

void WZRollingStockData::ScaleRecordOverRail(double f, double railHeight)
{
    // Saved first because ScaleRecord multiplies the heights as well. With railHeight 2, height 10
    // and factor 0.5 the result is 2 + 8 * 0.5 = 6, where plain scaling would give 5.
    const double heights[2] = {mPivot1.mHeight, mPivot2.mHeight};
    ScaleRecord(f);
    mPivot1.mHeight = railHeight + (heights[0] - railHeight) * f;
    mPivot2.mHeight = railHeight + (heights[1] - railHeight) * f;
}

void WZRollingStockData::RotateRecord(int axis, double angle, double sine, double cosine)
{
    // Uses the given sine and cosine, not the angle, so the caller must supply a matching pair.
    qvx::TurnDirection(axis, mUpVector, sine, cosine);
}

void WZRollingStockData::TransformRecord(const WZMatrix& directions)
{
    WZMatrix::ApplyToPoint(directions, mUpVector);
}

void WZRollingStockData::Serialize(CArchive& ar)
{
    auto* context = qvx::DocumentOf(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    const int v = qvx::FileVersionOf(ar);
    qvx::fields::Load(Fields(), ar, *this, v);

    // A factor below 1, zero and negatives included, resets both factors as a pair.
    if (mAccelerationFactor < 1.0) {
        mAccelerationFactor = 100.0;
        mDecelerationFactor = 200.0;
    }
    const auto* info = dynamic_cast<const CDocInfo*>(context);
    // Up to version 227, with bit 0x80 clear, the stored deceleration is replaced by twice the
    // acceleration: 150 gives 300.
    if (v <= 227 && info != nullptr && (info->mBlockBits & 0x80) == 0) {
        mAccelerationFactor = std::fabs(mAccelerationFactor);
        mDecelerationFactor = 2.0 * mAccelerationFactor;
    }
    // The flag is in files since 56 but the coupler values only since 68. Files before 68 are
    // covered by the step for versions below 127.
    if (v >= 68 && !mCouplersValid) {
        mCouplersValid = true;
        std::copy(std::begin(kDefaultCoupler), std::end(kDefaultCoupler), mCoupler);
    }
    if (v >= 124) {
        const double up = mUpVector.LengthSq();
        // Accepts lengths from about 0.0003 to 2; the negated test also rejects NaN. Versions 124
        // to 130 get the default vector whatever they hold.
        if (v <= 130 || !(up >= 1e-7 && up <= 4.0))
            mUpVector = WZVector3(0.0, 0.0, 1.0);
        if (v <= 130)
            mOdometer = 0.0;
        if (v <= 140)
            mThrottleTop = mThrottleLeft = mStoredShorts[0] = mStoredShorts[1] = 0;
    }
    if (v < 127) {
        const double scale = context != nullptr && context->mModelScale > 0.0 && std::isfinite(context->mModelScale)
                                 ? context->mModelScale
                                 : kPrototypeScale;
        // At half the prototype scale b is 2, so the first coupler value becomes -0.2032 and the
        // maximum speed doubles. The scale was checked to be positive and finite, so the division
        // holds.
        const double b = kPrototypeScale / scale;
        mMaxSpeed = b * kDefaultMaxSpeed;
        mAccelerationFactor = 100.0;
        mDecelerationFactor = 200.0;
        mBrakingFactor = 40.0;
        for (int i = 0; i < 5; ++i)
            mCoupler[i] = b * kDefaultCoupler[i];
    }
    // Must follow the step above, because the speed set there is corrected too: at b = 1 it goes
    // from about 0.0063794 to 0.0064167.
    if (v < 165)
        mMaxSpeed *= 1.00584;
}
