// The diagnostic dump of the preferences and the names of recorded frame pictures.

#include "preferences/CWZPreferences.h"
#include "preferences/PreferenceRegistry.h"

#include "platform/core/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Pads the name on the right to 30 columns so that the values line up; a longer name is not cut,
// it pushes its value to the right. The value is an argument and not part of the format, so a %
// inside a path comes out unchanged. A CString passed here turns into a plain pointer at this
// parameter, before it reaches the variable argument list.
void AddLine(CString& out, const char* name, LPCTSTR value)
{
    out.AppendFormat("%-30s %s\n", name, value);
}

// Anything other than 0 prints as True, so an option holding 2 can't be told from one holding 1.
// Members whose exact number matters belong in AddInt.
void AddFlag(CString& out, const char* name, int value)
{
    AddLine(out, name, value ? "True" : "False");
}

void AddInt(CString& out, const char* name, int value)
{
    out.AppendFormat("%-30s %d\n", name, value);
}

// %lg keeps six significant digits and drops trailing zeros: 0.5 prints as 0.5, 1234567.0 as
// 1.23457e+06. The dump is therefore for reading and can't restore a double exactly.
void AddDouble(CString& out, const char* name, double value)
{
    out.AppendFormat("%-30s %lg\n", name, value);
}

// A fixed part of a printf format: every % stands for itself.
CString EscapeForFormat(const CString& text)
{
    CString escaped = text;
    // A name such as "50%" becomes "50%%", which printf turns back into "50%". Text must pass
    // through here exactly once, since a second pass would leave a doubled % in the finished file
    // name.
    escaped.Replace("%", "%%");
    return escaped;
}

} // namespace

// The # operator prints the member's own identifier, so renaming a member also renames its line in
// the dump. Each macro brings its own semicolon, which is why the uses below stand side by side
// without one, and each expects a local CString called out.
#define QVX_FLAG_LINE(member) AddFlag(out, #member, member);
#define QVX_TEXT_LINE(member) AddLine(out, #member, member);
#define QVX_INT_LINE(member) AddInt(out, #member, member);
#define QVX_DOUBLE_LINE(member) AddDouble(out, #member, member);

// Builds the dump purely from the members in memory; neither the registry nor the disk is touched.
// The list is written by hand and doesn't expand PreferenceTable.h, so a new option appears only
// once a line is added here. The order of the macros is the order of the lines in the file.
CString CWZPreferences::FormatDataFile() const
{
    CString out;
    QVX_FLAG_LINE(mIsWinNT) QVX_FLAG_LINE(mIsWin2K) QVX_FLAG_LINE(mIsWinXP) QVX_FLAG_LINE(mHighPriorityInBackground)
    QVX_FLAG_LINE(mHighSpeedDraw) QVX_FLAG_LINE(mHideNonmeshObjects) QVX_FLAG_LINE(mHighlightEndPoints)
    QVX_FLAG_LINE(mHighlightSelectObjects) QVX_FLAG_LINE(mHighlightZeroLengthLines)
    QVX_FLAG_LINE(mDefaultContourPlanes) QVX_FLAG_LINE(mDeleteAllFrameFiles) QVX_FLAG_LINE(mDiagFlag1)
    QVX_FLAG_LINE(mDiagFlag2) QVX_FLAG_LINE(mDiagFlag3) QVX_FLAG_LINE(mDiagFlag4) QVX_FLAG_LINE(mDiagFlag5)
    QVX_FLAG_LINE(mDiagFlag6) QVX_FLAG_LINE(mDiagFlag7) QVX_FLAG_LINE(mDisableShrinkingCircles)
    QVX_FLAG_LINE(mDisableScripts) QVX_FLAG_LINE(mDefaultFlyover) QVX_FLAG_LINE(mDisplayFloatingToolkit)
    QVX_FLAG_LINE(mRemoveFloatingToolkit) QVX_FLAG_LINE(mRestrictObjectListToView) QVX_FLAG_LINE(mRedGreen3D)
    QVX_FLAG_LINE(mRequestBeta) QVX_FLAG_LINE(mRequestRelease) QVX_FLAG_LINE(mRunAggressive)
    QVX_FLAG_LINE(mReverse3Ds) QVX_FLAG_LINE(mReverse3Da) QVX_FLAG_LINE(mStartupWizard) QVX_FLAG_LINE(mUsePhysics)
    QVX_FLAG_LINE(mWideLayerPopupMenu) QVX_FLAG_LINE(mMenuBarButtons) QVX_FLAG_LINE(mMoveToolkit)
    QVX_FLAG_LINE(mMultiThreaded) QVX_FLAG_LINE(mMultiLayerGroups) QVX_FLAG_LINE(mNonproportionalResizing)
    QVX_FLAG_LINE(mRoadbedOutlineOnly) QVX_FLAG_LINE(mReleasePath) QVX_FLAG_LINE(mRecordFileAsBMP)
    QVX_FLAG_LINE(mRecord3DFrames) QVX_FLAG_LINE(mResizeLineWidths) QVX_FLAG_LINE(mResizeObectsAsGroup)
    QVX_FLAG_LINE(mMessageWindow) QVX_FLAG_LINE(mMetricDefaults) QVX_FLAG_LINE(mArrowsRotateCamera)
    QVX_FLAG_LINE(mAutoAlign) QVX_FLAG_LINE(mAutoHide3DCursor) QVX_FLAG_LINE(mAutoHide3DThrottles)
    QVX_FLAG_LINE(mDrawAndConnectDetail) QVX_FLAG_LINE(mAutoBallast) QVX_FLAG_LINE(mAutoRoadbed)
    QVX_FLAG_LINE(mBallastTexture) QVX_FLAG_LINE(mAutoElevation) QVX_FLAG_LINE(mAutoLight)
    QVX_FLAG_LINE(mCapsLockButton) QVX_FLAG_LINE(mCenterAfterZoom) QVX_FLAG_LINE(mEnableAutoSave)
    QVX_FLAG_LINE(mEnableFlyoverOnAltKey) QVX_FLAG_LINE(mEnableTip) QVX_FLAG_LINE(mAcquireProfileData)
    QVX_FLAG_LINE(mAlignToFirstSelectedObject) QVX_FLAG_LINE(mAddDateTimeToProfile)
    QVX_FLAG_LINE(mAllowBackgroundOperation) QVX_FLAG_LINE(mAllowCustomTurnouts) QVX_FLAG_LINE(mAllowTextureExport)
    QVX_FLAG_LINE(mAltColorPicker) QVX_FLAG_LINE(mAnimationEditingNew) QVX_FLAG_LINE(mAnimationEditing)
    QVX_FLAG_LINE(mAntiAliasing) QVX_FLAG_LINE(mFastHighlight) QVX_FLAG_LINE(mFastLibraryUpdate)
    QVX_FLAG_LINE(mFilePathSet) QVX_FLAG_LINE(mFixedStart) QVX_FLAG_LINE(mPresentPageSetup)
    QVX_FLAG_LINE(mSynchronizeToDisplay) QVX_FLAG_LINE(mProfileReport) QVX_FLAG_LINE(mRotateOppositeDirection)
    QVX_FLAG_LINE(mScrollBarsFullScreen) QVX_FLAG_LINE(mSelectAfterDraw) QVX_FLAG_LINE(mShrinkDisplayText)
    QVX_FLAG_LINE(mSingleTreeLibrary) QVX_FLAG_LINE(mShowConnectedObjects) QVX_FLAG_LINE(mShowAnimationBar)
    QVX_FLAG_LINE(mShowLeaves) QVX_FLAG_LINE(mShowOdometers) QVX_FLAG_LINE(mShowMiniTracker)
    QVX_FLAG_LINE(mShowProfileTracker) QVX_FLAG_LINE(mShowRulers) QVX_FLAG_LINE(mShowTextures)
    QVX_FLAG_LINE(mShowStartEnd) QVX_FLAG_LINE(mShowTrack) QVX_FLAG_LINE(mShutDownIn3D)
    QVX_FLAG_LINE(mSmoothShadePolygons) QVX_FLAG_LINE(mSmoothShading) QVX_FLAG_LINE(mSectionalBuilder)
    QVX_FLAG_LINE(mSpiralsWithLabels) QVX_FLAG_LINE(mSoundsOn) QVX_FLAG_LINE(mLocomotiveSoundsOn)
    QVX_FLAG_LINE(mStartWithSelect) QVX_FLAG_LINE(mStopSequencerWhenIdle) QVX_FLAG_LINE(mTessellatePolygons)
    QVX_FLAG_LINE(mTessellateRectangles) QVX_FLAG_LINE(mTexturesAsFiles) QVX_FLAG_LINE(mSnapCameraToTrack)
    QVX_FLAG_LINE(mLightBothSides) QVX_FLAG_LINE(mUseViewPoints) QVX_FLAG_LINE(mUseAccumulationBuffer)
    QVX_FLAG_LINE(mUsePrivateHeap) QVX_FLAG_LINE(mUseDockingWindow1) QVX_FLAG_LINE(mFrontAndBack)
    QVX_FLAG_LINE(mGroupRectangles) QVX_FLAG_LINE(mHadTurnoutFlopNotice) QVX_FLAG_LINE(mHadArrowDirectionNotice)
    QVX_FLAG_LINE(mSubgroupSmoothShading) QVX_FLAG_LINE(mSubgroupWinrail) QVX_FLAG_LINE(mSubgroupContinuing)
    QVX_FLAG_LINE(mShowFloatingToolkitAtOpen) QVX_FLAG_LINE(mSubgroupFineTuning) QVX_FLAG_LINE(mSpiralLengthLabels)
    QVX_FLAG_LINE(mIsVSyncEnabled)

    QVX_TEXT_LINE(mPaintColorFile) QVX_TEXT_LINE(mPaintColorPath) QVX_TEXT_LINE(mCSVColorFile)
    QVX_TEXT_LINE(mSubgroupSmoothShadeAngle) QVX_TEXT_LINE(mSubgroupMaximumAngle) QVX_TEXT_LINE(mSubgroupMinimumAngle)
    QVX_TEXT_LINE(mSubgroupStepSize) QVX_TEXT_LINE(mExtrudeAngle) QVX_TEXT_LINE(mExtrudeDegrees)
    QVX_TEXT_LINE(mExtrudeDistance) QVX_TEXT_LINE(mEditCommand)

    QVX_FLAG_LINE(mEnableProfiling) QVX_FLAG_LINE(mExtrudeSmoothShade) QVX_FLAG_LINE(mExtrudeCloseContourLine)
    QVX_FLAG_LINE(mExtrudeMakeCopies)
    QVX_INT_LINE(mExtrudeCopies)

    QVX_TEXT_LINE(mModuleName) QVX_TEXT_LINE(mInstallPath) QVX_TEXT_LINE(mSoundPath) QVX_TEXT_LINE(mWinrailPath)
    QVX_TEXT_LINE(mAVIPath) QVX_TEXT_LINE(mFilePath) QVX_TEXT_LINE(mFontPath) QVX_TEXT_LINE(mGifPath)
    QVX_TEXT_LINE(mBmpPath) QVX_TEXT_LINE(mRecordPath) QVX_TEXT_LINE(mRecordFilePrefix) QVX_TEXT_LINE(mIncludePath)
    QVX_TEXT_LINE(mDocumentationPath) QVX_TEXT_LINE(mObjectLibraryPath) QVX_TEXT_LINE(mTextureLibraryPath)
    QVX_TEXT_LINE(mSectionalLibraryPath)

    QVX_INT_LINE(mSpaceBasedOn) QVX_INT_LINE(mResizeBasedOn) QVX_INT_LINE(mSubgroupTarget)
    QVX_INT_LINE(mSaveVersionCount) QVX_INT_LINE(mSaveBackupOrVersion) QVX_INT_LINE(mProfileFrames)
    QVX_INT_LINE(mRefreshRate) QVX_INT_LINE(mFilesInMRU) QVX_INT_LINE(mSpiralLength) QVX_INT_LINE(mSliceSegments)
    QVX_INT_LINE(mMovingObjectLimit) QVX_INT_LINE(mMovingOrthoObjectLimit) QVX_INT_LINE(mCMCDistance)
    QVX_INT_LINE(mCurrent3DHint) QVX_INT_LINE(mCurrentTip) QVX_INT_LINE(mAutoSaveMinutes)
    QVX_INT_LINE(mDecimalDigits) QVX_INT_LINE(mDxfDefaultLayer) QVX_INT_LINE(mDateOfNextVersionCheck)
    QVX_INT_LINE(mDaysBetweenVersionChecks) QVX_INT_LINE(mLastOptionsPage) QVX_INT_LINE(mLastSettingsPage)
    QVX_INT_LINE(mMouseSensitivity) QVX_INT_LINE(mMultipleObjectCount) QVX_INT_LINE(mTruckVisibility)
    QVX_INT_LINE(mVisibility) QVX_INT_LINE(mLineConversion) QVX_INT_LINE(mOversample) QVX_INT_LINE(mPolygonSides)
    QVX_INT_LINE(mPixelFormat) QVX_INT_LINE(mUndoLevels) QVX_INT_LINE(mUndoSize) QVX_INT_LINE(mAVIFramesPerSecond)
    QVX_TEXT_LINE(mAspectRatioCorrection)
    QVX_INT_LINE(mHintCount) QVX_INT_LINE(mHintInterval) QVX_INT_LINE(mHelpTextTimeout)
    QVX_INT_LINE(mCountSliceIntersection) QVX_INT_LINE(mCountSliceEnd) QVX_INT_LINE(mCountOrigin)
    QVX_INT_LINE(mCountTraveler) QVX_INT_LINE(mCountConnectEnds) QVX_INT_LINE(mCountConnectTurnout)
    QVX_INT_LINE(mCountConnectLadder) QVX_INT_LINE(mCountConnect) QVX_INT_LINE(mCountAutoAlign)
    QVX_INT_LINE(mCountAutoHide3DCursor) QVX_INT_LINE(mPrecisionToSelect) QVX_INT_LINE(mMouseWheelNormal)
    QVX_INT_LINE(mMouseWheelShift) QVX_INT_LINE(mMouseWheelCtrl) QVX_INT_LINE(mConnectDirection)
    QVX_INT_LINE(mCMCOption) QVX_INT_LINE(mNumberFormat)

    QVX_TEXT_LINE(mResetMenuBars)

    QVX_DOUBLE_LINE(mResizeFactor) QVX_DOUBLE_LINE(mRotationDirection) QVX_DOUBLE_LINE(mConformSpacing)
    QVX_DOUBLE_LINE(mMoveDistance) QVX_DOUBLE_LINE(mMostRecentTemperature) QVX_DOUBLE_LINE(mAltMoveDistance)
    QVX_DOUBLE_LINE(mNearClipDistance) QVX_DOUBLE_LINE(mFarClipDistance) QVX_DOUBLE_LINE(mTargetDistance)
    QVX_DOUBLE_LINE(mDefaultMaxGrade) QVX_DOUBLE_LINE(mCabOverRailheadHeight)

    for (int kind = 0; kind < kNamedObjectKinds; ++kind) {
        // The loop stops at kNamedObjectKinds because the name array has 62 entries while the
        // colour array has 71. Running on to kObjectKinds would read past the end of the names.
        const COLORREF colour = mObjectTypeColor[kind];
        // A COLORREF holds red in its lowest byte, so the parts are taken out one by one:
        // 0x00FF8000 prints as R 00  G 80  B FF.
        out.AppendFormat("%-30s R %02X  G %02X  B %02X\n", ObjectTypeColorNames[kind], GetRValue(colour),
                         GetGValue(colour), GetBValue(colour));
    }
    return out;
}

#undef QVX_FLAG_LINE
#undef QVX_TEXT_LINE
#undef QVX_INT_LINE
#undef QVX_DOUBLE_LINE

CString CWZPreferences::DataFilePath() const
{
    // The two parts are joined as they are, with no separator put between them, so the folder text
    // has to bring its own trailing one.
    return preferences_registry::ConfigFolder() + kDataFileName;
}

// Makes the folder, formats the members, writes the file and reports the path. The user hears only
// of success; a failed write returns without a message.
void CWZPreferences::WriteDataFile()
{
    const CString path = DataFilePath();
    const std::filesystem::path target(path.str());
    // Taking an error_code selects the overload that reports failure through it instead of
    // throwing. The result needs no check here, because a folder that couldn't be made shows up as
    // a failed write below.
    std::error_code ignored;
    // A bare file name has an empty parent path, and there is then no folder to create.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ignored);

    // Replaced whole, so a failed write leaves the old dump as it was.
    const CString text = FormatDataFile();
    // Filled in by the writer to satisfy its signature; the text is dropped.
    std::string error;
    if (!qvx::WriteFileAtomically(path.str(), text.str(), error))
        return;
    CString message;
    message.Format("Created data file %s", path.GetString());
    preferences_registry::ShowMessage(message);
}

// Common start of both frame names: record folder, separator, file prefix, with each % doubled. An
// empty result means that no record folder is set, and both callers pass it on as it is. With
// folder C:\Film and prefix run it gives C:\Film/run.
CString CWZPreferences::FrameFileBase() const
{
    if (mRecordPath.IsEmpty())
        return CString();
    CString base = EscapeForFormat(mRecordPath);
    // The index is valid only because an empty path has already returned above. Either slash
    // counts as a separator, so a folder that ends in one doesn't get a second.
    const char last = mRecordPath[mRecordPath.GetLength() - 1];
    if (last != '/' && last != '\\')
        base += '/';
    base += EscapeForFormat(mRecordFilePrefix);
    return base;
}

// Builds a format with one digit still open after the given text. With base C:\Film/run and JPEG
// output, "12" gives C:\Film/run12%1d*.jpg and "0012" gives C:\Film/run0012%1d.jpg. Null counts as
// empty text and leaves no directive at all: C:\Film/run*.jpg.
CString CWZPreferences::MakeFrameFileMask(LPCTSTR text) const
{
    CString base = FrameFileBase();
    if (base.IsEmpty())
        return base;
    const CString suffix(text ? text : "");
    base += EscapeForFormat(suffix);
    // Appended after the escaping, since this % has to stay a live directive.
    if (!suffix.IsEmpty())
        base += "%1d";
    // Frame numbers are written with five digits, so four characters plus the open digit already
    // make a whole number and need no wildcard. Shorter text gets a * for the rest. The length
    // comes from the unescaped suffix, where a % still counts as one character.
    base += suffix.GetLength() < 4 ? "*." : ".";
    // The extension has to be chosen as in MakeFrameFileFormat, or the mask would not match the
    // recorded files.
    base += mRecordFileAsBMP ? "bmp" : "jpg";
    return base;
}

// The result takes exactly one int, the frame number: 42 gives C:\Film/run00042.jpg. Leading zeros
// keep names in frame order up to 99999; beyond that the number simply grows wider.
CString CWZPreferences::MakeFrameFileFormat() const
{
    CString base = FrameFileBase();
    if (base.IsEmpty())
        return base;
    base += "%05d.";
    base += mRecordFileAsBMP ? "bmp" : "jpg";
    return base;
}
