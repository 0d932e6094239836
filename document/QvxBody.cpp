// The document file's body: layers, cut-and-fill records, top-level objects and saved meshes, with
// the repairs of reading and the bracket around every transfer.

#include "document/QvxBody.h"
#include "document/QvxDoc.h"
#include "document/QvxFileRecords.h"
#include "document/QvxFileState.h"
#include "document/ReadSteps.h"
#include "foundation/LogFile.h"
#include "objects/TransferContext.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupFile.h"
#include "objects/WZLayer.h"
#include "platform/core/CArchive.h"
#include "platform/core/StringTable.h"

#include <chrono>
#include <exception>
#include <functional>
#include <new>
#include <vector>

namespace qvx {

namespace {

double NowMs()
{
    using namespace std::chrono;
    // The steady clock keeps durations right when the system time is changed.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void RefuseBody(const CString& text)
{
    AfxThrowArchiveException(CArchiveException::badIndex, text);
}

// A record just read joins its list, or is dropped with the read when the list cannot grow.
void AddTailOrDrop(qvx::TransferContext& transfer, CObList& list, CObject* record)
{
    try {
        list.AddTail(record);
    } catch (...) {
        // The list did not take the record, so the transfer context takes it over and it is freed
        // when the transfer ends.
        transfer.Drop(record);
        throw;
    }
}

// Errors of the standard library reach the document's callers as what they report: running out of
// memory as out of memory, others (lengths) as archive errors; class-library errors pass unchanged.
[[noreturn]] void RethrowAsArchiveError()
{
    // To be called only from a catch block, because the bare throw raises the exception being
    // handled again so that its type can be sorted. The bad_alloc handler has to stand before that
    // of its base class std::exception.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::exception& e) {
        AfxThrowArchiveException(CArchiveException::genericException, e.what());
    }
}

// All four parts must be equal; one differing part makes the file count as another program's. The
// answer decides the layer limit and whether a large number of saved meshes is believed.
bool IsWrittenByThisProgram(const CDocInfo& doc)
{
    for (int i = 0; i < 4; ++i) {
        if (doc.mReadWriterVersion[i] != kWriterVersion[i])
            return false;
    }
    return true;
}

// Top-level objects that reading drops: templates and meshes without triangles besides what groups drop.
bool IsDroppedTopLevel(WZObject* object)
{
    if ((object->mFlags2 & kFlag2Template) != 0)
        return true;
    // For a mesh the triangle count alone decides; the test shared with groups is not reached.
    if (object->GetKind() == kKindMesh)
        return object->TriangleCount() == 0;
    return IsDroppedOnRead(object);
}

// Splines of files before version 204 become track; without a track maker they stay splines.
WZObject* ConvertedOldObject(TransferContext& transfer, WZObject* object, int version)
{
    if (version >= 204 || object->GetKind() != kKindSpline)
        return object;
    WZObject* track = object->TrackFromOldSpline();
    if (track == nullptr)
        return object;
    // Once the track exists the spline belongs to the drop list, so the caller must go on with the
    // returned pointer only.
    transfer.Drop(object);
    return track;
}

// The status text grows by a dot every 400 ms during a long transfer and starts again when it has
// grown by more than 13 characters.
class ProgressDots {
public:
    // mText copies mBase, not the moved-from parameter, which works because mBase is declared, and
    // so initialised, first.
    ProgressDots(CString base, const std::function<void(const CString&)>& show)
        : mBase(std::move(base)), mText(mBase), mShow(show), mLast(NowMs())
    {
    }
    void Step()
    {
        const double now = NowMs();
        if (now - mLast <= 400.0)
            return;
        mLast = now;
        mText += ".";
        // Up to 13 dots are shown; the fourteenth step puts the bare text back.
        if (mText.GetLength() > mBase.GetLength() + 13)
            mText = mBase;
        mShow(mText);
    }

private:
    CString mBase;
    CString mText;
    std::function<void(const CString&)> mShow;
    double mLast;
};

bool IsLeftOutOfVersion191(int kind)
{
    return kind == kKindMath || kind == kKindSpline || kind == kKindWater || kind == kKindCurve || kind == kKindObj;
}

} // namespace

int MaxLayerCount(const CDocInfo& doc)
{
    return IsWrittenByThisProgram(doc) ? kMaxLayersOwnFiles : kMaxLayersOlderFiles;
}

} // namespace qvx

using namespace qvx;

// Brackets one transfer of the document's file: lends the archive the document's transfer context and
// holds the busy flags up; whatever way the transfer ends, the flags come down and the objects dropped
// on the way are freed.
class CQvxDoc::TransferScope {
public:
    TransferScope(CQvxDoc& doc, CArchive& ar) : mDoc(doc), mTransfer(&doc.mDocInfo), mScope(ar, mTransfer)
    {
        mDoc.mTransferBusy = true;
        mDoc.mDocInfo.mFileTransfer = true;
    }
    ~TransferScope()
    {
        mDoc.mDocInfo.mFileTransfer = false;
        mDoc.mTransferBusy = false;
    }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

    TransferContext& Transfer() { return mTransfer; }

private:
    CQvxDoc& mDoc;
    TransferContext mTransfer;
    // Declared last so that it is destroyed first, while the context it lent to the archive still
    // exists.
    ArchiveContextScope mScope;
};

// Runs a whole read or write under the document mutex, with WriteBody or ReadBody doing the work
// inside a TransferScope. Errors leave as archive or memory exceptions after the document's export
// flags and version have been reset, and mRefusal then holds the text the transfer recorded.
void CQvxDoc::Serialize(CArchive& ar)
{
    EnsureDocumentFileStrings();
    CInScopeLock lock(&DocumentMutex());
    mTransferStart = NowMs();
    mDocInfo.mSpiralCommandFlag = false;
    mRefusal.Empty();
    // Automatic saves and exports go to other files; the document keeps its own path.
    if (!mSideWrite)
        mDocInfo.mPathName = ar.m_strFileName;
    CString format;
    StringTable::Lookup(ar.IsLoading() ? 5460 : 5461, format);
    mStatusText.Format(format, (LPCTSTR)ar.m_strFileName);
    // Stands outside the try block so that the handler can still read the refusal text from its
    // context.
    TransferScope scope(*this, ar);
    Status(mStatusText, -600000);
    try {
        if (ar.IsStoring())
            WriteBody(ar);
        else
            ReadBody(ar);
    } catch (...) {
        // Neither an export request nor the version taken from a file that failed may carry over
        // into the next transfer.
        mDocInfo.ClearExportFlags();
        mDocInfo.mFileVersion = kCurrentFileVersion;
        mRefusal = scope.Transfer().mRefusal;
        Status(CString(), -1);
        RethrowAsArchiveError();
    }
    mMissingTextureFiles = scope.Transfer().mMissingTextureFiles;
    // Writing leaves the errors of the last read in place.
    if (ar.IsLoading())
        mObjectsWithErrors = scope.Transfer().mObjectsWithErrors;
    const double elapsed = NowMs() - mTransferStart;
    if (elapsed > 1000.0) {
        CString seconds;
        StringTable::Lookup(5458, format);
        // Whole seconds and tenths: 2350 ms give 2 and 350 / 100 = 3.
        seconds.Format(format, static_cast<int>(elapsed / 1000), static_cast<int>(static_cast<long long>(elapsed) % 1000 / 100));
        Status(seconds, -3000);
    } else {
        Status(CString(), -1);
    }
    mTransferDuration = elapsed;
    mLastTransferEnd = NowMs();
}

// Writes the sections in the order ReadBody expects: document info, layers, cut-and-fill records,
// top-level objects, saved meshes. Each list is preceded by its count, so a changed order or a
// missing count would make the reader take one section for another.
void CQvxDoc::WriteBody(CArchive& ar)
{
    WZVector3 centre;
    double planScale = 1.0;
    // Slot 2 of the view arrays is refreshed only when the call answers true; otherwise it keeps
    // its earlier values.
    if (ZoomToolView(centre, planScale)) {
        mDocInfo.mViewCentre[2] = centre;
        mDocInfo.mPlanScale[2] = planScale;
    }
    // Takes the camera target from the origin object as it stands now, before the document info is
    // serialized.
    if (mDocInfo.mOriginObjectNumber != 0) {
        for (POSITION pos = mDocInfo.mCurrentList->GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(mDocInfo.mCurrentList->GetNext(pos));
            if (object->GetKind() == kKindOrigin && object->mNumber == mDocInfo.mOriginObjectNumber) {
                mDocInfo.mCameraTarget = object->GetStartPoint();
                break;
            }
        }
    }
    mDocInfo.Serialize(ar);

    ar << static_cast<DWORD>(mDocInfo.mLayers.GetCount());
    for (POSITION pos = mDocInfo.mLayers.GetHeadPosition(); pos != nullptr;)
        WriteObjectRecord(ar, mDocInfo.mLayers.GetNext(pos));
    ar << static_cast<DWORD>(mDocInfo.mCutAndFills.GetCount());
    for (POSITION pos = mDocInfo.mCutAndFills.GetHeadPosition(); pos != nullptr;)
        WriteCutAndFill(ar, *static_cast<WZCutAndFill*>(mDocInfo.mCutAndFills.GetNext(pos)));
    if (mDocInfo.mCurrentCutAndFill == nullptr && !mDocInfo.mCutAndFills.IsEmpty())
        mDocInfo.mCurrentCutAndFill = static_cast<WZCutAndFill*>(mDocInfo.mCutAndFills.GetHead());

    // Older versions cannot hold some kinds; a track goes as its pieces, each with a new number.
    const bool version191 = mDocInfo.mExport191 || mDocInfo.mExport119;
    // Gathered first because the count goes ahead of the records and is known only after skipping
    // and splitting. In an old-version export, ten objects with one spline and one track of four
    // pieces become 8 + 4 = 12 records.
    std::vector<WZObject*> objects;
    CObList pieces;
    for (POSITION pos = mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mDocInfo.mObjects.GetNext(pos));
        if (version191 && IsLeftOutOfVersion191(object->GetKind()))
            continue;
        if (version191 && object->GetKind() == kKindTrack) {
            // Emptied for each track, or the pieces of the previous one would be written again.
            pieces.RemoveAll();
            object->CollectPieces(pieces);
            for (POSITION at = pieces.GetHeadPosition(); at != nullptr;) {
                auto* piece = static_cast<WZObject*>(pieces.GetNext(at));
                mDocInfo.AssignObjectNumber(piece, FALSE, nullptr);
                objects.push_back(piece);
            }
            continue;
        }
        objects.push_back(object);
    }
    ar << static_cast<DWORD>(objects.size());
    ProgressDots dots(mStatusText, [this](const CString& text) { ShowProgress(text); });
    for (WZObject* object : objects) {
        WriteObjectRecord(ar, object);
        dots.Step();
    }

    if (mDocInfo.SavedMeshesNotWritten()) {
        // A count is written even when the meshes are left out, because the reader expects one
        // here.
        ar << static_cast<DWORD>(0);
    } else {
        ar << static_cast<DWORD>(mDocInfo.mSavedMeshes.GetCount());
        for (POSITION pos = mDocInfo.mSavedMeshes.GetHeadPosition(); pos != nullptr;)
            WriteObjectRecord(ar, mDocInfo.mSavedMeshes.GetNext(pos));
    }
    mDocInfo.ClearExportFlags();
    // Written, the document is in the current format.
    mDocInfo.mFileVersion = kCurrentFileVersion;
}

// Fills the document section by section; the version found in the document info decides which
// sections the file has. Refusals are thrown from wherever they arise, and Serialize turns them
// into what the caller sees.
void CQvxDoc::ReadBody(CArchive& ar)
{
    mDocInfo.mDuplicateNumberObjects.RemoveAll();
    mDocInfo.mDocument = this;
    // Cleared before the records are deleted, so that it never points at a freed one.
    mDocInfo.mCurrentCutAndFill = nullptr;
    while (!mDocInfo.mCutAndFills.IsEmpty())
        delete mDocInfo.mCutAndFills.RemoveHead();
    TransferContext& transfer = *TransferOf(ar);
    mDocInfo.mIsLibrary = mAsLibrary;
    try {
        // Archive and memory errors alike become one refusal text. The caught CException is
        // deleted because a new exception takes its place.
        mDocInfo.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        RefuseBody("Could not read DocInfo");
    } catch (const std::bad_alloc&) {
        RefuseBody("Could not read DocInfo");
    }
    // Both values come from the document info and can be taken only after it has been read.
    const int version = mDocInfo.mFileVersion;
    const DWORD maxLayers = static_cast<DWORD>(MaxLayerCount(mDocInfo));

    DWORD count = 0;
    ar >> count;
    // Checked before the loop, so that a damaged count is refused without trying to read that many
    // records.
    if (count > maxLayers)
        RefuseBody("Too many layers");
    for (DWORD i = 0; i < count; ++i) {
        CObject* read = ReadObjectRecord(ar);
        auto* layer = dynamic_cast<WZLayer*>(read);
        if (layer == nullptr) {
            // RefuseBody does not return, so the unwanted record has to be handed over first.
            transfer.Drop(read);
            RefuseBody("Too many layers");
        }
        layer->mDocument = &mDocInfo;
        AddTailOrDrop(transfer, mDocInfo.mLayers, layer);
    }
    // Needs the complete layer list, since it looks up the current layer by number.
    ResolveCurrentLayer();
    mDocInfo.RenumberSeparatorLayers();

    // Older files have no such section; reading a count from them would swallow the count of the
    // objects. They get one default record instead.
    if (version >= 96) {
        ar >> count;
        if (count > maxLayers)
            RefuseBody("Too many layers");
        for (DWORD i = 0; i < count; ++i) {
            WZCutAndFill* record = ReadCutAndFill(ar);
            if (record == nullptr)
                continue;
            record->mDocument = &mDocInfo;
            AddTailOrDrop(transfer, mDocInfo.mCutAndFills, record);
        }
        mDocInfo.RemoveDuplicateCutAndFills();
        // Chosen after duplicates are removed, so that it cannot name a removed record.
        mDocInfo.mCurrentCutAndFill =
            mDocInfo.mCutAndFills.IsEmpty() ? nullptr : static_cast<WZCutAndFill*>(mDocInfo.mCutAndFills.GetHead());
    } else {
        AddDefaultCutAndFill();
    }

    ReadTopLevelObjects(ar);

    bool haveOrigin = false;
    bool haveCamera = false;
    // The first origin and the first camera in the list win, and the walk stops once both are
    // found. Where one is missing, the values already in the document info stay.
    for (POSITION pos = mDocInfo.mCurrentList->GetHeadPosition(); pos != nullptr && !(haveOrigin && haveCamera);) {
        auto* object = static_cast<WZObject*>(mDocInfo.mCurrentList->GetNext(pos));
        if (!haveOrigin && object->GetKind() == kKindOrigin) {
            haveOrigin = true;
            mDocInfo.mCameraTarget = object->GetStartPoint();
            mDocInfo.mOriginObjectNumber = object->mNumber;
        } else if (!haveCamera && object->GetKind() == kKindCamera) {
            haveCamera = true;
            mDocInfo.mCameraEye = object->GetStartPoint();
            mDocInfo.mCameraFollowNumber = object->mNumber;
        }
    }
    // Comes after the objects because a saved mesh is kept only when a mesh of its number is among
    // them.
    if (version >= 95)
        ReadSavedMeshes(ar);
    transfer.ReleaseDropped();
    AfterReading(transfer);
}

// Reads the counted objects one by one, drops or converts some, and adds the rest to the document.
// One object that cannot be read refuses the whole file, with its sequence number in the message.
void CQvxDoc::ReadTopLevelObjects(CArchive& ar)
{
    const int version = mDocInfo.mFileVersion;
    TransferContext& transfer = *TransferOf(ar);
    GroupReadState& groups = transfer.mGroups;
    DWORD count = 0;
    ar >> count;
    ProgressDots dots(mStatusText, [this](const CString& text) { ShowProgress(text); });
    for (DWORD seq = 0; seq < count; ++seq) {
        dots.Step();
        groups.sequence = static_cast<int>(seq);
        CObject* read = nullptr;
        CString error;
        try {
            read = ReadObjectRecord(ar);
        } catch (CException* e) {
            error = e->GetErrorText();
            e->Delete();
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Both kinds of exception arrive here as text, so they are logged and refused in one
        // place, after the handlers have ended.
        if (!error.IsEmpty()) {
            CString text;
            text.Format("Trouble reading object (seq %d)", static_cast<int>(seq));
            LogPrintfLevel(LogError, "%s", (LPCTSTR)text);
            LogPrintfLevel(LogError, "Exception: %s", (LPCTSTR)error);
            RefuseBody(text);
        }
        if (read == nullptr) {
            // Before version 180 an empty record is tolerated and skipped; from then on it refuses
            // the file.
            if (version < 180)
                continue;
            CString text;
            text.Format("Bad top-level object (seq %d)", static_cast<int>(seq));
            RefuseBody(text);
        }
        auto* object = dynamic_cast<WZObject*>(read);
        if (object == nullptr) {
            transfer.Drop(read);
            CString text;
            text.Format("Trouble reading object (seq %d)", static_cast<int>(seq));
            RefuseBody(text);
        }
        // Keeps the last three numbers, newest first: after objects 5, 8 and 9 it holds 9, 8, 5.
        // Shifting starts at the oldest so nothing is overwritten early, and objects dropped below
        // are counted too.
        groups.numbers[2] = groups.numbers[1];
        groups.numbers[1] = groups.numbers[0];
        groups.numbers[0] = object->mNumber;
        if (IsDroppedTopLevel(object)) {
            transfer.Drop(object);
            continue;
        }
        try {
            // Assigned to the same variable so that the handler below deals with the track; the
            // spline it replaced is already on the drop list.
            object = ConvertedOldObject(transfer, object, version);
            object->SetDocument(&mDocInfo, TRUE);
            object->RefreshPlanBounds();
            mDocInfo.AddObject(object, TRUE, TRUE);
        } catch (...) {
            // Out of memory on the way: the object goes with the read unless the document holds it.
            if (mDocInfo.mObjects.Find(object) == nullptr)
                transfer.Drop(object);
            throw;
        }
    }
}

void CQvxDoc::ReadSavedMeshes(CArchive& ar)
{
    TransferContext& transfer = *TransferOf(ar);
    transfer.mReadingSavedMeshes = true;
    DWORD count = 0;
    ar >> count;
    // Older programs never wrote so many: from them such a count is no count, and the document opens
    // without its saved meshes. This program keeps every saved mesh and reads its own files whole.
    if (count >= kSavedMeshLimitOlderFiles && !IsWrittenByThisProgram(mDocInfo))
        count = 0;
    // This is the last section of the file, so a count set to 0 can leave the remaining records
    // unread.
    for (DWORD i = 0; i < count; ++i) {
        CObject* read = ReadObjectRecord(ar);
        auto* mesh = dynamic_cast<WZObject*>(read);
        // A mesh without a positive number could not be matched to an object, so it goes the same
        // way as a record of another type.
        if (mesh == nullptr || mesh->mNumber < 1) {
            transfer.Drop(read);
            continue;
        }
        // Kept when a top-level mesh has the same number, or when a group or turnout contains a
        // mesh with it. A matching number on another kind of object is not enough.
        bool kept = false;
        for (POSITION pos = mDocInfo.mObjects.GetHeadPosition(); pos != nullptr && !kept;) {
            auto* object = static_cast<WZObject*>(mDocInfo.mObjects.GetNext(pos));
            const int kind = object->GetKind();
            if (kind == kKindMesh)
                kept = object->mNumber == mesh->mNumber;
            else if (kind == kKindGroup || kind == kKindTurnout) {
                const WZObject* inside = object->FindByNumber(mesh->mNumber);
                kept = inside != nullptr && inside->GetKind() == kKindMesh;
            }
        }
        if (kept)
            mDocInfo.mSavedMeshes.AddTail(mesh);
        else
            transfer.Drop(mesh);
    }
    transfer.mReadingSavedMeshes = false;
}

// The layer with the stored number becomes current and the former one loses its mark. If there is
// no such layer, an existing current layer stays; failing that, the head of the list is taken,
// after a default layer has been added to an empty list.
void CQvxDoc::ResolveCurrentLayer()
{
    WZLayer* wanted = mDocInfo.FindLayer(mDocInfo.mCurrentLayerNumber);
    if (wanted != nullptr) {
        if (mDocInfo.mCurrentLayer != nullptr)
            mDocInfo.mCurrentLayer->mIsCurrent = 0;
        wanted->mIsCurrent = 1;
        mDocInfo.mCurrentLayer = wanted;
    }
    if (mDocInfo.mCurrentLayer == nullptr) {
        if (mDocInfo.mLayers.IsEmpty())
            AddDefaultLayer();
        mDocInfo.mCurrentLayer = static_cast<WZLayer*>(mDocInfo.mLayers.GetHead());
        mDocInfo.mCurrentLayer->mIsCurrent = 1;
    }
}

void CQvxDoc::AddDefaultLayer()
{
    auto* layer = new WZLayer();
    layer->mName = sDefaultLayerName;
    layer->mVisible = 1;
    // Without a template the plan's one layer stands in for its track layer: what is drawn on it is
    // track, with rails, ties and joined ends.
    layer->mNewObjectsAsTrack = 1;
    mDocInfo.AddLayer(nullptr, layer, true);
    // Only fills a gap: a current layer that is already set is not displaced by the new one.
    if (mDocInfo.mCurrentLayer == nullptr) {
        mDocInfo.mCurrentLayer = static_cast<WZLayer*>(mDocInfo.mLayers.GetHead());
        mDocInfo.mCurrentLayer->mIsCurrent = 1;
    }
}

void CQvxDoc::AddDefaultCutAndFill()
{
    mDocInfo.AddCutAndFill(new WZCutAndFill(&mDocInfo), true);
    mDocInfo.mCurrentCutAndFill = static_cast<WZCutAndFill*>(mDocInfo.mCutAndFills.GetHead());
}

// Repairs and completes the document once all sections are in: unused textures go, duplicate
// numbers are fixed, linked texts updated, old trains converted and track ends connected. The last
// two depend on mReadSteps and are left out when it is null.
void CQvxDoc::AfterReading(TransferContext& transfer)
{
    const int version = mDocInfo.mFileVersion;
    mDocInfo.mDocumentElevation = 0.0;
    for (POSITION pos = mDocInfo.mTextures.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on before the removal, so deleting the element at the saved position
        // does not disturb the walk.
        const POSITION at = pos;
        CObject* texture = mDocInfo.mTextures.GetNext(pos);
        if (!TextureInUse(mDocInfo, texture)) {
            mDocInfo.mTextures.RemoveAt(at);
            delete texture;
        }
    }
    GroupReadState& groups = transfer.mGroups;
    if (groups.nestingReduced) {
        // Reset even for a library, which is spared the message.
        groups.nestingReduced = false;
        if (!mDocInfo.mIsLibrary)
            Tell(5682, MB_OK | MB_ICONEXCLAMATION);
    }
    mDocInfo.FixDuplicateObjectNumbers();
    mDocInfo.UpdateLinkedTexts();
    mFromOlderVersion = version < kCurrentFileVersion;
    if (version < 140 && mReadSteps != nullptr)
        mReadSteps->ConvertOldTrains(mDocInfo);
    mDocInfo.mConnectionsDirty = true;
    if (mReadSteps != nullptr)
        mReadSteps->ConnectTrackEnds(mDocInfo);
    // Reading already refreshed these bounds object by object; this pass takes in whatever the
    // steps above have changed since.
    for (POSITION pos = mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mDocInfo.mObjects.GetNext(pos))->RefreshPlanBounds();
    mDocInfo.mSettingsBit2 = true;
    // Sets one bit and leaves the others as they were read.
    mDocInfo.mSwitchWord |= 0x02;
}
