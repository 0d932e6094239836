#pragma once
// CQvxDoc: the plan document. It embeds the document state record, holds the settings of the file
// that the state record does not, the saved mesh copies, the automatic-save path and the document
// mutex, and reads and writes the .qvx file with its numbered versions, backups and automatic saves.

#include "document/CDocInfo.h"
#include "document/QvxSettings.h"
#include "foundation/Locks.h"
#include "platform/mfc/Document.h"

#include <functional>

class CQvxDoc : public CDocument {
public:
    CQvxDoc();
    ~CQvxDoc() override;
    CQvxDoc(const CQvxDoc&) = delete;
    CQvxDoc& operator=(const CQvxDoc&) = delete;

    static CObject* CreateObject() { return new CQvxDoc; }

    // ---------------------------------------------------------------- life
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    BOOL SaveModified() override;
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;

    // Writes the automatic save beside the document ("<path>.autosave"); the previous automatic save
    // is replaced only once the new one is complete. False (and nothing changed) on failure or when
    // the document has no path yet.
    bool AutoSave();
    // Writes the document as an older version (119, 191 or 225) to path; the document's own path,
    // title and modified flag stay as they are. False with the error shown on failure.
    bool ExportAsVersion(int version, const CString& path);

    // Conversions of very old files and the rest of the set-up that the document can do itself.
    void SetUpDocument();

    // ---------------------------------------------------------------- where documents meet the program
    // Status-bar texts (duration in ms as the main frame takes it; an empty text clears).
    static std::function<void(const CString& text, int durationMs)> sStatusHook;
    // What the program around the documents does for them; unset hooks do nothing.
    struct Hooks {
        // Posts a private message to the main frame, due after delaySeconds (0: at once).
        std::function<void(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds)> postToMainFrame;
        // Redraws the main frame's window.
        std::function<void()> redrawMainFrame;
        // Starts the document's calculation thread (the MultiThreaded preference is on).
        std::function<void(CQvxDoc& doc)> startCalcThread;
        // Shows the document's comments page modally.
        std::function<void(CQvxDoc& doc)> showComments;
        // Calls a global function of the document's script.
        std::function<void(CQvxDoc& doc, const char* function)> callScript;
    };
    static Hooks sHooks;
    // The folder holding Defaults.qvx; empty: the template is not used.
    static CString sDataFolder;
    // The name of a new document's only layer when there is no template.
    static CString sDefaultLayerName;

    CDocInfo& Info() { return mDocInfo; }
    QvxSettings& Settings() { return mSettings; }
    Mutex& DocumentMutex() { return mDocMutex; }
    const CString& GetAutoSavePath() const { return mAutoSavePath; }

    CDocInfo mDocInfo;
    QvxSettings mSettings;
    CObList mTools{10};
    CObList mToolkitEntries{10};
    CObList mSavedMeshes{10};
    int mToolHistory = 0;
    int mToolSelectionMode = 0;
    int mSetUpDone = 0;
    CString mAutoSavePath;
    int mCommandValues[2] = {0, 0};
    int mCommandState = 0;
    int m3DToggleState[4] = {0, 0, 0, 0};
    int mImportState = 0;
    // Set when the file read came from an older version (earlier-version notice).
    bool mFromOlderVersion = false;
    // Transfer timing (ms).
    double mTransferStart = 0.0;
    double mTransferDuration = 0.0;

private:
    void WriteBody(CArchive& ar);
    void ReadBody(CArchive& ar);
    void ReadTopLevelObjects(CArchive& ar);
    void ReadSavedMeshes(CArchive& ar);
    void AfterReading();
    void ResolveCurrentLayer();
    void AddDefaultLayer();
    void AddDefaultCutAndFill();
    void Status(const CString& text, int durationMs) const;
    void OnBeforeReplace(LPCTSTR lpszPathName) override;
    // Writes the archive of this document to path through a complete temporary file.
    void WriteSideFile(const CString& path);
    bool LoadTemplate();

    void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;

    Mutex mDocMutex;
    CString mStatusText;
    bool mSideWrite = false;
    bool mKeepNumbered = false;
    bool mKeepBackup = false;

public:
    // Read as a part library: no message boxes.
    bool mAsLibrary = false;
    // Periodic-work ticks until the document script's onOpen runs (0: none pending).
    int mOnOpenCountdown = 0;
};
