#pragma once
// The document's settings as the file's first part holds them (the document state record derives
// from QvxSettingsValues, so every part of the program reads one state), and the reader and writer
// of the header and all settings rows.
//
// Records of other parts of the program inside the settings (turnout data, symbols, catenary,
// textures, snapshots) are created by their class name and read and written by their own Serialize;
// a record class that is not linked in makes the transfer fail with a bad-class archive error.

#include "document/ScriptDef.h"
#include "foundation/DateTime.h"
#include "foundation/WZVector3.h"
#include "objects/FieldTable.h"
#include "objects/TransferContext.h"
#include "platform/core/Afx.h"

#include <vector>

class CAppProfile;
class CArchive;
class CDocInfo;

namespace qvx {

constexpr int kNewestReadableVersion = kCurrentFileVersion;
constexpr DWORD kFileMagic = 0x00787671; // "qvx" and a zero byte
constexpr WORD kWriterVersion[4] = {10, 2, 11, 3281};

constexpr DWORD kMaxDisabledPages = 16383;
constexpr DWORD kMaxTextures = 4095;
constexpr DWORD kMaxLayerSets = 0x7FFF;
constexpr DWORD kMaxScriptDefs = 4095;

// Date and time as stored: year, month, day, hour, minute, second, hundredths of a second.
struct QvxDateStamp {
    WORD year = 0;
    BYTE month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
    static QvxDateStamp Of(const DateTime& time);
    bool operator==(const QvxDateStamp&) const = default;
};

} // namespace qvx

// The plain values of the settings that the document state record keeps besides its own members.
// CDocInfo::SetDefaults gives a new document its values.
struct QvxSettingsValues {
    // The switch bytes as switches (byte 4 bits 5 and 6 hold the inverse of theirs in the file).
    bool Switch(int byte, int bit) const { return (mSwitchBytes[byte - 1] >> bit) & 1; }
    void SetSwitch(int byte, int bit, bool on);
    bool UseTextureFiles() const { return Switch(1, 4); }
    bool SavedMeshesNotWritten() const { return Switch(2, 1); }
    bool ShowCommentsWhenOpened() const { return Switch(2, 2); }
    // How the layer dialog applies a layer set.
    bool KeepVisibleLayers() const { return Switch(2, 6); }
    bool ReactivateLastLayer() const { return !Switch(2, 7); }
    bool KeepFrozenLayers() const { return Switch(4, 6); }
    bool OriginCentred() const { return (mOwnerFlags & 0x04) != 0; }
    // The version the export flags ask for: 119, 191, 225 or the current one.
    int VersionToWrite() const;
    void ClearExportFlags() { mExport119 = mExport191 = mExport225 = false; }

    // ---------------------------------------------------------------- export flags
    bool mExport119 = false;
    bool mExport191 = false;
    bool mExport225 = false;

    // ---------------------------------------------------------------- header
    // The version of the file the document was read from (the conversions of old files look at it).
    int mFileVersion = qvx::kCurrentFileVersion;
    WORD mReadWriterVersion[4] = {0, 0, 0, 0};
    bool mSpiralCommandFlag = false;

    // ---------------------------------------------------------------- rows (numbers as in the file)
    // 0: no view remembered (a plan written by no plan view); it opens on its extents.
    double mPlanScale[6] = {0, 0, 0, 0, 0, 0};         // 6
    WZVector3 mViewCentre[6];                          // 6
    double mZoomHistoryScale = 1.0;                    // 7
    WZVector3 mWorkPositions[2];                       // 7
    int mSpiralLengths[3] = {25, 50, 75};              // 8: by choice 0 short, 1 medium, 2 long
    double mCurveAngle = 35.0;                         // 8
    double mSettingAngles[3] = {-1.5707963267948966, -1.5707963267948966, -1.5707963267948966}; // 10-12
    double mKeptA5 = 0.0, mSettingAngle72 = 1.2566370614359172, mKeptA7 = 0.0; // 14
    double mSettingPercentA[2] = {50.0, 50.0};         // 14, 18
    WZVector3 mNextCameraTarget{2.5, 2.5, 0.0};        // 15
    WZVector3 mNextCameraEye{2.5, 0.5, 0.25};          // 15
    double mKeptA9to11[3] = {0.0, 0.0, 0.0};           // 16
    DWORD mKeptB1to4[4] = {0, 0, 0, 0};                // 17
    int mOriginObjectNumber = 0;                       // 19
    bool mPrintByRows = true;                          // 24
    bool mNativeLineWidths2D = false;                  // 26
    bool mNativeLineWidths3D = false;                  // 27 bit 1
    bool mFormatBelongsToDocument = true;              // 27 bit 2
    int mRenderMode = 1;                               // 28
    DWORD mKeptT16[16] = {};                           // 29
    bool mSortByLayer = false;                         // 33
    int mGrid3D = 0;                                   // 34
    bool mSwitchstands = false;                        // 35
    int mCurrentLayerNumber = 0;                       // 38 (as read)
    bool mTrackStandardsRead = false;
    double mTransitionRadius = 1.0;                    // 42
    int mTransitionRadiusChoice = 0;                   // 42
    bool mTransitionEasement = false;                  // 43
    double mRailheadHeight = 0.0;                      // 44
    BYTE mOwnerFlags = 0;                              // 45
    qvx::QvxDateStamp mCreated;                        // 46
    qvx::QvxDateStamp mModifiedTime;                   // 47: the time of the last save
    CString mOwnerAuthor;                              // 48
    CString mInfoTexts[5];                             // 48
    BYTE mSwitchBytes[4] = {0, 0, 0, 0x60};            // 51, as switches
    int mTieMode = 2;                                  // 52
    bool mGirder1 = true;                              // 53
    CString mAuthor;                                   // 54
    double mProfileDims[7] = {0.0254, 0.0254, -0.00254, -0.00254, 0.12065, 0.1158875, 0.00635}; // 55-57
    double mInterpolationDistance = 0.015, mInterpolationFactor = 1.0; // 59
    int mCameraFollowNumber = 0;                       // 60
    CString mPhaseName = "First phase";                // 61
    double mSectionStart[3] = {1.0, 1.0, 0.0}, mSectionEnd[3] = {3.0, 1.0, 0.0}; // 62
    double mNearClipSaved = 0.025, mFarClipSaved = 10.0; // 64
    double mRiserClearance = 0.02;                     // 65
    CString mFontName = "Arial";                       // 68
    DWORD mFontHeight = 12;                            // 68
    double mSettingLength4 = 0.04;                     // 69
    double mFieldOfViewAlt = 40.0;                     // 70
    bool mOldFieldOfView = false;                      // 70
    WORD mFractalSetting = 120;                        // 71
    double mCurveSetting = 0.3;                        // 72
    CString mExportFolder;                             // 75
    DWORD mSpiralLength = 1;                           // 78
    double mSettingFactor3 = 1.0;                      // 79
    WZVector3 mDisplayOrigin;                          // 80
    // Version 120 block (81).
    CString mComments;                                 // a
    double mKeptA33 = 0.0;                             // c
    double mPrintSetting = 0.25;                       // e
    CString mTextD12;                                  // g
    WZVector3 mCameraShift;                            // h
    double mThrottleMomentum = 12.0;                   // j
    double mStereoSeparation[2] = {0.0, 0.0};          // k
    DWORD mKeptB9 = 0, mKeptB10 = 0;                   // l
    DWORD mSwitchWord = 0x3;                           // m: bit 0 spline, 1 object, 2 curve
    DWORD mVersionCounter = 0;                         // n
    DWORD mMinLineWidth2D = 0;                         // o
    float mKeptF1 = 6.0f;                              // p
    DWORD mStereoDepth[2] = {1225, 1225};              // q, w
    BYTE mBlockBits = 0x80;                            // t (bit 2 is mSettingsBit2, bit 4 from mCurveAngleLimit)
    static constexpr BYTE kStarChartBit = 0x08;        // t: the 3D view shows the star sky
    bool ShowsStarChart() const { return (mBlockBits & kStarChartBit) != 0; }
    double mStarMagnitudeLimit = 6.0;                  // the faintest star the sky shows; not in the file
    double mCurveAngleLimit = 3.141592653589793;       // t bit 4
    int mSettingTen = 10, mKeptB8 = 0;                 // 83
    CString mAnimationScript;                          // 84
    CString mTextD14;                                  // 86
    double mCameraSpeed = 1.0;                         // 87
    std::vector<CScriptDef> mScriptDefs;               // 88
    CString mTextD10;                                  // 89
};

// The reader and writer of the header and settings rows.
class QvxSettings {
public:
    // The profile whose "Settings" section holds the clip distances of files before version 126.
    static void SetProfile(const CAppProfile* profile);
    // An integer of that profile (the default without one).
    static int ProfileInt(const char* section, const char* entry, int defaultValue);

    // Writes or reads the header and every settings row (the document file's first part). Failures
    // are archive exceptions; refusals carry the text the user is shown.
    static void Serialize(CArchive& ar, CDocInfo& doc);

    // The derived document sphere from the drawing size.
    static void ApplyDocumentSphere(CDocInfo& doc);

    // The settings rows after the header, in file order, with their version gates and export rules.
    static const qvx::fields::Table<CDocInfo>& Rows();

private:
    static void Write(CArchive& ar, CDocInfo& doc);
    static void Read(CArchive& ar, CDocInfo& doc);
};
