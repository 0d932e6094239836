#pragma once
// CQvxDoc: the plan document. It embeds the document state record (with the document lock), holds
// the tools and the automatic-save path, and reads and writes the .qvx file with its numbered
// versions, backups and automatic saves.

#include "document/CDocInfo.h"
#include "document/CommandTarget.h"
#include "foundation/Locks.h"
#include "objects/tools/ToolHost.h"
#include "objects/tools/WZToolSet.h"
#include "platform/mfc/Document.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IDocumentReadSteps;
namespace qvx {
class TransferContext;
}

class CQvxDoc : public CDocument, public IToolHost {
    DECLARE_DYNCREATE(CQvxDoc)
public:
    CQvxDoc();
    ~CQvxDoc() override;
    CQvxDoc(const CQvxDoc&) = delete;
    CQvxDoc& operator=(const CQvxDoc&) = delete;

    // ---------------------------------------------------------------- life
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    BOOL SaveModified() override;
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;

    // Writes the automatic save beside the document ("<path>.autosave"); the previous automatic save
    // is replaced only once the new one is complete. A document never saved writes into
    // unsavedFolder instead (made when missing; that file goes when the document is saved or
    // closed). False (and nothing changed) on failure, or without a path and without unsavedFolder.
    // A save clears the changed-since-the-last-automatic-save mark.
    bool AutoSave(const CString& unsavedFolder = CString());
    // A never-saved plan's automatic save, just opened from its file, becomes that plan again:
    // untitled, changed, and writing its next automatic saves over the same file.
    void AdoptUnsavedAutoSave(const CString& title);
    // Where the last automatic save of a never-saved document went; empty when none.
    const CString& GetUnsavedAutoSavePath() const { return mUnsavedAutoSavePath; }
    // Marks the document changed for the automatic saves too; clearing it also clears the changes
    // objects marked through the document state. Clearing it (a save or an open) stamps the
    // process-wide time of the last save.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    // The high-resolution clock's time in ms of the last save or open of any document; 0 before one.
    static double LastSaveTimeMs();
    // Save As: numbered copies of the new file start again at 1; a failed or cancelled save keeps the
    // version counter it had. False when nothing was saved.
    bool SaveAsNewName();
    // Waits for the document lock so that no step or command runs while the document closes.
    void OnCloseDocument() override;
    // Changed since the last save or open, by a command or by an object.
    BOOL IsModified() override { return CDocument::IsModified() || mDocInfo.mModified; }
    // Moves the selection by (dx, dy) metres: each selected object on an unlocked layer is replaced by
    // a moved copy, as one undo step. Refused while an object is being edited.
    void MoveSelectionBy(double dx, double dy);
    // The same by an offset in logical units of the plan, taken to the model with the document's
    // zoom and view direction.
    void NudgeSelection(CPoint logicalOffset);
    // ---------------------------------------------------------------- editing the selection by copies
    // The selection in selection order; none while the document is locked by its owner.
    std::vector<WZObject*> SelectedObjects() const;
    // The selection commands wait while an object is edited or a file is read.
    bool MayEditSelection() const;
    // Changes a copy of one object; false leaves the object as it is (the copy is dropped).
    using CopyChange = std::function<bool(const WZObject& source, WZObject& copy)>;
    // Under the document mutex (the caller holds it): each source gives way to a copy that change
    // edited, as one undo step; the copies are selected, the data bar shows the selection, the
    // document is marked changed and the views repaint. Answers the copies in the sources' order.
    std::vector<WZObject*> ReplaceByCopies(const std::vector<WZObject*>& sources, const CopyChange& change);
    // Writes the document as an older version (119, 191 or 225) to path; the document's own path,
    // title and modified flag stay as they are. False with the error shown on failure.
    bool ExportAsVersion(int version, const CString& path);

    // Runs once for every new or read document: tools, toolkit entries and script manager (through
    // the program's services), the conversions of very old formats and the bars.
    void SetUpDocument();
    // Makes the spiral length of a mode (0 short, 1 medium, 2 long, 3 fixed) the document's own.
    void SetSpiralLength(int mode);

    // ---------------------------------------------------------------- where documents meet the program
    // The program's services are the document state's (CDocInfo::SetServices). The steps of reading
    // that later subsystems carry out; null: none run.
    void SetReadSteps(IDocumentReadSteps* steps) { mReadSteps = steps; }
    // The folder holding Defaults.qvx; empty: the template is not used.
    static CString sDataFolder;
    // The name of a new document's only layer when there is no template.
    static CString sDefaultLayerName;

    // ---------------------------------------------------------------- commands
    // Tool families, toolkit entries and options go to the tools; every other id to the document's
    // command target. Nothing is claimed while the automatic save is written.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void SetCommandTarget(std::unique_ptr<ICommandTarget> target) { mCommandTarget = std::move(target); }
    ICommandTarget* CommandTarget() const { return mCommandTarget.get(); }
    // An object is held in edit by a tool, its handles are edited, or the connect tool joins.
    bool IsEditInProgress() const { return HasEditedObject() || IsEditingHandles() || IsConnectionBusy(); }
    // Set once the contents of a document whose tools were built are deleted; never cleared. The
    // tool routing is off from then on and quiet command states keep what they show.
    bool ContentsDeleted() const { return mContentsDeleted; }

    // ---------------------------------------------------------------- tools
    // Puts a tool family on with one of its methods and the method's sub-item command (0: none).
    void SelectTool(int kind, int method, int subCommand);
    // Makes a tool current (the zoom tool remembers the one it replaces); null changes nothing.
    void SetCurrentTool(WZTool* tool, bool refreshToolKit);
    void SelectToolFamily(int kind, bool refreshToolKit) override;
    // Back from the zoom tool to the tool it replaced.
    void RestorePreviousTool() override;
    void ShowToolPrototype(WZPrototypeObject* entry) override;
    WZToolSet& Tools() { return *mToolSet; }
    // Routes tool selection, tool family, entry and sub-item button commands; false for other commands.
    bool RunToolCommand(int commandId);
    // "Layout &Wizard..." (Ctrl+Alt+W): under the document mutex, the selection is emptied, the
    // new-layout wizard runs and the select tool comes back.
    static constexpr int kLayoutWizardCommand = 34254;
    void RunLayoutWizard();
    // Their states (menu items and buttons); nothing for other commands.
    struct CommandState {
        bool enabled = true;
        bool checked = false;
    };
    std::optional<CommandState> ToolCommandState(int commandId);

    // What tools ask of the document.
    bool IsEditingHandles() const override { return mDocInfo.mHandleEditObject != 0; }
    bool HasEditedObject() const override { return mToolSet->mInput.editedObject != nullptr; }
    bool IsConnectionBusy() const override { return mToolSet->mInput.connectionBusy; }
    bool IsLockedForEditing() const override { return mDocInfo.IsLocked(); }
    bool IsFullySetUp() const override { return mSetUpDone != 0; }
    void DeselectAll() override;
    void ClearHighlight() override;
    void HighlightObject(WZObject* object) override;
    WZObject* HoverObject() const override { return mDocInfo.mHoverObject; }
    WZCutAndFill* CurrentCutAndFill() const override { return mDocInfo.mCurrentCutAndFill; }
    const CObject* RememberedTurnoutData(int index) const override;
    WZObject* PickObject(const CDrawContext& view, CPoint logical, WZObject* exclude, bool byIdentity) override;
    WZObject* ReplaceObject(WZObject* newObject, WZObject* oldObject) override;
    void DeselectObject(WZObject* object) override;
    void ConnectTrackEnds() override;
    void RelinkSelection() override;
    WZObject* RegroupSelection() override;
    int OpenGroup(WZObject* group) override { return mDocInfo.OpenGroup(group); }
    bool LeaveGroup(bool keep) override { return mDocInfo.LeaveGroup(keep); }
    int OpenGroupCount() const override { return mDocInfo.OpenGroupCount(); }
    void SetHandleEditObject(int number) override { mDocInfo.mHandleEditObject = number; }
    void UpdateLinkedTexts() override { mDocInfo.UpdateLinkedTexts(); }
    double RiserClearance() const override;
    double TrackBuildUp(const WZObject* track) const override;
    COLORREF PaintColour() const override { return mPaintColour; }
    void SetPaintColour(COLORREF colour) override { mPaintColour = colour; }
    double ParallelOffset() const override { return mDocInfo.mParallelDistance; }
    void SetParallelOffset(double metres) override;
    void SetDocumentZoom(double zoom) override;
    void SetViewPosition(int direction, const WZVector3& position) override;
    WZVector3 ViewPosition(int direction) const override;
    WZVector3 CameraPosition() const override { return mDocInfo.mCameraEye; }
    WZVector3 OriginOfCoordinates() const override { return mDocInfo.mOrigin3D; }
    // The point becomes the 3D origin; false (nothing changed) while an object is held in edit.
    bool Move3DOriginTo(const WZVector3& point);
    // The zoom tool's view of direction 2 (scroll position and plan scale); false while its history
    // is empty, when the document's own stored view stands.
    bool ZoomToolView(WZVector3& centre, double& planScale) const;

    CDocInfo& Info() { return mDocInfo; }
    // The document lock (CDocInfo::mDocumentMutex, where its order is written).
    Mutex& DocumentMutex() { return mDocInfo.mDocumentMutex; }
    const CString& GetAutoSavePath() const { return mAutoSavePath; }

    CDocInfo mDocInfo;
    int mToolHistory = 0;
    int mToolSelectionMode = 0;
    int mSetUpDone = 0;
    CString mAutoSavePath;
    // The colour the eyedropper took and the paint buckets give.
    COLORREF mPaintColour = 0;
    int mCommandValues[2] = {0, 0};
    int mCommandState = 0;
    int m3DToggleState[4] = {0, 0, 0, 0};
    int mImportState = 0;
    // Set when the file read came from an older version (earlier-version notice).
    bool mFromOlderVersion = false;
    // Transfer timing (ms); when the last transfer ended (steady clock, 0 before the first).
    double mTransferStart = 0.0;
    double mTransferDuration = 0.0;
    double mLastTransferEnd = 0.0;
    // Set while the document's file is read or written (the views show the wait cursor).
    bool IsTransferBusy() const { return mTransferBusy; }
    // Set while Copy or Paste runs (the views show the wait cursor).
    bool mClipboardBusy = false;
    // Texture files the last read missed.
    int MissingTextureFiles() const { return mMissingTextureFiles; }
    // The top-level objects the last read found referring to a missing texture file. They may have
    // been deleted or replaced since: compare against the object list before use.
    const std::vector<const WZObject*>& ObjectsWithErrors() const { return mObjectsWithErrors; }

private:
    class TransferScope;

    void WriteBody(CArchive& ar);
    void ReadBody(CArchive& ar);
    void ReadTopLevelObjects(CArchive& ar);
    void ReadSavedMeshes(CArchive& ar);
    void AfterReading(qvx::TransferContext& transfer);
    void ResetForSetUp();
    void CreateToolsAndEntries();
    // Files of very old versions: feet to metres, the drawing moved up by its depth. True when converted.
    bool ConvertOldFormats();
    // Every length the file holds, times factor (feet of old imperial files to metres).
    void ScaleOldLengths(double factor);
    void RestoreBars();
    void ResolveCurrentLayer();
    void AddDefaultLayer();
    void AddDefaultCutAndFill();
    IProgramServices& Services() const;
    // Message boxes through the program's services; a text id also names the help topic.
    int Tell(const CString& text, UINT type) const;
    int Tell(UINT textId, UINT type) const;
    void Status(const CString& text, int durationMs) const;
    // Transfer progress: the status bar and the info bar.
    void ShowProgress(const CString& text) const;
    // Starts the calculation thread unless the document has one.
    void StartCalcThread();
    void OnBeforeReplace(LPCTSTR lpszPathName) override;
    // Writes the archive of this document to path through a complete temporary file.
    void WriteSideFile(const CString& path);
    bool LoadTemplate();
    // The remembered turnout record of the index and its two labels, from the template's first
    // turnout of that type; nothing when it has none.
    void LoadTurnoutDefaults(CQvxDoc& library, int index);
    // A stored record written and read back into the slot, as the file stores it.
    void CopyRecord(CObject& from, std::unique_ptr<CObject>& to, const char* className);

    void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
    int AskUser(const CString& text, UINT type) override { return Tell(text, type); }
    // A file that cannot be read: the reason goes to the log and, naming the file, to the user, with
    // the windows made for the document put away first (they close once the open has failed).
    void RefuseFile(const CString& path, const CString& reason);

    bool RouteToolCommand(UINT id, int code, void* extra);
    bool RouteToolQuery(int id, CCmdUI& item);
    BOOL RouteToCommandTarget(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    std::unique_ptr<WZToolSet> mToolSet;
    std::unique_ptr<ICommandTarget> mCommandTarget;
    bool mContentsDeleted = false;
    bool mAutoSaving = false;
    CString mStatusText;
    IDocumentReadSteps* mReadSteps = nullptr;
    // What the last read told about the file: the refusal the user is shown instead of the archive's
    // error, the texture files missing.
    bool mTransferBusy = false;
    CString mRefusal;
    int mMissingTextureFiles = 0;
    std::vector<const WZObject*> mObjectsWithErrors;
    bool mSideWrite = false;
    bool mKeepNumbered = false;
    bool mKeepBackup = false;
    CString mUnsavedAutoSavePath;
    void DiscardUnsavedAutoSave();

public:
    // Read as a part library: no message boxes.
    bool mAsLibrary = false;
    // Periodic-work ticks until the document script's onOpen runs (0: none pending).
    int mOnOpenCountdown = 0;
};
