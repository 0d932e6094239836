/*
 * Builds a sample car and checks that the records hanging on a group (label, animations, animation
 * data and rolling stock record) survive the file, the state record, copying and transforms.
 * BuildCar fills a group and ExpectCar checks the result, so a change to one needs the same change
 * in the other. Old files are put together by hand, with mTransfer.mFileVersion choosing the rules
 * used on reading. The last tests cover adding records to a group and the lists offered for a
 * motion.
 */
#include "animation/GroupRecords.h"
#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "animation/WZRollingStockData.h"
#include "document/tests/WZGroupFileFixture.h"
#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/WZGroupRecord.h"
#include "objects/WZSymbol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qvx::test::ReadRecord;
using qvx::test::WriteBytes;
using qvx::test::WriteGroupHead;

// ------------------------------------------------------------------------------------------- owned records

// A straight piece as far as groups ask: kind 1, its 3D length, the coupler flag.
class RecordTestLine : public WZObject {
    DECLARE_SERIAL(RecordTestLine)
public:
    RecordTestLine() { mKind = qvx::kKindLine; }
    explicit RecordTestLine(IDocumentModel* doc) : WZObject(doc) { mKind = qvx::kKindLine; }
    WZObject* CreateSame() const override
    {
        auto* line = new RecordTestLine(mDoc);
        line->CopyFrom(this);
        return line;
    }
    // The coupler lengths in the record are compared with this value, so it has to be the true
    // distance between the ends.
    double Length3D() const override { return WZVector3::Distance(mStart, mEnd); }
};
IMPLEMENT_SERIAL(RecordTestLine, WZObject, 1)

class WZGroupRecordsTest : public WZGroupFileTest {
protected:
    // Both lists must exist, since each pointer is followed without a check. A CObList frees its
    // nodes but not the objects in them, so the records are deleted one by one before the list;
    // both pointers end as null.
    static void DeleteRecordLists(WZGroup& group)
    {
        for (CObList** list : {&group.mAnimations, &group.mAnimationData}) {
            while (!(*list)->IsEmpty())
                delete (*list)->RemoveHead();
            delete *list;
            *list = nullptr;
        }
    }
    // Runs from the origin along x, so its length equals the argument. The number is assigned here
    // because motion records refer to objects by number.
    RecordTestLine* Line(double length, bool coupler)
    {
        auto* line = new RecordTestLine(&mDoc);
        line->mEnd = WZVector3(length, 0, 0);
        if (coupler)
            line->mFlags |= qvx::kFlagCoupler;
        mDoc.AssignObjectNumber(line, FALSE, nullptr);
        return line;
    }
    // A car with a label, two animation records, an animation data record, its record and two
    // coupler lines, one inside a truck of a point and a line.
    // State records know no lines yet: withLines false leaves them (and the couplers) out.
    void BuildCar(WZGroup& car, bool withLines = true)
    {
        // The order of members matters: ExpectCar looks for the front coupler at index 1 and the
        // rear one at the tail, and the file test looks for the truck at index 2.
        car.mName = "Boxcar";
        car.AddMember(Point(1));
        if (withLines)
            car.AddMember(Line(0.02, true));
        auto* truck = new WZGroup(&mDoc);
        truck->mGroupFlags = 0x0008;
        truck->AddMember(Point(4));
        // This line has no coupler flag, so it must not be taken as a coupler, although it lies
        // between the two that are.
        if (withLines)
            truck->AddMember(Line(0.5, false));
        mDoc.AssignObjectNumber(truck, FALSE, nullptr);
        car.AddMember(truck);
        if (withLines)
            car.AddMember(Line(0.03, true));
        // EnsureSymbol hands back a base type; the cast relies on the object being a WZSymbol.
        auto* symbol = static_cast<WZSymbol*>(car.EnsureSymbol());
        symbol->mText = "B-12";
        symbol->mBold = true;
        car.mAnimations = new CObList(10);
        for (const char* name : {"Door", "Light"}) {
            auto* animation = new WZAnimation(&car);
            animation->mName = name;
            animation->mKind = WZAnimation::kMove;
            animation->mDelta = 0.5;
            car.mAnimations->AddTail(animation);
        }
        car.mAnimationData = new CObList(10);
        auto* data = new WZAnimationData;
        data->mKind = WZAnimationData::kMove;
        data->mInitialVelocity = WZVector3(1.0, 0.0, 0.0);
        car.mAnimationData->AddTail(data);
        // Bit 0x0004 goes together with mRollingStock. The truck above gets neither, so the file
        // test can see them added.
        car.mGroupFlags |= 0x0004;
        auto* record = new WZRollingStockData;
        record->mMaxSpeed = 0.01;
        record->mPivot1.mHeight = 0.005;
        car.mRollingStock = record;
        car.mPhaseName = "Rolling";
        mDoc.AssignObjectNumber(&car, FALSE, nullptr);
    }
    // Null means either that the group has no record or that it has one of another class.
    static WZRollingStockData* Record(const WZGroup& group)
    {
        return dynamic_cast<WZRollingStockData*>(group.mRollingStock);
    }
    // The list must exist and hold the index: FindIndex gives null beyond the end, and GetAt
    // cannot take that.
    static WZAnimation* Animation(const WZGroup& group, int index)
    {
        return static_cast<WZAnimation*>(group.mAnimations->GetAt(group.mAnimations->FindIndex(index)));
    }
    // A failing ASSERT returns from this method only, so the calling test carries on after it.
    void ExpectCar(const WZGroup& car, bool withLines = true)
    {
        ASSERT_NE(car.mSymbol, nullptr);
        EXPECT_EQ(static_cast<WZSymbol*>(car.mSymbol.get())->mText, "B-12");
        EXPECT_TRUE(static_cast<WZSymbol*>(car.mSymbol.get())->mBold);
        ASSERT_NE(car.mAnimations, nullptr);
        ASSERT_EQ(car.mAnimations->GetCount(), 2);
        EXPECT_EQ(Animation(car, 1)->mName, "Light");
        // The records must point at the group they now belong to, not at the one they were written
        // or copied from.
        EXPECT_EQ(Animation(car, 0)->mGroup, &car);
        EXPECT_EQ(Animation(car, 0)->mDocument, &mDoc);
        ASSERT_NE(car.mAnimationData, nullptr);
        ASSERT_EQ(car.mAnimationData->GetCount(), 1);
        EXPECT_EQ(static_cast<WZAnimationData*>(car.mAnimationData->GetHead())->mInitialVelocity.x, 1.0);
        EXPECT_EQ(car.mPhaseName, "Rolling");
        const WZRollingStockData* record = Record(car);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mMaxSpeed, 0.01);
        EXPECT_EQ(record->mPivot1.mHeight, 0.005);
        if (withLines) {
            EXPECT_EQ(record->mFrontCoupler, car.Members().GetAt(car.Members().FindIndex(1)))
                << "the first coupler line in member order";
            EXPECT_EQ(record->mRearCoupler, car.Members().GetTail());
            ASSERT_NE(record->mRearCoupler, nullptr);
            // The length is derived from the line itself: 0.03 for the car of BuildCar.
            EXPECT_EQ(record->mRearCouplerLength, record->mRearCoupler->Length3D());
        }
        EXPECT_EQ(car.FindAnimationByName("Light"), car.mAnimations->GetTail());
    }
};

TEST_F(WZGroupRecordsTest, ACarKeepsItsRecordsThroughTheFileAndItsTrucksGetRecords)
{
    WZGroup car(&mDoc);
    BuildCar(car);
    const std::string bytes = WriteBytes(mTransfer, [&](CArchive& ar) { qvx::WriteObjectRecord(ar, &car); });
    std::string error;
    // ReadRecord hands over a raw pointer that the test has to delete, hence the unique_ptr.
    std::unique_ptr<CObject> read(ReadRecord(bytes, mTransfer, error));
    ASSERT_EQ(error, "");
    auto* back = dynamic_cast<WZGroup*>(read.get());
    ASSERT_NE(back, nullptr);
    ExpectCar(*back);

    auto* truck = dynamic_cast<WZGroup*>(back->Members().GetAt(back->Members().FindIndex(2)));
    ASSERT_NE(truck, nullptr);
    EXPECT_NE(truck->mGroupFlags & 0x0004, 0) << "a truck of a car is given a record";
    const WZRollingStockData* truckRecord = Record(*truck);
    ASSERT_NE(truckRecord, nullptr);
    // The truck holds a point and a line, so its head and tail become the two pivots. The number
    // is set along with the pointer.
    EXPECT_EQ(truckRecord->mPivotObject1, truck->Members().GetHead());
    EXPECT_EQ(truckRecord->mPivotNumber1, static_cast<WZObject*>(truck->Members().GetHead())->mNumber);
    EXPECT_EQ(truckRecord->mPivotObject2, truck->Members().GetTail());

    // A label without text is not written.
    static_cast<WZSymbol*>(car.mSymbol.get())->mText.Empty();
    const std::string unlabelled = WriteBytes(mTransfer, [&](CArchive& ar) { qvx::WriteObjectRecord(ar, &car); });
    // The difference is 38 bytes. The text B-12 takes 5 bytes in an archive, a length byte and
    // four characters, and an empty text still takes 1, so emptying it alone would save only 4:
    // the whole label is left out.
    EXPECT_EQ(bytes.size() - unlabelled.size(), 4u + 4u + 5u + 6u + 16u + 3u);
}

TEST_F(WZGroupRecordsTest, StateRecordsAndCopiesCarryTheRecords)
{
    WZGroup car(&mDoc);
    BuildCar(car, false);
    // This value tells the two ways apart: the state record has to carry it, while a copy has to
    // drop it to 0.
    Record(car)->mTurnValue = 0.25;
    ByteBuffer buffer;
    ASSERT_EQ(qvx::WriteGroupState(car, buffer, 1, 0), 1);
    // ReadGroupState starts behind the header, so the header's fixed size is skipped here.
    const BYTE* begin = buffer.GetData() + WZObject::kStateHeaderSize;
    const BYTE* end = buffer.GetData() + buffer.GetLength();
    WZGroup restored(&mDoc);
    ASSERT_EQ(qvx::ReadGroupState(restored, begin, end), end);
    ExpectCar(restored, false);
    EXPECT_NE(restored.mGroupFlags & 0x0004, 0);
    EXPECT_EQ(Record(restored)->mTurnValue, 0.25) << "the memory image keeps the motion state";
    EXPECT_EQ(Animation(restored, 0)->mGroup, &restored);
    EXPECT_EQ(restored.FindAnimationByName("Door"), restored.mAnimations->GetHead());
    EXPECT_EQ(static_cast<WZSymbol*>(restored.mSymbol.get())->mText, "B-12");
    // Tries prefixes of 0, 13, 26 and so on bytes. The loop stops before end, so the full length
    // is not among them.
    for (const BYTE* cut = begin; cut < end; cut += 13) {
        WZGroup partial(&mDoc);
        EXPECT_EQ(qvx::ReadGroupState(partial, begin, cut), nullptr);
    }

    // Copies do carry lines, so this car is built with them and its couplers can be checked.
    WZGroup coupled(&mDoc);
    BuildCar(coupled);
    Record(coupled)->mTurnValue = 0.25;
    WZGroup copy(coupled);
    ExpectCar(copy);
    EXPECT_DOUBLE_EQ(Record(copy)->mFrontCouplerLength, 0.02);
    EXPECT_DOUBLE_EQ(Record(copy)->mRearCouplerLength, 0.03);
    // Records are duplicated, not shared, so a change to the copy's record does not reach the
    // original.
    EXPECT_NE(copy.mRollingStock, coupled.mRollingStock);
    EXPECT_EQ(Record(copy)->mTurnValue, 0.0) << "a copy starts without motion";
    EXPECT_NE(Animation(copy, 0), Animation(coupled, 0));
    EXPECT_NE(copy.mSymbol.get(), coupled.mSymbol.get());
    EXPECT_NE(Record(copy)->mFrontCoupler, Record(coupled)->mFrontCoupler) << "the copy's couplers are its own lines";
}

TEST_F(WZGroupRecordsTest, OldMaximumSpeedsAreLimitedInFeetAndMetricDocuments)
{
    // Writes one group with a rolling stock record by hand. The head says 184 in both halves of
    // the test, so the difference in the results comes from mTransfer.mFileVersion.
    const auto file = [this](double maxSpeed) {
        return WriteBytes(mTransfer, [&](CArchive& ar) {
            WriteGroupHead(ar, 184, 1u << 28);
            ar << static_cast<WORD>(0) << static_cast<BYTE>(0) << static_cast<BYTE>(0);
            // The archive keeps the address given to MapObject, so the object must outlive the
            // archive; the static vector holds it until the program ends.
            static std::vector<std::unique_ptr<CObject>> identities;
            identities.push_back(std::make_unique<CObList>());
            ar.WriteClass(RUNTIME_CLASS(WZRollingStockData));
            // Takes a place in the archive's object numbering, as the reader will count the record
            // it creates after the class.
            ar.MapObject(identities.back().get());
            // maxSpeed is the seventh value, after two ints, two doubles and the two motion
            // factors.
            ar << 0 << 0 << 0.0 << 0.0 << 100.0 << 200.0 << maxSpeed << 0.0063794109278998 << 0 << 0;
            ar << static_cast<BYTE>(2) << -0.1016 << 0.0 << 0.0508 << 0.0 << 0.0;
            // There are no stored values between the last two doubles: they begin with version
            // 186, so this layout fits both 184 and 185.
            ar << 40.0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0;
            ar << short(0) << short(0) << short(0) << short(0);
        });
    };
    mTransfer.mFileVersion = 184;
    // Unit mode 3 limits the speed to about 25053.69. Mode 7 allows 1.609344 times that, about
    // 40320, so there 30000 passes and 50000 is cut. Values under the limit stay as stored.
    const struct {
        int unitMode;
        double stored;
        double expected;
    } cases[] = {
        {3, 30000.0, 25053.686471009307},
        {3, 0.01, 0.01},
        {7, 30000.0, 30000.0},
        {7, 50000.0, 25053.686471009307 * 1.609344},
    };
    for (const auto& c : cases) {
        mDoc.mUnitMode = c.unitMode;
        std::string error;
        std::unique_ptr<CObject> read(ReadRecord(file(c.stored), mTransfer, error));
        ASSERT_EQ(error, "");
        auto* group = static_cast<WZGroup*>(read.get());
        ASSERT_NE(Record(*group), nullptr);
        EXPECT_DOUBLE_EQ(Record(*group)->mMaxSpeed, c.expected) << c.unitMode << " " << c.stored;
    }
    // With version 185 the same bytes keep their 30000 in mode 3, where version 184 cuts it.
    mTransfer.mFileVersion = 185;
    mDoc.mUnitMode = 3;
    std::string error;
    std::unique_ptr<CObject> current(ReadRecord(file(30000.0), mTransfer, error));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(Record(static_cast<WZGroup&>(*current))->mMaxSpeed, 30000.0);
}

TEST_F(WZGroupRecordsTest, AnimationListsByVersionAndTheVersion119Export)
{
    // Word A bit 19 announces animations in files 115 to 129 only; later ones need word B bit 7.
    const auto file = [this](int version, WORD wordB) {
        // The DWORD is the count of an empty list, and the phase name follows it. When the list is
        // not announced, neither is read.
        return WriteBytes(mTransfer, [&](CArchive& ar) {
            WriteGroupHead(ar, version, 1u << 19);
            ar << wordB << static_cast<DWORD>(0) << CString("Moving");
        });
    };
    // Version 120 needs no bit in word B. Version 130 ignores bit 19 of word A, which the head
    // sets in all three cases, and reads the list only with 0x80.
    const struct {
        int version;
        WORD wordB;
        bool read;
    } cases[] = {{120, 0, true}, {130, 0, false}, {130, 0x80, true}};
    for (const auto& c : cases) {
        mTransfer.mFileVersion = c.version;
        std::string error;
        std::unique_ptr<CObject> read(ReadRecord(file(c.version, c.wordB), mTransfer, error));
        ASSERT_EQ(error, "") << c.version;
        auto* group = static_cast<WZGroup*>(read.get());
        // An announced list of length 0 still creates the CObList, so a non-null pointer tells
        // that it was read.
        EXPECT_EQ(group->mAnimations != nullptr, c.read) << c.version << " " << c.wordB;
        EXPECT_EQ(group->mPhaseName == "Moving", c.read) << c.version << " " << c.wordB;
    }
    mTransfer.mFileVersion = 231;

    // A list holding another class is refused.
    const std::string wrong = WriteBytes(mTransfer, [&](CArchive& ar) {
        WriteGroupHead(ar, 231, 0);
        // Bit 0x80 announces a list of one entry, but the object that follows is animation data.
        ar << static_cast<WORD>(0x80) << static_cast<BYTE>(0) << static_cast<BYTE>(0) << static_cast<DWORD>(1);
        WZAnimationData data;
        ar.WriteObject(&data);
    });
    std::string error;
    EXPECT_EQ(ReadRecord(wrong, mTransfer, error), nullptr);
    // The error text names the class that was expected, not the one found.
    EXPECT_EQ(error, "WZAnimation");

    WZGroup car(&mDoc);
    BuildCar(car);
    // Built the same way and then stripped of both lists, so list bytes in the export would make
    // the two sizes differ.
    WZGroup plain(&mDoc);
    BuildCar(plain);
    DeleteRecordLists(plain);
    mTransfer.mExportVersion = 119;
    const std::string withLists = WriteBytes(mTransfer, [&](CArchive& ar) { qvx::WriteObjectRecord(ar, &car); });
    const std::string without = WriteBytes(mTransfer, [&](CArchive& ar) { qvx::WriteObjectRecord(ar, &plain); });
    mTransfer.mExportVersion = 0;
    EXPECT_EQ(withLists.size(), without.size()) << "the version-119 export writes no animation lists";
}

TEST_F(WZGroupRecordsTest, TransformsReachTheRecords)
{
    WZGroup car(&mDoc);
    BuildCar(car);
    auto* data = static_cast<WZAnimationData*>(car.mAnimationData->GetHead());
    WZAnimation* animation = Animation(car, 0);
    animation->mTranslation = WZVector3(1.0, 0.0, 0.0);

    // Example: with a rail height of 0.002 the pivot goes to 0.002 + 0.003 * 2 = 0.008, not to
    // 0.010.
    const double rail = mDoc.TrackDimension(car.GetLayer(), IDocumentModel::kRailHeight);
    car.ScaleAbout(2.0, nullptr);
    EXPECT_DOUBLE_EQ(Record(car)->mPivot1.mHeight, rail + (0.005 - rail) * 2.0) << "the rails keep their height";
    EXPECT_EQ(Record(car)->mMaxSpeed, 0.02);
    // mDelta doubles with the car, while mTranslation keeps its length of 1, as the checks below
    // show.
    EXPECT_EQ(animation->mDelta, 1.0);
    EXPECT_EQ(data->mInitialVelocity.x, 2.0);

    car.RotateZ(WZRotation::FromAngle(1.5707963267948966, WZVector3()));
    // The velocity (2, 0, 0) turns into (0, 2, 0).
    EXPECT_NEAR(data->mInitialVelocity.y, 2.0, 1e-12);
    EXPECT_NEAR(animation->mTranslation.x, 1.0, 1e-12) << "RotateZ leaves animation records alone";

    car.RotateX(WZRotation::FromAngle(1.5707963267948966, WZVector3()));
    // RotateX takes +z to +y, so the velocity goes from +y to -z, and RotateY then takes -z to +x.
    // That is why x is 2 again before the mirroring.
    EXPECT_NEAR(data->mInitialVelocity.y, 0.0, 1e-12);
    EXPECT_NEAR(Record(car)->mUpVector.y, 1.0, 1e-12);
    car.RotateY(WZRotation::FromAngle(1.5707963267948966, WZVector3()));
    EXPECT_NEAR(animation->mTranslation.z, 1.0, 1e-12) << "RotateX and RotateY turn animation records too";

    EXPECT_NEAR(data->mInitialVelocity.x, 2.0, 1e-12);
    car.MirrorX(WZVector3());
    car.ScaleX(3.0, nullptr);
    // 2 is mirrored to -2 and then stretched by 3 to -6.
    EXPECT_NEAR(data->mInitialVelocity.x, -6.0, 1e-12);
}

namespace {

TEST_F(WZGroupRecordsTest, NullAddsOneDefaultRecordOnlyToAGroupWithout)
{
    WZGroup group(&mDoc);
    // The second call finds a record and adds nothing, yet returns 1 as well, so the result does
    // not tell whether one was added.
    EXPECT_EQ(qvx::AddAnimation(group, nullptr), 1);
    EXPECT_EQ(qvx::AddAnimation(group, nullptr), 1);
    ASSERT_EQ(group.mAnimations->GetCount(), 1);
    EXPECT_EQ(Animation(group, 0)->mGroup, &group);
    // Created without group or document; AddAnimation fills in both. It has to be on the heap,
    // since DeleteRecordLists deletes it.
    auto* own = new WZAnimation();
    qvx::AddAnimation(group, own);
    EXPECT_EQ(group.mAnimations->GetCount(), 2);
    EXPECT_EQ(own->mGroup, &group);
    EXPECT_EQ(own->mDocument, group.GetDocument());

    EXPECT_EQ(qvx::AddAnimationData(group, nullptr), 1);
    EXPECT_EQ(qvx::AddAnimationData(group, nullptr), 1);
    EXPECT_EQ(group.mAnimationData->GetCount(), 1);
    // Possible only now that both lists have been created.
    DeleteRecordLists(group);
}

TEST_F(WZGroupRecordsTest, MotionListsOfferLinesAsAxisIndexAndAlignToAndPointsAsIndexAndAlignTo)
{
    WZGroup root(&mDoc);
    root.mName = "Crane";
    mDoc.AssignObjectNumber(&root, FALSE, nullptr);
    RecordTestLine* boom = Line(1.0, false);
    WZPoint* hook = Point(2);
    root.AddMember(boom);
    root.AddMember(hook);
    auto* cab = new WZGroup(&mDoc);
    cab->mName = "Cab";
    mDoc.AssignObjectNumber(cab, FALSE, nullptr);
    RecordTestLine* door = Line(0.5, false);
    cab->AddMember(door);
    root.AddMember(cab);
    const auto texts = [](const std::vector<qvx::MotionEntry>& list) {
        std::vector<std::string> out;
        for (const qvx::MotionEntry& e : list)
            out.push_back(e.text.GetString());
        return out;
    };
    // The same CString is passed to each call, so each text is copied into a std::string before
    // the next one.
    CString name;
    const std::string boomName = boom->GetDisplayName(name).GetString();
    const std::string hookName = hook->GetDisplayName(name).GetString();
    const std::string craneName = root.GetDisplayName(name).GetString();
    const std::string cabName = cab->GetDisplayName(name).GetString();
    // A member of a nested group is listed with that group's name behind its own.
    const std::string doorName = std::string(door->GetDisplayName(name).GetString()) + " / " + cabName;
    using L = qvx::MotionLists;

    // Nothing chosen yet: the root moves; the boom is offered for all three, the hook for two.
    WZAnimation record;
    // With -1 as motion number the root is the moving group. The axis number 0 matches no object,
    // so the axis selection becomes -1.
    record.mMotionNumber = -1;
    record.mAxisNumber = record.mReferenceNumber = record.mAlignmentNumber = 0;
    L open;
    qvx::FillMotionLists(record, root, root, false, open);
    EXPECT_EQ(texts(open.lists[L::kMotion]), (std::vector<std::string>{craneName, cabName}));
    EXPECT_EQ(open.selected[L::kMotion], 0);
    EXPECT_EQ(texts(open.lists[L::kAxis]), (std::vector<std::string>{boomName}));
    EXPECT_EQ(texts(open.lists[L::kIndex]), (std::vector<std::string>{boomName, hookName}));
    EXPECT_EQ(texts(open.lists[L::kAlignTo]), (std::vector<std::string>{boomName, hookName}));
    EXPECT_EQ(open.selected[L::kAxis], -1);

    // The boom as axis leaves the align-to list; with include the cab's door joins, named with it,
    // and the cab moves.
    record.mMotionNumber = cab->GetNumber();
    record.mAxisNumber = boom->GetNumber();
    record.mReferenceNumber = hook->GetNumber();
    record.mAlignmentNumber = door->GetNumber();
    L chosen;
    // The chosen moving group comes first in its list, so the cab is now ahead of the crane and
    // the selection is still 0.
    qvx::FillMotionLists(record, root, root, true, chosen);
    EXPECT_EQ(texts(chosen.lists[L::kMotion]), (std::vector<std::string>{cabName, craneName}));
    EXPECT_EQ(chosen.selected[L::kMotion], 0);
    EXPECT_EQ(texts(chosen.lists[L::kAxis]), (std::vector<std::string>{doorName, boomName}));
    EXPECT_EQ(chosen.selected[L::kAxis], 1);
    // With the door in front, boom and hook each move up by one, which puts the hook at 2.
    EXPECT_EQ(chosen.selected[L::kIndex], 2);
    // The hook is missing too: it is the chosen index object, as the boom is the chosen axis.
    EXPECT_EQ(texts(chosen.lists[L::kAlignTo]), (std::vector<std::string>{doorName}));
    EXPECT_EQ(chosen.selected[L::kAlignTo], 0);
    EXPECT_EQ(chosen.lists[L::kAlignTo][0].object, door);
}

} // namespace
