/*
 * Reads and writes the settings block of a document file, from the version header to the last
 * settings row. QvxSettings::Serialize chooses Write or Read; both settle the version first, share
 * it through the archive's TransferContext and then run the one table of Rows in file order. Rows
 * that are more than a plain member use a Put and a Get function, which must move the same bytes
 * for the same version. Some Get functions repair values during the reading because later steps
 * need them, and RepairAfterReading handles the rest once all rows are in. Both directions end by
 * setting the document's spheres from its drawing size.
 */
#include "document/QvxSettings.h"

#include "document/CDocInfo.h"
#include "document/QvxFileState.h"
#include "document/Housekeeping.h"
#include "document/QvxFileRecords.h"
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

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qvx {

// Narrows the clock's fields to the widths the file stores: a WORD for the year and a BYTE for
// hour, minute, second and hundredths. Values are cast without a check, so the source must hold an
// ordinary date and time.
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

// Borrowed pointer set by SetProfile; while it is null, the readers below answer with their
// defaults.
const CAppProfile* sProfile = nullptr;

bool MetricDefaults()
{
    // Without a preferences object the answer is false, and callers fall back to their non-metric
    // defaults.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mMetricDefaults != 0;
}

void Put(CArchive& ar, const WZVector3& v)
{
    ar << v.x << v.y << v.z;
}

void Get(CArchive& ar, WZVector3& v)
{
    ar >> v.x >> v.y >> v.z;
}

// Reads one unsigned byte, so the result lies in 0 to 255 and its bits can be tested without sign
// trouble.
int GetByteAsInt(CArchive& ar)
{
    BYTE b = 0;
    ar >> b;
    return b;
}

bool Finite3(const WZVector3& v)
{
    // Both bounds are exclusive, so a coordinate of exactly 1e10 already fails; NaN and infinity
    // fail at isfinite.
    const auto ok = [](double d) { return std::isfinite(d) && d > -1e10 && d < 1e10; };
    return ok(v.x) && ok(v.y) && ok(v.z);
}

// Reads a number that the profile keeps as text. The default is passed as text too, so that it
// goes through the same parsing whether it comes back from the profile or is used directly.
double RegistryNumber(const char* entry, const char* defaultText)
{
    const CString text = sProfile != nullptr ? sProfile->GetProfileString("Settings", entry, defaultText)
                                             : CString(defaultText);
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // When strtod finds no number, end stays at the start of the text and the default is used.
    // Trailing characters do not matter, so "12.7 m" gives 12.7, while "inf" is turned down by
    // isfinite. Zero and negative numbers pass.
    return end != text.GetString() && std::isfinite(value) ? value : std::strtod(defaultText, nullptr);
}

// A grid spacing of zero or below would make the grid drawing loop without end.
void RepairSpacing(double& value, double fallback)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is replaced as
    // well.
    if (!(value > 0.0) || !std::isfinite(value))
        value = fallback;
}

// Style sections stored by files of a version (rows of the section table).
int StyleSectionCount(int version)
{
    // The sections themselves begin with version 58, so 21 holds for 58 to 64, 32 for 65 alone and
    // 35 from 66 on.
    if (version < 65)
        return 21;
    return version == 65 ? 32 : 35;
}

} // namespace

void QvxSettings::SetProfile(const CAppProfile* profile)
{
    // Only the pointer is kept, so the profile must outlive every later read through it, or be
    // replaced by null first.
    sProfile = profile;
}

int QvxSettings::ProfileInt(const char* section, const char* entry, int defaultValue)
{
    return sProfile != nullptr ? static_cast<int>(sProfile->GetProfileInt(section, entry, defaultValue)) : defaultValue;
}

// Bytes count from 1 and bits from 0, as in the file's own numbering. SetSwitch(3, 7, true)
// therefore sets 0x80 in mSwitchBytes[2] and leaves the other seven bits as they are. The byte
// number is not checked, so it must name an existing switch byte.
void QvxSettingsValues::SetSwitch(int byte, int bit, bool on)
{
    BYTE& b = mSwitchBytes[byte - 1];
    b = static_cast<BYTE>(on ? (b | (1u << bit)) : (b & ~(1u << bit)));
}

// The oldest format is tested first because QvxSettings::Write turns on the 191 and 225 flags as
// well when it exports to 119. Tested the other way round, such an export would get the wrong
// version.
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

// Derives the sphere from the drawing size and gives the same one to the bounding and the extents
// sphere. A drawing of 3 by 4 has a diagonal of 5: with a centred origin the radius is 5,
// otherwise it is 2.5 around the point (1.5, 2, half the height). The height moves the centre but
// does not enter the radius.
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
    // The square is stored beside the radius and has to be set again whenever the radius changes.
    sphere.radiusSq = sphere.radius * sphere.radius;
    doc.mBoundingSphere = sphere;
    doc.mExtentsSphere = sphere;
}

namespace {

using qvx::fields::Coding;
using qvx::fields::Custom;
using qvx::fields::Reserved;
using R = CDocInfo;

// Stands for an open upper end in the Range of a row.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// The refusal's text goes with the transfer; the one place that opened the file shows it.
[[noreturn]] void Refuse(CArchive& ar, const char* message, const char* archiveText)
{
    // An archive without a transfer context still gets the log line and the exception; only the
    // text for the user is lost.
    if (qvx::TransferContext* transfer = qvx::TransferOf(ar))
        transfer->mRefusal = message;
    LogPrintf("Bad file: %s", (LPCTSTR)ar.m_strFileName);
    AfxThrowArchiveException(CArchiveException::badIndex, archiveText);
}

// A count of entries that follow; one above most refuses the file with tooHigh.
DWORD GetCount(CArchive& ar, DWORD most, const char* tooHigh)
{
    DWORD count = 0;
    ar >> count;
    // The limit itself is still accepted. Callers check here before they loop or empty their
    // lists, so a damaged count stops the reading before anything is built from it.
    if (count > most)
        Refuse(ar, tooHigh, tooHigh);
    return count;
}

// QvxSettings::Read enters the texts before it loads the rows, so 5596 can be found when a row
// asks for it. If the lookup fails, the text is whatever the failed call leaves in the string.
CString NotValidText()
{
    CString text;
    StringTable::Lookup(5596, text);
    return text;
}

// The storing half of rows that act on reading alone. It must write no bytes, since the current
// format has nothing at these places.
void PutNothing(CArchive&, const CDocInfo&, int)
{
}

// 3: the zoom step, and drawing sizes no document has.
void CheckSizes(CArchive& ar, CDocInfo& doc, int)
{
    // The zoom was read two rows earlier; its cube root is the step, so a zoom of 100 gives about
    // 4.64.
    doc.mZoomStep = std::cbrt(doc.mZoom);
    for (double size : {doc.mDrawingSize.x, doc.mDrawingSize.y, doc.mDrawingSize.z}) {
        // Zero and 1000000 pass. The negated form also refuses NaN, which a plain test for too
        // small or too large would let through.
        if (!(size >= 0.0 && size <= 1000000.0))
            Refuse(ar, NotValidText(), "Not a QVX file, ");
    }
}

// 5 before version 31: divisors of the grid.
void GetSnapDivisors(CArchive& ar, CDocInfo& doc, int version)
{
    // From 31 on, the row before this one has read the distances themselves, and reading here
    // would take bytes that belong to the next row.
    if (version >= 31)
        return;
    int divisors[3] = {0, 0, 0};
    ar >> divisors[0] >> divisors[1];
    // Versions 29 and 30 store three divisors, earlier ones two; the third then stays 0 and is
    // passed over below.
    if (version >= 29)
        ar >> divisors[2];
    for (int i = 0; i < 3; ++i) {
        // A divisor of 4 becomes a distance of 0.25. Zero or negative divisors leave the distance
        // as it was, which also avoids a division by zero.
        if (divisors[i] > 0)
            doc.mSnapDistance[i] = 1.0 / divisors[i];
    }
}

// 6 before version 86: the plan view's scale and centre alone.
void GetOldPlanView(CArchive& ar, CDocInfo& doc, int version)
{
    // The counterpart of the Since(86) rows, which hold six views; exactly one of the two forms
    // applies to a file.
    if (version >= 86)
        return;
    // Only index 2 is in these files, so the scales and centres of the other five views keep their
    // earlier values.
    ar >> doc.mPlanScale[2];
    Get(ar, doc.mViewCentre[2]);
}

// 8 before version 5: three values no longer kept.
void GetOldSpiralLengths(CArchive& ar, CDocInfo&, int version)
{
    if (version >= 5)
        return;
    double dropped = 0.0;
    // The values are read only to move past them; without this, each later row would start three
    // numbers too early.
    ar >> dropped >> dropped >> dropped;
}

// 15: cameras outside any drawing go back to the defaults; very old files keep the eye low.
void RepairCamera(CArchive&, CDocInfo& doc, int version)
{
    // One bad point replaces both, so that the eye and its target always come from the same
    // source.
    if (!Finite3(doc.mCameraTarget) || !Finite3(doc.mCameraEye)) {
        doc.mCameraTarget = kDefaultCameraTarget;
        doc.mCameraEye = kDefaultCameraEye;
    }
    doc.mNextCameraEye = doc.mCameraEye;
    doc.mNextCameraTarget = doc.mCameraTarget;
    if (version <= 34) {
        // For a target at y = 2.0 the eye goes to y = 0.1712, which is 1.8288 before it, at a
        // height of 0.3048. The x of the eye stays as read.
        doc.mCameraEye.y = doc.mCameraTarget.y - 1.8288;
        doc.mCameraEye.z = 0.3048;
    }
}

// 23 before version 86: the plan view's page layout alone.
void GetOldPrintPages(CArchive& ar, CDocInfo& doc, int version)
{
    // From 86 on the page layouts of all six views have their own rows, so there is nothing left
    // to read.
    if (version >= 86)
        return;
    ar >> doc.mPrintPageRows[2] >> doc.mPrintPageColumns[2];
    // The number of values follows from the size of the array, so changing that size would also
    // change how these old files are read.
    for (double& value : doc.mPrintLayout[2])
        ar >> value;
}

// 27: native 3D line widths, and the number format that belongs to the document (always, when written).
void PutLineBits(CArchive& ar, const CDocInfo& doc, int)
{
    // The byte is 0x06 with native line widths and 0x04 without.
    ar << static_cast<BYTE>((doc.mNativeLineWidths3D ? 0x02 : 0) | 0x04);
}

void GetLineBits(CArchive& ar, CDocInfo& doc, int)
{
    const int lineBits = GetByteAsInt(ar);
    doc.mNativeLineWidths3D = (lineBits & 0x02) != 0;
    // Files without this bit make RepairAfterReading take the number format and the precision from
    // the preferences.
    doc.mFormatBelongsToDocument = (lineBits & 0x04) != 0;
}

// 30: a grid spacing of zero or below would make the grid drawing loop without end; the units are
// still the previous document's here.
void RepairGrid(CArchive&, CDocInfo& doc, int)
{
    // The unit mode is read in row 32, after this one, so the choice of fallback rests on the
    // value the document had before. Modes from 6 on are the metric ones. Moving this repair
    // behind row 32 would change which fallbacks old files get.
    const bool metricUnits = doc.mUnitMode >= 6;
    RepairSpacing(doc.mGridMajorX, metricUnits ? 1.0 : 0.3048);
    RepairSpacing(doc.mGridMinorX, metricUnits ? 0.1 : 0.0762);
    RepairSpacing(doc.mGridMajorY, metricUnits ? 1.0 : 0.3048);
    RepairSpacing(doc.mGridMinorY, metricUnits ? 0.1 : 0.0762);
}

// 38: the current layer by its number.
void PutCurrentLayer(CArchive& ar, const CDocInfo& doc, int)
{
    // A document without a current layer stores 0.
    ar << static_cast<int>(doc.mCurrentLayer != nullptr ? doc.mCurrentLayer->mNumber : 0);
}

void GetCurrentLayer(CArchive& ar, CDocInfo& doc, int)
{
    // Only the number is taken over here; mCurrentLayer is not touched, so it must be matched to
    // the number after the layers are known.
    ar >> doc.mCurrentLayerNumber;
}

// 39: the track standards; version 119 has no third and seventh rows, versions before 32 one
// standard, before 15 one standard in scaled units.
void PutTrackStandards(CArchive& ar, const CDocInfo& doc, int exportVersion)
{
    for (int j = 0; j < CDocInfo::kTrackStandards; ++j) {
        // Rows 2 and 6 came to the format later, so they follow the name instead of standing in
        // numerical order. GetTrackStandards repeats this sequence, and the two must change
        // together.
        for (int row : {0, 1, 3, 5, 4})
            ar << doc.mTrackDimensions[row][j];
        ar << doc.mTrackStandardNames[j];
        // An export version of 0 means the current format, so it writes both rows too.
        if (exportVersion != qvx::kExportVersion119)
            ar << doc.mTrackDimensions[2][j] << doc.mTrackDimensions[6][j];
    }
}

void GetTrackStandards(CArchive& ar, CDocInfo& doc, int version)
{
    const auto since = [version](int first) { return version >= first; };
    if (since(15)) {
        // Versions 15 to 31 hold the first standard alone and no name; the other standards keep
        // what they had.
        for (int j = 0; j < (since(32) ? CDocInfo::kTrackStandards : 1); ++j) {
            for (int row : {0, 1, 3, 5, 4})
                ar >> doc.mTrackDimensions[row][j];
            // In versions 15 to 17 the value in row 0 is read, to keep the position, and then
            // replaced by this one.
            if (j == 0 && version < 18)
                doc.mTrackDimensions[0][0] = 4.70833333333;
            if (since(32))
                ar >> doc.mTrackStandardNames[j];
            if (since(120))
                ar >> doc.mTrackDimensions[2][j] >> doc.mTrackDimensions[6][j];
        }
    } else if (since(7)) {
        // Versions 7 to 14 hold five rows in scaled units, so they go to the scaled array first.
        for (int row : {0, 1, 3, 5, 4})
            ar >> doc.mTrackDimensionsScaled[row][0];
        // The file has no rows 2 and 6, and zero keeps old contents of the scaled array out of the
        // conversion.
        doc.mTrackDimensionsScaled[2][0] = 0.0;
        doc.mTrackDimensionsScaled[6][0] = 0.0;
        doc.UnscaleTrackStandards();
        // Set after UnscaleTrackStandards, so these three values stand whatever the conversion
        // leaves in their places.
        doc.mTrackDimensions[0][0] = 4.70833333333;
        doc.mTrackDimensions[6][0] = 0.13;
        doc.mTrackDimensions[2][0] = 0.148;
    }
    // Versions before 7 store no standards at all, so nothing is read and the scale is not
    // applied.
    if (since(7))
        doc.ApplyScale();
}

// 41: the last turnout of each type with its two labels; before version 107 turnouts alone, in the
// order and from the versions their types came.
void TransferTurnoutsWithLabels(CArchive& ar, CDocInfo& doc)
{
    // Serves both directions, since each record's Serialize asks the archive which way it goes.
    // The settings and the two symbols of one type stand together, so the 27 records cannot be
    // read as three separate lists.
    for (int i = 0; i < 9; ++i) {
        qvx::TransferRecord(ar, doc.mTurnoutSettings[i], "WZTurnoutData");
        qvx::TransferRecord(ar, doc.mTurnoutSymbolsA[i], "WZSymbol");
        qvx::TransferRecord(ar, doc.mTurnoutSymbolsB[i], "WZSymbol");
    }
}

void PutTurnouts(CArchive& ar, const CDocInfo& doc, int)
{
    // The const is cast away because TransferRecord takes a changeable pointer and creates a
    // record that is missing, even when storing.
    TransferTurnoutsWithLabels(ar, const_cast<CDocInfo&>(doc));
}

void GetTurnouts(CArchive& ar, CDocInfo& doc, int version)
{
    if (version >= 107) {
        TransferTurnoutsWithLabels(ar, doc);
        return;
    }
    // Each pair is an index and the first version that holds it. A version 20 file has 0, 2, 4 and
    // 5, in this order; version 106 has all nine, with 1 and 3 at the end. The order is that of
    // the file and must not be sorted.
    const std::pair<int, int> order[] = {{0, 11}, {2, 11}, {4, 17}, {5, 17}, {6, 30}, {7, 30}, {8, 30}, {1, 106}, {3, 106}};
    for (const auto& [index, first] : order) {
        if (version >= first)
            qvx::TransferRecord(ar, doc.mTurnoutSettings[index], "WZTurnoutData");
    }
}

// 51: the switch bytes; the fourth holds the inverse of bits 5 and 6. Exports to 191 clear the
// texture-file switch, those to 119 keep only the fourth byte's first bit.
void PutSwitches(CArchive& ar, const CDocInfo& doc, int exportVersion)
{
    for (int i = 0; i < 4; ++i) {
        BYTE b = doc.mSwitchBytes[i];
        // Write sets mExport191 for exports to 119 as well, so they lose this bit too.
        if (i == 0 && doc.mExport191)
            b &= static_cast<BYTE>(~0x10);
        if (i == 3) {
            // With 0x21 in memory the byte becomes 0x41, and an export to 119 then cuts it down to
            // 0x01. The document keeps its own bytes, since only the copy is changed.
            b ^= 0x60;
            if (exportVersion == qvx::kExportVersion119)
                b &= 0x01;
        }
        ar << b;
    }
}

void GetSwitches(CArchive& ar, CDocInfo& doc, int)
{
    for (BYTE& b : doc.mSwitchBytes)
        ar >> b;
    // The same exclusive-or undoes the one of PutSwitches, so a byte written as 0x41 is 0x21 again
    // in memory.
    doc.mSwitchBytes[3] ^= 0x60;
}

// 58: the snapshots; whatever reads the list takes its entries for snapshots.
void PutSnapshots(CArchive& ar, const CDocInfo& doc, int)
{
    ar << static_cast<DWORD>(doc.mSnapshots.GetCount());
    for (POSITION pos = doc.mSnapshots.GetHeadPosition(); pos != nullptr;)
        qvx::WriteObjectRecord(ar, doc.mSnapshots.GetNext(pos));
}

void GetSnapshots(CArchive& ar, CDocInfo& doc, int)
{
    // The list owns its snapshots, so the old ones are deleted before new ones come in.
    while (!doc.mSnapshots.IsEmpty())
        delete doc.mSnapshots.RemoveHead();
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
        CObject* snapshot = qvx::ReadObjectRecord(ar);
        // A null record counts as an entry in the file but is not added, so the list can end up
        // shorter than the count.
        if (snapshot == nullptr)
            continue;
        const CRuntimeClass* snapshotClass = CRuntimeClass::FromName("WZSnapshot");
        // A class that is not registered refuses the snapshot as well, because there is then
        // nothing to check it against.
        if (snapshotClass == nullptr || !snapshot->IsKindOf(snapshotClass)) {
            // The list does not own the object yet, so it has to be given up here before the
            // exception leaves the loop.
            qvx::DropReadObject(ar, snapshot);
            AfxThrowArchiveException(CArchiveException::badClass, "Not a snapshot");
        }
        doc.mSnapshots.AddTail(snapshot);
    }
}

// 63: the style sections as pairs of vectors; older files hold fewer.
void PutStyleSections(CArchive& ar, const CDocInfo& doc, int)
{
    // The two vectors of a section alternate in the file; writing first one array and then the
    // other would not match the reader.
    for (int i = 0; i < 35; ++i) {
        Put(ar, doc.mStyleSection[i]);
        Put(ar, doc.mStyleSectionExtra[i]);
    }
}

void GetStyleSections(CArchive& ar, CDocInfo& doc, int version)
{
    // Sections beyond the count for this version keep the values they had before the reading.
    for (int i = 0; i < StyleSectionCount(version); ++i) {
        Get(ar, doc.mStyleSection[i]);
        Get(ar, doc.mStyleSectionExtra[i]);
    }
}

// 64: the clip distances in use are the saved ones; before version 126 the saved ones come from
// the settings.
void RepairClipDistances(CArchive&, CDocInfo& doc, int version)
{
    // Copied before the saved distances are replaced below, so the distances in use are those the
    // file stored, in old files too.
    doc.mNearClip = doc.mNearClipSaved;
    doc.mFarClip = doc.mFarClipSaved;
    if (version < 126) {
        const bool metric = MetricDefaults();
        // A missing or unreadable entry falls back to the text given here, which depends on the
        // units the user prefers and not on those of the document.
        doc.mNearClipSaved = RegistryNumber("MinClipDistance", metric ? "0.125" : "0.127");
        doc.mFarClipSaved = RegistryNumber("MaxClipDistance", metric ? "10.0" : "12.7");
    }
}

// 74: the default label.
void PutDefaultSymbol(CArchive& ar, const CDocInfo& doc, int)
{
    // Written without a class tag, which is why the reader has to name the same class.
    qvx::TransferRecord(ar, const_cast<CDocInfo&>(doc).mDefaultSymbol, "WZSymbol");
}

void GetDefaultSymbol(CArchive& ar, CDocInfo& doc, int)
{
    qvx::TransferRecord(ar, doc.mDefaultSymbol, "WZSymbol");
}

// 76: the pages printing leaves out.
void PutDisabledPages(CArchive& ar, const CDocInfo& doc, int)
{
    ar << static_cast<DWORD>(doc.mDisabledPages.size());
    for (int page : doc.mDisabledPages)
        ar << static_cast<DWORD>(page);
}

void GetDisabledPages(CArchive& ar, CDocInfo& doc, int)
{
    // Read before the list is cleared, so a refused count leaves the old pages in place.
    const DWORD count = GetCount(ar, qvx::kMaxDisabledPages, "Disabled page count too high");
    doc.mDisabledPages.clear();
    for (DWORD i = 0; i < count; ++i) {
        DWORD page = 0;
        ar >> page;
        doc.mDisabledPages.push_back(static_cast<int>(page));
    }
}

// 77: the textures something refers to; without pixels they are kept only with texture files.
void PutTextures(CArchive& ar, const CDocInfo& doc, int)
{
    // TextureInUse needs a changeable document, though nothing is meant to change while storing.
    auto& d = const_cast<CDocInfo&>(doc);
    // The count stands before the records, so the textures in use are gathered first. Counting the
    // whole list instead would promise the reader more records than follow.
    std::vector<CObject*> textures;
    for (POSITION pos = d.mTextures.GetHeadPosition(); pos != nullptr;) {
        CObject* texture = d.mTextures.GetNext(pos);
        if (qvx::TextureInUse(d, texture))
            textures.push_back(texture);
    }
    ar << static_cast<DWORD>(textures.size());
    // Plain Serialize adds no class tag, and GetTextures accordingly creates each record as a
    // WZTextureBase.
    for (CObject* texture : textures)
        texture->Serialize(ar);
}

void GetTextures(CArchive& ar, CDocInfo& doc, int)
{
    const DWORD count = GetCount(ar, qvx::kMaxTextures, "Texture count too high");
    while (!doc.mTextures.IsEmpty())
        delete doc.mTextures.RemoveHead();
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CObject> texture;
        qvx::TransferRecord(ar, texture, WZTextureBase::kClassName);
        // A texture that is not kept has still been read in full, so the next record starts at the
        // right place; the unique_ptr then deletes it. On release, the list becomes the owner.
        if (qvx::TextureHasPixels(texture.get()) || doc.UseTextureFiles())
            doc.mTextures.AddTail(texture.release());
    }
}

// 81 b: the catenary settings.
void PutCatenary(CArchive& ar, const CDocInfo& doc, int)
{
    // Like the default label, the settings are created on the way out if the document has none.
    qvx::TransferRecord(ar, const_cast<CDocInfo&>(doc).mCatenary, "WZCatenary");
}

void GetCatenary(CArchive& ar, CDocInfo& doc, int)
{
    qvx::TransferRecord(ar, doc.mCatenary, "WZCatenary");
}

// 81 m: exports to 191 and 225 write no switch word.
void PutSwitchWord(CArchive& ar, const CDocInfo& doc, int)
{
    // A zero is written instead of leaving the word out, since the rows that follow it need their
    // place.
    ar << static_cast<DWORD>(doc.mExport191 || doc.mExport225 ? 0 : doc.mSwitchWord);
}

void GetSwitchWord(CArchive& ar, CDocInfo& doc, int)
{
    ar >> doc.mSwitchWord;
}

// 81 t: the block bits; bit 2 and bit 4 hold a switch and the curve angle limit.
void PutBlockBits(CArchive& ar, const CDocInfo& doc, int)
{
    // The mask 0x6B keeps bits 0, 1, 3, 5 and 6. Bits 2 and 4 are set anew from their members
    // below, and bit 7 is always set. A stored 0x14 with the switch off and a limit of 1.5 is thus
    // written as 0x80.
    BYTE bits = static_cast<BYTE>((doc.mBlockBits & 0x6B) | 0x80);
    if (doc.mSettingsBit2)
        bits |= 0x04;
    // The file knows two limits only, pi and 1.5, and 3.0 separates them. A limit of 2.0 is
    // written as a clear bit and comes back as 1.5.
    if (doc.mCurveAngleLimit > 3.0)
        bits |= 0x10;
    ar << bits;
}

void GetBlockBits(CArchive& ar, CDocInfo& doc, int)
{
    ar >> doc.mBlockBits;
    doc.mCurveAngleLimit = (doc.mBlockBits & 0x10) != 0 ? 3.141592653589793 : 1.5;
    doc.mSettingsBit2 = (doc.mBlockBits & 0x04) != 0;
}

// 82: the layer sets the user saved.
void PutLayerSets(CArchive& ar, const CDocInfo& doc, int)
{
    // Permanent sets are left out, so the list's own count would be too high; the sets to write
    // are collected first.
    std::vector<CLayerList*> sets;
    for (POSITION pos = doc.mLayerSets.GetHeadPosition(); pos != nullptr;) {
        auto* set = static_cast<CLayerList*>(doc.mLayerSets.GetNext(pos));
        if (!set->mPermanent)
            sets.push_back(set);
    }
    ar << static_cast<DWORD>(sets.size());
    for (CLayerList* set : sets)
        qvx::WriteLayerSet(ar, *set);
}

void GetLayerSets(CArchive& ar, CDocInfo& doc, int)
{
    const DWORD count = GetCount(ar, qvx::kMaxLayerSets, "Layer count too high");
    for (DWORD i = 0; i < count; ++i) {
        // Held by a unique_ptr until the list takes it, so a set is freed if ReadLayerSet throws
        // halfway.
        auto set = std::make_unique<CLayerList>();
        qvx::ReadLayerSet(ar, *set);
        doc.mLayerSets.AddTail(set.release());
    }
}

// 88: the script definitions.
void PutScriptDefs(CArchive& ar, const CDocInfo& doc, int exportVersion)
{
    // Transfer needs a real version number, while 0 is this table's sign for the current format.
    const int version = exportVersion != 0 ? exportVersion : qvx::kCurrentFileVersion;
    ar << static_cast<DWORD>(doc.mScriptDefs.size());
    for (const CScriptDef& def : doc.mScriptDefs)
        const_cast<CScriptDef&>(def).Transfer(ar, version);
}

void GetScriptDefs(CArchive& ar, CDocInfo& doc, int version)
{
    const DWORD count = GetCount(ar, qvx::kMaxScriptDefs, "Script count too high");
    for (DWORD i = 0; i < count; ++i) {
        CScriptDef def;
        def.Transfer(ar, version);
        // Definitions are appended to the vector, which Read empties before it loads the rows.
        doc.mScriptDefs.push_back(def);
    }
}

// Repairs of what the rows read that nothing read after them depends on.
void RepairAfterReading(CDocInfo& doc, int version)
{
    const auto since = [version](int first) { return version >= first; };
    if (version < 162)
        doc.mGrid3D = 0;
    if (since(77)) {
        doc.mFieldOfViewAlt = doc.mFieldOfView;
        // The flag is set for versions 77 to 166 and is left alone otherwise, so a newer file does
        // not clear it here.
        if (version < 167)
            doc.mOldFieldOfView = true;
    }
    if (since(201))
        doc.mExportFolder = qvx::SafeExportFolder(doc.mExportFolder);
    if (since(120)) {
        // The negated test catches NaN along with zero and negative lengths. By now the unit mode
        // is the file's own, unlike in RepairGrid.
        if (!(doc.mSplineLength >= 1e-5))
            doc.mSplineLength = doc.mUnitMode >= 6 ? 2.0 : 1.8288;
        if (!(doc.mCurveLength >= 1e-5))
            doc.mCurveLength = MetricDefaults() ? 1.0 : 1.524;
        // The password exists from 142 on, and an empty one means that the document is unlocked.
        if (since(142))
            doc.mUnlocked = doc.mLockPassword.IsEmpty();
        if (const CWZPreferences* prefs = CWZPreferences::Instance(); !doc.mFormatBelongsToDocument && prefs != nullptr) {
            doc.mNumberFormat = prefs->mNumberFormat;
            // Only the low byte of the preference fits the member.
            doc.mPrecision = static_cast<BYTE>(prefs->mDecimalDigits & 0xFF);
        }
        // Versions 120 to 127 do store most of these values, but what was read is replaced by
        // fixed ones here.
        if (version < 128) {
            doc.mStereoDepth[0] = doc.mStereoDepth[1] = 1225;
            doc.mStereoSeparation[0] = doc.mStereoSeparation[1] = 0.0;
            doc.mThrottleMomentum = 12.0;
            doc.mKeptA33 = 0.0;
            doc.mCameraShift = WZVector3();
            doc.mKeptB9 = doc.mKeptB10 = 0;
            doc.mSwitchWord = 0;
        }
        // These steps build on each other and must follow the reset above: a version 127 word goes
        // to 0, then to 1, and stays 1 when bit 1 is cleared. Bit 1 decides the style numbering at
        // the end of Read.
        if (version < 228)
            doc.mSwitchWord |= 0x1;
        if (version < 230)
            doc.mSwitchWord &= ~0x2u;
    }
    // The row exists from 120 on, so for versions 120 to 153 the value read is dropped.
    if (version <= 153)
        doc.mKeptF1 = 6.0f;
    // Switches that old files cannot know get their starting values here. This has to come before
    // the members below are taken from the switch bytes.
    if (version < 127) {
        doc.SetSwitch(3, 7, true);
        doc.SetSwitch(4, 0, true);
        doc.SetSwitch(4, 1, true);
        doc.SetSwitch(4, 2, true);
    }
    if (version < 201)
        doc.SetSwitch(1, 4, false);
    // These members mirror single switch bits. Write copies them back into the bytes before
    // storing, so a new mirrored switch needs a line in both places.
    doc.mOnlyCurrentLayerEditable = doc.Switch(1, 1);
    doc.mGermanStyleTurnouts = doc.Switch(1, 2);
    doc.mSymbolDisplay = doc.Switch(1, 3);
    doc.mTurnoutRouting2D = doc.Switch(4, 4);
    doc.mTurnoutRouting3D = doc.Switch(4, 5);
    doc.mMultiLayerGroups = doc.Switch(4, 7);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The preference is used as an index into three lengths, so values outside 0 to 2 leave the
    // curve angle unchanged.
    if (prefs != nullptr && prefs->mSpiralLength >= 0 && prefs->mSpiralLength <= 2)
        doc.mCurveAngle = doc.mSpiralLengths[prefs->mSpiralLength];
}

} // namespace

// The settings rows in file order, numbered as the file's rows are. Exports to version 119 end
// after row 80.
const qvx::fields::Table<CDocInfo>& QvxSettings::Rows()
{
    // The order of the rows is the file layout, and a row inserted or moved without a version
    // condition shifts all that follows. Since names the first file version that holds a row, and
    // ExportFrom the first export version that gets it: ExportFrom(201) leaves a row out of
    // exports to 119 and 191 but keeps it in one to 225. The Custom rows with PutNothing stand
    // where their old bytes were or where their repair needs the values just read. The table is
    // built once, on first use.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mDrawingSize),                                                          // 1
        QVX_FIELD(R, mZoom).Default(100.0).Range(1e-8, DBL_MAX),                             // 2
        QVX_FIELD(R, mNextObjectNumber),                                                     // 3
        Custom<R>("drawing size check", PutNothing, CheckSizes),
        QVX_FIELD(R, mSnapToGrid),                                                           // 4
        QVX_ARRAY(R, mSnapDistance).Since(31),                                               // 5
        Custom<R>("snap divisors", PutNothing, GetSnapDivisors),
        QVX_FIELD(R, mPlanScale[0]).Since(86),                                               // 6
        QVX_FIELD(R, mViewCentre[0]).Since(86),
        QVX_FIELD(R, mPlanScale[1]).Since(86),
        QVX_FIELD(R, mViewCentre[1]).Since(86),
        QVX_FIELD(R, mPlanScale[2]).Since(86),
        QVX_FIELD(R, mViewCentre[2]).Since(86),
        QVX_FIELD(R, mPlanScale[3]).Since(86),
        QVX_FIELD(R, mViewCentre[3]).Since(86),
        QVX_FIELD(R, mPlanScale[4]).Since(86),
        QVX_FIELD(R, mViewCentre[4]).Since(86),
        QVX_FIELD(R, mPlanScale[5]).Since(86),
        QVX_FIELD(R, mViewCentre[5]).Since(86),
        Custom<R>("plan view before 86", PutNothing, GetOldPlanView),
        QVX_FIELD(R, mZoomHistoryScale),                                                     // 7
        QVX_ARRAY(R, mWorkPositions),
        QVX_FIELD(R, mSpiralLengths[2]).Since(5),                                            // 8
        QVX_FIELD(R, mSpiralLengths[1]).Since(5),
        QVX_FIELD(R, mSpiralLengths[0]).Since(5),
        Custom<R>("spiral lengths before 5", PutNothing, GetOldSpiralLengths),
        QVX_FIELD(R, mClothoidStep).Since(83),                                               // 9
        QVX_FIELD(R, mSettingAngles[0]),                                                     // 10
        QVX_FIELD(R, mSettingAngles[1]).Since(6),                                            // 11
        QVX_FIELD(R, mSettingAngles[2]).Since(199).ExportFrom(199),                          // 12
        QVX_FIELD(R, mDocumentElevation),                                                    // 13
        QVX_FIELD(R, mKeptA5),                                                               // 14
        QVX_FIELD(R, mSettingAngle72),
        QVX_FIELD(R, mKeptA7),
        QVX_FIELD(R, mSettingPercentA[0]),
        QVX_FIELD(R, mCameraTarget),                                                         // 15
        QVX_FIELD(R, mCameraEye),
        Custom<R>("camera repair", PutNothing, RepairCamera),
        QVX_ARRAY(R, mKeptA9to11),                                                           // 16
        QVX_ARRAY(R, mKeptB1to4),                                                            // 17
        QVX_FIELD(R, mSettingPercentA[1]),                                                   // 18
        QVX_FIELD(R, mOriginObjectNumber),                                                   // 19
        QVX_FIELD(R, mPrintMargins[0]),                                                      // 20
        QVX_FIELD(R, mPrintMargins[1]),
        QVX_FIELD(R, mPrintMargins[2]),
        QVX_FIELD(R, mPrintMargins[3]),
        QVX_FIELD(R, mModelScale),                                                           // 21
        QVX_FIELD(R, mPrintMargins[4]),                                                      // 22
        QVX_FIELD(R, mPrintMargins[5]),
        QVX_FIELD(R, mPrintPageRows[0]).Since(86),                                           // 23
        QVX_FIELD(R, mPrintPageColumns[0]).Since(86),
        QVX_ARRAY(R, mPrintLayout[0]).Since(86),
        QVX_FIELD(R, mPrintPageRows[1]).Since(86),
        QVX_FIELD(R, mPrintPageColumns[1]).Since(86),
        QVX_ARRAY(R, mPrintLayout[1]).Since(86),
        QVX_FIELD(R, mPrintPageRows[2]).Since(86),
        QVX_FIELD(R, mPrintPageColumns[2]).Since(86),
        QVX_ARRAY(R, mPrintLayout[2]).Since(86),
        QVX_FIELD(R, mPrintPageRows[3]).Since(86),
        QVX_FIELD(R, mPrintPageColumns[3]).Since(86),
        QVX_ARRAY(R, mPrintLayout[3]).Since(86),
        QVX_FIELD(R, mPrintPageRows[4]).Since(86),
        QVX_FIELD(R, mPrintPageColumns[4]).Since(86),
        QVX_ARRAY(R, mPrintLayout[4]).Since(86),
        QVX_FIELD(R, mPrintPageRows[5]).Since(86),
        QVX_FIELD(R, mPrintPageColumns[5]).Since(86),
        QVX_ARRAY(R, mPrintLayout[5]).Since(86),
        Custom<R>("page layout before 86", PutNothing, GetOldPrintPages),
        QVX_FIELD(R, mPrintByRows),                                                          // 24
        QVX_FIELD(R, mPrototypeUnits),                                                       // 25
        QVX_FIELD(R, mNativeLineWidths2D),                                                   // 26
        Custom<R>("line width bits", PutLineBits, GetLineBits),                              // 27
        QVX_FIELD(R, mColorMode),                                                            // 28
        QVX_FIELD(R, mRenderMode),
        QVX_ARRAY(R, mKeptT16),                                                              // 29
        QVX_FIELD(R, mGridMajorX),                                                           // 30
        QVX_FIELD(R, mGridMinorX),
        QVX_FIELD(R, mGridMajorY),
        QVX_FIELD(R, mGridMinorY),
        QVX_FIELD(R, mGridMajorColor),
        QVX_FIELD(R, mGridMinorColor),
        QVX_FIELD(R, mFavoriteMinimumRadius),
        QVX_FIELD(R, mCenterToCenter),
        Custom<R>("grid spacing repair", PutNothing, RepairGrid),
        QVX_FIELD(R, mShowGrid).FileAs(Coding::Byte),                                        // 31
        QVX_FIELD(R, mShowGridMajor).FileAs(Coding::Byte),
        QVX_FIELD(R, mShowGridMinor).FileAs(Coding::Byte),
        QVX_FIELD(R, mGridMode).FileAs(Coding::Byte),
        QVX_FIELD(R, mTessaryMinorMode).FileAs(Coding::Byte),
        QVX_FIELD(R, mGridLineStyle).FileAs(Coding::Byte),
        QVX_FIELD(R, mUnitMode).FileAs(Coding::Byte),                                        // 32
        QVX_FIELD(R, mSortByLayer),                                                          // 33
        QVX_FIELD(R, mGrid3D).FileAs(Coding::Byte),                                          // 34
        QVX_FIELD(R, mSwitchstands).Since(61),                                               // 35
        QVX_FIELD(R, mFractionDenominator),                                                  // 36
        QVX_FIELD(R, mParallelDistance).Since(2),                                            // 37
        Custom<R>("current layer", PutCurrentLayer, GetCurrentLayer).Since(4),               // 38
        Custom<R>("track standards", PutTrackStandards, GetTrackStandards),                  // 39
        QVX_FIELD(R, mMinimumRadius).Default(0.9144).Range(0.01, kNoLimit).Since(8),         // 40
        Custom<R>("turnouts", PutTurnouts, GetTurnouts),                                     // 41
        QVX_FIELD(R, mTransitionRadius).Since(13),                                           // 42
        QVX_FIELD(R, mTransitionRadiusChoice).FileAs(Coding::Byte).Since(13),
        QVX_FIELD(R, mTransitionEasement).Since(14),                                         // 43
        QVX_FIELD(R, mRailheadHeight).Since(21),                                             // 44
        QVX_FIELD(R, mOwnerFlags).Since(22),                                                 // 45
        QVX_FIELD(R, mCreated.year).Since(22),                                               // 46
        QVX_FIELD(R, mCreated.month).Since(22),
        QVX_FIELD(R, mCreated.day).Since(22),
        QVX_FIELD(R, mCreated.hour).Since(22),
        QVX_FIELD(R, mCreated.minute).Since(22),
        QVX_FIELD(R, mCreated.second).Since(22),
        QVX_FIELD(R, mCreated.hundredths).Since(22),
        QVX_FIELD(R, mModifiedTime.year).Since(22),                                          // 47
        QVX_FIELD(R, mModifiedTime.month).Since(22),
        QVX_FIELD(R, mModifiedTime.day).Since(22),
        QVX_FIELD(R, mModifiedTime.hour).Since(22),
        QVX_FIELD(R, mModifiedTime.minute).Since(22),
        QVX_FIELD(R, mModifiedTime.second).Since(22),
        QVX_FIELD(R, mModifiedTime.hundredths).Since(22),
        QVX_FIELD(R, mOwnerAuthor).Since(22),                                                // 48
        QVX_ARRAY(R, mInfoTexts).Since(22),
        QVX_ARRAY(R, mDetailThresholds).Since(24),                                           // 49
        QVX_FIELD(R, mLightAzimuth).Since(26),                                               // 50
        QVX_FIELD(R, mLightElevation).Since(26),
        Custom<R>("switch bytes", PutSwitches, GetSwitches).Since(27),                       // 51
        QVX_FIELD(R, mTieMode).FileAs(Coding::Byte).Since(42),                               // 52
        QVX_FIELD(R, mGirder1).Since(60),                                                    // 53
        // 54: written for earlier releases, dropped when read.
        QVX_FIELD(R, mAuthor).Since(82).Again(),
        QVX_FIELD(R, mProfileDims[0]).Since(28),                                             // 55
        QVX_FIELD(R, mProfileDims[1]).Since(28),
        QVX_FIELD(R, mProfileDims[2]).Since(38),                                             // 56
        QVX_FIELD(R, mProfileDims[3]).Since(38),
        QVX_FIELD(R, mProfileDims[4]).Since(28),                                             // 57
        QVX_FIELD(R, mProfileDims[5]).Since(28),
        QVX_FIELD(R, mProfileDims[6]).Since(28),
        Custom<R>("snapshots", PutSnapshots, GetSnapshots).Since(35),                        // 58
        QVX_FIELD(R, mInterpolationDistance).Since(41),                                      // 59
        QVX_FIELD(R, mInterpolationFactor).Since(41),
        QVX_FIELD(R, mCameraFollowNumber).Since(45),                                         // 60
        QVX_FIELD(R, mPhaseName).Since(49),                                                  // 61
        QVX_ARRAY(R, mSectionStart).Since(57),                                               // 62
        QVX_ARRAY(R, mSectionEnd).Since(57),
        Custom<R>("style sections", PutStyleSections, GetStyleSections).Since(58),           // 63
        QVX_FIELD(R, mNearClipSaved).Since(63),                                              // 64
        QVX_FIELD(R, mFarClipSaved).Since(63),
        Custom<R>("clip distances", PutNothing, RepairClipDistances).Since(63),
        QVX_FIELD(R, mRiserClearance).Since(69),                                             // 65
        QVX_FIELD(R, mBackground3D).Since(72),                                               // 66
        QVX_FIELD(R, mBackground2D).Since(221).ExportFrom(221),                              // 67
        QVX_FIELD(R, mFontName).Since(76),                                                   // 68
        QVX_FIELD(R, mFontHeight).Since(76),
        QVX_FIELD(R, mSymbolTextSize).Since(76),
        QVX_FIELD(R, mSettingLength4).Since(98),                                             // 69
        QVX_FIELD(R, mFieldOfView).Since(77),                                                // 70
        QVX_FIELD(R, mFractalSetting).Since(78),                                             // 71
        QVX_FIELD(R, mCurveSetting).Since(85),                                               // 72
        QVX_FIELD(R, mMeshSpacing).Since(89),                                                // 73
        Custom<R>("default label", PutDefaultSymbol, GetDefaultSymbol).Since(99),            // 74
        QVX_FIELD(R, mExportFolder).Since(201).ExportFrom(201),                              // 75
        Custom<R>("disabled pages", PutDisabledPages, GetDisabledPages).Since(101),          // 76
        Custom<R>("textures", PutTextures, GetTextures).Since(108),                          // 77
        QVX_FIELD(R, mSpiralLength).Since(114),                                              // 78
        QVX_FIELD(R, mSettingFactor3).Since(115),                                            // 79
        QVX_FIELD(R, mDisplayOrigin).Since(119),                                             // 80
        QVX_FIELD(R, mComments).Since(120).ExportFrom(120),                                  // 81 a
        Custom<R>("catenary", PutCatenary, GetCatenary).Since(120).ExportFrom(120),          //    b
        QVX_FIELD(R, mKeptA33).Since(120).ExportFrom(120),                                   //    c
        QVX_FIELD(R, mSplineLength).Since(120).ExportFrom(120),                              //    d
        QVX_FIELD(R, mPrintSetting).Default(0.25).Range(1e-5, kNoLimit).Since(120).ExportFrom(120), // e
        QVX_FIELD(R, mCurveLength).Since(120).ExportFrom(120),                               //    f
        QVX_FIELD(R, mTextD12).Since(142).ExportFrom(120),                                   //    g
        QVX_FIELD(R, mCameraShift).Since(120).ExportFrom(120),                               //    h
        QVX_FIELD(R, mLockPassword).Since(142).ExportFrom(120),                              //    i
        QVX_FIELD(R, mThrottleMomentum).Since(120).ExportFrom(120),                          //    j
        QVX_ARRAY(R, mStereoSeparation).Since(120).ExportFrom(120),                          //    k
        QVX_FIELD(R, mKeptB9).Since(120).ExportFrom(120),                                    //    l
        QVX_FIELD(R, mKeptB10).Since(120).ExportFrom(120),
        Custom<R>("switch word", PutSwitchWord, GetSwitchWord).Since(120).ExportFrom(120),   //    m
        QVX_FIELD(R, mVersionCounter).Since(120).ExportFrom(120),                            //    n
        QVX_FIELD(R, mMinLineWidth2D).Since(120).ExportFrom(120),                            //    o
        QVX_FIELD(R, mKeptF1).Since(120).ExportFrom(120),                                    //    p
        QVX_FIELD(R, mStereoDepth[0]).Since(120).ExportFrom(120),                            //    q
        QVX_FIELD(R, mNumberFormat).FileAs(Coding::Byte).Since(120).ExportFrom(120),         //    r
        QVX_FIELD(R, mPrecision).Since(120).ExportFrom(120),                                 //    s
        Custom<R>("block bits", PutBlockBits, GetBlockBits).Since(120).ExportFrom(120),      //    t
        Reserved<R, BYTE>("u").Since(120).ExportFrom(120),                                   //    u
        QVX_FIELD(R, mStereoDepth[1]).Since(120).ExportFrom(120),                            //    w
        Reserved<R, DWORD>("x").Since(120).ExportFrom(120),                                  //    x
        Custom<R>("layer sets", PutLayerSets, GetLayerSets).Since(122).ExportFrom(120),      // 82
        QVX_FIELD(R, mSettingTen).Since(124).ExportFrom(120),                                // 83
        QVX_FIELD(R, mKeptB8).Since(124).ExportFrom(120),
        QVX_FIELD(R, mAnimationScript).Since(133).ExportFrom(120),                           // 84
        QVX_FIELD(R, mAmbientLightColor).Since(150).ExportFrom(120),                         // 85
        QVX_FIELD(R, mTextD14).Since(152).ExportFrom(120),                                   // 86
        QVX_FIELD(R, mCameraSpeed).Since(163).ExportFrom(120),                               // 87
        Custom<R>("script definitions", PutScriptDefs, GetScriptDefs).Since(164).ExportFrom(120), // 88
        QVX_FIELD(R, mTextD10).Since(166).ExportFrom(120),                                   // 89
    };
    return table;
}

// One entry for both directions; the document is changeable in both because Write also updates
// members.
void QvxSettings::Serialize(CArchive& ar, CDocInfo& doc)
{
    if (ar.IsStoring())
        Write(ar, doc);
    else
        Read(ar, doc);
}

void QvxSettings::Write(CArchive& ar, CDocInfo& doc)
{
    doc.mSpiralCommandFlag = false;
    // An export to 119 takes over the restrictions of the later exports, which the Put functions
    // test by these flags. The flags stay set in the document afterwards.
    if (doc.mExport119)
        doc.mExport191 = doc.mExport225 = true;
    const int version = doc.VersionToWrite();
    // The rows take 0 as the current format, so that only real exports carry a version number.
    const int exportVersion = version == qvx::kCurrentFileVersion ? 0 : version;
    if (qvx::TransferContext* transfer = qvx::TransferOf(ar))
        transfer->mExportVersion = exportVersion;

    ar << static_cast<DWORD>(version);
    // A 119 file goes straight from its version to the rows. The other formats have the writer's
    // version and then the magic number, the order Read expects from 168 on.
    if (version != qvx::kExportVersion119) {
        for (WORD w : qvx::kWriterVersion)
            ar << w;
        ar << qvx::kFileMagic;
    }
    // Stamped before the rows are stored, because row 47 writes this time.
    doc.mModifiedTime = qvx::QvxDateStamp::Of(doc.Services().LocalTime());
    // The members are what the program changes, so their values go into the switch bytes before
    // row 51 writes those.
    doc.SetSwitch(1, 1, doc.mOnlyCurrentLayerEditable);
    doc.SetSwitch(1, 2, doc.mGermanStyleTurnouts);
    doc.SetSwitch(1, 3, doc.mSymbolDisplay);
    doc.SetSwitch(4, 4, doc.mTurnoutRouting2D);
    doc.SetSwitch(4, 5, doc.mTurnoutRouting3D);
    doc.SetSwitch(4, 7, doc.mMultiLayerGroups);
    qvx::fields::Store(Rows(), ar, doc, exportVersion);
    ApplyDocumentSphere(doc);
}

void QvxSettings::Read(CArchive& ar, CDocInfo& doc)
{
    // Entered first, because the refusals below take their texts from the string table.
    qvx::EnsureDocumentFileStrings();

    WORD low = 0;
    WORD high = 0;
    // Write stores the version as one DWORD; its low half comes first, so a version of 200 reads
    // as low 200 and high 0.
    ar >> low >> high;
    const int version = static_cast<int>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
    // Set before the checks, so the version is known to the document and the transfer even when
    // the file is refused.
    doc.mFileVersion = version;
    if (qvx::TransferContext* transfer = qvx::TransferOf(ar))
        transfer->mFileVersion = version;
    const CString notValid = NotValidText();
    // Sorts out files of another kind before the version is compared. A file that starts with the
    // letters BM gives a low word of 19778 and is refused as not valid, where the next test would
    // call it newer.
    if (static_cast<short>(low) > 1000 || static_cast<short>(high) > 0)
        Refuse(ar, notValid, "Not a QVX file, ");
    if (version > qvx::kNewestReadableVersion) {
        CString newer;
        StringTable::Lookup(5361, newer);
        Refuse(ar, newer, "Created by newer version");
    }

    DWORD magic = 0;
    // These two versions have the magic number before the writer's version, later ones behind it,
    // so the two checks cannot be merged.
    if (version == 166 || version == 167) {
        ar >> magic;
        if (magic != qvx::kFileMagic)
            Refuse(ar, notValid, "Not a QVX file, ");
    }
    // Versions before 134 have no writer's version, and the document's earlier numbers then stay.
    if (version >= 134) {
        for (WORD& w : doc.mReadWriterVersion)
            ar >> w;
    }
    if (version >= 168) {
        ar >> magic;
        if (magic != qvx::kFileMagic)
            Refuse(ar, notValid, "Not a QVX file, lReadNameQvx");
    }

    // Cleared here and not in the row's Get function, which is not meant for files before 164;
    // such a file would otherwise keep the definitions of the previous document.
    doc.mScriptDefs.clear();
    qvx::fields::Load(Rows(), ar, doc, version);
    // Runs after the last row, since its repairs draw on values from many rows, such as the unit
    // mode and the switch bytes.
    RepairAfterReading(doc, version);
    ApplyDocumentSphere(doc);
    // The objects that follow number their line styles as the switch word says.
    if (qvx::TransferContext* transfer = qvx::TransferOf(ar))
        transfer->mStyleNumbering = (doc.mSwitchWord & 0x2) != 0;
}
