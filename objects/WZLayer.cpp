/*
 * Holds a layer's visibility, clearance, ballast, roadbed and rail settings and reads or writes
 * them in archives of many versions. The constructors take a new key and run Init, so a layer has
 * usable values before CopyFrom or Serialize replaces some of them. Copying duplicates settings
 * and textures, while the key, the display lists and the DWG handle stay with their own layer.
 * Storing writes one field order, cut short for export version 119, and loading follows that order
 * with version tests. Loading can also change the document, because a layer stored as current
 * becomes its current layer.
 */
#include "objects/WZLayer.h"

#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "preferences/CWZPreferences.h"

#include <GL/gl.h>
#include <atomic>
#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(WZLayer, CObject, 1)

namespace {

// Red goes into the lowest byte, as COLORREF expects: Rgb(41, 30, 29) is 0x1D1E29.
constexpr COLORREF Rgb(int r, int g, int b)
{
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// Uses a grade of 3.0 when there is no preferences object.
double PreferenceMaxGrade()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs ? prefs->mDefaultMaxGrade : 3.0;
}

COLORREF PreferenceRailColour()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs ? prefs->mRailColor : Rgb(41, 30, 29);
}

// Keys count up from 1 and wrap before 2^31; two live layers would share one only after two billion
// layers were made in one run.
std::uint32_t NextLayerKey()
{
    static std::atomic<std::uint32_t> next{0};
    // fetch_add returns the old value, so the first layer gets 0 % 0x7FFFFFFF + 1 = 1 and the
    // highest key is 0x7FFFFFFF. Adding 1 after the modulo keeps 0 out of the range;
    // LayerReference uses 0 for no layer.
    return next.fetch_add(1, std::memory_order_relaxed) % 0x7FFFFFFFu + 1;
}

} // namespace

std::uint64_t LayerReference(const WZLayer* layer)
{
    return layer != nullptr ? layer->mKey : 0;
}

WZLayer::WZLayer(IDocumentModel* doc) : mDocument(doc), mKey(NextLayerKey())
{
    Init();
}

WZLayer::WZLayer() : mKey(NextLayerKey())
{
    Init();
}

// The copy gets a key of its own, so references by key can tell it from the source. Init runs
// first because CopyFrom leaves some fields alone: the two total lengths, for example, start at 0
// in the copy.
WZLayer::WZLayer(const WZLayer& other) : CObject(), mKey(NextLayerKey())
{
    Init();
    CopyFrom(other);
}

// The target keeps its own key, so references made to it by key still match after the assignment.
WZLayer& WZLayer::operator=(const WZLayer& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

WZLayer::~WZLayer() = default;

// Leaves mDocument and mKey alone, as the constructors have set them already. The grade and rail
// colour come from the preferences at this moment, so later preference changes do not reach
// existing layers through here.
void WZLayer::Init()
{
    mMinRadius = 0.6096;
    mRoadbedHeight = 0.01905;
    mRoadbedWidth = 0.1016;
    mTotalTrackLength = 0.0;
    mTotalPartLength = 0.0;
    mHorizontalClearance = 0.0508;
    mVerticalClearance = 0.1016;
    mMaxGrade = PreferenceMaxGrade();
    mExtraLength1 = 0.0381;
    mExtraLength2 = 0.1524;
    mExtraLength3 = 0.0254;
    mDefaultElevation = 0.0;
    mSuperelevationAngle = 0.0;
    mCouplerTolerance = 0.75;
    mName = "New layer";
    mBallastInnerWidth = 0.03048;
    mBallastOuterWidth = 0.04826;
    mBallastHeight = 0.00508;
    mLowerBallastInnerWidth = 0.05842;
    mLowerBallastOuterWidth = 0.0762;
    mLowerBallastHeight = 0.00635;
    mBallastColor = Rgb(235, 232, 224);
    mLowerBallastColor = Rgb(214, 207, 192);
    mRoadbedColor = Rgb(251, 217, 147);
    mRailColor = PreferenceRailColour();
}

// Copies field by field, so a new setting has to be added here or copies will lose it. mIsCurrent
// is left out, so a copy of the current layer does not claim to be current too.
void WZLayer::CopyFrom(const WZLayer& s)
{
    mName = s.mName;
    mNumber = s.mNumber;
    mColor = s.mColor;
    mFrozen = s.mFrozen;
    mVisible = s.mVisible;
    mNewObjectsAsTrack = s.mNewObjectsAsTrack;
    mInDocumentMap = s.mInDocumentMap;
    mAllowReferencesWhileFrozen = s.mAllowReferencesWhileFrozen;
    mHideContourPlaneLines = s.mHideContourPlaneLines;
    mBallast = s.mBallast;
    mSmoothShadeAll = s.mSmoothShadeAll;
    mSecondBallast = s.mSecondBallast;
    mRoadbed = s.mRoadbed;
    mBottomSurface = s.mBottomSurface;
    mHideRailsAndTies = s.mHideRailsAndTies;
    mPreventTerrainConform = s.mPreventTerrainConform;
    mHideTies = s.mHideTies;
    mCheckHorizontalClearance = s.mCheckHorizontalClearance;
    mCheckVerticalClearance = s.mCheckVerticalClearance;
    mCheckMaxGrade = s.mCheckMaxGrade;
    mAlwaysVisible3D = s.mAlwaysVisible3D;
    mSuperelevate = s.mSuperelevate;
    mFlagBit31 = s.mFlagBit31;
    mFlagBit30 = s.mFlagBit30;
    mFlagBit29 = s.mFlagBit29;
    mDoNotFollowTrack = s.mDoNotFollowTrack;
    mNeverVisible3D = s.mNeverVisible3D;
    mStopTrainsOnCouplerGap = s.mStopTrainsOnCouplerGap;
    mTerrainMark = s.mTerrainMark;
    mThirdRail = s.mThirdRail;
    mTextDisplay = s.mTextDisplay;
    mTrackStandard = s.mTrackStandard;
    mMinRadius = s.mMinRadius;
    mRoadbedHeight = s.mRoadbedHeight;
    mRoadbedWidth = s.mRoadbedWidth;
    mHorizontalClearance = s.mHorizontalClearance;
    mVerticalClearance = s.mVerticalClearance;
    mMaxGrade = s.mMaxGrade;
    mExtraLength1 = s.mExtraLength1;
    mExtraLength2 = s.mExtraLength2;
    mExtraLength3 = s.mExtraLength3;
    mDefaultElevation = s.mDefaultElevation;
    mSuperelevationAngle = s.mSuperelevationAngle;
    mCouplerTolerance = s.mCouplerTolerance;
    mBallastInnerWidth = s.mBallastInnerWidth;
    mBallastOuterWidth = s.mBallastOuterWidth;
    mBallastHeight = s.mBallastHeight;
    mLowerBallastInnerWidth = s.mLowerBallastInnerWidth;
    mLowerBallastOuterWidth = s.mLowerBallastOuterWidth;
    mLowerBallastHeight = s.mLowerBallastHeight;
    mBallastColor = s.mBallastColor;
    mLowerBallastColor = s.mLowerBallastColor;
    mRoadbedColor = s.mRoadbedColor;
    mRailColor = s.mRailColor;
    mSuperelevationRange = s.mSuperelevationRange;
    mExtraFloat1 = s.mExtraFloat1;
    mExtraFloat2 = s.mExtraFloat2;
    mExtraFloat3 = s.mExtraFloat3;
    mExtraInt = s.mExtraInt;
    mDocument = s.mDocument;
    // Each layer owns its texture references, so they are duplicated, not shared. A source without
    // a texture clears the one held here.
    mBallastTexture.reset(s.mBallastTexture ? new WZTextureRef(*s.mBallastTexture) : nullptr);
    mLowerBallastTexture.reset(s.mLowerBallastTexture ? new WZTextureRef(*s.mLowerBallastTexture) : nullptr);
}

// The OpenGL context that owns the lists must be current. Zeroing the ids keeps a second call from
// deleting lists that have since been given to something else.
void WZLayer::FreeDisplayLists()
{
    for (unsigned int& list : mDisplayLists) {
        if (list != 0)
            glDeleteLists(list, 1);
        list = 0;
    }
}

// A frozen layer is locked in any case. Otherwise it is locked when the document limits editing to
// the current layer and this is another one. Without a document, just the frozen flag counts.
bool WZLayer::IsEditLocked() const
{
    if (mFrozen)
        return true;
    return mDocument != nullptr && mDocument->mOnlyCurrentLayerEditable && mDocument->mCurrentLayer != this;
}

bool WZLayer::UsesTexture(const WZTextureBase* texture) const
{
    return (mBallastTexture && mBallastTexture->RefersTo(texture)) ||
           (mLowerBallastTexture && mLowerBallastTexture->RefersTo(texture));
}

bool WZLayer::HasDwgHandle(const BYTE handle[8]) const
{
    // The parameter is really a pointer, so the length is taken from the member; the caller must
    // supply that many readable bytes.
    return std::memcmp(mDwgHandle, handle, sizeof mDwgHandle) == 0;
}

void WZLayer::SetDwgHandle(const BYTE handle[8])
{
    std::memcpy(mDwgHandle, handle, sizeof mDwgHandle);
    // Storing a handle also marks the layer as created by import.
    mCreatedByImport = 1;
}

// The archive has no field names, so both branches must handle the same fields in the same order
// and sizes. A new field needs a place in the store branch and a version test at the matching
// place in the load branch.
void WZLayer::Serialize(CArchive& ar)
{
    IDocumentModel* doc = qvx::DocumentOf(ar);
    if (ar.IsStoring()) {
        const int exportVersion = qvx::ExportVersionOf(ar);
        // Whether the layer is current is worked out from the document at the time of storing, and
        // mIsCurrent is brought into line with it.
        const BYTE current = doc != nullptr && doc->mCurrentLayer == this ? 1 : 0;
        mIsCurrent = current;
        ar << mNumber << mName << static_cast<int>(mColor) << mFrozen << mVisible << mNewObjectsAsTrack
           << mInDocumentMap << current << static_cast<BYTE>(mTextDisplay) << mAllowReferencesWhileFrozen
           << mHideContourPlaneLines << mTrackStandard << mMinRadius;
        BYTE a = mBallast ? 1 : 0;
        // The three check bits are inverted: a set bit means the check is off, so a zero bit reads
        // back as on. With ballast and superelevation on and just the horizontal check off, the
        // byte is 1 + 2 + 16 = 19. For export version 119 it holds the ballast flag alone.
        if (exportVersion != 119) {
            a |= (mCheckHorizontalClearance ? 0 : 2) | (mCheckVerticalClearance ? 0 : 4) | (mCheckMaxGrade ? 0 : 8) |
                 (mSuperelevate ? 16 : 0) | (mNeverVisible3D ? 32 : 0);
        }
        // Bits 16 and 32 tell the reader that a texture record follows, so they must agree with
        // the two Serialize calls below.
        const BYTE b = (mHideRailsAndTies ? 1 : 0) | (mBottomSurface ? 2 : 0) | (mSmoothShadeAll ? 4 : 0) |
                       (mPreventTerrainConform ? 8 : 0) | (mBallastTexture ? 16 : 0) |
                       (mLowerBallastTexture ? 32 : 0) | (mHideTies ? 64 : 0) | (mAlwaysVisible3D ? 128 : 0);
        ar << a << mSecondBallast << mRoadbed << b;
        if (mBallastTexture)
            mBallastTexture->Serialize(ar);
        if (mLowerBallastTexture)
            mLowerBallastTexture->Serialize(ar);
        ar << static_cast<int>(mBallastColor) << static_cast<int>(mLowerBallastColor);
        ar << mBallastHeight << mBallastInnerWidth << mBallastOuterWidth << mLowerBallastHeight
           << mLowerBallastInnerWidth << mLowerBallastOuterWidth;
        ar << mRoadbedHeight << mRoadbedWidth << static_cast<int>(mRoadbedColor);
        ar << mHorizontalClearance << mVerticalClearance << mMaxGrade << mExtraLength1 << mExtraLength2
           << mExtraLength3;
        // A version 119 record ends here; the loader likewise reads the next fields from version
        // 120 on.
        if (exportVersion == 119)
            return;
        ar << mDefaultElevation << mSuperelevationAngle;
        // The low 8 bits hold the superelevation range and bits 26 to 31 the flags. A range of 5
        // with the third rail on gives 0x04000005, and the loader gets back 5 from the low byte
        // and 1 from bit 26.
        const unsigned int packed = (mFlagBit31 ? 1u << 31 : 0u) | (mFlagBit30 ? 1u << 30 : 0u) |
                                    (mFlagBit29 ? 1u << 29 : 0u) | (mDoNotFollowTrack ? 1u << 28 : 0u) |
                                    (mStopTrainsOnCouplerGap ? 1u << 27 : 0u) | (mThirdRail ? 1u << 26 : 0u) |
                                    mSuperelevationRange;
        ar << packed << static_cast<int>(mRailColor);
        ar << mExtraFloat1 << mExtraFloat2 << mExtraFloat3 << mExtraInt;
        ar << (exportVersion == 191 ? 47.25 : mCouplerTolerance);
        return;
    }

    // A field that is newer than the file is not read and keeps its present value, which for a
    // newly made layer is its default.
    const int v = qvx::FileVersionOf(ar);
    // Colours are stored as int, so they are read into int variables and then cast.
    int colour = 0;
    BYTE current = 0;
    ar >> mNumber >> mName >> colour >> mFrozen >> mVisible >> mNewObjectsAsTrack;
    mColor = static_cast<COLORREF>(colour);
    if (v >= 9)
        ar >> mInDocumentMap;
    ar >> current;
    if (v >= 10) {
        BYTE text = 0;
        ar >> text;
        mTextDisplay = text;
    }
    if (v >= 19)
        ar >> mAllowReferencesWhileFrozen;
    if (v >= 67)
        ar >> mHideContourPlaneLines;
    if (v >= 32)
        ar >> mTrackStandard;
    if (v >= 39)
        ar >> mMinRadius;
    if (v >= 71) {
        BYTE a = 0;
        BYTE b = 0;
        ar >> a >> mSecondBallast >> mRoadbed >> b;
        // Before version 128 the whole byte was the ballast flag. The clearance, grade and
        // superelevation settings then keep the values they had.
        if (v < 128) {
            mBallast = a;
        } else {
            mBallast = a & 1;
            mCheckHorizontalClearance = (a & 2) ? 0 : 1;
            mCheckVerticalClearance = (a & 4) ? 0 : 1;
            mCheckMaxGrade = (a & 8) ? 0 : 1;
            mSuperelevate = (a & 16) ? 1 : 0;
            mNeverVisible3D = (a & 32) ? 1 : 0;
        }
        mHideRailsAndTies = b & 1;
        mBottomSurface = (b >> 1) & 1;
        mSmoothShadeAll = (b >> 2) & 1;
        mPreventTerrainConform = (b >> 3) & 1;
        mHideTies = (b >> 6) & 1;
        mAlwaysVisible3D = (b >> 7) & 1;
        // Textures from before the load are dropped first, so a record without texture bits leaves
        // the layer with none.
        mBallastTexture.reset();
        mLowerBallastTexture.reset();
        // The bit decides whether a record is present. Reading one that was not stored would shift
        // every field after it.
        if (v >= 110 && (b & 16)) {
            mBallastTexture = std::make_unique<WZTextureRef>();
            mBallastTexture->Serialize(ar);
        }
        if (v >= 110 && (b & 32)) {
            mLowerBallastTexture = std::make_unique<WZTextureRef>();
            mLowerBallastTexture->Serialize(ar);
        }
        int c1 = 0;
        int c2 = 0;
        int c3 = 0;
        ar >> c1 >> c2;
        mBallastColor = static_cast<COLORREF>(c1);
        mLowerBallastColor = static_cast<COLORREF>(c2);
        ar >> mBallastHeight >> mBallastInnerWidth >> mBallastOuterWidth >> mLowerBallastHeight >>
            mLowerBallastInnerWidth >> mLowerBallastOuterWidth;
        ar >> mRoadbedHeight >> mRoadbedWidth >> c3;
        mRoadbedColor = static_cast<COLORREF>(c3);
        // Files before version 92 have the six ballast sizes divided by the model scale: a stored
        // 0.87 at scale 87 becomes 0.01. A scale of practically zero is skipped to avoid dividing
        // by it.
        if (v < 92 && doc != nullptr && std::fabs(doc->mModelScale) > 1e-6) {
            const double f = doc->mModelScale;
            mBallastHeight /= f;
            mBallastInnerWidth /= f;
            mBallastOuterWidth /= f;
            mLowerBallastHeight /= f;
            mLowerBallastInnerWidth /= f;
            mLowerBallastOuterWidth /= f;
        }
    }
    if (v >= 116)
        ar >> mHorizontalClearance >> mVerticalClearance >> mMaxGrade >> mExtraLength1 >> mExtraLength2 >> mExtraLength3;
    if (v >= 120) {
        unsigned int packed = 0;
        int rail = 0;
        ar >> mDefaultElevation >> mSuperelevationAngle >> packed >> rail;
        mRailColor = static_cast<COLORREF>(rail);
        mSuperelevationRange = static_cast<BYTE>(packed & 0xFF);
        // Files from version 120 to 156 supply just the range from the packed value; their upper
        // bits are ignored and the flags keep their values.
        if (v >= 157) {
            mFlagBit31 = (packed >> 31) & 1;
            mFlagBit30 = (packed >> 30) & 1;
            mFlagBit29 = (packed >> 29) & 1;
            mDoNotFollowTrack = (packed >> 28) & 1;
            mStopTrainsOnCouplerGap = (packed >> 27) & 1;
            mThirdRail = (packed >> 26) & 1;
        }
    }
    if (v >= 157)
        ar >> mExtraFloat1 >> mExtraFloat2 >> mExtraFloat3 >> mExtraInt;
    if (v >= 187)
        ar >> mCouplerTolerance;

    mIsCurrent = current;
    // The current layer is forced visible, and the previous one loses its mark. If several layers
    // in an archive are marked as current, the last one read wins.
    if (current && doc != nullptr) {
        mVisible = 1;
        if (doc->mCurrentLayer != nullptr && doc->mCurrentLayer != this)
            doc->mCurrentLayer->mIsCurrent = 0;
        doc->mCurrentLayer = this;
    }
    // Black rails up to version 168, and one particular brown up to version 197, are replaced by
    // the preferred colour. A black rail from version 169 on is kept.
    if ((v <= 168 && mRailColor == 0) || (v <= 197 && mRailColor == Rgb(87, 64, 62)))
        mRailColor = PreferenceRailColour();
    // Versions 187 to 215 do store a tolerance. It is read above to keep the archive position
    // right and then replaced here by 0.75.
    if (v <= 215)
        mCouplerTolerance = 0.75;
    // A document elevation other than zero overrides the layer's own default, whatever the file
    // version. This has to come after the read above, which would otherwise overwrite it.
    if (doc != nullptr && std::fabs(doc->mDocumentElevation) > 1e-6)
        mDefaultElevation = doc->mDocumentElevation;
}
