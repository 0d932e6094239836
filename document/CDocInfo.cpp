/*
 * Sets up, converts and tears down the state of one plan document. SetDefaults fills an empty
 * document with metric or imperial values, some taken from the preferences and from a settings
 * profile shared by all documents. ApplyScale then divides the full-size track dimensions by the
 * model scale, and the track queries read only the scaled table. DeleteContents goes the other
 * way: it ends the calculation thread, takes the document lock, empties the lists that merely
 * refer to objects and then deletes what the document owns. Lengths are in metres in both unit
 * systems.
 */
#include "document/CDocInfo.h"

#include "foundation/HiResClock.h"
#include "objects/CutAndFillNames.h"
#include "objects/FileVersion.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "platform/core/Profile.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <pwd.h>
#include <unistd.h>

namespace {

// Shared by all documents and not owned. SetDefaults reads it while a document is being
// constructed, so a profile set later has no effect on documents that already exist. While it is
// null, the built-in defaults apply.
const CAppProfile* sSettingsProfile = nullptr;

// The default is passed as text so that stored and built-in values take the same conversion.
// Stored text that doesn't start with a number reads as 0, not as the default.
double SettingDouble(const char* name, const char* defaultText)
{
    CString text = sSettingsProfile ? sSettingsProfile->GetProfileString("Settings", name, defaultText)
                                    : CString(defaultText);
    return std::strtod(text.GetString(), nullptr);
}

int SettingInt(const char* name, int defaultValue)
{
    return sSettingsProfile ? static_cast<int>(sSettingsProfile->GetProfileInt("Settings", name, defaultValue))
                            : defaultValue;
}

// The first view of a new document, in each system of units.
struct ViewDefaults {
    WZVector3 cameraTarget;
    WZVector3 cameraEye;
    double nearClip;
    double farClip;
};

constexpr ViewDefaults kMetricView{kDefaultCameraTarget, kDefaultCameraEye, 0.025, 10.0};
// Feet and inches held in metres: 3.048 is 10 feet, 1.2192 is 4 feet, and the clip distances are 1
// inch and 500 inches.
constexpr ViewDefaults kImperialView{{3.048, 3.048, 0.0}, {3.048, 1.2192, 0.3048}, 0.0254, 12.7};

const ViewDefaults& ViewDefaultsFor(bool metric)
{
    return metric ? kMetricView : kImperialView;
}

bool IsViewDefault(const ViewDefaults& view, const WZVector3& target, const WZVector3& eye)
{
    return WZVector3::Coincide(target, view.cameraTarget) && WZVector3::Coincide(eye, view.cameraEye);
}

// The cross-section of one style. An extra width of 0 means that the style has no second section
// of its own.
struct StyleSize {
    int style;
    double width, height, extraWidth, extraHeight;
};

// The first number is an index into the 35 style sections, so it has to stay within 0 to 34.
// Styles 0 to 9 have no row here and keep the general section SetDefaults gives them; only 17 to
// 20 set an extra one.
const StyleSize kStyleSizes[] = {{10, 0.01905, 0.01905, 0, 0}, {11, 0.01905, 0.039878, 0, 0},
    {12, 0.01905, 0.0635, 0, 0}, {13, 0.01905, 0.0889, 0, 0}, {14, 0.01905, 0.1397, 0, 0},
    {15, 0.0381, 0.0381, 0, 0}, {16, 0.0381, 0.0889, 0, 0}, {17, 0.01905, 0.039878, 0.01905, 0.039878},
    {18, 0.01905, 0.0635, 0.01905, 0.039878}, {19, 0.01905, 0.0889, 0.01905, 0.039878},
    {20, 0.01905, 0.1397, 0.01905, 0.039878}, {21, 0.00635, 0.00635, 0, 0}, {22, 0.0127, 0.0127, 0, 0},
    {23, 0.0254, 0.0254, 0, 0}, {24, 0.1016, 0.4572, 0, 0}, {25, 0.1016, 0.6096, 0, 0},
    {26, 0.1016, 2.4384, 0, 0}, {27, 0.1016, 2.7432, 0, 0}, {28, 0.3048, 0.6096, 0, 0},
    {29, 0.4572, 0.6096, 0, 0}, {30, 0.4572, 0.9144, 0, 0}, {31, 0.6096, 0.9144, 0, 0},
    {32, 0.6096, 0.0127, 0, 0}, {33, 0.6096, 0.01905, 0, 0}, {34, 0.6096, 0.0254, 0, 0}};

// Full-size dimensions, one row for each kind of dimension and one column for each track standard.
// Row 0 is the gauge: 1.435 for Standard, 1.0 for Meter gauge.
const double kMetricTrack[7][4] = {{1.435, 1.0, 0.9, 0.76}, {0.074, 0.058, 0.05, 0.05}, {0.148, 0.116, 0.1, 0.1},
    {0.6, 0.68, 0.66, 0.66}, {2.6, 1.9, 1.6, 1.28}, {0.26, 0.26, 0.25, 0.25}, {0.13, 0.13, 0.125, 0.125}};
// One value for each row, used for all four standards; SetDefaults then replaces three of them for
// the second standard.
const double kImperialTrack[7] = {1.435099999998984, 0.0762, 0.1524, 0.5334, 2.5908, 0.2032, 0.1016};

// The name of the user running the program (the author a document is saved with).
CString UserName()
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    // A user without an entry gives a result of 0 with found left null, so both are tested. The
    // name lies in the local buffer and has to be copied into the CString before returning.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return CString(found->pw_name);
    // Reached when there is no entry or it doesn't fit the buffer. Without this variable the
    // author is empty.
    const char* user = std::getenv("USER");
    return user != nullptr ? CString(user) : CString();
}

} // namespace

// Either unit system's: a plan keeps the one it was made with until its camera is moved.
bool CDocInfo::HasDefaultCamera() const
{
    // A camera at its default place counts only while the 3D origin is at zero as well.
    return WZVector3::Coincide(mOrigin3D, WZVector3()) && (IsViewDefault(kMetricView, mCameraTarget, mCameraEye) ||
                                                           IsViewDefault(kImperialView, mCameraTarget, mCameraEye));
}

void CDocInfo::SetSettingsProfile(const CAppProfile* profile)
{
    sSettingsProfile = profile;
}

CDocInfo::CDocInfo()
{
    qvx::EnsureObjectStrings();
    // Registered before SetDefaults, which already creates the first cut-and-fill record.
    qvx::RegisterCutAndFillNamer([](const WZCutAndFill* record) { return record->mName; });
    SetDefaults(false);
}

CDocInfo::~CDocInfo()
{
    // Emptying waits for the calculation thread to end, so the lock it steps under outlives it.
    DeleteContents();
}

void CDocInfo::SetRoutingColors(COLORREF routing, COLORREF nonRouting, float scale)
{
    // The scale multiplies the colour and also becomes the alpha value: pure red at 0.5 gives 0.5,
    // 0, 0, 0.5.
    const auto toGL = [scale](COLORREF colour, float (&gl)[4]) {
        gl[0] = static_cast<float>(GetRValue(colour)) / 255.0f * scale;
        gl[1] = static_cast<float>(GetGValue(colour)) / 255.0f * scale;
        gl[2] = static_cast<float>(GetBValue(colour)) / 255.0f * scale;
        gl[3] = scale;
    };
    mRoutingColor = routing;
    mNonRoutingColor = nonRouting;
    toGL(routing, mRoutingColorGL);
    toGL(nonRouting, mNonRoutingColorGL);
}

// Expects an empty document, as after construction or DeleteContents. It appends the built-in
// layer sets and a cut-and-fill record without looking for existing ones, so a second call on a
// filled document would add them again.
void CDocInfo::SetDefaults(bool isLibrary)
{
    mReady = false;
    mHoverObject = mHoverSecondary = nullptr;
    mIsLibrary = isLibrary;
    mDocumentMutex.Lock();
    mStartTime = TheClock().NowMs() / 1000.0;
    mDocumentMutex.Unlock();
    // There may be no preferences object; then three decimal digits and imperial defaults are
    // used.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    mPrecision = static_cast<BYTE>(prefs ? prefs->mDecimalDigits : 3);
    mNumberFormat = prefs ? prefs->mNumberFormat : 0;
    mMultiLayerGroups = prefs ? prefs->mMultiLayerGroups != 0 : false;
    const bool metric = prefs ? prefs->mMetricDefaults != 0 : false;

    // Has to come before the assignments below, because it resets the whole settings part of the
    // document and would wipe what they set.
    SetSettingsDefaults(metric);

    mOriginMarker = std::make_unique<WZPoint>(this);
    mOriginMarker->SetDocument(this, TRUE);
    for (auto& point : mSnapshotPoints) {
        point = std::make_unique<WZPoint>(this);
        point->SetDocument(this, TRUE);
        // Snapshot points start far outside the default drawing, which is 5 or about 6.1 metres
        // wide.
        point->SetStartPoint(WZVector3(99999.9, 99999.9, 99999.9));
    }

    mUndoLevel = 0;
    // Only the ring of level 0 exists at first. DeleteContents frees the rings up to mUndoLevel,
    // so the level has to match the deepest ring made.
    mUndoRings[0] = std::make_unique<Undo>();
    mUndoRings[0]->Attach(this, nullptr);
    mFileVersion = qvx::kCurrentFileVersion;
    mCurrentList = &mObjects;
    mNextObjectNumber = 1;

    // Each style first gets a section one inch square, both plain and extra, so styles without a
    // row in the table still have a usable size.
    for (int i = 0; i < 35; ++i)
        mStyleSection[i] = mStyleSectionExtra[i] = WZVector3(0.0, 0.0254, 0.0254);
    for (const StyleSize& s : kStyleSizes) {
        // A section lies in y and z: width in y, height in z, and x stays 0.
        mStyleSection[s.style] = WZVector3(0.0, s.width, s.height);
        if (s.extraWidth != 0.0)
            mStyleSectionExtra[s.style] = WZVector3(0.0, s.extraWidth, s.extraHeight);
    }

    if (metric) {
        for (int r = 0; r < kTrackRows; ++r) {
            for (int c = 0; c < kTrackStandards; ++c)
                mTrackDimensions[r][c] = kMetricTrack[r][c];
        }
        const char* names[4] = {"Standard", "Meter gauge", "Narrow 1", "Narrow 2"};
        for (int c = 0; c < kTrackStandards; ++c)
            mTrackStandardNames[c] = names[c];
    } else {
        for (int r = 0; r < kTrackRows; ++r) {
            for (int c = 0; c < kTrackStandards; ++c)
                mTrackDimensions[r][c] = kImperialTrack[r];
        }
        // The second imperial standard differs from the shared column in three rows; its gauge is
        // 3 feet.
        mTrackDimensions[0][1] = 0.9144;
        mTrackDimensions[3][1] = 0.4572;
        mTrackDimensions[4][1] = 2.286;
        const char* names[4] = {"Standard", "Narrow", "Other", "Other"};
        for (int c = 0; c < kTrackStandards; ++c)
            mTrackStandardNames[c] = names[c];
    }
    mStepVector = metric ? WZVector3(0.01, 0.0, 0.0) : WZVector3(0.0254, 0.0, 0.0);
    const ViewDefaults& view = ViewDefaultsFor(metric);
    mCameraTarget = view.cameraTarget;
    mCameraEye = view.cameraEye;
    mClothoidStep = metric ? 0.25 : 0.254;
    mParallelDistance = metric ? 0.05 : 0.0508;
    mMeshSpacing = metric ? 0.05 : 0.0508;
    mNearClip = view.nearClip;
    mFarClip = view.farClip;
    mCurveLength = metric ? 2.0 : 1.524;
    mSplineLength = metric ? 1.0 : 1.8288;
    mSymbolTextSize = metric ? 0.025 : 0.0254;
    // From here on, a value saved in the profile wins over the default of the unit system.
    mSnapDistance[0] = SettingDouble("FavoriteSnapDistanceX", metric ? "0.05" : "0.025400051");
    mSnapDistance[1] = SettingDouble("FavoriteSnapDistanceY", metric ? "0.05" : "0.025400051");
    mSnapDistance[2] = SettingDouble("FavoriteSnapDistanceZ", metric ? "0.05" : "0.006350013");
    mGridMajorX = SettingDouble("FavoriteGridMajorXUnits", metric ? "1.0" : "0.914401829");
    mGridMajorY = SettingDouble("FavoriteGridMajorYUnits", metric ? "1.0" : "0.914401829");
    mGridMinorX = SettingDouble("FavoriteGridMinorXUnits", metric ? "0.5" : "0.304800610");
    mGridMinorY = SettingDouble("FavoriteGridMinorYUnits", metric ? "0.5" : "0.304800610");
    mFavoriteMinimumRadius = SettingDouble("FavoriteMinimumRadius", metric ? "0.75" : "0.762001524");
    // The document's own minimum radius starts at the fixed default even when the profile holds a
    // favourite.
    mMinimumRadius = metric ? 0.75 : 0.762;
    mMaxVindralRadius = metric ? 2.0 : 3.048;
    mVerticalEasementRadius = 0.0;
    mExtendVindral = false;
    mPreferredRadii.clear();
    mCenterToCenter = SettingDouble("FavoriteCenterToCenter", metric ? "0.05" : "0.053975100");
    mUnitMode = SettingInt("FavoriteDisplayMode", metric ? 7 : 4);
    mFractionDenominator = SettingInt("FavoriteFractionalResolution", 32);

    const double width = SettingDouble("FavoriteDrawingWidth", metric ? "5.0" : "6.096012192");
    const double height = SettingDouble("FavoriteDrawingHeight", metric ? "5.0" : "6.096012192");
    // The drawing has no depth setting, so the width serves as its z size too.
    mDrawingSize = WZVector3(width, height, width);
    mDrawingMin = WZVector3();
    mDrawingMax = mDrawingSize;
    mExtentsSphere.center = mDrawingSize * 0.5;
    // Half the diagonal of the plan rectangle, without z: a drawing of 5 by 5 gives about 3.54.
    mExtentsSphere.radius = 0.5 * std::sqrt(width * width + height * height);
    mExtentsSphere.radiusSq = mExtentsSphere.radius * mExtentsSphere.radius;
    mBoundingSphere = mExtentsSphere;
    mVisibleCentre = mExtentsSphere.center;

    mZoom = 1.0;
    mZoomStep = 1.0;
    mViewDirection = 2;
    for (int d = 0; d < 6; ++d) {
        // Index 2 is the factor that the symbol text conversions read for the current view
        // direction.
        const double layout[6] = {0.0, mDrawingSize.y, metric ? 15.24 : 14.6304, 0.0, mDrawingSize.y, 0.25};
        for (int k = 0; k < 6; ++k)
            mPrintLayout[d][k] = layout[k];
        mPrintPageRows[d] = mPrintPageColumns[d] = 1;
    }
    // In these three directions index 1 is replaced by minus twice the drawing width, for example
    // -10 for a width of 5.
    for (int d : {1, 3, 5})
        mPrintLayout[d][1] = -2.0 * mDrawingSize.x;
    mModelScale = SettingDouble("FavoriteModelScale", "87.08571428571");
    mDetailThresholds[0] = 20;
    mDetailThresholds[1] = 40;
    mDetailThresholds[2] = 60;
    // Needs both the track table and the model scale set above. At the default scale a gauge of
    // 1.435 becomes about 0.01648.
    ApplyScale();

    mShowGrid = SettingInt("FavoriteDisplayGrid", 1);
    mShowGridMajor = SettingInt("FavoriteDisplayGridMajor", 1);
    mShowGridMinor = SettingInt("FavoriteDisplayGridMinor", 1);
    mGridMode = SettingInt("FavoriteDisplayGridMode", 0);
    mGridMajorColor = static_cast<COLORREF>(SettingInt("FavoriteGridMajorColor", 13158600));
    mGridMinorColor = static_cast<COLORREF>(SettingInt("FavoriteGridMinorColor", 14474460));
    mTessaryMinorMode = SettingInt(kFavoriteMinorModeEntry, 2);
    mGridLineStyle = SettingInt("FavoriteGridLineStyle", 0);
    mGridSwitch = 1;
    mLightAzimuth = 5.890486225480862;
    mLightElevation = 1.0471975511965976;
    mRailColor = prefs ? prefs->mRailColor : 0x1D1E29;
    // New documents draw the stands at half strength.
    SetRoutingColors(prefs ? prefs->mRoutingColor : RGB(255, 0, 0), prefs ? prefs->mNonRoutingColor : RGB(60, 240, 4),
        0.5f);
    mColorMode = 1;
    mQuestionableStrict = false;
    mDisabledPages.clear();

    // Owned here until a list holds them: running out of memory on the way leaks nothing.
    auto first = std::make_unique<CLayerList>();
    // The leading blank sorts the built-in sets first in the dialogs' sorted lists.
    first->mName = " All Layers";
    first->mPermanent = true;
    first->mShowAll = true;
    auto second = std::make_unique<CLayerList>();
    second->mName = " No Layers";
    second->mPermanent = true;
    mLayerSets.AddTail(first.get());
    first.release();
    mLayerSets.AddTail(second.get());
    second.release();

    auto record = std::make_unique<WZCutAndFill>(this);
    AddCutAndFill(record.get(), true);
    // Only a reference from here on: DeleteContents clears it and deletes the records through
    // mCutAndFills.
    mCurrentCutAndFill = record.release();
}

// Call it after each change to the model scale or the full-size table; otherwise the track queries
// go on returning the old sizes.
void CDocInfo::ApplyScale()
{
    // A scale of practically zero is replaced by 1 before anything is divided by it.
    if (std::fabs(mModelScale) < 1e-6)
        mModelScale = 1.0;
    for (int c = 0; c < kTrackStandards; ++c) {
        // The gauge alone is kept at 1 mm or more. At scale 1000 a gauge of 0.76 would be 0.00076
        // and becomes 0.001, which UnscaleTrackStandards turns back into 1.0, not 0.76.
        mTrackDimensionsScaled[0][c] = std::max(mTrackDimensions[0][c] / mModelScale, 0.001);
        for (int r = 1; r < kTrackRows; ++r)
            mTrackDimensionsScaled[r][c] = mTrackDimensions[r][c] / mModelScale;
    }
}

// The reverse of ApplyScale. mModelScale still has to be the scale that the scaled table was made
// with, so call this before changing it.
void CDocInfo::UnscaleTrackStandards()
{
    for (int r = 0; r < kTrackRows; ++r) {
        for (int c = 0; c < kTrackStandards; ++c)
            mTrackDimensions[r][c] = mTrackDimensionsScaled[r][c] * mModelScale;
    }
}

// Half the gauge plus half of row 1, from the scaled table. For the metric Standard at scale 1
// this is (1.435 + 0.074) / 2 = 0.7545. A standard out of range counts as 0.
double CDocInfo::RailCentreOffset(int standard) const
{
    if (standard < 0 || standard >= kTrackStandards)
        standard = 0;
    return (mTrackDimensionsScaled[0][standard] + mTrackDimensionsScaled[1][standard]) / 2.0;
}

double CDocInfo::TrackDimension(const WZLayer* layer, TrackRow row) const
{
    // No layer means standard 0. A number out of range goes to the nearest valid one, so 9 means
    // the last standard here but the first in RailCentreOffset.
    const int standard = layer != nullptr ? std::clamp<int>(layer->mTrackStandard, 0, kTrackStandards - 1) : 0;
    return mTrackDimensionsScaled[row][standard];
}

// Returns a copy, so later changes to the document don't reach it. The result always holds a value
// here.
std::optional<qvx::TrackLook> CDocInfo::TrackDrawing() const
{
    qvx::TrackLook look;
    look.tieMode = mTieMode;
    look.showDetail = mShowTrackDetail[0];
    std::copy(std::begin(mDetailThresholds), std::end(mDetailThresholds), std::begin(look.detailThresholds));
    look.nativeLineWidths3D = mNativeLineWidths3D;
    return look;
}

// Like TrackDrawing, a copy that is always filled; a setting added to TrackSettings has to be
// copied here too.
std::optional<qvx::TrackSettings> CDocInfo::StoredTrackSettings() const
{
    qvx::TrackSettings t;
    t.switchstands = mSwitchstands;
    t.highlightEndPoints = mHighlightEndPoints;
    t.girder1 = mGirder1;
    t.precision = mPrecision;
    t.blockBits = mBlockBits;
    t.interpolationDistance = mInterpolationDistance;
    t.spiralLength = static_cast<int>(mSpiralLength);
    std::copy(std::begin(mSpiralLengths), std::end(mSpiralLengths), std::begin(t.spiralLengths));
    t.curveAngle = mCurveAngle;
    t.curveAngleLimit = mCurveAngleLimit;
    t.curveLength = mCurveLength;
    t.minimumRadius = mMinimumRadius;
    t.favoriteMinimumRadius = mFavoriteMinimumRadius;
    t.curveSetting = mCurveSetting;
    t.maxVindralRadius = mMaxVindralRadius;
    t.verticalEasementRadius = mVerticalEasementRadius;
    t.extendVindral = mExtendVindral;
    t.preferredRadii = mPreferredRadii;
    t.transitionRadiusChoice = mTransitionRadiusChoice;
    t.transitionRadius = mTransitionRadius;
    t.transitionEasement = mTransitionEasement;
    return t;
}

// The record stays owned by the document and is destroyed when the settings records are reset, so
// don't keep the pointer beyond that. It is null for a type out of range or when no record could
// be created.
CObject* CDocInfo::RememberedTurnoutDesign(int type)
{
    if (type < 0 || type >= static_cast<int>(std::size(mTurnoutSettings)))
        return nullptr;
    return mTurnoutSettings[type].get();
}

// An empty result means that the style is outside the table; it is not a section of size zero.
std::optional<WZVector3> CDocInfo::StyleSection(int style, bool flange) const
{
    if (style < 0 || style >= static_cast<int>(std::size(mStyleSection)))
        return std::nullopt;
    return flange ? mStyleSectionExtra[style] : mStyleSection[style];
}

// With the default thresholds 20, 40 and 60 the level rises at 20, 40, 80 and 180 pixels, so 100
// pixels give level 3. The multiplication comes before the integer division to keep the fraction
// of the third threshold.
int CDocInfo::DetailLevelForPixels(int pixels) const
{
    if (pixels < mDetailThresholds[0])
        return 0;
    if (pixels < mDetailThresholds[1])
        return 1;
    if (pixels < 4 * mDetailThresholds[2] / 3)
        return 2;
    if (pixels < 3 * mDetailThresholds[2])
        return 3;
    return 4;
}

void CDocInfo::SetSymbolTextPoints(int units)
{
    const double s = mPrintLayout[std::clamp(mViewDirection, 0, 5)][2];
    // The divisor is 720 times the inches in a metre, so one unit is 1/720 inch before the layout
    // factor. With a factor of 15.24, or 50 feet, 120 units give about 0.212 metres.
    mSymbolTextSize = s * 3.2808398950131235 * units / 28346.456692913387;
}

int CDocInfo::GetSymbolTextPoints() const
{
    const double s = mPrintLayout[std::clamp(mViewDirection, 0, 5)][2];
    const double ratio = s * 3.2808398950131235;
    // A layout factor of 0 would be a division by zero below.
    if (ratio == 0.0)
        return 0;
    // The reverse of SetSymbolTextPoints, cut down to a whole number: the metric default of 0.025
    // with a factor of 15.24 is 14.17 and gives 14.
    return static_cast<int>(mSymbolTextSize * 39.37007874015748 * 720.0 / ratio);
}

void CDocInfo::AnimationTick(int steps)
{
    mAnimationSteps += steps;
    int warmup = mTimingWarmup;
    // Each tick with steps takes one from the warm-up count, however many steps it has. The
    // exchange succeeds only if no other thread changed the count since it was read, so just the
    // tick that goes from 1 to 0 resets the statistics.
    if (steps > 0 && warmup > 0 && mTimingWarmup.compare_exchange_strong(warmup, warmup - 1) && warmup == 1)
        mFrameTiming.ResetStatistics();
    if (steps <= 0)
        return;
    if (mAnimation != nullptr)
        mAnimation->Step(*this, steps);
    // The plan tick stops while the 3D view shows the document: waiting scripts resume here then.
    ScriptTimerTick();
}

void CDocInfo::StopCalcThread()
{
    if (mCalcThread == nullptr)
        return;
    // The flag is raised before the event, so the thread finds it set when it wakes.
    // mCalcThreadEnded then tells that the thread no longer touches the document.
    mStopCalcThread = true;
    mStepRequest.Set();
    // No time limit: a thread still in its step would otherwise find its objects freed under it.
    while (!mCalcThreadEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mCalcThread = nullptr;
}

// Leaves the document without origin marker, snapshot points, undo rings and layer sets;
// SetDefaults has to run before it is used again.
void CDocInfo::DeleteContents()
{
    // Comes before the lock: the calculation thread steps under the same lock, so waiting for it
    // while holding the lock could last forever.
    StopCalcThread();
    CInScopeLock lock(&mDocumentMutex);
    FreeHousekeeping();
    mEmptying = true;
    // Selected objects are told first, while they all still exist, that they are no longer listed.
    for (POSITION pos = mSelection.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mSelection.GetNext(pos))->ForgetSelectionListing();
    mSelection.RemoveAll();
    // These lists only refer to objects, so they are emptied without deleting anything, and before
    // the objects go.
    mSecondaryObjects.RemoveAll();
    mPath.RemoveAll();
    mHighlighted.RemoveAll();
    mDuplicateNumberObjects.RemoveAll();
    mConformList.RemoveAll();
    mProblemList.RemoveAll();
    mWatersToStep.RemoveAll();
    for (int level = 0; level <= mUndoLevel && level < kUndoLevels; ++level)
        mUndoRings[level].reset();
    // A group open for editing is out of every list while its copy stands in for it.
    for (const OpenGroupLevel& level : mOpenGroups)
        delete level.source;
    mOpenGroups.clear();
    // Points the current list back at the top-level one, which itself outlives the objects in it.
    mCurrentList = &mObjects;
    mPlanIndex.Forget();
    // Each object leaves the list before it is deleted, so its destructor can't find itself there.
    while (!mObjects.IsEmpty())
        delete static_cast<WZObject*>(mObjects.RemoveHead());
    while (!mLayerSets.IsEmpty())
        delete mLayerSets.RemoveHead();
    mCurrentLayer = nullptr;
    while (!mLayers.IsEmpty())
        delete mLayers.RemoveHead();
    mCurrentCutAndFill = nullptr;
    while (!mCutAndFills.IsEmpty())
        delete mCutAndFills.RemoveHead();
    mHoverObject = mHoverSecondary = mCurrentObject = mPropertyObject = nullptr;
    mOriginMarker.reset();
    for (auto& point : mSnapshotPoints)
        point.reset();
    DeleteSettingsRecords();
    mUndoLevel = 0;
    mEmptying = false;
}

void CDocInfo::Serialize(CArchive& ar)
{
    QvxSettings::Serialize(ar, *this);
}

// Resets the stored settings and their records. SetDefaults calls it first and then sets further
// values on top.
void CDocInfo::SetSettingsDefaults(bool metric)
{
    DeleteSettingsRecords();
    // Assigns to the settings base alone, so the other members of the document keep their values.
    static_cast<QvxSettingsValues&>(*this) = QvxSettingsValues();
    mCreated = qvx::QvxDateStamp::Of(Services().LocalTime());
    mModifiedTime = mCreated;
    // The embedded records of other parts of the program, when they are linked in.
    for (int i = 0; i < 9; ++i) {
        mTurnoutSettings[i].reset(CRuntimeClass::CreateObject("WZTurnoutData"));
        mTurnoutSymbolsA[i].reset(CRuntimeClass::CreateObject("WZSymbol"));
        mTurnoutSymbolsB[i].reset(CRuntimeClass::CreateObject("WZSymbol"));
    }
    mDefaultSymbol.reset(CRuntimeClass::CreateObject("WZSymbol"));
    mCatenary.reset(CRuntimeClass::CreateObject("WZCatenary"));
    // Every read document has it set; new ones too, so a document saves the same bytes again.
    mSettingsBit2 = true;
    mAuthor = UserName();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Without preferences, the default from QvxSettingsValues remains.
    if (prefs != nullptr)
        mSpiralLength = static_cast<DWORD>(prefs->mSpiralLength);
    const ViewDefaults& view = ViewDefaultsFor(metric);
    // The same view that SetDefaults gives the current camera, so both start out equal.
    mNextCameraTarget = view.cameraTarget;
    mNextCameraEye = view.cameraEye;
    mNearClipSaved = view.nearClip;
    mFarClipSaved = view.farClip;
    mTransitionRadius = metric ? 1.0 : 1.2192;
    mInterpolationDistance = metric ? 0.015 : 0.1524;
    mRiserClearance = metric ? 0.02 : 0.0254;
    mSettingLength4 = metric ? 0.04 : 0.04445;
    mCurveSetting = metric ? 0.3 : 0.3048;
    // A new plan's landscape is in midsummer: day 180 of the year (the record's own default is older).
    mFractalSetting = 180;
}

// Used by the teardown and before new defaults are set. It leaves null pointers and empty lists
// behind, so calling it again does nothing.
void CDocInfo::DeleteSettingsRecords()
{
    for (int i = 0; i < 9; ++i) {
        mTurnoutSettings[i].reset();
        mTurnoutSymbolsA[i].reset();
        mTurnoutSymbolsB[i].reset();
    }
    mDefaultSymbol.reset();
    mCatenary.reset();
    while (!mSnapshots.IsEmpty())
        delete mSnapshots.RemoveHead();
    while (!mSavedMeshes.IsEmpty())
        delete mSavedMeshes.RemoveHead();
    while (!mTextures.IsEmpty())
        delete mTextures.RemoveHead();
}

void CDocInfo::ShiftSnapshotsY(double dy)
{
    for (POSITION pos = mSnapshots.GetHeadPosition(); pos != nullptr;) {
        // Snapshots that don't implement ISnapshotRecord are passed over.
        if (auto* snapshot = dynamic_cast<ISnapshotRecord*>(mSnapshots.GetNext(pos)))
            snapshot->ShiftY(dy);
    }
}

// Moves the top-level objects only; what lies inside a group is left to the group's own Translate.
void CDocInfo::TranslateAllObjects(const WZVector3& v)
{
    for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mObjects.GetNext(pos));
        object->Translate(v);
        // Has to follow the move, because the plan bounds are worked out from the new position.
        object->RefreshPlanBounds();
    }
}
