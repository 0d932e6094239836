/*
 * Runs a plan document through its life: it is created from a template or opened, set up, saved,
 * auto-saved, exported to older formats and closed. New and opened documents meet in
 * SetUpDocument, which resets the run-time state, builds the tools, converts old lengths and then
 * tells the main frame. Writing takes two routes: OnSaveDocument goes through the base class, with
 * OnBeforeReplace dealing with the previous file, while auto-saves and exports go through
 * WriteSideFile. The plan's data sits in mDocInfo, and the methods that open, write or close the
 * document hold DocumentMutex while they use it. File headers are checked before loading begins,
 * so a refused file does not empty the document.
 */
#include "document/QvxDoc.h"

#include "document/DocBars.h"
#include "document/QvxBackup.h"
#include "document/QvxFileRecords.h"
#include "document/QvxFileState.h"
#include "foundation/HiResClock.h"
#include "foundation/Locks.h"
#include "foundation/LogFile.h"
#include "objects/TransferContext.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupFile.h"
#include "objects/WZGroupOps.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/ObjectKinds.h"
#include "objects/tools/DrawingHooks.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/CMemFile.h"
#include "platform/core/StringTable.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/View.h"
#include "preferences/CWZPreferences.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

CString CQvxDoc::sDataFolder;
CString CQvxDoc::sDefaultLayerName = "Layer 0";

namespace {

// May be null, so callers test it and each picks its own fallback for a missing setting.
const CWZPreferences* Prefs()
{
    return CWZPreferences::Instance();
}

CString FileNameOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The first 16 bytes: versions above 168 carry the magic at byte 12.
constexpr UINT kMsgDocumentChanged = 0x8834;
constexpr UINT kMsgMissingTextures = 0x8875;

bool MultiThreaded()
{
    return Prefs() != nullptr && Prefs()->mMultiThreaded != 0;
}

// Re-applies the application's priorities after a document was opened (or failed to open).
void ReapplyPriority(IProgramServices& services)
{
    if (services.ReapplyPriorities())
        return;
    // This is the fallback for when the services did not set the priorities themselves. Process
    // number 0 means the calling process, and a negative nice value means a higher priority.
    if (Prefs() == nullptr || Prefs()->mRunAggressive == 0)
        return;
    // Raising the priority needs a privilege the user may lack; the program then runs as it is.
    if (::setpriority(PRIO_PROCESS, 0, -5) != 0)
        LogPrintfLevel(LogWarning, "The process priority could not be raised");
}

// Reads the first bytes of a regular file; anything else (a FIFO, a device) is refused at once.
bool ReadHead(const CString& path, BYTE (&head)[16], size_t& length)
{
    const int fd = qvx::OpenRegularFile(path);
    if (fd < 0)
        return false;
    // An empty file counts as a success with length 0; only a failed read returns false. The
    // caller passes a zeroed buffer, so bytes beyond the length read as zero.
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    length = got > 0 ? static_cast<size_t>(got) : 0;
    return got >= 0;
}

// Takes the first four bytes as a little-endian version and asks for the magic only above 168.
// Bytes A8 00 00 00 give 168 and pass at once; A9 00 00 00 give 169 and need at least 16 bytes
// with the magic at offset 12. A top byte of 80 hex or more makes the number negative, which is
// refused like zero.
bool HeaderLooksValid(const BYTE (&head)[16], size_t length)
{
    // A file too short to hold a version is not judged here; it goes on to the normal loading
    // path.
    if (length < 4)
        return true;
    const WORD low = static_cast<WORD>(head[0] | (head[1] << 8));
    const WORD high = static_cast<WORD>(head[2] | (head[3] << 8));
    const int version = static_cast<int>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
    if (version <= 0)
        return false; // a file of zeros, say: no document has version 0
    if (version <= 168)
        return true;
    // Four bytes are compared, so the zero that ends the literal must be in the file too.
    return length >= 16 && std::memcmp(head + 12, "qvx", 4) == 0;
}

} // namespace

IMPLEMENT_DYNCREATE(CQvxDoc, CDocument)

CQvxDoc::CQvxDoc() : mToolSet(std::make_unique<WZToolSet>(mDocInfo, *this))
{
    qvx::EnsureDocumentFileStrings();
    // mDocInfo only borrows this pointer; mToolSet keeps ownership.
    mDocInfo.mToolSet = mToolSet.get();
}

CQvxDoc::~CQvxDoc()
{
    // Entries and tools go before the objects they refer to.
    mToolSet->Clear();
}

IProgramServices& CQvxDoc::Services() const
{
    return mDocInfo.Services();
}

int CQvxDoc::Tell(const CString& text, UINT type) const
{
    return Services().MessageBox(text, type, 0);
}

int CQvxDoc::Tell(UINT textId, UINT type) const
{
    return Services().MessageBoxOf(textId, type);
}

void CQvxDoc::Status(const CString& text, int durationMs) const
{
    Services().ShowStatusText(text, durationMs);
}

// Does nothing when a thread is already there or the preference is off, so it can be called again.
// New and opened documents call it after their set-up is done.
void CQvxDoc::StartCalcThread()
{
    if (mDocInfo.mCalcThread == nullptr && MultiThreaded())
        Services().StartCalcThread(*this);
}

void CQvxDoc::ShowProgress(const CString& text) const
{
    Status(text, -600000);
    Services().SetInfoBarText(text);
}

// Returns the document to its defaults, and also deletes the auto-save file of a plan that was
// never saved. The base class calls it while creating and opening, before SetUpDocument has run
// for the first time; mSetUpDone tells those calls from later ones.
void CQvxDoc::DeleteContents()
{
    // New and opened documents are emptied before their tools exist, and keep their routing.
    if (mSetUpDone != 0)
        mContentsDeleted = true;
    // An edited copy's handles are its own, not the document's.
    if (mToolSet != nullptr && mToolSet->CurrentTool() != nullptr)
        mToolSet->CurrentTool()->DropEdit();
    DiscardUnsavedAutoSave();
    mDocInfo.DeleteContents();
    mDocInfo.SetDefaults(mAsLibrary);
    mDocInfo.mChangedSinceAutoSave = false;
    mFromOlderVersion = false;
}

// Deep-copies a record by writing it to memory and reading it back, so the copy shares nothing
// with the source document through its stored form. Both archives carry the same transfer context,
// tied to this document. An exception is swallowed: the caller gets no word of it and goes on with
// the next record.
void CQvxDoc::CopyRecord(CObject& from, std::unique_ptr<CObject>& to, const char* className)
{
    try {
        CMemFile memory;
        qvx::TransferContext transfer(&mDocInfo);
        {
            CArchive out(&memory, CArchive::store);
            out.SetContext(&transfer);
            from.Serialize(out);
            // Closing flushes the archive's buffer into the memory file; without it the reader
            // below could miss the end of the record.
            out.Close();
        }
        memory.SeekToBegin();
        CArchive in(&memory, CArchive::load);
        in.SetContext(&transfer);
        qvx::TransferRecord(in, to, className);
    } catch (CException* e) {
        e->Delete();
    }
}

// Searches the template for the first placed turnout with this record index and copies its data
// and whichever of its two symbols exist. Later turnouts of the same index are ignored, and
// without a match the slots keep what they had.
void CQvxDoc::LoadTurnoutDefaults(CQvxDoc& library, int index)
{
    for (POSITION pos = library.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(library.mDocInfo.mObjects.GetNext(pos));
        auto* turnout = object->GetKind() == qvx::kKindTurnout ? dynamic_cast<ITurnoutRecords*>(object) : nullptr;
        if (turnout == nullptr || turnout->TurnoutRecordIndex() != index)
            continue;
        CopyRecord(*turnout->TurnoutDataRecord(), mDocInfo.mTurnoutSettings[index], "WZTurnoutData");
        if (CObject* symbol = turnout->SymbolRecord(0))
            CopyRecord(*symbol, mDocInfo.mTurnoutSymbolsA[index], "WZSymbol");
        if (CObject* symbol = turnout->SymbolRecord(1))
            CopyRecord(*symbol, mDocInfo.mTurnoutSymbolsB[index], "WZSymbol");
        return;
    }
}

// Fills a new document from Defaults.qvx in the data folder, read into a temporary second
// document. Returns false when the folder is unset, the file is unreadable or no layer came out of
// it; OnNewDocument then adds a default layer instead.
bool CQvxDoc::LoadTemplate()
{
    if (sDataFolder.IsEmpty())
        return false;
    CString path = sDataFolder;
    if (path.Right(1) != "/")
        path += "/";
    path += "Defaults.qvx";
    if (::access(path, R_OK) != 0)
        return false;

    CQvxDoc library;
    // Must be set before DeleteContents, which passes it to SetDefaults, and before reading,
    // because ReportSaveLoadException also looks at it.
    library.mAsLibrary = true;
    library.DeleteContents();
    try {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        // The flag keeps the archive's destructor from flushing when an exception unwinds past it.
        // The archive is declared after the file, so it is destroyed first.
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_strFileName = path;
        library.Serialize(ar);
    } catch (CException* e) {
        LogPrintf("Template not read: %s", (LPCTSTR)e->GetErrorText());
        e->Delete();
        return false;
    }

    // The current layer is carried over by name, since the library's layer pointers mean nothing
    // here: this document gets newly made layers. If names repeat, the first match becomes
    // current.
    const CString currentName = library.mDocInfo.mCurrentLayer ? library.mDocInfo.mCurrentLayer->mName : CString();
    for (POSITION pos = library.mDocInfo.mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* source = static_cast<WZLayer*>(library.mDocInfo.mLayers.GetNext(pos));
        auto* layer = new WZLayer(&mDocInfo);
        layer->CopyFrom(*source);
        // CopyFrom may bring the mark along; it is cleared on each copy so that just one layer is
        // marked once the current one is chosen below.
        layer->mIsCurrent = 0;
        mDocInfo.AddLayer(nullptr, layer, true);
    }
    WZLayer* current = nullptr;
    for (POSITION pos = mDocInfo.mLayers.GetHeadPosition(); pos != nullptr && current == nullptr;) {
        auto* layer = static_cast<WZLayer*>(mDocInfo.mLayers.GetNext(pos));
        if (layer->mName == currentName)
            current = layer;
    }
    // No layer has the remembered name, for instance because the template had no current layer, so
    // the first one serves.
    if (current == nullptr && !mDocInfo.mLayers.IsEmpty())
        current = static_cast<WZLayer*>(mDocInfo.mLayers.GetHead());
    if (current == nullptr)
        return false;
    mDocInfo.mCurrentLayer = current;
    current->mIsCurrent = 1;

    // The remembered turnout settings go across as their stored records; a turnout placed in the
    // template gives its own design and labels instead.
    for (int index : {0, 2, 1, 3, 4, 5, 6, 7, 8}) {
        // The stored record goes first because LoadTurnoutDefaults writes to the same slot; in the
        // other order the stored settings would overwrite those of the placed turnout.
        if (library.mDocInfo.mTurnoutSettings[index] != nullptr)
            CopyRecord(*library.mDocInfo.mTurnoutSettings[index], mDocInfo.mTurnoutSettings[index], "WZTurnoutData");
        LoadTurnoutDefaults(library, index);
    }
    return true;
}

// The base class empties the document first, then the template or a default layer fills it, and
// SetUpDocument builds the tools on the result. mReady stays false while the layers are being put
// in.
BOOL CQvxDoc::OnNewDocument()
{
    CInScopeLock lock(&DocumentMutex());
    Services().HideToolKit();
    Services().ClearViewStates();
    if (!CDocument::OnNewDocument())
        return FALSE;
    mDocInfo.SetDocumentPath("");
    mAutoSavePath.Empty();
    mDocInfo.mReady = false;
    if (!LoadTemplate())
        AddDefaultLayer();
    mDocInfo.mReady = true;
    SetUpDocument();
    // Setting up is not a change of the user's.
    mDocInfo.mModified = false;
    StartCalcThread();
    return TRUE;
}

// The header is checked before the path and view states change and before the base class empties
// the document. From the base call on, a failure is reported through ReportSaveLoadException.
// Missing textures do not make opening fail; they are counted, logged and posted to the main
// frame.
BOOL CQvxDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    CInScopeLock lock(&DocumentMutex());
    const CString path = lpszPathName;
    LogPrintf("Opening: %s", (LPCTSTR)path);
    mDocInfo.mSpiralCommandFlag = false;

    BYTE head[16] = {};
    size_t length = 0;
    if (!ReadHead(path, head, length)) {
        RefuseFile(path, "File cannot be opened");
        return FALSE;
    }
    if (!HeaderLooksValid(head, length)) {
        RefuseFile(path, "Not a valid Quorvantis file");
        return FALSE;
    }

    Services().ClearViewStates();
    mDocInfo.SetDocumentPath(path);
    mAutoSavePath = qvx::AutoSaveName(path);
    // The question comes before the base class reads the path, so a reclaimed auto-save is in
    // place when loading starts. Answering No, or a failed reclaim, still opens whatever is at the
    // path.
    if (qvx::FileExists(mAutoSavePath)) {
        CString question;
        StringTable::Lookup(5250, question);
        question.Replace("%1", path);
        if (Tell(question, MB_YESNO | MB_ICONQUESTION) == IDYES && !qvx::ReclaimAutoSave(path))
            LogPrintfLevel(LogWarning, "The automatic save of %s could not be reclaimed", (LPCTSTR)path);
    }

    if (!CDocument::OnOpenDocument(path)) {
        ReapplyPriority(Services());
        return FALSE;
    }

    const int missing = mMissingTextureFiles;
    if (missing == 0)
        LogPrintf("File %s opened successfully", (LPCTSTR)FileNameOf(path));
    else
        LogPrintf("File %s opened with %d error%s", (LPCTSTR)FileNameOf(path), missing, missing > 1 ? "s" : "");

    SetUpDocument();
    if (mDocInfo.mCutAndFills.IsEmpty())
        AddDefaultCutAndFill();
    // Conversion and the default cut-and-fill belong to opening and are not edits, so both marks
    // are cleared after them. The fields are set directly because SetModifiedFlag(FALSE) would
    // also record a save time.
    mDocInfo.mChangedSinceAutoSave = false;
    mDocInfo.mModified = false;
    if (mDocInfo.mColorMode == 5)
        mDocInfo.mColorMode = 1;
    Services().RedrawMainFrame();
    if (missing > 0)
        Services().PostToMainFrame(kMsgMissingTextures, static_cast<WPARAM>(missing), 0, 1.0);
    ReapplyPriority(Services());
    if (mDocInfo.ShowCommentsWhenOpened())
        Services().ShowComments(*this);
    StartCalcThread();
    return TRUE;
}

// For a document being opened, the reason shown is the stored refusal, else the exception's own
// text, else a fixed sentence. mRefusal is emptied on every path so that it cannot turn up in a
// later report. The exception is not deleted here; that stays with the caller.
void CQvxDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    // A refusal is told in its own words, once; libraries are read without messages.
    const CString refusal = bSaving ? CString() : mRefusal;
    mRefusal.Empty();
    if (bSaving || mAsLibrary) {
        CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
        return;
    }
    CString reason = refusal;
    if (reason.IsEmpty() && e != nullptr)
        reason = e->GetErrorText();
    if (reason.IsEmpty())
        reason = "Failed to open document.";
    RefuseFile(lpszPathName != nullptr ? CString(lpszPathName) : CString(), reason);
}

void CQvxDoc::RefuseFile(const CString& path, const CString& reason)
{
    LogPrintfLevel(LogWarning, "%s refused: %s", (LPCTSTR)path, (LPCTSTR)reason);
    // Visible frames of this document are hidden before the message box opens, so no window of a
    // plan that failed to load stands behind it.
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
        if (frame != nullptr && frame->m_hWnd != nullptr && frame->IsWindowVisible())
            frame->ShowWindow(SW_HIDE);
    }
    CString message;
    message.Format("%s\n\n%s", (LPCTSTR)path, (LPCTSTR)reason);
    Tell(message, MB_OK | MB_ICONEXCLAMATION);
}

// Refuses locked documents, running handle edits or long operations, and 3D mode before anything
// is reserved or written. The choice between a numbered version and a plain backup is passed to
// OnBeforeReplace through two member flags, which hold for this one save.
BOOL CQvxDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (mDocInfo.IsLocked() && !mDocInfo.mUnlocked) {
        Tell("This document is locked and was not saved.\n\nEnter the password of \"Lock file contents\" "
                      "in the owner information to save it.",
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (mDocInfo.mHandleEditObject != 0 || mDocInfo.mLongOperationBusy) {
        Tell(5033, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (mDocInfo.mIn3DMode) {
        Tell(5032, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    CInScopeLock lock(&DocumentMutex());
    const CString path = lpszPathName;
    // Without preferences, numbered versions are kept.
    const bool numbered = Prefs() == nullptr || Prefs()->mSaveBackupOrVersion != 0;
    const unsigned int counterBefore = mDocInfo.mVersionCounter;
    unsigned int counter = counterBefore;
    mKeepNumbered = numbered && qvx::ReserveNumberedVersion(path, counter);
    // Set before the base class writes, because OnBeforeReplace reads the counter from mDocInfo.
    // If the save fails, the old value is put back below, so a failed attempt uses up no number.
    mDocInfo.mVersionCounter = counter;
    mKeepBackup = !numbered;
    const BOOL saved = CDocument::OnSaveDocument(path);
    mKeepNumbered = mKeepBackup = false;
    if (!saved) {
        mDocInfo.mVersionCounter = counterBefore;
        return FALSE;
    }
    ::unlink(qvx::AutoSaveName(path));
    // The plan now has a proper file, so the auto-save beside it and any auto-save from before it
    // had a name are both out of date.
    DiscardUnsavedAutoSave();
    return TRUE;
}

// Deals with the file about to be replaced, as OnSaveDocument chose. A numbered version that
// cannot be kept is only logged and does not stop the save. Without preferences, 10 is passed as
// the number to keep.
void CQvxDoc::OnBeforeReplace(LPCTSTR lpszPathName)
{
    if (mKeepNumbered) {
        const int keep = Prefs() != nullptr ? Prefs()->mSaveVersionCount : 10;
        if (!qvx::KeepNumberedVersion(lpszPathName, mDocInfo.mVersionCounter, keep))
            LogPrintfLevel(LogWarning, "No numbered version of %s was kept", lpszPathName);
    }
    if (mKeepBackup)
        qvx::KeepBackup(lpszPathName);
}

// The "onClose" script runs before the user is asked about saving, so it runs even if the close is
// then cancelled; "onCloseComplete" waits for OnCloseDocument. After a cancel the plan stays open
// with the selection tool active.
BOOL CQvxDoc::SaveModified()
{
    // Saving from the base class's question comes back to OnSaveDocument, which locks the same
    // mutex again, so the mutex must allow its owner to do that.
    CInScopeLock lock(&DocumentMutex());
    if (!mDocInfo.mAnimationScript.IsEmpty())
        Services().CallScript(*this, "onClose");
    const BOOL result = CDocument::SaveModified();
    if (!result)
        SelectTool(qvx::kToolSelect, qvx::kMethodSelect, 0);
    return result;
}

// Writes the document to a path without making that path its own. mSideWrite is true only during
// the write and is reset on both ways out. On failure the export flags are cleared as well, so
// they do not carry over to the next write, and the exception goes on to the caller.
void CQvxDoc::WriteSideFile(const CString& path)
{
    mSideWrite = true;
    try {
        WriteFileReplacing(path, [this](CArchive& ar) { Serialize(ar); });
    } catch (...) {
        mSideWrite = false;
        mDocInfo.ClearExportFlags();
        throw;
    }
    mSideWrite = false;
}

// Returns false if there is nowhere to write or the write fails. mModified is not touched, so the
// plan still counts as unsaved; mChangedSinceAutoSave is cleared only after success, so changes
// stay marked when an attempt fails.
bool CQvxDoc::AutoSave(const CString& unsavedFolder)
{
    const bool neverSaved = GetPathName().IsEmpty();
    if (neverSaved && unsavedFolder.IsEmpty())
        return false;
    CInScopeLock lock(&DocumentMutex());
    // Commands and their states wait for the save: a message pumped meanwhile must not change it.
    mAutoSaving = true;
    // The destructor resets the flag on every way out, exceptions included. It is declared after
    // the lock, so the flag falls before the mutex is released.
    struct AutoSaveEnd {
        bool& flag;
        ~AutoSaveEnd() { flag = false; }
    } autoSaveEnd{mAutoSaving};
    CString target;
    if (!neverSaved) {
        target = qvx::AutoSaveName(GetPathName());
    } else {
        // The error code is not examined: if the folder could not be made, the write below fails
        // and is reported there.
        std::error_code error;
        std::filesystem::create_directories(unsavedFolder.GetString(), error);
        // Once a name has been used it is used again, so one unsaved plan keeps to one file even
        // if its title changes.
        target = mUnsavedAutoSavePath.IsEmpty() ? qvx::UnsavedAutoSaveName(unsavedFolder, GetTitle())
                                                : mUnsavedAutoSavePath;
    }
    try {
        WriteSideFile(target);
    } catch (CException* e) {
        LogPrintfLevel(LogWarning, "Automatic save failed: %s", (LPCTSTR)e->GetErrorText());
        e->Delete();
        return false;
    }
    // Remembered only after a successful write, because DiscardUnsavedAutoSave deletes whatever
    // file is named here.
    if (neverSaved)
        mUnsavedAutoSavePath = target;
    mDocInfo.mChangedSinceAutoSave = false;
    return true;
}

// Turns a document opened from an unsaved plan's auto-save back into an untitled one. The path
// must be taken before SetPathName clears it, and the title set after, since SetPathName may
// change the title. This must follow opening: DeleteContents would delete the file if it were
// already recorded.
void CQvxDoc::AdoptUnsavedAutoSave(const CString& title)
{
    mUnsavedAutoSavePath = GetPathName();
    SetPathName("", FALSE);
    SetTitle(title.IsEmpty() ? CString("Untitled") : title);
    mDocInfo.SetDocumentPath("");
    mAutoSavePath.Empty();
    SetModifiedFlag(TRUE);
}

void CQvxDoc::DiscardUnsavedAutoSave()
{
    if (mUnsavedAutoSavePath.IsEmpty())
        return;
    ::unlink(mUnsavedAutoSavePath);
    mUnsavedAutoSavePath.Empty();
}

namespace {

// Shared by all documents and atomic, so it can be read without holding the document mutex.
std::atomic<double> sLastSaveTimeMs{0.0};

} // namespace

// Setting the flag also marks the plan for the next auto-save. Clearing it records the save time
// but leaves mChangedSinceAutoSave as it was.
void CQvxDoc::SetModifiedFlag(BOOL bModified)
{
    CDocument::SetModifiedFlag(bModified);
    mDocInfo.mModified = bModified != FALSE;
    if (bModified)
        mDocInfo.mChangedSinceAutoSave = true;
    else
        sLastSaveTimeMs = TheClock().NowMs();
}

double CQvxDoc::LastSaveTimeMs()
{
    return sLastSaveTimeMs;
}

// A file under a new name starts its version count from zero. If the user cancels or the save
// fails, the document keeps its old name and gets its old count back.
bool CQvxDoc::SaveAsNewName()
{
    const unsigned int counterBefore = mDocInfo.mVersionCounter;
    mDocInfo.mVersionCounter = 0;
    if (DoSave(nullptr))
        return true;
    mDocInfo.mVersionCounter = counterBefore;
    return false;
}

// The inner block releases the mutex before the base class closes the document, which may delete
// it; nothing may touch members after that call.
void CQvxDoc::OnCloseDocument()
{
    {
        CInScopeLock lock(&DocumentMutex());
        if (!mDocInfo.mAnimationScript.IsEmpty())
            Services().CallScript(*this, "onCloseComplete");
    }
    CDocument::OnCloseDocument();
}

// Exporting to version 119 is the one case allowed in 3D mode. Flags of an earlier export are
// cleared first, so only the requested version counts.
bool CQvxDoc::ExportAsVersion(int version, const CString& path)
{
    if (mDocInfo.mHandleEditObject != 0 || mDocInfo.mLongOperationBusy)
        return false;
    if (version != qvx::kExportVersion119 && mDocInfo.mIn3DMode) {
        Tell("Please turn off 3D mode to export your document.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CInScopeLock lock(&DocumentMutex());
    mDocInfo.ClearExportFlags();
    mDocInfo.mExport119 = version == qvx::kExportVersion119;
    mDocInfo.mExport191 = version == qvx::kExportVersion191;
    // Version 191 sets this flag together with mExport191; version 225 sets this one alone.
    mDocInfo.mExport225 = version == qvx::kExportVersion225 || version == qvx::kExportVersion191;
    try {
        WriteSideFile(path);
    } catch (CException* e) {
        CDocument::ReportSaveLoadException(path, e, TRUE, 0);
        e->Delete();
        return false;
    }
    return true;
}

// Modes 0 to 2 also load their stored value into mCurveAngle. Another mode, say 3, is stored but
// leaves mCurveAngle as it is. During a handle edit nothing changes.
void CQvxDoc::SetSpiralLength(int mode)
{
    if (mDocInfo.mHandleEditObject != 0)
        return;
    mDocInfo.mSpiralLength = static_cast<DWORD>(mode);
    if (mode >= 0 && mode <= 2)
        mDocInfo.mCurveAngle = mDocInfo.mSpiralLengths[mode];
    Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&mDocInfo), 0.0);
}

// Sets run-time state from the preferences. Without them, track and ballast are shown and end
// points are not highlighted; the last entry of each detail array is on regardless.
void CQvxDoc::ResetForSetUp()
{
    Services().ClearViewStates();
    mDocInfo.mOrigin3D = WZVector3();
    mDocInfo.mDocument = this;
    mDocInfo.mToolSet = mToolSet.get();
    const bool showTrack = Prefs() == nullptr || Prefs()->mShowTrack != 0;
    mDocInfo.mShowTrackDetail[0] = mDocInfo.mShowTrackDetail[1] = showTrack;
    mDocInfo.mShowTrackDetail[2] = true;
    mDocInfo.mShowBallast = mDocInfo.mShowBallastOfMode[0] = Prefs() == nullptr || Prefs()->mAutoBallast != 0;
    mDocInfo.mShowBallastOfMode[1] = true;
    mDocInfo.mHighlightEndPoints = Prefs() != nullptr && Prefs()->mHighlightEndPoints != 0;
}

void CQvxDoc::CreateToolsAndEntries()
{
    IProgramServices& services = Services();
    // The script manager and the animation are made only if absent, so running the set-up again
    // keeps the existing ones.
    if (mDocInfo.mScriptManager == nullptr)
        mDocInfo.mScriptManager = services.CreateScriptManager(mDocInfo);
    if (mDocInfo.mAnimation == nullptr)
        mDocInfo.mAnimation = services.CreateDocumentAnimation(mDocInfo);
    // Template objects take object numbers; the document's numbering must not depend on them.
    const int nextNumber = mDocInfo.mNextObjectNumber;
    mToolSet->CreateTools();
    SetSpiralLength(Prefs() != nullptr ? Prefs()->mSpiralLength : static_cast<int>(mDocInfo.mSpiralLength));
    for (const auto& tool : mToolSet->Tools())
        tool->Deactivate(false);
    mToolSet->CreateEntries();
    const int kinds[] = {qvx::kKindLine, qvx::kKindCircle, qvx::kKindHelix, qvx::kKindTurnout, qvx::kKindPolygon,
                         qvx::kKindSpline};
    WZCutAndFill* first =
        mDocInfo.mCutAndFills.IsEmpty() ? nullptr : static_cast<WZCutAndFill*>(mDocInfo.mCutAndFills.GetHead());
    for (int kind : kinds) {
        if (WZObject* object = mToolSet->PrototypeTemplate(kind))
            object->SetCutAndFill(first);
    }
    for (int kind : kinds) {
        if (WZObject* object = mToolSet->PrototypeTemplate(kind))
            object->SetClearanceConflict(TRUE);
    }
    mDocInfo.mNextObjectNumber = nextNumber;
}

// Scales the lengths kept outside the objects. A version 5 file has its parallel distance scaled,
// but its minimum radius and track dimensions stay, as those came with versions 8 and 7.
// ApplyScale follows the track dimensions because they have just changed.
void CQvxDoc::ScaleOldLengths(double factor)
{
    CDocInfo& d = mDocInfo;
    const int version = d.mFileVersion;
    d.ScaleLayers(factor);
    d.mDrawingSize = d.mDrawingSize * factor;
    d.mCameraTarget = d.mCameraTarget * factor;
    d.mCameraEye = d.mCameraEye * factor;
    for (double& snap : d.mSnapDistance)
        snap *= factor;
    for (double* spacing : {&d.mGridMajorX, &d.mGridMinorX, &d.mGridMajorY, &d.mGridMinorY})
        *spacing *= factor;
    // Values the file did not hold keep their defaults, which are metres already.
    if (version >= 2)
        d.mParallelDistance *= factor;
    if (version >= 8)
        d.mMinimumRadius *= factor;
    if (version >= 7) {
        for (auto& row : d.mTrackDimensions) {
            for (double& value : row)
                value *= factor;
        }
        d.ApplyScale();
    }
}

// Applies up to two conversions and returns whether either ran. Files below version 31 with a unit
// mode under 6 go from feet to metres; files below 75 are moved along y by the drawing's depth.
// Versions 31 to 74 get only the move. Pending undo is dropped after each, so Undo does not bring
// back the unconverted plan.
bool CQvxDoc::ConvertOldFormats()
{
    const int version = mDocInfo.mFileVersion;
    bool converted = false;
    if (version < 31 && mDocInfo.mUnitMode < 6) {
        const double feet = 0.3048;
        const WZVector3 origin;
        mDocInfo.SetUndoMark(false);
        for (POSITION pos = mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
            static_cast<WZObject*>(mDocInfo.mObjects.GetNext(pos))->ScaleAbout(feet, &origin);
        mDocInfo.SetUndoMark(true);
        mDocInfo.DeletePendingUndo();
        ScaleOldLengths(feet);
        converted = true;
    }
    if (version < 75) {
        // Read after the scaling above, so the depth is in metres like the objects. A version 30
        // drawing 20 feet deep has become 6.096, and everything moves by 6.096.
        const double depth = mDocInfo.mDrawingSize.y;
        mDocInfo.SetUndoMark(false);
        mDocInfo.TranslateAllObjects(WZVector3(0.0, depth, 0.0));
        mDocInfo.SetUndoMark(true);
        mDocInfo.DeletePendingUndo();
        // The camera, print layout and snapshots move with the objects, so they still show the
        // same part of the plan.
        mDocInfo.mCameraTarget.y += depth;
        mDocInfo.mCameraEye.y += depth;
        mDocInfo.mPrintLayout[2][1] += depth;
        mDocInfo.ShiftSnapshotsY(depth);
        converted = true;
    }
    return converted;
}

// With the docking window in use only the info bar is restored; otherwise the data and library
// bars are. A bar without a stored entry is shown, and one that cannot be found is skipped.
void CQvxDoc::RestoreBars()
{
    IProgramServices& services = Services();
    const auto restore = [&services](UINT caption, const char* entry) {
        if (CWnd* bar = FindBarByCaption(services, caption))
            services.ShowControlBar(bar, QvxSettings::ProfileInt("Preferences", entry, 1) != 0);
    };
    if (Prefs() != nullptr && Prefs()->mUseDockingWindow1 != 0) {
        restore(kInfoBarCaption, "DockWndVisibleAtClose");
        return;
    }
    restore(kDataBarCaption, "DataBarVisibleAtClose");
    restore(kLibraryBarCaption, "LibraryBarVisibleAtClose");
}

// Common last stage of creating and opening. Resetting comes first because the tools are built on
// the pointers and display state it sets, and mReady is raised at the very end.
void CQvxDoc::SetUpDocument()
{
    ResetForSetUp();
    CreateToolsAndEntries();
    // The paint buckets start with the colour the eyedropper took last, in this plan or another.
    if (Prefs() != nullptr)
        mPaintColour = Prefs()->mEyedropperColor;
    // The conversion stands first in the condition so that it also runs for libraries; only the
    // message is left out for them.
    if (ConvertOldFormats() && !mDocInfo.mIsLibrary)
        Tell(5079, MB_OK | MB_ICONINFORMATION);

    mToolSelectionMode = 0;
    mCommandValues[0] = mCommandValues[1] = 0;
    mSetUpDone = 1;
    Services().ClearViewStates();
    Services().PostToMainFrame(kMsgDocumentChanged, 0, reinterpret_cast<LPARAM>(&mDocInfo), 0.0);
    const bool scriptsOff = Prefs() != nullptr && Prefs()->mDisableScripts != 0;
    // The countdown starts only when the plan has a script and scripts are not disabled; 0 leaves
    // it off.
    mOnOpenCountdown = !mDocInfo.mAnimationScript.IsEmpty() && !scriptsOff ? 3 : 0;
    RestoreBars();
    mDocInfo.mReady = true;
}
