/*
 * Builds one fixed plan, so that saving it again gives the same bytes. BuildReferencePlan is the
 * entry point: it adds layers, a layer set, a cut-and-fill record, textures, objects and a
 * snapshot, and ends with the settings. The Fill functions write constants into a record they are
 * handed, while the Reference functions create an object and leave it to the caller to put into
 * the document or a group. Both the values and the order of the calls can reach the saved bytes,
 * so changing either can call for new reference files.
 */
#pragma once
// A plan holding every kind of thing the model keeps (layers, layer sets, cut-and-fill records,
// points, origins, reference points, groups with labels, textures, animation and rolling-stock
// records, snapshots and settings rows with values of their own), and one record of every record
// class with values away from its defaults. Saves of these are kept as reference bytes.

#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "objects/WZSymbol.h"
#include "objects/WZTextureRef.h"
#include "objects/tests/RecordBytes.h"
#include "render3d/WZSnapshot.h"
#include "render3d/WZTexture.h"
#include "scenery/WZCatenary.h"
#include "track/turnout/WZTurnoutData.h"

#include <memory>

namespace qvx::test {

// A 2 x 2 texture read from its file form, so that its key is the given one and not the next free
// key of the process.
inline WZTexture* ReferenceTexture(const char* name, DWORD key, BYTE shade)
{
    // Five DWORDs, the name, the key and then 16 bytes of content, which is four for each of the 2
    // x 2 pixels. The order must match what WZTexture reads.
    Bytes bytes;
    bytes.Put<DWORD>(2).Put<DWORD>(2).Put<DWORD>(2).Put<DWORD>(2).Put<DWORD>(0).Text(name).Put<DWORD>(key);
    // The bytes count up from shade: 0x40 gives 0x40 to 0x4F and 0x80 gives 0x80 to 0x8F, so the
    // two textures of the plan share no content byte.
    for (int i = 0; i < 16; ++i)
        bytes.Put<BYTE>(static_cast<BYTE>(shade + i));
    auto* texture = new WZTexture;
    // The file reads straight from bytes, which therefore has to live until Serialize is done.
    CMemFile memory(reinterpret_cast<BYTE*>(bytes.data.data()), static_cast<UINT>(bytes.data.size()));
    CArchive ar(&memory, CArchive::load);
    texture->Serialize(ar);
    // The caller takes over the texture; in this plan it goes straight to AddTexture.
    return texture;
}

// The seed makes the records of one document differ, so that records stored in the wrong order
// change the bytes. Seed 3, for example, gives frogValue 11, cost 15.5, type 4, frogIsNumber 1 and
// the name "No. 3".
inline void FillTurnoutData(WZTurnoutData& t, int seed)
{
    t.frogValue = 8.0 + seed;
    t.entryLength = 0.11;
    t.normalLength = 0.25;
    t.routingLength = 0.26;
    t.closureRadius = 1.3;
    t.entryLength2 = 0.12;
    t.routingLength2 = 0.27;
    t.closureRadius2 = 1.4;
    t.frogValue2 = 9.5;
    t.radiusN = 0.95;
    t.radiusR = 0.85;
    t.cost = 12.5 + seed;
    // Keeps the type within 1 to 8: seed 7 gives 8, and seed 8 starts again at 1.
    t.type = (seed % 8) + 1;
    t.frogIsNumber = seed % 2;
    t.name.Format("No. %d", seed);
    t.partLeft = "L-1";
    t.partRight = "R-1";
}

// Used for the car's label, for a turnout symbol and for the default symbol; only the text tells
// these apart in a save.
inline void FillSymbol(WZSymbol& s, const char* text)
{
    s.mOffset = 0.011;
    s.mHeight = 0.007;
    s.mText = text;
    s.mFontName = "Courier New";
    s.mColor = 0x00102030;
    s.mAbove = true;
    s.mHidden = false;
    s.mBold = true;
    s.mItalic = true;
    s.mOpaque = true;
    s.mAlignToObject = false;
}

inline void FillAnimation(WZAnimation& a, const char* name)
{
    a.mName = name;
    a.mKind = WZAnimation::kMove;
    a.mPeriod = 25;
    // The numeric fields get different values, so that two of them swapped in the file or state
    // form change the bytes.
    a.mDelta = 0.5;
    a.mLimitMax = 2.0;
    a.mLimitMin = -1.0;
    a.mNewDeltaMax = 0.25;
    a.mNewDeltaMin = -0.25;
    a.mDriveValue = 0.3;
    a.mDriveRate = 0.4;
    a.mAcceleration = 50.0;
    a.mDeceleration = 60.0;
    a.mSavedAcceleration = 7.0;
    a.mKeptValue1 = 1.5;
    a.mKeptValue2 = 2.5;
    a.mSpeedValue = 3.5;
    a.mKeptValue3 = 4.5;
    a.mApproachRate = 0.125;
    a.mApproachSpare[0] = 0.5;
    a.mApproachSpare[1] = 0.75;
    a.mCurDelta = 0.0625;
    a.mCurDeltaRate = 0.03125;
    a.mLastStep = 1.25;
    a.mLastDriveValue = 2.25;
    a.mStepValue = 3.25;
    // The four action fields hold 3, 1, 2 and 4, so none can stand in for another unnoticed.
    a.mEndActionMax = 3;
    a.mEndActionMin = 1;
    a.mSpeedAction = 2;
    a.mSpeedAction2 = 4;
    a.mShortValue = 7;
    a.mPhase = "Open";
    a.mNextPhaseMax = "Shut";
    a.mNextPhaseMin = "Half";
    a.mNextPhaseSpeed = "Fast";
    a.mFourthPhase = "Fourth";
    a.mScript = "print(1)";
    // Five whole numbers from 11 to 14 and 16 surround the flag word 0x15, each value used once in
    // this run.
    a.mReferenceNumber = 11;
    a.mAlignmentNumber = 12;
    a.mMotionNumber = 13;
    a.mAxisNumber = 14;
    a.mFlagWord = 0x15;
    a.mFinalInt = 16;
    a.mJoint = 2;
    // Apart from mVirtualMove the switches are on, so a flag that is dropped on writing changes
    // the bytes.
    a.mHidden = true;
    a.mVirtualMove = false;
    a.mMaintainSpeedMax = true;
    a.mSpeedActionMaintain = true;
    a.mScaleByTurn = true;
    a.mThirdDrive = true;
    a.mScaleByChange = true;
    a.mCarriedDrive2 = true;
    a.mIndependentMotion = true;
    a.mScaleByThrottle = true;
    a.mIncludeSubgroups = true;
    a.mPrimary = true;
}

inline void FillAnimationData(WZAnimationData& d)
{
    d.mKind = WZAnimationData::kMove;
    d.mVelocity = WZVector3(0.1, 0.2, 0.3);
    d.mOffset = WZVector3(1.1, 1.2, 1.3);
    d.mInitialVelocity = WZVector3(1.0, 0.5, 0.0);
    // Each maximum and its minimum are opposite vectors, so exchanging the two shows up as a
    // change of sign.
    d.mLimitMaxVec = WZVector3(2.0, 0.0, 0.0);
    d.mLimitMinVec = WZVector3(-2.0, 0.0, 0.0);
    d.mNewVelocityMax = WZVector3(0.0, 3.0, 0.0);
    d.mNewVelocityMin = WZVector3(0.0, -3.0, 0.0);
    d.mInitialAcceleration = WZVector3(0.0, 0.0, 4.0);
    d.mAccelerationVec = WZVector3(0.0, 0.0, 5.0);
    d.mVelocityMax = WZVector3(6.0, 0.0, 0.0);
    d.mVelocityMin = WZVector3(-6.0, 0.0, 0.0);
    d.mNewAccelerationMax = WZVector3(7.0, 0.0, 0.0);
    d.mNewAccelerationMin = WZVector3(-7.0, 0.0, 0.0);
    // These five are sums of powers of two and thus exact as doubles; each lies halfway between
    // the one before it and 1.
    d.mLastAngle = 0.5;
    d.mLastStep = 0.75;
    d.mLastDriveValue = 0.875;
    d.mDriveValue = 0.9375;
    d.mDriveRate = 0.96875;
    d.mEndActionMax = 2;
    d.mEndActionMin = 3;
    d.mVelocityEndActionMax = 1;
    d.mVelocityEndActionMin = 4;
    d.mPhase = "Run";
    d.mNextPhaseMax = "A";
    d.mNextPhaseMin = "B";
    d.mNextPhaseVelocityMax = "C";
    d.mNextPhaseVelocityMin = "D";
    d.mReferenceNumber = 21;
    d.mMotionNumber = 22;
    d.mPeriod = 33;
    d.mHidden = true;
    d.mScaleByTurn = true;
    d.mCarriedDrive1 = true;
    // Only the entry for the velocity maximum is set here, which ties the stored flag to its
    // index.
    d.mMaintain[WZAnimationData::kVelocityMax] = true;
}

inline void FillRollingStock(WZRollingStockData& r)
{
    // The speeds are ordered as in a car that is picking up speed: 0.001 now, 0.002 as the target
    // and 0.01 as the maximum.
    r.mMaxSpeed = 0.01;
    r.mAccelerationFactor = 90.0;
    r.mDecelerationFactor = 180.0;
    r.mBrakingFactor = 30.0;
    r.mTargetSpeed = 0.002;
    r.mSpeed = 0.001;
    r.mCenterlineOffset = 0.003;
    r.mOdometer = 12.0;
    r.mDirection = WZVector3(1.0, 0.0, 0.0);
    r.mPivot1.mHeight = 0.005;
    r.mPivot2.mHeight = 0.006;
    r.mPivot1.mInts[1] = 3;
    // These numbers are set by hand and not taken from AssignObjectNumber, so they stay the same
    // when objects are added to the plan.
    r.mFrontNeighbour = 41;
    r.mRearNeighbour = 42;
    r.mPivotNumber1 = 43;
    r.mPivotNumber2 = 44;
    r.mFrontCouplerLength = 0.02;
    r.mRearCouplerLength = 0.03;
    r.mThrottleTop = 5;
    r.mThrottleLeft = 6;
}

inline void FillTextureRef(WZTextureRef& t, WZTextureBase* texture)
{
    // Only the pointer is stored here. The texture belongs to the document's list and must be
    // added there before a reference is made to it.
    t.mTexture = texture;
    // The reference has a key of its own, 31, apart from the texture's key, 0x5101 in this plan.
    t.mOwnKey = 31;
    t.mMappingWord1 = 9;
    t.mMappingWord2 = 4;
    t.mReplaceColor = 1;
    t.mRepeat = 0;
    t.mUseAlpha = 1;
    t.mGenerated = 1;
    t.mCylindrical = 1;
    t.mOrigin[0] = 1.5;
    t.mOrigin[1] = -0.5;
    t.mPlaneT[1] = 4.0;
}

inline WZSnapshot* ReferenceSnapshot(IDocumentModel* doc)
{
    auto* snapshot = new WZSnapshot(doc);
    snapshot->mName = "Yard view";
    snapshot->mFieldOfView = 55.0;
    snapshot->mOriginPoint = WZVector3(1.0, 2.0, 0.0);
    snapshot->mCameraPoint = WZVector3(1.0, -2.0, 1.5);
    // Must match the number of lights filled in below.
    snapshot->mLightCount = 2;
    for (int i = 0; i < 2; ++i) {
        WZLightData& light = snapshot->mLights[i];
        light.name.Format("Lamp %d", i + 1);
        // The index moves the lights apart: the first stands at (0, 1, 2) and the second at (1, 1,
        // 2).
        light.position = WZVector3(i, 1.0, 2.0);
        light.direction = WZVector3(0.0, 0.5, -1.0);
        light.dimmer = 2.5f;
        light.linearLoss = 1.5f;
        light.inverseSquare = 0.5f;
        light.focus = 7.5f;
        light.ambient = 0x00112233;
        light.diffuse = 0x00445566;
        light.specular = 0x00778899;
        // The first light is off and the second on, so both states are stored.
        light.on = static_cast<BYTE>(i);
        light.spotAngle = 45;
    }
    return snapshot;
}

inline std::unique_ptr<WZCatenary> ReferenceCatenary()
{
    auto catenary = std::make_unique<WZCatenary>();
    // kValueCount is the length used for both arrays. The values run 0.5, 1.0, 1.5 and the counts
    // 100, 101, 102, so a shifted index changes the bytes.
    for (int i = 0; i < WZCatenary::kValueCount; ++i) {
        catenary->mValues[i] = 0.5 * (i + 1);
        catenary->mCounts[i] = 100 + i;
    }
    return catenary;
}

// The document's own settings rows, each away from its default.
inline void FillSettings(CDocInfo& d)
{
    // Must stay between 0 and 1000000 in each direction, or the reader refuses the file.
    d.mDrawingSize = WZVector3(12.0, 8.0, 1.0);
    // Must not be 0, which the reader would replace with 100.
    d.mZoom = 250.0;
    d.mSnapToGrid = TRUE;
    d.mSnapDistance[0] = 0.01;
    d.mSnapDistance[1] = 0.02;
    d.mSnapDistance[2] = 0.03;
    // Settings kept six times over, filled by index. For i = 2 the scale is 3.0, the centre (2,
    // -2, 1), the page rows 3 and the page columns 4.
    for (int i = 0; i < 6; ++i) {
        d.mPlanScale[i] = 1.0 + i;
        d.mViewCentre[i] = WZVector3(i, -i, 0.5 * i);
        d.mPrintPageRows[i] = 1 + i;
        d.mPrintPageColumns[i] = 2 + i;
        for (int j = 0; j < 6; ++j)
            d.mPrintLayout[i][j] = 0.1 * (i + j);
    }
    d.mZoomHistoryScale = 2.0;
    d.mWorkPositions[0] = WZVector3(1, 2, 3);
    d.mWorkPositions[1] = WZVector3(4, 5, 6);
    d.mSpiralLengths[0] = 30;
    d.mSpiralLengths[1] = 60;
    d.mSpiralLengths[2] = 90;
    d.mClothoidStep = 0.05;
    d.mSettingAngles[0] = 0.1;
    d.mSettingAngles[1] = 0.2;
    d.mSettingAngles[2] = 0.3;
    d.mDocumentElevation = 0.75;
    d.mKeptA5 = 5.0;
    d.mKeptA7 = 7.0;
    d.mSettingAngle72 = 1.0;
    d.mSettingPercentA[0] = 40.0;
    d.mSettingPercentA[1] = 60.0;
    d.mCameraTarget = WZVector3(3.0, 3.0, 0.0);
    d.mCameraEye = WZVector3(3.0, 1.0, 0.5);
    d.mKeptA9to11[1] = 9.5;
    d.mKeptB1to4[2] = 0x1234;
    d.mOriginObjectNumber = 3;
    for (int i = 0; i < 6; ++i)
        d.mPrintMargins[i] = 0.01 * (i + 1);
    d.mModelScale = 87.1;
    d.mPrintByRows = false;
    d.mPrototypeUnits = TRUE;
    d.mNativeLineWidths2D = true;
    d.mNativeLineWidths3D = true;
    d.mRenderMode = 2;
    d.mColorMode = 1;
    d.mKeptT16[5] = 0x55;
    // Grid spacings have to be above zero, as others are replaced and would not come back as they
    // were set.
    d.mGridMajorX = 0.5;
    d.mGridMinorX = 0.05;
    d.mGridMajorY = 0.6;
    d.mGridMinorY = 0.06;
    d.mGridMajorColor = 0x000000FF;
    d.mGridMinorColor = 0x0000FF00;
    d.mFavoriteMinimumRadius = 0.6;
    d.mCenterToCenter = 0.05;
    d.mShowGrid = 1;
    d.mShowGridMajor = 1;
    d.mGridMode = 2;
    d.mGridLineStyle = 1;
    d.mUnitMode = 6;
    d.mSortByLayer = true;
    d.mGrid3D = 1;
    d.mSwitchstands = true;
    d.mFractionDenominator = 16;
    d.mParallelDistance = 0.051;
    d.mTrackDimensions[0][1] = 4.5;
    d.mTrackDimensions[2][1] = 0.15;
    d.mTrackDimensions[6][1] = 0.14;
    d.mTrackStandardNames[1] = "Narrow";
    d.mMinimumRadius = 0.8;
    d.mTransitionRadius = 2.0;
    d.mTransitionRadiusChoice = 2;
    d.mTransitionEasement = true;
    d.mRailheadHeight = 0.004;
    d.mOwnerFlags = 0x05;
    // A fixed date keeps the saved bytes independent of the day on which the plan is built.
    d.mCreated.year = 2025;
    d.mCreated.month = 3;
    d.mCreated.day = 4;
    d.mOwnerAuthor = "Owner";
    for (int i = 0; i < 5; ++i)
        d.mInfoTexts[i].Format("Info %d", i);
    d.mDetailThresholds[1] = 45;
    d.mLightAzimuth = 30.0;
    d.mLightElevation = 45.0;
    d.mOnlyCurrentLayerEditable = TRUE;
    // Texture files stay off: textures travel inside the file.
    d.SetSwitch(2, 2, true);
    // Bit 7 of one byte and bit 0 of the next, so a switch that slips across the byte boundary is
    // noticed.
    d.SetSwitch(3, 7, true);
    d.SetSwitch(4, 0, true);
    d.mTieMode = 1;
    d.mGirder1 = false;
    // A new document takes the name of the user running the program; a constant here makes the
    // bytes the same for everyone.
    d.mAuthor = "Author";
    d.mProfileDims[3] = -0.003;
    d.mInterpolationDistance = 0.02;
    d.mInterpolationFactor = 1.5;
    d.mCameraFollowNumber = 4;
    d.mPhaseName = "Second phase";
    d.mSectionStart[2] = 0.5;
    d.mSectionEnd[0] = 4.0;
    d.mStyleSection[3] = WZVector3(1, 2, 3);
    d.mStyleSectionExtra[34] = WZVector3(4, 5, 6);
    d.mNearClipSaved = 0.03;
    d.mFarClipSaved = 11.0;
    d.mRiserClearance = 0.025;
    d.mBackground3D = 0x00203040;
    d.mBackground2D = 0x00506070;
    d.mFontName = "Times New Roman";
    d.mFontHeight = 14;
    d.mSymbolTextSize = 0.009;
    d.mSettingLength4 = 0.05;
    d.mFieldOfView = 50.0;
    d.mFractalSetting = 90;
    d.mCurveSetting = 0.4;
    d.mMeshSpacing = 0.2;
    // Has to be a relative folder inside the document's own, since SafeExportFolder empties others
    // on reading.
    d.mExportFolder = "exports";
    // The gap between the pages shows that the page numbers themselves are stored, not just how
    // many there are.
    d.mDisabledPages = {2, 5};
    d.mSpiralLength = 2;
    d.mSettingFactor3 = 1.5;
    d.mDisplayOrigin = WZVector3(0.5, 0.25, 0.0);
    d.mComments = "Comments";
    d.mKeptA33 = 3.3;
    d.mSplineLength = 1.5;
    d.mPrintSetting = 0.3;
    d.mCurveLength = 1.2;
    d.mTextD12 = "D12";
    d.mCameraShift = WZVector3(0.1, 0.0, 0.0);
    d.mThrottleMomentum = 10.0;
    d.mStereoSeparation[0] = 0.01;
    d.mStereoSeparation[1] = 0.02;
    d.mKeptB9 = 9;
    d.mKeptB10 = 10;
    d.mSwitchWord = 0x5;
    d.mVersionCounter = 7;
    d.mMinLineWidth2D = 2;
    d.mKeptF1 = 5.0f;
    d.mStereoDepth[0] = 1000;
    d.mStereoDepth[1] = 1100;
    d.mNumberFormat = 2;
    d.mPrecision = 4;
    // 0x81 sets the lowest and the highest bit of a byte, so a value cut short or shifted shows.
    d.mBlockBits = 0x81;
    d.mSettingsBit2 = true;
    d.mCurveAngleLimit = 1.5;
    d.mSettingTen = 12;
    d.mKeptB8 = 8;
    d.mAnimationScript = "-- animation";
    d.mAmbientLightColor = 0x00303030;
    d.mTextD14 = "D14";
    d.mCameraSpeed = 2.0;
    CScriptDef script;
    script.mTextA = "A";
    script.mTextB = "B";
    script.mTextC = "C";
    script.mValues[4] = 44;
    // The list takes a copy, so the local script can go out of scope.
    d.mScriptDefs.push_back(script);
    d.mTextD10 = "D10";
    // The index is also the seed, which makes each of the nine records recognisable by its place.
    // The record test takes the one at index 3.
    for (int i = 0; i < 9; ++i) {
        auto turnout = std::make_unique<WZTurnoutData>();
        FillTurnoutData(*turnout, i);
        d.mTurnoutSettings[i] = std::move(turnout);
    }
    auto symbol = std::make_unique<WZSymbol>();
    FillSymbol(*symbol, "T");
    // One slot is filled and the others are left alone, so the save also covers how turnout
    // symbols that were not set are stored.
    d.mTurnoutSymbolsA[2] = std::move(symbol);
    auto defaultSymbol = std::make_unique<WZSymbol>();
    FillSymbol(*defaultSymbol, "Default");
    d.mDefaultSymbol = std::move(defaultSymbol);
    d.mCatenary = ReferenceCatenary();
}

inline WZPoint* ReferencePoint(CDocInfo& d, double x, double y)
{
    auto* point = new WZPoint(&d);
    point->mStart = point->mEnd = WZVector3(x, y, 0.25);
    // The number is given here, before the point joins the document or a group, so numbers follow
    // the order in which points are made.
    d.AssignObjectNumber(point, FALSE, nullptr);
    return point;
}

// A car: points, a nested truck, a label, a texture reference, two animation records, an animation
// data record and its rolling-stock record.
inline WZGroup* ReferenceCar(CDocInfo& d, WZTextureBase* texture)
{
    auto* car = new WZGroup(&d);
    car->mName = "Boxcar";
    car->AddMember(ReferencePoint(d, 1.0, 1.0));
    auto* truck = new WZGroup(&d);
    truck->mName = "Truck";
    truck->mGroupFlags = 0x0008;
    truck->AddMember(ReferencePoint(d, 1.5, 1.0));
    truck->AddMember(ReferencePoint(d, 2.0, 1.0));
    // Comes after both of its points have their numbers; the car is numbered last in the same way.
    // Moving these calls can change the numbers in the save.
    d.AssignObjectNumber(truck, FALSE, nullptr);
    car->AddMember(truck);
    // EnsureSymbol answers a base pointer, and the cast relies on the symbol being a WZSymbol.
    FillSymbol(*static_cast<WZSymbol*>(car->EnsureSymbol()), "B-12");
    car->mTexture = new WZTextureRef;
    FillTextureRef(*car->mTexture, texture);
    // The 10 is the block size by which the list allocates its nodes, not a limit or a starting
    // count.
    car->mAnimations = new CObList(10);
    // The two animations differ by name alone, so their order in the list is visible in the save.
    for (const char* name : {"Door", "Light"}) {
        auto* animation = new WZAnimation(car);
        FillAnimation(*animation, name);
        car->mAnimations->AddTail(animation);
    }
    car->mAnimationData = new CObList(10);
    auto* data = new WZAnimationData;
    FillAnimationData(*data);
    car->mAnimationData->AddTail(data);
    // Added with |= so that flags the group already carries are kept.
    car->mGroupFlags |= 0x0004;
    auto* stock = new WZRollingStockData;
    FillRollingStock(*stock);
    // The car now holds the record; the record test reaches it through this pointer.
    car->mRollingStock = stock;
    car->mPhaseName = "Rolling";
    d.AssignObjectNumber(car, FALSE, nullptr);
    return car;
}

// A cut-and-fill record with every value away from its default.
inline WZCutAndFill* ReferenceCutAndFill(CDocInfo& d)
{
    auto* cut = new WZCutAndFill(&d);
    cut->mName = "Steep";
    cut->mLevelWidth = 0.31;
    cut->mTunnelHeight = 0.2;
    cut->mCutAngle = 1.1;
    cut->mCutWidth = 0.7;
    cut->mFillAngle = 0.4;
    cut->mFillWidth = 0.9;
    // The three colours use the bytes 1 to 9 once each, so a swapped colour or channel can be told
    // from the bytes.
    cut->mLevelColor = 0x010203;
    cut->mCutColor = 0x040506;
    cut->mFillColor = 0x070809;
    cut->mUseCutColor = 1;
    cut->mNoFillBeyondEnds = 1;
    return cut;
}

inline void BuildReferencePlan(CQvxDoc& doc)
{
    CDocInfo& d = doc.mDocInfo;
    // The layers come first because the layer set below names layers by number.
    for (const char* name : {"Track", "Scenery"}) {
        auto* layer = new WZLayer(&d);
        layer->mName = name;
        d.AddLayer(nullptr, layer, true);
    }
    auto* set = new CLayerList;
    set->mName = "Visible set";
    set->mActiveLayer = 1;
    // Refers to layers by number and not by pointer.
    set->mLayerNumbers = {1, 2};
    d.mLayerSets.AddTail(set);

    // Appended at the end of the list, where the record test looks for it with GetTail.
    d.AddCutAndFill(ReferenceCutAndFill(d), true);

    // The car uses the pointer that AddTexture answers, so the texture must be added before the
    // car is built.
    WZTextureBase* rock = d.AddTexture(ReferenceTexture("rock", 0x5101, 0x40));
    // No object refers to this texture. Only textures in use are written, so it checks that a save
    // leaves it out.
    d.AddTexture(ReferenceTexture("unused", 0x5102, 0x80));

    d.AddObject(ReferencePoint(d, 0.5, 0.5), TRUE, TRUE);
    d.AddObject(ReferencePoint(d, 2.5, 0.5), TRUE, TRUE);
    auto* origin = new WZOrigin(&d);
    origin->mStart = origin->mEnd = WZVector3(0.0, 0.0, 0.0);
    d.AssignObjectNumber(origin, FALSE, nullptr);
    d.AddObject(origin, TRUE, TRUE);
    auto* reference = new WZReferencePoint(&d);
    reference->mStart = reference->mEnd = WZVector3(3.0, 4.0, 0.0);
    d.AssignObjectNumber(reference, FALSE, nullptr);
    d.AddObject(reference, TRUE, TRUE);
    // The only group at the top level of the plan. The record test searches the object list for a
    // WZGroup and keeps the last one found, so a group added after this one would take its place.
    d.AddObject(ReferenceCar(d, rock), TRUE, TRUE);

    d.mSnapshots.AddTail(ReferenceSnapshot(&d));
    // Comes last, so that nothing done while layers, textures and objects are added can change
    // these values afterwards.
    FillSettings(d);
}

} // namespace qvx::test
