/*
 * Saves and opens whole documents as files in a test folder and checks both the contents and the
 * files left around them. FillDocument and the small helpers build a plan that a second CQvxDoc
 * then opens, so nothing can pass by staying in memory. The fixture's preferences choose between
 * numbered versions and a single backup, and its recorded messages and prepared answers take the
 * place of dialogs. The tests cover round trips, backups, failed and refused saves, automatic
 * saves and their recovery, the template for new plans, exports to older versions and textures
 * kept as separate files.
 */
#include "document/QvxBackup.h"
#include "document/QvxDoc.h"
#include "document/tests/QvxFileTestRecords.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "objects/WZSymbol.h"
#include "objects/tests/RecordingProgramServices.h"
#include "render3d/WZSnapshot.h"
#include "render3d/WZTexture.h"
#include "scenery/WZCatenary.h"
#include "track/turnout/WZTurnout.h"
#include "track/turnout/WZTurnoutData.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using qvx::test::QvxTestFolder;

// A record whose writing fails like a full disk.
class FailingRecord : public CObject {
public:
    // Throws whichever way the archive runs. Placed in mDefaultSymbol, which the document writes
    // with the rest of its data, it breaks off a save after writing has begun.
    void Serialize(CArchive& ar) override { AfxThrowFileException(CFileException::diskFull, 28, "plan.qvx"); }
};

// Compares with == and no tolerance, because doubles written in binary must come back exactly. On
// failure it prints both vectors.
testing::AssertionResult Same(const WZVector3& a, const WZVector3& b)
{
    if (a.x == b.x && a.y == b.y && a.z == b.z)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Only whether into is null matters: null adds the point to the document, anything else leaves it
// to the caller to put the point into that group. The object passed as kind must derive from
// WZPoint, as the cast is not checked, and the document's current layer must already be set.
WZPoint* AddPoint(CQvxDoc& doc, CObList* into, WZObject* kind, double x, double y, double z)
{
    auto* point = static_cast<WZPoint*>(kind);
    point->mStart = WZVector3(x, y, z);
    point->mEnd = point->mStart;
    point->mLayer = doc.mDocInfo.mCurrentLayer;
    doc.mDocInfo.AssignObjectNumber(point, FALSE, nullptr);
    if (into == nullptr)
        doc.mDocInfo.AddObject(point, TRUE, TRUE);
    return point;
}

// A 2 x 2 opaque texture.
WZTexture* PixelTexture(const char* name)
{
    auto* texture = new WZTexture;
    texture->mName = name;
    texture->mWidth = texture->mHeight = texture->mImageWidth = texture->mImageHeight = 2;
    texture->mPixels.assign(16, 0xFF);
    texture->mPixels[0] = 0x40;
    return texture;
}

// A document with something of everything the file holds.
void FillDocument(CQvxDoc& doc)
{
    CDocInfo& info = doc.mDocInfo;
    for (const char* name : {"Benchwork", "Main line", "Scenery"}) {
        auto* layer = new WZLayer(&info);
        layer->mName = name;
        layer->mColor = 0x123456;
        info.AddLayer(nullptr, layer, true);
    }
    // The tail is the layer just added last, Scenery. This has to precede the AddPoint calls,
    // which put their points on the current layer.
    info.mCurrentLayer = static_cast<WZLayer*>(info.mLayers.GetTail());
    info.mCurrentLayer->mIsCurrent = 1;
    for (const char* name : {"Gentle", "Steep"}) {
        auto* record = new WZCutAndFill(&info);
        record->mName = name;
        info.AddCutAndFill(record, true);
    }

    info.mDrawingSize = WZVector3(12.5, 7.25, 3.0);
    info.mZoom = 250.0;
    info.mModelScale = 160.0;
    info.mUnitMode = 6;
    info.mGridMajorX = 0.5;
    // Differs on purpose from the origin object's position set further down: after opening, the
    // look-at point is (0.25, 0.75, 0) from the origin and no longer (1, 2, 3).
    info.mCameraTarget = WZVector3(1, 2, 3);
    info.mCameraEye = WZVector3(4, 5, 6);
    info.mDisabledPages = {3, 9};
    info.mLockPassword.Empty();
    info.mComments = "Yard throat needs a second crossover";
    info.mAnimationScript = "function onOpen() end";
    info.mExportFolder = "textures";
    info.mVersionCounter = 4;
    info.mSwitchBytes[1] = 0x04;
    info.mSwitchBytes[3] = 0x20;
    info.mCurveAngleLimit = 3.141592653589793;
    CScriptDef def;
    def.mTextA = "Crane";
    def.mValues[4] = 77;
    def.mTextC = "third";
    info.mScriptDefs.push_back(def);
    auto* set = new CLayerList;
    set->mName = "Only scenery";
    // The order is deliberately not ascending and includes a negative number, so sorting or
    // filtering the list on the way through the file would be noticed.
    set->mLayerNumbers = {2, -1, 0};
    info.mLayerSets.AddTail(set);
    set->mActiveLayer = 2;
    auto* snapshot = new WZSnapshot;
    snapshot->mName = "Station";
    snapshot->mFieldOfView = 35.0;
    snapshot->mLightCount = 1;
    snapshot->mLights[0].name = "Sun";
    info.mSnapshots.AddTail(snapshot);
    info.mTextures.AddTail(PixelTexture("grass"));
    auto turnout = std::make_unique<WZTurnoutData>();
    turnout->name = "No. 6 wye";
    turnout->type = WZTurnoutData::Wye;
    // The slot owns its settings. The round trip also looks at slot 0, which must still have its
    // default value after this one is replaced.
    info.mTurnoutSettings[4] = std::move(turnout);
    auto catenary = std::make_unique<WZCatenary>();
    catenary->mValues[2] = 1.5;
    catenary->mCounts[9] = 7;
    info.mCatenary = std::move(catenary);
    auto symbol = std::make_unique<WZSymbol>();
    symbol->mText = "favourite";
    info.mDefaultSymbol = std::move(symbol);

    AddPoint(doc, nullptr, new WZPoint(&info), 1.0, 2.0, 0.5);
    // The document refers to its origin by object number, so the number that AddPoint assigned is
    // kept here and must still match the origin after opening.
    info.mOriginObjectNumber = AddPoint(doc, nullptr, new WZOrigin(&info), 0.25, 0.75, 0.0)->mNumber;
    auto* reference = static_cast<WZReferencePoint*>(AddPoint(doc, nullptr, new WZReferencePoint(&info), 3, 3, 0));
    reference->mName = "Signal box";

    auto* outer = new WZGroup(&info);
    outer->mName = "Station";
    outer->mPartNumber = "ST-1";
    outer->mCost = 12.5f;
    outer->mGroupFlags = 0x1012;
    // The tail is the record named Steep. The group holds only a pointer, so after opening it has
    // to be joined again to a record in the new document.
    outer->mCutAndFill = static_cast<WZCutAndFill*>(info.mCutAndFills.GetTail());
    auto* inner = new WZGroup(&info);
    inner->mName = "Platform";
    inner->mTexture = new WZTextureRef;
    inner->mTexture->mMappingWord1 = 21;
    inner->mTexture->mTexture = static_cast<WZTexture*>(info.mTextures.GetHead());
    // The members lie at x = 0, 1 and 2, so the last one is at (2, 1, 0), which the round trip
    // uses to check their order.
    for (int i = 0; i < 3; ++i)
        inner->AddMember(AddPoint(doc, &inner->mMembers, new WZPoint(&info), i, 1, 0));
    info.AssignObjectNumber(inner, FALSE, nullptr);
    outer->AddMember(inner);
    outer->AddMember(AddPoint(doc, &outer->mMembers, new WZPoint(&info), 5, 5, 5));
    info.AssignObjectNumber(outer, FALSE, nullptr);
    // Called once all members are in, since bounds taken earlier would leave out the later ones.
    outer->RefreshPlanBounds();
    info.AddObject(outer, TRUE, TRUE);
}

// Reports sizes and the offset of the first difference instead of printing two binary files. When
// one string is the beginning of the other, the offset is the length of the shorter.
testing::AssertionResult SameBytes(const std::string& a, const std::string& b)
{
    if (a == b)
        return testing::AssertionSuccess();
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at " << at;
}

class QvxDocTest : public QvxTestFolder {};

TEST_F(QvxDocTest, RoundTripKeepsEverythingAndWritesTheSameBytesAgain)
{
    CString first = Path("plan.qvx");
    CString second = Path("again.qvx");
    {
        // The writing document is gone before the file is opened, so the second one cannot share
        // any object with it.
        CQvxDoc doc;
        doc.mDocInfo.SetServices(&mServices);
        ASSERT_TRUE(doc.OnNewDocument());
        FillDocument(doc);
        ASSERT_TRUE(doc.OnSaveDocument(first));
    }
    CQvxDoc read;
    read.mDocInfo.SetServices(&mServices);
    ASSERT_TRUE(read.OnOpenDocument(first)) << Messages();
    CDocInfo& info = read.mDocInfo;
    EXPECT_EQ(info.mFileVersion, 231);
    // One layer from OnNewDocument and the three of FillDocument.
    ASSERT_EQ(info.mLayers.GetCount(), 4);
    EXPECT_EQ(static_cast<WZLayer*>(info.mLayers.GetTail())->mName, "Scenery");
    ASSERT_NE(info.mCurrentLayer, nullptr);
    EXPECT_EQ(info.mCurrentLayer->mName, "Scenery");
    ASSERT_EQ(info.mCutAndFills.GetCount(), 3) << "the new document's record and two more";
    EXPECT_EQ(static_cast<WZCutAndFill*>(info.mCutAndFills.GetTail())->mName, "Steep");
    EXPECT_EQ(info.mDrawingSize.y, 7.25);
    EXPECT_EQ(info.mZoom, 250.0);
    EXPECT_EQ(info.mModelScale, 160.0);
    EXPECT_EQ(info.mGridMajorX, 0.5);
    EXPECT_EQ(info.mDisabledPages, (std::list<int>{3, 9}));
    EXPECT_EQ(info.mComments, "Yard throat needs a second crossover");
    EXPECT_EQ(info.mExportFolder, "textures");
    EXPECT_EQ(info.mVersionCounter, 4u);
    EXPECT_TRUE(info.ShowCommentsWhenOpened());
    EXPECT_TRUE(info.Switch(4, 5)) << "3D turnout routing survives its inverted bit";
    EXPECT_FALSE(info.Switch(4, 6));
    EXPECT_DOUBLE_EQ(info.mCurveAngleLimit, 3.141592653589793);
    ASSERT_EQ(info.mScriptDefs.size(), 1u);
    EXPECT_EQ(info.mScriptDefs[0].mValues[4], 77u);
    EXPECT_EQ(info.mScriptDefs[0].mTextC, "third");
    ASSERT_EQ(info.mLayerSets.GetCount(), 3) << "the two built-in sets and the stored one";
    EXPECT_EQ(static_cast<CLayerList*>(info.mLayerSets.GetTail())->mLayerNumbers, (std::vector<int>{2, -1, 0}));
    EXPECT_EQ(static_cast<CLayerList*>(info.mLayerSets.GetTail())->mActiveLayer, 2);
    ASSERT_EQ(info.mSnapshots.GetCount(), 1);
    const auto* snapshot = static_cast<WZSnapshot*>(info.mSnapshots.GetHead());
    EXPECT_EQ(snapshot->mName, "Station");
    EXPECT_EQ(snapshot->mFieldOfView, 35.0);
    ASSERT_EQ(snapshot->mLightCount, 1);
    EXPECT_EQ(snapshot->mLights[0].name, "Sun");
    ASSERT_EQ(info.mTextures.GetCount(), 1);
    const auto* texture = static_cast<WZTexture*>(info.mTextures.GetHead());
    EXPECT_EQ(texture->mName, "grass");
    EXPECT_EQ(texture->GetPixel(0, 0), 0xFFFFFF40u);
    const auto* turnout = static_cast<WZTurnoutData*>(info.mTurnoutSettings[4].get());
    EXPECT_EQ(turnout->name, "No. 6 wye");
    EXPECT_EQ(turnout->type, WZTurnoutData::Wye);
    EXPECT_EQ(static_cast<WZTurnoutData*>(info.mTurnoutSettings[0].get())->frogValue, 6.0);
    const auto* catenary = static_cast<WZCatenary*>(info.mCatenary.get());
    EXPECT_EQ(catenary->mValues[2], 1.5);
    EXPECT_EQ(catenary->mCounts[9], 7);
    EXPECT_EQ(static_cast<WZSymbol*>(info.mDefaultSymbol.get())->mText, "favourite");

    // The walk relies on the order in which FillDocument added the objects: point, origin,
    // reference point, group. The casts below are unchecked, so a change in that order has to be
    // made in both places.
    ASSERT_EQ(info.mObjects.GetCount(), 4);
    POSITION pos = info.mObjects.GetHeadPosition();
    auto* point = static_cast<WZObject*>(info.mObjects.GetNext(pos));
    EXPECT_EQ(point->GetKind(), qvx::kKindPoint);
    EXPECT_TRUE(Same(point->mStart, WZVector3(1.0, 2.0, 0.5)));
    auto* origin = static_cast<WZObject*>(info.mObjects.GetNext(pos));
    EXPECT_EQ(origin->GetKind(), qvx::kKindOrigin);
    EXPECT_EQ(info.mOriginObjectNumber, origin->mNumber);
    EXPECT_TRUE(Same(info.mCameraTarget, origin->mStart)) << "the origin gives the look-at point";
    auto* reference = static_cast<WZReferencePoint*>(info.mObjects.GetNext(pos));
    EXPECT_EQ(reference->mName, "Signal box");
    auto* outer = static_cast<WZGroup*>(info.mObjects.GetNext(pos));
    ASSERT_EQ(outer->GetKind(), qvx::kKindGroup);
    EXPECT_EQ(outer->mName, "Station");
    EXPECT_EQ(outer->mPartNumber, "ST-1");
    EXPECT_EQ(outer->mCost, 12.5f);
    // Masked, because only the bits set by FillDocument are under test and the group may carry
    // others.
    EXPECT_EQ(outer->mGroupFlags & 0x1012, 0x1012);
    ASSERT_NE(outer->mCutAndFill, nullptr);
    EXPECT_EQ(outer->mCutAndFill->mName, "Steep");
    ASSERT_EQ(outer->Members().GetCount(), 2);
    auto* inner = static_cast<WZGroup*>(outer->Members().GetHead());
    ASSERT_EQ(inner->GetKind(), qvx::kKindGroup);
    EXPECT_EQ(inner->GetParent(), outer);
    ASSERT_NE(inner->mTexture, nullptr);
    EXPECT_EQ(inner->mTexture->mMappingWord1, 21);
    // Compares addresses: an equal copy of the texture would not do, as the group must share the
    // one in the document's list.
    EXPECT_EQ(inner->mTexture->mTexture, texture) << "the group refers to the listed texture again";
    EXPECT_EQ(inner->Members().GetCount(), 3);
    EXPECT_TRUE(Same(static_cast<WZObject*>(inner->Members().GetTail())->mStart, WZVector3(2, 1, 0)));

    // The document that was read is written under a new name. Comparing the bytes also covers
    // stored fields that have no check of their own above.
    ASSERT_TRUE(read.OnSaveDocument(second));
    EXPECT_TRUE(SameBytes(FileContents(first), FileContents(second)));
}

TEST_F(QvxDocTest, NumberedVersionsKeepTheNewestAndDeleteDownwardsUntilAGap)
{
    // These preferences choose numbered versions and keep three of them. The counter of 7 would
    // lead to 8, but that file exists, so the previous plan becomes version 9. Versions 7, 8 and 9
    // stay, and 6 down to 1 are deleted.
    UsePreferences(1, 3);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8})
        WriteFile(qvx::NumberedVersionName(Path("plan.qvx"), n), "old");
    WriteFile(Path("plan.qvx"), "previous");
    WriteFile(qvx::AutoSaveName(Path("plan.qvx")), "auto");

    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.mDocInfo.mVersionCounter = 7;
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    EXPECT_EQ(doc.mDocInfo.mVersionCounter, 9u);
    EXPECT_EQ(FileContents(qvx::NumberedVersionName(Path("plan.qvx"), 9)), "previous");
    for (int n : {7, 8, 9})
        EXPECT_TRUE(qvx::FileExists(qvx::NumberedVersionName(Path("plan.qvx"), n))) << n;
    for (int n : {1, 2, 3, 4, 5, 6})
        EXPECT_FALSE(qvx::FileExists(qvx::NumberedVersionName(Path("plan.qvx"), n))) << n;
    // Once the plan itself is saved, its automatic save is out of date and is removed.
    EXPECT_FALSE(qvx::FileExists(qvx::AutoSaveName(Path("plan.qvx"))));

    // The counter in the file is already 9, so it is raised before the document is written and not
    // afterwards.
    CQvxDoc again;
    ASSERT_TRUE(again.OnOpenDocument(Path("plan.qvx")));
    EXPECT_EQ(again.mDocInfo.mVersionCounter, 9u) << "the file carries the counter of its own save";
}

TEST_F(QvxDocTest, NeverSavedDocumentKeepsItsCounter)
{
    UsePreferences(1, 3);
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.mDocInfo.mVersionCounter = 7;
    ASSERT_TRUE(doc.OnSaveDocument(Path("fresh.qvx")));
    // There was no earlier file to keep as a version, so no number is used up and the plan is the
    // only file in the folder.
    EXPECT_EQ(doc.mDocInfo.mVersionCounter, 7u);
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(QvxDocTest, BakAlwaysHoldsThePreviousVersion)
{
    // With 0 as the first preference the previous file goes to a single backup name instead of a
    // numbered one.
    UsePreferences(0, 3);
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.mDocInfo.mComments = "first";
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    const std::string firstBytes = FileContents(Path("plan.qvx"));
    doc.mDocInfo.mComments = "second";
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    const std::string secondBytes = FileContents(Path("plan.qvx"));
    EXPECT_EQ(FileContents(qvx::BackupName(Path("plan.qvx"))), firstBytes);
    doc.mDocInfo.mComments = "third";
    // The backup name is already taken by the first version, so this third save has to replace it:
    // the backup moves on from the first to the second.
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    EXPECT_EQ(FileContents(qvx::BackupName(Path("plan.qvx"))), secondBytes) << "an older backup is replaced";
}

TEST_F(QvxDocTest, FailedSaveShowsWhyAndLeavesFileAndBackupsAlone)
{
    UsePreferences(0, 3);
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    const std::string saved = FileContents(Path("plan.qvx"));
    const int files = FilesInFolder();

    // Set so that the failing save also has an export flag to clear. If the flag stayed on, the
    // next ordinary save would silently write version 191.
    doc.mDocInfo.mExport191 = true;
    doc.mDocInfo.mDefaultSymbol.reset(new FailingRecord);
    // Drops earlier messages, so the count of 1 below belongs to this save alone.
    ClearMessages();
    EXPECT_FALSE(doc.OnSaveDocument(Path("plan.qvx")));
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_EQ(FileContents(Path("plan.qvx")), saved);
    // An unchanged count shows that neither a partly written file nor a new backup is left in the
    // folder.
    EXPECT_EQ(FilesInFolder(), files);
    EXPECT_FALSE(doc.mDocInfo.mExport191) << "export flags are cleared even when a write fails";
}

TEST_F(QvxDocTest, RefusalsBeforeSavingSayWhy)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.mDocInfo.mLockPassword = "secret";
    // A password alone does not stop a save: it is refused while the document has one and is not
    // unlocked. The password stays set for the rest of the test, and only this flag changes.
    doc.mDocInfo.mUnlocked = false;
    EXPECT_FALSE(doc.OnSaveDocument(Path("locked.qvx")));
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_NE(LastMessage().find("locked"), std::string::npos);

    doc.mDocInfo.mUnlocked = true;
    // Both remaining reasons are set at once, so the message shows which is checked first.
    // Clearing the edit then leaves 3D mode as the only reason.
    doc.mDocInfo.mHandleEditObject = 5;
    doc.mDocInfo.mIn3DMode = true;
    EXPECT_FALSE(doc.OnSaveDocument(Path("plan.qvx")));
    EXPECT_NE(LastMessage().find("complete editing"), std::string::npos) << "editing is reported before 3D mode";
    doc.mDocInfo.mHandleEditObject = 0;
    EXPECT_FALSE(doc.OnSaveDocument(Path("plan.qvx")));
    EXPECT_NE(LastMessage().find("3D mode"), std::string::npos);
    // None of the three refusals may create a file, not even an empty one.
    EXPECT_EQ(FilesInFolder(), 0);
}

TEST_F(QvxDocTest, AutoSaveIsReclaimedOnRequest)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.mDocInfo.mComments = "saved";
    // DoSave gives the document its path, which AutoSave needs to know where to write.
    ASSERT_TRUE(doc.DoSave(Path("plan.qvx")));
    doc.mDocInfo.mComments = "edited later";
    ASSERT_TRUE(doc.AutoSave());
    // The edit goes into a file beside the plan, while the document keeps its path and the plan
    // keeps the saved text.
    EXPECT_EQ(doc.GetPathName(), Path("plan.qvx"));
    const std::string saved = FileContents(Path("plan.qvx"));

    // The answer has to be ready before the open call, which asks its question while it runs.
    AnswerWith(IDNO);
    CQvxDoc declined;
    ASSERT_TRUE(declined.OnOpenDocument(Path("plan.qvx")));
    EXPECT_EQ(declined.mDocInfo.mComments, "saved");
    // Declining does not delete the automatic save; the second open below depends on being offered
    // it again.
    EXPECT_TRUE(qvx::FileExists(qvx::AutoSaveName(Path("plan.qvx"))));

    AnswerWith(IDYES);
    CQvxDoc reclaimed;
    ASSERT_TRUE(reclaimed.OnOpenDocument(Path("plan.qvx")));
    EXPECT_NE(LastMessage().find("Auto-Saved copy of " + std::string(Path("plan.qvx"))), std::string::npos);
    EXPECT_EQ(reclaimed.mDocInfo.mComments, "edited later");
    // Reclaiming loses nothing: the plan as last saved moves to the old copy's name, and the
    // automatic save takes the plan's place.
    EXPECT_EQ(FileContents(qvx::OldCopyName(Path("plan.qvx"))), saved);
    EXPECT_FALSE(qvx::FileExists(qvx::AutoSaveName(Path("plan.qvx"))));
}

TEST_F(QvxDocTest, AutoSavesLeftBehindAreFoundForTheNextStart)
{
    // A saved plan edited since (its automatic save newer), one saved after its automatic save, and
    // one whose file is gone; never-saved plans of a dead and of a running program.
    WriteFile(Path("newer.qvx"), "plan");
    WriteFile(qvx::AutoSaveName(Path("newer.qvx")), "auto");
    WriteFile(qvx::AutoSaveName(Path("older.qvx")), "auto");
    WriteFile(Path("older.qvx"), "plan");
    WriteFile(qvx::AutoSaveName(Path("gone.qvx")), "auto");
    // Files written one after another may get the same time, so the older one of each pair is set
    // back an hour. That makes newer.qvx older than its automatic save, and older.qvx newer than
    // its own.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(Path("newer.qvx").GetString(), past);
    std::filesystem::last_write_time(qvx::AutoSaveName(Path("older.qvx")).GetString(), past);
    std::filesystem::create_directory(Path("AutoSave").GetString());
    // The names consist of a title, a process number and, for a repeated name, a further number.
    // Yard-2-4001-2 must give the title Yard-2 and process 4001, so splitting at the first hyphen
    // would be wrong.
    WriteFile(Path("AutoSave/Plan1-4001.autosave"), "dead");
    WriteFile(Path("AutoSave/Yard-2-4001-2.autosave"), "dead, second name");
    WriteFile(Path("AutoSave/Plan2-4002.autosave"), "running");
    WriteFile(Path("AutoSave/notes.txt"), "not a save");

    // newer.qvx is listed twice but may be found only once. The callback says which processes are
    // alive: 4002 is, so Plan2 still belongs to a running program and is passed over.
    const auto found = qvx::FindAutoSaves({Path("newer.qvx"), Path("older.qvx"), Path("gone.qvx"), Path("newer.qvx")},
                                          Path("AutoSave"), [](int pid) { return pid == 4002; });
    // Two beside their plans, newer and gone, then two from the folder, Plan1 and Yard-2.
    // older.qvx, Plan2 and notes.txt are left out.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].document, Path("newer.qvx"));
    EXPECT_EQ(found[0].autoSave, qvx::AutoSaveName(Path("newer.qvx")));
    EXPECT_EQ(found[1].document, Path("gone.qvx"));
    // An empty document path marks a plan that was never saved; only its title can name it to the
    // user.
    EXPECT_TRUE(found[2].document.IsEmpty());
    EXPECT_EQ(found[2].title, "Plan1");
    EXPECT_EQ(found[2].autoSave, Path("AutoSave/Plan1-4001.autosave"));
    EXPECT_EQ(found[3].title, "Yard-2");
    // A folder that does not exist counts as one without automatic saves, not as an error.
    EXPECT_TRUE(qvx::FindAutoSaves({}, Path("no such folder"), [](int) { return false; }).empty());
}

TEST_F(QvxDocTest, AnAdoptedUnsavedAutoSaveIsTheUntitledPlanAgain)
{
    std::filesystem::create_directory(Path("AutoSave").GetString());
    CQvxDoc lost;
    ASSERT_TRUE(lost.OnNewDocument());
    lost.SetTitle("Plan1");
    lost.mDocInfo.mComments = "unsaved work";
    // A plan without a path needs a folder to be given here; its file name is then kept by the
    // document and can be asked for.
    ASSERT_TRUE(lost.AutoSave(Path("AutoSave") + "/"));
    const CString autoSave = lost.GetUnsavedAutoSavePath();

    CQvxDoc found;
    ASSERT_TRUE(found.OnOpenDocument(autoSave));
    // Opening leaves the document tied to the automatic save as if that were its plan. Adopting
    // must come after this: it clears the path, restores the title and remembers the file as this
    // document's own automatic save.
    found.SetPathName(autoSave, FALSE);
    found.AdoptUnsavedAutoSave("Plan1");
    EXPECT_EQ(found.mDocInfo.mComments, "unsaved work");
    EXPECT_TRUE(found.GetPathName().IsEmpty());
    EXPECT_EQ(found.GetTitle(), "Plan1");
    EXPECT_TRUE(found.IsModified()) << "closing asks before the work is dropped";
    found.mDocInfo.mComments = "more work";
    ASSERT_TRUE(found.AutoSave(Path("AutoSave") + "/"));
    EXPECT_EQ(found.GetUnsavedAutoSavePath(), autoSave) << "no second save beside the first";
    ASSERT_TRUE(found.DoSave(Path("named.qvx")));
    // Deleted only after the named file was written, so the work is on disk in at least one place
    // throughout.
    EXPECT_FALSE(qvx::FileExists(autoSave)) << "saved under a name, the plan needs it no more";
}

TEST_F(QvxDocTest, NewDocumentTakesTheTemplateLayersAndTurnoutDefaults)
{
    {
        CQvxDoc templ;
        ASSERT_TRUE(templ.OnNewDocument());
        auto* layer = new WZLayer(&templ.mDocInfo);
        layer->mName = "Track";
        templ.mDocInfo.AddLayer(nullptr, layer, true);
        // The flag moves off the layer that OnNewDocument made current before mCurrentLayer is
        // changed, so the old current layer is not stored with its mark still set.
        templ.mDocInfo.mCurrentLayer->mIsCurrent = 0;
        templ.mDocInfo.mCurrentLayer = layer;
        // A wye placed in the template is the design new plans start from.
        auto* wye = new WZTurnout(&templ.mDocInfo);
        wye->SetLayer(layer, TRUE);
        WZTurnoutData design;
        design.type = WZTurnoutData::Wye;
        design.name = "Template wye";
        wye->Rebuild(&design);
        wye->GetSymbol()->mText = "Y1";
        templ.mDocInfo.AssignObjectNumber(wye, TRUE, nullptr);
        templ.mDocInfo.AddObject(wye, TRUE, TRUE);
        ASSERT_TRUE(templ.OnSaveDocument(Path("Defaults.qvx")));
    }
    // The data folder is static and so shared by all documents. It is set just for this one call
    // and emptied right after it, or the plain document below and later tests would start from the
    // template too.
    CQvxDoc::sDataFolder = Path("");
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CQvxDoc::sDataFolder.Empty();
    ASSERT_EQ(doc.mDocInfo.mLayers.GetCount(), 2);
    EXPECT_EQ(doc.mDocInfo.mCurrentLayer->mName, "Track");
    // Although it was filled from a file, the new plan must not take over the template's path, or
    // saving it would overwrite the template.
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    const auto remembered = [&doc](int type) {
        return static_cast<WZTurnoutData*>(doc.mDocInfo.mTurnoutSettings[type].get())->name;
    };
    EXPECT_EQ(remembered(WZTurnoutData::Wye), "Template wye");
    EXPECT_EQ(static_cast<WZSymbol*>(doc.mDocInfo.mTurnoutSymbolsA[WZTurnoutData::Wye].get())->mText, "Y1");
    // Only the type placed in the template is replaced; other types keep their built-in design.
    EXPECT_NE(remembered(WZTurnoutData::Straight), "Template wye");

    CQvxDoc plain;
    ASSERT_TRUE(plain.OnNewDocument());
    ASSERT_EQ(plain.mDocInfo.mLayers.GetCount(), 1);
    EXPECT_EQ(plain.mDocInfo.mCurrentLayer, plain.mDocInfo.mLayers.GetHead());
}

TEST_F(QvxDocTest, OpenPreCheckRefusesAWrongMagicAndReportsMissingTextures)
{
    qvx::test::Bytes bytes;
    // Four 32-bit words: a version, two zeros and a wrong magic at offset 12. The file ends there,
    // so the refusal has to come from the check of these first words.
    bytes.Put<DWORD>(170).Put<DWORD>(0).Put<DWORD>(0).Put<DWORD>(0x12345678);
    WriteFile(Path("bad.qvx"), bytes.data);
    CQvxDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(Path("bad.qvx")));
    EXPECT_EQ(LastMessage(), std::string(Path("bad.qvx")) + "\n\nNot a valid Quorvantis file");
    EXPECT_FALSE(doc.OnOpenDocument(Path("absent.qvx")));
    EXPECT_EQ(LastMessage(), std::string(Path("absent.qvx")) + "\n\nFile cannot be opened");

    // Zeros are no document, whether a file of them or the device.
    WriteFile(Path("zeros.qvx"), std::string(4096, '\0'));
    // The device never runs out of zeros, so a reader going on to the end of the file would not
    // finish. It is refused as a file that cannot be opened, not for its contents as the ordinary
    // file of zeros is.
    std::filesystem::create_symlink("/dev/zero", Path("device.qvx").str());
    // Opening a pipe for reading normally waits until somebody writes to it. Nobody does here, so
    // the kind of file must be found out without such a wait, or the test would hang.
    ASSERT_EQ(::mkfifo(Path("pipe.qvx"), 0600), 0);
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"zeros.qvx", "Not a valid Quorvantis file"},
        {"device.qvx", "File cannot be opened"},
        {"pipe.qvx", "File cannot be opened"},
    };
    for (const auto& [name, message] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(doc.OnOpenDocument(Path(name)));
        EXPECT_EQ(LastMessage(), std::string(Path(name)) + "\n\n" + message);
    }
}

TEST_F(QvxDocTest, ExportsWriteOlderVersionsAndLeaveTheDocumentAlone)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    FillDocument(doc);
    ASSERT_TRUE(doc.DoSave(Path("plan.qvx")));
    // Set after the save, which leaves the document unmodified, so that the check at the end can
    // tell whether an export cleared the flag.
    doc.SetModifiedFlag(TRUE);
    for (int version : {225, 191, 119}) {
        CString path;
        path.Format("%s/v%d.qvx", (LPCTSTR)Path(""), version);
        ASSERT_TRUE(doc.ExportAsVersion(version, path)) << version;
        const std::string bytes = FileContents(path);
        DWORD written = 0;
        // Copied out byte by byte, because the string's data need not be aligned for wider types.
        std::memcpy(&written, bytes.data(), 4);
        EXPECT_EQ(written, static_cast<DWORD>(version));
        // In this version the drawing size follows the 4-byte version directly, so its x, 12.5, is
        // found at offset 4.
        if (version == 119) {
            double sizeX = 0.0;
            std::memcpy(&sizeX, bytes.data() + 4, 8);
            EXPECT_EQ(sizeX, 12.5) << "no version words and no magic";
        }
        CQvxDoc read;
        ASSERT_TRUE(read.OnOpenDocument(path)) << version << Messages();
        EXPECT_EQ(read.mDocInfo.mFileVersion, version);
        EXPECT_EQ(read.mDocInfo.mObjects.GetCount(), 4);
        if (version == 119) {
            // The round trip finds the second of these switches off for the same contents, so it
            // is the way through version 119 that turns it on.
            EXPECT_TRUE(read.mDocInfo.Switch(4, 5)) << "3D turnout routing on";
            EXPECT_TRUE(read.mDocInfo.Switch(4, 6)) << "keep frozen layers on";
        }
    }
    EXPECT_EQ(doc.GetPathName(), Path("plan.qvx"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.mDocInfo.mExport119 || doc.mDocInfo.mExport191 || doc.mDocInfo.mExport225);
    ASSERT_TRUE(doc.OnSaveDocument(Path("after.qvx")));
    EXPECT_EQ(FileContents(Path("after.qvx")).substr(0, 4), std::string("\xE7\0\0\0", 4)) << "231 again";
}

// Textures kept as files: each export, written into a folder of its own, opens again with the
// texture's pixels; releases that know no texture files get them inside the file.
TEST_F(QvxDocTest, ExportsOfADocumentWithTextureFilesOpenWithTheirTextures)
{
    // The unusual name matters for the last check, which looks for a folder of this name in the
    // current directory, where nothing else should have created one.
    const CString original = Path("texexport-plan.qvx");
    std::vector<BYTE> pixels;
    {
        CQvxDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.mDocInfo.SetSwitch(1, 4, true);
        WZTexture* texture = PixelTexture("grass");
        // Copied now, because the document and its texture are gone by the time the exports are
        // compared.
        pixels = texture->mPixels;
        doc.mDocInfo.mTextures.AddTail(texture);
        // The current layer uses the texture, which keeps it among those that are saved.
        doc.mDocInfo.mCurrentLayer->mBallastTexture = std::make_unique<WZTextureRef>();
        doc.mDocInfo.mCurrentLayer->mBallastTexture->mTexture = texture;
        ASSERT_TRUE(doc.OnSaveDocument(original));
    }
    // Opened again, the texture comes from its file, so a plain save would not write it again.
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(original)) << Messages();
    ASSERT_EQ(doc.mDocInfo.mExportFolder, "texexport-plan");
    for (int version : {225, 191, 119}) {
        SCOPED_TRACE(version);
        // Each export gets an empty folder, so counting entries is enough: version 225 leaves the
        // plan and its texture folder, which makes 2, while 191 and 119 leave only the plan.
        const std::filesystem::path folder = mFolder / ("to" + std::to_string(version));
        std::filesystem::create_directory(folder);
        const CString path((folder / "old.qvx").string());
        ASSERT_TRUE(doc.ExportAsVersion(version, path)) << Messages();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), version == 225 ? 2 : 1)
            << "texture files only where the release reads them";

        CQvxDoc read;
        ASSERT_TRUE(read.OnOpenDocument(path)) << Messages();
        ASSERT_EQ(read.mDocInfo.mTextures.GetCount(), 1);
        const auto* texture = static_cast<WZTexture*>(read.mDocInfo.mTextures.GetHead());
        EXPECT_EQ(texture->mName, "grass");
        EXPECT_EQ(texture->mPixels, pixels);
        // The pixels are the same either way; this tells whether they came from a texture file or
        // from inside the plan.
        EXPECT_EQ(read.mDocInfo.UseTextureFiles(), version == 225);
        EXPECT_EQ(doc.mDocInfo.mExportFolder, "texexport-plan") << "an export leaves the document alone";
    }
    // Written through memory, the file has no place on disk: no folder appears in the current one.
    doc.mDocInfo.mExport225 = true;
    qvx::test::Store(doc);
    doc.mDocInfo.ClearExportFlags();
    EXPECT_FALSE(std::filesystem::exists("texexport-plan"));
}

TEST_F(QvxDocTest, OpenTellsTheProgramAboutCommentsMissingTexturesAndThreads)
{
    UsePreferences(1, 10);
    mPreferences->mMultiThreaded = 1;
    {
        CQvxDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.mDocInfo.SetSwitch(2, 2, true);
        // Textures kept as files: the two without pixels have none to write. The current layer's
        // ballast courses and a group use them, so all three stay in the file.
        doc.mDocInfo.SetSwitch(1, 4, true);
        WZLayer* layer = doc.mDocInfo.mCurrentLayer;
        ASSERT_NE(layer, nullptr);
        layer->mBallastTexture = std::make_unique<WZTextureRef>();
        layer->mLowerBallastTexture = std::make_unique<WZTextureRef>();
        auto* group = new WZGroup(&doc.mDocInfo);
        group->mTexture = new WZTextureRef;
        group->AddMember(AddPoint(doc, &group->mMembers, new WZPoint(&doc.mDocInfo), 1, 1, 0));
        doc.mDocInfo.AssignObjectNumber(group, FALSE, nullptr);
        doc.mDocInfo.AddObject(group, TRUE, TRUE);
        // The order matches the names below: rock for the ballast, grass for the lower ballast and
        // sky for the group.
        WZTextureRef* users[] = {layer->mBallastTexture.get(), layer->mLowerBallastTexture.get(), group->mTexture};
        int user = 0;
        for (const char* name : {"rock", "grass", "sky"}) {
            auto* texture = PixelTexture(name);
            // Comparing with a std::string compares the text; two plain char pointers would
            // compare addresses. Only grass keeps its pixels, so it is the one texture file
            // written, and the other two are missing on opening.
            if (name != std::string("grass"))
                texture->mPixels.clear();
            doc.mDocInfo.mTextures.AddTail(texture);
            users[user++]->mTexture = texture;
        }
        ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
        EXPECT_TRUE(std::filesystem::exists(std::string(Path("plan/grass.tga"))))
            << "the file goes beside the document, in the folder named after it";
    }
    // Declared before the document and so destroyed after it, because the document is given its
    // address. It must also be set before opening, as the notices are sent while that runs.
    qvx::test::RecordingProgramServices services;
    CQvxDoc doc;
    doc.mDocInfo.SetServices(&services);
    ASSERT_TRUE(doc.OnOpenDocument(Path("plan.qvx")));
    EXPECT_EQ(services.Count("comments"), 1);
    EXPECT_EQ(services.Count("calc thread"), 1);
    std::vector<std::pair<UINT, WPARAM>> posted;
    for (const auto& p : services.posted)
        posted.emplace_back(p.message, p.wParam);
    // The message carries the number of missing files in wParam: rock and sky make 2.
    const auto missing = std::find(posted.begin(), posted.end(), std::make_pair(UINT{0x8875}, WPARAM{2}));
    EXPECT_NE(missing, posted.end()) << "two texture files were missing";
    ASSERT_EQ(doc.mDocInfo.mTextures.GetCount(), 3) << "textures whose files are missing keep their records";
    EXPECT_EQ(static_cast<WZTexture*>(doc.mDocInfo.mTextures.GetHead())->mName, "rock");
    // Index 1 is grass, so the order of the list is kept and the one file that exists was really
    // loaded.
    EXPECT_TRUE(static_cast<WZTexture*>(doc.mDocInfo.mTextures.GetAt(doc.mDocInfo.mTextures.FindIndex(1)))->HasPixels());
    EXPECT_NE(std::find_if(posted.begin(), posted.end(), [](const auto& p) { return p.first == 0x8834; }), posted.end());
}

TEST_F(QvxDocTest, AFailedAutomaticSaveKeepsThePreviousOne)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Without a path and without a folder to write to, the call has to fail rather than choose a
    // place by itself.
    EXPECT_FALSE(doc.AutoSave()) << "nothing to save beside before the first save";
    ASSERT_TRUE(doc.DoSave(Path("plan.qvx")));
    doc.mDocInfo.mComments = "first edit";
    ASSERT_TRUE(doc.AutoSave());
    const std::string first = FileContents(qvx::AutoSaveName(Path("plan.qvx")));
    const int files = FilesInFolder();

    // The automatic save already exists at this point. It must survive the failure byte for byte,
    // so the new one may replace it only once it is completely written.
    doc.mDocInfo.mDefaultSymbol.reset(new FailingRecord);
    EXPECT_FALSE(doc.AutoSave());
    EXPECT_EQ(FileContents(qvx::AutoSaveName(Path("plan.qvx"))), first);
    EXPECT_EQ(FilesInFolder(), files) << "no partial file is left";
}

TEST_F(QvxDocTest, QuestionableTrackColouringOpensAsColourByLayer)
{
    {
        CQvxDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // Both modes get the same value, which shows that only the first is changed on opening:
        // mColorMode goes from 5 to 1, while mRenderMode stays 5.
        doc.mDocInfo.mColorMode = 5;
        doc.mDocInfo.mRenderMode = 5;
        ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    }
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("plan.qvx")));
    EXPECT_EQ(doc.mDocInfo.mColorMode, 1);
    EXPECT_EQ(doc.mDocInfo.mRenderMode, 5) << "the 3D colour mode is kept";
}

} // namespace
