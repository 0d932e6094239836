#pragma once
// WZLayer: one layer of a document, with its switches and its track characteristics.

#include "objects/WZTextureRef.h"
#include "platform/core/Afx.h"

#include <cstdint>
#include <memory>

class IDocumentModel;
class CPropertySheet;

class WZLayer : public CObject {
    DECLARE_SERIAL(WZLayer)
public:
    explicit WZLayer(IDocumentModel* doc);
    WZLayer();
    WZLayer(const WZLayer& other);
    WZLayer& operator=(const WZLayer& other);
    ~WZLayer() override;

    void Init();
    void CopyFrom(const WZLayer& source);
    void Serialize(CArchive& ar) override;
    void FreeDisplayLists();
    bool IsEditLocked() const;
    bool UsesTexture(const WZTextureBase* texture) const;
    bool HasDwgHandle(const BYTE handle[8]) const;
    void SetDwgHandle(const BYTE handle[8]);

    double mMinRadius = 0.0;
    double mRoadbedHeight = 0.0;
    double mRoadbedWidth = 0.0;
    double mTotalTrackLength = 0.0;
    double mTotalPartLength = 0.0;
    double mHorizontalClearance = 0.0;
    double mVerticalClearance = 0.0;
    double mMaxGrade = 0.0;
    double mExtraLength1 = 0.0;
    double mExtraLength2 = 0.0;
    double mExtraLength3 = 0.0;
    double mDefaultElevation = 0.0;
    double mSuperelevationAngle = 0.0;
    double mCouplerTolerance = 0.0;
    CString mName;
    COLORREF mColor = 0;
    short mNumber = 0;
    short mTrackStandard = 0;
    BYTE mFrozen = 0;
    BYTE mVisible = 1;
    BYTE mNewObjectsAsTrack = 0;
    BYTE mIsCurrent = 0;
    BYTE mInDocumentMap = 1;
    BYTE mAllowReferencesWhileFrozen = 0;
    BYTE mHideContourPlaneLines = 0;
    BYTE mBallast = 1;
    BYTE mSmoothShadeAll = 0;
    BYTE mSecondBallast = 0;
    BYTE mRoadbed = 0;
    BYTE mBottomSurface = 0;
    BYTE mHideRailsAndTies = 0;
    BYTE mCreatedByImport = 0;
    BYTE mPreventTerrainConform = 0;
    BYTE mHideTies = 0;
    BYTE mCheckHorizontalClearance = 1;
    BYTE mCheckVerticalClearance = 1;
    BYTE mCheckMaxGrade = 1;
    BYTE mAlwaysVisible3D = 0;
    BYTE mSuperelevate = 0;
    // Enforce the minimum radius: a connection tighter than mMinRadius is reported to the user.
    BYTE mFlagBit31 = 0;
    BYTE mFlagBit30 = 0;
    BYTE mFlagBit29 = 0;
    BYTE mDoNotFollowTrack = 0;
    BYTE mNeverVisible3D = 0;
    BYTE mStopTrainsOnCouplerGap = 1;
    BYTE mTerrainMark = 0;
    BYTE mThirdRail = 0;
    BYTE mHasTrackMark = 0;
    BYTE mSuperelevationRange = 5;
    int mTextDisplay = 0;
    // Display switches of the plan's five-pass paint for passes 5, 4, 3 and 2 (pass 1 always runs).
    BYTE mPassSwitch[4] = {1, 1, 1, 1};
    bool ShowsInPass(int pass) const { return pass < 2 || pass > 5 || mPassSwitch[5 - pass] != 0; }
    IDocumentModel* mDocument = nullptr;
    int mObjectCount = 0;
    double mBallastInnerWidth = 0.0;
    double mBallastOuterWidth = 0.0;
    double mBallastHeight = 0.0;
    double mLowerBallastInnerWidth = 0.0;
    double mLowerBallastOuterWidth = 0.0;
    double mLowerBallastHeight = 0.0;
    COLORREF mBallastColor = 0;
    COLORREF mLowerBallastColor = 0;
    COLORREF mRoadbedColor = 0;
    COLORREF mRailColor = 0;
    BYTE mDwgHandle[8] = {};
    std::unique_ptr<WZTextureRef> mBallastTexture;
    std::unique_ptr<WZTextureRef> mLowerBallastTexture;
    unsigned int mDisplayLists[3] = {0, 0, 0};
    float mExtraFloat1 = 0.0f;
    float mExtraFloat2 = 0.0f;
    float mExtraFloat3 = 0.0f;
    int mExtraInt = 0;
    // Identity of the layer in state records (LayerReference); every layer object gets its own,
    // copies too.
    const std::uint32_t mKey;

    // Per-layer pen and track colours read by the pen choice; the layer colour stands for both.
    COLORREF PenColour() const { return mColor; }
    COLORREF TrackColour() const { return mColor; }
};

// Layer records are referred to from state records by this value; the clipboard maps it to a name.
// It is the layer's key: unique among the layers of the process and below 2^31, so that the
// clipboard's 32-bit layer table names it whole. 0 for no layer.
std::uint64_t LayerReference(const WZLayer* layer);
