// Byte buffers, object state records and recreating objects from them.

#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZLayer.h"
#include "objects/WZMath.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordingProgramServices.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Checks the byte form of objects from the bottom up: number and string encoding in ByteBuffer,
// then the records WriteState appends, then rebuilding objects with ReadState or
// CreateObjectOfKind. A record is a 12-byte header, a base image and, for a named point, its name.
// ReadState starts behind the header, while CreateObjectOfKind reads the header too and returns
// the position of the next record, so records can be read in a chain. Given an address for the
// result, it leaves the object to the caller; given null, it adds the object to the document or to
// the group being built.
std::vector<BYTE> Contents(const ByteBuffer& b)
{
    return std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength());
}

// Stands in for a document with two layers and notes what pasting asks of it: selections, numbers
// and change records.
struct TwoLayerDoc : IDocumentModel {
    TwoLayerDoc()
    {
        layer.mNumber = 0;
        layer.mName = "Base";
        other.mNumber = 1;
        other.mName = "Scenery";
        mLayers.AddTail(&layer);
        mLayers.AddTail(&other);
        mCurrentLayer = &layer;
    }
    // The layers are members and are only unlinked, but objects left in the list belong to the
    // document and are deleted, while the layers they may refer to still exist.
    ~TwoLayerDoc() override
    {
        mLayers.RemoveAll();
        while (!mObjects.IsEmpty())
            delete static_cast<WZObject*>(mObjects.RemoveHead());
    }
    WZObject* SelectObject(WZObject* object, BOOL, BOOL, BOOL) override
    {
        ++selected;
        return object;
    }
    void RecordChange(WZObject* removed, WZObject* added, BOOL continued) override
    {
        // Keeps just the continued flag, in call order, so a test can see where a run of changes
        // ends.
        records.push_back(continued != 0);
    }
    int AssignObjectNumber(WZObject* object, BOOL, std::map<int, int>*) override
    {
        object->SetNumber(next);
        return next++;
    }
    WZLayer layer;
    WZLayer other;
    int selected = 0;
    int next = 100;
    std::vector<bool> records;
};

} // namespace

TEST(ByteBuffer, EncodesNumbersAndStrings)
{
    ByteBuffer b;
    EXPECT_EQ(b.PushString(""), 1);
    // An empty string is still written, as its two-byte length of zero.
    EXPECT_EQ(Contents(b), (std::vector<BYTE>{0, 0}));

    ByteBuffer s;
    // 258 is 0x0102, which shows that the length goes high byte first, unlike the numbers below,
    // and that 2 + 258 bytes are written.
    s.PushString(CString('x', 258));
    ASSERT_EQ(s.GetLength(), 260u);
    EXPECT_EQ(s.GetData()[0], 0x01);
    EXPECT_EQ(s.GetData()[1], 0x02);

    ByteBuffer n;
    n.PushShort(0x1234);
    n.PushInt(-2);
    n.PushDouble(1.0);
    // Low byte first: two bytes for the short, four for -2 and eight for the double, 14 in all
    // with no padding.
    EXPECT_EQ(Contents(n), (std::vector<BYTE>{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST(ByteBuffer, GrowsInQuarterMegabyteStepsAndFailsCleanly)
{
    ByteBuffer b;
    b.PushInt(7);
    // The buffer grows to the bytes needed plus a step of 262144, so the whole step is still free
    // after the four bytes of the int.
    EXPECT_EQ(b.GetCapacity(), 4u + 262144u);
    EXPECT_EQ(b.GetFree(), 262144u);

    ByteBuffer limited;
    limited.SetLimit(1000);
    // Even one byte fails, because the limit applies to the grown capacity with its step and not
    // just to the bytes pushed.
    EXPECT_EQ(limited.PushByte(1), 0);
    EXPECT_EQ(limited.GetLength(), 0u);
    EXPECT_EQ(limited.PushString(CString('y', 70000)), 0);

    ByteBuffer tooLong;
    // One character more than a two-byte length can count (65535). Nothing may stay behind, not
    // even the length.
    EXPECT_EQ(tooLong.PushString(CString('z', 65536)), 0);
    EXPECT_EQ(tooLong.GetLength(), 0u);
}

TEST(ByteBuffer, ReadersStopAtTheEnd)
{
    // Two strings: a complete one of three characters, then one that claims five but has a single
    // character left.
    const BYTE data[] = {0x00, 0x03, 'a', 'b', 'c', 0x00, 0x05, 'x'};
    CString text;
    EXPECT_EQ(ReadCountedString(data, data + sizeof data, text), data + 5);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(ReadCountedString(data + 5, data + sizeof data, text), nullptr);
    int value = 0;
    EXPECT_EQ(ReadInt(data, data + 3, value), nullptr);
    // A null position gives null again, so reads can be chained and checked once at the end.
    EXPECT_EQ(ReadInt(nullptr, data + 3, value), nullptr);
}

TEST(StateRecord, HeaderAndBaseImageHaveFixedSizes)
{
    TwoLayerDoc doc;
    WZPoint point(&doc);
    ByteBuffer b;
    // Both arguments are wider than a byte to show that just the low byte is stored: 0x101 becomes
    // 1 and 0x1FF becomes 0xFF.
    ASSERT_EQ(point.WriteState(b, 0x101, 0x1FF), 1);
    // The header is three four-byte integers: the kind, then the two arguments. The image follows
    // it directly.
    ASSERT_EQ(b.GetLength(), 12u + 312u);
    const std::vector<BYTE> bytes = Contents(b);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 12),
              (std::vector<BYTE>{4, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0, 0, 0}));
}

TEST(StateRecord, EveryKindOfThisFolderRoundTrips)
{
    TwoLayerDoc doc;
    WZPoint point(&doc);
    WZOrigin origin(&doc);
    WZReferencePoint reference(&doc);
    reference.SetName("A1");
    WZHandle handle(&doc);
    WZGroup group(&doc);
    WZMath body(&doc);
    WZObject* objects[] = {&point, &origin, &reference, &handle, &group, &body};
    int n = 0;
    for (WZObject* o : objects) {
        o->mStart = WZVector3(1.0 + n, 2.0, 3.0);
        // Each object gets its own colour; even six times the base value is 0x060C12, so no
        // component carries into the next.
        o->mColor = 0x010203u * static_cast<unsigned>(n + 1);
        o->mStyle = static_cast<BYTE>(n);
        // Not the current layer, so a lookup that fell back to the current one would show.
        o->mLayer = &doc.other;
        o->mNumber = 10 + n;
        ++n;
    }
    // A body's start and end follow its centre.
    body.SetCentre(body.mStart + WZVector3(1.0, 1.0, 1.0));
    // Gives the stored layer reference a name, by which reading can find the layer again.
    doc.mLayerNames[LayerReference(&doc.other)] = "Scenery";
    ByteBuffer b;
    for (WZObject* o : objects)
        ASSERT_EQ(o->WriteState(b, 1, 1), 1);

    const BYTE* pos = b.GetData();
    const BYTE* end = pos + b.GetLength();
    for (WZObject* o : objects) {
        WZObject* back = nullptr;
        // These start at the opposite of the expected answers, so the call has to set them itself.
        BOOL last = TRUE;
        bool failed = true;
        pos = CreateObjectOfKind(pos, end, WZVector3(), &doc, &back, &last, &failed);
        ASSERT_FALSE(failed);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetKind(), o->GetKind());
        // An empty group's box is at the origin once its bounds are taken.
        EXPECT_EQ(back->mStart.x, o == &group ? 0.0 : o->mStart.x);
        EXPECT_EQ(back->mColor, o->mColor);
        EXPECT_EQ(back->mStyle, o->mStyle);
        EXPECT_EQ(back->mLayer, &doc.other);
        EXPECT_EQ(back->mNumber, o->mNumber);
        EXPECT_FALSE(last);
        if (o == &reference) {
            EXPECT_EQ(static_cast<WZReferencePoint*>(back)->GetPointName(), "A1");
        }
        // The object was handed over through back and is not in the document's list, so it is
        // freed here.
        delete back;
    }
    // Each record must use up exactly its own bytes; one byte too few or too many would throw off
    // the records behind it.
    EXPECT_EQ(pos, end);
}

TEST(StateRecord, RestoredObjectKeepsItsOwnReferences)
{
    TwoLayerDoc doc;
    WZPoint source(&doc);
    // Sets what belongs to the live source alone: a display list, a pointer to an object, built
    // strips and the secondary selection. Copied along with the image, the pointers would make the
    // target share or outlive the source's data.
    source.mDisplayList = 42;
    source.mInsertBefore = &source;
    source.GetStrips();
    source.mFlags4 |= qvx::kFlag4Secondary;
    ByteBuffer b;
    source.WriteState(b, 0, 0);
    WZPoint target(&doc);
    // Skips the 12-byte header, which ReadState doesn't expect.
    const BYTE* after = target.ReadState(b.GetData() + 12, b.GetData() + b.GetLength());
    EXPECT_EQ(after, b.GetData() + b.GetLength());
    EXPECT_EQ(target.mDisplayList, 0u);
    EXPECT_EQ(target.mInsertBefore, nullptr);
    EXPECT_EQ(target.mStrips, nullptr);
    EXPECT_FALSE(target.IsSecondarySelected());
    EXPECT_EQ(target.GetDocument(), &doc);
}

TEST(StateRecord, LayerOfAGoneReferenceFallsBackToTheCurrentLayer)
{
    TwoLayerDoc doc;
    // Never added to the document's layers or layer names, so its reference can't be resolved.
    WZLayer gone;
    WZPoint source(&doc);
    source.mLayer = &gone;
    ByteBuffer b;
    source.WriteState(b, 0, 0);
    // Switched after writing, to show that the fallback is the layer current when reading.
    doc.mCurrentLayer = &doc.other;
    WZPoint target(&doc);
    target.ReadState(b.GetData() + 12, b.GetData() + b.GetLength());
    EXPECT_EQ(target.mLayer, &doc.other);
}

TEST(StateRecord, DamagedRecordsCreateNothing)
{
    TwoLayerDoc doc;
    WZReferencePoint source(&doc);
    source.SetName("Long name");
    ByteBuffer b;
    source.WriteState(b, 0, 0);
    const std::vector<BYTE> good = Contents(b);

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"header only", std::vector<BYTE>(good.begin(), good.begin() + 12)});
    // 12 bytes of header and only 88 of the image's 312.
    cases.push_back({"cut in the image", std::vector<BYTE>(good.begin(), good.begin() + 100)});
    // The name comes last, so its length now promises three characters more than are there.
    cases.push_back({"cut in the name", std::vector<BYTE>(good.begin(), good.end() - 3)});
    std::vector<BYTE> kind44 = good;
    // The header starts with the kind, low byte first, so this byte alone changes a small kind
    // number.
    kind44[0] = 44;
    cases.push_back({"turnout point", kind44});
    std::vector<BYTE> kind61 = good;
    kind61[0] = 61;
    cases.push_back({"grid", kind61});
    std::vector<BYTE> mismatch = good;
    mismatch[0] = 4; // a point header over a reference point's image
    cases.push_back({"kind differs from the image", mismatch});
    std::vector<BYTE> huge = good;
    // The second byte of the kind counts 256 times, which adds 0x7F00 to the number.
    huge[1] = 0x7F;
    cases.push_back({"absurd kind", huge});

    for (const Case& c : cases) {
        WZObject* back = nullptr;
        bool failed = false;
        const BYTE* pos =
            CreateObjectOfKind(c.bytes.data(), c.bytes.data() + c.bytes.size(), WZVector3(), &doc, &back, nullptr, &failed);
        EXPECT_EQ(pos, nullptr) << c.what;
        EXPECT_TRUE(failed) << c.what;
        EXPECT_EQ(back, nullptr) << c.what;
    }
    // A record that fails must not leave a half-made object in the document either.
    EXPECT_TRUE(doc.mObjects.IsEmpty());
}

TEST(StateRecord, PasteAddsNumbersSelectsAndRecordsEachObject)
{
    TwoLayerDoc doc;
    ByteBuffer b;
    for (int i = 0; i < 3; ++i) {
        WZPoint p(&doc);
        p.mStart = WZVector3(i, 0.0, 0.0);
        // The 1 says that another record follows; the last one gets 0.
        p.WriteState(b, i < 2 ? 1 : 0, 0);
    }
    const BYTE* pos = b.GetData();
    const BYTE* end = pos + b.GetLength();
    int calls = 0;
    // The call returns null after a record whose flag is 0, even when it succeeded. Null also
    // means failure, so the counts below are needed to show that all three were read.
    while (pos != nullptr) {
        pos = CreateObjectOfKind(pos, end, WZVector3(10.0, 20.0, 0.0), &doc, nullptr, nullptr);
        ++calls;
    }
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(doc.mObjects.GetCount(), 3);
    EXPECT_EQ(doc.selected, 3);
    EXPECT_EQ(doc.records, (std::vector<bool>{true, true, false}));
    const WZObject* last = static_cast<const WZObject*>(doc.mObjects.GetTail());
    // The third point's x of 2 plus the paste offset of 10.
    EXPECT_EQ(last->mStart.x, 12.0);
    EXPECT_EQ(last->mStart.y, 20.0);
    // Numbers are given out from 100 in paste order, not taken from the records.
    EXPECT_EQ(last->GetNumber(), 102);
}

// While a sectional track is being built, pasted objects go into its group; a kind the group refuses
// must be freed, not left owned by nobody.
TEST(StateRecord, PasteIntoABuildingGroupFreesWhatTheGroupRefuses)
{
    struct Building : qvx::test::RecordingProgramServices {
        WZGroup* SectionalBuilderGroup() override { return group; }
        WZGroup* group = nullptr;
    } services;
    TwoLayerDoc doc;
    doc.SetServices(&services);
    WZGroup group(&doc);
    services.group = &group;
    ByteBuffer b;
    WZPoint point(&doc);
    WZOrigin origin(&doc);
    point.WriteState(b, 1, 0);
    // The refused kind comes second and last, so the group already has its one member by then.
    origin.WriteState(b, 0, 0);
    const BYTE* pos = b.GetData();
    const BYTE* end = pos + b.GetLength();
    while (pos != nullptr)
        pos = CreateObjectOfKind(pos, end, WZVector3(), &doc, nullptr, nullptr);
    ASSERT_EQ(group.Members().GetCount(), 1);
    EXPECT_EQ(static_cast<const WZObject*>(group.Members().GetHead())->GetKind(), qvx::kKindPoint);
    EXPECT_TRUE(doc.mObjects.IsEmpty());
}

// Mutated records, as a damaged clipboard could bring them, never read past their end or crash.
TEST(StateRecord, MutatedRecordsAreHandledSafely)
{
    TwoLayerDoc doc;
    ByteBuffer b;
    WZReferencePoint r(&doc);
    r.SetName("Mutant");
    r.WriteState(b, 1, 1);
    WZPoint p(&doc);
    p.WriteState(b, 0, 0);
    const std::vector<BYTE> good = Contents(b);
    // A fixed seed repeats the same mutations in each run, so a failure can be reproduced.
    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        std::vector<BYTE> bytes = good;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int f = 0; f < flips; ++f)
            bytes[random() % bytes.size()] = static_cast<BYTE>(random());
        // Cuts to any length from nothing to the full size, both included.
        bytes.resize(random() % (bytes.size() + 1));
        // Shrinking a vector keeps its old storage, so a read past the end could go unnoticed
        // there. The copy is made from just the bytes left.
        std::vector<BYTE> exact(bytes.begin(), bytes.end());
        const BYTE* pos = exact.data();
        const BYTE* end = exact.data() + exact.size();
        // The guard bounds the loop whatever the mutated flags say; the good data has only two
        // records.
        for (int guard = 0; pos != nullptr && guard < 8; ++guard) {
            WZObject* object = nullptr;
            pos = CreateObjectOfKind(pos, end, WZVector3(), &doc, &object, nullptr);
            // After a failure the pointer is still null, and deleting null does nothing.
            delete object;
        }
    }
}

TEST(StateRecord, ARecordThatDoesNotFitLeavesNothingBehind)
{
    TwoLayerDoc doc;
    WZPoint point(&doc);
    ByteBuffer b;
    // Far less than the 12 + 312 bytes a point's record takes.
    b.SetLimit(100);
    EXPECT_EQ(point.WriteState(b, 0, 0), 0);
    // A header without its image would be a damaged record to a reader, so a failed write has to
    // leave the length as it was.
    EXPECT_EQ(b.GetLength(), 0u);
}
