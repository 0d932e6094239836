#pragma once
// WZRollingStockData: the record that makes a group a car of rolling stock: its pivots, heights over
// the railhead, speeds and factors, coupler geometry, and the motion state the consist motion keeps.

#include "foundation/WZVector3.h"
#include "objects/FieldTable.h"
#include "objects/WZGroupRecord.h"
#include "platform/core/Afx.h"

class IDocumentModel;
class WZGroup;
class WZObject;

// One pivot of a car: its height over the railhead and the motion state of that pivot.
struct WZPivotRecord {
    double mHeight = 0.0;
    WZVector3 mWorkPoints[2];
    double mWorkValue = 0.0;
    int mInts[3] = {0, 0, 0};
};

class WZRollingStockData : public CObject, public IGroupRecord {
    DECLARE_SERIAL(WZRollingStockData)
public:
    static constexpr double kDefaultMaxSpeed = 0.0063794109278998;
    static constexpr double kDefaultCoupler[5] = {-0.1016, 0.0, 0.0508, 0.0, 0.0};
    // Files before version 185: the highest maximum speed (times 1.609344 in metric documents).
    static constexpr double kOldSpeedLimit = 25053.686471009307;
    // Bytes of the memory image in state records.
    static UINT ImageSize();

    WZRollingStockData();
    WZRollingStockData(const WZRollingStockData& source);
    WZRollingStockData& operator=(const WZRollingStockData& source);
    ~WZRollingStockData() override;

    void SetDefaults();
    void CopyFrom(const WZRollingStockData& source);
    void Serialize(CArchive& ar) override;
    // The description of the stored fields: the file record and the memory image.
    static const qvx::fields::Table<WZRollingStockData>& Fields();
    // The record's memory image (pointers written as zero); 1 on success.
    int WriteImage(ByteBuffer& buffer) const;
    // Fills the record from an image; every pointer field is cleared. Null when it is cut short.
    const BYTE* ReadImage(const BYTE* pos, const BYTE* end);

    // IGroupRecord
    void CopyRecord(const CObject& source) override;
    int WriteRecordState(ByteBuffer& buffer) const override { return WriteImage(buffer); }
    const BYTE* ReadRecordState(const BYTE* pos, const BYTE* end) override { return ReadImage(pos, end); }
    void SetRecordDefaults() override { SetDefaults(); }
    void SetPivot(int index, WZObject* object) override;
    void SetCouplers(WZObject* front, double frontLength, WZObject* rear, double rearLength) override;
    void LimitOldMaxSpeed(IDocumentModel* doc) override;
    void RemapNumbers(const std::map<int, int>& numbers) override;
    WZGroup* CarBody() const override { return mCompanion; }
    // Pivot heights, speeds and the scaled vector by the factor.
    void ScaleRecord(double factor) override;
    // The pivot heights count the rails' height, which does not scale with the car: only the part
    // above the rails does, so a scaled car still stands on them.
    void ScaleRecordOverRail(double factor, double railHeight) override;
    // The up vector turns with the group.
    void RotateRecord(int axis, double angle, double sine, double cosine) override;
    void TransformRecord(const WZMatrix& directions) override;

    WZVector3 mWorkZero[2];   // zero
    WZVector3 mWorkCopied[4]; // copied
    WZVector3 mScaledVector;  // scaled with the car; zero after a copy
    WZVector3 mUpVector;
    WZVector3 mDirection;
    double mAccelerationFactor;
    double mDecelerationFactor;
    double mMaxSpeed;
    double mTargetSpeed;
    double mSpeedWork;
    double mSpeed;
    double mSpeedWork2;
    double mBrakingFactor;
    double mSmoothing[2];
    double mWorkValue;
    double mTurnValue;
    double mTurnRate;
    double mWorkValue2;
    double mCenterlineOffset;
    double mOdometer;
    double mStoredValues[3];
    double mWorkValues[12];
    WZPivotRecord mPivot1;
    WZPivotRecord mPivot2;
    int mKeptInts[2];
    int mFrontNeighbour;
    int mRearNeighbour;
    int mPivotNumber1;
    int mPivotNumber2;
    WZObject* mFrontCoupler = nullptr;
    WZObject* mRearCoupler = nullptr;
    WZGroup* mFrontCar = nullptr;
    WZGroup* mRearCar = nullptr;
    void* mFrontLink = nullptr;
    void* mRearLink = nullptr;
    WZObject* mPivotObject1 = nullptr;
    WZObject* mPivotObject2 = nullptr;
    WZGroup* mMaster = nullptr;
    void* mThrottleLink = nullptr; // copied
    double mFrontCouplerLength;
    double mRearCouplerLength;
    short mThrottleTop;
    short mThrottleLeft;
    short mStoredShorts[2];
    WZGroup* mTruck1 = nullptr;
    WZGroup* mTruck2 = nullptr;
    int mStoredInts[2];
    WZObject* mReferenceObject = nullptr;
    WZObject* mMarkerObject = nullptr;
    WZGroup* mCompanion = nullptr; // owned: the car body
    WZObject* mDirectionLink = nullptr;
    CObList* mConsist = nullptr;
    short mFrontCoupling;
    short mRearCoupling;
    bool mPreferredMaster;
    bool mReversedOrientation;
    bool mMoving;
    bool mThrottleLocked;
    bool mCouplersValid;
    bool mHold;
    bool mWorkFlag;
    double mCoupler[5];
    // Plan heading from the first pivot to the second when the body was built (not stored).
    double mHeading = 0.0;

private:
    void ClearLinks();
    void DeleteCompanion();
};
