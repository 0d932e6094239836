#include "animation/WZRollingStockData.h"

#include "animation/RecordFields.h"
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

constexpr double kPrototypeScale = 87.08571428571;

// A pointer field of the memory image: eight zero bytes.
struct PointerSlot {};

// Every field of the record in declaration order, as the memory image holds them.
template <class Record, class Visit>
void WalkImage(Record& r, Visit& f)
{
    for (auto& v : r.mWorkZero)
        f(v);
    for (auto& v : r.mWorkCopied)
        f(v);
    f(r.mScaledVector);
    f(r.mUpVector);
    f(r.mDirection);
    for (auto* d : {&r.mAccelerationFactor, &r.mDecelerationFactor, &r.mMaxSpeed, &r.mTargetSpeed, &r.mSpeedWork,
                    &r.mSpeed, &r.mSpeedWork2, &r.mBrakingFactor, &r.mSmoothing[0], &r.mSmoothing[1], &r.mWorkValue,
                    &r.mTurnValue, &r.mTurnRate, &r.mWorkValue2, &r.mCenterlineOffset, &r.mOdometer})
        f(*d);
    for (auto& d : r.mStoredValues)
        f(d);
    for (auto& d : r.mWorkValues)
        f(d);
    for (auto* pivot : {&r.mPivot1, &r.mPivot2}) {
        f(pivot->mHeight);
        f(pivot->mWorkPoints[0]);
        f(pivot->mWorkPoints[1]);
        f(pivot->mWorkValue);
        for (auto& n : pivot->mInts)
            f(n);
    }
    for (auto* n : {&r.mKeptInts[0], &r.mKeptInts[1], &r.mFrontNeighbour, &r.mRearNeighbour, &r.mPivotNumber1,
                    &r.mPivotNumber2})
        f(*n);
    for (int i = 0; i < 9; ++i) // couplers, cars, links, pivot objects, master
        f(PointerSlot{});
    f(PointerSlot{}); // throttle link
    f(r.mFrontCouplerLength);
    f(r.mRearCouplerLength);
    for (auto* n : {&r.mThrottleTop, &r.mThrottleLeft, &r.mStoredShorts[0], &r.mStoredShorts[1]})
        f(*n);
    f(PointerSlot{});
    f(PointerSlot{});
    f(r.mStoredInts[0]);
    f(r.mStoredInts[1]);
    for (int i = 0; i < 5; ++i) // reference, marker, companion, direction link, consist
        f(PointerSlot{});
    f(r.mFrontCoupling);
    f(r.mRearCoupling);
    for (auto* b : {&r.mPreferredMaster, &r.mReversedOrientation, &r.mMoving, &r.mThrottleLocked, &r.mCouplersValid,
                    &r.mHold, &r.mWorkFlag})
        f(*b);
    for (auto& d : r.mCoupler)
        f(d);
}

struct ImageWriter {
    ByteBuffer& buffer;
    bool ok = true;
    void operator()(const double& v) { ok = ok && buffer.PushDouble(v); }
    void operator()(const WZVector3& v) { ok = ok && buffer.PushVector3(v); }
    void operator()(const int& v) { ok = ok && buffer.PushInt(v); }
    void operator()(const short& v) { ok = ok && buffer.PushShort(v); }
    void operator()(const bool& v) { ok = ok && buffer.PushByte(qvx::FlagByte(v)); }
    void operator()(PointerSlot) { ok = ok && buffer.PushUInt(0) && buffer.PushUInt(0); }
};

struct ImageReader {
    const BYTE* pos;
    const BYTE* end;
    void operator()(double& v) { pos = ReadDouble(pos, end, v); }
    void operator()(WZVector3& v) { pos = ReadVector3(pos, end, v); }
    void operator()(int& v) { pos = ReadInt(pos, end, v); }
    void operator()(short& v) { pos = ReadShort(pos, end, v); }
    void operator()(bool& v)
    {
        BYTE b = 0;
        pos = ReadByte(pos, end, b);
        v = b != 0;
    }
    void operator()(PointerSlot)
    {
        BYTE skipped[8];
        pos = ReadBytes(pos, end, 8, skipped);
    }
};

struct ImageCounter {
    UINT size = 0;
    void operator()(const double&) { size += 8; }
    void operator()(const WZVector3&) { size += 24; }
    void operator()(const int&) { size += 4; }
    void operator()(const short&) { size += 2; }
    void operator()(const bool&) { size += 1; }
    void operator()(PointerSlot) { size += 8; }
};

} // namespace

UINT WZRollingStockData::ImageSize()
{
    static const UINT size = [] {
        const WZRollingStockData record;
        ImageCounter counter;
        WalkImage(record, counter);
        return counter.size;
    }();
    return size;
}

WZRollingStockData::WZRollingStockData()
{
    SetDefaults();
}

WZRollingStockData::WZRollingStockData(const WZRollingStockData& source) : CObject(), IGroupRecord()
{
    SetDefaults();
    CopyFrom(source);
}

WZRollingStockData& WZRollingStockData::operator=(const WZRollingStockData& source)
{
    if (&source != this) {
        mPivot1 = mPivot2 = WZPivotRecord();
        SetDefaults();
        CopyFrom(source);
    }
    return *this;
}

WZRollingStockData::~WZRollingStockData()
{
    DeleteCompanion();
}

void WZRollingStockData::DeleteCompanion()
{
    delete mCompanion;
    mCompanion = nullptr;
}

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
    ClearLinks();
    mThrottleLink = nullptr;
    for (WZVector3* v : {&mWorkZero[0], &mWorkZero[1], &mWorkCopied[0], &mWorkCopied[1], &mWorkCopied[2],
                         &mWorkCopied[3], &mScaledVector, &mDirection})
        *v = WZVector3();
    mUpVector = WZVector3(0.0, 0.0, 1.0);
    mAccelerationFactor = 100.0;
    mDecelerationFactor = 200.0;
    mMaxSpeed = kDefaultMaxSpeed;
    mBrakingFactor = 40.0;
    mSmoothing[0] = mSmoothing[1] = 0.99;
    mTargetSpeed = mSpeedWork = mSpeed = mSpeedWork2 = mWorkValue = mTurnValue = mTurnRate = mWorkValue2 = 0.0;
    mCenterlineOffset = mOdometer = 0.0;
    std::fill(std::begin(mStoredValues), std::end(mStoredValues), 0.0);
    std::fill(std::begin(mWorkValues), std::end(mWorkValues), 0.0);
    mKeptInts[0] = mKeptInts[1] = mFrontNeighbour = mRearNeighbour = mPivotNumber1 = mPivotNumber2 = 0;
    mFrontCouplerLength = mRearCouplerLength = 0.0;
    mThrottleTop = mThrottleLeft = mStoredShorts[0] = mStoredShorts[1] = 0;
    mStoredInts[0] = mStoredInts[1] = 0;
    mFrontCoupling = mRearCoupling = 0;
    mPreferredMaster = mReversedOrientation = mMoving = mThrottleLocked = mHold = mWorkFlag = false;
    mCouplersValid = true;
    std::copy(std::begin(kDefaultCoupler), std::end(kDefaultCoupler), mCoupler);
}

void WZRollingStockData::CopyFrom(const WZRollingStockData& s)
{
    if (&s == this)
        return;
    mPivot1 = s.mPivot1;
    mPivot2 = s.mPivot2;
    mPivotNumber1 = s.mPivotNumber1;
    mPivotNumber2 = s.mPivotNumber2;
    mAccelerationFactor = s.mAccelerationFactor;
    mDecelerationFactor = s.mDecelerationFactor;
    mBrakingFactor = s.mBrakingFactor;
    mMaxSpeed = s.mMaxSpeed;
    mUpVector = s.mUpVector;
    std::copy(std::begin(s.mCoupler), std::end(s.mCoupler), mCoupler);
    mCouplersValid = s.mCouplersValid;
    mCenterlineOffset = s.mCenterlineOffset;
    mOdometer = s.mOdometer;
    std::copy(std::begin(s.mStoredValues), std::end(s.mStoredValues), mStoredValues);
    mThrottleTop = s.mThrottleTop;
    mThrottleLeft = s.mThrottleLeft;
    mStoredShorts[0] = s.mStoredShorts[0];
    mStoredShorts[1] = s.mStoredShorts[1];
    mPreferredMaster = s.mPreferredMaster;
    mReversedOrientation = s.mReversedOrientation;
    for (int i = 0; i < 4; ++i)
        mWorkCopied[i] = s.mWorkCopied[i];
    mKeptInts[0] = s.mKeptInts[0];
    mKeptInts[1] = s.mKeptInts[1];
    mThrottleLink = s.mThrottleLink;
    mFrontCouplerLength = s.mFrontCouplerLength;
    mRearCouplerLength = s.mRearCouplerLength;

    ClearLinks();
    mScaledVector = WZVector3();
    mTurnValue = mTurnRate = 0.0;
    mStoredInts[0] = mStoredInts[1] = 0;
    mHold = mWorkFlag = false;
    mSmoothing[0] = mSmoothing[1] = 0.99;
}

void WZRollingStockData::CopyRecord(const CObject& source)
{
    if (const auto* record = dynamic_cast<const WZRollingStockData*>(&source))
        CopyFrom(*record);
}

int WZRollingStockData::WriteImage(ByteBuffer& buffer) const
{
    ImageWriter writer{buffer};
    WalkImage(*this, writer);
    return writer.ok ? 1 : 0;
}

const BYTE* WZRollingStockData::ReadImage(const BYTE* pos, const BYTE* end)
{
    if (pos == nullptr || end - pos < static_cast<std::ptrdiff_t>(ImageSize()))
        return nullptr;
    ImageReader reader{pos, end};
    WalkImage(*this, reader);
    ClearLinks();
    mThrottleLink = nullptr;
    return reader.pos;
}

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

void WZRollingStockData::LimitOldMaxSpeed(IDocumentModel* doc)
{
    const auto* info = dynamic_cast<const CDocInfo*>(doc);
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

void WZRollingStockData::RotateRecord(int axis, double angle, double sine, double cosine)
{
    qvx::TurnDirection(axis, mUpVector, sine, cosine);
}

void WZRollingStockData::TransformRecord(const WZMatrix& directions)
{
    WZMatrix::ApplyToPoint(directions, mUpVector);
}

void WZRollingStockData::Serialize(CArchive& ar)
{
    auto* context = qvx::DocumentOf(ar);
    // The flags of the flag byte, from bit 0 up.
    const std::array<bool*, 2> flagBits = {&mPreferredMaster, &mCouplersValid};
    if (ar.IsStoring()) {
        ar << mPivotNumber1 << mPivotNumber2 << mPivot1.mHeight << mPivot2.mHeight;
        ar << mAccelerationFactor << mDecelerationFactor << mMaxSpeed << kDefaultMaxSpeed;
        ar << mStoredInts[0] << mStoredInts[1];
        ar << qvx::PackFlags(flagBits);
        for (double c : mCoupler)
            ar << c;
        if (qvx::ExportVersionOf(ar) == qvx::kExportVersion119)
            return;
        ar << mBrakingFactor << mUpVector.x << mUpVector.y << mUpVector.z << mOdometer;
        for (double v : mStoredValues)
            ar << v;
        ar << mCenterlineOffset << mThrottleTop << mThrottleLeft << mStoredShorts[0] << mStoredShorts[1];
        return;
    }
    const int v = qvx::FileVersionOf(ar);
    double ignored = 0.0;
    ar >> mPivotNumber1 >> mPivotNumber2 >> mPivot1.mHeight >> mPivot2.mHeight;
    ar >> mAccelerationFactor >> mDecelerationFactor >> mMaxSpeed >> ignored;
    if (v >= 54)
        ar >> mStoredInts[0] >> mStoredInts[1];
    if (v >= 56) {
        BYTE flags = 0;
        ar >> flags;
        qvx::UnpackFlags(flags, flagBits);
    }
    if (v >= 68) {
        for (double& c : mCoupler)
            ar >> c;
    }
    if (v >= 124) {
        ar >> mBrakingFactor >> mUpVector.x >> mUpVector.y >> mUpVector.z >> mOdometer;
        if (v >= 186) {
            for (double& value : mStoredValues)
                ar >> value;
        }
        ar >> mCenterlineOffset >> mThrottleTop >> mThrottleLeft >> mStoredShorts[0] >> mStoredShorts[1];
    }

    if (mAccelerationFactor < 1.0) {
        mAccelerationFactor = 100.0;
        mDecelerationFactor = 200.0;
    }
    const auto* info = dynamic_cast<const CDocInfo*>(context);
    if (v <= 227 && info != nullptr && (info->mBlockBits & 0x80) == 0) {
        mAccelerationFactor = std::fabs(mAccelerationFactor);
        mDecelerationFactor = 2.0 * mAccelerationFactor;
    }
    if (v >= 68 && !mCouplersValid) {
        mCouplersValid = true;
        std::copy(std::begin(kDefaultCoupler), std::end(kDefaultCoupler), mCoupler);
    }
    if (v >= 124) {
        const double up = mUpVector.LengthSq();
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
        const double b = kPrototypeScale / scale;
        mMaxSpeed = b * kDefaultMaxSpeed;
        mAccelerationFactor = 100.0;
        mDecelerationFactor = 200.0;
        mBrakingFactor = 40.0;
        for (int i = 0; i < 5; ++i)
            mCoupler[i] = b * kDefaultCoupler[i];
    }
    if (v < 165)
        mMaxSpeed *= 1.00584;
}
