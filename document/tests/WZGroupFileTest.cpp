/*
 * Groups are written to bytes and read back, or hand-built records are fed to the reader, to
 * settle what survives and what is refused. Two forms are covered: archive records, and state
 * records held in a ByteBuffer. The archive tests share mTransfer, where mExportVersion shapes
 * what is written and mFileVersion is copied by ReadRecord into its own context. Both therefore
 * have to be set before the call they are meant for, and tests that change the export version put
 * it back to 0.
 */
#include "document/tests/WZGroupFileFixture.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZGroupRecord.h"
#include "objects/WZHandle.h"
#include "objects/WZLayer.h"

#include <gtest/gtest.h>

namespace {

using qvx::test::ReadRecord;
using qvx::test::Store;
using qvx::test::WriteBytes;
using qvx::test::WriteGroupHead;

TEST_F(WZGroupFileTest, WordABitsByVersion)
{
    // The same value is read in two ways. In version 114 the count is 3 and bit 17 is not part of
    // it; from version 115 the bit belongs to the count, giving 131072 + 3 = 131075.
    constexpr DWORD wordA = (1u << 17) | 3u;
    const auto write = [this](int version) {
        return WriteBytes(mTransfer, [&](CArchive& ar) {
            WriteGroupHead(ar, version, wordA);
            // From version 115 another word follows word A. Leaving it out would shift everything
            // after it.
            if (version >= 115)
                ar << static_cast<WORD>(0);
            WZTextureRef texture;
            texture.mMappingWord1 = 31;
            if (version < 115) {
                // Written as an earlier release writes it: without the fields of version 153.
                mTransfer.mExportVersion = 119;
                texture.Serialize(ar);
                // The older export version applies to the texture alone, so it is reset before the
                // points are written.
                mTransfer.mExportVersion = 0;
            }
            for (int i = 0; i < 3; ++i) {
                std::unique_ptr<WZPoint> point(Point(i));
                qvx::WriteObjectRecord(ar, point.get());
            }
        });
    };

    mTransfer.mFileVersion = 114;
    std::string error;
    std::unique_ptr<CObject> read(ReadRecord(write(114), mTransfer, error));
    ASSERT_EQ(error, "");
    auto* group = dynamic_cast<WZGroup*>(read.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Members().GetCount(), 3);
    ASSERT_NE(group->mTexture, nullptr);
    // The mapping word was 31 when written, so 0 shows that the reader ignores it for this
    // version.
    EXPECT_EQ(group->mTexture->mMappingWord1, 0) << "version-114 files keep no mapping words";

    mTransfer.mFileVersion = 115;
    error.clear();
    std::unique_ptr<CObject> many(ReadRecord(write(115), mTransfer, error));
    EXPECT_EQ(many, nullptr) << "131075 members are announced, three are there";
    EXPECT_FALSE(error.empty());
}

TEST_F(WZGroupFileTest, ExportsLeaveOutWhatOlderVersionsLack)
{
    WZGroup group(&mDoc);
    group.mStoredMotionValue = 2.5;
    group.mGroupFlags3 = 0x0100 | 0x2000 | 0x4000;
    group.mGroupFlags2 = 0x08;
    group.mMaterialA = 7;
    group.AddMember(Point(1));
    // Despite its name, this returns the record's bytes; the callers take their size or look
    // inside them.
    const auto size = [&](int exportVersion) {
        mTransfer.mExportVersion = exportVersion;
        return WriteBytes(mTransfer, [&](CArchive& ar) { qvx::WriteObjectRecord(ar, &group); });
    };
    const std::string current = size(0);
    const std::string v191 = size(191);
    const std::string v119 = size(119);
    mTransfer.mExportVersion = 0;
    EXPECT_EQ(current.size() - v191.size(), 8u) << "no stored motion value";
    EXPECT_EQ(v191.size() - v119.size(), 2u) << "no material bytes";
    // This finds word A by walking from the group's name, stored as a length byte and five
    // letters. After those 6 bytes come 1 for the part number, three 8-byte values and two words.
    // Any change to the record's layout must be followed here.
    const size_t words = current.find(std::string("\x05Group", 6)) + 6 + 1 + 8 + 8 + 8 + 2 + 2;
    DWORD a = 0;
    WORD b = 0;
    std::memcpy(&a, current.data() + words, 4);
    std::memcpy(&b, current.data() + words + 4, 2);
    EXPECT_TRUE(a & (1u << 18));
    EXPECT_EQ(b & 7, 7);
    // The 191 export lacks the 8-byte motion value that stands before word A, so both words lie 8
    // bytes earlier. The bits for newer features must be clear there, not just their data left
    // out.
    std::memcpy(&a, v191.data() + words - 8, 4);
    std::memcpy(&b, v191.data() + words - 8 + 4, 2);
    EXPECT_FALSE(a & (1u << 18));
    EXPECT_EQ(b & 7, 0);
}

TEST_F(WZGroupFileTest, DroppedMembersAndMissingMembers)
{
    WZGroup group(&mDoc);
    group.AddMember(Point(1));
    auto* handle = new WZHandle(&mDoc);
    group.AddMember(handle);
    group.AddMember(new WZGroup(&mDoc));
    group.AddMember(Point(2));
    const std::string bytes = WriteBytes(mTransfer, [&](CArchive& ar) { qvx::WriteObjectRecord(ar, &group); });
    std::string error;
    std::unique_ptr<CObject> read(ReadRecord(bytes, mTransfer, error));
    ASSERT_EQ(error, "");
    // Four members go in and two come back. Besides the points, the group held a handle and a
    // group with no members.
    EXPECT_EQ(static_cast<WZGroup*>(read.get())->Members().GetCount(), 2);

    const std::string missing = WriteBytes(mTransfer, [&](CArchive& ar) {
        // The head announces two members, but after one point comes a zero word, which an archive
        // reads as a null object. The message counts members from zero, hence seq 1, and 10 is the
        // number that WriteGroupHead writes.
        WriteGroupHead(ar, 231, 2);
        ar << static_cast<WORD>(0) << static_cast<BYTE>(0) << static_cast<BYTE>(0);
        std::unique_ptr<WZPoint> point(Point(1));
        qvx::WriteObjectRecord(ar, point.get());
        ar << static_cast<WORD>(0);
    });
    EXPECT_EQ(ReadRecord(missing, mTransfer, error), nullptr);
    EXPECT_EQ(error, "Group member NULL, obj 10, seq 1");
}

TEST_F(WZGroupFileTest, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    const std::string bytes = WriteBytes(mTransfer, [&](CArchive& ar) {
        // Each level announces one member, which is the next group, and the innermost one has none
        // to give. The exact message shows that the depth limit stopped the reading before the
        // data ran out.
        for (int level = 0; level < 100000; ++level) {
            WriteGroupHead(ar, 231, 1);
            ar << static_cast<WORD>(0) << static_cast<BYTE>(0) << static_cast<BYTE>(0);
        }
    });
    std::string error;
    EXPECT_EQ(ReadRecord(bytes, mTransfer, error), nullptr);
    EXPECT_EQ(error, "Groups nested too deeply");
}

TEST_F(WZGroupFileTest, StateRecordRestoresTheGroupAndRefusesCutRecords)
{
    WZGroup group(&mDoc);
    group.mPartNumber = "S-7";
    group.mCost = 4.5f;
    group.mGroupFlags = 0x1001;
    group.mMaterialA = 3;
    group.mTexture = new WZTextureRef;
    group.mTexture->mMappingWord2 = 12;
    group.mTexture->mOrigin[1] = 2.0;
    BuildSignal(group);

    ByteBuffer buffer;
    ASSERT_EQ(qvx::WriteGroupState(group, buffer, 1, 0), 1);
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    WZGroup copy(&mDoc);
    // ReadGroupState starts behind the header and returns the position after the last byte it
    // used. Reaching end means that the writer and the reader agree on the whole layout.
    const BYTE* after = qvx::ReadGroupState(copy, begin + WZObject::kStateHeaderSize, end);
    ASSERT_EQ(after, end);
    EXPECT_EQ(copy.mName, "Signal");
    EXPECT_EQ(copy.mPartNumber, "S-7");
    EXPECT_EQ(copy.mCost, 4.5f);
    EXPECT_EQ(copy.mGroupFlags & 0x1001, 0x1001);
    EXPECT_EQ(copy.mMaterialA, 3);
    ASSERT_NE(copy.mTexture, nullptr);
    EXPECT_EQ(copy.mTexture->mOrigin[1], 2.0);
    ASSERT_EQ(copy.Members().GetCount(), 2);
    auto* copiedInner = static_cast<WZGroup*>(copy.Members().GetTail());
    ASSERT_EQ(copiedInner->GetKind(), qvx::kKindGroup);
    EXPECT_EQ(copiedInner->mName, "Mast");
    EXPECT_EQ(copiedInner->Members().GetCount(), 2);
    // The nested group must point to the new group as its parent, not to the one it was written
    // from.
    EXPECT_EQ(copiedInner->GetParent(), &copy);

    // The record is cut at every seventh byte, starting with no body at all, and each cut must
    // give null. Every try uses a fresh group because a failed read may already have filled part
    // of it.
    for (const BYTE* cut = begin + WZObject::kStateHeaderSize; cut < end; cut += 7) {
        WZGroup partial(&mDoc);
        EXPECT_EQ(qvx::ReadGroupState(partial, begin + WZObject::kStateHeaderSize, cut), nullptr);
    }

    ByteBuffer small;
    small.SetLimit(64);
    // When the record does not fit the buffer's limit, the writer reports 0.
    EXPECT_EQ(qvx::WriteGroupState(group, small, 1, 0), 0);
}

// A group of a point and a nested group of two points, as the round trips below expect it.
void ExpectSignal(const WZGroup& group)
{
    // A failed ASSERT leaves only this helper, not the calling test, so the caller's later checks
    // still run.
    ASSERT_EQ(group.Members().GetCount(), 2);
    EXPECT_EQ(static_cast<const WZObject*>(group.Members().GetHead())->mStart.x, 1.0);
    const auto* inner = dynamic_cast<const WZGroup*>(group.Members().GetTail());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->mName, "Mast");
    EXPECT_EQ(inner->GetParent(), &group);
    ASSERT_EQ(inner->Members().GetCount(), 2);
    EXPECT_EQ(static_cast<const WZObject*>(inner->Members().GetHead())->mStart.x, 2.0);
    EXPECT_EQ(static_cast<const WZObject*>(inner->Members().GetTail())->mStart.x, 3.0);
}

TEST_F(WZGroupFileTest, NestedGroupKeepsItsMembersThroughTheArchiveAndStateRecords)
{
    WZGroup group(&mDoc);
    BuildSignal(group);
    ExpectSignal(group);

    std::string bytes = WriteBytes(mTransfer, [&](CArchive& ar) { ar.WriteObject(&group); });
    {
        CMemFile memory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        CArchive ar(&memory, CArchive::load);
        qvx::TransferContext transfer(&mDoc);
        ar.SetContext(&transfer);
        std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(WZGroup)));
        auto* copy = dynamic_cast<WZGroup*>(read.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->mName, "Signal");
        ExpectSignal(*copy);
    }

    ByteBuffer buffer;
    const WZObject& object = group;
    ASSERT_EQ(object.WriteState(buffer, 0, 0), 1);
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    WZGroup fresh(&mDoc);
    // The state functions are called through the base class, as code that knows only a WZObject
    // would call them.
    EXPECT_EQ(static_cast<WZObject&>(fresh).ReadState(begin + WZObject::kStateHeaderSize, end), end);
    ExpectSignal(fresh);

    WZObject* created = nullptr;
    BOOL last = FALSE;
    // This starts as true so that the check below passes only if the call really reports success.
    bool failed = true;
    // Unlike ReadState, this call takes the record from its header on and creates the object
    // itself, which the caller then owns.
    CreateObjectOfKind(begin, end, WZVector3(), &mDoc, &created, &last, &failed);
    std::unique_ptr<WZObject> owned(created);
    EXPECT_FALSE(failed);
    auto* rebuilt = dynamic_cast<WZGroup*>(created);
    ASSERT_NE(rebuilt, nullptr);
    ExpectSignal(*rebuilt);
}

TEST_F(WZGroupFileTest, CopiesOwnTheirOwnTextureMapping)
{
    WZGroup group(&mDoc);
    group.mTexture = new WZTextureRef;
    group.mTexture->mMappingWord1 = 9;
    auto* inner = new WZGroup(&mDoc);
    inner->mTexture = new WZTextureRef;
    group.AddMember(inner);

    std::unique_ptr<WZObject> copy(group.CreateSame());
    auto* copied = static_cast<WZGroup*>(copy.get());
    ASSERT_NE(copied->mTexture, nullptr);
    EXPECT_NE(copied->mTexture, group.mTexture);
    EXPECT_EQ(copied->mTexture->mMappingWord1, 9);
    // Moving a group also moves its texture origin, here from 0 to 4. If the pointer were shared,
    // the original's mapping would move as well.
    copy->Translate(WZVector3(4, 0, 0));
    EXPECT_EQ(copied->mTexture->mOrigin[0], 4.0);
    EXPECT_EQ(group.mTexture->mOrigin[0], 0.0) << "moving the copy leaves the original's mapping";
    // Nested groups need their own mapping too, or the sharing would return one level down.
    EXPECT_NE(static_cast<WZGroup*>(copied->Members().GetHead())->mTexture, inner->mTexture);

    // The target already has a mapping with its origin at 4; after the copy it holds the source's
    // 0.
    copied->CopyFrom(&group);
    EXPECT_EQ(copied->mTexture->mOrigin[0], 0.0) << "copying over replaces the mapping";
}

} // namespace
