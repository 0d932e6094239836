#pragma once
// CDocInfo: the per-document state record: settings with their metric and imperial defaults,
// object lists and numbers, undo levels, units, selection, layers, cut-and-fill records and
// disabled print pages.

#include "document/CameraRecord.h"
#include "document/Housekeeping.h"
#include "document/NavigationSample.h"
#include "document/PlanRectIndex.h"
#include "document/QvxSettings.h"
#include "foundation/FrameTiming.h"
#include "foundation/Locks.h"
#include "foundation/Progress.h"
#include "objects/DocumentAnimation.h"
#include "objects/DocumentModel.h"
#include "objects/GroupInterfaces.h"
#include "objects/OwningObList.h"
#include "objects/ScriptManager.h"
#include "objects/SelectionEdits.h"
#include "objects/ShadingInterfaces.h"
#include "objects/Undo.h"
#include "objects/WZPoint.h"

#include <atomic>
#include <list>
#include <unordered_set>
#include <memory>
#include <vector>

class CAppProfile;
class CWnd;
class CBrush;
class CPen;
class WZPoint;
class WZGroup;
class WZTool;
class CQvxDoc;
class WZTextureBase;
struct AnimationFrame;

// A saved view among the document's settings (the class lives with the 3D views): what follows the
// drawing when files before version 75 move it up by the layout depth.
class ISnapshotRecord {
public:
    virtual ~ISnapshotRecord() = default;
    // Adds dy to the y of the eye, the target and every light position.
    virtual void ShiftY(double dy) = 0;
    virtual const CString& GetName() const = 0;
    // The view it keeps: its name, field of view, the point looked at and the eye.
    virtual void TakeView(const CString& name, double fieldOfView, const WZVector3& target, const WZVector3& eye) = 0;
    virtual void GetView(double& fieldOfView, WZVector3& target, WZVector3& eye) const = 0;
    // Keeps a light object's place, direction and name; false when no more lights fit.
    virtual bool AddLight(const WZObject& light, const CString& name) = 0;
};

// A cut-and-fill record: how the terrain is shaped beside track (level width, cut and fill slopes,
// tunnel height, area colours). Objects refer to it by its number.
class WZCutAndFill : public CObject {
public:
    explicit WZCutAndFill(IDocumentModel* doc = nullptr);
    // Every field but the document back to a new record's value.
    void SetDefaults();
    void CopyFrom(const WZCutAndFill& other);
    // Same name and values; the number and the document do not count.
    bool IsEqual(const WZCutAndFill& other) const;
    // The stored fields (without class tag); the tunnel height only from version 104.
    void Serialize(CArchive& ar) override;
    // The description of the stored fields.
    static const qvx::fields::Table<WZCutAndFill>& Fields();

    short mNumber;
    IDocumentModel* mDocument = nullptr;
    double mLevelWidth;
    double mTunnelHeight;
    double mCutAngle;
    double mCutWidth;
    double mFillAngle;
    double mFillWidth;
    CString mName;
    COLORREF mLevelColor;
    COLORREF mCutColor;
    COLORREF mFillColor;
    BYTE mUseLevelColor;
    BYTE mUseCutColor;
    BYTE mUseFillColor;
    BYTE mNoFillBeyondEnds;
};

class CDocInfo;

// The camera of a plan that was never looked at in 3D: low in front of the drawing area, towards its
// middle.
inline constexpr WZVector3 kDefaultCameraTarget{2.5, 2.5, 0.0};
inline constexpr WZVector3 kDefaultCameraEye{2.5, 0.5, 0.25};

// A named snapshot of which layers are visible and frozen and which was current. The numbers of the
// visible layers come first, then kLayerSetSeparator, then the frozen ones: numbers, not pointers,
// so a set outlives removed, moved and renamed layers.
class CLayerList : public CObject {
public:
    static constexpr int kLayerSetSeparator = -1;

    struct ApplyOptions {
        bool keepVisible = false;
        bool keepFrozen = false;
        bool reactivate = false;
    };

    // Takes the document's visible and frozen layers; the current layer's number only when asked
    // (a new set), so updating a set keeps the layer it was made on.
    void CaptureLayers(const CDocInfo& doc, bool withActiveNumber);
    // Sets the layers' flags as the set says; the current layer stays visible where any layer is.
    void ApplyToLayers(CDocInfo& doc, const ApplyOptions& options) const;

    CString mName;
    bool mPermanent = false; // the two built-in sets, never stored
    bool mShowAll = false;   // the built-in set that shows every layer
    int mActiveLayer = 0;
    std::vector<int> mLayerNumbers;
};

class CDocInfo : public IDocumentModel,
                 public QvxSettingsValues,
                 public qvx::ISelectionEdits,
                 public qvx::IShadingNeighbours {
public:
    static constexpr int kUndoLevels = 22;
    static constexpr int kMaxUndoLevel = 21;
    static constexpr int kTrackRows = 7;
    static constexpr int kTrackStandards = 4;

    CDocInfo();
    ~CDocInfo() override;
    CDocInfo(const CDocInfo&) = delete;
    CDocInfo& operator=(const CDocInfo&) = delete;

    // The profile the "Settings" defaults are read from; without one the built-in defaults apply.
    static void SetSettingsProfile(const CAppProfile* profile);
    // The favourite minor grid of the squares grid: the grid page writes it, new documents read it.
    static constexpr const char* kFavoriteMinorModeEntry = "FavoriteBrennickMinorMode";

    void SetDefaults(bool isLibrary);
    void DeleteContents();
    void ApplyScale();
    void UnscaleTrackStandards();
    double RailCentreOffset(int standard) const;
    double TrackDimension(const WZLayer* layer, TrackRow row) const override;
    std::optional<qvx::TrackLook> TrackDrawing() const override;
    std::optional<qvx::TrackSettings> StoredTrackSettings() const override;
    std::optional<WZVector3> StyleSection(int style, bool flange) const override;
    int LengthToPixels(double length) const { return static_cast<int>(length * mZoom); }
    void UpdateZoomStep() { mZoomStep = mZoom * 0.01; }
    int DetailLevelForPixels(int pixels) const;
    void SetSymbolTextPoints(int units);
    int GetSymbolTextPoints() const;

    // ---------------------------------------------------------------- object lists and numbers
    WZObject* AddObject(WZObject* object, BOOL link, BOOL markModified) override;
    WZObject* AddObjectAtHead(WZObject* object) override;
    WZObject* RemoveObject(WZObject* object, BOOL unlink, BOOL markModified) override;
    void RemoveObjectList(CObList& list);
    WZObject* ReplaceObject(WZObject* newObject, WZObject* oldObject, BOOL markModified) override;
    void ReplaceObjectList(CObList& newList, CObList& oldList, BOOL markModified);
    // Puts newObject at pos, the place of oldObject in the current list.
    void ReplaceAt(POSITION pos, WZObject* newObject, WZObject* oldObject);
    void RecomputeExtents(BOOL refresh);
    int AssignObjectNumber(WZObject* object, BOOL recurse, std::map<int, int>* map) override;
    void TakeNextFreeNumber(WZObject* object, const int* numbers, int count);
    int CountObjects() const;
    int DropDuplicateObject(WZObject* object);
    // Repairs objects listed twice and numbers used twice; answers (duplicate objects, numbers changed).
    std::pair<int, int> FixDuplicateObjectNumbers();
    WZObject* FindObjectByNumber(int number) const override;
    // Every mesh of the drawing that keeps oldNumber as an outline follows.
    void NoteNewNumber(int oldNumber, int newNumber, bool add) override;
    // Rebuilds the index of rolling-stock groups by number; false (with a warning) at the first
    // number two of them share, the index then stays partial.
    bool CheckRollingStockNumbers();
    std::map<int, WZGroup*> mRollingStockIndex;
    void MarkModified() override
    {
        mModified = true;
        mChangedSinceAutoSave = true;
    }
    // Runs FixDuplicateObjectNumbers when an object entered the document with a number that was not
    // freshly handed out since the last check (undo, redo, paste, reading); else nothing to repair.
    void CheckObjectNumbers();
    bool NumbersNeedCheck() const { return mNumbersDirty; }

    // ---------------------------------------------------------------- undo levels
    // 0, or 5108 when 21 groups are open already.
    int PushUndoLevel();
    void PopUndoLevel();
    Undo* CurrentUndo() const { return mUndoRings[mUndoLevel].get(); }
    void RecordChange(WZObject* removed, WZObject* added, BOOL continued) override;
    // Undo and redo one step; out the object that left the document (the ring still owns it).
    // One record back or forward; arriving (when given) receives the object that came back.
    int UndoStep(WZObject*& leaving, WZObject** arriving = nullptr);
    int RedoStep(WZObject*& leaving, WZObject** arriving = nullptr);
    // Undo and redo one whole action; 0 or the ring's error code.
    // A whole step back or forward; arrived (when given) receives the objects the step put into the
    // document, in order, without those that left again within the step.
    int UndoAction(std::vector<WZObject*>* arrived = nullptr);
    int RedoAction(std::vector<WZObject*>* arrived = nullptr);
    int Redo(WZObject*& leaving) { return RedoStep(leaving); }
    void StackAction();
    void FlushIntermediateActions();
    void ClearUndo();
    void DeletePendingUndo();
    bool IsUndoAtBottom() const { return CurrentUndo() == nullptr || CurrentUndo()->IsUndoEmpty(); }
    bool HasRedo() const { return CurrentUndo() != nullptr && CurrentUndo()->CanRedo(); }
    bool IsUndoBatched() const { return CurrentUndo() != nullptr && CurrentUndo()->UndoContinues(); }
    bool IsRedoBatched() const { return CurrentUndo() != nullptr && CurrentUndo()->RedoContinues(); }
    bool GetUndoMark() const { return CurrentUndo() != nullptr && CurrentUndo()->IsRecording(); }
    void SetUndoMark(bool on);

    // ---------------------------------------------------------------- small services
    void AddSecondaryObject(WZObject* object);
    void ClearSecondaryObjects() { mSecondaryObjects.RemoveAll(); }
    CObList* GetUniqueObjects() { return &mUniqueObjects; }
    void ClearUniqueObjects() { mUniqueObjects.RemoveAll(); }
    // Adds the object unless one with its number is listed already.
    void AddUniqueByNumber(WZObject* object);
    void QueueSelectionNotice(int value)
    {
        mSelectionNoticePending = true;
        mSelectionNoticeValue = value;
    }
    void SetUnitMode(int mode) { mUnitMode = mode; }
    void StopTurning() { mTurnLeft = mTurnRight = false; }
    // The arrow keys of keyboard flight: each cancels a turn the other way, else starts its own.
    void SteerLeft() { Steer(mTurnLeft, mTurnRight); }
    void SteerRight() { Steer(mTurnRight, mTurnLeft); }
    // One frame of mouse navigation from mNavigation: moves the camera's eye and target (while a
    // consist is followed, the camera shift and follow offset instead).
    qvx::NavigationOutcome NavigateStep();
    qvx::NavigationSample mNavigation;
    // Camera position minus target while a consist is followed.
    WZVector3 mFollowOffset;
    // The navigator's speed amount x 10, as the last step copied it.
    double mNavigatorSpeed = 0.0;
    void ClearHoverIfSame(const WZObject* object);
    // The next name of a numbered series: "Name12.x" gives the base with 12 and moves the counter on.
    CString NextNumberedName(const char* format);
    bool GetSettingsBit2() const { return mSettingsBit2; }

    // ---------------------------------------------------------------- units
    CString FormatLength(double metres) const override;
    bool ParseLength(const CString& text, double& metres) const override;
    CString FormatNumber(double value) const override;
    CString FormatAngle(double degrees) const override;
    CString FormatPercent(double value) const override;

    // ---------------------------------------------------------------- selection
    WZObject* SelectObject(WZObject* object, BOOL notify, BOOL quiet, BOOL invalidate) override;
    void ForgetPropertyObject() override { mPropertyObject = nullptr; }
    void DeselectObject(WZObject* object, BOOL notify);
    // With a view and its device context, selected handles are drawn off there.
    void DeselectAll(BOOL clearPath, const CDrawContext* view, CDC* dc, BOOL invalidate) override;
    void SelectObjectList(CObList& objects);
    void SelectAll(BOOL includeHiddenLayers);
    void MarkSelectedState(WZObject* object) override;
    void DeselectHiddenLayerObjects();
    void SelectPathObjects();
    bool SelectionHasGroup() const;
    bool IsSelectionTopLevel() const;
    void GetSelectionExtents(WZVector3& upper, WZVector3& lower) const;
    void GetWorkingExtents(WZVector3& upper, WZVector3& lower, WZVector3& size, WZVector3& centre) const;
    void SetCurrentObject(WZObject* object, int kindCode) override;
    bool IsLocked() const { return !mLockPassword.IsEmpty(); }
    WZObject* GetFirstSelected();
    WZObject* GetNextSelected();

    // ---------------------------------------------------------------- layers and cut and fill
    WZLayer* SetCurrentLayer(WZLayer* layer);
    int AddLayer(WZLayer* after, WZLayer* layer, bool assignNumber);
    WZLayer* RemoveLayer(WZLayer* layer);
    // A layer numbered as the layer sets' separator (a damaged file) takes the lowest free number.
    void RenumberSeparatorLayers();
    void MoveLayerUp(WZLayer* layer);
    void MoveLayerDown(WZLayer* layer);
    WZLayer* GetFirstEditableLayer() const;
    int CountLayerContents();
    void ScaleLayers(double factor);
    int AddCutAndFill(WZCutAndFill* record, bool assignNumber);
    WZCutAndFill* FindCutAndFill(int number) const override;
    WZCutAndFill* FirstCutAndFill() const override;
    int CutAndFillNumber(const WZCutAndFill* record) const override { return record->mNumber; }
    WZCutAndFill* GetFirstCutAndFill();
    WZCutAndFill* GetNextCutAndFill();
    int RemoveCutAndFill(WZCutAndFill* record);
    WZCutAndFill* SetCurrentCutAndFill(WZCutAndFill* record);
    WZCutAndFill* CurrentCutAndFill() const override { return mCurrentCutAndFill; }
    CObject* RememberedTurnoutDesign(int type) override;
    WZLayer* LayerForPaste(const CString& name, WZObject& object) override;
    // Starts a paste: forgets the layer names seen and the answer to the several-layers question.
    void BeginPaste();
    // Starts one pasted record (an object, or a group with its members): forgets its layer names.
    void BeginPastedRecord();
    // The layer of that name, made and added when the plan has none.
    WZLayer* MakePastedLayer(const CString& name);
    // Asks whether missing layers of a paste are made (IDOK) or objects go to the current layer.
    virtual int AskMultiLayerPaste() { return Services().AskMultiLayerPaste(); }

    // ---------------------------------------------------------------- disabled print pages
    bool IsPageDisabled(int page, bool byNumber) const;
    void DisablePage(int page);
    void TogglePageDisabled(int page);
    void TrimDisabledPages(int pageCount);
    // Set from a confirmed print preparation until printing ends: screen paints of the plan wait.
    bool mPrinting = false;
    // The overview map window while it is open (not owned).
    CWnd* mMapWindow = nullptr;

    // ---------------------------------------------------------------- bars, sounds, author's warning
    // Which bars of the main frame the document shows in 2D (index 0) and in 3D (index 1).
    static constexpr int kMaxBars = 12;
    struct BarRecord {
        CWnd* window = nullptr;
        BYTE visible[2] = {};
        BYTE previous[2] = {};
    };
    // The bar's index; a full table answers its last index without adding.
    int RegisterBarWindow(CWnd* bar);
    // Records the bar of the caption's actual visibility for the current mode, also in the profile.
    void SaveBarVisibility(UINT captionId);
    // show: 1 shows, 0 hides, negative toggles; answers the visibility before the call.
    int SetBarVisible(CWnd* bar, int show);
    // Shows or hides the bar as recorded for the current mode; answers the recorded value.
    int RestoreBarVisibility(CWnd* bar);
    int CurrentBarMode() const { return mIn3DMode ? 1 : 0; }
    // Plays a sound file (from SoundPath when not found as given); 0 when nothing is played.
    int PlaySoundFile(const char* file, bool loop);
    // Before a change: asks when the author warned against changes; true when the user cancelled.
    bool ConfirmAuthorWarning();
    bool HasAuthorWarning() const { return (mOwnerFlags & 0x02) != 0; }
    BarRecord mBars[kMaxBars];
    int mBarCount = 0;
    int mWorkIntB = 1;
    CStringList mMissingSounds;
    bool mSoundsSuppressed = false;
    // The group editor while it is open for this document (not owned); no sounds play meanwhile.
    CWnd* mGroupEditor = nullptr;

    // ---------------------------------------------------------------- the document lock
    // The one lock of a document. Commands, the calculation thread's step, drawing, automatic saves
    // and reading or writing the file hold it while they read or change the document; the owning
    // thread may take it again. Order: this lock first, then the scripts' locks, then the process-wide
    // drawing and animation locks (foundation/Locks.h); never the other way round.
    Mutex mDocumentMutex;

    // ---------------------------------------------------------------- the calculation thread
    // The thread's side: it waits for mStepRequest, runs a step under the document lock, sets
    // mStepDone, and ends as soon as it sees mStopCalcThread, setting mCalcThreadEnded.
    Event mStepRequest{false, false};
    Event mStepDone{false, false};
    void* mCalcThread = nullptr;
    std::atomic<bool> mStopCalcThread{false};
    std::atomic<bool> mCalcThreadEnded{false};
    double mStartTime = 0.0;
    // Asks the calculation thread to stop and waits until it has ended, however long its step takes.
    void StopCalcThread();
    // One step of the document's animation clock: its animated groups and trains move (under the
    // document lock, which the caller holds).
    void AnimationTick(int steps);
    std::atomic<long> mAnimationSteps{0};
    // Animation steps until the frame statistics start afresh, so the totals leave out the first,
    // untypical frames after a start or a reset request; 0: none pending.
    static constexpr int kTimingWarmupSteps = 4;
    std::atomic<int> mTimingWarmup{kTimingWarmupSteps};
    void RequestTimingReset() { mTimingWarmup = kTimingWarmupSteps; }
    // The animation step the program made for the document; null: nothing moves.
    std::unique_ptr<qvx::IDocumentAnimation> mAnimation;
    // The waters the 3D view collected from its scene, stepped after the groups; refilled with the
    // scene and emptied when the document's objects go.
    CObList mWatersToStep;
    void ForgetWatersOf(WZObject& object);

    // ---------------------------------------------------------------- state
    bool mModified = false;
    // Changed since the last automatic save (or since the file was opened).
    bool mChangedSinceAutoSave = false;
    bool mReady = false;
    // Set while the document's file is read or written: the texture-in-use test leaves the undo rings out.
    bool mFileTransfer = false;
    // Set while a long terrain or connect operation runs: saving waits for it.
    bool mLongOperationBusy = false;
    bool mConnectionsDirty = true;
    bool mExtentsFrozen = false;
    bool mKeepLayerMarks = false;
    bool mUnlocked = true;
    bool mPrototypeUnits = false;
    bool mSpecialContent = false;
    bool mCircleOption = false;
    bool mMultiLayerGroups = false;
    // The offset of the last array of copies (metres); kept while the document is open, not in the file.
    WZVector3 mArrayOffset;
    // The angles (radians) that Repeat rotate, tilt and roll use; kept while the document is open.
    double mTurnAngles[3] = {1.5707963267948966, 1.5707963267948966, 1.5707963267948966};
    // The point the selection turns about when set; otherwise each object turns about its centre.
    bool mRotationCentreSet = false;
    WZVector3 mRotationCentre;
    int mHandleEditObject = 0;
    int mUnitMode = 7;
    int mFractionDenominator = 32;
    BYTE mPrecision = 3;
    int mNumberFormat = 0;
    int mNextObjectNumber = 1;
    int mUndoLevel = 0;
    std::unique_ptr<Undo> mUndoRings[kUndoLevels];
    WZObject* mHoverObject = nullptr;
    WZObject* mHoverSecondary = nullptr;
    CString mCurrentObjectTitle;
    int mCurrentObjectKind = 1;
    bool mDataBarChanged = false;
    bool mDataBarRefresh = false;
    WZObject* mPropertyObject = nullptr;
    CString mLockPassword;
    CObList mPath;
    CObList mUniqueObjects;
    bool mSelectionNoticePending = false;
    int mSelectionNoticeValue = 0;
    bool mTurnLeft = false;
    bool mTurnRight = false;
    bool mSettingsBit2 = false;
    CString mNumberedNameBase;
    CString mDocumentTitle;
    int mNameCounter = 0;
    CObList mHighlighted;
    CObList mDuplicateNumberObjects;
    CObList mCutAndFills;
    WZCutAndFill* mCurrentCutAndFill = nullptr;
    CObList mLayerSets;
    std::list<int> mDisabledPages;
    int mPrintPageRows[6] = {1, 1, 1, 1, 1, 1};
    int mPrintPageColumns[6] = {1, 1, 1, 1, 1, 1};
    int mPrintMargins[6] = {500, 500, 500, 500, 8500, 11000};
    WZSphere mBoundingSphere;
    WZSphere mExtentsSphere;
    WZVector3 mVisibleCentre;
    WZVector3 mOrigin3D;
    double mZoomStep = 1.0;
    // The view the document keeps in its file: the zoom and direction it opens at, and the colour mode
    // (0 grey, 1 by layer, 2 by kind, 3 by object colour, 4 track by layer, 5 by status) every view
    // of it draws in. PlanContext() and PrepareDrawContext hand them on.
    double mZoom = 1.0;
    int mViewDirection = 2;
    int mColorMode = 1;
    // The display style last chosen in 2D (0) and in 3D (1); the type colours' second variant.
    int mColorModeOfMode[2] = {1, 1};
    bool mTypeColourVariant = false;
    // Style 5 with strict elevation checks ("Show Questionable Track, strict"): one switch for the 2D
    // and the 3D style, not kept in the file.
    bool mQuestionableStrict = false;
    // The turnout stand colours (thrown, normal) as the preferences gave them, and as GL colours.
    COLORREF mRoutingColor = RGB(255, 0, 0);
    COLORREF mNonRoutingColor = RGB(60, 240, 4);
    float mRoutingColorGL[4] = {};
    float mNonRoutingColorGL[4] = {};
    // Takes both colours; each GL colour is red, green and blue / 255 and alpha 1, all times scale.
    void SetRoutingColors(COLORREF routing, COLORREF nonRouting, float scale);
    // Stereo display in 3D: at most one of the two is set.
    bool mStereographic = false;
    bool mAnaglyphic = false;
    // Spline ends shown: 0 none, then the two further steps of the View switch.
    int mSplineEnds = 0;
    // The plan zoom when the document entered 3D, given back when it leaves.
    double mZoomBefore3D = 1.0;
    // The numbers of the objects selected when the document entered 3D (0: none), selected again when
    // it leaves; whether the Snapshots bar was shown then (it is hidden in 3D and comes back).
    int mSelectedBefore3D[2] = {};
    bool mSnapshotsShownBefore3D = false;
    // "Fixed radius for track connections" (the connection tool's radius; row 40 of the file).
    double mMinimumRadius = 0.75;
    double mFavoriteMinimumRadius = 0.75;
    // The rest of the "Connect tool settings": the file has no row for them, so they are the
    // program's defaults in every document opened. 0 means not set; readers fall back to their own.
    double mMaxVindralRadius = 2.0;       // "Maximum radius for Vindral connections"
    double mVerticalEasementRadius = 0.0; // "Fixed radius for vertical easements"
    bool mExtendVindral = false;          // "Extend Vindral when connecting"
    // Radii a connection curve rounds down to (none: no rounding).
    std::vector<double> mPreferredRadii;
    double mCenterToCenter = 0.05;
    double mGridMajorX = 1.0, mGridMinorX = 0.5, mGridMajorY = 1.0, mGridMinorY = 0.5;
    double mPrintLayout[6][6] = {};
    int mGridMode = 0;
    int mTessaryMinorMode = 2;
    int mGridSwitch = 1;
    int mShowGrid = 1;
    int mShowGridMajor = 1;
    int mShowGridMinor = 1;
    COLORREF mGridMajorColor = 13158600;
    COLORREF mGridMinorColor = 14474460;
    int mGridLineStyle = 0;
    double mLightAzimuth = 5.890486225480862;
    double mLightElevation = 1.0471975511965976;
    COLORREF mRailColor = 0;
    COLORREF mBackground3D = 0xFFFFFF;
    COLORREF mBackground2D = 0xFFFFFF;
    COLORREF mAmbientLightColor = 0x151515;
    double mFieldOfView = 40.0;
    double mCabHeight = 0.025;
    double mSymbolTextSize = 0.025;
    int mDetailThresholds[3] = {20, 40, 60};
    WZVector3 mDrawingSize{5.0, 5.0, 5.0};
    WZVector3 mStepVector{0.01, 0.0, 0.0};
    WZVector3 mCameraTarget = kDefaultCameraTarget;
    WZVector3 mCameraEye = kDefaultCameraEye;
    // The camera the 3D view draws from and the field of view it draws at, easing towards
    // mFieldOfView; set up on entering 3D, written by the frames under the document lock.
    qvx::WorkingCamera mWorkingCamera;
    qvx::FieldOfViewEasing mFieldOfViewEasing;
    // End stopped what moves: it stays stopped, in this 3D view and the next, until started again.
    bool mMotionStoppedByUser = false;
    double mClothoidStep = 0.25;
    double mParallelDistance = 0.05;
    double mMeshSpacing = 0.05;
    int mMeshSides = 32;  // of new elliptical meshes; not stored in the file
    int mMeshEditShape = 0;  // of height edits in 3D: 0 Fractal, 1 Mound, 2 Peak, 3 Flat, 4 Smooth; not stored
    double mNearClip = 0.025, mFarClip = 10.0;
    double mCurveLength = 2.0;
    double mSplineLength = 1.0;
    double mTrackDimensions[kTrackRows][kTrackStandards] = {};
    double mTrackDimensionsScaled[kTrackRows][kTrackStandards] = {};
    CString mTrackStandardNames[kTrackStandards];
    WZVector3 mStyleSection[35];
    WZVector3 mStyleSectionExtra[35];
    std::unique_ptr<WZPoint> mOriginMarker;
    std::unique_ptr<WZPoint> mSnapshotPoints[10];

    // ---------------------------------------------------------------- the file's settings records
    // The header and settings of the document file.
    void Serialize(CArchive& ar) override;
    // A new document's settings values (metric or imperial) without records.
    void SetSettingsDefaults(bool metric);
    // Frees the records, snapshots, textures and saved meshes.
    void DeleteSettingsRecords();
    // Moves every top-level object by v and recomputes its bounds.
    void TranslateAllObjects(const WZVector3& v);
    void ShiftSnapshotsY(double dy);
    // Set by the document's set-up: the owning document, its tools, the track-detail switches
    // (two from the ShowTrack preference, the third on) and the HighlightEndPoints preference.
    CQvxDoc* mDocument = nullptr;
    // The owning document's tools and toolkit entries (null for a state record on its own).
    WZToolSet* mToolSet = nullptr;
    WZToolSet* Tools() const override { return mToolSet; }
    const CObject* DefaultSymbol() const override { return mDefaultSymbol.get(); }
    CObject* DefaultSymbolToEdit() override { return mDefaultSymbol.get(); }
    double SymbolTextSize() const override { return mSymbolTextSize; }
    bool mShowTrackDetail[3] = {true, true, true};
    // The ballast switch of 2D (0, the AutoBallast preference) and of 3D (1); each mode's becomes
    // the current one (mShowBallast) when the document enters it.
    bool mShowBallastOfMode[2] = {true, true};
    bool mHighlightEndPoints = false;
    // Records of other parts of the program, created by their class name when read.
    std::unique_ptr<CObject> mTurnoutSettings[9];
    std::unique_ptr<CObject> mTurnoutSymbolsA[9];
    std::unique_ptr<CObject> mTurnoutSymbolsB[9];
    std::unique_ptr<CObject> mDefaultSymbol;
    std::unique_ptr<CObject> mCatenary;
    CObList mSnapshots;
    CObList mTextures;
    // Copies of meshes saved before terrain changes (owned).
    CObList mSavedMeshes{10};
    CString mPasteLayerName;
    bool mPasteSeveralLayers = false;
    bool mCreateMissingLayers = false;
    bool mPasteQuestionAsked = false;
    // Objects of the record being pasted that went to the current layer for want of their own,
    // with that layer's name: a later yes to the several-layers question makes it for them too.
    std::vector<std::pair<WZObject*, CString>> mPasteWaiting;

    // ---------------------------------------------------------------- housekeeping
    // Textures. Adding one equal to a listed texture frees the new one and answers the listed one;
    // adding null answers null.
    WZTextureBase* AddTexture(WZTextureBase* texture) override;
    WZTextureBase* FindTextureByKey(int key) const override;
    WZTextureBase* GetFirstTexture(POSITION& pos) const;
    WZTextureBase* GetNextTexture(POSITION& pos) const;
    // Used by an object of the drawing, a layer's ballast mapping or (outside file transfers) an
    // object an undo ring keeps.
    bool IsTextureInUse(const WZTextureBase* texture) const;
    // 0 (also, with nothing changed, for a texture in use), or 5032 when it is not listed.
    int RemoveTexture(WZTextureBase* texture);

    // Saved mesh copies (kept before a terrain operation), found by object number.
    WZObject* FindSavedMesh(const WZObject* mesh) { return qvx::FindSavedMesh(mSavedMeshes, mesh); }
    void DeleteSavedMesh(const WZObject* mesh) { qvx::DeleteSavedMesh(mSavedMeshes, mesh); }
    WZObject* SaveOriginalMesh(const WZObject* mesh) { return qvx::SaveOriginalMesh(mSavedMeshes, mesh); }

    // Scripts: nothing runs without a script manager, while scripts are off or while a 3D view closes.
    // The console script, made on first use; null when nothing ran or running failed (the failed
    // script is freed, so the next call starts afresh).
    CLuaScript* RunConsoleScript(const char* text);
    void FreeScript(CLuaScript* script);
    // Advances the scripts by the program's last time step.
    void ScriptTimerTick();
    bool ScriptsCanRun() const;
    // Frees the console script, the script manager and the view animations (emptying a document).
    void FreeHousekeeping();

    // Display lists (only while a 3D view shows the document or closes).
    void FreeDisplayLists();
    void InvalidateDisplayLists();
    void InvalidateTrackDisplayLists();
    bool DisplayListsInUse() const;

    // Passes over the current list; groups pass them on to their members.
    void UpdateMeshLists(int a, int b, int c);
    void RebuildMeshDisplays();
    void UpdateLinkedTexts();
    void ForgetCutAndFillEverywhere(WZCutAndFill* record);
    void RefreshHandleBounds();

    // Corners of the whole drawing (see Housekeeping.h).
    WZVector3 GetUpperCorner() { return qvx::GetUpperCorner(*this); }
    WZVector3 GetLowerCorner() { return qvx::GetLowerCorner(*this); }

    // Smooth shading (qvx::IShadingNeighbours): the groups and meshes that may touch a polygon share
    // vertex normals with it; the terrain sheets that may touch a mesh's edge reset theirs.
    void ShareShadingWithNeighbours(WZObject* object, bool anyLayer) override;
    void ResetNeighbourShading(WZObject* object, int value, bool anyLayer) override;
    void CountShadingProgress(int steps) override { mProgressCount += steps; }
    // The running shading pass: its progress (steps done) and the cancel its wait dialog sets.
    qvx::IProgress* mProgressWindow = nullptr;
    int mProgressCount = 0;
    bool mCancelRequested = false;
    // The track pieces the last clearance check found (not owned; each once per conflict), and
    // whether a check has run.
    std::vector<WZObject*> mClearanceConflicts;
    bool mClearancesChecked = false;
    // A piece leaving the document leaves the list; a group may hold pieces, so the list goes.
    void ForgetClearanceConflict(const WZObject& object);
    // The 3D view's frame statistics and the animation clock's smoothed period.
    WZFrameTiming mFrameTiming;

    // List utilities.
    bool ContainsObject(const WZObject* object) const override;
    // Tells the owning document's views; a record without a document has none to tell.
    void UpdateAllViews(int hint, WZObject* object) override;
    WZObject* FindUniqueByNumber(int number) const;
    bool IsInSecondaryList(const WZObject* object) const;
    void AddObjectList(CObList& list);
    void RemoveDuplicateCutAndFills();
    // Relinks the ends of the listed objects (null: the unique list, numbered first).
    void RelinkObjects(CObList* list);
    void SetMovedPoint(const WZVector3& p) override;
    // Copies the last moved point out; false when none was set since the last call.
    bool TakeMovedPoint(WZVector3& p);
    // A new zoom brings every plan rectangle into its mapping.
    void SetZoom(double zoom);
    void RefreshPlanRects();
    // The running view animations (objects of the program's views that are IViewAnimation). Every
    // call takes the animation lock; objects not in the list are left alone.
    void AddViewAnimation(CObject* animation);
    void RemoveAnimation(CObject* animation);
    // Takes a listed animation out and deletes it; false (nothing deleted) for any other pointer.
    bool DeleteAnimation(CObject* animation);
    // Around a repaint of the plan: markers off before, back on after.
    void HideAnimations(const AnimationFrame& frame);
    void ShowAnimations(const AnimationFrame& frame);
    // One timer tick: every animation steps; those that end are deleted.
    void StepAnimations(const AnimationFrame& frame);
    // After the plan was painted over by a tool or a view switch.
    void PaintAnimations(const AnimationFrame& frame);
    bool HasPlanAnimations() const;
    // Ends the plan's hover highlight: the hover object's highlight flag goes off and both hover
    // references are forgotten.
    void ClearHighlight();
    bool mAnimationsHidden = false;
    bool mAnimationStepPending = false;
    void SetDocumentPath(const char* path);
    const CString& GetDocumentPath() const { return mPathName; }
    // The file an exported texture of that name goes to, inside the document's folder (the folder
    // is created); with texture files on, an empty export folder becomes the document's name.
    CString GetExportFolder(const CString& name);

    // Every length of the drawing and of the length settings times factor, as one undoable action.
    void RescaleDrawing(double factor);
    // Replaces every object that may change by a copy scaled about the world origin (undoable).
    void RescaleObjects(double factor);

    // Plan drawing helpers: the visible world rectangle of a view's client rectangle and a world
    // segment in the view's direction.
    void SetVisibleRect(const CDrawContext& view, const RECT& client);
    void DrawPlanSegment(const CDrawContext& view, const WZVector3& a, const WZVector3& b, CDC* dc) const;

    // ---------------------------------------------------------------- plan mapping and scrolling (DocPlanMapping.cpp)
    // Logical units: the projection at the document's zoom and view direction; scrolled units:
    // logical minus the scroll origin; device: pixels through the prepared DC.
    POINT* WorldToLogical(const WZVector3& p, POINT* out) const;
    // For previews: the projection placed at the preview origin with y downwards.
    POINT* WorldToScroll(const WZVector3& p, POINT* out) const;
    void LogicalToScrolledRect(RECT& r) const;
    void ScrolledToLogicalRect(RECT& r) const;
    void ScrolledToLogicalPoints(POINT* points, int count) const;
    void GetScrollOrigin(int out[2]) const;
    void LogicalToDevicePoints(POINT* points, int count, CDC* dc) const;
    void LogicalToDeviceRect(RECT& r, CDC* dc) const;
    void DeviceToLogicalRect(CDC* dc, RECT& r) const;
    void DeviceToLogicalPoint(CDC* dc, POINT& p) const;
    // A line in logical units on the plan DC (scroll origin, one-pixel and end-pixel rules).
    void DrawLine2D(CDC* dc, int x1, int y1, int x2, int y2);
    // Always 0; the corners of the objects that count for the drawing's extents.
    int GetDrawingExtents(WZVector3& lower, WZVector3& upper) const;
    // Whether the stored 3D camera is still the one every new plan starts with.
    bool HasDefaultCamera() const;
    // Union of the inflated screen rectangles of top-level objects on visible layers; all zero for none.
    void GetVisibleBoundsRect(RECT& out) const;
    // The scrollable size at the present zoom: the layout area projected, at least one unit.
    void ComputeScrollExtents();
    // Stores the origin, derives page, line and pixel size and sets the plan view's scroll bars.
    void UpdateScrollBars(CDC* dc, int x, int y);
    // The colour an object is drawn in now.
    COLORREF GetObjectColor(WZObject* object);
    void NotifyMapReset();
    void NotifyMapObjectAdded(WZObject* object);
    void NotifyMapObjectChanged(WZObject* object);
    // The map window's private messages.
    static constexpr UINT kMsgMapReset = 0x8844;
    static constexpr UINT kMsgMapObjectAdded = 0x8845;
    static constexpr UINT kMsgMapObjectChanged = 0x8846;

    POINT mScrollOrigin{0, 0};
    POINT mScrollOriginCopy{0, 0};
    POINT mPreviousOrigin{0, 0};
    POINT mPreviewOrigin{0, 0};
    SIZE mExtentSize{0, 0};
    SIZE mScrollPage{0, 0};
    SIZE mScrollLine{0, 0};
    // Metres per device pixel.
    double mPixelSize[2] = {0.0, 0.0};
    bool mHorzBarShown = false;
    bool mVertBarShown = false;
    bool mBothBarsShown = false;
    // "Extend grid to include negative X/Y positions": scroll ranges run from -E to E.
    bool mNegativeExtension = false;
    bool mPendingScroll = false;
    // The plan view's client size (pixels) of its last sizing.
    SIZE mClientSize{0, 0};
    // Pixels the open-group trackers still move at the next paint.
    POINT mPendingTrackerShift{0, 0};
    bool mNoLineExtension = false;
    bool mEndPixel = false;
    // Set by the plan view while it paints; its window while it exists (not owned).
    bool mPlanPainting = false;
    CWnd* mPlanViewWindow = nullptr;
    // The program switches this document between its 2D and 3D views.
    bool mViewSwitching = false;
    // Adds a point to both corners of a rectangle (held within 32 bits) and normalises it.
    static void OffsetClamped(RECT& r, POINT by);
    // Whether the running program's graphics coordinates are 32 bits wide.
    static bool GraphicsAre32Bit();

    // ---------------------------------------------------------------- plan painting (DocPlanObjects.cpp)
    // The objects of the current list on visible layers that reach the visible rectangle, in list
    // order or layer by layer (mSortByLayer), five times from pass 5 down to 1 when ballast is shown;
    // then the selection highlighted the same way.
    void DrawPlanObjects(CDrawContext& view, CDC* dc);
    // The highlight of the selection pass: connecting or secondary objects, dragging, or plain.
    COLORREF SelectionHighlightColour() const;
    static constexpr COLORREF kSelectedBitColour = RGB(50, 255, 30);
    // The plan's visible rectangle (logical units) of this paint, and of the last full paint.
    RECT mVisibleLogical{0, 0, 0, 0};
    RECT mSavedVisibleLogical{0, 0, 0, 0};
    bool mSelectionPass = false;
    bool mTextHighlighted = false;
    // The pen objects draw with by default during a paint (null outside one).
    std::unique_ptr<CPen> mDefaultPen;

    // ---------------------------------------------------------------- the drawing grid (DocGrid.cpp)
    struct GridSpacing {
        double majorX = 0.1, majorY = 0.1, minorX = 0.01, minorY = 0.01;
        bool minorOn = false;
    };
    // The spacings in metres: Tessary squares or the settings (absolute values, 0 -> 0.1 and 0.01).
    GridSpacing GetGridSpacing() const;
    // Positions (metres along one axis) of the grid lines of one spacing that lie in [visibleLow,
    // visibleHigh]: from -origin up while below (size - origin) x 1.001 and, with negative extension,
    // down while above -((size - origin) x 1.001 + 2 origin).
    static void GridLines(double origin, double size, double step, bool negative, double visibleLow,
                          double visibleHigh, std::vector<double>& out);
    // The plan grid on a GDI device context (the 3D grid comes with the 3D view).
    void DrawGrid(const CDrawContext& view, CDC* dc);
    // The grid of the 3D view in the ground plane: pairs of line ends, minor lines and major lines,
    // in the colours the display style gives them.
    struct GridLines3D {
        std::vector<WZVector3> minor, major;
        COLORREF minorColour = 0, majorColour = 0;
    };
    // False when the grid in 3D is off or neither line group is on.
    bool GetGridLines3D(GridLines3D& out) const;

    // The stored zoom, direction and colour mode as the plan mapping objects keep their rectangles in.
    const CDrawContext& PlanContext() const override;
    // What every view of the document takes from it before a pass: the colour mode.
    void PrepareDrawContext(CDrawContext& view) const;

    std::unique_ptr<IScriptManager> mScriptManager;
    CLuaScript* mConsoleScript = nullptr;
    bool mScriptsOn = true;
    unsigned int mGridDisplayList = 0;
    unsigned int mGridDisplayList2 = 0;
    bool mDisplayListsStale[2] = {false, false};
    WZVector3 mMovedPoint;
    bool mPointMoved = false;
    CString mPathName;
    qvx::OwningObList mViewAnimations;
    WZVector3 mVisibleMin;
    WZVector3 mVisibleMax;
    // The plan's pan offset (logical units), used while set.
    bool mPanOffsetSet = false;
    POINT mPanOffset{0, 0};

    // ---------------------------------------------------------------- what groups read
    WZGroup* GetAnimatingGroup() const override { return mAnimatingGroup; }
    // The pick aperture at the zoom of the view in use (the zoom tool's, else the document's; a wider
    // one in handle mode while handles are edited).
    double GetPickTolerance(bool handleMode) const override;
    bool AreTextsPickable() const override { return mTextsPickable; }
    double GetDocumentRadius() const override { return mBoundingSphere.radius; }
    bool AreCirclesSpecial() const override { return mCircleOption; }
    // The outermost group the animation step animates; null outside the step.
    WZGroup* mAnimatingGroup = nullptr;
    bool mTextsPickable = true;

    // ---------------------------------------------------------------- picking and finding (DocPicking.cpp)
    using IDocumentModel::FindObjectByNumber;
    // The object an object's own mouse handling finds under a world point (texts included).
    WZObject* FindObjectAt(const CDrawContext& view, const WZVector3& p) const override;
    // The object under a world point in the plan mapping: the hover object, then the selection, the
    // path and the current list from its top; null when none lies within the pick tolerance.
    WZObject* FindObjectAt(const WZVector3& point, bool handleMode, WZObject* exclude, bool includeTexts,
                           bool flaggedPolygonsOnly, bool descendIntoGroups, bool edgeDistance,
                           bool excludeByIdentity);
    WZObject* FindObjectAtScreen(CPoint device, bool handleMode, WZObject* exclude, bool includeTexts,
                                 bool flaggedPolygonsOnly, bool descendIntoGroups, bool edgeDistance,
                                 bool excludeByIdentity);
    // The innermost non-group object under the device point.
    WZObject* FindObjectAtScreenDeep(CPoint device);
    // By kind (kKindAny: any) and number; with deep also inside groups and turnouts, reporting the
    // top-level object that holds it.
    WZObject* FindObjectByNumber(int kind, int number, bool deep, WZObject** container, const WZSphere* filter,
                                 WZObject** topContainer) const;
    static WZObject* FindObjectInContainer(WZObject* container, int number, int kind, const WZSphere* filter,
                                           WZObject** topContainer);
    // The part of a turnout with that number, its parts tested in their fixed order.
    static WZObject* FindTurnoutPart(WZObject* turnout, int number, int kind, WZObject** topContainer);
    WZObject* FindNearestObjectOfType(int kind, const WZVector3& point) const;
    WZObject* FindWaterFor(const WZObject* object) const;
    WZObject* FindMeshAt(const WZVector3& point) const;
    WZObject* FindObjectWithEndAt(const WZObject* other, const WZVector3& point) const;
    WZObject* FindGroupByName(const CString& name) const;
    // Objects picking passes over; the select tool empties it when a pick finds nothing.
    CObList mPickExclusions;
    void PlanBoundsChanged(WZObject* object) override { mPlanIndex.Moved(object); }
    // Off, picks walk the whole current list (what the index must answer alike).
    bool mUsePlanIndex = true;
    // The current list's plan rectangles in a grid; rebuilt on the first pick after edits it cannot follow.
    qvx::PlanRectIndex mPlanIndex;

    // ---------------------------------------------------------------- what the track work keeps (objects/TrackWork.h)
    WZVector3 SectionalAttachPoint() const override { return mSectionalAttachPoint; }
    int mSectionalAttachNumber = 0;
    WZVector3 mSectionalAttachPoint;
    // The objects of a mesh's plan area the last collection found.
    CObList mMeshDependents;
    CObList mTrackObjects;
    CObList mFlaggedPolygons;
    bool mLinksStale = true;
    bool mTrackListDirty = true;
    bool mConformListDirty = true;
    WZObject* mEngineerTrack = nullptr;
    WZSphere mChangedSphere;

    // ---------------------------------------------------------------- grouping and selection-wide edits (DocGrouping.cpp)
    static constexpr int kMaxGroupNesting = 21;
    // A group of the selected objects (copies unless moveObjects); null after message 5683 when a
    // selected group is nested too deeply, or when nothing could be grouped.
    WZGroup* GroupSelection(bool selectNewGroup, bool recordUndo, bool moveObjects) override;
    void Ungroup(bool selectMembers, bool recordUndo);
    // Scales the selection by factor, each object about its own centre, or, asGroup with two or more
    // selected, all about their common centre; one undo step.
    void ResizeSelection(double factor, bool asGroup);
    // A copy of the object to edit in its place (or of the top-level object holding it, newTop);
    // moreFollows: the next change joins this undo step.
    WZObject* ReplaceWithCopy(WZObject* object, WZObject** newTop, bool recordUndo, bool moreFollows = false);
    // Back to front along the view axis of orientation 0..5.
    void SortAlongViewAxis(int orientation);
    // A 3D model file (.3ds, .obj) as a new group of faces named after the file, its lower corner at
    // the origin and scaled down by tenths until it fits the layout; added as one undo step. Null
    // (after the reader's message) when the file gives no faces.
    WZGroup* ImportModelAsGroup(const char* path);
    // Each selected route becomes the objects it stands for (curves, or pieces with collinear
    // lines that meet joined into one), as one undo step.
    void RouteToCurves();
    void FlexTrackToObjects();
    // Each selected polygon becomes a spline (cubic or rounded) in its place, as one undo step.
    void ConvertPolygonsToSplines(bool cubic);
    bool mResizeAboutPoint = false;
    WZVector3 mResizePoint;

    // Opens a group of the current list for editing in place: a copy takes its place, the copy's
    // members become the current list and edits there get an undo level of their own. 0; 5108 after
    // its message when too many levels are open; kErrNotFound for what is no group of the list.
    int OpenGroup(WZObject* group);
    // Leaves the innermost open group. keep: the edited copy stays in the group's place as one undo
    // step of the level around; otherwise the group goes back as it was. False when none is open.
    bool LeaveGroup(bool keep);
    int OpenGroupCount() const { return static_cast<int>(mOpenGroups.size()); }
    struct OpenGroupLevel {
        WZObject* source = nullptr;
        WZObject* copy = nullptr;
        CObList* list = nullptr;
    };
    std::vector<OpenGroupLevel> mOpenGroups;
    // Objects waiting to be opened (the plan view takes them one by one on kMsgOpenQueued, from the
    // back): each but the first queued is a group opened for editing, the first queued is selected.
    std::vector<int> mOpenQueue;
    void QueueForOpening(const WZObject* object) { mOpenQueue.push_back(object->GetNumber()); }
    void OpenNextQueued();

private:
    void ConvertRoutes(bool toObjects);

public:

    // ---------------------------------------------------------------- marker objects (DocMarkers.cpp)
    // Ready-made objects for diagnostics, on the first editable layer in the marker colour; null
    // when the kind's class is not linked in.
    WZObject* AddTestLine(const WZVector3& start, const WZVector3& end);
    WZObject* AddTestPoint(const WZVector3& at);
    WZObject* AddTestMath(int shape, double size);
    // A text at a point (set off a little below and right of it), line width 0.0762.
    WZObject* AddLabelText(const WZVector3& at, const char* text);
    // Keeps the 3D view (and up to eight lights) as "Snapshot <count + 1>"; null when the snapshot
    // class is not linked in.
    CObject* TakeSnapshot();
    // Goes back to the view of the snapshot with exactly this name; nothing when there is none.
    void RestoreSnapshot(const char* name);
    bool m3DViewNeedsUpdate = false;
    // Shows the 3D target and eye as origin and camera objects in the plan, or takes them away
    // (their places go back to the target and the eye).
    void MakeOriginAndCamera(bool show);
    // With the cut-away view on: the 3D camera looks squarely at the section line (the first marked
    // object of the current list, else the stored ends), level with its middle, at the distance of
    // its plan length, staying on the side of the line it was on. Nothing with the view off.
    void ShowCrossSection();
    bool mCrossSectionMode = false;
    int mOriginNumber = 0;
    int mCameraNumber = 0;
    COLORREF mMarkerColour = 0x0000FF;
    // The template object of the draw tool's current entry; null without one.
    WZObject* DrawToolTemplate() const;

private:
    static void Steer(bool& own, bool& other)
    {
        if (other)
            other = false;
        else
            own = true;
    }
    void LinkNeighbours(WZObject* object);
    void NoteNumberEntering(const WZObject* object);
    void AddFromUndo(WZObject* arriving, WZObject* leaving);
    void RemoveForUndo(WZObject* leaving, bool dropDisplayList);
    void GrowBoundingSphere(WZSphere& sphere, const WZObject* object) const;
    void EnsureNumberScratch(int count);
    bool HasDrawTool() const;
    void Notify(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam, bool send);

    std::unordered_set<int> mFreshNumbers;
    bool mNumbersDirty = false;
    bool mTrustEntering = false;
    std::vector<WZObject*> mNumberScratch;
    std::vector<int> mNumberScratch2;
    POSITION mSelectionCursor = nullptr;
    POSITION mCutAndFillCursor = nullptr;
};
