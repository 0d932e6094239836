#include "document/QvxSettings.h"

#include "document/CDocInfo.h"
#include "document/Housekeeping.h"
#include "document/QvxFileRecords.h"
#include "document/QvxFileState.h"
#include "foundation/LogFile.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroupFile.h"
#include "objects/WZLayer.h"
#include "objects/WZTextureBase.h"
#include "platform/core/CArchive.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"
#include "preferences/CWZPreferences.h"

#include <cmath>
#include <cstdlib>

namespace qvx {

QvxDateStamp QvxDateStamp::Of(const DateTime& time)
{
    QvxDateStamp stamp;
    stamp.year = static_cast<WORD>(time.year);
    stamp.month = time.month;
    stamp.day = time.day;
    stamp.hour = static_cast<BYTE>(time.hour);
    stamp.minute = static_cast<BYTE>(time.minute);
    stamp.second = static_cast<BYTE>(time.second);
    stamp.hundredths = static_cast<BYTE>(time.hundredths);
    return stamp;
}

} // namespace qvx

namespace {

const CAppProfile* sProfile = nullptr;

const CWZPreferences* Prefs()
{
    return CWZPreferences::Instance();
}

bool MetricDefaults()
{
    return Prefs() != nullptr && Prefs()->mMetricDefaults != 0;
}

void Put(CArchive& ar, const WZVector3& v)
{
    ar << v.x << v.y << v.z;
}

void Get(CArchive& ar, WZVector3& v)
{
    ar >> v.x >> v.y >> v.z;
}

void Put(CArchive& ar, const qvx::QvxDateStamp& d)
{
    ar << d.year << d.month << d.day << d.hour << d.minute << d.second << d.hundredths;
}

void Get(CArchive& ar, qvx::QvxDateStamp& d)
{
    ar >> d.year >> d.month >> d.day >> d.hour >> d.minute >> d.second >> d.hundredths;
}

int GetByteAsInt(CArchive& ar)
{
    BYTE b = 0;
    ar >> b;
    return b;
}

bool Finite3(const WZVector3& v)
{
    const auto ok = [](double d) { return std::isfinite(d) && d > -1e10 && d < 1e10; };
    return ok(v.x) && ok(v.y) && ok(v.z);
}

double RegistryNumber(const char* entry, const char* defaultText)
{
    const CString text = sProfile != nullptr ? sProfile->GetProfileString("Settings", entry, defaultText)
                                             : CString(defaultText);
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text.GetString() && std::isfinite(value) ? value : std::strtod(defaultText, nullptr);
}

// A grid spacing of zero or below would make the grid drawing loop without end.
void RepairSpacing(double& value, double fallback)
{
    if (!(value > 0.0) || !std::isfinite(value))
        value = fallback;
}

// Style sections stored by files of a version (rows of the section table).
int StyleSectionCount(int version)
{
    if (version < 65)
        return 21;
    return version == 65 ? 32 : 35;
}

} // namespace

void QvxSettings::SetProfile(const CAppProfile* profile)
{
    sProfile = profile;
}

int QvxSettings::ProfileInt(const char* section, const char* entry, int defaultValue)
{
    return sProfile != nullptr ? static_cast<int>(sProfile->GetProfileInt(section, entry, defaultValue)) : defaultValue;
}

void QvxSettingsValues::SetSwitch(int byte, int bit, bool on)
{
    BYTE& b = mSwitchBytes[byte - 1];
    b = static_cast<BYTE>(on ? (b | (1u << bit)) : (b & ~(1u << bit)));
}

int QvxSettingsValues::VersionToWrite() const
{
    if (mExport119)
        return qvx::kExportVersion119;
    if (mExport191)
        return qvx::kExportVersion191;
    if (mExport225)
        return qvx::kExportVersion225;
    return qvx::kCurrentFileVersion;
}

void QvxSettings::ApplyDocumentSphere(CDocInfo& doc)
{
    const WZVector3& s = doc.mDrawingSize;
    const double diagonal = std::sqrt(s.x * s.x + s.y * s.y);
    WZSphere sphere;
    if (doc.OriginCentred()) {
        sphere.radius = diagonal;
    } else {
        sphere.center = WZVector3(s.x / 2, s.y / 2, s.z / 2);
        sphere.radius = diagonal / 2;
    }
    sphere.radiusSq = sphere.radius * sphere.radius;
    doc.mBoundingSphere = sphere;
    doc.mExtentsSphere = sphere;
}

void QvxSettings::Serialize(CArchive& ar, CDocInfo& doc)
{
    if (ar.IsStoring())
        Write(ar, doc);
    else
        Read(ar, doc);
}

void QvxSettings::Refuse(CArchive& ar, const char* message, const char* archiveText)
{
    if (qvx::TransferContext* transfer = qvx::TransferOf(ar))
        transfer->mRefusal = message;
    LogPrintf("Bad file: %s", (LPCTSTR)ar.m_strFileName);
    AfxThrowArchiveException(CArchiveException::badIndex, archiveText);
}

void QvxSettings::Write(CArchive& ar, CDocInfo& doc)
{
    doc.mSymbolLookAhead[0] = doc.mSymbolLookAhead[1] = false;
    doc.mSpiralCommandFlag = false;
    if (doc.mExport119)
        doc.mExport191 = doc.mExport225 = true;
    const int version = doc.VersionToWrite();
    if (qvx::TransferContext* transfer = qvx::TransferOf(ar))
        transfer->mExportVersion = version == qvx::kCurrentFileVersion ? 0 : version;
    const bool v119 = version == qvx::kExportVersion119;
    const auto since = [version](int first) { return first <= version; };

    ar << static_cast<DWORD>(version);
    if (!v119) {
        for (WORD w : qvx::kWriterVersion)
            ar << w;
        ar << qvx::kFileMagic;
    }

    Put(ar, doc.mDrawingSize);                                                    // 1
    ar << doc.mZoom;                                                              // 2
    ar << static_cast<int>(doc.mNextObjectNumber);                                // 3
    ar << static_cast<bool>(doc.mSnapToGrid);                                     // 4
    ar << doc.mSnapDistance[0] << doc.mSnapDistance[1] << doc.mSnapDistance[2];    // 5
    for (int d = 0; d < 6; ++d) {                                                 // 6
        ar << doc.mPlanScale[d];
        Put(ar, doc.mViewCentre[d]);
    }
    ar << doc.mZoomHistoryScale;                                                      // 7
    Put(ar, doc.mWorkPositions[0]);
    Put(ar, doc.mWorkPositions[1]);
    ar << doc.mSpiralLengths[2] << doc.mSpiralLengths[1] << doc.mSpiralLengths[0];            // 8
    ar << doc.mClothoidStep;                                                      // 9
    ar << doc.mSettingAngles[0] << doc.mSettingAngles[1];                                 // 10, 11
    if (since(199))
        ar << doc.mSettingAngles[2];                                                  // 12
    ar << doc.mDocumentElevation;                                                 // 13
    ar << doc.mKeptA5 << doc.mSettingAngle72 << doc.mKeptA7 << doc.mSettingPercentA[0];            // 14
    Put(ar, doc.mCameraTarget);                                                   // 15
    Put(ar, doc.mCameraEye);
    ar << doc.mKeptA9to11[0] << doc.mKeptA9to11[1] << doc.mKeptA9to11[2];                     // 16
    for (DWORD b : doc.mKeptB1to4)                                                    // 17
        ar << b;
    ar << doc.mSettingPercentA[1];                                                    // 18
    ar << doc.mOriginObjectNumber;                                                    // 19
    for (int i = 0; i < 4; ++i)                                                   // 20
        ar << doc.mPrintMargins[i];
    ar << doc.mModelScale;                                                        // 21
    ar << doc.mPrintMargins[4] << doc.mPrintMargins[5];                           // 22
    for (int d = 0; d < 6; ++d) {                                                 // 23
        ar << doc.mPrintPageRows[d] << doc.mPrintPageColumns[d];
        for (double value : doc.mPrintLayout[d])
            ar << value;
    }
    ar << doc.mPrintByRows;                                                           // 24
    ar << doc.mPrototypeUnits;                                                    // 25
    ar << doc.mNativeLineWidths2D;                                                    // 26
    ar << static_cast<BYTE>((doc.mNativeLineWidths3D ? 0x02 : 0) | 0x04);             // 27
    ar << static_cast<int>(doc.mColorMode) << doc.mRenderMode;                        // 28
    for (DWORD t : doc.mKeptT16)                                                      // 29
        ar << t;
    ar << doc.mGridMajorX << doc.mGridMinorX << doc.mGridMajorY << doc.mGridMinorY // 30
       << static_cast<DWORD>(doc.mGridMajorColor) << static_cast<DWORD>(doc.mGridMinorColor)
       << doc.mFavoriteMinimumRadius << doc.mCenterToCenter;
    for (int v : {doc.mShowGrid, doc.mShowGridMajor, doc.mShowGridMinor, doc.mGridMode, doc.mTessaryMinorMode, doc.mGridLineStyle}) // 31
        ar << static_cast<BYTE>(v);
    ar << static_cast<BYTE>(doc.mUnitMode);                                       // 32
    ar << doc.mSortByLayer;                                                           // 33
    ar << static_cast<BYTE>(doc.mGrid3D);                                             // 34
    ar << doc.mSwitchstands;                                                          // 35
    ar << static_cast<int>(doc.mFractionDenominator);                             // 36
    ar << doc.mParallelDistance;                                                  // 37
    ar << static_cast<int>(doc.mCurrentLayer != nullptr ? doc.mCurrentLayer->mNumber : 0); // 38
    for (int j = 0; j < CDocInfo::kTrackStandards; ++j) {                          // 39
        for (int row : {0, 1, 3, 5, 4})
            ar << doc.mTrackDimensions[row][j];
        ar << doc.mTrackStandardNames[j];
        if (!v119)
            ar << doc.mTrackDimensions[2][j] << doc.mTrackDimensions[6][j];
    }
    ar << doc.mMinimumRadius;                                                     // 40
    for (int i = 0; i < 9; ++i) {                                                 // 41
        qvx::TransferRecord(ar, doc.mTurnoutSettings[i], "WZTurnoutData");
        qvx::TransferRecord(ar, doc.mTurnoutSymbolsA[i], "WZSymbol");
        qvx::TransferRecord(ar, doc.mTurnoutSymbolsB[i], "WZSymbol");
    }
    ar << doc.mTransitionRadius << static_cast<BYTE>(doc.mTransitionRadiusChoice);         // 42
    ar << doc.mTransitionEasement;                                                    // 43
    ar << doc.mRailheadHeight;                                                        // 44
    ar << doc.mOwnerFlags;                                                            // 45
    Put(ar, doc.mCreated);                                                            // 46
    doc.mModifiedTime = qvx::QvxDateStamp::Of(doc.Services().LocalTime());                // 47
    Put(ar, doc.mModifiedTime);
    ar << doc.mOwnerAuthor;                                                           // 48
    for (const CString& text : doc.mInfoTexts)
        ar << text;
    for (int t : doc.mDetailThresholds)                                           // 49
        ar << t;
    ar << doc.mLightAzimuth << doc.mLightElevation;                               // 50
    doc.SetSwitch(1, 1, doc.mOnlyCurrentLayerEditable);                               // 51
    for (int i = 0; i < 4; ++i) {
        BYTE b = doc.mSwitchBytes[i];
        if (i == 0 && doc.mExport191)
            b &= static_cast<BYTE>(~0x10);
        if (i == 3) {
            b ^= 0x60;
            if (v119)
                b &= 0x01;
        }
        ar << b;
    }
    ar << static_cast<BYTE>(doc.mTieMode);                                            // 52
    ar << doc.mGirder1;                                                               // 53
    ar << doc.mAuthor;                                                                // 54
    ar << doc.mProfileDims[0] << doc.mProfileDims[1];                                     // 55
    ar << doc.mProfileDims[2] << doc.mProfileDims[3];                                     // 56
    ar << doc.mProfileDims[4] << doc.mProfileDims[5] << doc.mProfileDims[6];                  // 57
    ar << static_cast<DWORD>(doc.mSnapshots.GetCount());                              // 58
    for (POSITION pos = doc.mSnapshots.GetHeadPosition(); pos != nullptr;)
        qvx::WriteObjectRecord(ar, doc.mSnapshots.GetNext(pos));
    ar << doc.mInterpolationDistance << doc.mInterpolationFactor;                         // 59
    ar << doc.mCameraFollowNumber;                                                    // 60
    ar << doc.mPhaseName;                                                             // 61
    for (double v : doc.mSectionStart)                                                // 62
        ar << v;
    for (double v : doc.mSectionEnd)
        ar << v;
    for (int i = 0; i < 35; ++i) {                                                // 63
        Put(ar, doc.mStyleSection[i]);
        Put(ar, doc.mStyleSectionExtra[i]);
    }
    ar << doc.mNearClipSaved << doc.mFarClipSaved;                                        // 64
    ar << doc.mRiserClearance;                                                        // 65
    ar << static_cast<DWORD>(doc.mBackground3D);                                  // 66
    if (since(221))
        ar << static_cast<DWORD>(doc.mBackground2D);                              // 67
    ar << doc.mFontName << doc.mFontHeight << doc.mSymbolTextSize;                        // 68
    ar << doc.mSettingLength4;                                                        // 69
    ar << doc.mFieldOfView;                                                       // 70
    ar << doc.mFractalSetting;                                                        // 71
    ar << doc.mCurveSetting;                                                          // 72
    ar << doc.mMeshSpacing;                                                       // 73
    qvx::TransferRecord(ar, doc.mDefaultSymbol, "WZSymbol");                          // 74
    if (since(201))
        ar << doc.mExportFolder;                                                      // 75
    ar << static_cast<DWORD>(doc.mDisabledPages.size());                          // 76
    for (int page : doc.mDisabledPages)
        ar << static_cast<DWORD>(page);
    std::vector<CObject*> textures;                                               // 77
    for (POSITION pos = doc.mTextures.GetHeadPosition(); pos != nullptr;) {
        CObject* texture = doc.mTextures.GetNext(pos);
        if (qvx::TextureInUse(doc, texture))
            textures.push_back(texture);
    }
    ar << static_cast<DWORD>(textures.size());
    for (CObject* texture : textures)
        texture->Serialize(ar);
    ar << doc.mSpiralLength;                                                          // 78
    ar << doc.mSettingFactor3;                                                        // 79
    Put(ar, doc.mDisplayOrigin);                                                      // 80
    if (v119) {
        ApplyDocumentSphere(doc);
        return;
    }
    ar << doc.mComments;                                                              // 81 a
    qvx::TransferRecord(ar, doc.mCatenary, "WZCatenary");                             // b
    ar << doc.mKeptA33 << doc.mSplineLength << doc.mPrintSetting << doc.mCurveLength;      // c-f
    ar << doc.mTextD12;                                                               // g
    Put(ar, doc.mCameraShift);                                                        // h
    ar << doc.mLockPassword;                                                      // i
    ar << doc.mThrottleMomentum;                                                      // j
    ar << doc.mStereoSeparation[0] << doc.mStereoSeparation[1];                           // k
    ar << doc.mKeptB9 << doc.mKeptB10;                                                    // l
    ar << static_cast<DWORD>(doc.mExport191 || doc.mExport225 ? 0 : doc.mSwitchWord);         // m
    ar << doc.mVersionCounter;                                                        // n
    ar << doc.mMinLineWidth2D;                                                        // o
    ar << doc.mKeptF1;                                                                // p
    ar << doc.mStereoDepth[0];                                                        // q
    ar << static_cast<BYTE>(doc.mNumberFormat) << doc.mPrecision;                 // r, s
    BYTE bits = static_cast<BYTE>((doc.mBlockBits & 0x6B) | 0x80);                    // t
    if (doc.mSettingsBit2)
        bits |= 0x04;
    if (doc.mCurveAngleLimit > 3.0)
        bits |= 0x10;
    ar << bits;
    ar << static_cast<BYTE>(0);                                                   // u
    ar << doc.mStereoDepth[1];                                                        // w
    ar << static_cast<DWORD>(0);                                                  // x
    std::vector<CLayerList*> sets;                                                // 82
    for (POSITION pos = doc.mLayerSets.GetHeadPosition(); pos != nullptr;) {
        auto* set = static_cast<CLayerList*>(doc.mLayerSets.GetNext(pos));
        if (!set->mPermanent)
            sets.push_back(set);
    }
    ar << static_cast<DWORD>(sets.size());
    for (CLayerList* set : sets) {
        qvx::WriteLayerSet(ar, *set);
    }
    ar << doc.mSettingTen << doc.mKeptB8;                                                 // 83
    ar << doc.mAnimationScript;                                                       // 84
    ar << static_cast<DWORD>(doc.mAmbientLightColor);                             // 85
    ar << doc.mTextD14;                                                               // 86
    ar << doc.mCameraSpeed;                                                           // 87
    ar << static_cast<DWORD>(doc.mScriptDefs.size());                                 // 88
    for (CScriptDef& def : doc.mScriptDefs)
        def.Transfer(ar, version);
    ar << doc.mTextD10;                                                               // 89
    ApplyDocumentSphere(doc);
}

void QvxSettings::Read(CArchive& ar, CDocInfo& doc)
{
    qvx::EnsureDocumentFileStrings();
    doc.mSymbolLookAhead[0] = doc.mSymbolLookAhead[1] = false;

    WORD low = 0;
    WORD high = 0;
    ar >> low >> high;
    const int version = static_cast<int>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
    doc.mFileVersion = version;
    if (qvx::TransferContext* transfer = qvx::TransferOf(ar))
        transfer->mFileVersion = version;
    CString notValid;
    StringTable::Lookup(5596, notValid);
    if (static_cast<short>(low) > 1000 || static_cast<short>(high) > 0)
        Refuse(ar, notValid, "Not a QVX file, ");
    if (version > qvx::kNewestReadableVersion) {
        CString newer;
        StringTable::Lookup(5361, newer);
        Refuse(ar, newer, "Created by newer version");
    }
    const auto since = [version](int first) { return version >= first; };

    DWORD magic = 0;
    if (version == 166 || version == 167) {
        ar >> magic;
        if (magic != qvx::kFileMagic)
            Refuse(ar, notValid, "Not a QVX file, ");
    }
    if (since(134)) {
        for (WORD& w : doc.mReadWriterVersion)
            ar >> w;
    }
    if (since(168)) {
        ar >> magic;
        if (magic != qvx::kFileMagic)
            Refuse(ar, notValid, "Not a QVX file, lReadNameQvx");
    }

    Get(ar, doc.mDrawingSize);                                                    // 1
    ar >> doc.mZoom;                                                              // 2
    if (!(doc.mZoom >= 1e-8) || !std::isfinite(doc.mZoom))
        doc.mZoom = 100.0;
    doc.mZoomStep = std::cbrt(doc.mZoom);
    int nextNumber = 0;                                                           // 3
    ar >> nextNumber;
    doc.mNextObjectNumber = nextNumber;
    for (double size : {doc.mDrawingSize.x, doc.mDrawingSize.y, doc.mDrawingSize.z}) {
        if (!(size >= 0.0 && size <= 1000000.0))
            Refuse(ar, notValid, "Not a QVX file, ");
    }
    bool flag = false;                                                            // 4
    ar >> flag;
    doc.mSnapToGrid = flag;
    if (since(31)) {                                                              // 5
        ar >> doc.mSnapDistance[0] >> doc.mSnapDistance[1] >> doc.mSnapDistance[2];
    } else {
        int divisors[3] = {0, 0, 0};
        ar >> divisors[0] >> divisors[1];
        if (since(29))
            ar >> divisors[2];
        for (int i = 0; i < 3; ++i) {
            if (divisors[i] > 0)
                doc.mSnapDistance[i] = 1.0 / divisors[i];
        }
    }
    if (since(86)) {                                                              // 6
        for (int d = 0; d < 6; ++d) {
            ar >> doc.mPlanScale[d];
            Get(ar, doc.mViewCentre[d]);
        }
    } else {
        ar >> doc.mPlanScale[2];
        Get(ar, doc.mViewCentre[2]);
    }
    ar >> doc.mZoomHistoryScale;                                                      // 7
    Get(ar, doc.mWorkPositions[0]);
    Get(ar, doc.mWorkPositions[1]);
    if (since(5)) {                                                               // 8
        ar >> doc.mSpiralLengths[2] >> doc.mSpiralLengths[1] >> doc.mSpiralLengths[0];
    } else {
        double dropped = 0.0;
        ar >> dropped >> dropped >> dropped;
    }
    if (since(83))
        ar >> doc.mClothoidStep;                                                  // 9
    ar >> doc.mSettingAngles[0];                                                      // 10
    if (since(6))
        ar >> doc.mSettingAngles[1];                                                  // 11
    if (since(199))
        ar >> doc.mSettingAngles[2];                                                  // 12
    ar >> doc.mDocumentElevation;                                                 // 13
    ar >> doc.mKeptA5 >> doc.mSettingAngle72 >> doc.mKeptA7 >> doc.mSettingPercentA[0];            // 14
    Get(ar, doc.mCameraTarget);                                                   // 15
    Get(ar, doc.mCameraEye);
    if (!Finite3(doc.mCameraTarget) || !Finite3(doc.mCameraEye)) {
        doc.mCameraTarget = WZVector3(2.5, 2.5, 0.0);
        doc.mCameraEye = WZVector3(2.5, 0.5, 0.25);
    }
    doc.mNextCameraEye = doc.mCameraEye;
    doc.mNextCameraTarget = doc.mCameraTarget;
    if (version <= 34) {
        doc.mCameraEye.y = doc.mCameraTarget.y - 1.8288;
        doc.mCameraEye.z = 0.3048;
    }
    ar >> doc.mKeptA9to11[0] >> doc.mKeptA9to11[1] >> doc.mKeptA9to11[2];                     // 16
    for (DWORD& b : doc.mKeptB1to4)                                                   // 17
        ar >> b;
    ar >> doc.mSettingPercentA[1];                                                    // 18
    ar >> doc.mOriginObjectNumber;                                                    // 19
    for (int i = 0; i < 4; ++i)                                                   // 20
        ar >> doc.mPrintMargins[i];
    ar >> doc.mModelScale;                                                        // 21
    ar >> doc.mPrintMargins[4] >> doc.mPrintMargins[5];                           // 22
    for (int d = since(86) ? 0 : 2; d < (since(86) ? 6 : 3); ++d) {               // 23
        ar >> doc.mPrintPageRows[d] >> doc.mPrintPageColumns[d];
        for (double& value : doc.mPrintLayout[d])
            ar >> value;
    }
    ar >> doc.mPrintByRows;                                                           // 24
    ar >> doc.mPrototypeUnits;                                                    // 25
    ar >> doc.mNativeLineWidths2D;                                                    // 26
    const int lineBits = GetByteAsInt(ar);                                        // 27
    doc.mNativeLineWidths3D = (lineBits & 0x02) != 0;
    doc.mFormatBelongsToDocument = (lineBits & 0x04) != 0;
    int colourMode = 0;                                                           // 28
    ar >> colourMode >> doc.mRenderMode;
    doc.mColorMode = colourMode;
    for (DWORD& t : doc.mKeptT16)                                                     // 29
        ar >> t;
    DWORD major = 0;                                                              // 30
    DWORD minor = 0;
    ar >> doc.mGridMajorX >> doc.mGridMinorX >> doc.mGridMajorY >> doc.mGridMinorY >> major >> minor >>
        doc.mFavoriteMinimumRadius >> doc.mCenterToCenter;
    doc.mGridMajorColor = major;
    doc.mGridMinorColor = minor;
    const bool metricUnits = doc.mUnitMode >= 6;
    RepairSpacing(doc.mGridMajorX, metricUnits ? 1.0 : 0.3048);
    RepairSpacing(doc.mGridMinorX, metricUnits ? 0.1 : 0.0762);
    RepairSpacing(doc.mGridMajorY, metricUnits ? 1.0 : 0.3048);
    RepairSpacing(doc.mGridMinorY, metricUnits ? 0.1 : 0.0762);
    for (int* v : {&doc.mShowGrid, &doc.mShowGridMajor, &doc.mShowGridMinor, &doc.mGridMode, &doc.mTessaryMinorMode,
                   &doc.mGridLineStyle}) // 31
        *v = GetByteAsInt(ar);
    doc.mUnitMode = GetByteAsInt(ar);                                             // 32
    ar >> doc.mSortByLayer;                                                           // 33
    doc.mGrid3D = GetByteAsInt(ar);                                                   // 34
    if (version < 162)
        doc.mGrid3D = 0;
    if (since(61))
        ar >> doc.mSwitchstands;                                                      // 35
    int denominator = 0;                                                          // 36
    ar >> denominator;
    doc.mFractionDenominator = denominator;
    if (since(2))
        ar >> doc.mParallelDistance;                                              // 37
    if (since(4))
        ar >> doc.mCurrentLayerNumber;                                                // 38
    if (since(15)) {                                                              // 39
        for (int j = 0; j < (since(32) ? CDocInfo::kTrackStandards : 1); ++j) {
            for (int row : {0, 1, 3, 5, 4})
                ar >> doc.mTrackDimensions[row][j];
            if (j == 0 && version < 18)
                doc.mTrackDimensions[0][0] = 4.70833333333;
            if (since(32))
                ar >> doc.mTrackStandardNames[j];
            if (since(120))
                ar >> doc.mTrackDimensions[2][j] >> doc.mTrackDimensions[6][j];
        }
    } else if (since(7)) {
        for (int row : {0, 1, 3, 5, 4})
            ar >> doc.mTrackDimensionsScaled[row][0];
        doc.mTrackDimensionsScaled[2][0] = 0.0;
        doc.mTrackDimensionsScaled[6][0] = 0.0;
        doc.UnscaleTrackStandards();
        doc.mTrackDimensions[0][0] = 4.70833333333;
        doc.mTrackDimensions[6][0] = 0.13;
        doc.mTrackDimensions[2][0] = 0.148;
    }
    if (since(7))
        doc.ApplyScale();
    if (since(8)) {                                                               // 40
        ar >> doc.mMinimumRadius;
        if (!(doc.mMinimumRadius >= 0.01))
            doc.mMinimumRadius = 0.9144;
    }
    if (since(107)) {                                                             // 41
        for (int i = 0; i < 9; ++i) {
            qvx::TransferRecord(ar, doc.mTurnoutSettings[i], "WZTurnoutData");
            qvx::TransferRecord(ar, doc.mTurnoutSymbolsA[i], "WZSymbol");
            qvx::TransferRecord(ar, doc.mTurnoutSymbolsB[i], "WZSymbol");
        }
    } else {
        const std::pair<int, int> order[] = {{0, 11}, {2, 11}, {4, 17}, {5, 17}, {6, 30}, {7, 30}, {8, 30}, {1, 106}, {3, 106}};
        for (const auto& [index, first] : order) {
            if (since(first))
                qvx::TransferRecord(ar, doc.mTurnoutSettings[index], "WZTurnoutData");
        }
    }
    if (since(13)) {                                                              // 42
        ar >> doc.mTransitionRadius;
        doc.mTransitionRadiusChoice = GetByteAsInt(ar);
    }
    if (since(14))
        ar >> doc.mTransitionEasement;                                                // 43
    if (since(21))
        ar >> doc.mRailheadHeight;                                                    // 44
    if (since(22)) {
        ar >> doc.mOwnerFlags;                                                        // 45
        Get(ar, doc.mCreated);                                                        // 46
        Get(ar, doc.mModifiedTime);                                                       // 47
        ar >> doc.mOwnerAuthor;                                                       // 48
        for (CString& text : doc.mInfoTexts)
            ar >> text;
    }
    if (since(24)) {                                                              // 49
        for (int& t : doc.mDetailThresholds)
            ar >> t;
    }
    if (since(26))
        ar >> doc.mLightAzimuth >> doc.mLightElevation;                           // 50
    if (since(27)) {                                                              // 51
        for (BYTE& b : doc.mSwitchBytes)
            ar >> b;
        doc.mSwitchBytes[3] ^= 0x60;
    }
    if (since(42))
        doc.mTieMode = GetByteAsInt(ar);                                              // 52
    if (since(60))
        ar >> doc.mGirder1;                                                           // 53
    if (since(82)) {                                                              // 54
        CString dropped;
        ar >> dropped;
    }
    if (since(28))
        ar >> doc.mProfileDims[0] >> doc.mProfileDims[1];                                 // 55
    if (since(38))
        ar >> doc.mProfileDims[2] >> doc.mProfileDims[3];                                 // 56
    if (since(28))
        ar >> doc.mProfileDims[4] >> doc.mProfileDims[5] >> doc.mProfileDims[6];              // 57
    if (since(35)) {                                                              // 58
        while (!doc.mSnapshots.IsEmpty())
            delete doc.mSnapshots.RemoveHead();
        DWORD count = 0;
        ar >> count;
        for (DWORD i = 0; i < count; ++i) {
            CObject* snapshot = qvx::ReadObjectRecord(ar);
            if (snapshot == nullptr)
                continue;
            // Whatever reads the list takes its entries for snapshots.
            const CRuntimeClass* snapshotClass = CRuntimeClass::FromName("WZSnapshot");
            if (snapshotClass == nullptr || !snapshot->IsKindOf(snapshotClass)) {
                qvx::DropReadObject(ar, snapshot);
                AfxThrowArchiveException(CArchiveException::badClass, "Not a snapshot");
            }
            doc.mSnapshots.AddTail(snapshot);
        }
    }
    if (since(41))
        ar >> doc.mInterpolationDistance >> doc.mInterpolationFactor;                     // 59
    if (since(45))
        ar >> doc.mCameraFollowNumber;                                                // 60
    if (since(49))
        ar >> doc.mPhaseName;                                                         // 61
    if (since(57)) {                                                              // 62
        for (double& v : doc.mSectionStart)
            ar >> v;
        for (double& v : doc.mSectionEnd)
            ar >> v;
    }
    if (since(58)) {                                                              // 63
        for (int i = 0; i < StyleSectionCount(version); ++i) {
            Get(ar, doc.mStyleSection[i]);
            Get(ar, doc.mStyleSectionExtra[i]);
        }
    }
    if (since(63)) {                                                              // 64
        ar >> doc.mNearClipSaved >> doc.mFarClipSaved;
        doc.mNearClip = doc.mNearClipSaved;
        doc.mFarClip = doc.mFarClipSaved;
        if (version < 126) {
            const bool metric = MetricDefaults();
            doc.mNearClipSaved = RegistryNumber("MinClipDistance", metric ? "0.125" : "0.127");
            doc.mFarClipSaved = RegistryNumber("MaxClipDistance", metric ? "10.0" : "12.7");
        }
    }
    if (since(69))
        ar >> doc.mRiserClearance;                                                    // 65
    DWORD colour = 0;
    if (since(72)) {                                                              // 66
        ar >> colour;
        doc.mBackground3D = colour;
    }
    if (since(221)) {                                                             // 67
        ar >> colour;
        doc.mBackground2D = colour;
    }
    if (since(76))
        ar >> doc.mFontName >> doc.mFontHeight >> doc.mSymbolTextSize;                    // 68
    if (since(98))
        ar >> doc.mSettingLength4;                                                    // 69
    if (since(77)) {                                                              // 70
        ar >> doc.mFieldOfView;
        doc.mFieldOfViewAlt = doc.mFieldOfView;
        if (version < 167)
            doc.mOldFieldOfView = true;
    }
    if (since(78))
        ar >> doc.mFractalSetting;                                                    // 71
    if (since(85))
        ar >> doc.mCurveSetting;                                                      // 72
    if (since(89))
        ar >> doc.mMeshSpacing;                                                   // 73
    if (since(99))
        qvx::TransferRecord(ar, doc.mDefaultSymbol, "WZSymbol");                      // 74
    if (since(201)) {                                                             // 75
        ar >> doc.mExportFolder;
        doc.mExportFolder = qvx::SafeExportFolder(doc.mExportFolder);
    }
    if (since(101)) {                                                             // 76
        DWORD count = 0;
        ar >> count;
        if (count > qvx::kMaxDisabledPages)
            Refuse(ar, "Disabled page count too high", "Disabled page count too high");
        doc.mDisabledPages.clear();
        for (DWORD i = 0; i < count; ++i) {
            DWORD page = 0;
            ar >> page;
            doc.mDisabledPages.push_back(static_cast<int>(page));
        }
    }
    if (since(108)) {                                                             // 77
        DWORD count = 0;
        ar >> count;
        if (count > qvx::kMaxTextures)
            Refuse(ar, "Texture count too high", "Texture count too high");
        while (!doc.mTextures.IsEmpty())
            delete doc.mTextures.RemoveHead();
        for (DWORD i = 0; i < count; ++i) {
            std::unique_ptr<CObject> texture;
            qvx::TransferRecord(ar, texture, WZTextureBase::kClassName);
            if (qvx::TextureHasPixels(texture.get()) || doc.UseTextureFiles())
                doc.mTextures.AddTail(texture.release());
        }
    }
    if (since(114))
        ar >> doc.mSpiralLength;                                                      // 78
    if (since(115))
        ar >> doc.mSettingFactor3;                                                    // 79
    if (since(119))
        Get(ar, doc.mDisplayOrigin);                                                  // 80
    if (since(120)) {                                                             // 81
        ar >> doc.mComments;                                                          // a
        qvx::TransferRecord(ar, doc.mCatenary, "WZCatenary");                         // b
        ar >> doc.mKeptA33;                                                           // c
        ar >> doc.mSplineLength;                                                  // d
        if (!(doc.mSplineLength >= 1e-5))
            doc.mSplineLength = doc.mUnitMode >= 6 ? 2.0 : 1.8288;
        ar >> doc.mPrintSetting;                                                      // e
        if (!(doc.mPrintSetting >= 1e-5))
            doc.mPrintSetting = 0.25;
        ar >> doc.mCurveLength;                                                   // f
        if (!(doc.mCurveLength >= 1e-5))
            doc.mCurveLength = MetricDefaults() ? 1.0 : 1.524;
        if (since(142))
            ar >> doc.mTextD12;                                                       // g
        Get(ar, doc.mCameraShift);                                                    // h
        if (since(142)) {                                                         // i
            ar >> doc.mLockPassword;
            doc.mUnlocked = doc.mLockPassword.IsEmpty();
        }
        ar >> doc.mThrottleMomentum;                                                  // j
        ar >> doc.mStereoSeparation[0] >> doc.mStereoSeparation[1];                       // k
        ar >> doc.mKeptB9 >> doc.mKeptB10;                                                // l
        ar >> doc.mSwitchWord;                                                        // m
        ar >> doc.mVersionCounter;                                                    // n
        ar >> doc.mMinLineWidth2D;                                                    // o
        ar >> doc.mKeptF1;                                                            // p
        ar >> doc.mStereoDepth[0];                                                    // q
        doc.mNumberFormat = GetByteAsInt(ar);                                     // r
        ar >> doc.mPrecision;                                                     // s
        ar >> doc.mBlockBits;                                                         // t
        doc.mCurveAngleLimit = (doc.mBlockBits & 0x10) != 0 ? 3.141592653589793 : 1.5;
        doc.mSettingsBit2 = (doc.mBlockBits & 0x04) != 0;
        BYTE droppedByte = 0;                                                     // u
        ar >> droppedByte;
        if (!doc.mFormatBelongsToDocument && Prefs() != nullptr) {                    // v
            doc.mNumberFormat = Prefs()->mNumberFormat;
            doc.mPrecision = static_cast<BYTE>(Prefs()->mDecimalDigits & 0xFF);
        }
        ar >> doc.mStereoDepth[1];                                                    // w
        DWORD droppedWord = 0;                                                    // x
        ar >> droppedWord;
        if (version < 128) {                                                      // y
            doc.mStereoDepth[0] = doc.mStereoDepth[1] = 1225;
            doc.mStereoSeparation[0] = doc.mStereoSeparation[1] = 0.0;
            doc.mThrottleMomentum = 12.0;
            doc.mKeptA33 = 0.0;
            doc.mCameraShift = WZVector3();
            doc.mKeptB9 = doc.mKeptB10 = 0;
            doc.mSwitchWord = 0;
        }
        if (version < 228)
            doc.mSwitchWord |= 0x1;
        if (version < 230)
            doc.mSwitchWord &= ~0x2u;
    }
    if (since(122)) {                                                             // 82
        DWORD count = 0;
        ar >> count;
        if (count > qvx::kMaxLayerSets)
            Refuse(ar, "Layer count too high", "Layer count too high");
        for (DWORD i = 0; i < count; ++i) {
            auto set = std::make_unique<CLayerList>();
            qvx::ReadLayerSet(ar, *set);
            doc.mLayerSets.AddTail(set.release());
        }
    }
    if (since(124))
        ar >> doc.mSettingTen >> doc.mKeptB8;                                             // 83
    if (since(133))
        ar >> doc.mAnimationScript;                                                   // 84
    if (since(150)) {                                                             // 85
        ar >> colour;
        doc.mAmbientLightColor = colour;
    }
    if (since(152))
        ar >> doc.mTextD14;                                                           // 86
    if (since(163))
        ar >> doc.mCameraSpeed;                                                       // 87
    if (version <= 153)
        doc.mKeptF1 = 6.0f;
    doc.mScriptDefs.clear();
    if (since(164)) {                                                             // 88
        DWORD count = 0;
        ar >> count;
        if (count > qvx::kMaxScriptDefs)
            Refuse(ar, "Script count too high", "Script count too high");
        for (DWORD i = 0; i < count; ++i) {
            CScriptDef def;
            def.Transfer(ar, version);
            doc.mScriptDefs.push_back(def);
        }
    }
    if (since(166))
        ar >> doc.mTextD10;                                                           // 89

    if (version < 127) {
        doc.SetSwitch(3, 7, true);
        doc.SetSwitch(4, 0, true);
        doc.SetSwitch(4, 1, true);
        doc.SetSwitch(4, 2, true);
    }
    if (version < 201)
        doc.SetSwitch(1, 4, false);
    doc.mOnlyCurrentLayerEditable = doc.Switch(1, 1);
    if (Prefs() != nullptr && Prefs()->mSpiralLength >= 0 && Prefs()->mSpiralLength <= 2)
        doc.mCurveAngle = doc.mSpiralLengths[Prefs()->mSpiralLength];
    ApplyDocumentSphere(doc);
    // The objects that follow number their line styles as the switch word says.
    if (qvx::TransferContext* transfer = qvx::TransferOf(ar))
        transfer->mStyleNumbering = (doc.mSwitchWord & 0x2) != 0;
}
