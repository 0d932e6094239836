#include "document/QvxDoc.h"

#include "document/QvxBackup.h"
#include "document/QvxFileRecords.h"
#include "document/QvxFileState.h"
#include "foundation/LogFile.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupFile.h"
#include "objects/WZGroupOps.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "platform/core/CMemFile.h"
#include "platform/core/StringTable.h"
#include "preferences/CWZPreferences.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

std::function<void(const CString& text, int durationMs)> CQvxDoc::sStatusHook;
CQvxDoc::Hooks CQvxDoc::sHooks;
CString CQvxDoc::sDataFolder;
CString CQvxDoc::sDefaultLayerName = "Layer 0";

namespace {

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

void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds)
{
    if (CQvxDoc::sHooks.postToMainFrame)
        CQvxDoc::sHooks.postToMainFrame(message, wParam, lParam, delaySeconds);
}

bool MultiThreaded()
{
    return Prefs() != nullptr && Prefs()->mMultiThreaded != 0;
}

bool HeaderLooksValid(const BYTE (&head)[16], size_t length)
{
    if (length < 4)
        return true;
    const WORD low = static_cast<WORD>(head[0] | (head[1] << 8));
    const WORD high = static_cast<WORD>(head[2] | (head[3] << 8));
    const int version = static_cast<int>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
    if (version <= 168)
        return true;
    return length >= 16 && std::memcmp(head + 12, "qvx", 4) == 0;
}

} // namespace

CQvxDoc::CQvxDoc()
{
    qvx::EnsureDocumentFileStrings();
}

CQvxDoc::~CQvxDoc()
{
    while (!mToolkitEntries.IsEmpty())
        delete mToolkitEntries.RemoveTail();
    while (!mTools.IsEmpty())
        delete mTools.RemoveTail();
    while (!mSavedMeshes.IsEmpty())
        delete mSavedMeshes.RemoveHead();
}

void CQvxDoc::Status(const CString& text, int durationMs) const
{
    if (sStatusHook)
        sStatusHook(text, durationMs);
}

void CQvxDoc::DeleteContents()
{
    mDocInfo.DeleteContents();
    mDocInfo.SetDefaults(mAsLibrary);
    mSettings.Reset();
    while (!mSavedMeshes.IsEmpty())
        delete mSavedMeshes.RemoveHead();
    mFromOlderVersion = false;
}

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
    library.mAsLibrary = true;
    library.DeleteContents();
    try {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_strFileName = path;
        library.Serialize(ar);
    } catch (CException* e) {
        LogPrintf("Template not read: %s", (LPCTSTR)e->GetErrorText());
        e->Delete();
        return false;
    }

    const CString currentName = library.mDocInfo.mCurrentLayer ? library.mDocInfo.mCurrentLayer->mName : CString();
    for (POSITION pos = library.mDocInfo.mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* source = static_cast<WZLayer*>(library.mDocInfo.mLayers.GetNext(pos));
        auto* layer = new WZLayer(&mDocInfo);
        layer->CopyFrom(*source);
        layer->mIsCurrent = 0;
        mDocInfo.AddLayer(nullptr, layer, true);
    }
    WZLayer* current = nullptr;
    for (POSITION pos = mDocInfo.mLayers.GetHeadPosition(); pos != nullptr && current == nullptr;) {
        auto* layer = static_cast<WZLayer*>(mDocInfo.mLayers.GetNext(pos));
        if (layer->mName == currentName)
            current = layer;
    }
    if (current == nullptr && !mDocInfo.mLayers.IsEmpty())
        current = static_cast<WZLayer*>(mDocInfo.mLayers.GetHead());
    if (current == nullptr)
        return false;
    mDocInfo.mCurrentLayer = current;
    current->mIsCurrent = 1;

    // The remembered turnout settings go across as their stored records.
    for (int index : {0, 2, 1, 3, 4, 5, 6, 7, 8}) {
        if (library.mSettings.mTurnoutData[index] == nullptr)
            continue;
        try {
            CMemFile memory;
            {
                CArchive out(&memory, CArchive::store);
                out.m_pDocument = static_cast<CDocContext*>(&mDocInfo);
                library.mSettings.mTurnoutData[index]->Serialize(out);
                out.Close();
            }
            memory.SeekToBegin();
            CArchive in(&memory, CArchive::load);
            in.m_pDocument = static_cast<CDocContext*>(&mDocInfo);
            qvx::TransferRecord(in, mSettings.mTurnoutData[index], "WZTurnoutData");
        } catch (CException* e) {
            e->Delete();
        }
    }
    return true;
}

BOOL CQvxDoc::OnNewDocument()
{
    CInScopeLock lock(&mDocMutex);
    if (!CDocument::OnNewDocument())
        return FALSE;
    mAutoSavePath.Empty();
    mDocInfo.mReady = false;
    if (!LoadTemplate())
        AddDefaultLayer();
    mDocInfo.mReady = true;
    SetUpDocument();
    if (MultiThreaded() && sHooks.startCalcThread)
        sHooks.startCalcThread(*this);
    return TRUE;
}

BOOL CQvxDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    CInScopeLock lock(&mDocMutex);
    const CString path = lpszPathName;
    LogPrintf("Opening: %s", (LPCTSTR)path);
    mSettings.mSpiralCommandFlag = false;

    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        AfxMessageBox("File cannot be opened", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    BYTE head[16] = {};
    const size_t length = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (!HeaderLooksValid(head, length)) {
        AfxMessageBox("Not a valid Quorvantis file", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    qvx::ReadingSavedMeshes() = false;
    mAutoSavePath = qvx::AutoSaveName(path);
    if (qvx::FileExists(mAutoSavePath)) {
        CString question;
        StringTable::Lookup(5250, question);
        question.Replace("%1", path);
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES && !qvx::ReclaimAutoSave(path))
            LogPrintfLevel(LogWarning, "The automatic save of %s could not be reclaimed", (LPCTSTR)path);
    }

    qvx::RefusalShown() = false;
    if (!CDocument::OnOpenDocument(path)) {
        qvx::ReadingSavedMeshes() = false;
        qvx::TransferBusy() = false;
        return FALSE;
    }

    const int missing = qvx::MissingTextureFiles();
    if (missing == 0)
        LogPrintf("File %s opened successfully", (LPCTSTR)FileNameOf(path));
    else
        LogPrintf("File %s opened with %d error%s", (LPCTSTR)FileNameOf(path), missing, missing > 1 ? "s" : "");

    SetUpDocument();
    if (mDocInfo.mCutAndFills.IsEmpty())
        AddDefaultCutAndFill();
    if (mDocInfo.mColorMode == 5)
        mDocInfo.mColorMode = 1;
    if (sHooks.redrawMainFrame)
        sHooks.redrawMainFrame();
    if (missing > 0)
        PostToMainFrame(kMsgMissingTextures, static_cast<WPARAM>(missing), 0, 1.0);
    if (mSettings.ShowCommentsWhenOpened() && sHooks.showComments)
        sHooks.showComments(*this);
    if (MultiThreaded() && sHooks.startCalcThread)
        sHooks.startCalcThread(*this);
    return TRUE;
}

void CQvxDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    if (!bSaving && qvx::RefusalShown()) {
        qvx::RefusalShown() = false;
        return;
    }
    CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

BOOL CQvxDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (mDocInfo.IsLocked() && !mDocInfo.mUnlocked) {
        AfxMessageBox("This document is locked and was not saved.\n\nEnter the password of \"Lock file contents\" "
                      "in the owner information to save it.",
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (mDocInfo.mHandleEditObject != 0 || qvx::LongOperationBusy()) {
        AfxMessageBox(5033, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (mDocInfo.mIn3DMode) {
        AfxMessageBox(5032, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    CInScopeLock lock(&mDocMutex);
    const CString path = lpszPathName;
    const bool numbered = Prefs() == nullptr || Prefs()->mSaveBackupOrVersion != 0;
    const unsigned int counterBefore = mSettings.mVersionCounter;
    unsigned int counter = counterBefore;
    mKeepNumbered = numbered && qvx::ReserveNumberedVersion(path, counter);
    mSettings.mVersionCounter = counter;
    mKeepBackup = !numbered;
    const BOOL saved = CDocument::OnSaveDocument(path);
    mKeepNumbered = mKeepBackup = false;
    if (!saved) {
        mSettings.mVersionCounter = counterBefore;
        return FALSE;
    }
    ::unlink(qvx::AutoSaveName(path));
    return TRUE;
}

void CQvxDoc::OnBeforeReplace(LPCTSTR lpszPathName)
{
    if (mKeepNumbered) {
        const int keep = Prefs() != nullptr ? Prefs()->mSaveVersionCount : 10;
        if (!qvx::KeepNumberedVersion(lpszPathName, mSettings.mVersionCounter, keep))
            LogPrintfLevel(LogWarning, "No numbered version of %s was kept", lpszPathName);
    }
    if (mKeepBackup)
        qvx::KeepBackup(lpszPathName);
}

BOOL CQvxDoc::SaveModified()
{
    CInScopeLock lock(&mDocMutex);
    if (!mSettings.mAnimationScript.IsEmpty() && sHooks.callScript)
        sHooks.callScript(*this, "onClose");
    return CDocument::SaveModified();
}

void CQvxDoc::WriteSideFile(const CString& path)
{
    mSideWrite = true;
    try {
        WriteFileReplacing(path, [this](CArchive& ar) { Serialize(ar); }, {}, this);
    } catch (...) {
        mSideWrite = false;
        mSettings.ClearExportFlags();
        throw;
    }
    mSideWrite = false;
}

bool CQvxDoc::AutoSave()
{
    if (GetPathName().IsEmpty())
        return false;
    CInScopeLock lock(&mDocMutex);
    try {
        WriteSideFile(qvx::AutoSaveName(GetPathName()));
    } catch (CException* e) {
        LogPrintfLevel(LogWarning, "Automatic save failed: %s", (LPCTSTR)e->GetErrorText());
        e->Delete();
        return false;
    }
    return true;
}

bool CQvxDoc::ExportAsVersion(int version, const CString& path)
{
    if (mDocInfo.mHandleEditObject != 0 || qvx::LongOperationBusy())
        return false;
    if (version != qvx::kExportVersion119 && mDocInfo.mIn3DMode) {
        AfxMessageBox("Please turn off 3D mode to export your document.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CInScopeLock lock(&mDocMutex);
    mSettings.ClearExportFlags();
    mSettings.mExport119 = version == qvx::kExportVersion119;
    mSettings.mExport191 = version == qvx::kExportVersion191;
    mSettings.mExport225 = version == qvx::kExportVersion225 || version == qvx::kExportVersion191;
    try {
        WriteSideFile(path);
    } catch (CException* e) {
        CDocument::ReportSaveLoadException(path, e, TRUE, 0);
        e->Delete();
        return false;
    }
    return true;
}

void CQvxDoc::SetUpDocument()
{
    const int version = mDocInfo.mFileVersion;
    const int nextNumber = mDocInfo.mNextObjectNumber;
    mDocInfo.mOrigin3D = WZVector3();
    bool converted = false;

    if (version < 31 && mDocInfo.mUnitMode < 6) {
        const double feet = 0.3048;
        const WZVector3 origin;
        for (POSITION pos = mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(mDocInfo.mObjects.GetNext(pos));
            if (object->GetRuntimeClass() == RUNTIME_CLASS(WZGroup))
                qvx::GroupScaleAbout(*static_cast<WZGroup*>(object), feet, &origin);
            else
                object->ScaleAbout(feet, &origin);
        }
        mDocInfo.ScaleLayers(feet);
        mDocInfo.mDrawingSize = mDocInfo.mDrawingSize * feet;
        mDocInfo.mCameraTarget = mDocInfo.mCameraTarget * feet;
        mDocInfo.mCameraEye = mDocInfo.mCameraEye * feet;
        for (double& snap : mDocInfo.mSnapDistance)
            snap *= feet;
        converted = true;
    }
    if (version < 75) {
        const double shift = mDocInfo.mDrawingSize.y;
        const WZVector3 by(0.0, shift, 0.0);
        for (POSITION pos = mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(mDocInfo.mObjects.GetNext(pos));
            if (object->GetRuntimeClass() == RUNTIME_CLASS(WZGroup))
                qvx::GroupTranslate(*static_cast<WZGroup*>(object), by);
            else
                object->Translate(by);
        }
        mDocInfo.mCameraTarget.y += shift;
        mDocInfo.mCameraEye.y += shift;
        mDocInfo.mPrintLayout[2][1] += shift;
        converted = true;
    }
    mDocInfo.mNextObjectNumber = nextNumber;
    if (converted && !mDocInfo.mIsLibrary)
        AfxMessageBox(5079, MB_OK | MB_ICONINFORMATION);

    mToolSelectionMode = 0;
    mCommandValues[0] = mCommandValues[1] = 0;
    mSetUpDone = 1;
    PostToMainFrame(kMsgDocumentChanged, 0, reinterpret_cast<LPARAM>(&mDocInfo), 0.0);
    const bool scriptsOff = Prefs() != nullptr && Prefs()->mDisableScripts != 0;
    mOnOpenCountdown = !mSettings.mAnimationScript.IsEmpty() && !scriptsOff ? 3 : 0;
    mDocInfo.mReady = true;
}
