// Opening and setting up documents: the order of the steps through the program's services, the
// conversions of very old formats, the toolkit's object numbers, scripts and bars.

#include "document/QvxDoc.h"
#include "document/ReadSteps.h"
#include "document/tests/QvxFileTestRecords.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/tests/RecordingProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZPoint.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"
#include "platform/mfc/Wnd.h"

#include "objects/tools/WZZoomTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both the objects read from a file and LoggingServices append here, so one list shows how
// reading, set-up and program calls interleave. The tests compare its contents as plain strings,
// which makes the wording of each entry part of what is checked. Entries pile up for as long as
// the process runs; TearDown empties the list between tests, and a test that wants to ignore
// earlier steps clears it itself.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

} // namespace

// Objects of a very old file: the start point alone, so files of any version can hold them. Texts
// take the current layer and note when they update from what they are linked to.
class OldMarker : public WZPoint {
    DECLARE_SERIAL(OldMarker)
public:
    // The stored form is just three doubles, x, y and z, the same ones Version10File writes after
    // a class name. Change one and the other has to follow, or each later object is read from the
    // wrong offset.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << mStart.x << mStart.y << mStart.z;
            return;
        }
        // The end point is not in the file, so it is set to the start. The layer comes from the
        // document that owns the archive, because Version10File writes no layers and no layer
        // reference.
        ar >> mStart.x >> mStart.y >> mStart.z;
        mEnd = mStart;
        mLayer = qvx::DocumentOf(ar)->GetCurrentLayer();
    }
};
// Schema number 1 must equal the word Version10File writes before the class name, for this class
// and the three derived from it.
IMPLEMENT_SERIAL(OldMarker, WZPoint, 1)

// Spline kinds become track made from them: a marker one unit higher.
class OldSpline : public OldMarker {
    DECLARE_SERIAL(OldSpline)
public:
    // The kind is not stored either. The archive creates the object by its default constructor, so
    // setting it here makes the kind known as soon as the object exists.
    OldSpline() { mKind = qvx::kKindSpline; }
    // The result is a new heap object that is handed over to the caller. It has no document yet
    // and keeps the kind of a plain point, so the opening test can tell it from the spline it came
    // from.
    WZObject* TrackFromOldSpline() const override
    {
        Log().push_back("spline");
        auto* track = new OldMarker;
        // Both ends are moved together, as in reading. A spline at (2, 2, 0) gives a track that
        // starts and ends at (2, 2, 1), and the z of 1 proves the conversion ran.
        track->mStart = track->mEnd = GetStartPoint() + WZVector3(0.0, 0.0, 1.0);
        return track;
    }
};
IMPLEMENT_SERIAL(OldSpline, OldMarker, 1)

// A mesh without triangles, which reading drops.
class OldMesh : public OldMarker {
    DECLARE_SERIAL(OldMesh)
public:
    OldMesh() { mKind = qvx::kKindMesh; }
    // Zero is the answer that makes reading drop the mesh. The log entry shows when the question
    // is asked.
    int TriangleCount() const override
    {
        Log().push_back("mesh");
        return 0;
    }
};
IMPLEMENT_SERIAL(OldMesh, OldMarker, 1)

class OldText : public OldMarker {
    DECLARE_SERIAL(OldText)
public:
    OldText() { mKind = qvx::kKindText; }
    // Changes nothing; the entry only shows that the call comes after all conversions and before
    // the old trains.
    void UpdateLinkedValues() override { Log().push_back("texts"); }
};
IMPLEMENT_SERIAL(OldText, OldMarker, 1)

// A drawing prototype's template object: keeps the cut-and-fill record it is given.
class TemplateObject : public WZPoint {
public:
    explicit TemplateObject(IDocumentModel* doc) : WZPoint(doc) {}
    WZCutAndFill* GetCutAndFill() const override { return mRecord; }
    // Keeps the bare pointer and has no destructor to delete it, so the record must belong to
    // someone else. The toolkit test compares this pointer with the document's own first record.
    void SetCutAndFill(WZCutAndFill* record) override { mRecord = record; }
    WZCutAndFill* mRecord = nullptr;
};

namespace {

using qvx::test::QvxTestFolder;

struct OldObject {
    // Must be the exact name of a class registered with IMPLEMENT_SERIAL, since it goes into the
    // file as text and the archive creates the object from it.
    const char* className;
    double x, y;
};

// A whole version-10 document: settings in feet or metres by the unit mode, drawing area 4 x 4,
// no layers, then the objects; version 10 has no cut-and-fill records and no saved meshes.
std::string Version10File(int unitMode, const std::vector<OldObject>& objects)
{
    // The fields have no tags, so their order and widths are the whole format: a field added,
    // dropped or given another type shifts everything after it. The numbers at the line ends mark
    // the steps of the settings, and a gap means that nothing is written for that step.
    qvx::test::Bytes f;
    f.Put<WORD>(10).Put<WORD>(0);
    f.Doubles(3, 4.0).Put(150.0).Put<int>(40).Put<BYTE>(0);                        // 1-4
    f.Put<int>(4).Put<int>(8);                                                     // 5
    f.Put(1.0).Doubles(3).Put(1.0).Doubles(6);                                     // 6, 7
    f.Put<int>(20).Put<int>(50).Put<int>(80);                                      // 8
    f.Doubles(2).Doubles(1).Doubles(4);                                            // 10, 11, 13, 14
    f.Put(1.0).Put(2.0).Put(0.0).Put(1.0).Put(0.5).Put(0.2);                       // 15
    f.Doubles(3);                                                                  // 16
    for (int i = 0; i < 4; ++i)                                                    // 17
        f.Put<DWORD>(0);
    f.Doubles(1).Put<int>(0);                                                      // 18, 19
    f.Put<int>(500).Put<int>(500).Put<int>(500).Put<int>(500).Put(87.0);           // 20, 21
    f.Put<int>(8500).Put<int>(11000);                                              // 22
    f.Put<int>(1).Put<int>(1).Put(0.0).Put(4.0).Put(50.0).Put(0.0).Put(4.0).Put(0.25); // 23
    f.Put<BYTE>(1).Put<BYTE>(0).Put<BYTE>(0).Put<BYTE>(0x04).Put<int>(1).Put<int>(1); // 24-28
    for (int i = 0; i < 16; ++i)                                                   // 29
        f.Put<DWORD>(0);
    f.Put(1.0).Put(0.5).Put(1.0).Put(0.5).Put<DWORD>(0).Put<DWORD>(0).Doubles(2);  // 30
    for (int i = 0; i < 6; ++i)                                                    // 31
        f.Put<BYTE>(0);
    // The unit mode decides whether lengths are converted on reading: the tests use 4, where they
    // are scaled by 0.3048, and 6, where they stay as written.
    f.Put<BYTE>(static_cast<BYTE>(unitMode)).Put<BYTE>(0).Put<BYTE>(0);           // 32-34
    f.Put<int>(16).Put(0.05).Put<int>(0);                                          // 36-38
    f.Doubles(5, 0.0165).Put(0.5);                                                 // 39, 40
    // A layer count of zero comes first, then the object count, which must match the number of
    // records the loop appends.
    f.Put<DWORD>(0).Put<DWORD>(static_cast<DWORD>(objects.size()));                // layers, objects
    for (const OldObject& object : objects) {
        // Each class is new to the archive: the tests list each class once.
        const std::string name = object.className;
        // This is how an archive introduces a class: the new-class tag, the schema, the length of
        // the name, then its letters without a terminator. For "OldMesh" that is 0xFFFF, 1, 7 and
        // seven letters. A second object of the same class would need a reference to the first
        // entry instead, which this loop does not write.
        f.Put<WORD>(0xFFFF).Put<WORD>(1).Put<WORD>(static_cast<WORD>(name.size()));
        f.data += name;
        f.Put(object.x).Put(object.y).Put(0.0);
    }
    // The string holds binary data with zero bytes inside, so it has to be passed on with its
    // length and not as a C string.
    return f.data;
}

// Notes every step the program and the later subsystems are asked for in the log.
class LoggingServices : public NullProgramServices, public IDocumentReadSteps {
public:
    void HideToolKit() override { Log().push_back("hide tool kit"); }
    void ClearViewStates() override { Log().push_back("view states"); }
    // Reports success, so the caller carries on as if the priorities had been applied.
    bool ReapplyPriorities() override
    {
        Log().push_back("priority");
        return true;
    }
    void RedrawMainFrame() override { Log().push_back("redraw"); }
    void CallScript(CQvxDoc&, const char* function) override { Log().push_back(std::string("script ") + function); }
    // Finding no bar leaves nothing to show or hide, so the log gets one entry for each lookup and
    // no more.
    CWnd* FindControlBarByTitle(const CString&) override
    {
        Log().push_back("bar");
        return nullptr;
    }
    void PostToMainFrame(UINT message, WPARAM, LPARAM, double) override
    {
        // Room for "post ", up to eight hexadecimal digits and the terminator, 14 characters in
        // all. Message 0x8836 becomes "post 8836".
        char text[16];
        std::snprintf(text, sizeof text, "post %X", message);
        Log().push_back(text);
    }
    void ConvertOldTrains(CDocInfo&) override { Log().push_back("trains"); }
    void ConnectTrackEnds(CDocInfo&) override { Log().push_back("connect"); }
};

class QvxSetUpTest : public QvxTestFolder {
protected:
    // The bars test hands the settings a profile that lives on its stack, so the pointer is taken
    // back here before another test can use it. The log is static and would otherwise carry its
    // entries into the next test.
    void TearDown() override
    {
        QvxSettings::SetProfile(nullptr);
        Log().clear();
        QvxTestFolder::TearDown();
    }
    // Every step the document asks for is noted in the log.
    static void LogEverything(CQvxDoc& doc, LoggingServices& services)
    {
        // One object plays both parts, so the calls to the program and those to the later
        // subsystems land in the same log in their true order. The document is given bare
        // pointers: declare the services before the document, so that they are destroyed after it.
        doc.mDocInfo.SetServices(&services);
        doc.SetReadSteps(&services);
    }
    CString WriteVersion10(int unitMode, const std::vector<OldObject>& objects)
    {
        // The name is the same on each call, so a test that loops over cases replaces the previous
        // file.
        const CString path = Path("old.qvx");
        WriteFile(path, Version10File(unitMode, objects));
        return path;
    }
};

TEST_F(QvxSetUpTest, OpeningRunsEveryStepInOrder)
{
    // Mode 6 leaves lengths unscaled, so the z of 1.0 checked below is the spline's lift alone.
    // The objects are listed in the order in which "mesh" and "spline" are expected.
    const CString path = WriteVersion10(6, {{"OldMesh", 1, 1}, {"OldSpline", 2, 2}, {"OldText", 3, 3}});
    LoggingServices services;
    CQvxDoc doc;
    LogEverything(doc, services);
    ASSERT_TRUE(doc.OnOpenDocument(path)) << Messages();
    const std::vector<std::string> expected = {
        "view states",                                        // open: the previous document's views
        "mesh", "spline",                                     // reading drops and converts
        "texts", "trains", "connect",                         // then links texts, old trains, track ends
        "view states", "post 8836",                           // set-up
        "view states", "post 8834", "bar", "bar",             // set-up done, bars
        "redraw", "priority"};
    // The whole list is compared, so an extra, missing or swapped step fails. Opening does not log
    // "hide tool kit", which a new document does.
    EXPECT_EQ(Log(), expected);

    ASSERT_EQ(doc.mDocInfo.mObjects.GetCount(), 2) << "the mesh without triangles is gone";
    auto* track = static_cast<WZObject*>(doc.mDocInfo.mObjects.GetHead());
    EXPECT_EQ(track->GetKind(), qvx::kKindPoint) << "the spline became the track made from it";
    EXPECT_EQ(track->GetStartPoint().z, 1.0);
    // The track was made without a document, so this link can only have been set by reading.
    EXPECT_EQ(track->GetDocument(), &doc.mDocInfo);
}

TEST_F(QvxSetUpTest, VeryOldFilesAreConvertedOnceWithTheirNotice)
{
    struct Case {
        int unitMode;
        double scale;  // feet of imperial files before version 31 become metres
    };
    // Mode 4 scales and mode 6 does not, while the move by the depth applies to both.
    for (const Case c : {Case{4, 0.3048}, Case{6, 1.0}}) {
        ClearMessages();
        CQvxDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(WriteVersion10(c.unitMode, {{"OldMarker", 1.0, 1.0}}))) << Messages();
        // The 4 x 4 drawing area gives a depth of 1.2192 in mode 4 and 4.0 in mode 6.
        const double depth = 4.0 * c.scale;
        EXPECT_DOUBLE_EQ(doc.mDocInfo.mDrawingSize.y, depth) << c.unitMode;
        const WZObject* marker = static_cast<WZObject*>(doc.mDocInfo.mObjects.GetHead());
        EXPECT_DOUBLE_EQ(marker->GetStartPoint().x, c.scale) << c.unitMode;
        // Scaled first, then moved by the scaled depth: 0.3048 + 1.2192 = 1.524 in mode 4, and 1.0
        // + 4.0 = 5.0 in mode 6.
        EXPECT_DOUBLE_EQ(marker->GetStartPoint().y, c.scale + depth) << "files before 75 move up by the depth";
        // The print layout is moved but not scaled: 5.2192 in mode 4 and 8.0 in mode 6.
        EXPECT_DOUBLE_EQ(doc.mDocInfo.mPrintLayout[2][1], 4.0 + depth);
        EXPECT_DOUBLE_EQ(doc.mDocInfo.mGridMajorX, c.scale);
        EXPECT_DOUBLE_EQ(doc.mDocInfo.mMinimumRadius, 0.5 * c.scale);
        EXPECT_DOUBLE_EQ(doc.mDocInfo.mTrackDimensions[0][0], 4.70833333333 * c.scale) << "the old gauge in feet";
        EXPECT_EQ(MessageCount(), 1) << Messages();
        EXPECT_NE(LastMessage().find("converted to a new format"), std::string::npos);
        EXPECT_TRUE(doc.mDocInfo.GetUndoMark()) << "recording is on again";
        EXPECT_TRUE(doc.mDocInfo.IsUndoAtBottom()) << "the conversion is not undoable";
    }
}

TEST_F(QvxSetUpTest, ToolkitTemplatesDoNotUseUpObjectNumbers)
{
    // The line entry's template comes from the kind's factory; this one takes an object number.
    struct LineFactory {
        // Member initialisers run before the constructor body, so this holds the factory in force
        // before the replacement is registered. The destructor puts it back even when an ASSERT
        // leaves the test early; otherwise later tests would get TemplateObject lines.
        ObjectFactory before = FindObjectFactory(qvx::kKindLine);
        LineFactory()
        {
            RegisterObjectFactory(qvx::kKindLine, [](IDocumentModel* d) -> WZObject* {
                auto* line = new TemplateObject(d);
                // The factory may be called without a document, and then there is no counter to
                // take a number from.
                if (d != nullptr)
                    d->AssignObjectNumber(line, FALSE, nullptr);
                return line;
            });
        }
        ~LineFactory() { RegisterObjectFactory(qvx::kKindLine, before); }
    } factory;
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Equality after SetUpDocument means that numbers taken by templates during set-up have been
    // given back.
    const int next = doc.mDocInfo.mNextObjectNumber;
    doc.SetUpDocument();
    EXPECT_EQ(doc.mDocInfo.mNextObjectNumber, next);
    auto* line = dynamic_cast<TemplateObject*>(doc.Tools().PrototypeTemplate(qvx::kKindLine));
    ASSERT_NE(line, nullptr);
    // Pointers are compared: the template must hold the document's own first record and not a copy
    // with equal values.
    EXPECT_EQ(line->mRecord, doc.mDocInfo.mCutAndFills.GetHead());
    EXPECT_TRUE(line->IsClearanceConflict());
    EXPECT_TRUE(line->IsTemplate());
    EXPECT_EQ(doc.mDocInfo.mDocument, &doc);
    EXPECT_EQ(doc.mDocInfo.Tools(), &doc.Tools());
    for (int kind = 0; kind < qvx::kToolKinds; ++kind)
        EXPECT_NE(doc.Tools().ToolOfKind(kind), nullptr) << kind;
}

TEST_F(QvxSetUpTest, OnOpenWaitsOnlyWhenScriptsRun)
{
    for (int disabled : {0, 1}) {
        // Preferences are renewed in each round, before mPreferences is used, so the earlier
        // round's switch does not linger.
        UsePreferences(1, 10);
        mPreferences->mDisableScripts = disabled;
        CQvxDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // The script has to be in place before SetUpDocument, which sets the countdown: 3 with
        // scripts on, 0 with them disabled.
        doc.mDocInfo.mAnimationScript = "function onOpen() end";
        doc.SetUpDocument();
        EXPECT_EQ(doc.mOnOpenCountdown, disabled ? 0 : 3);
    }
}

TEST_F(QvxSetUpTest, ClosingADocumentWithAScriptTellsTheScriptBeforeAndAfter)
{
    for (const char* script : {"", "function onCloseComplete() end"}) {
        LoggingServices services;
        // Closing deletes the document.
        auto* doc = new CQvxDoc;
        LogEverything(*doc, services);
        ASSERT_TRUE(doc->OnNewDocument());
        doc->mDocInfo.mAnimationScript = script;
        // Drops what OnNewDocument logged, leaving only the steps of closing.
        Log().clear();
        EXPECT_TRUE(doc->SaveModified());
        // The document is gone after this call, so the checks below use only the log. The services
        // must still be alive here, as the script is called while the document closes.
        doc->OnCloseDocument();
        std::vector<std::string> calls;
        std::copy_if(Log().begin(), Log().end(), std::back_inserter(calls),
                     [](const std::string& entry) { return entry.rfind("script ", 0) == 0; });
        // With no script text, neither function may be called. The prefix filter above leaves out
        // the other closing steps, so this test does not depend on them.
        const std::vector<std::string> expected =
            *script == '\0' ? std::vector<std::string>{}
                             : std::vector<std::string>{"script onClose", "script onCloseComplete"};
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(QvxSetUpTest, BarsShowAsTheyWereAtClose)
{
    CAppProfile profile("Quorvantis");
    profile.SetRegistryKey("Zeltor");
    // Both bars are stored as hidden, so a false among the results below comes from the profile.
    // The "Data" bar gets no entry here and is expected to show.
    profile.WriteProfileInt("Preferences", "DockWndVisibleAtClose", 0);
    profile.WriteProfileInt("Preferences", "LibraryBarVisibleAtClose", 0);
    QvxSettings::SetProfile(&profile);
    StringTable::Set({{5677, "Info Bar"}, {5184, "Library Bar"}, {5185, "Data"}});
    CWnd bar;
    for (int docking : {0, 1}) {
        UsePreferences(1, 10);
        mPreferences->mUseDockingWindow1 = docking;
        qvx::test::RecordingProgramServices services;
        // The one window stands for whichever bar is asked for, so the titles in barLookups tell
        // which bar was meant and the pairs in bars tell whether it was shown.
        services.barWindow = &bar;
        CQvxDoc doc;
        // Must come before OnNewDocument, which already looks up the bars.
        doc.mDocInfo.SetServices(&services);
        ASSERT_TRUE(doc.OnNewDocument());
        // With the docking window on, only "Info Bar" is looked up; with it off, "Data" and then
        // "Library Bar". The order counts in both lists.
        const std::vector<std::string> titles =
            docking ? std::vector<std::string>{"Info Bar"} : std::vector<std::string>{"Data", "Library Bar"};
        const std::vector<std::pair<CWnd*, bool>> shown =
            docking ? std::vector<std::pair<CWnd*, bool>>{{&bar, false}}
                    : std::vector<std::pair<CWnd*, bool>>{{&bar, true}, {&bar, false}};
        EXPECT_EQ(services.barLookups, titles) << docking;
        EXPECT_EQ(services.bars, shown) << docking;
    }
}

TEST_F(QvxSetUpTest, SavingTakesTheZoomToolsViewIntoDirectionTwo)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Set directly and not through the zoom tool, so the tool's history is still empty at the
    // first save and has nothing to put in place of these values.
    doc.mDocInfo.mViewCentre[2] = WZVector3(7.0, 8.0, 0.0);
    doc.mDocInfo.mPlanScale[2] = 3.0;
    ASSERT_TRUE(doc.OnSaveDocument(Path("stored.qvx")));
    CQvxDoc stored;
    ASSERT_TRUE(stored.OnOpenDocument(Path("stored.qvx")));
    EXPECT_EQ(stored.mDocInfo.mViewCentre[2].x, 7.0) << "an empty zoom history keeps the stored view";
    EXPECT_EQ(stored.mDocInfo.mPlanScale[2], 3.0);

    auto* zoom = dynamic_cast<WZZoomTool*>(doc.Tools().ToolOfKind(qvx::kToolZoom));
    ASSERT_NE(zoom, nullptr);
    doc.mDocInfo.SetZoom(2.0);
    // The factor applies to the current zoom: 2.0 x 2.5 = 5.0, which the second save stores over
    // the 3.0 set above. The centre stays at 7.0.
    zoom->ZoomByFactor(2.5);
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    CQvxDoc read;
    ASSERT_TRUE(read.OnOpenDocument(Path("plan.qvx")));
    EXPECT_EQ(read.mDocInfo.mPlanScale[2], 5.0);
    EXPECT_EQ(read.mDocInfo.mViewCentre[2].x, 7.0) << "no view moved it";
}

TEST_F(QvxSetUpTest, NewDocumentHidesTheToolKitAndCancelledCloseReselectsTheSelectTool)
{
    LoggingServices services;
    CQvxDoc doc;
    LogEverything(doc, services);
    ASSERT_TRUE(doc.OnNewDocument());
    // Guards the two index accesses below. Only the first two steps are fixed here; later ones may
    // change without failing this test.
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[0], "hide tool kit");
    EXPECT_EQ(Log()[1], "view states");
    doc.SetModifiedFlag(TRUE);
    // The answer has to be ready before SaveModified asks, and it asks because the modified flag
    // was set. Cancel makes it return false, and the document stays open.
    AnswerWith(IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());
    // The cancelled close puts the selection tool on with its "Select" method.
    ASSERT_NE(doc.Tools().CurrentTool(), nullptr);
    EXPECT_EQ(doc.Tools().CurrentTool()->GetKind(), qvx::kToolSelect);
    ASSERT_NE(doc.Tools().CurrentTool()->GetCurrentPrototype(), nullptr);
    EXPECT_EQ(doc.Tools().CurrentTool()->GetCurrentPrototype()->GetMethodId(), qvx::kMethodSelect);
}

TEST_F(QvxSetUpTest, TheDocumentKeepsItsOwnPathThroughAutomaticSavesAndExports)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.mDocInfo.GetDocumentPath(), "");
    ASSERT_TRUE(doc.DoSave(Path("plan.qvx")));
    EXPECT_EQ(doc.mDocInfo.GetDocumentPath(), Path("plan.qvx"));
    // Neither the automatic save nor the export may take over the path, or the next ordinary save
    // would go to the wrong file. Only DoSave and opening set it, as the checks around this show.
    ASSERT_TRUE(doc.AutoSave());
    ASSERT_TRUE(doc.ExportAsVersion(191, Path("old.qvx")));
    EXPECT_EQ(doc.mDocInfo.GetDocumentPath(), Path("plan.qvx"));

    CQvxDoc read;
    ASSERT_TRUE(read.OnOpenDocument(Path("old.qvx")));
    EXPECT_EQ(read.mDocInfo.GetDocumentPath(), Path("old.qvx"));
}

TEST_F(QvxSetUpTest, ANewDocumentHasItsEmbeddedRecords)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Each of the three arrays has nine entries, and all must exist straight after OnNewDocument,
    // with no further set-up call.
    for (int i = 0; i < 9; ++i) {
        EXPECT_NE(doc.mDocInfo.mTurnoutSettings[i], nullptr) << i;
        EXPECT_NE(doc.mDocInfo.mTurnoutSymbolsA[i], nullptr) << i;
        EXPECT_NE(doc.mDocInfo.mTurnoutSymbolsB[i], nullptr) << i;
    }
    EXPECT_NE(doc.mDocInfo.mDefaultSymbol, nullptr);
    EXPECT_NE(doc.mDocInfo.mCatenary, nullptr);
}

} // namespace
