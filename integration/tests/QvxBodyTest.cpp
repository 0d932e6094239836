/*
 * Checks how a document's records are written to bytes and read back, and which damaged or older
 * files are refused. Most tests fill a CQvxDoc, turn it into a string with Store, alter a few
 * bytes with Patch or string edits, and Load the result into a fresh document. Load returns the
 * refusal's text, or an empty string when the file was read. The version at offset 0 and the build
 * number at offset 10 choose the reading rules, so the same bytes can be judged as a newer or an
 * older file. Small serializable classes supply the kinds and failures that the tests need.
 */
#include "integration/tests/ReferencePlan.h"
#include "document/Library.h"
#include "document/QvxBody.h"
#include "document/QvxDoc.h"
#include "document/tests/QvxFileTestRecords.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "scenery/water/WZWater.h"

#include <gtest/gtest.h>

#include <new>

// A stand-in for a route of pieces, which the older versions cannot hold (under a name of its own: the
// real one lives in track/). Water, which they cannot hold either, is the real one.
class TrackStandIn : public WZPoint {
    DECLARE_SERIAL(TrackStandIn)
public:
    TrackStandIn() { mKind = qvx::kKindTrack; }
    // Adds plain pointers for the caller to walk; the pieces stay owned by mPieces, so the list
    // must not delete them or outlive this object.
    void CollectPieces(CObList& list) override
    {
        for (auto& piece : mPieces)
            list.AddTail(piece.get());
    }
    std::vector<std::unique_ptr<WZPoint>> mPieces;
};
IMPLEMENT_SERIAL(TrackStandIn, WZPoint, 1)

class TestMesh : public WZPoint {
    // Carries the mesh kind but no geometry, which is enough for rules that go by an object's kind
    // and lets a test make 120 of them cheaply.
    DECLARE_SERIAL(TestMesh)
public:
    TestMesh() { mKind = qvx::kKindMesh; }
};
IMPLEMENT_SERIAL(TestMesh, WZPoint, 1)

// An object whose reading runs out of memory.
class GreedyPoint : public WZPoint {
    DECLARE_SERIAL(GreedyPoint)
public:
    void Serialize(CArchive& ar) override
    {
        // Only reading fails. Writing goes through the base class, so Store yields a well-formed
        // record and the failure comes up while Load is at work on it.
        if (ar.IsLoading())
            throw std::bad_alloc();
        WZPoint::Serialize(ar);
    }
};
IMPLEMENT_SERIAL(GreedyPoint, WZPoint, 1)

namespace {

using qvx::test::Load;
using qvx::test::NumberedPoint;
using qvx::test::Patch;
using qvx::test::QvxTestFolder;
using qvx::test::Store;

class QvxBodyTest : public QvxTestFolder {
protected:
    // Counts the layers already there, so total is the final number and not the number added; a
    // document that has that many is left as it is.
    static void AddLayers(CQvxDoc& doc, int total)
    {
        while (doc.mDocInfo.mLayers.GetCount() < total) {
            auto* layer = new WZLayer(&doc.mDocInfo);
            doc.mDocInfo.AddLayer(nullptr, layer, true);
        }
    }
};

TEST_F(QvxBodyTest, LayerLimitOfOlderFilesAndFilesOfThisProgram)
{
    // 500 is the last count an older file may have and 501 the first one refused, so both sides of
    // the limit are tested.
    for (int layers : {500, 501}) {
        CQvxDoc writer;
        writer.OnNewDocument();
        AddLayers(writer, layers);
        std::string bytes = Store(writer);
        CQvxDoc own;
        EXPECT_EQ(Load(bytes, own), "") << "this program's file with " << layers << " layers opens again";
        EXPECT_EQ(own.mDocInfo.mLayers.GetCount(), layers);

        // Nothing but this word changes between the two loads, so a different result can come only
        // from the build number.
        Patch<WORD>(bytes, 10, 3000);  // an older program's build number
        CQvxDoc older;
        EXPECT_EQ(Load(bytes, older), layers == 500 ? "" : "Too many layers") << layers;
    }
}

TEST_F(QvxBodyTest, NullTopLevelRecordIsSkippedBefore180)
{
    CQvxDoc writer;  // no layers: the body is four counts, objects and meshes last
    writer.mDocInfo.mExport191 = true;
    std::string bytes = Store(writer);
    ASSERT_GE(bytes.size(), 8u);
    // The last 8 bytes are the object count and the saved mesh count, 4 bytes each. Their
    // replacement is 4 bytes for a count of one, 2 for the null record and 4 for a count of zero.
    // The length of 10 is given because the literal holds zero bytes, which would otherwise end
    // the string.
    bytes.resize(bytes.size() - 8);
    bytes += std::string("\x01\0\0\0\0\0\0\0\0\0", 10);  // one object, a null record, no meshes
    for (WORD version : {179, 180}) {
        Patch<WORD>(bytes, 0, version);
        CQvxDoc doc;
        EXPECT_EQ(Load(bytes, doc), version == 179 ? "" : "Bad top-level object (seq 0)") << version;
        EXPECT_EQ(doc.mDocInfo.mObjects.GetCount(), 0);
    }
}

TEST_F(QvxBodyTest, ReadingDropsHandlesEmptyGroupsAndKeepsManySavedMeshes)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    writer.mDocInfo.AddObject(NumberedPoint(writer.mDocInfo, 1.0), TRUE, TRUE);
    auto* handle = new WZHandle(&writer.mDocInfo);
    writer.mDocInfo.AssignObjectNumber(handle, FALSE, nullptr);
    // Put straight into the list, past AddObject, so that the file really holds a handle; the
    // empty group below goes in the same way.
    writer.mDocInfo.mObjects.AddTail(handle);
    auto* empty = new WZGroup(&writer.mDocInfo);
    writer.mDocInfo.AssignObjectNumber(empty, FALSE, nullptr);
    writer.mDocInfo.mObjects.AddTail(empty);
    auto* group = new WZGroup(&writer.mDocInfo);
    for (int i = 0; i < 120; ++i) {
        auto* mesh = new TestMesh;
        mesh->SetDocument(&writer.mDocInfo, TRUE);
        writer.mDocInfo.AssignObjectNumber(mesh, FALSE, nullptr);
        group->AddMember(mesh);
    }
    WZPoint* point = NumberedPoint(writer.mDocInfo, 7.0);
    group->AddMember(point);
    writer.mDocInfo.AssignObjectNumber(group, FALSE, nullptr);
    writer.mDocInfo.AddObject(group, TRUE, TRUE);
    // Copies all 121 members, the 120 meshes and then the point, so the saved list holds one entry
    // that reading has to leave out.
    for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;) {
        auto* copy = static_cast<WZObject*>(group->Members().GetNext(pos))->CreateSame();
        writer.mDocInfo.mSavedMeshes.AddTail(copy);
    }
    const std::string bytes = Store(writer);

    CQvxDoc doc;
    ASSERT_EQ(Load(bytes, doc), "");
    EXPECT_EQ(doc.mDocInfo.mObjects.GetCount(), 2) << "the handle and the empty group are gone";
    EXPECT_EQ(doc.mDocInfo.mSavedMeshes.GetCount(), 120)
        << "the 120 copies of meshes in the drawing are read, the copy of a point is not";

    // A library written back (as removing a part does) keeps them.
    const CString path = Path("library.qvx");
    WriteFile(path, bytes);
    {
        CLibrary library;
        ASSERT_TRUE(library.Open(path));
        ASSERT_TRUE(library.Save());
    }
    CLibrary reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.Doc().mSavedMeshes.GetCount(), 120);

    // An older program never wrote so many: its file opens without them.
    std::string older = bytes;
    // The same bytes under an older build number: the drawing's objects still open, and just the
    // saved meshes are dropped.
    Patch<WORD>(older, 10, 3000);
    CQvxDoc fromOlder;
    ASSERT_EQ(Load(older, fromOlder), "");
    EXPECT_EQ(fromOlder.mDocInfo.mObjects.GetCount(), 2);
    EXPECT_EQ(fromOlder.mDocInfo.mSavedMeshes.GetCount(), 0);
}

TEST_F(QvxBodyTest, HostileFilesAreRefusedWithoutCrashing)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    auto* group = new WZGroup(&writer.mDocInfo);
    group->AddMember(NumberedPoint(writer.mDocInfo, 1.0));
    group->AddMember(NumberedPoint(writer.mDocInfo, 2.0));
    writer.mDocInfo.AssignObjectNumber(group, FALSE, nullptr);
    writer.mDocInfo.AddObject(group, TRUE, TRUE);
    writer.mDocInfo.AddObject(NumberedPoint(writer.mDocInfo, 3.0), TRUE, TRUE);
    const std::string good = Store(writer);
    // Storing again without the last point shows where its record began: the shorter file ends
    // with the 4-byte count of saved meshes, so its size less 4 is that offset. RemoveTail only
    // unlinks the point, hence the delete.
    delete writer.mDocInfo.mObjects.RemoveTail();
    const size_t lastRecord = Store(writer).size() - 4;

    // Every truncation refuses cleanly.
    for (size_t length = 0; length < good.size(); length += 1 + length / 64) {
        CQvxDoc doc;
        EXPECT_NE(Load(good.substr(0, length), doc), "") << length;
    }
    // Flipped bytes in the body read or refuse, never crash.
    for (size_t at = good.size() - 200; at < good.size(); ++at) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        CQvxDoc doc;
        Load(bad, doc);
    }
    // The last point's record refers back to the group's first member: each object is stored once.
    std::string twice = good.substr(0, lastRecord) + std::string("\x02\x00\x00\x00\x00\x00", 6);
    CQvxDoc doc;
    EXPECT_EQ(Load(twice, doc), "Trouble reading object (seq 1)");

    // An unknown class name.
    std::string unknown = good;
    const size_t name = unknown.find("WZPoint");
    ASSERT_NE(name, std::string::npos);
    // The new name is also 7 characters long, so the stored length and the position of all that
    // follows stay right and only the class lookup can fail.
    unknown.replace(name, 7, "WZPoinX");
    CQvxDoc other;
    EXPECT_EQ(Load(unknown, other), "Trouble reading object (seq 0)");

    // A record that cannot be read for want of memory.
    CQvxDoc writerOfGreedy;
    writerOfGreedy.OnNewDocument();
    auto* point = new GreedyPoint;
    point->SetDocument(&writerOfGreedy.mDocInfo, TRUE);
    writerOfGreedy.mDocInfo.AssignObjectNumber(point, FALSE, nullptr);
    writerOfGreedy.mDocInfo.AddObject(point, TRUE, TRUE);
    CQvxDoc fourth;
    EXPECT_EQ(Load(Store(writerOfGreedy), fourth), "Trouble reading object (seq 0)");
    // The same object moves from the drawing to the saved meshes, so it must leave the first list
    // before it joins the second. Its failure is now met in the other part of the body.
    writerOfGreedy.mDocInfo.RemoveObject(point, TRUE, TRUE);
    writerOfGreedy.mDocInfo.mSavedMeshes.AddTail(point);
    CQvxDoc fifth;
    EXPECT_NE(Load(Store(writerOfGreedy), fifth), "") << "a saved copy that cannot be read refuses the file";

    // A count far beyond the data.
    std::string huge = good.substr(0, good.size() - 4) + std::string("\xFF\xFF\xFF\xFF", 4);
    CQvxDoc third;
    EXPECT_NE(Load(huge, third), "");
}

TEST_F(QvxBodyTest, Version191And119ExportsWriteTrackPiecesAndLeaveOutNewerKinds)
{
    for (const int version : {191, 119}) {
        SCOPED_TRACE(version);
        CQvxDoc writer;
        writer.OnNewDocument();
        writer.mDocInfo.AddObject(NumberedPoint(writer.mDocInfo, 1.0), TRUE, TRUE);
        auto* track = new TrackStandIn;
        track->SetDocument(&writer.mDocInfo, TRUE);
        for (int i = 0; i < 3; ++i) {
            track->mPieces.emplace_back(NumberedPoint(writer.mDocInfo, 10.0 + i));
            // Clears any number the helper gave, so the check for a number above 0 after Store
            // proves that writing assigned it.
            track->mPieces.back()->mNumber = 0;
        }
        writer.mDocInfo.AssignObjectNumber(track, FALSE, nullptr);
        writer.mDocInfo.AddObject(track, TRUE, TRUE);
        auto* water = new WZWater;
        water->SetDocument(&writer.mDocInfo, TRUE);
        writer.mDocInfo.AssignObjectNumber(water, FALSE, nullptr);
        writer.mDocInfo.AddObject(water, TRUE, TRUE);

        (version == 191 ? writer.mDocInfo.mExport191 : writer.mDocInfo.mExport119) = true;
        const std::string bytes = Store(writer);
        // The flags hold for one write. Left set, they would turn the next ordinary save into an
        // old version, which the last check of this loop would catch.
        EXPECT_FALSE(writer.mDocInfo.mExport191 || writer.mDocInfo.mExport119) << "the flags are cleared after writing";
        for (auto& piece : track->mPieces)
            EXPECT_GT(piece->mNumber, 0) << "each piece gets a number of its own";

        CQvxDoc doc;
        ASSERT_EQ(Load(bytes, doc), "");
        EXPECT_EQ(doc.mDocInfo.mFileVersion, version);
        ASSERT_EQ(doc.mDocInfo.mObjects.GetCount(), 4) << "the point and the three pieces, no water";
        for (POSITION pos = doc.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
            EXPECT_EQ(static_cast<WZObject*>(doc.mDocInfo.mObjects.GetNext(pos))->GetKind(), qvx::kKindPoint);
        // 0xE7 is 14 * 16 + 7 = 231, stored with its low byte first.
        EXPECT_EQ(Store(writer).substr(0, 4), std::string("\xE7\0\0\0", 4)) << "the next save is 231 again";
    }
}

TEST_F(QvxBodyTest, CutAndFillRecordsKeepEveryStoredField)
{
    CQvxDoc writer;
    writer.mDocInfo.SetServices(&mServices);
    writer.OnNewDocument();
    auto* steep = qvx::test::ReferenceCutAndFill(writer.mDocInfo);
    writer.mDocInfo.AddCutAndFill(steep, true);
    // Same name, other values: not a duplicate.
    auto* sameName = new WZCutAndFill(&writer.mDocInfo);
    sameName->CopyFrom(*steep);
    // The name is equal and only values differ, so a duplicate check that went by name alone would
    // drop this record and leave the count below at 2.
    sameName->mCutWidth = 0.7 + 1e-9;
    writer.mDocInfo.AddCutAndFill(sameName, true);
    const std::string bytes = Store(writer);

    CQvxDoc doc;
    doc.mDocInfo.SetServices(&mServices);
    ASSERT_EQ(Load(bytes, doc), "");
    ASSERT_EQ(doc.mDocInfo.mCutAndFills.GetCount(), 3);
    // Found by number, because two records now share one name.
    const auto* read = doc.mDocInfo.FindCutAndFill(steep->mNumber);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsEqual(*steep));
    EXPECT_EQ(read->mUseCutColor, 1);
    EXPECT_EQ(read->mUseFillColor, 0);
    EXPECT_EQ(read->mDocument, &doc.mDocInfo);
    EXPECT_EQ(Store(doc), bytes) << "saving again gives the same bytes";
}

TEST_F(QvxBodyTest, CutAndFillRecordOfVersion103HasNoTunnelHeight)
{
    qvx::test::Bytes record;
    // The fields must stand in the order in which Serialize reads them. The flag word 0b1010 has
    // two of its four bits set, which come back as mUseCutColor and mNoFillBeyondEnds; the other
    // two flags stay 0.
    record.Put<WORD>(4).Text("Old").Put<DWORD>(0b1010);
    record.Put(0.3).Put<DWORD>(1).Put(0.5).Put(0.6).Put<DWORD>(2).Put(0.7).Put(0.8).Put<DWORD>(3);
    // If the reader took a height from a version 103 record, it would get 9.0 here instead of the
    // 0.127 expected below.
    record.Put(9.0);  // the next record's bytes, not a tunnel height
    IDocumentModel old;
    qvx::TransferContext transfer(&old);
    // No file header is read in this test, so the version has to be set by hand before Serialize
    // asks for it.
    transfer.mFileVersion = 103;
    // CMemFile works on the caller's buffer without copying it, so record must outlive both the
    // file and the archive.
    CMemFile memory(reinterpret_cast<BYTE*>(record.data.data()), static_cast<UINT>(record.data.size()));
    CArchive ar(&memory, CArchive::load);
    ar.SetContext(&transfer);
    WZCutAndFill read;
    read.Serialize(ar);
    EXPECT_EQ(read.mNumber, 4);
    EXPECT_EQ(read.mName, "Old");
    EXPECT_DOUBLE_EQ(read.mTunnelHeight, 0.127);
    EXPECT_DOUBLE_EQ(read.mFillWidth, 0.8);
    EXPECT_EQ(read.mFillColor, 3u);
    EXPECT_EQ(read.mUseCutColor, 1);
    EXPECT_EQ(read.mNoFillBeyondEnds, 1);
    EXPECT_EQ(read.mUseFillColor + read.mUseLevelColor, 0);

    WZCutAndFill other;
    other.CopyFrom(read);
    other.mNumber = 9;
    other.mDocument = &old;
    EXPECT_TRUE(other.IsEqual(read)) << "number and document do not count";
    // The comparison is strict enough to see a change of 1e-10, so near-equal records are not
    // taken for the same one.
    other.mCutAngle += 1e-10;
    EXPECT_FALSE(other.IsEqual(read));
}

} // namespace
