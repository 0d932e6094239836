/*
 * Tests the header and settings part of a document: which bytes the reader refuses, which values
 * it repairs and how old versions are converted. Bytes come from two sources: Store of a new
 * document, often patched at fixed offsets, and OldSettings, which lays out an old version by
 * hand. ReadSettings stops after that part, so tests of whole-document behaviour use Load or
 * OnOpenDocument instead. Writer and reader are separate CQvxDoc objects, so a value found in the
 * reader came from the bytes or from its own setup.
 */
#include "document/Housekeeping.h"
#include "document/QvxBackup.h"
#include "document/QvxDoc.h"
#include "document/tests/QvxFileTestRecords.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZPoint.h"
#include "platform/core/CMemFile.h"
#include "render3d/WZTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

// A point that refers to every texture, so that the document keeps them all in its file.
class UsesEveryTexture : public WZPoint {
    DECLARE_SERIAL(UsesEveryTexture)
public:
    UsesEveryTexture() = default;
    explicit UsesEveryTexture(IDocumentModel* doc) : WZPoint(doc) {}
    BOOL UsesTexture(const WZTextureBase*) const override { return TRUE; }
};
IMPLEMENT_SERIAL(UsesEveryTexture, WZPoint, 1)

namespace {

using qvx::test::Bytes;
using qvx::test::Patch;
using qvx::test::QvxTestFolder;
using qvx::test::Store;

// Reads the header and settings alone; answers the refusal's archive text, or "" when they read.
// refusal, when given, gets what the user is to be told.
std::string ReadSettings(const std::string& bytes, CQvxDoc& doc, std::string* refusal = nullptr)
{
    // CMemFile works directly on the buffer it is given and wants it writable, so the read goes
    // through a copy, which must outlive the archive.
    std::string copy = bytes;
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&memory, CArchive::load);
    // Declared before the try block because the handler still reads mRefusal after the exception
    // has left Serialize.
    qvx::TransferContext transfer(&doc.mDocInfo);
    ar.SetContext(&transfer);
    try {
        doc.mDocInfo.Serialize(ar);
    } catch (CArchiveException* e) {
        // The text is copied out first: MFC exceptions are thrown by pointer, and Delete()
        // destroys the object that holds it.
        std::string text = e->m_strFileName.str();
        e->Delete();
        // Written only on a refusal. After a good read the caller's string keeps what it had, so
        // callers start with an empty one.
        if (refusal != nullptr)
            *refusal = transfer.mRefusal.str();
        return text;
    }
    return std::string();
}

// A new record of a class as it stores itself; turnout records of these old versions already hold
// every field of today's.
std::string StoredRecord(const char* className)
{
    // The class is looked up by name at run time, so className must be a registered one.
    std::unique_ptr<CObject> record(CRuntimeClass::CreateObject(className));
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        record->Serialize(ar);
        // Close flushes what the archive still buffers into memory; without it the bytes taken
        // below could be cut short.
        ar.Close();
    }
    return qvx::test::MemoryBytes(memory);
}

// A whole settings part of an old version, byte by byte as such a file holds it.
Bytes OldSettings(int version, int divisorA, int divisorB, int divisorC)
{
    Bytes f;
    // The version is the word at offset 0, followed by a zero word at offset 2: the same two words
    // that the header test patches.
    f.Put<WORD>(static_cast<WORD>(version)).Put<WORD>(0);
    f.Doubles(3, 4.0).Put(150.0).Put<int>(7).Put<BYTE>(1);                        // 1-4
    f.Put<int>(divisorA).Put<int>(divisorB);                                       // 5
    // The third divisor exists from version 29 on. Writing it for version 28 would shift all later
    // fields by four bytes.
    if (version >= 29)
        f.Put<int>(divisorC);
    f.Doubles(4).Doubles(7).Put<int>(20).Put<int>(50).Put<int>(80);               // 6-8
    f.Doubles(2).Doubles(1).Doubles(4);                                            // 10, 11, 13, 14
    f.Put(1.0).Put(2.0).Put(0.0).Put(1.0).Put(0.5).Put(0.2);                       // 15
    f.Doubles(3).Put<DWORD>(0).Put<DWORD>(0).Put<DWORD>(0).Put<DWORD>(0).Doubles(1); // 16-18
    f.Put<int>(0).Put<int>(1).Put<int>(2).Put<int>(3).Put<int>(4).Put(87.0);       // 19-21
    f.Put<int>(8500).Put<int>(11000).Put<int>(1).Put<int>(1).Doubles(6);           // 22, 23
    f.Put<BYTE>(1).Put<BYTE>(0).Put<BYTE>(0).Put<BYTE>(0).Put<int>(1).Put<int>(1); // 24-28
    for (int i = 0; i < 16; ++i)                                                   // 29
        f.Put<DWORD>(0);
    f.Put(1.0).Put(0.5).Put(1.0).Put(0.5).Put<DWORD>(0).Put<DWORD>(0).Doubles(2);  // 30
    for (int i = 0; i < 6; ++i)                                                    // 31
        f.Put<BYTE>(0);
    f.Put<BYTE>(4).Put<BYTE>(0).Put<BYTE>(0).Put<int>(16).Put(0.05).Put<int>(0);   // 32-38
    f.Doubles(5, 0.0165).Put(0.5);                                                 // 39, 40
    const std::string turnout = StoredRecord("WZTurnoutData");                     // 41
    // Seven copies of the same stored record; FillSettings in the reference plan fills nine for
    // today's settings.
    for (int i = 0; i < 7; ++i)
        f.data += turnout;
    f.Put(0.6).Put<BYTE>(0).Put<BYTE>(0).Put(0.0);                                 // 42-44
    f.Put<BYTE>(0).Doubles(2);                                                     // 45-47
    for (int i = 0; i < 6; ++i)                                                    // 48
        f.Text("");
    f.Put<int>(1).Put<int>(2).Put<int>(3).Doubles(2);                              // 49, 50
    f.Put<BYTE>(0).Put<BYTE>(0).Put<BYTE>(0).Put<BYTE>(0);                         // 51
    f.Doubles(2).Doubles(3);                                                       // 55, 57
    // The settings end here. To open the bytes as a whole document, the caller must append the
    // layer count and the object count.
    return f;
}

class QvxSettingsTest : public QvxTestFolder {
protected:
    // The bytes of an untouched new document at the current version, 231. They read without
    // refusal, so a test can blame any refusal on its own patch.
    std::string Current()
    {
        CQvxDoc doc;
        doc.OnNewDocument();
        return Store(doc);
    }
};

TEST_F(QvxSettingsTest, HeaderRefusalsCarryTheirTexts)
{
    const std::string current = Current();
    const std::string notValid = "The selected file is not a valid Quorvantis format";
    const std::string newer = "This file was created by a newer version of Quorvantis.\nPlease visit the Quorvantis "
                              "web site to upgrade to the newest version.";
    // low and high are the first two words of the file. A low word of 1001 or a high word of 1 is
    // refused as no valid file at all, while 232, one above the current 231, is refused as newer.
    // The last row patches in the current values and must read.
    struct Case {
        WORD low, high;
        bool badMagic;
        const char* text;
        std::string refusal;
    } cases[] = {
        {1001, 0, false, "Not a QVX file, ", notValid},
        {5, 1, false, "Not a QVX file, ", notValid},
        {232, 0, false, "Created by newer version", newer},
        {231, 0, true, "Not a QVX file, lReadNameQvx", notValid},
        {231, 0, false, "", ""},
    };
    for (const Case& c : cases) {
        std::string bytes = current;
        // Patch takes its width from the type of the value, so each WORD replaces exactly two
        // bytes.
        Patch(bytes, 0, c.low);
        Patch(bytes, 2, c.high);
        // The DWORD at offset 12 is checked apart from the version: 231/0 reads with the stored
        // value and is refused with this one.
        if (c.badMagic)
            Patch<DWORD>(bytes, 12, 0x00787670);
        CQvxDoc doc;
        std::string refusal;
        EXPECT_EQ(ReadSettings(bytes, doc, &refusal), c.text) << c.low << "/" << c.high;
        EXPECT_EQ(refusal, c.refusal) << c.low << "/" << c.high;
    }
    EXPECT_EQ(MessageCount(), 0) << "the reader tells its caller, not the user";
}

TEST_F(QvxSettingsTest, LibrariesShowNoMessageButStillRefuse)
{
    std::string bytes = Current();
    Patch<WORD>(bytes, 0, 232);
    CQvxDoc doc;
    // The flag belongs to the reading document and must be set before the read. The archive text
    // stays the same as for an ordinary document.
    doc.mDocInfo.mIsLibrary = true;
    EXPECT_EQ(ReadSettings(bytes, doc), "Created by newer version");
    EXPECT_EQ(MessageCount(), 0);
}

TEST_F(QvxSettingsTest, DrawingSizeLimitsAndRepairedValues)
{
    const std::string current = Current();
    // Both ends of the range 0 to 1000000 are accepted. NaN compares false with either limit, so a
    // plain check for too small or too large would let it pass; hence its own row.
    const struct {
        double size;
        bool accepted;
    } sizes[] = {{1000000.0, true}, {0.0, true}, {1000000.5, false}, {-0.001, false}, {NAN, false}};
    for (const auto& c : sizes) {
        std::string bytes = current;
        // The three doubles of the drawing size start at offset 16, so 16 + 8 = 24 is the second
        // of them.
        Patch(bytes, 16 + 8, c.size);
        CQvxDoc doc;
        EXPECT_EQ(ReadSettings(bytes, doc).empty(), c.accepted) << c.size;
    }

    std::string bytes = current;
    // Offset 40 = 16 + 3 * 8 is the zoom, right behind the drawing size. A zero there is repaired
    // to 100 instead of refused.
    Patch(bytes, 40, 0.0);
    CQvxDoc doc;
    ASSERT_EQ(ReadSettings(bytes, doc), "");
    EXPECT_EQ(doc.mDocInfo.mZoom, 100.0);
    // The step follows the repaired zoom, not the stored 0: cbrt(100) is about 4.64, so three
    // steps multiply up to 100.
    EXPECT_DOUBLE_EQ(doc.mDocInfo.mZoomStep, std::cbrt(100.0));
}

TEST_F(QvxSettingsTest, GridSpacingOfZeroOrBelowIsReplaced)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    // Zero and a negative value must both be replaced; the valid 2.0 must come through as it is,
    // which shows that the repair touches only bad values.
    writer.mDocInfo.mGridMajorX = 0.0;
    writer.mDocInfo.mGridMinorX = -0.5;
    writer.mDocInfo.mGridMajorY = 2.0;
    const std::string bytes = Store(writer);
    CQvxDoc doc;
    ASSERT_EQ(ReadSettings(bytes, doc), "");
    EXPECT_GT(doc.mDocInfo.mGridMajorX, 0.0);
    EXPECT_GT(doc.mDocInfo.mGridMinorX, 0.0);
    EXPECT_EQ(doc.mDocInfo.mGridMajorY, 2.0);
}

TEST_F(QvxSettingsTest, OldSnapDivisorsBecomeSpacings)
{
    CQvxDoc v30;
    // A divisor d becomes a spacing of 1/d: 4 gives 0.25, 8 gives 0.125 and 2 gives 0.5. These are
    // exact in binary, so they can be compared with EXPECT_EQ.
    const Bytes file = OldSettings(30, 4, 8, 2);
    ASSERT_EQ(ReadSettings(file.data, v30), "");
    EXPECT_EQ(v30.mDocInfo.mSnapDistance[0], 0.25);
    EXPECT_EQ(v30.mDocInfo.mSnapDistance[1], 0.125);
    EXPECT_EQ(v30.mDocInfo.mSnapDistance[2], 0.5);
    // 2.0 - 1.8288 = 0.1712 is not among the numbers OldSettings writes, so this value is computed
    // during the read.
    EXPECT_EQ(v30.mDocInfo.mCameraEye.y, 2.0 - 1.8288) << "versions up to 34 place the eye";

    CQvxDoc v28;
    // Taken before the read: version 28 has no third divisor, so the field must still hold this
    // value afterwards. The 0 passed below for divisorC is never written.
    const double thirdDefault = v28.mDocInfo.mSnapDistance[2];
    const Bytes old = OldSettings(28, 4, 8, 0);
    ASSERT_EQ(ReadSettings(old.data, v28), "");
    EXPECT_EQ(v28.mDocInfo.mSnapDistance[0], 0.25);
    EXPECT_EQ(v28.mDocInfo.mSnapDistance[1], 0.125);
    EXPECT_EQ(v28.mDocInfo.mSnapDistance[2], thirdDefault);

    CQvxDoc zero;
    // Dividing by this first divisor would give an infinite spacing.
    const Bytes none = OldSettings(30, 0, 8, 2);
    ASSERT_EQ(ReadSettings(none.data, zero), "");
    EXPECT_TRUE(std::isfinite(zero.mDocInfo.mSnapDistance[0])) << "a divisor of 0 keeps the default";
}

TEST_F(QvxSettingsTest, OldFileOpensConvertedWithItsNotice)
{
    Bytes file = OldSettings(30, 4, 8, 2);
    file.Put<DWORD>(0).Put<DWORD>(0);  // no layers, no objects
    WriteFile(Path("old.qvx"), file.data);
    CQvxDoc doc;
    // Stale text, set on purpose: the old file has nothing to overwrite it with, so opening must
    // reset the settings before it reads.
    doc.mDocInfo.mComments = "left from the document read before";
    ASSERT_TRUE(doc.OnOpenDocument(Path("old.qvx"))) << Messages();
    EXPECT_EQ(doc.mDocInfo.mFileVersion, 30);
    EXPECT_TRUE(doc.mDocInfo.mComments.IsEmpty()) << "settings the file lacks start from their defaults";
    EXPECT_EQ(doc.mDocInfo.mLayers.GetCount(), 1) << "a layer is made when the file has none";
    EXPECT_EQ(doc.mDocInfo.mCutAndFills.GetCount(), 1) << "files before version 96 get one record";
    // 4.0 feet become 1.2192 metres; the tolerance covers rounding in the conversion.
    EXPECT_NEAR(doc.mDocInfo.mDrawingSize.x, 4.0 * 0.3048, 1e-12) << "feet of files before version 31";
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_NE(LastMessage().find("converted to a new format"), std::string::npos);
    EXPECT_TRUE(doc.mFromOlderVersion);
}

TEST_F(QvxSettingsTest, CountLimitsAcceptTheLargestAndRefuseOneMore)
{
    struct Case {
        const char* what;
        // The largest count that still reads: 4095 is 2^12 - 1, 16383 is 2^14 - 1 and 32767 is
        // 2^15 - 1.
        int limit;
        // Puts n entries into a new document. The lambdas capture nothing, which lets them convert
        // to a plain function pointer.
        void (*fill)(CQvxDoc&, int);
        const char* text;
    } cases[] = {
        {"textures", 4095,
         [](CQvxDoc& d, int n) {
             // Only textures in use are written.
             d.mDocInfo.mObjects.AddTail(new UsesEveryTexture(&d.mDocInfo));
             for (int i = 0; i < n; ++i)
                 d.mDocInfo.mTextures.AddTail(new WZTexture);
         },
         "Texture count too high"},
        {"disabled pages", 16383,
         [](CQvxDoc& d, int n) {
             for (int i = 0; i < n; ++i)
                 d.mDocInfo.mDisabledPages.push_back(i);
         },
         "Disabled page count too high"},
        {"script definitions", 4095,
         [](CQvxDoc& d, int n) { d.mDocInfo.mScriptDefs.resize(static_cast<size_t>(n)); }, "Script count too high"},
        {"layer sets", 32767,
         [](CQvxDoc& d, int n) {
             for (int i = 0; i < n; ++i)
                 d.mDocInfo.mLayerSets.AddTail(new CLayerList);
         },
         "Layer count too high"},
    };
    for (const Case& c : cases) {
        // With extra 0 the count sits on the limit and reads; with 1, for example 4096 textures,
        // it is refused. Store writes both counts, so the limit is met on reading.
        for (int extra : {0, 1}) {
            CQvxDoc writer;
            writer.OnNewDocument();
            c.fill(writer, c.limit + extra);
            const std::string bytes = Store(writer);
            CQvxDoc doc;
            EXPECT_EQ(ReadSettings(bytes, doc), extra == 0 ? "" : c.text) << c.what << " " << c.limit + extra;
        }
    }
}

TEST_F(QvxSettingsTest, TheSettingsBitIsWrittenAndSetOnReading)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    writer.mDocInfo.mSettingsBit2 = false;
    const std::string bytes = Store(writer);
    // Two readers for the same bytes: ReadSettings shows the stored false, while Load ends with
    // true although the bytes hold false.
    CQvxDoc settings;
    ASSERT_EQ(ReadSettings(bytes, settings), "");
    EXPECT_FALSE(settings.mDocInfo.GetSettingsBit2()) << "the settings block holds it";
    CQvxDoc doc;
    ASSERT_EQ(qvx::test::Load(bytes, doc), "");
    EXPECT_TRUE(doc.mDocInfo.GetSettingsBit2()) << "reading a whole document sets it";
}

TEST_F(QvxSettingsTest, DisplayAndGroupSwitchesAreKeptEachInItsOwnBit)
{
    using Flag = bool CDocInfo::*;
    // The place of each switch, as Switch() takes it. Pointers to IDocumentModel members fit the
    // Flag type because CDocInfo derives from that class.
    const struct {
        Flag flag;
        int byte, bit;
    } cases[] = {{&IDocumentModel::mGermanStyleTurnouts, 1, 2},
                 {&IDocumentModel::mSymbolDisplay, 1, 3},
                 {&IDocumentModel::mTurnoutRouting2D, 4, 4},
                 {&IDocumentModel::mTurnoutRouting3D, 4, 5},
                 {&CDocInfo::mMultiLayerGroups, 4, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch " << c.byte << "." << c.bit);
        CQvxDoc writer;
        writer.OnNewDocument();
        // All five are cleared first, since a new document already has mTurnoutRouting3D on; then
        // the one under test is set.
        for (const auto& other : cases)
            writer.mDocInfo.*other.flag = false;
        writer.mDocInfo.*c.flag = true;
        CQvxDoc doc;
        ASSERT_EQ(qvx::test::Load(Store(writer), doc), "");
        // Both loops run by reference over the same array, so equal addresses mean the same row.
        // The switch that was set must be true and the other four false, which fails if two of
        // them share a bit.
        for (const auto& other : cases)
            EXPECT_EQ(doc.mDocInfo.*other.flag, &other == &c);
        EXPECT_TRUE(doc.mDocInfo.Switch(c.byte, c.bit));
    }
    CQvxDoc fresh;
    fresh.OnNewDocument();
    EXPECT_TRUE(fresh.mDocInfo.mTurnoutRouting3D) << "a new document shows routing in 3D";
}

TEST_F(QvxSettingsTest, ADocumentKeepsTheAuthorItWasSetUpWith)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    EXPECT_FALSE(writer.mDocInfo.mAuthor.IsEmpty()) << "the user running the program";
    // Kept before the field is overwritten, because the loaded document must show this name and
    // not the stored one.
    const CString user = writer.mDocInfo.mAuthor;
    writer.mDocInfo.mAuthor = "Someone else";
    CQvxDoc doc;
    ASSERT_EQ(qvx::test::Load(Store(writer), doc), "");
    EXPECT_EQ(doc.mDocInfo.mAuthor, user) << "the file's author is read and dropped";
}

TEST_F(QvxSettingsTest, OnlySnapshotsEnterTheSnapshotList)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    // A WZPoint can be stored in the list but is no snapshot. The read must fail, and the point
    // must not stay behind in the list.
    writer.mDocInfo.mSnapshots.AddTail(new WZPoint(&writer.mDocInfo));
    const std::string bytes = Store(writer);
    CQvxDoc doc;
    EXPECT_EQ(qvx::test::Load(bytes, doc), "Could not read DocInfo");
    EXPECT_TRUE(doc.mDocInfo.mSnapshots.IsEmpty());
}

TEST_F(QvxSettingsTest, ExportFolderStaysInsideTheDocumentsFolder)
{
    // Backslashes become slashes. A path that starts at a root or a drive, or climbs out through
    // .. steps, becomes empty; a..b is kept because its dots are part of a name.
    const struct {
        const char* stored;
        const char* kept;
    } cases[] = {{"textures", "textures"}, {"tex\\rock", "tex/rock"},      {"/etc", ""}, {"C:\\plans", ""},
                 {"../up", ""},         {"a/../../b", ""},               {"..", ""},   {"a..b", "a..b"}};
    for (const auto& c : cases)
        EXPECT_EQ(qvx::SafeExportFolder(c.stored), c.kept) << c.stored;

    CQvxDoc writer;
    writer.OnNewDocument();
    writer.mDocInfo.mExportFolder = "/home/someone/.ssh";
    const std::string bytes = Store(writer);
    CQvxDoc doc;
    ASSERT_EQ(ReadSettings(bytes, doc), "");
    EXPECT_TRUE(doc.mDocInfo.mExportFolder.IsEmpty());

    CString folder;
    // The empty folder is filled in from the document's name, so yard.qvx gives yard, and the
    // extension changes from bmp to tga. folder keeps this value for the loop below.
    const CString target = qvx::GetExportFolder(Path("yard.qvx"), folder, true, "rock.bmp");
    EXPECT_EQ(target, Path("yard/rock.tga"));
    EXPECT_EQ(folder, "yard");
    EXPECT_FALSE(qvx::FileExists(Path("yard"))) << "asking for the export file creates nothing";
    CString hostile = "../../outside";
    // A folder leading outside is dropped, so the export lands beside the document.
    EXPECT_EQ(qvx::GetExportFolder(Path("yard.qvx"), hostile, false, "rock.bmp"), Path("rock.tga"));
    // Only the last part of the texture name counts, whichever slash separates it.
    for (const char* name : {"../../outside/rock.bmp", "/etc/rock.bmp", "C:\\textures\\rock.bmp"})
        EXPECT_EQ(qvx::GetExportFolder(Path("yard.qvx"), folder, true, name), Path("yard/rock.tga")) << name;
}

TEST_F(QvxSettingsTest, NumberFormatComesFromTheDocumentItWasWrittenWith)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    writer.mDocInfo.mNumberFormat = 2;
    writer.mDocInfo.mPrecision = 5;
    const std::string bytes = Store(writer);
    CQvxDoc doc;
    ASSERT_EQ(ReadSettings(bytes, doc), "");
    EXPECT_EQ(doc.mDocInfo.mNumberFormat, 2);
    EXPECT_EQ(doc.mDocInfo.mPrecision, 5);
}

TEST_F(QvxSettingsTest, GreyOfWhite)
{
    // White maps to 0xE7 (231) in each channel and not to 0xFF. The second value has only its top
    // byte set and comes back unchanged.
    EXPECT_EQ(qvx::ColorToGray(0x00FFFFFF), 0x00E7E7E7u);
    EXPECT_EQ(qvx::ColorToGray(0xFF000000), 0xFF000000u);
}

} // namespace
